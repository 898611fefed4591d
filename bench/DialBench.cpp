// Cost of painting the dial faces with the software renderer, in the sizes
// the editor and the host's miniature use; the full faces with their still
// parts kept in images and, beside them, drawn directly. The peer is a plain gradient fill
// of the same image: the floor that any face paint pays.
#include "display/Dial.h"
#include "display/SignedText.h"
#include "look/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "PaintOnlyMain.h"
#include "support/reference/DialReference.h"

#include <benchmark/benchmark.h>

namespace
{

std::vector<Dial::Readout> fourReadouts()
{
    const auto& p = look::palette();
    return { { "SHORT-TERM", signedText (-14.2, false), "LUFS", p.needle },
             { "MOMENTARY", signedText (-12.8, false), "LUFS", p.ghost.withAlpha (1.0f) },
             { "INTEGRATED", signedText (-23.0, false), "LUFS", p.integrated },
             { "TRUE PEAK", signedText (-0.4, false), "dBTP", p.overload } };
}

/** Paints the dial into one image again and again with moving needles; with
    `changeCaption`, the first readout's caption changes before each paint,
    so that every paint is the first after a change of the still parts. */
void paintLoop (benchmark::State& state, Dial& dial, bool changeCaption = false,
                juce::Image::PixelFormat target = juce::Image::RGB)
{
    // RGB like the backing image an opaque window paints into when the X
    // server has no shared memory; with it, JUCE paints into ARGB (the *Argb
    // variants).
    juce::Image image (target, dial.getWidth(), dial.getHeight(), true, juce::SoftwareImageType());
    double phase = 0;

    for (auto _ : state)
    {
        if (changeCaption)
            dial.readouts[0].caption = dial.readouts[0].caption == "SHORT-TERM" ? "SHORT TERM" : "SHORT-TERM";

        phase = phase > 0.9 ? 0.0 : phase + 0.013;
        auto needles = dial.needles();
        needles.needle = phase;
        needles.ghost = 0.95 - phase * 0.5;
        needles.momentary = 1.0 - phase;
        needles.integrated = 0.5 + 0.1 * phase;
        dial.setNeedles (needles);

        juce::Graphics g (image);
        dial.paint (g);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

void fullFace616x236FourReadouts (benchmark::State& state, bool keep, bool changeCaption = false,
                                  juce::Image::PixelFormat target = juce::Image::RGB)
{
    Dial dial;
    DialReference::drawEverythingDirectly (dial, ! keep);
    dial.setSize (616, 236);
    dial.setFace ({ 4 });
    auto needles = dial.needles();
    needles.showGhost = needles.showMomentary = needles.showIntegrated = true;
    dial.setNeedles (needles);
    dial.readouts = fourReadouts();
    paintLoop (state, dial, changeCaption, target);
}

void fullFace300x200Labels (benchmark::State& state, bool keep)
{
    Dial dial;
    DialReference::drawEverythingDirectly (dial, ! keep);
    dial.setSize (300, 200);
    dial.setFace ({ 1 });
    auto needles = dial.needles();
    needles.showGhost = true;
    dial.setNeedles (needles);
    dial.channelLabel = "L";
    dial.scaleLabel = "EBU";
    paintLoop (state, dial);
}

void BM_FullFace616x236FourReadouts (benchmark::State& state) { fullFace616x236FourReadouts (state, true); }
void BM_FullFace616x236FourReadoutsDirect (benchmark::State& state) { fullFace616x236FourReadouts (state, false); }
void BM_FullFace616x236FourReadoutsFirstPaintAfterChange (benchmark::State& state) { fullFace616x236FourReadouts (state, true, true); }
void BM_FullFace616x236FourReadoutsDirectArgb (benchmark::State& state) { fullFace616x236FourReadouts (state, false, false, juce::Image::ARGB); }
void BM_FullFace616x236FourReadoutsFirstPaintAfterChangeArgb (benchmark::State& state) { fullFace616x236FourReadouts (state, true, true, juce::Image::ARGB); }
void BM_FullFace300x200Labels (benchmark::State& state) { fullFace300x200Labels (state, true); }
void BM_FullFace300x200LabelsDirect (benchmark::State& state) { fullFace300x200Labels (state, false); }

void BM_MiniFace200x80 (benchmark::State& state)
{
    Dial dial;
    dial.setSize (200, 80);
    dial.mini = true;
    auto needles = dial.needles();
    needles.showGhost = true;
    dial.setNeedles (needles);
    paintLoop (state, dial);
}

void BM_PeerGradientFill616x236 (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, 616, 236, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colours::darkblue, 0, 236, juce::Colours::black, 0, 0, false));
        g.fillRoundedRectangle (0, 0, 616, 236, 6);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

BENCHMARK (BM_FullFace616x236FourReadouts)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FullFace616x236FourReadoutsDirect)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FullFace616x236FourReadoutsFirstPaintAfterChange)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FullFace616x236FourReadoutsDirectArgb)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FullFace616x236FourReadoutsFirstPaintAfterChangeArgb)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FullFace300x200Labels)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FullFace300x200LabelsDirect)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MiniFace200x80)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PeerGradientFill616x236)->Unit (benchmark::kMicrosecond);

}  // namespace

int main (int argc, char** argv)
{
    return runPaintingBenchmarks (argc, argv);
}
