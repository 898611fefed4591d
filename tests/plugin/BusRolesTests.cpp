// The bus's channels from the framework's channel types, in the bus's order:
// which of the framework's pairs is the surround pair, which the back pair.
#include "plugin/BusRoles.h"

#include <gtest/gtest.h>

namespace
{
using S = juce::AudioChannelSet;
using R = ChannelRole;

TEST (BusRoles, FrameworkLayoutsTakeTheirRolesByChannelType)
{
    const struct
    {
        const char* layout;
        S set;
        std::vector<BusChannel> expected;
    } cases[] {
        { "mono", S::mono(), { { R::mono, 1 } } },
        { "stereo", S::stereo(), { { R::left, 1 }, { R::right, 1 } } },
        { "quad", S::quadraphonic(), { { R::left, 1 }, { R::right, 1 }, { R::leftSurround, 1.41 }, { R::rightSurround, 1.41 } } },
        { "5.1",
          S::create5point1(),
          { { R::left, 1 }, { R::right, 1 }, { R::centre, 1 }, { R::lfe, 0 }, { R::leftSurround, 1.41 }, { R::rightSurround, 1.41 } } },
        { "7.1",
          S::create7point1(),
          { { R::left, 1 }, { R::right, 1 }, { R::centre, 1 }, { R::lfe, 0 }, { R::leftSurround, 1.41 }, { R::rightSurround, 1.41 }, { R::leftBack, 1 }, { R::rightBack, 1 } } },
        { "7.1 SDDS",
          S::create7point1SDDS(),
          { { R::left, 1 }, { R::right, 1 }, { R::centre, 1 }, { R::lfe, 0 }, { R::leftSurround, 1.41 }, { R::rightSurround, 1.41 }, { R::leftOfCentre, 1 }, { R::rightOfCentre, 1 } } },
        { "6.0 music (surround beside the sides)",
          S::create6point0Music(),
          { { R::left, 1 }, { R::right, 1 }, { R::leftBack, 1 }, { R::rightBack, 1 }, { R::leftSurround, 1.41 }, { R::rightSurround, 1.41 } } },
        { "6.1 (centre surround)",
          S::create6point1(),
          { { R::left, 1 }, { R::right, 1 }, { R::centre, 1 }, { R::lfe, 0 }, { R::leftSurround, 1.41 }, { R::rightSurround, 1.41 }, { R::backCentre, 1 } } },
        { "5.1 with a wide pair and a second LFE",
          S::channelSetWithChannels ({ S::left, S::right, S::centre, S::LFE, S::wideLeft, S::wideRight, S::LFE2 }),
          { { R::left, 1 }, { R::right, 1 }, { R::centre, 1 }, { R::lfe, 0 }, { R::lfe, 0 }, { R::other, 1 }, { R::other, 1 } } },
        { "6 discrete", S::discreteChannels (6), std::vector<BusChannel> (6, { R::unnamed, 1 }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.layout);
        const auto channels = busChannelsOf (c.set);
        ASSERT_EQ (channels.size(), c.expected.size());

        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ (channels[i].role, c.expected[i].role) << "channel " << i;
            EXPECT_EQ (channels[i].loudnessWeight, c.expected[i].loudnessWeight) << "channel " << i;
        }
    }
}
}  // namespace
