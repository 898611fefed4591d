#include "ProgrammeTrack.h"

// Placeholder until the track is built: holds nothing.
void ProgrammeTrack::prepare() {}
void ProgrammeTrack::clear() noexcept {}
void ProgrammeTrack::append (Entry) noexcept {}
void ProgrammeTrack::addFrames (std::int64_t) noexcept {}
std::int64_t ProgrammeTrack::frames() const noexcept { return 0; }
std::uint64_t ProgrammeTrack::restartCount() const noexcept { return 0; }

bool ProgrammeTrack::copy (std::vector<Entry>& out, bool& full) const
{
    out.clear();
    full = false;
    return true;
}
