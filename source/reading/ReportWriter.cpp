/*
 * Runs report writes one at a time on a worker thread. start launches one, and takeOutcome joins a
 * finished worker and hands back its result. The atomic state (idle, writing, finished) gates both
 * calls.
 */
#include "ReportWriter.h"

ReportWriter::ReportWriter()
    : write (writeLiveReport)
{
}

ReportWriter::~ReportWriter()
{
    if (worker.joinable())
        worker.join();
}

bool ReportWriter::start (std::shared_ptr<const LiveReport> report, juce::Image picture, juce::File folder, bool makeFolder)
{
    if (busy() || report == nullptr)
        return false;

    if (worker.joinable())
        worker.join();  // finished already: its outcome was taken

    state.store (kWriting, std::memory_order_release);
    worker = std::thread ([this, report = std::move (report), picture = std::move (picture), folder = std::move (folder), makeFolder] {
        // With makeFolder set, the folder's outcome decides whether write runs at all, since it
        // runs only when written() is true.
        outcome = makeFolder ? makeLiveReportFolder (*report, folder) : LiveReportFiles {};

        if (outcome.written())
            outcome = write (*report, picture, folder);

        state.store (kFinished, std::memory_order_release);
    });
    return true;
}

std::optional<LiveReportFiles> ReportWriter::takeOutcome()
{
    if (state.load (std::memory_order_acquire) != kFinished)
        return std::nullopt;

    worker.join();
    auto taken = std::move (outcome);
    // Cleared so that later takes never hand back the same files.
    outcome = {};
    state.store (kIdle, std::memory_order_release);
    return taken;
}

void ReportWriter::writeWith (Write function)
{
    jassert (! busy());
    write = std::move (function);
}
