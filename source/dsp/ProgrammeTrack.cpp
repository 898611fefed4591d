#include "ProgrammeTrack.h"

#include "LoudnessUnits.h"

#include <algorithm>
#include <cstddef>

namespace
{
constexpr auto writtenOf = GenerationCount::writtenOf;
constexpr auto generationOf = GenerationCount::generationOf;
}  // namespace

void ProgrammeTrack::prepare()
{
    entries.allocateOnce ((size_t) kSeconds + 1);
    clear();
}

namespace
{
constexpr auto kNoLoudness = (float) loudnessUnits::kNoValue;
constexpr LoudnessEntry kNothingYet { kNoLoudness, kNoLoudness, 0.0f };

bool hasValue (const LoudnessEntry& e) noexcept
{
    return e.momentary != kNoLoudness || e.shortTerm != kNoLoudness || e.truePeak > 0.0f;
}
}  // namespace

// The second under way starts with no value before readers count to it:
// set here, as no entry is before it is stored (zero would be 0 LUFS).
void ProgrammeTrack::clear() noexcept
{
    if (auto* const stored = entries.get())
        stored[0].store (kNothingYet);

    count.clear();
}

void ProgrammeTrack::append (Entry entry) noexcept
{
    auto* const stored = entries.get();

    if (stored == nullptr)
        return;

    const auto word = count.load (std::memory_order_relaxed);

    if (writtenOf (word) >= (std::uint64_t) kSeconds)
        return;

    stored[writtenOf (word)].store (entry);
    stored[writtenOf (word) + 1].store (kNothingYet);
    count.countOneMore (word);
}

void ProgrammeTrack::setUnfinished (Entry entry) noexcept
{
    auto* const stored = entries.get();

    if (stored == nullptr)
        return;

    const auto written = writtenOf (count.load (std::memory_order_relaxed));

    if (written < (std::uint64_t) kSeconds)
        stored[written].store (entry);
}

// Frames of an older generation are those of the programme before the
// clear: the first count after it starts from 0. The count stops at the
// word's largest (a year at 384 kHz).
void ProgrammeTrack::addFrames (std::int64_t n) noexcept
{
    if (n <= 0)
        return;

    const auto generation = generationOf (count.load (std::memory_order_relaxed));
    const auto word = framesWord.load (std::memory_order_relaxed);
    const auto counted = generationOf (word) == generation ? writtenOf (word) : 0;
    const auto sum = std::min (counted + (std::uint64_t) n, GenerationCount::kCountMask);
    framesWord.store (GenerationCount::wordOf (generation, sum), std::memory_order_release);
}

std::int64_t ProgrammeTrack::frames() const noexcept
{
    const auto generation = generationOf (count.load (std::memory_order_acquire));
    const auto word = framesWord.load (std::memory_order_acquire);
    return generationOf (word) == generation ? (std::int64_t) writtenOf (word) : 0;
}

// The first generation is that of a track never cleared.
std::uint64_t ProgrammeTrack::restartCount() const noexcept
{
    return generationOf (count.load (std::memory_order_acquire)) - generationOf (GenerationCount::kFirstWord);
}

// Entries below the count are whole and stay so until a clear: a reader
// that loaded any part of one written after a clear then loads a count of
// the new generation.
bool ProgrammeTrack::copy (std::vector<Entry>& out, bool& full, std::optional<Entry>* unfinished) const
{
    out.clear();
    full = false;

    if (unfinished != nullptr)
        unfinished->reset();

    const auto before = count.load (std::memory_order_acquire);
    // Loaded after the count, as the history's ring is: an entry counted
    // there was appended after prepare published the entries.
    const auto* const stored = entries.get();

    // Nothing is stored before the first clear, which a prepare under way
    // may not have reached yet: not even the second under way.
    if (stored == nullptr || generationOf (before) == generationOf (GenerationCount::kFirstWord))
        return true;

    const auto written = writtenOf (before);
    out.reserve ((size_t) written);

    for (std::uint64_t i = 0; i < written; ++i)
        out.push_back (stored[i].load());

    // The slot after the count is the second under way, or, if it ended
    // meanwhile, that second whole: never a later one, which goes beyond it.
    if (unfinished != nullptr)
    {
        const auto second = stored[written].load();
        *unfinished = written < (std::uint64_t) kSeconds && hasValue (second) ? std::optional<Entry> (second) : std::nullopt;
    }

    if (generationOf (count.load (std::memory_order_relaxed)) != generationOf (before))
    {
        out.clear();
        return false;
    }

    full = written >= (std::uint64_t) kSeconds;
    return true;
}
