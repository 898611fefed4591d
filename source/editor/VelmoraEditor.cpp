#include "VelmoraEditor.h"

#include "editor/BilingualText.h"
#include "look/LanguageChoice.h"
#include "editor/WindowZoom.h"
#include "look/Palette.h"
#include "published/PublishedReadings.h"
#include "reading/ParameterReading.h"
#include "reading/ShownChannels.h"
#include "shared/ParameterIds.h"
#include "shared/ScopedDrawing.h"

#include <cmath>

namespace
{
constexpr int kSettleMs = 500;  // a frame drag has ended when the size stays this long

constexpr int kHoldAfterShownMs = 1000;  // how long after its first paint an opening window keeps its size
}  // namespace

VelmoraEditor::VelmoraEditor (juce::AudioProcessor& owner, PublishedReadings& published,
                              juce::AudioProcessorValueTreeState& parameterState, ReportWriter& reports)
    : juce::AudioProcessorEditor (owner),
      readings (published),
      parameters (parameterState),
      shownLightTheme (look::lightTheme()),
      top (parameters),
      meters (readings, parameters),
      bar (parameters),
      reporting (readings, parameters, reports, notice)
{
    lnf.refresh();

    setLookAndFeel (&lnf);

    // Clicks between the controls fall through to the editor.
    content.setComponentID ("design");
    content.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (content);

    // A child of the content, so that tips are laid out and drawn at its scale.
    tooltipWindow = std::make_unique<LangTooltipWindow> (&content, 600);
    tooltipWindow->setComponentID ("tooltips");
    tooltipWindow->setLookAndFeel (&lnf);

    top.onAbout = [this] { showAbout(); };
    top.onLanguage = [this] { switchLanguage(); };
    top.onMenuGone = [this] { repaint(); };
    content.addAndMakeVisible (top);
    top.adoptWindowLook();

    meters.history().onShownChanged = [this] (bool shown) { top.showView (shown); };
    content.addAndMakeVisible (meters);

    bar.onReset = [this] { requestReset(); };
    bar.onReport = [this] { reporting.writeReport(); };
    bar.onChooseReportFolder = [this] { reporting.chooseFolder(); };
    content.addAndMakeVisible (bar);
    notice.setComponentID ("notice");
    content.addChildComponent (notice);

    refreshTexts();
    content.setBounds (0, 0, editor::kDesignWidth, editor::kDesignHeight);
    layOutControls();
    setUpResizing();
    refreshTitles();
    showAtZoom (editor::windowZoomPercent());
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

int VelmoraEditor::choice (const char* parameterId) const
{
    return choiceOf (parameters, parameterId);
}

void VelmoraEditor::setUpResizing()
{
    const juce::ScopedValueSetter<bool> itself (sizingItself, true);

    // Hosts and the standalone window resize through the same constrainer.
    applySizeLimits();
    setConstrainer (&sizing.constrainer());
    setResizable (true, false);

    resizeCorner = std::make_unique<ResizeCorner> (this, &sizing.constrainer());
    resizeCorner->setComponentID ("resize");
    resizeCorner->onDragEnd = [this] {
        sizeSettledTimer.stopTimer();
        rememberShownScale();
    };
    resizeCorner->setAlwaysOnTop (true);
    addAndMakeVisible (*resizeCorner);
}

int VelmoraEditor::zoomPercent() const
{
    return WindowSizing::percentShown (getWidth(), getHeight());
}

void VelmoraEditor::showAtZoom (int percent)
{
    const auto shown = fittedToScreen (editor::clampZoomPercent (percent));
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
    const auto percent = editor::clampZoomPercent (zoomPercent());

    if (percent != editor::windowZoomPercent())
        editor::setWindowZoomPercent (percent);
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
        showAtZoom (editor::windowZoomPercent());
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

    if (parent == nullptr || processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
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
    const auto channels = readings.channelCount.load();
    const auto surround = channels > 2;
    top.layOut (choice (pid::kMeter));

    meters.layOut (monoViewOf (parameters, channels), surround);
    bar.layOut (choice (pid::kMeter), surround);
}

void VelmoraEditor::refreshTexts()
{
    top.setTexts();
    bar.setTooltips();
    meters.setTooltips();

    repaint();
}

// Titles are read by screen readers in one language: they follow a switch
// made in any window at the next refresh.
void VelmoraEditor::refreshTitles()
{
    titlesInEnglish = look::langEn();
    top.setTitles();
    bar.setTitles();
    meters.setTitles();
    resizeCorner->setTitle (editor::inCurrentLanguage ("Cambiar el tama\xc3\xb1o de la ventana", "Resize the window"));
}

// Under the parts: the background, also the margins should a host force another shape.
void VelmoraEditor::paint (juce::Graphics& g)
{
    const shared::ScopedDrawing drawing;
    const auto& p = look::palette();
    g.fillAll (p.background);
}

void VelmoraEditor::showAbout()
{
    aboutBox.reset();
    aboutBox = std::make_unique<AboutBox> (content, lnf);

    juce::Component::SafePointer<VelmoraEditor> safeThis (this);
    aboutBox->enterModalState (true, juce::ModalCallbackFunction::create ([safeThis] (int result) {
                                   if (safeThis != nullptr)
                                       safeThis->aboutBoxClosed (result);
                               }),
                               false);
}

// The box is gone before its choice acts. After a theme or a size it opens
// again, in the new theme or at the new size, for the next choice.
void VelmoraEditor::aboutBoxClosed (int result)
{
    aboutBox.reset();
    const auto choice = AboutBox::choiceOf (result);

    if (choice.switchTheme)
    {
        look::setLightTheme (! look::lightTheme());
        applyTheme();
    }
    else if (choice.zoomPercent > 0)
    {
        showAtZoom (choice.zoomPercent);
        editor::setWindowZoomPercent (choice.zoomPercent);
    }
    else
    {
        return;
    }

    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<VelmoraEditor> (this)] {
        if (safeThis != nullptr)
            safeThis->showAbout();
    });
}

