#include "BusRoles.h"

#include "published/ChannelReadings.h"

#include <optional>

namespace
{
using Type = juce::AudioChannelSet::ChannelType;

bool isAmbisonic (int type)
{
    return (type >= juce::AudioChannelSet::ambisonicACN0 && type <= juce::AudioChannelSet::ambisonicACN3)
        || (type >= juce::AudioChannelSet::ambisonicACN4 && type <= juce::AudioChannelSet::ambisonicACN35)
        || (type >= juce::AudioChannelSet::ambisonicACN36 && type <= juce::AudioChannelSet::ambisonicACN63);
}

// The framework's "surround" pair (5.1's, quad's, VST3's Ls Rs) is the
// layout's surround pair: at about 110 degrees, or behind the sides where the
// bus has a side pair (its "surround side" channels). Its "surround rear" pair
// (7.1's back pair, VST3's Lcs Rcs behind Ls Rs) is always behind the
// listener, whatever else the bus holds.
std::optional<Speaker> speakerOf (Type type)
{
    using S = juce::AudioChannelSet;

    if (type >= S::discreteChannel0)
        return Speaker::unnamed;

    if (isAmbisonic (type))
        return Speaker::ambisonic;

    switch (type)
    {
        case S::left: return Speaker::left;
        case S::right: return Speaker::right;
        case S::centre: return Speaker::centre;
        case S::LFE:
        case S::LFE2: return Speaker::lfe;
        case S::leftSurround: return Speaker::rearLeft;
        case S::rightSurround: return Speaker::rearRight;
        case S::leftSurroundRear: return Speaker::backLeft;
        case S::rightSurroundRear: return Speaker::backRight;
        case S::leftSurroundSide: return Speaker::sideLeft;
        case S::rightSurroundSide: return Speaker::sideRight;
        case S::centreSurround: return Speaker::rearCentre;
        case S::leftCentre: return Speaker::leftOfCentre;
        case S::rightCentre: return Speaker::rightOfCentre;
        case S::topMiddle: return Speaker::topCentre;
        case S::topFrontLeft: return Speaker::topFrontLeft;
        case S::topFrontRight: return Speaker::topFrontRight;
        case S::topFrontCentre: return Speaker::topFrontCentre;
        case S::topRearLeft: return Speaker::topRearLeft;
        case S::topRearRight: return Speaker::topRearRight;
        case S::topRearCentre: return Speaker::topRearCentre;
        case S::wideLeft:
        case S::wideRight:
        case S::topSideLeft:
        case S::topSideRight:
        case S::bottomFrontLeft:
        case S::bottomFrontCentre:
        case S::bottomFrontRight:
        case S::proximityLeft:
        case S::proximityRight:
        case S::bottomSideLeft:
        case S::bottomSideRight:
        case S::bottomRearLeft:
        case S::bottomRearCentre:
        case S::bottomRearRight: return Speaker::otherNamed;
        default: return std::nullopt;  // a type the framework does not name
    }
}

// The bus's loudspeakers, or nothing if a channel's type is unknown.
std::optional<std::vector<Speaker>> speakersOf (const juce::AudioChannelSet& set)
{
    std::vector<Speaker> speakers;

    for (const auto type : set.getChannelTypes())
    {
        const auto speaker = speakerOf (type);

        if (! speaker.has_value())
            return std::nullopt;

        speakers.push_back (*speaker);
    }

    return speakers;
}

std::optional<std::vector<BusChannel>> measuredChannelsOf (const juce::AudioChannelSet& set)
{
    if (set.size() < 1 || set.size() > kMaxBusChannels)
        return std::nullopt;

    const auto speakers = speakersOf (set);
    return speakers.has_value() ? rolesOfSpeakers (*speakers) : std::nullopt;
}
}  // namespace

bool canMeasure (const juce::AudioChannelSet& set)
{
    return measuredChannelsOf (set).has_value();
}

std::vector<BusChannel> busChannelsOf (const juce::AudioChannelSet& set)
{
    if (auto channels = measuredChannelsOf (set))
        return std::move (*channels);

    return std::vector<BusChannel> ((size_t) std::min (set.size(), kMaxBusChannels));
}
