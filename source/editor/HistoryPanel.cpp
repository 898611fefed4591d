/*
 * Shows the LUFS loudness history graph and its span button over the first dial's face, only while
 * the meter is in LUFS mode with the HISTORY view. read() takes the entries that are new in the
 * published history, through a cursor, and appends them to the graph whether or not it is shown.
 * refresh() sets the integrated line at every call, but rebuilds the button text and the axes only
 * when the Key of what they show differs from the last one. It also calls layOut() whenever the
 * panel's visibility no longer matches chosen().
 */
#include "HistoryPanel.h"

#include "BilingualText.h"
#include "ChoiceButtons.h"
#include "display/DialLayout.h"
#include "look/LanguageChoice.h"
#include "published/PublishedReadings.h"
#include "reading/LoudnessDialMapping.h"
#include "reading/ParameterReading.h"
#include "shared/ParameterIds.h"

#include <algorithm>

namespace
{
constexpr int kSpanButtonWidth = 50, kSpanButtonHeight = 18;  // design pixels, in the graph's top right corner

// Clamps a span choice into the index range of kHistorySpanMinutes, so that a stale or
// out-of-range parameter value never indexes past the table.
int spanIndexOf (int choice) { return std::clamp (choice, 0, (int) kHistorySpanMinutes.size() - 1); }
}  // namespace

HistoryPanel::HistoryPanel (const PublishedReadings& published, juce::AudioProcessorValueTreeState& parameterState)
    : readings (published), parameters (parameterState)
{
    setComponentID ("history");
    setOpaque (true);  // the graph covers it whole
    // The panel itself takes no clicks, but its children do, so the span button and the graph's
    // tooltip still receive the mouse.
    setInterceptsMouseClicks (false, true);

    plot.setComponentID ("history.graph");
    addChildComponent (plot);
    span.setComponentID ("history.span");
    addChildComponent (span);

    // Each click moves to the next span, and from the longest back to the shortest.
    span.onClick = [this] {
        // The current choice is clamped before the step. An out-of-range value therefore still
        // moves to a valid span, and the last index wraps to 0.
        writeChoice (parameters, pid::kLufsSpan, (spanIndexOf (choice (pid::kLufsSpan)) + 1) % (int) kHistorySpanMinutes.size());
    };
}

HistoryPanel::~HistoryPanel() = default;

std::unique_ptr<juce::AccessibilityHandler> HistoryPanel::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}

int HistoryPanel::choice (const char* parameterId) const
{
    return choiceOf (parameters, parameterId);
}

bool HistoryPanel::chosen() const
{
    return choice (pid::kMeter) == kLufsMode && choice (pid::kLufsView) == kLufsViewHistory;
}

void HistoryPanel::layOut (juce::Rectangle<int> dialBounds)
{
    const auto history = chosen();
    const auto face = display::fullDialLayout ((float) dialBounds.getWidth(), (float) dialBounds.getHeight(), true, true);
    // The panel keeps the dial's position and width but stops at the top of the readout strip, so
    // the readouts stay visible under the graph.
    setBounds (dialBounds.withHeight ((int) face.stripTop));
    setVisible (history);

    // Hidden with the panel as well: a hidden graph leaves its drawing of new values to its next paint.
    plot.setBounds (getLocalBounds());
    plot.setVisible (history);
    // The button sits 6 px from the right edge and 3 px from the top; on a 616 px panel its x is
    // 616 − 50 − 6 = 560.
    span.setBounds (getWidth() - kSpanButtonWidth - 6, 3, kSpanButtonWidth, kSpanButtonHeight);
    span.setVisible (history);
}

void HistoryPanel::read()
{
    // When readSince reports false, the graph's old entries are dropped before anything new is
    // appended.
    if (! readings.loudnessHistory().readSince (cursor, newHistory))
        plot.clearHistory();

    if (newHistory.empty())
        return;

    // Both vectors are cleared rather than rebuilt, so their storage is kept from one refresh to
    // the next. Only the momentary, short-term and true-peak values reach the graph.
    graphEntries.clear();
    for (const auto& e : newHistory)
        graphEntries.push_back ({ e.momentary, e.shortTerm, e.truePeak });

    newHistory.clear();
    plot.append (graphEntries.data(), graphEntries.size());
}

void HistoryPanel::refresh (const LoudnessDialMapping& loudness, juce::Rectangle<int> dialBounds)
{
    const auto history = chosen();
    // The layout is only redone when the view has switched, for example the first refresh after
    // HISTORY is chosen.
    if (isVisible() != history)
        layOut (dialBounds);

    // The integrated line is set before the Key check because it changes continuously, not only
    // when the texts do.
    plot.setIntegrated (readings.integrated.load());

    // The texts and axes only when what they show changed: not at every frame.
    const Key key { history, loudness.scale, loudness.unit, loudness.targetIndex, loudness.target.integrated,
                    spanIndexOf (choice (pid::kLufsSpan)), choice (pid::kLufsM) != 0, look::langEn() };
    if (key == shownKey)
        return;

    shownKey = key;
    // This fires on every change of the Key, not only when the graph is shown or hidden. A unit or
    // language change calls it again with the same value.
    if (onShownChanged != nullptr)
        onShownChanged (history);
    span.setButtonText (choiceText (parameters, pid::kLufsSpan, key.span).toUpperCase());

    LoudnessGraph::Axes axes;
    axes.scale = loudness.dialScale();
    axes.target = loudness.target.integrated;
    axes.tolerance = loudness.target.tolerance;
    axes.ceiling = loudness.target.ceiling;
    axes.labelsInLu = loudness.unit == kLufsUnitLu;
    axes.spanMinutes = kHistorySpanMinutes[(size_t) key.span];
    axes.showMomentary = key.momentary;
    axes.title = loudnessScaleName (loudness, key.english);
    axes.loudnessCaption = loudnessUnitText (loudness);
    axes.timeCaption = juce::String::fromUTF8 (key.english ? "MINUTES AGO" : "HACE MINUTOS");
    plot.setAxes (axes);
}

void HistoryPanel::setTooltips()
{
    span.setTooltip (editor::tip ("Minutos que abarca la gr\xc3\xa1"
                                  "fica: 1, 5, 15 o 60. Cada clic pasa al siguiente.",
                                  "Minutes the graph spans: 1, 5, 15 or 60. Each click moves to the next."));
    plot.setTooltip (editor::tip ("Sonoridad a corto plazo (l\xc3\xadnea gruesa), moment\xc3\xa1nea (l\xc3\xadnea fina, con su aguja encendida) "
                                  "e integrada (l\xc3\xadnea horizontal); la banda es la tolerancia del objetivo; las marcas rojas de arriba, "
                                  "true peaks por encima de su techo.",
                                  "Short-term loudness (thick line), momentary (thin line, with its needle on) and integrated "
                                  "(horizontal line); the band is the target's tolerance; the red marks along the top, "
                                  "true peaks above its ceiling."));
}

void HistoryPanel::setTitles()
{
    // Unlike the tooltips, which carry both languages, the titles are fixed in the language
    // current at the call.
    plot.setTitle (editor::inCurrentLanguage ("Historial de sonoridad", "Loudness history"));
    span.setTitle (editor::inCurrentLanguage ("Minutos de la gr\xc3\xa1"
                                              "fica",
                                              "Minutes the graph spans"));
}
