/*
 * Stores the interface language as a cached setting, with the user's system language deciding the
 * default.
 */
#include "LanguageChoice.h"

#include "shared/Settings.h"

namespace look
{

namespace
{
shared::CachedSetting currentLang { "lang" };  // 1 English, 0 Spanish

int systemLanguage()
{
    // Any language starting with "es", in any case, gives Spanish (0); all others give English
    // (1).
    return juce::SystemStats::getUserLanguage().startsWithIgnoreCase ("es") ? 0 : 1;
}
}  // namespace

bool langEn()
{
    return currentLang.get (systemLanguage);
}

void setLangEn (bool english)
{
    currentLang.set (english);
}

void setLangEnForThisProcess (bool english)
{
    currentLang.setForThisProcess (english);
}

}  // namespace look
