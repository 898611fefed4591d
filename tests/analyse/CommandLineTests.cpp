// velmora-analyse as a user runs it: bad input among good files, empty and
// silent files, targets and exit status, the order of results with parallel
// jobs, the progress bar, the plots' pixels and the memory of long files.
#include "AnalyseHarness.h"
#include "report/PlotLayout.h"
#include "TruePeakThread.h"
#include "dsp/Signals.h"
#include "look/Palette.h"

#include <juce_graphics/juce_graphics.h>

#include <clocale>
#include <map>

#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace analysetest;

constexpr double fs = 48000.0;
const auto wav24 = SF_FORMAT_WAV | SF_FORMAT_PCM_24;

// A 1 kHz sine of the given peak in both channels: reads that many LUFS.
Planar tone (double dbfs, double seconds, double rate = fs, int channels = 2)
{
    const auto x = signals::sine (rate, 1000.0, signals::fromDb (dbfs), seconds);
    return Planar ((size_t) channels, x);
}

void cutTo (const std::string& path, std::uintmax_t bytes) { fs::resize_file (path, bytes); }

void overwrite (const std::string& path, std::uintmax_t at, size_t count)
{
    std::fstream f (path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp ((std::streamoff) at);
    for (size_t i = 0; i < count; ++i)
        f.put ((char) (i * 37 + 11));
}

bool contains (const std::string& text, const std::string& part) { return text.find (part) != std::string::npos; }

// Every kind of bad input among good files: one line each on standard error
// naming the file and what is wrong, the good files measured all the same,
// exit status 2.
TEST (AnalyseCommandLine, BadInputsGetOneLineEachAndTheOthersAreMeasured)
{
    const TempFolder folder;
    const auto good = folder / "good.wav", alsoGood = folder / "also-good.flac";
    writeAudio (good, wav24, fs, tone (-23, 4));
    writeAudio (alsoGood, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, fs, tone (-23, 4));

    const auto text = folder / "notes.wav";
    std::ofstream (text) << "not audio at all\n";
    const auto zeroBytes = folder / "zero.flac";
    std::ofstream { zeroBytes };

    const auto nine = folder / "nine.wav";
    writeAudio (nine, wav24, fs, tone (-23, 1, fs, 9));

    const auto seven = folder / "seven.wav";
    writeAudio (seven, wav24, fs, tone (-23, 1, fs, 7));

    const auto truncatedWav = folder / "truncated.wav";
    writeAudio (truncatedWav, wav24, fs, tone (-23, 4));
    cutTo (truncatedWav, fs::file_size (truncatedWav) / 2);

    const auto truncatedOgg = folder / "truncated.ogg";
    writeAudio (truncatedOgg, SF_FORMAT_OGG | SF_FORMAT_VORBIS, fs, { signals::noise (4 * 48000, 1), signals::noise (4 * 48000, 2) });
    cutTo (truncatedOgg, fs::file_size (truncatedOgg) / 2);

    const auto corrupt = folder / "corrupt.flac";
    writeAudio (corrupt, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, fs, { signals::noise (4 * 48000, 3), signals::noise (4 * 48000, 4) });
    overwrite (corrupt, fs::file_size (corrupt) / 2, 4000);

    const struct
    {
        std::string path, says;
    } bad[] {
        { folder / "missing.wav", "no such file" },
        { text, "not a readable audio file" },
        { zeroBytes, "not a readable audio file" },
        { nine, "has 9 channels; at most 8" },
        { seven, "has 7 channels and no channel mask" },
        { truncatedWav, "truncated" },
        { truncatedOgg, "truncated" },
        { corrupt, "corrupt audio data at 0:0" },
    };

    std::vector<std::string> args { "--json", good };
    for (const auto& b : bad)
        args.push_back (b.path);
    args.push_back (alsoGood);

    const auto run = runAnalyse (args);
    EXPECT_EQ (run.status, 2);

    const auto lines = run.errLines();
    ASSERT_EQ (lines.size(), std::size (bad)) << run.err;
    for (size_t i = 0; i < std::size (bad); ++i)
    {
        EXPECT_TRUE (contains (lines[i], "velmora-analyse: " + bad[i].path + ": ")) << lines[i];
        EXPECT_TRUE (contains (lines[i], bad[i].says)) << lines[i];
    }

    const auto files = jsonFiles (run);
    ASSERT_EQ (files.size(), (int) args.size() - 1);
    EXPECT_NEAR (number (files.getFirst()["integrated_lufs"]), -23.0, 0.1);
    EXPECT_NEAR (number (files.getLast()["integrated_lufs"]), -23.0, 0.1);
    for (int i = 1; i < files.size() - 1; ++i)
        EXPECT_TRUE (files[i]["error"].toString().contains (bad[i - 1].says)) << i;
}

// A file that cannot be opened for reading. Root may read anything, so as
// root the program runs as the user "nobody" (uid 65534) for this test.
TEST (AnalyseCommandLine, UnreadableFileIsNamedWithTheReason)
{
    const TempFolder folder;
    const auto locked = folder / "locked.wav";
    writeAudio (locked, wav24, fs, tone (-23, 1));
    chmod (locked.c_str(), 0);
    chmod (folder.path.c_str(), 0755);

    // Opened before the child drops its rights: the build folder may lie
    // where the unprivileged user cannot look (a private temporary folder).
    const auto program = open (VELMORA_ANALYSE, O_RDONLY | O_CLOEXEC);
    ASSERT_GE (program, 0);

    int errors[2];
    ASSERT_EQ (pipe (errors), 0);
    const auto pid = fork();

    if (pid == 0)
    {
        if (geteuid() == 0 && (setgid (65534) != 0 || setuid (65534) != 0))
            _exit (126);

        dup2 (errors[1], STDERR_FILENO);
        const auto out = open ("/dev/null", O_WRONLY);
        dup2 (out, STDOUT_FILENO);
        char* const arguments[] = { const_cast<char*> (VELMORA_ANALYSE), const_cast<char*> (locked.c_str()), nullptr };
        fexecve (program, arguments, environ);
        _exit (127);
    }
    close (program);

    close (errors[1]);
    std::string err;
    char buffer[256];
    for (ssize_t n; (n = read (errors[0], buffer, sizeof (buffer))) > 0;)
        err.append (buffer, (size_t) n);
    close (errors[0]);

    int status = 0;
    waitpid (pid, &status, 0);
    EXPECT_EQ (WEXITSTATUS (status), 2);
    EXPECT_EQ (err, "velmora-analyse: " + locked + ": cannot open: Permission denied\n");
}

// A file with no audio and one of digital silence: "no value" rather than a
// number, and a fail for that reason; neither is an unreadable file.
TEST (AnalyseCommandLine, EmptyAndSilentFilesHaveNoValue)
{
    const TempFolder folder;
    const auto empty = folder / "empty.wav", silent = folder / "silent.flac";
    writeAudio (empty, wav24, fs, { {}, {} });
    writeAudio (silent, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, fs, tone (-300, 5));

    const auto table = runAnalyse ({ empty, silent });
    EXPECT_EQ (table.status, 1);
    EXPECT_EQ (table.err, "");

    for (const auto& file : { empty, silent })
    {
        const auto at = table.out.find (file);
        ASSERT_NE (at, std::string::npos) << table.out;
        const auto line = table.out.substr (table.out.rfind ('\n', at) + 1, table.out.find ('\n', at) - table.out.rfind ('\n', at) - 1);
        EXPECT_TRUE (contains (line, "no value")) << line;
        EXPECT_TRUE (contains (line, "FAIL  " + file + " (no measurable loudness)")) << line;
    }

    const auto files = jsonFiles (runAnalyse ({ "--json", empty, silent }));
    ASSERT_EQ (files.size(), 2);
    for (const auto& f : files)
        for (const auto* key : { "integrated_lufs", "loudness_range_lu", "momentary_max_lufs", "short_term_max_lufs" })
            EXPECT_TRUE (f[key].isVoid()) << key << " " << f["file"].toString();
    EXPECT_TRUE (files[1]["true_peak_dbtp"][0].isVoid());
}

// The targets and own values decide pass or fail, and the exit status is
// the worst of all files: 2 unreadable, else 1 failed, else 0.
TEST (AnalyseCommandLine, TargetsAndExitStatus)
{
    const TempFolder folder;
    const auto at23 = folder / "minus-23.wav", at14 = folder / "minus-14.wav", at16 = folder / "minus-16.wav", missing = folder / "missing.wav";
    writeAudio (at23, wav24, fs, tone (-23, 5));
    writeAudio (at14, wav24, fs, tone (-14, 5));
    writeAudio (at16, wav24, fs, tone (-16, 5));

    const struct
    {
        std::vector<std::string> args;
        int status;
        std::string reason;
    } cases[] {
        { { at23 }, 0, "" },
        { { "--target", "atsc-a85", at23 }, 0, "" },
        { { "--target", "streaming", at14 }, 0, "" },
        { { at14 }, 1, "LUFS is above -23.0 +- 0.5" },
        { { "--target", "streaming", at23 }, 1, "LUFS is below -14.0 +- 1.0" },
        { { "--target", "podcast", at16 }, 0, "" },
        { { "--target", "podcast", at14 }, 1, "LUFS is above -16.0 +- 1.0" },
        { { "--target", "podcast", "--tolerance", "3", at14 }, 0, "" },
        { { at23, at14 }, 1, "above -23.0" },
        { { "--integrated", "-20", "--tolerance", "1", at23 }, 1, "below -20.0 +- 1.0" },
        { { "--max-true-peak", "-24", at23 }, 1, "true peak -23.0 dBTP is above -24.0" },
        { { "--target", "streaming", "--max-true-peak", "-15", at14 }, 1, "true peak -14.0 dBTP is above -15.0" },
        { { at23, missing }, 2, "" },
        { { missing, at14 }, 2, "" },
        { { "--target", "loudest", at23 }, 2, "" },
        { { "--jobs", "0", at23 }, 2, "" },
    };

    for (const auto& c : cases)
    {
        std::string what;
        for (const auto& a : c.args)
            what += fs::path (a).filename().string() + " ";
        SCOPED_TRACE (what);

        const auto run = runAnalyse (c.args);
        EXPECT_EQ (run.status, c.status) << run.out << run.err;
        EXPECT_TRUE (contains (run.out, c.reason)) << run.out;
        EXPECT_EQ (run.errLines().size(), c.status == 2 ? (c.args[0] == "--target" || c.args[0] == "--jobs" ? 2u : 1u) : 0u) << run.err;
    }
}

// --help and the error for an unknown target name the meter's delivery
// targets with their values, in the meter's order, Custom aside (own values
// are given with --integrated and the others); --help names the channel
// counts measured, surround files included.
TEST (AnalyseCommandLine, HelpAndErrorsNameTheMetersDeliveryTargets)
{
    const auto help = runAnalyse ({ "--help" });
    EXPECT_EQ (help.status, 0);
    EXPECT_TRUE (contains (help.out, " files. Files of 1 to 8 channels (see the manual).\n")) << help.out;
    EXPECT_FALSE (contains (help.out, "stereo")) << help.out;

    for (const auto* line : { "--target NAME          ebu-r128 (default: -23 LUFS +- 0.5 LU, -1 dBTP),\n",
                              "                         atsc-a85 (-24 LUFS +- 2 LU, -2 dBTP),\n",
                              "                         streaming (-14 LUFS +- 1 LU, -1 dBTP),\n",
                              "                         podcast (-16 LUFS +- 1 LU, -1 dBTP)\n  --integrated" })
        EXPECT_TRUE (contains (help.out, line)) << line << "\n"
                                                << help.out;

    EXPECT_FALSE (contains (help.out, "custom")) << help.out;

    const auto wrong = runAnalyse ({ "--target", "custom", "x.wav" });
    EXPECT_EQ (wrong.status, 2);
    EXPECT_TRUE (contains (wrong.err, "--target takes one of ebu-r128, atsc-a85, streaming, podcast\n")) << wrong.err;
}

// Results come in the order given, folders expanded in place (sorted,
// recursively, audio files only), whichever job finishes first: the long
// file comes first and finishes last.
TEST (AnalyseCommandLine, ResultsKeepTheOrderGivenWithParallelJobs)
{
    const TempFolder folder;
    const auto longFile = folder / "long.flac", shortFile = folder / "short.wav";
    writeAudio (longFile, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, fs, tone (-20, 40));
    writeAudio (shortFile, wav24, fs, tone (-30, 0.5));

    fs::create_directories (folder.path / "album" / "disc 2");
    const auto track1 = folder / "album/b-track.aiff", track2 = folder / "album/disc 2/a-track.wav";
    writeAudio (track1, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, fs, tone (-25, 0.5));
    writeAudio (track2, wav24, fs, tone (-26, 0.5, fs, 1));
    std::ofstream (folder / "album/cover.txt") << "not searched";

    const auto run = runAnalyse ({ "--csv", "--jobs", "3", longFile, folder / "album", shortFile });
    EXPECT_EQ (run.status, 1) << run.err;

    std::vector<std::string> order;
    std::istringstream lines (run.out);
    std::string line;
    std::getline (lines, line);  // the header
    while (std::getline (lines, line))
        order.push_back (line.substr (0, line.find (',')));

    const std::vector<std::string> expected { longFile, track1, track2, shortFile };
    EXPECT_EQ (order, expected);
}

// A single compressed file with two jobs is decoded on a thread of its own
// while it is measured, with three its true peaks are measured on a third:
// the same output, and the same error at the same place for a damaged file
// (one that ends mid-way too), as with one job. The good file is many
// read-ahead blocks long.
TEST (AnalyseCommandLine, OneFileWithMoreJobsReadsAheadToTheSameResults)
{
    const TempFolder folder;
    const auto good = folder / "good.flac", corrupt = folder / "corrupt.flac", truncated = folder / "truncated.wav";
    const auto cutShort = folder / "cut-short.flac";
    const Planar noise { signals::noise (20 * 48000, 5), signals::noise (20 * 48000, 6) };
    writeAudio (good, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, fs, noise);
    writeAudio (corrupt, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, fs, noise);
    overwrite (corrupt, fs::file_size (corrupt) * 3 / 4, 4000);
    writeAudio (truncated, wav24, fs, noise);
    cutTo (truncated, fs::file_size (truncated) / 2);
    writeAudio (cutShort, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, fs, noise);
    cutTo (cutShort, fs::file_size (cutShort) / 2);

    for (const auto& file : { good, corrupt, truncated, cutShort })
    {
        const auto one = runAnalyse ({ "--json", "--jobs", "1", file });

        for (const auto* jobs : { "2", "3" })
        {
            const auto more = runAnalyse ({ "--json", "--jobs", jobs, file });
            EXPECT_EQ (more.out, one.out) << file << ", " << jobs << " jobs";
            EXPECT_EQ (more.err, one.err) << file << ", " << jobs << " jobs";
            EXPECT_EQ (more.status, one.status) << file << ", " << jobs << " jobs";
        }
    }
}

// A single WAV file with two jobs has its true peaks measured on a second
// thread: every output form, and the plot drawn from the loudness curve
// (with true-peak marks over a low ceiling), is the same to the byte as with
// one job, on a pair and on 5.1. Spikes of different heights stand near
// the edges of the spans the frames go over in, on every channel.
TEST (AnalyseCommandLine, OneFileWithTwoJobsMeasuresTruePeaksAsideToTheSameResults)
{
    const TempFolder folder;
    constexpr auto span = (size_t) analyse::TruePeakThread::kSpanFrames;
    const auto length = 30 * span + 1000;
    std::vector<std::string> files;

    for (const auto channels : { 2, 6 })
    {
        Planar audio;

        for (int c = 0; c < channels; ++c)
        {
            audio.push_back (signals::noise (length, (unsigned) (30 + c)));
            for (auto& x : audio.back())
                x *= 0.05f;
        }

        for (size_t s = 1; s < 30; ++s)
            audio[s % (size_t) channels][s * span - s % 3] = 0.2f + 0.02f * (float) s;

        files.push_back (folder / (std::to_string (channels) + "-channels.wav"));
        writeAudio (files.back(), SF_FORMAT_WAV | SF_FORMAT_FLOAT, fs, audio);
    }

    for (const auto& file : files)
    {
        const auto name = fs::path (file).filename().string();
        std::map<std::string, std::string> outputs;

        for (const auto* jobs : { "1", "2" })
        {
            const auto plots = folder / ("plots-" + std::string (jobs));
            const auto json = runAnalyse ({ "--json", "--jobs", jobs, "--max-true-peak", "-20", "--plot", plots, file });
            const auto csv = runAnalyse ({ "--csv", "--jobs", jobs, file });
            const auto table = runAnalyse ({ "--jobs", jobs, file });
            EXPECT_EQ (json.status, 1) << json.err;
            EXPECT_EQ (json.err + csv.err + table.err, "");
            outputs[jobs] = json.out + csv.out + table.out;
            outputs[std::string (jobs) + " plot"] = readWhole (plots + "/" + name + ".png");
        }

        EXPECT_EQ (outputs["2"], outputs["1"]) << name;
        EXPECT_FALSE (outputs["1 plot"].empty()) << name;
        EXPECT_TRUE (outputs["2 plot"] == outputs["1 plot"]) << name << ": the plots differ";
    }
}

// On a terminal, standard error carries a progress bar; elsewhere nothing
// (the other tests see an empty standard error).
TEST (AnalyseCommandLine, ProgressBarOnlyOnATerminal)
{
    const TempFolder folder;
    const auto file = folder / "tone.wav";
    writeAudio (file, wav24, fs, tone (-23, 2));

    int controller = -1, terminal = -1;
    ASSERT_EQ (openpty (&controller, &terminal, nullptr, nullptr, nullptr), 0);

    const auto pid = fork();
    if (pid == 0)
    {
        dup2 (terminal, STDERR_FILENO);
        const auto out = open ("/dev/null", O_WRONLY);
        dup2 (out, STDOUT_FILENO);
        execl (VELMORA_ANALYSE, VELMORA_ANALYSE, file.c_str(), (char*) nullptr);
        _exit (127);
    }

    close (terminal);
    std::string seen;
    char buffer[256];
    for (ssize_t n; (n = read (controller, buffer, sizeof (buffer))) > 0;)
        seen.append (buffer, (size_t) n);
    close (controller);

    int status = 0;
    waitpid (pid, &status, 0);
    EXPECT_EQ (WEXITSTATUS (status), 0);
    EXPECT_TRUE (contains (seen, "1/1 files")) << seen;
    EXPECT_TRUE (contains (seen, "\r\033[K")) << "the bar is taken off its line";
}
}  // namespace

