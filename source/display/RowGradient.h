#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A vertical gradient filled into a kept image as the renderer would fill
    it, at a fraction of the cost: each device row has one colour, so the
    gradient is rendered into a column one pixel wide and each row repeated
    across. */

/** The gradient's colour in each of `rows` device rows, drawn through
    `toDevice` (from the owner's pixels to the image's). */
std::vector<juce::PixelRGB> gradientRows (const juce::ColourGradient&, const juce::AffineTransform& toDevice, int rows);

/** Fills an RGB image's columns from `fromColumn` to its right edge with one
    colour a row, as `gradientRows` gave them for its height. */
void fillRows (juce::Image&, const std::vector<juce::PixelRGB>& rows, int fromColumn = 0);
