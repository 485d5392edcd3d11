#!/usr/bin/env python3
"""Prints Korvato's start and peak memory next to the smallest Qt program that shows text, both
under Xvfb, and the main window's keystroke latency.
Usage: bench/figures.py <build dir> [rounds] [--before PROGRAM] [--first-window]
(9 rounds by default, at least 7 for a figure; --before adds another build of Korvato, such
as one of main, to the rounds, for a comparison in one go; --first-window times the first
window alone, without waiting seven seconds for Korvato's main window, so that many more
rounds fit in the time: a single start spreads by tens of milliseconds with the machine's load)

Build with -DKORVATO_BENCH=ON first. The yardstick is app/text_window.cpp, built in the same
tree: a QMainWindow whose central widget is one label with a Czech text. Beside it runs
app/controls_window.cpp ("Qt controls"): the kinds of Qt controls the main window is made of
and nothing of Korvato, which shows what Qt itself asks for such a window; and the same window
in the fonts of Korvato's layouts ("Qt controls, layouts' fonts"), which adds what Qt needs to
draw those fonts.

First window: from starting the process to the X server's MapNotify for its first window (the
startup screen for Korvato), received by a client listening on the root window (FirstMap in
tests/e2e/xsession.py), so no polling delay is added to either program. Peak memory: the
process's VmHWM once its main window is up (for Korvato after the startup screen's wait) and
the peak has stopped growing. (The main window's own time is not timed here: it opens at the
startup screen's seven seconds; bench/profile.py counts the instructions of the hand-over
instead.)

The programs run in turn, one at a time, in rounds that each start with another of them, so
that a machine busy with other work slows all alike. Printed are the medians with the lowest
and highest run, and the ratio of the medians with the lowest and highest ratio within a
round.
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


def measure(binary, xserver, home, has_splash, peak=True):
    """One start: (ms to the first window, peak KiB once the main window is up, or None when
    `peak` is false)."""
    # One program runs at a time; its windows carry its file name as their X class.
    program = xs.Program(binary, xserver, home, path="/usr/bin:/bin")
    try:
        with xs.FirstMap(xserver.display) as listener:
            start = time.perf_counter()
            program.start()
            mapped, _ = listener.wait(program)
        if not peak:
            return (mapped - start) * 1000, None
        if has_splash:
            program.wait_main_window()
        return (mapped - start) * 1000, settled_peak_kib(program)
    finally:
        program.stop()


def spread(values, unit, digits):
    return (f"{statistics.median(values):.{digits}f} {unit} "
            f"({min(values):.{digits}f}-{max(values):.{digits}f})")


def main():
    args = sys.argv[1:]
    peak = "--first-window" not in args
    args = [a for a in args if a != "--first-window"]
    before = None
    if "--before" in args:
        at = args.index("--before")
        before = args[at + 1]
        del args[at:at + 2]
    if not args:
        sys.exit(__doc__)
    build = args[0]
    rounds = int(args[1]) if len(args) > 1 else 9
    korvato = os.path.join(build, "app", "korvato")
    yardstick = os.path.join(build, "app", "korvato_text_window")
    controls = os.path.join(build, "app", "korvato_controls_window")
    controls_fonts = os.path.join(build, "app", "korvato_controls_window_fonts")
    programs = [("Korvato", korvato, True), ("Qt controls", controls, False),
                ("Qt controls, layouts' fonts", controls_fonts, False),
                ("text window", yardstick, False)]
    if before:
        programs.insert(1, ("Korvato before", before, True))
    for _, binary, _ in programs:
        if not os.access(binary, os.X_OK):
            sys.exit(f"{binary} is missing: build with -DKORVATO_BENCH=ON")
    work = tempfile.mkdtemp(prefix="korvato-figures-")
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)
    runs = {name: [] for name, _, _ in programs}
    with xs.XServer(work) as xserver:
        # One start of each before counting: the first start of a program after a build reads
        # its files from disk, which no later start and no user's second start does.
        for _, binary, has_splash in programs:
            measure(binary, xserver, home, has_splash, peak)
        for round_ in range(rounds):
            # Each round starts with another program, so none is always first or last.
            shift = round_ % len(programs)
            for name, binary, has_splash in programs[shift:] + programs[:shift]:
                runs[name].append(measure(binary, xserver, home, has_splash, peak))
    measures = (("first window", 0), ("peak memory", 1)) if peak else (("first window", 0),)
    print(f"{'Start and peak memory' if peak else 'Start'} under Xvfb, median of {rounds} "
          "alternating runs each (lowest-highest):")
    print(f"  {'program':<28} {'first window':>26}" +
          (f" {'peak memory (VmHWM)':>28}" if peak else ""))
    for name, results in runs.items():
        print(f"  {name:<28} {spread([r[0] for r in results], 'ms', 1):>26}" +
              (f" {spread([r[1] / 1024 for r in results], 'MiB', 1):>28}" if peak else ""))
    y = runs["text window"]
    for name in runs:
        if name == "text window":
            continue
        k = runs[name]
        for what, index in measures:
            medians = (statistics.median(r[index] for r in k) /
                       statistics.median(r[index] for r in y))
            within = [a[index] / b[index] for a, b in zip(k, y)]
            print(f"  {name} / text window, {what:<13} {medians:.2f}x  (within a round: median "
                  f"{statistics.median(within):.2f}x, {min(within):.2f}-{max(within):.2f}x)")
    if not peak:
        return
    bench = os.path.join(build, "bench", "bench_mainwindow")
    if os.access(bench, os.X_OK):
        print("\nKeystroke to result in the main window (offscreen):")
        sys.stdout.flush()
        subprocess.run([bench], env={**os.environ, "QT_QPA_PLATFORM": "offscreen"}, check=False)


if __name__ == "__main__":
    main()
