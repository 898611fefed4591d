#include "VelmoraAudioProcessor.h"

#include "ParameterLayout.h"
#include "StateTreeRepair.h"
#include "shared/XmlChecks.h"
#include "editor/VelmoraEditor.h"
#include "reaper/ReaperEmbed.h"

#include <cmath>

namespace
{
// Samples measured per chunk: the sanitised copies of a chunk live on the
// stack, whatever the host's block size.
constexpr int measureChunkSize = 256;

// The framework resets a parameter that has no child in a restored tree to its
// default, and takes a value that reads as NaN as it stands, which no range
// can hold. A restored state instead leaves such parameters at their current
// values: every parameter gets a child, and a NaN value is replaced by the
// current one.
void keepCurrentValuesWhereUnusable (juce::ValueTree& restored, juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idKey ("id"), valueKey ("value");

    for (auto* parameter : parameters.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        const auto current = parameters.getRawParameterValue (ranged->paramID)->load();
        auto child = restored.getChildWithProperty (idKey, ranged->paramID);

        if (! child.isValid())
        {
            child = juce::ValueTree ("PARAM");
            child.setProperty (idKey, ranged->paramID, nullptr);
            child.setProperty (valueKey, current, nullptr);
            restored.appendChild (child, nullptr);
            continue;
        }

        // Each value is read here, once and safely, and handed on as a
        // number, so the framework's parameters never read the text.
        for (auto sibling : restored)
        {
            if (sibling.getProperty (idKey).toString() == ranged->paramID && sibling.hasProperty (valueKey))
            {
                const auto value = (float) readNumber (sibling.getProperty (valueKey));
                sibling.setProperty (valueKey, std::isnan (value) ? current : value, nullptr);
            }
        }
    }
}
} // namespace

juce::AudioProcessor::BusesProperties VelmoraAudioProcessor::defaultBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

VelmoraAudioProcessor::VelmoraAudioProcessor()
    : juce::AudioProcessor (defaultBuses()),
      parameters (*this, nullptr, "STATE", createLayout()),
      reaperEmbed (std::make_unique<ReaperEmbed> (*this))
{
}

VelmoraAudioProcessor::~VelmoraAudioProcessor()
{
    // REAPER's view goes first: it reads the members below.
    reaperEmbed.reset();
}

const juce::String VelmoraAudioProcessor::getName() const { return "Velmora"; }

void VelmoraAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // A host that reports no usable rate is metered as 48 kHz rather than
    // with filters designed for nonsense.
    if (! std::isfinite (sampleRate) || sampleRate < 1.0)
        sampleRate = 48000.0;

    invSampleRate = 1.0 / sampleRate;

    for (auto& detector : truePeakDetectors)
        detector.prepare (sampleRate);

    for (auto& pair : ppm)
    {
        pair[0].prepare (sampleRate, PpmBallistics::Type::typeI);
        pair[1].prepare (sampleRate, PpmBallistics::Type::typeII);
    }

    loudness.prepare (sampleRate);

    for (auto& needle : needles)
        needle = {};

    for (auto& detector : truePeakDetectors)
        detector.reset();

    loudness.clear();
    lufsStaging.fill (LoudnessMeter::noValue);
    blockStats.fill ({});

    channelCount = juce::jlimit (1, 2, getTotalNumInputChannels());
    clearPublished();
    resetRequested = false;
}

void VelmoraAudioProcessor::releaseResources() {}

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

    if (resetRequested.exchange (false))
    {
        loudness.clear();
        lufsStaging.fill (LoudnessMeter::noValue);
    }

    if (numSamples > 0)
    {
        measure (buffer.getReadPointer (0), numMetered >= 2 ? buffer.getReadPointer (1) : nullptr, numSamples);

        blockStats[2].truePeakMax = std::max (blockStats[0].truePeakMax, blockStats[1].truePeakMax);
        lufsStaging = { loudness.lufsMomentary, loudness.lufsShortTerm, loudness.lufsIntegrated };
    }

    publish();
}

void VelmoraAudioProcessor::measure (const float* left, const float* right, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += measureChunkSize)
        measureChunk (left + start, right != nullptr ? right + start : nullptr, std::min (measureChunkSize, numSamples - start));
}

