/*
 * Turns the stored text under the settings key "scale" into a whole percentage held in 75 to 300,
 * and caches it for the process. Every value written, stored or process-only, is clamped first.
 */
#include "WindowScale.h"

#include "shared/Settings.h"

#include <algorithm>

namespace ui
{

namespace
{
int defaultScale()
{
    return kDefaultScalePercent;
}

CachedSetting currentScale { "scale", scalePercentFromText };  // percent of 640 × 360
}  // namespace

int clampScalePercent (int percent) noexcept
{
    return std::clamp (percent, kMinScalePercent, kMaxScalePercent);
}

int scalePercentFromText (const juce::String& storedText, int defaultPercent)
{
    const auto text = storedText.trim();
    const auto digits = text.trimCharactersAtStart ("-");

    // At most one leading minus is accepted, so "--5", "1.5", "-" and "" all give the default.
    if (digits.isEmpty() || ! digits.containsOnly ("0123456789") || text.length() - digits.length() > 1)
        return defaultPercent;

    // More digits than an int holds are far outside the limits anyway.
    if (digits.trimCharactersAtStart ("0").length() > 6)
        return text.startsWithChar ('-') ? kMinScalePercent : kMaxScalePercent;

    // getIntValue keeps the sign: "-40" clamps to 75, and "0150" gives 150.
    return clampScalePercent (text.getIntValue());
}

int windowScalePercent()
{
    return currentScale.value (defaultScale);
}

void setWindowScalePercent (int percent)
{
    currentScale.store (clampScalePercent (percent));
}

void setWindowScalePercentForThisProcess (int percent)
{
    currentScale.storeForThisProcess (clampScalePercent (percent));
}

}  // namespace ui
