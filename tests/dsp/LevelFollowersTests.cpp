// The per-sample recursions as the engine runs them (the level followers of
// L, R and M stepped together, riding in the loudness filters' loop, or in
// the lanes of the vector kernels) against the plain per-channel steps they
// replace: the same results to the bit.
#include "dsp/BusLevelFollowers.h"
#include "dsp/LevelFollowers.h"
#include "dsp/LevelsAndLoudness.h"
#include "dsp/LoudnessMeter.h"
#include "dsp/StereoFrameKernels.h"
#include "dsp/TruePeakDetector.h"
#include "CpuFlags.h"
#include "LoudnessMeterProbe.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
// One channel after the other, one sample at a time, each follower an object
// of its own: the engine's frame as it was written first.
struct PlainFrame
{
    explicit PlainFrame (double fs)
    {
        dt = 1.0 / fs;
        for (auto& pair : ppm)
        {
            pair[0].prepare (fs, PpmBallistics::Type::typeI);
            pair[1].prepare (fs, PpmBallistics::Type::typeII);
        }
        loudness.prepare (fs);
        loudness.clear();
    }

    void stepLevels (size_t c, double x)
    {
        auto& s = stats[c];
        s.needle = needles[c].step (x, dt);
        s.ppmTypeI = ppm[c][0].step (x);
        s.ppmTypeII = ppm[c][1].step (x);
        s.needleMax = std::max (s.needleMax, s.needle);
        s.ppmTypeIMax = std::max (s.ppmTypeIMax, s.ppmTypeI);
        s.ppmTypeIIMax = std::max (s.ppmTypeIIMax, s.ppmTypeII);
    }

    void run (const float* l, const float* r, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto x = (double) l[i];

            if (r == nullptr)
            {
                stepLevels (0, std::abs (x));
                loudness.step (x, 0.0);
                stats[1] = stats[2] = stats[0];
                continue;
            }

            const auto y = (double) r[i];
            stepLevels (0, std::abs (x));
            stepLevels (1, std::abs (y));
            stepLevels (2, std::abs (x + y) * 0.5);
            loudness.step (x, y);
        }
    }

    double dt = 0.0;
    std::array<NeedleModel, 3> needles;
    std::array<std::array<PpmBallistics, 2>, 3> ppm;
    LoudnessMeter loudness;
    std::array<ChannelBlockStats, 3> stats;
};

// The engine's frame: the followers riding in the loudness loop, or a pair
// stepped by one of the vector kernels where one is given.
struct FollowersFrame
{
    explicit FollowersFrame (double fs, stereoFrame::Kernel kernel = nullptr) : stereoKernel (kernel)
    {
        levels.prepare (fs);
        loudness.prepare (fs);
        loudness.clear();
    }

    void run (const float* l, const float* r, int n)
    {
        stepLevelsAndLoudness (loudness, levels, stats, stereoKernel, l, r, n);

        if (r == nullptr)
            stats[1] = stats[2] = stats[0];
    }

    stereoFrame::Kernel stereoKernel;
    LevelFollowers levels;
    LoudnessMeter loudness;
    std::array<ChannelBlockStats, 3> stats;
};

// The tests of the stereo frame's kernels run once per instruction set of
// their table (stereoFrame::kTargets), where the processor lists it.
std::string targetName (const ::testing::TestParamInfo<stereoFrame::Target>& info)
{
    return cpuFlags::testName (info.param.instructionSet);
}

// Loud noise, a burst, silence, and a quiet return. 25 s of silence bring
// every follower to rest (the needle's flush to 0, both PPM floors); the
// rest is the same at every rate, so the test waits for it at a low one.
std::vector<float> programme (double fs, double silentSeconds, unsigned seed)
{
    auto x = signals::noise ((size_t) (fs * (silentSeconds + 2.0)), seed);
    const auto at = [fs] (double seconds) { return (size_t) (fs * seconds); };

    for (size_t i = at (0.5); i < at (0.6); ++i)
        x[i] = i % 2 == 0 ? 1.0f : -1.0f;
    for (size_t i = at (1.0); i < at (1.0 + silentSeconds); ++i)
        x[i] = 0.0f;
    for (size_t i = at (1.0 + silentSeconds); i < x.size(); ++i)
        x[i] *= 1e-4f;

    return x;
}

bool atRest (const ChannelBlockStats& s) { return s.needle == 0.0 && s.ppmTypeI == 0.0 && s.ppmTypeII == 0.0; }

