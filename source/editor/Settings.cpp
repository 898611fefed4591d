#include "Settings.h"

std::unique_ptr<juce::PropertiesFile> settings()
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
    return std::make_unique<juce::PropertiesFile> (options);
}

namespace ui
{

bool CachedSetting::get (int (*defaultValue)())
{
    const auto cached = cache.load();

    if (cached >= 0)
        return cached == 1;

    const auto value = settings()->getIntValue (key, defaultValue()) != 0 ? 1 : 0;
    cache.exchange (value);
    return value == 1;
}

void CachedSetting::set (bool on)
{
    const auto value = on ? 1 : 0;
    cache.exchange (value);

    auto file = settings();

    // A file that holds something but could not be read (unreadable, or not
    // a property set) is left as it is: saving now would replace whatever it
    // holds with this one key. The cache keeps the choice for this process.
    if (! file->isValidFile() && file->getFile().getSize() > 0)
        return;

    file->setValue (key, juce::var (value));
    file->saveIfNeeded();
}

} // namespace ui
