// A long run of programme material through the engine, faster than real
// time: a 1 kHz sine 20 dB below full scale for 30 s, then 3 s of digital
// silence (where filter states decay towards denormals), over and over. The
// heap must not grow, the readings must stay finite, and the integrated
// loudness must stay that of the sine. Length in hours of audio from
// VELMORA_SOAK_HOURS (default a quarter of an hour, for CI); the long run is
// by hand, ideally in the release build.
#include "dsp/EngineHarness.h"
#include "dsp/Signals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <thread>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its header comes with clang only).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{
std::size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

double soakHours()
{
    const auto* env = std::getenv ("VELMORA_SOAK_HOURS");
    return env != nullptr ? std::atof (env) : 0.25;
}

constexpr double rate = 48000.0;
constexpr int blockSize = 480;

void playProgramme (VelmoraAudioProcessor& p)
{
    constexpr double level = 0.1;  // -20 dBFS peak: -20 LUFS on two channels

    // One 33 s cycle, looped: 30 s of a sine with whole cycles, then silence.
    auto cycle = signals::sine (rate, 1000.0, level, 30.0);
    cycle.resize ((size_t) (33.0 * rate), 0.0f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto totalBlocks = (long long) (soakHours() * 3600.0 * rate / blockSize);
    const auto blocksPerHour = (long long) (3600.0 * rate / blockSize);
    const auto blocksPerCheck = blocksPerHour / 12;  // every five minutes of audio
    // Room for what the framework's own threads may post meanwhile; any
    // growth per block would pass it within minutes of audio.
    constexpr std::size_t heapSlack = 16 * 1024;
    std::size_t position = 0, heapAfterWarmUp = 0;

    for (long long b = 0; b < totalBlocks; ++b)
    {
        for (int s = 0; s < blockSize; ++s)
        {
            const auto x = cycle[(position + (size_t) s) % cycle.size()];
            buffer.setSample (0, s, x);
            buffer.setSample (1, s, x);
        }

        position = (position + blockSize) % cycle.size();
        p.processBlock (buffer, midi);

        if (b == 1000)
            heapAfterWarmUp = heapInUse();

        if (b % blocksPerCheck == blocksPerCheck - 1 || b == totalBlocks - 1)
        {
            const auto hours = (double) (b + 1) / (double) blocksPerHour;
            ASSERT_TRUE (std::isfinite (p.published().channels[0].vu.load()) && std::isfinite (p.published().momentary.load()));
            ASSERT_NEAR (p.published().integrated.load(), -20.0, 0.1) << "after " << hours << " h";
            ASSERT_LE (heapInUse(), heapAfterWarmUp + heapSlack) << "after " << hours << " h";

            if (b % blocksPerHour == blocksPerHour - 1 || b == totalBlocks - 1)
                std::cout << "soak: " << hours << " h of audio, integrated "
                          << p.published().integrated.load() << " LUFS, heap " << heapInUse() << " bytes\n";
        }
    }
}

// The programme plays on an audio thread while this, the message thread,
// dispatches what the framework posts meanwhile (the parameter tree's timer),
// as in a host: with nobody dispatching, that queue alone grows the heap.
// The dispatch loop cannot be restarted in this process, so this test runs last.
TEST (Soak, HoursOfProgrammeKeepMemoryAndLoudness)
{
    VelmoraAudioProcessor p;
    harness::prepare (p, 2, rate, blockSize);

    std::thread audio ([&p] {
        playProgramme (p);
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });

    juce::MessageManager::getInstance()->runDispatchLoop();
    audio.join();
}
}  // namespace
