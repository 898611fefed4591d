#pragma once

#include "editor/DesignLayer.h"
#include "look/LanguageChoice.h"
#include "editor/VelmoraEditor.h"
#include "look/Palette.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "reading/ParameterReading.h"
#include "support/ParameterValues.h"
#include "support/EditorOf.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The window's controls: what each of its parts holds, and whatever lies
// on the design itself.
inline std::vector<juce::Component*> controlsOf (VelmoraEditor& editor)
{
    std::vector<juce::Component*> controls;
    for (auto* child : editor.designContent().getChildren())
    {
        if (dynamic_cast<DesignLayer*> (child) == nullptr)
            controls.push_back (child);
        else
            for (auto* control : child->getChildren())
                controls.push_back (control);
    }
    return controls;
}

// A processor prepared for stereo or mono, and its editor with the timer
// stopped: tests drive the refresh loop themselves with chosen times.
struct EditorFixture : testing::Test
{
    void SetUp() override
    {
        ui::setLangEn (true);
        ui::setLightTheme (false);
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
