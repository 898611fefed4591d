// velmora-analyse on files a QC check must flag: samples that are not
// numbers or infinite, samples so large that the readings leave the
// meter's range, and damaged MP3 files whose decoder has things to say.
#include "AnalyseHarness.h"
#include "report/PlotLayout.h"
#include "dsp/Signals.h"
#include "look/Palette.h"

#include <juce_graphics/juce_graphics.h>

#include <limits>

namespace
{
using namespace analysetest;

constexpr double fs = 48000.0;
const auto wavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// Ten seconds of a 1 kHz sine of the given peak in both channels.
Planar tone (double dbfs)
{
    const auto x = signals::sine (fs, 1000.0, signals::fromDb (dbfs), 10.0);
    return { x, x };
}

struct Sample
{
    size_t channel, frame;
    float value;
};

Planar with (Planar audio, std::initializer_list<Sample> samples)
{
    for (const auto& s : samples)
        audio[s.channel][s.frame] = s.value;

    return audio;
}

constexpr auto kNaN = std::numeric_limits<float>::quiet_NaN(), kInfinity = std::numeric_limits<float>::infinity();

// NaN, +inf and -inf in either channel; the first, in the right channel,
// comes after a sample of the left channel in the same read block.
const std::initializer_list<Sample> nonFinite { { 1, 120007, kNaN }, { 0, 120010, kInfinity }, { 0, 300000, -kInfinity } };

bool contains (const std::string& text, const std::string& part) { return text.find (part) != std::string::npos; }

// The table's row for a file, split at runs of spaces.
std::vector<std::string> tableCells (const std::string& table, const std::string& file)
{
    const auto at = table.find ("  " + file);
    const auto start = table.rfind ('\n', at) + 1;
    std::istringstream row (table.substr (start, at - start));
    std::vector<std::string> cells;

    for (std::string word, cell; row >> word;)
    {
        // "> +10", ">= -3.2" and "no value" are one cell each.
        cell += (cell.empty() ? "" : " ") + word;

        if (word != ">" && word != ">=" && word != "no")
        {
            cells.push_back (cell);
            cell.clear();
        }
    }

    return cells;
}

// A CSV line's fields (none of them quoted but the reasons, which come
// before the fields looked at here and hold no commas).
std::vector<std::string> csvFields (const std::string& csv, const std::string& file)
{
    const auto start = csv.find ("\n" + file + ",") + 1;
    std::string line = csv.substr (start, csv.find ('\n', start) - start), field;
    std::vector<std::string> fields;
    auto quoted = false;

    for (const auto c : line)
    {
        if (c == '"')
            quoted = ! quoted;
        else if (c == ',' && ! quoted)
            fields.push_back (std::exchange (field, {}));
        else
            field += c;
    }

    fields.push_back (field);
    return fields;
}

std::vector<std::string> strings (const juce::var& array)
{
    std::vector<std::string> texts;

    for (const auto& v : *array.getArray())
        texts.push_back (v.toString().toStdString());

    return texts;
}

// Every file measured and judged in each output form: the count and time
// of the first non-finite sample (measured as silence: the readings are
// those of the file with zeros there), and readings beyond the meter's
// range (+10 LUFS, +60 dB) never shown as a plausible number. The
// integrated value of a loud programme with a 1e30 sample is only a lower
// bound below the top, and shown as one.
TEST (AnalyseDefects, NonFiniteSamplesAndReadingsBeyondTheRangeFailInEveryForm)
{
    const TempFolder folder;
    const auto clean = folder / "clean.wav", zeroed = folder / "zeroed.wav", broken = folder / "non-finite.wav";
    const auto huge = folder / "huge.wav", loudHuge = folder / "loud-huge.wav";
    writeAudio (clean, wavFloat, fs, tone (-23));
    writeAudio (zeroed, wavFloat, fs, with (tone (-23), { { 1, 120007, 0.0f }, { 0, 120010, 0.0f }, { 0, 300000, 0.0f } }));
    writeAudio (broken, wavFloat, fs, with (tone (-23), nonFinite));
    writeAudio (huge, wavFloat, fs, with (tone (-23), { { 0, 288000, 1e30f } }));
    writeAudio (loudHuge, wavFloat, fs, with (tone (-10), { { 0, 288000, 1e30f } }));

    // The largest floats, whose interpolation overflows the float range.
    const auto largest = folder / "largest.wav";
    constexpr auto kLargest = std::numeric_limits<float>::max();
    writeAudio (largest, wavFloat, fs, with (tone (-23), { { 1, 96000, kLargest }, { 1, 96001, -kLargest } }));

    const std::vector<std::string> files { clean, zeroed, broken, huge, loudHuge, largest };
    const auto json = runAnalyse ({ "--json", clean, zeroed, broken, huge, loudHuge, largest });
    const auto table = runAnalyse (files);
    const auto csv = runAnalyse ({ "--csv", clean, zeroed, broken, huge, loudHuge, largest });

    for (const auto* run : { &json, &table, &csv })
    {
        EXPECT_EQ (run->status, 1);
        EXPECT_EQ (run->err, "");
    }

    const auto measured = jsonFiles (json);
    ASSERT_EQ (measured.size(), 6) << json.out;
    const auto &cleanJson = measured[0], &zeroedJson = measured[1], &brokenJson = measured[2], &hugeJson = measured[3], &loudHugeJson = measured[4];

    // Non-finite samples: the count, the first's time to the sample, silence in the readings.
    const std::string nonFiniteReason = "3 non-finite samples (NaN or infinite), the first at 0:02.500";
    EXPECT_EQ ((int) brokenJson["non_finite_samples"], 3);
    EXPECT_DOUBLE_EQ (number (brokenJson["first_non_finite_s"]), 2.500146);
    EXPECT_EQ (strings (brokenJson["reasons"]), std::vector<std::string> { nonFiniteReason });
    EXPECT_FALSE ((bool) brokenJson["pass"]);

    for (const auto* key : { "integrated_lufs", "loudness_range_lu", "momentary_max_lufs", "short_term_max_lufs" })
        EXPECT_EQ (number (brokenJson[key]), number (zeroedJson[key])) << key;
    for (const auto* key : { "true_peak_dbtp", "sample_peak_dbfs" })
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (number (brokenJson[key][c]), number (zeroedJson[key][c])) << key << c;

    EXPECT_TRUE ((bool) zeroedJson["pass"]);
    EXPECT_EQ ((int) cleanJson["non_finite_samples"], 0);
    EXPECT_TRUE (cleanJson["first_non_finite_s"].isVoid());
    EXPECT_EQ (cleanJson["beyond_range"].size(), 0);

    // Beyond the range: the numbers with the fields named, and no reason that quotes them.
    const std::vector<std::string> allBeyond { "integrated_lufs", "momentary_max_lufs", "short_term_max_lufs", "true_peak_dbtp", "sample_peak_dbfs" };
    const std::vector<std::string> beyondReasons { "loudness beyond the meter's range of +10 LUFS", "true peak beyond the meter's range of +60 dBTP" };
    EXPECT_EQ (strings (hugeJson["beyond_range"]), allBeyond);
    EXPECT_EQ (strings (loudHugeJson["beyond_range"]), allBeyond);
    EXPECT_EQ (strings (hugeJson["reasons"]), beyondReasons);
    EXPECT_EQ (strings (loudHugeJson["reasons"]), beyondReasons);
    EXPECT_NEAR (number (hugeJson["true_peak_dbtp"][0]), 600.0, 0.1);
    EXPECT_GT (number (hugeJson["momentary_max_lufs"]), 500.0);
    EXPECT_LT (number (loudHugeJson["integrated_lufs"]), 9.0);
    EXPECT_NEAR (number (measured[5]["true_peak_dbtp"][1]), 770.6, 0.1) << "the largest float's level, as the plug-in shows it";
    EXPECT_EQ (strings (measured[5]["beyond_range"]), allBeyond);

    // The table: "> +10" and "> +60" in place of numbers; a lower bound as one.
    const auto zeroedCells = tableCells (table.out, zeroed);
    ASSERT_EQ (zeroedCells.size(), 8u) << table.out;
    const struct
    {
        std::string file;
        std::vector<std::string> cells;  // integrated to sample peak
    } rows[] {
        { broken, std::vector<std::string> (zeroedCells.begin() + 1, zeroedCells.begin() + 7) },
        { huge, { "> +10", "0.0", "> +10", "> +10", "> +60/-23.0", "> +60/-23.0" } },
        { loudHuge, { ">= " + juce::String (number (loudHugeJson["integrated_lufs"]), 1).toStdString(), "0.0", "> +10", "> +10", "> +60/-10.0", "> +60/-10.0" } },
    };

    for (const auto& row : rows)
    {
        const auto cells = tableCells (table.out, row.file);
        ASSERT_EQ (cells.size(), 8u) << table.out;
        EXPECT_EQ (std::vector<std::string> (cells.begin() + 1, cells.begin() + 7), row.cells) << row.file;
        EXPECT_EQ (cells[7], "FAIL") << row.file;
    }

    EXPECT_TRUE (contains (table.out, broken + " (" + nonFiniteReason + ")")) << table.out;
    EXPECT_TRUE (contains (table.out, huge + " (" + beyondReasons[0] + "; " + beyondReasons[1] + ")")) << table.out;

    // CSV: the numbers as in JSON, and three columns after the first fifteen.
    const auto header = csvFields (csv.out, "file");
    ASSERT_GE (header.size(), 18u) << csv.out;
    const auto three = [] (const std::vector<std::string>& fields) { return std::vector<std::string> (fields.begin() + 15, fields.begin() + 18); };
    EXPECT_EQ (three (header), (std::vector<std::string> { "beyond_range", "non_finite_samples", "first_non_finite_s" }));

    const auto brokenCsv = csvFields (csv.out, broken), hugeCsv = csvFields (csv.out, huge), cleanCsv = csvFields (csv.out, clean);
    ASSERT_EQ (brokenCsv.size(), header.size());
    EXPECT_EQ (three (brokenCsv), (std::vector<std::string> { "", "3", "2.500146" }));
    EXPECT_EQ (three (hugeCsv),
               (std::vector<std::string> { "integrated_lufs momentary_max_lufs short_term_max_lufs true_peak_dbtp sample_peak_dbfs", "0", "" }));
    EXPECT_EQ (three (cleanCsv), (std::vector<std::string> { "", "0", "" }));
    EXPECT_EQ (hugeCsv[8], "600.00");
}

bool nearColour (juce::Colour a, juce::Colour b, int tolerance = 4)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// The plot marks both: the part of the scale beyond +10 LUFS is tinted
// when a loudness went there (and only then), with the scale kept to the
// meter's range rather than stretched to +560; a line stands where the
// first non-finite sample lies.
TEST (AnalyseDefects, PlotMarksSamplesAndLoudnessBeyondTheRange)
{
    const TempFolder folder;
    const auto huge = folder / "huge.wav", broken = folder / "non-finite.wav";
    writeAudio (huge, wavFloat, fs, with (tone (-23), { { 0, 288000, 1e30f } }));
    writeAudio (broken, wavFloat, fs, with (tone (-23), nonFinite));
    ASSERT_EQ (runAnalyse ({ "--plot", folder / "plots", huge, broken }).status, 1);

    using L = report::PlotLayout;
    const auto l = L::forProgramme (10.0, 560.0, -23.0, 0.5);
    ASSERT_EQ (l.highest, 12.0);
    const auto& p = kLight;
    const auto tinted = p.face.overlaidWith (p.overload.withAlpha (0.3f));
    const auto nearTop = [&] (const juce::Image& image) { return image.getPixelAt ((int) l.xFor (2.3), (int) l.yFor (11.0)); };

    const auto hugePlot = juce::ImageFileFormat::loadFrom (juce::File (folder / "plots/huge.wav.png"));
    const auto brokenPlot = juce::ImageFileFormat::loadFrom (juce::File (folder / "plots/non-finite.wav.png"));
    ASSERT_TRUE (hugePlot.isValid() && brokenPlot.isValid());

    EXPECT_TRUE (nearColour (nearTop (hugePlot), tinted)) << nearTop (hugePlot).toDisplayString (false) << " " << tinted.toDisplayString (false);
    EXPECT_TRUE (nearColour (nearTop (brokenPlot), p.face)) << nearTop (brokenPlot).toDisplayString (false) << " " << p.face.toDisplayString (false);

    const auto first = l.xFor (120007.0 / fs), middle = (float) (L::kTop + L::kBottom) / 2.0f + 40.0f;
    EXPECT_TRUE (nearColour (brokenPlot.getPixelAt ((int) first, (int) middle), p.overload)) << "the first non-finite sample";
    EXPECT_FALSE (nearColour (brokenPlot.getPixelAt ((int) l.xFor (5.0), (int) middle), p.overload));
    EXPECT_FALSE (nearColour (hugePlot.getPixelAt ((int) first, (int) middle), p.overload));
}

void overwrite (const std::string& path, std::uintmax_t at, size_t count, unsigned seed)
{
    std::fstream f (path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp ((std::streamoff) at);
    for (size_t i = 0; i < count; ++i)
        f.put ((char) (i * 37 + seed));
}

// MP3 files damaged in the middle, which the decoder resyncs over, gives up
// on or decodes with errors: standard error holds the program's own lines
// alone, one for each file it refuses, and nothing of the decoder's.
TEST (AnalyseDefects, DamagedMp3GetsNoDecoderMessages)
{
    const TempFolder folder;
    const auto audio = tone (-20);
    std::vector<std::string> files;

    for (const auto& [name, at, count] : { std::tuple { "header-hit.mp3", 0.5, 4000 }, std::tuple { "frames-hit.mp3", 0.3, 300 },
                                           std::tuple { "end-hit.mp3", 0.9, 64 } })
    {
        files.push_back (folder / name);
        writeAudio (files.back(), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, fs, audio);
        overwrite (files.back(), (std::uintmax_t) ((double) fs::file_size (files.back()) * at), (size_t) count, (unsigned) files.size());
    }

    const auto run = runAnalyse (files);
    ASSERT_NE (run.status, 0) << run.out;

    for (const auto& line : run.errLines())
        EXPECT_TRUE (contains (line, "velmora-analyse: " + folder.path.string())) << line;
}
}  // namespace
