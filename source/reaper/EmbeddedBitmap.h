#pragma once

#include "ReaperInterfaces.h"

#include <juce_graphics/juce_graphics.h>

/** The bitmap of one of REAPER's paint requests, as the miniature is drawn
    into it: its pixels and its advisory scale (device pixels per logical
    pixel). */
struct EmbeddedBitmap
{
    int w = 0, h = 0;
    unsigned int* bits = nullptr;
    int rowSpan = 0;
    float scale = 1.0f;

    /** The bitmap's pixels, or none (w == 0) when it cannot be drawn into. */
    static EmbeddedBitmap of (reaper::REAPER_FXEMBED_IBitmap&);

    /** The image's rows (of the bitmap's size) into the bitmap, bottom-up when
        the bitmap is flipped. */
    void copy (const juce::Image& image, reaper::REAPER_FXEMBED_IBitmap& bitmap) const;
};
