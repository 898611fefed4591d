#pragma once

#include "report/Measurement.h"

#include <atomic>
#include <string>

namespace analyse
{
struct MeasureOptions
{
    bool keepCurve = false;              // fill Measurement::curve for a plot
    std::atomic<float>* done = nullptr;  // if given, the fraction of the file read so far
    int threads = 1;                     // threads the file may take (see measureFile)
};

// Decodes one audio file in blocks (constant memory) and measures it with the
// plug-in's engine, fed exactly as the plug-in feeds it after being prepared
// for the file's rate: the values equal those the plug-in shows at the end of
// the programme. Errors come back in Measurement::error, one line each.
// With two threads, a compressed file is decoded on the second, while the
// first measures; other files have the true peak of some channels measured
// there. With three, a compressed file has both. The values are the same.
report::Measurement measureFile (const std::string& path, const MeasureOptions& options = {});

// Sample rates the engine is prepared for, in Hz.
constexpr double kLowestRate = 8000.0;
constexpr double kHighestRate = 384000.0;
}  // namespace analyse
