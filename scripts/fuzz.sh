#!/bin/sh
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer and
# runs each for the given number of seconds (default 60). A crash, a hang, a leak or a
# sanitizer report stops the run with the input that caused it saved under build/fuzz/.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DKORVATO_GUI=OFF -DKORVATO_FUZZ=ON >/dev/null
cmake --build build/fuzz -j"$(nproc)"
for target in build/fuzz/tests/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="build/fuzz/corpus/$name"
    mkdir -p "$corpus"
    echo "-- $name for ${seconds}s"
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$target" "$corpus" tests/fuzz/seeds -max_total_time="$seconds" -timeout=5 \
        -max_len=65536 -rss_limit_mb=2048 -artifact_prefix="build/fuzz/$name-" -print_final_stats=0 \
        2>"build/fuzz/$name.log" || { tail -40 "build/fuzz/$name.log"; exit 1; }
    grep -E '^(Done|#[0-9]+ +DONE)' "build/fuzz/$name.log" | tail -1 || true
done
