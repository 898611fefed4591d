#include "MeterEngine.h"

#include "LevelsAndLoudness.h"
#include "MeterReadings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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
    stereoLoudnessKernel = stereoFrame::fastestLoudness();
    loudnessAndTruePeakKernel = stereoFrame::fastestLoudnessAndTruePeak();
    loudness.prepare (sampleRate);

    for (auto& detector : truePeakDetectors)
        detector.reset();

    loudness.clear();
    blockStats.fill ({});
    truePeakMax.fill (0.0);
    samplesSinceRestart = kLongSinceRestart;
    fileChannels = 0;
    truePeakChannels = kMaxChannels;
    weightedSum = false;
    channelTruePeakMax.fill (0.0);
    channelSamplePeak.fill (0.0f);
    framesTaken = nonFiniteSamples = 0;
    firstNonFiniteFrame = -1;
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
    channelTruePeakMax.fill (0.0);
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

namespace
{
// Non-finite samples count as silence for every measurement.
float sanitised (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}
}  // namespace

// Adds a block to the waiting samples and measures them whenever they make a
// batch, and at the end of a block at least a batch long: such blocks are
// measured whole, as they come. copyIn (start, count, to) copies samples
// start .. start + count - 1 of the block into the waiting input from
// sample `to` on.
template <typename CopyIn>
bool MeterEngine::gather (int numSamples, bool stereo, CopyIn&& copyIn) noexcept
{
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
        copyIn (start, count, waitingSamples);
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

bool MeterEngine::process (const float* left, const float* right, int numSamples) noexcept
{
    return gather (numSamples, right != nullptr, [&] (int start, int count, int to) {
        auto* l = waitingInput[0].data() + to;
        auto* r = waitingInput[1].data() + to;

        for (int i = 0; i < count; ++i)
            l[i] = sanitised (left[start + i]);

        if (right != nullptr)
            for (int i = 0; i < count; ++i)
                r[i] = sanitised (right[start + i]);
    });
}

void MeterEngine::prepareForFile (double sampleRate, std::span<const double> weights)
{
    prepare (sampleRate, Measures::loudnessAndTruePeak);
    fileChannels = std::clamp ((int) weights.size(), 1, kMaxChannels);
    loudnessWeights.fill (0.0);
    std::copy_n (weights.begin(), std::min ((int) weights.size(), fileChannels), loudnessWeights.begin());
    weightedSum = fileChannels > 2 || std::any_of (weights.begin(), weights.end(), [] (double w) { return w != 1.0; });
    moreTruePeakDetectors.resize ((size_t) std::max (0, fileChannels - 2));

    for (auto& detector : moreTruePeakDetectors)
    {
        detector.prepare (usableRate (sampleRate));
        detector.reset();
    }
}

void MeterEngine::leaveTruePeakFrom (int firstChannel) noexcept
{
    truePeakChannels = std::clamp (firstChannel, 0, kMaxChannels);
}

namespace
{
constexpr std::int32_t kMagnitudeBits = 0x7fffffff, kInfinity = 0x7f800000;

// Splits n frames of a pair into left and right, non-finite samples as
// silence, and raises each channel's peak magnitude; returns how many
// samples were not finite. In the samples' bits: magnitudes order as their
// bit patterns do, so that the loop runs in integer vector lanes.
int takePair (const float* __restrict frames, int n, float* __restrict left, float* __restrict right, float& leftPeak,
              float& rightPeak) noexcept
{
    const auto* bits = reinterpret_cast<const std::int32_t*> (frames);
    auto* leftBits = reinterpret_cast<std::int32_t*> (left);
    auto* rightBits = reinterpret_cast<std::int32_t*> (right);
    auto peakL = std::bit_cast<std::int32_t> (leftPeak), peakR = std::bit_cast<std::int32_t> (rightPeak);
    auto nonFinite = 0;

    for (int i = 0; i < n; ++i)
    {
        const auto l = bits[2 * i], r = bits[2 * i + 1];
        const auto finiteL = (l & kMagnitudeBits) < kInfinity, finiteR = (r & kMagnitudeBits) < kInfinity;
        const auto keptL = finiteL ? l : 0;
        const auto keptR = finiteR ? r : 0;
        leftBits[i] = keptL;
        rightBits[i] = keptR;
        peakL = std::max (peakL, keptL & kMagnitudeBits);
        peakR = std::max (peakR, keptR & kMagnitudeBits);
        nonFinite += (finiteL ? 0 : 1) + (finiteR ? 0 : 1);
    }

    leftPeak = std::bit_cast<float> (peakL);
    rightPeak = std::bit_cast<float> (peakR);
    return nonFinite;
}

// The index of the first sample that is not finite (one is known to be there).
std::int64_t firstNonFinite (const float* samples) noexcept
{
    std::int64_t i = 0;

    while (std::isfinite (samples[i]))
        ++i;

    return i;
}
}  // namespace

// Takes each channel out of the frames into its waiting input, with the
// channels' sample peaks and the count of non-finite samples in the same
// pass.
bool MeterEngine::processFrames (const float* interleaved, int numFrames) noexcept
{
    const auto channels = fileChannels;

    return gather (numFrames, channels > 1, [&] (int start, int count, int to) {
        const auto* frames = interleaved + (size_t) start * (size_t) channels;
        auto nonFinite = 0;

        if (channels == 2)
        {
            nonFinite = takePair (frames, count, waitingInput[0].data() + to, waitingInput[1].data() + to, channelSamplePeak[0],
                                  channelSamplePeak[1]);
        }
        else
        {
            for (int c = 0; c < channels; ++c)
            {
                auto* into = waitingInput[(size_t) c].data() + to;
                auto peak = channelSamplePeak[(size_t) c];

                for (int i = 0; i < count; ++i)
                {
                    const auto x = frames[(size_t) (i * channels + c)];
                    nonFinite += std::isfinite (x) ? 0 : 1;
                    into[i] = sanitised (x);
                    peak = std::max (peak, std::abs (into[i]));
                }

                channelSamplePeak[(size_t) c] = peak;
            }
        }

        if (nonFinite > 0 && firstNonFiniteFrame < 0)
            firstNonFiniteFrame = framesTaken + firstNonFinite (frames) / channels;

        nonFiniteSamples += nonFinite;
        framesTaken += count;
    });
}

// Returns the largest true-peak estimates of one channel (0 or 1) for the
// samples given: all of them, and those that lie at or after the restart.
// Those are interpolated with the audio before the restart, still in the
// detector's filters, as their context: filters restarted from silence would
// ring at the step.
kx::TruePeakDetector::BlockPeaks MeterEngine::detectTruePeak (int channel, const float* samples, int numSamples) noexcept
{
    if (channel >= truePeakChannels)
        return {};

    return truePeakDetectors[(size_t) channel].processBlockFrom (samples, numSamples, -samplesSinceRestart);
}

// Measures the waiting samples. With a history, in pieces that end where a
// 100 ms update falls, so that each entry holds that update's values and the
// true peak of its own samples.
void MeterEngine::measureWaiting() noexcept
{
    const auto numSamples = waitingSamples;
    waitingSamples = 0;

    if (weightedSum)
    {
        measureWeighted (numSamples);
        return;
    }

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
    // A file's pair, far enough from a restart that every estimate counts
    // and with both true peaks measured here, takes its loudness and true
    // peaks in one pass.
    const auto loudnessAlongside = measures == Measures::loudnessAndTruePeak && r != nullptr && loudnessAndTruePeakKernel != nullptr
        && truePeakChannels >= 2 && samplesSinceRestart > truePeakDetectors[0].delaySamples();
    kx::TruePeakDetector::BlockPeaks leftPeaks, rightPeaks;

    if (loudnessAlongside)
    {
        loudnessAndTruePeakKernel (loudness, truePeakDetectors[0], truePeakDetectors[1], l, r, numSamples, leftPeaks.all, rightPeaks.all);
        leftPeaks.fromSample = leftPeaks.all;
        rightPeaks.fromSample = rightPeaks.all;
    }
    else
    {
        leftPeaks = detectTruePeak (0, l, numSamples);
        if (r != nullptr)
            rightPeaks = detectTruePeak (1, r, numSamples);
    }

    // The history's entries, like the maxima, start with the restart.
    const auto leftPeak = (double) leftPeaks.all;
    truePeakMax[0] = std::max (truePeakMax[0], (double) leftPeaks.fromSample);
    blockStats[0].truePeakMax = std::max (blockStats[0].truePeakMax, leftPeak);
    historyTruePeak = std::max (historyTruePeak, (double) leftPeaks.fromSample);

    if (r != nullptr)
    {
        truePeakMax[1] = std::max (truePeakMax[1], (double) rightPeaks.fromSample);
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
        if (loudnessAlongside)
            return;

        if (r != nullptr && stereoLoudnessKernel != nullptr)
            stereoLoudnessKernel (loudness, l, r, numSamples);
        else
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

// A file's channels, weighted: each channel's true peak, and the loudness of
// their weighted sum. M's true peak is the largest of every channel's.
void MeterEngine::measureWeighted (int numSamples) noexcept
{
    std::array<const float*, kMaxChannels> channels {};
    auto blockPeak = 0.0;

    for (int c = 0; c < fileChannels; ++c)
    {
        channels[(size_t) c] = waitingInput[(size_t) c].data();

        if (c >= truePeakChannels)
            continue;

        auto& detector = c < 2 ? truePeakDetectors[(size_t) c] : moreTruePeakDetectors[(size_t) c - 2];
        const auto peaks = detector.processBlockFrom (channels[(size_t) c], numSamples, -samplesSinceRestart);
        channelTruePeakMax[(size_t) c] = std::max (channelTruePeakMax[(size_t) c], (double) peaks.fromSample);
        blockPeak = std::max (blockPeak, (double) peaks.all);
        truePeakMax[2] = std::max (truePeakMax[2], channelTruePeakMax[(size_t) c]);
    }

    blockStats[2].truePeakMax = std::max (blockStats[2].truePeakMax, blockPeak);
    samplesSinceRestart = std::min (samplesSinceRestart + numSamples, kLongSinceRestart);
    loudness.runWeighted (channels.data(), loudnessWeights.data(), fileChannels, numSamples);
}

const MeterEngine::Snapshot& MeterEngine::takeSnapshot() noexcept
{
    // The maxima take the windows ending at the last sample measured, so
    // that they lag no audio already measured.
    loudness.includeWindowsEndingNow();
    snapshot.loudness = loudness.readings();
    snapshot.levels = blockStats;
    snapshot.truePeakMax = truePeakMax;

    if (fileChannels > 0)
    {
        // A pair's or a single channel's true peaks are L's and R's.
        if (! weightedSum)
            std::copy_n (truePeakMax.begin(), fileChannels, channelTruePeakMax.begin());

        snapshot.channelTruePeakMax = channelTruePeakMax;
        std::copy (channelSamplePeak.begin(), channelSamplePeak.end(), snapshot.channelSamplePeak.begin());
        snapshot.nonFiniteSamples = nonFiniteSamples;
        snapshot.firstNonFiniteFrame = firstNonFiniteFrame;
    }

    for (auto& s : blockStats)
        s.restartMaxima();

    return snapshot;
}
