#pragma once

#include "ChannelReadings.h"
#include "dsp/LoudnessHistory.h"
#include "dsp/ProgrammeTrack.h"

#include <array>
#include <atomic>
#include <cstdint>

/** What the processor publishes for its readers (the window, the miniature
    meter, the LV2 inline display, the loudness report): the readings of
    every block, the bus they are of, the restart handshake, and the
    loudness history and programme track that the engine keeps. Readers
    receive it by reference and never see the processor; only the audio
    thread writes the readings (and prepareToPlay, while processing is
    stopped, the bus), and every value is a single atomic. */
class PublishedReadings
{
public:
    /** The engine's history and track, which live as long as the engine
        that owns them, and this object with it. */
    PublishedReadings (const LoudnessHistory& history, const ProgrammeTrack& track) noexcept
        : loudness (history), programme (track)
    {
    }

    // L, R and the mono sum M, then the loudness values in LUFS (kNoLoudness
    // = no value); the maxima and the loudness range (in LU) cover the time
    // since the last restart.
    std::array<ChannelReadings, 3> channels;
    std::atomic<float> momentary { kNoLoudness };
    std::atomic<float> shortTerm { kNoLoudness };
    std::atomic<float> integrated { kNoLoudness };
    std::atomic<float> loudnessRange { kNoLoudness };
    std::atomic<float> momentaryMax { kNoLoudness };
    std::atomic<float> shortTermMax { kNoLoudness };
    // Seconds of audio measured since the restart (in 100 ms steps): the
    // loudness range settles over the first minute.
    std::atomic<float> measuredSeconds { 0.0f };

    // A surround bus (channelCount above 2): each of its channels in the
    // bus's order, with its role (a ChannelRole, written by prepareToPlay).
    // `channels` then carries the programme's true peak in M (the largest
    // over the channels) and nothing in L and R. Mono and stereo buses
    // publish nothing here.
    std::array<ChannelReadings, kMaxBusChannels> busChannels;
    std::array<std::atomic<int>, kMaxBusChannels> busRoles {};

    // Written by prepareToPlay only: the metered channels, 1 to kMaxBusChannels.
    std::atomic<int> channelCount { 2 };
    // Set by a reader (the window's RESET); the next block restarts the
    // loudness measurement and clears it.
    std::atomic<bool> resetRequested { false };
    // The programme track's restartCount() whose readings are published:
    // stored (release) after the readings of a restart's first block, so a
    // reader that sees it equal to the track's count before and after
    // copying has the readings and the track of one programme.
    std::atomic<std::uint64_t> publishedRestarts { 0 };

    /** Every 100 ms update of the loudness since the last restart, kept
        whether or not a window is open; any reader thread reads it. */
    const LoudnessHistory& loudnessHistory() const noexcept { return loudness; }

    /** The programme since the last restart, one entry a second, for the
        loudness report; any reader thread reads it. */
    const ProgrammeTrack& programmeTrack() const noexcept { return programme; }

    /** Every reading back to none (peaks, levels and loudness), and the
        handshake to the track's restart: after a prepare. Leaves the bus
        and the reset request alone. */
    void clear() noexcept;

private:
    const LoudnessHistory& loudness;
    const ProgrammeTrack& programme;
};
