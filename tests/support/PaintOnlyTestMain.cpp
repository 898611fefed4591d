// GoogleTest entry point for tests that paint: the dark theme and English
// are chosen for the process, so the user's settings file is never read or
// written and no home folder is needed.
#include "editor/LanguageChoice.h"
#include "look/Palette.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    ui::setLightThemeForThisProcess (false);
    ui::setLangEnForThisProcess (true);

    const juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
