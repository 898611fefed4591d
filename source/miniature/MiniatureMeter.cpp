// The miniature meter that hosts show inside their own panels (REAPER's track
// and mixer panels, Ardour's mixer strips through the LV2 inline display),
// drawn with the software renderer. Between requests the view keeps the
// ghosts, holds and change key, and the still picture of each size in use:
// a request copies it and draws only the needles and the readout over it.

#include "MiniatureMeter.h"

#include "MiniatureReadout.h"
#include "display/Dial.h"
#include "look/Palette.h"
#include "published/PublishedReadings.h"
#include "reading/FrameSettings.h"
#include "reading/ParameterReading.h"
#include "reading/ReaderValues.h"
#include "reading/ShownChannels.h"
#include "shared/ScopedDrawing.h"

#include <cmath>
#include <cstring>

namespace
{
/** One image's pixels into another of the same size and format. */
void copyPixels (const juce::Image& from, const juce::Image& to)
{
    const juce::Image::BitmapData source (from, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (to, juce::Image::BitmapData::writeOnly);
    for (int r = 0; r < from.getHeight(); ++r)
        std::memcpy (target.getLinePointer (r), source.getLinePointer (r), (size_t) from.getWidth() * 4);
}

}  // namespace

MiniaturePicture advanceMiniatureView (PublishedReadings& readings, const juce::AudioProcessorValueTreeState& parameters,
                                       MiniatureViewState& view, double now, const look::Palette& p)
{
    const auto channelCount = readings.channelCount.load();
    const auto settings = frameSettingsOf (parameters, channelCount);
    const auto& key = settings.key;
    const double shortTerm = readings.shortTerm.load();
    const auto shown = shownChannels (readings.channels, readings.busChannels, readings.busRoles, channelCount, settings.meterPair);
    auto& meter = view.meter;
    meter.advance (key, shown.channels, readerMiniature, shortTerm, now);

    MiniaturePicture picture;
    picture.face.scale = dialScaleOf (key.meter, key.ppmType, display::kScaleLufs);

    if (key.meter == kLufsMode)
    {
        const auto& loudness = settings.loudness;
        picture.face = loudness.dialFace();

        const double m = readings.momentary.load(), i = readings.integrated.load();
        picture.needles = loudnessNeedles (loudness, settings.needles, shortTerm, m, i);

        // The short-term loudness while its needle is switched on, else the integrated.
        const auto showShortTerm = settings.needles.shortTerm;
        picture.caption = showShortTerm ? "S" : "I";
        picture.value = showShortTerm ? loudnessReading (shortTerm, loudness) : integratedReading (i, loudness);
        picture.colour = showShortTerm ? p.needle : p.integrated;
        return picture;
    }

    // Mono: M; stereo and a surround bus's needle pair: the louder of L and R
    // (a tie shows L; both are equal then), with the higher ghost of the two.
    const auto mono = key.mono == 1;
    const auto louder = [&meter, mono] (auto field) {
        return mono ? field (meter.channel (2)) : std::max (field (meter.channel (0)), field (meter.channel (1)));
    };
    picture.needles = DialNeedles::level (louder ([] (const MeterView::Channel& c) { return c.needle; }),
                                          louder ([] (const MeterView::Channel& c) { return c.ghost.peak; }), key.hold != 0);

    // The held true peak of the same channels; on a surround bus the
    // programme's (in M), the largest over all its channels.
    const auto truePeakOf = [] (const MeterView::Channel& c) { return c.truePeak.value; };
    const auto truePeak = channelCount > 2 ? truePeakOf (meter.channel (2)) : louder (truePeakOf);
    picture.caption = "TP";
    picture.value = truePeakText (truePeak);
    picture.colour = truePeakColour (truePeak, p);
    return picture;
}

MiniatureLayout miniatureLayout (int width, int height)
{
    const auto w = juce::jmax (width - 4, 0), h = juce::jmax (height - 4, 0);

    if (width <= 59 || height <= 35)
        return { {}, { 2, 2, w, h } };

    if (width >= 1.6 * height)
    {
        const auto dw = juce::jmin ((int) std::floor (0.6 * w), w, juce::roundToInt (1.6 * h));
        const auto gap = juce::jmin (4, w - dw);
        return { { 2, 2, dw, h }, { 2 + dw + gap, 2, w - dw - gap, h } };
    }

    const auto dh = juce::jmin ((int) std::floor (0.6 * h), h, juce::roundToInt (w / 1.6));
    const auto gap = juce::jmin (3, h - dh);
    return { { 2, 2, w, dh }, { 2, 2 + dh + gap, w, h - dh - gap } };
}

DrawnMiniature drawMiniature (PublishedReadings& readings, const juce::AudioProcessorValueTreeState& parameters,
                              MiniatureViewState& view, int width, int height, float scale, double now)
{
    const shared::ScopedDrawing drawing;
    const auto w = width, h = height;

    // One palette for the background, the dial and the readout, even if the
    // theme is switched while the host paints.
    const auto& p = look::palette();
    const auto picture = advanceMiniatureView (readings, parameters, view, now, p);

    const auto layout = miniatureLayout (juce::roundToInt ((float) w / scale), juce::roundToInt ((float) h / scale));
    if (view.dial == nullptr)
    {
        view.dial = std::make_shared<Dial>();
        view.dial->mini = true;
    }

    auto& dial = *view.dial;
    dial.setFace (picture.face);
    dial.setSize (layout.dial.getWidth(), layout.dial.getHeight());

    // Everything in device pixels first, then in logical pixels: a scale that
    // does not divide the size would otherwise leave the last row or column
    // of the bitmap transparent.
    const auto toLogical = [&] (juce::Graphics& g) {
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setOrigin (layout.dial.getPosition());
        g.reduceClipRegion (dial.getLocalBounds());
    };

    const MiniatureFaceCache::Key key { w, h, { scale, {} }, &p, { picture.face, picture.caption } };
    const auto& face = view.faces.faceFor (key, [&] (juce::Graphics& g) {
        g.fillAll (p.background);
        if (! layout.dial.isEmpty())
        {
            const juce::Graphics::ScopedSaveState saved (g);
            toLogical (g);
            dial.paintMiniStill (g, p);
        }

        g.addTransform (juce::AffineTransform::scale (scale));
        drawMiniatureCaption (g, layout.text, picture.caption, p);
    });

    const auto& image = face.canvas;
    copyPixels (face.still.image(), image);
    {
        juce::Graphics g (image);

        if (! layout.dial.isEmpty())
        {
            dial.setNeedles (picture.needles);  // drawn at once, into the request's bitmap: the repaint it asks for goes nowhere
            const juce::Graphics::ScopedSaveState saved (g);
            toLogical (g);
            dial.paintMiniNeedles (g, p);
        }

        g.addTransform (juce::AffineTransform::scale (scale));
        drawMiniatureValue (g, layout.text, picture.value, picture.colour);  // the caption is in the still picture
    }

    return { image, picture };
}
