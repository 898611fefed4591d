// GoogleTest entry point for tests that use JUCE: the message manager and
// the rest of JUCE's process-wide state live for the whole test run.
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
