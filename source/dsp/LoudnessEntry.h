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

// Where one writer stores entries that readers copy: each field stored with
// release and loaded with acquire (plain moves on x86-64), so that a reader
// that loads any field of an entry being written also sees the store's count
// that says so. The fields are plain floats, only ever reached through
// std::atomic_ref, so that the type needs no constructor: an array of them
// can stay in pages left untouched until written (PublishedArray).
class AtomicLoudnessEntry
{
public:
    void store (const LoudnessEntry& entry) noexcept
    {
        std::atomic_ref<float> (fields.momentary).store (entry.momentary, std::memory_order_release);
        std::atomic_ref<float> (fields.shortTerm).store (entry.shortTerm, std::memory_order_release);
        std::atomic_ref<float> (fields.truePeak).store (entry.truePeak, std::memory_order_release);
    }

    LoudnessEntry load() const noexcept
    {
        return { std::atomic_ref<float> (fields.momentary).load (std::memory_order_acquire),
                 std::atomic_ref<float> (fields.shortTerm).load (std::memory_order_acquire),
                 std::atomic_ref<float> (fields.truePeak).load (std::memory_order_acquire) };
    }

private:
    // Mutable: a load through std::atomic_ref takes the float non-const.
    mutable LoudnessEntry fields;
};

static_assert (std::atomic_ref<float>::is_always_lock_free && alignof (float) >= std::atomic_ref<float>::required_alignment);
