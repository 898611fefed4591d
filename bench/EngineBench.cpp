// processBlock of the metering engine (VU, both PPM followers, true peak and
// loudness for L, R and M) against libebur128 measuring momentary, short-term,
// integrated loudness and true peak, on the same pink-noise programme in
// 512-frame blocks (the engine and the true-peak kernels in 32-frame blocks
// too). Compare the "per_frame" counters (seconds per frame). "vs_bound" is
// the engine's time per frame over its compute bound: the true peak's folded
// multiply-adds per frame at 16 per cycle (two 8-lane FMA units) at the
// nominal clock, which the benchmark prints first with where it read it.
//
// A 5.1 bus at 48 kHz (channels = 6): the processor's processBlock (where
// its layouts take 5.1) and the engine alone (surroundEngine, beside the
// engine alone on a pair), in blocks of 512 and 32, against libebur128
// measuring the same 5.1 with its channel map (the LFE unused, the surround
// pair as its surround channels: momentary, short-term, integrated, range
// and every channel's true peak) read at 10 Hz. "per_channel" is seconds per
// frame and channel. The figures are in the README's table; on 14 December
// 2026 (a 2.1 GHz Xeon with AVX-512 shared with builds, taskset -c 1,
// medians / minima of 5 interleaved repetitions), per frame and channel:
// 5.1 12.6 / 11.8 ns in blocks of 512 and 17.1 / 14.1 ns in blocks of 32,
// the pair 16.2 / 13.9 and 17.4 / 13.1 ns; libebur128 on the same 5.1
// 663 / 651 ns per frame in blocks of 512, 886 / 663 ns in blocks of 32:
// the engine's medians are 0.11 and 0.12 of its.
//
// The pair beside a build from before the engine's two roads were parted
// (both binaries alternating, pinned, in 15 and in 25 rounds of short
// runs): at 48 kHz within 10 % of it either way in minima and
// medians, with the engine's hot members each starting a cache line
// (now StereoRoad.h) and without; the machine's noise was larger than any
// difference between the placements.
//
// Each road an object of its own (StereoRoad, SurroundRoad, FileRoad)
// beside the one engine class before them, both release builds alternating
// in one run (15 December 2026, a 2-core EPYC shared with builds, not
// pinned, 11 rounds of 0.3 s per case): processBlock on a pair at 44.1 and
// 48 kHz -2 .. +0.5 % in medians, -1 .. +0.4 % in minima; on a single
// channel +2 .. +4 % in both; the engine alone on a pair +0.5 .. +3 % in
// medians. In 7 rounds of every case: 5.1 -5 .. -1 % in medians, the
// engine alone -7 .. -4 %.
//
// Code placement alone moves these figures by several per cent: two builds
// of that older source, one with -falign-functions=64 -falign-loops=64 on
// the engine and at the link, whose engine functions are the same
// instructions apart from padding and branch targets (objdump), differed by
// -4 .. +7 % in medians and -7 .. +10 % in minima (4 alternating rounds,
// taskset -c 1, 14 December 2026). In the same run the current engine
// against the older, mono and stereo at every rate: in blocks of 512 -2 ..
// +5 % in medians, -2 .. +4 % in minima; in blocks of 32 -2 .. +8 % and
// -1 .. +10 % (stereo at 44.1 and 48 kHz the slowest): about what
// placement alone gives. The alignment flags made the current engine up to
// 5 % faster in most cases and up to 4 % slower in others, so they are not
// used.
#include "plugin/VelmoraAudioProcessor.h"
#include "signals/PinkingFilter.h"
#include "signals/WhiteNoise.h"

#include <benchmark/benchmark.h>
#include <ebur128.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr int programmeSeconds = 4;

// Pink noise (-3 dB per octave, filtered white noise), at about -20 dBFS RMS.
std::vector<float> pinkNoise (size_t frames, unsigned seed)
{
    std::vector<float> out (frames);
    signals::WhiteNoise white (seed);
    signals::PinkingFilter<double> pinking;

    for (auto& x : out)
        x = (float) (pinking.process (white.next()) * 0.05);

    return out;
}

