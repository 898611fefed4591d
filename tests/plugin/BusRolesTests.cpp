// The bus's channels from the framework's channel types, in the bus's order:
// which of the framework's pairs is the surround pair, which the back pair;
// and every arrangement of up to 8 loudspeakers a VST3 host sends, as the
// framework's wrapper hands it to the processor: each channel's label and
// weight, and the channels each needle-pair button shows.
#include "Vst3ChannelSets.h"
#include "dsp/EngineHarness.h"
#include "plugin/BusRoles.h"
#include "reading/ChannelLabel.h"
#include "reading/ShownChannels.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <set>
#include <sstream>

namespace
{
using S = juce::AudioChannelSet;

// Each channel as its label and weight ("LFE 0"); an unnamed channel is "-",
// a named one without a role of its own "?".
std::string described (const std::vector<BusChannel>& channels)
{
    std::ostringstream text;

    for (const auto& channel : channels)
    {
        const std::string label = channel.role == ChannelRole::unnamed ? "-" : channel.role == ChannelRole::other ? "?"
                                                                                                                  : roleLabel (channel.role);
        text << (text.tellp() > 0 ? ", " : "") << label << " " << channel.loudnessWeight;
    }

    return text.str();
}

TEST (BusRoles, FrameworkLayoutsTakeTheirRolesByChannelType)
{
    const struct
    {
        const char* layout;
        S set;
        const char* expected;
    } cases[] {
        { "mono", S::mono(), "M 1" },
        { "stereo", S::stereo(), "L 1, R 1" },
        { "quad", S::quadraphonic(), "L 1, R 1, Ls 1.41, Rs 1.41" },
        { "5.1", S::create5point1(), "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41" },
        { "7.1", S::create7point1(), "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41, Lb 1, Rb 1" },
        { "7.1 SDDS", S::create7point1SDDS(), "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41, Lc 1, Rc 1" },
        { "6.0 music (surround beside the sides)", S::create6point0Music(), "L 1, R 1, Lb 1, Rb 1, Ls 1.41, Rs 1.41" },
        { "6.1 (centre surround)", S::create6point1(), "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41, Cb 1" },
        { "5.1 with a wide pair and a second LFE",
          S::channelSetWithChannels ({ S::left, S::right, S::centre, S::LFE, S::wideLeft, S::wideRight, S::LFE2 }),
          "L 1, R 1, C 1, LFE 0, LFE 0, ? 1, ? 1" },
        { "6 discrete", S::discreteChannels (6), "- 1, - 1, - 1, - 1, - 1, - 1" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (described (busChannelsOf (c.set)), c.expected) << c.layout;
}

// Each channel as the readers label it and its weight ("Ls 1.41"): a channel
// without a role of its own by its number.
std::string labelledWeights (const std::vector<BusChannel>& channels)
{
    std::ostringstream text;

    for (size_t c = 0; c < channels.size(); ++c)
        text << (c > 0 ? ", " : "") << channelLabel (channels[c].role, (int) c) << " " << channels[c].loudnessWeight;

    return text.str();
}

// What each needle-pair button (L/R, C/LFE, Ls/Rs, Lb/Rb) shows on the
// prepared processor's bus: the labels of its two channels ("_" where the
// bus lacks one), "-" for a button that is dimmed. Empty on a mono or
// stereo bus, which has no pair buttons.
std::string pairsShown (VelmoraAudioProcessor& p)
{
    const auto count = p.published().channelCount.load();
    if (count <= 2)
        return {};

    const auto present = pairsPresent (p.published().busRoles, count);
    std::string text;

    for (int pair = 0; pair < (int) present.size(); ++pair)
    {
        text += pair > 0 ? " | " : "";
        if (! present[(size_t) pair])
        {
            text += "-";
            continue;
        }

        const auto shown = shownChannels (p.published().channels, p.published().busChannels, p.published().busRoles, count, pair);
        for (int side = 0; side < 2; ++side)
        {
            const auto index = shown.busIndex[(size_t) side];
            text += (side > 0 ? " " : "") + (index < 0 ? std::string ("_") : channelLabel (p.published().busRoles[(size_t) index].load(), index).toStdString());
        }
    }

    return text;
}

namespace Vst = Steinberg::Vst;
namespace Arr = Vst::SpeakerArr;

// BS.1770 weighs 1.41 the pair between 60 and 120 degrees: a surround pair at
// 110 degrees (5.x's, cine layouts' Ls Rs) where the bus has no sides, else
// the sides at 90; the pairs behind them (Ls Rs beside sides, Lcs Rcs behind
// Ls Rs, 7.1's rears) and the back centre weigh 1.0, the LFE 0. The framework
// reads VST3's Lcs Rcs, and 7.x music's Ls Rs, as its "surround rear" pair.
TEST (BusRoles, Vst3ArrangementsTakeTheirLoudspeakersPositions)
{
    const struct
    {
        const char* name;
        std::uint64_t arrangement;
        const char* channels;  // in the processor's order
        const char* pairs;
    } cases[] {
        { "mono", Arr::kMono, "M 1", "" },
        { "stereo", Arr::kStereo, "L 1, R 1", "" },
        { "2.1", Arr::kStereo | Vst::kSpeakerLfe, "L 1, R 1, LFE 0", "L R | _ LFE | - | -" },
        { "3.0 / LCR", Arr::k30Cine, "L 1, R 1, C 1", "L R | C _ | - | -" },
        { "3.0 music (L R S)", Arr::k30Music, "L 1, R 1, Cb 1", "L R | - | - | -" },
        { "3.1", Arr::k31Cine, "L 1, R 1, C 1, LFE 0", "L R | C LFE | - | -" },
        { "3.1 music", Arr::k31Music, "L 1, R 1, LFE 0, Cb 1", "L R | _ LFE | - | -" },
        { "LCRS", Arr::k40Cine, "L 1, R 1, C 1, Cb 1", "L R | C _ | - | -" },
        { "LCRS with LFE", Arr::k41Cine, "L 1, R 1, C 1, LFE 0, Cb 1", "L R | C LFE | - | -" },
        { "quad", Arr::k40Music, "L 1, R 1, Ls 1.41, Rs 1.41", "L R | - | Ls Rs | -" },
        { "4.1", Arr::k41Music, "L 1, R 1, LFE 0, Ls 1.41, Rs 1.41", "L R | _ LFE | Ls Rs | -" },
        { "5.0", Arr::k50, "L 1, R 1, C 1, Ls 1.41, Rs 1.41", "L R | C _ | Ls Rs | -" },
        { "5.1 (Ardour's 6 channels)", Arr::k51, "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41", "L R | C LFE | Ls Rs | -" },
        { "Ardour's 5 channels", Vst::kSpeakerL | Vst::kSpeakerR | Vst::kSpeakerC | Vst::kSpeakerLfe | Vst::kSpeakerLs,
          "L 1, R 1, C 1, LFE 0, Ls 1.41", "L R | C LFE | Ls _ | -" },
        { "5.1 with sides", Vst::kSpeakerL | Vst::kSpeakerR | Vst::kSpeakerC | Vst::kSpeakerLfe | Vst::kSpeakerSl | Vst::kSpeakerSr,
          "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41", "L R | C LFE | Ls Rs | -" },
        { "6.0 cine", Arr::k60Cine, "L 1, R 1, C 1, Ls 1.41, Rs 1.41, Cb 1", "L R | C _ | Ls Rs | -" },
        { "6.0 music", Arr::k60Music, "L 1, R 1, Lb 1, Rb 1, Ls 1.41, Rs 1.41", "L R | - | Ls Rs | Lb Rb" },
        { "6.1 cine", Arr::k61Cine, "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41, Cb 1", "L R | C LFE | Ls Rs | -" },
        { "6.1 music", Arr::k61Music, "L 1, R 1, LFE 0, Lb 1, Rb 1, Ls 1.41, Rs 1.41", "L R | _ LFE | Ls Rs | Lb Rb" },
        { "7.0 cine", Arr::k70Cine, "L 1, R 1, C 1, Ls 1.41, Rs 1.41, Lc 1, Rc 1", "L R | C _ | Ls Rs | -" },
        { "7.0 music", Arr::k70Music, "L 1, R 1, C 1, Ls 1.41, Rs 1.41, Lb 1, Rb 1", "L R | C _ | Ls Rs | Lb Rb" },
        { "7.1 cine / SDDS (Ardour's 8 channels)", Arr::k71Cine, "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41, Lc 1, Rc 1",
          "L R | C LFE | Ls Rs | -" },
        { "7.1 cine full rear", Arr::k71CineFullRear, "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41, Lb 1, Rb 1",
          "L R | C LFE | Ls Rs | Lb Rb" },
        { "7.1 music", Arr::k71Music, "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41, Lb 1, Rb 1", "L R | C LFE | Ls Rs | Lb Rb" },
        { "7.1 proximity", Arr::k71Proximity, "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41, 7 1, 8 1", "L R | C LFE | Ls Rs | -" },
        { "8.0 cine", Arr::k80Cine, "L 1, R 1, C 1, Ls 1.41, Rs 1.41, Lc 1, Rc 1, Cb 1", "L R | C _ | Ls Rs | -" },
        { "8.0 music", Arr::k80Music, "L 1, R 1, C 1, Lb 1, Rb 1, Cb 1, Ls 1.41, Rs 1.41", "L R | C _ | Ls Rs | Lb Rb" },
        { "5.0.2", Arr::k50_2, "L 1, R 1, C 1, Ls 1.41, Rs 1.41, Tfl 1, Tfr 1", "L R | C _ | Ls Rs | -" },
        { "5.1.2", Arr::k51_2, "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41, Tfl 1, Tfr 1", "L R | C LFE | Ls Rs | -" },
        { "5.1.2 with top sides", Arr::k51_2_TS, "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41, 7 1, 8 1", "L R | C LFE | Ls Rs | -" },
        { "4.0.4", Arr::k40_4, "L 1, R 1, Ls 1.41, Rs 1.41, Tfl 1, Tfr 1, Tbl 1, Tbr 1", "L R | - | Ls Rs | -" },
        { "6.1.1 with a top centre", Arr::k71CineTopCenter, "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41, Cb 1, Tc 1",
          "L R | C LFE | Ls Rs | -" },
        { "6.1.1 with a high centre", Arr::k71CineCenterHigh, "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41, Cb 1, Tfc 1",
          "L R | C LFE | Ls Rs | -" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto set = channelSetOfArrangement (c.arrangement);
        ASSERT_EQ (set.size(), Arr::getChannelCount (c.arrangement));

        const auto channels = busChannelsOf (set);
        EXPECT_EQ (labelledWeights (channels), c.channels);

        std::set<std::string> labels;
        for (size_t k = 0; k < channels.size(); ++k)
            labels.insert (channelLabel (channels[k].role, (int) k).toStdString());
        EXPECT_EQ (labels.size(), channels.size()) << "a label twice";

        VelmoraAudioProcessor p;
        ASSERT_TRUE (harness::prepareBus (p, set));
        EXPECT_EQ (pairsShown (p), c.pairs);
    }
}
}  // namespace
