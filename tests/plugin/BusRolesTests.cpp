// The bus's channels from the framework's channel types, in the bus's order:
// which of the framework's pairs is the surround pair, which the back pair.
#include "plugin/BusRoles.h"

#include <gtest/gtest.h>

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
}  // namespace
