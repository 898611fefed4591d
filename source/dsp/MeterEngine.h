#pragma once

#include "BusLevelFollowers.h"
#include "ChannelBlockStats.h"
#include "LevelFollowers.h"
#include "LoudnessHistory.h"
#include "ProgrammeTrack.h"
#include "LoudnessMeter.h"
#include "StereoFrameKernels.h"
#include "TruePeakDetector.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The metering engine's front door: audio in, in blocks of any length, and
// every reading out. It gathers small blocks into batches of about 3 ms,
// reads non-finite samples as silence and keeps the maxima since the last
// restart. Each batch takes one of two roads:
// - the live road (the plug-in, Measures::everything): one or two channels,
//   L, R and their mono sum M (a single channel stands for all three, and
//   counts once for the loudness), with needles, PPM followers, loudness
//   and true peak, the loudness history (an entry for every 100 ms update)
//   and the programme track (an entry for every second since the restart),
//   for readers on other threads. A bus of three to eight channels
//   (prepareForBus) takes its surround form: the programme's loudness over
//   every channel with its weight, and each channel's needle, PPM followers
//   and true peak, the programme's true peak (the largest of the
//   channels') standing as M's;
// - the file road (velmora-analyse, Measures::loudnessAndTruePeak): the
//   loudness and true peak alone, of a single channel or a pair as the live
//   road measures them, or from interleaved frames of up to eight channels
//   (prepareForFile), each with its own loudness weight.
//
// prepare, prepareForBus and prepareForFile allocate; process,
// processBus, processFrames, restart, release and takeSnapshot never do.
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
        // L, R, M: the largest true-peak estimate since the last restart. On
        // a surround bus L and R stay 0, and M holds the programme's: its
        // true peaks are the largest of the channels'.
        std::array<double, 3> truePeakMax {};
        LoudnessMeter::Readings loudness;
        // Each channel of a surround bus (processBus), as `levels` for L, R, M.
        std::array<ChannelBlockStats, kMaxChannels> channelLevels {};
        // Each channel of a surround bus or a file: the largest true-peak
        // estimate since the last restart; and of a file (processFrames) the
        // largest sample magnitude since prepareForFile.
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

    // Prepares the live road for a host's bus of as many channels as there
    // are weights (1 to kMaxChannels; more are left out), each weight the
    // channel's factor in the programme's loudness. One channel, or two
    // weighted 1.0, are measured exactly as prepare() and process() measure
    // them; other buses take the surround form.
    void prepareForBus (double sampleRate, std::span<const double> loudnessWeights);

    // Adds a block of the bus's channels: channels beyond those prepared
    // are left out, those missing (numChannels below the bus's) read as
    // silence. Returns whether anything new was measured, as process() does.
    bool processBus (const float* const* channels, int numChannels, int numSamples) noexcept;

    // Whether prepareForBus chose the surround form, which takes its blocks
    // through processBus only.
    bool measuresSurround() const noexcept { return bus.surround; }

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

    // The programme since the last restart, one entry a second (empty unless
    // measuring everything): each the largest values of the second's ten
    // history entries. Read from any thread.
    const ProgrammeTrack& programmeTrack() const noexcept { return track; }

