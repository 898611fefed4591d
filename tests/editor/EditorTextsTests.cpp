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
    EXPECT_EQ (e.languageButton.getButtonText(), "EN");
    EXPECT_EQ (ui::tipInLanguage (e.resetButton.getTooltip(), ui::langEn()),
               "Resets the integrated loudness (and the held true peak).");

    e.languageButton.onClick();
    EXPECT_FALSE (ui::langEn());
    EXPECT_EQ (e.languageButton.getButtonText(), "ES");
    EXPECT_EQ (ui::tipInLanguage (e.resetButton.getTooltip(), ui::langEn()),
               juce::String::fromUTF8 ("Pone a cero la sonoridad integrada (y el true peak retenido)."));
    EXPECT_EQ (settings()->getIntValue ("lang", 7), 0);

    VelmoraEditor second (processor);
    EXPECT_EQ (second.languageButton.getButtonText(), "ES");
}

TEST_F (EditorTexts, EveryControlHasABilingualTooltip)
{
    open();
    for (auto* child : editor->getChildren())
    {
        auto* client = dynamic_cast<juce::SettableTooltipClient*> (child);
        if (client == nullptr || dynamic_cast<Dial*> (child) != nullptr)
            continue;

        const auto tipText = client->getTooltip();
        EXPECT_TRUE (tipText.containsChar (0x1f)) << child->getName() << " " << tipText;
        EXPECT_NE (ui::tipInLanguage (tipText, true), ui::tipInLanguage (tipText, false));
    }
}

TEST (BilingualText, SplitsAtTheSeparator)
{
    EXPECT_EQ (ui::tipInLanguage (ui::tip ("hola", "hello"), true), "hello");
    EXPECT_EQ (ui::tipInLanguage (ui::tip ("hola", "hello"), false), "hola");
    EXPECT_EQ (ui::tipInLanguage ("plain", false), "plain");
    EXPECT_EQ (ui::tipInLanguage (ui::tip ("", "only english"), false), "");
}
}  // namespace
