/*
 * Tests the look layer: the palette tables, the themed emblem, and how buttons, knobs, tooltips
 * and the title button are drawn. The Themed fixture sets the global theme from its bool parameter
 * before each test and puts it back to dark afterwards, so each TEST_P runs once per theme and p()
 * reads whichever palette is current. Drawing tests paint into images through probe::render and
 * compare chosen pixels against palette colours. Most compare within a small tolerance, because
 * antialiasing and blending move values by a few units.
 */
#include "look/Emblem.h"
#include "look/InterfaceText.h"
#include "look/KnobGeometry.h"
#include "look/Palette.h"
#include "look/TitleButton.h"
#include "look/VelmoraLookAndFeel.h"
#include "support/PixelProbe.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

namespace
{

// The parameter is true for the light theme and false for the dark one.
struct Themed : ::testing::TestWithParam<bool>
{
    void SetUp() override { look::setLightTheme (GetParam()); }
    // Resetting to dark keeps a test that leaves light on, or flips it as RefreshFollowsTheTheme
    // does, from changing the theme seen by the tests after it.
    void TearDown() override { look::setLightTheme (false); }
    // Calls look::palette() on every use rather than caching it, so it follows a theme change made
    // in the middle of a test.
    static const look::Palette& p() { return look::palette(); }
};

// The name generator gives the instances the suffixes "dark" and "light" instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P (BothThemes, Themed, ::testing::Values (false, true),
                          [] (const ::testing::TestParamInfo<bool>& param) { return param.param ? "light" : "dark"; });

//==============================================================================
TEST (Palettes, EntriesAndOpacity)
{
    // Adding a colour to Palette changes its size and stops compilation, so the table below cannot
    // silently miss an entry.
    static_assert (sizeof (look::Palette) == 15 * sizeof (juce::Colour), "a palette has fifteen entries");

    // ARGB: every entry is opaque but the ghost needle's, 80 % (0xcc) in both themes.
    const struct
    {
        const char* entry;
        // A pointer to member lets one loop read the same entry from kDark and from kLight.
        juce::Colour look::Palette::*colour;
        juce::uint32 dark, light;
    } entries[] {
        { "background", &look::Palette::background, 0xff080b10, 0xffc9c7c1 },
        { "panel", &look::Palette::panel, 0xff14181e, 0xffb9b6ae },
        { "control", &look::Palette::control, 0xff1d232b, 0xffa9a69e },
        { "face", &look::Palette::face, 0xff0d1824, 0xfff6f5f1 },
        { "accent", &look::Palette::accent, 0xff7cc8ff, 0xff202124 },
        { "needle", &look::Palette::needle, 0xfff2f4f6, 0xff202124 },
        { "overload", &look::Palette::overload, 0xffff5a5a, 0xffd23a2f },
        { "ghost", &look::Palette::ghost, 0xccffb547, 0xcc2f6fd6 },
        { "strip", &look::Palette::strip, 0xff16191d, 0xffb3b0a8 },
        { "text", &look::Palette::text, 0xffe8ecf0, 0xff202124 },
        { "dimText", &look::Palette::dimText, 0xff7f8790, 0xff55534e },
        { "integrated", &look::Palette::integrated, 0xffc9a3ff, 0xff7b3fbf },
        { "target", &look::Palette::target, 0xff52d68a, 0xff1f8a4c },
        { "onTarget", &look::Palette::onTarget, 0xff52d68a, 0xff1f8a4c },
        { "belowTarget", &look::Palette::belowTarget, 0xfff2d06b, 0xff9a6a00 },
    };

    // Each entry is compared with a fixed ARGB word, so any change to a theme colour must also be
    // made here.
    for (const auto& e : entries)
    {
        EXPECT_EQ (kDark.*e.colour, juce::Colour (e.dark)) << "dark " << e.entry;
        EXPECT_EQ (kLight.*e.colour, juce::Colour (e.light)) << "light " << e.entry;
    }
}

