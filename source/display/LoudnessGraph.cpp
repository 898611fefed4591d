#include "LoudnessGraph.h"

#include "RowGradient.h"
#include "SignedText.h"
#include "TruePeakOvers.h"
#include "look/ColourScaling.h"
#include "look/InterfaceText.h"
#include "look/Palette.h"
#include "shared/LoudnessNoValue.h"
#include "shared/ScopedDrawing.h"

#include <algorithm>
#include <cmath>

namespace
{
// The plot's margins in component pixels: the loudness labels on the left,
// the title and captions above, the time labels below.
constexpr float kLeft = 46.0f, kRight = 14.0f, kTop = 24.0f, kBottom = 20.0f;
constexpr float kCorner = 6.0f;  // the face's top corners, as the dial's
constexpr float kShortTermWidth = 2.0f, kMomentaryWidth = 1.0f, kIntegratedWidth = 2.0f;
constexpr float kPeakMarkHeight = 4.0f;  // the true-peak marks along the top
constexpr float kBelowMarks = 2.0f;      // between the marks and the top of the scale
constexpr float kLabelGap = 11.0f;       // the least distance between two loudness labels

constexpr float kNoValue = (float) loudnessUnits::kNoValue;

bool hasValue (float lufs) { return std::isfinite (lufs) && lufs > kNoValue; }

/** A loudness label in the axis' unit: "−23", "−20.5", or in LU "+3", "−6". */
juce::String loudnessLabel (double lufs, const LoudnessGraph::Axes& a)
{
    const auto value = a.labelsInLu ? lufs - a.target : lufs;
    const auto rounded = std::round (value * 10.0) / 10.0;
    auto text = rounded == std::round (rounded) ? juce::String (juce::roundToInt (rounded)) : decimalText (rounded, 1);

    if (a.labelsInLu && rounded > 0.0)
        text = "+" + text;

    return withMinusSign (text);
}

/** The time axis' step in minutes for a span: four to six labels. */
double timeStep (int spanMinutes)
{
    if (spanMinutes <= 1)
        return 0.25;

    return spanMinutes <= 5 ? 1.0 : spanMinutes <= 15 ? 3.0
                                                      : 10.0;
}

juce::String minutesLabel (double minutes)
{
    const auto text = minutes == std::round (minutes) ? juce::String (juce::roundToInt (minutes)) : decimalText (minutes, 2);
    return minutes > 0.0 ? kMinus + text : text;
}

}  // namespace

LoudnessGraph::LoudnessGraph()
{
    setOpaque (true);
}

LoudnessGraph::~LoudnessGraph() = default;

void LoudnessGraph::setAxes (const Axes& a)
{
    if (a == shownAxes)
        return;

    shownAxes = a;
    repaint();
}

void LoudnessGraph::append (const Entry* newEntries, size_t count)
{
    if (count == 0)
        return;

    entries.insert (entries.end(), newEntries, newEntries + count);

    // Only the longest span is kept; the front is cut in large steps.
    constexpr size_t longest = (size_t) kLongestSpanMinutes * 60 * kEntriesPerSecond;
    if (entries.size() > 2 * longest)
    {
        const auto cut = entries.size() - longest;
        entries.erase (entries.begin(), entries.begin() + (std::ptrdiff_t) cut);
        firstIndex += cut;
    }

    // Hidden, the lines wait for the next paint, which draws them from where they stopped.
    const auto& p = look::palette();
    if (! plot.isValid() || ! (face.key().palette == &p) || ! isVisible())
    {
        repaint();
        return;
    }

    scrollTo (total(), p);
}

void LoudnessGraph::clearHistory()
{
    entries.clear();
    firstIndex = 0;
    drawnTotal = 0;
    face.invalidateAll();  // drawn again at the next paint
    repaint();
}

