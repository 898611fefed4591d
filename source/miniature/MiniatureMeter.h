#pragma once

#include "EmbeddedViewState.h"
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

/** A miniature drawn for one request: the picture, and what it shows. */
struct DrawnMiniature
{
    const juce::Image& image;  // kept in the view; valid until its next draw
    EmbeddedPicture picture;
};

/** One paint of the miniature: advances the view to `now` (seconds) and draws
    the whole picture into `width` × `height` device pixels (both above 0),
    laid out in logical pixels of `scale` device pixels each. The still face
    is kept in the view between paints; only the needles and the readout's
    value are drawn anew. Holds the drawing guard while it draws. */
DrawnMiniature drawMiniature (VelmoraAudioProcessor& processor, EmbeddedViewState& view, int width, int height,
                              float scale, double now);

/** For tests and benchmarks: the same picture drawn at once into a fresh
    image, no picture kept between requests, as the miniature was drawn before
    its faces were kept: the reference they are compared and timed against. */
juce::Image drawMiniatureReference (VelmoraAudioProcessor& processor, EmbeddedViewState& view, int width, int height,
                                    float scale, double now);
