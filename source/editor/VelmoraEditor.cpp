#include "VelmoraEditor.h"

#include "editor/ChoiceButtons.h"
#include "editor/LanguageChoice.h"
#include "editor/WindowScale.h"
#include "look/Palette.h"
#include "plugin/ParameterLayout.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "reading/ParameterReading.h"

#include <cmath>

namespace
{
constexpr int kSettleMs = 500;  // a frame drag has ended when the size stays this long

constexpr int kHoldAfterShownMs = 1000;  // how long after its first paint an opening window keeps its size
}  // namespace

VelmoraEditor::VelmoraEditor (VelmoraAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      proc (owner),
      shownLightTheme (ui::lightTheme()),
      top (owner.parameters),
      bar (owner.parameters)
{
    lnf.refresh();

    setLookAndFeel (&lnf);

    // Clicks between the controls fall through to the editor.
    content.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (content);

    // A child of the content, so that tips are laid out and drawn at its scale.
    tooltipWindow = std::make_unique<LangTooltipWindow> (&content, 600);
    tooltipWindow->setLookAndFeel (&lnf);

    for (auto& dial : dials)
        content.addAndMakeVisible (dial);

    top.onAbout = [this] { showAbout(); };
    top.onLanguage = [this] { switchLanguage(); };
    top.onMenuGone = [this] { repaint(); };
    content.addAndMakeVisible (top);
    top.adoptWindowLook();

    bar.onReset = [this] { requestReset(); };
    content.addAndMakeVisible (bar);

    setUpHistoryControls();

    refreshTexts();
    content.setBounds (0, 0, ui::kDesignWidth, ui::kDesignHeight);
    layOutControls();
    setUpResizing();
    showAtScale (ui::windowScalePercent());
    sizing.opened ({ getWidth(), getHeight() });
    startTimer (16);
}

VelmoraEditor::~VelmoraEditor()
{
    stopTimer();
    tooltipWindow.reset();
    setLookAndFeel (nullptr);
    setConstrainer (nullptr);  // a member, gone before the base class
}

void VelmoraEditor::writeChoice (const char* parameterId, int index)
{
    ::writeChoice (proc.parameters, parameterId, index);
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
    setConstrainer (&sizing.constrainer());
    setResizable (true, false);

    resizeCorner = std::make_unique<ResizeCorner> (this, &sizing.constrainer());
    resizeCorner->onDragEnd = [this] {
        sizeSettledTimer.stopTimer();
        rememberShownScale();
    };
    resizeCorner->setAlwaysOnTop (true);
    addAndMakeVisible (*resizeCorner);
}

int VelmoraEditor::scalePercent() const
{
    return WindowSizing::percentShown (getWidth(), getHeight());
}

void VelmoraEditor::showAtScale (int percent)
{
    const auto shown = fittedToScreen (ui::clampScalePercent (percent));
    const juce::ScopedValueSetter<bool> itself (sizingItself, true);
    const auto size = WindowSizing::sizeAt (shown);
    setSize (size.x, size.y);
    applySizeLimits();
}

void VelmoraEditor::applySizeLimits()
{
    sizing.applyLimits (getWidth(), getHeight());
}

void VelmoraEditor::releaseSizeHold()
{
    sizing.releaseHold();
    sizeHoldTimer.stopTimer();
    applySizeLimits();
}

// The percentage fitted to the usable area of the screen the window is on.
int VelmoraEditor::fittedToScreen (int percent) const
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());

    if (display == nullptr)
        return percent;

    return WindowSizing::fittedToArea (percent, display->userArea,
                                       (double) juce::Component::getApproximateScaleFactorForComponent (this));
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
    if (getPeer() == nullptr || ! sizing.arrivedOnDisplay())
        return;

    if (sizing.atOpeningSize ({ getWidth(), getHeight() }))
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

    const auto parentSize = juce::Point<int> (parent->getWidth(), parent->getHeight());
    const auto needed = WindowSizing::parentSizeHolding (parentSize, getBoundsInParent());

    if (needed != parentSize)
        parent->setSize (needed.x, needed.y);
}

// Painted: the window is on screen, and the host's window with it.
void VelmoraEditor::paintOverChildren (juce::Graphics&)
{
    if (sizing.holdingSize() && ! sizeHoldTimer.isTimerRunning())
        sizeHoldTimer.startTimer (kHoldAfterShownMs);
}

void VelmoraEditor::resized()
{
    fitContentToWindow();

    if (! sizingItself && juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
        sizeSettledTimer.startTimer (kSettleMs);
}

void VelmoraEditor::fitContentToWindow()
{
    const auto placement = WindowSizing::placementIn (getWidth(), getHeight());

    if (! placement.has_value())
        return;

    content.setTransform (placement->content);

    if (resizeCorner != nullptr)
        resizeCorner->setBounds (placement->corner);
}

void VelmoraEditor::layOutControls()
{
    top.layOut (choice (pid::kMeter));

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

    layOutHistoryControls();

    bar.layOut (choice (pid::kMeter));
}

void VelmoraEditor::applyTheme()
{
    shownLightTheme = ui::lightTheme();
    lnf.refresh();
    top.loadEmblem();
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
    if (sizing.holdingSize() && juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
        releaseSizeHold();  // the user may be resizing

    refresh (juce::Time::getMillisecondCounterHiRes() / 1000.0);
}
