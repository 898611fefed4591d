#pragma once

// What every reader of the published readings (the editor, the miniature
// meter inside REAPER) derives from them in the same way: needle and ghost
// fractions in VU and PPM modes, and the texts of true peak and loudness.

#include "display/MeterScales.h"
#include "published/ChannelReadings.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace look
{
struct Palette;
}

/** One channel's needle fraction and the ghost's target (the highest
    fraction since the last refresh, never below the needle). */
struct NeedleFractions
{
    double needle = 0;
    double target = 0;
};

/** VU calibration: the amplitude (1 = full scale) of the sine peak that
    reads 0 VU when the calibration is `cal` dBFS. */
double vuReference (int cal);

/** A VU needle value as an amplitude ratio to 0 VU, for a calibration's
    `reference` (see vuReference). */
double vuRatio (double vu, double reference);

/** VU: `vu` is the average-responding needle value, `vuPeak` its highest
    value since the last refresh; `reference` the calibration's (see vuReference). */
NeedleFractions vuFractions (double vu, double vuPeak, double reference);

/** PPM: linear `level` and `peak` of the chosen type; `cal` the alignment
    in dBFS. Levels at or below 1e−10 count as silence (fraction 0). */
NeedleFractions ppmFractions (double level, double peak, int cal, display::PpmType type);

/** The published PPM readings, as indexed in ChannelReadings::ppmPeak. */
inline constexpr int kPpmTypeIReading = 0;   // DIN
inline constexpr int kPpmTypeIIReading = 1;  // EBU and BBC

/** The reading a PPM type shows: type II for EBU and BBC, type I for DIN.
    Like the scales, any other value counts as DIN. */
int ppmReadingOf (display::PpmType type) noexcept;

/** The current level of one channel's reading (kPpmTypeIReading or kPpmTypeIIReading). */
double currentPpmLevel (const ChannelReadings& readings, int reading);

/** A linear level in decibels (20 log10). */
double decibels (double level);

/** One channel's peak slots of one reader, taken: each run of a reader
    takes every slot, so that it sees the peaks since its last run. */
struct TakenPeaks
{
    double vu = 0;
    std::array<double, 2> ppm {};  // by reading, kPpmTypeIReading and kPpmTypeIIReading
    double truePeak = 0;
};

TakenPeaks takePeaks (ChannelReadings& readings, int reader) noexcept;

/** "−∞" */
juce::String minusInfinityText();

/** "—": no value. */
juce::String noValueText();

/** A linear true peak in dBTP with sign, or "−∞" below 1e−6. Above the
    ceiling (see truePeakColour) it never reads as the ceiling or under it:
    −0.96 dBTP against −1 reads "−0.9" (delivery::shownValue). */
juce::String truePeakText (double level, double ceilingDbtp = 0.0);

/** A loudness in LUFS without "+", or "—" at or below −99 (no value). */
juce::String loudnessText (double lufs);

/** The colour of a true-peak number: the overload colour above the ceiling
    in dBTP (0 dBTP in VU and PPM modes, the delivery target's in LUFS mode;
    exactly the ceiling is not an overload), the text colour otherwise. */
juce::Colour truePeakColour (double level, const look::Palette& palette, double ceilingDbtp = 0.0);

/** A level readout in its mode's unit, with sign, or "−∞" in silence: VU
    reads a ratio to 0 VU (see vuRatio), PPM a linear level `level` on the
    scale of `ppmType` with the alignment `cal` (dBFS). */
juce::String levelText (double level, bool vuMode, int cal, display::PpmType ppmType);

/** The unit of the level readouts: "VU" in VU mode, "dB" in PPM mode. */
juce::String levelUnit (bool vuMode);

/** The VU value times π/2 is the peak of the sine that gives it, so that a
    sine peaking at the calibration level reads 0 VU. */
inline constexpr double kVuToSinePeak = 1.5707963267948966;

/** At or below: no level (silence). */
inline constexpr double kSilentLevel = 1.0e-10;

/** Seconds the true peak is held even with hold "OFF". */
inline constexpr double kTruePeakMinHold = 0.3;

/** Seconds of measurement over which the loudness range settles: shorter,
    it rests on too little programme to be relied on, and is shown as such. */
inline constexpr double kRangeSettlingSecs = 60.0;

/** Loudness readings are shown above this, in LUFS: the published "no
    value" (kNoLoudness, −100) and anything near it is shown as none. */
inline constexpr double kLoudnessShownAbove = -99.0;
