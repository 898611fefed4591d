#pragma once

#include "DesignLayer.h"

/** A line of news about a loudness report (being written, where it went,
    what failed), in a box over the foot of the dial's face, above the
    readouts, for some seconds. It holds the text in both languages (as
    editor::tip makes them) and shows the current language's half. Hidden, it
    costs the window nothing. */
class ReportNotice : public DesignLayer
{
public:
    ReportNotice();
    ~ReportNotice() override;

    /** Shows the bilingual text until `until` (seconds, the refresh's
        clock); a failure is framed in the overload colour. */
    void show (const juce::String& bilingualText, bool failure, double until);

    /** Hides the notice once its time is up. */
    void expire (double now);

    void hide();

    /** The text shown, in the current language (empty while hidden). */
    juce::String shownText() const;

    void paint (juce::Graphics&) override;

    /** Where the box lies, in design pixels. */
    static juce::Rectangle<int> box() noexcept { return { 36, 176, 568, 40 }; }

private:
    juce::String text;
    bool failed = false;
    double hideAt = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReportNotice)
};
