// The editor's language-dependent texts: the language button and every tooltip.

#include "VelmoraEditor.h"

#include "BilingualText.h"
#include "editor/LanguageChoice.h"

// Sets every language-dependent text through the two panels' own setters, then the two history
// tooltips. Each tooltip is given its Spanish and English text together, Spanish first.
void VelmoraEditor::refreshTexts()
{
    top.setTexts();
    bar.setTooltips();

    spanButton.setTooltip (ui::tip ("Minutos que abarca la gr\xc3\xa1"
                                    "fica: 1, 5, 15 o 60. Cada clic pasa al siguiente.",
                                    "Minutes the graph spans: 1, 5, 15 or 60. Each click moves to the next."));
    graph.setTooltip (ui::tip ("Sonoridad a corto plazo (l\xc3\xadnea gruesa), moment\xc3\xa1nea (l\xc3\xadnea fina, con su aguja encendida) "
                               "e integrada (l\xc3\xadnea horizontal); la banda es la tolerancia del objetivo; las marcas rojas de arriba, "
                               "true peaks por encima de su techo.",
                               "Short-term loudness (thick line), momentary (thin line, with its needle on) and integrated "
                               "(horizontal line); the band is the target's tolerance; the red marks along the top, "
                               "true peaks above its ceiling."));

    // The whole window is repainted once every text is set, so that anything it paints from them
    // changes at the same moment.
    repaint();
}
