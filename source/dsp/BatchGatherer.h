#pragma once

#include <algorithm>
#include <array>
#include <cmath>

// Non-finite samples count as silence for every measurement.
inline float finiteOrSilence (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

// A road's front door: small blocks are gathered into batches of about
// 3 ms before they are measured, since the measurements' cost per call
// would otherwise outweigh their cost per sample. A block's samples are
// copied (sanitised, by the road) into the waiting input after those
// already waiting, at most kChunkSize at a time, and measured whenever they
// make a batch, and at the end of a block at least a batch long: such
// blocks are measured whole, as they come. A batch's samples are all of one
// channel count (a pair, or a single channel); up to maxChannels.
template <int maxChannels>
class BatchGatherer
{
public:
    static constexpr int kChunkSize = 256;

    // Whole vectors of samples, at most 3 ms of them (32 samples below
    // 10.7 kHz): the readers, at 60 Hz, see nothing of the wait. Nothing
    // waits.
    void prepare (double sampleRate) noexcept
    {
        batchSamples = std::clamp ((int) (sampleRate * 0.003) / 32 * 32, 32, kChunkSize);
        waitingSamples = 0;
    }

    // Adds numSamples samples of `channels` channels; returns whether any
    // were measured. copyIn (start, count, to) copies samples start .. start
    // + count - 1 of the block into the waiting input from sample `to` on;
    // measure (numSamples) measures the waiting input's first numSamples.
    template <typename CopyIn, typename Measure>
    bool gather (int numSamples, int channels, CopyIn&& copyIn, Measure&& measure) noexcept
    {
        auto measured = false;

        if (waitingSamples > 0 && channels != waitingChannels)
        {
            measureWaiting (measure);
            measured = true;
        }

        waitingChannels = channels;

        for (int start = 0, count = 0; start < numSamples; start += count)
        {
            // Samples waiting from earlier blocks are made up to a batch exactly,
            // so that none waits longer than a batch; the rest goes a chunk at a time.
            count = std::min (waitingSamples > 0 ? batchSamples - waitingSamples : kChunkSize, numSamples - start);
            copyIn (start, count, waitingSamples);
            waitingSamples += count;

            if (waitingSamples >= batchSamples)
            {
                measureWaiting (measure);
                measured = true;
            }
        }

        if (numSamples >= batchSamples && waitingSamples > 0)
        {
            measureWaiting (measure);
            measured = true;
        }

        return measured;
    }

    // Measures the samples still waiting; returns whether there were any.
    template <typename Measure>
    bool release (Measure&& measure) noexcept
    {
        if (waitingSamples == 0)
            return false;

        measureWaiting (measure);
        return true;
    }

    // Copies the bus's channels (`handed` of them given) into the waiting
    // input as `channels` channels: those missing read as silence.
    void takeChannels (const float* const* from, int handed, int channels, int start, int count, int to) noexcept
    {
        for (int c = 0; c < channels; ++c)
        {
            auto* into = input[(size_t) c].data() + to;

            if (c < handed)
                for (int i = 0; i < count; ++i)
                    into[i] = finiteOrSilence (from[c][start + i]);
            else
                std::fill_n (into, count, 0.0f);
        }
    }

    float* channel (int c) noexcept { return input[(size_t) c].data(); }

    // The channel count of the samples waiting (or measured last).
    int channels() const noexcept { return waitingChannels; }

private:
    template <typename Measure>
    void measureWaiting (Measure& measure) noexcept
    {
        const auto numSamples = waitingSamples;
        waitingSamples = 0;
        measure (numSamples);
    }

    alignas (64) std::array<std::array<float, kChunkSize>, maxChannels> input {};
    int batchSamples = kChunkSize;  // a batch is measured once it holds this many samples
    int waitingSamples = 0;
    int waitingChannels = 1;
};
