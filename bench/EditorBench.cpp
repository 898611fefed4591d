// The editor's cost at 60 frames per second: one refresh of the controls,
// needles, holds and readouts, and the painting it asks for, with both dials
// moving. The peer in the same run is a full repaint of the window, the
// worst case of a frame. The dials' frames also run drawn whole at each
// frame ("Direct"), as before their still parts were kept in images. Each runs with the window at 100 % and at 200 %
// (the argument), side by side: a frame at 200 % has four times the pixels
// and must cost no more than four times as much. LUFS mode's history graph
// runs beside the LUFS dial: five minutes of history before the first
// frame, and a new 100 ms value every sixth frame, as the engine appends
// them (the audio's processing is not timed); the dial runs again with the
// same audio ("Playing").
#include "PaintOnlyMain.h"

#include "editor/VelmoraEditor.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "support/FindControl.h"
#include "support/RepaintedArea.h"
#include "support/EditorOf.h"
#include "support/reference/DialReference.h"

#include <cmath>

namespace
{
struct OpenEditor
{
    explicit OpenEditor (int zoomPercent)
    {
        processor.prepareToPlay (48000.0, 512);
        editor = testing_support::editorOf (processor);
        editor->stopTimer();
        editor->showAtZoom (zoomPercent);
        editor->refresh (now);
    }

    // An image the size of the shown window, RGB like the backing image of
    // the opaque window (JUCE's X11 peer without shared memory; with it the
    // peer paints into ARGB).
    juce::Image windowImage() const
    {
        return juce::Image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
    }

    // Readings as the audio thread would publish them: a moving programme.
    void publish (int tick)
    {
        const auto level = (float) (0.05 + 0.045 * std::sin (tick * 0.07));
        for (auto& c : processor.published().channels)
        {
            c.vu = level;
            c.ppmTypeI = c.ppmTypeII = level * 1.3f;
            c.vuPeak[readerEditor] = level * 1.1f;
            c.truePeak[readerEditor] = level * 1.6f;
            c.ppmPeak[readerEditor][0] = c.ppmPeak[readerEditor][1] = level * 1.4f;
        }
        processor.published().shortTerm = onTheArc (-20.0 + 4.0 * std::sin (tick * 0.03));
        processor.published().momentary = onTheArc (-18.0 + 6.0 * std::sin (tick * 0.05));
        processor.published().integrated = onTheArc (-21.0);
    }

    // A loudness on the absolute scale (-40 ... 0 LUFS), moved to the same
    // place on the arc of the EBU +9 scale (-18 ... +9 LU around the default
    // target, -23 LUFS) when that is shown: a needle's repaint costs by its
    // angle, so both scales are timed with the needles in the same places.
    float onTheArc (double lufs) const
    {
        return (float) (ebuPlus9 ? -23.0 - 18.0 + 27.0 * (lufs + 40.0) / 40.0 : lufs);
    }

    // Seconds of a sine whose level moves, through the processor: the
    // engine's loudness history grows by ten values a second.
    void play (double seconds)
    {
        juce::AudioBuffer<float> block (2, 480);
        juce::MidiBuffer midi;
        for (int b = 0; b < juce::roundToInt (seconds * 100.0); ++b, ++played)
        {
            const auto amplitude = (float) (0.1 + 0.08 * std::sin (played * 0.013));
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (0, i, amplitude * (float) std::sin (i * 0.1309));
            block.copyFrom (1, 0, block, 0, 0, block.getNumSamples());
            processor.processBlock (block, midi);
        }
    }

    // One 60 Hz tick: new readings, then the editor's refresh.
    void advance()
    {
        publish (++frame);
        now += 1.0 / 60.0;
        editor->refresh (now);
    }

