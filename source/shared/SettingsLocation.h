#pragma once

#include <juce_core/juce_core.h>

/** Where the per-user settings file lives: Ferrovane/Velmora.settings in the
    XDG configuration folder ($XDG_CONFIG_HOME, or ~/.config when that is unset,
    empty or not an absolute path).

    A file left at the old place (~/Ferrovane/Velmora.settings) is moved here
    at the first call that finds it, and its folder removed once empty (a
    link in the folder's place stays: it may lead to a folder other products
    share). Callers that find it at once, in threads or processes, all end
    up with the one moved file. When
    both exist the new one is used and the old one left alone; when the move
    fails (the configuration folder cannot be written) the old file stays in
    use where it is. */
juce::File settingsLocation();
