#pragma once

#include <algorithm>

// The samples measured since the loudness measurement restarted, for the
// true-peak detectors' "from" (TruePeakDetector::processBlockFrom): the
// estimates from the restart on are interpolated with the audio before it,
// still in the detectors' filters, as their context (filters restarted from
// silence would ring at the step), but only they count. Counted up to
// kLong, far beyond the detectors' delay; a prepare starts there, so that
// everything counts.
class SamplesSinceRestart
{
public:
    static constexpr int kLong = 1 << 20;

    void longAgo() noexcept { count = kLong; }
    void restart() noexcept { count = 0; }
    void add (int numSamples) noexcept { count = std::min (count + numSamples, kLong); }

    // The restart's sample in the next block's indices (processBlockFrom's from).
    int restartInNextBlock() const noexcept { return -count; }
    int samples() const noexcept { return count; }

private:
    int count = kLong;
};
