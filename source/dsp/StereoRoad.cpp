#include "StereoRoad.h"

#include "HistoryRecorder.h"
#include "LevelsAndLoudness.h"

#include <algorithm>

void StereoRoad::prepare (double sampleRate, int channels)
{
    busChannels = std::clamp (channels, 1, 2);
    truePeaks.prepare (sampleRate);
    gatherer.prepare (sampleRate);
    levels.prepare (sampleRate);
    stereoKernel = stereoFrame::fastest();
    loudness.prepare (sampleRate);
    loudness.clear();
    blockStats.fill ({});
}

void StereoRoad::reset (HistoryRecorder& recorder) noexcept
{
    // Samples still waiting came before the restart.
    (void) release (recorder);
    loudness.clear();
    truePeaks.reset();
}

bool StereoRoad::process (const float* left, const float* right, int numSamples, HistoryRecorder& recorder) noexcept
{
    recorder.addFrames (numSamples);

    return gatherer.gather (
        numSamples, right != nullptr ? 2 : 1,
        [&] (int start, int count, int to) {
            auto* l = gatherer.channel (0) + to;
            auto* r = gatherer.channel (1) + to;

            for (int i = 0; i < count; ++i)
                l[i] = finiteOrSilence (left[start + i]);

            if (right != nullptr)
                for (int i = 0; i < count; ++i)
                    r[i] = finiteOrSilence (right[start + i]);
        },
        [&] (int n) { measure (n, recorder); });
}

bool StereoRoad::processBus (const float* const* channels, int numChannels, int numSamples, HistoryRecorder& recorder) noexcept
{
    const auto handed = channels != nullptr ? std::clamp (numChannels, 0, busChannels) : 0;
    recorder.addFrames (numSamples);

    return gatherer.gather (
        numSamples, busChannels,
        [&] (int start, int count, int to) { gatherer.takeChannels (channels, handed, busChannels, start, count, to); },
        [&] (int n) { measure (n, recorder); });
}

bool StereoRoad::release (HistoryRecorder& recorder) noexcept
{
    return gatherer.release ([&] (int n) { measure (n, recorder); });
}

void StereoRoad::measure (int numSamples, HistoryRecorder& recorder) noexcept
{
    const auto* l = gatherer.channel (0);
    const auto* r = gatherer.channels() == 2 ? gatherer.channel (1) : nullptr;

    recorder.measure (loudness, numSamples, [&] (int start, int count) {
        measureUpTo100ms (l + start, r != nullptr ? r + start : nullptr, count, recorder);
    });
}

// Samples of L and R (r == nullptr: a single channel) up to the next 100 ms
// update: true peak, needles, followers and loudness.
void StereoRoad::measureUpTo100ms (const float* l, const float* r, int numSamples, HistoryRecorder& recorder) noexcept
{
    const auto left = truePeaks.detect (0, l, numSamples);
    const auto right = r != nullptr ? truePeaks.detect (1, r, numSamples) : PairTruePeaks::BlockPeaks {};
    truePeaks.add (left, right, r != nullptr, blockStats, numSamples);

    // The history's entries, like the maxima, start with the restart.
    recorder.raiseTruePeak (left.fromSample);
    if (r != nullptr)
        recorder.raiseTruePeak (right.fromSample);

    stepLevelsAndLoudness (loudness, levels, blockStats, stereoKernel, l, r, numSamples);

    if (r == nullptr)
        copyLeftLevelsToRightAndMono();
}

// A single channel: R and M show exactly what L shows (the loudness counted
// it once).
void StereoRoad::copyLeftLevelsToRightAndMono() noexcept
{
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

void StereoRoad::read (EngineSnapshot& out) noexcept
{
    // The maxima take the windows ending at the last sample measured, so
    // that they lag no audio already measured.
    loudness.includeWindowsEndingNow();
    out.loudness = loudness.readings();
    out.levels = blockStats;
    out.truePeakMax = truePeaks.maxima();

    for (auto& s : blockStats)
        s.restartMaxima();
}
