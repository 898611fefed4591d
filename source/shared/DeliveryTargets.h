#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

// The loudness a programme is delivered at: its integrated level, the
// tolerance either side of it and the ceiling for its true peak. The one
// table of them, which the meter ("lufs_target") and velmora-analyse
// (--target) both read, so the two never disagree.
namespace delivery
{
struct Target
{
    const char* key;    // velmora-analyse's name for it, as typed after --target
    const char* name;   // the meter's name for it, short enough for the dial's face
    double integrated;  // LUFS
    double tolerance;   // LU either side of the integrated level
    double ceiling;     // dBTP
};

// The choice index of "lufs_target". Hosts save and automate the index: the
// order never changes, and a target added later goes at the end.
enum TargetIndex
{
    kEbuR128 = 0,
    kAtscA85 = 1,
    kStreaming = 2,
    kPodcast = 3,
    kCustom = 4
};

// The custom target's level ("lufs_custom"), in LUFS; its tolerance and
// ceiling are the table's.
inline constexpr double kCustomLowest = -40.0;
inline constexpr double kCustomHighest = -5.0;
inline constexpr double kCustomStep = 0.5;
inline constexpr double kCustomDefault = -23.0;

inline constexpr std::array<Target, 5> kTargets { {
    { "ebu-r128", "EBU R128", -23.0, 0.5, -1.0 },
    { "atsc-a85", "ATSC A/85", -24.0, 2.0, -2.0 },
    { "streaming", "Streaming", -14.0, 1.0, -1.0 },
    { "podcast", "Podcast", -16.0, 1.0, -1.0 },
    { "custom", "Custom", kCustomDefault, 1.0, -1.0 },
} };

// The name the window and a report's picture show for a target: the
// table's, the custom target's "Propio" in Spanish.
inline const char* shownName (const Target& t, bool english) noexcept
{
    return ! english && std::string_view (t.key) == kTargets[kCustom].key ? "Propio" : t.name;
}

// The target at a choice index (clamped to the table), with the custom level
// in place of the table's for the custom target; a custom level that is not
// finite keeps the table's, one outside the range is limited to it.
inline Target targetAt (int index, double customLevel) noexcept
{
    const auto clamped = std::clamp (index, 0, (int) kTargets.size() - 1);
    auto t = kTargets[(size_t) clamped];

    if (clamped == kCustom && std::isfinite (customLevel))
        t.integrated = std::clamp (customLevel, kCustomLowest, kCustomHighest);

    return t;
}
}  // namespace delivery
