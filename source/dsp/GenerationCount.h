#pragma once

#include <atomic>
#include <cstdint>

// One atomic word for a store of entries that one writer fills and clears:
// the clear's generation in the high bits and the entries written since
// that clear in the low bits, so that a reader learns both in one load. A
// reader that loads it before and after copying entries knows whether a
// clear came between (the generation changed) and which entries the writer
// may have been storing meanwhile (those at and beyond the count).
class GenerationCount
{
public:
    static constexpr int kCountBits = 40;  // 3,400 years of entries ten a second
    static constexpr std::uint64_t kCountMask = (std::uint64_t { 1 } << kCountBits) - 1;

    static constexpr std::uint64_t writtenOf (std::uint64_t word) noexcept { return word & kCountMask; }
    static constexpr std::uint64_t generationOf (std::uint64_t word) noexcept { return word >> kCountBits; }
    static constexpr std::uint64_t wordOf (std::uint64_t generation, std::uint64_t written) noexcept
    {
        return (generation << kCountBits) | (written & kCountMask);
    }

    // Generation 0 is never written: a reader that has read nothing yet
    // holds it, and is always told to start again.
    static constexpr std::uint64_t kFirstWord = std::uint64_t { 1 } << kCountBits;

    std::uint64_t load (std::memory_order order) const noexcept { return word.load (order); }

    // The writer: the next generation, nothing written.
    void clear() noexcept
    {
        auto next = generationOf (word.load (std::memory_order_relaxed)) + 1;
        next = wordOf (next, 0) == 0 ? 1 : next;
        word.store (wordOf (next, 0), std::memory_order_release);
    }

    // The writer, after storing the entry that `current` (the word it
    // loaded) counts up to: one more written.
    void countOneMore (std::uint64_t current) noexcept { word.store (current + 1, std::memory_order_release); }

private:
    std::atomic<std::uint64_t> word { kFirstWord };
};
