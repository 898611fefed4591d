// The dials inside the window at its sizes: the picture of their kept still
// parts against drawing everything directly, wherever a dial's origin falls
// within a device pixel.
#include "EditorTestFixture.h"
#include "display/DialLayout.h"
#include "display/SignedText.h"
#include "reading/ReaderValues.h"
#include "editor/WindowZoom.h"
#include "support/PixelProbe.h"
#include "support/reference/DialReference.h"

#include <algorithm>
#include <cmath>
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
        editor::setWindowZoomPercentForThisProcess (100);
    }

    // Readings that move every needle and fill every readout with a number.
    void publishLevels (float phase)
    {
        for (int c = 0; c < 3; ++c)
        {
            auto& readings = processor.published().channels[(size_t) c];
            readings.vu = 0.05f + 0.1f * phase * (float) (c + 1);
            readings.ppmTypeI = readings.ppmTypeII = 0.1f + 0.3f * phase;
            readings.vuPeak[readerEditor] = 0.3f * phase;
            readings.truePeak[readerEditor] = 1.3f * phase;
            readings.truePeakMax = 1.4f;
        }
        processor.published().shortTerm = -30.0f + 25.0f * phase;
        processor.published().momentary = -20.0f + 10.0f * phase;
        processor.published().integrated = -23.0f;
        processor.published().shortTermMax = -4.0f;
        processor.published().momentaryMax = -3.5f;
        processor.published().loudnessRange = 7.5f;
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
        for (int d = 0; d < 2; ++d)
            DialReference::drawEverythingDirectly (dialAt (d), ! keep);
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
            look::setLightTheme (light);
            set ("meter", (float) view.meter);
            set ("mode", (float) view.mono);
            open();

            std::vector<std::pair<std::string, std::function<void()>>> sizes;
            for (const auto percent : { 75, 100, 125, 137, 150, 200 })
                sizes.push_back ({ std::to_string (percent) + " %", [this, percent] { editor->showAtZoom (percent); } });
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

namespace
{
/** Whether the framework draws the whole text in an area that wide, or cuts it with "…". */
bool drawnWhole (const juce::String& text, const juce::Font& font, float width)
{
    juce::GlyphArrangement whole, drawn;
    whole.addLineOfText (font, text, 0.0f, 0.0f);
    drawn.addCurtailedLineOfText (font, text, 0.0f, 0.0f, width, true);
    if (drawn.getNumGlyphs() != whole.getNumGlyphs())
        return false;
    for (int i = 0; i < drawn.getNumGlyphs(); ++i)
        if (drawn.getGlyph (i).getCharacter() != whole.getGlyph (i).getCharacter())
            return false;
    return true;
}

/** Of the numbers a reading shows, in tenths from `lowest` to `highest`, the widest in the readouts' font. */
double widestNumber (double lowest, double highest, bool plus)
{
    const auto font = juce::Font (juce::FontOptions (19.0f).withStyle ("Bold"));
    auto widest = lowest;
    auto widestWidth = 0.0f;
    for (auto tenths = std::lround (lowest * 10.0); tenths <= std::lround (highest * 10.0); ++tenths)
    {
        const auto value = (double) tenths / 10.0;
        const auto width = juce::GlyphArrangement::getStringBounds (font, signedText (value, plus)).getWidth();
        if (width > widestWidth)
        {
            widest = value;
            widestWidth = width;
        }
    }
    return widest;
}
}  // namespace

// The engine publishes finite floats: a true peak reads up to +770.6 dBTP
// (the largest float) and down to −120.0 (below 1e−6 it reads "−∞"; −119.9 is as wide); a
// loudness or range reads above −99 (else "—") and stays under +800 for
// the loudest float signal; in VU and PPM the level reads down to −200 dB
// and up to the largest float with the calibration on top. The widest of
// each shows whole with its unit, and its maximum on the second line.
// The layout is in design pixels, scaled as a whole: what fits fits at
// every size of the window.
TEST_F (DialsInWindow, TheWidestNumberOfEveryReadingFitsItsColumnWithItsUnit)
{
    const auto truePeakDb = widestNumber (-119.9, 770.6, true);
    const auto loudness = widestNumber (-98.9, 800.0, false);
    const auto level = [] (double db) { return (float) std::pow (10.0, db / 20.0); };

    struct View
    {
        int meter, mono, cal;
        double levelDb;  // the widest level reading, in dB of the published value
        const char* name;
    };
    const View views[] { { 2, 0, -18, 0.0, "LUFS" },
                         { 0, 1, -24, widestNumber (-200.0, 770.6 + 24.0, true) - 24.0, "VU mono" },
                         { 1, 1, -6, widestNumber (-200.0 - 6.0 - 9.0, 770.6, true) + 6.0, "PPM mono" } };

    for (const auto& view : views)
    {
        set ("meter", (float) view.meter);
        set ("mode", (float) view.mono);
        set ("ppm_mode", (float) view.mono);
        set ("cal", (float) view.cal);
        set ("ppm_cal", (float) view.cal);
        open();
        for (auto& readings : processor.published().channels)
        {
            readings.truePeak[readerEditor] = level (truePeakDb);
            readings.truePeakMax = level (truePeakDb);
            readings.vu = level (view.levelDb) / (float) kVuToSinePeak;
            readings.ppmTypeI = readings.ppmTypeII = level (view.levelDb);
        }
        for (auto* loudnessReading : { &processor.published().shortTerm, &processor.published().momentary, &processor.published().integrated,
                                       &processor.published().loudnessRange, &processor.published().shortTermMax, &processor.published().momentaryMax })
            *loudnessReading = (float) loudness;
        tick();

        auto& dial = dialAt (0);
        ASSERT_FALSE (dial.readouts.empty()) << view.name;
        EXPECT_TRUE (std::any_of (dial.readouts.begin(), dial.readouts.end(),
                                  [&] (const Dial::Readout& r) { return r.value == signedText (truePeakDb, true) && r.unit == "dBTP"; }))
            << view.name << ": the widest true peak, " << signedText (truePeakDb, true);

        const auto columns = display::readoutColumns (display::fullDialLayout ((float) dial.getWidth(), (float) dial.getHeight(), true, view.meter == 2),
                                                      (int) dial.readouts.size());
        for (size_t j = 0; j < dial.readouts.size(); ++j)
        {
            const auto& readout = dial.readouts[j];
            const auto text = dial.readoutText (j);
            const auto where = std::string (view.name) + " column " + std::to_string (j) + ": " + readout.value.toStdString()
                + " " + readout.unit.toStdString();
            EXPECT_TRUE (drawnWhole (readout.value, juce::Font (juce::FontOptions (text.valueHeight).withStyle ("Bold")), text.value.getWidth())) << where;
            EXPECT_TRUE (drawnWhole (readout.unit, bold (11.0f), text.unit.getWidth())) << where;
            EXPECT_LE (text.unit.getRight(), (float) (j + 1) * columns.columnWidth - 14.0f + 0.01f) << where;
            EXPECT_GE (text.valueHeight, 15.0f) << where;  // still a number to read at a glance
            if (readout.detail.isNotEmpty())
            {
                const auto captionWidth = juce::GlyphArrangement::getStringBounds (bold (10.0f), readout.detailCaption).getWidth();
                EXPECT_TRUE (drawnWhole (readout.detail, bold (13.0f), columns.textWidth - captionWidth - 6.0f)) << where;
            }
        }
    }
}
