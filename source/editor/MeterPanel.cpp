/*
 * Places and fills the meter window's dials, the stereo true-peak boxes, the surround channel
 * strip and the history panel, according to the mode and the channel layout. advance() steps the
 * bus view and the shown pair's view with the latest readings. show() then reads the history,
 * fills each dial in VU, PPM or LUFS form, and fills either the strip or the true-peak boxes,
 * depending on which one layOut() gave room to. In LUFS mode, the unit, scale name and tooltips
 * are cached in loudnessTexts and rebuilt only when the scale, target or language changes.
 */
#include "MeterPanel.h"

#include "editor/BilingualText.h"
#include "look/LanguageChoice.h"
#include "display/MeterScales.h"
#include "display/SignedText.h"
#include "look/Palette.h"
#include "published/PublishedReadings.h"
#include "reading/ChannelLabel.h"
#include "reading/LoudnessNeedles.h"
#include "reading/LoudnessDialMapping.h"
#include "reading/ParameterReading.h"
#include "reading/ReaderValues.h"
#include "shared/ParameterIds.h"

namespace
{
// Picks the English or Spanish caption by the current language; the bytes are read as UTF-8.
juce::String caption (const char* english, const char* spanish)
{
    return juce::String::fromUTF8 (look::langEn() ? english : spanish);
}

/** A readout with a second line: the maximum since the last restart. */
Dial::Readout withMaximum (Dial::Readout readout, const juce::String& maximum, juce::Colour colour)
{
    // The second line carries the maximum under a MAX caption in the current language, in the
    // colour given.
    readout.detailCaption = caption ("MAX", "M\xc3\x81X");
    readout.detail = maximum;
    readout.detailColour = colour;
    return readout;
}

Dial::Readout withTooltip (Dial::Readout readout, const juce::String& tooltip)
{
    readout.tooltip = tooltip;
    return readout;
}
}  // namespace

MeterPanel::MeterPanel (PublishedReadings& published, juce::AudioProcessorValueTreeState& parameterState)
    : readings (published),
      parameters (parameterState),
      historyPanel (readings, parameters)
{
    setComponentID ("meters");

    // The dials are named "dial.0" and "dial.1" in order.
    for (size_t d = 0; d < dials.size(); ++d)
    {
        dials[d].setComponentID ("dial." + juce::String (d));
        addAndMakeVisible (dials[d]);
    }

    // Over the dials; the boxes and the strip lie clear of them.
    addChildComponent (historyPanel);
    addAndMakeVisible (truePeakBoxes);
    addAndMakeVisible (strip);
}

MeterPanel::~MeterPanel() = default;

// The strip takes every bus channel's true-peak slot before the needles'
// model takes the pair's: the dials of a pair show no true peak of their own.
bool MeterPanel::advance (const ViewKey& key, double shortTerm, double now)
{
    busView.advance (key, readings.busChannels, readings.busRoles, key.channelCount, readerEditor, now);
    // The pair's two channels are chosen from the bus by the layout and the requested pair. The
    // pair's view then advances on those channels, and only its result is returned; the bus view's
    // is not.
    pairShown = shownChannels (readings.channels, readings.busChannels, readings.busRoles, key.channelCount, key.pair);
    return view.advance (key, pairShown.channels, readerEditor, shortTerm, now);
}

void MeterPanel::layOut (bool mono, bool surround)
{
    // The strip first gets an empty area. Outside the surround layouts it stays empty, which is
    // how show() knows to fall back to the true-peak boxes.
    strip.layOut ({}, false);

    if (surround)
    {
        // The strip where the true-peak boxes are; the dials give it the room
        // of a second line (PPM) and, in LUFS mode, of a row under the wide dial.
        truePeakBoxes.layOut ({});
        // Mono on a surround layout gets one wide dial with a single-line strip under it.
        if (mono)
        {
            // Short enough that the face keeps the scale's name clear of the arc.
            dials[0].setBounds (12, 46, 616, 228);
            dials[1].setVisible (false);
            strip.layOut ({ 12, 277, 616, 20 }, true);
        }
        else
        {
            dials[0].setBounds (12, 46, 300, 192);
            dials[1].setBounds (328, 46, 300, 192);
            dials[1].setVisible (true);
            // Two dials, with a strip 54 px tall below them for every bus channel's true peak.
            strip.layOut ({ 12, 242, 616, 54 }, false);
        }
    }
    else if (mono)
    {
        // Mono without surround: one wide dial, and no true-peak boxes, since their layout is
        // given no areas.
        dials[0].setBounds (12, 46, 616, 236);
        dials[1].setVisible (false);
        truePeakBoxes.layOut ({});
    }
    else
    {
        // Stereo: two dials, each with a 26 px true-peak box beneath it at y 256.
        dials[0].setBounds (12, 52, 300, 200);
        dials[1].setBounds (328, 52, 300, 200);
        dials[1].setVisible (true);
        truePeakBoxes.layOut ({ juce::Rectangle<int> (12, 256, 300, 26), juce::Rectangle<int> (328, 256, 300, 26) });
    }

    // Every layout sets dials[0], so the history panel always follows the first dial's current
    // bounds.
    historyPanel.layOut (dials[0].getBounds());
}

