#pragma once
// A property a fuzz target checks: when it fails, the run stops with its name, and libFuzzer
// keeps the input that broke it as a crash.
#include <cstdio>
#include <cstdlib>

inline void require(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
}
