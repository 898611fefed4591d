// REAPER's paint requests for the miniature meter: the bitmap REAPER hands
// over, its advisory scale, and the miniature's pixels copied into it.

#include "EmbeddedMeter.h"

#include "EmbeddedBitmap.h"
#include "shared/ScopedDrawing.h"

reaper::TPtrInt paintEmbeddedMeter (PublishedReadings& readings, const juce::AudioProcessorValueTreeState& parameters,
                                    MiniatureViewState& view, reaper::REAPER_FXEMBED_IBitmap& bitmap, double now)
{
    const shared::ScopedDrawing drawing;
    const auto t = EmbeddedBitmap::of (bitmap);
    if (t.w == 0)
        return 0;

    t.copy (drawMiniature (readings, parameters, view, t.w, t.h, t.scale, now).image, bitmap);
    return 1;
}
