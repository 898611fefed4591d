#include "display/LoudnessGraph.h"
#include "display/MeterScales.h"
#include "look/Palette.h"
#include "support/PixelProbe.h"
#include "support/RepaintedArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Entry = LoudnessGraph::Entry;

constexpr float kNoValue = -100.0f;

// The size the LUFS dial's face has in the window at 100 %.
constexpr int kWidth = 616, kHeight = 176;

std::vector<Entry> steady (int count, float shortTerm, float truePeak = 0.1f)
{
    return std::vector<Entry> ((size_t) count, Entry { shortTerm, shortTerm, truePeak });
}

void append (LoudnessGraph& graph, const std::vector<Entry>& entries)
{
    graph.append (entries.data(), entries.size());
}

juce::Image picture (LoudnessGraph& graph, float scale)
{
    return probe::render (juce::roundToInt (kWidth * scale), juce::roundToInt (kHeight * scale), [&] (juce::Graphics& g) {
        g.addTransform (juce::AffineTransform::scale (scale));
        graph.paint (g);
    });
}

/** The middle row of the pixels near the colour in a column of the plot, in
    component pixels; negative when there are none. */
float lineRowIn (const juce::Image& image, const LoudnessGraph& graph, float column, juce::Colour colour, float scale)
{
    const auto area = graph.plotArea();
    const auto x = (int) std::floor (column * scale);
    float sum = 0;
    int count = 0;

    for (auto y = (int) std::ceil (area.getY() * scale); y < (int) (area.getBottom() * scale); ++y)
        if (probe::near (image.getPixelAt (x, y), colour, 24))
        {
            sum += (float) y + 0.5f;
            ++count;
        }

    return count == 0 ? -1.0f : sum / (float) count / scale;
}

LoudnessGraph::Axes axesFor (int scale, int spanMinutes = 1)
{
    LoudnessGraph::Axes a;
    a.scale = scale;
    a.spanMinutes = spanMinutes;
    return a;
}

struct ThemeScope
{
    explicit ThemeScope (bool light) { look::setLightThemeForThisProcess (light); }
    ~ThemeScope() { look::setLightThemeForThisProcess (false); }
};

//==============================================================================
// A programme of 20 s at −23 LUFS, 20 s at −17 and 20 s beyond the scale's
// end, on each scale around the EBU R128 target (−23 LUFS), in both themes
// and at two device scales. The fractions are the scales' own definitions:
// absolute −40…−20 over the first 20 %, −20…−10 over the next 20 %; EBU +9
// −18…+9 LU and EBU +18 −36…+18 LU, both linear.
TEST (LoudnessGraph, ShortTermLineAtTheScalesHeightClampedAtItsEdges)
{
    const struct
    {
        int scale;
        double at23, at17;
        float beyond;
        double beyondFraction;
    } cases[] {
        { display::kScaleLufs, 0.17, 0.26, -60.0f, 0.0 },
        { display::kScaleEbuPlus9, 18.0 / 27.0, 24.0 / 27.0, -5.0f, 1.0 },
        { display::kScaleEbuPlus18, 36.0 / 54.0, 42.0 / 54.0, -70.0f, 0.0 },
    };

    for (const auto light : { false, true })
        for (const auto scale : { 1.0f, 2.0f })
            for (const auto& c : cases)
            {
                SCOPED_TRACE (juce::String (light ? "light " : "dark ") + juce::String (scale) + "x scale " + juce::String (c.scale));
                const ThemeScope theme (light);
                LoudnessGraph graph;
                graph.setBounds (0, 0, kWidth, kHeight);
                graph.setVisible (true);
                graph.setVisible (true);
                graph.setAxes (axesFor (c.scale));
                append (graph, steady (200, -23.0f));
                append (graph, steady (200, -17.0f));
                append (graph, steady (200, c.beyond));

                const auto image = picture (graph, scale);
                const auto needle = look::palette().needle;

                for (const auto& [age, fraction] : { std::pair { 500.0, c.at23 }, std::pair { 300.0, c.at17 }, std::pair { 100.0, c.beyondFraction } })
                {
                    SCOPED_TRACE (age);
                    const auto row = lineRowIn (image, graph, graph.columnOfAge (age), needle, scale);
                    ASSERT_GT (row, 0.0f);
                    EXPECT_NEAR (row, graph.rowOf (fraction), 1.0f / scale);
                }

                // The edges lie inside the plot.
                EXPECT_GT (graph.rowOf (1.0), graph.plotArea().getY());
                EXPECT_LT (graph.rowOf (0.0), graph.plotArea().getBottom());
            }
}

