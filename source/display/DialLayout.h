#pragma once

/** Geometry of the dial faces, shared by Dial::paint and whoever needs to
    know where things are drawn. All values in component pixels. */
namespace display
{

/** The full face: strip along the bottom, arc, pivot, label ring and ticks. */
struct DialLayout
{
    float width = 0, height = 0;
    bool hasReadouts = false;
    bool hasDetails = false;  // readouts with a second line
    float stripHeight = 0, stripTop = 0;
    float radius = 0, cx = 0, cy = 0;
    float labelRadius = 0;
    float majorTick = 0, minorTick = 0;
};

DialLayout fullDialLayout (float width, float height, bool hasReadouts, bool hasDetails = false);

/** Columns of the readout strip for n readouts (n ≥ 1). */
struct ReadoutColumns
{
    float columnWidth = 0;  // w / n
    float textWidth = 0;    // usable text width of a column
    float captionHeight = 0;
    float detailHeight = 0;  // the second line under the numbers; 0 without
    float rowTop = 0, rowHeight = 0;
};

ReadoutColumns readoutColumns (const DialLayout& layout, int count);

/** The miniature face: no text, no strip; strokes scale with s. */
struct MiniDialLayout
{
    float width = 0, height = 0;
    float s = 1;
    float radius = 0, cx = 0, cy = 0;
};

MiniDialLayout miniDialLayout (float width, float height);

}  // namespace display