void LoudnessGraph::setIntegrated (double lufs)
{
    const auto shown = std::isfinite (lufs) && lufs > loudnessUnits::kNoValue ? lufs : loudnessUnits::kNoValue;
    if (shown == integrated)
        return;

    repaint (integratedArea (integrated));
    integrated = shown;
    repaint (integratedArea (integrated));
}

int LoudnessGraph::spanEntries() const noexcept
{
    return std::clamp (shownAxes.spanMinutes, 1, kLongestSpanMinutes) * 60 * kEntriesPerSecond;
}

double LoudnessGraph::columnsPerEntry() const noexcept
{
    return (double) plotDevice.getWidth() / spanEntries();
}

juce::Rectangle<float> LoudnessGraph::plotArea() const
{
    return juce::Rectangle<float> (kLeft, kTop, (float) getWidth() - kLeft - kRight, (float) getHeight() - kTop - kBottom);
}

juce::Rectangle<int> LoudnessGraph::plotPixels (const DevicePlacement& device) const
{
    const auto area = plotArea().transformedBy (device.toDevice());
    const auto x0 = (int) std::ceil (area.getX()), y0 = (int) std::ceil (area.getY());
    const auto x1 = (int) std::floor (area.getRight()), y1 = (int) std::floor (area.getBottom());
    return { x0, y0, std::max (0, x1 - x0), std::max (0, y1 - y0) };
}

/** The plot image's row of a scale fraction: the top of the scale lies
    below the true-peak marks, the bottom a line's half width above the edge. */
double LoudnessGraph::plotRow (double fraction) const noexcept
{
    const auto s = (double) device().scale;
    const auto top = (kPeakMarkHeight + kBelowMarks + 0.5 * kShortTermWidth) * s;
    const auto bottom = (double) plotDevice.getHeight() - (0.5 * kShortTermWidth + 1.0) * s;
    return bottom - std::clamp (fraction, 0.0, 1.0) * (bottom - top);
}

float LoudnessGraph::rowOf (double fraction) const
{
    return (float) (((double) plotDevice.getY() + plotRow (fraction) - device().phase.y) / device().scale);
}

float LoudnessGraph::columnOfAge (double age) const
{
    const auto x = ((double) total() - age) * columnsPerEntry() - (double) (rightColumn - plotDevice.getWidth());
    return (float) (((double) plotDevice.getX() + x - device().phase.x) / device().scale);
}

void LoudnessGraph::paint (juce::Graphics& g)
{
    const shared::ScopedDrawing drawing;
    const auto& p = look::palette();  // once: one frame never mixes two themes
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const ImageKey wanted { getWidth(), getHeight(), devicePlacementOf (*this, scale > 0.0f ? scale : 1.0f), &p, shownAxes };

    if (! face.shows (wanted))
    {
        plotDevice = plotPixels (wanted.device);
        drawFace (wanted, p);
        rightColumn = (std::int64_t) std::ceil ((double) total() * columnsPerEntry());
        drawnTotal = total();
        drawWholePlot (p);
    }
    else if (drawnTotal != total())
        scrollTo (total(), p);

    face.paint (g);
    plot.paint (g, plotDevice.getPosition());
    paintOverlay (g, p);
}

/** Moves the plot image left by the whole columns the new values add and
    draws the columns from the last drawn value on. */
void LoudnessGraph::scrollTo (std::uint64_t newTotal, const look::Palette& p)
{
    const auto w = plotDevice.getWidth();
    const auto newRight = (std::int64_t) std::ceil ((double) newTotal * columnsPerEntry());
    const auto shift = newRight - rightColumn;
    const auto lastDrawn = ((double) drawnTotal * columnsPerEntry()) - (double) (newRight - w);
    const auto margin = (kShortTermWidth + 2.0f) * device().scale + 2.0f;

    if (shift >= w || shift < 0)
    {
        rightColumn = newRight;
        drawnTotal = newTotal;
        drawWholePlot (p);
        repaint (componentArea ({ 0, 0, w, plotDevice.getHeight() }));
        return;
    }

    if (shift > 0)
        plot.image().moveImageSection (0, 0, (int) shift, 0, w - (int) shift, plotDevice.getHeight());

    rightColumn = newRight;
    drawnTotal = newTotal;
    const auto from = std::max (0, (int) std::floor (lastDrawn - margin));
    drawPlot (from, p);
    repaint (componentArea ({ shift > 0 ? 0 : from, 0, w - (shift > 0 ? 0 : from), plotDevice.getHeight() }));
}

