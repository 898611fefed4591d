#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The About box: the plug-in's name, version and maker and what it does,
    with its choices, in the current language: the other theme, three quick
    sizes of the window and Close (also Escape). Each button has a component
    ID ("about.theme", "about.size.100", …, "about.close") and a title. It
    is associated with the window's scaled design, so that it is drawn at
    the window's scale; the window opens it modal and acts on its result. */
class AboutBox : public juce::AlertWindow
{
public:
    /** Made in the look given, which must outlive it. */
    AboutBox (juce::Component& design, juce::LookAndFeel&);
    ~AboutBox() override;

    /** What the box's result asks for: the other theme, a size in percent
        of 640 × 360, or neither (closed). */
    struct Choice
    {
        bool switchTheme = false;
        int zoomPercent = 0;
    };
    static Choice choiceOf (int result);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutBox)
};
