// velmora-analyse measuring files: the EBU Tech 3341 and Tech 3342 cases
// written to files of several formats, and programme-like material against
// libebur128, ffmpeg's ebur128 filter and bs1770gain.
#include "AnalyseHarness.h"
#include "ProgrammeSignal.h"
#include "dsp/ExactLoudness.h"
#include "dsp/Signals.h"

#include <ebur128.h>

#include <cstdio>
#include <iostream>
#include <cstdlib>

namespace
{
using namespace analysetest;

constexpr double fs = 48000.0;

struct Segment
{
    double dbfs, seconds;
};

// 1 kHz sines of the given peak levels in both channels, continuous in phase.
Planar sineSegments (std::initializer_list<Segment> segments)
{
    std::vector<float> x;
    long n = 0;

    for (const auto& s : segments)
        for (const auto end = n + std::lround (s.seconds * fs); n < end; ++n)
            x.push_back ((float) (signals::fromDb (s.dbfs) * std::sin (2.0 * std::numbers::pi * 1000.0 * (double) n / fs)));

    return { x, x };
}

// A 1 kHz burst at -23 dBFS after offset seconds of silence, and 50 ms of it after.
Planar burst (double offset, double seconds)
{
    std::vector<float> x ((size_t) std::lround (offset * fs), 0.0f);
    const auto tone = signals::sine (fs, 1000.0, signals::fromDb (-23.0), seconds);
    x.insert (x.end(), tone.begin(), tone.end());
    x.resize (x.size() + (size_t) std::lround (0.05 * fs), 0.0f);
    return { x, x };
}

Planar faded (double hz, double peak, double phase)
{
    auto x = signals::sine (fs, hz, peak, 1.0, phase);
    signals::fade (x, fs, 0.02);
    return { x, x };
}

enum class Reading
{
    integrated,
    momentaryMax,
    shortTermMax,
    range,
    truePeak
};

struct Case
{
    std::string name;
    int format;
    Planar audio;
    Reading reading;
    double expected, below, above;
};

const char* key (Reading r)
{
    switch (r)
    {
        case Reading::integrated: return "integrated_lufs";
        case Reading::momentaryMax: return "momentary_max_lufs";
        case Reading::shortTermMax: return "short_term_max_lufs";
        case Reading::range: return "loudness_range_lu";
        case Reading::truePeak: return "true_peak_dbtp";
    }
    return "";
}

// Writes every case to a file, measures them all in one run and checks each
// file's reading (the true peak: the larger channel).
void expectCases (const std::vector<Case>& cases)
{
    const TempFolder folder;
    std::vector<std::string> args { "--json", "--jobs", "2" };

    for (const auto& c : cases)
    {
        const auto wav = (c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV;
        const auto ext = wav ? ".wav" : (c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC ? ".flac"
                                                                                          : ".aiff";
        args.push_back (folder / (c.name + ext));
        writeAudio (args.back(), c.format, fs, c.audio);
    }

    const auto run = runAnalyse (args);
    const auto files = jsonFiles (run);
    ASSERT_EQ (files.size(), (int) cases.size()) << run.err;

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& c = cases[i];
        const auto& v = files[(int) i][key (c.reading)];
        const auto value = c.reading == Reading::truePeak ? std::max (number (v[0]), number (v[1])) : number (v);
        EXPECT_GE (value, c.expected - c.below) << c.name;
        EXPECT_LE (value, c.expected + c.above) << c.name;
    }
}

TEST (AnalyseConformance, Tech3341CasesWrittenToFiles)
{
    const auto wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16, wav24 = SF_FORMAT_WAV | SF_FORMAT_PCM_24, wav32 = SF_FORMAT_WAV | SF_FORMAT_PCM_32;
    const auto wavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT, wavDouble = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
    const auto flac = SF_FORMAT_FLAC | SF_FORMAT_PCM_24, aiff = SF_FORMAT_AIFF | SF_FORMAT_PCM_24;

    std::vector<Case> cases {
        { "case-1-momentary", wav16, sineSegments ({ { -23, 20 } }), Reading::momentaryMax, -23.0, 0.1, 0.1 },
        { "case-1-short-term", wav16, sineSegments ({ { -23, 20 } }), Reading::shortTermMax, -23.0, 0.1, 0.1 },
        { "case-1-integrated", wav16, sineSegments ({ { -23, 20 } }), Reading::integrated, -23.0, 0.1, 0.1 },
        { "case-2", wav24, sineSegments ({ { -33, 20 } }), Reading::integrated, -33.0, 0.1, 0.1 },
        { "case-3", wav32, sineSegments ({ { -36, 10 }, { -23, 60 }, { -36, 10 } }), Reading::integrated, -23.0, 0.1, 0.1 },
        { "case-4", flac, sineSegments ({ { -72, 10 }, { -36, 10 }, { -23, 60 }, { -36, 10 }, { -72, 10 } }), Reading::integrated, -23.0, 0.1, 0.1 },
        { "case-5", aiff, sineSegments ({ { -26, 20 }, { -20, 20.1 }, { -26, 20 } }), Reading::integrated, -23.0, 0.1, 0.1 },
        // True peak, -6.0 dBTP (case 19: +3.0) within +0.2 / -0.4 dB.
        { "case-15", wav24, faded (12000, 0.5, 0.0), Reading::truePeak, -6.0, 0.4, 0.2 },
        { "case-16", wav24, faded (12000, 0.5, 45.0), Reading::truePeak, -6.0, 0.4, 0.2 },
        { "case-17", wav24, faded (8000, 0.5, 60.0), Reading::truePeak, -6.0, 0.4, 0.2 },
        { "case-18", wav24, faded (6000, 0.5, 67.5), Reading::truePeak, -6.0, 0.4, 0.2 },
        { "case-19", wavFloat, faded (12000, 1.41, 45.0), Reading::truePeak, 3.0, 0.4, 0.2 },
    };

    // Cases 10 (3 s bursts, maximum short-term) and 13 (0.4 s bursts, maximum
    // momentary) at offsets that fall anywhere against the 100 ms updates.
    for (int k = 0; k < 4; ++k)
    {
        const auto offset = 0.05 + 0.0437 * k;
        cases.push_back ({ "case-10-" + std::to_string (k), wavDouble, burst (offset, 3.0), Reading::shortTermMax, -23.0, 0.1, 0.1 });
        cases.push_back ({ "case-13-" + std::to_string (k), wavFloat, burst (offset, 0.4), Reading::momentaryMax, -23.0, 0.1, 0.1 });
    }

    expectCases (cases);
}

// Tech 3342 cases 1 to 4, held to 0.1 LU (the standard allows 1 LU).
TEST (AnalyseConformance, Tech3342CasesWrittenToFiles)
{
    const auto wav = SF_FORMAT_WAV | SF_FORMAT_PCM_24, flac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    expectCases ({
        { "lra-1", wav, sineSegments ({ { -20, 20 }, { -30, 20 } }), Reading::range, 10.0, 0.1, 0.1 },
        { "lra-2", flac, sineSegments ({ { -20, 20 }, { -15, 20 } }), Reading::range, 5.0, 0.1, 0.1 },
        { "lra-3", wav, sineSegments ({ { -40, 20 }, { -20, 20 } }), Reading::range, 20.0, 0.1, 0.1 },
        { "lra-4", flac, sineSegments ({ { -50, 20 }, { -35, 20 }, { -20, 20 }, { -35, 20 }, { -50, 20 } }), Reading::range, 15.0, 0.1, 0.1 },
    });
}

// Files that open with a transient: 8 s of kicks (a 60 Hz sine of peak 0.6
// decaying as exp(-12 t), every 0.4 s), a loud 200 ms before quiet audio,
// and 1 s of the kicks. The maximum short-term is that of the whole 3 s
// windows, computed here at sample resolution, not the mean of an opening
// shorter than 3 s; a file shorter than 3 s has none (null).
TEST (AnalyseConformance, MaximumShortTermIsOverWhole3sWindows)
{
    const auto kicks = [] (double seconds) {
        const auto x = signals::kicks (fs, seconds, 0.0, 0.6, 1.0 / 12.0);
        return Planar { x, x };
    };
    const struct
    {
        const char* name;
        Planar audio;
    } files[] {
        { "kicks-8s.wav", kicks (8.0) },
        { "loud-200ms-then-quiet.wav", sineSegments ({ { -10, 0.2 }, { -30, 4.0 } }) },
        { "kicks-1s.wav", kicks (1.0) },
    };

    const TempFolder folder;
    std::vector<std::string> args { "--json" };

    for (const auto& f : files)
    {
        args.push_back (folder / f.name);
        writeAudio (args.back(), SF_FORMAT_WAV | SF_FORMAT_FLOAT, fs, f.audio);
    }

    const auto measured = jsonFiles (runAnalyse (args));
    ASSERT_EQ (measured.size(), (int) std::size (files));

    for (size_t i = 0; i < std::size (files); ++i)
    {
        const auto exact = exactLoudness::maximumShortTerm (files[i].audio[0], files[i].audio[1], fs);
        const auto& reading = measured[(int) i]["short_term_max_lufs"];

        if (files[i].audio[0].size() < (size_t) (3.0 * fs))
        {
            EXPECT_TRUE (reading.isVoid()) << files[i].name << ": " << reading.toString();
            continue;
        }

        EXPECT_NEAR (number (reading), exact, 0.01) << files[i].name;
        std::printf ("%s: maximum short-term %.3f LUFS, exactly %.3f; maximum momentary %.3f\n", files[i].name, number (reading), exact,
                     number (measured[(int) i]["momentary_max_lufs"]));
    }
}

struct Reference
{
    double integrated = NAN, momentaryMax = NAN, shortTermMax = NAN, range = NAN, truePeak = NAN;
};

// libebur128 on the same audio: integrated loudness, the maxima of momentary
// and short-term loudness read every 256 frames, the larger channel's true peak.
Reference libebur128 (const Planar& audio, double rate)
{
    const auto channels = audio.size(), frames = audio[0].size();
    auto* meter = ebur128_init ((unsigned) channels, (unsigned long) rate, EBUR128_MODE_I | EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_TRUE_PEAK);
    Reference r { NAN, -HUGE_VAL, -HUGE_VAL, NAN, -HUGE_VAL };
    std::vector<float> block;

    for (size_t start = 0; start < frames; start += 256)
    {
        const auto n = std::min<size_t> (256, frames - start);
        block.resize (n * channels);
        for (size_t i = 0; i < n; ++i)
            for (size_t c = 0; c < channels; ++c)
                block[i * channels + c] = audio[c][start + i];

        ebur128_add_frames_float (meter, block.data(), n);
        double m = -HUGE_VAL, s = -HUGE_VAL;
        if ((double) (start + n) >= 0.4 * rate && ebur128_loudness_momentary (meter, &m) == EBUR128_SUCCESS)
            r.momentaryMax = std::max (r.momentaryMax, m);
        if ((double) (start + n) >= 3.0 * rate && ebur128_loudness_shortterm (meter, &s) == EBUR128_SUCCESS)
            r.shortTermMax = std::max (r.shortTermMax, s);
    }

    ebur128_loudness_global (meter, &r.integrated);

    for (unsigned c = 0; c < channels; ++c)
    {
        double peak = 0.0;
        ebur128_true_peak (meter, c, &peak);
        r.truePeak = std::max (r.truePeak, signals::toDb (peak));
    }

    ebur128_destroy (&meter);
    return r;
}

// What a command prints, standard error included.
std::string outputOf (const std::string& command)
{
    std::string text;

    if (auto* pipe = popen ((command + " 2>&1").c_str(), "r"))
    {
        char buffer[4096];
        for (size_t n; (n = fread (buffer, 1, sizeof (buffer), pipe)) > 0;)
            text.append (buffer, n);
        pclose (pipe);
    }

    return text;
}

// ffmpeg's ebur128 filter with peak=true: its summary's integrated loudness,
// loudness range and true peak (printed to 0.1).
Reference ffmpegSummary (const std::string& file)
{
    const auto text = outputOf ("ffmpeg -nostdin -hide_banner -nostats -i '" + file + "' -filter_complex ebur128=peak=true:framelog=verbose -f null -");
    const auto summary = text.substr (std::min (text.size(), text.rfind ("Summary:")));
    const auto value = [&summary] (const std::string& label) {
        const auto at = summary.find ("    " + label + ":");
        return at == std::string::npos ? NAN : std::strtod (summary.c_str() + at + label.size() + 5, nullptr);
    };

    return { value ("I"), NAN, NAN, value ("LRA"), value ("Peak") };
}

// An attribute of the first element of that name in bs1770gain's XML, or
// NAN when the run reported an error.
double xmlAttribute (const std::string& xml, const std::string& element, const std::string& attribute)
{
    if (xml.find ("Error:") != std::string::npos)
        return NAN;

    const auto at = xml.find ("<" + element + " ");
    const auto value = at == std::string::npos ? at : xml.find (" " + attribute + "=\"", at);
    return value == std::string::npos ? NAN : std::strtod (xml.c_str() + value + attribute.size() + 3, nullptr);
}

// Debian's bs1770gain (printed to 0.01): the integrated loudness, with its
// gating blocks overlapping by 75 % as BS.1770 has them; the maxima of
// momentary and short-term loudness over windows every 4 and 30 ms (99 %
// overlap, near the meter's 2.5 ms); the larger channel's true peak, in a
// run of its own (beside the others it can fail on a file) on truePeakFile,
// the same samples in a WAV file with a channel mask where the file is a
// WAV (on one without, its resampler stops: "Input changed"). Its loudness
// range is not used: it reads 19.99 LU on a steady sine at a quarter of the
// sample rate.
Reference bs1770gain (const std::string& file, const std::string& truePeakFile)
{
    const auto run = [] (const std::string& options, const std::string& path) {
        return outputOf ("bs1770gain --suppress-progress --xml " + options + " '" + path + "'");
    };

    const auto integrated = run ("--integrated", file);
    const auto maxima = run ("--momentary --shortterm --momentary-overlap=99 --shortterm-overlap=99", file);
    const auto truePeak = run ("--true-peak", truePeakFile);
    return { xmlAttribute (integrated, "integrated", "lufs"), xmlAttribute (maxima, "momentary-maximum", "lufs"),
             xmlAttribute (maxima, "shortterm-maximum", "lufs"), NAN, xmlAttribute (truePeak, "true-peak", "tpfs") };
}

// Programme-like material at three rates, stereo and mono, as FLAC and WAV:
// integrated loudness and maxima within 0.1 LU of libebur128 and of
// bs1770gain; integrated loudness within 0.1 LU and loudness range within
// 0.2 LU of ffmpeg (plus the 0.05 of its printing to one decimal); true
// peak within 0.2 dB of all three.
TEST (AnalyseConformance, AgreesWithLibebur128FfmpegAndBs1770gainOnProgramme)
{
    const struct
    {
        const char* name;
        double rate;
        int channels, format;
    } files[] {
        { "programme-48k.flac", 48000, 2, SF_FORMAT_FLAC | SF_FORMAT_PCM_24 },
        { "programme-44k1.wav", 44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT },
        { "programme-96k.wav", 96000, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24 },
        { "programme-mono.wav", 48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_24 },
    };

    const TempFolder folder;
    std::vector<std::string> args { "--json" };
    std::vector<Reference> ebur128References;
    std::vector<std::string> truePeakFiles;

    for (const auto& f : files)
    {
        const auto audio = programmeSignal (f.rate, 40.0, f.channels, 3u);
        args.push_back (folder / f.name);
        writeAudio (args.back(), f.format, f.rate, audio);
        ebur128References.push_back (libebur128 (audio, f.rate));

        const auto wav = (f.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV;
        truePeakFiles.push_back (wav ? folder / ("masked-" + std::string (f.name)) : args.back());

        if (wav)
            writeAudio (truePeakFiles.back(), SF_FORMAT_WAVEX | (f.format & SF_FORMAT_SUBMASK), f.rate, audio);
    }

    const auto measured = jsonFiles (runAnalyse (args));
    ASSERT_EQ (measured.size(), (int) std::size (files));

    for (size_t i = 0; i < std::size (files); ++i)
    {
        SCOPED_TRACE (files[i].name);
        const auto& m = measured[(int) i];
        const auto peak = m["true_peak_dbtp"].size() == 2 ? std::max (number (m["true_peak_dbtp"][0]), number (m["true_peak_dbtp"][1]))
                                                          : number (m["true_peak_dbtp"][0]);
        const auto& lib = ebur128References[i];
        const auto ff = ffmpegSummary (args[i + 1]);
        const auto bs = bs1770gain (args[i + 1], truePeakFiles[i]);

        EXPECT_NEAR (number (m["integrated_lufs"]), lib.integrated, 0.1);
        EXPECT_NEAR (number (m["momentary_max_lufs"]), lib.momentaryMax, 0.1);
        EXPECT_NEAR (number (m["short_term_max_lufs"]), lib.shortTermMax, 0.1);
        EXPECT_NEAR (peak, lib.truePeak, 0.2);
        EXPECT_NEAR (number (m["integrated_lufs"]), ff.integrated, 0.15);
        EXPECT_NEAR (number (m["loudness_range_lu"]), ff.range, 0.25);
        EXPECT_NEAR (peak, ff.truePeak, 0.25);
        EXPECT_NEAR (number (m["integrated_lufs"]), bs.integrated, 0.1);
        EXPECT_NEAR (number (m["momentary_max_lufs"]), bs.momentaryMax, 0.1);
        EXPECT_NEAR (number (m["short_term_max_lufs"]), bs.shortTermMax, 0.1);
        EXPECT_NEAR (peak, bs.truePeak, 0.2);

        std::printf ("%s: differences from libebur128: integrated %+.2f, max momentary %+.2f, max short-term %+.2f LU, true peak %+.2f dB; "
                     "from ffmpeg: integrated %+.2f, range %+.2f LU, true peak %+.2f dB; "
                     "from bs1770gain: integrated %+.2f, max momentary %+.2f, max short-term %+.2f LU, true peak %+.2f dB\n",
                     files[i].name, number (m["integrated_lufs"]) - lib.integrated, number (m["momentary_max_lufs"]) - lib.momentaryMax,
                     number (m["short_term_max_lufs"]) - lib.shortTermMax, peak - lib.truePeak, number (m["integrated_lufs"]) - ff.integrated,
                     number (m["loudness_range_lu"]) - ff.range, peak - ff.truePeak, number (m["integrated_lufs"]) - bs.integrated,
                     number (m["momentary_max_lufs"]) - bs.momentaryMax, number (m["short_term_max_lufs"]) - bs.shortTermMax, peak - bs.truePeak);
    }
}
}  // namespace
