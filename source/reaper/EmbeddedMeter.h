#pragma once

#include "ReaperInterfaces.h"
#include "miniature/MiniatureMeter.h"

class VelmoraAudioProcessor;

/** One paint request of REAPER's embedded UI: advances the view to `now`
    (seconds) and draws the whole miniature into the bitmap. 1 when drawn, 0 when the
    bitmap is unusable. */
reaper::TPtrInt paintEmbeddedMeter (VelmoraAudioProcessor& processor, EmbeddedViewState& view,
                                    reaper::REAPER_FXEMBED_IBitmap& bitmap, double now);

/** For tests and benchmarks: the same picture drawn at once into a fresh
    image, no picture kept between requests (drawMiniatureReference). */
reaper::TPtrInt paintEmbeddedReference (VelmoraAudioProcessor& processor, EmbeddedViewState& view,
                                        reaper::REAPER_FXEMBED_IBitmap& bitmap, double now);
