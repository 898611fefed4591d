// The meter's and velmora-analyse's verdicts and texts at the edges of every
// delivery target. A value is judged exactly; no text of a failing value
// reads as the band's edge or inside it: not at one decimal (the window, the
// miniature, the checker's table and reasons), not at two (JSON and CSV), and
// not in LU.
#include "report/ReportWriters.h"
#include "report/Target.h"
#include "display/SignedText.h"
#include "look/Palette.h"
#include "reading/LoudnessDialMapping.h"
#include "reading/ReaderValues.h"
#include "shared/DeliveryTargets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace
{
// A value `beyond` past an edge, outward (negative: inside the band), and the
// number its texts show: the edge moved outward by `tenths` tenths at one
// decimal, by `hundredths` hundredths at two.
struct EdgeCase
{
    double beyond;
    bool fails;
    int tenths, hundredths;
};

const EdgeCase kEdgeCases[] {
    { -0.04, false, 0, -4 },  // inside: rounds to the edge, which passes
    { 0.0, false, 0, 0 },     // the edge itself passes
    { 1.0e-9, true, 1, 1 },
    { 0.0049, true, 1, 1 },  // −22.4951 against EBU R128: neither "−22.5" nor "−22.50"
    { 0.04, true, 1, 4 },    // −22.46: not "−22.5"
    { 0.05, true, 1, 5 },
    { 0.06, true, 1, 6 },  // rounds beyond the edge anyway
    { 0.16, true, 2, 16 },
};

std::string decimals (double value, int places)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.*f", places, value);
    return text;
}

// One decimal as the meter writes it: the minus sign, "+" where asked, no sign on zero.
juce::String meterText (double value, bool plus)
{
    const auto text = juce::String (decimals (value, 1));
    if (text == "-0.0" || text == "0.0")
        return "0.0";

    return withMinusSign (plus && value > 0 ? "+" + text : text);
}

struct Reports
{
    std::string tableRow;
    std::string json;
    std::vector<std::string> csvFields;
};

Reports reportsOf (const report::Measurement& m, const report::Target& target)
{
    const auto verdict = report::judge (m, target);
    const auto write = [&] (report::OutputFormat format) {
        std::ostringstream out;
        const auto writer = report::makeReportWriter (format, out);
        writer->begin (target);
        writer->add (m, verdict);
        writer->end();
        return out.str();
    };

    Reports r;
    const auto table = write (report::OutputFormat::table);
    const auto rowStart = table.rfind ('\n', table.size() - 2) + 1;
    r.tableRow = table.substr (rowStart);
    r.json = write (report::OutputFormat::json);

    const auto csv = write (report::OutputFormat::csv);
    std::istringstream row (csv.substr (csv.find ('\n') + 1));
    for (std::string field; std::getline (row, field, ',');)
        r.csvFields.push_back (field);

    return r;
}

report::Measurement measurement (double integrated, double truePeak)
{
    report::Measurement m;
    m.file = "programme.wav";
    m.sampleRate = 48000.0;
    m.channels = 2;
    m.frames = 48000 * 60;
    m.integrated = integrated;
    m.range = 5.0;
    m.momentaryMax = -10.0;
    m.shortTermMax = -15.0;
    m.truePeak = { truePeak, 0.1 };
    m.samplePeak = m.truePeak;
    return m;
}

constexpr double kCustomLevel = -20.5;

LoudnessDialMapping meterScale (int targetIndex, int unit)
{
    LoudnessDialMapping s;
    s.unit = unit;
    s.targetIndex = targetIndex;
    s.target = delivery::targetAt (targetIndex, kCustomLevel);
    return s;
}

// The table row's cells that hold no spaces: duration, integrated, range, ...
std::vector<std::string> cellsOf (const std::string& row)
{
    std::istringstream in (row);
    std::vector<std::string> cells;
    for (std::string cell; in >> cell;)
        cells.push_back (cell);
    return cells;
}

