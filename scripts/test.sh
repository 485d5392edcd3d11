#!/bin/sh
# Builds Korvato and runs every test: the second of the two set-up commands in README.md.
#   0. the C++ sources formatted as .clang-format says;
#   1. the unit and window tests, the benchmarks built once, and the installed program end to
#      end on Xvfb and a CUPS PDF queue (tests/e2e/e2e.py);
#   2. the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. each libFuzzer target for FUZZ_SECONDS (20 by default).
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)

echo "== formatting"
# Every C++ source as .clang-format writes it; scripts/format.sh applies it.
scripts/format.sh --check

# The test builds keep line tables only (-g1): enough for every backtrace, sanitizer report and
# profile, and a third less time to compile than full debug information, with a quarter of the
# objects to link.
echo "== tests"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVATO_BENCH=ON \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build/test -j"$jobs"
ctest --test-dir build/test -j"$jobs" --output-on-failure --timeout 300

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVATO_SANITIZE=ON -DKORVATO_E2E=OFF \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
cmake --build build/asan -j"$jobs"
# Qt's font and plugin caches live as long as the process; leaks are checked in the core's
# own tests below, where every allocation is the program's.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan -j"$jobs" --output-on-failure --timeout 600
ASAN_OPTIONS=detect_leaks=1 build/asan/tests/core_tests --gtest_brief=1

echo "== fuzzing"
scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
echo "== all tests passed"
