#pragma once

#include <juce_core/juce_core.h>

/** How a step that the system may refuse went: done, or the system's error
    number (errno) that says why not. It tests as true when done. */
struct SystemResult
{
    int error = 0;

    explicit operator bool() const noexcept { return error == 0; }

    /** The system's own words for the error (as strerror gives them, in the
        language of the process's messages, which the host chooses); empty
        when done. Any thread. */
    juce::String why() const;
};
