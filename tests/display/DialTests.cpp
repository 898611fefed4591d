/*
 * Tests the dial's layouts, its rendered pixels, its repaint rules and signed number texts. The
 * geometry tests call the layout functions and scalePoint directly and need no component. The
 * pixel tests paint a Dial in each theme and compare sampled pixels with palette colours or with
 * faceAt, which rebuilds the face gradient; if the dial's gradient changes, faceAt must change
 * with it. The repaint tests install a cached image that counts invalidations and check that each
 * setter repaints only when what it is handed differs from what the dial holds. The last tests
 * cover a theme switch during a paint and the number texts.
 */
#include "DialChanges.h"
#include "display/Dial.h"
#include "display/DialLayout.h"
#include "display/MeterScales.h"
#include "display/ScaleAngle.h"
#include "display/SignedText.h"
#include "look/Palette.h"
#include "support/PixelProbe.h"
#include "support/RepaintedArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace
{

// Pi over 180 as a float, so that degrees can be compared with scaleAngle's radians.
constexpr float degrees = 0.017453292f;

//==============================================================================
TEST (DialGeometry, FullFaceLayouts)
{
    // One layout's expected values: the size, whether readouts and their second line are shown,
    // then the strip's top, the arc's radius and centre, the label radius and the major and minor
    // tick lengths.
    struct Case
    {
        float w, h;
        bool readouts, details;
        float stripTop, radius, cx, cy, label, major, minor;
    };
    // In every case cy − radius = 54, so the arc's top sits 54 px below the top edge: 205.43 −
    // 151.43, 364.74 − 310.74 and 319.94 − 265.94. cx is always w / 2.
    const Case cases[] = {
        // Limited by the width: the arc's ends keep clear of the sides.
        { 300, 200, false, false, 170, 151.43f, 150, 205.43f, 171.43f, 9, 5 },
        // Limited by the height: the arc's ends keep clear of the strip.
        { 616, 236, true, false, 192, 310.74f, 308, 364.74f, 332.74f, 10, 6 },
        // A second line under the readouts: a taller strip, a smaller arc.
        { 616, 236, true, true, 176, 265.94f, 308, 319.94f, 287.94f, 10, 6 },
    };

    for (const auto& c : cases)
    {
        // The strip runs from stripTop to the bottom, so at 300 × 200 without readouts it is 200 −
        // 170 = 30 px high.
        const auto l = display::fullDialLayout (c.w, c.h, c.readouts, c.details);
        EXPECT_EQ (l.stripTop, c.stripTop) << c.w;
        EXPECT_EQ (l.stripHeight, c.h - c.stripTop) << c.w;
        EXPECT_NEAR (l.radius, c.radius, 0.01f) << c.w;
        EXPECT_EQ (l.cx, c.cx) << c.w;
        EXPECT_NEAR (l.cy, c.cy, 0.01f) << c.w;
        EXPECT_NEAR (l.labelRadius, c.label, 0.01f) << c.w;
        EXPECT_EQ (l.majorTick, c.major) << c.w;
        EXPECT_EQ (l.minorTick, c.minor) << c.w;

        // Arc top 54 px below the top edge, both ends at least 27 px above the strip.
        const auto end = display::scalePoint (l.cx, l.cy, l.radius, 0.0);
        // Fraction 0.5 is the arc's top because scaleAngle (0.5) is 0. Only the left end (fraction
        // 0) is checked, since the ±50° ends are symmetric about cx = w / 2.
        EXPECT_NEAR (display::scalePoint (l.cx, l.cy, l.radius, 0.5).y, 54.0f, 0.01f);
        EXPECT_LE (end.y, l.stripTop - 27.0f + 0.01f);
        EXPECT_GE (end.x, 34.0f - 0.01f);
    }

    // Three readouts share the 300 px strip as 100 px columns; a 72 px text width leaves 14 px on
    // each side. The row starts at 161, 5 px below the 156 px strip top that FaceGradientAndStrip
    // expects with readouts.
    const auto strip = display::readoutColumns (display::fullDialLayout (300, 200, true), 3);
    EXPECT_EQ (strip.columnWidth, 100.0f);
    EXPECT_EQ (strip.textWidth, 72.0f);
    EXPECT_EQ (strip.captionHeight, 13.0f);
    EXPECT_EQ (strip.rowTop, 161.0f);
    EXPECT_EQ (strip.rowHeight, 34.0f);
}

// The miniature's stroke factor s follows the height: 40 px gives 1 and 80 px gives 2, while 24 px
// still gives 1.
TEST (DialGeometry, MiniatureScalesWithHeight)
{
    struct Case
    {
        float w, h, s;
    };
    const Case cases[] = { { 100, 40, 1 }, { 200, 80, 2 }, { 60, 24, 1 } };

    for (const auto& c : cases)
    {
        const auto l = display::miniDialLayout (c.w, c.h);
        EXPECT_EQ (l.s, c.s) << c.h;
        EXPECT_EQ (l.cx, c.w / 2) << c.h;
        // cy = 0.14 h + radius puts the arc's top at 14 % of the height, e.g. 11.2 px on an 80 px
        // face.
        EXPECT_NEAR (l.cy, 0.14f * c.h + l.radius, 1e-4f) << c.h;
        // The arc's top at 14 % of the height, its ends at 86 % or inside 7 % margins.
        const auto end = display::scalePoint (l.cx, l.cy, l.radius, 1.0);
        EXPECT_NEAR (display::scalePoint (l.cx, l.cy, l.radius, 0.5).y, 0.14f * c.h, 1e-3f);
        EXPECT_LE (end.y, 0.86f * c.h + 1e-3f);
        EXPECT_LE (end.x, 0.93f * c.w + 1e-3f);
    }
}

// scaleAngle maps the fraction linearly onto −50° … +50°, so 0.75 lands halfway between the centre
// and the right end, at 25°.
TEST (DialGeometry, FractionToAngle)
{
    EXPECT_FLOAT_EQ (display::scaleAngle (0.0), -50.0f * degrees);
    EXPECT_FLOAT_EQ (display::scaleAngle (0.5), 0.0f);
    EXPECT_FLOAT_EQ (display::scaleAngle (1.0), 50.0f * degrees);
    EXPECT_FLOAT_EQ (display::scaleAngle (0.75), 25.0f * degrees);

    // Outside the scale (and for values owners never write) the ends hold.
    const auto left = display::scalePoint (100, 200, 100, 0.0);
    const auto right = display::scalePoint (100, 200, 100, 1.0);
    // Every value below 0, including −infinity and NaN, must land on the left end.
    for (const auto f : { -0.5, -1e9, -std::numeric_limits<double>::infinity(), std::nan ("") })
    {
        EXPECT_NEAR (display::scalePoint (100, 200, 100, f).x, left.x, 1e-3f) << f;
        EXPECT_NEAR (display::scalePoint (100, 200, 100, f).y, left.y, 1e-3f) << f;
    }
    // Values above 1, including +infinity, land on the right end.
    for (const auto f : { 7.0, std::numeric_limits<double>::infinity() })
    {
        EXPECT_NEAR (display::scalePoint (100, 200, 100, f).x, right.x, 1e-3f) << f;
        EXPECT_NEAR (display::scalePoint (100, 200, 100, f).y, right.y, 1e-3f) << f;
    }
    // The angle runs from the vertical, so the left end is the centre plus radius · (−sin 50°,
    // −cos 50°): with radius 100 at (100, 200) that is (23.40, 135.72).
    EXPECT_NEAR (left.x, 100 - 76.604444f, 1e-3f);
    EXPECT_NEAR (left.y, 200 - 64.278764f, 1e-3f);
    EXPECT_NEAR (right.x, 100 + 76.604444f, 1e-3f);
}

//==============================================================================
struct Themed : ::testing::TestWithParam<bool>
{
    // The theme is switched for the whole process before each test, and TearDown restores dark so
    // later tests start from the dark palette.
    void SetUp() override { look::setLightThemeForThisProcess (GetParam()); }
    void TearDown() override { look::setLightThemeForThisProcess (false); }

    // Reads whichever palette the current theme selects, so the expected colours follow the
    // parameter.
    static const look::Palette& p() { return look::palette(); }

    /** The face colour at row y of a face of height h (lighter at the bottom). */
    static juce::Colour faceAt (float y, float h)
    {
        // The light and dark faces use different end colours; the dark bottom is its face colour
        // brightened by 0.35.
        const auto light = GetParam();
        const auto bottom = light ? kLight.face : kDark.face.brighter (0.35f);
        const auto top = light ? juce::Colour (0xffeae9e5) : juce::Colour (0xff0a131c);
        // Sampled at the pixel's centre: row 0 of a 200 px face is 0.5 / 200 = 0.25 % of the way
        // from the top colour to the bottom one.
        return top.interpolatedWith (bottom, (y + 0.5f) / h);
    }
};

// Runs each Themed test once dark and once light, named "dark" and "light".
INSTANTIATE_TEST_SUITE_P (BothThemes, Themed, ::testing::Values (false, true),
                          [] (const ::testing::TestParamInfo<bool>& param) { return param.param ? "light" : "dark"; });

// A dial of the given size and scale with the primary needle hidden, so that probes see the face
// and the scale. Three empty readouts make the strip taller.
struct DialFixture
{
    Dial dial;

    DialFixture (int w, int h, int scale, bool withReadouts = false)
    {
        dial.setSize (w, h);
        changeFace (dial, [&] (DialFace& face) { face.scale = scale; });
        changeNeedles (dial, [&] (DialNeedles& n) { n.showNeedle = false; });
        if (withReadouts)
            dial.readouts = { Dial::Readout(), Dial::Readout(), Dial::Readout() };
    }

    display::DialLayout layout() const
    {
        // Recomputes the layout the dial uses: readouts present switches to the readouts layout.
        // It passes no second-line flag, so it fits only dials whose readouts have one line.
        return display::fullDialLayout ((float) dial.getWidth(), (float) dial.getHeight(), ! dial.readouts.empty());
    }

    // A point at any radius along the scale, not only on the arc, for probing needles and bands at
    // set distances from the centre.
    juce::Point<float> point (float radius, double f) const
    {
        const auto l = layout();
        return display::scalePoint (l.cx, l.cy, radius, f);
    }
};

TEST_P (Themed, FaceGradientAndStrip)
{
    for (const bool withReadouts : { false, true })
    {
        DialFixture f (300, 200, 0, withReadouts);
        const auto image = probe::render (f.dial);
        // 170 matches FullFaceLayouts' strip top without readouts; readouts raise it to 156.
        const auto stripTop = withReadouts ? 156 : 170;

        // The top row and the row just above the strip both follow the gradient; probe::near
        // allows small rounding differences.
        EXPECT_TRUE (probe::near (image.getPixelAt (150, 0), faceAt (0, 200))) << withReadouts;
        EXPECT_TRUE (probe::near (image.getPixelAt (3, stripTop - 1), faceAt ((float) stripTop - 1, 200))) << withReadouts;
        // The strip is filled flat, so its pixels must match the strip colour exactly, down to row
        // 197.
        EXPECT_EQ (image.getPixelAt (150, stripTop), p().strip) << withReadouts;
        EXPECT_EQ (image.getPixelAt (150, 197), p().strip) << withReadouts;
        // Rounded corners stay transparent.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << withReadouts;
        // Both opposite corners are checked, as each lies outside the rounded outline.
        EXPECT_EQ (image.getPixelAt (299, 199).getAlpha(), 0) << withReadouts;
    }

    // The miniature has no strip, so the gradient must run over the full 80 px, down to row 79.
    Dial mini;
    mini.mini = true;
    changeNeedles (mini, [&] (DialNeedles& n) { n.showNeedle = false; });
    mini.setSize (200, 80);
    const auto image = probe::render (mini);
    EXPECT_TRUE (probe::near (image.getPixelAt (100, 0), faceAt (0, 80)));
    EXPECT_TRUE (probe::near (image.getPixelAt (100, 79), faceAt (79, 80)));
    EXPECT_TRUE (probe::near (image.getPixelAt (3, 40), faceAt (40, 80)));  // no strip on the miniature
}

TEST_P (Themed, NeedlesInTheirColours)
{
    for (const bool withReadouts : { false, true })
    {
        // Four needles at distinct fractions: the primary at 0.2, the ghost at 0.4, the momentary
        // at 0.65 and the integrated at 0.85.
        DialFixture f (616, 236, 4, withReadouts);
        auto& d = f.dial;
        changeNeedles (d, [&] (DialNeedles& n) { n.showNeedle = n.showGhost = n.showMomentary = n.showIntegrated = true; n.needle = 0.2; n.ghost = 0.4; n.momentary = 0.65; n.integrated = 0.85; });
        const auto image = probe::render (d);
        // Each needle is probed at three radii, so a needle that is too short or is drawn only in
        // part fails.
        const auto R = f.layout().radius;

        for (const auto r : { 0.7f * R, 0.85f * R, 0.95f * R })
        {
            const auto face = faceAt (f.point (r, 0.4).y, 236);
            EXPECT_TRUE (probe::nearAround (image, f.point (r, 0.2), p().needle)) << r;
            // The ghost and momentary needles are drawn in the ghost colour over the face, so the
            // expected pixel is that blend, with tolerance 4.
            EXPECT_TRUE (probe::nearAround (image, f.point (r, 0.4), face.overlaidWith (p().ghost), 4)) << r;
            EXPECT_TRUE (probe::nearAround (image, f.point (r, 0.65), face.overlaidWith (p().ghost), 4)) << r;
            EXPECT_TRUE (probe::nearAround (image, f.point (r, 0.85), p().integrated)) << r;
            // Between the needles: bare face.
            EXPECT_TRUE (probe::near (probe::at (image, f.point (r, 0.3)), faceAt (f.point (r, 0.3).y, 236))) << r;
        }

        // Needles run from 0.28 R to R + 12.
        EXPECT_TRUE (probe::nearAround (image, f.point (R + 11, 0.2), p().needle));
        // At R + 15, past the needle's R + 12 tip, no pixel near the needle colour may appear,
        // even with tolerance 30.
        EXPECT_FALSE (probe::nearAround (image, f.point (R + 15, 0.2), p().needle, 30));
    }
}

TEST_P (Themed, PrimaryNeedleOnTopAndEndsHold)
{
    DialFixture f (300, 200, 0);
    auto& d = f.dial;
    // Both needles sit at 0.3; finding the needle colour there shows the primary is painted over
    // the integrated one.
    changeNeedles (d, [&] (DialNeedles& n) { n.showNeedle = n.showIntegrated = true; n.needle = n.integrated = 0.3; });
    const auto R = f.layout().radius;
    EXPECT_TRUE (probe::nearAround (probe::render (d), f.point (0.6f * R, 0.3), p().needle));

    changeNeedles (d, [&] (DialNeedles& n) { n.showIntegrated = false; });
    // Out-of-range needle values are drawn at the scale's ends, as scalePoint clamps them.
    for (const auto& [value, end] : { std::pair { -0.5, 0.0 }, std::pair { 7.0, 1.0 } })
    {
        changeNeedles (d, [&] (DialNeedles& n) { n.needle = value; });
        EXPECT_TRUE (probe::nearAround (probe::render (d), f.point (0.6f * R, end), p().needle)) << value;
    }
}

TEST_P (Themed, GhostOnlyWhenClearOfTheNeedle)
{
    for (const bool isMini : { false, true })
    {
        Dial d;
        d.setSize (isMini ? 200 : 300, isMini ? 80 : 200);
        d.mini = isMini;
        changeNeedles (d, [&] (DialNeedles& n) { n.showNeedle = false; n.showGhost = true; n.needle = 0.25; });

        // These layouts match the sizes set on d above; the ghost is probed at 0.6 R on the full
        // face and 0.7 R on the miniature.
        const auto l = display::fullDialLayout (300, 200, false);
        const auto m = display::miniDialLayout (200, 80);
        const auto where = [&] (double f) {
            return isMini ? display::scalePoint (m.cx, m.cy, 0.7f * m.radius, f) : display::scalePoint (l.cx, l.cy, 0.6f * l.radius, f);
        };
        const auto height = isMini ? 80.0f : 200.0f;

        struct Case
        {
            double ghost;
            bool shown;
        };
        for (const auto c : { Case { 0.252, false }, Case { 0.2, false }, Case { 0.26, true } })
        {
            changeNeedles (d, [&] (DialNeedles& n) { n.ghost = c.ghost; });
            const auto image = probe::render (d);
            const auto face = faceAt (where (c.ghost).y, height);
            EXPECT_EQ (probe::nearAround (image, where (c.ghost), face.overlaidWith (p().ghost), 4), c.shown)
                << "mini " << isMini << " ghost " << c.ghost;
        }

        // Far from the needle at 0.9, showGhost false must still leave bare face.
        changeNeedles (d, [&] (DialNeedles& n) { n.ghost = 0.9; n.showGhost = false; });
        EXPECT_TRUE (probe::near (probe::at (probe::render (d), where (0.9)), faceAt (where (0.9).y, height))) << isMini;
    }
}

// Runs over every scale from VU to LU +18; only scales before kScaleLufs carry an overload zone.
TEST_P (Themed, OverloadArcAndSignsPerScale)
{
    for (int scale = display::kScaleVu; scale <= display::kScaleEbuPlus18; ++scale)
    {
        DialFixture f (300, 200, scale);
        const auto image = probe::render (f.dial);
        const auto l = f.layout();
        // The overload zone and the tolerance band are painted on a ring 4 px outside the arc.
        const auto arc = l.radius + 4.0f;
        const auto hasZone = scale < display::kScaleLufs;  // none on the loudness scales

        // 0.955, near the top end, lies inside every overload zone that exists and is never the
        // overload colour on the loudness scales.
        EXPECT_EQ (probe::at (image, f.point (arc, 0.955)) == p().overload, hasZone) << scale;

        if (hasZone)
        {
            // Probing 0.03 on each side of overloadStart checks where the zone begins, not only
            // that it exists.
            const auto start = display::overloadStart (scale);
            EXPECT_EQ (probe::at (image, f.point (arc, start + 0.03)), p().overload) << scale;
            EXPECT_NE (probe::at (image, f.point (arc, start - 0.03)), p().overload) << scale;
        }

        // VU and LUFS print their minus sign once, left of the scale's end; VU
        // also a plus sign right of its end. The PPM and relative loudness
        // labels carry their own signs.
        const auto left = scale == 0 ? juce::Point<float> (l.cx - l.labelRadius * 0.68098348f, l.cy - l.labelRadius * 0.73229879f)
                                     : f.point (l.labelRadius, 0.0);
        const auto right = f.point (l.labelRadius, 1.0);
        // For VU the left point is taken along a unit direction (0.68098² + 0.73230² = 1) whose
        // horizontal part is below sin 50° = 0.766, so it lies inside the scale's left end. The
        // sign areas are small boxes below and beside the end labels.
        const auto minusArea = juce::Rectangle<float> (left.x - 18, left.y + 7, 12, 6).toNearestInt();
        const auto plusArea = juce::Rectangle<float> (right.x + 8, right.y + 7, 8, 6).toNearestInt();
        // Counts pixels in the minus area that differ from the face gradient by more than 12, that
        // is, any ink.
        int ink = 0;
        for (int y = minusArea.getY(); y < minusArea.getBottom(); ++y)
            for (int x = minusArea.getX(); x < minusArea.getRight(); ++x)
                ink += probe::near (image.getPixelAt (x, y), faceAt ((float) y, 200), 12) ? 0 : 1;
        // Ink left of the scale is expected only for scales 0 and 4.
        EXPECT_EQ (ink > 0, scale == 0 || scale == 4) << scale;
        // The plus sign is drawn in the overload colour, and only on scale 0.
        EXPECT_EQ (probe::countNear (image, plusArea, p().overload, 40) > 0, scale == 0) << scale;
    }
}

// The delivery target on the loudness scales: its tolerance band where VU
// and PPM have their overload zone, and its mark across the arc, on the full
// face and the miniature; nothing in the target's colour without them.
TEST_P (Themed, TargetMarkAndToleranceBandInTheTargetColour)
{
    for (const auto scale : { display::kScaleLufs, display::kScaleEbuPlus9, display::kScaleEbuPlus18 })
    {
        DialFixture f (300, 200, scale);
        // Band 0.60 … 0.70 with the mark in its middle at 0.65.
        changeFace (f.dial, [&] (DialFace& face) { face.bandFrom = 0.60; face.bandTo = 0.70; face.targetMark = 0.65; });
        const auto image = probe::render (f.dial);
        const auto r = f.layout().radius;

        // Two fractions inside the band and two just outside it, all on the ring 4 px outside the
        // arc.
        for (const auto& [fraction, inBand] : { std::pair (0.62, true), std::pair (0.68, true), std::pair (0.57, false), std::pair (0.73, false) })
            EXPECT_EQ (probe::at (image, f.point (r + 4.0f, fraction)) == p().target, inBand) << scale << " at " << fraction;

        // The mark is drawn across the arc, so 3 px inside the radius it shows at 0.65 and not at
        // 0.55.
        EXPECT_TRUE (probe::nearAround (image, f.point (r - 3.0f, 0.65), p().target, 40)) << scale;
        EXPECT_FALSE (probe::nearAround (image, f.point (r - 3.0f, 0.55), p().target, 40)) << scale;

        // A default face draws nothing in the target colour anywhere.
        DialFixture none (300, 200, scale);
        const auto plain = probe::render (none.dial);
        EXPECT_EQ (probe::countNear (plain, plain.getBounds(), p().target, 40), 0) << scale;
    }

    Dial mini;
    mini.mini = true;
    changeNeedles (mini, [&] (DialNeedles& n) { n.showNeedle = false; });
    mini.setSize (200, 80);
    changeFace (mini, [&] (DialFace& face) { face.scale = display::kScaleEbuPlus9; face.bandFrom = 0.60; face.bandTo = 0.70; });
    const auto l = display::miniDialLayout (200.0f, 80.0f);
    const auto image = probe::render (mini);
    // On the miniature the band lies at radius + 2 s, which is radius + 4 at s = 2.
    EXPECT_EQ (probe::at (image, display::scalePoint (l.cx, l.cy, l.radius + 2.0f * l.s, 0.65)), p().target);
    EXPECT_NE (probe::at (image, display::scalePoint (l.cx, l.cy, l.radius + 2.0f * l.s, 0.75)), p().target);
}

TEST_P (Themed, MiniatureStrokesScale)
{
    // The overload band lies R + 0.25 … R + 2.75 at s = 1 and R + 0.5 … R + 5.5 at s = 2.
    for (const auto& [w, h, inBand] : { std::tuple { 100, 40, false }, std::tuple { 200, 80, true } })
    {
        Dial d;
        d.mini = true;
        changeNeedles (d, [&] (DialNeedles& n) { n.showNeedle = false; });
        d.setSize (w, h);
        const auto l = display::miniDialLayout ((float) w, (float) h);
        const auto image = probe::render (d);
        const auto at = [&] (float r, double f) { return probe::at (image, display::scalePoint (l.cx, l.cy, r, f)); };

        // R + 1.5 s lies inside the band at both sizes: R + 1.5 and R + 3.
        EXPECT_EQ (at (l.radius + 1.5f * l.s, 0.95), p().overload) << h;
        // R + 4.2 is past R + 2.75 at s = 1 but short of R + 5.5 at s = 2, so it is in the band
        // only on the larger miniature.
        EXPECT_EQ (at (l.radius + 4.2f, 0.95) == p().overload, inBand) << h;
        // The scale arc itself is drawn in the accent colour.
        EXPECT_TRUE (probe::nearAround (image, display::scalePoint (l.cx, l.cy, l.radius, 0.3), p().accent, 40)) << h;

        // On scale 4 the top end, at 0.97, must not be drawn in the overload colour.
        changeFace (d, [&] (DialFace& face) { face.scale = 4; });
        EXPECT_NE (probe::at (probe::render (d), display::scalePoint (l.cx, l.cy, l.radius + 1.5f * l.s, 0.97)), p().overload) << h;
    }
}

TEST_P (Themed, ReadoutStrip)
{
    DialFixture f (300, 200, 0);
    f.dial.channelLabel = "L";
    f.dial.scaleLabel = "VU";

    // Without readouts the strip shows the two labels.
    const auto labels = probe::render (f.dial);
    // Areas near the strip's two ends, where the channel and scale labels appear when there are no
    // readouts.
    const juce::Rectangle<int> leftOfStrip (10, 172, 20, 26), rightOfStrip (260, 172, 30, 26);
    EXPECT_GT (probe::countNear (labels, leftOfStrip, p().text, 40), 0);
    EXPECT_GT (probe::countNear (labels, rightOfStrip, p().dimText, 40), 0);

    const auto red = juce::Colour (0xffff0000);
    // Only the middle readout has a value, so the outer columns hold nothing but the strip and
    // separators.
    f.dial.readouts = { { "", "", "", red }, { "", "88.8", "", red }, { "", "", "", red } };
    const auto image = probe::render (f.dial);
    // Separators are dim text at 35 % opacity over the strip.
    const auto separator = p().strip.overlaidWith (p().dimText.withAlpha (0.35f));

    // Column borders at 100 and 200 for three 100 px columns.
    for (const int x : { 100, 200 })
    {
        EXPECT_TRUE (probe::near (image.getPixelAt (x, 178), separator, 2)) << x;
        // The separator is one pixel wide: the pixel to its left is bare strip.
        EXPECT_EQ (image.getPixelAt (x - 1, 178), p().strip) << x;
        // 5 px below the 156 px strip top lies within the separator's 8 px margin, so it is bare
        // strip.
        EXPECT_EQ (image.getPixelAt (x, 156 + 5), p().strip) << x;  // the separator keeps 8 px from the edges
    }
    EXPECT_EQ (image.getPixelAt (50, 178), p().strip);
    // The value is drawn in its readout's colour within the middle column's 72 px text width, from
    // x = 114.
    EXPECT_GT (probe::countNear (image, { 114, 170, 72, 26 }, red, 40), 0);                          // the value in its own colour
    // With readouts present the labels are not drawn.
    EXPECT_EQ (probe::countNear (image, leftOfStrip.withY (162).withHeight (34), p().text, 40), 0);  // no labels
}

TEST_P (Themed, ReadoutSecondLineAndColumnTooltips)
{
    DialFixture f (300, 200, 0);
    const auto red = juce::Colour (0xffff0000), blue = juce::Colour (0xff0000ff);
    // Each readout here also carries a second caption, a second value in its own colour and, last,
    // a tooltip text.
    f.dial.readouts = { { "", "", "", red, "", "", blue, "a" },
                        { "", "88.8", "", red, "MAX", "88.8", blue, "b" },
                        { "", "", "", red, "", "", blue, "c" } };
    const auto image = probe::render (f.dial);

    // A 60 px strip: caption from 145, the number from 158, the second line from 179.
    EXPECT_NE (image.getPixelAt (50, 139), p().strip);
    // The second line grows the strip to 60 px, from row 140.
    EXPECT_EQ (image.getPixelAt (50, 140), p().strip);
    const juce::Rectangle<int> valueRow (114, 158, 72, 21), secondLine (114, 179, 72, 16);
    EXPECT_GT (probe::countNear (image, valueRow, red, 40), 0);
    // The first-line value keeps its own colour and the second-line value keeps its own; neither
    // row shows the other's.
    EXPECT_EQ (probe::countNear (image, valueRow, blue, 40), 0);
    EXPECT_GT (probe::countNear (image, secondLine, blue, 40), 0);
    EXPECT_GT (probe::countNear (image, secondLine.withWidth (20), p().dimText, 40), 0);  // "MAX"
    EXPECT_EQ (probe::countNear (image, secondLine, red, 40), 0);

    // Tooltips are looked up by column, across the strip's full height from row 140 to the bottom.
    EXPECT_EQ (f.dial.tooltipAt ({ 10, 199 }), "a");
    EXPECT_EQ (f.dial.tooltipAt ({ 150, 141 }), "b");
    EXPECT_EQ (f.dial.tooltipAt ({ 299, 190 }), "c");
    EXPECT_EQ (f.dial.tooltipAt ({ 150, 139 }), "") << "above the strip";
    f.dial.mini = true;
    EXPECT_EQ (f.dial.tooltipAt ({ 150, 190 }), "") << "the miniature has no readouts";
}

//==============================================================================
/** Counts invalidations, which is what Component::repaint() turns into. */
struct RepaintCounter : juce::CachedComponentImage
{
    // Points at the test's counter, which must outlive the dial: the component owns this image and
    // deletes it.
    int* count;
    explicit RepaintCounter (int& c) : count (&c) {}
    void paint (juce::Graphics&) override {}
    // Every invalidation counts as one repaint, whatever its area.
    bool invalidateAll() override
    {
        ++*count;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++*count;
        return true;
    }
    void releaseResources() override {}
};

TEST (Dial, SetReadoutsRepaintsOnlyOnChange)
{
    int repaints = 0;
    Dial d;
    d.setSize (300, 200);
    // Made visible because JUCE ignores repaint requests from an invisible component. The counter
    // is installed after setSize, so resizing is not counted.
    d.setVisible (true);
    d.setCachedComponentImage (new RepaintCounter (repaints));

    const std::vector<Dial::Readout> list { { "TRUE PEAK", kMinus + "1.0", "dBTP", juce::Colours::red },
                                            { "LEVEL", "0.0", "VU", juce::Colours::white } };
    // The first list differs from the dial's empty readouts, so it must repaint; the same list
    // again must not.
    d.setReadouts (list);
    EXPECT_GT (repaints, 0);
    const auto afterFirst = repaints;
    d.setReadouts (list);
    EXPECT_EQ (repaints, afterFirst);

    struct Change
    {
        const char* what;
        std::function<void (std::vector<Dial::Readout>&)> apply;
    };
    // Each change touches a single field or the list's length; an alpha of 0.99 shows that even a
    // slight colour change counts.
    const Change changes[] = {
        { "colour", [] (auto& l) { l[1].colour = juce::Colours::white.withAlpha (0.99f); } },
        { "caption", [] (auto& l) { l[0].caption = "HELD"; } },
        { "value", [] (auto& l) { l[0].value = kMinus + "1.1"; } },
        { "unit", [] (auto& l) { l[0].unit = "LUFS"; } },
        { "length", [] (auto& l) { l.pop_back(); } },
        { "cleared", [] (auto& l) { l.clear(); } },
    };

    for (const auto& change : changes)
    {
        // Reset to the base list before each change, so every change is compared against the same
        // list.
        d.setReadouts (list);
        const auto before = repaints;
        auto changed = list;
        change.apply (changed);
        d.setReadouts (changed);
        EXPECT_GT (repaints, before) << change.what;
        // The dial must also store the changed list, not only repaint.
        EXPECT_EQ (d.readouts, changed) << change.what;
    }
}

// Each frame hands the dial all its needles: it takes them, and repaints
// when any of them moved, appeared or went, and only then.
TEST (Dial, SetNeedlesRepaintsOnlyOnChange)
{
    int repaints = 0;
    Dial d;
    d.setSize (300, 200);
    d.setVisible (true);
    d.setCachedComponentImage (new RepaintCounter (repaints));

    DialNeedles needles;
    needles.needle = 0.3;
    needles.ghost = 0.6;
    needles.momentary = 0.4;
    needles.integrated = 0.5;
    needles.showGhost = needles.showMomentary = true;  // the integrated needle hidden

    struct Change
    {
        const char* what;
        std::function<void (DialNeedles&)> apply;
    };
    const Change changes[] = {
        { "needle moves", [] (auto& n) { n.needle = 0.31; } },
        { "ghost moves", [] (auto& n) { n.ghost = 0.59; } },
        { "momentary moves", [] (auto& n) { n.momentary = 0.41; } },
        { "needle goes", [] (auto& n) { n.showNeedle = false; } },
        { "ghost goes", [] (auto& n) { n.showGhost = false; } },
        { "momentary goes", [] (auto& n) { n.showMomentary = false; } },
        { "integrated appears", [] (auto& n) { n.showIntegrated = true; } },
    };

    for (const auto& change : changes)
    {
        // Set once to the base, then again: only the second call must leave the count unchanged.
        d.setNeedles (needles);
        const auto before = repaints;
        d.setNeedles (needles);
        EXPECT_EQ (repaints, before) << "the same needles again, before " << change.what;

        auto changed = needles;
        change.apply (changed);
        d.setNeedles (changed);
        EXPECT_GT (repaints, before) << change.what;
        // needles() returns exactly what was handed, hidden needles included.
        EXPECT_TRUE (d.needles() == changed) << change.what;
    }
}

// Each frame hands the dial its face: it takes it, and repaints when the
// scale, the target's mark or band or the name under the arc changed, and
// only then.
TEST (Dial, SetFaceRepaintsOnlyOnChange)
{
    int repaints = 0;
    Dial d;
    d.setSize (300, 200);
    d.setVisible (true);
    d.setCachedComponentImage (new RepaintCounter (repaints));

    // Fields in order: scale, target mark 0.65, band 0.6 … 0.7 and the name under the arc.
    const DialFace face { display::kScaleEbuPlus9, 0.65, 0.6, 0.7, "LU +9" };
    const struct
    {
        const char* what;
        std::function<void (DialFace&)> apply;
    } changes[] = {
        { "scale", [] (auto& f) { f.scale = display::kScaleEbuPlus18; } },
        { "target mark", [] (auto& f) { f.targetMark = 0.66; } },
        { "band's start", [] (auto& f) { f.bandFrom = 0.59; } },
        { "band's end", [] (auto& f) { f.bandTo = 0.71; } },
        { "scale name", [] (auto& f) { f.scaleName = "LU +18"; } },
    };

    for (const auto& change : changes)
    {
        d.setFace (face);
        const auto before = repaints;
        // setFace returns whether the face changed, and is false exactly when no repaint follows.
        EXPECT_FALSE (d.setFace (face)) << "the same face again, before the " << change.what;
        EXPECT_EQ (repaints, before) << "the same face again, before the " << change.what;

        auto changed = face;
        change.apply (changed);
        EXPECT_TRUE (d.setFace (changed)) << change.what;
        EXPECT_GT (repaints, before) << change.what;
        EXPECT_TRUE (d.face() == changed) << change.what;
    }
}

/** The software renderer, with the process's theme switched to light just
    after the first shape (the face) is filled: what a switch on the message
    thread does to a miniature the host is painting on its own thread. */
struct ThemeSwitchingRenderer : juce::LowLevelGraphicsSoftwareRenderer
{
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    // Fills as usual, then switches the process to the light theme once, right after the first
    // fill.
    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
    {
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
        // Only the first fill switches; later fills find the theme already light.
        if (! look::lightTheme())
            look::setLightTheme (true);
    }
};

TEST (Dial, ThemeSwitchDuringAPaintKeepsOnePalette)
{
    for (const bool isMini : { false, true })
    {
        // Each pass starts dark, since the previous pass left the theme light.
        look::setLightTheme (false);
        Dial d;
        d.mini = isMini;
        d.setSize (300, isMini ? 80 : 200);
        changeNeedles (d, [&] (DialNeedles& n) { n.needle = 0.5; });

        // A transparent software image, painted directly through the switching renderer instead of
        // probe::render.
        juce::Image image (juce::Image::ARGB, d.getWidth(), d.getHeight(), true, juce::SoftwareImageType());
        {
            ThemeSwitchingRenderer context (image);
            juce::Graphics g (context);
            d.paint (g);
        }
        // Checks the switch happened; otherwise the needle check below proves nothing.
        ASSERT_TRUE (look::lightTheme()) << "the theme switched during the paint";

        const auto full = display::fullDialLayout (300, 200, false);
        const auto mini = display::miniDialLayout (300, 80);
        const auto needle = isMini ? display::scalePoint (mini.cx, mini.cy, 0.7f * mini.radius, 0.5)
                                   : display::scalePoint (full.cx, full.cy, 0.6f * full.radius, 0.5);
        // The needle drawn after the switch must still be in the dark colour: the paint keeps the
        // palette it started with.
        EXPECT_TRUE (probe::nearAround (image, needle, kDark.needle)) << "mini " << isMini;
        EXPECT_FALSE (probe::nearAround (image, needle, kLight.needle, 40)) << "mini " << isMini;
    }
    // Leaves the process dark for later tests.
    look::setLightTheme (false);
}

TEST (SignedText, Formats)
{
    struct Case
    {
        double value;
        bool plus;
        juce::String expected;
    };
    // Values that round to 0.0 show no sign, even with a plus asked for; halves round away from
    // zero, e.g. 2.25 gives +2.3.
    const Case cases[] = {
        { -0.04, true, "0.0" },
        { 0.04, true, "0.0" },
        { 0.0, true, "0.0" },
        { -0.0, false, "0.0" },
        { 0.06, true, "+0.1" },
        { 0.06, false, "0.1" },
        { -12.345, false, kMinus + "12.3" },
        { -0.05, false, kMinus + "0.1" },  // halves away from zero
        { 2.25, true, "+2.3" },
        { 12.0, false, "12.0" },
        { 123456789.0, false, "123456789.0" },  // never scientific
    };

    for (const auto& c : cases)
        EXPECT_EQ (signedText (c.value, c.plus), c.expected) << c.value << " " << c.plus;

    // kMinus is the single character U+2212, not an ASCII hyphen.
    EXPECT_EQ (kMinus.length(), 1);
    EXPECT_EQ (kMinus[0], (juce::juce_wchar) 0x2212);
    // withMinusSign turns a leading hyphen into kMinus and leaves a plus sign as it is.
    EXPECT_EQ (withMinusSign ("-12"), kMinus + "12");
    EXPECT_EQ (withMinusSign ("+4"), "+4");
}

}  // namespace
