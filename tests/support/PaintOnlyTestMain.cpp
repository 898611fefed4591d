// GoogleTest entry point for tests that paint: the dark theme and English
// are chosen for the process, so pictures do not depend on the user's
// settings. Tests that switch the theme through the settings store still
// write a settings file, so HOME is a temporary folder (TemporaryHome.h).
#include "TemporaryHome.h"
#include "look/LanguageChoice.h"
#include "look/Palette.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const TemporaryHome home;

    if (! home.inUse())
        return 2;

    look::setLightThemeForThisProcess (false);
    look::setLangEnForThisProcess (true);

    const juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
