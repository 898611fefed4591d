#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

/** The marks along the top of a loudness plot where the true peak went over
    the delivery target's ceiling: the history graph's (LoudnessGraph) and
    the file checker's plot. Each value covers a span of columns; the caller
    says which values are over the ceiling and where their spans lie. */
struct TruePeakOvers
{
    /** The columns a value covers, from its start to its end. */
    struct Span
    {
        float start, end;
    };

    float top = 0, height = 0;  // the strip the marks fill
    float leastWidth = 1;       // no mark is narrower
    /** A run of values over the ceiling as one mark, which ends where its
        last value does (abutting marks would leave a seam where they meet
        inside a pixel); else a mark for each value, from where it starts. */
    bool oneMarkPerRun = true;

    /** A ceiling in dBTP as the linear level, in the peaks' own type, that
        they are compared with. */
    template <typename Level>
    static Level ceilingLevel (double dBTP)
    {
        return static_cast<Level> (std::pow (10.0, dBTP / 20.0));
    }

    /** Fills the marks of the values from `first` to before `end` in `colour`:
        `isOver (k)` says whether value k's true peak went over the ceiling,
        `spanOf (k)` gives its Span. */
    template <typename Index, typename IsOver, typename SpanOf>
    void draw (juce::Graphics& g, juce::Colour colour, Index first, Index end, IsOver&& isOver, SpanOf&& spanOf) const
    {
        g.setColour (colour);
        for (auto k = first; k < end; ++k)
        {
            if (! isOver (k))
                continue;

            if (! oneMarkPerRun)
            {
                const Span span = spanOf (k);
                g.fillRect (juce::Rectangle<float> (span.start, top, std::max (leastWidth, span.end - span.start), height));
                continue;
            }

            const auto runStart = k;
            while (k + 1 < end && isOver (k + 1))
                ++k;

            const auto right = spanOf (k).end, left = std::min (spanOf (runStart).start, right - leastWidth);
            g.fillRect (juce::Rectangle<float> (left, top, right - left, height));
        }
    }
};
