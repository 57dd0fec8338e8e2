#pragma once

#include <cstdio>
#include <cstdlib>

namespace tamrek::fuzz {

// Aborts, which libFuzzer reports with the input, when a promise of the code under test breaks.
inline void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace tamrek::fuzz
