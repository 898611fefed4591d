#pragma once

#include "EmbeddedFaceCache.h"
#include "display/Dial.h"
#include "ViewState.h"

#include <array>
#include <memory>

/** What the miniature meter inside REAPER's panels keeps between two paint
    requests: the ghost needles and held true peaks of L, R and M, the
    settings they were last reset for, and the time of the last paint
    (seconds; −1 before the first), and the still pictures of the face.
    Touched only by REAPER's UI thread. */
struct EmbeddedViewState
{
    std::array<GhostState, 3> ghosts {};
    std::array<HoldState, 3> truePeakHolds {};
    ViewKey lastKey {};
    double lastPaint = -1;
    EmbeddedFaceCache faces;
    std::shared_ptr<Dial> dial;  // the miniature dial, made at the first paint and reused
};
