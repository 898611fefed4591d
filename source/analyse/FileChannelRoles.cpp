/*
 * Works out each channel's loudspeaker role for a file opened with libsndfile, and from those
 * roles its loudness weight and label. channelRolesOf refuses channel counts outside 1 to 8 and
 * uses fixed roles for mono and stereo. Beyond two channels it takes the file's own channel map,
 * or else a table of fixed orders for the file's container type. The chosen roles are turned into
 * Speaker values and passed to rolesOfSpeakers, whose answer supplies the weights and labels or
 * leads to a refusal.
 */
#include "FileChannelRoles.h"

#include "shared/SpeakerRoles.h"

#include <algorithm>

namespace analyse
{
namespace
{
// Each table has this many rows, and row n-1 holds the order for n channels.
constexpr int kMaxChannels = 8;

using Roles = std::vector<int>;  // SF_CHANNEL_MAP_* per channel

// Short aliases so that the table rows stay readable.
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

// Fixed orders used when a FLAC file has no full map. For example, a 6-channel file gives L R C
// Lfe Lb Rb.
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
    // Pre-filled with the invalid role, so any channel the map leaves out stays detectable.
    Roles roles ((size_t) channels, SF_CHANNEL_MAP_INVALID);

    // A failed call or a map naming only some channels discards the whole map, and the fixed
    // tables are used instead.
    if (sf_command (file, SFC_GET_CHANNEL_MAP_INFO, roles.data(), (int) (roles.size() * sizeof (int))) != SF_TRUE
        || std::count (roles.begin(), roles.end(), SF_CHANNEL_MAP_INVALID) > 0)
        return {};

    return roles;
}

// A WAVE mask's back pair is what the rule calls the rear pair.
Speaker speakerOf (int role)
{
    // Two libsndfile names for the same front position map to one Speaker.
    switch (role)
    {
        case Mono: return Speaker::mono;
        case L:
        case SF_CHANNEL_MAP_FRONT_LEFT: return Speaker::left;
        case R:
        case SF_CHANNEL_MAP_FRONT_RIGHT: return Speaker::right;
        case C:
        case SF_CHANNEL_MAP_FRONT_CENTER: return Speaker::centre;
        case Lfe: return Speaker::lfe;
        case Ls: return Speaker::sideLeft;
        case Rs: return Speaker::sideRight;
        case Lb: return Speaker::rearLeft;
        case Rb: return Speaker::rearRight;
        case Cb: return Speaker::rearCentre;
        case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER: return Speaker::leftOfCentre;
        case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER: return Speaker::rightOfCentre;
        case SF_CHANNEL_MAP_TOP_CENTER: return Speaker::topCentre;
        case SF_CHANNEL_MAP_TOP_FRONT_LEFT: return Speaker::topFrontLeft;
        case SF_CHANNEL_MAP_TOP_FRONT_RIGHT: return Speaker::topFrontRight;
        case SF_CHANNEL_MAP_TOP_FRONT_CENTER: return Speaker::topFrontCentre;
        case SF_CHANNEL_MAP_TOP_REAR_LEFT: return Speaker::topRearLeft;
        case SF_CHANNEL_MAP_TOP_REAR_RIGHT: return Speaker::topRearRight;
        case SF_CHANNEL_MAP_TOP_REAR_CENTER: return Speaker::topRearCentre;
        case SF_CHANNEL_MAP_AMBISONIC_B_W:
        case SF_CHANNEL_MAP_AMBISONIC_B_X:
        case SF_CHANNEL_MAP_AMBISONIC_B_Y:
        case SF_CHANNEL_MAP_AMBISONIC_B_Z: return Speaker::ambisonic;
        // Any other role, including an invalid one, becomes otherNamed.
        default: return Speaker::otherNamed;
    }
}

std::optional<ChannelRoles> rolesOf (const Roles& map)
{
    std::vector<Speaker> speakers;

    for (const auto role : map)
        speakers.push_back (speakerOf (role));

    const auto roles = rolesOfSpeakers (speakers);

    // rolesOfSpeakers found no roles for these speakers, and the refusal is left to the caller.
    if (! roles.has_value())
        return std::nullopt;

    ChannelRoles result;

    for (const auto& channel : *roles)
    {
        const std::string label = roleLabel (channel.role);
        result.weights.push_back (channel.loudnessWeight);
        // An empty label is shown as "?" so that every channel has something to print.
        result.labels.push_back (label.empty() ? "?" : label);
    }

    return result;
}
}  // namespace

ChannelRoles channelRolesOf (SNDFILE* file, const SF_INFO& info)
{
    const auto channels = info.channels;
    // A refusal carries empty weights and labels; only error is set.
    const auto refused = [] (std::string why) { return ChannelRoles { {}, {}, std::move (why) }; };

    // Checked before any table is indexed with channels - 1.
    if (channels > kMaxChannels)
        return refused ("has " + std::to_string (channels) + " channels; at most 8 can be measured");

    if (channels < 1)
        return refused ("has no audio channels");

    // A mono or stereo file is measured as the plug-in measures it, whatever its map says.
    if (channels <= 2)
        return *rolesOf (kUsualOrders[channels - 1]);

    // An empty result means there is no full map, and a table decides.
    auto roles = mappedRoles (file, channels);

    if (roles.empty())
    {
        const auto type = info.format & SF_FORMAT_TYPEMASK;
        // A 6-channel Ogg file without a map gives L C R Lb Rb Lfe, and a 6-channel FLAC file
        // gives L R C Lfe Lb Rb. Any other type takes the usual order.
        const auto& orders = type == SF_FORMAT_FLAC ? kFlacOrders : type == SF_FORMAT_OGG ? kOggOrders
                                                                                          : kUsualOrders;
        roles = orders[channels - 1];
    }

    // All FLAC and Ogg rows are filled, so this is reached only by a 7-channel file of another
    // type without a full map.
    if (roles.empty())
        return refused ("has " + std::to_string (channels) + " channels and no channel mask to tell their roles by");

    if (auto measured = rolesOf (roles))
        return std::move (*measured);

    return refused ("has ambisonic channels, which are no loudspeaker feeds");
}
}  // namespace analyse