void VelmoraAudioProcessor::measureChunk (const float* left, const float* right, int numSamples) noexcept
{
    // Non-finite samples count as silence for every measurement.
    const auto sanitise = [] (float x) { return std::isfinite (x) ? x : 0.0f; };

    alignas (32) float l[measureChunkSize];
    alignas (32) float r[measureChunkSize];

    for (int i = 0; i < numSamples; ++i)
        l[i] = sanitise (left[i]);

    const auto leftPeak = (double) truePeakDetectors[0].processBlock (l, numSamples);
    blockStats[0].truePeakMax = std::max (blockStats[0].truePeakMax, leftPeak);

    if (right == nullptr)
    {
        // A single channel: R and M show exactly what L shows, and the
        // loudness counts it once.
        blockStats[1].truePeakMax = std::max (blockStats[1].truePeakMax, leftPeak);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = (double) l[i];
            stepLevels (0, std::abs (x));
            loudness.step (x, 0.0);
        }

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

        return;
    }

    for (int i = 0; i < numSamples; ++i)
        r[i] = sanitise (right[i]);

    const auto rightPeak = (double) truePeakDetectors[1].processBlock (r, numSamples);
    blockStats[1].truePeakMax = std::max (blockStats[1].truePeakMax, rightPeak);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = (double) l[i];
        const auto y = (double) r[i];
        stepLevels (0, std::abs (x));
        stepLevels (1, std::abs (y));
        stepLevels (2, std::abs (x + y) * 0.5);
        loudness.step (x, y);
    }
}

void VelmoraAudioProcessor::stepLevels (int channel, double x) noexcept
{
    const auto c = (size_t) channel;
    auto& s = blockStats[c];
    s.needle = needles[c].step (x, invSampleRate);
    s.ppmTypeI = ppm[c][0].step (x);
    s.ppmTypeII = ppm[c][1].step (x);
    s.needleMax = std::max (s.needleMax, s.needle);
    s.ppmTypeIMax = std::max (s.ppmTypeIMax, s.ppmTypeI);
    s.ppmTypeIIMax = std::max (s.ppmTypeIIMax, s.ppmTypeII);
}

void VelmoraAudioProcessor::publish() noexcept
{
    for (size_t c = 0; c < channels.size(); ++c)
    {
        auto& out = channels[c];
        auto& s = blockStats[c];
        out.vu = toPublished (s.needle);

        for (int reader : { readerEditor, readerEmbedded })
        {
            raisePeak (out.vuPeak[reader], s.needleMax);
            raisePeak (out.truePeak[reader], s.truePeakMax);
            raisePeak (out.ppmPeak[reader][0], s.ppmTypeIMax);
            raisePeak (out.ppmPeak[reader][1], s.ppmTypeIIMax);
        }

        out.ppmTypeI = toPublished (s.ppmTypeI);
        out.ppmTypeII = toPublished (s.ppmTypeII);
    }

    momentary = toPublished (lufsStaging[0], noLoudness);
    shortTerm = toPublished (lufsStaging[1], noLoudness);
    integrated = toPublished (lufsStaging[2], noLoudness);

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
    }

    momentary = noLoudness;
    shortTerm = noLoudness;
    integrated = noLoudness;
}

double VelmoraAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VelmoraAudioProcessor::acceptsMidi() const { return false; }
bool VelmoraAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VelmoraAudioProcessor::createEditor()
{
    return new VelmoraEditor (*this);
}

bool VelmoraAudioProcessor::hasEditor() const { return true; }

int VelmoraAudioProcessor::getNumPrograms() { return 1; }
int VelmoraAudioProcessor::getCurrentProgram() { return 0; }
void VelmoraAudioProcessor::setCurrentProgram (int) {}
const juce::String VelmoraAudioProcessor::getProgramName (int) { return {}; }
void VelmoraAudioProcessor::changeProgramName (int, const juce::String&) {}

void VelmoraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto saved = parameters.copyState();
    writeCurrentValues (saved, parameters);

    if (const auto xml = saved.createXml())
    {
        // copyXmlToBinary appends to the block; the saved state replaces it.
        destData.reset();
        copyXmlToBinary (*xml, destData);
    }
}

void VelmoraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The framework's XML reader recurses once per level of nesting (a block
    // of some hundred kilobytes of nested elements would exhaust the host's
    // stack) and misreads some malformed text. The state nests two levels
    // deep; a block whose text is not well-formed or nests deeper than this
    // is refused unread, so a state that is taken always saves as one that
    // is taken again.
    constexpr auto maxNesting = 32;

    if (sizeInBytes <= 0 || ! isSafeXmlText (xmlTextOfStateBlock (data, sizeInBytes), maxNesting))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    dropWhatXmlCannotCarry (restored);
    keepFirstOfRepeatedProperties (restored);
    keepCurrentValuesWhereUnusable (restored, parameters);
    parameters.replaceState (restored);
}

bool VelmoraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    if (input != output)
        return false;

    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

juce::VST3ClientExtensions* VelmoraAudioProcessor::getVST3ClientExtensions()
{
    return reaperEmbed.get();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelmoraAudioProcessor();
}
