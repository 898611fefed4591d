/*
 * Draws a report's picture. The loudness plot fills the left PlotLayout width, and a panel to its
 * right holds the figures, the verdict and the details. drawReportPicture paints the plot first
 * and the notes over it. It then fills the panel from the top with the figures, and the verdict
 * below them. The detail rows sit fixed at the bottom, so verdict reasons that would reach them
 * are left out. Every text is in English or Spanish, following the contents' flag.
 */
#include "ReportPicture.h"

#include "LoudnessPlot.h"

#include "display/SignedText.h"
#include "look/InterfaceText.h"
#include "look/Palette.h"
#include "shared/DurationText.h"

#include <cmath>

namespace report
{
namespace
{
// With a plot 1200 px wide and a picture 1640 px wide, the panel runs from x = 1208 to 1616, and
// the values start at 1378.
constexpr int kPanelLeft = PlotLayout::kWidth + 8, kPanelRight = ReportPicture::kWidth - 24;
constexpr int kValueLeft = kPanelLeft + 170;
constexpr int kRow = 22, kSmallRow = 19;

juce::String inLanguage (bool english, const char* en, const char* es) { return juce::String::fromUTF8 (english ? en : es); }

juce::String oneDecimal (double value) { return withMinusSign (decimalText (value, 1)); }

// A verdict's reason as the picture shows it: the files' "+-" as "±".
juce::String shownReason (const std::string& reason)
{
    // Swaps every "+-" in a reason for a plus-minus sign, so "-23 +- 1" reads "-23 ± 1".
    return juce::String::fromUTF8 (reason.c_str()).replace ("+-", juce::String::fromUTF8 ("\xc2\xb1"));
}

// The label and value of a figure, on one row from `y` down.
void paintRow (juce::Graphics& g, const look::Palette& p, int& y, const juce::String& label, const juce::String& value, int height = kRow)
{
    g.setColour (p.dimText);
    // The label's box stops 8 px short of the value column, so a long label does not run into its
    // value.
    g.drawText (label, kPanelLeft, y, kValueLeft - kPanelLeft - 8, height, juce::Justification::centredLeft);
    g.setColour (p.text);
    g.drawText (value, kValueLeft, y, kPanelRight - kValueLeft, height, juce::Justification::centredLeft);
    y += height;
}

// The channel holding the largest true peak, by its label: " (R)".
juce::String peakChannel (const Measurement& m)
{
    // Names no channel for a mono or empty measurement, or when every true peak is zero or less.
    if (m.truePeak.size() < 2 || m.largestTruePeak() <= 0.0)
        return {};

    // max_element returns the first of equal maxima, so a tie between L and R names L.
    const auto loudest = (size_t) std::distance (m.truePeak.begin(), std::max_element (m.truePeak.begin(), m.truePeak.end()));
    // There can be fewer labels than peaks; a channel without a label is shown by its number
    // counted from 1, for example " (3)".
    const auto label = loudest < m.channelLabels.size() ? juce::String (m.channelLabels[loudest]) : juce::String();
    return " (" + (label.isEmpty() ? juce::String (loudest + 1) : label) + ")";
}

void paintFigures (juce::Graphics& g, const look::Palette& p, const ReportContents& r, int& y)
{
    const auto en = r.english;
    const auto& m = r.measurement;
    // The eight rows of kRow (22 px) each move y down by 176 px in all: from 56 at the panel's top
    // to 232.
    const auto figures = figureTexts (m, r.target, en);
    g.setFont (bold (13.0f));
    paintRow (g, p, y, inLanguage (en, "Integrated", "Integrada"), figures.integrated);
    paintRow (g, p, y, inLanguage (en, "Loudness range", "Rango de sonoridad"), figures.range);
    paintRow (g, p, y, inLanguage (en, "Max momentary", "M\xc3\xa1x. moment\xc3\xa1nea"), figures.momentaryMax);
    paintRow (g, p, y, inLanguage (en, "Max short-term", "M\xc3\xa1x. corto plazo"), figures.shortTermMax);
    paintRow (g, p, y, inLanguage (en, "Max true peak", "True peak m\xc3\xa1x."), figures.truePeak + peakChannel (m));
    paintRow (g, p, y, inLanguage (en, "Duration", "Duraci\xc3\xb3n"), durationText (m.seconds()));
    // The target row joins the target's name, its integrated level to one decimal, a plus-minus
    // sign and the tolerance, for example "-23.0 ± 1.0 LUFS" after the name.
    paintRow (g, p, y, inLanguage (en, "Target", "Objetivo"),
              juce::String::fromUTF8 (shownTargetName (r.target, en).c_str()) + " " + oneDecimal (r.target.integrated) + juce::String::fromUTF8 (" \xc2\xb1 ")
                  + decimalText (r.target.tolerance, 1) + " LUFS");
    paintRow (g, p, y, inLanguage (en, "Ceiling", "Techo"), oneDecimal (r.target.maxTruePeak) + " dBTP");
}

void paintVerdict (juce::Graphics& g, const look::Palette& p, const ReportContents& r, int y, int bottom)
{
    const auto en = r.english;
    g.setFont (bold (18.0f));
    // The headline's colour and word both follow verdict.pass: the on-target colour for a pass,
    // the overload colour for a failure.
    g.setColour (r.verdict.pass ? p.onTarget : p.overload);
    g.drawText (r.verdict.pass ? inLanguage (en, "PASS", "CUMPLE") : inLanguage (en, "FAIL", "NO CUMPLE"), kPanelLeft, y, kPanelRight - kPanelLeft, 26,
                juce::Justification::centredLeft);
    // A headline box 26 px high plus a 4 px gap; with figures ending at 232 and the 8 px offset,
    // the reasons start at y = 270.
    y += 30;

    g.setFont (bold (12.0f));
    g.setColour (p.text);

    // Uses the reason list in the picture's language; the two lists are expected to match in
    // order.
    for (const auto& reason : en ? r.verdict.reasons : r.verdict.reasonsSpanish)
    {
        // Stops at the first reason that cannot fit even one 19 px row above `bottom`; any later
        // reasons are not drawn.
        if (y + kSmallRow > bottom)
            break;

        // A reason gets two rows when both fit above `bottom`, otherwise one. With a minimum
        // horizontal scale of 1.0 the text is not squeezed, so a longer reason is cut to those
        // rows.
        const auto lines = y + 2 * kSmallRow <= bottom ? 2 : 1;
        g.drawFittedText (shownReason (reason), kPanelLeft, y, kPanelRight - kPanelLeft, lines * kSmallRow,
                          juce::Justification::topLeft, lines, 1.0f);
        y += lines * kSmallRow;
    }
}

void paintAbout (juce::Graphics& g, const look::Palette& p, const ReportContents& r, int y)
{
    const auto en = r.english;
    const auto& m = r.measurement;
    g.setFont (bold (12.0f));
    paintRow (g, p, y, inLanguage (en, "Date and time", "Fecha y hora"), r.takenAt, kSmallRow);
    paintRow (g, p, y, inLanguage (en, "Sample rate", "Frecuencia"), juce::String ((long) std::lround (m.sampleRate)) + " Hz", kSmallRow);
    paintRow (g, p, y, inLanguage (en, "Channels", "Canales"), juce::String::fromUTF8 (r.channelLayout.c_str()), kSmallRow);
    paintRow (g, p, y, "Velmora", r.version, kSmallRow);
}

// A curve cut short, and a programme with nothing to draw, are said in words.
void paintNotes (juce::Graphics& g, const look::Palette& p, const ReportContents& r)
{
    const auto en = r.english;
    const auto& m = r.measurement;

    // An empty curve, or a momentary maximum at or below kNoValue, puts a centred message across
    // the whole plotting area.
    if (m.curve.getPoints().empty() || m.momentaryMax <= kNoValue)
    {
        g.setColour (p.dimText);
        g.setFont (bold (18.0f));
        g.drawText (inLanguage (en, "no measurable loudness", "sin sonoridad medible"), PlotLayout::kLeft, PlotLayout::kTop,
                    PlotLayout::kRight - PlotLayout::kLeft, PlotLayout::kBottom - PlotLayout::kTop, juce::Justification::centred);
    }

    if (r.curveCut)
    {
        // The curve's points are one per second, so their count is the time in seconds at which
        // the curve stops.
        const auto cutAt = juce::String (durationText ((double) r.seconds.size()));
        g.setColour (p.overload);
        g.setFont (bold (12.0f));
        // Drawn right-aligned in a 16 px strip 20 px below the plotting area's bottom edge.
        g.drawText (inLanguage (en, "The curve stops at ", "La curva termina a las ") + cutAt
                        + inLanguage (en, ": the programme ran longer. The figures cover all of it.",
                                      ": el programa dur\xc3\xb3 m\xc3\xa1s. Las cifras lo abarcan entero."),
                    PlotLayout::kLeft, PlotLayout::kBottom + 20, PlotLayout::kRight - PlotLayout::kLeft, 16, juce::Justification::centredRight);
    }
}
}  // namespace

juce::Image drawReportPicture (const ReportContents& r, const look::Palette& p)
{
    // The image is cleared to transparent on creation, so any pixel left unpainted stays
    // transparent.
    juce::Image image (juce::Image::ARGB, ReportPicture::kWidth, ReportPicture::kHeight, true, juce::SoftwareImageType());
    // Kept alive until the image is returned; the header ties the one-picture-at-a-time rule to
    // PlotDrawing.
    const PlotDrawing drawing;
    juce::Graphics g (image);
    const auto title = inLanguage (r.english, "Loudness report", "Informe de sonoridad");
    // The plot goes down first, so the notes painted next lie over it.
    paintLoudnessPlot (g, p, r.measurement, r.target, { juce::String::fromUTF8 ("Velmora \xc2\xb7 ") + title, r.english, false });
    paintNotes (g, p, r);

    // The figures begin 8 px above the plotting area's top, at y = 56.
    auto y = PlotLayout::kTop - 8;
    paintFigures (g, p, r, y);
    // 480 - 4 × 19 - 12 = 392: room for the four detail rows of kSmallRow, ending 12 px above the
    // bottom edge.
    const auto aboutTop = ReportPicture::kHeight - 4 * kSmallRow - 12;
    // The reasons stop at 384, 8 px above the detail rows.
    paintVerdict (g, p, r, y + 8, aboutTop - 8);
    paintAbout (g, p, r, aboutTop);
    return image;
}
}  // namespace report
