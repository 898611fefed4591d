#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The invisible button over the window's title: a faint glow when hovered
    or pressed, never any text (the window paints the title). */
class TitleButton : public juce::Button
{
public:
    explicit TitleButton (const juce::String& name = {}) : juce::Button (name) {}
    ~TitleButton() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
