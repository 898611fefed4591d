// velmora-host: loads a VST3 bundle the way a DAW does and reports on it.
//
//   velmora-host describe <bundle.vst3>   the plug-in's description and parameters

#include "HostedPlugin.h"

#include <iostream>

namespace
{
int usage()
{
    std::cerr << "usage: velmora-host describe <bundle.vst3>\n";
    return 2;
}

int describeBundle (const juce::File& bundle)
{
    host::PluginHost pluginHost;
    const auto found = pluginHost.scan (bundle);

    if (found.isEmpty())
    {
        std::cerr << "velmora-host: no VST3 plug-in found in " << bundle.getFullPathName() << "\n";
        return 1;
    }

    juce::String error;
    const auto instance = pluginHost.load (bundle, 48000.0, 512, error);

    if (instance == nullptr)
    {
        std::cerr << "velmora-host: could not load " << bundle.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    std::cout << host::describe (instance->getPluginDescription()) << "\n"
              << "parameters:\n" << host::describeParameters (*instance) << "\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juceInit;

    if (argc == 3 && juce::String (argv[1]) == "describe")
        return describeBundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    return usage();
}
