// velmora-analyse measuring files of more than two channels: the loudness of
// the channels' weighted sum against BS.1770-4 written out here at sample
// resolution, with the roles taken from the file's channel map, its format's
// order or the usual order; the 5.1 reading against ffmpeg's; and every
// channel's peaks in CSV and in the table's lines under the file's row.
#include "AnalyseHarness.h"
#include "dsp/Signals.h"

#include <cstdio>

namespace
{
using namespace analysetest;

constexpr double fs = 48000.0;

// BS.1770-4's integrated loudness at 48 kHz: each channel through the
// K-weighting's two stages (the recommendation's tabulated coefficients),
// mean squares over 400 ms blocks every 100 ms, each channel's weighted by
// its G, the blocks gated at -70 LUFS and then at 10 LU below the loudness
// of those above -70.
double bs1770Integrated (const Planar& audio, const std::vector<double>& weights)
{
    struct Stage
    {
        double b0, b1, b2, a1, a2;
    };
    const Stage shelf { 1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585 };
    const Stage highPass { 1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621 };

    // Direct form I.
    const auto filtered = [] (const std::vector<double>& x, const Stage& s) {
        std::vector<double> y (x.size());
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (size_t n = 0; n < x.size(); ++n)
        {
            y[n] = s.b0 * x[n] + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
            x2 = x1, x1 = x[n], y2 = y1, y1 = y[n];
        }
        return y;
    };

    const size_t block = 19200, step = 4800, blocks = (audio[0].size() - block) / step + 1;
    std::vector<std::vector<double>> z (audio.size(), std::vector<double> (blocks));  // z[channel][block]

    for (size_t c = 0; c < audio.size(); ++c)
    {
        const auto y = filtered (filtered (std::vector<double> (audio[c].begin(), audio[c].end()), shelf), highPass);
        for (size_t j = 0; j < blocks; ++j)
        {
            double sum = 0;
            for (size_t n = j * step; n < j * step + block; ++n)
                sum += y[n] * y[n];
            z[c][j] = sum / (double) block;
        }
    }

    const auto loudness = [&] (const std::vector<size_t>& chosen) {
        double sum = 0;
        for (size_t c = 0; c < audio.size(); ++c)
        {
            double mean = 0;
            for (const auto j : chosen)
                mean += z[c][j] / (double) chosen.size();
            sum += weights[c] * mean;
        }
        return -0.691 + 10.0 * std::log10 (sum);
    };

    const auto above = [&] (double gate, const std::vector<size_t>& from) {
        std::vector<size_t> chosen;
        for (const auto j : from)
            if (loudness ({ j }) > gate)
                chosen.push_back (j);
        return chosen;
    };

    std::vector<size_t> all (blocks);
    for (size_t j = 0; j < blocks; ++j)
        all[j] = j;

    const auto absolute = above (-70.0, all);
    return loudness (above (loudness (absolute) - 10.0, absolute));
}

struct Tone
{
    double hz, dbfs;
};

// A sine per channel, each of whole periods in 100 ms, so that every block
// holds the same power.
Planar tones (const std::vector<Tone>& channels, double gain, double seconds)
{
    Planar audio;
    for (const auto& t : channels)
        audio.push_back (signals::sine (fs, t.hz, gain * signals::fromDb (t.dbfs), seconds));
    return audio;
}

// The gain that puts the programme's loudness at the centre of one of the
// meter's 0.1 LU histogram bins (-69.95, -69.85, ... LUFS), so that the
// reading can be held to the reference far more tightly than a bin.
double gainToBinCentre (double lufs)
{
    const auto centre = -70.0 + (std::floor ((lufs + 70.0) * 10.0) + 0.5) / 10.0;
    return signals::fromDb (centre - lufs);
}

// ffmpeg's ebur128 summary's integrated loudness (one decimal), or NAN.
double ffmpegIntegrated (const std::string& file)
{
    const auto command = "ffmpeg -nostdin -hide_banner -nostats -i '" + file + "' -filter_complex ebur128=framelog=verbose -f null - 2>&1";
    auto* pipe = popen (command.c_str(), "r");
    auto integrated = (double) NAN;
    bool summary = false;
    char line[512];

    while (pipe != nullptr && std::fgets (line, sizeof (line), pipe) != nullptr)
    {
        summary = summary || std::strstr (line, "Summary:") != nullptr;
        if (summary)
            std::sscanf (line, " I: %lf LUFS", &integrated);
    }

    if (pipe != nullptr)
        pclose (pipe);

    return integrated;
}

constexpr int L = SF_CHANNEL_MAP_LEFT, R = SF_CHANNEL_MAP_RIGHT;

// Every channel at its own level and frequency, the LFE loudest by far: the
// reading moves by more than 0.4 LU if the LFE is counted, a surround channel
// weighted 1.0 or a back channel of 7.1 weighted 1.41. Each channel's true
// peak and sample peak are its sine's (the true peak within 0.05 dB: the
// output's rounding and the interpolation's ripple).
TEST (AnalyseSurround, WeightsFollowTheChannelRoles)
{
    const TempFolder folder;
    const auto wav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const Tone left { 1000, -20 }, right { 500, -24 }, centre { 2000, -22 }, lfe { 50, -3 }, leftSurround { 1500, -19 },
        rightSurround { 3000, -23 }, leftBack { 600, -18 }, rightBack { 1200, -21 };

    const struct
    {
        const char* name;
        int format;
        std::vector<int> map;  // none: the format's or the usual order
        std::vector<Tone> channels;
        std::vector<double> weights;
        bool ffmpegAgrees;  // ffmpeg weights a back channel 1.41 beside side channels
    } cases[] {
        { "5.1 without a mask", wav, {}, { left, right, centre, lfe, leftSurround, rightSurround }, { 1, 1, 1, 0, 1.41, 1.41 }, true },
        // A full-range channel where 5.1 has its LFE.
        { "6 channels with a mask (L R Lc Rc Ls Rs)",
          SF_FORMAT_WAVEX | SF_FORMAT_FLOAT,
          { L, R, SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER, SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER, SF_CHANNEL_MAP_SIDE_LEFT,
            SF_CHANNEL_MAP_SIDE_RIGHT },
          { left, right, centre, lfe, leftSurround, rightSurround },
          { 1, 1, 1, 1, 1.41, 1.41 },
          true },
        { "7.1 without a mask",
          wav,
          {},
          { left, right, centre, lfe, leftBack, rightBack, leftSurround, rightSurround },
          { 1, 1, 1, 0, 1, 1, 1.41, 1.41 },
          false },
        { "7 channels of FLAC (L R C LFE Cb Ls Rs)",
          SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
          {},
          { left, right, centre, lfe, leftBack, leftSurround, rightSurround },
          { 1, 1, 1, 0, 1, 1.41, 1.41 },
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto gain = gainToBinCentre (bs1770Integrated (tones (c.channels, 1.0, 6.0), c.weights));
        const auto audio = tones (c.channels, gain, 6.0);
        const auto expected = bs1770Integrated (audio, c.weights);
        const auto file = folder / (std::string (c.name) + ((c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC ? ".flac" : ".wav"));
        writeAudio (file, c.format, fs, audio, c.map);

        const auto run = runAnalyse ({ "--json", file });
        ASSERT_LT (run.status, 2) << run.err;  // measured, whether or not it meets the target
        const auto files = jsonFiles (run);
        ASSERT_EQ (files.size(), 1);
        const auto& measured = files[0];
        EXPECT_EQ ((int) measured["channels"], (int) c.channels.size());
        EXPECT_NEAR (number (measured["integrated_lufs"]), expected, 0.01);

        const auto* truePeaks = measured["true_peak_dbtp"].getArray();
        const auto* samplePeaks = measured["sample_peak_dbfs"].getArray();
        ASSERT_TRUE (truePeaks != nullptr && samplePeaks != nullptr);
        ASSERT_EQ (truePeaks->size(), (int) c.channels.size());
        ASSERT_EQ (samplePeaks->size(), (int) c.channels.size());

        for (size_t ch = 0; ch < c.channels.size(); ++ch)
        {
            const auto peak = c.channels[ch].dbfs + signals::toDb (gain);
            EXPECT_NEAR (number ((*samplePeaks)[(int) ch]), peak, 0.01) << "channel " << ch;
            EXPECT_NEAR (number ((*truePeaks)[(int) ch]), peak, 0.05) << "channel " << ch;
        }

        if (c.ffmpegAgrees)
        {
            EXPECT_NEAR (ffmpegIntegrated (file), number (measured["integrated_lufs"]), 0.1);
        }
    }
}
}  // namespace

namespace
{
std::vector<std::string> csvFields (const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in (line);
    for (std::string field; std::getline (in, field, ',');)
        fields.push_back (field);
    if (! line.empty() && line.back() == ',')
        fields.push_back ({});
    return fields;
}

// Every channel's peaks in CSV: the columns of stereo files stay where they
// were, channels 3 to 8 follow, empty for files with fewer channels.
TEST (AnalyseSurround, CsvShowsEveryChannel)
{
    const TempFolder folder;
    const auto surround = folder / "surround.wav", stereo = folder / "stereo.wav";
    writeAudio (surround, SF_FORMAT_WAV | SF_FORMAT_FLOAT, fs,
                tones ({ { 1000, -1 }, { 1000, -2 }, { 1000, -3 }, { 1000, -4 }, { 1000, -5 }, { 1000, -6 } }, 1.0, 1.0));
    writeAudio (stereo, SF_FORMAT_WAV | SF_FORMAT_FLOAT, fs, tones ({ { 1000, -7 }, { 1000, -8 } }, 1.0, 1.0));

    const auto csv = runAnalyse ({ "--csv", surround, stereo, folder / "missing.wav" });
    std::istringstream lines (csv.out);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline (lines, line);)
        rows.push_back (csvFields (line));
    ASSERT_EQ (rows.size(), 4u) << csv.out;

    const std::vector<std::string> header {
        "file",
        "duration_s",
        "sample_rate_hz",
        "channels",
        "integrated_lufs",
        "loudness_range_lu",
        "momentary_max_lufs",
        "short_term_max_lufs",
        "true_peak_dbtp_left",
        "true_peak_dbtp_right",
        "sample_peak_dbfs_left",
        "sample_peak_dbfs_right",
        "result",
        "reasons",
        "error",
        "beyond_range",
        "non_finite_samples",
        "first_non_finite_s",
        "true_peak_dbtp_3",
        "true_peak_dbtp_4",
        "true_peak_dbtp_5",
        "true_peak_dbtp_6",
        "true_peak_dbtp_7",
        "true_peak_dbtp_8",
        "sample_peak_dbfs_3",
        "sample_peak_dbfs_4",
        "sample_peak_dbfs_5",
        "sample_peak_dbfs_6",
        "sample_peak_dbfs_7",
        "sample_peak_dbfs_8",
    };
    EXPECT_EQ (rows[0], header);

    for (const auto& row : rows)
        EXPECT_EQ (row.size(), header.size()) << row[0];

    const auto column = [&] (const std::string& name) { return (size_t) (std::find (header.begin(), header.end(), name) - header.begin()); };
    const auto& s = rows[1];
    EXPECT_EQ (s[column ("sample_peak_dbfs_left")], "-1.00");
    EXPECT_EQ (s[column ("sample_peak_dbfs_right")], "-2.00");
    for (int c = 3; c <= 6; ++c)
        EXPECT_EQ (s[column ("sample_peak_dbfs_" + std::to_string (c))], "-" + std::to_string (c) + ".00");
    EXPECT_EQ (s[column ("sample_peak_dbfs_7")], "");
    EXPECT_EQ (s[column ("true_peak_dbtp_8")], "");
    EXPECT_EQ (rows[2][column ("sample_peak_dbfs_right")], "-8.00");
    EXPECT_EQ (rows[2][column ("sample_peak_dbfs_3")], "");
}

std::vector<std::string> linesOf (const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in (text);
    for (std::string line; std::getline (in, line);)
        lines.push_back (line);
    return lines;
}

// The table keeps its columns whatever the files' channel counts: mono and
// stereo rows hold their peaks (L/R) as always; a file of more channels has
// a line per channel under its row instead, named by the channel's role
// (from the WAVE channel mask: the rear pair is 5.1's surround pair but
// 7.1's back pair), each peak ending where the stereo row's do; the result
// stands at the same place in every row.
TEST (AnalyseSurround, TableHasALinePerChannelUnderThePeakColumns)
{
    const TempFolder folder;
    const auto wav = SF_FORMAT_WAV | SF_FORMAT_FLOAT, wavex = SF_FORMAT_WAVEX | SF_FORMAT_FLOAT;
    const auto mono = folder / "mono.wav", stereo = folder / "stereo.wav", five = folder / "5.1.wav", seven = folder / "7.1.wav";
    const auto C = SF_CHANNEL_MAP_CENTER, Lfe = SF_CHANNEL_MAP_LFE, Lb = SF_CHANNEL_MAP_REAR_LEFT, Rb = SF_CHANNEL_MAP_REAR_RIGHT,
               Ls = SF_CHANNEL_MAP_SIDE_LEFT, Rs = SF_CHANNEL_MAP_SIDE_RIGHT;

    // Channel n of a surround file peaks at -(n + 1) dBFS: below every
    // target's ceiling, so that its true peak reads as its sample peak.
    const auto descending = [] (int channels) {
        std::vector<Tone> t;
        for (int c = 1; c <= channels; ++c)
            t.push_back ({ 1000, (double) -(c + 1) });
        return tones (t, 1.0, 1.0);
    };

    writeAudio (mono, wav, fs, tones ({ { 1000, -9 } }, 1.0, 1.0));
    writeAudio (stereo, wav, fs, tones ({ { 1000, -7 }, { 1000, -8 } }, 1.0, 1.0));
    writeAudio (five, wavex, fs, descending (6), { L, R, C, Lfe, Lb, Rb });
    writeAudio (seven, wavex, fs, descending (8), { L, R, C, Lfe, Lb, Rb, Ls, Rs });

    const auto run = runAnalyse ({ mono, five, stereo, seven });
    ASSERT_EQ (run.status, 1) << run.err;  // all far too loud for the target
    const auto lines = linesOf (run.out);
    const auto rowOf = [&] (const std::string& file) {
        const auto row = std::find_if (lines.begin(), lines.end(), [&] (const auto& l) { return l.find ("  FAIL  " + file) != std::string::npos; });
        return (size_t) (row - lines.begin());
    };

    ASSERT_LT (rowOf (stereo), lines.size()) << run.out;
    ASSERT_LT (rowOf (mono), lines.size()) << run.out;
    const auto& stereoRow = lines[rowOf (stereo)];
    EXPECT_TRUE (stereoRow.find ("      -7.0/-8.0      -7.0/-8.0  FAIL  ") != std::string::npos) << run.out;
    EXPECT_TRUE (lines[rowOf (mono)].find ("           -9.0           -9.0  FAIL  ") != std::string::npos) << run.out;

    const auto truePeakEnd = stereoRow.find ("-7.0/-8.0") + 9, samplePeakEnd = stereoRow.rfind ("-7.0/-8.0") + 9;
    const auto resultAt = stereoRow.find ("FAIL");
    EXPECT_EQ (lines[rowOf (mono)].find ("FAIL"), resultAt) << run.out;

    const struct
    {
        std::string file;
        std::vector<std::string> labels;
    } cases[] {
        { five, { "L", "R", "C", "LFE", "Ls", "Rs" } },
        { seven, { "L", "R", "C", "LFE", "Lb", "Rb", "Ls", "Rs" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto row = rowOf (c.file);
        ASSERT_LT (row + c.labels.size(), lines.size()) << run.out;
        EXPECT_EQ (lines[row].find ("FAIL"), resultAt) << run.out;
        EXPECT_EQ (lines[row].substr (0, resultAt).find ('/'), std::string::npos) << run.out;

        for (size_t ch = 0; ch < c.labels.size(); ++ch)
        {
            const auto& line = lines[row + 1 + ch];
            const auto peak = "-" + std::to_string (ch + 2) + ".0";
            std::istringstream words (line);
            std::vector<std::string> parts;
            for (std::string w; words >> w;)
                parts.push_back (w);

            EXPECT_EQ (parts, (std::vector<std::string> { c.labels[ch], peak, peak })) << line;
            EXPECT_EQ (line.find (peak) + peak.size(), truePeakEnd) << line;
            EXPECT_EQ (line.size(), samplePeakEnd) << line;
        }
    }

    // Every line is a file's row, a channel's line or the header.
    EXPECT_EQ (lines.size(), 4 + 4 + 6 + 8u) << run.out;
}
}  // namespace
