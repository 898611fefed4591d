#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace report
{
// One file of a report: its name's extension ("png") and its bytes.
struct ReportFile
{
    juce::String extension;
    juce::MemoryBlock bytes;
};

// What writing gave: the files, in the order given, or why nothing was
// written, in plain words in the report's language.
struct WrittenReport
{
    std::vector<juce::File> files;
    juce::String error;
};

// Makes the folder a report goes to, and those above it, where missing.
// Empty when it is there, or why it could not be made: in plain words in the
// report's language, with the system's reason. Any thread but the audio
// thread.
juce::String makeReportFolder (const juce::File& folder, bool english);

// Writes a report's files into `folder` as <stem>.<extension> each, or
// <stem>-2.<extension> and on when any of those names is taken: a report
// never replaces a file. Each file is written aside under a hidden name (made
// as any new file, the user's umask deciding who else may read it), flushed
// to the disk, then linked under its name (a link never replaces a
// file either; where the file system has no links, it is renamed there by a
// rename that does not replace either); on any failure the files already linked are removed again,
// so no partial report is left under a report's name. Any thread but the
// audio thread.
WrittenReport writeReportFiles (const juce::File& folder, const juce::String& stem, const std::vector<ReportFile>& files, bool english);
}  // namespace report
