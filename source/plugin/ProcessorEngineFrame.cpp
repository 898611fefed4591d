// The metering engine's frame: preparing for a rate, the per-block road from
// the host's audio through every measurement to the published readings.
#include "VelmoraAudioProcessor.h"

#include <cmath>

void VelmoraAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // A host that reports no usable rate is metered as 48 kHz rather than
    // with filters designed for nonsense. No audio runs above 1 MHz, and the
    // loudness maxima keep 3 s of running sums (24 MB at 1 MHz).
    if (! std::isfinite (sampleRate) || sampleRate < 1.0 || sampleRate > 1.0e6)
        sampleRate = 48000.0;

    for (auto& detector : truePeakDetectors)
        detector.prepare (sampleRate);

    // Whole vectors of samples, at most 3 ms of them (32 samples below
    // 10.7 kHz): the readers, at 60 Hz, see nothing of the wait.
    batchSamples = juce::jlimit (32, kMaxBatchSamples, (int) (sampleRate * 0.003) / 32 * 32);
    waitingSamples = 0;

    levels.prepare (sampleRate);
    stereoKernel = stereoFrame::fastest();
    loudness.prepare (sampleRate);

    for (auto& detector : truePeakDetectors)
        detector.reset();

    loudness.clear();
    lufsStaging = {};
    blockStats.fill ({});
    truePeakMax.fill (0.0);
    samplesSinceRestart = kLongSinceRestart;
    transportStart.forget();

    channelCount = juce::jlimit (1, 2, getTotalNumInputChannels());
    clearPublished();
    resetRequested = false;
}

// The host stops calling processBlock: samples still waiting after small
// blocks are measured and published now, so that the end of a take counts.
void VelmoraAudioProcessor::releaseResources()
{
    if (waitingSamples > 0)
    {
        measureWaiting();
        publishMeasured();
    }
}

void VelmoraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto numInputs = getTotalNumInputChannels();
    const auto numSamples = buffer.getNumSamples();

    // A meter never alters its input; output channels without an input are silenced.
    if (! buffer.hasBeenCleared())
        for (auto ch = numInputs; ch < buffer.getNumChannels(); ++ch)
            buffer.clear (ch, 0, numSamples);

    const auto numMetered = std::min (numInputs, buffer.getNumChannels());

    if (numMetered <= 0)
        return;

    // Both are asked every block: the transport's state is followed even
    // while a reset is requested.
    const auto started = transportJustStarted();

    // Looked at before it is taken: the exchange is a locked instruction,
    // worth paying only when there is a request.
    const auto reset = resetRequested.load (std::memory_order_relaxed) && resetRequested.exchange (false);

    if (reset || started)
        restartLoudness();

    // Blocks that complete no batch publish nothing new: the last readings
    // stand, at most one batch old.
    if (gatherAndMeasure (buffer.getReadPointer (0), numMetered >= 2 ? buffer.getReadPointer (1) : nullptr, numSamples) || reset
        || started)
        publishMeasured();
}

bool VelmoraAudioProcessor::transportJustStarted() noexcept
{
    auto report = TransportStart::Report::none;

    if (auto* host = getPlayHead())
        if (const auto position = host->getPosition())
            report = position->getIsPlaying() ? TransportStart::Report::playing : TransportStart::Report::stopped;

    return transportStart.started (report) && autoResetSwitch->load (std::memory_order_relaxed) >= 0.5f;
}

// RESET, or the transport starting with the switch on: the loudness values,
// the range and the maxima since start over. The held peaks are the readers'.
void VelmoraAudioProcessor::restartLoudness() noexcept
{
    // Samples still waiting came before the restart.
    if (waitingSamples > 0)
        measureWaiting();

    loudness.clear();
    lufsStaging = {};
    truePeakMax.fill (0.0);
    samplesSinceRestart = 0;
}

// Returns the batch's largest true-peak estimate of one channel (0 or 1),
// and raises its maximum since the restart with the estimates that lie at or
// after the restart. Those are interpolated with the audio before the
// restart, still in the detector's filters, as their context: filters
// restarted from silence would ring at the step.
double VelmoraAudioProcessor::detectTruePeak (int channel, const float* samples, int numSamples) noexcept
{
    const auto peaks = truePeakDetectors[(size_t) channel].processBlockFrom (samples, numSamples, -samplesSinceRestart);
    truePeakMax[(size_t) channel] = std::max (truePeakMax[(size_t) channel], (double) peaks.fromSample);
    return peaks.all;
}

