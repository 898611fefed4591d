#pragma once

// Painting components into images with the software renderer, and reading
// colours back from them.
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>

namespace probe
{

/** A transparent ARGB image painted by the callback with the software renderer. */
inline juce::Image render (int w, int h, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paint (g);
    return image;
}

inline juce::Image render (juce::Component& c)
{
    return render (c.getWidth(), c.getHeight(), [&c] (juce::Graphics& g) { c.paint (g); });
}

/** The pixel whose area holds the point. */
inline juce::Colour at (const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt (static_cast<int> (std::floor (p.x)), static_cast<int> (std::floor (p.y)));
}

/** Each of the four channels within tolerance. */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    const auto close = [tolerance] (int x, int y) { return std::abs (x - y) <= tolerance; };
    return close (a.getRed(), b.getRed()) && close (a.getGreen(), b.getGreen())
        && close (a.getBlue(), b.getBlue()) && close (a.getAlpha(), b.getAlpha());
}

/** True when some pixel of the 3 × 3 block around the point is near the
    colour: a thin anti-aliased line fully covers at least one of them. */
inline bool nearAround (const juce::Image& image, juce::Point<float> p, juce::Colour colour, int tolerance = 3)
{
    const auto x0 = static_cast<int> (std::floor (p.x)), y0 = static_cast<int> (std::floor (p.y));

    for (int y = y0 - 1; y <= y0 + 1; ++y)
        for (int x = x0 - 1; x <= x0 + 1; ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
                return true;

    return false;
}

/** The number of pixels in the area near the colour. */
inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 8)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}

/** The largest difference of any channel of any pixel between two images of one size. */
inline int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto ca = pa.getPixelColour (x, y), cb = pb.getPixelColour (x, y);
            for (const auto d : { ca.getRed() - cb.getRed(), ca.getGreen() - cb.getGreen(),
                                  ca.getBlue() - cb.getBlue(), ca.getAlpha() - cb.getAlpha() })
                largest = std::max (largest, std::abs (d));
        }
    return largest;
}

}  // namespace probe

namespace juce
{
inline void PrintTo (const Colour& c, std::ostream* os) { *os << c.toDisplayString (true); }
}  // namespace juce
