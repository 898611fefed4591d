#include "Settings.h"

#include "plugin/XmlChecks.h"

#include <string_view>

namespace
{
juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Velmora";
    options.filenameSuffix = ".settings";
    options.folderName = "Ferrovane";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = -1;  // saved only explicitly or on destruction
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

// The file holds two short keys, some hundred bytes. The framework's reader
// takes time quadratic in the number of entries (a 16 MB file keeps the
// message thread busy for minutes), so a file far beyond any size this
// plug-in writes is treated as one that cannot be read.
constexpr juce::int64 maxSettingsBytes = 64 * 1024;
} // namespace

bool settingsFileReadable()
{
    const auto file = settingsOptions().getDefaultFile();

    if (file.getSize() > maxSettingsBytes)
        return false;

    juce::MemoryBlock content;
    file.loadFileAsData (content);

    if (content.isEmpty())
        return true;

    // The plug-in writes XML only. The framework would also take its binary
    // property format, whose keys can be bytes that XML cannot carry: saving
    // such a file would lose them, so it is foreign content, left alone.
    const auto* text = static_cast<const char*> (content.getData());
    const std::string_view bytes (text, content.getSize());
    const auto afterMark = bytes.substr (bytes.starts_with ("\xef\xbb\xbf") ? 3 : 0);
    const auto first = afterMark.find_first_not_of (" \t\r\n");

    // Nor must the framework's XML reader see text that it misreads (see
    // XmlChecks.h); the file nests two levels deep.
    constexpr auto maxNesting = 32;
    return first != std::string_view::npos && afterMark[first] == '<'
        && isSafeXmlText (bytes, maxNesting);
}

std::unique_ptr<juce::PropertiesFile> settings()
{
    return std::make_unique<juce::PropertiesFile> (settingsOptions());
}

namespace ui
{

bool CachedSetting::get (int (*defaultValue)())
{
    const auto cached = cache.load();

    if (cached >= 0)
        return cached == 1;

    const auto stored = ! settingsFileReadable() ? defaultValue() : settings()->getIntValue (key, defaultValue());
    const auto value = stored != 0 ? 1 : 0;
    cache.exchange (value);
    return value == 1;
}

void CachedSetting::set (bool on)
{
    const auto value = on ? 1 : 0;
    cache.exchange (value);

    if (! settingsFileReadable())
        return;

    auto file = settings();

    // A file that holds something but could not be read (unreadable, or not
    // a property set, or refused above) is left as it is: saving now would
    // replace whatever it holds with this one key. The cache keeps the choice
    // for this process.
    if (! file->isValidFile() && file->getFile().getSize() > 0)
        return;

    file->setValue (key, juce::var (value));
    file->saveIfNeeded();
}

} // namespace ui
