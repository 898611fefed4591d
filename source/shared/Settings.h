#pragma once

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

namespace ui
{

/** A process-wide integer preference backed by one key of the settings file:
    read from the file once, at the first query, and written through to it on
    every change. −1 in the cache means not read yet. */
class CachedSetting
{
public:
    constexpr CachedSetting (const char* settingsKey) noexcept : key (settingsKey) {}

    /** The stored value as 0 or 1 (any non-zero number reads as 1); the file
        is read, and the default computed, only while the cache is empty. */
    bool get (int (*defaultValue)());

    /** Updates the cache, then stores the value in the file and saves it. */
    void set (bool on);

    /** Sets the value for this process only: the file is neither read nor
        written (for programs that paint with a chosen look, never the user's). */
    void setForThisProcess (bool on) noexcept { cache.exchange (on ? 1 : 0); }

private:
    const char* key;
    std::atomic<int> cache { -1 };
};

}  // namespace ui
