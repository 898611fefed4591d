#pragma once

// The processor's instruction-set flags as the operating system lists them
// in /proc/cpuinfo, read apart from the compiler's detection that the engine
// relies on: a kernel that the processor can run must not be skipped unseen.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <initializer_list>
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

inline bool listsAll (std::initializer_list<const char*> wanted)
{
    for (const auto* flag : wanted)
        if (! listed().contains (flag))
            return false;

    return true;
}

// Prints which kernels ran beside the reference (each kernel has a name and
// the flags it needs), and fails for one that the processor's listed flags
// allow but that did not run.
template <typename Kernels>
void expectEveryListedKernelRan (const char* what, const char* reference, const Kernels& kernels,
                                 const std::set<std::string>& ran)
{
    std::cout << what << " checked: " << reference;
    for (const auto& k : kernels)
        std::cout << ", " << k.name << (ran.contains (k.name) ? "" : " (skipped)");
    std::cout << "\n";

    ASSERT_FALSE (listed().empty()) << "no flags in /proc/cpuinfo";
    for (const auto& k : kernels)
        EXPECT_TRUE (ran.contains (k.name) || ! listsAll (k.flags)) << "the processor lists the flags of " << k.name << ", yet it did not run";
}
}  // namespace cpuFlags
