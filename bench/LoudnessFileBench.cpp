// Helper of bench/analyse-speed.sh: writes its test files, and measures a
// file with libebur128 (integrated loudness, loudness range, true peak) as a
// reference program for speed, decoded by libsndfile as velmora-analyse does.
//
//   velmora_loudness_file_bench programme FILE SECONDS   programme-like stereo, 48 kHz, FLAC
//   velmora_loudness_file_bench programme-wav FILE SECONDS  the same, 44.1 kHz, 32-bit float WAV
//   velmora_loudness_file_bench long FILE HOURS          a quiet tone with bursts, 48 kHz stereo FLAC
//   velmora_loudness_file_bench ebur128 FILE             prints I, LRA and true peak
#include "signals/PinkingFilter.h"
#include "signals/WhiteNoise.h"

#include <ebur128.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 48000;
constexpr sf_count_t kFrames = 4096;

SNDFILE* create (const char* path, int format, int rate = kRate)
{
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = 2;
    info.format = format;
    auto* file = sf_open (path, SFM_WRITE, &info);

    if (file == nullptr)
        std::fprintf (stderr, "cannot write %s: %s\n", path, sf_strerror (nullptr));

    return file;
}

// Pink noise in syllables and phrases whose level changes every 2.5 s.
int writeProgramme (const char* path, double seconds, int format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24, int sampleRate = kRate)
{
    auto* file = create (path, format, sampleRate);
    if (file == nullptr)
        return 1;

    signals::WhiteNoise white (5u), levels (38u);
    signals::PinkingFilter<double> pinkL, pinkR;
    std::vector<float> block (2 * kFrames);
    const auto total = (sf_count_t) (seconds * sampleRate), phrase = (sf_count_t) (2.5 * sampleRate);
    auto gain = 0.0, rate = 4.0;

    for (sf_count_t start = 0; start < total; start += kFrames)
    {
        const auto n = std::min (kFrames, total - start);

        for (sf_count_t i = 0; i < n; ++i)
        {
            if ((start + i) % phrase == 0)
            {
                gain = std::pow (10.0, (-30.0 + 10.0 * levels.next()) / 20.0);
                rate = 3.0 + 2.0 * std::abs (levels.next());
            }

            const auto t = (double) (start + i) / sampleRate;
            const auto syllables = 0.55 + 0.45 * std::sin (2.0 * std::numbers::pi * rate * t);
            const auto common = white.next();
            block[(size_t) (2 * i)] = (float) (gain * syllables * pinkL.process (common + 0.5 * white.next()));
            block[(size_t) (2 * i + 1)] = (float) (gain * syllables * 0.7 * pinkR.process (common + 0.5 * white.next()));
        }

        sf_writef_float (file, block.data(), n);
    }

    sf_close (file);
    return 0;
}

// A 1 kHz tone at -30 dBFS with a -12 dBFS second every minute: compresses
// well, so that hours of it are quick to write.
int writeLong (const char* path, double hours)
{
    auto* file = create (path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    if (file == nullptr)
        return 1;

    std::vector<float> quiet (2 * kRate), loud (2 * kRate);
    for (int i = 0; i < kRate; ++i)
    {
        const auto x = std::sin (2.0 * std::numbers::pi * 1000.0 * i / kRate);
        quiet[(size_t) (2 * i)] = quiet[(size_t) (2 * i + 1)] = (float) (x * std::pow (10.0, -30.0 / 20.0));
        loud[(size_t) (2 * i)] = loud[(size_t) (2 * i + 1)] = (float) (x * std::pow (10.0, -12.0 / 20.0));
    }

    for (long s = 0; s < (long) (hours * 3600.0); ++s)
        sf_writef_float (file, (s % 60 == 0 ? loud : quiet).data(), kRate);

    sf_close (file);
    return 0;
}

int measure (const char* path)
{
    SF_INFO info {};
    auto* file = sf_open (path, SFM_READ, &info);

    if (file == nullptr)
    {
        std::fprintf (stderr, "cannot read %s: %s\n", path, sf_strerror (nullptr));
        return 2;
    }

    auto* meter = ebur128_init ((unsigned) info.channels, (unsigned long) info.samplerate, EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
    std::vector<float> block ((size_t) (kFrames * info.channels));

    for (sf_count_t n; (n = sf_readf_float (file, block.data(), kFrames)) > 0;)
        ebur128_add_frames_float (meter, block.data(), (size_t) n);

    double integrated = 0.0, range = 0.0, peak = 0.0;
    ebur128_loudness_global (meter, &integrated);
    ebur128_loudness_range (meter, &range);

    for (unsigned c = 0; c < (unsigned) info.channels; ++c)
    {
        double channelPeak = 0.0;
        ebur128_true_peak (meter, c, &channelPeak);
        peak = std::max (peak, channelPeak);
    }

    std::printf ("%s: I %.1f LUFS, LRA %.1f LU, true peak %.1f dBTP\n", path, integrated, range, 20.0 * std::log10 (peak));
    ebur128_destroy (&meter);
    sf_close (file);
    return 0;
}
}  // namespace

int main (int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";

    if (command == "programme" && argc == 4)
        return writeProgramme (argv[2], std::atof (argv[3]));
    if (command == "programme-wav" && argc == 4)
        return writeProgramme (argv[2], std::atof (argv[3]), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100);
    if (command == "long" && argc == 4)
        return writeLong (argv[2], std::atof (argv[3]));
    if (command == "ebur128" && argc == 3)
        return measure (argv[2]);

    std::fprintf (stderr, "usage: velmora_loudness_file_bench programme FILE SECONDS | programme-wav FILE SECONDS | long FILE HOURS | ebur128 FILE\n");
    return 2;
}
