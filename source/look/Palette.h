#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>

namespace look
{

/** The colours of one theme. Components never keep them: every paint asks
    look::palette(), so a theme change shows on the next repaint. */
struct Palette
{
    juce::Colour background;   // window background; label of a toggled-on button
    juce::Colour panel;        // alert windows, bottom bar, true-peak boxes
    juce::Colour control;      // button and knob bodies, knob track, tooltips
    juce::Colour face;         // dial face
    juce::Colour accent;       // dial scale, ticks, labels; knob value arc
    juce::Colour needle;       // primary needle
    juce::Colour overload;     // overload arc and red marks
    juce::Colour ghost;        // hold and momentary needles (80 % opaque)
    juce::Colour strip;        // the dial's bottom strip
    juce::Colour text;         // main text
    juce::Colour dimText;      // secondary text
    juce::Colour integrated;   // integrated-loudness needle
    juce::Colour target;       // delivery target's mark and tolerance band on the loudness scales
    juce::Colour onTarget;     // integrated loudness within the target's tolerance
    juce::Colour belowTarget;  // integrated loudness below the target's tolerance (above: overload)
};

/** True when the light theme is active; read once per process from the
    settings key "theme" (dark when absent). */
bool lightTheme();

/** Switches the theme of the whole process and stores it as "theme". */
void setLightTheme (bool light);

/** Switches the theme of the whole process without reading or writing the
    settings file: for programs and tests that only paint. */
void setLightThemeForThisProcess (bool light);

/** Flags that every switch of the theme raises (stores true): pictures that
    are drawn only when a host asks must ask again when the colours change. A
    flag is raised until it is unfollowed; neither call is for the audio
    thread. */
void followThemeSwitches (std::atomic<bool>& changed);
void unfollowThemeSwitches (std::atomic<bool>& changed);

/** kLight in the light theme, kDark otherwise. */
const Palette& palette();

}  // namespace look

/** Black glass. */
extern const look::Palette kDark;

/** Brushed aluminium. */
extern const look::Palette kLight;
