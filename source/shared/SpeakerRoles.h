#pragma once

#include "ChannelRole.h"

#include <optional>
#include <span>
#include <vector>

// Where each channel's loudspeaker stands, in the project's own names: a bus's
// channel types and a file's channel map are both translated into these
// before the loudness rule below gives the channels their roles.
enum class Speaker
{
    unnamed,  // a discrete channel, of no known position
    mono,
    left,
    right,
    centre,
    lfe,
    sideLeft,  // at the listener's sides (about 90 degrees)
    sideRight,
    rearLeft,  // a layout's surround pair: about 110 degrees, or 135 to 150 behind sides
    rearRight,
    backLeft,  // behind the listener whatever else the layout has (135 to 150 degrees or further)
    backRight,
    rearCentre,
    leftOfCentre,
    rightOfCentre,
    topCentre,
    topFrontLeft,
    topFrontRight,
    topFrontCentre,
    topRearLeft,
    topRearRight,
    topRearCentre,
    otherNamed,  // a named position with no role of its own here (wide, top side, bottom ...)
    ambisonic    // a component of a sound field, no loudspeaker's feed
};

// A channel's role in the programme and its weight in the programme's
// loudness (BS.1770-4's G).
struct RoleAndWeight
{
    ChannelRole role = ChannelRole::unnamed;
    double loudnessWeight = 1.0;

    bool operator== (const RoleAndWeight&) const = default;
};

// The one rule for every channel's role and weight, after BS.1770-4, which
// weighs 1.41 the loudspeakers between 60 and 120 degrees from the front: the
// LFE weighs 0; the side pair 1.41 (the surround pair, Ls Rs); where there is
// no side channel the rear pair is the surround pair instead (1.41, Ls Rs),
// and beside sides it is the back pair (1.0, Lb Rb); the back pair proper is
// always behind (1.0, Lb Rb), and a rear pair between sides and it has no
// role of its own (1.0); every other channel, named or discrete, 1.0, and a
// discrete channel is never taken for an LFE. One channel is mono and two
// are left and right, weighing 1.0 whatever they are called, as the meter's
// mono and stereo measure them. Nothing when a channel is ambisonic.
std::optional<std::vector<RoleAndWeight>> rolesOfSpeakers (std::span<const Speaker> speakers);
