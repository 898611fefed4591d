// The window at other sizes than 640 x 360: the whole layout scales, the
// shape stays 16:9, and sizes the user or the host gives are remembered.
#include "EditorTestFixture.h"
#include "editor/WindowZoom.h"
#include "shared/Settings.h"
#include "support/PixelProbe.h"

namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
using Rect = juce::Rectangle<int>;

struct EditorScale : EditorFixture
{
    void SetUp() override
    {
        EditorFixture::SetUp();
        editor::setWindowZoomPercentForThisProcess (100);
    }

    juce::Point<int> size() const { return { editor->getWidth(), editor->getHeight() }; }

    // The centre of a control, in the editor's (shown) pixels.
    juce::Point<int> shownCentre (juce::Component& c) const
    {
        return editor->getLocalPoint (&c, c.getLocalBounds().getCentre().toFloat()).roundToInt();
    }
};

TEST_F (EditorScale, OpensAtTheRememberedSizeHeldInTheLimits)
{
    struct Case
    {
        int remembered;
        juce::Point<int> size;
    };
    // Percentages outside 75..300 cannot be stored; 300 % is 1920 x 1080.
    for (const auto& c : { Case { 100, { 640, 360 } }, Case { 150, { 960, 540 } }, Case { 75, { 480, 270 } } })
    {
        editor::setWindowZoomPercentForThisProcess (c.remembered);
        open();
        EXPECT_EQ (size(), c.size) << c.remembered;
        EXPECT_EQ (editor->zoomPercent(), c.remembered);
    }

    editor->showAtZoom (50);
    EXPECT_EQ (size(), juce::Point<int> (480, 270));
    editor->showAtZoom (1000);
    const auto largest = size();
    editor->showAtZoom (300);
    EXPECT_EQ (size(), largest);
    EXPECT_LE (largest.x, 1920);
}

TEST_F (EditorScale, HostsResizeWithinTheLimitsInTheSixteenByNineShape)
{
    open();
    ASSERT_TRUE (editor->isResizable());
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    // As a window manager's or a host's resize, or a corner drag, proposes a
    // size: the largest 16:9 size inside it, within 480 x 270 .. 1920 x 1080.
    struct Case
    {
        Rect proposed, expected;
    };
    const Case cases[] = {
        { { 0, 0, 1280, 720 }, { 0, 0, 1280, 720 } },
        { { 0, 0, 1300, 770 }, { 0, 0, 1300, 731 } },
        { { 0, 0, 800, 800 }, { 0, 0, 800, 450 } },
        { { 0, 0, 100, 50 }, { 0, 0, 480, 270 } },
        { { 0, 0, 4000, 2250 }, { 0, 0, 1920, 1080 } },
    };
    for (const auto& c : cases)
    {
        auto bounds = c.proposed;
        constrainer->checkBounds (bounds, editor->getBounds(), {}, false, false, true, true);
        EXPECT_EQ (bounds, c.expected) << c.proposed.toString();
    }

    // Dragging the top-left corner keeps the bottom-right one in place.
    const Rect before (460, 740, 640, 360);
    auto fromTopLeft = Rect (100, 100, 1000, 1000);
    constrainer->checkBounds (fromTopLeft, before, {}, true, true, false, false);
    EXPECT_EQ (fromTopLeft.getBottomRight(), before.getBottomRight()) << fromTopLeft.toString();
    EXPECT_NEAR (fromTopLeft.getHeight(), 563, 1) << fromTopLeft.toString();
    EXPECT_LE (std::abs (fromTopLeft.getWidth() * 9 - fromTopLeft.getHeight() * 16), 16) << fromTopLeft.toString();
}

