// GoogleTest entry point for tests that may touch the per-user settings
// file: HOME points at a fresh temporary folder for the whole run (before
// anything reads it), and XDG_CONFIG_HOME is cleared so that the file's
// folder is the one in that HOME; the user's real settings are never read or
// written.
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    char pattern[] = "/tmp/velmora-home-XXXXXX";
    const auto* home = ::mkdtemp (pattern);

    if (home == nullptr || ::setenv ("HOME", home, 1) != 0 || ::unsetenv ("XDG_CONFIG_HOME") != 0)
        return 2;

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juceInit;
        result = RUN_ALL_TESTS();
    }

    std::filesystem::remove_all (home);
    return result;
}
