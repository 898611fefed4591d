// The editor's refresh loop: keeps the controls in step with the parameters,
// and the needles, ghosts, holds and readouts in step with the readings.

#include "VelmoraEditor.h"

#include "editor/BilingualText.h"
#include "editor/LanguageChoice.h"
#include "display/MeterScales.h"
#include "display/SignedText.h"
#include "look/Palette.h"
#include "plugin/ParameterLayout.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "reading/ParameterReading.h"
#include "reading/ReaderValues.h"

#include <cmath>

namespace
{
// One frame at 60 Hz: 1/60 s, about 16.7 ms.
constexpr double kFirstStep = 1.0 / 60.0;  // seconds, before any earlier refresh
constexpr double kMaxStep = 0.1;           // seconds; a starved timer moves the spring by one step at most

juce::String caption (const char* english, const char* spanish)
{
    // The text is decoded as UTF-8 so that the accented Spanish captions display correctly.
    return juce::String::fromUTF8 (ui::langEn() ? english : spanish);
}

juce::Colour truePeakColour (double level, const ui::Palette& p)
{
    // The level is linear, with 1.0 meaning 0 dBTP; exactly 1.0 still uses the normal text colour.
    return level > 1.0 ? p.overload : p.text;  // above 0 dBTP
}

/** A readout with a second line: the maximum since the last restart. */
Dial::Readout withMaximum (Dial::Readout readout, const juce::String& maximum, juce::Colour colour)
{
    readout.detailCaption = caption ("MAX", "M\xc3\x81X");
    readout.detail = maximum;
    readout.detailColour = colour;
    return readout;
}

Dial::Readout withTooltip (Dial::Readout readout, const juce::String& tooltip)
{
    // The readout is taken by value, so the caller's copy stays unchanged.
    readout.tooltip = tooltip;
    return readout;
}
}  // namespace

void VelmoraEditor::refresh (double now)
{
    // The step is measured from lastTick, so lastTick must still hold the previous refresh's time
    // at this point.
    const auto dt = refreshStep (lastTick, now, kFirstStep, kMaxStep);
    lastTick = now;

    // The theme can change elsewhere (the About box), so each refresh checks it against the theme
    // last applied.
    if (ui::lightTheme() != shownLightTheme)
        applyTheme();

    const auto key = currentViewKey (proc.parameters, proc.channelCount.load());

    // The controls are touched only when the view key changes, not at every frame.
    if (! (key == lastKey))
        refreshControls (key);

    // All three channels are stepped at every refresh. Channels 0 and 1 are the stereo pair and
    // channel 2 the mono one; refreshChannel draws only the ones the view shows.
    for (int channel = 0; channel < 3; ++channel)
        refreshChannel (channel, key, now, dt);

    // In the mono view paint draws no TRUE PEAK boxes, so there is nothing to repaint.
    if (key.mono == 0)
        content.repaint (truePeakBoxes[0].getUnion (truePeakBoxes[1]));
}

void VelmoraEditor::refreshControls (const ViewKey& key)
{
    // Any change of view restarts the ghosts and both kinds of hold, so nothing held under the old
    // mode, calibration or hold carries over.
    ghosts = {};
    truePeakHolds = {};
    levelHolds = {};

    const auto showChoice = [] (auto& buttons, int selected) {
        // dontSendNotification lights the buttons without firing their clicks, so nothing is
        // written back to the parameters.
        for (size_t j = 0; j < buttons.size(); ++j)
            buttons[j].setToggleState ((int) j == selected, juce::dontSendNotification);
    };
    showChoice (modeButtons, key.meter);
    // Each mode's hold buttons follow their own parameter, whichever mode is shown at the moment.
    showChoice (vuHoldButtons, choice (pid::kHold));
    showChoice (ppmHoldButtons, choice (pid::kPpmHold));
    showChoice (tpHoldButtons, choice (pid::kLufsHold));
    showChoice (ppmTypeButtons, key.ppmType);

    const auto stereo = key.channelCount > 1;
    // With a single input channel both pairs show index 1, MONO, and are disabled so they take no
    // clicks.
    showChoice (vuModeButtons, stereo ? choice (pid::kMode) : 1);
    showChoice (ppmModeButtons, stereo ? choice (pid::kPpmMode) : 1);
    for (auto* pair : { &vuModeButtons, &ppmModeButtons })
        for (auto& b : *pair)
            b.setEnabled (stereo);

    // Only these three fields move controls around. A change of hold, PPM type or calibration just
    // relights the buttons.
    const auto layoutChanged = key.meter != lastKey.meter || key.mono != lastKey.mono
        || key.channelCount != lastKey.channelCount;
    lastKey = key;

    if (layoutChanged)
        layOutControls();

    // The whole editor is repainted because paint's true-peak boxes depend on the mono state.
    repaint();
}

