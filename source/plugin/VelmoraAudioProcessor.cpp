// The processor's identity and life: construction, the editor and REAPER's
// extensions it hands out. The engine frame, the saved state and the buses
// have files of their own.
#include "VelmoraAudioProcessor.h"

#include "ParameterLayout.h"
#include "editor/VelmoraEditor.h"
#include "reaper/ReaperEmbed.h"
#include "shared/ParameterIds.h"

VelmoraAudioProcessor::VelmoraAudioProcessor()
    : juce::AudioProcessor (defaultBuses()),
      parameters (*this, nullptr, "STATE", createLayout()),
      reaperEmbed (std::make_unique<ReaperEmbed> (readings, parameters)),
      autoResetSwitch (parameters.getRawParameterValue (pid::kLufsAutoReset))
{
    jassert (autoResetSwitch != nullptr);
}

VelmoraAudioProcessor::~VelmoraAudioProcessor()
{
    // REAPER's view goes first: it reads the members below.
    reaperEmbed.reset();
}

const juce::String VelmoraAudioProcessor::getName() const { return "Velmora"; }

double VelmoraAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VelmoraAudioProcessor::acceptsMidi() const { return false; }
bool VelmoraAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VelmoraAudioProcessor::createEditor()
{
    return new VelmoraEditor (*this, readings, parameters, reports);
}

bool VelmoraAudioProcessor::hasEditor() const { return true; }

int VelmoraAudioProcessor::getNumPrograms() { return 1; }
int VelmoraAudioProcessor::getCurrentProgram() { return 0; }
void VelmoraAudioProcessor::setCurrentProgram (int) {}
// Hosts and validators list the one program by name; nothing saved depends on it.
const juce::String VelmoraAudioProcessor::getProgramName (int) { return "Default"; }
void VelmoraAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::VST3ClientExtensions* VelmoraAudioProcessor::getVST3ClientExtensions()
{
    return reaperEmbed.get();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelmoraAudioProcessor();
}
