#pragma once

#include "LoudnessEntry.h"
#include "LoudnessHistory.h"
#include "LoudnessMeter.h"
#include "ProgrammeTrack.h"

#include <algorithm>

// What the live roads write for readers on other threads: an entry of the
// loudness history for every 100 ms update, with the largest true-peak
// estimate of its own samples, and an entry of the programme track for
// every ten of them (every second since the restart), each the largest
// values of its second's updates. The history and the track are the
// engine's; this writes into them.
class HistoryRecorder
{
public:
    HistoryRecorder (LoudnessHistory&, ProgrammeTrack&) noexcept;

    // Allocates the history and the track (for the live roads), or leaves
    // them empty; as restart() after.
    void prepare (bool keep);

    // The history and the track start over, with the samples measured next.
    void restart() noexcept;

    // The frames the host handed, measured or still waiting in a batch.
    void addFrames (int numSamples) noexcept { track.addFrames (numSamples); }

    // Raises the true peak of the entry under way (from the restart on).
    void raiseTruePeak (double estimate) noexcept { truePeak = std::max (truePeak, estimate); }

    // Measures numSamples samples in pieces, piece (start, count), that end
    // where the loudness's 100 ms update falls, so that each entry holds
    // that update's values and the true peak of its own samples.
    template <typename Piece>
    void measure (const LoudnessMeter& loudness, int numSamples, Piece&& piece) noexcept
    {
        for (int start = 0; start < numSamples;)
        {
            const auto count = std::min (numSamples - start, loudness.samplesToNextUpdate());
            const auto updatesBefore = loudness.blocksMeasured();
            piece (start, count);
            start += count;

            if (loudness.blocksMeasured() != updatesBefore)
                append (loudness);
        }
    }

private:
    void append (const LoudnessMeter&) noexcept;
    void addToTrack (const LoudnessEntry&) noexcept;
    void startSecond() noexcept;

    LoudnessHistory& history;
    ProgrammeTrack& track;

    // The largest true-peak estimate since the history's last entry, and the
    // largest of its entries in the second the track has not yet been given.
    double truePeak = 0.0;
    LoudnessEntry second {};
    int secondUpdates = 0;
};
