/*
 * Turns published readings into what every reader shows: needle and ghost-target fractions for VU
 * and PPM, the peak slots a reader takes, and the texts and colour of levels, true peaks and
 * loudness. Levels pass through decibels, then the display scales or signedText.
 */
#include "ReaderValues.h"

#include "display/SignedText.h"
#include "look/Palette.h"
#include "shared/TargetVerdict.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kSilentTruePeak = 1.0e-6;
}  // namespace

double decibels (double level) { return 20.0 * std::log10 (level); }

// Example: cal −18 gives 10^(−18/20) ≈ 0.126, the sine amplitude that reads 0 VU.
double vuReference (int cal) { return std::pow (10.0, cal / 20.0); }

// Example: vu 0.08 with reference 0.126 gives 0.08 × 1.5708 / 0.126 ≈ 1.0, that is 0 VU.
double vuRatio (double vu, double reference) { return vu * kVuToSinePeak / reference; }

NeedleFractions vuFractions (double vu, double vuPeak, double reference)
{
    const auto needle = display::vuPos (vuRatio (vu, reference));
    // The target never falls below the needle, even when the taken peak is 0.
    return { needle, std::max (needle, display::vuPos (vuRatio (vuPeak, reference))) };
}

NeedleFractions ppmFractions (double level, double peak, int cal, display::PpmType type)
{
    // The alignment is subtracted in dB before scaling; silence gives fraction 0 instead of the
    // log of zero.
    const auto fraction = [cal, type] (double x) { return x > kSilentLevel ? display::ppmPos (decibels (x) - cal, type) : 0.0; };
    const auto needle = fraction (level);
    return { needle, std::max (needle, fraction (peak)) };
}

int ppmReadingOf (display::PpmType type) noexcept
{
    return type == display::ebu || type == display::bbc ? kPpmTypeIIReading : kPpmTypeIReading;
}

double currentPpmLevel (const ChannelReadings& readings, int reading)
{
    return reading == kPpmTypeIIReading ? readings.ppmTypeII.load() : readings.ppmTypeI.load();
}

TakenPeaks takePeaks (ChannelReadings& readings, int reader) noexcept
{
    TakenPeaks taken;
    // Exchanging with 0 reads and empties only this reader's slot, so each run sees the peaks
    // since its own last run while the other reader's slots stay intact.
    taken.vu = readings.vuPeak[reader].exchange (0.0f);
    taken.ppm[0] = readings.ppmPeak[reader][0].exchange (0.0f);
    taken.ppm[1] = readings.ppmPeak[reader][1].exchange (0.0f);
    taken.truePeak = readings.truePeak[reader].exchange (0.0f);
    return taken;
}

juce::String minusInfinityText() { return kMinus + juce::String::fromUTF8 ("\xe2\x88\x9e"); }
juce::String noValueText() { return juce::String::fromUTF8 ("\xe2\x80\x94"); }

juce::String truePeakText (double level, double ceilingDbtp)
{
    if (level < kSilentTruePeak)
        return minusInfinityText();

    // Rounded to one decimal by delivery::shownValue against the ceiling as an at-most band.
    return signedText (delivery::shownValue (decibels (level), delivery::Band::atMost (ceilingDbtp), 1), true);
}

juce::String loudnessText (double lufs)
{
    return lufs <= kLoudnessShownAbove ? noValueText() : signedText (lufs, false);
}

juce::Colour truePeakColour (double level, const look::Palette& palette, double ceilingDbtp)
{
    // In dBTP, as the text and velmora-analyse judge it.
    const auto over = delivery::verdictOf (decibels (level), delivery::Band::atMost (ceilingDbtp)) == delivery::Verdict::above;
    return over ? palette.overload : palette.text;
}

juce::String levelText (double level, bool vuMode, int cal, display::PpmType ppmType)
{
    if (level <= kSilentLevel)
        return minusInfinityText();

    if (vuMode)
        return signedText (decibels (level), true);

    return signedText (display::ppmScaleReading (decibels (level) - cal, ppmType), true);
}

juce::String levelUnit (bool vuMode) { return vuMode ? "VU" : "dB"; }