TEST_F (EditorScale, ControlsKeepTheirLayoutAndMouseHitsFollowTheScale)
{
    open();
    const auto ppmAtFull = shownCentre (button ("mode.ppm"));
    const auto monoAtFull = shownCentre (button ("vu.view.mono"));

    editor->showAtZoom (150);
    ASSERT_EQ (size(), juce::Point<int> (960, 540));
    editor->setVisible (true);  // hit tests find visible components only

    // Laid out in design pixels as at 100 %, shown half as large again.
    EXPECT_EQ (button ("mode.ppm").getBounds(), Rect (294, 9, 52, 22));
    EXPECT_EQ (dialAt (1).getBounds(), Rect (328, 52, 300, 200));
    for (auto* control : { (juce::Component*) &button ("mode.ppm"), (juce::Component*) &button ("vu.view.mono"),
                           (juce::Component*) &control<juce::Slider> ("cal"), (juce::Component*) &dialAt (1) })
    {
        const auto centre = shownCentre (*control);
        EXPECT_EQ (editor->getComponentAt (centre), control) << centre.toString();
    }
    EXPECT_EQ (shownCentre (button ("mode.ppm")), ppmAtFull * 3 / 2);
    EXPECT_EQ (shownCentre (button ("vu.view.mono")), monoAtFull * 3 / 2);
    EXPECT_NE (editor->getComponentAt (ppmAtFull), &button ("mode.ppm"));

    // Tooltips are laid out and drawn inside the scaled content; the corner grows with it.
    EXPECT_EQ (control ("tooltips").getParentComponent(), &control ("design"));
    EXPECT_EQ (control ("resize").getBounds(), Rect (960 - 27, 540 - 27, 27, 27));
}

// The window's own painting (background, bar, true-peak boxes) scales with
// the controls; a shape a host forces is filled, the content centred in it.
TEST_F (EditorScale, WindowPaintingFollowsTheScaleAndFillsAForcedShape)
{
    open();
    const auto& p = look::palette();

    editor->showAtZoom (200);
    auto picture = probe::render (1280, 720, [this] (juce::Graphics& g) { editor->paintEntireComponent (g, true); });
    EXPECT_TRUE (probe::near (picture.getPixelAt (10, 596), p.background, 2));  // the bar starts at 300 design pixels
    EXPECT_TRUE (probe::near (picture.getPixelAt (10, 604), p.panel, 2));
    EXPECT_TRUE (probe::near (picture.getPixelAt (30, 520), p.panel, 2));  // the left true-peak box, 256..282
    EXPECT_TRUE (probe::near (picture.getPixelAt (30, 508), p.background, 2));

    editor->setSize (1000, 400);  // as a host that ignores the shape would
    const auto scale = 400.0f / 360.0f, left = (1000.0f - 640.0f * scale) / 2.0f;
    for (const auto& [design, shown] : { std::pair { juce::Point<float> (0, 0), juce::Point<float> (left, 0) },
                                         std::pair { juce::Point<float> (640, 360), juce::Point<float> (1000 - left, 400) } })
    {
        const auto mapped = design.transformedBy (control ("design").getTransform());
        EXPECT_NEAR (mapped.x, shown.x, 0.01f);
        EXPECT_NEAR (mapped.y, shown.y, 0.01f);
    }
    picture = probe::render (1000, 400, [this] (juce::Graphics& g) { editor->paintEntireComponent (g, true); });
    EXPECT_TRUE (probe::near (picture.getPixelAt (5, 395), p.background, 2)) << "the margin left of the bar";
    EXPECT_TRUE (probe::near (picture.getPixelAt ((int) left + 5, 395), p.panel, 2));
}

// Sizes the editor gives itself (opening, a size picked in code) and sizes a
// host sets by itself, with no mouse button held, are shown but not stored:
// only the user's drags are (the window test drags the corner).
TEST_F (EditorScale, SizesSetWithoutADragAreNotRemembered)
{
    const auto stored = [] { return settings()->getIntValue ("scale", -1); };
    const auto waitLongerThanASettle = [] {
        for (int waited = 0; waited < 800; waited += 10)
        {
            while (juce::detail::dispatchNextMessageOnSystemQueue (true))
            {
            }
            juce::Thread::sleep (10);
        }
    };

    open();
    editor->showAtZoom (200);
    editor->setSize (960, 540);  // as a host restoring a project
    waitLongerThanASettle();
    EXPECT_EQ (stored(), -1);
    EXPECT_EQ (editor::windowZoomPercent(), 100);
    EXPECT_EQ (editor->zoomPercent(), 150);
}
}  // namespace
