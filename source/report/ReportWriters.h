#pragma once

#include "Measurement.h"
#include "Target.h"

#include "dsp/LoudnessCurve.h"

#include <memory>
#include <ostream>
#include <vector>

namespace report
{
enum class OutputFormat
{
    table,
    json,
    csv
};

// Writes the results, one file at a time in the order given, as a table,
// JSON or CSV. A file that could not be measured appears in JSON and CSV
// with its error, so that scripts see every input; the table leaves it to
// the error line on standard error.
class ReportWriter
{
public:
    virtual ~ReportWriter() = default;
    virtual void begin (const Target&) {}
    virtual void add (const Measurement&, const Verdict&) = 0;
    virtual void end() {}
};

std::unique_ptr<ReportWriter> makeReportWriter (OutputFormat, std::ostream&);

// A programme's loudness over time as CSV, a line per point: the seconds at
// its end, its largest momentary and short-term loudness (LUFS) and true peak
// (dBTP); a value that is none, or not a number, is left empty.
void writeCurveCsv (const std::vector<LoudnessCurve::Point>& points, double secondsPerPoint, std::ostream&);
}  // namespace report
