#!/usr/bin/env python3
"""Where Korvato's start and memory go, next to the smallest Qt program that shows text (the
yardstick of bench/figures.py), both under Xvfb.
Usage: bench/profile.py <build dir> [view ...] [--before PROGRAM]
(every view when none is named; --before adds another build of Korvato, such as one of main,
to the instruction counts)

Build with -DKORVATO_BENCH=ON first. Needs valgrind, strace and heaptrack (the Debian packages
of those names, installed by `scripts/deps.sh profile`). Each program is started once for each
view and ended when its first window maps, or for the memory views once its main window is up:

  instructions    valgrind --tool=callgrind, instructions executed up to the first map, and
                  where they went: Korvato's main() by its calls, and the parts of Qt and the
                  libraries below it that either program runs; and those of the hand-over to
                  the main window, up to its map
  files           strace -f: files opened (and not found) and other file look-ups up to the
                  first map
  libraries       the shared libraries and Qt plugins mapped at the first map, and the dynamic
                  linker's relocations (LD_DEBUG=statistics)
  heap            heaptrack: the peak heap once the main window is up, by what allocated it
  resident        /proc/<pid>/smaps: resident memory by file once the main window is up, where
                  Korvato holds more than the text window, and more than app/controls_window.cpp,
                  the main window's kinds of Qt controls without Korvato, in the desktop's font
                  and in the layouts' fonts

The figures are counts, not times, so a machine busy with other work does not change them.
"""
import collections
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import xsession as xs  # noqa: E402
import figures  # noqa: E402  (the settled peak, read the same way as for the figures)

# Parts of a start that either program runs, by the function that holds each of them; they
# nest (the font configuration is read inside the first text's layout), so they do not add up.
PARTS = [
    ("dynamic linking before main()", "_dl_start"),
    ("QApplication", "QApplication::QApplication(int&, char**, int)"),
    ("fontconfig: configuration and font list", "QFontconfigDatabase::populateFontDatabase()"),
    ("font files opened", "QFontconfigDatabase::fontEngine(QFontDef const&, void*)"),
    ("text shaping (harfbuzz)", "hb_shape_full"),
    ("icon theme look-ups", "QIconLoader::loadIcon(QString const&) const"),
    ("picture files read (QImageReader)", "QImageReader::format() const"),
    ("libraries and plugins opened after start", "dl_open_worker"),
    ("translations", "QTranslator::load(QString const&, QString const&, QString const&, "
                     "QString const&)"),
    ("first show of the window", "QWidget::setVisible(bool)"),
]

# What allocated the peak heap: the innermost of these frames on each allocation's stack.
HEAP_OWNERS = [
    ("icon theme look-ups", "QIcon::fromTheme"),
    ("fonts (fontconfig, font database)", "QFontDatabase"),
    ("font configuration", "FcInit"),
    ("X connection and screens", "QXcbIntegration"),
    ("startup screen", "Splash::Splash"),
    ("main window", "MainWindow::MainWindow"),
    ("translations", "QTranslator"),
    ("libraries' static data", "_dl_init"),
    ("painting", "QWidgetRepaintManager"),
    ("the text window", "QMainWindow::QMainWindow"),
]


def slug(name):
    """A program's name as a file name: the tools here take no blanks."""
    return name.replace(" ", "-")


def die(message):
    sys.exit(f"profile.py: {message}")


def run_until_mapped(binary, xserver, home, maps=1, wrapper=(), extra_env=None, after=None):
    """Starts the program (under `wrapper`), waits for its `maps`th window to map, runs
    `after(program)` when given, and ends it with SIGTERM, on which valgrind and heaptrack write
    their files."""
    program = xs.Program(binary, xserver, home, path="/usr/bin:/bin", wrapper=wrapper,
                         extra_env=extra_env)
    try:
        with xs.FirstMap(xserver.display) as listener:
            program.start()
            listener.wait(program, timeout=900, count=maps)
        return after(program) if after else None
    finally:
        # The program itself first: strace would detach from it and heaptrack's script would
        # leave it running. valgrind runs it in its own process.
        for pid in processes_running(binary, program.pid) or [program.pid]:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        xs.stop_process(program.process, timeout=120)


