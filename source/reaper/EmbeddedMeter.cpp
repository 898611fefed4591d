// REAPER's paint requests for the miniature meter: the bitmap REAPER hands
// over, its advisory scale, and the miniature's pixels copied into it.

#include "EmbeddedMeter.h"

#include "shared/ScopedDrawing.h"

#include <cstring>

namespace
{
/** The bitmap's pixels and its advisory scale (device pixels per logical pixel). */
struct BitmapTarget
{
    int w = 0, h = 0;
    unsigned int* bits = nullptr;
    int rowSpan = 0;
    float scale = 1.0f;
};

/** The bitmap's target, or none (w == 0) when it cannot be drawn into. */
BitmapTarget targetOf (reaper::REAPER_FXEMBED_IBitmap& bitmap)
{
    BitmapTarget t { bitmap.getWidth(), bitmap.getHeight(), bitmap.getBits(), bitmap.getRowSpan() };

    // Rows closer together than the width would overlap, and the last one
    // would run past the bitmap's end.
    if (t.w <= 0 || t.h <= 0 || t.bits == nullptr || t.rowSpan < t.w)
        return {};

    const auto q = bitmap.Extended (reaper::REAPER_FXEMBED_EXT_GET_ADVISORY_SCALING, nullptr);
    t.scale = q > 0 ? (float) q / 256.0f : 1.0f;
    return t;
}

/** The image's rows into the bitmap, bottom-up when the bitmap is flipped. */
void copyRows (const juce::Image& image, reaper::REAPER_FXEMBED_IBitmap& bitmap, unsigned int* bits, int rowSpan)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const auto w = image.getWidth(), h = image.getHeight();
    const auto flipped = bitmap.isFlipped();

    for (int r = 0; r < h; ++r)
    {
        const auto row = flipped ? h - 1 - r : r;
        std::memcpy (bits + (std::ptrdiff_t) row * rowSpan, pixels.getLinePointer (r), (size_t) w * 4);
    }
}
}  // namespace

reaper::TPtrInt paintEmbeddedReference (VelmoraAudioProcessor& processor, EmbeddedViewState& view,
                                        reaper::REAPER_FXEMBED_IBitmap& bitmap, double now)
{
    const ui::ScopedDrawing drawing;
    const auto t = targetOf (bitmap);
    if (t.w == 0)
        return 0;

    copyRows (drawMiniatureReference (processor, view, t.w, t.h, t.scale, now), bitmap, t.bits, t.rowSpan);
    return 1;
}

reaper::TPtrInt paintEmbeddedMeter (VelmoraAudioProcessor& processor, EmbeddedViewState& view,
                                    reaper::REAPER_FXEMBED_IBitmap& bitmap, double now)
{
    const ui::ScopedDrawing drawing;
    const auto t = targetOf (bitmap);
    if (t.w == 0)
        return 0;

    copyRows (drawMiniature (processor, view, t.w, t.h, t.scale, now).image, bitmap, t.bits, t.rowSpan);
    return 1;
}
