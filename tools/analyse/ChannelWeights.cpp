#include "ChannelWeights.h"

#include <algorithm>

namespace analyse
{
namespace
{
constexpr int kMaxChannels = 8;
constexpr double kSurroundWeight = 1.41;

using Roles = std::vector<int>;  // SF_CHANNEL_MAP_* per channel

constexpr int L = SF_CHANNEL_MAP_LEFT, R = SF_CHANNEL_MAP_RIGHT, C = SF_CHANNEL_MAP_CENTER, Lfe = SF_CHANNEL_MAP_LFE,
              Lb = SF_CHANNEL_MAP_REAR_LEFT, Rb = SF_CHANNEL_MAP_REAR_RIGHT, Cb = SF_CHANNEL_MAP_REAR_CENTER,
              Ls = SF_CHANNEL_MAP_SIDE_LEFT, Rs = SF_CHANNEL_MAP_SIDE_RIGHT, Mono = SF_CHANNEL_MAP_MONO;

// The orders by channel count, from 1 channel up; {} where there is none.
// Without a map: the usual WAVE orders (those of ffmpeg's default layouts).
const Roles kUsualOrders[kMaxChannels] {
    { Mono },
    { L, R },
    { L, R, Lfe },
    { L, R, C, Cb },
    { L, R, C, Lb, Rb },
    { L, R, C, Lfe, Lb, Rb },
    {},
    { L, R, C, Lfe, Lb, Rb, Ls, Rs },
};

const Roles kFlacOrders[kMaxChannels] {
    { Mono },
    { L, R },
    { L, R, C },
    { L, R, Lb, Rb },
    { L, R, C, Lb, Rb },
    { L, R, C, Lfe, Lb, Rb },
    { L, R, C, Lfe, Cb, Ls, Rs },
    { L, R, C, Lfe, Lb, Rb, Ls, Rs },
};

// Vorbis I's order, which Opus's mapping family 1 shares.
const Roles kOggOrders[kMaxChannels] {
    { Mono },
    { L, R },
    { L, C, R },
    { L, R, Lb, Rb },
    { L, C, R, Lb, Rb },
    { L, C, R, Lb, Rb, Lfe },
    { L, C, R, Ls, Rs, Cb, Lfe },
    { L, C, R, Ls, Rs, Lb, Rb, Lfe },
};

// The file's own channel map, if it has one naming every channel.
Roles mappedRoles (SNDFILE* file, int channels)
{
    Roles roles ((size_t) channels, SF_CHANNEL_MAP_INVALID);

    if (sf_command (file, SFC_GET_CHANNEL_MAP_INFO, roles.data(), (int) (roles.size() * sizeof (int))) != SF_TRUE
        || std::count (roles.begin(), roles.end(), SF_CHANNEL_MAP_INVALID) > 0)
        return {};

    return roles;
}

bool isAmbisonic (int role)
{
    return role >= SF_CHANNEL_MAP_AMBISONIC_B_W && role <= SF_CHANNEL_MAP_AMBISONIC_B_Z;
}

// The rear pair is the surround pair (at about 110 degrees) in layouts
// without side channels, and behind them (135 to 150 degrees) in those with.
std::vector<double> weightsOf (const Roles& roles)
{
    const auto hasSides = std::count (roles.begin(), roles.end(), Ls) + std::count (roles.begin(), roles.end(), Rs) > 0;
    std::vector<double> weights;

    for (const auto role : roles)
    {
        if (role == Lfe)
            weights.push_back (0.0);
        else if (role == Ls || role == Rs || (! hasSides && (role == Lb || role == Rb)))
            weights.push_back (kSurroundWeight);
        else
            weights.push_back (1.0);
    }

    return weights;
}
}  // namespace

ChannelWeights loudnessWeightsOf (SNDFILE* file, const SF_INFO& info)
{
    const auto channels = info.channels;

    if (channels > kMaxChannels)
        return { {}, "has " + std::to_string (channels) + " channels; at most 8 can be measured" };

    if (channels < 1)
        return { {}, "has no audio channels" };

    // A mono or stereo file is measured as the plug-in measures it, whatever its map says.
    if (channels <= 2)
        return { std::vector<double> ((size_t) channels, 1.0), {} };

    auto roles = mappedRoles (file, channels);

    if (roles.empty())
    {
        const auto type = info.format & SF_FORMAT_TYPEMASK;
        const auto& orders = type == SF_FORMAT_FLAC ? kFlacOrders : type == SF_FORMAT_OGG ? kOggOrders
                                                                                          : kUsualOrders;
        roles = orders[channels - 1];
    }

    if (roles.empty())
        return { {}, "has " + std::to_string (channels) + " channels and no channel mask to tell their roles by" };

    if (std::any_of (roles.begin(), roles.end(), isAmbisonic))
        return { {}, "has ambisonic channels, which are no loudspeaker feeds" };

    return { weightsOf (roles), {} };
}
}  // namespace analyse
