#pragma once

// What a channel of a bus or a file is, after the loudness rule (see
// SpeakerRoles.h): its role in the programme, which the readers show by its
// label and the needle pair is chosen by. Plain C++, below both products.
// The values cross threads as ints (the processor publishes each bus
// channel's role): they never change order; new roles go at the end.
enum class ChannelRole : int
{
    unnamed = 0,  // a discrete channel: weighs 1.0, shown by its number
    mono,
    left,
    right,
    centre,
    lfe,
    leftSurround,  // the surround pair: the sides, or the rear pair of a layout without sides
    rightSurround,
    leftBack,  // the pair behind the surround pair: the rears beside sides, or a back pair of its own
    rightBack,
    other,  // a named loudspeaker with no role of its own here (weighs 1.0)
    backCentre,
    leftOfCentre,
    rightOfCentre,
    topCentre,
    topFrontLeft,
    topFrontRight,
    topFrontCentre,
    topBackLeft,
    topBackRight,
    topBackCentre
};

// Each role's short name: "M" "L" "R" "C" "LFE" "Ls" "Rs" "Lb" "Rb", "Cb"
// "Lc" "Rc" and the tops "Tc" "Tfl" "Tfr" "Tfc" "Tbl" "Tbr" "Tbc"; "" for an
// unnamed or other channel (whose reader names it otherwise).
constexpr const char* roleLabel (ChannelRole role) noexcept
{
    switch (role)
    {
        case ChannelRole::mono: return "M";
        case ChannelRole::left: return "L";
        case ChannelRole::right: return "R";
        case ChannelRole::centre: return "C";
        case ChannelRole::lfe: return "LFE";
        case ChannelRole::leftSurround: return "Ls";
        case ChannelRole::rightSurround: return "Rs";
        case ChannelRole::leftBack: return "Lb";
        case ChannelRole::rightBack: return "Rb";
        case ChannelRole::backCentre: return "Cb";
        case ChannelRole::leftOfCentre: return "Lc";
        case ChannelRole::rightOfCentre: return "Rc";
        case ChannelRole::topCentre: return "Tc";
        case ChannelRole::topFrontLeft: return "Tfl";
        case ChannelRole::topFrontRight: return "Tfr";
        case ChannelRole::topFrontCentre: return "Tfc";
        case ChannelRole::topBackLeft: return "Tbl";
        case ChannelRole::topBackRight: return "Tbr";
        case ChannelRole::topBackCentre: return "Tbc";
        case ChannelRole::unnamed:
        case ChannelRole::other: break;
    }

    return "";
}
