// The kept images (display/KeptImage.h) as the dial keeps its still parts
// in them: drawn on the device's pixels for where the dial's origin falls,
// they give the picture drawn at once, and they are drawn again only when
// what they show changes.

#include "DialChanges.h"
#include "display/Dial.h"
#include "display/MeterScales.h"
#include "display/SignedText.h"
#include "look/Palette.h"
#include "support/PixelProbe.h"
#include "support/RepaintedArea.h"
#include "support/reference/DialReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
/** The dial painted as the window paints it, at `pixelScale` device pixels per
    component pixel, into a backing image of the format given: an opaque window
    paints into RGB, one with an alpha channel into ARGB. */
juce::Image paintAtScale (Dial& dial, const look::Palette& palette, float pixelScale,
                          juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Image image (format, (int) std::ceil ((float) dial.getWidth() * pixelScale),
                       (int) std::ceil ((float) dial.getHeight() * pixelScale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (palette.background);
    g.addTransform (juce::AffineTransform::scale (pixelScale));
    dial.paintWith (g, palette);
    return image;
}

/** The dial painted inside a window, at `origin` in the window's top-level
    component, with the window's pixels as the device's: at a scale that puts
    the origin between device pixels, as the window at 75 % or 137 % does. */
juce::Image paintInWindow (Dial& dial, juce::Point<int> origin, float pixelScale,
                           juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Component window;
    window.setSize (origin.x + dial.getWidth(), origin.y + dial.getHeight());
    window.addAndMakeVisible (dial);
    dial.setTopLeftPosition (origin);

    juce::Image image (format, (int) std::ceil ((float) window.getWidth() * pixelScale),
                       (int) std::ceil ((float) window.getHeight() * pixelScale), true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.fillAll (look::palette().background);
        g.addTransform (juce::AffineTransform::scale (pixelScale));
        window.paintEntireComponent (g, true);
    }
    window.removeChildComponent (&dial);
    return image;
}

DialNeedles movedTo (DialNeedles needles, double at)
{
    needles.needle = at;
    needles.ghost = at + 0.2;
    needles.momentary = 1.0 - at;
    needles.integrated = 0.5 * at;
    return needles;
}

void moveNeedles (Dial& dial, double at) { dial.setNeedles (movedTo (dial.needles(), at)); }

DialNeedles withoutGhost (DialNeedles needles)
{
    needles.showGhost = false;
    return needles;
}

// The window keeps the face and the strip in images and draws the needles and
// numbers between and over them: the picture must be the one drawn at once,
// with the strip still covering the needles' lower ends.
TEST (DialStillParts, PaintTheSamePictureAsDrawingEverything)
{
    const auto& p0 = kLight;
    const std::vector<Dial::Readout> withDetail {
        { "SHORT-TERM", signedText (-14.2, false), "LUFS", p0.needle, "MAX", signedText (-9.1, false), p0.text },
        { "TRUE PEAK", signedText (-0.4, false), "dBTP", p0.overload },
    };
    const std::vector<Dial::Readout> plain { { "TRUE PEAK", signedText (-3.4, false), "dBTP", p0.text } };

    // Where the window puts the dial: its origin on a device pixel or between two.
    struct Placement
    {
        float pixelScale;
        juce::Point<int> origin;
    };
    const Placement placements[] { { 1.0f, {} }, { 1.25f, {} }, { 2.0f, {} }, { 0.75f, { 12, 46 } }, { 1.25f, { 12, 46 } }, { 1.37f, { 12, 52 } }, { 2.0f, { 12, 46 } } };
    // The renderer rounds the same shape a little differently at another place
    // on the device: drawn away from the origin, kept and direct differ by up to 2/255.
    const auto tolerance = [] (juce::Point<int> origin) { return origin.isOrigin() ? 1 : 2; };

    for (const auto light : { true, false })
        for (int scale = display::kScaleVu; scale <= display::kScaleEbuPlus18; ++scale)
            for (const auto* strip : { (const std::vector<Dial::Readout>*) nullptr, &plain, &withDetail })
                for (const auto& [pixelScale, origin] : placements)
                {
                    look::setLightThemeForThisProcess (light);
                    Dial kept, direct;
                    DialReference::drawEverythingDirectly (direct, true);
                    for (auto* d : { &kept, &direct })
                    {
                        d->setSize (strip == nullptr ? 300 : 616, strip == nullptr ? 200 : 236);
                        changeNeedles (*d, [] (DialNeedles& n) { n.showGhost = n.showMomentary = n.showIntegrated = true; });
                        d->channelLabel = "L";
                        d->scaleLabel = "EBU";
                        d->setFace (scale >= display::kScaleLufs ? DialFace { scale, 0.62, 0.6, 0.64, juce::String::fromUTF8 ("LU +9 \xc2\xb7 EBU R128 \xe2\x88\x92"
                                                                                                                              "23") }
                                                                 : DialFace { scale });
                        if (strip != nullptr)
                            d->readouts = *strip;
                    }

                    const auto where = "scale " + std::to_string (scale) + " at " + std::to_string (pixelScale) + " from "
                        + origin.toString().toStdString() + (light ? " light " : " dark ")
                        + std::to_string (strip == nullptr ? 0 : strip->size());
                    for (const auto at : { 0.1, 0.55, 1.2 })  // the second and third paints reuse the kept images
                        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
                        {
                            moveNeedles (kept, at);
                            moveNeedles (direct, at);
                            EXPECT_LE (probe::largestChannelDifference (paintInWindow (kept, origin, pixelScale, format),
                                                                        paintInWindow (direct, origin, pixelScale, format)),
                                       tolerance (origin))
                                << where << " needle " << at << (format == juce::Image::RGB ? " RGB" : " ARGB");
                        }
                    EXPECT_EQ (kept.stillDrawCount(), 1) << where;
                }

    look::setLightThemeForThisProcess (false);
}

TEST (DialStillParts, AreDrawnAgainOnlyWhenWhatTheyShowChanges)
{
    Dial dial;
    dial.setSize (300, 200);
    dial.scaleLabel = "VU";
    const auto paint = [&dial] (const look::Palette& palette, float pixelScale) {
        paintAtScale (dial, palette, pixelScale);
        return dial.stillDrawCount();
    };

    EXPECT_EQ (paint (kLight, 1.0f), 1);
    moveNeedles (dial, 0.7);
    dial.setReadouts ({});
    EXPECT_EQ (paint (kLight, 1.0f), 1);  // needles move over the kept images

    const std::vector<std::pair<std::function<void()>, const char*>> changes {
        { [&] { changeFace (dial, [&] (DialFace& face) { face.scale = display::kScalePpmBbc; }); }, "scale" },
        { [&] { dial.scaleLabel = "BBC"; }, "label" },
        { [&] { changeFace (dial, [&] (DialFace& face) { face.scale = display::kScaleEbuPlus9; }); }, "relative scale" },
        { [&] { changeFace (dial, [&] (DialFace& face) { face.targetMark = 0.5; }); }, "target mark" },
        { [&] { changeFace (dial, [&] (DialFace& face) { face.bandTo = 0.6; }); }, "tolerance band" },
        { [&] { changeFace (dial, [&] (DialFace& face) { face.scaleName = "LU +9"; }); }, "scale name" },
        { [&] { dial.setSize (320, 200); }, "size" },
        { [&] { dial.setReadouts ({ { "TRUE PEAK", "1.0", "dBTP", kLight.text } }); }, "readouts" },
        { [&] { dial.setReadouts ({ { "PEAK", "1.0", "dBTP", kLight.text } }); }, "caption" },
    };
    auto expected = 1;
    for (const auto& [change, what] : changes)
    {
        change();
        EXPECT_EQ (paint (kLight, 1.0f), ++expected) << what;
    }

    // A new number in the same column is drawn over the kept strip.
    dial.setReadouts ({ { "PEAK", "-3.0", "dBTP", kLight.overload } });
    EXPECT_EQ (paint (kLight, 1.0f), expected);

    EXPECT_EQ (paint (kDark, 1.0f), ++expected);  // theme
    EXPECT_EQ (paint (kDark, 2.0f), ++expected);  // scale factor
    EXPECT_EQ (paint (kDark, 2.0f), expected);

    // Scale factors it cannot keep images for are drawn directly.
    EXPECT_EQ (paint (kDark, 8.0f), expected);
}

// The window repaints only what the dial asks for after a change: painted over
// the previous frame, that part must complete the picture drawn whole, and a
// needle's move must not ask for the whole dial.
TEST (DialStillParts, RepaintOnlyWhatMovedAndCompleteThePicture)
{
    const auto column = [] (const char* caption, double value, double detail) {
        return Dial::Readout { caption, signedText (value, false), "LUFS", kLight.needle, "MAX", signedText (detail, false), kLight.text };
    };

    for (const auto light : { true, false })
        for (const auto pixelScale : { 1.0f, 2.0f })
            for (const auto withReadouts : { false, true })
            {
                look::setLightThemeForThisProcess (light);
                const auto& palette = look::palette();
                Dial dial;
                dial.setSize (withReadouts ? 616 : 300, withReadouts ? 236 : 200);
                dial.setVisible (true);
                changeFace (dial, [&] (DialFace& face) { face.scale = withReadouts ? display::kScaleLufs : display::kScaleVu; });
                changeNeedles (dial, [&] (DialNeedles& n) { n.showGhost = n.showMomentary = n.showIntegrated = true; });
                dial.channelLabel = "L";
                dial.scaleLabel = "VU";
                if (withReadouts)
                    dial.setReadouts ({ column ("SHORT-TERM", -14.2, -9.1), column ("INTEGRATED", -23.0, -20.0) });
                moveNeedles (dial, 0.3);

                auto* repainted = new RepaintedArea();
                repainted->all = dial.getLocalBounds();
                dial.setCachedComponentImage (repainted);  // the dial owns it
                auto frame = paintAtScale (dial, palette, pixelScale);

                // Each change with whether it may leave most of the dial alone.
                std::vector<std::tuple<const char*, std::function<void()>, bool>> steps {
                    { "needles move", [&] { dial.setNeedles (movedTo (dial.needles(), 0.34)); }, true },
                    { "ghost hides", [&] { dial.setNeedles (withoutGhost (dial.needles())); }, true },
                };
                if (withReadouts)
                {
                    steps.push_back ({ "numbers change", [&] { dial.setReadouts ({ column ("SHORT-TERM", -13.0, -9.1), column ("INTEGRATED", -23.0, -19.5) }); }, true });
                    steps.push_back ({ "caption changes", [&] { dial.setReadouts ({ column ("MOMENTARY", -13.0, -9.1), column ("INTEGRATED", -23.0, -19.5) }); }, false });
                }
                else
                    steps.push_back ({ "label changes", [&] { dial.channelLabel = "R"; dial.repaintMoved(); }, false });

                for (const auto& [what, change, partly] : steps)
                {
                    const auto where = std::string (what) + (light ? " light" : " dark") + " at " + std::to_string (pixelScale)
                        + (withReadouts ? " with readouts" : "");
                    repainted->region.clear();
                    change();

                    {
                        // As a window clips: the asked-for area in whole device pixels.
                        juce::RectangleList<int> devicePixels;
                        for (const auto& r : repainted->region)
                            devicePixels.add ((r.toFloat() * pixelScale).getSmallestIntegerContainer());
                        juce::Graphics g (frame);
                        g.reduceClipRegion (devicePixels);
                        g.addTransform (juce::AffineTransform::scale (pixelScale));
                        g.fillAll (palette.background);  // the window's paint under the dial
                        dial.paintWith (g, palette);
                    }

                    Dial whole;
                    DialReference::drawEverythingDirectly (whole, true);
                    whole.setSize (dial.getWidth(), dial.getHeight());
                    whole.setFace (dial.face());
                    whole.setNeedles (dial.needles());
                    whole.channelLabel = dial.channelLabel;
                    whole.scaleLabel = dial.scaleLabel;
                    whole.readouts = dial.readouts;
                    EXPECT_LE (probe::largestChannelDifference (frame, paintAtScale (whole, palette, pixelScale)), 1) << where;

                    auto area = 0;
                    for (const auto& r : repainted->region)
                        area += r.getWidth() * r.getHeight();
                    if (partly)
                    {
                        EXPECT_LT (area, dial.getWidth() * dial.getHeight() / 3) << where;
                    }
                }
            }

    look::setLightThemeForThisProcess (true);
}

}  // namespace
