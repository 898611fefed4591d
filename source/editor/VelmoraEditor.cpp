#include "VelmoraEditor.h"

#include "editor/LanguageChoice.h"
#include "editor/WindowScale.h"
#include "look/Emblem.h"
#include "look/Palette.h"
#include "plugin/ParameterLayout.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "reading/ParameterReading.h"

#include <cmath>

namespace
{
constexpr auto kKnobArc = juce::MathConstants<float>::pi * 0.75f;  // ±135°
constexpr int kCornerSize = 18;                                    // design pixels, scaled with the window
constexpr int kSettleMs = 500;                                     // a frame drag has ended when the size stays this long

constexpr int kHoldAfterShownMs = 1000;  // how long after its first paint an opening window keeps its size

void setUpKnob (juce::Slider& knob)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

// Cuts slots off the left of the bar, as wide as asked or as what remains.
class BarCursor
{
public:
    explicit BarCursor (juce::Rectangle<int> bar) : remaining (bar) {}

    juce::Rectangle<int> take (int width) { return remaining.removeFromLeft (std::min (width, remaining.getWidth())); }

private:
    juce::Rectangle<int> remaining;
};
}  // namespace

VelmoraEditor::VelmoraEditor (VelmoraAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      proc (owner),
      shownLightTheme (ui::lightTheme())
{
    lnf.refresh();

    titleButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setUpKnob (calKnob);
    setUpKnob (alignKnob);

    setLookAndFeel (&lnf);

    // Clicks between the controls fall through to the editor.
    content.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (content);

    // A child of the content, so that tips are laid out and drawn at its scale.
    tooltipWindow = std::make_unique<LangTooltipWindow> (&content, 600);
    tooltipWindow->setLookAndFeel (&lnf);

    emblem = ui::loadEmblem();

    for (auto& dial : dials)
        content.addAndMakeVisible (dial);

    setUpGroup (modeButtons, pid::kMeter);
    for (auto& button : modeButtons)
        button.setVisible (true);

    setUpGroup (vuHoldButtons, pid::kHold);
    setUpGroup (vuModeButtons, pid::kMode);
    setUpGroup (ppmTypeButtons, pid::kPpmType);
    setUpGroup (ppmHoldButtons, pid::kPpmHold);
    setUpGroup (ppmModeButtons, pid::kPpmMode);
    setUpGroup (tpHoldButtons, pid::kLufsHold);

    for (auto* knob : { &calKnob, &alignKnob })
    {
        content.addChildComponent (*knob);
        knob->setRotaryParameters (-kKnobArc, kKnobArc, true);
    }
    calAttachment = std::make_unique<SliderAttachment> (proc.parameters, pid::kCal, calKnob);
    alignAttachment = std::make_unique<SliderAttachment> (proc.parameters, pid::kPpmCal, alignKnob);
    calKnob.setDoubleClickReturnValue (true, defaultPlainValue (proc.parameters, pid::kCal));
    alignKnob.setDoubleClickReturnValue (true, defaultPlainValue (proc.parameters, pid::kPpmCal));

    for (auto* toggle : { &shortTermButton, &momentaryButton, &integratedButton, &autoResetButton })
    {
        toggle->setClickingTogglesState (true);
        content.addChildComponent (*toggle);
    }
    shortTermAttachment = std::make_unique<ButtonAttachment> (proc.parameters, pid::kLufsS, shortTermButton);
    momentaryAttachment = std::make_unique<ButtonAttachment> (proc.parameters, pid::kLufsM, momentaryButton);
    integratedAttachment = std::make_unique<ButtonAttachment> (proc.parameters, pid::kLufsI, integratedButton);
    autoResetAttachment = std::make_unique<ButtonAttachment> (proc.parameters, pid::kLufsAutoReset, autoResetButton);

    setUpLoudnessTargetControls();
    setUpHistoryControls();

    resetButton.onClick = [this] { requestReset(); };
    content.addChildComponent (resetButton);

    languageButton.onClick = [this] { switchLanguage(); };
    content.addAndMakeVisible (languageButton);

    titleButton.onClick = [this] { showAbout(); };
    content.addAndMakeVisible (titleButton);

    refreshTexts();
    content.setBounds (0, 0, ui::kDesignWidth, ui::kDesignHeight);
    layOutControls();
    setUpResizing();
    showAtScale (ui::windowScalePercent());
    openingSize = { getWidth(), getHeight() };
    startTimer (16);
}

VelmoraEditor::~VelmoraEditor()
{
    stopTimer();
    tooltipWindow.reset();
    setLookAndFeel (nullptr);
    setConstrainer (nullptr);  // a member, gone before the base class
}

// One button per choice of the parameter, with the choice's text.
template <size_t N>
void VelmoraEditor::setUpGroup (std::array<juce::TextButton, N>& buttons, const char* parameterId)
{
    const auto texts = choiceTexts (proc.parameters, parameterId);
    jassert (texts.size() == (int) N);

    for (size_t j = 0; j < N; ++j)
    {
        buttons[j].setButtonText (texts[(int) j]);
        buttons[j].onClick = [this, parameterId, j] { writeChoice (parameterId, (int) j); };
        content.addChildComponent (buttons[j]);
    }
}

void VelmoraEditor::writeChoice (const char* parameterId, int index)
{
    auto* parameter = proc.parameters.getParameter (parameterId);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
    parameter->endChangeGesture();
}

int VelmoraEditor::choice (const char* parameterId) const
{
    return choiceOf (proc.parameters, parameterId);
}

bool VelmoraEditor::monoView() const
{
    return monoViewOf (proc.parameters, proc.channelCount.load());
}

void VelmoraEditor::setUpResizing()
{
    const juce::ScopedValueSetter<bool> itself (sizingItself, true);

    // Hosts and the standalone window resize through the same constrainer.
    applySizeLimits();
    shape.setFixedAspectRatio ((double) ui::kDesignWidth / ui::kDesignHeight);
    setConstrainer (&shape);
    setResizable (true, false);

    resizeCorner = std::make_unique<ResizeCorner> (this, &shape);
    resizeCorner->onDragEnd = [this] {
        sizeSettledTimer.stopTimer();
        rememberShownScale();
    };
    resizeCorner->setAlwaysOnTop (true);
    addAndMakeVisible (*resizeCorner);
}

int VelmoraEditor::scalePercent() const
{
    const auto scale = std::min ((double) getWidth() / ui::kDesignWidth, (double) getHeight() / ui::kDesignHeight);
    return juce::roundToInt (100.0 * scale);
}

void VelmoraEditor::showAtScale (int percent)
{
    const auto shown = fittedToScreen (ui::clampScalePercent (percent));
    const juce::ScopedValueSetter<bool> itself (sizingItself, true);
    setSize (juce::roundToInt (ui::kDesignWidth * shown / 100.0), juce::roundToInt (ui::kDesignHeight * shown / 100.0));
    applySizeLimits();
}

// A host's window and the window manager pass through sizes of their own
// while the plug-in's window is attached to the host's: the empty or stale
// size of a window not yet mapped (JUCE's host, under openbox, proposed
// 128 x 128 a few milliseconds after attaching, which the limits turned into
// 480 x 270 for good). Until the window has shown for a moment or a mouse
// button is pressed, hosts may make it larger but never smaller: the smallest
// size allowed is the one it has.
void VelmoraEditor::applySizeLimits()
{
    auto smallest = juce::Point<int> (ui::kDesignWidth, ui::kDesignHeight) * ui::kMinScalePercent / 100;

    if (holdingSize)
    {
        // The 16:9 size inside the shown one, in case a host forced another shape.
        const auto scale = std::min ((double) getWidth() / ui::kDesignWidth, (double) getHeight() / ui::kDesignHeight);
        smallest = { std::max (smallest.x, (int) std::floor (ui::kDesignWidth * scale)),
                     std::max (smallest.y, (int) std::floor (ui::kDesignHeight * scale)) };
    }

    shape.setSizeLimits (smallest.x, smallest.y, ui::kDesignWidth * ui::kMaxScalePercent / 100,
                         ui::kDesignHeight * ui::kMaxScalePercent / 100);
}

void VelmoraEditor::releaseSizeHold()
{
    holdingSize = false;
    sizeHoldTimer.stopTimer();
    applySizeLimits();
}

// The largest percentage up to the one asked for at which the window, with
// the host's or desktop's scale on top, fits the usable area of its screen.
int VelmoraEditor::fittedToScreen (int percent) const
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());

    if (display == nullptr || display->userArea.isEmpty())
        return percent;

    const auto outerScale = (double) juce::Component::getApproximateScaleFactorForComponent (this);
    const auto area = display->userArea.toDouble() / std::max (outerScale, 0.01);
    const auto fits = (int) std::floor (100.0 * std::min (area.getWidth() / ui::kDesignWidth, area.getHeight() / ui::kDesignHeight));
    return std::max (ui::kMinScalePercent, std::min (percent, fits));
}