// The band spans the target's tolerance, in the target colour over the
// face; a true peak above the target's ceiling is marked in red along the
// top over its own 100 ms, and one below it is not.
TEST (LoudnessGraph, TargetBandAndTruePeakMarks)
{
    LoudnessGraph graph;
    graph.setBounds (0, 0, kWidth, kHeight);
    graph.setVisible (true);
    auto axes = axesFor (display::kScaleEbuPlus9);
    axes.target = -14.0;  // streaming: ± 1 LU, ceiling −1 dBTP
    axes.tolerance = 1.0;
    axes.ceiling = -1.0;
    graph.setAxes (axes);

    auto programme = steady (600, kNoValue, 0.5f);  // −6 dBTP
    for (auto i = 290; i < 300; ++i)
        programme[(size_t) i].truePeak = 0.95f;  // −0.45 dBTP
    for (auto i = 100; i < 110; ++i)
        programme[(size_t) i].truePeak = 0.88f;  // −1.1 dBTP: below
    append (graph, programme);

    const auto image = picture (graph, 1.0f);
    const auto& p = look::palette();
    const auto column = graph.columnOfAge (450);
    const auto nearer = [] (juce::Colour c, juce::Colour to, juce::Colour than) {
        const auto distance = [] (juce::Colour a, juce::Colour b) {
            return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
        };
        return distance (c, to) < distance (than, to);
    };

    // Inside the band (its edges 1 LU either side) and 2 LU from the target, outside it.
    const auto inside = probe::at (image, { column, graph.rowOf ((18.0 + 0.6) / 27.0) });
    for (const auto outsideLu : { -2.0, 2.0 })
    {
        const auto outside = probe::at (image, { column, graph.rowOf ((18.0 + outsideLu) / 27.0) });
        EXPECT_TRUE (nearer (inside, p.target, outside)) << inside.toDisplayString (false) << " " << outside.toDisplayString (false);
    }

    const auto top = graph.plotArea().getY() + 1.5f;
    const auto loud = probe::at (image, { graph.columnOfAge (305), top });
    EXPECT_TRUE (probe::near (loud, p.overload, 8)) << loud.toDisplayString (false);
    for (const auto quiet : { 495.0, 400.0, 200.0 })
        EXPECT_FALSE (probe::near (probe::at (image, { graph.columnOfAge (quiet), top }), p.overload, 60)) << quiet;
}

// Values without a loudness (−100: silence, too little audio, a restart)
// and values that are not finite leave gaps; the line goes on either side.
TEST (LoudnessGraph, GapsWhereThereIsNoValue)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    LoudnessGraph graph;
    graph.setBounds (0, 0, kWidth, kHeight);
    graph.setVisible (true);
    graph.setAxes (axesFor (display::kScaleLufs));

    append (graph, steady (150, -20.0f));
    append (graph, steady (100, kNoValue));
    append (graph, { { nan, nan, nan }, { inf, inf, inf }, { -inf, -inf, -inf } });
    append (graph, steady (100, -150.0f));
    append (graph, steady (47, nan, nan));
    append (graph, steady (200, -20.0f));

    const auto image = picture (graph, 1.0f);
    const auto needle = look::palette().needle;
    for (const auto age : { 240.0, 320.0, 400.0 })
        EXPECT_LT (lineRowIn (image, graph, graph.columnOfAge (age), needle, 1.0f), 0.0f) << age;
    for (const auto age : { 100.0, 520.0 })
        EXPECT_NEAR (lineRowIn (image, graph, graph.columnOfAge (age), needle, 1.0f), graph.rowOf (0.2), 1.0f) << age;
}