/** A rectangle of the plot image's pixels as the component's pixels that cover it. */
juce::Rectangle<int> LoudnessGraph::componentArea (juce::Rectangle<int> plotColumns) const
{
    const auto s = device().scale;
    const auto onDevice = plotColumns.toFloat() + plotDevice.getPosition().toFloat() - device().phase;
    return (onDevice / s).getSmallestIntegerContainer().expanded (1);
}

juce::Rectangle<int> LoudnessGraph::integratedArea (double lufs) const
{
    // Images not placed since a RESET: the next paint draws everything.
    if (lufs <= loudnessUnits::kNoValue || ! plot.isValid() || face.key().palette == nullptr)
        return {};

    const auto y = rowOf (display::loudnessPos (shownAxes.scale, lufs, shownAxes.target));
    const auto area = plotArea();
    return juce::Rectangle<float> (area.getX(), y - kIntegratedWidth, area.getWidth(), 2.0f * kIntegratedWidth)
        .getSmallestIntegerContainer()
        .expanded (0, 1);
}

/** Everything but the lines: the face, the title, the captions and the axes' labels. */
void LoudnessGraph::drawFace (const ImageKey& wanted, const look::Palette& p)
{
    const auto size = wanted.device.pixelsCovering ((float) getWidth(), (float) getHeight());
    face.redraw (wanted, size.x, size.y, [&] (juce::Image& image) { drawFaceInto (image, p); });
}

void LoudnessGraph::drawFaceInto (juce::Image& image, const look::Palette& p) const
{
    juce::Graphics g (image);
    g.fillAll (p.background);
    g.addTransform (device().toDevice());

    const auto w = (float) getWidth(), h = (float) getHeight();
    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, w, h, kCorner, kCorner, true, true, false, false);
    g.setGradientFill (look::faceGradient (p, h));
    g.fillPath (outline);

    const auto& a = shownAxes;
    const auto plotBox = plotArea();

    g.setColour (p.accent);
    g.setFont (juce::Font (juce::FontOptions (13.0f).withStyle ("Bold")).withExtraKerningFactor (0.06f));
    g.drawText (a.title, juce::Rectangle<float> (plotBox.getX(), 3.0f, plotBox.getWidth(), 18.0f), juce::Justification::centred, true);

    g.setFont (bold (10.0f));
    g.setColour (p.dimText);
    g.drawText (a.loudnessCaption, juce::Rectangle<float> (4.0f, 3.0f, kLeft - 4.0f, 18.0f), juce::Justification::centredLeft, true);
    g.drawText (a.timeCaption, juce::Rectangle<float> (plotBox.getX(), 3.0f, 160.0f, 18.0f), juce::Justification::centredLeft, true);

    // Loudness labels right-aligned against the plot, none closer than the gap.
    g.setColour (p.accent);
    auto lastLabel = -1.0e9f;
    for (const auto& mark : display::marksOf (a.scale))
    {
        if (mark.label == nullptr)
            continue;

        const auto lufs = display::markLoudness (a.scale, mark, a.target);
        const auto y = rowOf (display::loudnessPos (a.scale, lufs, a.target));
        if (std::abs (y - lastLabel) < kLabelGap)
            continue;

        lastLabel = y;
        g.drawText (loudnessLabel (lufs, a), juce::Rectangle<float> (0.0f, y - 7.0f, kLeft - 6.0f, 14.0f), juce::Justification::centredRight, true);
    }

    // Minutes before now, from the span's start to 0 at the right edge.
    const auto step = timeStep (a.spanMinutes);
    for (auto minutes = (double) a.spanMinutes; minutes > -0.5 * step; minutes -= step)
    {
        const auto x = plotBox.getRight() - (float) (minutes / a.spanMinutes) * plotBox.getWidth();
        const auto justification = minutes <= 0.0 ? juce::Justification::centredRight : juce::Justification::centred;
        const auto box = minutes <= 0.0 ? juce::Rectangle<float> (x - 40.0f, plotBox.getBottom() + 2.0f, 44.0f, 16.0f)
                                        : juce::Rectangle<float> (x - 22.0f, plotBox.getBottom() + 2.0f, 44.0f, 16.0f);
        g.drawText (minutesLabel (minutes), box, justification, true);
    }
}

