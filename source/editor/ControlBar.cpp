/*
 * Holds every control of the bottom bar for all three meter modes, each made hidden and bound to
 * its parameter by an attachment or by writeChoice. layOut shows, places and sizes only the
 * controls that the mode's BarLayout items name by ID, and records the captions and the
 * calibration text's slot, which paint draws. showChoices and showPairsPresent light and dim
 * buttons from the parameters and the view's key. setTooltips stores both languages at once, but
 * setTitles stores only the current one, so titles must be set again when the language changes.
 */
#include "ControlBar.h"

#include "BarLayout.h"
#include "BilingualText.h"
#include "ChoiceButtons.h"
#include "display/SignedText.h"
#include "look/InterfaceText.h"
#include "look/Palette.h"
#include "reading/ParameterReading.h"
#include "shared/ParameterIds.h"
#include "shared/ScopedDrawing.h"

#include <cmath>

namespace
{
constexpr auto kKnobArc = juce::MathConstants<float>::pi * 0.75f;  // ±135°
constexpr float kLackingPairAlpha = 0.4f;                          // a pair the bus lacks: still a choice, dimmed

void setUpKnob (juce::Slider& knob)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}
}  // namespace

// Every control is added hidden; none shows until layOut picks the mode's set.
ControlBar::ControlBar (juce::AudioProcessorValueTreeState& state)
    : parameters (state)
{
    setUpKnob (calKnob);
    setUpKnob (alignKnob);

    setComponentID ("bar");

    // Group IDs joined with the choice texts must give the names in BarLayout's lists, e.g.
    // "ppm.hold" and "2 s" give "ppm.hold.2s".
    setUpChoiceButtons (vuHoldButtons, parameters, pid::kHold, "vu.hold", *this);
    setUpChoiceButtons (vuModeButtons, parameters, pid::kMode, "vu.view", *this);
    setUpChoiceButtons (ppmTypeButtons, parameters, pid::kPpmType, "ppm.type", *this);
    setUpChoiceButtons (ppmHoldButtons, parameters, pid::kPpmHold, "ppm.hold", *this);
    setUpChoiceButtons (ppmModeButtons, parameters, pid::kPpmMode, "ppm.view", *this);
    setUpChoiceButtons (pairButtons, parameters, pid::kMeterPair, "pair", *this);
    setUpChoiceButtons (tpHoldButtons, parameters, pid::kLufsHold, "tp.hold", *this);

    // layOut finds controls by these IDs, so each must match a name in BarLayout's lists.
    calKnob.setComponentID ("cal");
    alignKnob.setComponentID ("align");
    shortTermButton.setComponentID ("lufs.shortterm");
    momentaryButton.setComponentID ("lufs.momentary");
    integratedButton.setComponentID ("lufs.integrated");
    reset.setComponentID ("reset");
    autoResetButton.setComponentID ("reset.onplay");
    report.setComponentID ("report");
    reportFolder.setComponentID ("report.folder");

    for (auto* knob : { &calKnob, &alignKnob })
    {
        addChildComponent (*knob);
        // With stopAtEnd true, a drag past either end holds the value there rather than jumping to
        // the other end.
        knob->setRotaryParameters (-kKnobArc, kKnobArc, true);
    }
    // The attachments set each knob's range from its parameter and keep the two in step both ways.
    calAttachment = std::make_unique<SliderAttachment> (parameters, pid::kCal, calKnob);
    alignAttachment = std::make_unique<SliderAttachment> (parameters, pid::kPpmCal, alignKnob);
    calKnob.setDoubleClickReturnValue (true, defaultPlainValue (parameters, pid::kCal));
    alignKnob.setDoubleClickReturnValue (true, defaultPlainValue (parameters, pid::kPpmCal));

    for (auto* toggle : { &shortTermButton, &momentaryButton, &integratedButton, &autoResetButton })
    {
        // Each click flips the button, and its ButtonAttachment writes the new state to its
        // parameter.
        toggle->setClickingTogglesState (true);
        addChildComponent (*toggle);
    }
    shortTermAttachment = std::make_unique<ButtonAttachment> (parameters, pid::kLufsS, shortTermButton);
    momentaryAttachment = std::make_unique<ButtonAttachment> (parameters, pid::kLufsM, momentaryButton);
    integratedAttachment = std::make_unique<ButtonAttachment> (parameters, pid::kLufsI, integratedButton);
    autoResetAttachment = std::make_unique<ButtonAttachment> (parameters, pid::kLufsAutoReset, autoResetButton);

    // The callbacks are checked, so clicks before the owner sets onReset, onReport or
    // onChooseReportFolder do nothing.
    reset.onClick = [this] {
        if (onReset != nullptr)
            onReset();
    };
    addChildComponent (reset);

    report.onClick = [this] {
        if (onReport != nullptr)
            onReport();
    };
    addChildComponent (report);

    reportFolder.setButtonText (juce::String::fromUTF8 ("\xe2\x80\xa6"));
    reportFolder.onClick = [this] {
        if (onChooseReportFolder != nullptr)
            onChooseReportFolder();
    };
    addChildComponent (reportFolder);
}

