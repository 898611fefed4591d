#include "SettingsLocation.h"

#include "FileMaking.h"
#include "FileMove.h"

#include <cstdlib>

#include <unistd.h>

namespace
{
constexpr auto kFolder = "Ferrovane";
constexpr auto kFileName = "Velmora.settings";

juce::File home()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

// The XDG base directory rules: a value that is not an absolute path is
// ignored, as if it were unset.
juce::File configHome()
{
    const auto* value = std::getenv ("XDG_CONFIG_HOME");

    if (value != nullptr && value[0] == '/')
        return juce::File (juce::String::fromUTF8 (value));

    return home().getChildFile (".config");
}

// Where the framework placed the file before: a folder in the home folder's
// top level.
juce::File oldLocation()
{
    return home().getChildFile (kFolder).getChildFile (kFileName);
}

// The folder the file lived in goes too, but only when it is a real folder
// with nothing else in it: rmdir removes nothing else. The vendor's folder may
// be a link to a place shared with other products; a link stays.
void removeOldFolder (const juce::File& folder)
{
    ::rmdir (folder.getFullPathName().toRawUTF8());
}

// True when the file is at the new place afterwards, moved by this call or,
// at the same moment, by another thread or process.
bool moveToNewLocation (const juce::File& oldFile, const juce::File& newFile)
{
    if (! makeFolder (newFile.getParentDirectory()))
        return false;

    switch (moveFileOnce (oldFile, newFile))
    {
        case FileMove::moved:
            removeOldFolder (oldFile.getParentDirectory());
            return true;

        case FileMove::alreadyMoved:
            return newFile.existsAsFile();

        case FileMove::failed:
            break;
    }

    return false;
}
}  // namespace

juce::File settingsLocation()
{
    const auto newFile = configHome().getChildFile (kFolder).getChildFile (kFileName);
    const auto oldFile = oldLocation();

    if (newFile.exists() || ! oldFile.existsAsFile() || oldFile == newFile)
        return newFile;

    return moveToNewLocation (oldFile, newFile) ? newFile : oldFile;
}
