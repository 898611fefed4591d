/*
 * Builds the header's controls, binds them to the processor's parameters and keeps their texts in
 * step with those parameters. The constructor wires every click to a parameter write (or to the
 * onAbout / onLanguage callbacks), and it leaves the LUFS controls hidden until layOut shows them
 * for LUFS mode. refreshTargetControls runs at each refresh, so the texts follow changes made by
 * the host or automation as well as by clicks. The target menu is asynchronous: its result writes
 * the choice, then a timer calls onMenuGone once the menu has faded. setTexts and setTitles fill
 * in the tooltips and the screen-reader titles after a language change.
 */
#include "EditorHeader.h"

#include "BilingualText.h"
#include "ChoiceButtons.h"
#include "display/SignedText.h"
#include "look/LanguageChoice.h"
#include "look/Emblem.h"
#include "look/Palette.h"
#include "reading/ParameterReading.h"
#include "shared/DeliveryTargets.h"
#include "shared/ParameterIds.h"
#include "shared/ScopedDrawing.h"

namespace
{
// The scale switch's texts, in the order of "lufs_scale": the absolute
// scale, EBU +9, EBU +18.
const char* const kScaleTexts[] { "ABS", "+9", "+18" };

// Any target index from delivery::kCustom upward counts as Custom, so the custom level is shown
// for it.
bool customChosen (const juce::AudioProcessorValueTreeState& parameters)
{
    return choiceOf (parameters, pid::kLufsTarget) >= delivery::kCustom;
}
}  // namespace

EditorHeader::EditorHeader (juce::AudioProcessorValueTreeState& state)
    : parameters (state)
{
    setComponentID ("header");
    titleButton.setComponentID ("about");
    titleButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Loaded again whenever the theme changes, because the emblem depends on the current theme.
    loadEmblem();

    // The mode buttons are visible in every mode; every other control is added hidden and appears
    // only when layOut shows it.
    setUpChoiceButtons (modeButtons, parameters, pid::kMeter, "mode", *this);
    for (auto& button : modeButtons)
        button.setVisible (true);

    setUpTargetControls();

    viewButton.onClick = [this] {
        // Outside LUFS mode this counts as not showing the history, so a click there writes
        // HISTORY. In LUFS mode it flips between DIAL and HISTORY.
        const auto history = choice (pid::kMeter) == kLufsMode && choice (pid::kLufsView) == kLufsViewHistory;
        writeChoice (parameters, pid::kLufsView, history ? kLufsViewDial : kLufsViewHistory);
    };
    viewButton.setComponentID ("lufs.view");
    // Hidden until layOut is called with LUFS mode.
    addChildComponent (viewButton);

    languageButton.setComponentID ("language");
    languageButton.onClick = [this] {
        // The callbacks may be unset; a click then does nothing.
        if (onLanguage != nullptr)
            onLanguage();
    };
    addAndMakeVisible (languageButton);

    titleButton.onClick = [this] {
        if (onAbout != nullptr)
            onAbout();
    };
    addAndMakeVisible (titleButton);
}

EditorHeader::~EditorHeader() = default;

int EditorHeader::choice (const char* parameterId) const
{
    return choiceOf (parameters, parameterId);
}

void EditorHeader::adoptWindowLook()
{
    // The slider's text box is built with whatever look and feel applies at that moment, so it has
    // to be rebuilt once the header sits inside the window.
    customLevel.sendLookAndFeelChange();
}

void EditorHeader::loadEmblem()
{
    emblem = look::loadEmblem();
}

void EditorHeader::paint (juce::Graphics& g)
{
    const shared::ScopedDrawing drawing;
    const auto& p = look::palette();

    // The emblem may fail to load; the title text is still drawn. It fills the left 28 pixels of
    // titleArea (x 14 to 42), and the text starts 36 pixels in, at x 50, leaving an 8-pixel gap.
    if (emblem != nullptr)
        emblem->drawWithin (g, juce::Rectangle<int> (titleArea.getX(), titleArea.getY(), 28, titleArea.getHeight()).toFloat(),
                            juce::RectanglePlacement::centred, 1.0f);

    g.setColour (p.text);
    g.setFont (juce::Font (juce::FontOptions (17.0f).withStyle ("Bold").withKerningFactor (0.14f)));
    g.drawText ("VELMORA", titleArea.withTrimmedLeft (36), juce::Justification::centredLeft, true);
}

void EditorHeader::layOut (int meter)
{
    titleButton.setBounds (titleArea);

    // Fixed design pixels: the three mode buttons lie at x 242, 294 and 346, each 52 wide, so they
    // end at 398, just left of the target row at 408.
    for (int j = 0; j < 3; ++j)
        modeButtons[(size_t) j].setBounds (242 + 52 * j, 9, 52, 22);
    languageButton.setBounds (590, 9, 36, 22);

    // Every target control is hidden first, so that leaving LUFS mode removes them all;
    // layOutTargetControls then shows only the ones the current target needs.
    for (juce::Component* c : { (juce::Component*) &targetButton, (juce::Component*) &scaleButton,
                                (juce::Component*) &unitButton, (juce::Component*) &customLevel })
        c->setVisible (false);

    const auto loudness = meter == kLufsMode;
    if (loudness)
        layOutTargetControls();

    // The DIAL / HISTORY switch, left of the mode buttons.
    viewButton.setBounds (172, 9, 64, 22);
    viewButton.setVisible (loudness);
}

