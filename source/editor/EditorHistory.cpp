// The LUFS mode's loudness history: the DIAL / HISTORY switch in the header,
// the span button over the graph, and the graph itself, filled from the
// engine's history through the editor's cursor at each refresh.

#include "VelmoraEditor.h"

#include "BilingualText.h"
#include "display/DialLayout.h"
#include "editor/LanguageChoice.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "reading/LoudnessScale.h"
#include "reading/ParameterReading.h"
#include "shared/ParameterIds.h"

#include <algorithm>

namespace
{
constexpr int kSpanButtonWidth = 50, kSpanButtonHeight = 18;  // design pixels, in the graph's top right corner

int spanIndexOf (int choice) { return std::clamp (choice, 0, (int) kHistorySpanMinutes.size() - 1); }
}  // namespace

void VelmoraEditor::setUpHistoryControls()
{
    // Each click moves to the next span, and from the longest back to the shortest.
    spanButton.onClick = [this] {
        writeChoice (pid::kLufsSpan, (spanIndexOf (choice (pid::kLufsSpan)) + 1) % (int) kHistorySpanMinutes.size());
    };

    content.addChildComponent (graph);
    content.addChildComponent (spanButton);
}

bool VelmoraEditor::historyShown() const
{
    return choice (pid::kMeter) == kLufsMode && choice (pid::kLufsView) == kLufsViewHistory;
}

// The switch left of the mode buttons; the graph over the dial's face, above
// its strip of readouts, and the span button in the graph's top right corner.
void VelmoraEditor::layOutHistoryControls()
{
    const auto history = historyShown();
    const auto dialBounds = dials[0].getBounds();
    const auto face = ui::fullDialLayout ((float) dialBounds.getWidth(), (float) dialBounds.getHeight(), true, true);
    graph.setBounds (dialBounds.withHeight ((int) face.stripTop));
    graph.setVisible (history);

    spanButton.setBounds (graph.getRight() - kSpanButtonWidth - 6, graph.getY() + 3, kSpanButtonWidth, kSpanButtonHeight);
    spanButton.setVisible (history);
}

// Every refresh, whatever is shown: the editor keeps the history, so that
// the graph is there at once when it is switched on.
void VelmoraEditor::readHistory()
{
    if (! proc.loudnessHistory().readSince (historyCursor, newHistory))
        graph.clearHistory();

    if (newHistory.empty())
        return;

    graphEntries.clear();
    for (const auto& e : newHistory)
        graphEntries.push_back ({ e.momentary, e.shortTerm, e.truePeak });

    newHistory.clear();
    graph.append (graphEntries.data(), graphEntries.size());
}

void VelmoraEditor::refreshHistory (const LoudnessScale& loudness)
{
    const auto history = historyShown();
    if (graph.isVisible() != history)
        layOutHistoryControls();

    graph.setIntegrated (proc.integrated.load());

    // The texts and axes only when what they show changed: not at every frame.
    const HistoryKey key { history, loudness.scale, loudness.unit, loudness.targetIndex, loudness.target.integrated,
                           spanIndexOf (choice (pid::kLufsSpan)), choice (pid::kLufsM) != 0, ui::langEn() };
    if (key == historyKey)
        return;

    historyKey = key;
    top.showView (history);
    spanButton.setButtonText (choiceText (proc.parameters, pid::kLufsSpan, key.span).toUpperCase());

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
    graph.setAxes (axes);
}
