"""Korvato on a real X server, for the scripts that drive it from outside: the end-to-end test
(tests/e2e/e2e.py), the screenshots (scripts/screenshots.py) and the start-up figures
(bench/figures.py). It holds the X server, an optional window manager, the program handle, the
window lookup and the polling, and a listener that learns of a first window from the X server's
own event (`FirstMap`, for timing); what each script does with them stays in the script.

    with XServer() as x:                      # Xvfb on a display it picks itself
        program = Program(binary, x, home)    # stdout and stderr go to a file in `home`
        program.start()
        main = program.wait_main_window()     # after the startup screen
        program.keys("alt+p", "n")
        dialog = program.wait_window(SETTINGS)
        program.stop()                        # ends this process, and only this one

Every wait polls for a visible state with a bound and says what it waited for when the bound
passes (`wait_for`); nothing sleeps a fixed time before a check.
"""
import ctypes
import os
import select
import subprocess
import tempfile
import time

# Korvato's window titles that more than one script looks for. The startup screen carries the
# program's name as its X title too; `Program.windows` tells them apart by the window type.
MAIN = "Korvato"
SETTINGS = "Nastavení "
WIZARD = "Průvodce objednávkou"
ORDER_FORM = "Objednávka programu"
HELP = "Nápověda pro Korvato"
ABOUT = "O programu Korvato"

SPLASH_TYPE = "_NET_WM_WINDOW_TYPE_SPLASH"


class Failure(Exception):
    pass


def log(message):
    print(message, flush=True)


def run(args, check=True, **kwargs):
    return subprocess.run(args, check=check, text=True, capture_output=True, **kwargs)


def stop_process(process, timeout=10):
    """Asks a process to end, and ends it when it does not."""
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def wait_for(what, predicate, timeout=20.0, interval=0.1, show=None):
    """Polls `predicate` until it gives a true value and returns that value. After `timeout`
    seconds it raises Failure naming `what`, and what `show()` gives instead when set."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            seen = f"; instead: {show()!r}" if show else ""
            raise Failure(f"timed out after {timeout:g} s waiting for {what}{seen}")
        time.sleep(interval)


def _tail(path, limit=3000):
    try:
        with open(path, "rb") as f:
            f.seek(0, os.SEEK_END)
            f.seek(max(0, f.tell() - limit))
            return f.read().decode("utf-8", "replace")
    except OSError as error:
        return f"({error})"


class XServer:
    """An Xvfb that picks a free display itself. Programs started on it register here, so that
    whoever owns the server can stop them one by one (`stop_programs`)."""

    def __init__(self, shots=None, screen="1280x1024x24"):
        self.shots = shots or tempfile.gettempdir()
        self.screen = screen
        self.display = None
        self.process = None
        self.window_manager = None
        self.programs = []
        self._log = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        # Xvfb writes its display number once it accepts clients, so neither a stale lock nor a
        # slow start can race the scripts. Without -noreset it resets whenever its last client
        # leaves, and a program started then cannot connect.
        self._log = tempfile.NamedTemporaryFile(prefix="xvfb-", suffix=".log", delete=False)
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", self.screen,
             "-nolisten", "tcp"],
            stdout=self._log, stderr=subprocess.STDOUT, pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        try:
            deadline = time.monotonic() + 30
            while not number.endswith(b"\n"):
                chunk = os.read(read_end, 16)  # ends with EOF when Xvfb exits
                if not chunk or time.monotonic() > deadline:
                    raise Failure(f"the X server did not start: {_tail(self._log.name)}")
                number += chunk
        finally:
            os.close(read_end)
        self.display = f":{number.decode().strip()}"
        log(f"Xvfb on {self.display}")

    def stop(self):
        self.stop_programs()
        if self.window_manager:
            self.window_manager.stop()
        stop_process(self.process, 5)
        if self._log:
            self._log.close()
            os.unlink(self._log.name)
            self._log = None

    def stop_programs(self, show_output=False):
        """Stops every program started on this server since the last call, each by its own
        handle; with `show_output`, prints what each wrote to stdout and stderr."""
        programs, self.programs = self.programs, []
        for program in programs:
            if show_output:
                log(program.describe())
            program.stop()

    def env(self):
        return {"DISPLAY": self.display}

    def tool(self, *args, check=False):
        """Runs an X client (xdotool, xprop, wmctrl, ...) on this display."""
        return run(list(args), check=check, env={**os.environ, **self.env()})

    def screenshot(self, name, window="root"):
        """Saves the screen, or one window, as <shots>/<name>.png and returns the path."""
        os.makedirs(self.shots, exist_ok=True)
        path = os.path.join(self.shots, f"{name}.png")
        run(["import", "-display", self.display, "-window", window, path], check=False)
        return path

    def allowed_actions(self, window):
        """What the window manager lets the user do with a window (_NET_WM_ALLOWED_ACTIONS)."""
        out = self.tool("xprop", "-id", str(window), "_NET_WM_ALLOWED_ACTIONS").stdout
        return [a.strip() for a in out.split("=", 1)[1].split(",")] if "=" in out else []

    def send_close_request(self, window):
        """Sends a window the WM_DELETE_WINDOW message, the request a window manager sends when
        the user closes the window (close button, Alt+F4, wmctrl -c)."""
        send_close_request(self.display, int(window))

    def stacking(self):
        """The managed windows from bottom to top, as the window manager stacks them."""
        out = self.tool("xprop", "-root", "_NET_CLIENT_LIST_STACKING").stdout
        if "#" not in out:
            raise Failure(f"no stacking order on the root window: {out.strip()!r}")
        return [int(w, 16) for w in out.split("#", 1)[1].replace(",", " ").split()]


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def send_close_request(display, window):
    """WM_DELETE_WINDOW to `window` on `display`, through Xlib: no command-line X tool of
    Debian 12 sends it (xdotool 3.2016 has no windowclose, wmctrl asks the window manager)."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(_XEvent)]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    # A window gone meanwhile must not end this script: Xlib's own error handler exits.
    handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
    xlib.XSetErrorHandler.restype = ctypes.c_void_p
    xlib.XSetErrorHandler.argtypes = [ctypes.c_void_p]
    previous = xlib.XSetErrorHandler(ctypes.cast(handler, ctypes.c_void_p))
    connection = None
    try:
        connection = xlib.XOpenDisplay(display.encode())
        if not connection:
            raise Failure(f"cannot open the X display {display}")
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        if not xlib.XSendEvent(connection, window, 0, 0, ctypes.byref(event)):
            raise Failure(f"could not send WM_DELETE_WINDOW to window {window}")
        xlib.XSync(connection, 0)
    finally:
        if connection:
            xlib.XCloseDisplay(connection)
        xlib.XSetErrorHandler(previous)


