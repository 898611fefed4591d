#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class PublishedReadings;

// A loudness report of everything the meter measured since the last reset:
// the figures against the delivery target, and the programme's curve.
struct LiveReport;

// Takes the report of the programme so far: the published figures, the
// target the parameters choose and the programme track, all of one
// programme (a reset during the copy makes it copy again), at the rate the
// parameters' processor runs at. Message thread.
std::shared_ptr<const LiveReport> takeLiveReport (const PublishedReadings&, const juce::AudioProcessorValueTreeState& parameters);

// The report's picture in the window's theme and language. Draws: message
// thread only.
juce::Image drawLiveReport (const LiveReport&);

// What writing a report gave: the files written, or why not, in plain words
// in the interface's language.
struct LiveReportFiles
{
    juce::File picture, json, csv;
    juce::String error;  // empty when every file was written

    bool written() const noexcept { return error.isEmpty(); }
};

// Makes the folder a report is to go to, and those above it, where missing
// (the default folder is made so): nothing when it is there, else why not.
// Any thread but the audio thread.
LiveReportFiles makeLiveReportFolder (const LiveReport&, const juce::File& folder);

// Writes the picture (PNG), the figures (JSON) and the curve (CSV) into
// `folder`, named by the report's date and time and never over an earlier
// report; each file is written aside and renamed, so no partial file is left
// under a report's name. Any thread but the audio thread; draws nothing.
LiveReportFiles writeLiveReport (const LiveReport&, const juce::Image& picture, const juce::File& folder);
