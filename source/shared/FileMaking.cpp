#include "FileMaking.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* pathOf (const juce::File& file)
{
    return file.getFullPathName().toRawUTF8();
}

// 0 once the folder is there, made now or already, or the system's error.
int madeOrThere (const juce::File& folder)
{
    if (::mkdir (pathOf (folder), 0777) == 0)
        return 0;

    // Something other than a folder at its path is, in the system's words,
    // not a directory, as it is for a folder under such a thing.
    if (const auto error = errno; error != EEXIST)
        return error;

    return folder.isDirectory() ? 0 : ENOTDIR;
}

// 0, or the system's error number.
int writeAll (int fd, const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*> (bytes.getData());

    for (size_t written = 0; written < bytes.getSize();)
    {
        const auto n = ::write (fd, data + written, bytes.getSize() - written);

        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;  // a regular file takes at least a byte, or says why not

        written += (size_t) n;
    }

    return 0;
}
}  // namespace

SystemResult makeFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return {};

    // The folder first: only a missing folder above it (ENOENT) calls for
    // those above, so the error said is the one of the folder that failed.
    if (const auto error = madeOrThere (folder); error != ENOENT)
        return { error };

    const auto parent = folder.getParentDirectory();

    if (parent == folder)
        return { ENOENT };

    if (const auto above = makeFolder (parent); ! above)
        return above;

    return { madeOrThere (folder) };
}

SystemResult writeNewFile (const juce::File& file, const juce::MemoryBlock& bytes, mode_t mode)
{
    const auto fd = ::open (pathOf (file), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);

    if (fd < 0)
        return { errno };

    auto error = writeAll (fd, bytes);

    if (error == 0 && ::fsync (fd) != 0)
        error = errno;

    if (::close (fd) != 0 && error == 0)
        error = errno;

    return { error };
}