private:
    using BlockPeaks = kx::TruePeakDetector::BlockPeaks;

    // The front door: blocks gathered into batches, each measured by the
    // road its measures take.
    template <typename CopyIn>
    bool gather (int numSamples, int channels, CopyIn&& copyIn) noexcept;
    void measureWaiting() noexcept;

    // The live road (the plug-in: everything, with the history).
    void measureLive (int numSamples) noexcept;
    void measureLiveUpTo100ms (const float* l, const float* r, int numSamples) noexcept;
    void copyLeftLevelsToRightAndMono() noexcept;
    void appendToHistory() noexcept;
    void addToTrack (const LoudnessEntry&) noexcept;
    void startTrackSecond() noexcept;
    void countTrackFrames (int numSamples) noexcept;

    // Its surround form (a bus of three channels or more, or weighted).
    void measureSurroundUpTo100ms (int first, int numSamples) noexcept;

    // The file road (velmora-analyse: loudness and true peak alone).
    void measureFile (int numSamples) noexcept;
    void measureFilePair (const float* l, const float* r, int numSamples) noexcept;
    void measureFileWeighted (int numSamples) noexcept;
    BlockPeaks detectFileTruePeak (int channel, const float* samples, int numSamples) noexcept;
    void takeFileFrames (const float* frames, int count, int to) noexcept;
    void copyFileReadings() noexcept;
    void copyBusReadings() noexcept;

    // Both roads.
    kx::TruePeakDetector& truePeakDetector (int channel) noexcept;
    void addTruePeaks (const BlockPeaks& left, const BlockPeaks& right, bool stereo) noexcept;
    void countSinceRestart (int numSamples) noexcept;

    Measures measures = Measures::everything;

    // The live road's level followers and their kernel, first: the pair's
    // kernel steps them at every sample, and where they lie in the engine
    // shows in its speed. Each of the hot members starts a cache line of
    // its own, so that their placement is the same whatever comes before.
    alignas (64) LevelFollowers levels;          // VU needles and PPM followers of L, R and M
    stereoFrame::Kernel stereoKernel = nullptr;  // steps levels and loudness of a pair, where the CPU has one

    // The true peak of each channel: the first two here, the rest in
    // moreTruePeakDetectors (a bus's or a file's channels from the third on).
    alignas (64) std::array<kx::TruePeakDetector, 2> truePeakDetectors;
    std::vector<kx::TruePeakDetector> moreTruePeakDetectors;
    alignas (64) LoudnessMeter loudness;

    // L, R, M: the levels since the last snapshot, and the largest true-peak
    // estimate lying at or after the sample at which the loudness
    // measurement restarted. The samples measured since then are counted up
    // to kLongSinceRestart, far beyond the detectors' delay; prepare starts
    // there, so that everything counts.
    std::array<ChannelBlockStats, 3> blockStats;
    std::array<double, 3> truePeakMax {};
    static constexpr int kLongSinceRestart = 1 << 20;
    int samplesSinceRestart = kLongSinceRestart;

    // The live road's history, with the largest true-peak estimate of L and
    // R since its last entry (or the restart).
    double historyTruePeak = 0.0;
    LoudnessHistory history;

    // The live road's programme track, and the largest of the history's
    // entries in the second it has not yet been given.
    ProgrammeTrack track;
    LoudnessEntry trackSecond {};
    int trackSecondUpdates = 0;

    // The surround form's own, from prepareForBus to the next prepare.
    struct BusState
    {
        // The channels processBus takes (0: not prepared for a bus; 1 or 2
        // take the pair's road) and whether they take the surround form.
        int channels = 0;
        bool surround = false;
        std::array<double, kMaxChannels> loudnessWeights {};
        BusLevelFollowers::Stats levels {};               // since the last snapshot
        std::array<double, kMaxChannels> truePeakMax {};  // since the last restart
    };

    alignas (64) BusLevelFollowers busLevels;  // every channel's needle and PPM followers
    BusState bus;

    // The file road's own, from prepareForFile (or prepare with
    // Measures::loudnessAndTruePeak) to the next prepare.
    struct FileState
    {
        stereoFrame::LoudnessKernel pairLoudnessKernel = nullptr;                        // the loudness of a pair alone, where the CPU has one
        stereoFrame::LoudnessAndTruePeakKernel pairLoudnessAndTruePeakKernel = nullptr;  // and with both true peaks
        // The file's channels (0: not a file, samples come through process())
        // and their weights; whether they take the weighted sum rather than
        // the pair's (or single channel's) path. The channels before
        // truePeakChannels have their true peak measured here.
        int channels = 0;
        int truePeakChannels = kMaxChannels;
        std::array<double, kMaxChannels> loudnessWeights {};
        bool weightedSum = false;
        std::array<double, kMaxChannels> truePeakMax {};  // since the last restart
        std::array<float, kMaxChannels> samplePeak {};
        std::int64_t framesTaken = 0;
        std::int64_t nonFiniteSamples = 0, firstNonFiniteFrame = -1;
    };

    FileState file;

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
    int waitingChannels = 1;  // a batch's samples are all of one channel count

    Snapshot snapshot;
};

// What an instance keeps for its readers' pictures and reports.
static_assert (LoudnessHistory::kRingBytes + ProgrammeTrack::kBytes <= 1536 * 1024);
