#pragma once

#include "LoudnessUnits.h"

#include <vector>

// The loudness of a programme over time, for its plot, in a fixed amount of
// memory however long the programme: one point per 100 ms block until the
// points are full, then neighbouring points are merged in pairs and each
// point covers twice as many blocks from then on.
class LoudnessCurve
{
public:
    static constexpr int kMaxPoints = 4096;
    static constexpr double kBlockSeconds = 0.1;

    struct Point
    {
        double momentary = loudnessUnits::kNoValue, shortTerm = loudnessUnits::kNoValue;  // largest over the point, LUFS
        double truePeak = 0.0;                                                            // largest over the point, linear
    };

    // Blocks of `secondsPerBlock` each: the engine's 100 ms updates, or the
    // seconds of a programme track.
    explicit LoudnessCurve (double secondsPerBlock) : blockSeconds (secondsPerBlock) { points.reserve (kMaxPoints); }
    LoudnessCurve() : LoudnessCurve (kBlockSeconds) {}

    // One block's values.
    void addBlock (double momentary, double shortTerm, double truePeak);

    // Keeps the blocks since the last whole point as a last, shorter point.
    void finish();

    const std::vector<Point>& getPoints() const noexcept { return points; }

    // Seconds of programme each point covers.
    double secondsPerPoint() const noexcept { return blockSeconds * (double) blocksPerPoint; }

private:
    static Point merged (const Point& a, const Point& b) noexcept;
    void halve();

    double blockSeconds;
    std::vector<Point> points;
    Point pending;
    long blocksPerPoint = 1;
    long pendingBlocks = 0;
};