// Adds a host block to the waiting samples and measures them whenever they
// make a batch, and at the end of a block at least a batch long: such blocks
// are measured whole, as they come. Returns whether anything was measured.
bool VelmoraAudioProcessor::gatherAndMeasure (const float* left, const float* right, int numSamples) noexcept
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

// Measures the waiting samples: true peak, needles, followers and loudness.
void VelmoraAudioProcessor::measureWaiting() noexcept
{
    const auto numSamples = waitingSamples;
    waitingSamples = 0;
    const auto* l = waitingInput[0].data();
    const auto* r = waitingStereo ? waitingInput[1].data() : nullptr;

    const auto leftPeak = detectTruePeak (0, l, numSamples);
    blockStats[0].truePeakMax = std::max (blockStats[0].truePeakMax, leftPeak);

    if (r != nullptr)
    {
        const auto rightPeak = detectTruePeak (1, r, numSamples);
        blockStats[1].truePeakMax = std::max (blockStats[1].truePeakMax, rightPeak);
    }
    else
    {
        blockStats[1].truePeakMax = std::max (blockStats[1].truePeakMax, leftPeak);
        truePeakMax[1] = truePeakMax[0];
    }

    blockStats[2].truePeakMax = std::max (blockStats[0].truePeakMax, blockStats[1].truePeakMax);
    truePeakMax[2] = std::max (truePeakMax[0], truePeakMax[1]);
    samplesSinceRestart = std::min (samplesSinceRestart + numSamples, kLongSinceRestart);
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

void VelmoraAudioProcessor::publishMeasured() noexcept
{
    loudness.includeWindowsEndingNow();
    lufsStaging = loudness.readings();
    publish();
}

void VelmoraAudioProcessor::publish() noexcept
{
    // Each value stands alone for its reader, so a release store will do: a
    // sequentially consistent one is a locked exchange on x86, some twenty
    // of them per block, which with small host blocks costs more than the
    // measuring.
    const auto put = [] (std::atomic<float>& slot, float value) { slot.store (value, std::memory_order_release); };

    for (size_t c = 0; c < channels.size(); ++c)
    {
        auto& out = channels[c];
        auto& s = blockStats[c];
        put (out.vu, toPublished (s.needle));

        // Each peak converted once for both readers.
        const auto heldNeedle = toPublished (s.needleMax), heldTruePeak = toPublished (s.truePeakMax);
        const auto heldTypeI = toPublished (s.ppmTypeIMax), heldTypeII = toPublished (s.ppmTypeIIMax);

        for (int reader : { readerEditor, readerEmbedded })
        {
            raisePublishedPeak (out.vuPeak[reader], heldNeedle);
            raisePublishedPeak (out.truePeak[reader], heldTruePeak);
            raisePublishedPeak (out.ppmPeak[reader][0], heldTypeI);
            raisePublishedPeak (out.ppmPeak[reader][1], heldTypeII);
        }

        put (out.ppmTypeI, toPublished (s.ppmTypeI));
        put (out.ppmTypeII, toPublished (s.ppmTypeII));
        put (out.truePeakMax, toPublished (truePeakMax[c]));
    }

    put (momentary, toPublished (lufsStaging.momentary, kNoLoudness));
    put (shortTerm, toPublished (lufsStaging.shortTerm, kNoLoudness));
    put (integrated, toPublished (lufsStaging.integrated, kNoLoudness));
    put (loudnessRange, toPublished (lufsStaging.range, kNoLoudness));
    put (momentaryMax, toPublished (lufsStaging.momentaryMax, kNoLoudness));
    put (shortTermMax, toPublished (lufsStaging.shortTermMax, kNoLoudness));
    put (measuredSeconds, toPublished (lufsStaging.seconds));

    for (auto& s : blockStats)
        s.restartMaxima();
}

void VelmoraAudioProcessor::clearPublished() noexcept
{
    for (auto& out : channels)
    {
        out.vu = 0.0f;
        out.ppmTypeI = 0.0f;
        out.ppmTypeII = 0.0f;

        for (int reader : { readerEditor, readerEmbedded })
        {
            out.vuPeak[reader] = 0.0f;
            out.truePeak[reader] = 0.0f;
            out.ppmPeak[reader][0] = 0.0f;
            out.ppmPeak[reader][1] = 0.0f;
        }

        out.truePeakMax = 0.0f;
    }

    momentary = kNoLoudness;
    shortTerm = kNoLoudness;
    integrated = kNoLoudness;
    loudnessRange = kNoLoudness;
    momentaryMax = kNoLoudness;
    shortTermMax = kNoLoudness;
    measuredSeconds = 0.0f;
}
