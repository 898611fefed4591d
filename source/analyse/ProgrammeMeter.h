#pragma once

#include "report/Measurement.h"
#include "TruePeakThread.h"

#include "dsp/MeterEngine.h"

#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace analyse
{
// The plug-in's measurements of a whole programme: loudness (with its range
// and maxima), and the true peak and sample peak per channel, through the
// plug-in's engine (without its needles and PPM followers), fed in chunks of
// 256 frames of the programme as the plug-in is fed host blocks of that
// length, and read after each, from a freshly prepared engine. A file of
// more than two channels takes the weighted sum of their loudness. With a
// second thread, the true peak of some channels is measured there, to the
// same values.
class ProgrammeMeter
{
public:
    static constexpr int kChunkFrames = 256;

    // One loudness weight per channel (MeterEngine::prepareForFile).
    ProgrammeMeter (double sampleRate, std::span<const double> loudnessWeights, bool keepCurve, bool secondThread = false);

    // The second thread reports to this meter: it stays where it is made.
    ProgrammeMeter (const ProgrammeMeter&) = delete;
    ProgrammeMeter& operator= (const ProgrammeMeter&) = delete;

    // Interleaved frames, in blocks of any length.
    void process (const float* interleaved, int frames);

    // Writes the values at the end of the programme into m.
    void finish (report::Measurement& m);

    // The first channel whose true peak a second thread measures: the one
    // that balances the two threads' work best.
    static int firstChannelAside (int channels) noexcept;

    // The second thread, if there is one (for tests).
    const TruePeakThread* truePeakAside() const noexcept { return aside.get(); }

private:
    // A 100 ms block for the curve, waiting for the true peaks of the
    // channels measured aside up to the chunk in which it ended.
    struct WaitingBlock
    {
        double momentary, shortTerm, truePeak;
        long lastChunk;
    };

    void measureChunk (const float* interleaved, int frames);
    void readEngine();
    void addToCurve (double momentary, double shortTerm, double truePeak);
    void mergeAsidePeaks();

    MeterEngine engine;
    int channels;
    std::vector<float> stage;  // interleaved frames of a chunk still to come
    int staged = 0;
    bool keepCurve;
    LoudnessCurve curve;
    double blockTruePeak = 0.0;  // largest since the last 100 ms block, for the curve
    double secondsSeen = 0.0;    // measured when the curve's last block was added

    // What the curve still needs of the true peak measured aside: each
    // chunk's peak in order, and the blocks that wait for them. Chunks are
    // counted as fed to the engine, as read after, and as merged.
    long chunksFed = 0, chunksRead = 0, chunksMerged = 0;
    std::deque<float> asideChunkPeaks;
    std::deque<WaitingBlock> waitingBlocks;
    double asideBlockPeak = 0.0;

    // Last, so that it stops before what it reports into is gone.
    std::unique_ptr<TruePeakThread> aside;
};
}  // namespace analyse
