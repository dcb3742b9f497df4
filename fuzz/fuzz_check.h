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

// A target's model and checks walk as much text as the code they check: their loops are kept
// out of the coverage feedback, which is there to steer the inputs through the checked code, and
// would otherwise cost more than the loops themselves.
#define MODEL_CODE __attribute__((no_sanitize("coverage")))
