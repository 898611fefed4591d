/*
 * Condenses per-block loudness readings into at most kMaxPoints points. addBlock merges blocks
 * into pending until blocksPerPoint is reached, then appends it. When the list is full, halve
 * merges neighbouring points and doubles blocksPerPoint, and finish flushes a partial point.
 */
#include "LoudnessCurve.h"

#include <algorithm>

LoudnessCurve::Point LoudnessCurve::merged (const Point& a, const Point& b) noexcept
{
    return { std::max (a.momentary, b.momentary), std::max (a.shortTerm, b.shortTerm), std::max (a.truePeak, b.truePeak) };
}

void LoudnessCurve::addBlock (double momentary, double shortTerm, double truePeak)
{
    pending = pendingBlocks == 0 ? Point { momentary, shortTerm, truePeak } : merged (pending, { momentary, shortTerm, truePeak });

    if (++pendingBlocks < blocksPerPoint)
        return;

    // When full, the points merge and the pending blocks make half a point.
    if ((int) points.size() == kMaxPoints)
    {
        // pending keeps its blocks, now half of the doubled blocksPerPoint (1 of 2), and goes on
        // filling.
        halve();
        return;
    }

    points.push_back (pending);
    pendingBlocks = 0;
}

void LoudnessCurve::finish()
{
    if (pendingBlocks == 0)
        return;

    if ((int) points.size() == kMaxPoints)
        halve();

    points.push_back (pending);
    pendingBlocks = 0;
}

void LoudnessCurve::halve()
{
    // Point i reads points 2i and 2i+1, never below i, so no unread point is overwritten.
    for (size_t i = 0; i < points.size() / 2; ++i)
        points[i] = merged (points[2 * i], points[2 * i + 1]);

    points.resize (points.size() / 2);
    blocksPerPoint *= 2;
}
