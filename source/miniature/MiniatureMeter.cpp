// The miniature meter that hosts show inside their own panels (REAPER's track
// and mixer panels, Ardour's mixer strips through the LV2 inline display),
// drawn with the software renderer. Between requests the view keeps the
// ghosts, holds and change key, and the still picture of each size in use:
// a request copies it and draws only the needles and the readout over it.

#include "MiniatureMeter.h"

#include "display/Dial.h"
#include "look/InterfaceText.h"
#include "look/Palette.h"
#include "plugin/ParameterLayout.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "reading/LoudnessNeedles.h"
#include "reading/LoudnessScale.h"
#include "reading/ParameterReading.h"
#include "reading/ReaderValues.h"
#include "reading/ShownChannels.h"
#include "shared/ParameterIds.h"
#include "shared/ScopedDrawing.h"

#include <cmath>
#include <cstring>

namespace
{
/** The readout's text area split into its caption, at the top when the
    area is tall enough for one (else empty), and the rest for the value. */
struct ReadoutAreas
{
    juce::Rectangle<float> caption, value;
};

ReadoutAreas readoutAreas (juce::Rectangle<int> area)
{
    auto x = (float) area.getX(), y = (float) area.getY();
    auto tw = (float) area.getWidth(), th = (float) area.getHeight();
    juce::Rectangle<float> caption;

    if (th >= 26.0f)
    {
        const auto captionHeight = juce::jmin (th, juce::jlimit (10.0f, 16.0f, 0.32f * th));
        caption = { x, y, tw, captionHeight };
        y += captionHeight;
        th -= captionHeight;
    }

    return { caption, { x, y, tw, th } };
}

void drawReadoutCaption (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& caption, const ui::Palette& p)
{
    const auto captionArea = readoutAreas (area).caption;
    if (captionArea.isEmpty())
        return;

    g.setColour (p.dimText);
    g.setFont (bold (juce::jlimit (9.0f, 14.0f, 0.26f * (float) area.getHeight())));
    g.drawText (caption, captionArea, juce::Justification::centred, true);
}

void drawReadoutValue (juce::Graphics& g, juce::Rectangle<float> area, const EmbeddedPicture& readout)
{
    const auto x = area.getX(), y = area.getY(), tw = area.getWidth(), th = area.getHeight();
    g.setColour (readout.colour);
    g.setFont (bold (juce::jlimit (9.0f, 30.0f, juce::jmin (0.32f * tw, 0.8f * th))));
    g.drawFittedText (readout.value,
                      juce::Rectangle<int> (juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (tw), juce::roundToInt (th)),
                      juce::Justification::centred, 1, 0.7f);
}

/** One image's pixels into another of the same size and format. */
void copyPixels (const juce::Image& from, const juce::Image& to)
{
    const juce::Image::BitmapData source (from, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (to, juce::Image::BitmapData::writeOnly);
    for (int r = 0; r < from.getHeight(); ++r)
        std::memcpy (target.getLinePointer (r), source.getLinePointer (r), (size_t) from.getWidth() * 4);
}

}  // namespace

EmbeddedPicture advanceEmbeddedView (VelmoraAudioProcessor& processor, EmbeddedViewState& view, double now,
                                     const ui::Palette& p)
{
    const auto channelCount = processor.channelCount.load();
    const auto key = currentViewKey (processor.parameters, channelCount);
    const double shortTerm = processor.shortTerm.load();
    const auto shown = shownChannels (processor.channels, processor.busChannels, processor.busRoles, channelCount,
                                      choiceOf (processor.parameters, pid::kMeterPair));
    auto& meter = view.meter;
    meter.advance (key, shown.channels, readerEmbedded, shortTerm, now);

    EmbeddedPicture picture;
    picture.scale = dialScaleOf (key.meter, key.ppmType, vm::kScaleLufs);

    if (key.meter == kLufsMode)
    {
        const auto loudness = loudnessScaleOf (processor.parameters);
        picture.scale = loudness.dialScale();
        picture.targetMark = loudness.targetFraction();
        picture.bandFrom = loudness.bandFrom();
        picture.bandTo = loudness.bandTo();

        const double m = processor.momentary.load(), i = processor.integrated.load();
        picture.needles = loudnessNeedles (processor.parameters, shortTerm, m, i);

        // The short-term loudness while its needle is switched on, else the integrated.
        const auto showShortTerm = choiceOf (processor.parameters, pid::kLufsS) == 1;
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

EmbeddedLayout embeddedLayout (int width, int height)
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

namespace
{
/** The picture's still parts: the scale, the target's mark and band. */
void showFaceOn (Dial& dial, const EmbeddedPicture& picture)
{
    dial.scale = picture.scale;
    dial.targetMark = picture.targetMark;
    dial.bandFrom = picture.bandFrom;
    dial.bandTo = picture.bandTo;
}

void showPictureOn (Dial& dial, const EmbeddedPicture& picture)
{
    showFaceOn (dial, picture);
    dial.needles = picture.needles;  // drawn at once, into the request's bitmap: nothing to repaint
}
}  // namespace

juce::Image drawMiniatureReference (VelmoraAudioProcessor& processor, EmbeddedViewState& view, int width, int height,
                                    float scale, double now)
{
    const ui::ScopedDrawing drawing;
    const auto& p = ui::palette();
    const auto picture = advanceEmbeddedView (processor, view, now, p);

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.fillAll (p.background);
        g.addTransform (juce::AffineTransform::scale (scale));

        const auto layout = embeddedLayout (juce::roundToInt ((float) width / scale), juce::roundToInt ((float) height / scale));
        if (! layout.dial.isEmpty())
        {
            Dial dial;
            dial.mini = true;
            showPictureOn (dial, picture);
            dial.setSize (layout.dial.getWidth(), layout.dial.getHeight());
            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (layout.dial.getPosition());
            g.reduceClipRegion (dial.getLocalBounds());
            dial.paintWith (g, p);
        }

        drawReadoutCaption (g, layout.text, picture.caption, p);
        drawReadoutValue (g, readoutAreas (layout.text).value, picture);
    }

    return image;
}

DrawnMiniature drawMiniature (VelmoraAudioProcessor& processor, EmbeddedViewState& view, int width, int height,
                              float scale, double now)
{
    const ui::ScopedDrawing drawing;
    const auto w = width, h = height;

    // One palette for the background, the dial and the readout, even if the
    // theme is switched while the host paints.
    const auto& p = ui::palette();
    const auto picture = advanceEmbeddedView (processor, view, now, p);

    const auto layout = embeddedLayout (juce::roundToInt ((float) w / scale), juce::roundToInt ((float) h / scale));
    if (view.dial == nullptr)
    {
        view.dial = std::make_shared<Dial>();
        view.dial->mini = true;
    }

    auto& dial = *view.dial;
    showFaceOn (dial, picture);
    dial.setSize (layout.dial.getWidth(), layout.dial.getHeight());

    // Everything in device pixels first, then in logical pixels: a scale that
    // does not divide the size would otherwise leave the last row or column
    // of the bitmap transparent.
    const auto toLogical = [&] (juce::Graphics& g) {
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setOrigin (layout.dial.getPosition());
        g.reduceClipRegion (dial.getLocalBounds());
    };

    const EmbeddedFaceCache::Key key { w, h, { scale, {} }, &p, { picture.scale, picture.targetMark, picture.bandFrom, picture.bandTo, picture.caption } };
    const auto& face = view.faces.faceFor (key, [&] (juce::Graphics& g) {
        g.fillAll (p.background);
        if (! layout.dial.isEmpty())
        {
            const juce::Graphics::ScopedSaveState saved (g);
            toLogical (g);
            dial.paintMiniStill (g, p);
        }

        g.addTransform (juce::AffineTransform::scale (scale));
        drawReadoutCaption (g, layout.text, picture.caption, p);
    });

    const auto& image = face.canvas;
    copyPixels (face.still.image(), image);
    {
        juce::Graphics g (image);

        if (! layout.dial.isEmpty())
        {
            showPictureOn (dial, picture);
            const juce::Graphics::ScopedSaveState saved (g);
            toLogical (g);
            dial.paintMiniNeedles (g, p);
        }

        g.addTransform (juce::AffineTransform::scale (scale));
        drawReadoutValue (g, readoutAreas (layout.text).value, picture);  // the caption is in the still picture
    }

    return { image, picture };
}
