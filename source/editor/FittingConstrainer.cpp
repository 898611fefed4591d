/*
 * Keeps a window's fixed shape when a resize moves both directions at once, or neither. It shrinks
 * the proposed rectangle to the largest rectangle of the fixed aspect ratio that fits inside it,
 * and keeps the edges that are not being dragged where they were. The base constrainer then
 * applies its own limits as usual.
 */
#include "FittingConstrainer.h"

#include <algorithm>

FittingConstrainer::~FittingConstrainer() = default;

void FittingConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                      bool isStretchingBottom, bool isStretchingRight)
{
    const auto ratio = getFixedAspectRatio();
    const auto vertical = isStretchingTop || isStretchingBottom, horizontal = isStretchingLeft || isStretchingRight;

    if (ratio > 0.0 && vertical == horizontal && bounds.getWidth() > 0 && bounds.getHeight() > 0)
    {
        // The width is the smaller of the proposed width and what the height allows. For example,
        // at ratio 2 a proposal of 700 × 300 gives min (700, 600) = 600, so the result is 600 ×
        // 300.
        const auto width = std::min ((double) bounds.getWidth(), bounds.getHeight() * ratio);
        const auto fitted = juce::Point<int> (juce::roundToInt (width), juce::roundToInt (width / ratio));

        // The edges not being dragged stay where they are.
        bounds = juce::Rectangle<int> (isStretchingLeft ? bounds.getRight() - fitted.x : bounds.getX(),
                                       isStretchingTop ? bounds.getBottom() - fitted.y : bounds.getY(), fitted.x, fitted.y);
    }

    // The fitted rectangle still passes through the base class, which applies the minimum and
    // maximum sizes and the limits.
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);
}