void expectSameStats (const std::array<ChannelBlockStats, 3>& together, const std::array<ChannelBlockStats, 3>& plain, const char* where)
{
    for (size_t c = 0; c < 3; ++c)
    {
        const auto& a = together[c];
        const auto& b = plain[c];
        ASSERT_EQ (a.needle, b.needle) << where << ", channel " << c;
        ASSERT_EQ (a.needleMax, b.needleMax) << where << ", channel " << c;
        ASSERT_EQ (a.ppmTypeI, b.ppmTypeI) << where << ", channel " << c;
        ASSERT_EQ (a.ppmTypeIMax, b.ppmTypeIMax) << where << ", channel " << c;
        ASSERT_EQ (a.ppmTypeII, b.ppmTypeII) << where << ", channel " << c;
        ASSERT_EQ (a.ppmTypeIIMax, b.ppmTypeIIMax) << where << ", channel " << c;
    }
}

// Chunk sizes change from one chunk to the next, as the engine's do; the
// maxima restart every few chunks, as at the end of a host block. At 8 kHz
// the 2.5 ms boundaries fall several times within most chunks. The loudness
// maxima take the windows ending after each chunk, as before the engine
// publishes, and so also the running sums of the sub-blocks leaving them.
class StereoFrameSteps : public ::testing::TestWithParam<stereoFrame::Target>
{
};

INSTANTIATE_TEST_SUITE_P (EveryInstructionSet, StereoFrameSteps, ::testing::ValuesIn (stereoFrame::kTargets), targetName);

TEST_P (StereoFrameSteps, FollowersInTheLoudnessLoopGiveThePlainStepsResultsToTheBit)
{
    const auto& target = GetParam();
    SKIP_UNLESS_THE_PROCESSOR_LISTS (target.instructionSet);
    const auto kernel = target.step;
    const auto* frameName = kernel == nullptr ? "plain loop" : target.instructionSet.name;
    const int chunkSizes[] { 1, 256, 7, 33, 256, 2, 100 };

    for (auto [fs, silentSeconds] : { std::pair { 8000.0, 25.0 }, { 48000.0, 2.0 }, { 44100.0, 2.0 }, { 192000.0, 2.0 } })
    {
        for (bool stereo : { true, false })
        {
            if (kernel != nullptr && ! stereo)
                continue;

            const auto l = programme (fs, silentSeconds, 3);
            const auto r = programme (fs, silentSeconds, 4);
            auto cameToRest = false;
            PlainFrame plain (fs);
            FollowersFrame together (fs, kernel);
            size_t start = 0;

            for (size_t chunk = 0; start < l.size(); ++chunk)
            {
                const auto n = (int) std::min ((size_t) chunkSizes[chunk % std::size (chunkSizes)], l.size() - start);
                plain.run (&l[start], stereo ? &r[start] : nullptr, n);
                together.run (&l[start], stereo ? &r[start] : nullptr, n);
                start += (size_t) n;

                const auto where = std::to_string (fs) + " Hz, " + frameName + ", " + (stereo ? "stereo" : "mono") + ", at " + std::to_string (start);
                ASSERT_NO_FATAL_FAILURE (expectSameStats (together.stats, plain.stats, where.c_str()));
                cameToRest = cameToRest || atRest (plain.stats[0]);

                together.loudness.includeWindowsEndingNow();
                plain.loudness.includeWindowsEndingNow();
                const auto a = together.loudness.readings();
                const auto b = plain.loudness.readings();
                ASSERT_EQ (a.momentary, b.momentary) << where;
                ASSERT_EQ (a.shortTerm, b.shortTerm) << where;
                ASSERT_EQ (a.integrated, b.integrated) << where;
                ASSERT_EQ (a.momentaryMax, b.momentaryMax) << where;
                ASSERT_EQ (a.shortTermMax, b.shortTermMax) << where;
                using Probe = LoudnessMeterProbe;
                ASSERT_EQ (Probe::filterStates (together.loudness), Probe::filterStates (plain.loudness)) << where;
                ASSERT_EQ (Probe::subBlockEnergy (together.loudness), Probe::subBlockEnergy (plain.loudness)) << where;

                if (chunk % 3 == 2)
                    for (size_t c = 0; c < 3; ++c)
                    {
                        together.stats[c].restartMaxima();
                        plain.stats[c].restartMaxima();
                    }
            }

            EXPECT_EQ (cameToRest, silentSeconds > 20.0) << fs << " Hz";
        }
    }
}

// The readings, filter states and running sum of the sub-block of a meter
// stepped by a kernel and of one stepped by the plain loop: the same to the bit.
void expectSameLoudness (LoudnessMeter& kernel, LoudnessMeter& plain, const std::string& where)
{
    kernel.includeWindowsEndingNow();
    plain.includeWindowsEndingNow();
    const auto a = kernel.readings(), b = plain.readings();
    EXPECT_EQ (a.momentary, b.momentary) << where;
    EXPECT_EQ (a.integrated, b.integrated) << where;
    EXPECT_EQ (a.momentaryMax, b.momentaryMax) << where;
    EXPECT_EQ (a.shortTermMax, b.shortTermMax) << where;
    EXPECT_EQ (LoudnessMeterProbe::filterStates (kernel), LoudnessMeterProbe::filterStates (plain)) << where;
    EXPECT_EQ (LoudnessMeterProbe::subBlockEnergy (kernel), LoudnessMeterProbe::subBlockEnergy (plain)) << where;
}

