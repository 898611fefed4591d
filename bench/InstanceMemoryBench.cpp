// What one more instance costs a session: resident memory, and the audio
// thread's first writes into the pages of the loudness history and the
// programme track.
//
// Memory: at each host rate, the growth of the resident set
// (/proc/self/statm) over 16 prepared stereo instances, each handed one
// second of programme in 512-frame blocks, divided by 16; one instance made
// and played before, which takes the framework's one-time costs. Each rate
// runs in a process of its own, so that none reuses another's freed memory.
//
// Fresh pages: one stereo instance at 48 kHz handed 12 minutes of programme
// in 512-frame blocks, three times (a new instance each time), every block
// timed. A block in which the thread took a page fault (getrusage's minor
// faults, read outside the timing) is one in which the history (every 34 s)
// or the track (every 5.7 minutes) wrote into a page for the first time.
// Printed: the median and the worst block with such a fault and without.
//
// On 15 December 2026 (a 2.1 GHz Xeon shared with builds, load about 13 on
// its 2 cores), per instance at 44.1 / 48 / 96 / 192 kHz: 2.74 / 2.73 /
// 3.83 / 6.03 MiB while the history and the track were written through
// when made, 1.28 / 1.28 / 2.44 / 4.64 MiB with their pages untouched until
// written. Blocks (3 runs): the usual block 9.4 us (median); the 72 or 73
// with a fresh page 15 us (median), 33 us at worst in two runs, 8 ms in the
// third, as the slowest 0.1 % of the others take on this machine (the
// thread preempted). A fresh page costs about 5 us, once every 34 s: 0.05 %
// of the 10.7 ms a block of 512 frames lasts.
#include "plugin/VelmoraAudioProcessor.h"
#include "signals/WhiteNoise.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
constexpr int kBlock = 512;
constexpr int kInstances = 16;

long residentBytes()
{
    long pages = 0, resident = 0;
    std::ifstream ("/proc/self/statm") >> pages >> resident;
    return resident * sysconf (_SC_PAGESIZE);
}

long minorFaults()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

std::unique_ptr<VelmoraAudioProcessor> preparedInstance (double rate)
{
    auto p = std::make_unique<VelmoraAudioProcessor>();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    p->setBusesLayout (layout);
    p->setRateAndBufferSizeDetails (rate, kBlock);
    p->prepareToPlay (rate, kBlock);
    return p;
}

// Programme at about -20 dBFS, the same block after block.
juce::AudioBuffer<float> noiseBlock()
{
    juce::AudioBuffer<float> block (2, kBlock);
    signals::WhiteNoise noise (7);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlock; ++i)
            block.setSample (ch, i, 0.17f * (float) noise.next());

    return block;
}

void play (VelmoraAudioProcessor& p, juce::AudioBuffer<float>& block, double seconds)
{
    juce::MidiBuffer midi;

    for (long b = 0, blocks = (long) (seconds * p.getSampleRate() / kBlock); b < blocks; ++b)
        p.processBlock (block, midi);
}

void printMemoryPerInstance (double rate)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    auto block = noiseBlock();
    const auto first = preparedInstance (rate);
    play (*first, block, 1.0);

    std::vector<std::unique_ptr<VelmoraAudioProcessor>> instances;
    instances.reserve (kInstances);
    const auto before = residentBytes();

    for (int i = 0; i < kInstances; ++i)
    {
        instances.push_back (preparedInstance (rate));
        play (*instances.back(), block, 1.0);
    }

    const auto perInstance = (double) (residentBytes() - before) / kInstances;
    std::printf ("%6.1f kHz: %.2f MiB per prepared stereo instance after 1 s of audio\n", rate / 1000.0, perInstance / (1024.0 * 1024.0));
}

struct BlockTimes
{
    std::vector<double> withFault, without;  // microseconds
};

void timeBlocks (BlockTimes& times)
{
    using Clock = std::chrono::steady_clock;
    const auto p = preparedInstance (48000.0);
    auto block = noiseBlock();
    juce::MidiBuffer midi;
    const auto blocks = (long) (12 * 60 * 48000.0 / kBlock);

    for (long b = 0; b < blocks; ++b)
    {
        const auto faults = minorFaults();
        const auto start = Clock::now();
        p->processBlock (block, midi);
        const auto micros = std::chrono::duration<double, std::micro> (Clock::now() - start).count();
        (minorFaults() != faults ? times.withFault : times.without).push_back (micros);
    }
}

void printBlockTimes (const char* what, std::vector<double> times)
{
    if (times.empty())
    {
        std::printf ("%-22s none\n", what);
        return;
    }

    std::sort (times.begin(), times.end());
    const auto at = [&times] (double fraction) { return times[(size_t) (fraction * (double) (times.size() - 1))]; };
    std::printf ("%-22s %6zu blocks, median %6.1f us, 99.9 %% %6.1f us, worst %6.1f us\n", what, times.size(), at (0.5), at (0.999),
                 times.back());
}
}  // namespace

int main()
{
    // Each rate in a child process, made before this one uses the framework.
    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        std::fflush (stdout);
        const auto child = fork();

        if (child == 0)
        {
            printMemoryPerInstance (rate);
            std::fflush (stdout);
            _exit (0);
        }

        int status = 0;
        waitpid (child, &status, 0);
    }

    const juce::ScopedJuceInitialiser_GUI juceInit;
    BlockTimes times;

    for (int run = 0; run < 3; ++run)
        timeBlocks (times);

    std::printf ("512-frame blocks at 48 kHz, 3 x 12 minutes:\n");
    printBlockTimes ("  with a page fault", times.withFault);
    printBlockTimes ("  without", times.without);
    return 0;
}
