#pragma once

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
        refresh as refreshStep() gives it (each reader has its own limit). */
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
    int pair = -1;  // the needle pair a surround bus shows (a NeedlePair); kPairFront on a mono or stereo bus

    bool operator== (const ViewKey&) const = default;
};

/** Seconds since a reader's last refresh, as its springs and holds take it:
    `firstStep` before any refresh (lastTime < 0), otherwise never negative
    (a clock that went back moves nothing) and at most `maxStep` (a starved
    reader moves the spring by one step at most). */
double refreshStep (double lastTime, double now, double firstStep, double maxStep) noexcept;
