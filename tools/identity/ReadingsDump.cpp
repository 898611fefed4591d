// velmora-readings-dump: plays a fixed set of programmes through the
// processor and prints a digest of every published value after every block
// (the readings of L, R and M, and of a surround bus's channels, with both
// readers' peak slots taken, the loudness values and the history entries
// that came with the block), so that a change meant to leave the
// measurement alone can be checked bit for bit against an earlier build:
//
//   velmora-readings-dump > after.txt && diff before.txt after.txt
//
// One line per programme, rate and block size: the digest, the blocks
// played and a digest per second of audio, so that a difference says when
// it began.
#include "signals/WhiteNoise.h"
#include "dsp/EngineHarness.h"
#include "plugin/VelmoraAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{

// FNV-1a over the bytes of each value: enough to tell two runs apart.
class Digest
{
public:
    void add (float value) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i)
            hash = (hash ^ ((bits >> (8 * i)) & 0xffu)) * 0x100000001b3ull;
    }

    std::uint64_t value() const noexcept { return hash; }

private:
    std::uint64_t hash = 0xcbf29ce484222325ull;
};

struct Programme
{
    const char* name;
    int numChannels;
    double seconds;
    std::function<float (int channel, std::int64_t sample, double fs)> sample;
    std::vector<double> resetsAt;  // seconds
    double preparesAgainAt = -1;   // seconds; -1: never
};

float tone (double frequency, double dB, std::int64_t n, double fs)
{
    return (float) (std::pow (10.0, dB / 20.0) * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) n / fs));
}

// A value that is the same for the same sample, whatever the block size.
double noiseAt (std::int64_t n, int channel)
{
    signals::WhiteNoise noise ((unsigned) (n * 2 + channel) * 2654435761u + 12345u);
    noise.next();
    return noise.next();
}

float steppedNoise (int channel, std::int64_t n, double fs)
{
    static constexpr double levels[] = { -40, -10, -25, -60, -5, -18, -100 };
    const auto step = (int) ((double) n / (0.7 * fs)) % 7;
    return (float) (std::pow (10.0, levels[step] / 20.0) * noiseAt (n, channel));
}

float burstsWithNonFinite (int channel, std::int64_t n, double fs)
{
    const auto inBurst = ((std::int64_t) ((double) n / (0.2 * fs)) % 2) == 0;
    if (n % 9973 == 17)
        return std::numeric_limits<float>::quiet_NaN();
    if (n % 15013 == 5)
        return channel == 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return inBurst ? tone (997.0 + 300.0 * channel, -6.0, n, fs) : 0.0f;
}

std::vector<Programme> programmes()
{
    return {
        { "tones-reset", 2, 7.0, [] (int c, std::int64_t n, double fs) { return tone (c == 0 ? 1000.0 : 500.0, c == 0 ? -18.0 : -24.0, n, fs); }, { 3.3 } },
        { "noise-steps-reset", 2, 7.0, steppedNoise, { 4.0 } },
        { "bursts-nonfinite", 2, 5.0, burstsWithNonFinite, {} },
        { "mono-reset-nan", 1, 6.0, [] (int, std::int64_t n, double fs) {
             return n % 7919 == 3 ? std::numeric_limits<float>::quiet_NaN() : (float) (0.3 * noiseAt (n, 0)) + tone (60.0, -12.0, n, fs);
         },
          { 2.5 } },
        { "prepare-again-two-resets", 2, 8.0, [] (int c, std::int64_t n, double fs) { return (float) (0.25 * noiseAt (n, c)) + tone (3000.0, -20.0, n, fs); }, { 1.7, 6.1 }, 4.0 },
        { "surround-51-lfe-nan", 6, 6.0, [] (int c, std::int64_t n, double fs) {
             if (c == 3)
                 return tone (50.0, -6.0, n, fs);
             return c == 4 && n % 10007 == 11 ? std::numeric_limits<float>::quiet_NaN()
                                              : (float) (0.2 * noiseAt (n, c)) + tone (1000.0 + 100.0 * c, -20.0, n, fs);
         },
          { 2.5 },
          4.0 },
    };
}

