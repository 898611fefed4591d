/*
 * Builds the live loudness report. takeLiveReport snapshots the published figures, the programme
 * track and the delivery target into a LiveReport, retrying until figures and track belong to the
 * same restart. drawLiveReport renders the picture, and writeLiveReport encodes it as PNG and
 * writes it beside a JSON of the figures and a CSV of the per-second curve; makeLiveReportFolder
 * only prepares the destination. Numbers are written as the "C" locale writes them, whatever
 * locale the host has made global.
 */
#include "LiveReport.h"

#include "ParameterReading.h"

#include "dsp/ProgrammeTrack.h"
#include "look/LanguageChoice.h"
#include "look/Palette.h"
#include "published/PublishedReadings.h"
#include "report/LoudnessPlot.h"
#include "report/ReportFiles.h"
#include "report/ReportPicture.h"
#include "report/ReportWriters.h"
#include "shared/ChannelRole.h"

#include <cmath>
#include <optional>
#include <sstream>
#include <thread>

// takenAt is read once and serves both the date shown in the report and the file names, so the two
// always agree.
struct LiveReport
{
    report::ReportContents contents;
    juce::Time takenAt;
};

namespace
{
// A published loudness as the report takes it: kNoValue for none, and for a
// value that is not a number (none reaches the files).
double loudnessOf (float published)
{
    // NaN, infinities and anything at or below kNoValue all map to kNoValue.
    return std::isfinite (published) && published > report::kNoValue ? (double) published : report::kNoValue;
}

double peakOf (float published)
{
    // NaN, infinities, zero and negative values all read as a peak of 0.
    return std::isfinite (published) && published > 0.0f ? (double) published : 0.0;
}

// The true peak of each metered channel since the restart, with its label:
// a surround bus's channels each, or L and R (a mono input: L alone).
void takeTruePeaks (const PublishedReadings& readings, report::Measurement& m)
{
    // The clamp keeps an out-of-range count within 1 to kMaxBusChannels, so the indexing below
    // stays inside busChannels and channels.
    const auto channels = std::clamp (readings.channelCount.load(), 1, kMaxBusChannels);
    m.channels = channels;

    // Surround: each bus channel's own maximum, in bus order, labelled by its published role.
    if (channels > 2)
    {
        for (int c = 0; c < channels; ++c)
        {
            m.truePeak.push_back (peakOf (readings.busChannels[(size_t) c].truePeakMax.load()));
            m.channelLabels.emplace_back (roleLabel ((ChannelRole) readings.busRoles[(size_t) c].load()));
        }
        return;
    }

    // Mono or stereo: channels[0], plus channels[1] on stereo; M in channels is never taken here.
    for (int c = 0; c < channels; ++c)
        m.truePeak.push_back (peakOf (readings.channels[(size_t) c].truePeakMax.load()));

    m.channelLabels = channels == 1 ? std::vector<std::string> { "M" } : std::vector<std::string> { "L", "R" };
}

report::Measurement publishedFigures (const PublishedReadings& readings, double sampleRate)
{
    report::Measurement m;
    m.source = report::Measurement::Source::liveMeter;
    m.sampleRate = sampleRate;
    // The frame count comes from the track, not from the published readings.
    m.frames = readings.programmeTrack().frames();
    m.integrated = loudnessOf (readings.integrated.load());
    m.range = loudnessOf (readings.loudnessRange.load());
    m.momentaryMax = loudnessOf (readings.momentaryMax.load());
    m.shortTermMax = loudnessOf (readings.shortTermMax.load());
    takeTruePeaks (readings, m);
    return m;
}

LoudnessCurve::Point pointOf (const ProgrammeTrack::Entry& e)
{
    return { loudnessOf (e.momentary), loudnessOf (e.shortTerm), peakOf (e.truePeak) };
}

// The published figures and the track, of one programme: a restart while
// they are read, or one whose readings are not yet published (the block
// that restarts publishes after the track is cleared), makes them read again.
void takeProgramme (const PublishedReadings& readings, double sampleRate, report::ReportContents& r)
{
    const auto& track = readings.programmeTrack();
    std::vector<ProgrammeTrack::Entry> entries;
    std::optional<ProgrammeTrack::Entry> unfinished;

    for (;;)
    {
        const auto restarts = track.restartCount();

        // The block that restarts publishes its readings only after it clears the track, so until
        // publishedRestarts catches up, the figures still belong to the previous programme; yield
        // and look again.
        if (readings.publishedRestarts.load (std::memory_order_acquire) != restarts)
        {
            std::this_thread::yield();
            continue;
        }

        // Read only after the handshake matches, so these figures belong to the restart just
        // checked.
        r.measurement = publishedFigures (readings, sampleRate);

        // A failed copy, or a restart during the copy (the count moved), would mix two programmes,
        // so the figures and the entries are both taken again.
        if (track.copy (entries, r.curveCut, &unfinished) && track.restartCount() == restarts)
            break;
    }

    // The curve and the per-second rows are rebuilt from the copied entries alone, so a retry
    // leaves nothing behind from an earlier attempt.
    r.measurement.curve = LoudnessCurve (1.0);
    r.seconds.clear();
    r.seconds.reserve (entries.size());

    for (const auto& e : entries)
    {
        // Each whole-second entry becomes one CSV row and also one point of the curve.
        r.seconds.push_back (pointOf (e));
        r.measurement.curve.addBlock (r.seconds.back().momentary, r.seconds.back().shortTerm, r.seconds.back().truePeak);
    }

    // The curve goes on to the programme's last update; the CSV keeps whole
    // seconds, a row per second.
    if (unfinished)
    {
        const auto last = pointOf (*unfinished);
        r.measurement.curve.addBlock (last.momentary, last.shortTerm, last.truePeak);
    }

    // Called only after the unfinished point has been added, so that point is part of the finished
    // curve.
    r.measurement.curve.finish();
}

report::Target targetOf (const juce::AudioProcessorValueTreeState& parameters)
{
    const auto t = deliveryTargetOf (parameters);
    // Copies the four fields of the delivery target that the parameters choose into the report's
    // target.
    return { t.key, t.integrated, t.tolerance, t.ceiling };
}

juce::MemoryBlock textBytes (const std::string& text)
{
    return { text.data(), text.size() };
}

// A stream that writes numbers as the "C" locale does, whatever locale the
// host made global.
std::ostringstream classicStream()
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    return out;
}

