#pragma once

#include <juce_core/juce_core.h>

enum class FileMove
{
    moved,         // by this call
    alreadyMoved,  // the source was gone, or a file stood at the target: another caller was first
    failed         // the source stays where it is
};

/** Moves a file to a new path (whose folder must exist), for callers that
    may move the same file at the same moment (threads, processes).

    The system's rename is atomic: the file is either still at the old path or
    whole at the new one, so a second caller finds the source gone and leaves
    the moved file alone. Between file systems the file is copied beside the
    target with its mode, then linked in place only if no file is there yet
    (whoever is first wins), and the source removed. */
FileMove moveFileOnce (const juce::File& source, const juce::File& target);
