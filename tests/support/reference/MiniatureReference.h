#pragma once

#include "miniature/MiniatureMeter.h"
#include "reaper/ReaperInterfaces.h"

/** For tests and benchmarks: the miniature drawn at once into a fresh image,
    no picture kept between requests, as it was drawn before its faces were
    kept: the reference they are compared and timed against. Advances the
    view as drawMiniature does. */
juce::Image drawMiniatureReference (PublishedReadings& readings, const juce::AudioProcessorValueTreeState& parameters,
                                    MiniatureViewState& view, int width, int height, float scale, double now);

/** The same picture into one of REAPER's bitmaps, as paintEmbeddedMeter
    draws it: 1 when drawn, 0 when the bitmap is unusable. */
reaper::TPtrInt paintEmbeddedReference (PublishedReadings& readings, const juce::AudioProcessorValueTreeState& parameters,
                                        MiniatureViewState& view, reaper::REAPER_FXEMBED_IBitmap& bitmap, double now);
