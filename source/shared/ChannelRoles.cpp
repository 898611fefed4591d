/*
 * Works out, for a file opened with libsndfile, each channel's loudness weight and short label, or
 * why the file cannot be measured. channelRolesOf refuses counts outside 1 to 8 and takes mono and
 * stereo at weight 1.0. For more channels it prefers the file's own channel map, else a default
 * order for its container (FLAC, Ogg, otherwise the WAVE one). weightsOf and labelsOf share one
 * rule through isSurround: the rear pair is the surround pair only when the layout has no side
 * channels.
 */
#include "ChannelRoles.h"

#include <algorithm>

namespace analyse
{
namespace
{
// Also the length of each order table, indexed by channel count minus one.
constexpr int kMaxChannels = 8;
// The surround pair weighs 1.41, the LFE 0.0 and every other channel 1.0.
constexpr double kSurroundWeight = 1.41;

using Roles = std::vector<int>;  // SF_CHANNEL_MAP_* per channel

// Short names so the tables below read as layouts.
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
    // Filled with the invalid value first, so a channel the map leaves unnamed is still invalid
    // afterwards and rejects the whole map.
    Roles roles ((size_t) channels, SF_CHANNEL_MAP_INVALID);

    if (sf_command (file, SFC_GET_CHANNEL_MAP_INFO, roles.data(), (int) (roles.size() * sizeof (int))) != SF_TRUE
        || std::count (roles.begin(), roles.end(), SF_CHANNEL_MAP_INVALID) > 0)
        return {};

    return roles;
}

bool isAmbisonic (int role)
{
    // Any value from B-format W to Z inclusive counts as ambisonic.
    return role >= SF_CHANNEL_MAP_AMBISONIC_B_W && role <= SF_CHANNEL_MAP_AMBISONIC_B_Z;
}

bool hasSides (const Roles& roles)
{
    return std::count (roles.begin(), roles.end(), Ls) + std::count (roles.begin(), roles.end(), Rs) > 0;
}

// The rear pair is the surround pair (at about 110 degrees) in layouts
// without side channels, and behind them (135 to 150 degrees) in those with.
bool isSurround (int role, bool sides)
{
    // For 5.1 in the usual order {L, R, C, Lfe, Lb, Rb} there are no sides, so Lb and Rb are
    // surround; in the 8-channel order Ls and Rs are present and Lb, Rb stay rear.
    return role == Ls || role == Rs || (! sides && (role == Lb || role == Rb));
}

// That 5.1 order gives weights 1, 1, 1, 0, 1.41, 1.41.
std::vector<double> weightsOf (const Roles& roles)
{
    const auto sides = hasSides (roles);
    std::vector<double> weights;

    for (const auto role : roles)
        weights.push_back (role == Lfe ? 0.0 : isSurround (role, sides) ? kSurroundWeight
                                                                        : 1.0);

    return weights;
}

std::string labelOf (int role, bool sides)
{
    // Checked before the switch, so a rear pair standing in for the surround pair is labelled "Ls"
    // and "Rs", matching its weight.
    if (isSurround (role, sides))
        return role == Ls || role == Lb ? "Ls" : "Rs";

    switch (role)
    {
        case Mono: return "M";
        case L:
        case SF_CHANNEL_MAP_FRONT_LEFT: return "L";
        case R:
        case SF_CHANNEL_MAP_FRONT_RIGHT: return "R";
        case C:
        case SF_CHANNEL_MAP_FRONT_CENTER: return "C";
        case Lfe: return "LFE";
        case Lb: return "Lb";
        case Rb: return "Rb";
        case Cb: return "Cb";
        case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER: return "Lc";
        case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER: return "Rc";
        case SF_CHANNEL_MAP_TOP_CENTER: return "Tc";
        case SF_CHANNEL_MAP_TOP_FRONT_LEFT: return "Tfl";
        case SF_CHANNEL_MAP_TOP_FRONT_RIGHT: return "Tfr";
        case SF_CHANNEL_MAP_TOP_FRONT_CENTER: return "Tfc";
        case SF_CHANNEL_MAP_TOP_REAR_LEFT: return "Tbl";
        case SF_CHANNEL_MAP_TOP_REAR_RIGHT: return "Tbr";
        case SF_CHANNEL_MAP_TOP_REAR_CENTER: return "Tbc";
        default: return "?";  // ambisonic channels, which are refused
    }
}

std::vector<std::string> labelsOf (const Roles& roles)
{
    const auto sides = hasSides (roles);
    std::vector<std::string> labels;

    for (const auto role : roles)
        labels.push_back (labelOf (role, sides));

    return labels;
}
}  // namespace

ChannelRoles channelRolesOf (SNDFILE* file, const SF_INFO& info)
{
    const auto channels = info.channels;
    // A refusal carries only its reason, with no weights or labels.
    const auto refused = [] (std::string why) { return ChannelRoles { {}, {}, std::move (why) }; };

    if (channels > kMaxChannels)
        return refused ("has " + std::to_string (channels) + " channels; at most 8 can be measured");

    if (channels < 1)
        return refused ("has no audio channels");

    // A mono or stereo file is measured as the plug-in measures it, whatever its map says.
    if (channels <= 2)
        return { std::vector<double> ((size_t) channels, 1.0), labelsOf (kUsualOrders[channels - 1]), {} };

    // From three channels up, a complete map in the file wins over any default order.
    auto roles = mappedRoles (file, channels);

    if (roles.empty())
    {
        const auto type = info.format & SF_FORMAT_TYPEMASK;
        const auto& orders = type == SF_FORMAT_FLAC ? kFlacOrders : type == SF_FORMAT_OGG ? kOggOrders
                                                                                          : kUsualOrders;
        // Only 7 channels in the usual order has an empty entry, so such a file without a map is
        // refused below.
        roles = orders[channels - 1];
    }

    if (roles.empty())
        return refused ("has " + std::to_string (channels) + " channels and no channel mask to tell their roles by");

    // Only a file's own map can hold ambisonic roles; none of the default orders has one.
    if (std::any_of (roles.begin(), roles.end(), isAmbisonic))
        return refused ("has ambisonic channels, which are no loudspeaker feeds");

    return { weightsOf (roles), labelsOf (roles), {} };
}
}  // namespace analyse
