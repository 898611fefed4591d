#include "SurroundRoad.h"

#include "HistoryRecorder.h"

#include <algorithm>

void SurroundRoad::prepare (double sampleRate, std::span<const double> loudnessWeights)
{
    programme.prepare (sampleRate, loudnessWeights);
    loudness.prepare (sampleRate);
    loudness.clear();
    busLevels.prepare (sampleRate);
    gatherer.prepare (sampleRate);

    // Lanes without a channel follow silence.
    for (int c = 0; c < kMaxChannels; ++c)
        std::fill_n (gatherer.channel (c), BatchGatherer<kMaxChannels>::kChunkSize, 0.0f);

    blockStats.fill ({});
    truePeakMax.fill (0.0);
    levels = {};
}

void SurroundRoad::reset (HistoryRecorder& recorder) noexcept
{
    // Samples still waiting came before the restart.
    (void) release (recorder);
    loudness.clear();
    programme.reset();
    truePeakMax.fill (0.0);
}

bool SurroundRoad::processBus (const float* const* channels, int numChannels, int numSamples, HistoryRecorder& recorder) noexcept
{
    const auto prepared = programme.channels();
    const auto handed = channels != nullptr ? std::clamp (numChannels, 0, prepared) : 0;
    recorder.addFrames (numSamples);

    return gatherer.gather (
        numSamples, prepared, [&] (int start, int count, int to) { gatherer.takeChannels (channels, handed, prepared, start, count, to); },
        [&] (int n) { measure (n, recorder); });
}

bool SurroundRoad::release (HistoryRecorder& recorder) noexcept
{
    return gatherer.release ([&] (int n) { measure (n, recorder); });
}

void SurroundRoad::measure (int numSamples, HistoryRecorder& recorder) noexcept
{
    recorder.measure (loudness, numSamples, [&] (int start, int count) { measureUpTo100ms (start, count, recorder); });
}

// The waiting samples first .. first + numSamples - 1, up to the next
// 100 ms update: each channel's true peak (from the restart on, as for a
// pair), the programme's as the largest of them in M's place, the loudness
// of the channels' weighted sum, and each channel's needle and followers.
void SurroundRoad::measureUpTo100ms (int first, int numSamples, HistoryRecorder& recorder) noexcept
{
    std::array<const float*, kMaxChannels> channels {};

    for (int c = 0; c < kMaxChannels; ++c)
        channels[(size_t) c] = gatherer.channel (c) + first;

    const auto peaks = programme.process (loudness, channels.data(), numSamples, kMaxChannels, levels.data());
    blockStats[2].truePeakMax = std::max (blockStats[2].truePeakMax, peaks.all);
    truePeakMax[2] = std::max (truePeakMax[2], peaks.fromRestart);
    recorder.raiseTruePeak (peaks.fromRestart);
    busLevels.step (levels, channels.data(), numSamples);
}

void SurroundRoad::read (EngineSnapshot& out) noexcept
{
    // As StereoRoad::read.
    loudness.includeWindowsEndingNow();
    out.loudness = loudness.readings();
    out.levels = blockStats;
    out.truePeakMax = truePeakMax;
    std::copy_n (levels.begin(), programme.channels(), out.channelLevels.begin());
    out.channelTruePeakMax = programme.truePeakMaxima();

    for (auto& s : blockStats)
        s.restartMaxima();

    for (auto& s : levels)
        s.restartMaxima();
}
