#pragma once

/** Whether the loudness range is still provisional: during the first 60 s of
    a measurement it rests on too little programme to be relied on.

    The measurement's start is taken from the published maximum momentary
    loudness: it has no value from a restart until the first momentary value
    after it, and it never falls until the next restart. So a restart shows
    as "no value" or as a fall, whoever asked for it (RESET, or the host
    starting to play). A window opened during a measurement counts from its
    first refresh: it marks the range provisional rather than trust it. */
class LoudnessRangeSettling
{
public:
    static constexpr double kSettlingSecs = 60.0;

    /** One refresh at `now` seconds with the published maximum momentary
        loudness in LUFS (at or below −99: no value). */
    void update (double momentaryMax, double now) noexcept;

    /** Forgets the start, as RESET restarts the measurement. */
    void restart() noexcept;

    /** True until 60 s after the start of the measurement seen. */
    bool provisional (double now) const noexcept;

private:
    double startedAt = -1;  // seconds; −1 = no measurement seen
    double lastMaximum = 0;
};