void MeterPanel::show (const ViewKey& key, double shortTerm)
{
    // The history is read at every refresh, even when the graph is hidden, so it is complete the
    // moment it is switched on.
    historyPanel.read();

    for (int channel = 0; channel < 3; ++channel)
        showChannel (channel, key, shortTerm);

    // The strip has an area only in surround layouts. Otherwise stereo fills the two boxes from
    // channels 0 and 1, and mono fills neither.
    if (! strip.area().isEmpty())
        showChannelStrip (key);
    else if (key.mono == 0)
        truePeakBoxes.show (view.channel (0).truePeak.value, view.channel (1).truePeak.value);
}

// Both views restart their holds, so the dials and the strip forget their held true peaks
// together.
void MeterPanel::restartTruePeakHolds()
{
    view.restartTruePeakHolds();
    busView.restartTruePeakHolds();
}

juce::String MeterPanel::busLabel (int busIndex) const
{
    return channelLabel (readings.busRoles[(size_t) busIndex].load(), busIndex);
}

// The bus channel the dial shows, or the role the pair asks for where the bus lacks it.
juce::String MeterPanel::pairLabel (int side) const
{
    const auto index = pairShown.busIndex[(size_t) side];
    // A negative index means the bus lacks that channel, so the label comes from the role the pair
    // asked for, with no bus index.
    return index >= 0 ? busLabel (index) : channelLabel (pairShown.pairRoles[(size_t) side], -1);
}

void MeterPanel::showChannelStrip (const ViewKey& key)
{
    const auto& p = look::palette();
    const auto lufsMode = key.meter == kLufsMode, ppmMode = key.meter == kPpmMode;
    // The ceiling only applies in LUFS mode, where it comes from the current delivery target; the
    // other modes pass 0.0.
    const auto ceiling = lufsMode ? loudnessDialMappingOf (parameters).target.ceiling : 0.0;
    const auto ppmType = static_cast<display::PpmType> (key.ppmType);

    ChannelStrip::Content content;
    content.caption = "TRUE PEAK";
    // The loudest held channel is named only when one exists (a non-negative index) and the strip
    // is not compact.
    if (const auto loudest = busView.loudestHeld(); loudest >= 0 && ! strip.isCompact())
        content.caption << juce::String::fromUTF8 (" \xc2\xb7 ") << busLabel (loudest);

    // Channel 2 of the pair's view holds the programme's true peak.
    const auto programme = view.channel (2).truePeak.value;
    content.programme = truePeakText (programme, ceiling) + " dBTP";
    content.programmeColour = truePeakColour (programme, p, ceiling);
    if (ppmMode)
        content.ppmCaption = choiceText (parameters, pid::kPpmType, juce::jlimit (0, 2, key.ppmType)) + " " + levelUnit (false);

    // There is one cell per bus channel. Its PPM reading is filled in only in PPM mode and left
    // empty otherwise.
    for (int c = 0; c < busView.count(); ++c)
    {
        const auto& channel = busView.channel (c);
        const auto level = channel.truePeak.value;
        content.cells.push_back ({ channelLabel (channel.role, c), truePeakText (level, ceiling), truePeakColour (level, p, ceiling),
                                   ppmMode ? levelText (channel.ppm, false, key.cal, ppmType) : juce::String() });
    }

    strip.show (std::move (content));
}

void MeterPanel::setTooltips()
{
    historyPanel.setTooltips();
}

void MeterPanel::setTitles()
{
    historyPanel.setTitles();
}

void MeterPanel::showChannel (int channel, const ViewKey& key, double shortTerm)
{
    const auto mono = key.mono == 1;
    // key.mono == 1 draws channel 2 only; any other value draws channels 0 and 1. For example,
    // with mono set, channel 0 returns here and channel 2 goes on to dials[0].
    if (mono != (channel == 2))
        return;

    const auto& shown = view.channel (channel);
    auto& dial = dials[mono ? 0 : (size_t) channel];
    const auto truePeak = shown.truePeak.value;

    if (key.meter == kLufsMode)
    {
        // In stereo this runs for both channels. The second history refresh finds its Key
        // unchanged and only sets the integrated line again.
        const auto loudness = loudnessDialMappingOf (parameters);
        historyPanel.refresh (loudness, dials[0].getBounds());
        showScale (dial, loudness.dialScale(), &loudness);
        showLoudness (dial, shortTerm, readings.channels[(size_t) channel], loudness, truePeak);
        return;
    }

    showScale (dial, dialScaleOf (key.meter, key.ppmType, display::kScaleLufs), nullptr);
    const Dial::Readout truePeakReadout { "TRUE PEAK", truePeakText (truePeak), "dBTP", truePeakColour (truePeak, look::palette()) };

    // The ghost needle shows only while the hold parameter is on.
    showLevelNeedles (dial, shown.needle, shown.ghost.peak, key.hold != 0);

    // Only the mono dial carries readouts; stereo dials show just the scale and channel labels.
    if (mono)
        showLevelReadouts (dial, shown, key, truePeakReadout);
    else
        showStripLabels (dial, channel, key);
}

