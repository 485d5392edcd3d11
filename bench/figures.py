#!/usr/bin/env python3
"""Prints Korvato's start-up and memory figures next to a bare Qt window's, under Xvfb, and the
main window's keystroke latency. Usage: bench/figures.py <build dir> [runs]

Build with -DKORVATO_BENCH=ON first. Start-up is the time from starting the process to its
first window being mapped on the X server (the startup screen for Korvato); peak memory is the
process's VmHWM once its main window is up (for Korvato after the startup screen's wait).
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import e2e  # noqa: E402  (the Xvfb and window helpers of the end-to-end test)


def visible_windows(display, binary):
    # One program runs at a time; its windows carry its file name as their X class.
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", os.path.basename(binary)],
                         capture_output=True, text=True, env={**os.environ, "DISPLAY": display})
    return out.stdout.split()


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def measure(binary, display, home, settle):
    env = {"HOME": home, "LANG": "cs_CZ.UTF-8", "DISPLAY": display, "PATH": "/usr/bin:/bin",
           "XDG_RUNTIME_DIR": os.path.join(home, "runtime")}
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    start = time.perf_counter()
    process = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        e2e.wait_for("a first window", lambda: visible_windows(display, binary),
                     timeout=30, interval=0.002)
        first_map = time.perf_counter() - start
        time.sleep(settle)  # let the program reach its working state before reading the peak
        return first_map, peak_kib(process.pid)
    finally:
        e2e.stop_process(process)


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    korvato = os.path.join(build, "app", "korvato")
    bare = os.path.join(build, "app", "korvato_bare_window")
    for binary in (korvato, bare):
        if not os.access(binary, os.X_OK):
            sys.exit(f"{binary} is missing: build with -DKORVATO_BENCH=ON")
    work = tempfile.mkdtemp(prefix="korvato-figures-")
    xvfb = e2e.Xvfb(work)
    xvfb.start()
    try:
        rows = {}
        # Korvato's main window opens 7 s after its startup screen; the peak is read after it.
        for name, binary, settle in (("Korvato", korvato, 8.5), ("bare QMainWindow", bare, 1.0)):
            results = [measure(binary, xvfb.display, os.path.join(work, "home"), settle)
                       for _ in range(runs)]
            rows[name] = (statistics.median(r[0] for r in results) * 1000,
                          statistics.median(r[1] for r in results) / 1024)
        print(f"Start-up and peak memory under Xvfb, median of {runs} runs:")
        print(f"  {'program':<18} {'first window (ms)':>18} {'peak memory (MiB)':>18}")
        for name, (ms, mib) in rows.items():
            print(f"  {name:<18} {ms:>18.1f} {mib:>18.1f}")
        k, b = rows["Korvato"], rows["bare QMainWindow"]
        print(f"  {'ratio':<18} {k[0] / b[0]:>18.2f} {k[1] / b[1]:>18.2f}")
    finally:
        xvfb.stop()
    bench = os.path.join(build, "bench", "bench_mainwindow")
    if os.access(bench, os.X_OK):
        print("\nKeystroke to result in the main window (offscreen):")
        sys.stdout.flush()
        subprocess.run([bench], env={**os.environ, "QT_QPA_PLATFORM": "offscreen"}, check=False)


if __name__ == "__main__":
    main()
