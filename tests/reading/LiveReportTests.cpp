// The loudness report of the live meter: what its files say against what the
// processor published and what velmora-analyse measures in the same audio.
#include "analyse/AnalyseHarness.h"
#include "dsp/EngineHarness.h"
#include "dsp/Signals.h"
#include "reading/LiveReport.h"
#include "report/PlotLayout.h"
#include "report/ReportPicture.h"
#include "support/PixelProbe.h"

#include "look/Palette.h"

#include "shared/ChannelRole.h"
#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace analysetest;

struct Written
{
    LiveReportFiles files;
    juce::var entry;  // the JSON's one entry in "files"
    juce::StringArray csvLines;
    juce::Image picture;
};

Written writeReport (const VelmoraAudioProcessor& p, const TempFolder& folder)
{
    const auto live = takeLiveReport (p.published(), p.parameters);
    Written w;
    w.picture = drawLiveReport (*live);
    w.files = writeLiveReport (*live, w.picture, juce::File (folder.path.string()));
    EXPECT_TRUE (w.files.written()) << w.files.error;
    const auto parsed = juce::JSON::parse (w.files.json);
    if (const auto* files = parsed["files"].getArray(); files != nullptr && files->size() == 1)
        w.entry = files->getFirst();
    else
        ADD_FAILURE() << w.files.json.loadFileAsString();
    w.csvLines = juce::StringArray::fromLines (w.files.csv.loadFileAsString().trimEnd());
    return w;
}

// A programme that goes over the ceiling: a quiet tone with a loud second
// in it, and a quieter second channel; the bus's other channels get the
// first channel at lower levels.
Planar programme (size_t channels)
{
    const double fs = 48000.0;
    auto loud = signals::sine (fs, 997.0, 0.1, 20.0);
    for (size_t i = 5 * 48000; i < 6 * 48000; ++i)
        loud[i] *= 9.5f;  // 0.95: about -0.4 dBTP

    Planar audio (channels, loud);
    for (size_t c = 1; c < channels; ++c)
        for (auto& s : audio[c])
            s *= 0.7f / (float) c;

    return audio;
}

