#pragma once

#include <atomic>

// One entry of the loudness that readers on other threads draw or report:
// the momentary and short-term loudness (LUFS; loudnessUnits::kNoValue =
// no value) and the largest true-peak estimate over every channel (linear,
// >= 0), each over a stretch of programme that the store holding it names.
struct LoudnessEntry
{
    float momentary, shortTerm, truePeak;
};

// Where one writer stores entries that readers copy: each field an atomic,
// stored with release and loaded with acquire (plain moves on x86-64), so
// that a reader that loads any field of an entry being written also sees
// the store's count that says so.
struct AtomicLoudnessEntry
{
    std::atomic<float> momentary { 0.0f }, shortTerm { 0.0f }, truePeak { 0.0f };

    void store (const LoudnessEntry& entry) noexcept
    {
        momentary.store (entry.momentary, std::memory_order_release);
        shortTerm.store (entry.shortTerm, std::memory_order_release);
        truePeak.store (entry.truePeak, std::memory_order_release);
    }

    LoudnessEntry load() const noexcept
    {
        return { momentary.load (std::memory_order_acquire), shortTerm.load (std::memory_order_acquire),
                 truePeak.load (std::memory_order_acquire) };
    }
};
