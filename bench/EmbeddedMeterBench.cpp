// One paint request of the miniature meter that REAPER shows in its panels,
// from the bitmap's size query to the copy into its pixels. Beside it: the
// same picture drawn directly in one pass, as every request did before the
// still face was kept (a fresh image and dial, the whole face drawn); the first request
// after a change, which draws the still face; the dial face alone at the
// size the layout gives it; and the peer, a fresh image of the bitmap's size
// filled and copied out. And the LV2 inline display's render of a mixer
// strip (120 × 60 device pixels, and 240 × 120 as at 200 %), the same
// miniature for Ardour, which must cost no more than REAPER's request; and
// a host block with and without the check that ends the LV2 run(), which
// must not show beside the engine's cost.
#include "display/Dial.h"
#include "lv2/InlineDisplay.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "reaper/EmbeddedMeter.h"
#include "reaper/ReaperEmbed.h"

#include "PaintOnlyMain.h"
#include "support/reference/MiniatureReference.h"

#include <cstring>
#include <vector>

namespace
{
class Bitmap final : public reaper::REAPER_FXEMBED_IBitmap
{
public:
    Bitmap (int w, int h, reaper::INT_PTR scale256) : width (w), height (h), scale (scale256), pixels ((size_t) (w * h)) {}

    unsigned int* getBits() override { return pixels.data(); }
    int getWidth() override { return width; }
    int getHeight() override { return height; }
    int getRowSpan() override { return width; }
    bool isFlipped() override { return false; }
    bool resize (int, int) override { return false; }
    void* getDC() override { return nullptr; }
    reaper::INT_PTR Extended (int, void*) override { return scale; }

    int width, height;
    reaper::INT_PTR scale;
    std::vector<unsigned int> pixels;
};

enum class Painting
{
    kept,              // the still face kept between requests
    firstAfterChange,  // the kept faces dropped before each request
    direct             // everything drawn into a fresh image at each request
};

/** A stereo VU view with moving levels, as a playing track shows it. */
void paintRequests (benchmark::State& state, int w, int h, reaper::INT_PTR scale, Painting painting = Painting::kept)
{
    VelmoraAudioProcessor processor;
    processor.parameters.getParameter ("hold")->setValueNotifyingHost (1.0f);
    Bitmap bitmap (w, h, scale);
    auto& view = static_cast<ReaperEmbed*> (processor.getVST3ClientExtensions())->miniatureView;
    double now = 100.0, phase = 0.0;

    for (auto _ : state)
    {
        phase = phase > 0.9 ? 0.0 : phase + 0.013;
        processor.published().channels[0].vu = (float) (0.1 * phase);
        processor.published().channels[1].vu = (float) (0.08 * phase);
        processor.published().channels[0].truePeak[readerMiniature] = (float) phase;
        now += 1.0 / 30.0;
        if (painting == Painting::direct)
        {
            benchmark::DoNotOptimize (paintEmbeddedReference (processor.published(), processor.parameters, view, bitmap, now));
            continue;
        }

        if (painting == Painting::firstAfterChange)
            view.faces = {};
        benchmark::DoNotOptimize (paintEmbeddedMeter (processor.published(), processor.parameters, view, bitmap, now));
    }
}

void BM_PaintRequest200x80 (benchmark::State& state) { paintRequests (state, 200, 80, 0); }
void BM_PaintRequest400x160AtScale2 (benchmark::State& state) { paintRequests (state, 400, 160, 512); }
void BM_DirectPaint200x80 (benchmark::State& state) { paintRequests (state, 200, 80, 0, Painting::direct); }
void BM_DirectPaint400x160AtScale2 (benchmark::State& state) { paintRequests (state, 400, 160, 512, Painting::direct); }
void BM_FirstPaintAfterChange200x80 (benchmark::State& state) { paintRequests (state, 200, 80, 0, Painting::firstAfterChange); }
void BM_FirstPaintAfterChange400x160AtScale2 (benchmark::State& state) { paintRequests (state, 400, 160, 512, Painting::firstAfterChange); }

/** The inline display's render, with the same moving levels as paintRequests. */
void stripRenders (benchmark::State& state, std::uint32_t w, std::uint32_t h)
{
    VelmoraAudioProcessor processor;
    processor.parameters.getParameter ("hold")->setValueNotifyingHost (1.0f);
    InlineDisplay display (processor.published(), processor.parameters, nullptr);
    double phase = 0.0;

    for (auto _ : state)
    {
        phase = phase > 0.9 ? 0.0 : phase + 0.013;
        processor.published().channels[0].vu = (float) (0.1 * phase);
        processor.published().channels[1].vu = (float) (0.08 * phase);
        processor.published().channels[0].truePeak[readerMiniature] = (float) phase;
        benchmark::DoNotOptimize (display.render (w, h));
    }
}

void BM_InlineDisplayRender120x60 (benchmark::State& state) { stripRenders (state, 120, 60); }
void BM_InlineDisplayRender240x120 (benchmark::State& state) { stripRenders (state, 240, 120); }
void BM_PaintRequest120x60 (benchmark::State& state) { paintRequests (state, 120, 60, 0); }
void BM_PaintRequest240x120AtScale2 (benchmark::State& state) { paintRequests (state, 240, 120, 512); }

/** A stereo host block of 512 samples through processBlock, with the inline
    display's check after it (as the LV2 wrapper's run() ends) or without. */
void hostBlocks (benchmark::State& state, bool checkAfterRun)
{
    constexpr int kBlock = 512;
    VelmoraAudioProcessor processor;
    processor.prepareToPlay (48000.0, kBlock);
    int requests = 0;
    const lv2inline::QueueDraw feature { &requests, [] (void* h) { ++*static_cast<int*> (h); } };
    InlineDisplay display (processor.published(), processor.parameters, &feature);

    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    juce::Random random (7);
    double gain = 0.1;

    for (auto _ : state)
    {
        gain = gain > 0.9 ? 0.1 : gain * 1.01;  // a level that moves, so that requests are due
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlock; ++i)
                buffer.setSample (c, i, (float) (gain * (random.nextFloat() - 0.5f)));
        processor.processBlock (buffer, midi);
        if (checkAfterRun)
            display.afterRun (kBlock);
    }
    benchmark::DoNotOptimize (requests);
}

