#pragma once

#include "DevicePlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace look
{
struct Palette;
}

/** A picture kept between paints on the device's pixels, drawn again only
    when what it shows changes: the still parts of the dial's face, the
    history graph's face and lines, the miniature's face. Shaped like
    juce::CachedComponentImage (paint, invalidateAll, releaseResources), but
    the owner decides when to draw, since it draws only part of itself from
    kept pictures.

    `Shown` is what the picture shows besides its size, placement and
    palette, compared with ==. The key is handed to redraw before it draws,
    so that the drawing can read the placement from key(). */
template <typename Shown>
class KeptImage
{
public:
    /** Everything the picture shows. The palette is compared by address:
        there is one per theme. */
    struct Key
    {
        int width = 0, height = 0;  // the owner's: a component's pixels, or a bitmap's device pixels
        DevicePlacement device { 0.0f, {} };
        const look::Palette* palette = nullptr;
        Shown shown {};

        bool operator== (const Key&) const = default;
    };

    /** RGB: opaque, every pixel drawn, as an opaque window's backing image,
        so that copying it there copies whole rows. ARGB: cleared when made. */
    explicit KeptImage (juce::Image::PixelFormat pixelFormat = juce::Image::RGB) : format (pixelFormat) {}

    /** Whether the picture kept was drawn for `key`. */
    bool shows (const Key& key) const { return drawn && picture.isValid() && kept == key; }

    /** What the picture was last drawn for; a default key once invalidated. */
    const Key& key() const noexcept { return kept; }

    bool isValid() const noexcept { return picture.isValid(); }

    /** The picture's pixels, for an owner that brings part of it up to date. */
    juce::Image& image() noexcept { return picture; }
    const juce::Image& image() const noexcept { return picture; }

    /** Draws the picture for `key` at `w` × `h` device pixels (at least one
        each): `draw` is handed the image and paints what it shows, every
        pixel of an opaque one. A picture of the same size keeps its memory,
        as when the theme or a label changes. */
    template <typename Draw>
    void redraw (const Key& key, int w, int h, Draw&& draw)
    {
        w = std::max (w, 1);
        h = std::max (h, 1);
        if (! (picture.isValid() && picture.getWidth() == w && picture.getHeight() == h))
            picture = juce::Image (format, w, h, format != juce::Image::RGB, juce::SoftwareImageType());

        kept = key;
        drawn = true;
        draw (picture);
        ++draws;
    }

    /** Draws the picture with its pixel (0, 0) on the device pixel `at`,
        counted from the one the owner's origin lies in: a copy, no pixel
        resampled. */
    void paint (juce::Graphics& g, juce::Point<int> at = {}) const { drawOnDevicePixels (g, picture, kept.device, at); }

    /** The next paint draws the picture again; its memory stays for it. */
    void invalidateAll()
    {
        kept = {};
        drawn = false;
    }

    /** Forgets the picture and its memory. */
    void releaseResources()
    {
        invalidateAll();
        picture = {};
    }

    /** How many times the picture was drawn: a paint that reuses it leaves it. */
    int drawCount() const noexcept { return draws; }

private:
    juce::Image::PixelFormat format;
    juce::Image picture;
    Key kept;
    bool drawn = false;
    int draws = 0;
};
