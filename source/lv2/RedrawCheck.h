#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/** Decides on the audio thread, after each block, whether the inline display
    asks its host for a redraw: when a published reading has moved by more
    than a step since the last request (0.05 dB for a level, 0.05 LU for a
    loudness), or when the picture-changed flag is raised (a parameter, the
    theme, or ghosts and holds still moving); never more than 30 times a
    second of audio. Plain values only: it allocates and locks nothing. */
class RedrawCheck
{
public:
    /** What the picture is drawn from: per channel L, R and M the VU level
        and the PPM levels of both types (linear), and the momentary,
        short-term and integrated loudness (LUFS). */
    struct Readings
    {
        std::array<float, 9> levels {};
        std::array<float, 3> loudness {};
    };

    explicit RedrawCheck (double sampleRate) noexcept;

    /** After a block of `samples`: true when a request is due; the readings
        then count as requested and the flag is lowered. A flag raised while
        requests must wait stays raised until they may be made. */
    bool afterBlock (const Readings& now, std::atomic<bool>& pictureChanged, std::uint32_t samples) noexcept;

private:
    bool movedSinceRequest (const Readings& now) const noexcept;

    double interval;      // samples between two requests, at least
    double sinceRequest;  // samples
    Readings requested;
};
