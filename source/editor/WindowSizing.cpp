#include "WindowSizing.h"

#include "editor/WindowZoom.h"

#include <cmath>

namespace
{
constexpr int kCornerSize = 18;  // design pixels, scaled with the window
}  // namespace

WindowSizing::WindowSizing()
{
    shape.setFixedAspectRatio ((double) editor::kDesignWidth / editor::kDesignHeight);
}

int WindowSizing::percentShown (int width, int height)
{
    const auto scale = std::min ((double) width / editor::kDesignWidth, (double) height / editor::kDesignHeight);
    return juce::roundToInt (100.0 * scale);
}

juce::Point<int> WindowSizing::sizeAt (int percent)
{
    return { juce::roundToInt (editor::kDesignWidth * percent / 100.0), juce::roundToInt (editor::kDesignHeight * percent / 100.0) };
}

int WindowSizing::fittedToArea (int percent, juce::Rectangle<int> usableArea, double outerScale)
{
    if (usableArea.isEmpty())
        return percent;

    const auto area = usableArea.toDouble() / std::max (outerScale, 0.01);
    const auto fits = (int) std::floor (100.0 * std::min (area.getWidth() / editor::kDesignWidth, area.getHeight() / editor::kDesignHeight));
    return std::max (editor::kMinZoomPercent, std::min (percent, fits));
}

// The content keeps its design size and is scaled as a whole, centred when a
// host forces another shape: JUCE then draws every vector at the shown size
// and mouse positions follow the transform.
std::optional<WindowSizing::Placement> WindowSizing::placementIn (int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;

    const auto scale = std::min ((float) width / editor::kDesignWidth, (float) height / editor::kDesignHeight);
    const auto left = ((float) width - scale * editor::kDesignWidth) / 2.0f;
    const auto top = ((float) height - scale * editor::kDesignHeight) / 2.0f;
    const auto size = juce::roundToInt (kCornerSize * scale);
    return Placement { juce::AffineTransform::scale (scale).translated (left, top), { width - size, height - size, size, size } };
}

// A host's window and the window manager pass through sizes of their own
// while the plug-in's window is attached to the host's: the empty or stale
// size of a window not yet mapped (JUCE's host, under openbox, proposed
// 128 x 128 a few milliseconds after attaching, which the limits turned into
// 480 x 270 for good). Until the window has shown for a moment or a mouse
// button is pressed, hosts may make it larger but never smaller: the smallest
// size allowed is the one it has.
void WindowSizing::applyLimits (int width, int height)
{
    auto smallest = juce::Point<int> (editor::kDesignWidth, editor::kDesignHeight) * editor::kMinZoomPercent / 100;

    if (holding)
    {
        // The 16:9 size inside the shown one, in case a host forced another shape.
        const auto scale = std::min ((double) width / editor::kDesignWidth, (double) height / editor::kDesignHeight);
        smallest = { std::max (smallest.x, (int) std::floor (editor::kDesignWidth * scale)),
                     std::max (smallest.y, (int) std::floor (editor::kDesignHeight * scale)) };
    }

    shape.setSizeLimits (smallest.x, smallest.y, editor::kDesignWidth * editor::kMaxZoomPercent / 100,
                         editor::kDesignHeight * editor::kMaxZoomPercent / 100);
}

bool WindowSizing::arrivedOnDisplay() noexcept
{
    if (fittedOnDisplay)
        return false;

    fittedOnDisplay = true;
    holding = true;
    return true;
}

juce::Point<int> WindowSizing::parentSizeHolding (juce::Point<int> parentSize, juce::Rectangle<int> editorBounds)
{
    return { std::max (parentSize.x, editorBounds.getRight()), std::max (parentSize.y, editorBounds.getBottom()) };
}
