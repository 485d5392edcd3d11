#!/usr/bin/env python3
"""Prints Korvato's start-up and memory figures next to a bare Qt window's, under Xvfb, and the
main window's keystroke latency. Usage: bench/figures.py <build dir> [runs]

Build with -DKORVATO_BENCH=ON first. Start-up is the time from starting the process to its
first window being mapped on the X server (the startup screen for Korvato); peak memory is the
process's VmHWM once its main window is up (for Korvato after the startup screen's wait) and
the peak has stopped growing.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import xsession as xs  # noqa: E402  (the X server and program handle the scripts share)


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def settled_peak_kib(program):
    """VmHWM once it has stopped growing: the same for a second of reads in a row."""
    reads = []

    def steady():
        program.check_alive("while its memory was read")
        reads.append(peak_kib(program.pid))
        return len(reads) > 4 and len(set(reads[-5:])) == 1 and reads[-1]

    return xs.wait_for("the peak memory to settle", steady, timeout=30, interval=0.25)


def measure(binary, xserver, home, has_splash):
    # One program runs at a time; its windows carry its file name as their X class.
    program = xs.Program(binary, xserver, home, path="/usr/bin:/bin")
    start = time.perf_counter()
    program.start()
    try:
        xs.wait_for("a first window", program.visible_windows, timeout=30, interval=0.002)
        first_map = time.perf_counter() - start
        if has_splash:
            program.wait_main_window()
        return first_map, settled_peak_kib(program)
    finally:
        program.stop()


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    korvato = os.path.join(build, "app", "korvato")
    bare = os.path.join(build, "app", "korvato_bare_window")
    for binary in (korvato, bare):
        if not os.access(binary, os.X_OK):
            sys.exit(f"{binary} is missing: build with -DKORVATO_BENCH=ON")
    work = tempfile.mkdtemp(prefix="korvato-figures-")
    with xs.XServer(work) as xserver:
        rows = {}
        # Korvato's main window opens 7 s after its startup screen; the peak is read after it.
        for name, binary, has_splash in (("Korvato", korvato, True),
                                         ("bare QMainWindow", bare, False)):
            results = [measure(binary, xserver, os.path.join(work, "home"), has_splash)
                       for _ in range(runs)]
            rows[name] = (statistics.median(r[0] for r in results) * 1000,
                          statistics.median(r[1] for r in results) / 1024)
        print(f"Start-up and peak memory under Xvfb, median of {runs} runs:")
        print(f"  {'program':<18} {'first window (ms)':>18} {'peak memory (MiB)':>18}")
        for name, (ms, mib) in rows.items():
            print(f"  {name:<18} {ms:>18.1f} {mib:>18.1f}")
        k, b = rows["Korvato"], rows["bare QMainWindow"]
        print(f"  {'ratio':<18} {k[0] / b[0]:>18.2f} {k[1] / b[1]:>18.2f}")
    bench = os.path.join(build, "bench", "bench_mainwindow")
    if os.access(bench, os.X_OK):
        print("\nKeystroke to result in the main window (offscreen):")
        sys.stdout.flush()
        subprocess.run([bench], env={**os.environ, "QT_QPA_PLATFORM": "offscreen"}, check=False)


if __name__ == "__main__":
    main()
