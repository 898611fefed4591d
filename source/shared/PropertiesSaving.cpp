#include "PropertiesSaving.h"

#include <climits>
#include <cstdlib>
#include <optional>

#include <sys/stat.h>

namespace
{
const char* pathOf (const juce::File& file)
{
    return file.getFullPathName().toRawUTF8();
}

std::optional<mode_t> permissionsOf (const juce::File& file)
{
    struct stat status = {};

    if (::stat (pathOf (file), &status) != 0)
        return std::nullopt;

    return status.st_mode & 07777;
}
}  // namespace

juce::File finalTarget (const juce::File& path)
{
    // The system's own answer, when the chain ends at something that exists.
    char resolved[PATH_MAX];

    if (::realpath (pathOf (path), resolved) != nullptr)
        return juce::File (juce::String::fromUTF8 (resolved));

    // A link to a file not yet made: followed link by link, as far as the
    // system would follow (it gives up after 40).
    auto file = path;

    for (int i = 0; i < 40 && file.isSymbolicLink(); ++i)
        file = file.getLinkedTarget();

    return file;
}

bool saveThroughLinks (juce::PropertiesFile& properties, const juce::PropertiesFile::Options& options)
{
    if (! properties.needsToBeSaved())
        return true;

    // Saved here or not at all: a failed save is not tried again by the
    // framework when the object goes, which would replace a link.
    properties.setNeedsToBeSaved (false);
    const auto target = finalTarget (properties.getFile());
    const juce::TemporaryFile written (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::PropertiesFile copy (written.getFile(), options);
        copy.addAllPropertiesFrom (properties);

        if (! copy.save())
            return false;
    }

    if (const auto permissions = permissionsOf (target))
        if (::chmod (pathOf (written.getFile()), *permissions) != 0)
            return false;

    return ::rename (pathOf (written.getFile()), pathOf (target)) == 0;
}
