// The LV2 bundle's inline display, as a host that draws it in its mixer strips
// loads it: through lilv, with the queue_draw feature. The theme is the
// process's: VELMORA_TEST_THEME=light runs the pictures in the light one.
#include "LilvHost.h"

#include "display/DialLayout.h"
#include "display/MeterScales.h"
#include "display/ScaleAngle.h"
#include "look/Palette.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
const std::string kBundle { VELMORA_LV2_BUNDLE };
const std::string kUri { "urn:ferrovane:velmora" };

// Both channels of a 997 Hz sine at this peak read −23 LUFS.
const double kMinus23Lufs = std::pow (10.0, -23.0 / 20.0);

bool lightTheme()
{
    const auto* theme = std::getenv ("VELMORA_TEST_THEME");
    return theme != nullptr && std::string (theme) == "light";
}

/** The process's theme for the plug-in, chosen before it draws for the first time. */
const look::Palette& chooseTheme()
{
    look::setLightTheme (lightTheme());
    return lightTheme() ? kLight : kDark;
}

juce::Colour pixelAt (const lilvhost::Surface& s, int x, int y)
{
    std::uint32_t word;
    std::memcpy (&word, s.data + (size_t) y * (size_t) s.stride + (size_t) x * 4, 4);
    return juce::Colour (word);  // opaque: premultiplied equals plain
}

/** Where the surface has a pixel that is not opaque, reading every pixel as
    a host reads it (so the sanitizer sees any byte outside the plug-in's
    buffer); nothing when all are. */
std::string notOpaque (const lilvhost::Surface& s)
{
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (pixelAt (s, x, y).getAlpha() != 255)
                return "at " + std::to_string (x) + ", " + std::to_string (y);
    return {};
}

std::vector<std::uint32_t> copyOf (const lilvhost::Surface& s)
{
    std::vector<std::uint32_t> words ((size_t) s.width * (size_t) s.height);
    for (int y = 0; y < s.height; ++y)
        std::memcpy (words.data() + (size_t) y * (size_t) s.width, s.data + (size_t) y * (size_t) s.stride, (size_t) s.width * 4);
    return words;
}

/** Saves the surface as a PNG in $VELMORA_PICTURES, when that is set. */
void savePicture (const lilvhost::Surface& s, const std::string& name)
{
    const auto* folder = std::getenv ("VELMORA_PICTURES");
    if (folder == nullptr)
        return;

    juce::Image image (juce::Image::ARGB, s.width, s.height, false, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < s.height; ++y)
            std::memcpy (pixels.getLinePointer (y), s.data + (size_t) y * (size_t) s.stride, (size_t) s.width * 4);
    }
    const auto file = juce::File (folder).getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

/** A size of the strip and where the miniature puts its dial in it. */
struct Strip
{
    int width, height;
    juce::Rectangle<int> dial;
};

/** The scale fraction of a point of the dial, from the angle around its pivot. */
double fractionAt (const display::MiniDialLayout& l, juce::Rectangle<int> dial, float x, float y)
{
    const auto dx = x - (float) dial.getX() - l.cx, dy = y - (float) dial.getY() - l.cy;
    return (std::atan2 (dx, -dy) * 180.0 / M_PI + 50.0) / 100.0;
}

/** Distance of a point from the needle's line at `fraction`. */
float distanceFromNeedle (const display::MiniDialLayout& l, juce::Rectangle<int> dial, float x, float y, double fraction)
{
    const auto tip = display::scalePoint (l.cx, l.cy, 1.0f, fraction) - juce::Point<float> (l.cx, l.cy);
    const auto dx = x - (float) dial.getX() - l.cx, dy = y - (float) dial.getY() - l.cy;
    return std::abs (dx * tip.y - dy * tip.x);
}

class InlineDisplay : public testing::Test
{
protected:
    static void SetUpTestSuite() { palette = &chooseTheme(); }

    void SetUp() override
    {
        ASSERT_TRUE (host.loaded()) << "could not load " << kBundle;
        host.activate();
    }

    /** Seconds of the stereo tone, block by block. */
    void play (double seconds, double amplitude)
    {
        for (int b = 0; b < (int) (seconds * lilvhost::kSampleRate / lilvhost::kBlock); ++b)
            host.runTone (amplitude);
    }

    static inline const look::Palette* palette = nullptr;
    lilvhost::Host host { kBundle, kUri };
};

