// libFuzzer target: the settings file holding arbitrary bytes (the seed
// corpus holds real files, so mutations of them are explored too). HOME is
// a private temporary folder, and XDG_CONFIG_HOME is cleared so that the file
// lives in it. For every content:
//   - reading the theme never fails, and agrees with what the file holds;
//   - switching the theme stores the new choice; content that could not be
//     read is first moved aside byte for byte, otherwise every key the file
//     had is kept, with "lang" unchanged.
#include "shared/Settings.h"
#include "shared/SettingsLocation.h"
#include "fuzz/FuzzCheck.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace
{
juce::ScopedJuceInitialiser_GUI* juceInit = nullptr;

int darkByDefault() { return 0; }

juce::File settingsFile()
{
    return settingsLocation();
}

struct Snapshot
{
    bool readable;
    juce::StringPairArray values;
};

Snapshot readBack()
{
    if (! settingsFileReadable())
        return { false, {} };

    const auto file = settings();
    return { file->isValidFile(), file->getAllProperties() };
}
}  // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // A RAM-backed folder where there is one: every input is written to disk.
    const auto base = std::filesystem::exists ("/dev/shm") ? std::string ("/dev/shm") : std::filesystem::temp_directory_path().string();
    auto pattern = base + "/velmora-fuzz-home-XXXXXX";

    if (::mkdtemp (pattern.data()) == nullptr || ::setenv ("HOME", pattern.c_str(), 1) != 0
        || ::unsetenv ("XDG_CONFIG_HOME") != 0)
        std::abort();

    juceInit = new juce::ScopedJuceInitialiser_GUI();
    settingsFile().getParentDirectory().createDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto file = settingsFile();
    const auto aside = file.getSiblingFile ("Velmora.settings.bad");
    const juce::MemoryBlock content (data, size);
    aside.deleteFile();
    VELMORA_FUZZ_REQUIRE (file.replaceWithData (data, size), "could not write the input");

    const auto before = readBack();

    // A fresh cache each time, as a new process would have.
    shared::CachedSetting theme { "theme" };
    const auto light = theme.get (darkByDefault);

    if (before.readable && before.values.containsKey ("theme"))
        VELMORA_FUZZ_REQUIRE (light == (before.values["theme"].getIntValue() != 0), "theme read differs from the file");
    else
        VELMORA_FUZZ_REQUIRE (! light, "theme without a readable entry is not dark");

    theme.set (! light);
    VELMORA_FUZZ_REQUIRE (theme.get (darkByDefault) == ! light, "the cache lost the choice");

    // An empty file holds nothing to lose and takes the write in place.
    const auto movedAside = ! before.readable && size > 0;

    if (movedAside)
    {
        juce::MemoryBlock kept;
        aside.loadFileAsData (kept);
        VELMORA_FUZZ_REQUIRE (kept == content, "an unreadable file was not moved aside unchanged");
    }

    const auto after = readBack();
    VELMORA_FUZZ_REQUIRE (after.readable, "the saved file cannot be read back");
    VELMORA_FUZZ_REQUIRE ((after.values["theme"].getIntValue() != 0) == ! light, "the choice was not stored");

    if (movedAside)
    {
        VELMORA_FUZZ_REQUIRE (after.values.size() == 1, "the new file holds more than the choice");
        return 0;
    }

    for (const auto& key : before.values.getAllKeys())
        VELMORA_FUZZ_REQUIRE (after.values.containsKey (key), "a key of the file was lost");

    VELMORA_FUZZ_REQUIRE (after.values["lang"].getIntValue() == before.values["lang"].getIntValue(), "lang changed");
    return 0;
}
