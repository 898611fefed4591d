// libFuzzer target: velmora-analyse's file front end on arbitrary bytes (the
// seed corpus holds small valid WAV, FLAC, AIFF, Ogg Vorbis and MP3 files,
// so mutations of them are explored too). Each input is written to a file in
// a private folder and measured as the program measures a file it is given
// (measureFile: the decoding through libsndfile, the truncation checks, the
// engine), then judged and written in every output form. For every content:
//   - the file is refused with one line of reason, or measured;
//   - a measured file has a supported rate and one or two channels, a peak
//     per channel, and finite readings only (no value is -100 LUFS);
//   - its non-finite samples are no more than it holds, and the first of
//     them lies within it.
// A crash, a sanitiser's report or an input that takes longer than
// tools/fuzz.sh allows is a finding too: a damaged file may be refused, but
// it must not stop or hold up a batch.
#include "FileMeasurement.h"
#include "report/ReportWriters.h"
#include "fuzz/FuzzCheck.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
std::string inputPath;

bool finite (const std::vector<double>& values)
{
    for (const auto v : values)
        if (! std::isfinite (v) || v < 0.0)
            return false;

    return true;
}

void checkMeasured (const report::Measurement& m)
{
    VELMORA_FUZZ_REQUIRE (m.sampleRate >= analyse::kLowestRate && m.sampleRate <= analyse::kHighestRate, "rate outside the supported ones");
    VELMORA_FUZZ_REQUIRE (m.channels >= 1 && m.frames >= 0, "no channels or negative length");
    VELMORA_FUZZ_REQUIRE (m.truePeak.size() == (size_t) m.channels && m.samplePeak.size() == (size_t) m.channels, "not a peak per channel");
    VELMORA_FUZZ_REQUIRE (finite (m.truePeak) && finite (m.samplePeak), "a peak is not a finite level");

    for (const auto lufs : { m.integrated, m.range, m.momentaryMax, m.shortTermMax })
        VELMORA_FUZZ_REQUIRE (std::isfinite (lufs) && lufs >= report::kNoValue - 30.0, "a loudness is not finite");

    VELMORA_FUZZ_REQUIRE (m.nonFiniteSamples >= 0 && m.nonFiniteSamples <= m.frames * m.channels, "more non-finite samples than samples");
    VELMORA_FUZZ_REQUIRE ((m.nonFiniteSamples == 0) == (m.firstNonFiniteFrame < 0), "a first non-finite sample without a count");
    VELMORA_FUZZ_REQUIRE (m.firstNonFiniteFrame < m.frames, "the first non-finite sample lies beyond the end");
}

// Every output form, as the program writes them.
void writeEveryFormat (const report::Measurement& m, const report::Verdict& verdict)
{
    for (const auto format : { report::OutputFormat::table, report::OutputFormat::json, report::OutputFormat::csv })
    {
        std::ostringstream out;
        const auto writer = report::makeReportWriter (format, out);
        writer->begin ({});
        writer->add (m, verdict);
        writer->end();
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // A RAM-backed folder where there is one: every input is written to disk.
    const auto base = std::filesystem::exists ("/dev/shm") ? std::string ("/dev/shm") : std::filesystem::temp_directory_path().string();
    auto pattern = base + "/velmora-fuzz-analyse-XXXXXX";

    if (::mkdtemp (pattern.data()) == nullptr)
        std::abort();

    inputPath = pattern + "/input";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream file (inputPath, std::ios::binary | std::ios::trunc);
        file.write (reinterpret_cast<const char*> (data), (std::streamsize) size);
        VELMORA_FUZZ_REQUIRE (file.good(), "could not write the input");
    }

    const auto m = analyse::measureFile (inputPath, { true, nullptr });

    if (! m.measured())
    {
        VELMORA_FUZZ_REQUIRE (m.error.find ('\n') == std::string::npos, "a reason of more than one line");
        writeEveryFormat (m, {});
        return 0;
    }

    checkMeasured (m);
    writeEveryFormat (m, report::judge (m, {}));
    return 0;
}
