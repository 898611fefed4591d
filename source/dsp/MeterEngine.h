#pragma once

#include "EngineSnapshot.h"
#include "FileRoad.h"
#include "HistoryRecorder.h"
#include "LoudnessHistory.h"
#include "ProgrammeTrack.h"
#include "StereoRoad.h"
#include "SurroundRoad.h"

#include <span>
#include <variant>

// The metering engine's front door: audio in, in blocks of any length, and
// every reading out. It owns one road at a time, chosen by the prepare,
// which gathers small blocks into batches of about 3 ms, reads non-finite
// samples as silence and keeps the maxima since the last restart:
// - the live road (the plug-in, Measures::everything; StereoRoad): one or
//   two channels, L, R and their mono sum M, with needles, PPM followers,
//   loudness and true peak; a bus of three to eight channels
//   (prepareForBus) takes its surround form (SurroundRoad). Both write the
//   loudness history (an entry for every 100 ms update) and the programme
//   track (an entry for every second since the restart), which the engine
//   keeps for readers on other threads;
// - the file road (velmora-analyse, Measures::loudnessAndTruePeak;
//   FileRoad): the loudness and true peak alone, of a single channel or a
//   pair as the live road measures them, or from interleaved frames of up
//   to eight channels (prepareForFile), each with its own loudness weight.
//
// prepare, prepareForBus and prepareForFile allocate; process,
// processBus, processFrames, restart, release and takeSnapshot never do.
class MeterEngine
{
public:
    static constexpr int kMaxChannels = EngineSnapshot::kMaxChannels;

    // Everything, or (for measuring files) loudness and true peak alone,
    // without the VU needles and PPM followers, whose readings then stay 0.
    enum class Measures
    {
        everything,
        loudnessAndTruePeak
    };

    using Snapshot = EngineSnapshot;

    // Designs every filter for the rate and forgets everything measured. A
    // rate that is not a number, below 1 Hz or above 1 MHz is taken as 48 kHz.
    void prepare (double sampleRate, Measures = Measures::everything);

    // Prepares to measure a file's loudness and true peak alone (as
    // Measures::loudnessAndTruePeak) and its samples (fileSamples), from
    // interleaved frames of as many channels as there are weights (1 to
    // kMaxChannels; more are left out). A weight is a channel's factor in
    // the loudness (BS.1770's G: 1.0, 1.41 for the surround channels, 0 for
    // the LFE). One channel, or two weighted 1.0, are measured exactly as
    // process() measures them.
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
    // through processBus.
    bool measuresSurround() const noexcept { return std::holds_alternative<SurroundRoad> (road); }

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

    // A file's samples since prepareForFile: each channel's sample peak and
    // those not finite (all 0 on the live road).
    const FileRoad::Samples& fileSamples() const noexcept;

    // Every 100 ms update since the last prepare or restart (empty unless
    // measuring everything). Read from any thread.
    const LoudnessHistory& loudnessHistory() const noexcept { return history; }

    // The programme since the last restart, one entry a second (empty unless
    // measuring everything): each the largest values of the second's ten
    // history entries. Read from any thread.
    const ProgrammeTrack& programmeTrack() const noexcept { return track; }

private:
    std::variant<StereoRoad, SurroundRoad, FileRoad> road;

    LoudnessHistory history;
    ProgrammeTrack track;
    HistoryRecorder recorder { history, track };

    Snapshot snapshot;
};

// What an instance keeps for its readers' pictures and reports.
static_assert (LoudnessHistory::kRingBytes + ProgrammeTrack::kBytes <= 1536 * 1024);
