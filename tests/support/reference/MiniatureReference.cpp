/*
 * Draws the miniature from scratch on each call: it advances the view to get the picture, fills
 * the background, scales the graphics, lays out dial and text in unscaled units, and paints a
 * newly made Dial, then the caption and value. paintEmbeddedReference wraps this for a REAPER
 * bitmap and copies the image into it.
 */
#include "MiniatureReference.h"

#include "display/Dial.h"
#include "look/Palette.h"
#include "miniature/MiniatureReadout.h"
#include "reaper/EmbeddedBitmap.h"
#include "shared/ScopedDrawing.h"

juce::Image drawMiniatureReference (PublishedReadings& readings, const juce::AudioProcessorValueTreeState& parameters,
                                    MiniatureViewState& view, int width, int height, float scale, double now)
{
    const shared::ScopedDrawing drawing;
    const auto& p = look::palette();
    // The view is advanced before anything is drawn, so every call moves it on even if the picture
    // is then thrown away.
    const auto picture = advanceMiniatureView (readings, parameters, view, now, p);

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.fillAll (p.background);
        g.addTransform (juce::AffineTransform::scale (scale));

        // The layout is in unscaled units: a 200-pixel width at scale 2 is laid out as 100, and
        // the scale transform brings it back to 200 pixels.
        const auto layout = miniatureLayout (juce::roundToInt ((float) width / scale), juce::roundToInt ((float) height / scale));
        // With an empty dial area only the caption and value are drawn.
        if (! layout.dial.isEmpty())
        {
            Dial dial;
            dial.mini = true;
            dial.setFace (picture.face);
            dial.setNeedles (picture.needles);
            dial.setSize (layout.dial.getWidth(), layout.dial.getHeight());
            // Restoring the saved state keeps the dial's origin and clip from reaching the caption
            // and value.
            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (layout.dial.getPosition());
            g.reduceClipRegion (dial.getLocalBounds());
            dial.paintWith (g, p);
        }

        drawMiniatureCaption (g, layout.text, picture.caption, p);
        drawMiniatureValue (g, layout.text, picture.value, picture.colour);
    }

    return image;
}

reaper::TPtrInt paintEmbeddedReference (PublishedReadings& readings, const juce::AudioProcessorValueTreeState& parameters,
                                        MiniatureViewState& view, reaper::REAPER_FXEMBED_IBitmap& bitmap, double now)
{
    const shared::ScopedDrawing drawing;
    const auto t = EmbeddedBitmap::of (bitmap);
    // A zero width means the bitmap cannot be used, and 0 reports that nothing was drawn.
    if (t.w == 0)
        return 0;

    t.copy (drawMiniatureReference (readings, parameters, view, t.w, t.h, t.scale, now), bitmap);
    return 1;
}
