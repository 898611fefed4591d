#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace ui
{
struct Palette;
}

/** The miniature meter's still picture (background, dial face without
    needles and the readout's caption, in device pixels) for the few bitmap sizes in use, each with a
    canvas of its size that paints reuse. The least recently used face is
    replaced when a fourth size comes, so sizes that change at every paint
    keep memory bounded. Touched only by REAPER's user-interface thread. */
class EmbeddedFaceCache
{
public:
    /** Everything the still picture shows. The palette is compared by
        address: there is one per theme. */
    struct Key
    {
        int width = 0, height = 0;  // device pixels
        float scale = 1;            // device pixels per logical pixel
        const ui::Palette* palette = nullptr;
        int dialScale = 0;
        double targetMark = -1, bandFrom = 0, bandTo = 0;  // the loudness target's mark and band
        juce::String caption;                              // of the readout

        bool operator== (const Key&) const = default;
    };

    struct Face
    {
        Key key;
        juce::Image still;   // drawn once for the key
        juce::Image canvas;  // the still picture plus this paint's needles and readout
        std::uint64_t lastUse = 0;
    };

    static constexpr size_t kMaxFaces = 3;

    /** The face for `key`; `drawStill` paints a new one, covering every pixel of its image. */
    template <typename DrawStill>
    Face& faceFor (const Key& key, DrawStill&& drawStill)
    {
        ++clock;
        for (auto& face : faces)
            if (face.key == key)
            {
                face.lastUse = clock;
                return face;
            }

        auto& face = slotForNewFace();
        face.key = key;
        face.lastUse = clock;
        // A face replaced at the same size (a theme or scale change) keeps
        // its memory: drawStill paints every pixel of the still picture.
        if (face.still.isNull() || face.still.getWidth() != key.width || face.still.getHeight() != key.height)
        {
            face.still = juce::Image (juce::Image::ARGB, key.width, key.height, true, juce::SoftwareImageType());
            face.canvas = juce::Image (juce::Image::ARGB, key.width, key.height, false, juce::SoftwareImageType());
        }

        {
            juce::Graphics g (face.still);
            drawStill (g);
        }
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
