#include "Dial.h"

#include "DialLayout.h"
#include "MeterScales.h"
#include "RowGradient.h"
#include "ScaleAngle.h"
#include "SignedText.h"
#include "look/ColourScaling.h"
#include "look/InterfaceText.h"
#include "look/Palette.h"
#include "shared/ScopedDrawing.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr float kMiniCorner = 3.0f;  // corner size of the miniature face
constexpr float kFullCorner = 6.0f;
constexpr float kMaxPixelScale = 4.0f;     // beyond it the full face is drawn directly
constexpr double kMaxStillPixels = 8.0e6;  // per kept image (32 MB); larger faces are drawn directly

// The full face's needles run from near the pivot to beyond the scale.
float needleInner (const display::DialLayout& l) { return 0.28f * l.radius; }
float needleOuter (const display::DialLayout& l) { return l.radius + 12.0f; }
float needleThickness (const display::DialLayout& l) { return l.hasReadouts ? 2.4f : 2.0f; }

/** Scales outside 0…6 are drawn as VU. */
int validScale (int scale) { return scale >= display::kScaleVu && scale <= display::kScaleEbuPlus18 ? scale : display::kScaleVu; }

juce::Path facePath (float w, float h, float cornerSize)
{
    juce::Path face;
    face.addRoundedRectangle (0.0f, 0.0f, w, h, cornerSize);
    return face;
}

/** Fills the rounded face with its gradient and clips everything after it to the face. */
void fillFace (juce::Graphics& g, const look::Palette& p, float w, float h, float cornerSize)
{
    const auto face = facePath (w, h, cornerSize);
    g.setGradientFill (look::faceGradient (p, h));
    g.fillPath (face);
    g.reduceClipRegion (face);
}

/** Clips to the rounded face, or to its rectangle where the clip keeps away
    from the rounded corners and the edges lie on device pixels: a rectangle
    clips faster, and there the two are the same. */
void clipToFace (juce::Graphics& g, float w, float h, float cornerSize, const DevicePlacement& device)
{
    const auto clip = g.getClipBounds().toFloat();
    const auto awayFromCorners = juce::Rectangle<float> (w, h).reduced (cornerSize, 0.0f).contains (clip)
        || juce::Rectangle<float> (w, h).reduced (0.0f, cornerSize).contains (clip);
    const auto onPixels = [] (float x) { return x == std::round (x); };
    const auto edges = device.bounds (w, h);

    if (awayFromCorners && onPixels (edges.getX()) && onPixels (edges.getY()) && onPixels (edges.getRight())
        && onPixels (edges.getBottom()))
        g.reduceClipRegion (juce::Rectangle<float> (w, h).getSmallestIntegerContainer());
    else
        g.reduceClipRegion (facePath (w, h, cornerSize));
}

void strokeArc (juce::Graphics& g, float cx, float cy, float radius, double from, double to,
                const juce::PathStrokeType& stroke)
{
    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, display::scaleAngle (from), display::scaleAngle (to), true);
    g.strokePath (arc, stroke);
}

/** The framework samples an edge's coverage more finely when the edge is
    steeper than 45°, so a line at 45° comes out one way or the other with
    the rounding of where it is drawn: a tick drawn in a kept image and the
    same tick drawn in the window would differ. Lines that close to 45° are
    turned by 0.01°, which moves their ends by a twentieth of a pixel. */
double awayFromDiagonals (double fraction)
{
    constexpr double hair = 1.0e-4;             // of the scale: 0.01°
    for (const auto diagonal : { 0.05, 0.95 })  // −45° and +45°
        if (std::abs (fraction - diagonal) < hair)
            return diagonal + hair;
    return fraction;
}

void drawRadial (juce::Graphics& g, float cx, float cy, double fraction, float from, float to, float thickness)
{
    const auto f = awayFromDiagonals (fraction);
    g.drawLine ({ display::scalePoint (cx, cy, from, f), display::scalePoint (cx, cy, to, f) }, thickness);
}

/** The needles, back to front, so that the primary needle lies on top. */
template <typename DrawNeedle>
void drawNeedles (const DialNeedles& n, const look::Palette& p, DrawNeedle&& draw)
{
    // A ghost resting on the needle would only thicken it.
    if (n.showGhost && n.ghost > n.needle + 0.002)
        draw (n.ghost, p.ghost);

    if (n.showMomentary)
        draw (n.momentary, p.ghost);

    if (n.showIntegrated)
        draw (n.integrated, p.integrated);

    if (n.showNeedle)
        draw (n.needle, p.needle);
}
}  // namespace

