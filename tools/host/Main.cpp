// velmora-host: loads a VST3 bundle the way a DAW does and reports on it.
//
//   velmora-host describe <bundle.vst3>   the plug-in's description and parameters
//   velmora-host programme <file.wav|file.flac>   writes the demo's programme
//   velmora-host demo <bundle.vst3> [audio.wav|audio.flac] [--pictures DIR]
//                [--theme dark|light|both] [--at SECONDS]... [--block N] [--surround]
//                [--report]
//       plays the file (or a built-in programme) through the plug-in in
//       host-sized blocks and writes PNG pictures of its window in each meter
//       mode at the chosen moments; needs an X display. --surround puts the
//       plug-in on a 5.1 bus and spreads the built-in programme over it (a
//       file plays its first six channels). --report presses REPORT in LUFS
//       mode at the end and keeps the report's picture beside the others.

#include "Demo.h"
#include "HostedPlugin.h"

#include <iostream>

namespace
{
int usage()
{
    std::cerr << "usage: velmora-host describe <bundle.vst3>\n"
                 "       velmora-host programme <file.wav|file.flac>\n"
                 "       velmora-host demo <bundle.vst3> [audio.wav|audio.flac] [--pictures DIR]\n"
                 "                         [--theme dark|light|both] [--at SECONDS]... [--block N] [--surround]\n"
                 "                         [--report]\n";
    return 2;
}

int describeBundle (const juce::File& bundle)
{
    host::PluginHost pluginHost;
    const auto found = pluginHost.scan (bundle);

    if (found.isEmpty())
    {
        std::cerr << "velmora-host: no plug-in found in " << bundle.getFullPathName() << "\n";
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
              << "parameters:\n"
              << host::describeParameters (*instance) << "\n";
    return 0;
}
// Parses the demo's arguments; returns false on anything it does not know.
bool parseDemo (const juce::StringArray& args, host::DemoOptions& options)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    options.pictures = cwd.getChildFile ("velmora-pictures");

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto hasValue = i + 1 < args.size();

        if (arg == "--pictures" && hasValue)
            options.pictures = cwd.getChildFile (args[++i]);
        else if (arg == "--theme" && hasValue && juce::StringArray { "dark", "light", "both" }.contains (args[i + 1]))
            options.theme = args[++i];
        else if (arg == "--surround")
            options.surround = true;
        else if (arg == "--report")
            options.report = true;
        else if (arg == "--at" && hasValue && args[i + 1].containsOnly ("0123456789."))
            options.moments.push_back (args[++i].getDoubleValue());
        else if (arg == "--block" && hasValue && args[i + 1].containsOnly ("0123456789")
                 && juce::isPositiveAndNotGreaterThan (args[i + 1].getIntValue(), 65536))
            options.blockSize = args[++i].getIntValue();
        else if (arg.startsWith ("--") || arg.isEmpty())
            return false;
        else if (options.bundle == juce::File())
            options.bundle = cwd.getChildFile (arg);
        else if (options.audioFile == juce::File())
            options.audioFile = cwd.getChildFile (arg);
        else
            return false;
    }

    return options.bundle != juce::File() && options.blockSize > 0;
}
}  // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juceInit;

    if (argc == 3 && juce::String (argv[1]) == "describe")
        return describeBundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    if (argc == 3 && juce::String (argv[1]) == "programme")
        return host::writeProgramme (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    if (argc >= 3 && juce::String (argv[1]) == "demo")
    {
        host::DemoOptions options;
        options.self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        if (! parseDemo (juce::StringArray (argv + 2, argc - 2), options))
            return usage();
        return host::runDemo (options);
    }

    return usage();
}
