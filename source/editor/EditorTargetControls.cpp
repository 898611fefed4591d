// The LUFS mode's delivery-target controls in the header: a menu button for
// the target, the custom target's level beside it when the target is Custom,
// and two switches, one for the dial's scale and one for the numbers' unit.

#include "VelmoraEditor.h"

#include "BilingualText.h"
#include "display/SignedText.h"
#include "plugin/VelmoraAudioProcessor.h"
#include "reading/ParameterReading.h"
#include "shared/DeliveryTargets.h"
#include "shared/ParameterIds.h"

namespace
{
// The scale switch's texts, in the order of "lufs_scale": the absolute
// scale, EBU +9, EBU +18.
const char* const kScaleTexts[] { "ABS", "+9", "+18" };

bool customChosen (const juce::AudioProcessorValueTreeState& parameters)
{
    return choiceOf (parameters, pid::kLufsTarget) >= delivery::kCustom;
}
}  // namespace

void VelmoraEditor::setUpLoudnessTargetControls()
{
    targetButton.onClick = [this] { showTargetMenu(); };
    // Each click moves to the next scale, and from EBU +18 back to the absolute one.
    scaleButton.onClick = [this] { writeChoice (pid::kLufsScale, (juce::jlimit (0, 2, choice (pid::kLufsScale)) + 1) % 3); };
    unitButton.onClick = [this] { writeChoice (pid::kLufsUnit, choice (pid::kLufsUnit) == kLufsUnitLu ? kLufsUnitLufs : kLufsUnitLu); };

    for (auto* button : { &targetButton, &scaleButton, &unitButton })
        content.addChildComponent (*button);

    // Dragged, or typed after a click: the bar shows the level it sets.
    customLevel.setSliderStyle (juce::Slider::LinearBar);
    customLevel.setTextBoxIsEditable (true);
    content.addChildComponent (customLevel);
    customLevel.sendLookAndFeelChange();  // its text box takes the window's colours, not the framework's
    customLevelAttachment = std::make_unique<SliderAttachment> (proc.parameters, pid::kLufsCustom, customLevel);
    customLevel.setDoubleClickReturnValue (true, defaultPlainValue (proc.parameters, pid::kLufsCustom));

    // Written with the minus sign the rest of the window uses. Typed text is
    // read by the parameter, as the attachment has it: as a host's generic
    // editor's (with either minus, a decimal point or comma; text that is no
    // number leaves the level as it was).
    customLevel.textFromValueFunction = [] (double lufs) { return withMinusSign (juce::String (lufs, 1)); };
    customLevel.updateText();
}

void VelmoraEditor::showTargetMenu()
{
    const auto texts = choiceTexts (proc.parameters, pid::kLufsTarget);
    const auto chosen = choice (pid::kLufsTarget);
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());  // a menu on the desktop would take the framework's default look

    for (int i = 0; i < texts.size(); ++i)
        menu.addItem (i + 1, withMinusSign (texts[i]), true, i == chosen);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&targetButton),
                        [safe = juce::Component::SafePointer<VelmoraEditor> (this)] (int picked) {
                            if (safe == nullptr)
                                return;
                            if (picked > 0)
                                safe->writeChoice (pid::kLufsTarget, picked - 1);
                            safe->repaintWhereTheMenuWas();
                        });
}

// Without a compositor, X leaves what the menu covered to the window below to
// repaint, and the header is otherwise only repainted when it changes: paint
// it again once the menu has faded out.
void VelmoraEditor::repaintWhereTheMenuWas()
{
    juce::Timer::callAfterDelay (kMenuFadeOutMs, [safe = juce::Component::SafePointer<VelmoraEditor> (this)] {
        if (safe != nullptr)
            safe->repaint();
    });
}

// Right of the mode buttons, left of the language button: 174 design pixels.
void VelmoraEditor::layOutLoudnessTargetControls()
{
    const auto custom = customChosen (proc.parameters);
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
    customLevel.setVisible (custom);
}

// Every refresh: the texts follow the parameters, whoever changed them, and
// the custom level comes and goes with the Custom target.
void VelmoraEditor::refreshLoudnessTargetControls()
{
    if (choice (pid::kMeter) != kLufsMode)
        return;

    const auto target = juce::jlimit (0, (int) delivery::kTargets.size() - 1, choice (pid::kLufsTarget));
    const auto label = target == delivery::kCustom ? juce::String ("CUSTOM")
                                                   : withMinusSign (choiceText (proc.parameters, pid::kLufsTarget, target)).toUpperCase();
    targetButton.setButtonText (label);
    scaleButton.setButtonText (kScaleTexts[juce::jlimit (0, 2, choice (pid::kLufsScale))]);
    unitButton.setButtonText (choice (pid::kLufsUnit) == kLufsUnitLu ? "LU" : "LUFS");

    if (customLevel.isVisible() != customChosen (proc.parameters))
        layOutLoudnessTargetControls();
}
