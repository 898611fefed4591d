#include "SettingsLocation.h"

#include <cstdlib>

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

bool moveToNewLocation (const juce::File& oldFile, const juce::File& newFile)
{
    if (! newFile.getParentDirectory().createDirectory() || ! oldFile.moveFileTo (newFile))
        return false;

    // The folder the file lived in goes too, but only when nothing else is in
    // it: deleting a folder removes an empty one only.
    oldFile.getParentDirectory().deleteFile();

    return true;
}
}  // namespace

juce::File settingsLocation()
{
    const auto newFile = configHome().getChildFile (kFolder).getChildFile (kFileName);
    const auto oldFile = oldLocation();

    if (newFile.exists() || ! oldFile.existsAsFile() || oldFile == newFile)
        return newFile;

    if (moveToNewLocation (oldFile, newFile))
        return newFile;

    // Another process may have moved it meanwhile.
    return newFile.exists() ? newFile : oldFile;
}