/** The plot image drawn whole for the face's key. */
void LoudnessGraph::drawWholePlot (const look::Palette& p)
{
    plot.redraw (face.key(), plotDevice.getWidth(), plotDevice.getHeight(), [&] (juce::Image&) { drawPlot (0, p); });
}

/** Draws the plot image's columns from `fromColumn` to its right edge: the
    face, the grid, the target's band and line, the lines and the marks. */
void LoudnessGraph::drawPlot (int fromColumn, const look::Palette& p)
{
    const auto w = plotDevice.getWidth(), h = plotDevice.getHeight();
    fromColumn = std::clamp (fromColumn, 0, w);

    if (fromColumn >= w || h <= 0)
        return;

    // The face's gradient in each of the plot's rows: vertical, so one colour a row.
    if (fromColumn == 0)
        rowColours = gradientRows (look::faceGradient (p, (float) getHeight()), device().toDevice().translated (0.0f, (float) -plotDevice.getY()), h);

    fillRows (plot.image(), rowColours, fromColumn);

    juce::Graphics g (plot.image());
    g.reduceClipRegion (fromColumn, 0, w - fromColumn, h);

    const auto& a = shownAxes;
    const auto s = device().scale;
    const auto row = [&] (double lufs) { return (float) plotRow (display::loudnessPos (a.scale, lufs, a.target)); };

    // Horizontal lines on whole device rows, so that they stay sharp.
    const auto hairRows = std::max (1, juce::roundToInt (s));
    const auto horizontal = [&] (float y) { g.fillRect (fromColumn, juce::roundToInt (y - 0.5f * (float) hairRows), w - fromColumn, hairRows); };

    // The scale's labelled marks as faint lines.
    g.setColour (p.accent.withAlpha (0.16f));
    for (const auto& mark : display::marksOf (a.scale))
        if (mark.label != nullptr)
            horizontal (row (display::markLoudness (a.scale, mark, a.target)));

    // The tolerance band and the target's line.
    const auto bandTop = juce::roundToInt (row (a.target + a.tolerance)), bandBottom = juce::roundToInt (row (a.target - a.tolerance));
    g.setColour (p.target.withAlpha (0.22f));
    g.fillRect (fromColumn, bandTop, w - fromColumn, std::max (bandBottom - bandTop, 1));
    g.setColour (p.target.withAlpha (0.7f));
    horizontal (row (a.target));

    // The values that reach the columns drawn, and the one before them.
    const auto firstColumn = (double) fromColumn + (double) (rightColumn - w) - (kShortTermWidth + 2.0f) * s;
    const auto firstShown = (std::int64_t) std::floor (firstColumn / columnsPerEntry()) - 2;
    const auto from = std::max<std::int64_t> ((std::int64_t) firstIndex, firstShown);
    drawPlotLines (g, (std::uint64_t) std::min<std::int64_t> (from, (std::int64_t) drawnTotal), p);
}

