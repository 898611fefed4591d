#pragma once

// The processor's instruction-set flags as the operating system lists them
// in /proc/cpuinfo, read apart from the compiler's detection that the engine
// relies on (instructionSets::cpuRuns): a kernel that the processor can run
// must not be skipped unseen.
#include "dsp/InstructionSets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace cpuFlags
{
// The first processor's flags; empty when /proc/cpuinfo cannot be read.
inline const std::set<std::string>& listed()
{
    static const auto flags = [] {
        std::set<std::string> found;
        std::ifstream cpuinfo ("/proc/cpuinfo");

        for (std::string line; std::getline (cpuinfo, line);)
        {
            if (line.rfind ("flags", 0) != 0)
                continue;

            std::istringstream words (line.substr (line.find (':') + 1));
            for (std::string word; words >> word;)
                found.insert (word);

            break;
        }

        return found;
    }();

    return flags;
}

// Whether the processor lists every feature of the instruction set.
inline bool listsAll (const instructionSets::InstructionSet& set)
{
    for (const auto& [feature, name] : instructionSets::kFeatureNames)
        if ((set.features & feature) != 0 && ! listed().contains (name))
            return false;

    return true;
}

// A test instance's name for an instruction set ("AVX2 and FMA": AVX2_and_FMA).
inline std::string testName (const instructionSets::InstructionSet& set)
{
    std::string name = set.name;
    std::replace_if (
        name.begin(), name.end(), [] (char c) { return ! std::isalnum ((unsigned char) c); }, '_');
    return name;
}
}  // namespace cpuFlags

// For a test run once per instruction set (a value-parameterised suite over
// a kernel table): skips it where the processor does not list the set, and
// fails where it does but the engine's own check says it cannot run it, so
// that no kernel the processor runs is skipped unseen.
#define SKIP_UNLESS_THE_PROCESSOR_LISTS(set)                                                                    \
    ASSERT_FALSE (cpuFlags::listed().empty()) << "no flags in /proc/cpuinfo";                                   \
    if (! cpuFlags::listsAll (set))                                                                             \
        GTEST_SKIP() << "the processor does not list " << (set).name;                                           \
    ASSERT_TRUE (instructionSets::cpuRuns (set)) << "the processor lists " << (set).name << ", yet the engine " \
                                                 << "would not run it"