Dial::~Dial() = default;

void Dial::setReadouts (std::vector<Readout> newReadouts)
{
    if (newReadouts == readouts)
        return;

    const auto old = std::exchange (readouts, std::move (newReadouts));
    if (old.size() != readouts.size() || ! keptStillPartsFit())
    {
        repaint();
        return;
    }

    // Only numbers changed: each stays within its column, below the caption.
    const auto l = fullLayout();
    const auto c = display::readoutColumns (l, static_cast<int> (readouts.size()));
    const auto numbersTop = c.rowTop + c.captionHeight;
    for (size_t j = 0; j < readouts.size(); ++j)
        if (! (old[j] == readouts[j]))
            repaint (juce::Rectangle<float> (static_cast<float> (j) * c.columnWidth, numbersTop, c.columnWidth, l.height - numbersTop)
                         .getSmallestIntegerContainer());
}

// A dial that is not shown (the miniature's, which its owner paints at once
// on a host's thread) asks for no repaint: nothing would be repainted, and
// the framework's repaint belongs to the message thread.
bool Dial::setFace (const DialFace& newFace)
{
    if (! shownFace.set (newFace))
        return false;

    if (isVisible())
        repaint();
    return true;
}

void Dial::setNeedles (const DialNeedles& newNeedles)
{
    if (shownNeedles.set (newNeedles) && isVisible())
        repaintMoved();
}

void Dial::repaintMoved()
{
    if (! keptStillPartsFit())
    {
        repaint();
        return;
    }

    for (const auto& area : paintedNeedles)
        repaint (area);
    for (const auto& area : needleAreas (fullLayout()))
        repaint (area);
}

display::DialLayout Dial::fullLayout() const
{
    return display::fullDialLayout (static_cast<float> (getWidth()), static_cast<float> (getHeight()),
                                    ! readouts.empty(), readoutsHaveDetails());
}

Dial::StillKey Dial::stillKeyFor (const look::Palette& p, const DevicePlacement& device, const display::DialLayout& l) const
{
    auto face = shownFace;
    face.scale = validScale (face.scale);
    StillKey key { getWidth(), getHeight(), device, &p, { std::move (face), channelLabel, scaleLabel, {}, l.hasReadouts, l.hasDetails } };
    for (const auto& readout : readouts)
        key.shown.captions.add (readout.caption);
    return key;
}

/** Whether the next paint can reuse the kept images: a part of the dial repainted
    over them matches the rest. The scale factor is the last paint's: a new one
    repaints the whole window anyway. */
bool Dial::keptStillPartsFit() const
{
    return keepsStillParts && ! mini && stillFace.shows (stillKeyFor (look::palette(), stillFace.key().device, fullLayout()));
}

/** Each shown needle's bounds, with a pixel for the edge's smoothing, in the component. */
juce::RectangleList<int> Dial::needleAreas (const display::DialLayout& l) const
{
    juce::RectangleList<int> areas;
    const auto margin = 0.5f * needleThickness (l) + 1.0f;
    drawNeedles (shownNeedles, look::palette(), [&] (double value, juce::Colour) {
        const juce::Rectangle<float> line (display::scalePoint (l.cx, l.cy, needleInner (l), value),
                                           display::scalePoint (l.cx, l.cy, needleOuter (l), value));
        areas.addWithoutMerging (line.expanded (margin).getSmallestIntegerContainer().getIntersection (getLocalBounds()));
    });
    return areas;
}

void Dial::paint (juce::Graphics& g)
{
    const shared::ScopedDrawing drawing;
    // Read once: the theme may switch while a paint is under way, and one
    // frame must not mix two palettes.
    paintWith (g, look::palette());
}

void Dial::paintWith (juce::Graphics& g, const look::Palette& p)
{
    const juce::Graphics::ScopedSaveState saved (g);

    if (mini)
    {
        // One pass, the face's clip kept for the needles.
        drawMiniStill (g, p);
        paintMiniNeedles (g, p);
    }
    else
        paintFullFace (g, p);
}

void Dial::paintFullFace (juce::Graphics& g, const look::Palette& p)
{
    paintedNeedles = needleAreas (fullLayout());

    // Kept images only where they can be drawn 1:1 on device pixels and stay small.
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto devicePixels = (double) getWidth() * getHeight() * pixelScale * pixelScale;
    const auto usable = pixelScale > 0.0f && pixelScale <= kMaxPixelScale && getWidth() > 0 && getHeight() > 0
        && devicePixels <= kMaxStillPixels;

    if (keepsStillParts && usable)
        paintFullFaceFromStillParts (g, p, devicePlacementOf (*this, pixelScale));
    else
        paintFullFaceDirectly (g, p);
}

