#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class ReportNotice;
class PublishedReadings;
class ReportWriter;
struct LiveReportFiles;

/** What the REPORT button and the report folder's button do, and the news
    of each in the window's notice. A report is taken and drawn here, on the
    message thread (drawing stays on one thread), and handed to the
    processor's ReportWriter, which encodes and writes it on its own thread;
    each refresh looks for the outcome and shows it.

    A click while an earlier report is still being written starts nothing and
    says so: the next report would cover the same programme a moment later,
    and a queue would leave the user unsure which click wrote which files. */
class ReportControl
{
public:
    ReportControl (const PublishedReadings&, const juce::AudioProcessorValueTreeState& parameters, ReportWriter&, ReportNotice&);
    ~ReportControl();

    /** REPORT's action: takes the programme's report, draws its picture and
        starts writing it into the chosen folder. */
    void writeReport();

    /** The folder button's action: the framework's folder chooser, opened
        at the current folder; a folder chosen is remembered. */
    void chooseFolder();

    /** Remembers a chosen folder and says so (the chooser's answer), or
        says why it could not be kept. */
    void folderChosen (const juce::File& folder);

    /** Every refresh: shows the outcome of a write that has finished (also
        one started by an earlier window), and hides old news. */
    void refresh (double now);

    /** True while the chooser is open. */
    bool choosing() const noexcept { return chooser != nullptr; }

private:
    const PublishedReadings& readings;
    const juce::AudioProcessorValueTreeState& parameters;
    ReportWriter& writer;
    ReportNotice& notice;
    std::unique_ptr<juce::FileChooser> chooser;
    double lastNow = 0.0;  // the last refresh's time: the news is timed on the refresh's clock

    void showOutcome (const LiveReportFiles&, double now);

    JUCE_DECLARE_WEAK_REFERENCEABLE (ReportControl)
    JUCE_DECLARE_NON_COPYABLE (ReportControl)
};
