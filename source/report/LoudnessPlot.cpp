/*
 * Paints the loudness report's picture in layers, each drawn over the ones before: background and
 * plot face, target band, beyond-range shading, grid, momentary and short-term curves, integrated
 * line, true-peak marks, non-finite marker, frame and texts. PlotLayout turns seconds and LUFS
 * into pixels for every layer. figureTexts words the figures for the summary line and for other
 * callers. writeLoudnessPlot paints into an offscreen image while holding a PlotDrawing, which
 * serialises painting across the process, then writes the PNG; encodePng paints nothing.
 */
#include "LoudnessPlot.h"

#include "NonFiniteSamples.h"
#include "PlotLayout.h"
#include "ReadingRange.h"

#include "display/SignedText.h"
#include "display/TruePeakOvers.h"
#include "look/InterfaceText.h"
#include "look/Palette.h"
#include "shared/DurationText.h"
#include "shared/ScopedDrawing.h"

#include <juce_graphics/juce_graphics.h>

#include <mutex>

namespace report
{
namespace
{
// Shared by the shading and its key's swatch, so the two look the same.
constexpr float kBeyondRangeAlpha = 0.3f;

// A time step between labels that gives about eight of them.
double timeStep (double seconds)
{
    // The first step giving at most ten intervals wins; e.g. 95 s: 95/5 = 19 is too many, 95/10 =
    // 9.5 fits, so labels come every 10 s.
    for (const auto step : { 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0, 7200.0 })
        if (seconds / step <= 10.0)
            return step;

    // Past twenty hours, whole hours: e.g. 90000 s gives ceil (2.5) = 3, a step of 10800 s and
    // about eight intervals.
    return 3600.0 * std::ceil (seconds / 36000.0);
}

juce::String timeLabel (double t)
{
    // Rounded to whole seconds: 125 reads "2:05", and 3725 reads "1:02:05" once an hour is
    // reached.
    const auto whole = (long) std::lround (t);
    return whole >= 3600 ? juce::String (whole / 3600) + ":" + juce::String ((whole / 60) % 60).paddedLeft ('0', 2) + ":" + juce::String (whole % 60).paddedLeft ('0', 2)
                         : juce::String (whole / 60) + ":" + juce::String (whole % 60).paddedLeft ('0', 2);
}

juce::String number (double value) { return withMinusSign (decimalText (value, 1)); }

juce::String inLanguage (bool english, const char* en, const char* es) { return juce::String::fromUTF8 (english ? en : es); }

void paintGrid (juce::Graphics& g, const look::Palette& p, const PlotLayout& l)
{
    g.setFont (bold (11.0f));

    // Lines every 6 LU from the lowest; the 0.01 slack keeps the highest line despite the sums'
    // rounding.
    for (auto lufs = l.lowest; lufs <= l.highest + 0.01; lufs += 6.0)
    {
        const auto y = l.yFor (lufs);
        g.setColour (p.accent.withAlpha (0.18f));
        g.drawHorizontalLine ((int) y, (float) PlotLayout::kLeft, (float) PlotLayout::kRight);
        g.setColour (p.dimText);
        // The label sits right-aligned in the left margin, 8 pixels short of the plot, centred on
        // its line.
        g.drawText (withMinusSign (juce::String ((int) lufs)), 0, (int) y - 7, PlotLayout::kLeft - 8, 14, juce::Justification::centredRight);
    }

    const auto step = timeStep (l.seconds);

    // The tiny slack lets the last label fall at exactly the programme's end.
    for (auto t = 0.0; t <= l.seconds + 1e-9; t += step)
    {
        const auto x = l.xFor (t);
        g.setColour (p.accent.withAlpha (0.18f));
        g.drawVerticalLine ((int) x, (float) PlotLayout::kTop, (float) PlotLayout::kBottom);
        g.setColour (p.dimText);
        g.drawText (timeLabel (t), (int) x - 40, PlotLayout::kBottom + 4, 80, 14, juce::Justification::centredTop);
    }
}

// One line through the points' values, broken where there is no value; a
// point with none on either side is drawn as a dot the line's width.
void paintCurve (juce::Graphics& g, const Measurement& m, const PlotLayout& l, double LoudnessCurve::Point::*value, float width)
{
    juce::Path path;
    std::vector<juce::Point<float>> dots;
    auto run = 0;
    const auto& points = m.curve.getPoints();
    const auto span = m.curve.secondsPerPoint();

    // One pass past the end reads as a missing value, so the last run closes and a lone last point
    // still becomes a dot.
    for (size_t i = 0; i <= points.size(); ++i)
    {
        const auto v = i < points.size() ? points[i].*value : kNoValue;

        if (v <= kNoValue)
        {
            // A run of one has only started a subpath, which a stroke does not show; the current
            // position is that point.
            if (run == 1)
                dots.push_back (path.getCurrentPosition());

            run = 0;
            continue;
        }

        // E.g. with 0.1 s per point, point 0 is drawn at 0.1 s.
        const auto x = l.xFor ((double) (i + 1) * span);  // a point's values are those at its end
        const auto y = l.yFor (v);

        if (run++ > 0)
            path.lineTo (x, y);
        else
            path.startNewSubPath (x, y);
    }

    g.strokePath (path, juce::PathStrokeType (width));
    const auto diameter = width + 2.0f;  // wide enough to cover a whole pixel wherever it falls

    for (const auto dot : dots)
        g.fillEllipse (dot.x - diameter / 2.0f, dot.y - diameter / 2.0f, diameter, diameter);
}

void paintTruePeakMarks (juce::Graphics& g, const look::Palette& p, const Measurement& m, const Target& target, const PlotLayout& l)
{
    // A point is marked only when its true peak is strictly above the ceiling for the target's
    // maximum.
    const auto ceiling = TruePeakOvers::ceilingLevel<double> (target.maxTruePeak);
    const auto& points = m.curve.getPoints();
    const auto span = m.curve.secondsPerPoint();

    // A mark for each point, at least 2 pixels wide: points narrower than
    // that overlap.
    const TruePeakOvers marks { (float) PlotLayout::kTop, (float) PlotLayout::kMarkStrip, 2.0f, false };
    // Unlike the curves, each mark spans its point's whole interval, from i to i + 1 times the
    // span.
    marks.draw (
        g, p.overload, size_t { 0 }, points.size(), [&] (size_t i) { return points[i].truePeak > ceiling; },
        [&] (size_t i) { return TruePeakOvers::Span { l.xFor ((double) i * span), l.xFor ((double) (i + 1) * span) }; });
}

// Where the first sample that is not a number or infinite lies, with the
// count and time along the title line.
void paintNonFiniteSamples (juce::Graphics& g, const look::Palette& p, const Measurement& m, const PlotLayout& l)
{
    if (m.nonFiniteSamples == 0)
        return;

    // The frame's time is its index over the sample rate; the 2-pixel bar is centred on it.
    const auto seconds = (double) m.firstNonFiniteFrame / m.sampleRate;
    g.setColour (p.overload);
    g.fillRect (juce::Rectangle<float> (l.xFor (seconds) - 1.0f, (float) PlotLayout::kTop, 2.0f, (float) (PlotLayout::kBottom - PlotLayout::kTop)));
    g.setFont (bold (13.0f));
    // Right-aligned on the title's line, so it shares the row with the left-aligned title.
    g.drawText (nonFiniteText (m), PlotLayout::kLeft, 12, PlotLayout::kRight - PlotLayout::kLeft, 20, juce::Justification::centredRight);
}

// The part of the scale beyond the meter's loudness range, when a loudness went there.
void paintBeyondRange (juce::Graphics& g, const look::Palette& p, const Measurement& m, const PlotLayout& l, juce::Rectangle<float> area)
{
    if (anyLoudnessBeyondRange (m))
    {
        g.setColour (p.overload.withAlpha (kBeyondRangeAlpha));
        // Everything above the y of the meter's top loudness.
        g.fillRect (area.withBottom (l.yFor (kLoudnessTop)));
    }
}

// The figures on one line under the title.
void paintSummary (juce::Graphics& g, const look::Palette& p, const Measurement& m, const Target& target, bool en)
{
    const auto figures = figureTexts (m, target, en);
    // "True peak" reads the same in both languages.
    const auto summary = inLanguage (en, "Integrated ", "Integrada ") + figures.integrated + inLanguage (en, "    Range ", "    Rango ") + figures.range
        + inLanguage (en, "    Max momentary ", "    M\xc3\xa1x. moment\xc3\xa1nea ") + figures.momentaryMax
        + inLanguage (en, "    Max short-term ", "    M\xc3\xa1x. corto plazo ") + figures.shortTermMax + "    True peak " + figures.truePeak + "    "
        + juce::String (durationText (m.seconds()));
    g.setColour (p.dimText);
    g.setFont (bold (12.0f));
    g.drawText (summary, PlotLayout::kLeft, 34, PlotLayout::kRight - PlotLayout::kLeft, 18, juce::Justification::centredLeft);
}

void paintTexts (juce::Graphics& g, const look::Palette& p, const Measurement& m, const Target& target, const PlotWords& words)
{
    const auto en = words.english;
    g.setColour (p.text);
    g.setFont (bold (15.0f));
    g.drawText (words.title, PlotLayout::kLeft, 12, PlotLayout::kRight - PlotLayout::kLeft, 20, juce::Justification::centredLeft);

    if (words.summary)
        paintSummary (g, p, m, target, en);

    struct Key
    {
        juce::Colour colour;
        juce::String text;
    };
    // The target's swatch uses the band's alpha, so the key matches the band.
    std::vector<Key> keys {
        { p.ghost, inLanguage (en, "Momentary", "Moment\xc3\xa1nea") },
        { p.needle, inLanguage (en, "Short-term", "Corto plazo") },
        { p.integrated, inLanguage (en, "Integrated", "Integrada") },
        { p.accent.withAlpha (0.2f), inLanguage (en, "Target ", "Objetivo ") + juce::String::fromUTF8 (shownTargetName (target, en).c_str()) + " " + number (target.integrated) + juce::String::fromUTF8 (" \xc2\xb1 ") + decimalText (target.tolerance, 1) },
        { p.overload, inLanguage (en, "True peak over ", "True peak sobre ") + number (target.maxTruePeak) + " dBTP" },
    };

    if (anyLoudnessBeyondRange (m))
        keys.push_back ({ p.overload.withAlpha (kBeyondRangeAlpha), inLanguage (en, "Beyond the meter's range", "Fuera del rango del medidor") });

    auto x = PlotLayout::kLeft;
    const auto y = PlotLayout::kHeight - 26;
    g.setFont (bold (12.0f));

    for (const auto& key : keys)
    {
        g.setColour (key.colour);
        g.fillRect (x, y + 4, 18, 8);
        g.setColour (p.text);
        const auto width = (int) std::ceil (juce::GlyphArrangement::getStringWidth (g.getCurrentFont(), key.text));
        g.drawText (key.text, x + 24, y, width + 4, 16, juce::Justification::centredLeft);
        // Each key takes 24 pixels for swatch and gap, then its text's width, then 28 pixels
        // before the next.
        x += 24 + width + 28;
    }
}

std::mutex& paintingLock()
{
    // A function-local static: made on first use and shared by every PlotDrawing in the process.
    static std::mutex lock;
    return lock;
}
}  // namespace

// The lock is declared before the ScopedDrawing, so it is taken before drawing starts and released
// after it ends.
PlotDrawing::PlotDrawing() : lock (paintingLock())
{
}

FigureTexts figureTexts (const Measurement& m, const Target& target, bool english)
{
    const auto none = inLanguage (english, "no value", "sin valor");
    // A value at or below kNoValue reads "no value" in the chosen language.
    const auto value = [&none] (double v, const char* unit) { return v <= kNoValue ? none : number (v) + " " + unit; };
    const auto loudness = [&value] (double v, bool beyond) {
        return beyond ? withMinusSign (loudnessBeyondRangeText (v)) + " LUFS" : value (v, "LUFS");
    };
    const auto peakText = [&] {
        // A peak beyond the range is worded first; otherwise a peak with no decibel value reads
        // "no value".
        if (peakBeyondRange (m.largestTruePeak()))
            return juce::String (peakBeyondRangeText()) + " dBTP";

        const auto peak = toDecibels (m.largestTruePeak());
        return peak ? number (shownTruePeak (*peak, target, 1)) + " dBTP" : none;
    }();

    // In FigureTexts' order: integrated, range, momentary maximum, short-term maximum, true peak.
    return { loudness (shownIntegrated (m, target, 1), integratedBeyondRange (m)), value (m.range, "LU"),
             loudness (m.momentaryMax, loudnessBeyondRange (m.momentaryMax)), loudness (m.shortTermMax, loudnessBeyondRange (m.shortTermMax)),
             peakText };
}

void paintLoudnessPlot (juce::Graphics& g, const look::Palette& p, const Measurement& m, const Target& target, const PlotWords& words)
{
    // The scale follows the programme's length, its largest momentary value and the target band.
    const auto l = PlotLayout::forProgramme (m.seconds(), m.momentaryMax, target.integrated, target.tolerance);
    const juce::Rectangle<float> area ((float) PlotLayout::kLeft, (float) PlotLayout::kTop, (float) (PlotLayout::kRight - PlotLayout::kLeft),
                                       (float) (PlotLayout::kBottom - PlotLayout::kTop));

    g.fillAll (p.background);
    g.setColour (p.face);
    g.fillRect (area);

    // The target band first, under everything.
    const auto bandTop = l.yFor (target.integrated + target.tolerance), bandBottom = l.yFor (target.integrated - target.tolerance);
    g.setColour (p.accent.withAlpha (0.2f));
    // At least one pixel tall, so a zero tolerance still shows a line.
    g.fillRect (area.withTop (bandTop).withBottom (std::max (bandBottom, bandTop + 1.0f)));

    paintBeyondRange (g, p, m, l, area);
    paintGrid (g, p, l);

    g.setColour (p.ghost);
    paintCurve (g, m, l, &LoudnessCurve::Point::momentary, 1.0f);
    g.setColour (p.needle);
    paintCurve (g, m, l, &LoudnessCurve::Point::shortTerm, 2.0f);

    // Beyond the range the integrated value is only a bound: no line for it.
    if (m.integrated > kNoValue && ! integratedBeyondRange (m))
    {
        g.setColour (p.integrated);
        // A 2-pixel line centred on the integrated value's y.
        g.fillRect (area.withTop (l.yFor (m.integrated) - 1.0f).withHeight (2.0f));
    }

    paintTruePeakMarks (g, p, m, target, l);
    paintNonFiniteSamples (g, p, m, l);
    g.setColour (p.accent);
    g.drawRect (area, 1.0f);
    paintTexts (g, p, m, target, words);
}

juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;

    // A failed encoding gives an empty block rather than a partial stream.
    if (! png.writeImageToStream (image, out))
        return {};

    return out.getMemoryBlock();
}

std::string writeLoudnessPlot (const Measurement& m, const Target& target, bool dark, const std::string& pngPath)
{
    const auto& palette = dark ? kDark : kLight;
    // The image starts clear; fillAll covers it with the palette's background.
    juce::Image image (juce::Image::ARGB, PlotLayout::kWidth, PlotLayout::kHeight, true, juce::SoftwareImageType());

    {
        const PlotDrawing drawing;
        juce::Graphics g (image);
        // Titled by the file name alone, in English, with the summary line.
        paintLoudnessPlot (g, palette, m, target, { juce::File (m.file).getFileName(), true });
    }

    const juce::File file (pngPath);
    // Deleted first, because a FileOutputStream on an existing file writes after its old contents.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    // The error names the path; an empty string means the PNG was written.
    if (! out.openedOk() || ! png.writeImageToStream (image, out))
        return "cannot write the plot " + pngPath;

    return {};
}
}  // namespace report