// What a host reads before it asks: the description names the interface and
// the feature, and the instance answers extension_data with a render.
TEST (InlineDisplayBundle, DescriptionNamesTheExtensionAndTheInstanceAnswersIt)
{
    lilvhost::Host host { kBundle, kUri };
    ASSERT_TRUE (host.loaded());

    auto* world = host.lilvWorld();
    auto* interfaceNode = lilv_new_uri (world, lilvhost::kInterfaceUri);
    auto* queueDrawNode = lilv_new_uri (world, lilvhost::kQueueDrawUri);
    EXPECT_TRUE (lilv_plugin_has_extension_data (host.description(), interfaceNode));

    auto* optional = lilv_plugin_get_optional_features (host.description());
    EXPECT_TRUE (lilv_nodes_contains (optional, queueDrawNode));
    auto* required = lilv_plugin_get_required_features (host.description());
    EXPECT_FALSE (lilv_nodes_contains (required, queueDrawNode));
    lilv_nodes_free (optional);
    lilv_nodes_free (required);
    lilv_node_free (interfaceNode);
    lilv_node_free (queueDrawNode);

    const auto* answer = host.inlineDisplay();
    ASSERT_NE (answer, nullptr);
    EXPECT_NE (answer->render, nullptr);
    EXPECT_EQ (lilv_instance_get_extension_data (host.lilvInstance(), "http://example.org/none"), nullptr);
}

// A programme at −23 LUFS in LUFS mode, the short-term needle alone: the
// needle lies where the dial puts −23 and nowhere else, and the target's band
// and mark, in the theme's target colour, around −23 and nowhere else.
TEST_F (InlineDisplay, ShowsTheNeedleAtMinus23AndTheTargetBandAtBothSizes)
{
    host.setParameter ("meter", 2.0f);
    play (4.0, kMinus23Lufs);
    for (const auto width : { 120u, 240u })
        savePicture (*host.render (width, 500),
                     std::string ("velmora-") + (lightTheme() ? "light" : "dark") + "-inline-" + std::to_string (width) + ".png");

    host.setParameter ("lufs_m", 0.0f);
    host.setParameter ("lufs_i", 0.0f);
    host.runTone (kMinus23Lufs);

    const auto at = display::lufsPos (-23.0);
    for (const auto& strip : { Strip { 120, 60, { 2, 2, 69, 56 } }, Strip { 240, 120, { 2, 2, 141, 116 } } })
    {
        const auto* withNeedle = host.render ((std::uint32_t) strip.width, 500);
        ASSERT_NE (withNeedle, nullptr);
        ASSERT_EQ (withNeedle->width, strip.width);
        ASSERT_EQ (withNeedle->height, strip.height);
        ASSERT_GE (withNeedle->stride, strip.width * 4);
        const auto needlePicture = copyOf (*withNeedle);

        host.setParameter ("lufs_s", 0.0f);
        host.runTone (kMinus23Lufs);
        const auto* bare = host.render ((std::uint32_t) strip.width, 500);
        ASSERT_NE (bare, nullptr);

        const auto l = display::miniDialLayout ((float) strip.dial.getWidth(), (float) strip.dial.getHeight());
        int needlePixels = 0, strayPixels = 0, targetPixels = 0, strayTarget = 0;

        for (int y = strip.dial.getY(); y < strip.dial.getBottom(); ++y)
            for (int x = strip.dial.getX(); x < strip.dial.getRight(); ++x)
            {
                const auto cx = (float) x + 0.5f, cy = (float) y + 0.5f;
                if (juce::Colour (needlePicture[(size_t) (y * strip.width + x)]) != pixelAt (*bare, x, y))
                    ++(distanceFromNeedle (l, strip.dial, cx, cy, at) < 1.0f * l.s + 1.0f ? needlePixels : strayPixels);

                const auto c = pixelAt (*bare, x, y);
                const auto d = std::abs (c.getRed() - palette->target.getRed()) + std::abs (c.getGreen() - palette->target.getGreen())
                    + std::abs (c.getBlue() - palette->target.getBlue());
                if (d < 40)
                    ++(std::abs (fractionAt (l, strip.dial, cx, cy) - at) < 0.03 ? targetPixels : strayTarget);
            }

        EXPECT_GT (needlePixels, (int) (0.5f * l.radius)) << strip.width;
        EXPECT_EQ (strayPixels, 0) << strip.width;
        EXPECT_GT (targetPixels, 2) << strip.width;
        EXPECT_EQ (strayTarget, 0) << strip.width;

        host.setParameter ("lufs_s", 1.0f);
        host.runTone (kMinus23Lufs);
    }
}

