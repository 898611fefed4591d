// The picture of a report: the plot's band, integrated line and true-peak
// marks where they belong, in the theme's colours, with the figures beside.
#include "report/PlotLayout.h"
#include "report/ReportPicture.h"

#include "look/Palette.h"

#include <gtest/gtest.h>

namespace
{
using report::PlotLayout;

// Ten minutes a second a point: short-term at -30 LUFS and momentary at
// -33, the true peak over the -1 dBTP ceiling from 300 to 310 s; the
// integrated value -28 LUFS, outside EBU R128's -23 +- 0.5.
report::ReportContents tenMinutes (bool english)
{
    // The programme lasts 600 s, so the plot spans 600 seconds and each of the 600 loop steps
    // below stands for one second.
    report::ReportContents r;
    auto& m = r.measurement;
    m.source = report::Measurement::Source::liveMeter;
    m.sampleRate = 48000.0;
    m.channels = 2;
    // 600 s at 48 kHz is 28,800,000 frames, matching the 600 per-second entries added below.
    m.frames = 600 * 48000;
    m.integrated = -28.0;
    m.range = 3.0;
    m.momentaryMax = -25.0;
    m.shortTermMax = -29.0;
    m.truePeak = { 1.05, 0.5 };
    m.channelLabels = { "L", "R" };
    m.curve = LoudnessCurve (1.0);

    for (int s = 0; s < 600; ++s)
    {
        // The true peak is 1.05 for seconds 300 through 309, ten seconds, and 0.3 elsewhere; the
        // same value is fed to the curve, so the picture's over marks and the per-second rows
        // agree.
        r.seconds.push_back ({ -33.0, -30.0, s >= 300 && s < 310 ? 1.05 : 0.3 });
        m.curve.addBlock (-33.0, -30.0, r.seconds.back().truePeak);
    }

    // Called only after the last block, so the curve is complete before any drawing reads it.
    m.curve.finish();
    r.target = *report::namedTarget ("ebu-r128");
    // An integrated -28 LUFS lies outside -23 ± 0.5, so this verdict fails; the first test expects
    // its overload colour in the panel and no on-target colour.
    r.verdict = report::judge (m, r.target);
    r.takenAt = "2026-12-14 17:05:32";
    r.channelLayout = report::channelLayoutText (m.channelLabels, english);
    r.version = "9.9.9";
    r.english = english;
    return r;
}

// Compares red, green and blue only, ignoring alpha, so antialiasing and blending rounding of up
// to 3 per channel still match.
bool near (juce::Colour a, juce::Colour b)
{
    const auto close = [] (int x, int y) { return std::abs (x - y) <= 3; };
    return close (a.getRed(), b.getRed()) && close (a.getGreen(), b.getGreen()) && close (a.getBlue(), b.getBlue());
}

// Whether any pixel of the area has the colour.
bool anyOf (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // Scans row by row and returns at the first match; an empty area has no pixels and gives
    // false.
    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            if (near (image.getPixelAt (x, y), colour))
                return true;

    return false;
}

TEST (ReportPicture, TheBandTheIntegratedLineAndTheOversAreWhereTheProgrammeIs)
{
    // Covers all four combinations of two palettes and two languages, each drawn from fresh
    // contents.
    for (const auto* palette : { &kDark, &kLight })
        for (const auto english : { true, false })
        {
            SCOPED_TRACE ((palette == &kDark ? "dark " : "light ") + std::string (english ? "English" : "Spanish"));
            const auto r = tenMinutes (english);
            const auto image = report::drawReportPicture (r, *palette);
            ASSERT_EQ (image.getWidth(), report::ReportPicture::kWidth);

            const auto& p = *palette;
            // Built from the same length, momentary maximum and -23 ± 0.5 target as the report, so
            // xFor and yFor give the picture's own pixel positions.
            const auto l = PlotLayout::forProgramme (600.0, r.measurement.momentaryMax, -23.0, 0.5);
            const auto at = [&] (double seconds, double lufs) { return image.getPixelAt ((int) l.xFor (seconds), (int) l.yFor (lufs)); };
            // The band is the face with the accent at 20% alpha laid over it, so that blend is
            // what a pixel inside it shows.
            const auto band = p.face.overlaidWith (p.accent.withAlpha (0.2f));

            // -22.7 lies within -23.5..-22.5, and -21 lies above its top edge at -22.5.
            EXPECT_TRUE (near (at (30.0, -22.7), band)) << "inside the band";
            EXPECT_TRUE (near (at (30.0, -21.0), p.face)) << "above the band";
            EXPECT_TRUE (near (at (30.0, -28.0), p.integrated)) << "the integrated line";
            EXPECT_TRUE (near (at (30.0, -30.0), p.needle)) << "the short-term curve";

            // The middle row of the mark strip along the top of the plot.
            const auto markY = PlotLayout::kTop + PlotLayout::kMarkStrip / 2;
            const auto strip = [&] (double from, double to) { return juce::Rectangle<int>::leftTopRightBottom ((int) l.xFor (from), markY, (int) l.xFor (to), markY + 1); };
            // 301..309 stays one second inside the 300..310 overs, so pixel rounding at either end
            // cannot miss them; 150..290 stays well clear.
            EXPECT_TRUE (anyOf (image, strip (301.0, 309.0), p.overload)) << "a true peak over the ceiling";
            EXPECT_FALSE (anyOf (image, strip (150.0, 290.0), p.overload)) << "none where it stayed under";

            // The panel begins where the plot's width ends and runs the picture's full height.
            const juce::Rectangle<int> panel (PlotLayout::kWidth, 0, report::ReportPicture::kPanelWidth, report::ReportPicture::kHeight);
            EXPECT_TRUE (anyOf (image, panel, p.overload)) << "the failing verdict";
            EXPECT_FALSE (anyOf (image, panel, p.onTarget)) << "no passing one";
        }
}

// The language is the report's: the panel's words differ, the plot's
// drawing does not.
TEST (ReportPicture, SpeaksTheReportsLanguage)
{
    // The two reports differ only in the language flag; the channel layout text stays English in
    // both.
    auto inSpanish = tenMinutes (true);
    inSpanish.english = false;
    const auto english = report::drawReportPicture (tenMinutes (true), kDark);
    const auto spanish = report::drawReportPicture (inSpanish, kDark);
    const auto differs = [&] (juce::Rectangle<int> area) {
        for (auto y = area.getY(); y < area.getBottom(); ++y)
            for (auto x = area.getX(); x < area.getRight(); ++x)
                if (english.getPixelAt (x, y) != spanish.getPixelAt (x, y))
                    return true;
        return false;
    };

    EXPECT_TRUE (differs ({ PlotLayout::kWidth, 0, report::ReportPicture::kPanelWidth, report::ReportPicture::kHeight }));
    // A 600 x 200 area one pixel inside the plot's top-left corner, leaving the border out.
    EXPECT_FALSE (differs ({ PlotLayout::kLeft + 1, PlotLayout::kTop + 1, 600, 200 }));
}

// A second of loudness between silences is a dot of each curve's colour
// where its value is; the line under the title is left to the figures
// beside the plot, which say each figure once.
TEST (ReportPicture, ALonePointIsADotAndTheFiguresAreSaidOnce)
{
    auto r = tenMinutes (true);
    auto& m = r.measurement;
    // Only second 300 carries values; every other second has kNoValue, so the point has silence on
    // both sides.
    m.curve = LoudnessCurve (1.0);
    for (int s = 0; s < 600; ++s)
        m.curve.addBlock (s == 300 ? -20.0 : report::kNoValue, s == 300 ? -26.0 : report::kNoValue, 0.3);
    m.curve.finish();

    const auto image = report::drawReportPicture (r, kDark);
    const auto l = PlotLayout::forProgramme (600.0, m.momentaryMax, -23.0, 0.5);
    // A 5 x 5 box centred on the x of 301 s and the value's y, allowing two pixels either way.
    const auto around = [&] (double lufs) { return juce::Rectangle<int> ((int) l.xFor (301.0) - 2, (int) l.yFor (lufs) - 2, 5, 5); };
    EXPECT_TRUE (anyOf (image, around (-26.0), kDark.needle)) << "the short-term dot";
    // The momentary curve is drawn in the ghost colour blended over the face.
    EXPECT_TRUE (anyOf (image, around (-20.0), kDark.face.overlaidWith (kDark.ghost))) << "the momentary dot";

    // Rows 34 to 51 across the plot's width, where a summary line would sit under the title.
    const juce::Rectangle<int> underTitle (PlotLayout::kLeft, 34, PlotLayout::kRight - PlotLayout::kLeft, 18);
    EXPECT_FALSE (anyOf (image, underTitle, kDark.dimText)) << "no summary over the plot";
}

// The picture names the target as the window does and writes its reasons
// with "±", in either language; the files keep the checker's key and "+-".
TEST (ReportPicture, NamesTheTargetAsTheWindowDoes)
{
    EXPECT_EQ (report::shownTargetName (*report::namedTarget ("ebu-r128"), true), "EBU R128");
    EXPECT_EQ (report::shownTargetName (*report::namedTarget ("atsc-a85"), false), "ATSC A/85");
    // The "custom" key is shown as "Propio" in Spanish, while an unknown key such as "my-own" is
    // shown exactly as it is.
    EXPECT_EQ (report::shownTargetName ({ "custom", -20.0, 1.0, -1.0 }, false), "Propio");
    EXPECT_EQ (report::shownTargetName ({ "my-own", -20.0, 1.0, -1.0 }, true), "my-own");

    for (const auto english : { true, false })
    {
        auto written = tenMinutes (english), shown = tenMinutes (english);
        // Precondition: the verdict's first reason carries "+-", or the comparison below would
        // prove nothing.
        ASSERT_NE (written.verdict.reasons[0].find ("+-"), std::string::npos);
        // Both the English and the Spanish reasons are changed, since the picture may draw either
        // one.
        for (auto* reasons : { &shown.verdict.reasons, &shown.verdict.reasonsSpanish })
            for (auto& reason : *reasons)
                reason = juce::String (reason).replace ("+-", juce::String::fromUTF8 ("\xc2\xb1")).toStdString();

        const auto a = report::drawReportPicture (written, kDark), b = report::drawReportPicture (shown, kDark);
        auto differing = 0;
        for (auto y = 0; y < a.getHeight(); ++y)
            for (auto x = 0; x < a.getWidth(); ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        // Zero differing pixels means the picture already draws "+-" as "±" by itself.
        EXPECT_EQ (differing, 0) << (english ? "English" : "Spanish");
    }
}

// Nothing measured: no curve, and the words instead.
TEST (ReportPicture, NothingMeasuredDrawsNoCurve)
{
    // Default contents: nothing measured and no curve, judged against EBU R128 all the same.
    report::ReportContents r;
    r.measurement.source = report::Measurement::Source::liveMeter;
    r.target = *report::namedTarget ("ebu-r128");
    r.verdict = report::judge (r.measurement, r.target);
    const auto image = report::drawReportPicture (r, kDark);
    // The plot's interior, two pixels in from each side and starting below the mark strip, so
    // frame and marks are excluded.
    const juce::Rectangle<int> plot (PlotLayout::kLeft + 2, PlotLayout::kTop + PlotLayout::kMarkStrip, PlotLayout::kRight - PlotLayout::kLeft - 4,
                                     PlotLayout::kBottom - PlotLayout::kTop - PlotLayout::kMarkStrip - 2);
    EXPECT_FALSE (anyOf (image, plot, kDark.needle));
    // A centred 400 x 30 box where the dim-text message is expected.
    EXPECT_TRUE (anyOf (image, plot.withSizeKeepingCentre (400, 30), kDark.dimText)) << "no measurable loudness";
}
}  // namespace
