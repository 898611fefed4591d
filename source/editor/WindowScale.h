#pragma once

namespace juce
{
class String;
}

namespace ui
{

// The window is laid out at 640 × 360 and shown at a whole percentage of that.
constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 360;
constexpr int kMinScalePercent = 75;
constexpr int kMaxScalePercent = 300;
constexpr int kDefaultScalePercent = 100;

/** The percentage held in the limits. */
int clampScalePercent (int percent) noexcept;

/** The percentage a stored text gives: a whole number, held in the limits;
    anything else (a fraction, words, nothing) gives the default. */
int scalePercentFromText (const juce::String& storedText, int defaultPercent);

/** The size the user last gave the window, in percent of 640 × 360. Read
    once per process from the settings key "scale" (default 100). */
int windowScalePercent();

/** Remembers the size for the whole process and stores it as "scale". */
void setWindowScalePercent (int percent);

/** Sets the size for this process without reading or writing the settings
    file: for programs and tests that only paint. */
void setWindowScalePercentForThisProcess (int percent);

}  // namespace ui
