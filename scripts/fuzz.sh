#!/bin/sh
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer and
# runs each for the given number of seconds (default 60), as many at once as there are
# processors, each target on one. A crash, a hang, a leak or a sanitizer report stops the run
# with the input that caused it saved under build/fuzz/.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
# Line tables only (-g1), as in the test builds: a crash's stack still names every line.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DCMAKE_CXX_COMPILER=clang++ -DKORVATO_GUI=OFF -DKORVATO_FUZZ=ON >/dev/null
cmake --build build/fuzz -j"$(nproc)"

# Runs one target; its exit status is the fuzzer's.
run() {
    target="$1"
    name=$(basename "$target")
    corpus="build/fuzz/corpus/$name"
    mkdir -p "$corpus"
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$target" "$corpus" tests/fuzz/seeds -max_total_time="$seconds" -timeout=5 \
        -max_len=65536 -rss_limit_mb=2048 -artifact_prefix="build/fuzz/$name-" -print_final_stats=0 \
        2>"build/fuzz/$name.log"
}

# Reports one finished target: its last line, or on failure the end of its log.
report() {
    name="$1"
    status="$2"
    echo "-- $name for ${seconds}s"
    if [ "$status" -ne 0 ]; then
        tail -40 "build/fuzz/$name.log"
        return 1
    fi
    grep -E '^(Done|#[0-9]+ +DONE)' "build/fuzz/$name.log" | tail -1 || true
}

slots=$(nproc)
pids=""
names=""
failed=0
# Waits for the targets started, in the order they were started, and reports each.
drain() {
    set -- $names
    for pid in $pids; do
        status=0
        wait "$pid" || status=$?
        report "$1" "$status" || failed=1
        shift
    done
    pids=""
    names=""
}
for target in build/fuzz/tests/fuzz/fuzz_*; do
    # Programs only: the build keeps folders of its own (moc's) beside them.
    [ -f "$target" ] && [ -x "$target" ] || continue
    run "$target" &
    pids="$pids $!"
    names="$names $(basename "$target")"
    if [ "$(echo $pids | wc -w)" -ge "$slots" ]; then
        drain
        [ "$failed" -eq 0 ] || exit 1
    fi
done
drain
[ "$failed" -eq 0 ] || exit 1
