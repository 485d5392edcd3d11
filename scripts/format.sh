#!/bin/sh
# Applies .clang-format to every C++ source of the project.
set -eu
cd "$(dirname "$0")/.."
find core platform dialogs ordering output mainwindow app tests bench \
    \( -name '*.cpp' -o -name '*.h' \) -print 2>/dev/null | xargs -r clang-format -i
