/*
 * Checks the display's scale arithmetic. One group of functions turns a reading into a fraction of
 * the dial arc: a VU ratio, PPM dB for each type, LUFS and the two relative LU scales. Another
 * gives the mark tables each scale draws, and a third dispatches on an integer scale id to one of
 * these. Most fractions are compared to hand-worked values within 1e-12, and exactly where a knee
 * or midpoint must not drift. Each mark table must also be the same object on every call, so a
 * caller can keep walking it across later calls.
 */
#include "display/MeterScales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// vuPos (1.0) exactly. The -20 dB case gives 0.1 / 1.4125375, which makes the VU fraction linear
// in the ratio, so a ratio of 1 lands at 1 / 1.4125375, about 0.708 of the arc.
constexpr double zeroVu = 0.7079458067484934;

struct FractionCase
{
    const char* what;
    double fraction;
    double expected;
};

TEST (MeterScales, FractionsClampsAndKnees)
{
    using namespace display;
    // EBU and BBC map -12..+12 dB linearly onto 0..1, so +4 gives 16/24 = 2/3 and -8 gives 4/24 =
    // 1/6. DIN rises 0.25 over the 30 dB from -41 to the knee at -11, then 0.03 per dB to 1.0 at
    // +14. LUFS rises 0.01 per LU up to -20, 0.02 up to -10 and 0.06 up to 0. Every NaN and
    // infinity, +inf included, reads 0 rather than clamping to 1.
    const FractionCase cases[] = {
        { "vu silence", vuPos (0.0), 0.0 },
        { "vu 0 VU", vuPos (1.0), zeroVu },
        { "vu -20 dB", vuPos (0.1), 0.1 / 1.4125375 },
        { "vu beyond +3", vuPos (2.0), 1.0 },
        { "vu +3 mark clamps", vuPos (std::pow (10.0, 3.0 / 20.0)), 1.0 },
        { "vu negative ratio", vuPos (-0.5), 0.0 },
        { "vu nan", vuPos (nan), 0.0 },
        { "vu inf", vuPos (inf), 0.0 },
        { "ebu alignment", ppmPos (0.0, ebu), 0.5 },
        { "ebu +20", ppmPos (20.0, ebu), 1.0 },
        { "ebu +4", ppmPos (4.0, ebu), 2.0 / 3.0 },
        { "bbc -20", ppmPos (-20.0, bbc), 0.0 },
        { "bbc -8", ppmPos (-8.0, bbc), 1.0 / 6.0 },
        { "ebu nan", ppmPos (nan, ebu), 0.0 },
        { "ebu -inf", ppmPos (-inf, ebu), 0.0 },
        { "din knee (DIN -20)", ppmPos (-11.0, din), 0.25 },
        { "din just below knee", ppmPos (-11.0 - 1e-12, din), 0.25 },
        { "din -50", ppmPos (-41.0, din), 0.0 },
        { "din -40", ppmPos (-31.0, din), 0.25 / 3.0 },
        { "din -10", ppmPos (-1.0, din), 0.55 },
        { "din -5", ppmPos (4.0, din), 0.7 },
        { "din 0", ppmPos (9.0, din), 0.85 },
        { "din +5", ppmPos (14.0, din), 1.0 },
        { "din far below", ppmPos (-100.0, din), 0.0 },
        { "din inf", ppmPos (inf, din), 0.0 },
        { "unknown type is din", ppmPos (9.0, static_cast<PpmType> (5)), 0.85 },
        { "lufs -40", lufsPos (-40.0), 0.0 },
        { "lufs -30", lufsPos (-30.0), 0.1 },
        { "lufs -20 (middle branch)", lufsPos (-20.0), 0.2 },
        { "lufs -15", lufsPos (-15.0), 0.3 },
        { "lufs -10", lufsPos (-10.0), 0.4 },
        { "lufs -5", lufsPos (-5.0), 0.7 },
        { "lufs 0", lufsPos (0.0), 1.0 },
        { "lufs +3", lufsPos (3.0), 1.0 },
        { "lufs -100", lufsPos (-100.0), 0.0 },
        { "lufs -inf", lufsPos (-inf), 0.0 },
        { "lufs +inf", lufsPos (inf), 0.0 },
        { "lufs nan", lufsPos (nan), 0.0 },
        { "+9 left end", relativePos (-18.0, ebuPlus9), 0.0 },
        { "+9 target", relativePos (0.0, ebuPlus9), 18.0 / 27.0 },
        { "+9 +3 LU", relativePos (3.0, ebuPlus9), 21.0 / 27.0 },
        { "+9 right end", relativePos (9.0, ebuPlus9), 1.0 },
        { "+9 below", relativePos (-40.0, ebuPlus9), 0.0 },
        { "+9 above", relativePos (12.0, ebuPlus9), 1.0 },
        { "+9 nan", relativePos (nan, ebuPlus9), 0.0 },
        { "+9 -inf", relativePos (-inf, ebuPlus9), 0.0 },
        { "+9 +inf", relativePos (inf, ebuPlus9), 0.0 },
        { "+18 left end", relativePos (-36.0, ebuPlus18), 0.0 },
        { "+18 target", relativePos (0.0, ebuPlus18), 36.0 / 54.0 },
        { "+18 -18 LU", relativePos (-18.0, ebuPlus18), 1.0 / 3.0 },
        { "+18 right end", relativePos (18.0, ebuPlus18), 1.0 },
        { "+18 below", relativePos (-100.0, ebuPlus18), 0.0 },
        { "+18 above", relativePos (19.0, ebuPlus18), 1.0 },
        { "+18 nan", relativePos (nan, ebuPlus18), 0.0 },
        { "+18 -inf", relativePos (-inf, ebuPlus18), 0.0 },
        { "+18 +inf", relativePos (inf, ebuPlus18), 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.fraction, c.expected, 1e-12) << c.what;

    // Exact values where the knees and the middle of the scale must not drift.
    EXPECT_EQ (vuPos (1.0), zeroVu);
    EXPECT_EQ (lufsPos (-20.0), 0.2);
    // 0 dB is the middle of the -12..+12 EBU span.
    EXPECT_EQ (ppmPos (0.0, ebu), 0.5);
}

// Linear in LU across the whole arc, from the first mark at the left end to
// the last at the right, on both relative scales.
TEST (MeterScales, RelativeScalesAreLinearBetweenTheirEndMarks)
{
    using namespace display;

    for (const auto scale : { ebuPlus9, ebuPlus18 })
    {
        // The end marks fix the span: -18 to +9 for ebuPlus9 and -36 to +18 for ebuPlus18.
        const auto lowest = relativeMarks (scale).front().value, highest = relativeMarks (scale).back().value;
        EXPECT_EQ (relativePos (lowest, scale), 0.0) << scale;
        EXPECT_EQ (relativePos (highest, scale), 1.0) << scale;

        // Each half-LU step must move the fraction by the same amount, e.g. 0.5 / 27 on the +9
        // scale.
        const auto halfStep = 0.5 / (highest - lowest);

        // Steps of 0.5 are exact in binary, so lu lands exactly on highest and the last step is
        // tested too.
        for (auto lu = lowest + 0.5; lu <= highest; lu += 0.5)
            EXPECT_NEAR (relativePos (lu, scale) - relativePos (lu - 0.5, scale), halfStep, 1e-12) << scale << " at " << lu;
    }
}

struct TableCase
{
    const char* name;
    const std::vector<display::Mark>& marks;
    std::vector<double> values;
    std::vector<const char*> labels;  // nullptr = minor tick
    std::vector<bool> red;
};

TEST (MeterScales, EveryMarkTable)
{
    using namespace display;
    // Converts dB to the amplitude ratio that VU marks are stored in: db (-20) is 0.1.
    const auto db = [] (double d) { return std::pow (10.0, d / 20.0); };

    // DIN labels read 9 below the stored value, so the mark at -11 is labelled -20. Red marks are
    // VU from +1, EBU from +10, BBC at 7 and DIN at +5; the loudness scales have none.
    const TableCase tables[] = {
        { "VU", vuMarks(), { 0.1, db (-15), db (-12), db (-10), db (-7), db (-5), db (-3), db (-2), db (-1), 1.0, db (1), db (2), db (3) }, { "20", nullptr, nullptr, "10", "7", "5", "3", "2", "1", "0", "1", "2", "3" }, { false, false, false, false, false, false, false, false, false, false, true, true, true } },
        { "EBU", ppmMarks (ebu), { -12, -10, -8, -6, -4, -2, 0, 2, 4, 6, 8, 10, 12 }, { "-12", nullptr, "-8", nullptr, "-4", nullptr, "TEST", nullptr, "+4", nullptr, "+8", nullptr, "+12" }, { false, false, false, false, false, false, false, false, false, false, false, true, true } },
        { "BBC", ppmMarks (bbc), { -12, -8, -4, 0, 4, 8, 12 }, { "1", "2", "3", "4", "5", "6", "7" }, { false, false, false, false, false, false, true } },
        { "DIN", ppmMarks (din), { -41, -31, -21, -11, -1, 4, 9, 14 }, { "-50", "-40", "-30", "-20", "-10", "-5", "0", "+5" }, { false, false, false, false, false, false, false, true } },
        { "DIN for an unknown type", ppmMarks (static_cast<PpmType> (5)), { -41, -31, -21, -11, -1, 4, 9, 14 }, { "-50", "-40", "-30", "-20", "-10", "-5", "0", "+5" }, { false, false, false, false, false, false, false, true } },
        { "EBU +9", relativeMarks (ebuPlus9), { -18, -15, -12, -9, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { "-18", nullptr, "-12", nullptr, "-6", nullptr, nullptr, "-3", nullptr, nullptr, "0", nullptr, nullptr, "+3", nullptr, nullptr, "+6", nullptr, nullptr, "+9" }, std::vector<bool> (20, false) },
        { "EBU +18", relativeMarks (ebuPlus18), { -36, -33, -30, -27, -24, -21, -18, -15, -12, -9, -6, -3, 0, 3, 6, 9, 12, 15, 18 }, { "-36", nullptr, "-30", nullptr, "-24", nullptr, "-18", nullptr, "-12", nullptr, "-6", nullptr, "0", nullptr, "+6", nullptr, "+12", nullptr, "+18" }, std::vector<bool> (19, false) },
        { "LUFS", lufsMarks(), { -40, -35, -30, -25, -20, -15, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 0 }, { "40", nullptr, "30", nullptr, "20", nullptr, "10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0" }, std::vector<bool> (17, false) },
    };

    for (const auto& t : tables)
    {
        // The expected vectors are indexed by the table's size, so the lengths must match before
        // the loop.
        ASSERT_EQ (t.marks.size(), t.values.size()) << t.name;

        for (size_t i = 0; i < t.marks.size(); ++i)
        {
            const auto& m = t.marks[i];
            EXPECT_EQ (m.value, t.values[i]) << t.name << " mark " << i;
            EXPECT_EQ (m.red, t.red[i]) << t.name << " mark " << i;

            // A null label is a minor tick and is checked by pointer. Otherwise the text is
            // compared, since equal strings need not share storage.
            if (t.labels[i] == nullptr)
                EXPECT_EQ (m.label, nullptr) << t.name << " mark " << i;
            else
                EXPECT_STREQ (m.label, t.labels[i]) << t.name << " mark " << i;
        }
    }

    // Built once: a later call leaves the table a caller is walking where it is.
    const auto* heldVuMarks = vuMarks().data();
    const auto* heldLufsMarks = lufsMarks().data();
    const auto* heldEbuMarks = ppmMarks (ebu).data();
    EXPECT_EQ (vuMarks().data(), heldVuMarks);
    EXPECT_EQ (lufsMarks().data(), heldLufsMarks);
    EXPECT_EQ (ppmMarks (ebu).data(), heldEbuMarks);
    // Any PpmType outside the enum, -1 as well as 5, yields the very same DIN table object.
    EXPECT_EQ (&ppmMarks (din), &ppmMarks (static_cast<PpmType> (-1)));
}

TEST (MeterScales, MarksFallOnTheirReferencePositions)
{
    using namespace display;
    // Up to the knee the DIN marks step 0.25/3 per 10 dB, then 0.03 per dB: -1 falls at 0.55 and
    // +4 at 0.7.
    const double dinExpected[] = { 0.0, 0.25 / 3.0, 0.5 / 3.0, 0.25, 0.55, 0.7, 0.85, 1.0 };

    for (size_t i = 0; i < ppmMarks (din).size(); ++i)
        EXPECT_NEAR (ppmPos (ppmMarks (din)[i].value, din), dinExpected[i], 1e-12) << i;

    // EBU marks sit every 2 dB and BBC marks every 4 dB on a 24 dB span, so each lands on a
    // multiple of 1/12 of the arc.
    for (const auto type : { ebu, bbc })
        for (const auto& m : ppmMarks (type))
            EXPECT_NEAR (std::fmod (ppmPos (m.value, type) * 12.0, 1.0), 0.0, 1e-12) << m.value;

    EXPECT_NEAR (vuPos (vuMarks().front().value), 0.0708, 5e-5);
    EXPECT_EQ (vuPos (vuMarks().back().value), 1.0);
}

// What a dial scale is, its marks and where a reading in its unit falls:
// the one answer the dial, the graph and the readers ask for. Anything that
// is not a dial scale reads as VU.
TEST (MeterScales, DialScalesAnswerWhatTheyReadTheirMarksAndFractions)
{
    using namespace display;
    // For each scale id this gives the flags, the very table object and the fraction the scale's
    // own function returns.
    const struct
    {
        int scale;
        bool loudness, relative;
        const std::vector<Mark>& marks;
        double value, fraction;  // a reading in the scale's unit and where it falls
    } cases[] {
        { kScaleVu, false, false, vuMarks(), 1.0, vuPos (1.0) },
        { kScalePpmEbu, false, false, ppmMarks (ebu), 4.0, ppmPos (4.0, ebu) },
        { kScalePpmBbc, false, false, ppmMarks (bbc), -8.0, ppmPos (-8.0, bbc) },
        { kScalePpmDin, false, false, ppmMarks (din), -1.0, ppmPos (-1.0, din) },
        { kScaleLufs, true, false, lufsMarks(), -15.0, lufsPos (-15.0) },
        { kScaleEbuPlus9, true, true, relativeMarks (ebuPlus9), 3.0, relativePos (3.0, ebuPlus9) },
        { kScaleEbuPlus18, true, true, relativeMarks (ebuPlus18), -18.0, relativePos (-18.0, ebuPlus18) },
        { 7, false, false, vuMarks(), 1.0, vuPos (1.0) },
        { -1, false, false, vuMarks(), 1.0, vuPos (1.0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        EXPECT_EQ (isLoudness (c.scale), c.loudness);
        EXPECT_EQ (isRelative (c.scale), c.relative);
        // Addresses are compared, so marksOf must hand back the shared table and not a copy.
        EXPECT_EQ (&marksOf (c.scale), &c.marks);
        EXPECT_EQ (fractionOf (c.scale, c.value), c.fraction);
    }

    // Loudness in LUFS: on the relative scales its distance from the target,
    // and their marks lie at their LU from it.
    const auto target = -23.0;
    // LUFS readings pass straight through. The relative scales subtract the target, so -20 against
    // -23 sits at +3 LU and -41 sits at -18 LU.
    EXPECT_EQ (loudnessPos (kScaleLufs, -15.0, target), lufsPos (-15.0));
    EXPECT_EQ (loudnessPos (kScaleEbuPlus9, -20.0, target), relativePos (3.0, ebuPlus9));
    EXPECT_EQ (loudnessPos (kScaleEbuPlus18, -41.0, target), relativePos (-18.0, ebuPlus18));
    // markLoudness adds the target back to a relative mark: -18 becomes -41 LUFS and +18 becomes
    // -5 LUFS. A LUFS mark keeps its own value.
    EXPECT_EQ (markLoudness (kScaleLufs, lufsMarks().front(), target), -40.0);
    EXPECT_EQ (markLoudness (kScaleEbuPlus9, relativeMarks (ebuPlus9).front(), target), -41.0);
    EXPECT_EQ (markLoudness (kScaleEbuPlus18, relativeMarks (ebuPlus18).back(), target), -5.0);
}

TEST (MeterScales, OverloadZones)
{
    // Each zone starts at a mark's fraction: VU at 0 VU, EBU at +9 (21/24 = 0.875), BBC at 8 dB
    // (20/24) and DIN at the value labelled 0.
    EXPECT_EQ (display::overloadStart (0), zeroVu);
    EXPECT_EQ (display::overloadStart (1), 0.875);
    EXPECT_EQ (display::overloadStart (1), display::ppmPos (9.0, display::ebu));
    EXPECT_EQ (display::overloadStart (2), 0.8333333333333334);
    EXPECT_EQ (display::overloadStart (2), display::ppmPos (8.0, display::bbc));
    EXPECT_NEAR (display::overloadStart (3), display::ppmPos (9.0, display::din), 1e-15);
    // A negative start lies below any fraction the scale functions return, since those never go
    // under 0.
    EXPECT_LT (display::overloadStart (4), 0.0);
    EXPECT_LT (display::overloadStart (display::kScaleEbuPlus9), 0.0);
    EXPECT_LT (display::overloadStart (display::kScaleEbuPlus18), 0.0);
}

}  // namespace
