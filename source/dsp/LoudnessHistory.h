#pragma once

#include "GenerationCount.h"
#include "LoudnessEntry.h"
#include "PublishedArray.h"

#include <cstdint>
#include <vector>

// The loudness of the last hour and more, one entry per 100 ms update, for
// readers that draw it. The audio thread appends and clears without locks or
// allocation; any number of readers on other threads read what is new
// through one atomic count, each with a cursor of its own.
//
// The count (GenerationCount) holds the clear's generation and the entries
// written since that clear. Entries live in a ring stored and loaded
// atomically (AtomicLoudnessEntry): a reader that copied any part of an
// entry being written then reads a count that shows it, so it knows which
// of the entries it copied may have been overwritten meanwhile, and drops
// those. The ring takes memory only as far as it has been written
// (PublishedArray): a reader reads only entries below the count.
class LoudnessHistory
{
public:
    // One 100 ms loudness update. momentary / shortTerm in LUFS
    // (loudnessUnits::kNoValue = no value: silence, too little audio, after a
    // restart); truePeak: the largest true-peak estimate of L and R (linear,
    // >= 0) measured during those 100 ms.
    using Entry = LoudnessEntry;

    static constexpr int kEntriesPerSecond = 10;

    // The entries a reader can always get: 68 minutes.
    static constexpr int kCapacity = 40960;

    // Allocates the ring (once: readers may hold on to it, and may be
    // reading while the first prepare publishes it) and clears it. Not on
    // the audio thread.
    void prepare();

    // Forgets every entry: readers start again. Audio thread.
    void clear() noexcept;

    // Adds the newest entry. Audio thread; nothing happens before prepare.
    void append (Entry) noexcept;

    // Where a reader stands. A new cursor stands before everything, and its
    // first read starts again.
    struct Cursor
    {
        std::uint64_t position = 0;
    };

    // Appends to `out` the entries written after `cursor` (oldest first) and
    // moves the cursor on. Returns false when the reader must start again
    // (a new cursor, the history was cleared, or the reader fell behind by
    // more than the ring): `out` is then cleared first and receives what the
    // history holds now (at most kCapacity entries). Never a half-written
    // entry. Any thread; allocates when `out` must grow.
    bool readSince (Cursor&, std::vector<Entry>& out) const;

private:
    using Slot = AtomicLoudnessEntry;

    // Entry `index` (counted since the clear) is stored in slot index %
    // kSlots. The slot beyond kCapacity is the one the writer may be
    // storing into while readers copy the last kCapacity entries.
    static constexpr int kSlots = kCapacity + 1;
    static void copyEntries (const Slot* ring, std::uint64_t from, std::uint64_t to, std::vector<Entry>& out);

    PublishedArray<Slot> slots;
    GenerationCount count;  // a new cursor, of generation 0, always starts again

public:
    // The whole ring, once an hour is written: the per-instance memory bound.
    static constexpr std::size_t kRingBytes = sizeof (Slot) * kSlots;
};

static_assert (LoudnessHistory::kCapacity >= 60 * 60 * LoudnessHistory::kEntriesPerSecond);
static_assert (LoudnessHistory::kRingBytes <= 512 * 1024);
