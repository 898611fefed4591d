#include "ProgrammeMeter.h"

#include "dsp/LargestFloat.h"

#include <algorithm>
#include <system_error>

namespace analyse
{
namespace
{
// A true peak in the float range, as the plug-in publishes it: samples near
// the largest float can interpolate beyond it, to infinity.
double inFloatRange (double truePeak) noexcept
{
    return truePeak < kLargestFloat ? truePeak : kLargestFloat;
}
}  // namespace

ProgrammeMeter::ProgrammeMeter (double sampleRate, std::span<const double> loudnessWeights, bool keep, bool secondThread)
    : channels (std::clamp ((int) loudnessWeights.size(), 1, MeterEngine::kMaxChannels)),
      stage ((size_t) (kChunkFrames * channels)),
      keepCurve (keep)
{
    engine.prepareForFile (sampleRate, loudnessWeights);

    if (! secondThread)
        return;

    const auto first = firstChannelAside (channels);

    // Without a thread to be had, everything is measured here.
    try
    {
        aside = std::make_unique<TruePeakThread> (sampleRate, channels, first, kChunkFrames, [this] (float peak) {
            asideChunkPeaks.push_back (peak);
            mergeAsidePeaks();
        });
    }
    catch (const std::system_error&)
    {
        return;
    }

    engine.leaveTruePeakFrom (first);
}

// Chosen by the threads' processor times (x86-64 with AVX-512, a 10-minute
// 44.1 kHz float file): a pair balances best with both true peaks aside
// (0.44 s there against 0.27 s here; with one aside, 0.22 s against 0.49 s),
// 5.1 with all but the first channel's (0.33 s against 0.35 s for 3 minutes),
// as the weighted loudness of more channels costs more than the pair's.
int ProgrammeMeter::firstChannelAside (int channelCount) noexcept
{
    return channelCount <= 2 ? 0 : 1;
}

// Chunks end every kChunkFrames frames of the programme, however it is
// read: the maxima take the windows ending at each chunk's end. Frames that
// make no whole chunk wait in the stage.
void ProgrammeMeter::process (const float* interleaved, int frames)
{
    if (aside != nullptr)
        aside->add (interleaved, frames);

    for (int start = 0; start < frames;)
    {
        const auto* from = interleaved + (size_t) start * (size_t) channels;

        if (staged == 0 && frames - start >= kChunkFrames)
        {
            measureChunk (from, kChunkFrames);
            start += kChunkFrames;
            continue;
        }

        const auto count = std::min (kChunkFrames - staged, frames - start);
        std::copy_n (from, count * channels, stage.begin() + staged * channels);
        staged += count;
        start += count;

        if (staged == kChunkFrames)
        {
            measureChunk (stage.data(), staged);
            staged = 0;
        }
    }
}

void ProgrammeMeter::measureChunk (const float* interleaved, int frames)
{
    ++chunksFed;

    if (engine.processFrames (interleaved, frames))
        readEngine();
}

// Reads the engine after it measured, as the plug-in publishes: the maxima
// take the windows ending there, and the curve gets the 100 ms block that
// ended, if one did. A chunk is shorter than a 100 ms block at every
// supported rate, so at most one block ends in it.
void ProgrammeMeter::readEngine()
{
    const auto& readings = engine.takeSnapshot();
    chunksRead = chunksFed;

    if (! keepCurve)
        return;

    blockTruePeak = std::max (blockTruePeak, readings.levels[2].truePeakMax);

    if (readings.loudness.seconds != secondsSeen)
    {
        secondsSeen = readings.loudness.seconds;
        addToCurve (readings.loudness.momentary, readings.loudness.shortTerm, blockTruePeak);
        blockTruePeak = 0.0;
    }
}

// A block's true peak is complete once the channels measured aside have
// come up to its last chunk.
void ProgrammeMeter::addToCurve (double momentary, double shortTerm, double truePeak)
{
    if (aside == nullptr)
    {
        curve.addBlock (momentary, shortTerm, truePeak);
        return;
    }

    waitingBlocks.push_back ({ momentary, shortTerm, truePeak, chunksFed });
    mergeAsidePeaks();
}

// Each chunk's peak from aside joins the block that the engine's reading
// after that chunk fell in, so it waits until that reading was taken. As
// with the engine's own peaks, those after the last block join none.
void ProgrammeMeter::mergeAsidePeaks()
{
    if (! keepCurve)
    {
        asideChunkPeaks.clear();
        return;
    }

    while (! asideChunkPeaks.empty() && chunksMerged < chunksRead)
    {
        asideBlockPeak = std::max (asideBlockPeak, (double) asideChunkPeaks.front());
        asideChunkPeaks.pop_front();
        ++chunksMerged;

        if (! waitingBlocks.empty() && waitingBlocks.front().lastChunk == chunksMerged)
        {
            const auto& block = waitingBlocks.front();
            curve.addBlock (block.momentary, block.shortTerm, std::max (block.truePeak, asideBlockPeak));
            waitingBlocks.pop_front();
            asideBlockPeak = 0.0;
        }
    }
}

void ProgrammeMeter::finish (report::Measurement& m)
{
    if (staged > 0)
    {
        measureChunk (stage.data(), staged);
        staged = 0;
    }

    if (engine.release())
        readEngine();

    if (aside != nullptr)
    {
        aside->finish();
        mergeAsidePeaks();
    }

    const auto& readings = engine.takeSnapshot();
    m.integrated = readings.loudness.integrated;
    m.range = readings.loudness.range;
    m.momentaryMax = readings.loudness.momentaryMax;
    m.shortTermMax = readings.loudness.shortTermMax;
    m.truePeak.resize ((size_t) channels);
    std::transform (readings.channelTruePeakMax.begin(), readings.channelTruePeakMax.begin() + channels, m.truePeak.begin(), inFloatRange);
    const auto& samples = engine.fileSamples();
    m.samplePeak.assign (samples.samplePeak.begin(), samples.samplePeak.begin() + channels);
    m.nonFiniteSamples = samples.nonFiniteSamples;
    m.firstNonFiniteFrame = samples.firstNonFiniteFrame;

    if (aside != nullptr)
        std::transform (aside->channelMaxima().begin(), aside->channelMaxima().end(), m.truePeak.end() - (long) aside->channelMaxima().size(),
                        inFloatRange);

    if (keepCurve)
    {
        curve.finish();
        m.curve = curve;
    }
}
}  // namespace analyse
