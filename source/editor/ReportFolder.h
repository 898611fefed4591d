#pragma once

#include "shared/SystemResult.h"

#include <juce_core/juce_core.h>

namespace editor
{

/** Where loudness reports go unless the user chose a folder: "Velmora" in
    the user's documents folder (XDG's), made when the first report is written. */
juce::File defaultReportFolder();

/** The folder a stored text names: a full path (or one from the home
    folder, "~/..."); anything else (nothing, a relative path, words) gives
    the default folder. */
juce::File reportFolderFromText (const juce::String& storedText);

/** The folder the user chose for reports, read from the settings key
    "report_folder" at each call, or the default folder. */
juce::File reportFolder();

/** Remembers the folder for every window and process (the settings key
    "report_folder"); when the settings file cannot be saved, the system's
    reason, and reports keep going where they went. */
SystemResult setReportFolder (const juce::File& folder);

}  // namespace editor
