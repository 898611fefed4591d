// The dials inside the window at its sizes: the picture of their kept still
// parts against drawing everything directly, wherever a dial's origin falls
// within a device pixel.
#include "EditorTestFixture.h"
#include "editor/WindowScale.h"
#include "support/PixelProbe.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
struct DialsInWindow : EditorFixture
{
    void SetUp() override
    {
        EditorFixture::SetUp();
        ui::setWindowScalePercentForThisProcess (100);
    }

    // Readings that move every needle and fill every readout with a number.
    void publishLevels (float phase)
    {
        for (int c = 0; c < 3; ++c)
        {
            auto& readings = processor.channels[(size_t) c];
            readings.vu = 0.05f + 0.1f * phase * (float) (c + 1);
            readings.ppmTypeI = readings.ppmTypeII = 0.1f + 0.3f * phase;
            readings.vuPeak[readerEditor] = 0.3f * phase;
            readings.truePeak[readerEditor] = 1.3f * phase;
            readings.truePeakMax = 1.4f;
        }
        processor.shortTerm = -30.0f + 25.0f * phase;
        processor.momentary = -20.0f + 10.0f * phase;
        processor.integrated = -23.0f;
        processor.shortTermMax = -4.0f;
        processor.momentaryMax = -3.5f;
        processor.loudnessRange = 7.5f;
    }

    // The whole window as its peer paints it, into an opaque image as an
    // opaque window's backing image is.
    juce::Image windowPicture()
    {
        juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        return image;
    }

    void keepStillParts (bool keep)
    {
        for (auto& dial : editor->dials)
            dial.keepStillParts = keep;
    }
};

// 75 % and 125 % put the single dial at y = 34.5 and 57.5 device pixels, a
// dragged 137 % every dial between pixels, and a shape forced by a host
// centres the content at a fraction of a pixel. Drawn at another place on
// the device, the same shapes come out rounded a little differently: even
// at whole pixels, kept and direct differ by up to 2/255 (a blurred face by
// a hundred and more).
TEST_F (DialsInWindow, KeptFacesPaintWhatDrawingDirectlyPaintsAtEverySize)
{
    struct View
    {
        int meter, mono;
        const char* name;
    };
    const View views[] { { 0, 0, "VU stereo" }, { 0, 1, "VU mono" }, { 1, 0, "PPM stereo" }, { 2, 0, "LUFS" } };
    const std::vector<juce::Point<int>> forcedSizes { { 1000, 400 }, { 701, 449 } };

    for (const auto light : { false, true })
        for (const auto& view : views)
        {
            ui::setLightTheme (light);
            set ("meter", (float) view.meter);
            set ("mode", (float) view.mono);
            open();

            std::vector<std::pair<std::string, std::function<void()>>> sizes;
            for (const auto percent : { 75, 100, 125, 137, 150, 200 })
                sizes.push_back ({ std::to_string (percent) + " %", [this, percent] { editor->showAtScale (percent); } });
            for (const auto forced : forcedSizes)
                sizes.push_back ({ "forced " + forced.toString().toStdString(), [this, forced] { editor->setSize (forced.x, forced.y); } });

            for (const auto& [size, resize] : sizes)
            {
                resize();
                const auto where = std::string (view.name) + (light ? " light " : " dark ") + size;

                for (const auto phase : { 0.2f, 0.7f })  // the second paint reuses the kept images
                {
                    publishLevels (phase);
                    tick();
                    keepStillParts (true);
                    const auto kept = windowPicture();
                    keepStillParts (false);
                    const auto direct = windowPicture();
                    EXPECT_LE (probe::largestChannelDifference (kept, direct), 2) << where << " at " << phase;
                }
            }
        }
}
}  // namespace