void Dial::paintFullFaceDirectly (juce::Graphics& g, const look::Palette& p)
{
    const auto l = display::fullDialLayout (static_cast<float> (getWidth()), static_cast<float> (getHeight()),
                                            ! readouts.empty(), readoutsHaveDetails());

    fillFace (g, p, l.width, l.height, kFullCorner);
    paintFullScale (g, p, l, validScale (shownFace.scale));
    paintFullNeedles (g, p, l);
    paintStrip (g, p, l);

    if (l.hasReadouts)
        paintReadoutValues (g, p, l);
}

void Dial::paintFullFaceFromStillParts (juce::Graphics& g, const look::Palette& p, const DevicePlacement& device)
{
    const auto l = fullLayout();
    const auto key = stillKeyFor (p, device, l);

    if (! stillFace.shows (key))
        drawStillParts (key, p, l);

    // The kept images are opaque rectangles: the face's outline and the
    // strip's top edge come from the clips they are drawn through, which
    // blend only the edge pixels. What moves is clipped as drawing directly
    // clips it: the needles' lower ends cross the bottom edge under the
    // strip, and that edge may cover only part of a row of device pixels.
    clipToFace (g, l.width, l.height, kFullCorner, device);
    stillFace.paint (g);
    paintFullNeedles (g, p, l);

    if (stillStrip.isValid())
        paintStripFromStillPart (g, p, l, device);

    if (l.hasReadouts)
        paintReadoutValues (g, p, l);
}

/** The kept strip covers the strip's whole rows of device pixels. A row its
    top edge covers only in part is filled as drawing directly fills it: the
    same rectangle blended over the face and needles. */
void Dial::paintStripFromStillPart (juce::Graphics& g, const look::Palette& p, const display::DialLayout& l,
                                    const DevicePlacement& device)
{
    const juce::Rectangle<float> strip (0.0f, l.stripTop, l.width, l.stripHeight);
    const auto top = l.stripTop * device.scale + device.phase.y;  // in device rows from the face's first
    if (top < (float) stillStripTop)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        const auto wholeRowsBegin = ((float) stillStripTop - device.phase.y) / device.scale;
        juce::Path partRow;  // its sides and top clear of the strip's, so that only the fill smooths them
        partRow.addRectangle (-1.0f, l.stripTop - 1.0f, l.width + 2.0f, wholeRowsBegin - l.stripTop + 1.0f);
        g.reduceClipRegion (partRow);
        g.setColour (p.strip);
        g.fillRect (strip);
    }

    const juce::Graphics::ScopedSaveState saved (g);
    juce::Path clip;
    clip.addRectangle (strip);
    g.reduceClipRegion (clip);
    stillStrip.paint (g, { 0, stillStripTop });
}

/** Draws the face and the strip as opaque rectangles, each covering every
    pixel of its image: the outline is left to the clips they are drawn through. */
void Dial::drawStillParts (const StillKey& key, const look::Palette& p, const display::DialLayout& l)
{
    const auto size = key.device.pixelsCovering (static_cast<float> (key.width), static_cast<float> (key.height));
    const auto w = size.x, h = size.y;
    const auto toDevice = key.device.toDevice();

    stillFace.redraw (key, w, h, [&] (juce::Image& image) {
        fillRows (image, gradientRows (look::faceGradient (p, l.height), toDevice, h));
        juce::Graphics g (image);
        g.addTransform (toDevice);
        paintFullScale (g, p, l, key.shown.face.scale);
    });

    // Only the strip's whole rows, from the first below its top edge.
    stillStripTop = juce::jlimit (0, h, (int) std::ceil (l.stripTop * key.device.scale + key.device.phase.y));
    if (h <= stillStripTop)
    {
        stillStrip.releaseResources();
        return;
    }

    stillStrip.redraw (key, w, h - stillStripTop, [&] (juce::Image& image) {
        juce::Graphics g (image);
        g.fillAll (p.strip);
        g.addTransform (toDevice.translated (0.0f, (float) -stillStripTop));
        paintStrip (g, p, l);
    });
}

