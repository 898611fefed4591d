#pragma once

#include "dsp/LoudnessMeter.h"

// The loudness meter's working state, for tests that compare two meters'
// states to the bit or set a block's energy exactly.
struct LoudnessMeterProbe
{
    static LoudnessMeter::FilterStates& filterStates (LoudnessMeter& m) { return m.filterStates; }
    static double& blockEnergy (LoudnessMeter& m) { return m.blockEnergy; }
    static double& subBlockEnergy (LoudnessMeter& m) { return m.subBlockEnergy; }
    static int& blockFill (LoudnessMeter& m) { return m.blockFill; }
    static int& blockLength (LoudnessMeter& m) { return m.blockLength; }
    static int blockLength (const LoudnessMeter& m) { return m.blockLength; }
    static const std::array<double, LoudnessMeter::kRingBlocks>& blockPower (const LoudnessMeter& m) { return m.blockPower; }
    static const GatingHistogram& gating (const LoudnessMeter& m) { return m.gating; }
};
