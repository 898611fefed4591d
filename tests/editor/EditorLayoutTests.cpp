#include "EditorTestFixture.h"
#include "display/SignedText.h"
#include "editor/BarLayout.h"
#include "support/PixelProbe.h"

#include <cstdlib>
#include <utility>
#include <vector>

// One step of the framework's message loop: this build has no modal loops,
// so there is no runDispatchLoopUntil to call. Returns false when nothing was
// waiting.
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
using Rect = juce::Rectangle<int>;

// The texts of the bar's visible buttons, left to right.
std::vector<juce::String> visibleBarTexts (juce::Component& bar)
{
    std::vector<juce::TextButton*> buttons;
    for (auto* child : bar.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && child->isVisible()
            && child->getY() >= 300)
            buttons.push_back (button);

    std::sort (buttons.begin(), buttons.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
    std::vector<juce::String> texts;
    for (auto* button : buttons)
        texts.push_back (button->getButtonText());
    return texts;
}

// Where the bar's layout puts the calibration's text in a mode.
Rect calibrationTextArea (int meter)
{
    for (const auto& [item, area] : layOutBar (barItems (meter, false)))
        if (item.kind == BarItem::Kind::calibrationText)
            return area;
    return {};
}

using EditorLayout = EditorFixture;

TEST_F (EditorLayout, FreshEditorShowsTheStereoVuBar)
{
    open();
    auto& e = *editor;

    EXPECT_EQ (e.getWidth(), 640);
    EXPECT_EQ (e.getHeight(), 360);
    EXPECT_EQ (dialAt (0).getBounds(), Rect (12, 52, 300, 200));
    EXPECT_EQ (dialAt (1).getBounds(), Rect (328, 52, 300, 200));
    EXPECT_TRUE (dialAt (1).isVisible());
    EXPECT_EQ (control<TruePeakBoxes> ("truepeak").box (1), Rect (328, 256, 300, 26));

    EXPECT_EQ (visibleBarTexts (control ("bar")), (std::vector<juce::String> { "OFF", "1 s", "2 s", "3 s", "STEREO", "MONO" }));
    EXPECT_TRUE (control<juce::Slider> ("cal").isVisible());
    EXPECT_FALSE (control<juce::Slider> ("align").isVisible());
    EXPECT_EQ (control<juce::Slider> ("cal").getValue(), -18.0);
    EXPECT_TRUE (button ("mode.vu").getToggleState());
    EXPECT_TRUE (button ("vu.hold.1s").getToggleState());
    EXPECT_TRUE (button ("vu.view.stereo").getToggleState());
}

// Each mode shows the controls its bar's layout lists, where it places them,
// and no other.
TEST_F (EditorLayout, EachModeLaysOutItsOwnBar)
{
    open();
    const std::pair<int, std::vector<juce::String>> modes[] {
        { 0, { "OFF", "1 s", "2 s", "3 s", "STEREO", "MONO" } },
        { 1, { "EBU", "BBC", "DIN", "OFF", "1 s", "2 s", "3 s", "STEREO", "MONO" } },
        { 2, { "SHORT-TERM", "MOMENTARY", "INTEGRATED", "RESET", "ON PLAY", "OFF", "1 s", "2 s", "3 s", "REPORT", juce::String::fromUTF8 ("\xe2\x80\xa6") } },
    };

    for (const auto& [meter, texts] : modes)
    {
        SCOPED_TRACE (meter);
        set ("meter", (float) meter);
        tick();
        EXPECT_EQ (visibleBarTexts (control ("bar")), texts);

        auto placedControls = 0;
        for (const auto& [item, area] : layOutBar (barItems (meter, false)))
        {
            if (item.kind != BarItem::Kind::button && item.kind != BarItem::Kind::knob)
                continue;
            auto& placed = control (item.name);
            EXPECT_EQ (placed.getBounds(), area) << item.name;
            EXPECT_TRUE (placed.isVisible()) << item.name;
            ++placedControls;
        }
        auto shownControls = 0;
        for (auto* child : control ("bar").getChildren())
            shownControls += child->isVisible() ? 1 : 0;
        EXPECT_EQ (shownControls, placedControls);
    }

    EXPECT_EQ (dialAt (0).getBounds(), Rect (12, 46, 616, 236));
    EXPECT_FALSE (dialAt (1).isVisible());
    EXPECT_TRUE (control<TruePeakBoxes> ("truepeak").box (0).isEmpty());
}

// The calibration's text next to the knob, for every calibration, shows
// whole at its natural width: its slot holds it, so nothing is cut with "…",
// and nothing is squeezed to fit.
TEST_F (EditorLayout, CalibrationTextShowsWholeAtItsNaturalWidth)
{
    open();
    const auto font = juce::Font (juce::FontOptions (12.5f));
    const auto& p = look::palette();

    for (const auto meter : { 0, 1 })
        for (const auto cal : { -24, -18, -10, -6 })
        {
            set ("meter", (float) meter);
            set (meter == 0 ? "cal" : "ppm_cal", (float) cal);
            tick();
            const auto area = calibrationTextArea (meter);
            const auto text = (cal < 0 ? kMinus : juce::String()) + juce::String (std::abs (cal)) + (meter == 0 ? " dBFS = 0 VU" : " dBFS");
            const auto where = text + " in " + area.toString();

            EXPECT_LE (juce::GlyphArrangement::getStringBounds (font, text).getWidth(), (float) area.getWidth()) << where;

            const auto painted = probe::render (640, 360, [this] (juce::Graphics& g) { control ("bar").paint (g); });
            const auto whole = probe::render (640, 360, [&] (juce::Graphics& g) {
                g.setColour (p.panel);
                g.fillRect (area);
                juce::GlyphArrangement glyphs;
                glyphs.addLineOfText (font, text, 0.0f, 0.0f);
                glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                                      (float) area.getHeight(), juce::Justification::centredLeft);
                g.setColour (p.text);
                glyphs.draw (g);
            });
            EXPECT_LE (probe::largestChannelDifference (painted.getClippedImage (area), whole.getClippedImage (area)), 2) << where;
        }
}