//==============================================================================
TEST_P (Themed, EmblemFollowsTheTheme)
{
    const auto light = GetParam();
    const auto svg = look::emblemSvg();
    // The emblem text is rewritten per theme. One colour must never appear, the theme's background
    // entry must be present, and each ring colour appears only in its own theme.
    EXPECT_FALSE (svg.contains ("#140b0d"));
    EXPECT_TRUE (svg.contains (light ? "#c9c7c1" : "#080b10"));
    EXPECT_EQ (svg.contains ("#d7b579"), ! light);
    EXPECT_EQ (svg.contains ("#6e521e"), light);

    const auto resource = juce::String::fromUTF8 (BinaryData::emblema_pequeno_svg, BinaryData::emblema_pequeno_svgSize);
    EXPECT_TRUE (resource.contains ("viewBox=\"0 0 128 128\""));
    // strlen equals the size only if the first zero byte lies at the very end, so the text holds
    // no embedded NUL.
    EXPECT_EQ (static_cast<int> (std::strlen (BinaryData::emblema_pequeno_svg)), BinaryData::emblema_pequeno_svgSize);

    const auto emblem = look::loadEmblem();
    ASSERT_NE (emblem, nullptr);
    // The emblem is drawn at its 128 by 128 viewBox size, so viewBox coordinates map one to one
    // onto pixels for the three probes below.
    const auto image = probe::render (128, 128, [&] (juce::Graphics& g) { emblem->drawWithin (g, { 0, 0, 128, 128 }, juce::RectanglePlacement::centred, 1.0f); });
    EXPECT_EQ (image.getPixelAt (64, 90), p().background);                                 // the hole
    EXPECT_EQ (image.getPixelAt (64, 6), juce::Colour (light ? 0xff6e521e : 0xffd7b579));  // the ring
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);                                     // transparent around it
}

//==============================================================================
/** The most opaque pixel of what was drawn: a glyph stem covers it fully. */
juce::Colour inkOf (const juce::Image& image)
{
    // Starting from transparent black makes an empty image yield alpha 0. The strict comparison
    // keeps the first pixel found in row order when alphas tie.
    juce::Colour best = juce::Colours::transparentBlack;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);

    return best;
}

juce::Colour timesRgb (juce::Colour c, double k)
{
    // Truncates toward zero, for example a channel of 29 times 0.8695652 gives 25.2, stored as 25,
    // while alpha is kept.
    const auto m = [k] (juce::uint8 v) { return static_cast<juce::uint8> (v * k); };
    return { m (c.getRed()), m (c.getGreen()), m (c.getBlue()), c.getAlpha() };
}

