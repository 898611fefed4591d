// The one rule for channels' roles and loudness weights, from the positions of
// their loudspeakers: the LFE out, the side pair (or, without sides, the rear
// pair) at 1.41, a rear pair beside sides and the back pair at 1.0, discrete
// channels at 1.0.
#include "shared/SpeakerRoles.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using Sp = Speaker;

// Each channel as its label and weight ("LFE 0"); an unnamed channel is "-",
// a named one without a role of its own "?".
std::string described (const std::vector<RoleAndWeight>& channels)
{
    // The stream's write position doubles as a "something already written" flag for the separator
    // below.
    std::ostringstream text;

    for (const auto& channel : channels)
    {
        // Only unnamed and other get placeholders here; every other role is printed through
        // roleLabel, so this text changes if those labels change.
        const std::string label = channel.role == ChannelRole::unnamed ? "-" : channel.role == ChannelRole::other ? "?"
                                                                                                                  : roleLabel (channel.role);
        // With default stream formatting the weights print as written in the table: 1.41 as
        // "1.41", 1.0 as "1" and 0 as "0". The ", " goes before each channel but the first.
        text << (text.tellp() > 0 ? ", " : "") << label << " " << channel.loudnessWeight;
    }

    return text.str();
}

// Each case feeds one speaker list through rolesOfSpeakers and compares the whole rendered line,
// so order, labels and weights are all checked together.
TEST (SpeakerRoles, WeighAndNameEachLayoutAfterBs1770)
{
    const struct
    {
        // Only printed beside a failure to name the case.
        const char* layout;
        std::vector<Speaker> speakers;
        // Listed in input order, so the roles must come back one per speaker in that same order.
        // For example, quad's rear pair sits third and fourth as "Ls 1.41, Rs 1.41".
        const char* expected;
    } cases[] {
        { "3.0", { Sp::left, Sp::right, Sp::centre }, "L 1, R 1, C 1" },
        { "quad", { Sp::left, Sp::right, Sp::rearLeft, Sp::rearRight }, "L 1, R 1, Ls 1.41, Rs 1.41" },
        { "5.1 (the rear pair is the surround pair)",
          { Sp::left, Sp::right, Sp::centre, Sp::lfe, Sp::rearLeft, Sp::rearRight },
          "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41" },
        { "7.1 (sides surround, rears back)",
          { Sp::left, Sp::right, Sp::centre, Sp::lfe, Sp::rearLeft, Sp::rearRight, Sp::sideLeft, Sp::sideRight },
          "L 1, R 1, C 1, LFE 0, Lb 1, Rb 1, Ls 1.41, Rs 1.41" },
        { "7.1 with rears and no sides",
          { Sp::left, Sp::right, Sp::centre, Sp::lfe, Sp::rearLeft, Sp::rearRight, Sp::leftOfCentre, Sp::rightOfCentre },
          "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41, Lc 1, Rc 1" },
        { "7.1 with a rear pair and a back pair behind it, no sides",
          { Sp::left, Sp::right, Sp::centre, Sp::lfe, Sp::rearLeft, Sp::rearRight, Sp::backLeft, Sp::backRight },
          "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41, Lb 1, Rb 1" },
        { "a back pair alone (behind, never the surround pair)", { Sp::left, Sp::right, Sp::centre, Sp::backLeft, Sp::backRight }, "L 1, R 1, C 1, Lb 1, Rb 1" },
        { "sides, rears and backs (the rears between have no role of their own)",
          { Sp::left, Sp::right, Sp::rearLeft, Sp::rearRight, Sp::sideLeft, Sp::sideRight, Sp::backLeft, Sp::backRight },
          "L 1, R 1, ? 1, ? 1, Ls 1.41, Rs 1.41, Lb 1, Rb 1" },
        { "6.1 with a top (back centre and tops at 1.0)",
          { Sp::left, Sp::right, Sp::centre, Sp::lfe, Sp::sideLeft, Sp::sideRight, Sp::rearCentre, Sp::topRearLeft },
          "L 1, R 1, C 1, LFE 0, Ls 1.41, Rs 1.41, Cb 1, Tbl 1" },
        { "6 discrete (the fourth is no LFE)", std::vector<Speaker> (6, Sp::unnamed), "- 1, - 1, - 1, - 1, - 1, - 1" },
        { "one channel, whatever it is called", { Sp::lfe }, "M 1" },
        { "two channels, whatever they are called", { Sp::centre, Sp::lfe }, "L 1, R 1" },
    };

    for (const auto& c : cases)
    {
        const auto roles = rolesOfSpeakers (c.speakers);
        // ASSERT leaves the whole test at the first refused layout, so the later cases go
        // unchecked and an empty optional is never dereferenced.
        ASSERT_TRUE (roles.has_value()) << c.layout;
        EXPECT_EQ (described (*roles), c.expected) << c.layout;
    }
}

TEST (SpeakerRoles, RefuseAnAmbisonicComponent)
{
    EXPECT_FALSE (rolesOfSpeakers (std::vector { Sp::left, Sp::right, Sp::centre, Sp::ambisonic }).has_value());
    // Even alone it is refused, while a lone lfe in the table becomes "M 1".
    EXPECT_FALSE (rolesOfSpeakers (std::vector { Sp::ambisonic }).has_value());
}
}  // namespace
