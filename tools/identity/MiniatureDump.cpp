// velmora-miniature-dump: draws the miniature meter that REAPER shows in its
// panels, for a fixed set of modes, scales, themes and bitmap sizes, fed by
// a programme played through the processor, and writes each bitmap as a PNG
// to DIR, so that a change meant to leave the pictures alone can be checked
// byte for byte against an earlier build:
//
//   velmora-miniature-dump DIR
//
// The clock of each paint is given, not read, so every run draws the same.
#include "look/Palette.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "reaper/EmbeddedMeter.h"
#include "reaper/ReaperEmbed.h"
#include "shared/ParameterIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// Implements REAPER's embedded-bitmap interface in memory. The pixels are width × height words
// with a row span equal to the width; resize is refused and there is no device context.
class Bitmap final : public reaper::REAPER_FXEMBED_IBitmap
{
public:
    Bitmap (int w, int h, reaper::INT_PTR scale256, bool flip) : width (w), height (h), scale (scale256), flipped (flip), pixels ((size_t) (w * h)) {}

    unsigned int* getBits() override { return pixels.data(); }
    int getWidth() override { return width; }
    int getHeight() override { return height; }
    int getRowSpan() override { return width; }
    bool isFlipped() override { return flipped; }
    bool resize (int, int) override { return false; }
    void* getDC() override { return nullptr; }
    // Returns the scale passed at construction for this one query id and 0 for every other id.
    reaper::INT_PTR Extended (int id, void*) override { return id == 0x2003 ? scale : 0; }

    // Copies each stored 32-bit word as an ARGB colour, row by row in stored order, whatever
    // isFlipped reports.
    juce::Image toImage() const
    {
        juce::Image image (juce::Image::ARGB, width, height, false);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                data.setPixelColour (x, y, juce::Colour ((juce::uint32) pixels[(size_t) (y * width + x)]));
        return image;
    }

    int width, height;
    reaper::INT_PTR scale;
    bool flipped;
    std::vector<unsigned int> pixels;
};

struct Setting
{
    const char* name;
    std::vector<std::pair<const char*, float>> parameters;  // id, normalised value
};

// Each setting starts on a freshly made processor, so any parameter it doesn't list keeps its
// default.
const std::vector<Setting> kSettings {
    { "vu", { { pid::kMeter, 0.0f } } },
    { "vu-mono-hold", { { pid::kMeter, 0.0f }, { pid::kMode, 1.0f }, { pid::kHold, 1.0f } } },
    { "ppm-ebu", { { pid::kMeter, 0.5f } } },
    { "ppm-bbc", { { pid::kMeter, 0.5f }, { pid::kPpmType, 0.5f } } },
    { "ppm-din-hold", { { pid::kMeter, 0.5f }, { pid::kPpmType, 1.0f }, { pid::kPpmHold, 1.0f } } },
    { "lufs", { { pid::kMeter, 1.0f } } },
    { "lufs-ebu9-streaming", { { pid::kMeter, 1.0f }, { pid::kLufsTarget, 0.5f }, { pid::kLufsScale, 0.5f } } },
    { "lufs-ebu18-lu", { { pid::kMeter, 1.0f }, { pid::kLufsScale, 1.0f }, { pid::kLufsUnit, 1.0f } } },
};

struct Size
{
    int width, height;
    reaper::INT_PTR scale;
    bool flipped;
};

// Five sizes: only the third reports flipped, and three pass a scale of 0.
const Size kSizes[] { { 200, 80, 0, false }, { 400, 160, 512, false }, { 90, 50, 0, true }, { 50, 30, 0, false }, { 75, 45, 384, false } };

void play (VelmoraAudioProcessor& processor, double seconds, double dB)
{
    constexpr double fs = 48000.0;
    constexpr int blockSize = 480;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto gain = std::pow (10.0, dB / 20.0);

    // The block count truncates: 0.3 s gives 14400 / 480 = 30 blocks. Since n restarts at 0 on
    // every call, each call's sines start again from zero phase.
    for (int block = 0; block < (int) (seconds * fs / blockSize); ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto n = (double) (block * blockSize + i);
            // The left channel is 1 kHz at the given level, and the right 440 Hz at half that
            // amplitude.
            buffer.setSample (0, i, (float) (gain * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * n / fs)));
            buffer.setSample (1, i, (float) (0.5 * gain * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * n / fs)));
        }
        processor.processBlock (buffer, midi);
    }
}

bool writeSetting (const juce::File& folder, const Setting& setting, bool light)
{
    // The theme is set for the whole process before the processor for this setting is made.
    look::setLightThemeForThisProcess (light);
    VelmoraAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 480);
    processor.prepareToPlay (48000.0, 480);
    for (const auto& [id, value] : setting.parameters)
        processor.parameters.getParameter (id)->setValueNotifyingHost (value);

    // The same view is passed to every paint of this setting.
    auto& view = static_cast<ReaperEmbed*> (processor.getVST3ClientExtensions())->miniatureView;
    auto ok = true;
    // The clock is given, never read: it starts at 100 s, moves on by each played span and by 1/30
    // s per paint, so the first paint sees 101 s.
    double now = 100.0;
    int frame = 0;

    // Four stages of signal, each followed by a paint at every size, give 20 frames per setting,
    // numbered 00 to 19.
    for (const auto& [seconds, dB] : { std::pair { 1.0, -12.0 }, std::pair { 4.0, -20.0 }, std::pair { 0.3, -3.0 }, std::pair { 0.7, -40.0 } })
    {
        play (processor, seconds, dB);
        now += seconds;
        for (const auto& size : kSizes)
        {
            Bitmap bitmap (size.width, size.height, size.scale, size.flipped);
            // A paint counts as good only when it returns 1. Since ok comes last in the &&, a
            // failure doesn't skip later paints or files.
            ok = paintEmbeddedMeter (processor.published(), processor.parameters, view, bitmap, now) == 1 && ok;
            now += 1.0 / 30.0;
            const auto name = juce::String (light ? "light-" : "dark-") + setting.name + "-" + juce::String (frame++).paddedLeft ('0', 2) + "-"
                + juce::String (size.width) + "x" + juce::String (size.height) + ".png";
            juce::FileOutputStream out (folder.getChildFile (name));
            // Moving to position 0 and truncating replaces an existing file rather than
            // overwriting only its start.
            ok = out.openedOk() && out.setPosition (0) && out.truncate().wasOk() && juce::PNGImageFormat().writeImageToStream (bitmap.toImage(), out) && ok;
        }
    }
    return ok;
}
}  // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: velmora-miniature-dump DIR\n");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceInit;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
        return 1;

    auto ok = true;
    // Dark first, then light, over eight settings of 20 frames each: 320 PNG files per run.
    for (const auto light : { false, true })
        for (const auto& setting : kSettings)
            ok = writeSetting (folder, setting, light) && ok;

    return ok ? 0 : 1;
}
