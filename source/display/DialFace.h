#pragma once

#include "MeterScales.h"

#include <juce_core/juce_core.h>

/** What a dial's face shows besides its needles and its strip: the scale,
    the loudness scales' delivery target as a mark at its fraction and its
    tolerance band as an arc between two fractions, and the name under the
    arc. A negative mark and an empty band (bandTo not above bandFrom) draw
    nothing, as on VU and PPM. Both readers make one for each frame and hand
    it to their dial; the kept images of the face are keyed by it. */
struct DialFace
{
    int scale = display::kScaleVu;  // a display::DialScale
    double targetMark = -1;
    double bandFrom = 0, bandTo = 0;
    juce::String scaleName = {};  // on the face under the arc; empty: the scale's own ("VU", "PPM", "LUFS")

    /** Takes the other's face, and says whether anything of it changed, so
        that its owner draws the face again only on a change. */
    bool set (const DialFace& other)
    {
        if (other == *this)
            return false;

        *this = other;
        return true;
    }

    bool operator== (const DialFace&) const = default;
};