// Above the top edge and below the bottom one, in LUFS and in LU: the
// integrated number's colour and text in the meter, and velmora-analyse's
// verdict, reason, table, JSON and CSV.
TEST (TargetEdges, IntegratedLoudnessReadsOutsideTheBandWheneverItFails)
{
    for (int index = 0; index < (int) delivery::kTargets.size(); ++index)
    {
        const auto t = delivery::targetAt (index, kCustomLevel);
        const report::Target checkerTarget { t.key, t.integrated, t.tolerance, t.ceiling };
        const auto band = decimals (t.integrated, 1) + " +- " + decimals (t.tolerance, 1);

        for (const auto outward : { 1.0, -1.0 })
        {
            const auto edge = t.integrated + outward * t.tolerance;

            for (const auto& c : kEdgeCases)
            {
                const auto lufs = edge + outward * c.beyond;
                SCOPED_TRACE (testing::Message() << t.key << ", " << lufs << " LUFS");
                const auto shown = edge + outward * c.tenths / 10.0;
                const auto shownJson = edge + outward * c.hundredths / 100.0;

                const auto colour = ! c.fails ? kDark.onTarget : outward > 0 ? kDark.overload
                                                                             : kDark.belowTarget;
                EXPECT_EQ (integratedColour (lufs, t, kDark), colour);
                EXPECT_EQ (integratedReading (lufs, meterScale (index, kLufsUnitLufs)), meterText (shown, false));
                EXPECT_EQ (integratedReading (lufs, meterScale (index, kLufsUnitLu)),
                           meterText (outward * (t.tolerance + c.tenths / 10.0), true));

                const auto m = measurement (lufs, 0.1);
                const auto verdict = report::judge (m, checkerTarget);
                EXPECT_EQ (verdict.pass, ! c.fails);
                if (c.fails)
                {
                    EXPECT_EQ (verdict.reasons, std::vector<std::string> { "integrated " + decimals (shown, 1) + " LUFS is " + (outward > 0 ? "above " : "below ") + band });
                }

                const auto r = reportsOf (m, checkerTarget);
                ASSERT_GT (cellsOf (r.tableRow).size(), 1u);
                EXPECT_EQ (cellsOf (r.tableRow)[1], decimals (shown, 1)) << r.tableRow;
                EXPECT_NE (r.json.find ("\"integrated_lufs\": " + decimals (shownJson, 2) + ","), std::string::npos) << r.json;
                EXPECT_NE (r.json.find (std::string ("\"pass\": ") + (c.fails ? "false" : "true")), std::string::npos);
                ASSERT_GT (r.csvFields.size(), 4u);
                EXPECT_EQ (r.csvFields[4], decimals (shownJson, 2));
            }
        }
    }
}

// Above every ceiling, and above 0 dBTP in VU and PPM modes: the true
// peak's colour and text in the meter, and velmora-analyse's verdict,
// reason, table, JSON and CSV. The sample peak is judged by nothing and
// reads as it is.
TEST (TargetEdges, TruePeakReadsAboveTheCeilingWheneverItIsOver)
{
    std::vector<double> ceilings { 0.0 };
    for (const auto& t : delivery::kTargets)
        ceilings.push_back (t.ceiling);

    for (const auto ceiling : ceilings)
    {
        const report::Target checkerTarget { "target", -23.0, 0.5, ceiling };

        for (const auto& c : kEdgeCases)
        {
            // 0 dBTP alone has a linear peak that is exactly the ceiling.
            if (c.beyond == 0.0 && ceiling != 0.0)
                continue;

            const auto dbtp = ceiling + c.beyond;
            const auto level = std::pow (10.0, dbtp / 20.0);
            SCOPED_TRACE (testing::Message() << dbtp << " dBTP against " << ceiling);
            const auto shown = ceiling + c.tenths / 10.0;
            const auto shownJson = ceiling + c.hundredths / 100.0;

            EXPECT_EQ (truePeakColour (level, kDark, ceiling), c.fails ? kDark.overload : kDark.text);
            EXPECT_EQ (truePeakText (level, ceiling), meterText (shown, true));

            if (ceiling == 0.0)
                continue;  // the checker judges against a target's ceiling

            const auto m = measurement (-23.0, level);
            const auto verdict = report::judge (m, checkerTarget);
            EXPECT_EQ (verdict.pass, ! c.fails);
            if (c.fails)
            {
                EXPECT_EQ (verdict.reasons, std::vector<std::string> { "true peak " + decimals (shown, 1) + " dBTP is above " + decimals (ceiling, 1) });
            }

            const auto r = reportsOf (m, checkerTarget);
            EXPECT_NE (r.tableRow.find (" " + decimals (shown, 1) + "/-20.0 "), std::string::npos) << r.tableRow;
            EXPECT_NE (r.json.find ("\"true_peak_dbtp\": [" + decimals (shownJson, 2) + ", -20.00]"), std::string::npos) << r.json;
            EXPECT_NE (r.json.find ("\"sample_peak_dbfs\": [" + decimals (dbtp, 2) + ", -20.00]"), std::string::npos) << r.json;
            ASSERT_GT (r.csvFields.size(), 10u);
            EXPECT_EQ (r.csvFields[8], decimals (shownJson, 2));
            EXPECT_EQ (r.csvFields[10], decimals (dbtp, 2));
        }
    }
}
}  // namespace