ControlBar::~ControlBar() = default;

void ControlBar::paint (juce::Graphics& g)
{
    const shared::ScopedDrawing drawing;
    const auto& p = look::palette();

    g.setColour (p.panel);
    // Fills the bottom 60 px of the 640 × 360 design, around the bar's 310 … 350 row.
    g.fillRect (0, 300, 640, 60);

    g.setColour (p.dimText);
    g.setFont (bold (10.0f));
    // Draws captions such as "HOLD" and "ALIGN" in the areas layOut recorded.
    for (const auto& label : barLabels)
        g.drawText (label.text, label.area, juce::Justification::centredLeft, true);

    // Empty in LUFS mode, whose items have no calibration text.
    if (! calTextArea.isEmpty())
    {
        // The mode is read from the parameter at paint time, and it chooses between the VU
        // calibration and the PPM alignment.
        const auto vuMode = choiceOf (parameters, pid::kMeter) == kVuMode;
        const auto cal = choiceOf (parameters, vuMode ? pid::kCal : pid::kPpmCal);
        g.setColour (p.text);
        g.setFont (juce::Font (juce::FontOptions (12.5f)));
        // Its slot holds every calibration's text; anything longer would be cut with "…".
        g.drawText ((cal < 0 ? kMinus : juce::String()) + juce::String (std::abs (cal)) + (vuMode ? " dBFS = 0 VU" : " dBFS"),
                    calTextArea, juce::Justification::centredLeft, true);
    }
}

// The bar's items (BarLayout) name the controls by their IDs.
void ControlBar::layOut (int meter, bool surround)
{
    // Hiding every child first clears the previous mode's controls, and only those the new list
    // names are shown again. Labels and the calibration slot are cleared too, so LUFS mode paints
    // neither.
    for (auto* control : getChildren())
        control->setVisible (false);
    barLabels.clear();
    calTextArea = {};

    for (const auto& [item, area] : layOutBar (barItems (meter, surround)))
    {
        switch (item.kind)
        {
            case BarItem::Kind::caption:
                barLabels.push_back ({ area, item.name });
                break;
            case BarItem::Kind::calibrationText:
                calTextArea = area;
                break;
            case BarItem::Kind::button:
            case BarItem::Kind::knob:
                // VU and PPM both name "pair.lr" and its siblings, so one set of pair buttons
                // serves both modes, sized 52 or 40 px by the mode.
                if (auto* control = findChildWithID (item.name); control != nullptr)
                {
                    control->setBounds (area);
                    control->setVisible (true);
                }
                else
                {
                    // jassertfalse stops only debug builds; otherwise the item is skipped and its
                    // place left empty.
                    jassertfalse;  // an item names a control the bar lacks
                }
                break;
            case BarItem::Kind::gap:
                break;
        }
    }
}

// The holds come from the parameters, while the PPM type and the needle pair come from the key.
void ControlBar::showChoices (const ViewKey& key)
{
    showChoice (vuHoldButtons, choiceOf (parameters, pid::kHold));
    showChoice (ppmHoldButtons, choiceOf (parameters, pid::kPpmHold));
    showChoice (tpHoldButtons, choiceOf (parameters, pid::kLufsHold));
    showChoice (ppmTypeButtons, key.ppmType);

    // With one channel, the view buttons light index 1 and are disabled, whatever the view
    // parameters hold.
    const auto stereo = key.channelCount > 1;
    showChoice (vuModeButtons, stereo ? choiceOf (parameters, pid::kMode) : 1);
    showChoice (ppmModeButtons, stereo ? choiceOf (parameters, pid::kPpmMode) : 1);
    for (auto* pair : { &vuModeButtons, &ppmModeButtons })
        for (auto& b : *pair)
            b.setEnabled (stereo);

    showChoice (pairButtons, key.pair);
}

