#include "VelmoraAudioProcessor.h"

#include "ParameterLayout.h"

#include <cmath>

namespace
{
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

        for (auto sibling : restored)
        {
            if (sibling.getProperty (idKey).toString() == ranged->paramID
                && sibling.hasProperty (valueKey)
                && std::isnan ((float) sibling.getProperty (valueKey)))
            {
                sibling.setProperty (valueKey, current, nullptr);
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
      parameters (*this, nullptr, "STATE", createLayout())
{
}

VelmoraAudioProcessor::~VelmoraAudioProcessor() = default;

const juce::String VelmoraAudioProcessor::getName() const { return "Velmora"; }

void VelmoraAudioProcessor::prepareToPlay (double, int) {}

void VelmoraAudioProcessor::releaseResources() {}

void VelmoraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // A meter never alters its input; output channels without an input are silenced.
    for (auto ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}

double VelmoraAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VelmoraAudioProcessor::acceptsMidi() const { return false; }
bool VelmoraAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VelmoraAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool VelmoraAudioProcessor::hasEditor() const { return true; }

int VelmoraAudioProcessor::getNumPrograms() { return 1; }
int VelmoraAudioProcessor::getCurrentProgram() { return 0; }
void VelmoraAudioProcessor::setCurrentProgram (int) {}
const juce::String VelmoraAudioProcessor::getProgramName (int) { return {}; }
void VelmoraAudioProcessor::changeProgramName (int, const juce::String&) {}

void VelmoraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = parameters.copyState().createXml())
    {
        // copyXmlToBinary appends to the block; the saved state replaces it.
        destData.reset();
        copyXmlToBinary (*xml, destData);
    }
}

void VelmoraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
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

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelmoraAudioProcessor();
}
