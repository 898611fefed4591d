// GoogleTest entry point for tests that may touch the per-user settings
// file: HOME points at a fresh temporary folder for the whole run (before
// anything reads it), so the user's real settings are never read or written.
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    char pattern[] = "/tmp/velmora-home-XXXXXX";
    const auto* home = ::mkdtemp (pattern);

    if (home == nullptr || ::setenv ("HOME", home, 1) != 0)
        return 2;

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juceInit;
        result = RUN_ALL_TESTS();
    }

    std::filesystem::remove_all (home);
    return result;
}
