#pragma once

namespace juce
{
class String;
}

namespace editor
{

// The window is laid out at 640 × 360 and shown zoomed to a whole percentage
// of that (the user's "scale" in the settings and the About box).
constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 360;
constexpr int kMinZoomPercent = 75;
constexpr int kMaxZoomPercent = 300;
constexpr int kDefaultZoomPercent = 100;

/** The percentage held in the limits. */
int clampZoomPercent (int percent) noexcept;

/** The percentage a stored text gives: a whole number, held in the limits;
    anything else (a fraction, words, nothing) gives the default. */
int zoomPercentFromText (const juce::String& storedText, int defaultPercent);

/** The size the user last gave the window, in percent of 640 × 360. Read
    once per process from the settings key "scale" (default 100). */
int windowZoomPercent();

/** Remembers the size for the whole process and stores it as "scale". */
void setWindowZoomPercent (int percent);

/** Sets the size for this process without reading or writing the settings
    file: for programs and tests that only paint. */
void setWindowZoomPercentForThisProcess (int percent);

}  // namespace editor
