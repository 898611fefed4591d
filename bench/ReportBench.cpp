// The loudness report of a three-hour programme, as the window writes it:
// taken from the processor (the published figures and the programme track),
// drawn, then encoded and written into a folder; and each step alone. The
// programme is three hours of noise at 8 kHz, played once before the runs.
#include "PaintOnlyMain.h"

#include "reading/LiveReport.h"
#include "plugin/VelmoraAudioProcessor.h"

#include "signals/WhiteNoise.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
constexpr double kRate = 8000.0;
constexpr int kBlock = 4096;

VelmoraAudioProcessor& threeHourProgramme()
{
    static auto* processor = [] {
        auto* p = new VelmoraAudioProcessor();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        p->setBusesLayout (layout);
        p->setRateAndBufferSizeDetails (kRate, kBlock);
        p->prepareToPlay (kRate, kBlock);

        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;
        signals::WhiteNoise noise (7);
        const auto blocks = (long) (3 * 3600 * kRate) / kBlock;

        for (long b = 0; b < blocks; ++b)
        {
            // A level that wanders over minutes, so that the curve has a shape.
            const auto gain = (float) (0.05 + 0.2 * std::abs (std::sin ((double) b * kBlock / kRate / 300.0)));
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < kBlock; ++i)
                    buffer.setSample (c, i, gain * (float) noise.next());
            p->processBlock (buffer, midi);
        }

        return p;
    }();

    return *processor;
}

struct Folder
{
    Folder() : path (juce::File::createTempFile ("velmora-report-bench")) { path.createDirectory(); }
    ~Folder() { path.deleteRecursively(); }
    void empty() const
    {
        for (const auto& f : path.findChildFiles (juce::File::findFiles, false))
            f.deleteFile();
    }
    juce::File path;
};

void wholeReport (benchmark::State& state)
{
    const auto& p = threeHourProgramme();
    const Folder folder;

    for (auto _ : state)
    {
        const auto report = takeLiveReport (p.published(), p.parameters);
        const auto files = writeLiveReport (*report, drawLiveReport (*report), folder.path);
        if (! files.written())
            state.SkipWithError (files.error.toRawUTF8());
        state.PauseTiming();
        folder.empty();
        state.ResumeTiming();
    }
}

void take (benchmark::State& state)
{
    const auto& p = threeHourProgramme();
    for (auto _ : state)
        benchmark::DoNotOptimize (takeLiveReport (p.published(), p.parameters));
}

void draw (benchmark::State& state)
{
    const auto report = takeLiveReport (threeHourProgramme().published(), threeHourProgramme().parameters);
    for (auto _ : state)
        benchmark::DoNotOptimize (drawLiveReport (*report));
}

void write (benchmark::State& state)
{
    const auto report = takeLiveReport (threeHourProgramme().published(), threeHourProgramme().parameters);
    const auto picture = drawLiveReport (*report);
    const Folder folder;

    // The whole programme is in the report: a line a second after the CSV's header.
    const auto once = writeLiveReport (*report, picture, folder.path);
    if (juce::StringArray::fromLines (once.csv.loadFileAsString().trimEnd()).size() != 3 * 3600 + 1)
        state.SkipWithError ("the report holds less than three hours");
    folder.empty();

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (writeLiveReport (*report, picture, folder.path));
        state.PauseTiming();
        folder.empty();
        state.ResumeTiming();
    }
}
}  // namespace

BENCHMARK (wholeReport)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (take)->Unit (benchmark::kMillisecond);
BENCHMARK (draw)->Unit (benchmark::kMillisecond);
BENCHMARK (write)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();

int main (int argc, char** argv)
{
    return runPaintingBenchmarks (argc, argv);
}
