#pragma once

#include "SystemResult.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>

/** A fresh object for the per-user settings file (~/.config/Ferrovane/Velmora.settings,
    XML; see settingsLocation()). Each use reads or writes one key and destroys
    the object at once. */
std::unique_ptr<juce::PropertiesFile> settings();

/** False when the settings file is one the framework must not be given to
    read (far too large, or text its XML reader mishandles); such a file reads
    as empty and is moved aside, unread, by the next write. */
bool settingsFileReadable();

/** The text stored under a key of the settings file, or an empty text when
    the key is absent or the file cannot be read. Read from the file at each
    call. */
juce::String settingsText (const char* key);

/** Stores a text under a key and saves the file at once, as
    shared::CachedSetting::store does (through links, keeping the file's
    permissions, moving unusable content aside); when it could not be saved,
    the system's reason. */
SystemResult storeSettingsText (const char* key, const juce::String& text);

namespace shared
{

/** A process-wide integer preference backed by one key of the settings file:
    read from the file once, at the first query, and written through to it on
    every change. −1 in the cache means not read yet, so stored values are
    never negative. */
class CachedSetting
{
public:
    /** Turns the text stored under the key into the value to use; it is not
        called when the key is absent (the default is used). */
    using Interpretation = int (*) (const juce::String& storedText, int defaultValue);

    /** Any number but 0 reads as 1; a text that is not a number reads as 0. */
    static int asSwitch (const juce::String& storedText, int defaultValue);

    constexpr CachedSetting (const char* settingsKey, Interpretation interpretation = asSwitch) noexcept
        : key (settingsKey), interpret (interpretation)
    {
    }

    /** The cached value; the file is read, and the default computed, only
        while the cache is empty. */
    int value (int (*defaultValue)());

    /** Updates the cache, then stores the value in the file and saves it
        (when the file is a link, into the file it points to; the file keeps
        its permissions). */
    void store (int newValue);

    /** Sets the value for this process only: the file is neither read nor
        written (for programs that paint with a chosen look, never the user's). */
    void storeForThisProcess (int newValue) noexcept { cache.exchange (newValue); }

    /** The value of an on/off preference (stored as 0 or 1). */
    bool get (int (*defaultValue)()) { return value (defaultValue) == 1; }
    void set (bool on) { store (on ? 1 : 0); }
    void setForThisProcess (bool on) noexcept { storeForThisProcess (on ? 1 : 0); }

private:
    const char* key;
    Interpretation interpret;
    std::atomic<int> cache { -1 };
};

}  // namespace shared
