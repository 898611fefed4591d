/*
 * Returns the largest of the per-channel linear true peaks, starting from 0.0, so a measurement
 * with no channels gives 0.0.
 */
#include "Measurement.h"

#include <algorithm>

namespace report
{
double Measurement::largestTruePeak() const noexcept
{
    auto largest = 0.0;

    for (const auto p : truePeak)
        largest = std::max (largest, p);

    return largest;
}

}  // namespace report
