/*
 * Each call is routed to whichever road the variant holds, and one of the three prepares chooses
 * that road by emplacing it. Each prepare also prepares the recorder, with true only for the live
 * roads, and clears the snapshot. restart and release end in a file-road branch, since a road that
 * is neither live form can only be the file road. takeSnapshot reads into the one snapshot member,
 * so the returned reference shows the latest reading until the next call.
 */
#include "MeterEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
// A host that reports no usable rate is metered as 48 kHz rather than with
// filters designed for nonsense. No audio runs above 1 MHz, and the loudness
// maxima keep 3 s of running sums (24 MB at 1 MHz).
double usableRate (double sampleRate) noexcept
{
    // For example, 0, NaN or 2e6 give 48000, while 44100 is kept as it is.
    return std::isfinite (sampleRate) && sampleRate >= 1.0 && sampleRate <= 1.0e6 ? sampleRate : 48000.0;
}

constexpr double kPair[] { 1.0, 1.0 };
constexpr double kSingle[] { 1.0 };
constexpr FileRoad::Samples kNoFileSamples {};
}  // namespace

void MeterEngine::prepare (double sampleRate, Measures whatToMeasure)
{
    // Measuring everything goes through prepareForBus with two weights of 1.0, so it builds the
    // same road as a two-channel bus would. The other measure builds a file road with no weights,
    // passing them as they are rather than as kSingle.
    if (whatToMeasure == Measures::everything)
        prepareForBus (sampleRate, kPair);
    else
    {
        road.emplace<FileRoad>().prepare (usableRate (sampleRate), {});
        recorder.prepare (false);
        snapshot = {};
    }
}

void MeterEngine::prepareForBus (double sampleRate, std::span<const double> weights)
{
    sampleRate = usableRate (sampleRate);
    const auto channels = std::clamp ((int) weights.size(), 1, kMaxChannels);
    // An empty span still gives one channel, and weights[0] is then never read. Weights {1.0, 1.0}
    // give the pair road, while {1.0, 1.41} or three weights give the surround road.
    const auto pairOrSingle = channels == 1 || (channels == 2 && weights[0] == 1.0 && weights[1] == 1.0);

    if (pairOrSingle)
        road.emplace<StereoRoad>().prepare (sampleRate, channels);
    else
        road.emplace<SurroundRoad>().prepare (sampleRate, weights);

    recorder.prepare (true);
    snapshot = {};
}

void MeterEngine::prepareForFile (double sampleRate, std::span<const double> weights)
{
    road.emplace<FileRoad>().prepare (usableRate (sampleRate), weights.empty() ? std::span<const double> (kSingle) : weights);
    recorder.prepare (false);
    snapshot = {};
}

bool MeterEngine::process (const float* left, const float* right, int numSamples) noexcept
{
    if (auto* stereo = std::get_if<StereoRoad> (&road))
        return stereo->process (left, right, numSamples, recorder);

    if (auto* file = std::get_if<FileRoad> (&road))
        return file->process (left, right, numSamples);

    // A surround bus takes the pair as its first channels, the rest silent.
    const float* const pair[] { left, right };
    // Passing one channel when right is null leaves the surround road to read its remaining
    // channels as silence.
    return processBus (pair, right != nullptr ? 2 : 1, numSamples);
}

bool MeterEngine::processBus (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (auto* surround = std::get_if<SurroundRoad> (&road))
        return surround->processBus (channels, numChannels, numSamples, recorder);

    if (auto* stereo = std::get_if<StereoRoad> (&road))
        return stereo->processBus (channels, numChannels, numSamples, recorder);

    // A file's road takes one channel or a pair through process().
    if (channels == nullptr || numChannels < 1)
        return false;

    // The file road takes at most a pair here, so channels from the third on are dropped.
    return process (channels[0], numChannels >= 2 ? channels[1] : nullptr, numSamples);
}

bool MeterEngine::processFrames (const float* interleaved, int numFrames) noexcept
{
    auto* file = std::get_if<FileRoad> (&road);
    // Frames reach only the file road; on a live road nothing is measured and the result is false.
    return file != nullptr && file->processFrames (interleaved, numFrames);
}

void MeterEngine::leaveTruePeakFrom (int firstChannel) noexcept
{
    if (auto* file = std::get_if<FileRoad> (&road))
        file->leaveTruePeakFrom (firstChannel);
}

void MeterEngine::restart() noexcept
{
    if (auto* stereo = std::get_if<StereoRoad> (&road))
        stereo->reset (recorder);
    else if (auto* surround = std::get_if<SurroundRoad> (&road))
        surround->reset (recorder);
    else
        std::get_if<FileRoad> (&road)->reset();

    recorder.restart();
}

bool MeterEngine::release() noexcept
{
    if (auto* stereo = std::get_if<StereoRoad> (&road))
        return stereo->release (recorder);

    if (auto* surround = std::get_if<SurroundRoad> (&road))
        return surround->release (recorder);

    return std::get_if<FileRoad> (&road)->release();
}

const MeterEngine::Snapshot& MeterEngine::takeSnapshot() noexcept
{
    // std::visit calls read on whichever of the three roads is held, so every road must provide
    // read (Snapshot&).
    std::visit ([this] (auto& measuring) { measuring.read (snapshot); }, road);
    return snapshot;
}

const FileRoad::Samples& MeterEngine::fileSamples() const noexcept
{
    const auto* file = std::get_if<FileRoad> (&road);
    // kNoFileSamples has static storage, so the reference returned stays valid on any road.
    return file != nullptr ? file->samples() : kNoFileSamples;
}