void MeterPanel::showScale (Dial& dial, int scale, const LoudnessDialMapping* loudness)
{
    // The LUFS face is built by the mapping, with the cached scale name. The other modes' faces
    // need only the scale number.
    dial.setFace (loudness != nullptr ? loudness->dialFace (loudnessTextsFor (*loudness).scaleName) : DialFace { scale });
}

void MeterPanel::showLoudness (Dial& dial, double shortTerm, const ChannelReadings& channelReadings,
                               const LoudnessDialMapping& loudness, double truePeak)
{
    // Each published value is loaded once, so all the readouts in this call show the same moment.
    const double momentaryLoudness = readings.momentary.load(), integratedLoudness = readings.integrated.load();
    const auto& p = look::palette();
    const auto& target = loudness.target;
    const auto& texts = loudnessTextsFor (loudness);
    const auto& unit = texts.unit;
    const auto reading = [&loudness] (double lufs) { return loudnessReading (lufs, loudness); };
    const Dial::Readout truePeakReadout { "TRUE PEAK", truePeakText (truePeak, target.ceiling), "dBTP", truePeakColour (truePeak, p, target.ceiling) };
    auto needles = loudnessNeedles (loudness, loudnessNeedleSwitchesOf (parameters), shortTerm, momentaryLoudness, integratedLoudness);
    if (historyPanel.isVisible())  // the graph covers the face: no needle to move under it
        needles.showNeedle = needles.showMomentary = needles.showIntegrated = false;

    dial.setNeedles (needles);

    const double shortTermMax = readings.shortTermMax.load(), momentaryMax = readings.momentaryMax.load();
    const double range = readings.loudnessRange.load(), truePeakMax = channelReadings.truePeakMax.load();
    // The number is shown from the first value on, dimmed and marked while it settles.
    const auto provisional = range > kLoudnessShownAbove && readings.measuredSeconds.load() < kRangeSettlingSecs;
    // The ghost colour is made fully opaque so the momentary text stays legible.
    const auto momentaryColour = p.ghost.withAlpha (1.0f);

    // Five readouts, in order: short-term, momentary, integrated, range and true peak. The first
    // two carry their maxima, and the true peak carries its maximum with its channel on a surround
    // bus.
    dial.setReadouts (
        { withTooltip (withMaximum ({ "SHORT-TERM", reading (shortTerm), unit, p.needle }, reading (shortTermMax), p.needle),
                       editor::tip ("Sonoridad a corto plazo (ventana de 3 s) y, debajo, su m\xc3\xa1ximo desde el \xc3\xbaltimo RESET.",
                                    "Short-term loudness (3 s window) and, below, its maximum since the last RESET.")),
          withTooltip (withMaximum ({ caption ("MOMENTARY", "MOMENT\xc3\x81NEO"), reading (momentaryLoudness), unit, momentaryColour },
                                    reading (momentaryMax), momentaryColour),
                       editor::tip ("Sonoridad moment\xc3\xa1nea (ventana de 400 ms) y, debajo, su m\xc3\xa1ximo desde el \xc3\xbaltimo RESET.",
                                    "Momentary loudness (400 ms window) and, below, its maximum since the last RESET.")),
          withTooltip ({ caption ("INTEGRATED", "INTEGRADO"), integratedReading (integratedLoudness, loudness), unit, integratedColour (integratedLoudness, target, p) },
                       texts.integratedTip),
          withTooltip ({ caption ("RANGE (LRA)", "RANGO (LRA)"), loudnessText (range), "LU", provisional ? p.dimText : p.text,
                         provisional ? "PROVISIONAL" : "" },
                       editor::tip ("Rango de sonoridad (LRA, EBU Tech 3342) desde el \xc3\xbaltimo RESET. "
                                    "Durante el primer minuto de medida se ve atenuado y marcado PROVISIONAL.",
                                    "Loudness range (LRA, EBU Tech 3342) since the last RESET. "
                                    "During the first minute of measurement it is dimmed and marked PROVISIONAL.")),
          withTooltip (withMaximumOf (withMaximum (truePeakReadout, truePeakText (truePeakMax, target.ceiling), truePeakColour (truePeakMax, p, target.ceiling)),
                                      channelOfLargestMaximum (readings.busChannels, readings.channelCount.load())),
                       texts.truePeakTip) });
}

