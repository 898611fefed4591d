#pragma once

#include "AboutBox.h"
#include "ControlBar.h"
#include "EditorHeader.h"
#include "LangTooltipWindow.h"
#include "MeterPanel.h"
#include "ReportControl.h"
#include "ReportNotice.h"
#include "ResizeCorner.h"
#include "WindowSizing.h"
#include "look/VelmoraLookAndFeel.h"
#include "reading/ViewState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class PublishedReadings;
class ReportWriter;

/** The plug-in window, laid out at 640 × 360 in `content` and shown at 75 to
    300 % of that size, in the 16:9 shape (WindowSizing). Its parts lie over
    the design as layers: the header, the meters (one or two dials, the
    true-peak boxes, LUFS mode's history), the bottom bar of each mode's
    controls and the news of a loudness report. A 16 ms timer polls the parameters and the processor's
    published readings and hands them to the parts. It lays the parts out
    and wires them together; they draw and act. Every control has a
    component ID, by which tests find it, and a title for screen readers in
    the current language. */
class VelmoraEditor : public juce::AudioProcessorEditor,
                      public juce::Timer
{
public:
    /** The window of `owner`, which publishes `readings`, holds the
        parameters and writes the reports. */
    VelmoraEditor (juce::AudioProcessor& owner, PublishedReadings& readings, juce::AudioProcessorValueTreeState& parameters,
                   ReportWriter& reports);
    ~VelmoraEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void parentSizeChanged() override;
    void paintOverChildren (juce::Graphics&) override;
    void timerCallback() override;

    /** One refresh of the controls, needles, holds and readouts at the given
        time in seconds; the timer calls it with the high-resolution clock. */
    void refresh (double now);

    /** Takes the current theme: the look, the emblem, every colour. */
    void applyTheme();

    /** The reset button's action: restarts the loudness measurement (the
        integrated loudness, the loudness range and the maxima) and the held
        true peaks. */
    void requestReset();

    /** The language button's action. */
    void switchLanguage();

    /** The size the window is shown at, in percent of 640 × 360. */
    int zoomPercent() const;

    /** Resizes the window to the percentage, held in the limits and reduced
        until it fits the screen's usable area; nothing is stored. */
    void showAtZoom (int percent);

    /** Stores the shown size as the user's choice (the settings key "scale"). */
    void rememberShownScale();

private:
    PublishedReadings& readings;
    juce::AudioProcessorValueTreeState& parameters;
    VelmoraLookAndFeel lnf;
    std::unique_ptr<LangTooltipWindow> tooltipWindow;
    juce::Component content;  // every part, at 640 × 360, scaled to the window
    WindowSizing sizing;      // the window's size limits, its 16:9 shape and its hold while it opens
    std::unique_ptr<ResizeCorner> resizeCorner;
    bool shownLightTheme;

    // Over the design in this order, which is also the keyboard's.
    EditorHeader top;
    MeterPanel meters;
    ControlBar bar;
    ReportNotice notice;  // over the others: news of a loudness report
    ReportControl reporting;

    std::unique_ptr<AboutBox> aboutBox;
    bool titlesInEnglish = true;  // the language the controls' titles were last given in

    int choice (const char* parameterId) const;
    void layOutControls();
    void refreshControls (const ViewKey& key, const ViewKey& shownKey);
    void refreshTexts();
    void refreshTitles();
    void showAbout();
    void aboutBoxClosed (int result);

    void setUpResizing();
    void applySizeLimits();
    void releaseSizeHold();
    void fitContentToWindow();
    int fittedToScreen (int percent) const;
    void sizeSettled();

    bool sizingItself = false;  // true while the editor sets its own size
    juce::TimedCallback sizeHoldTimer { [this] { releaseSizeHold(); } };
    juce::TimedCallback sizeSettledTimer { [this] { sizeSettled(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraEditor)
};
