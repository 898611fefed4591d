#pragma once

#include "EmbeddedViewState.h"
#include "ReaperInterfaces.h"
#include "display/DialNeedles.h"

#include <juce_graphics/juce_graphics.h>

class VelmoraAudioProcessor;
namespace ui
{
struct Palette;
}

/** Where the miniature meter puts its dial and its readout, in logical
    pixels of a W × H view. A view too small for a dial has an empty one. */
struct EmbeddedLayout
{
    juce::Rectangle<int> dial;
    juce::Rectangle<int> text;
};

EmbeddedLayout embeddedLayout (int width, int height);

/** What one paint shows: the miniature dial's fields and one readout. */
struct EmbeddedPicture
{
    int scale = 0;  // as Dial::scale
    DialNeedles needles;
    double targetMark = -1, bandFrom = 0, bandTo = 0;  // as Dial's: the loudness scales' target and tolerance

    juce::String caption;  // "TP", "S" or "I"
    juce::String value;
    juce::Colour colour;  // of the value
};

/** Advances the miniature's view of the processor's readings to `now`
    (seconds): takes the view's own peak slots of all three channels, steps
    the ghosts and holds, and returns what to draw, coloured from `palette`. */
EmbeddedPicture advanceEmbeddedView (VelmoraAudioProcessor& processor, EmbeddedViewState& view, double now,
                                     const ui::Palette& palette);

/** One paint request of REAPER's embedded UI: advances the view to `now`
    (seconds) and draws the whole miniature into the bitmap. 1 when drawn, 0 when the
    bitmap is unusable. */
reaper::TPtrInt paintEmbeddedMeter (VelmoraAudioProcessor& processor, EmbeddedViewState& view,
                                    reaper::REAPER_FXEMBED_IBitmap& bitmap, double now);

/** For tests and benchmarks: the same picture drawn at once into a fresh
    image, no picture kept between requests, as the miniature was drawn before
    its faces were kept: the reference they are compared and timed against. */
reaper::TPtrInt paintEmbeddedReference (VelmoraAudioProcessor& processor, EmbeddedViewState& view,
                                        reaper::REAPER_FXEMBED_IBitmap& bitmap, double now);
