// The plot's curve of a programme of any length in a fixed number of points.
#include "dsp/LoudnessCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Blocks numbered by their loudness (-100 + 0.001 n) and a single loud true
// peak at block 12345: however many blocks, the points stay within the
// limit, each covers secondsPerPoint of them in order, and merging keeps
// every point's largest values.
TEST (LoudnessCurve, ManyBlocksMergeIntoAFixedNumberOfPointsInOrder)
{
    for (const long blocks : { 100L, (long) LoudnessCurve::kMaxPoints, (long) LoudnessCurve::kMaxPoints + 1, 36L * 10000 + 7 })
    {
        SCOPED_TRACE (blocks);
        LoudnessCurve curve;

        for (long n = 0; n < blocks; ++n)
            curve.addBlock (-100.0 + 0.001 * (double) n, -90.0 + 0.001 * (double) n, n == 12345 ? 2.0 : 0.5);

        curve.finish();
        const auto& points = curve.getPoints();
        ASSERT_LE ((int) points.size(), LoudnessCurve::kMaxPoints);

        const auto perPoint = std::lround (curve.secondsPerPoint() / LoudnessCurve::kBlockSeconds);
        ASSERT_EQ ((long) points.size(), (blocks + perPoint - 1) / perPoint);

        for (size_t i = 0; i < points.size(); ++i)
        {
            const auto last = std::min (blocks, (long) (i + 1) * perPoint) - 1;  // the loudest block of the point
            ASSERT_NEAR (points[i].momentary, -100.0 + 0.001 * (double) last, 1e-9) << i;
            ASSERT_NEAR (points[i].shortTerm, -90.0 + 0.001 * (double) last, 1e-9) << i;
            const auto holdsThePeak = blocks > 12345 && (long) i == 12345 / perPoint;
            ASSERT_EQ (points[i].truePeak, holdsThePeak ? 2.0 : 0.5) << i;
        }
    }
}
}  // namespace
