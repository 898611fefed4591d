#pragma once

#include "ShownChannels.h"
#include "ViewState.h"
#include "published/ChannelReadings.h"

#include <array>

/** One reader's view of the published readings (the window has one, the
    miniature inside REAPER another): per channel L, R and M the needle's
    scale fraction, the ghost needle and the held values, for the settings
    in its key. A reader advances it at each refresh and fills its dials
    from it; any change of the key restarts the ghosts and holds. */
class MeterView
{
public:
    /** One channel as the reader shows it. Levels are in the mode's unit:
        VU as a ratio to 0 VU, PPM linear (of the type the scale shows). */
    struct Channel
    {
        double needle = 0;  // scale fraction
        GhostState ghost;
        HoldState truePeak;  // linear
        double level = 0;    // now
        HoldState heldLevel;
    };

    /** The reader's own limits of the time step (see refreshStep), in seconds. */
    struct Steps
    {
        double first = 0;  // before any refresh
        double largest = 0;
    };

    explicit MeterView (Steps steps) noexcept : limits (steps) {}

    /** One refresh at `now` (seconds) for the settings `key`: takes the
        peak slots of `reader` of the channels shown as L, R and M (see
        ShownChannels; nullptr reads as silence) and steps the ghosts and
        holds. `shortTerm` is the published short-term loudness (LUFS), which
        the needles follow in LUFS mode. Returns true when the key changed:
        the ghosts and holds were restarted first. */
    bool advance (const ViewKey& key, const std::array<ChannelReadings*, 3>& readings, int reader, double shortTerm,
                  double now) noexcept;

    /** Forgets the held true peaks (a reset of the loudness measurement). */
    void restartTruePeakHolds() noexcept;

    /** The settings of the last refresh; every field −1 before it. */
    const ViewKey& key() const noexcept { return shownKey; }

    /** 0 L, 1 R, 2 M. */
    const Channel& channel (int index) const noexcept { return channels[(size_t) index]; }

private:
    Steps limits;
    double lastTime = -1;
    ViewKey shownKey;
    std::array<Channel, 3> channels {};
};

/** Seconds a ghost and a level stay at their peak for a hold choice
    (clamped to "OFF" … "3 s"). */
double holdSeconds (int holdChoice) noexcept;

/** Seconds a true peak stays: as long as the hold, but at least a moment
    even with hold "OFF", so that the number can be read. */
double truePeakHoldSeconds (int holdChoice) noexcept;
