// The editor's language-dependent texts: the language button and every tooltip.

#include "VelmoraEditor.h"

#include "BilingualText.h"
#include "editor/LanguageChoice.h"

void VelmoraEditor::refreshTexts()
{
    languageButton.setButtonText (ui::langEn() ? "EN" : "ES");

    const auto setTip = [] (auto& controls, const juce::String& text) {
        for (auto& c : controls)
            c.setTooltip (text);
    };

    languageButton.setTooltip (ui::tip ("Idioma: espa\xc3\xb1ol / ingl\xc3\xa9s.", "Language: Spanish / English."));

    setTip (modeButtons, ui::tip ("Modo de medida: VU (bal\xc3\xadstica de 300 ms), PPM (cuasi pico) o LUFS (sonoridad EBU R128). "
                                  "Cada modo tiene sus propios controles.",
                                  "Meter mode: VU (300 ms ballistics), PPM (quasi-peak) or LUFS (EBU R128 loudness). "
                                  "Each mode has its own controls."));

    bar.setTooltips();
    targetButton.setTooltip (ui::tip ("Objetivo de entrega: su nivel integrado, su tolerancia y su techo de true peak. "
                                      "El dial marca el objetivo y su tolerancia.",
                                      "Delivery target: its integrated level, its tolerance and its true-peak ceiling. "
                                      "The dial marks the target and its tolerance."));
    customLevel.setTooltip (ui::tip ("Nivel del objetivo propio, de -40 a -5 LUFS: arrastre, o clic y escriba. Doble clic vuelve a -23.",
                                     "Level of the custom target, -40 to -5 LUFS: drag, or click and type. Double-click returns to -23."));
    scaleButton.setTooltip (ui::tip ("Escala del dial: absoluta (-40 a 0 LUFS), EBU +9 (-18 a +9 LU) o EBU +18 (-36 a +18 LU) "
                                     "alrededor del objetivo. Cada clic pasa a la siguiente.",
                                     "Scale of the dial: absolute (-40 to 0 LUFS), EBU +9 (-18 to +9 LU) or EBU +18 (-36 to +18 LU) "
                                     "around the target. Each click moves to the next."));
    unitButton.setTooltip (ui::tip ("Unidad de los n\xc3\xbameros de sonoridad: LUFS, o LU respecto al objetivo.",
                                    "Unit of the loudness numbers: LUFS, or LU relative to the target."));
    viewButton.setTooltip (ui::tip ("DIAL: las agujas de sonoridad. HISTORY: la sonoridad de los \xc3\xbaltimos minutos como gr\xc3\xa1"
                                    "fica.",
                                    "DIAL: the loudness needles. HISTORY: the loudness of the last minutes as a graph."));
    spanButton.setTooltip (ui::tip ("Minutos que abarca la gr\xc3\xa1"
                                    "fica: 1, 5, 15 o 60. Cada clic pasa al siguiente.",
                                    "Minutes the graph spans: 1, 5, 15 or 60. Each click moves to the next."));
    graph.setTooltip (ui::tip ("Sonoridad a corto plazo (l\xc3\xadnea gruesa), moment\xc3\xa1nea (l\xc3\xadnea fina, con su aguja encendida) "
                               "e integrada (l\xc3\xadnea horizontal); la banda es la tolerancia del objetivo; las marcas rojas de arriba, "
                               "true peaks por encima de su techo.",
                               "Short-term loudness (thick line), momentary (thin line, with its needle on) and integrated "
                               "(horizontal line); the band is the target's tolerance; the red marks along the top, "
                               "true peaks above its ceiling."));
    titleButton.setTooltip (ui::tip ("Abre la ventana Acerca de Velmora, donde se elige el tema claro u oscuro.",
                                     "Opens the About box of Velmora, where the light or dark theme is chosen."));

    repaint();
}