void ControlBar::showPairsPresent (const std::array<bool, 4>& present)
{
    // Presence is the same as last time, so there is no alpha or tooltip work.
    if (present == pairsShownPresent)
        return;

    pairsShownPresent = present;
    // A pair the bus lacks stays clickable but is drawn at 40 % opacity.
    for (size_t j = 0; j < pairButtons.size(); ++j)
        pairButtons[j].setAlpha (present[j] ? 1.0f : kLackingPairAlpha);
    setPairTooltips();
}

// Each pair button gets the shared explanation, plus a sentence naming the pair when the bus lacks
// it, joined into one bilingual tooltip. This runs again whenever presence changes.
void ControlBar::setPairTooltips()
{
    for (size_t j = 0; j < pairButtons.size(); ++j)
    {
        auto spanish = juce::String::fromUTF8 ("Par de agujas: los dos canales del bus envolvente que muestran las agujas "
                                               "de VU y PPM. La franja de abajo muestra cada canal.");
        juce::String english ("Needle pair: the two channels of the surround bus that the VU and PPM needles show. "
                              "The strip below shows every channel.");

        if (! pairsShownPresent[j])
        {
            const auto pair = pairButtons[j].getButtonText();
            spanish << juce::String::fromUTF8 (" Este bus no tiene ") << pair << juce::String::fromUTF8 (": las agujas no muestran se\xc3\xb1"
                                                                                                         "al.");
            english << " This bus has no " << pair << ": the needles show no signal.";
        }

        pairButtons[j].setTooltip (editor::tip (spanish, english));
    }
}

// Each tooltip holds both languages, so a language change needs no new call here.
void ControlBar::setTooltips()
{
    // A generic lambda, so one helper serves button arrays of any size.
    const auto setTip = [] (auto& controls, const juce::String& text) {
        for (auto& c : controls)
            c.setTooltip (text);
    };

    calKnob.setTooltip (editor::tip ("Calibraci\xc3\xb3n del VU: el nivel en dBFS (pico de un seno) que marca 0 VU. Doble clic vuelve a -18.",
                                     "VU calibration: the level in dBFS (sine peak) that reads 0 VU. Double-click returns to -18."));

    alignKnob.setTooltip (editor::tip ("Alineaci\xc3\xb3n del PPM: el nivel en dBFS (pico de un seno) que marca TEST (EBU), 4 (BBC) o -9 (DIN). "
                                       "Doble clic vuelve a -18.",
                                       "PPM alignment: the level in dBFS (sine peak) that reads TEST (EBU), 4 (BBC) or -9 (DIN). "
                                       "Double-click returns to -18."));

    const auto holdTip = editor::tip ("Retenci\xc3\xb3n: cu\xc3\xa1nto se quedan la aguja fantasma en lo m\xc3\xa1s alto y el n\xc3\xbamero del true peak en su m\xc3\xa1ximo.",
                                      "Hold: how long the ghost needle stays at the highest point and the true peak number at its maximum.");
    setTip (vuHoldButtons, holdTip);
    setTip (ppmHoldButtons, holdTip);

    setTip (tpHoldButtons, editor::tip ("Retenci\xc3\xb3n del n\xc3\xbamero de true peak.", "Hold of the true peak number."));

    const auto viewTip = editor::tip ("STEREO: una aguja por canal. MONO: una aguja con (L + R) / 2.",
                                      "STEREO: one needle per channel. MONO: one needle with (L + R) / 2.");
    setTip (vuModeButtons, viewTip);
    setTip (ppmModeButtons, viewTip);

    // Pair tooltips depend on pairsShownPresent, so they come from the same builder that
    // showPairsPresent uses.
    setPairTooltips();

    setTip (ppmTypeButtons, editor::tip ("Tipo de PPM: EBU (IIb, -12 a +12), BBC (IIa, marcas 1 a 7) o DIN (I, -50 a +5, m\xc3\xa1s r\xc3\xa1pido).", "PPM type: EBU (IIb, -12 to +12), BBC (IIa, marks 1 to 7) or DIN (I, -50 to +5, faster)."));

    shortTermButton.setTooltip (editor::tip ("Aguja de la sonoridad a corto plazo (3 s).", "Short-term loudness needle (3 s)."));
    momentaryButton.setTooltip (editor::tip ("Aguja de la sonoridad moment\xc3\xa1nea (400 ms).", "Momentary loudness needle (400 ms)."));
    integratedButton.setTooltip (editor::tip ("Aguja de la sonoridad integrada (desde el \xc3\xbaltimo RESET).",
                                              "Integrated loudness needle (since the last RESET)."));
    reset.setTooltip (editor::tip ("Pone a cero la sonoridad integrada, el rango de sonoridad y los m\xc3\xa1ximos "
                                   "(y el true peak retenido).",
                                   "Resets the integrated loudness, the loudness range and the maxima (and the held true peak)."));
    report.setTooltip (editor::tip ("Guarda un informe de todo lo medido desde el \xc3\xbaltimo RESET: una imagen (PNG) con la curva de "
                                    "sonoridad y las cifras frente al objetivo, las cifras en JSON y la curva en CSV.",
                                    "Saves a report of everything measured since the last RESET: a picture (PNG) of the loudness curve "
                                    "with the figures against the target, the figures as JSON and the curve as CSV."));
    reportFolder.setTooltip (editor::tip ("Elige la carpeta de los informes (de entrada, Velmora en la carpeta de documentos).",
                                          "Chooses the folder for the reports (at first, Velmora in the documents folder)."));
    autoResetButton.setTooltip (editor::tip ("RESET al reproducir: encendido, la medida de sonoridad vuelve a empezar cada vez que "
                                             "el anfitri\xc3\xb3n empieza a reproducir.",
                                             "RESET on play: when on, the loudness measurement starts again each time the host "
                                             "starts playing."));
}