TEST_P (Themed, ButtonsInEveryState)
{
    VelmoraLookAndFeel lnf;
    struct Case
    {
        const char* what;
        bool on, enabled, highlighted, down;
        juce::Colour body, label;
    };
    const auto& c = p();
    // "disabled off" passes highlighted and down as true yet expects the plain faded colours, so a
    // disabled button ignores hover and press. An "on" button keeps its body colour when hovered.
    const Case cases[] = {
        { "off", false, true, false, false, c.control, c.text },
        { "off hovered", false, true, true, false, c.control.brighter (0.15f), c.text },
        { "off pressed", false, true, true, true, timesRgb (c.control, 0.8695652), c.text },
        { "on", true, true, false, false, c.text, c.background },
        { "on hovered", true, true, true, false, c.text, c.background },
        { "on pressed", true, true, false, true, timesRgb (c.text, 0.8695652), c.background },
        { "disabled off", false, false, true, true, c.control.withAlpha (0.4f), c.dimText.withAlpha (0.6f) },
        { "disabled on", true, false, false, false, c.text.withAlpha (0.55f), c.background },
    };

    for (const auto& k : cases)
    {
        // The wide glyphs M and W give stems broad enough for inkOf to find a fully covered pixel.
        juce::TextButton button ("MMWW");
        button.setSize (80, 24);
        button.setToggleState (k.on, juce::dontSendNotification);
        button.setEnabled (k.enabled);
        button.setLookAndFeel (&lnf);

        // Hot pink is passed as the background colour, but the expected body is a palette colour,
        // so the look ignores that argument.
        const auto body = probe::render (80, 24, [&] (juce::Graphics& g) { lnf.drawButtonBackground (g, button, juce::Colours::hotpink, k.highlighted, k.down); });
        EXPECT_TRUE (probe::near (body.getPixelAt (40, 3), k.body, 2)) << k.what << " " << body.getPixelAt (40, 3).toDisplayString (true);
        EXPECT_EQ (body.getPixelAt (0, 12).getAlpha(), 0) << k.what;  // a 1 px margin all round

        const auto text = probe::render (80, 24, [&] (juce::Graphics& g) { lnf.drawButtonText (g, button, k.highlighted, k.down); });
        EXPECT_TRUE (probe::near (inkOf (text), k.label, 3)) << k.what << " " << inkOf (text).toDisplayString (true);
        button.setLookAndFeel (nullptr);
    }

    // A colour set on the button itself wins over the theme's text colour.
    juce::TextButton custom ("MMWW");
    custom.setSize (80, 24);
    custom.setLookAndFeel (&lnf);
    // This colour is set on the button itself, and the text must use it instead of the theme's.
    custom.setColour (juce::TextButton::textColourOffId, juce::Colours::red);
    EXPECT_TRUE (probe::near (inkOf (probe::render (80, 24, [&] (juce::Graphics& g) { lnf.drawButtonText (g, custom, false, false); })),
                              juce::Colours::red, 3));
    custom.setLookAndFeel (nullptr);
    // The font is 11 px and bold even though the button height passed in is 50.
    EXPECT_EQ (lnf.getTextButtonFont (custom, 50).getHeight(), 11.0f);
    EXPECT_TRUE (lnf.getTextButtonFont (custom, 50).isBold());
}

TEST_P (Themed, RefreshFollowsTheTheme)
{
    VelmoraLookAndFeel lnf;
    EXPECT_EQ (lnf.findColour (juce::Label::textColourId), p().text);
    EXPECT_EQ (lnf.findColour (juce::AlertWindow::backgroundColourId), p().panel);

    // The theme is switched after lnf was built. Its colours change only through refresh(), which
    // reads the palette again.
    look::setLightTheme (! GetParam());
    lnf.refresh();
    EXPECT_EQ (lnf.findColour (juce::Label::textColourId), p().text);
    EXPECT_EQ (lnf.findColour (juce::TextEditor::outlineColourId), p().control.brighter (0.3f));
    EXPECT_EQ (lnf.findColour (juce::AlertWindow::backgroundColourId), p().panel);
}

//==============================================================================
TEST (Knob, GeometryAt40)
{
    // A proportion of 0.5 in a symmetric range points straight up. The radius is half the shorter
    // side minus 3 (40 / 2 − 3 = 17). The line width is 0.16 of the radius but at least 3, since
    // 17 × 0.16 = 2.72. The pointer distances are 0.25 and 0.85 of the 12.5 body radius.
    const auto k = look::knobGeometry ({ 0, 0, 40, 40 }, 0.5f, -2.356f, 2.356f);
    EXPECT_EQ (k.centre, juce::Point<float> (20, 20));
    EXPECT_FLOAT_EQ (k.radius, 17.0f);
    EXPECT_FLOAT_EQ (k.lineWidth, 3.0f);  // 17 × 0.16 is below the minimum
    EXPECT_FLOAT_EQ (k.bodyRadius, 12.5f);
    EXPECT_FLOAT_EQ (k.pointerThickness, 2.5f);
    EXPECT_NEAR (k.pointerStart.getDistanceFrom (k.centre), 3.125f, 1e-5f);
    EXPECT_NEAR (k.pointerEnd.getDistanceFrom (k.centre), 10.625f, 1e-5f);
    EXPECT_NEAR (k.pointerEnd.x, 20.0f, 1e-5f);  // the middle of the range points straight up
    EXPECT_LT (k.pointerEnd.y, 20.0f);

    // The centre of a 100 by 60 box at (10, 20) is (60, 50). Its shorter side of 60 gives 60 / 2 −
    // 3 = 27, and 27 × 0.16 = 4.32 is above the minimum. A proportion of 0 leaves the angle at the
    // start, −2.
    const auto big = look::knobGeometry ({ 10, 20, 100, 60 }, 0.0f, -2.0f, 2.0f);
    EXPECT_EQ (big.centre, juce::Point<float> (60, 50));
    EXPECT_FLOAT_EQ (big.radius, 27.0f);
    EXPECT_FLOAT_EQ (big.lineWidth, 27.0f * 0.16f);
    EXPECT_FLOAT_EQ (big.angle, -2.0f);
}

