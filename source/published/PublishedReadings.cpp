/*
 * Resets every published channel, bus channel and loudness value to its empty state, then
 * republishes the programme track's current restart count so that readers pair the cleared
 * readings with the track as it stands.
 */
#include "PublishedReadings.h"

void PublishedReadings::clear() noexcept
{
    const auto clearChannel = [] (ChannelReadings& out) {
        out.vu = 0.0f;
        out.ppmTypeI = 0.0f;
        out.ppmTypeII = 0.0f;

        for (int reader : { readerEditor, readerMiniature })
        {
            out.vuPeak[reader] = 0.0f;
            out.truePeak[reader] = 0.0f;
            out.ppmPeak[reader][0] = 0.0f;
            out.ppmPeak[reader][1] = 0.0f;
        }

        out.truePeakMax = 0.0f;
    };

    for (auto& out : channels)
        clearChannel (out);

    for (auto& out : busChannels)
        clearChannel (out);

    momentary = kNoLoudness;
    shortTerm = kNoLoudness;
    integrated = kNoLoudness;
    loudnessRange = kNoLoudness;
    momentaryMax = kNoLoudness;
    shortTermMax = kNoLoudness;
    measuredSeconds = 0.0f;
    // Stored last and with release, after every reading is cleared, so a reader that acquires this
    // count and finds it equal to the track's also sees the cleared values.
    publishedRestarts.store (programme.restartCount(), std::memory_order_release);
}
