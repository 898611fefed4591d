// The maximum true peak since a restart (RESET, or the transport starting
// with reset on play), from the engine: every estimate lying at or
// after the restart counts, however soon after it, interpolated with the
// audio before it as its context, and none lying before it does. At every
// rate class of the detector (a half-sample stage of 256 or of 64 taps, or
// the twice-the-rate stage alone) and with host blocks shorter and longer
// than the engine's batches, which a restart cuts short.
#include "MeterEngineHarness.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
constexpr double rates[] { 44100, 48000, 88200, 96000, 176400, 192000 };
constexpr int blockSizes[] { 32, 512 };

struct Channels
{
    std::vector<float> left, right;  // right empty: mono
};

struct AcrossRestart
{
    double sinceRestart[3];  // L, R, M
    double heldBefore[3];    // the largest true peaks read before the restart
    double held[3];          // those of the whole run
};

// Plays the signal in blocks, restarting with the block that starts at
// sample `restart`; the host then stops.
AcrossRestart playAcrossRestart (double fs, int blockSize, const Channels& signal, size_t restart)
{
    const auto stereo = ! signal.right.empty();
    const auto part = [&] (const std::vector<float>& x, bool afterRestart) {
        return afterRestart ? std::vector<float> (x.begin() + (long) restart, x.end()) : std::vector<float> (x.begin(), x.begin() + (long) restart);
    };

    harness::EngineUnderTest e (fs);
    e.play (part (signal.left, false), stereo ? part (signal.right, false) : std::vector<float> {}, blockSize);
    AcrossRestart seen {};
    for (size_t c = 0; c < 3; ++c)
        seen.heldBefore[c] = e.take (c).truePeak;

    e.restartWithNextBlock();
    e.play (part (signal.left, true), stereo ? part (signal.right, true) : std::vector<float> {}, blockSize);
    e.release();

    for (size_t c = 0; c < 3; ++c)
    {
        seen.sinceRestart[c] = e.truePeakMax (c);
        seen.held[c] = std::max (seen.heldBefore[c], e.take (c).truePeak);
    }
    return seen;
}

std::string where (double fs, int blockSize) { return std::to_string ((int) fs) + " Hz, blocks of " + std::to_string (blockSize); }

// A quiet 1 kHz tone (L at -20, R at -26 dBFS) plays on across the restart;
// a 0.9 transient in L comes 0, 1, 20 or 200 samples after it. L's maximum
// since the restart is the transient's true peak, the largest of the run.
TEST (TruePeakSinceRestart, ATransientRightAfterTheRestartCounts)
{
    for (double fs : rates)
        for (int blockSize : blockSizes)
            for (bool stereo : { true, false })
                for (size_t offset : { 0, 1, 20, 200 })
                {
                    const auto at = where (fs, blockSize) + (stereo ? ", stereo" : ", mono") + ", transient " + std::to_string (offset) + " after";
                    constexpr size_t restart = 3000;  // not on a batch's edge
                    Channels signal { signals::sine (fs, 1000.0, 0.1, 0.1), {} };
                    signal.left[restart + offset] = 0.9f;
                    if (stereo)
                        signal.right = signals::sine (fs, 1000.0, 0.05, 0.1);

                    const auto seen = playAcrossRestart (fs, blockSize, signal, restart);
                    EXPECT_GE (seen.held[0], 0.9f) << at;
                    EXPECT_EQ (seen.sinceRestart[0], seen.held[0]) << at;
                    EXPECT_NEAR (signals::toDb (seen.sinceRestart[1]), signals::toDb (seen.held[1]), 0.01) << at;
                    EXPECT_EQ (seen.sinceRestart[2], std::max (seen.sinceRestart[0], seen.sinceRestart[1])) << at;
                }
}

// A steady tone whose restart falls on its crest: its maximum since the
// restart is its true peak, as the held peak read it before the restart,
// within 0.01 dB. (A detector restarted from silence would see a step there
// and ring, about 1 dB over.)
TEST (TruePeakSinceRestart, ASteadyToneKeepsItsTruePeak)
{
    for (double fs : rates)
        for (int blockSize : blockSizes)
        {
            // A whole number of periods before the restart: the tone is at
            // its crest there. It fades in and out, so that no step rings.
            const auto restart = (size_t) (fs / 4);
            auto tone = signals::sine (fs, 1000.0, 0.5, 0.3, 90.0);
            signals::fade (tone, fs, 0.02);
            const auto seen = playAcrossRestart (fs, blockSize, { tone, tone }, restart);

            for (size_t c = 0; c < 3; ++c)
                EXPECT_NEAR (signals::toDb (seen.sinceRestart[c]), signals::toDb (seen.heldBefore[c]), 0.01) << where (fs, blockSize) << ", channel " << c;

            EXPECT_NEAR (signals::toDb (seen.heldBefore[0]), signals::toDb (0.5), 0.02) << where (fs, blockSize);
        }
}

// Loud transients just before the restart, silence after it: only what the
// signal does from the restart on counts. A pulse of two 0.9 samples, the
// last before the restart and the first after it, peaks half-way between
// them and only falls after: its maximum since the restart is the 0.9 of its
// second sample. A unit impulse one sample before the restart leaves only
// its ringing after it: the band-limited impulse's first side lobe, 0.217
// (0.198 with the coarser estimate at the twice-the-rate stage alone).
TEST (TruePeakSinceRestart, NothingBeforeTheRestartCounts)
{
    constexpr size_t restart = 3000;

    for (double fs : rates)
        for (int blockSize : blockSizes)
        {
            std::vector<float> pulse (restart + 2000, 0.0f), impulse (pulse);
            pulse[restart - 1] = pulse[restart] = 0.9f;
            impulse[restart - 1] = 1.0f;

            const auto pulseSeen = playAcrossRestart (fs, blockSize, { pulse, pulse }, restart);
            EXPECT_GT (pulseSeen.held[0], 1.05f) << where (fs, blockSize);
            EXPECT_EQ (pulseSeen.sinceRestart[0], 0.9f) << where (fs, blockSize);

            const auto impulseSeen = playAcrossRestart (fs, blockSize, { impulse, impulse }, restart);
            EXPECT_GE (impulseSeen.held[0], 1.0f) << where (fs, blockSize);
            EXPECT_NEAR (impulseSeen.sinceRestart[0], 0.217f, 0.025f) << where (fs, blockSize);
        }
}
}  // namespace
