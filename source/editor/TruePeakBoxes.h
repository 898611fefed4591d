#pragma once

#include "DesignLayer.h"

#include <array>

/** The stereo window's two true-peak boxes, one under each dial: the held
    true peak of each channel in dBTP, in the overload colour above full
    scale. A part of the window of its own (ID "truepeak"), which paints
    nothing while its boxes have no area (one wide dial, or a surround bus's
    strip in their place). */
class TruePeakBoxes : public DesignLayer
{
public:
    TruePeakBoxes();
    ~TruePeakBoxes() override;

    /** Where the left and the right box lie in the design; empty: no boxes. */
    void layOut (const std::array<juce::Rectangle<int>, 2>& boxes);

    /** Takes the held true peaks (linear) and repaints the boxes. */
    void show (double left, double right);

    /** Where box `side` lies (0 left, 1 right); empty without boxes. */
    juce::Rectangle<int> box (int side) const noexcept { return areas[(size_t) side]; }

    void paint (juce::Graphics&) override;

private:
    std::array<juce::Rectangle<int>, 2> areas;
    std::array<double, 2> levels {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TruePeakBoxes)
};