// The same programme through the processor and written as a file for
// velmora-analyse: the report's figures are the checker's within 0.01, with
// the same verdict and reasons.
TEST (LiveReport, TheFilesSayWhatTheMeterPublishedAndWhatTheCheckerMeasures)
{
    struct Case
    {
        const char* name;
        juce::AudioChannelSet layout;
        std::vector<int> fileMap;
    };

    const std::vector<Case> cases {
        { "stereo", juce::AudioChannelSet::stereo(), {} },
        { "5.1", juce::AudioChannelSet::create5point1(), { SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_CENTER, SF_CHANNEL_MAP_LFE, SF_CHANNEL_MAP_REAR_LEFT, SF_CHANNEL_MAP_REAR_RIGHT } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto audio = programme ((size_t) c.layout.size());
        VelmoraAudioProcessor p;
        ASSERT_TRUE (harness::prepareBus (p, c.layout));
        harness::playBus (p, audio);

        const TempFolder folder;
        const auto w = writeReport (p, folder);
        const auto& e = w.entry;
        ASSERT_TRUE (e.isObject());
        EXPECT_TRUE (e["file"].isVoid()) << "a live programme has no file";
        EXPECT_TRUE (e["sample_peak_dbfs"].isVoid()) << "nor sample peaks";
        EXPECT_EQ ((double) e["sample_rate_hz"], 48000.0);
        EXPECT_EQ ((int) e["channels"], c.layout.size());

        const auto* peaks = e["true_peak_dbtp"].getArray();
        ASSERT_TRUE (peaks != nullptr && peaks->size() == c.layout.size());

        EXPECT_FALSE ((bool) e["pass"]);
        EXPECT_EQ (w.csvLines.size(), 1 + 20) << "a line a second after the header";

        const auto file = folder / "programme.wav";
        writeAudio (file, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000.0, audio, c.fileMap);
        const auto checked = jsonFiles (runAnalyse ({ "--json", file }));
        ASSERT_EQ (checked.size(), 1);
        const auto& a = checked[0];

        for (const auto* field : { "integrated_lufs", "loudness_range_lu", "momentary_max_lufs", "short_term_max_lufs", "duration_s" })
            EXPECT_NEAR ((double) e[field], (double) a[field], 0.0100001) << field;

        for (int ch = 0; ch < c.layout.size(); ++ch)
            EXPECT_NEAR ((double) (*peaks)[ch], (double) (*a["true_peak_dbtp"].getArray())[ch], 0.0100001) << "channel " << ch;

        EXPECT_EQ ((bool) e["pass"], (bool) a["pass"]);
        EXPECT_EQ (juce::JSON::toString (e["reasons"]), juce::JSON::toString (a["reasons"]));
    }
}

// An hour and 100 seconds at 8 kHz, longer than the loudness history's hour:
// loud for its first and last 10 seconds, quiet between. The report holds the
// programme from its first second to its last.
TEST (LiveReport, AProgrammeLongerThanTheHistoryIsWholeInTheReport)
{
    constexpr double fs = 8000.0;
    constexpr int seconds = 3700, block = 8000;
    VelmoraAudioProcessor p;
    harness::prepare (p, 1, fs, block);
    // A second of a whole number of cycles: the seconds join without a seam.
    juce::AudioBuffer<float> loud (1, block), quiet (1, block);
    for (int i = 0; i < block; ++i)
    {
        loud.setSample (0, i, 0.5f * (float) std::sin (2.0 * M_PI * 997.0 * (double) i / fs));
        quiet.setSample (0, i, 0.02f * loud.getSample (0, i));
    }

    juce::MidiBuffer midi;
    for (int s = 0; s < seconds; ++s)
        p.processBlock (s < 10 || s >= seconds - 10 ? loud : quiet, midi);

    const TempFolder folder;
    const auto w = writeReport (p, folder);
    EXPECT_NEAR ((double) w.entry["duration_s"], seconds, 0.0005);
    ASSERT_EQ (w.csvLines.size(), 1 + seconds);

    const auto momentary = [&] (int second) { return w.csvLines[second].fromFirstOccurrenceOf (",", false, false).upToFirstOccurrenceOf (",", false, false).getDoubleValue(); };
    EXPECT_GT (momentary (1), -15.0) << "the first second: " << w.csvLines[1];
    EXPECT_LT (momentary (1800), -35.0) << w.csvLines[1800];
    EXPECT_GT (momentary (seconds), -15.0) << "the last second: " << w.csvLines[seconds];
    EXPECT_TRUE (w.csvLines[seconds].startsWith ("3700.0,"));
}

// A host that follows the user's decimal-comma locale: the files are those
// written in "C" (JSON that parses, a CSV whose lines have the header's
// fields), and the picture's figures the same pixels. Both reports are taken
// of one programme; only their time of day may differ.
TEST (LiveReport, TheFilesAreTheSameInAHostsDecimalCommaLocale)
{
    VelmoraAudioProcessor p;
    ASSERT_TRUE (harness::prepareBus (p, juce::AudioChannelSet::stereo()));
    harness::playBus (p, programme (2));

    const TempFolder inC, inComma;
    const auto c = writeReport (p, inC);
    Written comma;
    {
        const testlocale::CommaLocale locale;
        comma = writeReport (p, inComma);
    }

    ASSERT_TRUE (comma.entry.isObject()) << "the JSON parses";
    EXPECT_EQ (comma.files.json.loadFileAsString(), c.files.json.loadFileAsString());
    EXPECT_EQ (comma.files.csv.loadFileAsString(), c.files.csv.loadFileAsString());

    const auto fields = [] (const juce::String& line) { return juce::StringArray::fromTokens (line, ",", "").size(); };
    ASSERT_GT (comma.csvLines.size(), 1);
    for (const auto& line : comma.csvLines)
        EXPECT_EQ (fields (line), fields (comma.csvLines[0])) << line;

    // The plot, and the column beside it down to its last rows (date and time).
    const auto aboutRows = 4 * 19 + 12;
    for (const auto& area : { juce::Rectangle<int> (0, 0, report::PlotLayout::kWidth, report::ReportPicture::kHeight),
                              juce::Rectangle<int> (report::PlotLayout::kWidth, 0, report::ReportPicture::kPanelWidth, report::ReportPicture::kHeight - aboutRows) })
    {
        auto differing = 0;
        for (auto y = area.getY(); y < area.getBottom(); ++y)
            for (auto x = area.getX(); x < area.getRight(); ++x)
                differing += comma.picture.getPixelAt (x, y) != c.picture.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << "pixels differ in " << area.toString();
    }
}

// The curve goes on to the programme's end, into its unfinished last
// second: a programme quiet (about -42 LUFS) but for its last half second
// (-9 LUFS) has the momentary curve rise above -20 LUFS just before the
// plot's right edge.
TEST (LiveReport, TheCurveReachesTheUnfinishedLastSecond)
{
    constexpr double fs = 48000.0;
    auto audio = signals::sine (fs, 997.0, 0.01, 3.5);
    for (size_t i = 3 * 48000; i < audio.size(); ++i)
        audio[i] *= 50.0f;

    VelmoraAudioProcessor p;
    ASSERT_TRUE (harness::prepareBus (p, juce::AudioChannelSet::mono()));
    harness::playBus (p, Planar (1, audio));

    const TempFolder folder;
    const auto w = writeReport (p, folder);
    EXPECT_EQ (w.csvLines.size(), 1 + 3) << "whole seconds in the CSV";

    using report::PlotLayout;
    const auto l = PlotLayout::forProgramme (3.5, (double) w.entry["momentary_max_lufs"], -23.0, 0.5);
    const auto lastColumns = juce::Rectangle<int>::leftTopRightBottom (PlotLayout::kRight - 20, PlotLayout::kTop + PlotLayout::kMarkStrip + 1,
                                                                       PlotLayout::kRight - 2, (int) l.yFor (-20.0));
    const auto& colours = look::palette();
    EXPECT_GT (probe::countNear (w.picture, lastColumns, colours.face.overlaidWith (colours.ghost), 12), 0) << "the momentary curve";
}

// Nothing measured is a report that says so, not a failure: no curve, no
// loudness, the reason in the verdict.
TEST (LiveReport, NothingMeasuredIsAReportThatSaysSo)
{
    VelmoraAudioProcessor p;
    harness::prepare (p, 2);
    const TempFolder folder;
    const auto w = writeReport (p, folder);
    EXPECT_TRUE (w.entry["integrated_lufs"].isVoid());
    EXPECT_EQ (juce::JSON::toString (w.entry["reasons"], true), "[\"no measurable loudness\"]");
    EXPECT_EQ (w.csvLines.joinIntoString ("|"), "time_s,momentary_max_lufs,short_term_max_lufs,true_peak_max_dbtp");
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (w.files.picture).isValid());
}
}  // namespace
