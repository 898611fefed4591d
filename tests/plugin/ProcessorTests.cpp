#include "plugin/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using juce::AudioChannelSet;

struct LayoutCase
{
    const char* what;
    AudioChannelSet in, out;
    bool accepted;
};

TEST (Processor, AcceptsOnlyMonoToMonoAndStereoToStereo)
{
    const LayoutCase cases[] {
        { "mono to mono", AudioChannelSet::mono(), AudioChannelSet::mono(), true },
        { "stereo to stereo", AudioChannelSet::stereo(), AudioChannelSet::stereo(), true },
        { "mono to stereo", AudioChannelSet::mono(), AudioChannelSet::stereo(), false },
        { "stereo to mono", AudioChannelSet::stereo(), AudioChannelSet::mono(), false },
        { "5.1 to 5.1", AudioChannelSet::create5point1(), AudioChannelSet::create5point1(), false },
        { "LCR to LCR", AudioChannelSet::createLCR(), AudioChannelSet::createLCR(), false },
        { "disabled input", AudioChannelSet::disabled(), AudioChannelSet::stereo(), false },
        { "disabled output", AudioChannelSet::stereo(), AudioChannelSet::disabled(), false },
        { "both disabled", AudioChannelSet::disabled(), AudioChannelSet::disabled(), false },
    };

    VelmoraAudioProcessor processor;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted) << c.what;
    }

    juce::AudioProcessor::BusesLayout noBuses;
    EXPECT_FALSE (processor.checkBusesLayoutSupported (noBuses));
}

TEST (Processor, IdentityAndFixedAnswers)
{
    VelmoraAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Velmora");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getProgramName (7), "Default");
}
}  // namespace
