#!/bin/sh
# Applies .clang-format to every C++ source of the project; with --check, changes nothing and
# fails when a source is not formatted.
set -eu
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    # shellcheck disable=SC2086
    exec clang-format --dry-run --Werror $files
fi
# shellcheck disable=SC2086
clang-format -i $files