void Dial::paintFullNeedles (juce::Graphics& g, const look::Palette& p, const display::DialLayout& l) const
{
    drawNeedles (shownNeedles, p, [&] (double value, juce::Colour colour) {
        g.setColour (colour);
        drawRadial (g, l.cx, l.cy, value, needleInner (l), needleOuter (l), needleThickness (l));
    });
}

/** The strip's background and its fixed texts: drawn over the needles' lower ends. */
void Dial::paintStrip (juce::Graphics& g, const look::Palette& p, const display::DialLayout& l) const
{
    g.setColour (p.strip);
    g.fillRect (juce::Rectangle<float> (0.0f, l.stripTop, l.width, l.stripHeight));

    if (l.hasReadouts)
        paintReadoutCaptions (g, p, l);
    else
        paintStripLabels (g, p, l);
}

void Dial::paintFullScale (juce::Graphics& g, const look::Palette& p, const display::DialLayout& l, int shown) const
{
    const auto w = l.width, R = l.radius, cx = l.cx, cy = l.cy, L = l.labelRadius;

    if (! display::isLoudness (shown))
    {
        g.setColour (p.overload);
        strokeArc (g, cx, cy, R + 4.0f, display::overloadStart (shown), 1.0, juce::PathStrokeType (5.0f));
    }

    paintTarget (g, p, cx, cy, R, 5.0f, l.majorTick + 4.0f, 2.4f);

    g.setColour (p.accent);
    strokeArc (g, cx, cy, R, 0.0, 1.0, juce::PathStrokeType (1.2f));

    // The signed labels are the widest; without readouts the face is small.
    const auto wideLabels = shown == display::kScalePpmEbu || shown == display::kScalePpmDin || display::isRelative (shown);
    const auto labelFont = l.hasReadouts ? bold (14.0f) : bold (wideLabels ? 10.0f : 11.0f);
    g.setFont (labelFont);

    for (const auto& mark : display::marksOf (shown))
    {
        const auto f = display::fractionOf (shown, mark.value);
        g.setColour (mark.red ? p.overload : p.accent);

        if (mark.label == nullptr)
        {
            drawRadial (g, cx, cy, f, R, R + l.minorTick, 1.0f);
            continue;
        }

        drawRadial (g, cx, cy, f, R, R + l.majorTick, l.hasReadouts ? 1.8f : 1.4f);
        const auto at = display::scalePoint (cx, cy, L, f);
        g.drawText (withMinusSign (juce::String::fromUTF8 (mark.label)),
                    juce::Rectangle<float> (at.x - 20.0f, at.y - 9.0f, 40.0f, 18.0f),
                    juce::Justification::centred, true);
    }

    // VU and LUFS print magnitudes only: one minus sign at the left end,
    // and for VU a plus sign at the right end.
    if (shown == display::kScaleVu || shown == display::kScaleLufs)
    {
        const auto at = shown == display::kScaleVu ? juce::Point<float> (cx - L * 0.68098348f, cy - L * 0.73229879f)
                                                   : display::scalePoint (cx, cy, L, 0.0);
        g.setColour (p.accent);
        g.drawText (kMinus, juce::Rectangle<float> (at.x - 20.0f, at.y + 2.0f, 16.0f, 16.0f),
                    juce::Justification::centred, true);
    }

    if (shown == display::kScaleVu)
    {
        const auto at = display::scalePoint (cx, cy, L, 1.0);
        g.setColour (p.overload);
        g.drawText ("+", juce::Rectangle<float> (at.x + 4.0f, at.y + 2.0f, 16.0f, 16.0f),
                    juce::Justification::centred, true);
    }

    const auto nameY = l.hasReadouts ? l.stripTop - 84.0f : cy - 0.62f * R - 12.0f;
    g.setColour (p.accent);

    if (shownFace.scaleName.isNotEmpty())
    {
        // A scale and its target: longer, in a smaller size.
        g.setFont (juce::Font (juce::FontOptions (l.hasReadouts ? 17.0f : 14.0f).withStyle ("Bold"))
                       .withExtraKerningFactor (0.06f));
        g.drawText (shownFace.scaleName, juce::Rectangle<float> (0.0f, nameY, w, 26.0f), juce::Justification::centred, true);
        return;
    }

    g.setFont (juce::Font (juce::FontOptions (l.hasReadouts ? 22.0f : 20.0f).withStyle ("Bold"))
                   .withExtraKerningFactor (0.12f));
    g.drawText (shown == display::kScaleVu ? "VU" : display::isLoudness (shown) ? "LUFS"
                                                                                : "PPM",
                juce::Rectangle<float> (0.0f, nameY, w, 26.0f), juce::Justification::centred, true);
}

