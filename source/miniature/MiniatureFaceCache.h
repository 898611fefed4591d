#pragma once

#include "display/DialFace.h"
#include "display/KeptImage.h"

#include <cstdint>
#include <vector>

/** The miniature meter's still picture (background, dial face without
    needles and the readout's caption, in device pixels) for the few bitmap sizes in use, each with a
    canvas of its size that paints reuse. The least recently used face is
    replaced when a fourth size comes, so sizes that change at every paint
    keep memory bounded. Touched only by the thread that draws the miniature. */
class MiniatureFaceCache
{
public:
    /** What the still picture shows besides its size, scale and palette. */
    struct Shown
    {
        DialFace face;
        juce::String caption;  // of the readout

        bool operator== (const Shown&) const = default;
    };

    /** Everything the still picture shows: its size in device pixels, the
        device pixels per logical pixel (the placement's scale; its phase is 0). */
    using Key = KeptImage<Shown>::Key;

    struct Face
    {
        KeptImage<Shown> still { juce::Image::ARGB };  // drawn once for the key
        juce::Image canvas;                            // the still picture plus this paint's needles and readout
        std::uint64_t lastUse = 0;
    };

    static constexpr size_t kMaxFaces = 3;

    /** The face for `key`; `drawStill` paints a new one, covering every pixel of its image. */
    template <typename DrawStill>
    Face& faceFor (const Key& key, DrawStill&& drawStill)
    {
        ++clock;
        for (auto& face : faces)
            if (face.still.shows (key))
            {
                face.lastUse = clock;
                return face;
            }

        // A face replaced at the same size (a theme or scale change) keeps
        // its memory: drawStill paints every pixel of the still picture.
        auto& face = slotForNewFace();
        face.lastUse = clock;
        face.still.redraw (key, key.width, key.height, [&] (juce::Image& image) {
            juce::Graphics g (image);
            drawStill (g);
        });
        if (face.canvas.isNull() || face.canvas.getWidth() != key.width || face.canvas.getHeight() != key.height)
            face.canvas = juce::Image (juce::Image::ARGB, key.width, key.height, false, juce::SoftwareImageType());

        ++stillDraws;
        return face;
    }

    size_t faceCount() const { return faces.size(); }

    /** How many still pictures were drawn since construction: reuse shows as no change. */
    int stillDrawCount() const { return stillDraws; }

private:
    Face& slotForNewFace()
    {
        if (faces.size() < kMaxFaces)
            return faces.emplace_back();

        auto oldest = faces.begin();
        for (auto it = faces.begin(); it != faces.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        return *oldest;
    }

    std::vector<Face> faces;
    std::uint64_t clock = 0;
    int stillDraws = 0;
};
