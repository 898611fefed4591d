#pragma once

#include "Measurement.h"

#include <optional>
#include <string>
#include <vector>

namespace report
{
// A delivery target: the integrated loudness within a tolerance and
// a ceiling for the true peak.
struct Target
{
    std::string name;
    double integrated = -23.0;  // LUFS
    double tolerance = 0.5;     // LU either side
    double maxTruePeak = -1.0;  // dBTP
};

// The target's name as the meter's window shows it ("EBU R128"; the custom
// one's in `english` or Spanish) for one of its delivery targets, else its
// own name.
std::string shownTargetName (const Target&, bool english);

// One of the meter's delivery targets by its command-line name
// ("ebu-r128", "podcast", ...), its custom one aside; nothing for any other.
std::optional<Target> namedTarget (const std::string& name);

// The names namedTarget knows, in the meter's order.
std::vector<std::string> targetNames();

// The targets namedTarget knows, in the same order.
std::vector<Target> namedTargets();

// Whether a measured file meets the target, with every reason it does not.
struct Verdict
{
    bool pass = true;
    std::vector<std::string> reasons;         // in English, as the table, JSON and CSV write them
    std::vector<std::string> reasonsSpanish;  // the same reasons, for a report in Spanish
};

Verdict judge (const Measurement& m, const Target& target);

// The integrated loudness (LUFS) of m and a true peak (dBTP) as a text with
// `decimals` decimals is to write them: a value that fails the target never
// reads as the band's edge or inside it (delivery::shownValue). An integrated
// value that is not judged (none, or only a lower bound) is left as it is.
double shownIntegrated (const Measurement& m, const Target& target, int decimals);
double shownTruePeak (double dbtp, const Target& target, int decimals);

// 20 log10 of a linear peak; nothing for silence (no value).
std::optional<double> toDecibels (double linear);
}  // namespace report
