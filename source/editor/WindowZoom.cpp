/*
 * Reads and remembers the window's zoom as a whole percentage of 640 × 360 under the settings key
 * "scale". Parsed text, stored values and process-only values all pass through the same 75 to 300
 * clamp.
 */
#include "WindowZoom.h"

#include "shared/Settings.h"

#include <algorithm>

namespace editor
{

namespace
{
int defaultZoom()
{
    return kDefaultZoomPercent;
}

shared::CachedSetting currentZoom { "scale", zoomPercentFromText };  // percent of 640 × 360
}  // namespace

int clampZoomPercent (int percent) noexcept
{
    return std::clamp (percent, kMinZoomPercent, kMaxZoomPercent);
}

int zoomPercentFromText (const juce::String& storedText, int defaultPercent)
{
    const auto text = storedText.trim();
    const auto digits = text.trimCharactersAtStart ("-");

    // A text with a fraction, words or two minus signs falls back to the caller's default.
    if (digits.isEmpty() || ! digits.containsOnly ("0123456789") || text.length() - digits.length() > 1)
        return defaultPercent;

    // More digits than an int holds are far outside the limits anyway.
    if (digits.trimCharactersAtStart ("0").length() > 6)
        return text.startsWithChar ('-') ? kMinZoomPercent : kMaxZoomPercent;

    // Over six significant digits were caught above, so the number fits an int here: "250" stays
    // 250, and "400" clamps to 300.
    return clampZoomPercent (text.getIntValue());
}

int windowZoomPercent()
{
    return currentZoom.value (defaultZoom);
}

void setWindowZoomPercent (int percent)
{
    currentZoom.store (clampZoomPercent (percent));
}

void setWindowZoomPercentForThisProcess (int percent)
{
    currentZoom.storeForThisProcess (clampZoomPercent (percent));
}

}  // namespace editor
