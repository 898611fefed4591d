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
    loudness.prepare (sampleRate);

    for (auto& detector : truePeakDetectors)
        detector.reset();

    loudness.clear();
    blockStats.fill ({});
    truePeakMax.fill (0.0);
    samplesSinceRestart = kLongSinceRestart;
    bus = {};
    file = {};
    file.pairLoudnessKernel = stereoFrame::fastestLoudness();
    file.pairLoudnessAndTruePeakKernel = stereoFrame::fastestLoudnessAndTruePeak();
    snapshot = {};

    // Files are measured without a history and a track: they would cost
    // them 1.5 MiB.
    if (measures == Measures::everything)
    {
        history.prepare();
        track.prepare();
    }
    else
    {
        history.clear();
        track.clear();
    }

    historyTruePeak = 0.0;
    startTrackSecond();
}

void MeterEngine::restart() noexcept
{
    // Samples still waiting came before the restart.
    if (waitingSamples > 0)
        measureWaiting();

    loudness.clear();
    truePeakMax.fill (0.0);
    bus.truePeakMax.fill (0.0);
    file.truePeakMax.fill (0.0);
    samplesSinceRestart = 0;
    history.clear();
    historyTruePeak = 0.0;
    track.clear();
    startTrackSecond();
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
bool MeterEngine::gather (int numSamples, int channels, CopyIn&& copyIn) noexcept
{
    auto measured = false;

    // A batch's samples are all of one channel count (pairs, or single channels).
    if (waitingSamples > 0 && channels != waitingChannels)
    {
        measureWaiting();
        measured = true;
    }

    waitingChannels = channels;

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
    countTrackFrames (numSamples);

    return gather (numSamples, right != nullptr ? 2 : 1, [&] (int start, int count, int to) {
        auto* l = waitingInput[0].data() + to;
        auto* r = waitingInput[1].data() + to;

        for (int i = 0; i < count; ++i)
            l[i] = sanitised (left[start + i]);

        if (right != nullptr)
            for (int i = 0; i < count; ++i)
                r[i] = sanitised (right[start + i]);
    });
}

void MeterEngine::prepareForBus (double sampleRate, std::span<const double> weights)
{
    prepare (sampleRate);
    bus.channels = std::clamp ((int) weights.size(), 1, kMaxChannels);
    std::copy_n (weights.begin(), std::min ((int) weights.size(), bus.channels), bus.loudnessWeights.begin());

    if (weights.empty())
        bus.loudnessWeights[0] = 1.0;

    const auto pairOrSingle = bus.channels == 1 || (bus.channels == 2 && bus.loudnessWeights[0] == 1.0 && bus.loudnessWeights[1] == 1.0);
    bus.surround = ! pairOrSingle;

    if (! bus.surround)
        return;

    moreTruePeakDetectors.resize ((size_t) std::max (0, bus.channels - 2));

    for (auto& detector : moreTruePeakDetectors)
    {
        detector.prepare (usableRate (sampleRate));
        detector.reset();
    }

    busLevels.prepare (usableRate (sampleRate));

    // Lanes without a channel follow silence.
    for (auto& channel : waitingInput)
        channel.fill (0.0f);
}

bool MeterEngine::processBus (const float* const* channels, int numChannels, int numSamples) noexcept
{
    const auto prepared = bus.channels > 0 ? bus.channels : 2;
    const auto handed = channels != nullptr ? std::clamp (numChannels, 0, prepared) : 0;
    countTrackFrames (numSamples);

    return gather (numSamples, prepared, [&] (int start, int count, int to) {
        for (int c = 0; c < prepared; ++c)
        {
            auto* into = waitingInput[(size_t) c].data() + to;

            if (c < handed)
                for (int i = 0; i < count; ++i)
                    into[i] = sanitised (channels[c][start + i]);
            else
                std::fill_n (into, count, 0.0f);
        }
    });
}

void MeterEngine::prepareForFile (double sampleRate, std::span<const double> weights)
{
    prepare (sampleRate, Measures::loudnessAndTruePeak);
    file.channels = std::clamp ((int) weights.size(), 1, kMaxChannels);
    file.loudnessWeights.fill (0.0);
    std::copy_n (weights.begin(), std::min ((int) weights.size(), file.channels), file.loudnessWeights.begin());
    file.weightedSum = file.channels > 2 || std::any_of (weights.begin(), weights.end(), [] (double w) { return w != 1.0; });
    moreTruePeakDetectors.resize ((size_t) std::max (0, file.channels - 2));

    for (auto& detector : moreTruePeakDetectors)
    {
        detector.prepare (usableRate (sampleRate));
        detector.reset();
    }
}

void MeterEngine::leaveTruePeakFrom (int firstChannel) noexcept
{
    file.truePeakChannels = std::clamp (firstChannel, 0, kMaxChannels);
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

bool MeterEngine::processFrames (const float* interleaved, int numFrames) noexcept
{
    return gather (numFrames, file.channels, [&] (int start, int count, int to) {
        takeFileFrames (interleaved + (size_t) start * (size_t) file.channels, count, to);
    });
}

// Takes each channel out of count frames into its waiting input from
// sample `to` on, with the channels' sample peaks and the count of
// non-finite samples in the same pass.
void MeterEngine::takeFileFrames (const float* frames, int count, int to) noexcept
{
    const auto channels = file.channels;
    auto nonFinite = 0;

    if (channels == 2)
    {
        nonFinite = takePair (frames, count, waitingInput[0].data() + to, waitingInput[1].data() + to, file.samplePeak[0], file.samplePeak[1]);
    }
    else
    {
        for (int c = 0; c < channels; ++c)
        {
            auto* into = waitingInput[(size_t) c].data() + to;
            auto peak = file.samplePeak[(size_t) c];

            for (int i = 0; i < count; ++i)
            {
                const auto x = frames[(size_t) (i * channels + c)];
                nonFinite += std::isfinite (x) ? 0 : 1;
                into[i] = sanitised (x);
                peak = std::max (peak, std::abs (into[i]));
            }

            file.samplePeak[(size_t) c] = peak;
        }
    }

    if (nonFinite > 0 && file.firstNonFiniteFrame < 0)
        file.firstNonFiniteFrame = file.framesTaken + firstNonFinite (frames) / channels;

    file.nonFiniteSamples += nonFinite;
    file.framesTaken += count;
}

// Measures the waiting samples, by the road the engine was prepared for.
void MeterEngine::measureWaiting() noexcept
{
    const auto numSamples = waitingSamples;
    waitingSamples = 0;

    if (measures == Measures::everything)
        measureLive (numSamples);
    else
        measureFile (numSamples);
}

// The live road: one or two channels (or a bus's in the surround form),
// everything, in pieces that end where a 100 ms update falls, so that each
// history entry holds that update's values and the true peak of its own
// samples.
void MeterEngine::measureLive (int numSamples) noexcept
{
    const auto* l = waitingInput[0].data();
    const auto* r = waitingChannels == 2 ? waitingInput[1].data() : nullptr;

    for (int start = 0; start < numSamples;)
    {
        const auto count = std::min (numSamples - start, loudness.samplesToNextUpdate());
        const auto updatesBefore = loudness.blocksMeasured();

        if (bus.surround)
            measureSurroundUpTo100ms (start, count);
        else
            measureLiveUpTo100ms (l + start, r != nullptr ? r + start : nullptr, count);

        start += count;

        if (loudness.blocksMeasured() != updatesBefore)
            appendToHistory();
    }
}

// Samples of L and R (r == nullptr: a single channel) up to the next 100 ms
// update: true peak, needles, followers and loudness. The true-peak
// estimates from the restart on are interpolated with the audio before it,
// still in the detectors' filters, as their context: filters restarted from
// silence would ring at the step.
void MeterEngine::measureLiveUpTo100ms (const float* l, const float* r, int numSamples) noexcept
{
    const auto left = truePeakDetectors[0].processBlockFrom (l, numSamples, -samplesSinceRestart);
    const auto right = r != nullptr ? truePeakDetectors[1].processBlockFrom (r, numSamples, -samplesSinceRestart) : BlockPeaks {};
    addTruePeaks (left, right, r != nullptr);
    countSinceRestart (numSamples);

    // The history's entries, like the maxima, start with the restart.
    historyTruePeak = std::max (historyTruePeak, (double) left.fromSample);
    if (r != nullptr)
        historyTruePeak = std::max (historyTruePeak, (double) right.fromSample);

    stepLevelsAndLoudness (loudness, levels, blockStats, stereoKernel, l, r, numSamples);

    if (r == nullptr)
        copyLeftLevelsToRightAndMono();
}

// A single channel: R and M show exactly what L shows (the loudness counted
// it once).
void MeterEngine::copyLeftLevelsToRightAndMono() noexcept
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

// The bus's waiting samples first .. first + numSamples - 1, up to the next
// 100 ms update: each channel's true peak (from the restart on, as for a
// pair), the programme's as the largest of them in M's place, the loudness
// of the channels' weighted sum, and each channel's needle and followers.
void MeterEngine::measureSurroundUpTo100ms (int first, int numSamples) noexcept
{
    std::array<const float*, kMaxChannels> channels {};

    for (size_t c = 0; c < channels.size(); ++c)
        channels[c] = waitingInput[c].data() + first;

    auto blockPeak = 0.0, peakFromRestart = 0.0;

    for (int c = 0; c < bus.channels; ++c)
    {
        const auto peaks = truePeakDetector (c).processBlockFrom (channels[(size_t) c], numSamples, -samplesSinceRestart);
        auto& channel = bus.levels[(size_t) c];
        channel.truePeakMax = std::max (channel.truePeakMax, (double) peaks.all);
        bus.truePeakMax[(size_t) c] = std::max (bus.truePeakMax[(size_t) c], (double) peaks.fromSample);
        blockPeak = std::max (blockPeak, (double) peaks.all);
        peakFromRestart = std::max (peakFromRestart, (double) peaks.fromSample);
    }

    blockStats[2].truePeakMax = std::max (blockStats[2].truePeakMax, blockPeak);
    truePeakMax[2] = std::max (truePeakMax[2], peakFromRestart);
    historyTruePeak = std::max (historyTruePeak, peakFromRestart);
    countSinceRestart (numSamples);

    loudness.runWeighted (channels.data(), bus.loudnessWeights.data(), bus.channels, numSamples);
    busLevels.step (bus.levels, channels.data(), numSamples);
}

void MeterEngine::appendToHistory() noexcept
{
    const LoudnessEntry entry { toPublished (loudness.momentary(), kNoLoudness), toPublished (loudness.shortTerm(), kNoLoudness),
                                toPublished (historyTruePeak) };
    history.append (entry);
    historyTruePeak = 0.0;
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
void MeterEngine::addToTrack (const LoudnessEntry& entry) noexcept
{
    trackSecond.momentary = largerLoudness (trackSecond.momentary, entry.momentary);
    trackSecond.shortTerm = largerLoudness (trackSecond.shortTerm, entry.shortTerm);
    trackSecond.truePeak = std::max (trackSecond.truePeak, entry.truePeak);

    if (++trackSecondUpdates < LoudnessHistory::kEntriesPerSecond)
    {
        track.setUnfinished (trackSecond);
        return;
    }

    track.append (trackSecond);
    startTrackSecond();
}

void MeterEngine::startTrackSecond() noexcept
{
    trackSecond = { kNoLoudness, kNoLoudness, 0.0f };
    trackSecondUpdates = 0;
}

// The track's frames are those the host handed since the restart, measured
// or still waiting in a batch.
void MeterEngine::countTrackFrames (int numSamples) noexcept
{
    if (measures == Measures::everything)
        track.addFrames (numSamples);
}

// The file road: loudness and true peak alone. A file's weighted channels
// take their weighted sum; a single channel or a pair weighted 1.0 takes the
// live road's filters and detectors without the levels, and measures the
// same to the bit.
void MeterEngine::measureFile (int numSamples) noexcept
{
    if (file.weightedSum)
        measureFileWeighted (numSamples);
    else
        measureFilePair (waitingInput[0].data(), waitingChannels == 2 ? waitingInput[1].data() : nullptr, numSamples);
}

// Samples of L and R (r == nullptr: a single channel): true peak and loudness.
void MeterEngine::measureFilePair (const float* l, const float* r, int numSamples) noexcept
{
    // A pair far enough from a restart that every estimate counts, with both
    // true peaks measured here, takes its loudness and true peaks in one pass.
    if (r != nullptr && file.pairLoudnessAndTruePeakKernel != nullptr && file.truePeakChannels >= 2
        && samplesSinceRestart > truePeakDetectors[0].delaySamples())
    {
        BlockPeaks left, right;
        file.pairLoudnessAndTruePeakKernel (loudness, truePeakDetectors[0], truePeakDetectors[1], l, r, numSamples, left.all, right.all);
        left.fromSample = left.all;
        right.fromSample = right.all;
        addTruePeaks (left, right, true);
        countSinceRestart (numSamples);
        return;
    }

    const auto left = detectFileTruePeak (0, l, numSamples);
    const auto right = r != nullptr ? detectFileTruePeak (1, r, numSamples) : BlockPeaks {};
    addTruePeaks (left, right, r != nullptr);
    countSinceRestart (numSamples);

    if (r != nullptr && file.pairLoudnessKernel != nullptr)
        file.pairLoudnessKernel (loudness, l, r, numSamples);
    else
        loudness.run (l, r, numSamples, [] (int) {});
}

// A file's channels, weighted: each channel's true peak, and the loudness of
// their weighted sum. M's true peak is the largest of every channel's.
void MeterEngine::measureFileWeighted (int numSamples) noexcept
{
    std::array<const float*, kMaxChannels> channels {};
    auto blockPeak = 0.0;

    for (int c = 0; c < file.channels; ++c)
    {
        channels[(size_t) c] = waitingInput[(size_t) c].data();

        if (c >= file.truePeakChannels)
            continue;

        const auto peaks = truePeakDetector (c).processBlockFrom (channels[(size_t) c], numSamples, -samplesSinceRestart);
        file.truePeakMax[(size_t) c] = std::max (file.truePeakMax[(size_t) c], (double) peaks.fromSample);
        blockPeak = std::max (blockPeak, (double) peaks.all);
        truePeakMax[2] = std::max (truePeakMax[2], file.truePeakMax[(size_t) c]);
    }

    blockStats[2].truePeakMax = std::max (blockStats[2].truePeakMax, blockPeak);
    countSinceRestart (numSamples);
    loudness.runWeighted (channels.data(), file.loudnessWeights.data(), file.channels, numSamples);
}

// A channel's true peak where it is measured here (see measureLiveUpTo100ms).
MeterEngine::BlockPeaks MeterEngine::detectFileTruePeak (int channel, const float* samples, int numSamples) noexcept
{
    if (channel >= file.truePeakChannels)
        return {};

    return truePeakDetectors[(size_t) channel].processBlockFrom (samples, numSamples, -samplesSinceRestart);
}

kx::TruePeakDetector& MeterEngine::truePeakDetector (int channel) noexcept
{
    return channel < 2 ? truePeakDetectors[(size_t) channel] : moreTruePeakDetectors[(size_t) channel - 2];
}

// L's and R's true peaks into the maxima of L, R and M; a single channel's
// are R's too.
void MeterEngine::addTruePeaks (const BlockPeaks& left, const BlockPeaks& right, bool stereo) noexcept
{
    const auto leftPeak = (double) left.all;
    truePeakMax[0] = std::max (truePeakMax[0], (double) left.fromSample);
    blockStats[0].truePeakMax = std::max (blockStats[0].truePeakMax, leftPeak);

    if (stereo)
    {
        truePeakMax[1] = std::max (truePeakMax[1], (double) right.fromSample);
        blockStats[1].truePeakMax = std::max (blockStats[1].truePeakMax, (double) right.all);
    }
    else
    {
        blockStats[1].truePeakMax = std::max (blockStats[1].truePeakMax, leftPeak);
        truePeakMax[1] = truePeakMax[0];
    }

    blockStats[2].truePeakMax = std::max (blockStats[0].truePeakMax, blockStats[1].truePeakMax);
    truePeakMax[2] = std::max (truePeakMax[0], truePeakMax[1]);
}

void MeterEngine::countSinceRestart (int numSamples) noexcept
{
    samplesSinceRestart = std::min (samplesSinceRestart + numSamples, kLongSinceRestart);
}

const MeterEngine::Snapshot& MeterEngine::takeSnapshot() noexcept
{
    // The maxima take the windows ending at the last sample measured, so
    // that they lag no audio already measured.
    loudness.includeWindowsEndingNow();
    snapshot.loudness = loudness.readings();
    snapshot.levels = blockStats;
    snapshot.truePeakMax = truePeakMax;

    if (file.channels > 0)
        copyFileReadings();

    if (bus.surround)
        copyBusReadings();

    for (auto& s : blockStats)
        s.restartMaxima();

    return snapshot;
}

void MeterEngine::copyBusReadings() noexcept
{
    std::copy_n (bus.levels.begin(), bus.channels, snapshot.channelLevels.begin());
    snapshot.channelTruePeakMax = bus.truePeakMax;

    for (auto& s : bus.levels)
        s.restartMaxima();
}

void MeterEngine::copyFileReadings() noexcept
{
    // A pair's or a single channel's true peaks are L's and R's.
    if (! file.weightedSum)
        std::copy_n (truePeakMax.begin(), file.channels, file.truePeakMax.begin());

    snapshot.channelTruePeakMax = file.truePeakMax;
    std::copy (file.samplePeak.begin(), file.samplePeak.end(), snapshot.channelSamplePeak.begin());
    snapshot.nonFiniteSamples = file.nonFiniteSamples;
    snapshot.firstNonFiniteFrame = file.firstNonFiniteFrame;
}