void VelmoraEditor::rememberShownScale()
{
    const auto percent = ui::clampScalePercent (scalePercent());

    if (percent != ui::windowScalePercent())
        ui::setWindowScalePercent (percent);
}

// A size that came while a mouse button was held is the user's drag of the
// host's or the window manager's frame: it is remembered once the button is
// released and the size stays. Sizes a host sets by itself (restoring a
// project, or passing ones while it builds its window) are only shown.
void VelmoraEditor::sizeSettled()
{
    if (juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
        return;

    sizeSettledTimer.stopTimer();
    rememberShownScale();
}

// The constructor fitted the remembered size to a screen it could only
// guess, without the host's scale: once on a display, fit it again, unless
// the host has given the window a size of its own meanwhile. From here the
// window is being attached to the host's: its size is held.
void VelmoraEditor::parentHierarchyChanged()
{
    if (fittedOnDisplay || getPeer() == nullptr)
        return;

    fittedOnDisplay = true;
    holdingSize = true;

    if (juce::Point<int> (getWidth(), getHeight()) == openingSize)
        showAtScale (ui::windowScalePercent());
    else
        applySizeLimits();
}

// The standalone window lays its content out at the size the X server gives
// it and has the editor follow; the content follows the editor back only
// when the editor's bounds change. A window manager still busy with the
// program's requests when it reparents the window leaves the server with
// the 1 x 1 window JUCE created, which JUCE reads back as the window's size:
// the content shrank to nothing, the editor, holding its size while it opens,
// kept it unchanged, and the window fitted itself to the empty content, an
// 8 x 34 frame that it then asked the window manager for and kept. So in the
// standalone window the content grows back to hold the editor whenever it
// is left smaller (a frame dragged below the smallest size included). Hosts
// size their windows themselves: there the editor never resizes its parent.
void VelmoraEditor::parentSizeChanged()
{
    auto* parent = getParentComponent();

    if (parent == nullptr || proc.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    const auto needed = getBoundsInParent();

    if (parent->getWidth() < needed.getRight() || parent->getHeight() < needed.getBottom())
        parent->setSize (std::max (parent->getWidth(), needed.getRight()), std::max (parent->getHeight(), needed.getBottom()));
}

// Painted: the window is on screen, and the host's window with it.
void VelmoraEditor::paintOverChildren (juce::Graphics&)
{
    if (holdingSize && ! sizeHoldTimer.isTimerRunning())
        sizeHoldTimer.startTimer (kHoldAfterShownMs);
}

void VelmoraEditor::resized()
{
    fitContentToWindow();

    if (! sizingItself && juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
        sizeSettledTimer.startTimer (kSettleMs);
}

// The content keeps its design size and is scaled as a whole, centred when a
// host forces another shape: JUCE then draws every vector at the shown size
// and mouse positions follow the transform.
void VelmoraEditor::fitContentToWindow()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto scale = std::min ((float) getWidth() / ui::kDesignWidth, (float) getHeight() / ui::kDesignHeight);
    const auto left = ((float) getWidth() - scale * ui::kDesignWidth) / 2.0f;
    const auto top = ((float) getHeight() - scale * ui::kDesignHeight) / 2.0f;
    content.setTransform (juce::AffineTransform::scale (scale).translated (left, top));

    if (resizeCorner != nullptr)
    {
        const auto size = juce::roundToInt (kCornerSize * scale);
        resizeCorner->setBounds (getWidth() - size, getHeight() - size, size, size);
    }
}

void VelmoraEditor::layOutControls()
{
    titleArea = { 14, 6, 150, 28 };
    titleButton.setBounds (titleArea);

    for (int j = 0; j < 3; ++j)
        modeButtons[(size_t) j].setBounds (242 + 52 * j, 9, 52, 22);
    languageButton.setBounds (590, 9, 36, 22);

    if (monoView())
    {
        dials[0].setBounds (12, 46, 616, 236);
        dials[1].setVisible (false);
        truePeakBoxes = {};
    }
    else
    {
        dials[0].setBounds (12, 52, 300, 200);
        dials[1].setBounds (328, 52, 300, 200);
        dials[1].setVisible (true);
        truePeakBoxes = { juce::Rectangle<int> (12, 256, 300, 26), juce::Rectangle<int> (328, 256, 300, 26) };
    }

    for (juce::Component* c : { (juce::Component*) &calKnob, (juce::Component*) &alignKnob,
                                (juce::Component*) &shortTermButton, (juce::Component*) &momentaryButton,
                                (juce::Component*) &integratedButton, (juce::Component*) &resetButton,
                                (juce::Component*) &autoResetButton, (juce::Component*) &targetButton,
                                (juce::Component*) &scaleButton, (juce::Component*) &unitButton,
                                (juce::Component*) &customLevel })
        c->setVisible (false);

    if (choice (pid::kMeter) == kLufsMode)
        layOutLoudnessTargetControls();
    layOutHistoryControls();

    for (auto* group : { vuHoldButtons.data(), ppmHoldButtons.data(), tpHoldButtons.data() })
        for (int j = 0; j < 4; ++j)
            group[j].setVisible (false);

    for (auto& b : vuModeButtons)
        b.setVisible (false);
    for (auto& b : ppmModeButtons)
        b.setVisible (false);
    for (auto& b : ppmTypeButtons)
        b.setVisible (false);

    barLabels.clear();
    calTextArea = {};

    layoutBar();
}

void VelmoraEditor::layoutBar()
{
    BarCursor bar ({ 14, 310, 612, 40 });

    const auto place = [&bar] (juce::Component& c, int width) {
        const auto s = bar.take (width);
        c.setBounds (s.getX() + 1, s.getY() + 6, std::max (0, s.getWidth() - 2), std::max (0, s.getHeight() - 12));
        c.setVisible (true);
    };
    const auto label = [this, &bar] (int width, const char* text) { barLabels.push_back ({ bar.take (width), text }); };
    const auto knob = [&bar] (juce::Slider& k, int width) {
        k.setBounds (bar.take (width));
        k.setVisible (true);
    };
    const auto calText = [this, &bar] (int width, int inset) {
        const auto s = bar.take (width);
        calTextArea = { s.getX() + inset, s.getY(), std::max (0, s.getWidth() - inset), s.getHeight() };
    };
    const auto gap = [&bar] (int width) { bar.take (width); };

    switch (choice (pid::kMeter))
    {
        case kVuMode:
            label (32, "CAL");
            knob (calKnob, 40);
            calText (104, 8);  // "−24 dBFS = 0 VU" whole
            gap (6);
            label (38, "HOLD");
            for (auto& b : vuHoldButtons)
                place (b, 38);
            gap (12);
            place (vuModeButtons[0], 60);
            place (vuModeButtons[1], 60);
            break;

        case kPpmMode:
            for (auto& b : ppmTypeButtons)
                place (b, 38);
            gap (10);
            label (40, "ALIGN");
            knob (alignKnob, 36);
            calText (62, 6);
            gap (8);
            label (36, "HOLD");
            for (auto& b : ppmHoldButtons)
                place (b, 34);
            gap (8);
            place (ppmModeButtons[0], 58);
            place (ppmModeButtons[1], 58);
            break;

        default:
            place (shortTermButton, 84);
            gap (4);
            place (momentaryButton, 84);
            gap (4);
            place (integratedButton, 84);
            gap (10);
            place (resetButton, 58);
            gap (2);  // close to RESET: together they read "RESET ON PLAY"
            place (autoResetButton, 68);
            gap (10);
            label (54, "HOLD TP");
            for (auto& b : tpHoldButtons)
                place (b, 34);
            break;
    }
}

void VelmoraEditor::applyTheme()
{
    shownLightTheme = ui::lightTheme();
    lnf.refresh();
    emblem = ui::loadEmblem();
    sendLookAndFeelChange();
    repaint();
}

void VelmoraEditor::requestReset()
{
    proc.resetRequested.exchange (true);
    view.restartTruePeakHolds();
}

void VelmoraEditor::switchLanguage()
{
    ui::setLangEn (! ui::langEn());
    refreshTexts();
}

void VelmoraEditor::timerCallback()
{
    if (holdingSize && juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
        releaseSizeHold();  // the user may be resizing

    refresh (juce::Time::getMillisecondCounterHiRes() / 1000.0);
}
