#pragma once

#include "MiniatureFaceCache.h"
#include "display/Dial.h"
#include "reading/MeterView.h"

#include <memory>

/** What the miniature meter (in REAPER's panels, in the LV2 inline display)
    keeps between two paint requests: its view of the readings (needles, ghosts and held true peaks
    of L, R and M, the settings they were last reset for, the time of the
    last paint), the still pictures of the face, and the dial it paints with.
    Touched only by the thread the host asks for paints on. */
struct MiniatureViewState
{
    // A paint after a pause moves the ghosts' spring by at most 0.2 s; the
    // first paint steps it by 1/30 s.
    MeterView meter { { 1.0 / 30.0, 0.2 } };
    MiniatureFaceCache faces;
    std::shared_ptr<Dial> dial;  // the miniature dial, made at the first paint and reused
};
