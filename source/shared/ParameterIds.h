#pragma once

#include <array>

// The host parameters' ids. Saved states, hosts and automation know the
// parameters by these exact strings: they never change.
namespace pid
{
inline constexpr const char* kMeter = "meter";                   // meter mode, see MeterMode
inline constexpr const char* kCal = "cal";                       // VU calibration, dBFS
inline constexpr const char* kHold = "hold";                     // VU hold, index into kHoldSecs
inline constexpr const char* kMode = "mode";                     // VU view: 0 stereo, 1 mono
inline constexpr const char* kPpmType = "ppm_type";              // 0 EBU, 1 BBC, 2 DIN
inline constexpr const char* kPpmCal = "ppm_cal";                // PPM alignment, dBFS
inline constexpr const char* kPpmHold = "ppm_hold";              // PPM hold, index into kHoldSecs
inline constexpr const char* kPpmMode = "ppm_mode";              // PPM view: 0 stereo, 1 mono
inline constexpr const char* kLufsHold = "lufs_hold";            // true-peak hold in LUFS mode
inline constexpr const char* kLufsM = "lufs_m";                  // momentary needle shown
inline constexpr const char* kLufsS = "lufs_s";                  // short-term needle shown
inline constexpr const char* kLufsI = "lufs_i";                  // integrated needle shown
inline constexpr const char* kLufsAutoReset = "lufs_autoreset";  // 1: loudness restarts when the host starts playing
inline constexpr const char* kLufsTarget = "lufs_target";        // delivery target, index into delivery::kTargets
inline constexpr const char* kLufsCustom = "lufs_custom";        // the custom target's level, LUFS (read unrounded)
inline constexpr const char* kLufsScale = "lufs_scale";          // see LufsReference
inline constexpr const char* kLufsUnit = "lufs_unit";            // see LufsUnit
inline constexpr const char* kLufsView = "lufs_view";            // see LufsView
inline constexpr const char* kLufsSpan = "lufs_span";            // history span, index into kHistorySpanMinutes
inline constexpr const char* kMeterPair = "meter_pair";          // the pair a surround bus shows on the needles, see NeedlePair
}  // namespace pid

// The values of "meter".
enum MeterMode
{
    kVuMode = 0,
    kPpmMode = 1,
    kLufsMode = 2
};

// The values of "meter_pair": which two channels of a surround bus the VU
// and PPM needles show (by their roles). Mono and stereo buses show theirs.
enum NeedlePair
{
    kPairFront = 0,      // L/R
    kPairCentreLfe = 1,  // C/LFE
    kPairSurround = 2,   // Ls/Rs
    kPairBack = 3        // Lb/Rb
};

// The values of "lufs_scale": what the LUFS dial's loudness reads against,
// 0 LUFS (the absolute scale) or the delivery target (one of the two printed
// scales relative to it, display::RelativeScale).
enum LufsReference
{
    kLufsReferenceAbsolute = 0,
    kLufsReferenceEbuPlus9 = 1,
    kLufsReferenceEbuPlus18 = 2
};

// The values of "lufs_unit": how the loudness numbers read.
enum LufsUnit
{
    kLufsUnitLufs = 0,  // absolute
    kLufsUnitLu = 1     // relative to the delivery target
};

// The values of "lufs_view": what LUFS mode shows in the window.
enum LufsView
{
    kLufsViewDial = 0,
    kLufsViewHistory = 1  // the loudness of the last minutes as a graph
};

// The history graph's spans in minutes, indexed by the choice index of
// "lufs_span", shortest first: the graph keeps the last one's values. Readers
// clamp the index.
inline constexpr std::array<int, 4> kHistorySpanMinutes { 1, 5, 15, 60 };
inline constexpr int kDefaultHistorySpan = 1;  // 5 minutes

// Hold times in seconds, indexed by the choice index of "hold", "ppm_hold"
// and "lufs_hold"; 0 means no hold. Readers clamp the index to 0..3.
inline constexpr std::array<double, 4> kHoldSecs { 0.0, 1.0, 2.0, 3.0 };