void EditorHeader::showMode (int meter)
{
    showChoice (modeButtons, meter);
}

void EditorHeader::showView (bool history)
{
    // The text is the parameter's own choice text, so it follows the parameter's wording.
    viewButton.setButtonText (choiceText (parameters, pid::kLufsView, history ? kLufsViewHistory : kLufsViewDial));
}

void EditorHeader::setUpTargetControls()
{
    targetButton.onClick = [this] { showTargetMenu(); };
    // Each click moves to the next scale, and from EBU +18 back to the absolute one.
    scaleButton.onClick = [this] { writeChoice (parameters, pid::kLufsScale, (juce::jlimit (0, 2, choice (pid::kLufsScale)) + 1) % 3); };
    unitButton.onClick = [this] {
        // Any unit other than LU switches to LU, so a click always lands on one of the two units.
        writeChoice (parameters, pid::kLufsUnit, choice (pid::kLufsUnit) == kLufsUnitLu ? kLufsUnitLufs : kLufsUnitLu);
    };

    targetButton.setComponentID ("target");
    scaleButton.setComponentID ("lufs.scale");
    unitButton.setComponentID ("lufs.unit");
    for (auto* button : { &targetButton, &scaleButton, &unitButton })
        addChildComponent (*button);

    // Dragged, or typed after a click: the bar shows the level it sets.
    customLevel.setComponentID ("target.level");
    customLevel.setSliderStyle (juce::Slider::LinearBar);
    customLevel.setTextBoxIsEditable (true);
    addChildComponent (customLevel);
    // The attachment must exist before the double-click value and the text function are set, since
    // those act on the value it shows.
    customLevelAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, pid::kLufsCustom, customLevel);
    // A double-click returns the slider to the parameter's default value.
    customLevel.setDoubleClickReturnValue (true, defaultPlainValue (parameters, pid::kLufsCustom));

    // Written with the minus sign the rest of the window uses. Typed text is
    // read by the parameter, as the attachment has it: as a host's generic
    // editor's (with either minus, a decimal point or comma; text that is no
    // number leaves the level as it was).
    customLevel.textFromValueFunction = [] (double lufs) { return withMinusSign (decimalText (lufs, 1)); };
    // The attachment has already shown a value in the framework's format; this redraws it with the
    // new function.
    customLevel.updateText();
}

void EditorHeader::showTargetMenu()
{
    // Item IDs start at 1 because a result of 0 means that the menu was dismissed without a pick.
    const auto texts = choiceTexts (parameters, pid::kLufsTarget);
    const auto chosen = choice (pid::kLufsTarget);
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());  // a menu on the desktop would take the framework's default look

    for (int i = 0; i < texts.size(); ++i)
        menu.addItem (i + 1, withMinusSign (texts[i]), true, i == chosen);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&targetButton),
                        [safe = juce::Component::SafePointer<EditorHeader> (this)] (int picked) {
                            if (safe == nullptr)
                                return;
                            // A dismissed menu writes nothing but still gets the repaint, because
                            // it covered the window all the same.
                            if (picked > 0)
                                writeChoice (safe->parameters, pid::kLufsTarget, picked - 1);
                            safe->repaintWhereTheMenuWas();
                        });
}

// Without a compositor, X leaves what the menu covered to the window below to
// repaint, and the window is otherwise only repainted where it changes: paint
// it again once the menu has faded out.
void EditorHeader::repaintWhereTheMenuWas()
{
    // The call waits kMenuFadeOutMs (300 ms) and does nothing if the header has been deleted by
    // then.
    juce::Timer::callAfterDelay (kMenuFadeOutMs, [safe = juce::Component::SafePointer<EditorHeader> (this)] {
        if (safe != nullptr && safe->onMenuGone != nullptr)
            safe->onMenuGone();
    });
}

// Right of the mode buttons, left of the language button: 174 design pixels.
void EditorHeader::layOutTargetControls()
{
    const auto custom = customChosen (parameters);
    // The row runs from x 408 to 582. Without Custom it holds target 98 + 2 + scale 38 + 2 + unit
    // 34, which makes 174. With Custom it holds target 56 + 2 + level 40 + 2 + scale 38 + 2 + unit
    // 34, also 174. The unit button takes whatever is left over.
    juce::Rectangle<int> row (408, 9, 174, 22);

    targetButton.setBounds (row.removeFromLeft (custom ? 56 : 98));
    row.removeFromLeft (2);

    if (custom)
    {
        customLevel.setBounds (row.removeFromLeft (40));
        row.removeFromLeft (2);
    }

    scaleButton.setBounds (row.removeFromLeft (38));
    row.removeFromLeft (2);
    unitButton.setBounds (row);

    for (auto* c : { (juce::Component*) &targetButton, (juce::Component*) &scaleButton, (juce::Component*) &unitButton })
        c->setVisible (true);
    // Only the custom level depends on the target; the other three controls are shown in every
    // case.
    customLevel.setVisible (custom);
}

