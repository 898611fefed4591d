#include "EditorTestFixture.h"
#include "display/SignedText.h"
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
std::vector<juce::String> visibleBarTexts (VelmoraEditor& editor)
{
    std::vector<juce::TextButton*> buttons;
    for (auto* child : editor.controlBar().getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && child->isVisible()
            && child->getY() >= 300)
            buttons.push_back (button);

    std::sort (buttons.begin(), buttons.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
    std::vector<juce::String> texts;
    for (auto* button : buttons)
        texts.push_back (button->getButtonText());
    return texts;
}

using EditorLayout = EditorFixture;

TEST_F (EditorLayout, FreshEditorShowsTheStereoVuBar)
{
    open();
    auto& e = *editor;

    EXPECT_EQ (e.getWidth(), 640);
    EXPECT_EQ (e.getHeight(), 360);
    EXPECT_EQ (e.meterPanel().dial (0).getBounds(), Rect (12, 52, 300, 200));
    EXPECT_EQ (e.meterPanel().dial (1).getBounds(), Rect (328, 52, 300, 200));
    EXPECT_TRUE (e.meterPanel().dial (1).isVisible());
    EXPECT_EQ (e.meterPanel().truePeakBox (1), Rect (328, 256, 300, 26));

    EXPECT_EQ (e.controlBar().calibrationKnob().getBounds(), Rect (46, 310, 40, 40));
    EXPECT_EQ (e.controlBar().calibrationTextArea(), Rect (94, 310, 96, 40));
    EXPECT_EQ (e.controlBar().vuHoldButton (0).getBounds(), Rect (235, 316, 36, 28));
    EXPECT_EQ (e.controlBar().vuHoldButton (3).getBounds(), Rect (349, 316, 36, 28));
    EXPECT_EQ (e.controlBar().vuModeButton (0).getBounds(), Rect (399, 316, 58, 28));
    EXPECT_EQ (e.controlBar().vuModeButton (1).getBounds(), Rect (459, 316, 58, 28));
    ASSERT_EQ (e.controlBar().captions().size(), 2u);
    EXPECT_EQ (e.controlBar().captions()[0].area, Rect (14, 310, 32, 40));
    EXPECT_EQ (e.controlBar().captions()[1].area, Rect (196, 310, 38, 40));

    EXPECT_EQ (visibleBarTexts (e), (std::vector<juce::String> { "OFF", "1 s", "2 s", "3 s", "STEREO", "MONO" }));
    EXPECT_TRUE (e.controlBar().calibrationKnob().isVisible());
    EXPECT_FALSE (e.controlBar().alignmentKnob().isVisible());
    EXPECT_EQ (e.controlBar().calibrationKnob().getValue(), -18.0);
    EXPECT_TRUE (e.header().modeButton (0).getToggleState());
    EXPECT_TRUE (e.controlBar().vuHoldButton (1).getToggleState());
    EXPECT_TRUE (e.controlBar().vuModeButton (0).getToggleState());
}

TEST_F (EditorLayout, EachModeLaysOutItsOwnBar)
{
    open();
    auto& e = *editor;

    set ("meter", 1);
    tick();
    EXPECT_EQ (visibleBarTexts (e), (std::vector<juce::String> { "EBU", "BBC", "DIN", "OFF", "1 s", "2 s", "3 s", "STEREO", "MONO" }));
    EXPECT_EQ (e.controlBar().ppmTypeButton (0).getBounds(), Rect (15, 316, 36, 28));
    EXPECT_EQ (e.controlBar().alignmentKnob().getBounds(), Rect (178, 310, 36, 40));
    EXPECT_EQ (e.controlBar().calibrationTextArea(), Rect (220, 310, 56, 40));
    EXPECT_EQ (e.controlBar().ppmHoldButton (0).getBounds(), Rect (321, 316, 32, 28));
    EXPECT_EQ (e.controlBar().ppmModeButton (1).getBounds(), Rect (523, 316, 56, 28));
    EXPECT_EQ (e.controlBar().captions()[0].text, "ALIGN");
    EXPECT_EQ (e.controlBar().captions()[1].area, Rect (284, 310, 36, 40));

    set ("meter", 2);
    tick();
    EXPECT_EQ (visibleBarTexts (e), (std::vector<juce::String> { "SHORT-TERM", "MOMENTARY", "INTEGRATED", "RESET", "ON PLAY", "OFF", "1 s", "2 s", "3 s", "REPORT", juce::String::fromUTF8 ("\xe2\x80\xa6") }));
    EXPECT_EQ (e.controlBar().shortTermSwitch().getBounds(), Rect (15, 316, 76, 28));
    EXPECT_EQ (e.controlBar().integratedSwitch().getBounds(), Rect (175, 316, 76, 28));
    EXPECT_EQ (e.controlBar().resetButton().getBounds(), Rect (259, 316, 48, 28));
    EXPECT_EQ (e.controlBar().resetOnPlaySwitch().getBounds(), Rect (311, 316, 56, 28));
    EXPECT_EQ (e.controlBar().captions()[0].area, Rect (376, 310, 48, 40));
    EXPECT_EQ (e.controlBar().truePeakHoldButton (3).getBounds(), Rect (509, 316, 26, 28));
    EXPECT_EQ (e.controlBar().reportButton().getBounds(), Rect (545, 316, 56, 28));
    EXPECT_EQ (e.controlBar().reportFolderButton().getBounds(), Rect (605, 316, 20, 28));
    EXPECT_TRUE (e.controlBar().calibrationTextArea().isEmpty());
    EXPECT_EQ (e.meterPanel().dial (0).getBounds(), Rect (12, 46, 616, 236));
    EXPECT_FALSE (e.meterPanel().dial (1).isVisible());
    EXPECT_TRUE (e.meterPanel().truePeakBox (0).isEmpty());
}

// The calibration's text next to the knob, for every calibration, shows
// whole at its natural width: its slot holds it, so nothing is cut with "…",
// and nothing is squeezed to fit.
TEST_F (EditorLayout, CalibrationTextShowsWholeAtItsNaturalWidth)
{
    open();
    const auto font = juce::Font (juce::FontOptions (12.5f));
    const auto& p = ui::palette();

    for (const auto meter : { 0, 1 })
        for (const auto cal : { -24, -18, -10, -6 })
        {
            set ("meter", (float) meter);
            set (meter == 0 ? "cal" : "ppm_cal", (float) cal);
            tick();
            const auto area = editor->controlBar().calibrationTextArea();
            const auto text = (cal < 0 ? kMinus : juce::String()) + juce::String (std::abs (cal)) + (meter == 0 ? " dBFS = 0 VU" : " dBFS");
            const auto where = text + " in " + area.toString();

            EXPECT_LE (juce::GlyphArrangement::getStringBounds (font, text).getWidth(), (float) area.getWidth()) << where;

            const auto painted = probe::render (640, 360, [this] (juce::Graphics& g) { editor->controlBar().paint (g); });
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
    auto& e = *editor;
    HostLog host (processor);

    click (e.header().modeButton (1));  // "PPM"
    EXPECT_EQ (host.take(), oneGesture ("meter", 1));
    EXPECT_EQ (choiceOf (processor.parameters, "meter"), 1);
    EXPECT_FALSE (e.header().modeButton (1).getToggleState());
    EXPECT_TRUE (e.header().modeButton (0).getToggleState());
    EXPECT_TRUE (e.controlBar().vuHoldButton (0).isVisible());

    tick();
    EXPECT_TRUE (e.header().modeButton (1).getToggleState());
    EXPECT_FALSE (e.header().modeButton (0).getToggleState());
    EXPECT_FALSE (e.controlBar().vuHoldButton (0).isVisible());
    EXPECT_TRUE (e.controlBar().ppmHoldButton (0).isVisible());

    // Clicking the selected button writes its value again and changes nothing else.
    for (int i = 0; i < 2; ++i)
    {
        click (e.header().modeButton (1));
        EXPECT_EQ (host.take(), oneGesture ("meter", 1)) << i;
        EXPECT_TRUE (e.header().modeButton (1).getToggleState()) << i;
        tick();
        EXPECT_TRUE (e.header().modeButton (1).getToggleState()) << i;
        EXPECT_FALSE (e.header().modeButton (0).getToggleState()) << i;
    }

    click (e.controlBar().ppmModeButton (1));  // "MONO"
    EXPECT_EQ (host.take(), oneGesture ("ppm_mode", 1));
    EXPECT_FALSE (e.controlBar().ppmModeButton (1).getToggleState());
    tick();
    EXPECT_TRUE (e.controlBar().ppmModeButton (1).getToggleState());
    EXPECT_TRUE (monoViewOf (processor.parameters, processor.published().channelCount.load()));
    EXPECT_FALSE (e.meterPanel().dial (1).isVisible());
}

TEST_F (EditorLayout, LoudnessSwitchesToggleTheirParameterBothWays)
{
    set ("meter", 2);
    open();
    auto& e = *editor;
    HostLog host (processor);

    struct Case
    {
        juce::TextButton& button;
        const char* id;
    };
    const Case cases[] { { e.controlBar().shortTermSwitch(), "lufs_s" }, { e.controlBar().momentarySwitch(), "lufs_m" }, { e.controlBar().integratedSwitch(), "lufs_i" }, { e.controlBar().resetOnPlaySwitch(), "lufs_autoreset" } };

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
    auto& e = *editor;
    HostLog host (processor);
    const std::vector<juce::Component*> controls { &e.header().targetMenuButton(), &e.header().customTargetLevel(), &e.header().loudnessScaleSwitch(), &e.header().loudnessUnitSwitch() };

    const auto expectInTheHeader = [&] (const char* what) {
        const Rect header (e.header().modeButton (2).getRight(), 0, e.header().languageSwitch().getX() - e.header().modeButton (2).getRight(), 40);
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
    EXPECT_TRUE (e.header().targetMenuButton().isVisible());
    EXPECT_FALSE (e.header().customTargetLevel().isVisible());
    EXPECT_EQ (e.header().targetMenuButton().getButtonText(), "EBU R128 " + kMinus + "23");
    expectInTheHeader ("EBU R128");

    const struct
    {
        juce::TextButton& button;
        const char* id;
        int next;
        const char* text;
    } steps[] {
        { e.header().loudnessScaleSwitch(), "lufs_scale", 1, "+9" },
        { e.header().loudnessScaleSwitch(), "lufs_scale", 2, "+18" },
        { e.header().loudnessScaleSwitch(), "lufs_scale", 0, "ABS" },
        { e.header().loudnessUnitSwitch(), "lufs_unit", 1, "LU" },
        { e.header().loudnessUnitSwitch(), "lufs_unit", 0, "LUFS" },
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
    EXPECT_EQ (e.header().targetMenuButton().getButtonText(), "CUSTOM");
    EXPECT_TRUE (e.header().customTargetLevel().isVisible());
    expectInTheHeader ("Custom");

    set ("lufs_custom", -20.5f);
    EXPECT_EQ (e.header().customTargetLevel().getValue(), -20.5);
    e.header().customTargetLevel().setValue (-17.3, juce::sendNotificationSync);  // as a drag leaves it
    EXPECT_EQ (processor.parameters.getRawParameterValue ("lufs_custom")->load(), -17.5f);

    set ("lufs_target", 2);
    tick();
    EXPECT_EQ (e.header().targetMenuButton().getButtonText(), "STREAMING " + kMinus + "14");
    EXPECT_FALSE (e.header().customTargetLevel().isVisible());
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
    for (auto* child : editor->header().customTargetLevel().getChildren())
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
    auto& e = *editor;
    HostLog host (processor);

    for (const auto meter : { 0, 1 })
    {
        set ("meter", (float) meter);
        tick();
        EXPECT_FALSE (e.header().loudnessViewSwitch().isVisible()) << meter;
        EXPECT_FALSE (e.meterPanel().history().graph().isVisible()) << meter;
    }

    processor.published().shortTerm = -20.0f;  // a short-term needle to show on the dial
    set ("meter", 2);
    tick();
    host.take();
    EXPECT_TRUE (e.meterPanel().dial (0).needles().showNeedle);
    EXPECT_TRUE (e.header().loudnessViewSwitch().isVisible());
    EXPECT_EQ (e.header().loudnessViewSwitch().getButtonText(), "DIAL");
    EXPECT_GE (e.header().loudnessViewSwitch().getX(), 164);  // right of the title, 14 … 164
    EXPECT_LT (e.header().loudnessViewSwitch().getRight(), e.header().modeButton (0).getX());
    EXPECT_FALSE (e.meterPanel().history().graph().isVisible());
    EXPECT_FALSE (e.meterPanel().history().spanButton().isVisible());

    click (e.header().loudnessViewSwitch());
    EXPECT_EQ (host.take(), oneGesture ("lufs_view", 1));
    tick();
    EXPECT_EQ (e.header().loudnessViewSwitch().getButtonText(), "HISTORY");
    ASSERT_TRUE (e.meterPanel().history().graph().isVisible());

    // The dial's face: everything above the 60 px strip of readouts with their second line.
    const auto dial = e.meterPanel().dial (0).getBounds();
    EXPECT_EQ (e.meterPanel().history().graph().getBounds(), dial.withHeight (dial.getHeight() - 60));
    EXPECT_FALSE (e.meterPanel().dial (0).needles().showNeedle || e.meterPanel().dial (0).needles().showMomentary || e.meterPanel().dial (0).needles().showIntegrated);
    EXPECT_TRUE (e.meterPanel().history().spanButton().isVisible());
    EXPECT_TRUE (e.meterPanel().history().graph().getBounds().contains (e.meterPanel().history().spanButton().getBounds()));
    EXPECT_FALSE (e.meterPanel().history().spanButton().getBounds().intersects (e.meterPanel().history().graph().plotArea().getSmallestIntegerContainer() + e.meterPanel().history().graph().getPosition()));

    const struct
    {
        int next;
        const char* text;
        int minutes;
    } spans[] { { 2, "15 MIN", 15 }, { 3, "60 MIN", 60 }, { 0, "1 MIN", 1 }, { 1, "5 MIN", 5 } };

    EXPECT_EQ (e.meterPanel().history().spanButton().getButtonText(), "5 MIN");
    for (const auto& span : spans)
    {
        click (e.meterPanel().history().spanButton());
        EXPECT_EQ (host.take(), oneGesture ("lufs_span", span.next)) << span.text;
        tick();
        EXPECT_EQ (e.meterPanel().history().spanButton().getButtonText(), span.text);
        EXPECT_EQ (e.meterPanel().history().graph().axes().spanMinutes, span.minutes);
    }

    click (e.header().loudnessViewSwitch());
    EXPECT_EQ (host.take(), oneGesture ("lufs_view", 0));
    tick();
    EXPECT_FALSE (e.meterPanel().history().graph().isVisible());
    EXPECT_FALSE (e.meterPanel().history().spanButton().isVisible());
    EXPECT_TRUE (e.meterPanel().dial (0).needles().showNeedle);

    set ("lufs_view", 1);  // as a host's automation would
    tick();
    EXPECT_TRUE (e.meterPanel().history().graph().isVisible());
    set ("meter", 0);
    tick();
    EXPECT_FALSE (e.meterPanel().history().graph().isVisible());
    EXPECT_FALSE (e.header().loudnessViewSwitch().isVisible());
}

TEST_F (EditorLayout, SingleChannelShowsOneWideDialAndDisablesTheViewButtons)
{
    open (1);
    auto& e = *editor;

    for (const auto meter : { 0, 1 })
    {
        set ("meter", (float) meter);
        tick();
        EXPECT_EQ (e.meterPanel().dial (0).getBounds(), Rect (12, 46, 616, 236));
        EXPECT_FALSE (e.meterPanel().dial (1).isVisible());

        const auto button = [&e, meter] (int j) -> juce::TextButton& { return meter == 0 ? e.controlBar().vuModeButton (j) : e.controlBar().ppmModeButton (j); };
        for (int j = 0; j < 2; ++j)
        {
            EXPECT_TRUE (button (j).isVisible());
            EXPECT_FALSE (button (j).isEnabled());
        }
        EXPECT_FALSE (button (0).getToggleState());
        EXPECT_TRUE (button (1).getToggleState());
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
    auto& e = *editor;

    struct Case
    {
        juce::Slider& knob;
        const char* parameterId;
        int clicks;
        juce::ModifierKeys modifiers;
    };
    // A double-click, or a single click with Alt held, returns a knob to -18.
    for (const auto& c : { Case { e.controlBar().calibrationKnob(), "cal", 2, {} }, Case { e.controlBar().alignmentKnob(), "ppm_cal", 2, {} },
                           Case { e.controlBar().calibrationKnob(), "cal", 1, juce::ModifierKeys::altModifier },
                           Case { e.controlBar().alignmentKnob(), "ppm_cal", 1, juce::ModifierKeys::altModifier } })
    {
        c.knob.setValue (-9.4, juce::sendNotificationSync);
        EXPECT_EQ (choiceOf (processor.parameters, c.parameterId), -9) << c.parameterId;

        press (c.knob, c.clicks, c.modifiers);
        EXPECT_EQ (choiceOf (processor.parameters, c.parameterId), -18) << c.parameterId << ", " << c.clicks << " click(s)";
    }

    // A plain single click leaves the value.
    e.controlBar().calibrationKnob().setValue (-9.0, juce::sendNotificationSync);
    press (e.controlBar().calibrationKnob(), 1, {});
    EXPECT_EQ (choiceOf (processor.parameters, "cal"), -9);
}
}  // namespace
