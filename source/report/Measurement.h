#pragma once

#include "dsp/LoudnessCurve.h"
#include "dsp/LoudnessUnits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace report
{
// Loudness that stands for "no value", as the engine reports it.
constexpr double kNoValue = loudnessUnits::kNoValue;

// What one file measured, or why it could not be. Loudness in LUFS (the
// range in LU), kNoValue where there is none; peaks linear (1.0 = 0 dBFS),
// one per channel.
struct Measurement
{
    // What measured it: velmora-analyse a file, or the plug-in the programme
    // it metered, which has no file name, no sample peaks and no count of
    // non-finite samples (it measures them as silence).
    enum class Source
    {
        file,
        liveMeter
    };

    Source source = Source::file;
    std::string file;
    std::string error;  // empty when the file was measured

    double sampleRate = 0.0;
    int channels = 0;
    std::int64_t frames = 0;

    double integrated = kNoValue, range = kNoValue, momentaryMax = kNoValue, shortTermMax = kNoValue;
    std::vector<double> truePeak, samplePeak;
    std::vector<std::string> channelLabels;  // the channels' roles: L R C LFE Ls Rs ...

    // Samples that are not numbers or infinite, which are measured as
    // silence, and the frame of the first of them (-1: none).
    std::int64_t nonFiniteSamples = 0, firstNonFiniteFrame = -1;

    LoudnessCurve curve;  // filled only when a plot was asked for

    bool measured() const noexcept { return error.empty(); }
    double seconds() const noexcept { return sampleRate > 0.0 ? (double) frames / sampleRate : 0.0; }
    double largestTruePeak() const noexcept;
};
}  // namespace report
