#pragma once

#include "dsp/TruePeakDetector.h"

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace analyse
{
// Measures the true peak of some of a programme's channels on a thread of
// its own, while the calling thread measures everything else. The frames go
// over in spans of many read blocks, a few spans ahead at most: handing
// over each chunk would cost more than measuring it. The detectors take the
// frames in the same chunks as the engine does (chunkFrames each, the last
// one shorter), so that they give the very values the engine's would.
class TruePeakThread
{
public:
    // The interleaved frames have `channels` channels; those from
    // firstChannel on are measured here. chunkPeak gets, on the calling
    // thread, within add and finish, each chunk's largest estimate over
    // those channels, in the order of the chunks.
    TruePeakThread (double sampleRate, int channels, int firstChannel, int chunkFrames, std::function<void (float)> chunkPeak);

    // Stops the thread, whether or not the programme was finished.
    ~TruePeakThread();

    TruePeakThread (const TruePeakThread&) = delete;
    TruePeakThread& operator= (const TruePeakThread&) = delete;

    // Copies interleaved frames in, handing each span over when it is full;
    // waits while every span is taken.
    void add (const float* interleaved, int frames);

    // Hands over the last frames (the last chunk may be short) and waits for
    // every chunk's peak.
    void finish();

    // After finish: the largest estimate of each channel measured here,
    // from firstChannel on.
    const std::vector<double>& channelMaxima() const noexcept { return maxima; }

    // How many spans the programme had (for tests: long enough to take many).
    long spansHandedOver() const noexcept { return handed; }

    static constexpr int kSpanFrames = 16384;

private:
    static constexpr int kSpans = 4;

    struct Span
    {
        std::vector<float> frames;      // interleaved, every channel
        int count = 0;                  // frames in use
        bool last = false;              // the programme's end: its short chunk is measured too
        std::vector<float> chunkPeaks;  // the peaks of the chunks that ended in it
    };

    void run();
    void measure (Span& span) noexcept;
    void measureChunk (Span& span) noexcept;
    void handOver (bool last);
    void collectOldest();

    const int channels, firstChannel, chunkFrames;
    std::function<void (float)> chunkPeak;
    std::vector<dsp::TruePeakDetector> detectors;
    std::vector<std::vector<float>> chunk;  // each measured channel's frames of the chunk under way
    int chunkFilled = 0;
    std::vector<double> maxima;

    std::array<Span, kSpans> spans;
    std::mutex lock;
    std::condition_variable spanHanded, spanMeasured;
    long handed = 0;     // spans handed over so far
    long measured = 0;   // spans the thread has measured
    long collected = 0;  // spans whose peaks went to chunkPeak
    bool stopping = false;
    std::thread thread;
};
}  // namespace analyse