/** What the host hears of parameter edits, in order: "begin meter",
    "meter = 1", "end meter". */
struct HostLog : juce::AudioProcessorListener
{
    explicit HostLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostLog() override { processor.removeListener (this); }

    std::vector<juce::String> take() { return std::exchange (events, {}); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        const auto* parameter = parameterAt (index);
        events.push_back (parameter->paramID + " = " + juce::String (parameter->convertFrom0to1 (value)));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + parameterAt (index)->paramID);
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + parameterAt (index)->paramID);
    }

    const juce::RangedAudioParameter* parameterAt (int index) const
    {
        return dynamic_cast<const juce::RangedAudioParameter*> (processor.getParameters()[index]);
    }

    juce::AudioProcessor& processor;
    std::vector<juce::String> events;
};

/** A click as the framework delivers it: triggerClick() posts it to the
    message queue, which is then dispatched until empty. */
void click (juce::Button& button)
{
    button.triggerClick();
    while (juce::detail::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

std::vector<juce::String> oneGesture (const char* id, int plain)
{
    return { juce::String ("begin ") + id, juce::String (id) + " = " + juce::String ((float) plain), juce::String ("end ") + id };
}

TEST_F (EditorLayout, ChoiceButtonsWriteTheirParameterButToggleOnlyOnRefresh)
{
    open();
    HostLog host (processor);

    click (button ("mode.ppm"));  // "PPM"
    EXPECT_EQ (host.take(), oneGesture ("meter", 1));
    EXPECT_EQ (choiceOf (processor.parameters, "meter"), 1);
    EXPECT_FALSE (button ("mode.ppm").getToggleState());
    EXPECT_TRUE (button ("mode.vu").getToggleState());
    EXPECT_TRUE (button ("vu.hold.off").isVisible());

    tick();
    EXPECT_TRUE (button ("mode.ppm").getToggleState());
    EXPECT_FALSE (button ("mode.vu").getToggleState());
    EXPECT_FALSE (button ("vu.hold.off").isVisible());
    EXPECT_TRUE (button ("ppm.hold.off").isVisible());

    // Clicking the selected button writes its value again and changes nothing else.
    for (int i = 0; i < 2; ++i)
    {
        click (button ("mode.ppm"));
        EXPECT_EQ (host.take(), oneGesture ("meter", 1)) << i;
        EXPECT_TRUE (button ("mode.ppm").getToggleState()) << i;
        tick();
        EXPECT_TRUE (button ("mode.ppm").getToggleState()) << i;
        EXPECT_FALSE (button ("mode.vu").getToggleState()) << i;
    }

    click (button ("ppm.view.mono"));  // "MONO"
    EXPECT_EQ (host.take(), oneGesture ("ppm_mode", 1));
    EXPECT_FALSE (button ("ppm.view.mono").getToggleState());
    tick();
    EXPECT_TRUE (button ("ppm.view.mono").getToggleState());
    EXPECT_TRUE (monoViewOf (processor.parameters, processor.published().channelCount.load()));
    EXPECT_FALSE (dialAt (1).isVisible());
}

TEST_F (EditorLayout, LoudnessSwitchesToggleTheirParameterBothWays)
{
    set ("meter", 2);
    open();
    HostLog host (processor);

    struct Case
    {
        juce::TextButton& button;
        const char* id;
    };
    const Case cases[] { { button ("lufs.shortterm"), "lufs_s" }, { button ("lufs.momentary"), "lufs_m" }, { button ("lufs.integrated"), "lufs_i" }, { button ("reset.onplay"), "lufs_autoreset" } };

    for (const auto& c : cases)
    {
        const auto before = choiceOf (processor.parameters, c.id);
        EXPECT_TRUE (c.button.isVisible()) << c.id;
        EXPECT_EQ (c.button.getToggleState(), before == 1) << c.id;

        click (c.button);
        EXPECT_EQ (host.take(), oneGesture (c.id, 1 - before)) << c.id;
        EXPECT_EQ (c.button.getToggleState(), before == 0) << c.id;

        set (c.id, (float) before);  // as a host's automation would
        EXPECT_EQ (c.button.getToggleState(), before == 1) << c.id;
        host.take();
    }
}

// LUFS mode's target controls sit in the header between the mode buttons and
// the language button, in no other mode. The switches step their parameter
// in one gesture, the texts follow the parameters, and the custom level
// shows with the Custom target only, dragged to half-LU steps.
TEST_F (EditorLayout, LoudnessHeaderHoldsTheTargetScaleAndUnit)
{
    open();
    HostLog host (processor);
    const std::vector<juce::Component*> controls { &button ("target"), &control<juce::Slider> ("target.level"), &button ("lufs.scale"), &button ("lufs.unit") };

    const auto expectInTheHeader = [&] (const char* what) {
        const Rect header (button ("mode.lufs").getRight(), 0, button ("language").getX() - button ("mode.lufs").getRight(), 40);
        for (size_t i = 0; i < controls.size(); ++i)
        {
            if (! controls[i]->isVisible())
                continue;
            EXPECT_TRUE (header.contains (controls[i]->getBounds())) << what << " " << i << " " << controls[i]->getBounds().toString();
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE (controls[j]->isVisible() && controls[i]->getBounds().intersects (controls[j]->getBounds())) << what << " " << i << " " << j;
        }
    };

    for (const auto meter : { 0, 1 })
    {
        set ("meter", (float) meter);
        tick();
        for (auto* c : controls)
            EXPECT_FALSE (c->isVisible()) << meter;
    }

    set ("meter", 2);
    tick();
    host.take();
    EXPECT_TRUE (button ("target").isVisible());
    EXPECT_FALSE (control<juce::Slider> ("target.level").isVisible());
    EXPECT_EQ (button ("target").getButtonText(), "EBU R128 " + kMinus + "23");
    expectInTheHeader ("EBU R128");

    const struct
    {
        juce::TextButton& button;
        const char* id;
        int next;
        const char* text;
    } steps[] {
        { button ("lufs.scale"), "lufs_scale", 1, "+9" },
        { button ("lufs.scale"), "lufs_scale", 2, "+18" },
        { button ("lufs.scale"), "lufs_scale", 0, "ABS" },
        { button ("lufs.unit"), "lufs_unit", 1, "LU" },
        { button ("lufs.unit"), "lufs_unit", 0, "LUFS" },
    };

    for (const auto& s : steps)
    {
        click (s.button);
        EXPECT_EQ (host.take(), oneGesture (s.id, s.next)) << s.text;
        tick();
        EXPECT_EQ (s.button.getButtonText(), s.text);
    }

    set ("lufs_target", 4);  // Custom, as a host's automation would
    tick();
    EXPECT_EQ (button ("target").getButtonText(), "CUSTOM");
    EXPECT_TRUE (control<juce::Slider> ("target.level").isVisible());
    expectInTheHeader ("Custom");

    set ("lufs_custom", -20.5f);
    EXPECT_EQ (control<juce::Slider> ("target.level").getValue(), -20.5);
    control<juce::Slider> ("target.level").setValue (-17.3, juce::sendNotificationSync);  // as a drag leaves it
    EXPECT_EQ (processor.parameters.getRawParameterValue ("lufs_custom")->load(), -17.5f);

    set ("lufs_target", 2);
    tick();
    EXPECT_EQ (button ("target").getButtonText(), "STREAMING " + kMinus + "14");
    EXPECT_FALSE (control<juce::Slider> ("target.level").isVisible());
}

// The custom level typed into the window's text box and handed to the
// parameter's text conversion, as a host's generic editor does, reads the same
// way: either minus, a decimal point or comma, the unit or none; out of
// range it is limited; text that is no number leaves the level as it was.
TEST_F (EditorLayout, TypedCustomLevelReadsTheSameInTheWindowAndThroughTheParameter)
{
    set ("meter", 2);
    set ("lufs_target", 4);
    open();
    auto* parameter = processor.parameters.getParameter ("lufs_custom");
    const auto level = [this] { return processor.parameters.getRawParameterValue ("lufs_custom")->load(); };
    juce::Label* textBox = nullptr;
    for (auto* child : control<juce::Slider> ("target.level").getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            textBox = label;
    ASSERT_NE (textBox, nullptr);

    constexpr float kBefore = -17.5f;
    const struct
    {
        const char* typed;  // UTF-8
        float reads;
    } cases[] {
        { "-20.5", -20.5f },
        { "\xe2\x88\x92"
          "20,5",
          -20.5f },  // as the window writes it, with a decimal comma
        { "-20,5", -20.5f },
        { " -18 ", -18.0f },
        { "-18.5 LUFS", -18.5f },
        { "+3", -5.0f },
        { "-70", -40.0f },
        { "abc", kBefore },
        { "", kBefore },
        { "-", kBefore },
        { "12abc", kBefore },
        { "-20.5.5", kBefore },
        { "-20 dB", kBefore },
    };

    for (const auto& c : cases)
    {
        const auto typed = juce::String::fromUTF8 (c.typed);
        SCOPED_TRACE (typed);

        set ("lufs_custom", kBefore);
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getValueForText (typed)), c.reads) << "parameter";

        textBox->showEditor();
        ASSERT_NE (textBox->getCurrentTextEditor(), nullptr);
        textBox->getCurrentTextEditor()->setText (typed);
        textBox->hideEditor (false);
        EXPECT_FLOAT_EQ (level(), c.reads) << "window";
        EXPECT_EQ (textBox->getText(), withMinusSign (juce::String (level(), 1))) << "window";
    }
}

// LUFS mode's DIAL / HISTORY switch sits in the header left of the mode
// buttons, in no other mode. HISTORY lays the graph over the dial's face,
// above its strip of readouts, with the span button in its top right
// corner; each switch steps its parameter in one gesture, and the texts
// and the graph's span follow the parameters.
TEST_F (EditorLayout, LoudnessHistorySwitchLaysTheGraphOverTheFaceAndStepsItsSpan)
{
    open();
    HostLog host (processor);

    for (const auto meter : { 0, 1 })
    {
        set ("meter", (float) meter);
        tick();
        EXPECT_FALSE (button ("lufs.view").isVisible()) << meter;
        EXPECT_FALSE (control<LoudnessGraph> ("history.graph").isVisible()) << meter;
    }

    processor.published().shortTerm = -20.0f;  // a short-term needle to show on the dial
    set ("meter", 2);
    tick();
    host.take();
    EXPECT_TRUE (dialAt (0).needles().showNeedle);
    EXPECT_TRUE (button ("lufs.view").isVisible());
    EXPECT_EQ (button ("lufs.view").getButtonText(), "DIAL");
    EXPECT_GE (button ("lufs.view").getX(), 164);  // right of the title, 14 … 164
    EXPECT_LT (button ("lufs.view").getRight(), button ("mode.vu").getX());
    EXPECT_FALSE (control<LoudnessGraph> ("history.graph").isVisible());
    EXPECT_FALSE (button ("history.span").isVisible());

    click (button ("lufs.view"));
    EXPECT_EQ (host.take(), oneGesture ("lufs_view", 1));
    tick();
    EXPECT_EQ (button ("lufs.view").getButtonText(), "HISTORY");
    ASSERT_TRUE (control<LoudnessGraph> ("history.graph").isVisible());

    // The dial's face: everything above the 60 px strip of readouts with their second line.
    const auto dialBounds = dialAt (0).getBounds();
    auto& graph = control<LoudnessGraph> ("history.graph");
    EXPECT_EQ (control ("meters").getLocalArea (&graph, graph.getLocalBounds()), dialBounds.withHeight (dialBounds.getHeight() - 60));
    EXPECT_FALSE (dialAt (0).needles().showNeedle || dialAt (0).needles().showMomentary || dialAt (0).needles().showIntegrated);
    EXPECT_TRUE (button ("history.span").isVisible());
    const auto spanArea = graph.getLocalArea (&button ("history.span"), button ("history.span").getLocalBounds());
    EXPECT_TRUE (graph.getLocalBounds().contains (spanArea));
    EXPECT_FALSE (spanArea.intersects (graph.plotArea().getSmallestIntegerContainer()));

    const struct
    {
        int next;
        const char* text;
        int minutes;
    } spans[] { { 2, "15 MIN", 15 }, { 3, "60 MIN", 60 }, { 0, "1 MIN", 1 }, { 1, "5 MIN", 5 } };

    EXPECT_EQ (button ("history.span").getButtonText(), "5 MIN");
    for (const auto& span : spans)
    {
        click (button ("history.span"));
        EXPECT_EQ (host.take(), oneGesture ("lufs_span", span.next)) << span.text;
        tick();
        EXPECT_EQ (button ("history.span").getButtonText(), span.text);
        EXPECT_EQ (control<LoudnessGraph> ("history.graph").axes().spanMinutes, span.minutes);
    }

    click (button ("lufs.view"));
    EXPECT_EQ (host.take(), oneGesture ("lufs_view", 0));
    tick();
    EXPECT_FALSE (control<LoudnessGraph> ("history.graph").isVisible());
    EXPECT_FALSE (button ("history.span").isVisible());
    EXPECT_TRUE (dialAt (0).needles().showNeedle);

    set ("lufs_view", 1);  // as a host's automation would
    tick();
    EXPECT_TRUE (control<LoudnessGraph> ("history.graph").isVisible());
    set ("meter", 0);
    tick();
    EXPECT_FALSE (control<LoudnessGraph> ("history.graph").isVisible());
    EXPECT_FALSE (button ("lufs.view").isVisible());
}

TEST_F (EditorLayout, SingleChannelShowsOneWideDialAndDisablesTheViewButtons)
{
    open (1);

    for (const auto meter : { 0, 1 })
    {
        set ("meter", (float) meter);
        tick();
        EXPECT_EQ (dialAt (0).getBounds(), Rect (12, 46, 616, 236));
        EXPECT_FALSE (dialAt (1).isVisible());

        const juce::String view = meter == 0 ? "vu.view." : "ppm.view.";
        auto& stereo = button (view + "stereo");
        auto& mono = button (view + "mono");
        for (auto* b : { &stereo, &mono })
        {
            EXPECT_TRUE (b->isVisible());
            EXPECT_FALSE (b->isEnabled());
        }
        EXPECT_FALSE (stereo.getToggleState());
        EXPECT_TRUE (mono.getToggleState());
    }
}

// A press on the knob as the framework delivers it: clicks counts the
// clicks of a double-click, modifiers are held with the left button.
void press (juce::Slider& knob, int clicks, juce::ModifierKeys modifiers)
{
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), centre,
                                  modifiers.withFlags (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &knob, &knob, now, centre, now, clicks, false);
    knob.mouseDown (event);
    if (clicks == 2)
        knob.mouseDoubleClick (event);
    knob.mouseUp (event);
}

