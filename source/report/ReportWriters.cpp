/*
 * Writes measurements as an aligned text table, a JSON document or CSV rows, all through the
 * ReportWriter calls. begin is called once with the target and writes the header; add is called
 * once per measurement and flushes its output. JSON's end closes the files array and the document.
 * Each writer keeps a copy of the target, so the integrated value and the true peaks are rounded
 * against it. Loudness at or below kNoValue becomes "no value", null or an empty field. Readings
 * at the meter's top are written as range texts in the table and listed by field name in JSON and
 * CSV. writeCurveCsv writes a plot curve's points in CSV of their own.
 */
#include "ReportWriters.h"

#include "ReadingRange.h"

#include "shared/DecimalText.h"
#include "shared/DurationText.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace report
{
namespace
{
std::optional<double> loudnessValue (double lufs)
{
    // Maps the engine's "no value" loudness, and anything below it, to an empty optional, which
    // each format writes in its own way.
    return lufs <= kNoValue ? std::nullopt : std::optional<double> (lufs);
}

std::string fixed (double value, int decimals)
{
    return fixedDecimals (value, decimals);
}

// A peak in decibels as a text with `decimals` decimals is to write it; a
// true peak judged against a target never reads as at or under its ceiling
// when it is above it.
std::optional<double> judgedDecibels (double linear, const Target* judgedBy, int decimals)
{
    const auto db = toDecibels (linear);
    // toDecibels may give no value; such a value is returned as it is. Only a value that is
    // present and judged by a target goes through shownTruePeak, so a true peak above the ceiling
    // is never rounded down to it.
    return db && judgedBy != nullptr ? shownTruePeak (*db, *judgedBy, decimals) : db;
}

std::string joined (const std::vector<std::string>& texts, const char* separator)
{
    std::string text;

    for (const auto& t : texts)
        text += (text.empty() ? "" : separator) + t;

    return text;
}

std::string joinedReasons (const Verdict& v)
{
    return joined (v.reasons, "; ");
}

// Seconds to the microsecond: a sample's place at every supported rate.
std::string firstNonFinite (const Measurement& m, const char* none)
{
    // For example, frame 48000 at 48000 Hz gives "1.000000". With no non-finite sample it gives
    // the caller's text: "null" in JSON, empty in CSV.
    return m.firstNonFiniteFrame < 0 ? none : fixed ((double) m.firstNonFiniteFrame / m.sampleRate, 6);
}

std::string padLeft (const std::string& s, size_t width)
{
    // A text already at or above `width` is returned whole, never cut, so a cell that is too long
    // widens its row rather than losing characters.
    return s.size() >= width ? s : std::string (width - s.size(), ' ') + s;
}

// Writes a fixed-width table in which each measured file is one row, and a file of more than two
// channels is followed by one line per channel. Files that could not be measured are not written.
class TableWriter final : public ReportWriter
{
public:
    explicit TableWriter (std::ostream& o) : out (o) {}

    void begin (const Target& t) override
    {
        target = t;
        // The header states the target and then two heading lines whose columns line up with the
        // cell widths used in add.
        out << "Target " << t.name << ": " << fixed (t.integrated, 1) << " LUFS +- " << fixed (t.tolerance, 1) << " LU, true peak at most "
            << fixed (t.maxTruePeak, 1) << " dBTP\n\n"
            << " Duration  Integrated     Range     Max M     Max S      True peak    Sample peak  Result\n"
            << "                 LUFS        LU      LUFS      LUFS       dBTP L/R       dBFS L/R\n";
    }

    void add (const Measurement& m, const Verdict& v) override
    {
        // A file that failed to measure leaves no row in the table.
        if (! m.measured())
            return;

        // With three or more channels the L/R peak cells are left blank (2 × 15 spaces), and
        // channelLines lists each channel under the row instead.
        const auto perChannel = m.truePeak.size() > 2;
        // Cell widths 9, 12, 10, 10 and 10 add up to 51, which is kPeakColumn, where the
        // per-channel lines begin.
        out << padLeft (durationText (m.seconds()), 9) << loudnessCell (shownIntegrated (m, target, 1), integratedBeyondRange (m), 12)
            << cell (loudnessValue (m.range), 10) << loudnessCell (m.momentaryMax, loudnessBeyondRange (m.momentaryMax), 10)
            << loudnessCell (m.shortTermMax, loudnessBeyondRange (m.shortTermMax), 10)
            << (perChannel ? std::string (2 * kPeakWidth, ' ') : peaks (m.truePeak, &target) + peaks (m.samplePeak, nullptr))
            << "  " << (v.pass ? "pass  " : "FAIL  ") << m.file;

        if (! v.pass)
            out << " (" << joinedReasons (v) << ")";

        out << "\n";

        if (perChannel)
            channelLines (m);

        out << std::flush;
    }

private:
    static std::string cell (std::optional<double> value, size_t width)
    {
        return padLeft (value ? fixed (*value, 1) : "no value", width);
    }

    static std::string loudnessCell (double lufs, bool beyondRange, size_t width)
    {
        // A loudness at the top shows its range text instead of a number, still right-aligned in
        // the same width.
        return beyondRange ? padLeft (loudnessBeyondRangeText (lufs), width) : cell (loudnessValue (lufs), width);
    }

    // `judgedBy`: the target a true peak is judged against; none for a sample peak.
    static std::string peakText (double linear, const Target* judgedBy)
    {
        // A peak at or beyond +60 dB shows "> +60" whether or not a target judges it.
        if (peakBeyondRange (linear))
            return peakBeyondRangeText();

        const auto db = judgedDecibels (linear, judgedBy, 1);
        // A peak with no decibel value, such as a silent channel, reads "-inf".
        return db ? fixed (*db, 1) : std::string ("-inf");
    }

    // The peaks of a mono or stereo file in one cell, L/R; true peaks judged by the target's ceiling.
    static std::string peaks (const std::vector<double>& linear, const Target* judgedBy)
    {
        std::string text;

        for (const auto p : linear)
        {
            if (! text.empty())
                text += '/';
            text += peakText (p, judgedBy);
        }

        // Peaks hundreds of dB below full scale overflow the cell; a space still parts them from the one before.
        return text.size() >= kPeakWidth ? " " + text : padLeft (text, kPeakWidth);
    }

    // A file of more than two channels has its peaks a line per channel
    // under its row, each named by its role, so that the columns keep their
    // width.
    void channelLines (const Measurement& m)
    {
        for (size_t c = 0; c < m.truePeak.size(); ++c)
        {
            // A channel without a label is named by its number counted from 1.
            const auto label = c < m.channelLabels.size() ? m.channelLabels[c] : std::to_string (c + 1);
            // The label in 6 columns plus the true peak in 9 fill the 15 of the true-peak column,
            // and the sample peak takes the next 15, so the values sit under the L/R headings.
            out << std::string (kPeakColumn, ' ') << padLeft (label, kLabelWidth) << padLeft (peakText (m.truePeak[c], &target), kPeakWidth - kLabelWidth)
                << padLeft (peakText (m.samplePeak[c], nullptr), kPeakWidth) << "\n";
        }
    }

    static constexpr size_t kPeakColumn = 9 + 12 + 10 + 10 + 10;  // the widths of the cells before the peaks
    static constexpr size_t kPeakWidth = 15;
    static constexpr size_t kLabelWidth = 6;  // of the true peak's column, for the channel's role

    std::ostream& out;
    Target target;
};

// Strings as JSON text: quotes, backslashes and control characters escaped.
std::string jsonString (const std::string& s)
{
    std::string text = "\"";

    for (const auto c : s)
    {
        if (c == '"' || c == '\\')
            text += std::string ("\\") + c;
        else if ((unsigned char) c < 0x20)
        {
            char escaped[8];
            std::snprintf (escaped, sizeof (escaped), "\\u%04x", (unsigned) c);
            text += escaped;
        }
        else
            text += c;
    }

    return text + "\"";
}

std::string jsonNumber (std::optional<double> value)
{
    // Numbers are written with two decimals; a missing value is written as a JSON null.
    return value ? fixed (*value, 2) : "null";
}

// Writes one JSON object: the target, then a "files" array with one object per add call. The
// `first` flag places the commas, and end closes both the array and the object.
class JsonWriter final : public ReportWriter
{
public:
    explicit JsonWriter (std::ostream& o) : out (o) {}

    void begin (const Target& t) override
    {
        target = t;
        out << "{\n  \"target\": {\"name\": " << jsonString (t.name) << ", \"integrated_lufs\": " << fixed (t.integrated, 2)
            << ", \"tolerance_lu\": " << fixed (t.tolerance, 2) << ", \"max_true_peak_dbtp\": " << fixed (t.maxTruePeak, 2)
            << "},\n  \"files\": [";
    }

    void add (const Measurement& m, const Verdict& v) override
    {
        const auto live = m.source == Measurement::Source::liveMeter;
        // Every entry except the first begins with a comma. A live-meter measurement has no file
        // name, so "file" is null.
        out << (first ? "\n" : ",\n") << "    {\"file\": " << (live ? std::string ("null") : jsonString (m.file));
        first = false;

        if (! m.measured())
        {
            // A failed measurement writes only its file and its error, and the object is closed
            // right away.
            out << ", \"error\": " << jsonString (m.error) << "}" << std::flush;
            return;
        }

        out << ", \"error\": null"
            << ", \"duration_s\": " << fixed (m.seconds(), 3) << ", \"sample_rate_hz\": " << fixed (m.sampleRate, 0)
            << ", \"channels\": " << std::to_string (m.channels) << ", \"integrated_lufs\": " << jsonNumber (loudnessValue (shownIntegrated (m, target, 2)))
            << ", \"loudness_range_lu\": " << jsonNumber (loudnessValue (m.range))
            << ", \"momentary_max_lufs\": " << jsonNumber (loudnessValue (m.momentaryMax))
            << ", \"short_term_max_lufs\": " << jsonNumber (loudnessValue (m.shortTermMax))
            << ", \"true_peak_dbtp\": " << peakList (m.truePeak, &target)
            << ", \"sample_peak_dbfs\": " << (live ? std::string ("null") : peakList (m.samplePeak, nullptr))
            << ", \"beyond_range\": " << textList (readingsBeyondRange (m)) << ", \"non_finite_samples\": " << (live ? std::string ("null") : std::to_string (m.nonFiniteSamples))
            << ", \"first_non_finite_s\": " << firstNonFinite (m, "null") << ", \"pass\": " << (v.pass ? "true" : "false") << ", \"reasons\": " << textList (v.reasons) << "}"
            << std::flush;
    }

    // With no entries it writes "]" right after "[", which gives "files": []. Otherwise the
    // closing bracket goes on a line of its own.
    void end() override { out << (first ? "]\n}\n" : "\n  ]\n}\n"); }

private:
    static std::string textList (const std::vector<std::string>& texts)
    {
        std::string list = "[";

        for (size_t i = 0; i < texts.size(); ++i)
            list += (i > 0 ? ", " : "") + jsonString (texts[i]);

        return list + "]";
    }

    // `judgedBy`: the target a true peak is judged against; none for a sample peak.
    static std::string peakList (const std::vector<double>& linear, const Target* judgedBy)
    {
        std::string text = "[";

        for (size_t i = 0; i < linear.size(); ++i)
            text += (i > 0 ? ", " : "") + jsonNumber (judgedDecibels (linear[i], judgedBy, 2));

        return text + "]";
    }

    std::ostream& out;
    Target target;
    bool first = true;
};

std::string csvField (const std::string& s)
{
    // A field is quoted only when it holds a comma, quote, CR or LF; quotes inside it are doubled,
    // so a"b,c becomes "a""b,c".
    if (s.find_first_of (",\"\n\r") == std::string::npos)
        return s;

    std::string text = "\"";

    for (const auto c : s)
        text += c == '"' ? std::string ("\"\"") : std::string (1, c);

    return text + "\"";
}

// Writes one CSV row per add call under a fixed header of 18 columns, plus 12 more for the peaks
// of channels 3 to 8.
class CsvWriter final : public ReportWriter
{
public:
    explicit CsvWriter (std::ostream& o) : out (o) {}

    void begin (const Target& t) override
    {
        target = t;
        // The first 18 columns run from file to first_non_finite_s; add writes its fields in this
        // same order.
        out << "file,duration_s,sample_rate_hz,channels,integrated_lufs,loudness_range_lu,momentary_max_lufs,short_term_max_lufs,"
               "true_peak_dbtp_left,true_peak_dbtp_right,sample_peak_dbfs_left,sample_peak_dbfs_right,result,reasons,error,"
               "beyond_range,non_finite_samples,first_non_finite_s";

        // Channels 3 to 8 of surround files, after the columns of the first two.
        for (const auto* name : { "true_peak_dbtp_", "sample_peak_dbfs_" })
            for (size_t c = 2; c < kChannelColumns; ++c)
                out << "," << name << c + 1;

        out << "\n";
    }

    void add (const Measurement& m, const Verdict& v) override
    {
        out << csvField (m.file);

        if (! m.measured())
        {
            // Twelve commas put "error" in the result column (13th), the message in the error
            // column (15th), and empty fields everywhere else, including the 12 per-channel
            // columns, so the row has 30 fields like every other row.
            out << ",,,,,,,,,,,,error,," << csvField (m.error) << ",,," << std::string (2 * (kChannelColumns - 2), ',') << "\n"
                << std::flush;
            return;
        }

        // Durations are written to the millisecond and sample rates as whole hertz.
        out << "," << fixed (m.seconds(), 3) << "," << fixed (m.sampleRate, 0) << "," << std::to_string (m.channels)
            << "," << number (loudnessValue (shownIntegrated (m, target, 2))) << "," << number (loudnessValue (m.range))
            << "," << number (loudnessValue (m.momentaryMax)) << "," << number (loudnessValue (m.shortTermMax));

        // Channels 1 and 2 fill the left/right peak columns. A mono file leaves its right columns
        // empty.
        peakColumns (m, 0, 2);
        // The empty error field sits between the two commas after the reasons.
        out << "," << (v.pass ? "pass" : "fail") << "," << csvField (joinedReasons (v)) << ","
            << "," << joined (readingsBeyondRange (m), " ") << "," << std::to_string (m.nonFiniteSamples) << "," << firstNonFinite (m, "");
        // Channels 3 to 8 come last, matching where the header placed their columns.
        peakColumns (m, 2, kChannelColumns);
        out << "\n"
            << std::flush;
    }

private:
    // Eight channels have columns; peaks of any further channels are not written.
    static constexpr size_t kChannelColumns = 8;

    // The true peaks, then the sample peaks, of channels first .. end - 1;
    // empty where the file has fewer.
    void peakColumns (const Measurement& m, size_t first, size_t end)
    {
        for (const auto* peaks : { &m.truePeak, &m.samplePeak })
            for (size_t c = first; c < end; ++c)
                out << "," << (c < peaks->size() ? number (judgedDecibels ((*peaks)[c], peaks == &m.truePeak ? &target : nullptr, 2)) : std::string());
    }

    // A missing value becomes an empty CSV field, unlike the table's "no value" and JSON's null.
    static std::string number (std::optional<double> value) { return value ? fixed (*value, 2) : std::string(); }

    std::ostream& out;
    Target target;
};
}  // namespace

std::unique_ptr<ReportWriter> makeReportWriter (OutputFormat format, std::ostream& out)
{
    // The JSON and CSV formats have their own writers; the table writer is returned for the table
    // format and for any other value.
    switch (format)
    {
        case OutputFormat::json:
            return std::make_unique<JsonWriter> (out);
        case OutputFormat::csv:
            return std::make_unique<CsvWriter> (out);
        case OutputFormat::table:
            break;
    }

    return std::make_unique<TableWriter> (out);
}
void writeCurveCsv (const std::vector<LoudnessCurve::Point>& points, double secondsPerPoint, std::ostream& out)
{
    // A non-finite loudness, or one at or below kNoValue, is written as an empty field.
    const auto value = [] (double v) { return std::isfinite (v) && v > kNoValue ? fixed (v, 2) : std::string(); };
    const auto peak = [] (double linear) {
        // A non-finite peak is never converted and is written as empty, like a peak with no
        // decibel value.
        const auto db = std::isfinite (linear) ? toDecibels (linear) : std::nullopt;
        return db ? fixed (*db, 2) : std::string();
    };

    out << "time_s,momentary_max_lufs,short_term_max_lufs,true_peak_max_dbtp\n";

    for (size_t i = 0; i < points.size(); ++i)
        out << fixed ((double) (i + 1) * secondsPerPoint, 1) << "," << value (points[i].momentary) << "," << value (points[i].shortTerm) << ","
            << peak (points[i].truePeak) << "\n";
}
}  // namespace report