void VelmoraEditor::refreshChannel (int channel, const ViewKey& key, double now, double dt)
{
    auto& readings = proc.channels[(size_t) channel];
    const auto meter = key.meter;
    // The hold index is clamped to 0 to 3 before it reads kHoldSecs. With hold off (0), the true
    // peak is still held for kTruePeakMinHold.
    const auto holdSecs = kHoldSecs[(size_t) juce::jlimit (0, 3, key.hold)];
    const auto tpHoldSecs = key.hold == 0 ? kTruePeakMinHold : holdSecs;
    const auto ppmType = static_cast<vm::PpmType> (key.ppmType);
    const auto ppmReading = ppmReadingOf (ppmType);

    // Peaks are taken for every channel, whichever mode is shown.
    const auto peaks = takePeaks (readings, readerEditor);
    const ChannelLevels levels { readings.vu.load(), peaks.vu, currentPpmLevel (readings, ppmReading), peaks.ppm[(size_t) ppmReading] };
    const double shortTerm = proc.shortTerm.load();

    auto& tpHold = truePeakHolds[(size_t) channel];
    // The true-peak hold is updated before the mode switch, so it keeps up in VU, PPM and LUFS
    // alike.
    tpHold.update (peaks.truePeak, now, tpHoldSecs);

    NeedleFractions f;
    switch (meter)
    {
        case kVuMode: f = vuFractions (levels.vu, levels.vuPeak, key.cal); break;
        case kPpmMode: f = ppmFractions (levels.ppm, levels.ppmPeak, key.cal, ppmType); break;
        // LUFS mode, and any other meter value, uses the short-term loudness, which is the same
        // for all channels, as both needle and target.
        default: f.needle = f.target = vm::lufsPos (shortTerm); break;
    }

    auto& ghost = ghosts[(size_t) channel];
    // The ghost is stepped even on channels that will not be drawn, so it is already current when
    // the view switches to them.
    ghost.step (f.target, f.needle, now, dt, holdSecs);

    const auto mono = key.mono == 1;
    // In mono only channel 2 gets past this point; in stereo only channels 0 and 1 do.
    if (mono != (channel == 2))
        return;

    // The mono channel is drawn on the first dial, and stereo channels on their own dials.
    auto& dial = dials[mono ? 0 : (size_t) channel];
    showScale (dial, dialScaleOf (meter, key.ppmType));

    const auto& p = ui::palette();
    const Dial::Readout truePeakReadout { "TRUE PEAK", truePeakText (tpHold.value), "dBTP",
                                          truePeakColour (tpHold.value, p) };

    if (meter == kLufsMode)
    {
        // LUFS mode draws its own needles and readouts and none of the level needles below.
        showLoudness (dial, shortTerm, readings, truePeakReadout);
        return;
    }

    // The ghost needle is shown only when a hold is chosen (hold not 0).
    showLevelNeedles (dial, f.needle, ghost.peak, key.hold != 0);

    if (mono)
        showLevelReadouts (dial, channel, key, levels, now, holdSecs, truePeakReadout);
    else
        showStripLabels (dial, channel, key);
}