    VelmoraAudioProcessor processor;
    std::unique_ptr<VelmoraEditor> editor;
    double now = 10.0;
    int frame = 0;
    int played = 0;
    bool ebuPlus9 = false;
};

// A frame as the window shows it: the refresh, then what it asked to repaint
// is painted again (parts of the dials and, in the stereo view, the
// true-peak boxes). Direct: the dials drawn whole at each frame, as before
// their still parts were kept in images.
void frameLoop (benchmark::State& state, int meter, bool mono, bool direct = false, int lufsScale = 0, bool history = false,
                bool playing = false)
{
    OpenEditor open ((int) state.range (0));
    using testing_support::findControl;
    auto& window = *open.editor;
    const auto toWindow = findControl (window, "design").getTransform();
    auto& meters = findControl (window, "meters");
    Dial* dials[] { &findControl<Dial> (window, "dial.0"), &findControl<Dial> (window, "dial.1") };
    for (auto* dial : dials)
        DialReference::drawEverythingDirectly (*dial, direct);
    auto& graph = findControl<LoudnessGraph> (window, "history.graph");
    auto& boxes = findControl<TruePeakBoxes> (window, "truepeak");
    // Where a part of the meter panel lies in the design, which the panel covers whole.
    const auto inDesign = [&meters] (juce::Component& c) { return meters.getLocalArea (&c, c.getLocalBounds()); };

    auto* repainted = new RepaintedArea();
    repainted->all = open.editor->getLocalBounds();
    open.editor->setCachedComponentImage (repainted);  // the editor owns it
    open.editor->setVisible (true);

    {
        auto& params = open.processor.parameters;
        auto* p = params.getParameter ("meter");
        p->setValueNotifyingHost (p->convertTo0to1 ((float) meter));
        auto* m = params.getParameter ("mode");
        m->setValueNotifyingHost (mono ? 1.0f : 0.0f);
        auto* scale = params.getParameter ("lufs_scale");
        scale->setValueNotifyingHost (scale->convertTo0to1 ((float) lufsScale));
        params.getParameter ("lufs_view")->setValueNotifyingHost (history ? 1.0f : 0.0f);
        open.ebuPlus9 = lufsScale == 1;
    }

    playing = playing || history;
    if (playing)
    {
        open.play (300.0);
        open.advance();  // the graph reads the five minutes and draws them whole
        auto first = open.windowImage();
        juce::Graphics g (first);
        g.addTransform (toWindow);
        g.setOrigin (inDesign (graph).getPosition());
        graph.paintEntireComponent (g, true);
    }

    auto image = open.windowImage();

    for (auto _ : state)
    {
        if (playing && open.frame % 6 == 0)
        {
            state.PauseTiming();
            open.play (0.1);
            state.ResumeTiming();
        }

        repainted->region.clear();
        open.advance();

        juce::Graphics g (image);
        g.reduceClipRegion (repainted->region);
        // As the window paints them: the dials, then the opaque graph over the face, which the dial's paint leaves out.
        for (juce::Component* c : { (juce::Component*) dials[0], (juce::Component*) dials[1], (juce::Component*) &graph })
        {
            const auto area = inDesign (*c);
            const auto shown = area.toFloat().transformedBy (toWindow).getSmallestIntegerContainer();
            if (! c->isVisible() || ! g.clipRegionIntersects (shown))
                continue;
            juce::Graphics::ScopedSaveState saved (g);
            g.addTransform (toWindow);
            g.setOrigin (area.getPosition());
            g.reduceClipRegion (c->getLocalBounds());
            if (c != &graph && graph.isVisible())
                g.excludeClipRegion (inDesign (graph) - area.getPosition());
            c->paintEntireComponent (g, true);
        }
        if (! mono)
        {
            // The window's background, then the true-peak boxes in design pixels under the window's
            // scale; the clip is in shown pixels.
            const auto both = boxes.box (0).getUnion (boxes.box (1));
            g.reduceClipRegion (both.toFloat().transformedBy (toWindow).getSmallestIntegerContainer());
            window.paint (g);
            g.addTransform (toWindow);
            boxes.paint (g);
        }
        benchmark::DoNotOptimize (image.getPixelData());
    }

    state.counters["core share at 60 fps"] = benchmark::Counter ((double) state.iterations() / 60.0,
                                                                 benchmark::Counter::kIsRate
                                                                     | benchmark::Counter::kInvert);
}

void BM_FrameVuStereo (benchmark::State& state) { frameLoop (state, 0, false); }
void BM_FramePpmStereo (benchmark::State& state) { frameLoop (state, 1, false); }
void BM_FrameLufs (benchmark::State& state) { frameLoop (state, 2, true); }
void BM_FrameLufsEbuPlus9 (benchmark::State& state) { frameLoop (state, 2, true, false, 1); }
void BM_FrameVuStereoDirect (benchmark::State& state) { frameLoop (state, 0, false, true); }
void BM_FramePpmStereoDirect (benchmark::State& state) { frameLoop (state, 1, false, true); }
void BM_FrameLufsDirect (benchmark::State& state) { frameLoop (state, 2, true, true); }
void BM_FrameLufsHistory (benchmark::State& state) { frameLoop (state, 2, true, false, 0, true); }
// The dial with the same audio as the history: the engine's readings (maxima, range, true peak) move its numbers as they move the history's.
void BM_FrameLufsPlaying (benchmark::State& state) { frameLoop (state, 2, true, false, 0, false, true); }

void BM_RefreshOnly (benchmark::State& state)
{
    OpenEditor open (100);
    for (auto _ : state)
        open.advance();
}

void BM_FullWindowRepaint (benchmark::State& state)
{
    OpenEditor open ((int) state.range (0));
    auto image = open.windowImage();
    for (auto _ : state)
    {
        open.advance();
        juce::Graphics g (image);
        open.editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
}  // namespace

// The argument is the window's size in percent of 640 x 360.
BENCHMARK (BM_FrameVuStereo)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FrameVuStereoDirect)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FramePpmStereo)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FramePpmStereoDirect)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FrameLufs)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FrameLufsEbuPlus9)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FrameLufsHistory)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FrameLufsPlaying)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FrameLufsDirect)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RefreshOnly)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FullWindowRepaint)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    return runPaintingBenchmarks (argc, argv);
}
