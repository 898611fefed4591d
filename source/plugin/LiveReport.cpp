#include "LiveReport.h"

#include "VelmoraAudioProcessor.h"

// Placeholder until the report is built: an empty report that writes nothing.
struct LiveReport
{
};

std::shared_ptr<const LiveReport> takeLiveReport (const VelmoraAudioProcessor&)
{
    return std::make_shared<const LiveReport>();
}

juce::Image drawLiveReport (const LiveReport&)
{
    return juce::Image (juce::Image::ARGB, 16, 16, true);
}

LiveReportFiles writeLiveReport (const LiveReport&, const juce::Image&, const juce::File&)
{
    LiveReportFiles files;
    files.error = "Reports are not written yet.";
    return files;
}