void BM_HostBlock512 (benchmark::State& state) { hostBlocks (state, false); }
void BM_HostBlock512WithInlineDisplayCheck (benchmark::State& state) { hostBlocks (state, true); }

void BM_MiniDialAlone200x80Layout (benchmark::State& state)
{
    const auto area = miniatureLayout (200, 80).dial;
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
    double phase = 0.0;

    for (auto _ : state)
    {
        Dial dial;
        dial.mini = true;
        dial.setSize (area.getWidth(), area.getHeight());
        phase = phase > 0.9 ? 0.0 : phase + 0.013;
        auto needles = DialNeedles::level (phase, 0.95 - 0.5 * phase, true);
        dial.setNeedles (needles);
        juce::Graphics g (image);
        dial.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

void BM_PeerFreshImageFilledAndCopied200x80 (benchmark::State& state)
{
    std::vector<unsigned int> bits (200 * 80);

    for (auto _ : state)
    {
        juce::Image image (juce::Image::ARGB, 200, 80, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
        }
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int r = 0; r < 80; ++r)
            std::memcpy (bits.data() + r * 200, pixels.getLinePointer (r), 200 * 4);
        benchmark::DoNotOptimize (bits.data());
    }
}

BENCHMARK (BM_PaintRequest200x80)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DirectPaint200x80)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FirstPaintAfterChange200x80)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PaintRequest400x160AtScale2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DirectPaint400x160AtScale2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FirstPaintAfterChange400x160AtScale2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PaintRequest120x60)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_InlineDisplayRender120x60)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PaintRequest240x120AtScale2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_InlineDisplayRender240x120)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HostBlock512)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HostBlock512WithInlineDisplayCheck)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MiniDialAlone200x80Layout)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PeerFreshImageFilledAndCopied200x80)->Unit (benchmark::kMicrosecond);
}  // namespace

int main (int argc, char** argv)
{
    return runPaintingBenchmarks (argc, argv);
}
