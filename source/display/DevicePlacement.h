#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

/** Where a component's pixels fall on the device it is painted on: device
    pixels per component pixel, and where its origin lies within a device
    pixel (0 to 1 on each axis). */
struct DevicePlacement
{
    float scale = 1.0f;
    juce::Point<float> phase;

    /** From component pixels to device pixels counted from the one the origin lies in. */
    juce::AffineTransform toDevice() const { return juce::AffineTransform::scale (scale).translated (phase); }

    /** The rectangle (0, 0, w, h) in those device pixels. */
    juce::Rectangle<float> bounds (float w, float h) const { return { phase.x, phase.y, w * scale, h * scale }; }

    /** The size of an image of whole device pixels, from the origin's, that covers bounds (w, h). */
    juce::Point<int> pixelsCovering (float w, float h) const
    {
        const auto covered = bounds (w, h);
        return { juce::roundToInt (std::ceil (covered.getRight())), juce::roundToInt (std::ceil (covered.getBottom())) };
    }

    bool operator== (const DevicePlacement&) const = default;
};

/** The placement of a component painted at `scale` device pixels per pixel,
    with device pixels beginning at its top-level component's origin: so they
    do in the top-level's window, whose peer paints through the top-level's
    own transform, and in a picture of the top-level component whole. The
    transforms and positions of the components in between decide the phase. */
DevicePlacement devicePlacementOf (const juce::Component&, float scale);

/** Draws a kept image whose pixel (0, 0) is the device pixel `at`, counted
    from the one the component's origin lies in: a copy of its pixels, none
    resampled. */
void drawOnDevicePixels (juce::Graphics&, const juce::Image&, const DevicePlacement&, juce::Point<int> at);