// A span change draws the same history again: a minute fills the whole
// plot at a span of one minute, and its right fifth at five.
TEST (LoudnessGraph, SpanChangeDrawsTheHistoryAgain)
{
    LoudnessGraph graph;
    graph.setBounds (0, 0, kWidth, kHeight);
    graph.setVisible (true);
    graph.setAxes (axesFor (display::kScaleLufs, 1));
    append (graph, steady (600, -23.0f));

    const auto needle = look::palette().needle;
    const auto area = graph.plotArea();
    const auto lineAt = [&] (const juce::Image& image, float part) {
        return lineRowIn (image, graph, area.getX() + part * area.getWidth(), needle, 1.0f) > 0.0f;
    };

    auto image = picture (graph, 1.0f);
    EXPECT_TRUE (lineAt (image, 0.1f));
    EXPECT_TRUE (lineAt (image, 0.5f));

    graph.setAxes (axesFor (display::kScaleLufs, 5));
    image = picture (graph, 1.0f);
    EXPECT_FALSE (lineAt (image, 0.1f));
    EXPECT_FALSE (lineAt (image, 0.75f));
    EXPECT_TRUE (lineAt (image, 0.85f));
    EXPECT_TRUE (lineAt (image, 0.99f));
}

// New values move the kept lines by whole device columns and draw only the
// columns they reach: the window repaints the plot (or, while no column is
// added, its right end) and the picture is the one a whole drawing of the
// same history gives.
TEST (LoudnessGraph, NewValuesDrawOnlyTheirColumnsAndMatchAWholeDrawing)
{
    std::vector<Entry> programme;
    for (int i = 0; i < 2240; ++i)
    {
        const auto lufs = -23.0f + 8.0f * (float) std::sin (i * 0.013) + (i % 7 == 0 ? 3.0f : 0.0f);
        programme.push_back ({ lufs + 2.0f, i % 300 < 20 ? kNoValue : lufs, i % 97 == 0 ? 1.2f : 0.3f });
    }

    for (const auto span : { 1, 60 })
        for (const auto scale : { 1.0f, 1.5f })
        {
            SCOPED_TRACE (juce::String (span) + " min at " + juce::String (scale));
            auto axes = axesFor (display::kScaleEbuPlus18, span);
            axes.showMomentary = true;

            LoudnessGraph growing;
            growing.setBounds (0, 0, kWidth, kHeight);
            growing.setVisible (true);
            growing.setAxes (axes);
            growing.append (programme.data(), 2000);
            picture (growing, scale);
            const auto draws = growing.plotDrawCount();

            auto* repainted = new RepaintedArea();
            growing.setCachedComponentImage (repainted);
            int wholePlotRepaints = 0;
            for (size_t i = 2000; i < programme.size(); ++i)
            {
                repainted->region.clear();
                growing.append (&programme[i], 1);
                const auto bounds = repainted->region.getBounds();
                EXPECT_TRUE (growing.plotArea().getSmallestIntegerContainer().expanded (2).contains (bounds)) << bounds.toString();
                wholePlotRepaints += bounds.getWidth() > 24 ? 1 : 0;
                if (i % 8 == 0)
                    picture (growing, scale);
            }
            EXPECT_EQ (growing.plotDrawCount(), draws);
            // An hour over 558 device columns (837 at 1.5 ×): a column every 6.5 s
            // (4.3 s), so the 240 values add at most 4 (6).
            if (span == 60)
            {
                EXPECT_LE (wholePlotRepaints, scale == 1.0f ? 4 : 6);
            }

            LoudnessGraph whole;
            whole.setBounds (0, 0, kWidth, kHeight);
            whole.setAxes (axes);
            append (whole, programme);

            EXPECT_LE (probe::largestChannelDifference (picture (growing, scale), picture (whole, scale)), 8);
        }
}

