#include "InlineDisplay.h"

#include "look/Palette.h"
#include "published/PublishedReadings.h"
#include "reading/MeterView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kLargestSide = 1000;  // device pixels, as REAPER's panels allow

// After the last change of the picture, how long a ghost may still fall by
// itself once its hold is over.
constexpr double kGhostFallSeconds = 1.0;

// A tenth of a degree of the dial's arc: a needle that moves less draws the
// same pixels at a strip's size (a needle's last creeping, a tone's ripple).
constexpr double kVisibleFraction = 0.001;

/** Whether two pictures differ in anything the strip shows visibly. */
bool visiblyDifferent (const MiniaturePicture& a, const MiniaturePicture& b)
{
    const auto moved = [] (double x, double y) { return std::abs (x - y) > kVisibleFraction; };
    const auto& n = a.needles;
    const auto& m = b.needles;
    return a.face != b.face || a.caption != b.caption || a.value != b.value || a.colour != b.colour || n.showNeedle != m.showNeedle
        || n.showGhost != m.showGhost || n.showMomentary != m.showMomentary || n.showIntegrated != m.showIntegrated
        || moved (n.needle, m.needle) || moved (n.ghost, m.ghost) || moved (n.momentary, m.momentary)
        || moved (n.integrated, m.integrated);
}

double secondsNow()
{
    return juce::Time::getMillisecondCounterHiRes() / 1000.0;
}

RedrawCheck::Readings redrawReadingsOf (const PublishedReadings& published) noexcept
{
    RedrawCheck::Readings readings;
    for (size_t c = 0; c < published.channels.size(); ++c)
    {
        const auto& channel = published.channels[c];
        readings.levels[3 * c] = channel.vu.load();
        readings.levels[3 * c + 1] = channel.ppmTypeI.load();
        readings.levels[3 * c + 2] = channel.ppmTypeII.load();
    }
    readings.loudness = { published.momentary.load(), published.shortTerm.load(), published.integrated.load() };
    return readings;
}

/** The image's rows into 32-bit words, `width` per row. */
void copyRows (const juce::Image& image, std::vector<std::uint32_t>& pixels)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto w = (size_t) image.getWidth();
    for (int r = 0; r < image.getHeight(); ++r)
        std::memcpy (pixels.data() + (size_t) r * w, data.getLinePointer (r), w * 4);
}
}  // namespace

InlineDisplay::InlineDisplay (PublishedReadings& published, const juce::AudioProcessorValueTreeState& parameterState,
                              const lv2inline::QueueDraw* feature)
    : readings (published),
      parameters (parameterState),
      queueDraw (feature != nullptr ? *feature : lv2inline::QueueDraw {}),
      redrawCheck (parameters.processor.getSampleRate() > 0 ? parameters.processor.getSampleRate() : 48000.0)
{
    // The parameters' processor is the framework's side of it: its rate and
    // its list of parameters, nothing of what it publishes.
    look::followThemeSwitches (pictureChanged);
    for (auto* parameter : parameters.processor.getParameters())
        parameter->addListener (this);
}

InlineDisplay::~InlineDisplay()
{
    for (auto* parameter : parameters.processor.getParameters())
        parameter->removeListener (this);
    look::unfollowThemeSwitches (pictureChanged);
}

juce::Rectangle<int> InlineDisplay::sizeFor (std::uint32_t width, std::uint32_t maxHeight) noexcept
{
    const auto w = (int) std::min<std::uint32_t> (width, kLargestSide);
    const auto h = std::min ((w + 1) / 2, (int) std::min<std::uint32_t> (maxHeight, kLargestSide));
    return w > 0 && h > 0 ? juce::Rectangle<int> (w, h) : juce::Rectangle<int>();
}

lv2inline::ImageSurface* InlineDisplay::render (std::uint32_t width, std::uint32_t maxHeight)
{
    const auto size = sizeFor (width, maxHeight);
    if (size.isEmpty())
        return nullptr;

    // The host gives device pixels and no scale: one device pixel per logical pixel.
    const auto now = secondsNow();
    const auto drawn = drawMiniature (readings, parameters, view, size.getWidth(), size.getHeight(), 1.0f, now);

    pixels.resize ((size_t) size.getWidth() * (size_t) size.getHeight());
    copyRows (drawn.image, pixels);
    surface = { reinterpret_cast<unsigned char*> (pixels.data()), size.getWidth(), size.getHeight(), size.getWidth() * 4 };

    followMotion (drawn.picture, now);
    return &surface;
}

void InlineDisplay::followMotion (const MiniaturePicture& shown, double now)
{
    if (visiblyDifferent (shown, lastShown))
    {
        lastShown = shown;
        const auto hold = view.meter.key().hold;
        movingUntil = now + std::max (holdSeconds (hold), truePeakHoldSeconds (hold)) + kGhostFallSeconds;
    }

    if (now < movingUntil)
        pictureChanged.store (true);
}

void InlineDisplay::afterRun (std::uint32_t numSamples)
{
    if (queueDraw.queueDraw == nullptr)
        return;

    if (redrawCheck.afterBlock (redrawReadingsOf (readings), pictureChanged, numSamples))
        queueDraw.queueDraw (queueDraw.handle);
}

void InlineDisplay::parameterValueChanged (int, float)
{
    pictureChanged.store (true);
}
