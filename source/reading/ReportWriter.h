#pragma once

#include "LiveReport.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

/** Writes loudness reports, one at a time, on a thread of its own, never
    the audio thread, so that the window stays responsive while a picture is
    encoded and the files written.

    The processor owns it, not the window: a report goes on being written
    when the window closes meanwhile, and the next window shows how it went.
    When the plug-in itself goes, the destructor waits for the write under
    way (one report, well under a second), so that its files are complete;
    a thread of the whole process could outlive the plug-in's code, which a
    host may unload.

    Only one value crosses threads: `state`. The worker writes the outcome,
    then stores `finished` (release); the message thread reads the outcome
    only after loading `finished` (acquire), so it never sees half of it. */
class ReportWriter
{
public:
    using Write = std::function<LiveReportFiles (const LiveReport&, const juce::Image&, const juce::File&)>;

    ReportWriter();
    ~ReportWriter();

    /** Message thread. Starts writing the report with its picture into the
        folder, making the folder first when asked (the default folder:
        when it cannot be made, the outcome says why and nothing is written);
        false, and nothing started, while an earlier report is being written
        or its outcome not yet taken. */
    bool start (std::shared_ptr<const LiveReport>, juce::Image picture, juce::File folder, bool makeFolder);

    /** True from a start until its outcome is taken. */
    bool busy() const noexcept { return state.load (std::memory_order_acquire) != kIdle; }

    /** Message thread: the outcome of a finished write, once; nothing while
        none is waiting (then it costs one atomic load). */
    std::optional<LiveReportFiles> takeOutcome();

    /** Replaces the function that writes (tests slow it down). Message
        thread, while not busy. */
    void writeWith (Write);

private:
    static constexpr int kIdle = 0, kWriting = 1, kFinished = 2;

    std::atomic<int> state { kIdle };
    Write write;
    LiveReportFiles outcome;  // the worker's, until `state` says finished
    std::thread worker;

    JUCE_DECLARE_NON_COPYABLE (ReportWriter)
};
