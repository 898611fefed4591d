#include "PpmBallistics.h"

#include <cmath>

void PpmBallistics::prepare (double sampleRate, Type type) noexcept
{
    if (type == Type::typeI)
    {
        attackCoeff = 1.0 - std::exp (-1.0 / (sampleRate * 0.0014));
        releaseFactor = std::pow (10.0, -0.6666666666666667 / sampleRate);
        outputScale = 1.0212;
    }
    else
    {
        attackCoeff = 1.0 - std::exp (-1.0 / (0.0052 * sampleRate));
        releaseFactor = std::pow (10.0, -0.42857142857142855 / sampleRate);
        outputScale = 1.0372;
    }

    level = 0.0;
}