void VelmoraEditor::applyTheme()
{
    shownLightTheme = look::lightTheme();
    lnf.refresh();
    top.loadEmblem();
    sendLookAndFeelChange();
    repaint();
}

void VelmoraEditor::requestReset()
{
    readings.resetRequested.exchange (true);
    meters.restartTruePeakHolds();
}

void VelmoraEditor::switchLanguage()
{
    look::setLangEn (! look::langEn());
    refreshTexts();
    refreshTitles();
}

void VelmoraEditor::refresh (double now)
{
    reporting.refresh (now);

    if (look::lightTheme() != shownLightTheme)
        applyTheme();

    if (look::langEn() != titlesInEnglish)
        refreshTitles();

    const auto key = currentViewKey (parameters, readings.channelCount.load());
    const auto shownKey = meters.meterView().key();
    const double shortTerm = readings.shortTerm.load();

    if (meters.advance (key, shortTerm, now))
        refreshControls (key, shownKey);

    if (key.channelCount > 2)
        bar.showPairsPresent (pairsPresent (readings.busRoles, key.channelCount));

    top.refreshTargetControls();
    meters.show (key, shortTerm);
}

void VelmoraEditor::refreshControls (const ViewKey& key, const ViewKey& shownKey)
{
    top.showMode (key.meter);
    bar.showChoices (key);

    if (key.meter != shownKey.meter || key.mono != shownKey.mono || key.channelCount != shownKey.channelCount)
        layOutControls();

    repaint();
}

void VelmoraEditor::timerCallback()
{
    if (sizing.holdingSize() && juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
        releaseSizeHold();  // the user may be resizing

    refresh (juce::Time::getMillisecondCounterHiRes() / 1000.0);
}