namespace
{
// 8 s of a steady tone at -30 LUFS, then 8 s of a -8 dBFS tone switched on
// and off every half second (momentary loudness swinging, short-term steady).
Planar quietThenPulsing()
{
    auto x = signals::sine (fs, 1000.0, signals::fromDb (-30.0), 8.0);
    auto loud = signals::sine (fs, 1000.0, signals::fromDb (-8.0), 8.0);

    for (size_t i = 0; i < loud.size(); ++i)
        if ((i / 24000) % 2 == 1)
            loud[i] = 0.0f;

    x.insert (x.end(), loud.begin(), loud.end());
    return { x, x };
}

juce::Image loadPng (const std::string& path)
{
    return juce::ImageFileFormat::loadFrom (juce::File (path));
}

bool nearColour (juce::Colour a, juce::Colour b, int tolerance = 4)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Pixels near the colour in the rectangle.
int countNear (const juce::Image& image, int x0, int y0, int x1, int y1, juce::Colour colour)
{
    auto n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += nearColour (image.getPixelAt (x, y), colour) ? 1 : 0;
    return n;
}

bool nearAround (const juce::Image& image, float x, float y, juce::Colour colour)
{
    return countNear (image, (int) x - 1, (int) y - 1, (int) x + 2, (int) y + 2, colour) > 0;
}

// The plot shows what its legend says, in the light theme's colours: the
// short-term line at the quiet part's level, the momentary line swinging in
// the pulsing part, the integrated value, the target band, and true-peak
// marks only where the pulses go over the ceiling; the dark theme on request.
TEST (AnalyseCommandLine, PlotShowsLoudnessTargetAndTruePeakOvers)
{
    const TempFolder folder;
    const auto file = folder / "quiet-then-pulsing.wav";
    writeAudio (file, wav24, fs, quietThenPulsing());

    const auto run = runAnalyse ({ "--json", "--max-true-peak", "-10", "--plot", folder / "plots", file });
    ASSERT_EQ (run.status, 1) << run.err;
    const auto measured = jsonFiles (run);
    ASSERT_EQ (measured.size(), 1);
    const auto integrated = number (measured[0]["integrated_lufs"]);

    const auto image = loadPng (folder / "plots/quiet-then-pulsing.wav.png");
    ASSERT_TRUE (image.isValid());
    ASSERT_EQ (image.getWidth(), report::PlotLayout::kWidth);

    const auto l = report::PlotLayout::forProgramme (16.0, number (measured[0]["momentary_max_lufs"]), -23.0, 0.5);
    const auto& p = kLight;
    using L = report::PlotLayout;

    EXPECT_TRUE (nearColour (image.getPixelAt (4, 4), p.background));
    EXPECT_TRUE (nearColour (image.getPixelAt ((int) l.xFor (5.0), (int) l.yFor (-23.0)), p.face.overlaidWith (p.accent.withAlpha (0.2f))))
        << "target band";
    EXPECT_TRUE (nearAround (image, l.xFor (5.0), l.yFor (-30.0), p.needle)) << "short-term";
    EXPECT_TRUE (nearAround (image, l.xFor (3.0), l.yFor (integrated), p.integrated)) << "integrated";

    const auto ghost = p.face.overlaidWith (p.ghost);
    EXPECT_GT (countNear (image, (int) l.xFor (10.0), L::kTop + L::kMarkStrip, (int) l.xFor (16.0), L::kBottom, ghost), 50) << "momentary";
    EXPECT_EQ (countNear (image, (int) l.xFor (4.0), L::kTop, (int) l.xFor (7.5), L::kBottom, ghost), 0) << "momentary under short-term";

    const auto marksInQuietPart = countNear (image, L::kLeft + 1, L::kTop + 1, (int) l.xFor (7.9), L::kTop + L::kMarkStrip, p.overload);
    const auto marksInPulses = countNear (image, (int) l.xFor (8.1), L::kTop + 1, (int) l.xFor (16.0), L::kTop + L::kMarkStrip, p.overload);
    EXPECT_EQ (marksInQuietPart, 0);
    EXPECT_GT (marksInPulses, 200);

    ASSERT_EQ (runAnalyse ({ "--theme", "dark", "--plot", folder / "dark", file }).status, 1);
    const auto dark = loadPng (folder / "dark/quiet-then-pulsing.wav.png");
    EXPECT_TRUE (nearColour (dark.getPixelAt (4, 4), kDark.background));
    EXPECT_TRUE (nearAround (dark, l.xFor (5.0), l.yFor (-30.0), kDark.needle));
}

// Writes minutes of a quiet tone with a burst every 10 s to a FLAC file in
// one-second pieces, mono at 8 kHz (quick to write and to measure).
void writeLongFlac (const std::string& path, int minutes)
{
    constexpr double rate = 8000.0;
    AudioWriter writer (path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, rate, 1);
    const auto second = signals::sine (rate, 1000.0, signals::fromDb (-30.0), 1.0);
    const auto loud = signals::sine (rate, 1000.0, signals::fromDb (-12.0), 1.0);

    for (int s = 0; s < minutes * 60; ++s)
        writer.write ({ s % 10 == 0 ? loud : second });
}

// Long files are streamed: measuring 16 minutes (and plotting them) takes no
// more memory than 1 minute, within 4 MB. (The release benchmark script
// checks a 10-hour file the same way.)
TEST (AnalyseCommandLine, MemoryDoesNotGrowWithTheLengthOfTheFile)
{
    const TempFolder folder;
    const auto shortFile = folder / "one-minute.flac", longFile = folder / "sixteen-minutes.flac";
    writeLongFlac (shortFile, 1);
    writeLongFlac (longFile, 16);

    const auto shortRun = runAnalyse ({ "--plot", folder / "plots", shortFile });
    const auto longRun = runAnalyse ({ "--plot", folder / "plots", longFile });
    ASSERT_EQ (shortRun.status, 1) << shortRun.err;
    ASSERT_EQ (longRun.status, 1) << longRun.err;
    EXPECT_TRUE (contains (longRun.out, "16:00.0")) << longRun.out;
    EXPECT_LT (longRun.maxRssKb - shortRun.maxRssKb, 4096) << "peak memory " << shortRun.maxRssKb << " kB for 1 minute, "
                                                           << longRun.maxRssKb << " kB for 16";
    std::cout << "peak memory: " << shortRun.maxRssKb << " kB for 1 minute, " << longRun.maxRssKb << " kB for 16 minutes\n";
}

// A user's locale with a decimal comma (LC_ALL, which tools/setup.sh
// generates) changes nothing in the reports, even though the plots drew
// their texts before the numbers were written: they keep decimal points.
TEST (AnalyseCommandLine, ReportsKeepDecimalPointsInADecimalCommaLocale)
{
    const std::string commaLocale = "de_DE.UTF-8";
    auto* installed = ::newlocale (LC_ALL_MASK, commaLocale.c_str(), (locale_t) nullptr);
    ASSERT_NE (installed, (locale_t) nullptr) << commaLocale << " is not installed; tools/setup.sh generates it";
    ::freelocale (installed);

    const TempFolder folder;
    const auto file = folder / "minus-23.wav";
    writeAudio (file, wav24, fs, tone (-23.0, 10.0));

    for (const std::string format : { "--json", "--csv" })
    {
        SCOPED_TRACE (format);
        const auto plots = folder / format.substr (2);
        const auto run = runAnalyse ({ format, "--plot", plots, file }, { "LC_ALL=" + commaLocale });
        ASSERT_EQ (run.status, 0) << run.err;
        ASSERT_TRUE (fs::exists (plots + "/minus-23.wav.png"));

        const auto measured = run.out.substr (run.out.find ("minus-23.wav"));
        EXPECT_TRUE (contains (measured, "-23.00")) << run.out;
        EXPECT_FALSE (contains (run.out, "-23,0")) << run.out;
    }
}
}  // namespace