class _XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]


class _XMapEventUnion(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", _XMapEvent), ("pad", ctypes.c_long * 24)]


class _XClassHint(ctypes.Structure):
    # Pointers, not c_char_p: Xlib allocated the strings, and they go back to XFree.
    _fields_ = [("res_name", ctypes.c_void_p), ("res_class", ctypes.c_void_p)]


class FirstMap:
    """Listens on a display's root window for top-level windows being mapped, and tells when
    the first window of a program came on screen. It waits on the X connection (and on the
    program's process) with select(), so it learns of the map when the X server sends the
    MapNotify event, with nothing polled in between. Open it before the program starts:

        with FirstMap(x.display) as listener:
            start = time.perf_counter(); program.start()
            mapped_at, window = listener.wait(program)   # mapped_at - start: time to first map
    """

    _SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
    _MAP_NOTIFY = 19

    def __init__(self, display):
        self.display = display
        self._xlib = None
        self._connection = None
        self._handler = None
        self._previous_handler = None

    def __enter__(self):
        xlib = ctypes.CDLL("libX11.so.6")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
        xlib.XPending.argtypes = [ctypes.c_void_p]
        xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XMapEventUnion)]
        xlib.XGetClassHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                       ctypes.POINTER(_XClassHint)]
        xlib.XFree.argtypes = [ctypes.c_void_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        xlib.XSetErrorHandler.restype = ctypes.c_void_p
        xlib.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        self._xlib = xlib
        # A window gone before its class is read must not end this script: Xlib's own error
        # handler exits.
        self._handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
            lambda d, e: 0)
        self._previous_handler = xlib.XSetErrorHandler(
            ctypes.cast(self._handler, ctypes.c_void_p))
        self._connection = xlib.XOpenDisplay(self.display.encode())
        if not self._connection:
            self.__exit__()
            raise Failure(f"cannot open the X display {self.display}")
        root = xlib.XDefaultRootWindow(self._connection)
        xlib.XSelectInput(self._connection, root, self._SUBSTRUCTURE_NOTIFY_MASK)
        # Once the server has the selection, no map that follows can be missed.
        xlib.XSync(self._connection, 0)
        return self

    def __exit__(self, *exc):
        if self._connection:
            self._xlib.XCloseDisplay(self._connection)
            self._connection = None
        if self._xlib:
            self._xlib.XSetErrorHandler(self._previous_handler)

    def _x_class(self, window):
        """The window's WM_CLASS as (instance, class), empty when it has none (or is gone)."""
        hint = _XClassHint()
        if not self._xlib.XGetClassHint(self._connection, window, ctypes.byref(hint)):
            return ("", "")
        pointers = (hint.res_name, hint.res_class)
        names = tuple((ctypes.cast(p, ctypes.c_char_p).value or b"").decode("utf-8", "replace")
                      if p else "" for p in pointers)
        for pointer in pointers:
            if pointer:
                self._xlib.XFree(pointer)
        return names

    def wait(self, program, timeout=30.0, count=1):
        """Blocks until a window of `program` (by its X class, as `Program.windows` finds them)
        is mapped, or the `count`th one; returns the time.perf_counter() at which the event
        arrived, and the window. Fails when the program ends first or `timeout` seconds pass."""
        wanted = program.x_class.lower()
        deadline = time.perf_counter() + timeout
        process_ended = os.pidfd_open(program.pid)
        try:
            x_events = self._xlib.XConnectionNumber(self._connection)
            event = _XMapEventUnion()
            while True:
                # XPending reads what the server has sent; it does not wait.
                while self._xlib.XPending(self._connection):
                    self._xlib.XNextEvent(self._connection, ctypes.byref(event))
                    if event.type != self._MAP_NOTIFY:
                        continue
                    arrived = time.perf_counter()
                    window = event.xmap.window
                    if wanted in (name.lower() for name in self._x_class(window)):
                        count -= 1
                        if count == 0:
                            return arrived, window
                remaining = deadline - time.perf_counter()
                if remaining <= 0:
                    raise Failure(f"no window of {program.x_class} was mapped in {timeout:g} s")
                ready, _, _ = select.select([x_events, process_ended], [], [], remaining)
                if process_ended in ready and x_events not in ready:
                    program.check_alive("before its first window was mapped")
        finally:
            os.close(process_ended)