void VelmoraEditor::showScale (Dial& dial, int scale)
{
    // The dial is repainted only when its scale actually changes.
    if (dial.scale != scale)
    {
        dial.scale = scale;
        dial.repaint();
    }
}

void VelmoraEditor::showLoudness (Dial& dial, double shortTerm, const ChannelReadings& readings,
                                  const Dial::Readout& truePeakReadout)
{
    const double momentaryLoudness = proc.momentary.load(), integratedLoudness = proc.integrated.load();
    const auto& p = ui::palette();
    const auto pos = vm::lufsPos (shortTerm);
    // Each needle needs its switch on and a loudness above kLoudnessShownAbove; silence hides it.
    const auto showS = choice (pid::kLufsS) == 1 && shortTerm > kLoudnessShownAbove;
    const auto showM = choice (pid::kLufsM) == 1 && momentaryLoudness > kLoudnessShownAbove;
    const auto showI = choice (pid::kLufsI) == 1 && integratedLoudness > kLoudnessShownAbove;
    const auto mPos = vm::lufsPos (momentaryLoudness), iPos = vm::lufsPos (integratedLoudness);

    // showGhost is part of the test so that arriving from VU or PPM clears a ghost still showing
    // on the dial.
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
        dial.repaintMoved();
    }

    const double shortTermMax = proc.shortTermMax.load(), momentaryMax = proc.momentaryMax.load();
    const double range = proc.loudnessRange.load(), truePeakMax = readings.truePeakMax.load();
    // The number is shown from the first value on, dimmed and marked while it settles.
    const auto provisional = range > kLoudnessShownAbove && proc.measuredSeconds.load() < kRangeSettlingSecs;
    // The momentary readouts use the ghost colour at full opacity.
    const auto momentaryColour = p.ghost.withAlpha (1.0f);

    // Five readouts in this order: short-term, momentary, integrated, range and true peak. The
    // first two carry their maximum as a second line.
    dial.setReadouts (
        { withTooltip (withMaximum ({ "SHORT-TERM", loudnessText (shortTerm), "LUFS", p.needle }, loudnessText (shortTermMax), p.needle),
                       ui::tip ("Sonoridad a corto plazo (ventana de 3 s) y, debajo, su m\xc3\xa1ximo desde el \xc3\xbaltimo RESET.",
                                "Short-term loudness (3 s window) and, below, its maximum since the last RESET.")),
          withTooltip (withMaximum ({ caption ("MOMENTARY", "MOMENT\xc3\x81NEO"), loudnessText (momentaryLoudness), "LUFS", momentaryColour },
                                    loudnessText (momentaryMax), momentaryColour),
                       ui::tip ("Sonoridad moment\xc3\xa1nea (ventana de 400 ms) y, debajo, su m\xc3\xa1ximo desde el \xc3\xbaltimo RESET.",
                                "Momentary loudness (400 ms window) and, below, its maximum since the last RESET.")),
          withTooltip ({ caption ("INTEGRATED", "INTEGRADO"), loudnessText (integratedLoudness), "LUFS", p.integrated },
                       ui::tip ("Sonoridad integrada del programa desde el \xc3\xbaltimo RESET (EBU R128).",
                                "Integrated loudness of the programme since the last RESET (EBU R128).")),
          withTooltip ({ caption ("RANGE (LRA)", "RANGO (LRA)"), loudnessText (range), "LU", provisional ? p.dimText : p.text,
                         provisional ? "PROVISIONAL" : "" },
                       ui::tip ("Rango de sonoridad (LRA, EBU Tech 3342) desde el \xc3\xbaltimo RESET. "
                                "Durante el primer minuto de medida se ve atenuado y marcado PROVISIONAL.",
                                "Loudness range (LRA, EBU Tech 3342) since the last RESET. "
                                "During the first minute of measurement it is dimmed and marked PROVISIONAL.")),
          withTooltip (withMaximum (truePeakReadout, truePeakText (truePeakMax), truePeakColour (truePeakMax, p)),
                       ui::tip ("True peak retenido (HOLD TP) y, debajo, el m\xc3\xa1ximo desde el \xc3\xbaltimo RESET. "
                                "En rojo por encima de 0 dBTP.",
                                "Held true peak (HOLD TP) and, below, the maximum since the last RESET. "
                                "Red above 0 dBTP.")) });
}

