#include "SpeakerRoles.h"

#include <algorithm>

namespace
{
constexpr double kSurroundWeight = 1.41;

bool hasSides (std::span<const Speaker> speakers)
{
    return std::any_of (speakers.begin(), speakers.end(), [] (Speaker s) { return s == Speaker::sideLeft || s == Speaker::sideRight; });
}

// The rear pair is the surround pair (at about 110 degrees) in layouts
// without side channels, and behind them (135 to 150 degrees) in those with.
RoleAndWeight roleOf (Speaker speaker, bool sides)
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
        case Speaker::rearLeft: return sides ? RoleAndWeight { ChannelRole::leftBack, 1.0 } : leftSurround;
        case Speaker::rearRight: return sides ? RoleAndWeight { ChannelRole::rightBack, 1.0 } : rightSurround;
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
        case Speaker::unnamed:
        case Speaker::ambisonic: break;
    }

    return { ChannelRole::unnamed, 1.0 };
}
}  // namespace

std::optional<std::vector<RoleAndWeight>> rolesOfSpeakers (std::span<const Speaker> speakers)
{
    if (std::find (speakers.begin(), speakers.end(), Speaker::ambisonic) != speakers.end())
        return std::nullopt;

    if (speakers.size() == 1)
        return std::vector<RoleAndWeight> { { ChannelRole::mono, 1.0 } };

    if (speakers.size() == 2)
        return std::vector<RoleAndWeight> { { ChannelRole::left, 1.0 }, { ChannelRole::right, 1.0 } };

    const auto sides = hasSides (speakers);
    std::vector<RoleAndWeight> roles;

    for (const auto speaker : speakers)
        roles.push_back (roleOf (speaker, sides));

    return roles;
}
