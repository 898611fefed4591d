#include "EditorTestFixture.h"

#include "editor/BilingualText.h"
#include "shared/Settings.h"

namespace
{
using EditorTexts = EditorFixture;

TEST_F (EditorTexts, LanguageButtonSwitchesTooltipsAndIsRemembered)
{
    open();
    auto& e = *editor;
    EXPECT_EQ (e.header().languageSwitch().getButtonText(), "EN");
    EXPECT_EQ (ui::tipInLanguage (e.controlBar().resetButton().getTooltip(), ui::langEn()),
               "Resets the integrated loudness, the loudness range and the maxima (and the held true peak).");

    e.header().languageSwitch().onClick();
    EXPECT_FALSE (ui::langEn());
    EXPECT_EQ (e.header().languageSwitch().getButtonText(), "ES");
    EXPECT_EQ (ui::tipInLanguage (e.controlBar().resetButton().getTooltip(), ui::langEn()),
               juce::String::fromUTF8 ("Pone a cero la sonoridad integrada, el rango de sonoridad y los m\xc3\xa1ximos "
                                       "(y el true peak retenido)."));
    EXPECT_EQ (settings()->getIntValue ("lang", 7), 0);

    VelmoraEditor second (processor, processor.published(), processor.parameters, processor.reportWriter());
    EXPECT_EQ (second.header().languageSwitch().getButtonText(), "ES");
}

TEST_F (EditorTexts, EveryControlHasABilingualTooltip)
{
    open();
    for (auto* child : controlsOf (*editor))
    {
        auto* client = dynamic_cast<juce::SettableTooltipClient*> (child);
        if (client == nullptr || dynamic_cast<Dial*> (child) != nullptr)
            continue;

        const auto tipText = client->getTooltip();
        EXPECT_TRUE (tipText.containsChar (0x1f)) << child->getName() << " " << tipText;
        EXPECT_NE (ui::tipInLanguage (tipText, true), ui::tipInLanguage (tipText, false));
    }
}

TEST_F (EditorTexts, EachLoudnessReadingHasItsOwnBilingualTooltip)
{
    set ("meter", 2);
    open();
    const auto& dial = editor->meterPanel().dial (0);
    const auto stripY = dial.getHeight() - 10;
    const auto columns = (int) dial.readouts.size();
    ASSERT_EQ (columns, 5);

    juce::StringArray seen;
    for (int i = 0; i < columns; ++i)
    {
        const auto x = (2 * i + 1) * dial.getWidth() / (2 * columns);  // the middle of column i
        const auto tipText = dial.tooltipAt ({ x, stripY });
        EXPECT_TRUE (tipText.containsChar (0x1f)) << i;
        EXPECT_NE (ui::tipInLanguage (tipText, true), ui::tipInLanguage (tipText, false)) << i;
        EXPECT_FALSE (seen.contains (tipText)) << i;
        seen.add (tipText);
    }
    EXPECT_EQ (dial.tooltipAt ({ dial.getWidth() / 2, 20 }), "") << "above the strip";
}

TEST (BilingualText, SplitsAtTheSeparator)
{
    EXPECT_EQ (ui::tipInLanguage (ui::tip ("hola", "hello"), true), "hello");
    EXPECT_EQ (ui::tipInLanguage (ui::tip ("hola", "hello"), false), "hola");
    EXPECT_EQ (ui::tipInLanguage ("plain", false), "plain");
    EXPECT_EQ (ui::tipInLanguage (ui::tip ("", "only english"), false), "");
}
}  // namespace