void VelmoraEditor::showLevelNeedles (Dial& dial, double needle, double ghostPeak, bool showGhost)
{
    // The LUFS-only fields are part of the test as well, so returning from LUFS mode resets them
    // in a single repaint.
    if (needle != dial.needle || ghostPeak != dial.ghost || showGhost != dial.showGhost || dial.momentary != 0
        || dial.showMomentary || ! dial.showNeedle || dial.showIntegrated)
    {
        dial.needle = needle;
        dial.ghost = ghostPeak;
        dial.showGhost = showGhost;
        dial.momentary = 0;
        dial.showMomentary = false;
        dial.showNeedle = true;
        dial.showIntegrated = false;
        dial.repaintMoved();
    }
}

void VelmoraEditor::showStripLabels (Dial& dial, int channel, const ViewKey& key)
{
    dial.setReadouts ({});
    // The PPM type is clamped to 0 to 2 and picks EBU, BBC or DIN.
    const juce::String scaleLabel = key.meter == kVuMode ? "VU" : juce::StringArray { "EBU", "BBC", "DIN" }[juce::jlimit (0, 2, key.ppmType)];
    // Only channels 0 and 1 reach this function, since strip labels are drawn in stereo only.
    const juce::String channelLabel = channel == 0 ? "L" : "R";

    if (scaleLabel != dial.scaleLabel || channelLabel != dial.channelLabel)
    {
        dial.scaleLabel = scaleLabel;
        dial.channelLabel = channelLabel;
        dial.repaint();
    }
}

void VelmoraEditor::showLevelReadouts (Dial& dial, int channel, const ViewKey& key, const ChannelLevels& levels,
                                       double now, double holdSecs, const Dial::Readout& truePeakReadout)
{
    const auto vuMode = key.meter == kVuMode;
    // The calibration in dB becomes a linear factor: cal 6 gives 10^(6/20), about 2.0.
    const auto ref = std::pow (10.0, key.cal / 20.0);
    const auto current = vuMode ? levels.vu * kVuToSinePeak / ref : levels.ppm;
    const auto peak = vuMode ? levels.vuPeak * kVuToSinePeak / ref : levels.ppmPeak;
    auto& levelHold = levelHolds[(size_t) channel];
    // The hold takes the larger of the peak and the current level, so it never sits below the
    // needle's own reading.
    levelHold.update (std::max (peak, current), now, holdSecs);

    // DIN's scale reads 0 at 9 dB below its alignment level.
    const auto dinOffset = static_cast<vm::PpmType> (key.ppmType) == vm::din ? 9.0 : 0.0;
    const auto levelText = [&] (double level) {
        // Levels at or below kSilentLevel read as minus infinity.
        if (level <= kSilentLevel)
            return minusInfinityText();
        if (vuMode)
            return signedText (decibels (level), true);
        // VU levels are already calibrated through ref above, while PPM levels are calibrated
        // here. A PPM level whose decibels equal cal reads 0 on EBU or BBC and -9 on DIN.
        return signedText (decibels (level) - key.cal - dinOffset, true);
    };
    const juce::String unit = vuMode ? "VU" : "dB";
    const auto& p = ui::palette();

    // With hold off, HELD shows the no-value text and no unit.
    dial.setReadouts ({ truePeakReadout,
                        { caption ("LEVEL", "NIVEL"), levelText (current), unit, p.needle },
                        { caption ("HELD", "RETENIDO"), key.hold == 0 ? noValueText() : levelText (levelHold.value),
                          key.hold == 0 ? juce::String() : unit, p.ghost.withAlpha (1.0f) } });
}
