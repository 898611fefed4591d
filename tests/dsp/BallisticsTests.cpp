/*
 * Tests the level followers the meters use. One is a second-order needle model stepped with a
 * sample and a time step. The other is a PPM follower that attacks by a coefficient and falls by a
 * per-sample release factor. Each is checked against its timing targets at several sample rates
 * and against NaN and silent input. Each is also checked against a one-operation-at-a-time
 * reference, which it must track within rounding and reach exact zero with on the same samples.
 */
#include "dsp/NeedleModel.h"
#include "dsp/PpmBallistics.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// For a unit step, the first sample at or above 0.99 must come 300 ms in, within 2 ms. The needle
// then overshoots by about 1.25% and settles on 1.
TEST (Needle, StepRisesTo99PercentIn300msWithSmallOvershoot)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        NeedleModel needle;
        double reached = -1.0, highest = 0.0;

        for (int i = 1; i <= (int) (3 * fs); ++i)
        {
            const auto p = needle.step (1.0, 1.0 / fs);
            if (reached < 0.0 && p >= 0.99)
                reached = i / fs;
            highest = std::max (highest, p);
        }

        EXPECT_NEAR (reached, 0.300, 0.002) << fs;
        EXPECT_NEAR (highest, 1.0125, 0.001) << fs;
        EXPECT_NEAR (needle.position, 1.0, 1e-4) << fs;
    }
}

TEST (Needle, AveragesARectifiedSineAndRestsAtExactlyZero)
{
    const double fs = 48000;
    NeedleModel needle;

    for (auto x : signals::sine (fs, 1000, 1.0, 2.0))
        needle.step (std::abs (x), 1.0 / fs);

    // A rectified sine of peak 1 averages 2/π ≈ 0.6366, so the needle must sit near the mean
    // rather than follow each half cycle.
    EXPECT_NEAR (needle.position, 0.6357, 0.002);

    // A NaN sample must not leave the state non-finite, because NaN would then carry into every
    // later step.
    needle.step (std::numeric_limits<double>::quiet_NaN(), 1.0 / fs);
    EXPECT_TRUE (std::isfinite (needle.position));

    for (int i = 0; i < (int) (20 * fs); ++i)
        needle.step (0.0, 1.0 / fs);

    // The values must be exact zeros: the flush below kFlushBelow snaps position and velocity
    // together.
    EXPECT_EQ (needle.position, 0.0);
    EXPECT_EQ (needle.velocity, 0.0);
}

// Highest output over a tone of the given length after 1 s of silence.
double burstReading (PpmBallistics::Type type, double seconds, double hz = 5000.0)
{
    const double fs = 48000;
    PpmBallistics f;
    f.prepare (fs, type);
    double highest = 0.0;

    for (auto x : signals::sine (fs, hz, 1.0, seconds))
        highest = std::max (highest, f.step (std::abs (x)));

    return highest;
}

TEST (Ppm, SteadySineReadsItsPeak)
{
    for (auto type : { PpmBallistics::Type::typeI, PpmBallistics::Type::typeII })
        for (double hz : { 1000.0, 5000.0 })
        {
            // Over 2 s the reading must reach the sine's peak of 0 dB and overshoot it by at most
            // 0.006 dB.
            const auto db = signals::toDb (burstReading (type, 2.0, hz));
            EXPECT_GE (db, 0.0) << hz;
            EXPECT_LE (db, 0.006) << hz;
        }
}

TEST (Ppm, ToneBurstsReadBelowTheSteadySine)
{
    using T = PpmBallistics::Type;
    const struct
    {
        T type;
        double seconds, belowDb;
    } cases[] {
        { T::typeI, 0.010, 0.75 },
        { T::typeII, 0.010, 4.0 },
        { T::typeI, 0.005, 2.07 },
        { T::typeII, 0.005, 7.44 },
    };

    for (const auto& c : cases)
    {
        const auto steady = burstReading (c.type, 2.0);
        const auto burst = burstReading (c.type, c.seconds);
        // A ratio above 1 means the burst read low. For example, type II must read a 10 ms burst 4
        // dB under the steady tone, within 0.1 dB.
        EXPECT_NEAR (signals::toDb (steady / burst), c.belowDb, 0.1) << c.seconds << " s, type " << (int) c.type;
    }
}

TEST (Ppm, FallsAtItsRateAndRestsAtExactlyZero)
{
    using T = PpmBallistics::Type;
    const struct
    {
        T type;
        double seconds, fallDb;
    } cases[] { { T::typeI, 1.5, 20.0 }, { T::typeII, 2.8, 24.0 } };

    for (double fs : { 44100.0, 48000.0, 96000.0 })
        for (const auto& c : cases)
        {
            PpmBallistics f;
            f.prepare (fs, c.type);
            double out = 0.0;

            for (auto x : signals::sine (fs, 1000, 1.0, 1.0))
                out = f.step (std::abs (x));

            const auto start = out;
            for (int i = 0; i < (int) std::lround (c.seconds * fs); ++i)
                out = f.step (0.0);

            EXPECT_NEAR (signals::toDb (start / out), c.fallDb, 0.05) << "type " << (int) c.type << " at " << fs;

            for (int i = 0; i < (int) (30 * fs); ++i)
                f.step (0.0);

            EXPECT_EQ (f.level, 0.0) << fs;
        }
}

