#!/bin/sh
# Installs the Debian packages a step needs, and only those missing.
# Usage: deps.sh run|test|profile
# Safe to run again; as root it calls apt-get directly, otherwise through sudo.
set -eu

# Building and running the program (simdjson reads account files as the program writes them,
# RapidJSON reads the others and places their errors, nlohmann's JSON writes them and the
# statements); the CA certificates let it check the ČNB's server.
RUN_PACKAGES="cmake ninja-build g++ pkg-config nlohmann-json3-dev rapidjson-dev libsimdjson-dev qt6-base-dev qt6-base-dev-tools libqt6printsupport6
libgl-dev libegl-dev libvulkan-dev libxkbcommon-dev libx11-dev qt6-qpa-plugins
qt6-translations-l10n fonts-liberation2 xdg-utils cups-client libqrencode-dev libxml2-dev libzip-dev
ca-certificates"
# Testing it as well: GoogleTest, Google Benchmark, clang with libFuzzer and the sanitizers,
# PDF text extraction, the validators of the desktop files, the MIME database's own tool, and
# for the end-to-end run an X server, X tools that type and read the clipboard, a window manager
# with a tool that closes windows through it, a CUPS scheduler with a PDF queue, and for the
# accessibility test a D-Bus session, the accessibility bus and pyatspi, which reads it; zbar's
# reader of QR codes, the XML schema validator and zip for the invoice files; openssl makes the
# certificate of the local HTTPS server the rate download is tested against.
TEST_PACKAGES="clang-format libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev poppler-utils
xvfb xauth x11-utils xdotool xclip imagemagick python3 desktop-file-utils appstream shared-mime-info dpkg-dev
openbox wmctrl cups cups-bsd printer-driver-cups-pdf
at-spi2-core dbus-x11 python3-pyatspi
zbar-tools libxml2-utils zip openssl"

# Profiling the start (bench/profile.py): instruction counts, file look-ups, the heap.
PROFILE_PACKAGES="valgrind strace heaptrack"

case "${1:-run}" in
    run) wanted="$RUN_PACKAGES" ;;
    test) wanted="$RUN_PACKAGES $TEST_PACKAGES" ;;
    profile) wanted="$RUN_PACKAGES $TEST_PACKAGES $PROFILE_PACKAGES" ;;
    *) echo "usage: $0 run|test|profile" >&2; exit 2 ;;
esac

missing=""
for package in $wanted; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
        *"ok installed"*) ;;
        *) missing="$missing $package" ;;
    esac
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "These Debian packages are missing and neither root nor sudo is available:$missing" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
