#!/usr/bin/env bash
# Sets everything up, then builds and runs every test: the normal build (with the end-to-end tests
# under Xvfb), a packager's build installed into a staging folder and checked, the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, the explorer's tests under
# ThreadSanitizer, and the file readers' fuzz harnesses for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
fuzz_seconds=${TAMREK_FUZZ_SECONDS:-60}

"$root/scripts/setup.sh"

echo "== build and test"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Run in an empty home folder, nothing of the XDG set: the tests must leave it empty, as they
# must leave the user's.
test_home=$(mktemp -d)
(cd "$root/build" && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME \
   -u XDG_RUNTIME_DIR HOME="$test_home" ctest --output-on-failure -j "$jobs" -LE e2e)
if [ -n "$(ls -A "$test_home")" ]; then
  echo "the tests wrote into the home folder:" >&2
  find "$test_home" -mindepth 1 >&2
  exit 1
fi
rmdir "$test_home"
if command -v xvfb-run >/dev/null; then
  echo "== end-to-end tests under Xvfb"
  # -noreset: without it the server resets whenever its last client goes, between two tests,
  # and a program that connects during the reset cannot open its display.
  (cd "$root/build" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
     ctest --output-on-failure -L e2e --no-tests=ignore)
fi

echo "== install, desktop entry, file type, metainfo and package"
"$root/scripts/check_install.sh" "$root/build-package"

echo "== sanitizers (address, undefined, float-cast-overflow)"
"$root/scripts/build.sh" "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DTAMREK_SANITIZE=ON \
  -DTAMREK_BENCH=OFF
(cd "$root/build-sanitize" &&
   ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest --output-on-failure -j "$jobs" -LE e2e)

echo "== ThreadSanitizer (the explorer's threads)"
# Only what the explorer's tests need: its drawing, its window and tamrek-render's zoom view.
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMREK_TSAN=ON \
  -DTAMREK_BENCH=OFF >/dev/null
cmake --build "$root/build-tsan" --target tamrek_picture_tests tamrek_explorer_window_tests \
  tamrek_render_tests tamrek-render
test_home=$(mktemp -d)
# Qt is not built with ThreadSanitizer: its own locks and queues are invisible to it, so the
# allocations, frees and copies Qt makes while it hands work between threads would look like
# races. ignore_noninstrumented_modules leaves out only what ThreadSanitizer's interceptors see
# Qt's own code do; every access made by our code is still checked.
tsan_test() {
  (cd "$root/build-tsan" && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
     -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR HOME="$test_home" QT_QPA_PLATFORM=offscreen \
     TSAN_OPTIONS=halt_on_error=1:ignore_noninstrumented_modules=1 "$@")
}
# The hard sets' test walks the same threads as the one for any number of threads, at many
# times its cost under ThreadSanitizer: it runs in the other builds.
tsan_test tests/picture/tamrek_picture_tests \
  --gtest_filter='ExplorerRender.*:ExplorerSteps.*:CopyMachine.*:-ExplorerRender.HardSetsAreDrawnAtEveryZoomAndStep'
tsan_test tests/canvas/tamrek_explorer_window_tests
tsan_test tests/render/tamrek_render_tests \
  --gtest_filter='RenderFiles.Zoom*:RenderFiles.StepZero*:RenderExplorer.*'
rmdir "$test_home" # fails unless the tests left the home folder empty

echo "== fuzzing the .tmk and .ifs readers for ${fuzz_seconds}s each"
cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DTAMREK_FUZZ=ON -DTAMREK_BENCH=OFF >/dev/null
cmake --build "$root/build-fuzz" --target tamrek_fuzz_reader tamrek_fuzz_ifs_reader
mkdir -p "$root/build-fuzz/corpus" "$root/build-fuzz/ifs_corpus"
"$root/build-fuzz/fuzz/tamrek_fuzz_reader" -max_total_time="$fuzz_seconds" -max_len=4096 \
  "$root/build-fuzz/corpus" "$root/fuzz/corpus" "$root/examples" 2>&1 | tail -n 3
"$root/build-fuzz/fuzz/tamrek_fuzz_ifs_reader" -max_total_time="$fuzz_seconds" -max_len=4096 \
  "$root/build-fuzz/ifs_corpus" "$root/fuzz/ifs_corpus" 2>&1 | tail -n 3

echo "== all tests passed"