// The integrated loudness is a line across the plot at its value, moved
// without drawing the kept lines again; none without a value.
TEST (LoudnessGraph, IntegratedLineAtItsCurrentValue)
{
    LoudnessGraph graph;
    graph.setBounds (0, 0, kWidth, kHeight);
    graph.setVisible (true);
    graph.setAxes (axesFor (display::kScaleEbuPlus9));
    append (graph, steady (600, kNoValue));
    picture (graph, 1.0f);
    const auto draws = graph.plotDrawCount();
    const auto colour = look::palette().integrated;
    const auto column = graph.columnOfAge (300);

    for (const auto& [lufs, fraction] : { std::pair { -23.0, 18.0 / 27.0 }, std::pair { -20.0, 21.0 / 27.0 } })
    {
        graph.setIntegrated (lufs);
        EXPECT_NEAR (lineRowIn (picture (graph, 1.0f), graph, column, colour, 1.0f), graph.rowOf (fraction), 1.0f) << lufs;
    }

    graph.setIntegrated (-100.0);
    EXPECT_LT (lineRowIn (picture (graph, 1.0f), graph, column, colour, 1.0f), 0.0f);
    EXPECT_EQ (graph.plotDrawCount(), draws);

    // After a RESET the images wait for the next paint to be placed again;
    // a new integrated value meanwhile only asks for that paint.
    graph.clearHistory();
    graph.setIntegrated (-20.0);
    const auto afterReset = picture (graph, 1.0f);
    EXPECT_NEAR (lineRowIn (afterReset, graph, column, colour, 1.0f), graph.rowOf (21.0 / 27.0), 1.0f);
}

// The kept images lie on whole device pixels and draw their horizontal
// lines on whole rows, so the target's line has rows in its full colour (the
// target's over its band over the face) at 100 % and at 125 %, with the
// graph's origin a quarter, a half or three quarters into a device pixel,
// on every scale: a line between two rows would show in neither at full.
TEST (LoudnessGraph, TargetLineStaysSharpOffTheDevicePixels)
{
    const auto& p = look::palette();
    const auto greenness = [] (juce::Colour c) { return c.getGreen() - c.getRed(); };

    for (const auto dialScale : { display::kScaleLufs, display::kScaleEbuPlus9, display::kScaleEbuPlus18 })
        for (const auto& [scale, offset] : { std::pair { 1.0f, 0 }, std::pair { 1.25f, 1 }, std::pair { 1.25f, 2 }, std::pair { 1.25f, 3 } })
        {
            SCOPED_TRACE (juce::String (dialScale) + " at " + juce::String (scale) + ", " + juce::String ((float) offset * scale) + " device pixels in");
            juce::Component parent;
            LoudnessGraph graph;
            parent.setBounds (0, 0, kWidth + 10, kHeight + 10);
            parent.addAndMakeVisible (graph);
            graph.setBounds (offset, offset, kWidth, kHeight);
            graph.setAxes (axesFor (dialScale));

            const auto image = probe::render (juce::roundToInt ((kWidth + 10) * scale), juce::roundToInt ((kHeight + 10) * scale), [&] (juce::Graphics& g) {
                g.addTransform (juce::AffineTransform::scale (scale));
                parent.paintEntireComponent (g, true);
            });

            const auto area = graph.plotArea();
            const auto x = (int) (((float) offset + area.getX() + 0.4f * area.getWidth()) * scale);  // clear of the minutes' lines
            const auto y = (int) (((float) offset + graph.rowOf (display::loudnessPos (dialScale, -23.0, -23.0))) * scale);
            const auto faceX = (int) (((float) offset + area.getX() - 3.0f) * scale);  // the face left of the plot, in the same row
            const auto full = greenness (image.getPixelAt (faceX, y).overlaidWith (p.target.withAlpha (0.22f)).overlaidWith (p.target.withAlpha (0.7f)));

            auto strongest = 0;
            for (auto row = y - 4; row <= y + 4; ++row)
                strongest = std::max (strongest, greenness (image.getPixelAt (x, row)));
            EXPECT_GE (strongest, full - 6);
        }
}

}  // namespace
