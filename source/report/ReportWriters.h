#pragma once

#include "Measurement.h"
#include "Target.h"

#include <memory>
#include <ostream>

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
}  // namespace report
