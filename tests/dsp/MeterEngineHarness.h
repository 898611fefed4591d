#pragma once

#include "dsp/MeterEngine.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace harness
{
// A MeterEngine fed and read as the processor feeds and reads it: host
// blocks in, a restart at the start of the next block when one is asked
// for, and the readings taken after every block that measured something or
// restarted. The largest levels are kept as a reader's peak slots keep
// them, until taken.
class EngineUnderTest
{
public:
    struct Held
    {
        double needle = 0.0, truePeak = 0.0, ppmTypeI = 0.0, ppmTypeII = 0.0;
    };

    explicit EngineUnderTest (double fs = 48000.0, MeterEngine::Measures measures = MeterEngine::Measures::everything)
    {
        prepare (fs, measures);
    }

    void prepare (double fs, MeterEngine::Measures measures = MeterEngine::Measures::everything)
    {
        engine.prepare (fs, measures);
        readings = {};
        held = {};
        restartPending = false;
    }

    // As RESET pressed, or the transport starting: carried out with the next block.
    void restartWithNextBlock() { restartPending = true; }

    // One host block (right == nullptr: a single channel); returns whether
    // the engine measured anything.
    bool block (const float* left, const float* right, int numSamples)
    {
        const auto restarted = std::exchange (restartPending, false);

        if (restarted)
            engine.restart();

        const auto measured = engine.process (left, right, numSamples);

        if (measured || restarted)
            read();

        return measured;
    }

    // Runs the signal in host blocks; right may be empty (a single channel).
    // afterBlock is called with the frames played so far.
    void play (const std::vector<float>& left, const std::vector<float>& right, int blockSize = 512,
               const std::function<void (size_t)>& afterBlock = {})
    {
        for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
        {
            const auto n = std::min (left.size() - start, (size_t) blockSize);
            block (left.data() + start, right.empty() ? nullptr : right.data() + start, (int) n);

            if (afterBlock)
                afterBlock (start + n);
        }
    }

    // The host stops: the samples still waiting are measured and read.
    // Returns whether there were any.
    bool release()
    {
        const auto measured = engine.release();

        if (measured)
            read();

        return measured;
    }

    // The readings taken last.
    const MeterEngine::Snapshot& now() const noexcept { return readings; }
    const LoudnessMeter::Readings& loudness() const noexcept { return readings.loudness; }
    const ChannelBlockStats& levels (size_t channel) const noexcept { return readings.levels[channel]; }
    double truePeakMax (size_t channel) const noexcept { return readings.truePeakMax[channel]; }

    // The largest levels of a channel since its last take.
    Held take (size_t channel) { return std::exchange (held[channel], {}); }

    const LoudnessHistory& history() const noexcept { return engine.loudnessHistory(); }

private:
    void read()
    {
        readings = engine.takeSnapshot();

        for (size_t c = 0; c < held.size(); ++c)
        {
            const auto& s = readings.levels[c];
            auto& h = held[c];
            h.needle = std::max (h.needle, s.needleMax);
            h.truePeak = std::max (h.truePeak, s.truePeakMax);
            h.ppmTypeI = std::max (h.ppmTypeI, s.ppmTypeIMax);
            h.ppmTypeII = std::max (h.ppmTypeII, s.ppmTypeIIMax);
        }
    }

    MeterEngine engine;
    MeterEngine::Snapshot readings;
    std::array<Held, 3> held {};
    bool restartPending = false;
};
}  // namespace harness
