// The standalone program's entry point: JUCE's own, plus the command-line
// options a Linux program is expected to answer without opening a window.
#include <juce_events/juce_events.h>

#include <cstring>
#include <iostream>

// Defined by JUCE's standalone wrapper: creates its application object.
juce::JUCEApplicationBase* juce_CreateApplication();

int main (int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--version") == 0)
        {
            std::cout << "velmora " << JucePlugin_VersionString << "\n";
            return 0;
        }
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
