#include "FileMeasurement.h"

#include "FileChannelRoles.h"
#include "ProgrammeMeter.h"
#include "ReadAhead.h"

#include "shared/DurationText.h"

#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace analyse
{
namespace
{
constexpr sf_count_t kReadFrames = 4096;

struct SndfileCloser
{
    void operator() (SNDFILE* f) const noexcept { sf_close (f); }
};

using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

// Why a path cannot be opened at all, before the decoder is asked: names the
// common cases in words rather than as a decoder's error.
std::string whyNotOpenable (const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status (path, ec);

    if (! std::filesystem::exists (status))
        return "no such file";

    if (std::filesystem::is_directory (status))
        return "is a folder";

    if (auto* f = std::fopen (path.c_str(), "rb"))
    {
        std::fclose (f);
        return {};
    }

    return std::string ("cannot open: ") + std::strerror (errno);
}

// Files whose header announces more audio than they hold: libsndfile reads
// what there is and only says so in its log, as "data : 5760000 (should be
// 1999898)" for WAV (SSND for AIFF). Placeholder lengths of streamed writers
// (0xFFFFFFFF and near) are not truncation.
std::string truncationInLog (SNDFILE* file)
{
    std::string log (8192, '\0');
    sf_command (file, SFC_GET_LOG_INFO, log.data(), (int) log.size());
    log.resize (std::strlen (log.c_str()));

    for (const char* chunk : { "\ndata : ", "\nSSND : ", "\n SSND : " })
    {
        const auto at = log.find (chunk);

        if (at == std::string::npos)
            continue;

        long long announced = 0, held = 0;

        if (std::sscanf (log.c_str() + at + std::strlen (chunk), "%lld (should be %lld)", &announced, &held) == 2 && held < announced
            && announced < 0xffffff00LL)
            return "truncated: the header announces " + std::to_string (announced) + " bytes of audio, the file holds " + std::to_string (held);
    }

    return {};
}

report::Measurement failed (report::Measurement m, std::string why)
{
    m.error = std::move (why);
    return m;
}

// Whether the file holds its samples as they are (integers or floats, not
// FLAC, Vorbis, Opus or MP3): those are read rather than decoded, and a
// second thread reading ahead costs more in handing blocks over than it saves.
bool samplesStoredPlain (const SF_INFO& info)
{
    switch (info.format & SF_FORMAT_SUBMASK)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE: return (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_FLAC;
        default: return false;
    }
}

// Whether a compressed file is decoded a step ahead on a thread of its own.
bool decodedAhead (const SF_INFO& info, const MeasureOptions& options)
{
    return options.threads >= 2 && ! samplesStoredPlain (info);
}

// Whether some channels' true peak is measured on a thread of its own: one
// more than decoding and measuring take. A third thread for a compressed
// file on two cores measured no faster than two (stereo FLAC), or slower
// (5.1 FLAC: 0.88 s against 0.73 s), as the decoder then waits its turn.
bool truePeakAside (const SF_INFO& info, const MeasureOptions& options)
{
    return options.threads >= (decodedAhead (info, options) ? 3 : 2);
}

// Decodes the whole file into the meter, on this thread or (compressed
// files, when asked) a step ahead on another; returns an error text, or
// nothing.
std::string decodeInto (SNDFILE* file, const SF_INFO& info, ProgrammeMeter& meter, report::Measurement& m, const MeasureOptions& options)
{
    std::vector<float> interleaved;
    std::optional<ReadAhead> ahead;

    if (decodedAhead (info, options))
        ahead.emplace (file, info.channels, kReadFrames);
    else
        interleaved.resize ((size_t) (kReadFrames * info.channels));

    for (;;)
    {
        ReadAhead::Block block;

        if (ahead)
            block = ahead->next();
        else
        {
            block.count = sf_readf_float (file, interleaved.data(), kReadFrames);
            block.frames = interleaved.data();

            if (sf_error (file) != SF_ERR_NO_ERROR)
                block.error = sf_strerror (file);
        }

        if (! block.error.empty())
            return "corrupt audio data at " + durationText ((double) m.frames / info.samplerate) + ": " + block.error;

        if (block.count <= 0)
            break;

        meter.process (block.frames, (int) block.count);
        m.frames += block.count;

        if (options.done != nullptr && info.frames > 0)
            options.done->store ((float) std::min (1.0, (double) m.frames / (double) info.frames));
    }

    // Formats that state their length up front and end early are cut short.
    if (info.frames != SF_COUNT_MAX && info.frames > m.frames)
    {
        // To the millisecond where tenths of a second cannot tell the two apart.
        const auto decimals = durationText ((double) m.frames / info.samplerate) == durationText ((double) info.frames / info.samplerate) ? 3 : 1;
        return "truncated: ends at " + durationText ((double) m.frames / info.samplerate, decimals) + " of "
            + durationText ((double) info.frames / info.samplerate, decimals);
    }

    return {};
}
}  // namespace

report::Measurement measureFile (const std::string& path, const MeasureOptions& options)
{
    report::Measurement m;
    m.file = path;

    if (auto why = whyNotOpenable (path); ! why.empty())
        return failed (std::move (m), std::move (why));

    SF_INFO info {};
    const SndfileHandle file (sf_open (path.c_str(), SFM_READ, &info));

    if (file == nullptr)
        return failed (std::move (m), std::string ("not a readable audio file (") + sf_strerror (nullptr) + ")");

    if (auto why = truncationInLog (file.get()); ! why.empty())
        return failed (std::move (m), std::move (why));

    // An Ogg stream cut short has no last page to tell its length by.
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG && info.frames == SF_COUNT_MAX)
        return failed (std::move (m), "truncated: the Ogg stream has no end");

    m.sampleRate = info.samplerate;
    m.channels = info.channels;

    const auto channels = channelRolesOf (file.get(), info);

    if (! channels.error.empty())
        return failed (std::move (m), channels.error);

    m.channelLabels = channels.labels;

    if (info.samplerate < kLowestRate || info.samplerate > kHighestRate)
        return failed (std::move (m), "sample rate of " + std::to_string (info.samplerate) + " Hz is outside 8000 to 384000 Hz");

    ProgrammeMeter meter (info.samplerate, channels.weights, options.keepCurve, truePeakAside (info, options));

    if (auto why = decodeInto (file.get(), info, meter, m, options); ! why.empty())
        return failed (std::move (m), std::move (why));

    meter.finish (m);
    return m;
}
}  // namespace analyse
