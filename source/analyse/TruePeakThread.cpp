/*
 * Copies interleaved frames into four rotating spans on the calling thread, while a worker thread
 * measures each span handed over, cutting the measured channels into chunks and noting each
 * chunk's peak in the span where it ended. Three counters under the lock order the spans: handed
 * by the caller, measured by the worker, then collected by the caller, whose peaks go to chunkPeak
 * before the span is refilled. finish hands over the last, short chunk and collects every peak;
 * channelMaxima is complete only after it.
 */
#include "TruePeakThread.h"

#include <algorithm>
#include <cmath>

namespace analyse
{
TruePeakThread::TruePeakThread (double sampleRate, int channelCount, int first, int framesPerChunk, std::function<void (float)> peakOfChunk)
    : channels (channelCount),
      firstChannel (std::clamp (first, 0, channelCount)),
      chunkFrames (framesPerChunk),
      chunkPeak (std::move (peakOfChunk)),
      detectors ((size_t) (channels - firstChannel)),
      chunk ((size_t) (channels - firstChannel), std::vector<float> ((size_t) chunkFrames)),
      maxima ((size_t) (channels - firstChannel), 0.0)
{
    for (auto& detector : detectors)
        detector.prepare (sampleRate);

    for (auto& span : spans)
    {
        span.frames.resize ((size_t) (kSpanFrames * channels));
        // Room for the peaks of the chunks ending in one span: 64, plus a short last one, for
        // chunks of 256.
        span.chunkPeaks.reserve ((size_t) (kSpanFrames / chunkFrames + 1));
    }

    thread = std::thread ([this] { run(); });
}

TruePeakThread::~TruePeakThread()
{
    {
        const std::scoped_lock guard (lock);
        stopping = true;
    }

    // Wakes a worker waiting for a span, so that it sees stopping and returns.
    spanHanded.notify_one();

    // finish may already have joined the thread.
    if (thread.joinable())
        thread.join();
}

void TruePeakThread::add (const float* interleaved, int frames)
{
    while (frames > 0)
    {
        auto& span = spans[(size_t) (handed % kSpans)];
        // Only as much as fits in the span being filled, the one at handed modulo the span count.
        const auto count = std::min (frames, kSpanFrames - span.count);
        std::copy_n (interleaved, (size_t) (count * channels), span.frames.begin() + span.count * channels);
        span.count += count;
        interleaved += (size_t) (count * channels);
        frames -= count;

        if (span.count == kSpanFrames)
            handOver (false);
    }
}

void TruePeakThread::finish()
{
    // Handed over even when empty, so that the worker sees the last span and returns.
    handOver (true);

    // Peaks go out in order of the spans, so in order of the chunks.
    while (collected < handed)
        collectOldest();

    thread.join();
}

// Gives the span being filled to the thread, and frees the next one for
// filling: it is the oldest, when every span is taken.
void TruePeakThread::handOver (bool last)
{
    spans[(size_t) (handed % kSpans)].last = last;

    {
        const std::scoped_lock guard (lock);
        ++handed;
    }

    spanHanded.notify_one();

    // With every span handed and none collected, the next to fill is the oldest one, so its peaks
    // are taken out first.
    if (handed - collected == kSpans)
        collectOldest();
}

// Waits for the oldest span handed over to be measured and passes its
// chunks' peaks on.
void TruePeakThread::collectOldest()
{
    {
        std::unique_lock guard (lock);
        spanMeasured.wait (guard, [this] { return measured > collected; });
    }

    auto& span = spans[(size_t) (collected % kSpans)];

    for (const auto peak : span.chunkPeaks)
        chunkPeak (peak);

    span.chunkPeaks.clear();
    // Emptied for add to fill again from its start.
    span.count = 0;
    ++collected;
}

void TruePeakThread::run()
{
    for (;;)
    {
        Span* span = nullptr;

        {
            std::unique_lock guard (lock);
            spanHanded.wait (guard, [this] { return stopping || handed > measured; });

            // Checked before any span waiting: the destructor ends the thread even with spans
            // unmeasured.
            if (stopping)
                return;

            span = &spans[(size_t) (measured % kSpans)];
        }

        measure (*span);
        // Read before measured grows: after that the caller may collect and refill the span.
        const auto last = span->last;

        {
            const std::scoped_lock guard (lock);
            ++measured;
        }

        spanMeasured.notify_one();

        if (last)
            return;
    }
}

// Takes the measured channels out of the span's frames into the chunk under
// way, non-finite samples as silence (as the engine reads them), and
// measures each chunk as it fills.
void TruePeakThread::measure (Span& span) noexcept
{
    for (int start = 0; start < span.count;)
    {
        // chunkFilled carries over from span to span, so chunks follow the programme, not the
        // spans.
        const auto count = std::min (span.count - start, chunkFrames - chunkFilled);
        const auto* frames = span.frames.data() + (size_t) start * (size_t) channels;

        for (size_t c = 0; c < chunk.size(); ++c)
        {
            auto* into = chunk[c].data() + chunkFilled;

            for (int i = 0; i < count; ++i)
            {
                // Sample of channel firstChannel + c in frame i.
                const auto x = frames[(size_t) (i * channels + firstChannel) + c];
                into[i] = std::isfinite (x) ? x : 0.0f;
            }
        }

        chunkFilled += count;
        start += count;

        if (chunkFilled == chunkFrames)
            measureChunk (span);
    }

    // Only the last span measures a chunk that is not full.
    if (span.last && chunkFilled > 0)
        measureChunk (span);
}

void TruePeakThread::measureChunk (Span& span) noexcept
{
    auto peak = 0.0f;

    for (size_t c = 0; c < detectors.size(); ++c)
    {
        const auto channelPeak = detectors[c].processBlock (chunk[c].data(), chunkFilled);
        maxima[c] = std::max (maxima[c], (double) channelPeak);
        peak = std::max (peak, channelPeak);
    }

    span.chunkPeaks.push_back (peak);
    chunkFilled = 0;
}
}  // namespace analyse
