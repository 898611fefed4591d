#pragma once

#include "SystemResult.h"

#include <sys/types.h>

/** Makes a folder and those above it where missing (each with the mode 0777
    that the user's umask narrows). Another caller may make any of them at the
    same moment: what counts is that each is there afterwards, not who made
    it. Fails with the system's error for the first folder that could not be
    made (ENOTDIR where something other than a folder stands in the way). */
SystemResult makeFolder (const juce::File& folder);

/** Writes `bytes` into a file that does not exist yet at `file` (it never
    replaces one: EEXIST), made with `mode` as the user's umask narrows it,
    and flushes it to the disk. On failure a file made stays for the caller
    to remove. */
SystemResult writeNewFile (const juce::File& file, const juce::MemoryBlock& bytes, mode_t mode);
