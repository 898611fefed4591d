#include "Settings.h"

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

bool tooLargeToRead()
{
    return settingsOptions().getDefaultFile().getSize() > maxSettingsBytes;
}
} // namespace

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

    const auto stored = tooLargeToRead() ? defaultValue() : settings()->getIntValue (key, defaultValue());
    const auto value = stored != 0 ? 1 : 0;
    cache.exchange (value);
    return value == 1;
}

void CachedSetting::set (bool on)
{
    const auto value = on ? 1 : 0;
    cache.exchange (value);

    if (tooLargeToRead())
        return;

    auto file = settings();

    // A file that holds something but could not be read (unreadable, or not
    // a property set, or too large above) is left as it is: saving now would
    // replace whatever it holds with this one key. The cache keeps the choice
    // for this process.
    if (! file->isValidFile() && file->getFile().getSize() > 0)
        return;

    file->setValue (key, juce::var (value));
    file->saveIfNeeded();
}

} // namespace ui
