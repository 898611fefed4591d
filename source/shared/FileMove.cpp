/*
 * Moves a file so that, when several callers move the same file at once, each learns whether it
 * moved it. A rename does it where possible; across file systems the source is copied into a
 * hidden temporary file beside the target, hard-linked into place and then unlinked, so the target
 * never appears half written and an existing one is never replaced. Callers get moved,
 * alreadyMoved (the source was already gone or the target already there) or failed.
 */
#include "FileMove.h"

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

// Reads until end of file and loops over short writes; a read error, a write error or a write of
// zero bytes gives false.
bool copyAll (int from, int to)
{
    char buffer[8192];

    for (;;)
    {
        const auto got = ::read (from, buffer, sizeof (buffer));

        if (got == 0)
            return true;
        if (got < 0)
            return false;

        for (ssize_t written = 0; written < got;)
        {
            const auto n = ::write (to, buffer + written, (size_t) (got - written));

            if (n <= 0)
                return false;

            written += n;
        }
    }
}

// A complete copy of the open source, with its mode, at a fresh path.
bool writeCopy (int source, const juce::File& copy)
{
    struct stat status = {};

    if (::fstat (source, &status) != 0)
        return false;

    // Keeps the permission bits, set-id and sticky bits included.
    const auto mode = status.st_mode & 07777;
    const auto out = ::open (pathOf (copy), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);

    if (out < 0)
        return false;

    // fchmod applies the full mode again because open narrows it by the umask.
    const auto ok = copyAll (source, out) && ::fchmod (out, mode) == 0 && ::fsync (out) == 0;
    return ::close (out) == 0 && ok;
}

FileMove copyAcrossFileSystems (const juce::File& source, const juce::File& target)
{
    const auto in = ::open (pathOf (source), O_RDONLY | O_CLOEXEC);

    // A source already gone counts as moved by another caller.
    if (in < 0)
        return errno == ENOENT ? FileMove::alreadyMoved : FileMove::failed;

    // Made beside the target so the link below stays on one file system; the temporary name is
    // removed when `copy` goes out of scope, leaving the linked target.
    const juce::TemporaryFile copy (target, juce::TemporaryFile::useHiddenFile);
    const auto copied = writeCopy (in, copy.getFile());
    ::close (in);

    if (! copied)
        return FileMove::failed;

    // Unlike a rename, a link never replaces a file that is already there.
    if (::link (pathOf (copy.getFile()), pathOf (target)) != 0)
        return errno == EEXIST ? FileMove::alreadyMoved : FileMove::failed;

    ::unlink (pathOf (source));
    return FileMove::moved;
}

// lstat, so a symbolic link at the path counts as present even when its target is missing.
bool gone (const juce::File& file)
{
    struct stat status = {};
    return ::lstat (pathOf (file), &status) != 0 && errno == ENOENT;
}
}  // namespace

FileMove moveFileOnce (const juce::File& source, const juce::File& target)
{
    if (::rename (pathOf (source), pathOf (target)) == 0)
        return FileMove::moved;

    if (errno == EXDEV)
        return copyAcrossFileSystems (source, target);

    // Any other failure counts as already moved only if the source no longer exists.
    return gone (source) ? FileMove::alreadyMoved : FileMove::failed;
}
