/*
 * Computes where the full and miniature dial faces put their parts for a given component size.
 * fullDialLayout sizes the bottom strip first, then fits the arc's radius into the space above it;
 * readoutColumns splits that strip evenly; miniDialLayout places the arc by fixed fractions of the
 * size.
 */
#include "DialLayout.h"

#include "ScaleAngle.h"

#include <algorithm>

namespace display
{

DialLayout fullDialLayout (float width, float height, bool hasReadouts, bool hasDetails)
{
    DialLayout l;
    l.width = width;
    l.height = height;
    l.hasReadouts = hasReadouts;
    // A second line counts only with readouts, so a strip without readouts stays 30 px.
    l.hasDetails = hasReadouts && hasDetails;
    l.stripHeight = l.hasDetails ? 60.0f : hasReadouts ? 44.0f
                                                       : 30.0f;
    l.stripTop = height - l.stripHeight;

    // The arc's top sits 54 px below the top edge and its ends 27 px above the
    // strip; its ends keep 34 px from the sides for the labels.
    l.radius = std::min ((0.5f * width - 34.0f) / display::kSin50, (l.stripTop - 81.0f) / display::kOneMinusCos50);
    l.cx = 0.5f * width;
    l.cy = l.radius + 54.0f;
    l.labelRadius = l.radius + (hasReadouts ? 22.0f : 20.0f);
    l.majorTick = hasReadouts ? 10.0f : 9.0f;
    l.minorTick = hasReadouts ? 6.0f : 5.0f;
    return l;
}

ReadoutColumns readoutColumns (const DialLayout& layout, int count)
{
    ReadoutColumns c;
    // A count of zero is treated as one column, avoiding a division by zero.
    c.columnWidth = layout.width / static_cast<float> (std::max (count, 1));
    c.textWidth = std::max (c.columnWidth - 28.0f, 0.0f);
    c.rowHeight = std::max (layout.stripHeight - 10.0f, 0.0f);
    c.captionHeight = std::min (c.rowHeight, 13.0f);
    c.detailHeight = layout.hasDetails ? 16.0f : 0.0f;
    c.rowTop = layout.stripTop + 5.0f;
    return c;
}

MiniDialLayout miniDialLayout (float width, float height)
{
    MiniDialLayout l;
    l.width = width;
    l.height = height;
    // Strokes scale up only above 40 px of height, never below 1.
    l.s = std::max (height / 40.0f, 1.0f);
    l.radius = std::min ((0.5f * width - 0.07f * width) / display::kSin50, (0.86f * height - 0.14f * height) / display::kOneMinusCos50);
    l.cx = 0.5f * width;
    l.cy = 0.14f * height + l.radius;
    return l;
}

}  // namespace display
