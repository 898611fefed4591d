/*
 * Tests the editor's texts in two languages. A tooltip holds both its English and Spanish text,
 * and editor::tipInLanguage picks one of them. The language button flips the shared language flag
 * and stores the choice in settings, so a second editor for the same processor opens in that
 * language. Each control has a unique component ID and a screen-reader title, and the title
 * follows the language at the next refresh. testing_support::findControl turns an ID into exactly
 * one component of the type asked for, and throws in any other case.
 */
#include "EditorTestFixture.h"

#include "editor/BilingualText.h"
#include "shared/Settings.h"

namespace
{
using EditorTexts = EditorFixture;

TEST_F (EditorTexts, LanguageButtonSwitchesTooltipsAndIsRemembered)
{
    open();
    EXPECT_EQ (button ("language").getButtonText(), "EN");
    EXPECT_EQ (editor::tipInLanguage (button ("reset").getTooltip(), look::langEn()),
               "Resets the integrated loudness, the loudness range and the maxima (and the held true peak).");

    // Calling the handler directly runs the button's click action without a shown window or a
    // mouse event.
    button ("language").onClick();
    EXPECT_FALSE (look::langEn());
    EXPECT_EQ (button ("language").getButtonText(), "ES");
    EXPECT_EQ (editor::tipInLanguage (button ("reset").getTooltip(), look::langEn()),
               juce::String::fromUTF8 ("Pone a cero la sonoridad integrada, el rango de sonoridad y los m\xc3\xa1ximos "
                                       "(y el true peak retenido)."));
    // The default of 7 tells a stored 0 apart from a missing key, so this checks that the switch
    // to Spanish was written as 0.
    EXPECT_EQ (settings()->getIntValue ("lang", 7), 0);

    // A fresh editor for the same processor has to pick up the language chosen above, so its
    // button reads ES.
    const auto second = testing_support::editorOf (processor);
    EXPECT_EQ (testing_support::findControl<juce::TextButton> (*second, "language").getButtonText(), "ES");
}

TEST_F (EditorTexts, EveryControlHasABilingualTooltip)
{
    open();
    auto shown = controlsOf (*editor);
    // controlsOf collects only buttons, sliders and the resize corner, so the history graph, which
    // also has a tooltip, is added by hand.
    shown.push_back (&control ("history.graph"));
    for (auto* child : shown)
    {
        auto* client = dynamic_cast<juce::SettableTooltipClient*> (child);
        // A dial's tooltip depends on the point under the mouse, so dials are checked column by
        // column in the test below.
        if (client == nullptr || dynamic_cast<Dial*> (child) != nullptr)
            continue;

        const auto tipText = client->getTooltip();
        EXPECT_TRUE (tipText.containsChar (0x1f)) << child->getName() << " " << tipText;
        EXPECT_NE (editor::tipInLanguage (tipText, true), editor::tipInLanguage (tipText, false));
    }
}

// Every control has a component ID of its own, the same in both languages,
// by which tests find it, and a title for screen readers in the current
// language; switched in any window, the titles follow at the next refresh.
TEST_F (EditorTexts, EveryControlHasAnIdOfItsOwnAndATitleInTheCurrentLanguage)
{
    open();
    const auto controls = controlsOf (*editor);  // those of every mode: the others' are hidden
    ASSERT_GE (controls.size(), 44u);

    std::vector<std::pair<juce::String, juce::String>> english;  // each control's ID and title
    for (auto* c : controls)
    {
        const auto id = c->getComponentID();
        EXPECT_TRUE (id.isNotEmpty()) << "a control titled \"" << c->getTitle() << "\" has no ID";
        // The ID is counted across the whole editor, hidden modes included, so sharing it with any
        // other component fails here.
        EXPECT_EQ (testing_support::componentsWithId (*editor, id).size(), 1u) << id;
        EXPECT_TRUE (c->getTitle().isNotEmpty()) << id;
        english.emplace_back (id, c->getTitle());
    }

    look::setLangEn (false);  // as another window's language button does
    // Setting the flag alone does not retitle anything; the titles change only on this one
    // refresh.
    tick();
    // The loop pairs controls[i] with english[i] by index, which works because the same vector is
    // walked in the same order.
    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto& [id, title] = english[i];
        EXPECT_EQ (controls[i]->getComponentID(), id);
        EXPECT_TRUE (controls[i]->getTitle().isNotEmpty()) << id;
        EXPECT_NE (controls[i]->getTitle(), title) << id;
    }
}

TEST_F (EditorTexts, EachLoudnessReadingHasItsOwnBilingualTooltip)
{
    set ("meter", 2);
    open();
    const auto& dial = dialAt (0);
    const auto stripY = dial.getHeight() - 10;
    const auto columns = (int) dial.readouts.size();
    ASSERT_EQ (columns, 5);

    juce::StringArray seen;
    for (int i = 0; i < columns; ++i)
    {
        // For a dial 500 pixels wide, column 0 is probed at 1 * 500 / 10 = 50 and column 4 at 9 *
        // 500 / 10 = 450.
        const auto x = (2 * i + 1) * dial.getWidth() / (2 * columns);  // the middle of column i
        const auto tipText = dial.tooltipAt ({ x, stripY });
        EXPECT_TRUE (tipText.containsChar (0x1f)) << i;
        EXPECT_NE (editor::tipInLanguage (tipText, true), editor::tipInLanguage (tipText, false)) << i;
        // Each column must give a tooltip of its own, not one shared by the whole strip.
        EXPECT_FALSE (seen.contains (tipText)) << i;
        seen.add (tipText);
    }
    EXPECT_EQ (dial.tooltipAt ({ dial.getWidth() / 2, 20 }), "") << "above the strip";
}

// The tests' way to a control: the one component with the ID, of the type asked for.
TEST (FindControl, FindsTheOneComponentWithTheIdOfTheTypeAskedFor)
{
    juce::Component window, part, twiceA, twiceB;
    juce::TextButton deep;
    juce::Label label;
    deep.setComponentID ("deep");
    label.setComponentID ("label");
    twiceA.setComponentID ("twice");
    twiceB.setComponentID ("twice");
    part.addChildComponent (deep);
    window.addChildComponent (part);
    // The cast gives the initializer list a single element type, Component pointers.
    for (juce::Component* c : { (juce::Component*) &label, &twiceA, &twiceB })
        window.addChildComponent (c);

    EXPECT_EQ (&testing_support::findControl<juce::TextButton> (window, "deep"), &deep);
    EXPECT_EQ (&testing_support::findControl (window, "label"), &label);
    // The ID exists here, but a wrong requested type still throws.
    EXPECT_THROW (testing_support::findControl<juce::Slider> (window, "deep"), std::runtime_error);
    EXPECT_THROW (testing_support::findControl (window, "missing"), std::runtime_error);
    // Two components sharing an ID count as a failure, not as a match for the first one.
    EXPECT_THROW (testing_support::findControl (window, "twice"), std::runtime_error);
}

TEST (BilingualText, SplitsAtTheSeparator)
{
    EXPECT_EQ (editor::tipInLanguage (editor::tip ("hola", "hello"), true), "hello");
    EXPECT_EQ (editor::tipInLanguage (editor::tip ("hola", "hello"), false), "hola");
    // Text with no separator comes back whole in either language.
    EXPECT_EQ (editor::tipInLanguage ("plain", false), "plain");
    // An empty Spanish part gives an empty result, not the English text.
    EXPECT_EQ (editor::tipInLanguage (editor::tip ("", "only english"), false), "");
}
}  // namespace