void LoudnessGraph::drawPlotLines (juce::Graphics& g, std::uint64_t from, const look::Palette& p) const
{
    const auto& a = shownAxes;
    const auto s = device().scale;
    const auto cpe = columnsPerEntry();
    const auto offset = (double) (rightColumn - plotDevice.getWidth());
    const auto x = [&] (std::uint64_t k) { return (float) ((double) (k + 1) * cpe - offset); };
    const auto end = std::min<std::uint64_t> (drawnTotal, total());

    // Values that share a device column are drawn as their lowest and their
    // highest, in their order: the same picture with far fewer segments when
    // a column holds many (an hour holds 65 values a column at 100 %).
    const auto line = [&] (float Entry::*value, juce::Colour colour, float thickness) {
        const auto valueAt = [&] (std::uint64_t k) { return entries[(size_t) (k - firstIndex)].*value; };
        const auto rowAt = [&] (std::uint64_t k) { return (float) plotRow (display::loudnessPos (a.scale, valueAt (k), a.target)); };
        juce::Path path;
        auto drawing = false;

        for (auto k = from; k < end;)
        {
            if (! hasValue (valueAt (k)))
            {
                drawing = false;
                ++k;
                continue;
            }

            const auto column = std::floor (x (k));
            auto lowest = k, highest = k;
            auto next = k + 1;
            for (; next < end && hasValue (valueAt (next)) && std::floor (x (next)) == column; ++next)
            {
                if (rowAt (next) > rowAt (lowest))
                    lowest = next;
                if (rowAt (next) < rowAt (highest))
                    highest = next;
            }

            for (const auto shown : { std::min (lowest, highest), std::max (lowest, highest) })
            {
                const juce::Point<float> point (x (shown), rowAt (shown));
                if (! drawing)
                    path.startNewSubPath (point.translated (-0.5f * (float) cpe, 0.0f));  // a lone value shows as a dash
                path.lineTo (point);
                drawing = true;
                if (lowest == highest)
                    break;
            }
            k = next;
        }

        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (thickness * s, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    };

    if (a.showMomentary)
        line (&Entry::momentary, p.ghost, kMomentaryWidth);
    line (&Entry::shortTerm, p.needle, kShortTermWidth);

    // True peaks above the ceiling over their own 100 ms, a run of them as one
    // mark, at least a device pixel wide.
    const auto ceiling = TruePeakOvers::ceilingLevel<float> (a.ceiling);
    const auto above = [&] (std::uint64_t k) {
        const auto peak = entries[(size_t) (k - firstIndex)].truePeak;
        return std::isfinite (peak) && peak > ceiling;
    };
    const TruePeakOvers marks { 0.0f, kPeakMarkHeight * s, 1.0f, true };
    marks.draw (g, p.overload, from, end, above, [&] (std::uint64_t k) { return TruePeakOvers::Span { x (k) - (float) cpe, x (k) }; });
}

/** What moves on its own: the integrated loudness' line, over the time
    axis' faint lines that stay where the minutes are. */
void LoudnessGraph::paintOverlay (juce::Graphics& g, const look::Palette& p) const
{
    const auto& a = shownAxes;
    const auto area = plotArea();
    const auto hair = 1.0f / device().scale;

    g.setColour (p.accent.withAlpha (0.16f));
    const auto step = timeStep (a.spanMinutes);
    for (auto minutes = step; minutes < a.spanMinutes - 0.5 * step; minutes += step)
    {
        const auto x = area.getRight() - (float) (minutes / a.spanMinutes) * area.getWidth();
        g.fillRect (juce::Rectangle<float> (x, area.getY(), hair, area.getHeight()));
    }

    if (integrated > loudnessUnits::kNoValue)
    {
        g.setColour (p.integrated);
        const auto y = rowOf (display::loudnessPos (a.scale, integrated, a.target));
        g.fillRect (juce::Rectangle<float> (area.getX(), y - 0.5f * kIntegratedWidth, area.getWidth(), kIntegratedWidth));
    }
}