// The host asks for a render only when something shown moves: a steady tone
// settles and asks hardly at all; a moving level asks often, at most 30
// times a second; a held ghost asks until it has fallen. Played at the pace
// of real time, as the holds keep it.
TEST_F (InlineDisplay, AsksForRedrawsWhileTheLevelMovesAndHardlyAtAllWhileItIsStill)
{
    const auto blockTime = std::chrono::duration<double> (lilvhost::kBlock / lilvhost::kSampleRate);
    auto next = std::chrono::steady_clock::now();
    int rendered = 0;
    const auto playPaced = [&] (double seconds, auto amplitudeAt) {
        const auto blocks = (int) (seconds * lilvhost::kSampleRate / lilvhost::kBlock);
        for (int b = 0; b < blocks; ++b)
        {
            host.runTone (amplitudeAt (b));
            // The host draws what it was asked for, as its user-interface thread does.
            if (host.queueDrawCount() > rendered)
            {
                rendered = host.queueDrawCount();
                ASSERT_NE (host.render (120, 60), nullptr);
            }
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockTime);
            std::this_thread::sleep_until (next);
        }
    };

    // Hold "OFF": the true peak is held for 0.3 s only, and the picture
    // stops moving soon after the needle has settled.
    host.setParameter ("hold", 0.0f);
    playPaced (5.0, [] (int) { return kMinus23Lufs; });
    const auto beforeStill = host.queueDrawCount();
    playPaced (3.0, [] (int) { return kMinus23Lufs; });
    const auto still = host.queueDrawCount() - beforeStill;

    const auto beforeMoving = host.queueDrawCount();
    playPaced (2.0, [] (int b) { return kMinus23Lufs * (1.0 + 0.8 * std::sin (b * 0.05)); });
    const auto moving = host.queueDrawCount() - beforeMoving;

    EXPECT_LE (still, 3) << "requests in 3 s of a steady tone";
    EXPECT_GE (moving, 40) << "requests in 2 s of a moving level";
    EXPECT_LE (moving, 61) << "at most 30 a second";

    // A peak held for 3 s, then a quieter steady tone: once the readings
    // have settled (the short-term loudness 3 s after the peak), the display
    // still asks while the ghost falls and for a while after.
    host.setParameter ("hold", 3.0f);
    playPaced (0.5, [] (int) { return 4.0 * kMinus23Lufs; });
    playPaced (4.0, [] (int) { return kMinus23Lufs; });
    const auto beforeFalling = host.queueDrawCount();
    playPaced (2.0, [] (int) { return kMinus23Lufs; });
    EXPECT_GE (host.queueDrawCount() - beforeFalling, 30) << "requests while the ghost falls";
}

// Sizes a host may ask for, and a render before any audio: a valid, opaque
// image or none, never a byte past the plug-in's buffer (the sanitizer
// reads every pixel).
TEST_F (InlineDisplay, AnswersEverySizeWithAValidImageOrNone)
{
    lilvhost::Host fresh { kBundle, kUri };
    ASSERT_TRUE (fresh.loaded());
    const auto* beforeAudio = fresh.render (120, 60);
    ASSERT_NE (beforeAudio, nullptr);
    EXPECT_EQ (notOpaque (*beforeAudio), "");

    play (0.5, kMinus23Lufs);
    struct Case
    {
        std::uint32_t width, maxHeight;
        bool image;
    };
    for (const auto c : { Case { 0, 0, false }, Case { 120, 0, false }, Case { 0, 60, false }, Case { 1, 1, true },
                          Case { 120, 10, true }, Case { 120, 30, true }, Case { 1u << 30, 60, true },
                          Case { 4000000000u, 4000000000u, true }, Case { 120, 60, true } })
    {
        const auto* s = host.render (c.width, c.maxHeight);
        ASSERT_EQ (s != nullptr, c.image) << c.width << " × " << c.maxHeight;
        if (s == nullptr)
            continue;

        EXPECT_GT (s->width, 0);
        EXPECT_GT (s->height, 0);
        EXPECT_LE ((std::uint32_t) s->width, c.width);
        EXPECT_LE ((std::uint32_t) s->height, c.maxHeight);
        EXPECT_GE (s->stride, s->width * 4);
        EXPECT_EQ (s->stride % 4, 0);
        EXPECT_EQ (notOpaque (*s), "") << c.width << " × " << c.maxHeight;
    }

    // A host without the feature: the display still renders, run() asks nothing.
    lilvhost::Host withoutFeature { kBundle, kUri, false };
    ASSERT_TRUE (withoutFeature.loaded());
    withoutFeature.activate();
    for (int b = 0; b < 50; ++b)
        withoutFeature.runTone (kMinus23Lufs * (1.0 + 0.5 * (b % 2)));
    EXPECT_NE (withoutFeature.render (120, 60), nullptr);
    EXPECT_EQ (withoutFeature.queueDrawCount(), 0);
}
}  // namespace
