/*
 * Draws a vertical gradient into a one-pixel-wide column through the device transform, reads each
 * row's colour back, and fillRows repeats those colours across an image's rows.
 */
#include "RowGradient.h"

#include <algorithm>

std::vector<juce::PixelRGB> gradientRows (const juce::ColourGradient& gradient, const juce::AffineTransform& toDevice, int rows)
{
    // The image gets at least one row even when rows is zero or negative; the returned vector is
    // then empty.
    juce::Image column (juce::Image::RGB, 1, std::max (rows, 1), false, juce::SoftwareImageType());
    {
        juce::Graphics g (column);
        g.addTransform (toDevice);
        g.setGradientFill (gradient);
        g.fillAll();
    }

    const juce::Image::BitmapData from (column, juce::Image::BitmapData::readOnly);
    std::vector<juce::PixelRGB> colours ((size_t) std::max (rows, 0));
    for (int y = 0; y < rows; ++y)
        colours[(size_t) y] = *reinterpret_cast<const juce::PixelRGB*> (from.getLinePointer (y));
    return colours;
}

void fillRows (juce::Image& image, const std::vector<juce::PixelRGB>& rows, int fromColumn)
{
    jassert (image.getFormat() == juce::Image::RGB && (int) rows.size() >= image.getHeight());
    const auto w = image.getWidth() - fromColumn, h = image.getHeight();
    if (w <= 0)
        return;

    const juce::Image::BitmapData to (image, fromColumn, 0, w, h, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
    {
        auto* row = reinterpret_cast<juce::PixelRGB*> (to.getLinePointer (y));
        std::fill (row, row + w, rows[(size_t) y]);
    }
}