TEST_P (Themed, KnobDrawing)
{
    VelmoraLookAndFeel lnf;
    constexpr float start = -2.3561945f, end = 2.3561945f;  // a 270° range
    const auto k0 = look::knobGeometry ({ 0, 0, 40, 40 }, 0.0f, start, end);
    // Angle 0 points up and angles grow clockwise, so a point on the arc is the centre plus (r sin
    // a, −r cos a).
    const juce::Point<float> startPoint { k0.centre.x + k0.radius * std::sin (start), k0.centre.y - k0.radius * std::cos (start) };
    const juce::Point<float> endPoint { k0.centre.x + k0.radius * std::sin (end), k0.centre.y - k0.radius * std::cos (end) };

    const auto draw = [&] (juce::Slider& s, float pos) {
        return probe::render (40, 40, [&] (juce::Graphics& g) { lnf.drawRotarySlider (g, 0, 0, 40, 40, pos, start, end, s); });
    };

    juce::Slider slider;
    const auto atMinimum = draw (slider, 0.0f);
    EXPECT_TRUE (probe::near (probe::at (atMinimum, startPoint), p().control, 2));
    // At 0 the start point shows bare track. At 0.005 it already shows the accent, so the value
    // arc is drawn as soon as the value leaves the minimum.
    const auto justAbove = draw (slider, 0.005f);
    EXPECT_TRUE (probe::near (probe::at (justAbove, startPoint), p().accent, 2));
    EXPECT_TRUE (probe::near (probe::at (justAbove, endPoint), p().control, 2));
    EXPECT_EQ (atMinimum.getPixelAt (20, 21), p().control);  // body around the centre

    // When disabled, the track stays at full strength and the accent arc is overlaid at 30 %. The
    // body drops to 30 % alpha, and the pointer, near (20, 12) at 0.5, is text at 30 % over that
    // body.
    slider.setEnabled (false);
    const auto disabled = draw (slider, 0.5f);
    EXPECT_TRUE (probe::near (probe::at (disabled, endPoint), p().control, 2));  // track at full strength
    EXPECT_TRUE (probe::near (probe::at (disabled, startPoint), p().control.overlaidWith (p().accent.withMultipliedAlpha (0.3f)), 3));
    EXPECT_TRUE (probe::near (disabled.getPixelAt (20, 21), p().control.withMultipliedAlpha (0.3f), 2));
    EXPECT_TRUE (probe::nearAround (disabled, { 20.0f, 12.0f }, p().control.withMultipliedAlpha (0.3f).overlaidWith (p().text.withMultipliedAlpha (0.3f)), 3));
}

