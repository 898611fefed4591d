#pragma once

#include "ChannelBlockStats.h"
#include "LevelFollowers.h"
#include "LoudnessHistory.h"
#include "LoudnessMeter.h"
#include "StereoFrameKernels.h"
#include "TruePeakDetector.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The metering engine's front door: one or two channels of audio in, in
// blocks of any length, and every reading out. It gathers small blocks into
// batches of about 3 ms, reads non-finite samples as silence, measures L, R
// and their mono sum M (a single channel stands for all three, and counts
// once for the loudness), and keeps the maxima since the last restart.
// Measuring everything, it also keeps the loudness history: an entry for
// every 100 ms update, for readers on other threads. For files it also takes
// interleaved frames of up to eight channels, each with its own loudness
// weight.
//
// prepare and prepareForFile allocate; process, processFrames, restart,
// release and takeSnapshot never do.
class MeterEngine
{
public:
    static constexpr int kMaxChannels = LoudnessMeter::kMaxWeightedChannels;

    // Everything, or (for measuring files) loudness and true peak alone,
    // without the VU needles and PPM followers, whose readings then stay 0.
    enum class Measures
    {
        everything,
        loudnessAndTruePeak
    };

    // Every reading, as the engine measured it up to the last sample of the
    // last batch. Levels are linear; loudness in LUFS, the range in LU
    // (loudnessUnits::kNoValue = no value).
    struct Snapshot
    {
        // L, R, M: the needle and PPM levels after the last sample, and the
        // largest needle, true peak and PPM levels since the previous snapshot.
        std::array<ChannelBlockStats, 3> levels {};
        // L, R, M: the largest true-peak estimate since the last restart.
        std::array<double, 3> truePeakMax {};
        LoudnessMeter::Readings loudness;
        // Each channel of a file (processFrames): the largest true-peak
        // estimate since the last restart, and the largest sample magnitude
        // since prepareForFile.
        std::array<double, kMaxChannels> channelTruePeakMax {}, channelSamplePeak {};
        // A file's samples that are not numbers or infinite (measured as
        // silence) since prepareForFile, and the frame of the first (-1: none).
        std::int64_t nonFiniteSamples = 0, firstNonFiniteFrame = -1;
    };

    // Designs every filter for the rate and forgets everything measured. A
    // rate that is not a number, below 1 Hz or above 1 MHz is taken as 48 kHz.
    void prepare (double sampleRate, Measures = Measures::everything);

    // Prepares to measure a file's loudness and true peak alone (as
    // Measures::loudnessAndTruePeak) and its sample peak, from interleaved
    // frames of as many channels as there are weights (1 to kMaxChannels;
    // more are left out). A weight is a channel's factor in the loudness (BS.1770's G: 1.0,
    // 1.41 for the surround channels, 0 for the LFE). One channel, or two
    // weighted 1.0, are measured exactly as process() measures them.
    void prepareForFile (double sampleRate, std::span<const double> loudnessWeights);

    // Leaves the true peak of the file's channels from firstChannel on to
    // detectors elsewhere (another thread): their maxima stay 0 here and the
    // block maxima leave them out. The loudness and sample peaks take every
    // channel still. Until the next prepareForFile.
    void leaveTruePeakFrom (int firstChannel) noexcept;

    // Adds interleaved frames of the channels prepareForFile was given;
    // returns whether anything new was measured, as process() does.
    bool processFrames (const float* interleaved, int numFrames) noexcept;

    // Adds a block (right == nullptr: a single channel, which may follow
    // pairs and be followed by them); returns whether anything new was
    // measured, so that only then is there anything new to read.
    bool process (const float* left, const float* right, int numSamples) noexcept;

    // The loudness values, their range and maxima, and the true-peak maxima
    // start over; samples still waiting are measured first, as they came
    // before. The needles, followers and held levels carry on.
    void restart() noexcept;

    // Measures the samples still waiting (the end of a take); returns
    // whether there were any.
    bool release() noexcept;

    // The readings now; the largest levels in `levels` start over.
    const Snapshot& takeSnapshot() noexcept;

    // Every 100 ms update since the last prepare or restart (empty unless
    // measuring everything). Read from any thread.
    const LoudnessHistory& loudnessHistory() const noexcept { return history; }

private:
    template <typename CopyIn>
    bool gather (int numSamples, bool stereo, CopyIn&& copyIn) noexcept;
    void measureWaiting() noexcept;
    void measure (const float* left, const float* right, int numSamples) noexcept;
    void measureWeighted (int numSamples) noexcept;
    void appendToHistory() noexcept;
    kx::TruePeakDetector::BlockPeaks detectTruePeak (int channel, const float* samples, int numSamples) noexcept;

    Measures measures = Measures::everything;

    LevelFollowers levels;                                                       // VU needles and PPM followers of L, R and M
    stereoFrame::Kernel stereoKernel = nullptr;                                  // steps levels and loudness of a pair, where the CPU has one
    stereoFrame::LoudnessKernel stereoLoudnessKernel = nullptr;                  // the loudness of a pair alone, likewise
    stereoFrame::LoudnessAndTruePeakKernel loudnessAndTruePeakKernel = nullptr;  // and with both true peaks
    std::array<kx::TruePeakDetector, 2> truePeakDetectors;
    std::vector<kx::TruePeakDetector> moreTruePeakDetectors;  // a file's channels from the third on
    LoudnessMeter loudness;
    std::array<ChannelBlockStats, 3> blockStats;

    // L, R, M: the largest true-peak estimate lying at or after the sample
    // at which the loudness measurement restarted, and the samples measured
    // since then (counted up to kLongSinceRestart, far beyond the detectors'
    // delay; prepare starts there, so that everything counts).
    std::array<double, 3> truePeakMax {};
    static constexpr int kLongSinceRestart = 1 << 20;
    int samplesSinceRestart = kLongSinceRestart;

    // The largest true-peak estimate of L and R since the last 100 ms
    // update (or restart), for the history's next entry.
    double historyTruePeak = 0.0;
    LoudnessHistory history;

    // A file's channels (0: not a file) and their weights; whether they take
    // the weighted sum rather than the pair's (or single channel's) path.
    // The channels before truePeakChannels have their true peak measured here.
    int fileChannels = 0;
    int truePeakChannels = kMaxChannels;
    std::array<double, kMaxChannels> loudnessWeights {};
    bool weightedSum = false;
    std::array<double, kMaxChannels> channelTruePeakMax {};
    std::array<float, kMaxChannels> channelSamplePeak {};
    std::int64_t framesTaken = 0;  // since prepareForFile
    std::int64_t nonFiniteSamples = 0, firstNonFiniteFrame = -1;

    // Small blocks are gathered into batches of about 3 ms before they are
    // measured: the measurements' cost per call would otherwise outweigh
    // their cost per sample. Samples are sanitised into waitingInput after
    // those already waiting, at most kMeasureChunkSize at a time.
    static constexpr int kMeasureChunkSize = 256;
    static constexpr int kMaxBatchSamples = kMeasureChunkSize;
    using WaitingInput = std::array<float, kMeasureChunkSize>;
    alignas (64) std::array<WaitingInput, kMaxChannels> waitingInput {};
    int batchSamples = kMaxBatchSamples;  // a batch is measured once it holds this many samples
    int waitingSamples = 0;
    bool waitingStereo = false;  // whether the waiting samples are pairs or a single channel

    Snapshot snapshot;
};