def processes_running(binary, root):
    """The processes in the tree under `root` (itself included) that run `binary`."""
    children = collections.defaultdict(list)
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                children[parent].append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    found, queue = [], [root]
    while queue:
        pid = queue.pop()
        queue.extend(children[pid])
        try:
            if os.path.realpath(f"/proc/{pid}/exe") == os.path.realpath(binary):
                found.append(pid)
        except OSError:
            pass
    return found


def callgrind_calls(out_file, caller):
    """The inclusive instructions of each function `caller` calls directly."""
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--tree=calling",
                           "--threshold=100", out_file], capture_output=True,
                          text=True).stdout
    calls, inside = [], False
    for line in text.splitlines():
        if "*  " in line:
            inside = line.split("*  ", 1)[1].split(" [")[0].endswith(caller)
            continue
        if inside and ">   " in line:
            ir = int(line.split()[0].replace(",", ""))
            name = line.split(">   ", 1)[1].rsplit(" (", 1)[0].split(" [")[0]
            calls.append((ir, name))
    return sorted(calls, reverse=True)


def callgrind_inclusive(out_file):
    """Every function's inclusive instructions, by name without the file."""
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100",
                           out_file], capture_output=True, text=True).stdout
    costs = {}
    for line in text.splitlines():
        match = re.match(r"\s*([\d,]+) \([ \d.]+%\)\s+(\S.*?)( \[.*\])?$", line)
        if match and ":" in match.group(2):
            name = match.group(2).split(":", 1)[1]
            costs[name] = max(costs.get(name, 0), int(match.group(1).replace(",", "")))
        elif match and match.group(2) == "PROGRAM TOTALS":
            costs["total"] = int(match.group(1).replace(",", ""))
    return costs


def instructions(programs, xserver, home, work):
    print("== Instructions executed up to the first map (callgrind)")
    costs = {}
    for name, binary, _ in programs:
        out = os.path.join(work, f"{slug(name)}.callgrind")
        run_until_mapped(binary, xserver, home,
                         wrapper=["valgrind", "-q", "--tool=callgrind",
                                  f"--callgrind-out-file={out}"])
        costs[name] = (callgrind_inclusive(out), out)
    names = [p[0] for p in programs]
    yardstick = costs[names[-1]][0]["total"]
    print(f"  {'':<44}" + "".join(f"{n:>16}" for n in names))
    print(f"  {'total':<44}" + "".join(f"{costs[n][0]['total'] / 1e6:>15.1f}M" for n in names))
    print(f"  {'ratio to the ' + names[-1]:<44}" +
          "".join(f"{costs[n][0]['total'] / yardstick:>15.2f}x" for n in names))
    for label, function in PARTS:
        print(f"  {label:<44}" +
              "".join(f"{costs[n][0].get(function, 0) / 1e6:>15.1f}M" for n in names))
    for name in names[:-1]:
        print(f"  {name}'s main(), by its calls (at least 0.5M):")
        for ir, call in callgrind_calls(costs[name][1], ":main"):
            if ir >= 500_000:
                print(f"    {ir / 1e6:>8.1f}M  {call}")
    # The hand-over seven seconds later: the main window loaded and shown. Less work there is
    # the main window on screen sooner after the startup screen's wait.
    print("  the hand-over to the main window (Splash::continueToMainWindow), up to its map:")
    for name, binary, maps in programs:
        if maps < 2:
            continue
        out = os.path.join(work, f"{slug(name)}.main.callgrind")
        run_until_mapped(binary, xserver, home, maps=maps,
                         wrapper=["valgrind", "-q", "--tool=callgrind",
                                  f"--callgrind-out-file={out}"])
        handover = callgrind_inclusive(out).get("Splash::continueToMainWindow()", 0)
        print(f"    {name:<16}{handover / 1e6:>8.1f}M")


