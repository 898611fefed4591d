#include "Settings.h"

#include "PropertiesSaving.h"
#include "SettingsLocation.h"
#include "XmlChecks.h"

#include <cerrno>
#include <cstdio>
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
constexpr juce::int64 kMaxSettingsBytes = 64 * 1024;

// A file that holds something the plug-in cannot use is kept, unread, beside
// the new one (replacing an older such copy): a person may want its content,
// but leaving it in place would lose every later choice. Through a link, the
// file it leads to is moved aside, so the link stays.
SystemResult moveAside (const juce::File& path)
{
    const auto file = finalTarget (path);
    const auto aside = file.getSiblingFile (file.getFileName() + ".bad");

    if (::rename (file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) != 0)
        return { errno };

    return {};
}

bool holdsUnusableContent (const juce::PropertiesFile& file)
{
    return ! file.isValidFile() && file.getFile().getSize() > 0;
}

// The settings file ready to take a value, or why there is no file the
// choice can go to (a folder at its path, or unusable content that could not
// be moved aside): the caller's cache then keeps the choice for this process.
struct Writable
{
    std::unique_ptr<juce::PropertiesFile> file;
    SystemResult why;
};

Writable openForWriting()
{
    const auto path = settingsLocation();

    if (path.isDirectory())
        return { nullptr, { EISDIR } };

    // Content the framework must not read is moved aside before it is opened.
    if (! settingsFileReadable())
        if (const auto moved = moveAside (path); ! moved)
            return { nullptr, moved };

    auto file = settings();

    // Read but not a property set (another root, unreadable): saving now
    // would replace whatever it holds with this one key.
    if (holdsUnusableContent (*file))
    {
        file.reset();

        if (const auto moved = moveAside (path); ! moved)
            return { nullptr, moved };

        file = settings();
    }

    return { std::move (file), {} };
}
}  // namespace

bool settingsFileReadable()
{
    const auto file = settingsLocation();

    if (file.getSize() > kMaxSettingsBytes)
        return false;

    juce::MemoryBlock content;
    file.loadFileAsData (content);

    if (content.isEmpty())
        return true;

    // The framework reads the file as text and drops a UTF-8 byte-order mark
    // first (editors write one), so the checks below see what follows it.
    const auto* text = static_cast<const char*> (content.getData());
    std::string_view bytes (text, content.getSize());

    if (bytes.starts_with ("\xef\xbb\xbf"))
        bytes.remove_prefix (3);

    // The plug-in writes XML only. The framework would also take its binary
    // property format, whose keys can be bytes that XML cannot carry: saving
    // such a file would lose them, so it is foreign content.
    const auto first = bytes.find_first_not_of (" \t\r\n");

    // Nor must the framework's XML reader see text that it misreads (see
    // XmlChecks.h); the file nests two levels deep.
    constexpr auto maxNesting = 32;
    return first != std::string_view::npos && bytes[first] == '<'
        && isSafeXmlText (bytes, maxNesting);
}

std::unique_ptr<juce::PropertiesFile> settings()
{
    return std::make_unique<juce::PropertiesFile> (settingsLocation(), settingsOptions());
}

juce::String settingsText (const char* key)
{
    if (! settingsFileReadable())
        return {};

    return settings()->getValue (key);
}

SystemResult storeSettingsText (const char* key, const juce::String& text)
{
    auto writable = openForWriting();

    if (writable.file == nullptr)
        return writable.why;

    writable.file->setValue (key, text);
    return saveThroughLinks (*writable.file);
}

namespace shared
{

int CachedSetting::asSwitch (const juce::String& storedText, int)
{
    return storedText.getIntValue() != 0 ? 1 : 0;
}

int CachedSetting::value (int (*defaultValue)())
{
    const auto cached = cache.load();

    if (cached >= 0)
        return cached;

    auto result = defaultValue();

    if (settingsFileReadable())
        if (const auto file = settings(); file->containsKey (key))
            result = interpret (file->getValue (key), result);

    cache.exchange (result);
    return result;
}

void CachedSetting::store (int newValue)
{
    cache.exchange (newValue);

    storeSettingsText (key, juce::String (newValue));
}

}  // namespace shared
