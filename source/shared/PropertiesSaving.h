#pragma once

#include "SystemResult.h"

#include <juce_data_structures/juce_data_structures.h>

/** The file a path ends at once symbolic links are followed: the path itself
    when it is no link; for a link to nothing, the path the file would take. */
juce::File finalTarget (const juce::File& path);

/** Saves a properties file, when it has changes, into the file its path ends
    at, keeping that file's permissions. The framework's own save would put a
    regular file with default permissions in place of a link (so the link's
    target never got the choice) and make a private file readable by all.

    As with the framework's save, the change is atomic: the properties are
    written beside the target in the framework's XML form, given the target's
    permissions (a new file the framework's 0644, narrowed by the umask), then
    renamed over it; the target's folder is made first where missing. Either
    way the object holds no unsaved changes afterwards; a failure says the
    system's reason. */
SystemResult saveThroughLinks (juce::PropertiesFile& properties);
