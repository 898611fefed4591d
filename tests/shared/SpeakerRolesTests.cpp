// The one rule for channels' roles and loudness weights, from the positions of
// their loudspeakers: the LFE out, the side pair (or, without sides, the rear
// pair) at 1.41, a rear pair beside sides at 1.0, discrete channels at 1.0.
#include "shared/SpeakerRoles.h"

#include <gtest/gtest.h>

namespace
{
using Sp = Speaker;
using R = ChannelRole;

TEST (SpeakerRoles, WeighEachLayoutAfterBs1770)
{
    const struct
    {
        const char* layout;
        std::vector<Speaker> speakers;
        std::vector<RoleAndWeight> expected;
    } cases[] {
        { "3.0",
          { Sp::left, Sp::right, Sp::centre },
          { { R::left, 1 }, { R::right, 1 }, { R::centre, 1 } } },
        { "quad",
          { Sp::left, Sp::right, Sp::rearLeft, Sp::rearRight },
          { { R::left, 1 }, { R::right, 1 }, { R::leftSurround, 1.41 }, { R::rightSurround, 1.41 } } },
        { "5.1 (the rear pair is the surround pair)",
          { Sp::left, Sp::right, Sp::centre, Sp::lfe, Sp::rearLeft, Sp::rearRight },
          { { R::left, 1 }, { R::right, 1 }, { R::centre, 1 }, { R::lfe, 0 }, { R::leftSurround, 1.41 }, { R::rightSurround, 1.41 } } },
        { "7.1 (sides surround, rears back)",
          { Sp::left, Sp::right, Sp::centre, Sp::lfe, Sp::rearLeft, Sp::rearRight, Sp::sideLeft, Sp::sideRight },
          { { R::left, 1 }, { R::right, 1 }, { R::centre, 1 }, { R::lfe, 0 }, { R::leftBack, 1 }, { R::rightBack, 1 }, { R::leftSurround, 1.41 }, { R::rightSurround, 1.41 } } },
        { "7.1 with rears and no sides",
          { Sp::left, Sp::right, Sp::centre, Sp::lfe, Sp::rearLeft, Sp::rearRight, Sp::leftOfCentre, Sp::rightOfCentre },
          { { R::left, 1 }, { R::right, 1 }, { R::centre, 1 }, { R::lfe, 0 }, { R::leftSurround, 1.41 }, { R::rightSurround, 1.41 }, { R::leftOfCentre, 1 }, { R::rightOfCentre, 1 } } },
        { "6.1 (back centre, tops and others at 1.0)",
          { Sp::left, Sp::right, Sp::centre, Sp::lfe, Sp::sideLeft, Sp::sideRight, Sp::rearCentre, Sp::topFrontLeft },
          { { R::left, 1 }, { R::right, 1 }, { R::centre, 1 }, { R::lfe, 0 }, { R::leftSurround, 1.41 }, { R::rightSurround, 1.41 }, { R::backCentre, 1 }, { R::topFrontLeft, 1 } } },
        { "6 discrete (the fourth is no LFE)",
          std::vector<Speaker> (6, Sp::unnamed),
          std::vector<RoleAndWeight> (6, { R::unnamed, 1 }) },
        { "one channel, whatever it is called", { Sp::lfe }, { { R::mono, 1 } } },
        { "two channels, whatever they are called", { Sp::centre, Sp::lfe }, { { R::left, 1 }, { R::right, 1 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.layout);
        const auto roles = rolesOfSpeakers (c.speakers);
        ASSERT_TRUE (roles.has_value());
        ASSERT_EQ (roles->size(), c.expected.size());

        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ ((*roles)[i].role, c.expected[i].role) << "channel " << i;
            EXPECT_EQ ((*roles)[i].loudnessWeight, c.expected[i].loudnessWeight) << "channel " << i;
        }
    }
}

TEST (SpeakerRoles, RefuseAnAmbisonicComponent)
{
    EXPECT_FALSE (rolesOfSpeakers (std::vector { Sp::left, Sp::right, Sp::centre, Sp::ambisonic }).has_value());
    EXPECT_FALSE (rolesOfSpeakers (std::vector { Sp::ambisonic }).has_value());
}
}  // namespace
