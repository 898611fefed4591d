/*
 * Gives each channel of a loudspeaker layout its role and loudness weight. rolesOfSpeakers refuses
 * any layout with an ambisonic channel, fixes one channel as mono and two as left and right
 * whatever they are called, and otherwise scans the whole layout once for side and back pairs.
 * roleOf then maps each speaker on its own, using those flags only for the rear pair, through
 * rearRole. The result keeps the input's channel order, one entry per speaker.
 */
#include "SpeakerRoles.h"

#include <algorithm>

namespace
{
// Given to the side pair, and to the rear pair in layouts without sides.
constexpr double kSurroundWeight = 1.41;

// True when either speaker of the pair is present, so a layout with one lone side channel still
// counts as having sides.
bool hasAny (std::span<const Speaker> speakers, Speaker a, Speaker b)
{
    return std::any_of (speakers.begin(), speakers.end(), [a, b] (Speaker s) { return s == a || s == b; });
}

// The pairs behind the front that the layout holds.
struct SurroundPairs
{
    bool sides = false;
    bool backs = false;
};

// The rear pair is the surround pair (at about 110 degrees) in layouts
// without side channels, and behind them (135 to 150 degrees) in those with:
// the back pair there, unless the layout has a back pair of its own, behind
// it, which keeps that name.
RoleAndWeight rearRole (ChannelRole surround, ChannelRole back, SurroundPairs pairs)
{
    // 5.1 with rearLeft and rearRight and no sides: the rear pair becomes Ls and Rs, weighing
    // 1.41.
    if (! pairs.sides)
        return { surround, kSurroundWeight };

    // With sides and rears, the rears become Lb and Rb at 1.0. When a back pair is also present,
    // the rears give that name up to it and become other.
    return { pairs.backs ? ChannelRole::other : back, 1.0 };
}

RoleAndWeight roleOf (Speaker speaker, SurroundPairs pairs)
{
    const RoleAndWeight leftSurround { ChannelRole::leftSurround, kSurroundWeight },
        rightSurround { ChannelRole::rightSurround, kSurroundWeight };

    switch (speaker)
    {
        case Speaker::mono: return { ChannelRole::mono, 1.0 };
        case Speaker::left: return { ChannelRole::left, 1.0 };
        case Speaker::right: return { ChannelRole::right, 1.0 };
        case Speaker::centre: return { ChannelRole::centre, 1.0 };
        case Speaker::lfe: return { ChannelRole::lfe, 0.0 };
        case Speaker::sideLeft: return leftSurround;
        case Speaker::sideRight: return rightSurround;
        case Speaker::rearLeft: return rearRole (ChannelRole::leftSurround, ChannelRole::leftBack, pairs);
        case Speaker::rearRight: return rearRole (ChannelRole::rightSurround, ChannelRole::rightBack, pairs);
        case Speaker::backLeft: return { ChannelRole::leftBack, 1.0 };
        case Speaker::backRight: return { ChannelRole::rightBack, 1.0 };
        case Speaker::rearCentre: return { ChannelRole::backCentre, 1.0 };
        case Speaker::leftOfCentre: return { ChannelRole::leftOfCentre, 1.0 };
        case Speaker::rightOfCentre: return { ChannelRole::rightOfCentre, 1.0 };
        case Speaker::topCentre: return { ChannelRole::topCentre, 1.0 };
        case Speaker::topFrontLeft: return { ChannelRole::topFrontLeft, 1.0 };
        case Speaker::topFrontRight: return { ChannelRole::topFrontRight, 1.0 };
        case Speaker::topFrontCentre: return { ChannelRole::topFrontCentre, 1.0 };
        case Speaker::topRearLeft: return { ChannelRole::topBackLeft, 1.0 };
        case Speaker::topRearRight: return { ChannelRole::topBackRight, 1.0 };
        case Speaker::topRearCentre: return { ChannelRole::topBackCentre, 1.0 };
        case Speaker::otherNamed: return { ChannelRole::other, 1.0 };
        // Both fall to unnamed at 1.0, so a discrete channel never takes the LFE's weight 0;
        // ambisonic never gets here, as rolesOfSpeakers stops first.
        case Speaker::unnamed:
        case Speaker::ambisonic: break;
    }

    return { ChannelRole::unnamed, 1.0 };
}
}  // namespace

std::optional<std::vector<RoleAndWeight>> rolesOfSpeakers (std::span<const Speaker> speakers)
{
    // Checked before the size cases, so even a one-channel ambisonic layout gives nothing.
    if (std::find (speakers.begin(), speakers.end(), Speaker::ambisonic) != speakers.end())
        return std::nullopt;

    if (speakers.size() == 1)
        return std::vector<RoleAndWeight> { { ChannelRole::mono, 1.0 } };

    if (speakers.size() == 2)
        return std::vector<RoleAndWeight> { { ChannelRole::left, 1.0 }, { ChannelRole::right, 1.0 } };

    // An empty layout reaches here with no pairs and returns an empty list, not nothing.
    const SurroundPairs pairs { hasAny (speakers, Speaker::sideLeft, Speaker::sideRight),
                                hasAny (speakers, Speaker::backLeft, Speaker::backRight) };
    std::vector<RoleAndWeight> roles;

    for (const auto speaker : speakers)
        roles.push_back (roleOf (speaker, pairs));

    return roles;
}
