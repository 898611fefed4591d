#pragma once

#include "dsp/MeterReadings.h"

#include <atomic>

// Readers of the published peaks. Each reader owns one slot per peak value,
// so that neither takes peaks away from the other.
constexpr int readerEditor = 0;
constexpr int readerMiniature = 1;
constexpr int kNumReaders = 2;

// The most channels a bus may have: each is published on its own.
constexpr int kMaxBusChannels = 8;

// One channel's values as published by the audio thread at the end of every
// block. Levels are linear (1.0 = 0 dBFS). A reader takes a peak slot with
// exchange (0.0f); the audio thread only ever raises a slot (see raisePeak).
struct ChannelReadings
{
    std::atomic<float> vu { 0.0f };
    std::atomic<float> vuPeak[kNumReaders] { { 0.0f }, { 0.0f } };
    std::atomic<float> truePeak[kNumReaders] { { 0.0f }, { 0.0f } };
    std::atomic<float> ppmTypeI { 0.0f };
    std::atomic<float> ppmTypeII { 0.0f };
    std::atomic<float> ppmPeak[kNumReaders][2] { { { 0.0f }, { 0.0f } }, { { 0.0f }, { 0.0f } } };
    // Largest true peak since the loudness measurement was last restarted.
    std::atomic<float> truePeakMax { 0.0f };
};

// Raises a peak slot to at least value (already in published form); the
// slot's reader may lower it to 0 concurrently, so this is a compare-exchange
// loop rather than a plain store.
inline void raisePublishedPeak (std::atomic<float>& slot, float value) noexcept
{
    auto current = slot.load (std::memory_order_relaxed);

    while (value > current && ! slot.compare_exchange_weak (current, value))
    {
    }
}

// The same for any value.
inline void raisePeak (std::atomic<float>& slot, double newValue) noexcept { raisePublishedPeak (slot, toPublished (newValue)); }
