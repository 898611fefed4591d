/*
 * Checks which bus layouts VelmoraAudioProcessor accepts and the answers it gives that never
 * change. A table of input and output layout pairs is fed, one pair at a time, to
 * checkBusesLayoutSupported on a single processor. A second test checks the name, the default
 * stereo buses and their names, the MIDI flags, the tail length, and that the program interface
 * keeps one program named "Default".
 */
#include "plugin/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using juce::AudioChannelSet;

// One layout pair and the expected verdict; what names the case in the failure message.
struct LayoutCase
{
    const char* what;
    AudioChannelSet in, out;
    bool accepted;
};

// Any layout the meter can measure, the same on input and output: the
// framework's named layouts, a host's own arrangement of named loudspeakers
// and discrete channels, up to 8; never ambisonics, unknown channel types,
// more than 8 channels or a disabled bus.
TEST (Processor, AcceptsEveryMeasurableLayoutTheSameInAndOut)
{
    using S = AudioChannelSet;
    // channelSetWithChannels builds a set from any list of named loudspeakers, the way a host may
    // arrange its own.
    const auto withChannels = [] (std::initializer_list<S::ChannelType> types) { return S::channelSetWithChannels (types); };
    const auto sixWithSides = withChannels ({ S::left, S::right, S::centre, S::LFE, S::leftSurroundSide, S::rightSurroundSide });
    const auto wides = withChannels ({ S::left, S::right, S::wideLeft, S::wideRight });
    // Every one of these nine types is named, so this case is refused only for having more than 8
    // channels.
    const auto nineNamed = withChannels ({ S::left, S::right, S::centre, S::LFE, S::leftSurroundSide, S::rightSurroundSide,
                                           S::leftSurroundRear, S::rightSurroundRear, S::topMiddle });
    const auto stereoAndAmbisonic = withChannels ({ S::left, S::right, S::ambisonicACN0 });
    // The third channel's type is an integer cast to ChannelType, giving the unknown-type case.
    const auto unknownType = withChannels ({ S::left, S::right, static_cast<S::ChannelType> (100) });

    const LayoutCase cases[] {
        { "mono to mono", S::mono(), S::mono(), true },
        { "stereo to stereo", S::stereo(), S::stereo(), true },
        { "3.0", S::createLCR(), S::createLCR(), true },
        { "quad", S::quadraphonic(), S::quadraphonic(), true },
        { "5.0", S::create5point0(), S::create5point0(), true },
        { "5.1", S::create5point1(), S::create5point1(), true },
        { "7.0", S::create7point0(), S::create7point0(), true },
        { "7.1", S::create7point1(), S::create7point1(), true },
        { "7.1 SDDS", S::create7point1SDDS(), S::create7point1SDDS(), true },
        { "5.1 with side channels", sixWithSides, sixWithSides, true },
        { "wide pair", wides, wides, true },
        { "1 discrete", S::discreteChannels (1), S::discreteChannels (1), true },
        { "6 discrete", S::discreteChannels (6), S::discreteChannels (6), true },
        { "8 discrete", S::discreteChannels (8), S::discreteChannels (8), true },
        { "mono to stereo", S::mono(), S::stereo(), false },
        { "stereo to mono", S::stereo(), S::mono(), false },
        { "5.1 to 7.1", S::create5point1(), S::create7point1(), false },
        { "5.1 to 6 discrete", S::create5point1(), S::discreteChannels (6), false },
        { "9 discrete", S::discreteChannels (9), S::discreteChannels (9), false },
        { "9 named", nineNamed, nineNamed, false },
        { "7.1.2", S::create7point1point2(), S::create7point1point2(), false },
        { "first-order ambisonic", S::ambisonic (1), S::ambisonic (1), false },
        { "stereo with an ambisonic channel", stereoAndAmbisonic, stereoAndAmbisonic, false },
        { "a channel of unknown type", unknownType, unknownType, false },
        { "disabled input", S::disabled(), S::stereo(), false },
        { "disabled output", S::stereo(), S::disabled(), false },
        { "both disabled", S::disabled(), S::disabled(), false },
    };

    VelmoraAudioProcessor processor;

    for (const auto& c : cases)
    {
        // Each case builds exactly one input bus and one output bus.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted) << c.what;
    }

    juce::AudioProcessor::BusesLayout noBuses;
    // A layout with no buses at all is refused.
    EXPECT_FALSE (processor.checkBusesLayoutSupported (noBuses));
}

TEST (Processor, IdentityAndFixedAnswers)
{
    VelmoraAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Velmora");
    // The default layout is stereo on both sides.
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
    // Neither call has any effect: the program stays 0 and its name stays "Default", even when
    // asked for index 7, which is beyond getNumPrograms.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getProgramName (7), "Default");
}
}  // namespace