TEST_F (EditorLayout, KnobsReturnToMinusEighteenAndMoveInWholeDecibels)
{
    open();

    struct Case
    {
        juce::Slider& knob;
        const char* parameterId;
        int clicks;
        juce::ModifierKeys modifiers;
    };
    // A double-click, or a single click with Alt held, returns a knob to -18.
    for (const auto& c : { Case { control<juce::Slider> ("cal"), "cal", 2, {} }, Case { control<juce::Slider> ("align"), "ppm_cal", 2, {} },
                           Case { control<juce::Slider> ("cal"), "cal", 1, juce::ModifierKeys::altModifier },
                           Case { control<juce::Slider> ("align"), "ppm_cal", 1, juce::ModifierKeys::altModifier } })
    {
        c.knob.setValue (-9.4, juce::sendNotificationSync);
        EXPECT_EQ (choiceOf (processor.parameters, c.parameterId), -9) << c.parameterId;

        press (c.knob, c.clicks, c.modifiers);
        EXPECT_EQ (choiceOf (processor.parameters, c.parameterId), -18) << c.parameterId << ", " << c.clicks << " click(s)";
    }

    // A plain single click leaves the value.
    control<juce::Slider> ("cal").setValue (-9.0, juce::sendNotificationSync);
    press (control<juce::Slider> ("cal"), 1, {});
    EXPECT_EQ (choiceOf (processor.parameters, "cal"), -9);
}
}  // namespace
