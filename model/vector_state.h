#pragma once

namespace tamrek::model {

// Qt's image fills and painting leave the upper halves of the vector registers in use, and on
// some processors each SSE instruction after them then waits on them: measured on an AMD EPYC,
// the bounds pre-pass after a picture's fill took 3.4 times as long, and a bare step loop after
// a shown repaint 1.3 times. Clearing them changes no value; a pass clears them before its loop
// and after events, which may paint, and a benchmark before each timed run.
#if defined(__x86_64__) && defined(__GNUC__)
namespace detail {
[[gnu::target("avx"), gnu::noinline]] inline void clearUpperHalvesWithAvx() {
    __builtin_ia32_vzeroupper();
}
} // namespace detail

inline void clearUpperVectorHalves() {
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) {
        detail::clearUpperHalvesWithAvx();
    }
}
#else
inline void clearUpperVectorHalves() {}
#endif

} // namespace tamrek::model
