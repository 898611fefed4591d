/*
 * Hosts plug-ins through JUCE's format manager with VST3 and LV2 registered, and renders their
 * descriptions and parameters as text. load calls scan itself and instantiates only the first
 * description it returns. describe and describeParameters build one line per item and join the
 * lines with newlines.
 */
#include "HostedPlugin.h"

namespace host
{
PluginHost::PluginHost()
{
    formats.addFormat (new juce::VST3PluginFormat());
    formats.addFormat (new juce::LV2PluginFormat());
}

juce::OwnedArray<juce::PluginDescription> PluginHost::scan (const juce::File& bundle)
{
    juce::OwnedArray<juce::PluginDescription> found;

    // Each format first checks whether the path could be its type; only the formats that accept it
    // list classes, all into the same array.
    for (auto* format : formats.getFormats())
        if (format->fileMightContainThisPluginType (bundle.getFullPathName()))
            format->findAllTypesForFile (found, bundle.getFullPathName());

    return found;
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::load (const juce::File& bundle,
                                                             double sampleRate,
                                                             int blockSize,
                                                             juce::String& error)
{
    const auto found = scan (bundle);

    if (found.isEmpty())
    {
        error = "no plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    // Any further classes in the bundle are ignored. On failure, createPluginInstance returns null
    // and writes its reason into `error`.
    return formats.createPluginInstance (*found.getFirst(), sampleRate, blockSize, error);
}

juce::String describe (const juce::PluginDescription& d)
{
    juce::StringArray lines;
    lines.add ("name: " + d.name);
    lines.add ("vendor: " + d.manufacturerName);
    lines.add ("version: " + d.version);
    lines.add ("format: " + d.pluginFormatName);
    lines.add ("category: " + d.category);
    lines.add ("inputs: " + juce::String (d.numInputChannels));
    lines.add ("outputs: " + juce::String (d.numOutputChannels));
    lines.add ("instrument: " + juce::String (d.isInstrument ? "yes" : "no"));
    lines.add ("file: " + d.fileOrIdentifier);
    return lines.joinIntoString ("\n");
}

juce::String describeParameters (juce::AudioProcessor& processor)
{
    juce::StringArray lines;

    for (auto* p : processor.getParameters())
    {
        // Numbers start at 1, names are cut to 64 characters, and the unit label and its space
        // appear only when the label is non-empty.
        lines.add (juce::String (p->getParameterIndex() + 1) + ". " + p->getName (64)
                   + " = " + p->getCurrentValueAsText()
                   + (p->getLabel().isNotEmpty() ? " " + p->getLabel() : juce::String())
                   + "  (steps " + juce::String (p->getNumSteps()) + ")");
    }

    return lines.joinIntoString ("\n");
}
}  // namespace host
