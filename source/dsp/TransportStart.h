#pragma once

// Notices the host's transport starting to play: a block reported as
// playing right after one reported as stopped. A block without a report
// forgets the state before it, so a host that reports nothing never starts.
class TransportStart
{
public:
    enum class Report
    {
        none,
        stopped,
        playing
    };

    // Once per block; true when the transport has just started.
    bool started (Report report) noexcept
    {
        const auto justStarted = last == Report::stopped && report == Report::playing;
        last = report;
        return justStarted;
    }

    void forget() noexcept { last = Report::none; }

private:
    Report last = Report::none;
};