// The followers' steps as first written, one operation after another; the
// followers multiply them out, which rounds differently but shortens each
// step's dependency chain.
struct WrittenOutSteps
{
    explicit WrittenOutSteps (double fs) : dt (1.0 / fs)
    {
        ppm[0].prepare (fs, PpmBallistics::Type::typeI);
        ppm[1].prepare (fs, PpmBallistics::Type::typeII);
    }

    void step (double x)
    {
        // Position is advanced with the velocity just updated.
        velocity += ((x - position) * NeedleModel::kStiffness - velocity * NeedleModel::kDamping) * dt;
        position += dt * velocity;
        const auto resting = std::abs (position) < NeedleModel::kFlushBelow && std::abs (velocity) < NeedleModel::kFlushBelow;
        position = resting ? 0.0 : position;
        velocity = resting ? 0.0 : velocity;

        for (int k = 0; k < 2; ++k)
        {
            const auto& c = ppm[k];
            const auto released = level[k] * c.releaseFactor;
            // Only input strictly above the level attacks. Equal or lower input releases, and a
            // released level under kFloorLevel becomes 0.
            level[k] = x > level[k] ? level[k] + (x - level[k]) * c.attackCoeff : (released < PpmBallistics::kFloorLevel ? 0.0 : released);
        }
    }

    double dt, position = 0.0, velocity = 0.0, level[2] {};
    PpmBallistics ppm[2];
};

// Full-scale noise, a full-scale square burst, 25 s of silence (both kinds of
// follower come to rest), then quiet noise: within 1e-12 of full scale of the
// written-out steps at every sample, and at rest at the same samples.
TEST (Followers, MultipliedOutStepsStayWithinRoundingOfTheWrittenOutOnes)
{
    for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        // Seeded noise is reshaped into a square burst at 0.5 to 0.6 s, silence from 1 s to 26 s,
        // and noise 80 dB down after that.
        auto x = signals::noise ((size_t) (fs * 28.0), 7);
        const auto at = [fs] (double seconds) { return (size_t) (fs * seconds); };

        for (size_t i = at (0.5); i < at (0.6); ++i)
            x[i] = i % 2 == 0 ? 1.0f : -1.0f;
        for (size_t i = at (1.0); i < at (26.0); ++i)
            x[i] = 0.0f;
        for (size_t i = at (26.0); i < x.size(); ++i)
            x[i] *= 1e-4f;

        WrittenOutSteps written (fs);
        NeedleModel needle;
        PpmBallistics ppm[2];
        ppm[0].prepare (fs, PpmBallistics::Type::typeI);
        ppm[1].prepare (fs, PpmBallistics::Type::typeII);
        double largestDifference = 0.0;
        bool restedTogether = false;

        for (size_t i = 0; i < x.size(); ++i)
        {
            const auto v = std::abs ((double) x[i]);
            written.step (v);
            needle.step (v, 1.0 / fs);
            ppm[0].step (v);
            ppm[1].step (v);

            largestDifference = std::max ({ largestDifference, std::abs (needle.position - written.position),
                                            std::abs (ppm[0].level - written.level[0]), std::abs (ppm[1].level - written.level[1]) });
            // These are ASSERTs, so the first sample where one side rests and the other doesn't
            // stops the run and reports its index.
            ASSERT_EQ (needle.position == 0.0, written.position == 0.0) << fs << " Hz, sample " << i;
            ASSERT_EQ (ppm[0].level == 0.0, written.level[0] == 0.0) << fs << " Hz, sample " << i;
            ASSERT_EQ (ppm[1].level == 0.0, written.level[1] == 0.0) << fs << " Hz, sample " << i;
            restedTogether = restedTogether || (needle.position == 0.0 && ppm[0].level == 0.0 && ppm[1].level == 0.0 && i > at (1.0));
        }

        EXPECT_LE (largestDifference, 1e-12) << fs << " Hz";
        EXPECT_TRUE (restedTogether) << fs << " Hz";
    }
}

TEST (Ppm, InputEqualToTheLevelIsRelease)
{
    PpmBallistics f;
    f.prepare (48000, PpmBallistics::Type::typeII);
    f.level = 0.5;
    f.step (0.5);
    // Input equal to the level takes the release branch, so the level falls by one factor instead
    // of holding at 0.5.
    EXPECT_EQ (f.level, 0.5 * f.releaseFactor);
}
}  // namespace