struct Programme
{
    Programme (double fs, int channels)
    {
        const auto frames = (size_t) (fs * programmeSeconds);
        for (int c = 0; c < channels; ++c)
            planar.push_back (pinkNoise (frames, 17u + (unsigned) c));

        interleaved.resize (frames * (size_t) channels);
        for (size_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                interleaved[i * (size_t) channels + (size_t) c] = planar[(size_t) c][i];
    }

    size_t frames() const { return planar[0].size(); }

    std::vector<std::vector<float>> planar;
    std::vector<float> interleaved;
};

void reportPerFrame (benchmark::State& state, size_t frames, int channels = 0)
{
    state.counters["per_frame"] = benchmark::Counter ((double) frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    if (channels > 0)
        state.counters["per_channel"] = benchmark::Counter ((double) frames * channels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// SMPTE 5.1: L R C LFE Ls Rs, as the framework orders a 5.1 bus.
const std::vector<double> weights51 { 1.0, 1.0, 1.0, 0.0, 1.41, 1.41 };

// The processor's nominal clock in Hz: the "@ 2.60GHz" of /proc/cpuinfo's
// model name, or else (virtual machines often leave it out) the first "cpu
// MHz" line, which such machines fill with the host's nominal rate.
struct NominalClock
{
    double hz = 0.0;
    std::string source = "not found";
};

NominalClock readNominalClock()
{
    std::ifstream cpuinfo ("/proc/cpuinfo");
    std::string line;
    NominalClock fromMhz;
    const std::regex modelGhz (R"(^model name\s*:.*@\s*([0-9.]+)\s*GHz)");
    const std::regex cpuMhz (R"(^cpu MHz\s*:\s*([0-9.]+))");

    while (std::getline (cpuinfo, line))
    {
        std::smatch match;

        if (std::regex_search (line, match, modelGhz))
            return { std::stod (match[1]) * 1e9, "/proc/cpuinfo model name" };

        if (fromMhz.hz == 0.0 && std::regex_search (line, match, cpuMhz))
            fromMhz = { std::stod (match[1]) * 1e6, "/proc/cpuinfo cpu MHz (no clock in the model name)" };
    }

    return fromMhz;
}

const NominalClock nominalClock = readNominalClock();

// Folded multiply-adds of one channel's true peak per input sample: the
// half-sample filter's half (up to 100 kHz) and 16 taps per interpolated phase.
int truePeakMultiplyAdds (double fs)
{
    if (fs <= 50000.0)
        return 128 + 6 * 16;

    return fs <= 100000.0 ? 32 + 6 * 16 : 16;
}

// Seconds per frame at 16 multiply-adds per cycle.
double computeBound (double fs, int channels)
{
    return channels * truePeakMultiplyAdds (fs) / 16.0 / nominalClock.hz;
}

void velmoraEngine (benchmark::State& state)
{
    const auto fs = (double) state.range (0);
    const auto channels = (int) state.range (1);
    const auto hostBlock = (int) state.range (2);
    const Programme programme (fs, channels);

    VelmoraAudioProcessor processor;
    const auto set = channels == 1 ? juce::AudioChannelSet::mono()
        : channels == 2            ? juce::AudioChannelSet::stereo()
                                   : juce::AudioChannelSet::create5point1();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    if (! processor.setBusesLayout (layout))
    {
        state.SkipWithError ("the processor takes no such bus");
        return;
    }

    processor.prepareToPlay (fs, hostBlock);

    // The engine never writes to its input, so the buffer refers to the
    // programme in place instead of copying it.
    auto copy = programme.planar;
    std::vector<float*> channelData;
    for (auto& channel : copy)
        channelData.push_back (channel.data());
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    size_t position = 0, frames = 0;

    // A reader takes one held peak at the rate the window's timer does, so
    // that raising it again costs the engine what it costs in use.
    const auto framesPerRead = (size_t) (fs / 60.0);
    size_t sinceRead = 0;

    for (auto _ : state)
    {
        if (position + (size_t) hostBlock > programme.frames())
            position = 0;

        buffer.setDataToReferTo (channelData.data(), channels, (int) position, hostBlock);
        processor.processBlock (buffer, midi);
        position += (size_t) hostBlock;
        frames += (size_t) hostBlock;
        sinceRead += (size_t) hostBlock;

        if (sinceRead >= framesPerRead)
        {
            benchmark::DoNotOptimize (processor.published().channels[2].truePeak[readerEditor].exchange (0.0f));
            sinceRead = 0;
        }
    }

    reportPerFrame (state, frames, channels);

    if (nominalClock.hz > 0.0)
        state.counters["vs_bound"] = benchmark::Counter ((double) frames * computeBound (fs, channels),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// readEveryBlock: the four values are read after every block, as the engine
// publishes them every block; otherwise they are only fed.
void libebur128 (benchmark::State& state, bool readEveryBlock)
{
    const auto fs = (unsigned long) state.range (0);
    const auto channels = (unsigned) state.range (1);
    const Programme programme ((double) fs, (int) channels);

    auto* meter = ebur128_init (channels, fs, EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_HISTOGRAM);
    size_t position = 0, frames = 0;

    for (auto _ : state)
    {
        if (position + blockSize > programme.frames())
            position = 0;

        ebur128_add_frames_float (meter, programme.interleaved.data() + position * channels, blockSize);

        if (! readEveryBlock)
        {
            position += blockSize;
            frames += blockSize;
            continue;
        }

        double m = 0, s = 0, i = 0, peak = 0;
        ebur128_loudness_momentary (meter, &m);
        ebur128_loudness_shortterm (meter, &s);
        ebur128_loudness_global (meter, &i);
        ebur128_true_peak (meter, 0, &peak);
        benchmark::DoNotOptimize (m + s + i + peak);
        position += blockSize;
        frames += blockSize;
    }

    ebur128_destroy (&meter);
    reportPerFrame (state, frames);
}

// The engine alone, fed as the processor feeds it (a pair through process,
// a 5.1 bus through processBus) and read after every block that measured.
void meterEngine (benchmark::State& state)
{
    const auto channels = (int) state.range (0);
    const auto hostBlock = (int) state.range (1);
    const Programme programme (48000.0, channels);
    MeterEngine engine;
    engine.prepareForBus (48000.0, std::span (weights51.data(), (size_t) channels));
    const std::vector<double> pair { 1.0, 1.0 };

    if (channels == 2)
        engine.prepareForBus (48000.0, pair);

    std::vector<const float*> at ((size_t) channels);
    size_t position = 0, frames = 0;

    for (auto _ : state)
    {
        if (position + (size_t) hostBlock > programme.frames())
            position = 0;

        for (size_t c = 0; c < at.size(); ++c)
            at[c] = programme.planar[c].data() + position;

        const auto measured = channels == 2 ? engine.process (at[0], at[1], hostBlock) : engine.processBus (at.data(), channels, hostBlock);

        if (measured)
            benchmark::DoNotOptimize (engine.takeSnapshot().truePeakMax[2]);

        position += (size_t) hostBlock;
        frames += (size_t) hostBlock;
    }

    reportPerFrame (state, frames, channels);
}

// libebur128 on a 5.1 programme with its channel map (SMPTE order, the LFE
// unused), fed host blocks and read at 10 Hz: momentary, short-term,
// integrated, range and each channel's true peak.
void libebur128Surround (benchmark::State& state)
{
    const auto hostBlock = (size_t) state.range (0);
    constexpr unsigned channels = 6;
    const Programme programme (48000.0, (int) channels);

    auto* meter = ebur128_init (channels, 48000,
                                EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK
                                    | EBUR128_MODE_HISTOGRAM);
    const int map[channels] { EBUR128_LEFT, EBUR128_RIGHT, EBUR128_CENTER, EBUR128_UNUSED, EBUR128_LEFT_SURROUND, EBUR128_RIGHT_SURROUND };

    for (unsigned c = 0; c < channels; ++c)
        ebur128_set_channel (meter, c, map[c]);

    size_t position = 0, frames = 0, sinceRead = 0;

    for (auto _ : state)
    {
        if (position + hostBlock > programme.frames())
            position = 0;

        ebur128_add_frames_float (meter, programme.interleaved.data() + position * channels, hostBlock);
        position += hostBlock;
        frames += hostBlock;
        sinceRead += hostBlock;

        if (sinceRead >= 4800)
        {
            double m = 0, s = 0, i = 0, range = 0, peak = 0, largest = 0;
            ebur128_loudness_momentary (meter, &m);
            ebur128_loudness_shortterm (meter, &s);
            ebur128_loudness_global (meter, &i);
            ebur128_loudness_range (meter, &range);

            for (unsigned c = 0; c < channels; ++c)
            {
                ebur128_true_peak (meter, c, &peak);
                largest = std::max (largest, peak);
            }

            benchmark::DoNotOptimize (m + s + i + range + largest);
            sinceRead = 0;
        }
    }

    ebur128_destroy (&meter);
    reportPerFrame (state, frames, (int) channels);
}

// The true-peak detector alone, one channel, per kernel and host block size.
void truePeakKernel (benchmark::State& state)
{
    const auto kernel = (dsp::TruePeakDetector::Kernel) state.range (0);
    const auto hostBlock = (int) state.range (1);
    const auto programme = pinkNoise (48000 * programmeSeconds, 5);
    dsp::TruePeakDetector detector;
    detector.prepare (48000);

    if (! detector.useKernel (kernel))
    {
        state.SkipWithError ("kernel not supported here");
        return;
    }

    size_t position = 0, frames = 0;

    for (auto _ : state)
    {
        if (position + (size_t) hostBlock > programme.size())
            position = 0;

        benchmark::DoNotOptimize (detector.processBlock (programme.data() + position, hostBlock));
        position += (size_t) hostBlock;
        frames += (size_t) hostBlock;
    }

    reportPerFrame (state, frames);
}

void rates (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "fs", "channels" });
    for (int channels : { 2, 1 })
        for (int fs : { 44100, 48000, 96000, 192000 })
            b->Args ({ fs, channels });
}

void ratesAndBlocks (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "fs", "channels", "block" });
    for (int block : { 512, 32 })
        for (int channels : { 2, 1 })
            for (int fs : { 44100, 48000, 96000, 192000 })
                b->Args ({ fs, channels, block });
}
}  // namespace

BENCHMARK (velmoraEngine)->Apply (ratesAndBlocks);
BENCHMARK (velmoraEngine)->ArgNames ({ "fs", "channels", "block" })->ArgsProduct ({ { 48000 }, { 6 }, { 512, 32 } });
BENCHMARK (meterEngine)->ArgNames ({ "channels", "block" })->ArgsProduct ({ { 2, 6 }, { 512, 32 } });
BENCHMARK (libebur128Surround)->ArgNames ({ "block" })->Args ({ 512 })->Args ({ 32 });
BENCHMARK_CAPTURE (libebur128, fed, false)->Apply (rates);
BENCHMARK_CAPTURE (libebur128, readEveryBlock, true)->Apply (rates);
BENCHMARK (truePeakKernel)->ArgNames ({ "kernel", "block" })->ArgsProduct ({ { 0, 1, 2, 3 }, { blockSize, 32 } });

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;

    if (nominalClock.hz > 0.0)
        std::printf ("Nominal clock %.3f GHz, from %s; compute bound at 48 kHz: %d folded multiply-adds per stereo frame"
                     " / 16 per cycle = %.1f cycles = %.2f ns per frame\n",
                     nominalClock.hz * 1e-9, nominalClock.source.c_str(), 2 * truePeakMultiplyAdds (48000), 2 * truePeakMultiplyAdds (48000) / 16.0,
                     computeBound (48000, 2) * 1e9);
    else
        std::printf ("Nominal clock not found in /proc/cpuinfo: no vs_bound figures\n");

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