/** The tolerance band just outside the arc, where VU and PPM draw their
    overload zone, and the target's mark across the arc. */
void Dial::paintTarget (juce::Graphics& g, const look::Palette& p, float cx, float cy, float radius, float bandWidth,
                        float markLength, float markThickness) const
{
    const auto from = juce::jlimit (0.0, 1.0, shownFace.bandFrom), to = juce::jlimit (0.0, 1.0, shownFace.bandTo);
    g.setColour (p.target);

    if (to > from)
        strokeArc (g, cx, cy, radius + 0.8f * bandWidth, from, to, juce::PathStrokeType (bandWidth));

    if (shownFace.targetMark >= 0.0 && shownFace.targetMark <= 1.0)
        drawRadial (g, cx, cy, shownFace.targetMark, radius - 0.5f * markLength, radius + markLength, markThickness);
}

void Dial::paintStripLabels (juce::Graphics& g, const look::Palette& p, const display::DialLayout& l) const
{
    const juce::Rectangle<float> row (12.0f, l.stripTop, juce::jmax (l.width - 24.0f, 0.0f), l.stripHeight);
    g.setFont (bold (11.0f));
    g.setColour (p.text);
    g.drawText (channelLabel, row, juce::Justification::centredLeft, true);
    g.setColour (p.dimText);
    g.drawText (scaleLabel, row, juce::Justification::centredRight, true);
}

void Dial::paintReadoutCaptions (juce::Graphics& g, const look::Palette& p, const display::DialLayout& l) const
{
    const auto count = static_cast<int> (readouts.size());
    const auto c = display::readoutColumns (l, count);
    g.setFont (bold (10.0f));

    for (int j = 0; j < count; ++j)
    {
        const auto x0 = static_cast<float> (j) * c.columnWidth;

        if (j > 0)
        {
            g.setColour (p.dimText.withAlpha (0.35f));
            g.drawVerticalLine (static_cast<int> (x0), l.stripTop + 8.0f, l.height - 8.0f);
        }

        g.setColour (p.dimText);
        g.drawText (readouts[static_cast<size_t> (j)].caption,
                    juce::Rectangle<float> (x0 + 14.0f, c.rowTop, c.textWidth, c.captionHeight),
                    juce::Justification::centredLeft, true);
    }
}

Dial::ReadoutText Dial::readoutText (size_t column) const
{
    return readoutText (fullLayout(), column);
}

/** The number at its full height where it leaves room for its unit; a longer
    one, as far from 0 as a reading can go, at the height that does. */
Dial::ReadoutText Dial::readoutText (const display::DialLayout& l, size_t column) const
{
    constexpr float fullHeight = 19.0f, smallestHeight = 10.0f, unitGap = 7.0f;
    const auto c = display::readoutColumns (l, static_cast<int> (readouts.size()));
    const auto& readout = readouts.at (column);
    const auto tx = static_cast<float> (column) * c.columnWidth + 14.0f;
    const auto valueTop = c.rowTop + c.captionHeight;
    const auto valueHeight = c.rowHeight - c.captionHeight - c.detailHeight;

    const auto room = c.textWidth - unitGap - (readout.unit.isEmpty() ? 0.0f : unitWidths.of (readout.unit));
    auto height = fullHeight;
    auto valueWidth = valueWidths.of (readout.value);
    // Twice: the width is not quite in proportion to the height.
    for (int pass = 0; pass < 2 && valueWidth > room && height > smallestHeight; ++pass)
    {
        height = juce::jmax (smallestHeight, height * room / valueWidth);
        valueWidth = juce::GlyphArrangement::getStringBounds (valueFont.withHeight (height), readout.value).getWidth();
    }

    const auto ux = tx + valueWidth + unitGap;
    return { juce::Rectangle<float> (tx, valueTop, juce::jmax (valueWidth + 2.0f, 0.0f), valueHeight), height,
             juce::Rectangle<float> (ux, valueTop, juce::jmax (tx + c.textWidth - ux, 0.0f), valueHeight) };
}