class WindowManager:
    """openbox on an XServer, from start until stop. While it runs, programs on that server
    are focused through it, as a user's click would."""

    def __init__(self, xserver, home):
        self.xserver = xserver
        self.home = home
        self.process = None
        self.log_path = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        os.makedirs(self.home, exist_ok=True)
        self.log_path = os.path.join(self.home, "openbox.log")
        env = {**os.environ, **self.xserver.env(), "HOME": self.home}
        with open(self.log_path, "wb") as out:
            self.process = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                            stdout=out, stderr=subprocess.STDOUT)

        def managing():
            if self.process.poll() is not None:
                raise Failure(f"openbox ended with {self.process.returncode}: "
                              f"{_tail(self.log_path)}")
            return "Openbox" in self.xserver.tool("wmctrl", "-m").stdout

        wait_for("openbox to manage the screen", managing, timeout=20)
        self.xserver.window_manager = self
        log("openbox manages the screen")

    def stop(self):
        if self.xserver.window_manager is self:
            self.xserver.window_manager = None
        stop_process(self.process, 5)

    def close(self, window):
        """Asks the window manager to close a window, as its close button or Alt+F4 does."""
        result = self.xserver.tool("wmctrl", "-i", "-c", hex(int(window)))
        if result.returncode != 0:
            raise Failure(f"wmctrl could not close window {window}: {result.stderr.strip()}")