std::string jsonOf (const report::ReportContents& r)
{
    auto out = classicStream();
    // begin, add and end must come in this order to produce one complete document.
    const auto writer = report::makeReportWriter (report::OutputFormat::json, out);
    writer->begin (r.target);
    writer->add (r.measurement, r.verdict);
    writer->end();
    return out.str();
}

std::string csvOf (const report::ReportContents& r)
{
    auto out = classicStream();
    report::writeCurveCsv (r.seconds, 1.0, out);
    return out.str();
}
}  // namespace

std::shared_ptr<const LiveReport> takeLiveReport (const PublishedReadings& readings, const juce::AudioProcessorValueTreeState& parameters)
{
    auto live = std::make_shared<LiveReport>();
    auto& r = live->contents;
    live->takenAt = juce::Time::getCurrentTime();
    r.english = look::langEn();
    r.target = targetOf (parameters);
    // The sample rate is that of the processor the parameters belong to, as it stands when the
    // report is taken.
    takeProgramme (readings, parameters.processor.getSampleRate(), r);
    // The verdict is judged only after takeProgramme has filled the measurement.
    r.verdict = report::judge (r.measurement, r.target);
    r.takenAt = live->takenAt.formatted ("%Y-%m-%d %H:%M:%S").toStdString();
    // Uses the labels that takeTruePeaks chose: role labels for a surround bus, M or L and R
    // otherwise.
    r.channelLayout = report::channelLayoutText (r.measurement.channelLabels, r.english);
    r.version = JucePlugin_VersionString;
    return live;
}

juce::Image drawLiveReport (const LiveReport& live)
{
    return report::drawReportPicture (live.contents, look::palette());
}

LiveReportFiles makeLiveReportFolder (const LiveReport& live, const juce::File& folder)
{
    LiveReportFiles result;
    // Only makes the folder; nothing is written into it here.
    result.error = report::makeReportFolder (folder, live.contents.english);
    return result;
}

LiveReportFiles writeLiveReport (const LiveReport& live, const juce::Image& picture, const juce::File& folder)
{
    LiveReportFiles result;
    const auto& r = live.contents;
    auto png = report::encodePng (picture);

    // An empty encoding stops the write before any file is made, so a report never lacks only its
    // picture.
    if (png.isEmpty())
    {
        result.error = juce::String::fromUTF8 (r.english ? "The report was not saved: its picture could not be encoded."
                                                         : "El informe no se guard\xc3\xb3: no se pudo codificar su imagen.");
        return result;
    }

    // The stem has a resolution of one second, taken from the same takenAt that dates the report.
    const auto stem = "velmora-report-" + live.takenAt.formatted ("%Y-%m-%d-%H%M%S");
    const auto written = report::writeReportFiles (folder, stem, { { "png", std::move (png) }, { "json", textBytes (jsonOf (r)) }, { "csv", textBytes (csvOf (r)) } },
                                                   r.english);

    if (written.error.isNotEmpty())
    {
        result.error = written.error;
        return result;
    }

    // Indexed in the order the three entries were passed: png, json, csv.
    result.picture = written.files[0];
    result.json = written.files[1];
    result.csv = written.files[2];
    return result;
}
