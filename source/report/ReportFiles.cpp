#include "ReportFiles.h"

#include "shared/FileMaking.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace report
{
namespace
{
constexpr int kMostNumbers = 1000;    // <stem>-2 ... before giving up
constexpr int kMostAsideNames = 100;  // hidden names tried for one file

// A report's files are made as any new file is, the user's umask deciding
// who else may read them.
constexpr mode_t kFileMode = 0666;

juce::String inLanguage (bool english, const char* en, const char* es) { return juce::String::fromUTF8 (english ? en : es); }

// Why writing into `folder` failed, from the system's error number.
juce::String failure (int error, const juce::File& folder, bool english)
{
    const auto name = folder.getFullPathName();
    const auto notSaved = inLanguage (english, "The report was not saved: ", "El informe no se guard\xc3\xb3: ");

    switch (error)
    {
        case ENOENT:
        case ENOTDIR:
            return notSaved + inLanguage (english, "the folder ", "la carpeta ") + name + inLanguage (english, " no longer exists.", " ya no existe.");
        case EACCES:
        case EPERM:
        case EROFS:
            return notSaved + inLanguage (english, "the folder ", "la carpeta ") + name
                + inLanguage (english, " cannot be written to (it is read-only, or not yours).", " no admite escritura (es de solo lectura, o no es suya).");
        case ENOSPC:
        case EDQUOT:
            return notSaved + inLanguage (english, "the disk holding ", "el disco de ") + name + inLanguage (english, " is full.", " est\xc3\xa1 lleno.");
        default:
            return notSaved + SystemResult { error }.why() + " (" + name + ").";
    }
}

// A hidden name of its own for a file written aside: this process's, and
// never given twice in it.
juce::File asideName (const juce::File& folder, const juce::String& hiddenName)
{
    static std::atomic<unsigned> made { 0 };
    return folder.getChildFile (hiddenName + "." + juce::String (::getpid()) + "-" + juce::String (made.fetch_add (1)));
}

// A file written aside, removed when it goes out of scope.
class AsideFile
{
public:
    AsideFile() = default;
    AsideFile (const AsideFile&) = delete;
    AsideFile& operator= (const AsideFile&) = delete;
    ~AsideFile()
    {
        if (path.isNotEmpty())
            ::unlink (path.toRawUTF8());
    }

    // Returns 0, or the system's error number.
    int write (const juce::File& folder, const juce::String& hiddenName, const juce::MemoryBlock& bytes)
    {
        for (int tries = 0; tries < kMostAsideNames; ++tries)
        {
            const auto file = asideName (folder, hiddenName);
            const auto written = writeNewFile (file, bytes, kFileMode);

            if (written.error == EEXIST)
                continue;  // left by a process of the same number that ended

            if (written || file.existsAsFile())  // made: removed when done
                path = file.getFullPathName();

            return written.error;
        }

        return EEXIST;
    }

    // Puts the file under `name`, never over a file there: as a hard link
    // (the file stays aside too), or where the file system has none, with a
    // rename that refuses to replace. Returns 0, or the system's error number.
    int place (const juce::File& name)
    {
        if (::link (path.toRawUTF8(), name.getFullPathName().toRawUTF8()) == 0)
            return 0;

        // No hard links here: EPERM, EOPNOTSUPP, EMLINK, or ENOSYS from a
        // FUSE file system that has no link operation.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS)
            return errno;

        if (::renameat2 (AT_FDCWD, path.toRawUTF8(), AT_FDCWD, name.getFullPathName().toRawUTF8(), RENAME_NOREPLACE) != 0)
            return errno;

        movedTo = name;
        return 0;
    }

    // Takes the file away from the name it was placed under.
    void unplace (const juce::File& name)
    {
        if (movedTo == name)
            ::rename (name.getFullPathName().toRawUTF8(), path.toRawUTF8());
        else
            ::unlink (name.getFullPathName().toRawUTF8());

        movedTo = juce::File();
    }

private:
    juce::String path;
    juce::File movedTo;
};

juce::String numbered (const juce::String& stem, int number)
{
    return number == 1 ? stem : stem + "-" + juce::String (number);
}

bool anyTaken (const juce::File& folder, const juce::String& name, const std::vector<ReportFile>& files)
{
    for (const auto& f : files)
        if (folder.getChildFile (name + "." + f.extension).existsAsFile())
            return true;

    return false;
}
}  // namespace

juce::String makeReportFolder (const juce::File& folder, bool english)
{
    const auto made = makeFolder (folder);

    if (made)
        return {};

    return inLanguage (english, "The report was not saved: the folder ", "El informe no se guard\xc3\xb3: no se pudo crear la carpeta ")
        + folder.getFullPathName() + inLanguage (english, " could not be made (", " (") + made.why() + ").";
}

WrittenReport writeReportFiles (const juce::File& folder, const juce::String& stem, const std::vector<ReportFile>& files, bool english)
{
    WrittenReport result;

    if (! folder.isDirectory())
    {
        result.error = failure (ENOENT, folder, english);
        return result;
    }

    std::vector<AsideFile> aside (files.size());

    for (size_t i = 0; i < files.size(); ++i)
        if (const auto error = aside[i].write (folder, "." + stem + "." + files[i].extension, files[i].bytes); error != 0)
        {
            result.error = failure (error, folder, english);
            return result;
        }

    for (int number = 1; number <= kMostNumbers; ++number)
    {
        const auto name = numbered (stem, number);

        if (anyTaken (folder, name, files))
            continue;

        std::vector<juce::File> placed;
        auto taken = false;

        for (size_t i = 0; i < files.size() && ! taken; ++i)
        {
            const auto target = folder.getChildFile (name + "." + files[i].extension);

            if (const auto error = aside[i].place (target); error == 0)
            {
                placed.push_back (target);
                continue;
            }
            else
            {
                for (size_t j = 0; j < placed.size(); ++j)
                    aside[j].unplace (placed[j]);

                if (error != EEXIST)
                {
                    result.error = failure (error, folder, english);
                    return result;
                }
            }

            taken = true;  // by another writer meanwhile: the next number
        }

        if (! taken)
        {
            result.files = std::move (placed);
            return result;
        }
    }

    result.error = failure (EEXIST, folder, english);
    return result;
}
}  // namespace report