void EditorHeader::refreshTargetControls()
{
    // Outside LUFS mode these controls are hidden, so their texts are left as they are.
    if (choice (pid::kMeter) != kLufsMode)
        return;

    // The index is clamped before choiceText reads it, so a stored value out of range still names
    // a real target.
    const auto target = juce::jlimit (0, (int) delivery::kTargets.size() - 1, choice (pid::kLufsTarget));
    // Custom is shown as CUSTOM rather than by its choice text, because its level sits beside it
    // in the custom slider.
    const auto label = target == delivery::kCustom ? juce::String ("CUSTOM")
                                                   : withMinusSign (choiceText (parameters, pid::kLufsTarget, target)).toUpperCase();
    targetButton.setButtonText (label);
    scaleButton.setButtonText (kScaleTexts[juce::jlimit (0, 2, choice (pid::kLufsScale))]);
    unitButton.setButtonText (choice (pid::kLufsUnit) == kLufsUnitLu ? "LU" : "LUFS");

    // The row is laid out again only when the target has moved onto or off Custom, for example
    // through host automation. Otherwise the custom level's visibility already matches the target.
    if (customLevel.isVisible() != customChosen (parameters))
        layOutTargetControls();
}

void EditorHeader::setTexts()
{
    // The button shows the language currently in use.
    languageButton.setButtonText (look::langEn() ? "EN" : "ES");

    // Each tooltip is passed its Spanish text first and its English text second.
    languageButton.setTooltip (editor::tip ("Idioma: espa\xc3\xb1ol / ingl\xc3\xa9s.", "Language: Spanish / English."));

    const auto modeTip = editor::tip ("Modo de medida: VU (bal\xc3\xadstica de 300 ms), PPM (cuasi pico) o LUFS (sonoridad EBU R128). "
                                      "Cada modo tiene sus propios controles.",
                                      "Meter mode: VU (300 ms ballistics), PPM (quasi-peak) or LUFS (EBU R128 loudness). "
                                      "Each mode has its own controls.");
    for (auto& button : modeButtons)
        button.setTooltip (modeTip);

    targetButton.setTooltip (editor::tip ("Objetivo de entrega: su nivel integrado, su tolerancia y su techo de true peak. "
                                          "El dial marca el objetivo y su tolerancia.",
                                          "Delivery target: its integrated level, its tolerance and its true-peak ceiling. "
                                          "The dial marks the target and its tolerance."));
    customLevel.setTooltip (editor::tip ("Nivel del objetivo propio, de -40 a -5 LUFS: arrastre, o clic y escriba. Doble clic vuelve a -23.",
                                         "Level of the custom target, -40 to -5 LUFS: drag, or click and type. Double-click returns to -23."));
    scaleButton.setTooltip (editor::tip ("Escala del dial: absoluta (-40 a 0 LUFS), EBU +9 (-18 a +9 LU) o EBU +18 (-36 a +18 LU) "
                                         "alrededor del objetivo. Cada clic pasa a la siguiente.",
                                         "Scale of the dial: absolute (-40 to 0 LUFS), EBU +9 (-18 to +9 LU) or EBU +18 (-36 to +18 LU) "
                                         "around the target. Each click moves to the next."));
    unitButton.setTooltip (editor::tip ("Unidad de los n\xc3\xbameros de sonoridad: LUFS, o LU respecto al objetivo.",
                                        "Unit of the loudness numbers: LUFS, or LU relative to the target."));
    viewButton.setTooltip (editor::tip ("DIAL: las agujas de sonoridad. HISTORY: la sonoridad de los \xc3\xbaltimos minutos como gr\xc3\xa1"
                                        "fica.",
                                        "DIAL: the loudness needles. HISTORY: the loudness of the last minutes as a graph."));
    titleButton.setTooltip (editor::tip ("Abre la ventana Acerca de Velmora, donde se elige el tema claro u oscuro.",
                                         "Opens the About box of Velmora, where the light or dark theme is chosen."));
}

void EditorHeader::setTitles()
{
    using editor::inCurrentLanguage;

    // inCurrentLanguage takes the Spanish text first and the English text second, and it is read
    // at call time, so this must run again after each language change.
    titleButton.setTitle (inCurrentLanguage ("Acerca de Velmora", "About Velmora"));
    setChoiceTitles (modeButtons, inCurrentLanguage ("Modo de medida", "Meter mode"));
    languageButton.setTitle (inCurrentLanguage ("Idioma", "Language"));
    targetButton.setTitle (inCurrentLanguage ("Objetivo de entrega", "Delivery target"));
    customLevel.setTitle (inCurrentLanguage ("Nivel del objetivo propio", "Level of the custom target"));
    scaleButton.setTitle (inCurrentLanguage ("Escala del dial", "Scale of the dial"));
    unitButton.setTitle (inCurrentLanguage ("Unidad de los n\xc3\xbameros de sonoridad", "Unit of the loudness numbers"));
    viewButton.setTitle (inCurrentLanguage ("Dial o historial", "Dial or history"));
}
