#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Shows each bilingual tooltip (see editor::tip) in the current language. */
class LangTooltipWindow : public juce::TooltipWindow
{
public:
    using juce::TooltipWindow::TooltipWindow;
    ~LangTooltipWindow() override;

    juce::String getTipFor (juce::Component&) override;
};
