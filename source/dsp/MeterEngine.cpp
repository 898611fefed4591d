#include "MeterEngine.h"

#include "LevelsAndLoudness.h"
#include "MeterReadings.h"

#include <algorithm>
#include <cmath>

namespace
{
// A host that reports no usable rate is metered as 48 kHz rather than with
// filters designed for nonsense. No audio runs above 1 MHz, and the loudness
// maxima keep 3 s of running sums (24 MB at 1 MHz).
double usableRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate >= 1.0 && sampleRate <= 1.0e6 ? sampleRate : 48000.0;
}
}  // namespace

void MeterEngine::prepare (double sampleRate, Measures whatToMeasure)
{
    sampleRate = usableRate (sampleRate);
    measures = whatToMeasure;

    for (auto& detector : truePeakDetectors)
        detector.prepare (sampleRate);

    // Whole vectors of samples, at most 3 ms of them (32 samples below
    // 10.7 kHz): the readers, at 60 Hz, see nothing of the wait.
    batchSamples = std::clamp ((int) (sampleRate * 0.003) / 32 * 32, 32, kMaxBatchSamples);
    waitingSamples = 0;

    levels.prepare (sampleRate);
    stereoKernel = stereoFrame::fastest();
    loudness.prepare (sampleRate);

    for (auto& detector : truePeakDetectors)
        detector.reset();

    loudness.clear();
    blockStats.fill ({});
    truePeakMax.fill (0.0);
    samplesSinceRestart = kLongSinceRestart;
    snapshot = {};

    // Files are measured without a history: it would cost them 480 KiB.
    if (measures == Measures::everything)
        history.prepare();
    else
        history.clear();

    historyTruePeak = 0.0;
}

void MeterEngine::restart() noexcept
{
    // Samples still waiting came before the restart.
    if (waitingSamples > 0)
        measureWaiting();

    loudness.clear();
    truePeakMax.fill (0.0);
    samplesSinceRestart = 0;
    history.clear();
    historyTruePeak = 0.0;
}

bool MeterEngine::release() noexcept
{
    if (waitingSamples == 0)
        return false;

    measureWaiting();
    return true;
}

// Adds a block to the waiting samples and measures them whenever they make a
// batch, and at the end of a block at least a batch long: such blocks are
// measured whole, as they come.
bool MeterEngine::process (const float* left, const float* right, int numSamples) noexcept
{
    // Non-finite samples count as silence for every measurement.
    const auto sanitise = [] (float x) { return std::isfinite (x) ? x : 0.0f; };
    const auto stereo = right != nullptr;
    auto measured = false;

    // A batch holds either pairs or single channels.
    if (waitingSamples > 0 && stereo != waitingStereo)
    {
        measureWaiting();
        measured = true;
    }

    waitingStereo = stereo;

    for (int start = 0, count = 0; start < numSamples; start += count)
    {
        // Samples waiting from earlier blocks are made up to a batch exactly,
        // so that none waits longer than a batch; the rest goes a chunk at a time.
        count = std::min (waitingSamples > 0 ? batchSamples - waitingSamples : kMeasureChunkSize, numSamples - start);
        auto* l = waitingInput[0].data() + waitingSamples;
        auto* r = waitingInput[1].data() + waitingSamples;

        for (int i = 0; i < count; ++i)
            l[i] = sanitise (left[start + i]);

        if (stereo)
            for (int i = 0; i < count; ++i)
                r[i] = sanitise (right[start + i]);

        waitingSamples += count;

        if (waitingSamples >= batchSamples)
        {
            measureWaiting();
            measured = true;
        }
    }

    if (numSamples >= batchSamples && waitingSamples > 0)
    {
        measureWaiting();
        measured = true;
    }

    return measured;
}

// Returns the largest true-peak estimates of one channel (0 or 1) for the
// samples given: all of them, and those that lie at or after the restart,
// with which it raises the channel's maximum since the restart. Those are
// interpolated with the audio before the restart, still in the detector's
// filters, as their context: filters restarted from silence would ring at
// the step.
kx::TruePeakDetector::BlockPeaks MeterEngine::detectTruePeak (int channel, const float* samples, int numSamples) noexcept
{
    const auto peaks = truePeakDetectors[(size_t) channel].processBlockFrom (samples, numSamples, -samplesSinceRestart);
    truePeakMax[(size_t) channel] = std::max (truePeakMax[(size_t) channel], (double) peaks.fromSample);
    return peaks;
}

