#pragma once

#include "look/LanguageChoice.h"
#include "editor/VelmoraEditor.h"
#include "look/Palette.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "reading/ParameterReading.h"
#include "support/FindControl.h"
#include "support/ParameterValues.h"
#include "support/EditorOf.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The window's controls, shown or hidden: every button and slider at any
// depth (not the parts inside a slider), and the resize corner.
inline std::vector<juce::Component*> controlsOf (juce::Component& window)
{
    std::vector<juce::Component*> controls;
    for (auto* child : window.getChildren())
    {
        const auto slider = dynamic_cast<juce::Slider*> (child) != nullptr;
        if (slider || dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            controls.push_back (child);
        if (! slider)
            for (auto* below : controlsOf (*child))
                controls.push_back (below);
    }
    return controls;
}

// A processor prepared for stereo or mono, and its editor with the timer
// stopped: tests drive the refresh loop themselves with chosen times.
struct EditorFixture : testing::Test
{
    void SetUp() override
    {
        look::setLangEn (true);
        look::setLightTheme (false);
    }

    void open (int channels = 2)
    {
        if (channels == 1)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (juce::AudioChannelSet::mono());
            ASSERT_TRUE (processor.setBusesLayout (layout));
        }

        processor.prepareToPlay (48000.0, 512);
        editor = testing_support::editorOf (processor);
        editor->stopTimer();
        editor->refresh (now);
    }

    void set (const char* id, float plain) { testing_support::setPlain (processor.parameters, id, plain); }

    // A control or a part of the window, by its component ID (see FindControl.h).
    template <typename T = juce::Component>
    T& control (juce::StringRef id)
    {
        return testing_support::findControl<T> (*editor, id);
    }

    juce::TextButton& button (juce::StringRef id) { return control<juce::TextButton> (id); }
    Dial& dialAt (int index) { return control<Dial> ("dial." + juce::String (index)); }

    // Advances the clock and runs one refresh.
    void tick (double seconds = 0.016)
    {
        now += seconds;
        editor->refresh (now);
    }

    VelmoraAudioProcessor processor;
    std::unique_ptr<VelmoraEditor> editor;
    double now = 100.0;
};
