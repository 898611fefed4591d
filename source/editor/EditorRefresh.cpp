// The editor's refresh loop: keeps the controls in step with the parameters,
// and the needles, ghosts, holds and readouts in step with the readings.

#include "VelmoraEditor.h"

#include "editor/LanguageChoice.h"
#include "editor/ReaderValues.h"
#include "display/MeterScales.h"
#include "display/SignedText.h"
#include "look/Palette.h"
#include "plugin/ParameterLayout.h"
#include "plugin/VelmoraAudioProcessor.h"

#include <cmath>

namespace
{
constexpr double kMaxStep = 0.1;  // seconds; a starved timer moves the spring by one step at most

double decibels (double level) { return 20.0 * std::log10 (level); }

juce::String caption (const char* english, const char* spanish)
{
    return juce::String::fromUTF8 (ui::langEn() ? english : spanish);
}

double timeStep (double lastTick, double now)
{
    if (lastTick < 0)
        return 1.0 / 60.0;

    return juce::jlimit (0.0, kMaxStep, now - lastTick);
}
} // namespace

void VelmoraEditor::refresh (double now)
{
    const auto dt = timeStep (lastTick, now);
    lastTick = now;

    if (ui::lightTheme() != shownLightTheme)
        applyTheme();

    ViewKey key;
    key.meter = choice ("meter");
    key.channelCount = proc.channelCount.load();
    key.mono = monoView() ? 1 : 0;
    key.hold = choice (key.meter == 0 ? "hold" : key.meter == 1 ? "ppm_hold" : "lufs_hold");
    key.cal = choice (key.meter == 0 ? "cal" : "ppm_cal");
    key.ppmType = choice ("ppm_type");

    if (! (key == lastKey))
        refreshControls (key);

    for (int channel = 0; channel < 3; ++channel)
        refreshChannel (channel, key, now, dt);

    if (key.mono == 0)
        repaint (truePeakBoxes[0].getUnion (truePeakBoxes[1]));
}

void VelmoraEditor::refreshControls (const ViewKey& key)
{
    ghosts = {};
    truePeakHolds = {};
    levelHolds = {};

    const auto showChoice = [] (auto& buttons, int selected)
    {
        for (size_t j = 0; j < buttons.size(); ++j)
            buttons[j].setToggleState ((int) j == selected, juce::dontSendNotification);
    };
    showChoice (modeButtons, key.meter);
    showChoice (vuHoldButtons, choice ("hold"));
    showChoice (ppmHoldButtons, choice ("ppm_hold"));
    showChoice (tpHoldButtons, choice ("lufs_hold"));
    showChoice (ppmTypeButtons, key.ppmType);

    const auto stereo = key.channelCount > 1;
    showChoice (vuModeButtons, stereo ? choice ("mode") : 1);
    showChoice (ppmModeButtons, stereo ? choice ("ppm_mode") : 1);
    for (auto* pair : { &vuModeButtons, &ppmModeButtons })
        for (auto& b : *pair)
            b.setEnabled (stereo);

    const auto layoutChanged = key.meter != lastKey.meter || key.mono != lastKey.mono
                               || key.channelCount != lastKey.channelCount;
    lastKey = key;

    if (layoutChanged)
        resized();

    repaint();
}

