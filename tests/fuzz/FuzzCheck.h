#pragma once

#include <cstdio>
#include <cstdlib>

// A broken expectation in a fuzz target: libFuzzer reports an abort as a
// finding and keeps the input that caused it.
#define VELMORA_FUZZ_REQUIRE(condition, what)                                              \
    do                                                                                     \
    {                                                                                      \
        if (! (condition))                                                                 \
        {                                                                                  \
            std::fprintf (stderr, "fuzz expectation failed: %s (%s)\n", what, #condition); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (false)
