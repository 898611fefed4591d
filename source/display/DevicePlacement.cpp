#include "DevicePlacement.h"

#include <cmath>

namespace
{
/** How much a transform enlarges, on average over the two axes. */
float linearScale (const juce::AffineTransform& t) { return std::sqrt (std::abs (t.getDeterminant())); }
}  // namespace

DevicePlacement devicePlacementOf (const juce::Component& component, float scale)
{
    const auto* top = component.getTopLevelComponent();
    auto origin = top->getLocalPoint (&component, juce::Point<float>());
    auto topPixelsPerPixel = 1.0f;
    for (const auto* c = &component; c != top; c = c->getParentComponent())
        topPixelsPerPixel *= linearScale (c->getTransform());

    if (top->isOnDesktop())
    {
        origin = origin.transformedBy (top->getTransform());
        topPixelsPerPixel *= linearScale (top->getTransform());
    }

    if (! (topPixelsPerPixel > 0.0f))
        return { scale, {} };

    // The device's own scale (a display's, a picture's) is what the tree leaves of `scale`.
    const auto device = origin * (scale / topPixelsPerPixel);
    return { scale, { device.x - std::floor (device.x), device.y - std::floor (device.y) } };
}

void drawOnDevicePixels (juce::Graphics& g, const juce::Image& image, const DevicePlacement& device, juce::Point<int> at)
{
    const juce::Graphics::ScopedSaveState saved (g);
    // Placed on whole pixels, a translation within rounding: copy, do not blend neighbours.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::translation ((float) at.x - device.phase.x, (float) at.y - device.phase.y).scaled (1.0f / device.scale));
}
