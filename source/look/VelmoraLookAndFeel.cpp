/*
 * Draws the stock controls in the current palette. Colour-table entries are copied from the
 * palette only by refresh, so they keep the old theme until refresh runs again, while the draw
 * methods read look::palette() on every paint. Toggled-on buttons invert their body and label, the
 * knob is laid out by knobGeometry, and tooltip sizing and drawing both rebuild the same
 * tipLayout.
 */
#include "VelmoraLookAndFeel.h"

#include "ColourScaling.h"
#include "InterfaceText.h"
#include "KnobGeometry.h"
#include "Palette.h"

namespace
{
// A clockwise arc on the knob's radius between two angles measured from twelve o'clock, begun as a
// new subpath.
juce::Path knobArc (const look::KnobGeometry& k, float from, float to)
{
    juce::Path arc;
    arc.addCentredArc (k.centre.x, k.centre.y, k.radius, k.radius, 0.0f, from, to, true);
    return arc;
}
}  // namespace

VelmoraLookAndFeel::VelmoraLookAndFeel()
{
    // Fills the colour table at once so that controls get the theme before their first paint.
    refresh();
}

VelmoraLookAndFeel::~VelmoraLookAndFeel() = default;

void VelmoraLookAndFeel::refresh()
{
    const auto& p = look::palette();
    setColour (juce::Label::textColourId, p.text);
    setColour (juce::TextButton::textColourOffId, p.text);
    setColour (juce::TextEditor::backgroundColourId, p.control);
    setColour (juce::TextEditor::textColourId, p.text);
    setColour (juce::TextEditor::outlineColourId, p.control.brighter (0.3f));
    setColour (juce::TextEditor::focusedOutlineColourId, p.text.withAlpha (0.5f));
    setColour (juce::AlertWindow::backgroundColourId, p.panel);
    setColour (juce::AlertWindow::textColourId, p.text);
    setColour (juce::AlertWindow::outlineColourId, p.control);

    // Menus and the bar-style level field, in the window's colours rather
    // than the framework's dark defaults, which stand out in the light theme.
    setColour (juce::PopupMenu::backgroundColourId, p.panel);
    setColour (juce::PopupMenu::textColourId, p.text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, p.control.brighter (0.15f));
    setColour (juce::PopupMenu::highlightedTextColourId, p.text);
    setColour (juce::Slider::backgroundColourId, p.control);
    // drawLinearSlider fills a bar with this colour up to its value.
    setColour (juce::Slider::trackColourId, p.accent.withAlpha (0.3f));
    setColour (juce::Slider::textBoxTextColourId, p.text);
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxHighlightColourId, p.accent.withAlpha (0.4f));
}

void VelmoraLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto& p = look::palette();
    const auto on = button.getToggleState();
    // A toggled-on button takes the text colour as its body, and drawButtonText then gives its
    // label the background colour, inverting it.
    auto body = on ? p.text : p.control;

    // Disabled wins over pressed and hover, and a toggled-on button is never lightened on hover.
    if (! button.isEnabled())
        body = body.withAlpha (on ? 0.55f : 0.4f);
    else if (shouldDrawButtonAsDown)
        body = look::scaledRgb (body, 0.8695652);  // 1 / 1.15
    else if (shouldDrawButtonAsHighlighted && ! on)
        body = body.brighter (0.15f);

    g.setColour (body);
    // Inset by one pixel on each side; jmax keeps the size from going negative on a button under 2
    // px.
    g.fillRoundedRectangle (1.0f, 1.0f,
                            static_cast<float> (juce::jmax (button.getWidth() - 2, 0)),
                            static_cast<float> (juce::jmax (button.getHeight() - 2, 0)),
                            2.0f);
}

juce::Font VelmoraLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return bold (11.0f);
}

// A box's buttons stand in one row: with a narrow margin around each text,
// the About box's five stay narrower than the 640-pixel window it opens over.
juce::Array<int> VelmoraLookAndFeel::getWidthsForTextButtons (juce::AlertWindow&, const juce::Array<juce::TextButton*>& buttons)
{
    constexpr int kMargin = 10;  // each side of the text
    juce::Array<int> widths;

    for (auto* button : buttons)
        widths.add (juce::GlyphArrangement::getStringWidthInt (getTextButtonFont (*button, getAlertWindowButtonHeight()),
                                                               button->getButtonText())
                    + 2 * kMargin);

    return widths;
}

void VelmoraLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto& p = look::palette();
    const auto on = button.getToggleState();
    // When off, findColour lets a button's own textColourOffId override the theme text colour that
    // refresh put in the table.
    auto colour = on ? p.background : button.findColour (juce::TextButton::textColourOffId);

    // A disabled button that is toggled on keeps the background colour on its faded body.
    if (! button.isEnabled() && ! on)
        colour = p.dimText.withAlpha (0.6f);

    g.setColour (colour);
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

// A bar (the custom target's level) has a button's body, filled from the
// left up to its value; other styles are drawn as the framework draws them.
void VelmoraLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                           juce::Slider& slider)
{
    if (! slider.isBar())
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    // Uses the slider's whole bounds, not the x, y, width and height passed in.
    const auto body = slider.getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (look::palette().control);
    g.fillRoundedRectangle (body, 2.0f);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    // sliderPos is a pixel position; clamping keeps the fill inside the body, so a position left
    // of it gives an empty fill.
    g.fillRoundedRectangle (body.withRight (juce::jlimit (body.getX(), body.getRight(), sliderPos)), 2.0f);
}

void VelmoraLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPosProportional, float rotaryStartAngle,
                                           float rotaryEndAngle, juce::Slider& slider)
{
    const auto& p = look::palette();
    const auto k = look::knobGeometry ({ x, y, width, height }, sliderPosProportional, rotaryStartAngle, rotaryEndAngle);
    const auto enabled = slider.isEnabled();
    // A disabled knob's value arc, body and pointer are drawn at 30 % alpha.
    const auto alpha = enabled ? 1.0f : 0.3f;
    const auto hover = enabled && slider.isMouseOverOrDragging();
    const juce::PathStrokeType stroke (k.lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // The track stays at full strength so that a disabled knob still shows its range.
    g.setColour (p.control);
    g.strokePath (knobArc (k, rotaryStartAngle, rotaryEndAngle), stroke);

    // Skips a value arc shorter than a hundredth of a radian, as at the minimum.
    if (k.angle - rotaryStartAngle > 0.01f)
    {
        g.setColour (p.accent.withMultipliedAlpha (alpha));
        g.strokePath (knobArc (k, rotaryStartAngle, k.angle), stroke);
    }

    g.setColour ((hover ? p.control.brighter (0.12f) : p.control).withMultipliedAlpha (alpha));
    g.fillEllipse (k.centre.x - k.bodyRadius, k.centre.y - k.bodyRadius, 2.0f * k.bodyRadius, 2.0f * k.bodyRadius);

    g.setColour (p.text.withMultipliedAlpha (alpha));
    g.drawLine ({ k.pointerStart, k.pointerEnd }, k.pointerThickness);
}

juce::Rectangle<int> VelmoraLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                           juce::Rectangle<int> parentArea)
{
    const auto layout = tipLayout (tipText);
    // Rounded up so that the wrapped text is never cut off by the box.
    const auto tw = static_cast<int> (std::ceil (layout.getWidth()));
    const auto th = static_cast<int> (std::ceil (layout.getHeight()));

    // The box opens away from the nearer edges, clear of the mouse pointer.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - tw - 32 : screenPos.x + 24;
    // A pointer at y 500 in the lower half, with text 40 high, puts the box top at 500 - 40 - 20 =
    // 440, so the 54-pixel box ends at 494, above the pointer.
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - th - 20 : screenPos.y + 6;

    // Adds 10 px on the left and right and 7 px above and below the text, the insets drawTooltip
    // uses; constrainedWithin then shifts the box back inside the parent area.
    return juce::Rectangle<int> (x, y, tw + 20, th + 14).constrainedWithin (parentArea);
}

void VelmoraLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto& p = look::palette();

    g.setColour (p.control.brighter (0.08f));
    // Fills the whole component; the outline is inset half a pixel so that its 1-pixel stroke
    // lands on whole pixels.
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height), 3.0f);

    g.setColour (p.dimText);
    g.drawRoundedRectangle (0.5f, 0.5f,
                            static_cast<float> (juce::jmax (width - 1, 0)),
                            static_cast<float> (juce::jmax (height - 1, 0)),
                            3.0f, 1.0f);

    // Rebuilds the layout from the text rather than keeping the one from getTooltipBounds; both
    // use the same font and wrap width, so the text fits.
    tipLayout (text).draw (g, { 10.0f, 7.0f, static_cast<float> (juce::jmax (width - 20, 0)), static_cast<float> (juce::jmax (height - 14, 0)) });
}