//==============================================================================
TEST (Tooltips, BoundsFollowTheText)
{
    VelmoraLookAndFeel lnf;
    const juce::String tip ("Hold of the true peak number.");
    // The box is the text layout plus 20 px in width and 14 px in height.
    const auto layout = tipLayout (tip);
    const auto tw = (int) std::ceil (layout.getWidth()), th = (int) std::ceil (layout.getHeight());
    ASSERT_GT (tw, 50);
    ASSERT_GT (th, 10);
    const juce::Rectangle<int> window (0, 0, 640, 360);

    struct Case
    {
        const char* what;
        juce::Point<int> at;
        juce::Rectangle<int> expected;
    };
    // Below right puts the box 24 px right of and 6 px below the pointer. When it will not fit,
    // above left leaves 12 px across and 6 px up: 600 − (tw + 20) − 12 = 600 − tw − 32. Each axis
    // flips on its own, as "upper right" shows.
    const Case cases[] = {
        { "upper left: below right of the pointer", { 100, 100 }, { 124, 106, tw + 20, th + 14 } },
        { "lower right: above left", { 600, 300 }, { 600 - tw - 32, 300 - th - 20, tw + 20, th + 14 } },
        { "upper right", { 600, 10 }, { 600 - tw - 32, 16, tw + 20, th + 14 } },
        { "on the centre: below right", { 320, 180 }, { 344, 186, tw + 20, th + 14 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lnf.getTooltipBounds (tip, c.at, window), c.expected) << c.what;

    // A narrow parent moves the box inside, and shrinks it only when it cannot fit.
    EXPECT_EQ (lnf.getTooltipBounds (tip, { 10, 10 }, { 0, 0, tw + 30, 200 }), juce::Rectangle<int> (10, 16, tw + 20, th + 14));
    // Below right would need 10 + 24 + tw + 20, more than the tw + 30 available, so the box moves
    // left to x = 10 without shrinking. A parent only 60 wide, less than tw + 20, narrows the box
    // to 60.
    EXPECT_EQ (lnf.getTooltipBounds (tip, { 10, 10 }, { 0, 0, 60, 200 }).getWidth(), 60);

    // Long texts wrap at 320 px: at most 340 px wide, several lines high.
    const juce::String longTip ("Meter mode: VU (300 ms ballistics), PPM (quasi-peak) or LUFS (EBU R128 loudness). "
                                "Each mode has its own controls.");
    // The expected width range is the 320 px wrap width plus the 20 px padding.
    const auto box = lnf.getTooltipBounds (longTip, { 100, 100 }, window);
    EXPECT_LE (box.getWidth(), 340);
    EXPECT_GT (box.getWidth(), 300);
    EXPECT_GE (box.getHeight(), 2 * th + 14);
}

TEST_P (Themed, TooltipBoxAndTitleButton)
{
    VelmoraLookAndFeel lnf;
    // The pixel at (4, 15) lies in the margin, which shows the fill colour. The top row is the
    // outline, and text pixels are counted in the middle with a tolerance of 60.
    const auto image = probe::render (120, 30, [&] (juce::Graphics& g) { lnf.drawTooltip (g, "HHH MMM", 120, 30); });
    EXPECT_EQ (image.getPixelAt (4, 15), p().control.brighter (0.08f));    // inside the text margin
    EXPECT_TRUE (probe::near (image.getPixelAt (60, 0), p().dimText, 2));  // outline
    EXPECT_GT (probe::countNear (image, { 10, 7, 100, 16 }, p().text, 60), 0);

    TitleButton title ("title");
    title.setSize (100, 20);
    struct Case
    {
        bool highlighted, down;
        float alpha;
    };
    // The overlay alpha is 0 at rest, 4 % when hovered, and 8 % when pressed whether hovered or
    // not. At 4 %, 0.04 × 255 = 10.2, checked within ±1.
    for (const auto c : { Case { false, false, 0.0f }, Case { true, false, 0.04f }, Case { false, true, 0.08f }, Case { true, true, 0.08f } })
    {
        const auto button = probe::render (100, 20, [&] (juce::Graphics& g) { title.paintButton (g, c.highlighted, c.down); });
        EXPECT_NEAR (button.getPixelAt (50, 10).getAlpha(), c.alpha * 255.0f, 1.0f) << c.highlighted << c.down;
    }
}

}  // namespace
