#pragma once

#include "ReaperInterfaces.h"
#include "miniature/MiniatureMeter.h"

/** One paint request of REAPER's embedded UI: advances the view to `now`
    (seconds) and draws the whole miniature into the bitmap. 1 when drawn, 0 when the
    bitmap is unusable. */
reaper::TPtrInt paintEmbeddedMeter (PublishedReadings& readings, const juce::AudioProcessorValueTreeState& parameters,
                                    MiniatureViewState& view, reaper::REAPER_FXEMBED_IBitmap& bitmap, double now);
