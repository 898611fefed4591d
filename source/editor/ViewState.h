#pragma once

#include <juce_graphics/juce_graphics.h>

/** The ghost (hold) needle of one channel, as a reader animates it: it jumps
    to every new peak, stays there for the hold time, then a damped spring
    brings it back down to the needle. Positions are scale fractions. */
struct GhostState
{
    double peak = 0;        // fraction drawn
    double holdUntil = -1;  // seconds; the ghost stays at its peak until then
    double position = 0;    // spring state
    double velocity = 0;

    /** One refresh: `target` is the highest fraction since the last refresh,
        `needle` the needle's fraction now, `dt` the seconds since the last
        refresh, already limited by the caller to a short step that is never
        negative (at most 0.1 in the editor, 0.2 in REAPER's miniature). */
    void step (double target, double needle, double now, double dt, double holdSecs) noexcept;
};

/** A value held at its maximum for a while (a true peak, a "HELD" level). */
struct HoldState
{
    double value = 0;
    double until = -1;  // seconds

    /** Holds `candidate` when it is higher than the held value, or when the
        hold has run out. */
    void update (double candidate, double now, double holdSecs) noexcept;
};

/** One caption of the editor's bottom bar. */
struct BarLabel
{
    juce::Rectangle<int> area;
    juce::String text;
};

/** The settings a reader's controls and holds were last refreshed for; any
    change restarts the ghosts and holds. −1 = never refreshed. */
struct ViewKey
{
    int meter = -1;
    int hold = -1;
    int cal = -1;
    int ppmType = -1;
    int mono = -1;
    int channelCount = -1;

    bool operator== (const ViewKey&) const = default;
};
