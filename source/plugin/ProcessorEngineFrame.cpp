// The processor's side of the metering engine: preparing it, handing it the
// host's blocks, restarting it on RESET or when the transport starts, and
// publishing its readings for the readers.
#include "VelmoraAudioProcessor.h"

#include "BusRoles.h"

// The bus's layout decides the engine's road: mono and stereo as they always
// were, a surround bus with each channel's loudness weight. A new layout
// forgets everything measured, as any prepare does.
void VelmoraAudioProcessor::prepareToPlay (double sampleRate, int)
{
    const auto bus = busChannelsOf (getChannelLayoutOfBus (true, 0));
    const auto metered = juce::jlimit (1, kMaxBusChannels, (int) bus.size());
    std::array<double, kMaxBusChannels> weights {};

    for (size_t c = 0; c < readings.busRoles.size(); ++c)
    {
        const auto channel = c < bus.size() ? bus[c] : BusChannel {};
        weights[c] = channel.loudnessWeight;
        readings.busRoles[c] = (int) channel.role;
    }

    engine.prepareForBus (sampleRate, std::span (weights.data(), (size_t) metered));
    surroundBus = engine.measuresSurround();
    transportStart.forget();
    readings.channelCount = metered;
    readings.clear();
    readings.resetRequested = false;
}

// The host stops calling processBlock: samples still waiting after small
// blocks are measured and published now, so that the end of a take counts.
void VelmoraAudioProcessor::releaseResources()
{
    if (engine.release())
        publish (engine.takeSnapshot());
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
    const auto reset = readings.resetRequested.load (std::memory_order_relaxed) && readings.resetRequested.exchange (false);

    // RESET, or the transport starting with the switch on: the loudness
    // values, the range and the maxima since start over. The held peaks are
    // the readers'.
    if (reset || started)
        engine.restart();

    // Blocks that complete no batch publish nothing new: the last readings
    // stand, at most one batch old.
    const auto measured = surroundBus ? engine.processBus (buffer.getArrayOfReadPointers(), numMetered, numSamples)
                                      : engine.process (buffer.getReadPointer (0), numMetered >= 2 ? buffer.getReadPointer (1) : nullptr,
                                                        numSamples);

    if (measured || reset || started)
        publish (engine.takeSnapshot());
}

bool VelmoraAudioProcessor::transportJustStarted() noexcept
{
    auto report = TransportStart::Report::none;

    if (auto* host = getPlayHead())
        if (const auto position = host->getPosition())
            report = position->getIsPlaying() ? TransportStart::Report::playing : TransportStart::Report::stopped;

    return transportStart.started (report) && autoResetSwitch->load (std::memory_order_relaxed) >= 0.5f;
}

void VelmoraAudioProcessor::publish (const MeterEngine::Snapshot& snapshot) noexcept
{
    // Each value stands alone for its reader, so a release store will do: a
    // sequentially consistent one is a locked exchange on x86, some twenty
    // of them per block, which with small host blocks costs more than the
    // measuring.
    for (size_t c = 0; c < readings.channels.size(); ++c)
        publishChannel (readings.channels[c], snapshot.levels[c], snapshot.truePeakMax[c]);

    // A surround bus: each channel as L, R and M are (whose L and R the
    // engine left at 0, and whose M is the programme's true peak).
    if (surroundBus)
        for (size_t c = 0; c < (size_t) readings.channelCount.load (std::memory_order_relaxed); ++c)
            publishChannel (readings.busChannels[c], snapshot.channelLevels[c], snapshot.channelTruePeakMax[c]);

    const auto put = [] (std::atomic<float>& slot, float value) { slot.store (value, std::memory_order_release); };

    put (readings.momentary, toPublished (snapshot.loudness.momentary, kNoLoudness));
    put (readings.shortTerm, toPublished (snapshot.loudness.shortTerm, kNoLoudness));
    put (readings.integrated, toPublished (snapshot.loudness.integrated, kNoLoudness));
    put (readings.loudnessRange, toPublished (snapshot.loudness.range, kNoLoudness));
    put (readings.momentaryMax, toPublished (snapshot.loudness.momentaryMax, kNoLoudness));
    put (readings.shortTermMax, toPublished (snapshot.loudness.shortTermMax, kNoLoudness));
    put (readings.measuredSeconds, toPublished (snapshot.loudness.seconds));
    readings.publishedRestarts.store (engine.programmeTrack().restartCount(), std::memory_order_release);
}

void VelmoraAudioProcessor::publishChannel (ChannelReadings& out, const ChannelBlockStats& s, double truePeakMax) noexcept
{
    const auto put = [] (std::atomic<float>& slot, float value) { slot.store (value, std::memory_order_release); };
    put (out.vu, toPublished (s.needle));

    // Each peak converted once for both readers.
    const auto heldNeedle = toPublished (s.needleMax), heldTruePeak = toPublished (s.truePeakMax);
    const auto heldTypeI = toPublished (s.ppmTypeIMax), heldTypeII = toPublished (s.ppmTypeIIMax);

    for (int reader : { readerEditor, readerMiniature })
    {
        raisePublishedPeak (out.vuPeak[reader], heldNeedle);
        raisePublishedPeak (out.truePeak[reader], heldTruePeak);
        raisePublishedPeak (out.ppmPeak[reader][0], heldTypeI);
        raisePublishedPeak (out.ppmPeak[reader][1], heldTypeII);
    }

    put (out.ppmTypeI, toPublished (s.ppmTypeI));
    put (out.ppmTypeII, toPublished (s.ppmTypeII));
    put (out.truePeakMax, toPublished (truePeakMax));
}