const MeterPanel::LoudnessTexts& MeterPanel::loudnessTextsFor (const LoudnessDialMapping& loudness)
{
    auto& t = loudnessTexts;
    const auto english = look::langEn();
    // The cached texts are reused while the scale and target match and the language is the same.
    // The unit and scale name depend on all three.
    if (t.shownFor.has_value() && sameScaleAndTarget (*t.shownFor, loudness) && t.english == english)
        return t;

    const auto& target = loudness.target;
    // The target in the tooltips ("EBU R128 −23 LUFS ± 0.5 LU") and its ceiling ("−1.0 dBTP").
    const auto tolerance = juce::String::fromUTF8 (" LUFS \xc2\xb1 ") + decimalText (target.tolerance, 1) + " LU";
    // The tolerance part is shared, and the target text is built once for each language.
    const auto targetEn = targetText (loudness, true) + tolerance, targetEs = targetText (loudness, false) + tolerance;
    const auto ceiling = signedText (target.ceiling, false) + " dBTP";

    // The mapping is stored so that the next call can compare against it.
    t.shownFor = loudness;
    t.english = english;
    t.unit = loudnessUnitText (loudness);
    t.scaleName = loudnessScaleName (loudness, english);
    t.integratedTip = editor::tip (juce::String::fromUTF8 ("Sonoridad integrada del programa desde el \xc3\xbaltimo RESET (EBU R128). "
                                                           "Objetivo: ")
                                       + targetEs + juce::String::fromUTF8 ("; en verde dentro de la tolerancia, en rojo por encima, en amarillo por debajo."),
                                   juce::String ("Integrated loudness of the programme since the last RESET (EBU R128). Target: ") + targetEn
                                       + "; green within the tolerance, red above, yellow below.");
    t.truePeakTip = editor::tip (juce::String::fromUTF8 ("True peak retenido (HOLD TP) y, debajo, el m\xc3\xa1ximo desde el \xc3\xbaltimo RESET. "
                                                         "En rojo por encima del techo del objetivo, ")
                                     + ceiling + ".",
                                 juce::String ("Held true peak (HOLD TP) and, below, the maximum since the last RESET. "
                                               "Red above the target's ceiling, ")
                                     + ceiling + ".");
    return t;
}

// On a surround bus the maximum's caption names the channel that holds it.
Dial::Readout MeterPanel::withMaximumOf (Dial::Readout readout, int busIndex) const
{
    // A negative index leaves the caption as it was.
    if (busIndex >= 0)
        readout.detailCaption << juce::String::fromUTF8 (" \xc2\xb7 ") << busLabel (busIndex);
    return readout;
}

void MeterPanel::showLevelNeedles (Dial& dial, double needle, double ghostPeak, bool showGhost)
{
    dial.setNeedles (DialNeedles::level (needle, ghostPeak, showGhost));
}

void MeterPanel::showStripLabels (Dial& dial, int channel, const ViewKey& key)
{
    dial.setReadouts ({});
    // The scale's name: the mode's in VU mode, the PPM type's in PPM mode.
    const auto scaleLabel = key.meter == kVuMode ? choiceText (parameters, pid::kMeter, kVuMode)
                                                 : choiceText (parameters, pid::kPpmType, juce::jlimit (0, 2, key.ppmType));
    // More than two channels name the pair's bus channels; otherwise the dials are L and R.
    const auto label = key.channelCount > 2 ? pairLabel (channel) : juce::String (channel == 0 ? "L" : "R");

    // The dial repaints only when a label actually changed, not at every refresh.
    if (scaleLabel != dial.scaleLabel || label != dial.channelLabel)
    {
        dial.scaleLabel = scaleLabel;
        dial.channelLabel = label;
        dial.repaint();
    }
}

void MeterPanel::showLevelReadouts (Dial& dial, const MeterView::Channel& shown, const ViewKey& key,
                                    const Dial::Readout& truePeakReadout)
{
    const auto vuMode = key.meter == kVuMode;
    const auto ppmType = static_cast<display::PpmType> (key.ppmType);
    const auto unit = levelUnit (vuMode);
    const auto& p = look::palette();

    // Three readouts: true peak, level and held level. With hold off, the held readout shows the
    // no-value text and no unit.
    dial.setReadouts ({ truePeakReadout,
                        { caption ("LEVEL", "NIVEL"), levelText (shown.level, vuMode, key.cal, ppmType), unit, p.needle },
                        { caption ("HELD", "RETENIDO"), key.hold == 0 ? noValueText() : levelText (shown.heldLevel.value, vuMode, key.cal, ppmType),
                          key.hold == 0 ? juce::String() : unit, p.ghost.withAlpha (1.0f) } });
}
