/*
 * Reads and stores the report folder under one settings key. Any stored text that is not an
 * absolute path once trimmed gives the default folder instead.
 */
#include "ReportFolder.h"

#include "shared/Settings.h"

namespace editor
{

namespace
{
constexpr auto kKey = "report_folder";
}

juce::File defaultReportFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Velmora");
}

juce::File reportFolderFromText (const juce::String& storedText)
{
    const auto path = storedText.trim();

    // A missing key reads as empty text, which fails this check too.
    if (! juce::File::isAbsolutePath (path))
        return defaultReportFolder();

    return juce::File (path);
}

juce::File reportFolder()
{
    return reportFolderFromText (settingsText (kKey));
}

SystemResult setReportFolder (const juce::File& folder)
{
    return storeSettingsText (kKey, folder.getFullPathName());
}

}  // namespace editor