def files(programs, xserver, home, work):
    print("\n== File look-ups up to the first map (strace -f)")
    for name, binary, _ in programs:
        out = os.path.join(work, f"{slug(name)}.strace")
        run_until_mapped(binary, xserver, home,
                         wrapper=["strace", "-f", "-qq", "-o", out, "-e",
                                  "trace=openat,open,stat,newfstatat,statx,access,readlink"])
        opened, missing, probes = set(), 0, 0
        with open(out) as trace:
            for line in trace:
                call = re.search(r"(\w+)\((?:AT_FDCWD, )?\"([^\"]*)\"", line)
                if not call:
                    continue
                if call.group(1) in ("openat", "open"):
                    if "ENOENT" in line:
                        missing += 1
                    elif "= -1" not in line:
                        opened.add(call.group(2))
                else:
                    probes += 1
        kinds = collections.Counter()
        for path in opened:
            kinds[path_kind(path)] += 1
        detail = ", ".join(f"{n} {kind}" for kind, n in kinds.most_common())
        print(f"  {name}: {len(opened)} files opened ({detail}); {missing} opens of files "
              f"that are not there; {probes} other look-ups (stat, access, readlink)")


def path_kind(path):
    if "/qt6/plugins/" in path:
        return "Qt plugins"
    if re.search(r"\.so(\.|$)", path):
        return "libraries"
    if "fontconfig" in path or path.startswith("/etc/fonts") or "/fonts/" in path:
        return "fontconfig and fonts"
    if "/icons/" in path or "/pixmaps/" in path:
        return "icon themes"
    if "/translations/" in path or "/locale" in path:
        return "translations and locales"
    return "other"


def libraries(programs, xserver, home, work):
    print("\n== Libraries and plugins mapped at the first map; relocations (LD_DEBUG=statistics)")
    mapped = {}
    for name, binary, _ in programs:
        def read_maps(program):
            with open(f"/proc/{program.pid}/maps") as maps:
                return {line.split()[-1] for line in maps if ".so" in line.split()[-1]}

        mapped[name] = run_until_mapped(binary, xserver, home, after=read_maps)
        prefix = os.path.join(work, f"{slug(name)}.ld")
        run_until_mapped(binary, xserver, home,
                         extra_env={"LD_DEBUG": "statistics", "LD_DEBUG_OUTPUT": prefix})
        relocations = 0
        for log in os.listdir(work):
            if log.startswith(f"{slug(name)}.ld."):
                with open(os.path.join(work, log)) as text:
                    found = re.search(r"number of relocations:\s*(\d+)", text.read())
                    relocations = max(relocations, int(found.group(1)) if found else 0)
        print(f"  {name}: {len(mapped[name])} libraries and plugins, {relocations} "
              "relocations at start")
    names = [p[0] for p in programs]
    extra = sorted(mapped[names[0]] - mapped[names[1]])
    print(f"  mapped by {names[0]} only: " + (", ".join(os.path.basename(p) for p in extra)
                                               or "none"))


def heap(programs, xserver, home, work):
    print("\n== Peak heap once the main window is up (heaptrack)")
    for name, binary, maps in programs:
        out = os.path.join(work, f"{slug(name)}.heaptrack")
        run_until_mapped(binary, xserver, home, maps=maps,
                         wrapper=["heaptrack", "-o", out],
                         after=lambda program: time.sleep(2))  # the main window's first paint
        data = next(os.path.join(work, f) for f in os.listdir(work)
                    if f.startswith(f"{slug(name)}.heaptrack"))
        stacks = os.path.join(work, f"{slug(name)}.stacks")
        summary = subprocess.run(
            ["heaptrack_print", data, "--print-peaks", "0", "--print-allocators", "0",
             "--print-temporary", "0", "--print-leaks", "0", "--flamegraph-cost-type", "peak",
             "-F", stacks], capture_output=True, text=True).stdout
        peak = re.search(r"peak heap memory consumption: (\S+)", summary)
        owners = collections.Counter()
        with open(stacks) as lines:
            for line in lines:
                stack, _, cost = line.rstrip("\n").rpartition(" ")
                owner = next((label for frame in reversed(stack.split(";"))
                              for label, marker in HEAP_OWNERS if marker in frame), "other")
                owners[owner] += int(cost)
        parts = ", ".join(f"{label} {cost / 1024:.0f} KiB" for label, cost in
                          owners.most_common() if cost >= 20 * 1024)
        print(f"  {name}: {peak.group(1) if peak else '?'}B; {parts}")


