#include "HistoryRecorder.h"

#include "MeterReadings.h"

HistoryRecorder::HistoryRecorder (LoudnessHistory& h, ProgrammeTrack& t) noexcept : history (h), track (t) {}

void HistoryRecorder::prepare (bool keep)
{
    // Files are measured without a history and a track: they would cost
    // them 1.5 MiB.
    if (keep)
    {
        history.prepare();
        track.prepare();
    }
    else
    {
        history.clear();
        track.clear();
    }

    truePeak = 0.0;
    startSecond();
}

void HistoryRecorder::restart() noexcept
{
    history.clear();
    truePeak = 0.0;
    track.clear();
    startSecond();
}

void HistoryRecorder::append (const LoudnessMeter& loudness) noexcept
{
    const LoudnessEntry entry { toPublished (loudness.momentary(), kNoLoudness), toPublished (loudness.shortTerm(), kNoLoudness),
                                toPublished (truePeak) };
    history.append (entry);
    truePeak = 0.0;
    addToTrack (entry);
}

namespace
{
// The larger loudness of two, where either may be "no value": quiet
// programme reads below it (down to the power floor, -120.7 LUFS).
float largerLoudness (float a, float b) noexcept
{
    return a == kNoLoudness ? b : (b == kNoLoudness ? a : std::max (a, b));
}
}  // namespace

// Every tenth history entry since the restart completes a second of the
// track; the ones before it say how far the second under way has come.
void HistoryRecorder::addToTrack (const LoudnessEntry& entry) noexcept
{
    second.momentary = largerLoudness (second.momentary, entry.momentary);
    second.shortTerm = largerLoudness (second.shortTerm, entry.shortTerm);
    second.truePeak = std::max (second.truePeak, entry.truePeak);

    if (++secondUpdates < LoudnessHistory::kEntriesPerSecond)
    {
        track.setUnfinished (second);
        return;
    }

    track.append (second);
    startSecond();
}

void HistoryRecorder::startSecond() noexcept
{
    second = { kNoLoudness, kNoLoudness, 0.0f };
    secondUpdates = 0;
}