void VelmoraEditor::refreshChannel (int channel, const ViewKey& key, double now, double dt)
{
    auto& readings = proc.channels[(size_t) channel];
    const auto meter = key.meter;
    const auto holdSecs = kHoldSecs[(size_t) juce::jlimit (0, 3, key.hold)];
    const auto tpHoldSecs = key.hold == 0 ? kTruePeakMinHold : holdSecs;
    const auto ppmType = static_cast<vm::PpmType> (key.ppmType);
    const auto ppmReading = ppmReadingOf (ppmType);
    const auto ref = std::pow (10.0, key.cal / 20.0);

    // Every slot is taken on every run so that each run sees the peaks since the last one.
    const double vuPeak = readings.vuPeak[readerEditor].exchange (0.0f);
    const double ppmPeaks[2] { readings.ppmPeak[readerEditor][0].exchange (0.0f),
                               readings.ppmPeak[readerEditor][1].exchange (0.0f) };
    const double truePeak = readings.truePeak[readerEditor].exchange (0.0f);
    const double ppmPeak = ppmPeaks[ppmReading];
    const double ppmLevel = currentPpmLevel (readings, ppmReading);
    const double vu = readings.vu.load();
    const double shortTerm = proc.shortTerm.load(), momentaryLoudness = proc.momentary.load(),
                 integratedLoudness = proc.integrated.load();

    auto& tpHold = truePeakHolds[(size_t) channel];
    tpHold.update (truePeak, now, tpHoldSecs);

    NeedleFractions f;
    switch (meter)
    {
        case 0:  f = vuFractions (vu, vuPeak, key.cal); break;
        case 1:  f = ppmFractions (ppmLevel, ppmPeak, key.cal, ppmType); break;
        default: f.needle = f.target = vm::lufsPos (shortTerm); break;
    }
    const auto pos = f.needle;

    auto& ghost = ghosts[(size_t) channel];
    ghost.step (f.target, pos, now, dt, holdSecs);

    const auto mono = key.mono == 1;
    if (mono != (channel == 2))
        return;

    auto& dial = dials[mono ? 0 : (size_t) channel];
    const auto scale = meter == 0 ? 0 : meter == 1 ? key.ppmType + 1 : 4;
    if (dial.scale != scale)
    {
        dial.scale = scale;
        dial.repaint();
    }

    const auto& p = ui::palette();
    const auto tpText = truePeakText (tpHold.value);
    const auto tpColour = tpHold.value > 1.0 ? p.overload : p.text;

    if (meter == 2)
    {
        const auto showS = choice ("lufs_s") == 1 && shortTerm > kNoLoudness;
        const auto showM = choice ("lufs_m") == 1 && momentaryLoudness > kNoLoudness;
        const auto showI = choice ("lufs_i") == 1 && integratedLoudness > kNoLoudness;
        const auto mPos = vm::lufsPos (momentaryLoudness), iPos = vm::lufsPos (integratedLoudness);

        if (pos != dial.needle || showS != dial.showNeedle || mPos != dial.momentary || showM != dial.showMomentary
            || iPos != dial.integrated || showI != dial.showIntegrated || dial.showGhost)
        {
            dial.needle = pos;
            dial.showNeedle = showS;
            dial.momentary = mPos;
            dial.showMomentary = showM;
            dial.integrated = iPos;
            dial.showIntegrated = showI;
            dial.showGhost = false;
            dial.repaint();
        }

        dial.setReadouts ({ { "SHORT-TERM", loudnessText (shortTerm), "LUFS", p.needle },
                            { caption ("INTEGRATED", "INTEGRADO"), loudnessText (integratedLoudness), "LUFS", p.integrated },
                            { caption ("MOMENTARY", "MOMENT\xc3\x81NEO"), loudnessText (momentaryLoudness), "LUFS",
                              p.ghost.withAlpha (1.0f) },
                            { "TRUE PEAK", tpText, "dBTP", tpColour } });
        return;
    }

    const auto showGhost = key.hold != 0;
    if (pos != dial.needle || ghost.peak != dial.ghost || showGhost != dial.showGhost || dial.momentary != 0
        || dial.showMomentary || ! dial.showNeedle || dial.showIntegrated)
    {
        dial.needle = pos;
        dial.ghost = ghost.peak;
        dial.showGhost = showGhost;
        dial.momentary = 0;
        dial.showMomentary = false;
        dial.showNeedle = true;
        dial.showIntegrated = false;
        dial.repaint();
    }

    if (! mono)
    {
        dial.setReadouts ({});
        const juce::String scaleLabel = meter == 0 ? "VU" : juce::StringArray { "EBU", "BBC", "DIN" }[juce::jlimit (0, 2, key.ppmType)];
        const juce::String channelLabel = channel == 0 ? "L" : "R";

        if (scaleLabel != dial.scaleLabel || channelLabel != dial.channelLabel)
        {
            dial.scaleLabel = scaleLabel;
            dial.channelLabel = channelLabel;
            dial.repaint();
        }
        return;
    }

    const auto current = meter == 0 ? vu * kVuToSinePeak / ref : ppmLevel;
    const auto peak = meter == 0 ? vuPeak * kVuToSinePeak / ref : ppmPeak;
    auto& levelHold = levelHolds[(size_t) channel];
    levelHold.update (std::max (peak, current), now, holdSecs);

    const auto levelText = [&] (double level)
    {
        if (level <= kSilentLevel)
            return minusInfinityText();
        if (meter == 0)
            return signedText (decibels (level), true);
        return signedText (decibels (level) - key.cal - (ppmType == vm::din ? 9.0 : 0.0), true);
    };
    const juce::String unit = meter == 0 ? "VU" : "dB";

    dial.setReadouts ({ { "TRUE PEAK", tpText, "dBTP", tpColour },
                        { caption ("LEVEL", "NIVEL"), levelText (current), unit, p.needle },
                        { caption ("HELD", "RETENIDO"), key.hold == 0 ? noValueText() : levelText (levelHold.value),
                          key.hold == 0 ? juce::String() : unit, p.ghost.withAlpha (1.0f) } });
}
