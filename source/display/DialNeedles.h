#pragma once

/** The needles a dial shows: each at a scale fraction (see MeterScales.h)
    and whether it is drawn. Both readers fill one from their reader model
    for each frame and hand it to their dial, which repaints only on a
    change. Two sets are equal when every field is, the fractions of hidden
    needles included. */
struct DialNeedles
{
    double needle = 0;      // primary needle (LUFS: short-term)
    double ghost = 0;       // hold needle
    double momentary = 0;   // LUFS momentary needle
    double integrated = 0;  // LUFS integrated needle
    bool showNeedle = true;
    bool showGhost = false;  // drawn only when more than 0.002 above the needle
    bool showMomentary = false;
    bool showIntegrated = false;

    /** The VU and PPM modes' needles: the level and its ghost, shown while holding. */
    static DialNeedles level (double needle, double ghost, bool showGhost)
    {
        DialNeedles n;
        n.needle = needle;
        n.ghost = ghost;
        n.showGhost = showGhost;
        return n;
    }

    /** Takes the other's needles, and says whether any of them moved,
        appeared or went: as a label compares a new text before it takes it,
        so that its owner repaints only on a change. */
    bool set (const DialNeedles& other)
    {
        if (other == *this)
            return false;

        *this = other;
        return true;
    }

    bool operator== (const DialNeedles&) const = default;
};
