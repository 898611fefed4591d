/*
 * Wraps a bitmap from REAPER's embedding interface, rejecting bad sizes, null bits or short row
 * spans, and reads its advisory scaling. copy writes a JUCE image into it row by row.
 */
#include "EmbeddedBitmap.h"

#include <cstring>

EmbeddedBitmap EmbeddedBitmap::of (reaper::REAPER_FXEMBED_IBitmap& bitmap)
{
    EmbeddedBitmap t { bitmap.getWidth(), bitmap.getHeight(), bitmap.getBits(), bitmap.getRowSpan() };

    // Rows closer together than the width would overlap, and the last one
    // would run past the bitmap's end.
    if (t.w <= 0 || t.h <= 0 || t.bits == nullptr || t.rowSpan < t.w)
        return {};

    const auto q = bitmap.Extended (reaper::REAPER_FXEMBED_EXT_GET_ADVISORY_SCALING, nullptr);
    // The scaling is in 256ths, so 512 gives 2.0; zero or less means 1.
    t.scale = q > 0 ? (float) q / 256.0f : 1.0f;
    return t;
}

void EmbeddedBitmap::copy (const juce::Image& image, reaper::REAPER_FXEMBED_IBitmap& bitmap) const
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const auto imageWidth = image.getWidth(), imageHeight = image.getHeight();
    const auto flipped = bitmap.isFlipped();

    for (int r = 0; r < imageHeight; ++r)
    {
        // A flipped bitmap stores rows bottom-up, so image row 0 goes to its last row.
        const auto row = flipped ? imageHeight - 1 - r : r;
        std::memcpy (bits + (std::ptrdiff_t) row * rowSpan, pixels.getLinePointer (r), (size_t) imageWidth * 4);
    }
}
