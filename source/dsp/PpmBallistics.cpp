#include "PpmBallistics.h"

#include <cmath>

namespace
{
// The follower's character, per type: attack time constant, fall as decibels
// in seconds, and the output gain that makes a steady sine read its peak
// (with a finite attack the follower settles short of it).
struct TypeConstants
{
    double attackSeconds;
    double fallDb;
    double fallSeconds;
    double sinePeakScale;
};

constexpr TypeConstants kTypeIConstants { 0.0014, 20.0, 1.5, 1.0212 };
constexpr TypeConstants kTypeIIConstants { 0.0052, 24.0, 2.8, 1.0372 };
}  // namespace

void PpmBallistics::prepare (double sampleRate, Type type) noexcept
{
    const auto& c = type == Type::typeI ? kTypeIConstants : kTypeIIConstants;
    attackCoeff = 1.0 - std::exp (-1.0 / (c.attackSeconds * sampleRate));
    releaseFactor = std::pow (10.0, -c.fallDb / 20.0 / c.fallSeconds / sampleRate);
    outputScale = c.sinePeakScale;
    level = 0.0;
}
