#pragma once

// The loudness, in LUFS, that stands for "no value": silence, too little
// audio yet, everything gated away or a reset. Plain C++, so that the engine,
// which publishes it, and the display, which draws nothing for it, share it.
namespace loudnessUnits
{
constexpr double kNoValue = -100.0;
}  // namespace loudnessUnits
