/*
 * Turns the inputs into the list of files to measure. A folder is walked recursively for files
 * with a known audio extension, and its files are sorted. Anything else, including a missing path,
 * is kept as given.
 */
#include "InputFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace analyse
{
bool hasAudioExtension (const std::string& path)
{
    auto ext = std::filesystem::path (path).extension().string();
    // Lowercased so ".WAV" matches. extension() takes only the last dot, so "a.tar.flac" yields
    // ".flac".
    std::transform (ext.begin(), ext.end(), ext.begin(), [] (unsigned char c) { return (char) std::tolower (c); });

    for (const char* known : { ".wav", ".wave", ".flac", ".aif", ".aiff", ".aifc", ".ogg", ".oga", ".mp3" })
        if (ext == known)
            return true;

    return false;
}

std::vector<std::string> expandInputs (const std::vector<std::string>& inputs)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;

    for (const auto& input : inputs)
    {
        std::error_code ec;

        // An error while checking counts as not a folder, so the path is kept and its problem is
        // reported later.
        if (! fs::is_directory (input, ec))
        {
            files.push_back (input);
            continue;
        }

        std::vector<std::string> found;
        const auto walkOptions = fs::directory_options::skip_permission_denied;

        // The walk stops at its first error and keeps what it found. Folders it may not enter are
        // skipped.
        for (fs::recursive_directory_iterator it (input, walkOptions, ec), end; ! ec && it != end; it.increment (ec))
            if (it->is_regular_file (ec) && hasAudioExtension (it->path().string()))
                found.push_back (it->path().string());

        // Files are sorted within each folder only; the groups keep the order of the arguments,
        // and duplicates remain.
        std::sort (found.begin(), found.end());
        files.insert (files.end(), found.begin(), found.end());
    }

    return files;
}
}  // namespace analyse
