// Many plug-in instances in one process, as a large session has them: 64
// processors fed on two audio threads while their 64 editors refresh on the
// message thread and one of them switches theme and language. Each
// instance's readings must stay its own, and the process-wide theme and
// language caches must agree with each other, with every editor and with the
// settings file. Also run under ThreadSanitizer (label "threads").
#include "dsp/EngineHarness.h"
#include "dsp/Signals.h"
#include "look/LanguageChoice.h"
#include "shared/Settings.h"
#include "editor/VelmoraEditor.h"
#include "look/Palette.h"
#include "support/FindControl.h"
#include "support/ParameterValues.h"
#include "support/EditorOf.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr int kInstances = 64;
constexpr int kBlockSize = 256;
constexpr double kRate = 48000.0;

// Instance i carries a 1 kHz sine of its own peak level, 1 to 64 dB below
// full scale, on both channels.
double peakOf (int instance) { return signals::fromDb (-1.0 - instance); }

void feed (std::vector<std::unique_ptr<VelmoraAudioProcessor>>& processors, int first, int last,
           const std::vector<float>& unitSine, const std::atomic<bool>& stop, std::atomic<int>& blocksDone)
{
    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer midi;
    size_t position = 0;

    while (! stop)
    {
        for (int i = first; i < last; ++i)
        {
            const auto gain = (float) peakOf (i);

            for (int s = 0; s < kBlockSize; ++s)
            {
                const auto x = gain * unitSine[(position + (size_t) s) % unitSine.size()];
                buffer.setSample (0, s, x);
                buffer.setSample (1, s, x);
            }

            processors[(size_t) i]->processBlock (buffer, midi);
        }

        position += kBlockSize;
        ++blocksDone;
    }
}

TEST (ManyInstances, ReadingsStayPerInstanceWhileThemeAndLanguageSwitch)
{
    std::vector<std::unique_ptr<VelmoraAudioProcessor>> processors;
    std::vector<std::unique_ptr<VelmoraEditor>> editors;

    for (int i = 0; i < kInstances; ++i)
    {
        processors.push_back (std::make_unique<VelmoraAudioProcessor>());
        harness::prepare (*processors.back(), 2, kRate, kBlockSize);
        testing_support::setPlain (processors.back()->parameters, "meter", (float) (i % 3));
        editors.push_back (testing_support::editorOf (*processors.back()));
        editors.back()->stopTimer();  // refreshed below, at chosen times
    }

    // 48 cycles of 1 kHz fill 48 000 samples: the sine loops seamlessly.
    const auto unitSine = signals::sine (kRate, 1000.0, 1.0, 1.0);
    std::atomic<bool> stop { false };
    std::atomic<int> blocksA { 0 }, blocksB { 0 };
    std::thread audioA ([&] { feed (processors, 0, kInstances / 2, unitSine, stop, blocksA); });
    std::thread audioB ([&] { feed (processors, kInstances / 2, kInstances, unitSine, stop, blocksB); });

    // Until every instance has had two seconds of audio, refresh every
    // editor as its timer would, and switch theme and language from the
    // first one now and then.
    const auto blocksNeeded = (int) (2.0 * kRate / kBlockSize);
    double now = 1000.0;

    for (int round = 0; blocksA < blocksNeeded || blocksB < blocksNeeded; ++round)
    {
        now += 0.016;

        for (auto& editor : editors)
            editor->refresh (now);

        if (round % 7 == 3)
        {
            look::setLightTheme (! look::lightTheme());
            editors.front()->applyTheme();
        }

        if (round % 11 == 5)
            editors.front()->switchLanguage();
    }

    stop = true;
    audioA.join();
    audioB.join();

    for (auto& editor : editors)
        editor->refresh (now + 0.016);

    const auto light = look::lightTheme();
    const auto english = look::langEn();
    EXPECT_EQ (settings()->getIntValue ("theme", -1), light ? 1 : 0);
    EXPECT_EQ (settings()->getIntValue ("lang", -1), english ? 1 : 0);

    // The language button's own text changes only in the window where it was pressed.
    EXPECT_EQ (testing_support::findControl<juce::TextButton> (*editors.front(), "language").getButtonText(), english ? "EN" : "ES");

    for (int i = 0; i < kInstances; ++i)
    {
        auto& p = *processors[(size_t) i];
        const auto& editor = *editors[(size_t) i];
        // Each window's look took the theme.
        EXPECT_EQ (editor.getLookAndFeel().findColour (juce::AlertWindow::backgroundColourId), look::palette().panel) << "editor " << i;

        // The REAPER view's slots are never taken here: they hold the
        // instance's own true peak, and the loudness is its own sine's.
        const auto peakDb = signals::toDb (harness::take (p.published().channels[0].truePeak[readerMiniature]));
        EXPECT_NEAR (peakDb, signals::toDb (peakOf (i)), 0.05) << "instance " << i;
        EXPECT_NEAR (p.published().momentary.load(), signals::toDb (peakOf (i)), 0.1) << "instance " << i;
        EXPECT_NEAR (p.published().integrated.load(), signals::toDb (peakOf (i)), 0.1) << "instance " << i;
    }
}
}  // namespace
