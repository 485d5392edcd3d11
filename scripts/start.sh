#!/bin/sh
# Builds Korvato and starts it: the first of the two set-up commands in README.md.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVATO_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)"
exec build/release/app/korvato