// The engine steps pairs with the widest kernel whose flags the processor
// lists, and the loudness of a file's pair with its loudness-only sibling.
TEST (LevelFollowers, TheEngineUsesTheWidestKernelTheProcessorLists)
{
    const stereoFrame::Target* widest = nullptr;

    for (const auto& t : stereoFrame::kTargets)
        if (cpuFlags::listsAll (t.instructionSet))
            widest = &t;

    ASSERT_NE (widest, nullptr);
    EXPECT_EQ (stereoFrame::fastest(), widest->step) << "expected " << widest->instructionSet.name;
    EXPECT_EQ (stereoFrame::fastestLoudness(), widest->loudness) << "expected " << widest->instructionSet.name;

    const auto hasLoudnessAndTruePeak = cpuFlags::listsAll (instructionSets::kLoudnessAndTruePeakAvx512);
    EXPECT_EQ (stereoFrame::fastestLoudnessAndTruePeak(), hasLoudnessAndTruePeak ? stereoFrame::loudnessAndTruePeakAvx512 : nullptr);
}

// The loudness-only kernels (files) against LoudnessMeter::run on a pair, in
// chunks of changing sizes: the same readings, filter states and running
// sums of the sub-blocks, to the bit.
class StereoLoudnessKernel : public ::testing::TestWithParam<stereoFrame::Target>
{
};

INSTANTIATE_TEST_SUITE_P (EveryInstructionSet, StereoLoudnessKernel,
                          ::testing::ValuesIn (std::begin (stereoFrame::kTargets) + 1, std::end (stereoFrame::kTargets)), targetName);

TEST_P (StereoLoudnessKernel, GivesThePlainLoopsReadingsToTheBit)
{
    const auto& kernel = GetParam();
    SKIP_UNLESS_THE_PROCESSOR_LISTS (kernel.instructionSet);
    const int chunkSizes[] { 1, 256, 7, 33, 256, 2, 100 };

    for (const auto fs : { 8000.0, 44100.0, 192000.0 })
    {
        const auto l = programme (fs, 2.0, 5);
        const auto r = programme (fs, 2.0, 6);
        LoudnessMeter plain, vector;
        for (auto* m : { &plain, &vector })
        {
            m->prepare (fs);
            m->clear();
        }

        for (size_t chunk = 0, start = 0; start < l.size(); ++chunk)
        {
            const auto n = (int) std::min ((size_t) chunkSizes[chunk % std::size (chunkSizes)], l.size() - start);
            plain.run (&l[start], &r[start], n, [] (int) {});
            kernel.loudness (vector, &l[start], &r[start], n);
            start += (size_t) n;

            expectSameLoudness (vector, plain, std::string (kernel.instructionSet.name) + ", " + std::to_string (fs) + " Hz, at " + std::to_string (start));
            if (HasFailure())
                return;
        }
    }
}

