#pragma once

#include "GenerationCount.h"
#include "LoudnessEntry.h"
#include "PublishedArray.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

// The programme since the last restart, one entry per second, for a report
// of the whole programme however long it ran (the loudness history keeps
// only the last hour). The audio thread appends and clears without locks or
// allocation; any thread copies it.
class ProgrammeTrack
{
public:
    // The largest momentary and short-term loudness (LUFS;
    // loudnessUnits::kNoValue = none) and the largest true-peak estimate over
    // every channel (linear, >= 0) during one second of programme.
    using Entry = LoudnessEntry;

    static constexpr int kSeconds = 24 * 60 * 60;

    // Allocates the entries (once: readers may be copying while the first
    // prepare publishes them) and clears them. Not on the audio thread.
    void prepare();

    // Forgets the programme. Audio thread. The restart calls this before any
    // reading of the new programme is published, so a reader that sees the
    // same restartCount() before and after copying the readings and the
    // track has one programme's.
    void clear() noexcept;

    // Adds one second's entry; once kSeconds are held, further entries are
    // dropped and full() says so. Audio thread; nothing happens before prepare.
    void append (Entry) noexcept;

    // The second under way so far, which append() then completes. Audio
    // thread; nothing happens before prepare or once the track is full.
    void setUnfinished (Entry) noexcept;

    // Frames measured since the clear (the audio thread counts every block).
    void addFrames (std::int64_t) noexcept;
    std::int64_t frames() const noexcept;

    // How many clears there have been. Any thread.
    std::uint64_t restartCount() const noexcept;

    // Copies the entries since the last clear into `out` (oldest first) and
    // says whether the track was full; with `unfinished`, also the second
    // under way so far, or nothing before its first update (it may be
    // completed meanwhile, never another second's). Returns false, with `out`
    // cleared, when a clear happened during the copy: copy again. Any thread
    // but the audio thread; allocates.
    bool copy (std::vector<Entry>& out, bool& full, std::optional<Entry>* unfinished = nullptr) const;

private:
    // The entries never move once allocated, and are never overwritten
    // within a generation: the track stops when full rather than wrapping.
    // The one after the count holds the second under way (kNoValue and a
    // silent peak until its first update), so one more is allocated. None
    // is initialised, and the pages take memory only as the programme
    // fills them (PublishedArray): the clear and each append store that one
    // explicitly before a reader can count to it.
    PublishedArray<AtomicLoudnessEntry> entries;
    GenerationCount count;

    // The frames counted, with the generation they were counted in, in one
    // word (GenerationCount's layout): a reader that sees the count of a
    // clear never takes the frames counted before it.
    std::atomic<std::uint64_t> framesWord { 0 };

public:
    static constexpr std::size_t kBytes = sizeof (AtomicLoudnessEntry) * (kSeconds + 1);
};

static_assert (ProgrammeTrack::kSeconds >= 24 * 60 * 60);
