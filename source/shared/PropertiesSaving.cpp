#include "PropertiesSaving.h"

#include "FileMaking.h"

#include <cerrno>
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

// A property set as the framework's own save writes it, byte for byte: a
// root "PROPERTIES" with a "VALUE" per key, the key in "name" and the value
// in "val", or, for a value that reads as XML, as the element's child.
juce::MemoryBlock xmlOf (juce::PropertiesFile& properties)
{
    juce::XmlElement doc ("PROPERTIES");
    const auto& values = properties.getAllProperties();

    for (int i = 0; i < values.size(); ++i)
    {
        auto* e = doc.createNewChildElement ("VALUE");
        e->setAttribute ("name", values.getAllKeys()[i]);

        if (auto child = juce::parseXML (values.getAllValues()[i]))
            e->addChildElement (child.release());
        else
            e->setAttribute ("val", values.getAllValues()[i]);
    }

    juce::MemoryOutputStream bytes;
    doc.writeTo (bytes, {});
    return bytes.getMemoryBlock();
}

// The mode the framework gives a file it makes, before the umask.
constexpr mode_t kNewFileMode = 0644;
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

SystemResult saveThroughLinks (juce::PropertiesFile& properties)
{
    if (! properties.needsToBeSaved())
        return {};

    // Saved here or not at all: a failed save is not tried again by the
    // framework when the object goes, which would replace a link.
    properties.setNeedsToBeSaved (false);
    const auto target = finalTarget (properties.getFile());

    if (const auto folder = makeFolder (target.getParentDirectory()); ! folder)
        return folder;

    const juce::TemporaryFile written (target, juce::TemporaryFile::useHiddenFile);

    if (const auto result = writeNewFile (written.getFile(), xmlOf (properties), kNewFileMode); ! result)
        return result;

    if (const auto permissions = permissionsOf (target))
        if (::chmod (pathOf (written.getFile()), *permissions) != 0)
            return { errno };

    if (::rename (pathOf (written.getFile()), pathOf (target)) != 0)
        return { errno };

    return {};
}