class Program:
    """One process of a program, driven from outside with xdotool and xclip. Its windows are
    those of its X class, the file name of the program; its stdout and stderr go to a file in
    `home`, shown by `describe` and in every failure that says the program ended."""

    def __init__(self, binary, xserver, home, extra_env=None, path=None, wrapper=()):
        self.binary = binary
        # A command the program runs under (a profiler), given as a list of arguments.
        self.wrapper = list(wrapper)
        self.xserver = xserver
        self.home = home
        self.x_class = os.path.basename(binary)
        self.env = {
            "HOME": home,
            "LANG": "cs_CZ.UTF-8",
            "PATH": path or os.environ.get("PATH", "/usr/bin:/bin"),
            "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
            "QT_QPA_PLATFORM": "xcb",
        }
        self.env.update(extra_env or {})
        self.process = None
        self.output_path = None

    # The process.

    def start(self, args=()):
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        fd, self.output_path = tempfile.mkstemp(prefix=f"{self.x_class}-", suffix=".out",
                                                dir=self.home)
        with os.fdopen(fd, "wb") as out:
            # A file, not a pipe: a pipe nobody reads fills up and blocks the program.
            self.process = subprocess.Popen([*self.wrapper, self.binary, *args],
                                            env={**self.env, **self.xserver.env()},
                                            stdin=subprocess.DEVNULL, stdout=out,
                                            stderr=subprocess.STDOUT)
        self.xserver.programs.append(self)

    @property
    def pid(self):
        return self.process.pid

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def stop(self):
        stop_process(self.process)

    def output(self):
        return _tail(self.output_path) if self.output_path else ""

    def describe(self):
        if self.process is None:
            return f"{self.binary}: not started"
        state = "running" if self.alive() else f"ended with {self.process.returncode}"
        return f"{self.binary} (pid {self.pid}, {state}), output:\n{self.output() or '(none)'}"

    def check_alive(self, doing):
        if not self.alive():
            raise Failure(f"the program ended with {self.process.returncode} {doing}; "
                          f"output:\n{self.output()}")

    def wait_end(self, what, timeout=10):
        """Waits for the process to end by itself and returns its exit code."""
        wait_for(what, lambda: not self.alive(), timeout=timeout,
                 show=lambda: f"still running with {self.visible_titles()}")
        return self.process.returncode

    # The windows.

    def xdotool(self, *args, check=True):
        return self.xserver.tool("xdotool", *args, check=check)

    def visible_windows(self):
        """Every mapped window of the program, as decimal ids."""
        out = self.xdotool("search", "--onlyvisible", "--class", self.x_class, check=False)
        return out.stdout.split()

    def title(self, window):
        return self.xdotool("getwindowname", window, check=False).stdout.rstrip("\n")

    def is_splash(self, window):
        out = self.xserver.tool("xprop", "-id", window, "_NET_WM_WINDOW_TYPE").stdout
        return SPLASH_TYPE in out

    def windows(self, title=None, splash=False):
        """Visible windows titled exactly `title` (any title when None); the startup screen only
        with splash=True, every kind with splash=None."""
        found = []
        for window in self.visible_windows():
            if title is not None and self.title(window) != title:
                continue
            if splash is not None and self.is_splash(window) != splash:
                continue
            found.append(window)
        return found

    def visible_titles(self):
        return [self.title(w) for w in self.visible_windows()]

    def wait_window(self, title, timeout=20, splash=False):
        def shown():
            self.check_alive(f'while waiting for a window named "{title}"')
            return self.windows(title, splash)

        return wait_for(f'a window named "{title}"', shown, timeout,
                        show=self.visible_titles)[0]

    def wait_no_window(self, title, timeout=20):
        wait_for(f'no window named "{title}"', lambda: not self.windows(title), timeout,
                 show=self.visible_titles)

    def wait_main_window(self, timeout=30):
        """Korvato's main window, once the startup screen has made way for it."""
        def ready():
            self.check_alive("before its main window showed")
            return not self.windows(MAIN, splash=True) and self.windows(MAIN)

        return wait_for("the main window after the startup screen", ready, timeout,
                        show=self.visible_titles)[0]

    # Input.

    def focus(self, window):
        if self.xserver.window_manager:
            # Through the window manager, which would undo a focus set behind its back.
            self.xdotool("windowactivate", "--sync", window)
        else:
            # No window manager: give the window the X input focus directly.
            self.xdotool("windowfocus", "--sync", window)

    def keys(self, *keys):
        # Typed at a user's pace: each key has 150 ms for its effect (a menu opening, the focus
        # moving) before the next one arrives.
        self.xdotool("key", "--delay", "150", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)

    def click(self, window, x, y):
        """Clicks at a place of the window's client area, in pixels."""
        self.xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")

    def clipboard(self):
        # Read as bytes: text mode would turn the summary's CR LF into LF.
        out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], check=False,
                             capture_output=True, env={**os.environ, **self.xserver.env()}).stdout
        return out.decode("utf-8", "replace")

    def set_clipboard(self, text):
        """Puts `text` on the clipboard from outside; xclip serves it until a program takes
        the clipboard over, and then ends."""
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text.encode(),
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env={**os.environ, **self.xserver.env()})
        wait_for("the clipboard to hold the text put there", lambda: self.clipboard() == text,
                 timeout=5, show=self.clipboard)
