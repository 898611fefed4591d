// GoogleTest entry point for tests that use JUCE: the message manager and
// the rest of JUCE's process-wide state live for the whole test run, and
// HOME is a temporary folder (TemporaryHome.h), so that nothing the tests
// reach touches the user's own settings file.
#include "TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const TemporaryHome home;

    if (! home.inUse())
        return 2;

    const juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
