#pragma once

#include "MiniatureViewState.h"
#include "display/DialFace.h"
#include "display/DialNeedles.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PublishedReadings;
namespace look
{
struct Palette;
}

/** Where the miniature meter puts its dial and its readout, in logical
    pixels of a W × H view. A view too small for a dial has an empty one. */
struct MiniatureLayout
{
    juce::Rectangle<int> dial;
    juce::Rectangle<int> text;
};

MiniatureLayout miniatureLayout (int width, int height);

/** What one paint shows: the miniature dial's face and needles, and one readout. */
struct MiniaturePicture
{
    DialFace face;
    DialNeedles needles;

    juce::String caption;  // "TP", "S" or "I"
    juce::String value;
    juce::Colour colour;  // of the value
};

/** Advances the miniature's view of the published readings to `now`
    (seconds), with the parameters read once: takes the view's own peak
    slots of all three channels, steps the ghosts and holds, and returns what
    to draw, coloured from `palette`. */
MiniaturePicture advanceMiniatureView (PublishedReadings& readings, const juce::AudioProcessorValueTreeState& parameters,
                                       MiniatureViewState& view, double now, const look::Palette& palette);

/** A miniature drawn for one request: the picture, and what it shows. */
struct DrawnMiniature
{
    const juce::Image& image;  // kept in the view; valid until its next draw
    MiniaturePicture picture;
};

/** One paint of the miniature: advances the view to `now` (seconds) and draws
    the whole picture into `width` × `height` device pixels (both above 0),
    laid out in logical pixels of `scale` device pixels each. The still face
    is kept in the view between paints; only the needles and the readout's
    value are drawn anew. Holds the drawing guard while it draws. */
DrawnMiniature drawMiniature (PublishedReadings& readings, const juce::AudioProcessorValueTreeState& parameters,
                              MiniatureViewState& view, int width, int height, float scale, double now);