// Measures the waiting samples. With a history, in pieces that end where a
// 100 ms update falls, so that each entry holds that update's values and the
// true peak of its own samples.
void MeterEngine::measureWaiting() noexcept
{
    const auto numSamples = waitingSamples;
    waitingSamples = 0;
    const auto* l = waitingInput[0].data();
    const auto* r = waitingStereo ? waitingInput[1].data() : nullptr;

    if (measures == Measures::loudnessAndTruePeak)
    {
        measure (l, r, numSamples);
        return;
    }

    for (int start = 0; start < numSamples;)
    {
        const auto count = std::min (numSamples - start, loudness.samplesToNextUpdate());
        const auto updatesBefore = loudness.blocksMeasured();
        measure (l + start, r != nullptr ? r + start : nullptr, count);
        start += count;

        if (loudness.blocksMeasured() != updatesBefore)
            appendToHistory();
    }
}

void MeterEngine::appendToHistory() noexcept
{
    history.append ({ toPublished (loudness.momentary(), kNoLoudness), toPublished (loudness.shortTerm(), kNoLoudness),
                      toPublished (historyTruePeak) });
    historyTruePeak = 0.0;
}

// Measures samples of L and R (right == nullptr: a single channel): true
// peak, needles, followers and loudness.
void MeterEngine::measure (const float* l, const float* r, int numSamples) noexcept
{
    // The history's entries, like the maxima, start with the restart.
    const auto leftPeaks = detectTruePeak (0, l, numSamples);
    const auto leftPeak = (double) leftPeaks.all;
    blockStats[0].truePeakMax = std::max (blockStats[0].truePeakMax, leftPeak);
    historyTruePeak = std::max (historyTruePeak, (double) leftPeaks.fromSample);

    if (r != nullptr)
    {
        const auto rightPeaks = detectTruePeak (1, r, numSamples);
        blockStats[1].truePeakMax = std::max (blockStats[1].truePeakMax, (double) rightPeaks.all);
        historyTruePeak = std::max (historyTruePeak, (double) rightPeaks.fromSample);
    }
    else
    {
        blockStats[1].truePeakMax = std::max (blockStats[1].truePeakMax, leftPeak);
        truePeakMax[1] = truePeakMax[0];
    }

    blockStats[2].truePeakMax = std::max (blockStats[0].truePeakMax, blockStats[1].truePeakMax);
    truePeakMax[2] = std::max (truePeakMax[0], truePeakMax[1]);
    samplesSinceRestart = std::min (samplesSinceRestart + numSamples, kLongSinceRestart);

    if (measures == Measures::loudnessAndTruePeak)
    {
        loudness.run (l, r, numSamples, [] (int) {});
        return;
    }

    stepLevelsAndLoudness (loudness, levels, blockStats, stereoKernel, l, r, numSamples);

    if (r != nullptr)
        return;

    // A single channel: R and M show exactly what L shows, and the loudness
    // counts it once.
    for (int c = 1; c < 3; ++c)
    {
        auto& s = blockStats[(size_t) c];
        const auto& source = blockStats[0];
        s.needle = source.needle;
        s.ppmTypeI = source.ppmTypeI;
        s.ppmTypeII = source.ppmTypeII;
        s.needleMax = std::max (s.needleMax, source.needleMax);
        s.ppmTypeIMax = std::max (s.ppmTypeIMax, source.ppmTypeIMax);
        s.ppmTypeIIMax = std::max (s.ppmTypeIIMax, source.ppmTypeIIMax);
    }
}

const MeterEngine::Snapshot& MeterEngine::takeSnapshot() noexcept
{
    // The maxima take the windows ending at the last sample measured, so
    // that they lag no audio already measured.
    loudness.includeWindowsEndingNow();
    snapshot.loudness = loudness.readings();
    snapshot.levels = blockStats;
    snapshot.truePeakMax = truePeakMax;

    for (auto& s : blockStats)
        s.restartMaxima();

    return snapshot;
}