def resident(programs, xserver, home, work):
    print("\n== Resident memory by file once the main window is up (smaps)")
    rss = {}
    # The main window's kinds of Qt controls without Korvato (app/controls_window.cpp): what is
    # left between it and Korvato is the program's own.
    # And the same in the fonts of Korvato's layouts: what is left between it and Korvato is
    # the program's own beyond what Qt needs to draw those fonts.
    for name, binary in (("Qt controls", "korvato_controls_window"),
                         ("Qt controls in the layouts' fonts", "korvato_controls_window_fonts")):
        path = os.path.join(os.path.dirname(programs[1][1]), binary)
        if os.access(path, os.X_OK):
            programs = programs + [(name, path, 1)]
    for name, binary, maps in programs:
        def read_smaps(program):
            peak = figures.settled_peak_kib(program)
            by_file = collections.Counter()
            current = None
            with open(f"/proc/{program.pid}/smaps") as smaps:
                for line in smaps:
                    fields = line.split()
                    if re.match(r"^[0-9a-f]+-[0-9a-f]+$", fields[0]):
                        current = fields[5] if len(fields) > 5 else "[anonymous]"
                    elif fields[0] == "Rss:":
                        by_file[os.path.basename(current) or current] += int(fields[1])
            return peak, by_file

        rss[name] = run_until_mapped(binary, xserver, home, maps=maps, after=read_smaps)
        print(f"  {name}: VmHWM {rss[name][0] / 1024:.1f} MiB")
    names = [p[0] for p in programs]
    k = rss[names[0]][1]
    for other in names[1:]:
        y = rss[other][1]
        differences = sorted(((k[f] - y[f], f) for f in set(k) | set(y)), reverse=True)
        print(f"  where {names[0]} holds more than {other} (KiB, {names[0]} / {other}):")
        for difference, f in differences:
            if difference >= 32:
                print(f"    {difference:>+6}  {f} ({k[f]} / {y[f]})")
        fewer = [(d, f) for d, f in reversed(differences) if d <= -32]
        if fewer:
            print(f"  and less (KiB):")
            for difference, f in fewer:
                print(f"    {difference:>+6}  {f} ({k[f]} / {y[f]})")


def main():
    views = {view.__name__: view for view in (instructions, files, libraries, heap, resident)}
    args = sys.argv[1:]
    before = None
    if "--before" in args:
        at = args.index("--before")
        before = args[at + 1:at + 2]
        del args[at:at + 2]
    if not args or any(name not in views for name in args[1:]) or before == []:
        die("usage: bench/profile.py <build dir> [view ...] [--before PROGRAM]")
    for tool in ("valgrind", "callgrind_annotate", "strace", "heaptrack", "heaptrack_print"):
        if not shutil.which(tool):
            die(f"{tool} is missing: scripts/deps.sh profile installs it")
    build = args[0]
    programs = [("Korvato", os.path.join(build, "app", "korvato"), 2),
                ("text window", os.path.join(build, "app", "korvato_text_window"), 1)]
    for _, binary, _ in programs:
        if not os.access(binary, os.X_OK):
            die(f"{binary} is missing: build with -DKORVATO_BENCH=ON")
    work = tempfile.mkdtemp(prefix="korvato-profile-")
    home = os.path.join(work, "home")
    os.makedirs(home)
    with xs.XServer(work) as xserver:
        for name in args[1:] or views:
            # Another build of Korvato is compared where a count says what a change did.
            compared = programs
            if before and name == "instructions":
                compared = programs[:1] + [("Korvato before", before[0], 2)] + programs[1:]
            views[name](compared, xserver, home, work)
            sys.stdout.flush()
    print(f"\n(the profiles are in {work})")


if __name__ == "__main__":
    main()
