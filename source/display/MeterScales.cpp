/*
 * Turns meter readings into fractions along a dial's arc, 0 at the left end and 1 at the right,
 * and holds each scale's marks as tables built once and kept. An int scale id picks the method:
 * marksOf, fractionOf and loudnessPos branch on it to the LUFS, relative (LU), PPM or VU
 * functions, and any id that matches none falls through to VU. Positions pass through
 * clampToScale, so a non-finite or out-of-range reading pins to an end. Relative scales place
 * loudness against a target, so their marks and positions both take it as an offset.
 */
#include "MeterScales.h"

#include <cmath>

namespace display
{

namespace
{
// Ratio of +3 dB to eight significant digits: the right end of the VU arc.
constexpr double kVuFullScale = 1.4125375;

// Bounds a fraction to 0…1; NaN, infinity and negatives all give 0, so a missing reading rests at
// the arc's left end.
double clampToScale (double f)
{
    if (! std::isfinite (f) || f < 0.0)
        return 0.0;

    return f > 1.0 ? 1.0 : f;
}

double dbToRatio (double dB) { return std::pow (10.0, dB / 20.0); }

std::vector<Mark> makeVuMarks()
{
    return { { 0.1, "20", false },
             { dbToRatio (-15), nullptr, false },
             { dbToRatio (-12), nullptr, false },
             { dbToRatio (-10), "10", false },
             { dbToRatio (-7), "7", false },
             { dbToRatio (-5), "5", false },
             { dbToRatio (-3), "3", false },
             { dbToRatio (-2), "2", false },
             { dbToRatio (-1), "1", false },
             { 1.0, "0", false },
             { dbToRatio (1), "1", true },
             { dbToRatio (2), "2", true },
             { dbToRatio (3), "3", true } };
}

std::vector<Mark> makeEbuMarks()
{
    return { { -12, "-12", false }, { -10, nullptr, false }, { -8, "-8", false }, { -6, nullptr, false }, { -4, "-4", false }, { -2, nullptr, false }, { 0, "TEST", false }, { 2, nullptr, false }, { 4, "+4", false }, { 6, nullptr, false }, { 8, "+8", false }, { 10, nullptr, true }, { 12, "+12", true } };
}

std::vector<Mark> makeBbcMarks()
{
    return { { -12, "1", false }, { -8, "2", false }, { -4, "3", false }, { 0, "4", false }, { 4, "5", false }, { 8, "6", false }, { 12, "7", true } };
}

std::vector<Mark> makeDinMarks()
{
    return { { -41, "-50", false }, { -31, "-40", false }, { -21, "-30", false }, { -11, "-20", false }, { -1, "-10", false }, { 4, "-5", false }, { 9, "0", false }, { 14, "+5", true } };
}

std::vector<Mark> makeLufsMarks()
{
    return { { -40, "40", false }, { -35, nullptr, false }, { -30, "30", false }, { -25, nullptr, false }, { -20, "20", false }, { -15, nullptr, false }, { -10, "10", false }, { -9, "9", false }, { -8, "8", false }, { -7, "7", false }, { -6, "6", false }, { -5, "5", false }, { -4, "4", false }, { -3, "3", false }, { -2, "2", false }, { -1, "1", false }, { 0, "0", false } };
}

// Labels every 3 LU from −6 to +9 where the programme should sit, every
// 6 LU below; a tick at every LU around the target.
std::vector<Mark> makeEbuPlus9Marks()
{
    return { { -18, "-18", false }, { -15, nullptr, false }, { -12, "-12", false }, { -9, nullptr, false }, { -6, "-6", false }, { -5, nullptr, false }, { -4, nullptr, false }, { -3, "-3", false }, { -2, nullptr, false }, { -1, nullptr, false }, { 0, "0", false }, { 1, nullptr, false }, { 2, nullptr, false }, { 3, "+3", false }, { 4, nullptr, false }, { 5, nullptr, false }, { 6, "+6", false }, { 7, nullptr, false }, { 8, nullptr, false }, { 9, "+9", false } };
}

// Twice the span on the same arc: labels every 6 LU, a tick between.
std::vector<Mark> makeEbuPlus18Marks()
{
    std::vector<Mark> marks;
    // Ten labels, one per multiple of 6 from −36 to +18; the index (lu + 36) / 6 runs 0…9.
    static const char* const labels[] { "-36", "-30", "-24", "-18", "-12", "-6", "0", "+6", "+12", "+18" };

    // Nineteen marks, one every 3 LU. C++ keeps the sign in %, so −33 % 6 is −3, not 0, and odd
    // multiples of 3 get no label.
    for (int lu = -36; lu <= 18; lu += 3)
        marks.push_back ({ (double) lu, lu % 6 == 0 ? labels[(lu + 36) / 6] : nullptr, false });

    return marks;
}

// Lowest and highest LU of a relative scale.
struct RelativeSpan
{
    double lowest, highest;
};

RelativeSpan spanOf (RelativeScale scale)
{
    // Any relative scale other than ebuPlus18 gets the −18…+9 span.
    return scale == ebuPlus18 ? RelativeSpan { -36.0, 18.0 } : RelativeSpan { -18.0, 9.0 };
}

// The relative scales and the PPM scales follow in their enums' order.
RelativeScale relativeScaleOf (int scale) { return static_cast<RelativeScale> (scale - kScaleEbuPlus9); }

PpmType ppmTypeOf (int scale) { return static_cast<PpmType> (scale - kScalePpmEbu); }

struct PpmTables
{
    std::vector<Mark> ebuMarks = makeEbuMarks();
    std::vector<Mark> bbcMarks = makeBbcMarks();
    std::vector<Mark> dinMarks = makeDinMarks();
};
}  // namespace

const std::vector<Mark>& vuMarks()
{
    static const auto marks = makeVuMarks();
    return marks;
}

const std::vector<Mark>& ppmMarks (PpmType type)
{
    // Built on first call and shared by every later one.
    static const PpmTables tables;

    switch (type)
    {
        case ebu: return tables.ebuMarks;
        case bbc: return tables.bbcMarks;
        // Any type other than ebu and bbc gets the DIN table.
        case din:
        default: return tables.dinMarks;
    }
}

const std::vector<Mark>& lufsMarks()
{
    static const auto marks = makeLufsMarks();
    return marks;
}

const std::vector<Mark>& relativeMarks (RelativeScale scale)
{
    static const auto plus9 = makeEbuPlus9Marks();
    static const auto plus18 = makeEbuPlus18Marks();
    return scale == ebuPlus18 ? plus18 : plus9;
}

double vuPos (double ratio)
{
    // A ratio of 1 (0 VU) lands at 1 / kVuFullScale, about 0.708, the same fraction overloadStart
    // gives for VU.
    return clampToScale (ratio / kVuFullScale);
}

double ppmPos (double dB, PpmType type)
{
    // EBU and BBC are linear over −12…+12 dB; for example 9 dB gives 21 / 24 = 0.875.
    if (type == ebu || type == bbc)
        return clampToScale ((dB + 12.0) / 24.0);

    // DIN: the first quarter of the arc holds −50…−20, the rest −20…+5.
    const auto reading = ppmScaleReading (dB, din);

    // A reading of −35 gives 15 × 0.25 / 30 = 0.125.
    if (reading < -20.0)
        return clampToScale ((reading + 50.0) * 0.25 / 30.0);

    // A DIN input of 9 dB reads 0 and lands at 20 × 0.75 / 25 + 0.25 = 0.85, DIN's overload start.
    return clampToScale ((reading + 20.0) * 0.75 / 25.0 + 0.25);
}

double ppmScaleReading (double dB, PpmType type)
{
    // Only DIN shifts: its scale reads 9 dB lower, so 9 dB shows as 0.
    return type == ebu || type == bbc ? dB : dB - 9.0;
}

double lufsPos (double lufs)
{
    if (! std::isfinite (lufs))
        return 0.0;

    // Three linear pieces meet at −20 → 0.2 and −10 → 0.4; −23 LUFS lands at 17 × 0.2 / 20 = 0.17.
    if (lufs < -20.0)
        return clampToScale ((lufs + 40.0) * 0.2 / 20.0);

    // Needs no clamp: −20…−10 only yields 0.2…0.4.
    if (lufs < -10.0)
        return (lufs + 20.0) * 0.2 / 10.0 + 0.2;

    // The loudest 10 dB take 60 % of the arc.
    return clampToScale ((lufs + 10.0) * 0.6 / 10.0 + 0.4);
}

double relativePos (double lu, RelativeScale scale)
{
    const auto span = spanOf (scale);
    // On EBU +9, 0 LU lands at 18 / 27 ≈ 0.667.
    return clampToScale ((lu - span.lowest) / (span.highest - span.lowest));
}

bool isRelative (int scale) { return scale == kScaleEbuPlus9 || scale == kScaleEbuPlus18; }

bool isLoudness (int scale) { return scale == kScaleLufs || isRelative (scale); }

const std::vector<Mark>& marksOf (int scale)
{
    if (scale == kScaleLufs)
        return lufsMarks();
    if (isRelative (scale))
        return relativeMarks (relativeScaleOf (scale));
    if (scale >= kScalePpmEbu && scale <= kScalePpmDin)
        return ppmMarks (ppmTypeOf (scale));
    return vuMarks();
}

double fractionOf (int scale, double value)
{
    if (scale == kScaleLufs)
        return lufsPos (value);
    if (isRelative (scale))
        return relativePos (value, relativeScaleOf (scale));
    if (scale >= kScalePpmEbu && scale <= kScalePpmDin)
        return ppmPos (value, ppmTypeOf (scale));
    return vuPos (value);
}

double loudnessPos (int scale, double lufs, double target)
{
    // Relative scales take loudness as LU from the target: −20 LUFS against a −23 target is +3 LU.
    if (isRelative (scale))
        return relativePos (lufs - target, relativeScaleOf (scale));

    return lufsPos (lufs);
}

double markLoudness (int scale, const Mark& mark, double target)
{
    // Relative marks hold LU offsets, so the target is added to give LUFS; the LUFS scale's marks
    // are already absolute.
    return isRelative (scale) ? target + mark.value : mark.value;
}

double overloadStart (int scale)
{
    switch (scale)
    {
        // Every case gives the fraction where the arc's overload zone starts, matching the
        // position its function gives for that reading.
        case kScaleVu: return 1.0 / kVuFullScale;  // 0 VU
        case kScalePpmEbu: return 0.875;           // EBU +9 dB
        case kScalePpmBbc: return 20.0 / 24.0;     // BBC mark "6"
        case kScalePpmDin: return 0.85;            // DIN 0
        // A negative fraction lies below every position, as positions are never below 0.
        default: return -1.0;                      // loudness: no overload zone
    }
}

}  // namespace display