void Dial::paintReadoutValues (juce::Graphics& g, const look::Palette& p, const display::DialLayout& l) const
{
    const auto c = display::readoutColumns (l, static_cast<int> (readouts.size()));

    for (size_t j = 0; j < readouts.size(); ++j)
    {
        const auto& readout = readouts[j];
        const auto text = readoutText (l, j);
        g.setColour (readout.colour);
        g.setFont (valueFont.withHeight (text.valueHeight));
        g.drawText (readout.value, text.value, juce::Justification::centredLeft, true);

        g.setColour (p.dimText);
        g.setFont (unitFont);
        g.drawText (readout.unit, text.unit, juce::Justification::centredLeft, true);

        if (c.detailHeight > 0.0f)
            paintDetail (g, p, readout, { text.value.getX(), text.value.getBottom(), c.textWidth, c.detailHeight });
    }
}

void Dial::paintDetail (juce::Graphics& g, const look::Palette& p, const Readout& readout, juce::Rectangle<float> line) const
{
    const auto captionFont = bold (10.0f);
    const auto captionWidth = detailCaptionWidths.of (readout.detailCaption);
    g.setColour (p.dimText);
    g.setFont (captionFont);
    g.drawText (readout.detailCaption, line.withWidth (juce::jmin (captionWidth + 2.0f, line.getWidth())),
                juce::Justification::centredLeft, true);

    const auto gap = readout.detailCaption.isEmpty() ? 0.0f : 6.0f;
    g.setColour (readout.detailColour);
    g.setFont (bold (13.0f));
    g.drawText (readout.detail, line.withTrimmedLeft (juce::jmin (captionWidth + gap, line.getWidth())),
                juce::Justification::centredLeft, true);
}

bool Dial::readoutsHaveDetails() const
{
    return std::any_of (readouts.begin(), readouts.end(), [] (const Readout& r) { return r.hasDetail(); });
}

juce::String Dial::getTooltip()
{
    return tooltipAt (getMouseXYRelative());
}

juce::String Dial::tooltipAt (juce::Point<int> point) const
{
    if (mini || readouts.empty())
        return {};

    const auto l = display::fullDialLayout (static_cast<float> (getWidth()), static_cast<float> (getHeight()), true,
                                            readoutsHaveDetails());
    if (static_cast<float> (point.y) < l.stripTop)
        return {};

    const auto count = static_cast<int> (readouts.size());
    const auto column = juce::jlimit (0, count - 1, static_cast<int> (static_cast<float> (point.x) / display::readoutColumns (l, count).columnWidth));
    return readouts[static_cast<size_t> (column)].tooltip;
}

void Dial::paintMiniStill (juce::Graphics& g, const look::Palette& p) const
{
    const juce::Graphics::ScopedSaveState saved (g);
    drawMiniStill (g, p);
}

void Dial::drawMiniStill (juce::Graphics& g, const look::Palette& p) const
{
    const auto shown = validScale (shownFace.scale);
    const auto l = display::miniDialLayout (static_cast<float> (getWidth()), static_cast<float> (getHeight()));
    const auto R = l.radius, cx = l.cx, cy = l.cy, s = l.s;

    fillFace (g, p, l.width, l.height, kMiniCorner);

    if (! display::isLoudness (shown))
    {
        g.setColour (p.overload);
        strokeArc (g, cx, cy, R + 1.5f * s, display::overloadStart (shown), 1.0, juce::PathStrokeType (2.5f * s));
    }

    paintTarget (g, p, cx, cy, R, 2.5f * s, 5.0f * s, 1.4f * s);

    g.setColour (p.accent);
    strokeArc (g, cx, cy, R, 0.0, 1.0, juce::PathStrokeType (0.9f * s));

    // One path per colour: the host asks for many small paints, and each
    // separate line would be rasterised on its own.
    juce::Path ticks[2];
    for (const auto& mark : display::marksOf (shown))
    {
        if (mark.label == nullptr)
            continue;

        const auto f = display::fractionOf (shown, mark.value);
        ticks[mark.red ? 1 : 0].addLineSegment ({ display::scalePoint (cx, cy, R, f), display::scalePoint (cx, cy, R + 3.5f * s, f) },
                                                0.9f * s);
    }
    g.setColour (p.accent);
    g.fillPath (ticks[0]);
    g.setColour (p.overload);
    g.fillPath (ticks[1]);
}

void Dial::paintMiniNeedles (juce::Graphics& g, const look::Palette& p) const
{
    const auto l = display::miniDialLayout (static_cast<float> (getWidth()), static_cast<float> (getHeight()));
    const auto R = l.radius, cx = l.cx, cy = l.cy, s = l.s;

    drawNeedles (shownNeedles, p, [&] (double value, juce::Colour colour) {
        g.setColour (colour);
        drawRadial (g, cx, cy, value, 0.35f * R, R + 4.0f * s, 1.4f * s);
    });
}