// inCurrentLanguage reads the language at each call, so these titles hold one language and must be
// set again after it changes.
void ControlBar::setTitles()
{
    using editor::inCurrentLanguage;

    calKnob.setTitle (inCurrentLanguage ("Calibraci\xc3\xb3n del VU", "VU calibration"));
    alignKnob.setTitle (inCurrentLanguage ("Alineaci\xc3\xb3n del PPM", "PPM alignment"));
    // Each title is the group's name, ": " and the button's text, e.g. "VU hold: " followed by the
    // choice.
    setChoiceTitles (vuHoldButtons, inCurrentLanguage ("Retenci\xc3\xb3n del VU", "VU hold"));
    setChoiceTitles (vuModeButtons, inCurrentLanguage ("Vista del VU", "VU view"));
    setChoiceTitles (ppmTypeButtons, inCurrentLanguage ("Tipo de PPM", "PPM type"));
    setChoiceTitles (ppmHoldButtons, inCurrentLanguage ("Retenci\xc3\xb3n del PPM", "PPM hold"));
    setChoiceTitles (ppmModeButtons, inCurrentLanguage ("Vista del PPM", "PPM view"));
    setChoiceTitles (pairButtons, inCurrentLanguage ("Par de agujas", "Needle pair"));
    setChoiceTitles (tpHoldButtons, inCurrentLanguage ("Retenci\xc3\xb3n del true peak", "True peak hold"));
    shortTermButton.setTitle (inCurrentLanguage ("Aguja de corto plazo", "Short-term needle"));
    momentaryButton.setTitle (inCurrentLanguage ("Aguja moment\xc3\xa1nea", "Momentary needle"));
    integratedButton.setTitle (inCurrentLanguage ("Aguja integrada", "Integrated needle"));
    reset.setTitle (inCurrentLanguage ("Reiniciar la medida de sonoridad", "Reset the loudness measurement"));
    autoResetButton.setTitle (inCurrentLanguage ("Reiniciar al reproducir", "Reset on play"));
    report.setTitle (inCurrentLanguage ("Guardar un informe de sonoridad", "Save a loudness report"));
    reportFolder.setTitle (inCurrentLanguage ("Carpeta de los informes", "Folder for the reports"));
}
