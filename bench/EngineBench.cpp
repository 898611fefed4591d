// processBlock of the metering engine (VU, both PPM followers, true peak and
// loudness for L, R and M) against libebur128 measuring momentary, short-term,
// integrated loudness and true peak, on the same pink-noise programme in
// 512-frame blocks. Compare the "per_frame" counters (seconds per frame).
#include "plugin/VelmoraAudioProcessor.h"
#include "signals/PinkingFilter.h"
#include "signals/WhiteNoise.h"

#include <benchmark/benchmark.h>
#include <ebur128.h>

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

void reportPerFrame (benchmark::State& state, size_t frames)
{
    state.counters["per_frame"] = benchmark::Counter ((double) frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void velmoraEngine (benchmark::State& state)
{
    const auto fs = (double) state.range (0);
    const auto channels = (int) state.range (1);
    const Programme programme (fs, channels);

    VelmoraAudioProcessor processor;
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    processor.prepareToPlay (fs, blockSize);

    // The engine never writes to its input, so the buffer refers to the
    // programme in place instead of copying it.
    auto copy = programme.planar;
    float* channelData[2] { copy[0].data(), copy[(size_t) channels - 1].data() };
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    size_t position = 0, frames = 0;

    for (auto _ : state)
    {
        if (position + blockSize > programme.frames())
            position = 0;

        buffer.setDataToReferTo (channelData, channels, (int) position, blockSize);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (processor.channels[2].truePeak[readerEditor].exchange (0.0f));
        position += blockSize;
        frames += blockSize;
    }

    reportPerFrame (state, frames);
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

// The true-peak detector alone, one channel, per kernel.
void truePeakKernel (benchmark::State& state)
{
    const auto kernel = (kx::TruePeakDetector::Kernel) state.range (0);
    const auto programme = pinkNoise (48000 * programmeSeconds, 5);
    kx::TruePeakDetector detector;
    detector.prepare (48000);

    if (! detector.useKernel (kernel))
    {
        state.SkipWithError ("kernel not supported here");
        return;
    }

    size_t position = 0, frames = 0;

    for (auto _ : state)
    {
        if (position + blockSize > programme.size())
            position = 0;

        benchmark::DoNotOptimize (detector.processBlock (programme.data() + position, blockSize));
        position += blockSize;
        frames += blockSize;
    }

    reportPerFrame (state, frames);
}

void rates (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "fs", "channels" });
    for (int fs : { 44100, 48000, 96000, 192000 })
        b->Args ({ fs, 2 });
    b->Args ({ 48000, 1 });
}
}  // namespace

BENCHMARK (velmoraEngine)->Apply (rates);
BENCHMARK_CAPTURE (libebur128, fed, false)->Apply (rates);
BENCHMARK_CAPTURE (libebur128, readEveryBlock, true)->Apply (rates);
BENCHMARK (truePeakKernel)->ArgName ("kernel")->Arg (0)->Arg (1)->Arg (2)->Arg (3);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