void addChannel (ChannelReadings& c, Digest& digest)
{
    {
        digest.add (c.vu.load());
        digest.add (c.ppmTypeI.load());
        digest.add (c.ppmTypeII.load());
        digest.add (c.truePeakMax.load());
        for (int reader = 0; reader < kNumReaders; ++reader)
        {
            digest.add (c.vuPeak[reader].exchange (0.0f));
            digest.add (c.truePeak[reader].exchange (0.0f));
            digest.add (c.ppmPeak[reader][0].exchange (0.0f));
            digest.add (c.ppmPeak[reader][1].exchange (0.0f));
        }
    }
}

// A surround bus's channels too; mono and stereo digests as they always were.
void addPublished (VelmoraAudioProcessor& p, Digest& digest, bool surround)
{
    for (auto& c : p.published().channels)
        addChannel (c, digest);

    if (surround)
        for (auto& c : p.published().busChannels)
            addChannel (c, digest);

    for (auto* value : { &p.published().momentary, &p.published().shortTerm, &p.published().integrated, &p.published().loudnessRange, &p.published().momentaryMax, &p.published().shortTermMax, &p.published().measuredSeconds })
        digest.add (value->load());
}

// Mono, stereo or (six channels) 5.1.
void prepare (VelmoraAudioProcessor& p, int numChannels, double fs, int blockSize)
{
    if (numChannels <= 2)
        harness::prepare (p, numChannels, fs, blockSize);
    else if (! harness::prepareBus (p, juce::AudioChannelSet::create5point1(), fs, blockSize))
        std::abort();
}

std::string run (const Programme& programme, double fs, int blockSize)
{
    VelmoraAudioProcessor p;
    prepare (p, programme.numChannels, fs, blockSize);

    LoudnessHistory::Cursor cursor;
    std::vector<LoudnessHistory::Entry> entries;
    juce::AudioBuffer<float> buffer (programme.numChannels, blockSize);
    juce::MidiBuffer midi;
    Digest whole, second;
    std::string perSecond;
    const auto total = (std::int64_t) (programme.seconds * fs);
    const auto samplesPerSecond = (std::int64_t) fs;
    auto nextReset = programme.resetsAt.begin();
    auto preparedAgain = false;
    std::int64_t blocks = 0;

    for (std::int64_t start = 0; start < total; start += blockSize)
    {
        const auto n = (int) std::min<std::int64_t> (blockSize, total - start);
        const auto now = (double) start / fs;

        if (! preparedAgain && programme.preparesAgainAt >= 0 && now >= programme.preparesAgainAt)
        {
            p.releaseResources();
            prepare (p, programme.numChannels, fs, blockSize);
            preparedAgain = true;
        }

        if (nextReset != programme.resetsAt.end() && now >= *nextReset)
        {
            p.published().resetRequested = true;
            ++nextReset;
        }

        buffer.setSize (programme.numChannels, n, false, false, true);
        for (int c = 0; c < programme.numChannels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, programme.sample (c, start + i, fs));

        p.processBlock (buffer, midi);
        ++blocks;

        Digest block;
        addPublished (p, block, programme.numChannels > 2);
        p.published().loudnessHistory().readSince (cursor, entries);
        for (const auto& e : entries)
        {
            block.add (e.momentary);
            block.add (e.shortTerm);
            block.add (e.truePeak);
        }
        entries.clear();

        const auto blockDigest = block.value();
        for (int i = 0; i < 8; ++i)
        {
            const auto byte = (float) ((blockDigest >> (8 * i)) & 0xffu);
            whole.add (byte);
            second.add (byte);
        }

        if ((start + n) / samplesPerSecond != start / samplesPerSecond || start + n == total)
        {
            char text[24];
            std::snprintf (text, sizeof text, " %08x", (unsigned) (second.value() & 0xffffffffu));
            perSecond += text;
            second = {};
        }
    }

    char head[160];
    std::snprintf (head, sizeof head, "%-26s %6.0f Hz %4d: %016llx %8lld blocks |", programme.name, fs, blockSize,
                   (unsigned long long) whole.value(), (long long) blocks);
    return head + perSecond;
}

}  // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juceInit;

    for (const auto& programme : programmes())
        for (const auto fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
            for (const auto blockSize : { 1, 32, 61, 512 })
                std::printf ("%s\n", run (programme, fs, blockSize).c_str());

    return 0;
}
