#pragma once

#include "Measurement.h"
#include "Target.h"

#include "shared/ScopedDrawing.h"

#include <juce_graphics/juce_graphics.h>

#include <mutex>
#include <string>

namespace look
{
struct Palette;
}

namespace report
{
// One picture is painted at a time in the whole process: typefaces and their
// glyph caches are shared (painting is quick beside measuring). Hold one
// while painting a plot.
class PlotDrawing
{
public:
    PlotDrawing();

private:
    std::scoped_lock<std::mutex> lock;
    shared::ScopedDrawing drawing;
};

// What a plot says in words: the title along its top, the language of its
// labels, and whether a line under the title sums up the figures (a picture
// that lists them beside the plot leaves it out).
struct PlotWords
{
    juce::String title;
    bool english = true;
    bool summary = true;
};

// Paints the programme's momentary and short-term loudness over time, with
// the integrated value, the target band and marks where the true peak goes
// over the target's ceiling, at (0, 0) in PlotLayout's size. The caller
// holds a PlotDrawing.
void paintLoudnessPlot (juce::Graphics&, const look::Palette&, const Measurement&, const Target&, const PlotWords&);

// The figures as the plot writes them (in `english` or Spanish): "no value"
// where there is none, beyond the range as ReadingRange words it, judged
// values as the target's texts show them.
struct FigureTexts
{
    juce::String integrated, range, momentaryMax, shortTermMax, truePeak;
};

FigureTexts figureTexts (const Measurement&, const Target&, bool english);

// The PNG of an image, or an empty block when it cannot be encoded. Draws
// nothing: any thread.
juce::MemoryBlock encodePng (const juce::Image&);

// Writes a PNG of a file's plot (titled by its file name, in English) in the
// meter's light (or dark) colours. Returns an error text, or nothing.
std::string writeLoudnessPlot (const Measurement& m, const Target& target, bool dark, const std::string& pngPath);
}  // namespace report
