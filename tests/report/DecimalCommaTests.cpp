// velmora-analyse's outputs, written inside a process whose locale has a
// decimal comma and groups digits (as a host that follows the user's
// language sets it): the same bytes and pixels as in "C", and its numbers
// read alike.
#include "analyse/AnalyseOptions.h"
#include "report/LoudnessPlot.h"
#include "report/ReportWriters.h"
#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace
{
// Every kind of number the outputs write: decimals of every count, a
// reading beyond the range, thousands of non-finite samples, a surround
// file's peaks and a curve.
report::Measurement fileMeasurement()
{
    report::Measurement m;
    m.file = "programme.wav";
    m.sampleRate = 48000.0;
    m.channels = 6;
    m.frames = 125 * 48000 + 17;
    m.integrated = -23.456;
    m.range = 4.25;
    m.momentaryMax = 12.0;  // beyond the range: the integrated value a bound
    m.shortTermMax = -17.875;
    m.truePeak = { 0.5, 1.25, 0.01, 0.0, 0.3, 2000.0 };
    m.samplePeak = { 0.45, 1.2, 0.009, 0.0, 0.29, 1500.0 };
    m.channelLabels = { "L", "R", "C", "LFE", "Ls", "Rs" };
    m.nonFiniteSamples = 12345;
    m.firstNonFiniteFrame = 123457;
    for (int b = 0; b < 1250; ++b)
        m.curve.addBlock (-30.0 + 0.01 * b, -31.5 + 0.01 * b, 0.1 + 0.001 * b);
    m.curve.finish();
    return m;
}

struct Outputs
{
    std::string table, json, csv, curveCsv, help;
    juce::Image plot;
    double integrated = 0.0, tolerance = 0.0, maxTruePeak = 0.0;
};

Outputs writeEverything (const std::filesystem::path& folder)
{
    const auto m = fileMeasurement();
    analyse::AnalyseOptions options;
    EXPECT_EQ (analyse::parseArguments ({ "--integrated", "-20.5", "--tolerance", "+1.5", "--max-true-peak", "-2e0", "x.wav" }, options), "");

    Outputs o;
    o.integrated = options.target.integrated;
    o.tolerance = options.target.tolerance;
    o.maxTruePeak = options.target.maxTruePeak;
    const auto verdict = report::judge (m, options.target);

    for (const auto& [format, text] : { std::pair { report::OutputFormat::table, &o.table }, std::pair { report::OutputFormat::json, &o.json },
                                        std::pair { report::OutputFormat::csv, &o.csv } })
    {
        std::ostringstream out;  // in the process's global locale
        const auto writer = report::makeReportWriter (format, out);
        writer->begin (options.target);
        writer->add (m, verdict);
        writer->end();
        *text = out.str();
    }

    std::ostringstream curve;
    report::writeCurveCsv (m.curve.getPoints(), m.curve.secondsPerPoint(), curve);
    o.curveCsv = curve.str();
    o.help = analyse::helpText();

    const auto png = (folder / "plot.png").string();
    EXPECT_EQ (report::writeLoudnessPlot (m, options.target, true, png), "");
    o.plot = juce::ImageFileFormat::loadFrom (juce::File (png));
    return o;
}

TEST (DecimalComma, VelmoraAnalysesOutputsAreThoseOfTheCLocale)
{
    const auto folder = std::filesystem::temp_directory_path() / ("velmora-comma-" + std::to_string (::getpid()));
    std::filesystem::create_directories (folder / "c");
    std::filesystem::create_directories (folder / "comma");

    const auto inC = writeEverything (folder / "c");
    Outputs inComma;
    {
        const testlocale::CommaLocale locale;
        inComma = writeEverything (folder / "comma");
    }
    std::filesystem::remove_all (folder);

    EXPECT_EQ (inComma.integrated, -20.5);
    EXPECT_EQ (inComma.tolerance, 1.5);
    EXPECT_EQ (inComma.maxTruePeak, -2.0);
    EXPECT_EQ (inComma.table, inC.table);
    EXPECT_EQ (inComma.json, inC.json);
    EXPECT_EQ (inComma.csv, inC.csv);
    EXPECT_EQ (inComma.curveCsv, inC.curveCsv);
    EXPECT_EQ (inComma.help, inC.help);
    EXPECT_NE (inC.json.find ("\"non_finite_samples\": 12345"), std::string::npos) << inC.json;

    ASSERT_TRUE (inC.plot.isValid() && inComma.plot.isValid());
    auto differing = 0;
    for (auto y = 0; y < inC.plot.getHeight(); ++y)
        for (auto x = 0; x < inC.plot.getWidth(); ++x)
            differing += inComma.plot.getPixelAt (x, y) != inC.plot.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0) << "pixels of the plot";
}
}  // namespace