// The loudness of a file's pair with both true peaks in one pass, against
// LoudnessMeter::run and each channel's detector on its own, in chunks of
// changing sizes (longer than the true-peak kernel's too), at rates with
// each design of the detector (and one whose 2.5 ms sub-blocks are often
// empty), and with detectors told to use another kernel: the same readings,
// filter states, running sums and peaks, to the bit.
TEST (LevelFollowers, LoudnessWithTruePeakGivesWhatEachGivesAloneToTheBit)
{
    SKIP_UNLESS_THE_PROCESSOR_LISTS (instructionSets::kLoudnessAndTruePeakAvx512);

    const int chunkSizes[] { 1, 256, 7, 33, 1000, 2, 100, 256, 513 };
    using Kernel = dsp::TruePeakDetector::Kernel;

    for (const auto kernel : { Kernel::avx512, Kernel::portable })
    {
        for (const auto fs : { 300.0, 8000.0, 44100.0, 96000.0, 192000.0 })
        {
            const auto l = programme (fs, 1.0, 5);
            auto r = programme (fs, 1.0, 6);
            for (size_t i = 0; i < r.size(); i += 97)
                r[i] = -0.99f;

            LoudnessMeter plain, together;
            std::array<dsp::TruePeakDetector, 4> detectors;  // L and R alone, then L and R together
            for (auto* m : { &plain, &together })
            {
                m->prepare (fs);
                m->clear();
            }
            for (auto& d : detectors)
            {
                d.prepare (fs);
                d.useKernel (kernel);
            }

            for (size_t chunk = 0, start = 0; start < l.size(); ++chunk)
            {
                const auto n = (int) std::min ((size_t) chunkSizes[chunk % std::size (chunkSizes)], l.size() - start);
                plain.run (&l[start], &r[start], n, [] (int) {});
                const auto aloneL = detectors[0].processBlock (&l[start], n);
                const auto aloneR = detectors[1].processBlock (&r[start], n);
                float peakL = -1.0f, peakR = -1.0f;
                stereoFrame::loudnessAndTruePeakAvx512 (together, detectors[2], detectors[3], &l[start], &r[start], n, peakL, peakR);
                start += (size_t) n;

                const auto where = std::to_string (fs) + " Hz, kernel " + std::to_string ((int) kernel) + ", at " + std::to_string (start);
                ASSERT_EQ (peakL, aloneL) << where;
                ASSERT_EQ (peakR, aloneR) << where;
                expectSameLoudness (together, plain, where);
                if (HasFailure())
                    return;
            }

            ASSERT_GT (plain.readings().momentaryMax, -20.0);
        }
    }
}
// The bus's level kernels (busLevels::kTargets), once per instruction set:
// each lane steps as the plain steps step a single channel, to the bit.
// Each of the eight channels has its silence at its own time, so that lanes
// come to rest (the needle's flush to 0, the PPM floors) while others move;
// chunk sizes vary and the maxima restart every few chunks, as in the engine.
class BusLevelKernel : public ::testing::TestWithParam<busLevels::Target>
{
};

std::string busTargetName (const ::testing::TestParamInfo<busLevels::Target>& info)
{
    return cpuFlags::testName (info.param.instructionSet);
}

INSTANTIATE_TEST_SUITE_P (EveryInstructionSet, BusLevelKernel, ::testing::ValuesIn (busLevels::kTargets), busTargetName);

TEST_P (BusLevelKernel, EachLaneStepsAsASingleChannel)
{
    SKIP_UNLESS_THE_PROCESSOR_LISTS (GetParam().instructionSet);
    constexpr double fs = 8000.0;
    constexpr size_t lanes = BusLevelFollowers::kLanes;
    std::vector<std::vector<float>> x;

    for (size_t c = 0; c < lanes; ++c)
        x.push_back (programme (fs, 25.0 + (double) c, (unsigned) c + 1));

    BusLevelFollowers bus;
    bus.prepare (fs);
    bus.useKernel (GetParam().step);
    BusLevelFollowers::Stats busStats {};
    std::vector<LevelFollowers> singles (lanes);
    std::vector<std::array<ChannelBlockStats, 3>> singleStats (lanes);

    for (auto& single : singles)
        single.prepare (fs);

    auto restedWhileOthersMoved = false;

    for (size_t start = 0, k = 0, n = 0; start < x[0].size(); start += n, ++k)
    {
        n = std::min ((size_t) (1 + (k * 37) % 256), x[0].size() - start);
        std::array<const float*, lanes> at {};

        for (size_t c = 0; c < lanes; ++c)
            at[c] = x[c].data() + start;

        bus.step (busStats, at.data(), (int) n);

        for (size_t c = 0; c < lanes; ++c)
        {
            auto& run = singles[c].begin (singleStats[c]);
            for (size_t i = 0; i < n; ++i)
                singles[c].stepLeftOnly (run, (double) at[c][i]);
            singles[c].finish (singleStats[c]);

            const auto &a = busStats[c], &b = singleStats[c][0];
            ASSERT_EQ (a.needle, b.needle) << "lane " << c << " at " << start;
            ASSERT_EQ (a.needleMax, b.needleMax) << "lane " << c << " at " << start;
            ASSERT_EQ (a.ppmTypeI, b.ppmTypeI) << "lane " << c << " at " << start;
            ASSERT_EQ (a.ppmTypeIMax, b.ppmTypeIMax) << "lane " << c << " at " << start;
            ASSERT_EQ (a.ppmTypeII, b.ppmTypeII) << "lane " << c << " at " << start;
            ASSERT_EQ (a.ppmTypeIIMax, b.ppmTypeIIMax) << "lane " << c << " at " << start;
        }

        restedWhileOthersMoved = restedWhileOthersMoved || (atRest (busStats[lanes - 1]) && ! atRest (busStats[0]));

        if (k % 5 == 4)
        {
            for (auto& s : busStats)
                s.restartMaxima();
            for (auto& stats : singleStats)
                stats[0].restartMaxima();
        }
    }

    EXPECT_TRUE (restedWhileOthersMoved);
}
}  // namespace
