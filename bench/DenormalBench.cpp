// Cost of one 512-frame processBlock on programme (noise at about -20 dBFS)
// beside the cases where filter and ballistics states fall into the
// subnormal range: digital silence after a loud burst (the states decay
// through it for seconds) and input made of subnormal samples. Flat cost
// means the engine's denormal protection holds; compare "per_block".
#include "plugin/VelmoraAudioProcessor.h"
#include "signals/WhiteNoise.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double rate = 48000.0;

enum class Input
{
    programme,
    silenceAfterBurst,
    subnormal
};

float noiseSample (signals::WhiteNoise& noise, float gain)
{
    return gain * (float) noise.next();
}

void fill (juce::AudioBuffer<float>& buffer, Input input, signals::WhiteNoise& noise)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
        {
            float x = 0.0f;
            if (input == Input::programme)
                x = noiseSample (noise, 0.17f);
            else if (input == Input::subnormal)
                x = noiseSample (noise, 1000.0f) * std::numeric_limits<float>::denorm_min();
            buffer.setSample (ch, i, x);
        }
}

void processBlock (benchmark::State& bench, Input input)
{
    VelmoraAudioProcessor p;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    p.setBusesLayout (layout);
    p.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize), burst (2, blockSize);
    juce::MidiBuffer midi;
    signals::WhiteNoise noise (7);
    fill (buffer, input, noise);

    // Twenty seconds of each input after a one-second full-scale burst, so
    // that the decay through the subnormal range is inside the measurement.
    constexpr int blocksPerBurst = (int) (20 * rate / blockSize);
    int sinceBurst = blocksPerBurst;

    for (auto _ : bench)
    {
        if (sinceBurst++ == blocksPerBurst)
        {
            bench.PauseTiming();
            for (int b = 0; b < (int) (rate / blockSize); ++b)
            {
                fill (burst, Input::programme, noise);
                burst.applyGain (5.0f);
                p.processBlock (burst, midi);
            }
            sinceBurst = 0;
            bench.ResumeTiming();
        }

        if (input == Input::programme)
            fill (buffer, input, noise);

        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (p.published().momentary.load());
    }

    bench.counters["per_block"] = benchmark::Counter ((double) bench.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}  // namespace

BENCHMARK_CAPTURE (processBlock, programme, Input::programme)->MinTime (2.0);
BENCHMARK_CAPTURE (processBlock, silence_after_burst, Input::silenceAfterBurst)->MinTime (2.0);
BENCHMARK_CAPTURE (processBlock, subnormal_input, Input::subnormal)->MinTime (2.0);
BENCHMARK_MAIN();
