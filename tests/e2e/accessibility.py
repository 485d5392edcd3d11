#!/usr/bin/env python3
"""Korvato as a screen reader meets it: the installed program on Xvfb with a D-Bus session and
the accessibility bus, its tree read with pyatspi, the library screen readers use.
Usage: accessibility.py <build dir> <source dir>

Every window, the dialogs opened from the menu by the keyboard: the role and name of each
control a user can reach, nothing hidden and no decoration in the tree, the main window's tab
order read by name, and a new penalty read from the result's name (and announced by a name
change) after an amount and a rate were typed; the account window under openbox, its tables'
headers and cells read, a new total announced, and the access keys of its menus, fields and
letter dialog. What a screen reader hears is printed.
"""
import json
import os
import shutil
import signal
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402
from xsession import ABOUT, HELP, MAIN, ORDER_FORM, SETTINGS, WIZARD, Failure, log, run, wait_for  # noqa: E402

NBSP = "\u00a0"

# The roles of what a user can reach and work; anything else is read, not worked.
CONTROLS = {"push button", "toggle button", "check box", "radio button", "text", "password text",
            "spin button", "combo box", "link", "page tab", "list", "tree", "tree table",
            "table", "slider"}


class Session:
    """A D-Bus session bus; the accessibility bus and its registry start on it on demand."""

    def __init__(self, home, display):
        self.env = {**os.environ, "HOME": home, "DISPLAY": display,
                    "XDG_RUNTIME_DIR": os.path.join(home, "runtime")}
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        self.pid = None

    def start(self):
        out = run(["dbus-launch", "--sh-syntax"], env=self.env).stdout
        for line in out.splitlines():
            key, _, value = line.partition("=")
            value = value.rstrip(";").strip("'")
            if key == "DBUS_SESSION_BUS_ADDRESS":
                self.env[key] = value
            elif key == "DBUS_SESSION_BUS_PID":
                self.pid = int(value)
        check(self.pid and "DBUS_SESSION_BUS_ADDRESS" in self.env, f"no D-Bus session: {out}")
        log(f"D-Bus session {self.env['DBUS_SESSION_BUS_ADDRESS']}")

    def stop(self):
        # The accessibility bus and its registry, started on demand by this bus, end with it.
        if self.pid:
            try:
                os.kill(self.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            self.pid = None


def check(condition, message):
    if not condition:
        raise Failure(message)


def walk(node, depth=0):
    """Every object under `node`, with its depth."""
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def has(node, state):
    return node.getState().contains(state)


class Reader:
    """What a screen reader sees of the program, read through pyatspi."""

    def __init__(self, pyatspi):
        self.pyatspi = pyatspi
        self.name_changes = []
        pyatspi.Registry.registerEventListener(self._on_name_change,
                                               "object:property-change:accessible-name")

    def _on_name_change(self, event):
        try:
            self.name_changes.append((event.source.getRoleName(), event.source.name))
        except Exception:  # an object gone by the time the event is read
            pass

    def pump(self):
        """Delivers the events that have arrived."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def app(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "Korvato":
                return app
        return None

    def windows(self):
        app = self.app()
        if app is None:
            return []
        return [app.getChildAtIndex(i) for i in range(app.childCount)
                if app.getChildAtIndex(i) is not None]

    def window(self, name, timeout=20):
        def showing():
            self.pump()
            for window in self.windows():
                if window.name == name and has(window, self.pyatspi.STATE_SHOWING):
                    return window
            return None
        return wait_for(f'the window "{name}" in the accessibility tree', showing, timeout,
                        show=lambda: [w.name for w in self.windows()])

    def focused(self):
        for window in self.windows():
            for node, _ in walk(window):
                if has(node, self.pyatspi.STATE_FOCUSED):
                    return node
        return None

    def showing(self, window):
        """What a screen reader meets in the window: the objects shown, with their depth;
        popup menus and lists that are not open are no part of it."""
        seen = []
        stack = [(window, 0)]
        while stack:
            node, depth = stack.pop()
            if not has(node, self.pyatspi.STATE_SHOWING) and depth > 0:
                continue
            seen.append((node, depth))
            children = [node.getChildAtIndex(i) for i in range(node.childCount)]
            stack.extend((c, depth + 1) for c in reversed(children) if c is not None)
        return seen


def listing(reader, window):
    lines = []
    for node, depth in reader.showing(window):
        text = f"{'  ' * depth}{node.getRoleName()} \"{node.name}\""
        if node.description and node.description != node.name:
            text += f" ({node.description})"
        if not has(node, reader.pyatspi.STATE_ENABLED) and node.getRoleName() in CONTROLS:
            text += " [disabled]"
        lines.append(text)
    return "\n".join(lines)


def controls(reader, window):
    """(role, name) of every control shown in the window, in tree order."""
    return [(node.getRoleName(), node.name) for node, _ in reader.showing(window)
            if node.getRoleName() in CONTROLS]


def expect_controls(reader, window, expected, what):
    """The window's controls are exactly `expected`, each named; a missing, extra or unnamed
    one fails with the window's listing."""
    found = controls(reader, window)
    unnamed = [role for role, name in found if not name.strip()]
    missing = [c for c in expected if c not in found]
    extra = [c for c in found if c not in expected]
    if unnamed or missing or extra:
        raise Failure(f"{what}: unnamed {unnamed}, missing {missing}, not expected {extra}\n"
                      f"{listing(reader, window)}")


def nothing_hidden(reader, window, what):
    """No control that stays hidden while the frame around it shows (the main window's
    Command4), and no decoration line inside a frame. A wizard page that is not on show is
    hidden as a whole, and a screen reader passes it by as not showing."""
    showing = reader.pyatspi.STATE_SHOWING
    for node, _ in walk(window):
        role = node.getRoleName()
        parent = node.parent
        in_frame = parent is not None and parent.getRoleName() == "panel"
        if role in CONTROLS and in_frame and has(parent, showing) and not has(node, showing):
            raise Failure(f"{what}: a hidden {role} \"{node.name}\" is in the tree")
        if role in ("separator", "frame") and in_frame:
            raise Failure(f"{what}: a line ({role}) inside the frame \"{parent.name}\"")


def by_name(reader, window, role, name):
    for node, _ in walk(window):
        if node.getRoleName() == role and node.name == name:
            return node
    raise Failure(f'no {role} "{name}" in the window\n{listing(reader, window)}')


def press(node):
    """Presses a control through its accessible action, as a screen reader's user can."""
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click"):
            action.doAction(i)
            return
    raise Failure(f'"{node.name}" offers no press action')


def show(title, text):
    log(f"--- {title}\n{text}")


MAIN_CONTROLS = [
    ("spin button", "Zadejte datum splatnosti faktury"),
    ("spin button", "Zadejte datum, ke kterému počítáte penále"),
    ("text", "Dlužná částka"),
    ("combo box", "Jednotka sazby"),
    ("text", "Jednotka sazby"),
    ("text", "Úroková sazba"),
    ("push button", "Nové zadání"),
    ("push button", "Kopírovat pro úpravy"),
    ("push button", "Tisk na tiskárnu"),
    ("push button", "Nastavení parametru pro výpočet data"),
    ("push button", "Kalkulačka"),
    ("push button", "Wordpad"),
    ("push button", 'Nápověda programu "Korvato"   F1'),
    ("push button", 'O programu "Korvato"'),
]
TAB_ORDER = ["Zadejte datum splatnosti faktury", "Zadejte datum, ke kterému počítáte penále",
             "Jednotka sazby", "Dlužná částka", "Úroková sazba",
             "Zadejte datum splatnosti faktury"]
DESCRIPTIONS = {
    "Zadejte datum splatnosti faktury": "Vyberte datum klepnutím na šipku",
    "Dlužná částka": "Haléře oddělte tečkou!",
    "Úroková sazba": "Desetinné číslo oddělte tečkou!",
}


def test_startup_screen(reader, program):
    window = reader.window("Úvodní obrazovka Korvato", timeout=30)
    show("startup screen", listing(reader, window))
    labels = [n.name for n, _ in reader.showing(window) if n.getRoleName() == "label"]
    for text in ["Vendrel veř. obch. spol.", "Korvato", "Version 2.0.3"]:
        check(text in labels, f"the startup screen does not read {text!r}: {labels}")
    check(controls(reader, window) == [], "the startup screen offers something to work")


def test_main_window(reader, program, main):
    window = reader.window(MAIN)
    nothing_hidden(reader, window, "main window")
    expect_controls(reader, window, MAIN_CONTROLS, "main window")
    for name, description in DESCRIPTIONS.items():
        node = next(n for n, _ in walk(window) if n.name == name and n.getRoleName() != "label")
        check(node.description == description,
              f'"{name}" is described as {node.description!r}, not {description!r}')
    names = [n.name for n, _ in walk(window)]
    for name in ["Trvání dluhu ve dnech: 1", "Penále za zadané období",
                 f"Penále za zadané období + dlužná částka: 0,00", "Stavový řádek",
                 "Rada: Vendrel software Korvato 2.0.3", "Num Lock: vypnuto"]:
        check(name in names, f"the main window does not read {name!r}\n{listing(reader, window)}")
    check(any(n.startswith("Datum: ") for n in names) and any(n.startswith("Čas: ") for n in names),
          "the status bar's date and time are not read")
    show("main window", listing(reader, window))

    # Num Lock pressed: the panel follows the keyboard within its quarter-second poll, and so
    # does what a screen reader is told; pressed again, it is off as before.
    for pressed, state in [(1, "zapnuto"), (2, "vypnuto")]:
        program.xdotool("key", "Num_Lock")
        wait_for(f"Num Lock read as {state} after {pressed} presses",
                 lambda: reader.pump() or f"Num Lock: {state}" in
                 [n.name for n, _ in walk(reader.window(MAIN))], timeout=5)

    # The tab walk, read by name as a screen reader announces each field.
    program.focus(main)
    walked = []
    for step in range(len(TAB_ORDER)):
        if step:
            program.keys("Tab")
        node = wait_for("the focus", reader.focused, timeout=5)
        walked.append(node.name)
    check(walked == TAB_ORDER, f"the tab walk reads {walked}, not {TAB_ORDER}")
    log("tab walk: " + " -> ".join(walked))

    # An amount and a rate typed: the penalty is read with its value, and its name change is
    # announced while the focus stays in the rate field.
    reader.pump()
    reader.name_changes.clear()
    program.keys("Tab", "Tab", "Down", "Tab")
    program.type("10000")
    program.keys("Tab")
    program.type("0.05")
    penalty = "Penále za zadané období: 5,00"
    total = f"Penále za zadané období + dlužná částka: 10{NBSP}005,00"

    def penalty_read():
        reader.pump()
        window_now = reader.window(MAIN)
        labels = [n.name for n, _ in walk(window_now) if n.getRoleName() == "label"]
        return penalty in labels and total in labels
    wait_for(f'"{penalty}" in the tree', penalty_read, timeout=10)
    wait_for("the penalty's name change to be announced",
             lambda: reader.pump() or ("label", penalty) in reader.name_changes, timeout=10,
             show=lambda: reader.name_changes)
    check(reader.focused().name == "Úroková sazba", "the focus left the rate field")
    log(f"after typing 10000 and 0.05: announced {penalty!r} and {total!r}")


def test_settings_and_message(reader, program, main):
    program.focus(main)
    program.keys("alt+p", "n")
    window = reader.window(SETTINGS)
    nothing_hidden(reader, window, "settings")
    expect_controls(reader, window, [("push button", "Použít nastavení č. 1"),
                                     ("push button", "Použít nastavení č. 2")], "settings")
    button = by_name(reader, window, "push button", "Použít nastavení č. 2")
    check("počítá jako první den prodlení" in button.description,
          f"the second button is not explained: {button.description!r}")
    show("settings", listing(reader, window))
    dialog = program.wait_window(SETTINGS)
    program.focus(dialog)
    program.keys("alt+2")

    def message():
        reader.pump()
        for window in reader.windows():
            if window.getRoleName() in ("alert", "dialog") and window.name == "Korvato":
                return window
        return None
    box = wait_for("the confirmation in the accessibility tree", message, timeout=10)
    text = listing(reader, box)
    show("message box", text)
    check("Změna v nastavení programu se projeví" in text, "the message's text is not read")
    expect_controls(reader, box, [("push button", "OK")], "message box")
    confirm = [w for w in program.windows(MAIN) if w != main][0]
    program.focus(confirm)
    program.keys("Return")
    program.wait_no_window(SETTINGS)


def test_about(reader, program, main):
    program.focus(main)
    program.keys("alt+n", "o")
    window = reader.window(ABOUT)
    nothing_hidden(reader, window, "About")
    expect_controls(reader, window, [("link", "https://www.korvato.example"),
                                     ("link", "prodej@korvato.example"),
                                     ("push button", "OK")], "About")
    web = by_name(reader, window, "link", "https://www.korvato.example")
    mail = by_name(reader, window, "link", "prodej@korvato.example")
    check("https://www.korvato.example/" in web.description, f"web link: {web.description!r}")
    check("mailto:prodej@korvato.example" in mail.description, f"mail link: {mail.description!r}")
    show("About", listing(reader, window))
    about = program.wait_window(ABOUT)
    program.focus(about)
    program.keys("Return")
    program.wait_no_window(ABOUT)


def test_help(reader, program, main):
    program.focus(main)
    program.keys("F1")
    window = reader.window(HELP)
    if os.environ.get("A11Y_DEBUG"):
        for node, depth in walk(window):
            log(f"{'  ' * depth}{node.getRoleName()} {node.name!r} "
                    f"{has(node, reader.pyatspi.STATE_SHOWING)}")
    found = controls(reader, window)
    unnamed = [role for role, name in found if not name.strip()]
    check(not unnamed, f"help viewer: unnamed {unnamed}\n{listing(reader, window)}")
    for control in [("page tab", "Obsah"), ("page tab", "Rejstřík"), ("push button", "< Zpět"),
                    ("push button", "Vpřed >")]:
        check(control in found, f"help viewer lacks {control}\n{listing(reader, window)}")
    show("help viewer", listing(reader, window))


def test_wizard_and_order_form(reader, program, main):
    program.focus(main)
    program.keys("alt+s", "Right", "Right", "Right", "Down", "Return")
    window = reader.window(WIZARD)
    buttons = [("push button", "Zrušit"), ("push button", "< Předchozí"),
               ("push button", "Následující >"), ("push button", "Hotovo")]
    pages = [
        ("Vítejte v průvodci", []),
        ("Informace o Vás", [("text", "Název"), ("text", "Ulice"), ("text", "Obec"),
                             ("text", "PSČ")]),
        ("Informace o Vás", [("text", "Vyřizuje"), ("text", "Telefon"), ("text", "IČO"),
                             ("text", "DIČ")]),
        ("Objednávka", [("text", "Počet kusů"), ("text", "Cena za kus"), ("text", "Cena celkem"),
                        ("radio button", "Dobírka"), ("radio button", "Faktura")]),
    ]
    wizard = program.wait_window(WIZARD)
    for number, (caption, fields) in enumerate(pages, start=1):
        if number > 1:
            program.focus(wizard)
            program.keys("alt+n")
        wait_for(f"wizard page {number}", lambda: reader.pump() or any(
            n.getRoleName() == "panel" and n.name == caption
            for n, _ in reader.showing(reader.window(WIZARD))), timeout=10)
        window = reader.window(WIZARD)
        nothing_hidden(reader, window, f"wizard page {number}")
        expect_controls(reader, window, buttons + fields, f"wizard page {number}")
        show(f"wizard page {number}", listing(reader, window))
    program.keys("alt+h")
    form = reader.window(ORDER_FORM)
    nothing_hidden(reader, form, "order form")
    texts = ["PSČ", "Obec", "Ulice", "Název", "DIČ", "IČO", "Telefon", "Vyřizuje"]
    expected = ([("text", t) for t in texts] * 2 +
                [("text", t) for t in ["Počet kusů", "Cena za kus", "Způsob platby", "Cena celkem",
                                       "Poštovné + média"]] +
                [("push button", "Storno"), ("push button", "Tisk objednávky")])
    found = sorted(controls(reader, form))
    check(found == sorted(expected),
          f"order form: {found}, not {sorted(expected)}\n{listing(reader, form)}")
    show("order form", listing(reader, form))
    # "Storno" pressed the way a screen reader's user can: through its action.
    press(by_name(reader, form, "push button", "Storno"))
    program.wait_no_window(ORDER_FORM)
    program.focus(wizard)
    program.keys("Escape")
    program.wait_no_window(WIZARD)


ACCOUNT = "Nový účet – Pohledávky a úhrady – Korvato"
ACCOUNT_CONTROLS = [
    ("text", "Název věřitele"), ("text", "Adresa věřitele"), ("text", "IČO věřitele"),
    ("text", "Bankovní účet věřitele"), ("text", "Název dlužníka"), ("text", "Adresa dlužníka"),
    ("text", "IČO dlužníka"), ("spin button", "Ke dni"),
    ("check box", "Den splatnosti je prvním dnem prodlení"),
    ("check box", "Uplatnit náklady 1 200 Kč"),
    ("table", "Faktury"), ("table", "Úhrady"), ("tree", "Účet"),
]
ACCOUNT_HEADERS = {
    ("table", "Faktury"): ["Číslo", "VS", "Splatnost", "Částka", "Sazba", "Jednotka"],
    ("table", "Úhrady"): ["Datum", "Částka", "Na fakturu"],
    ("tree", "Účet"): ["Faktura / období", "Dní", "Jistina", "Sazba", "Úrok", "Jistina zaplaceno",
                       "Jistina zbývá", "Úrok zaplaceno", "Úrok zbývá", "Náklady zaplaceno",
                       "Náklady zbývá", "Úrok za další den"],
}


def account_window(reader):
    """The account window, "*" in its title or not."""
    def found():
        reader.pump()
        for window in reader.windows():
            if window.name in (ACCOUNT, ACCOUNT.replace(" – ", "* – ", 1)) and \
                    has(window, reader.pyatspi.STATE_SHOWING):
                return window
        return None
    return wait_for("the account window in the accessibility tree", found, timeout=20,
                    show=lambda: [w.name for w in reader.windows()])


def focused_in(reader, window):
    """(role, name) of the control focused in `window`: other windows keep a focused state
    of their own while they are not active."""
    reader.pump()
    for node, _ in walk(window()):
        if has(node, reader.pyatspi.STATE_FOCUSED):
            return node.getRoleName(), node.name
    return None


def focused_after(reader, program, window, key, role, name):
    """Presses `key` and waits for the focus on the control `role` "name" of `window`."""
    program.keys(key)
    wait_for(f'{key} to move the focus to the {role} "{name}"',
             lambda: focused_in(reader, window) == (role, name), timeout=5,
             show=lambda: focused_in(reader, window))


def open_menu(reader):
    """The names of the items of the popup menu on show, or None."""
    reader.pump()
    for window in reader.windows():
        for node, _ in walk(window):
            if node.getRoleName() == "popup menu" and has(node, reader.pyatspi.STATE_SHOWING):
                return [node.getChildAtIndex(i).name for i in range(node.childCount)]
    return None


def test_account_window(reader, program, main, xserver, home):
    """The account window under openbox, as on a desktop: every control named, the tables'
    and the account's column headers read, each cell with its column, a new total announced
    while the focus stays in the table, and the access keys of its menus, its fields and its
    letter dialog."""
    with xs.WindowManager(xserver, os.path.join(home, "openbox")):
        program.focus(main)
        program.keys("ctrl+u")
        x_window = program.wait_window(ACCOUNT)
        program.focus(x_window)
        window = account_window(reader)
        nothing_hidden(reader, window, "account window")
        expect_controls(reader, window, ACCOUNT_CONTROLS, "account window")
        for (role, name), headers in ACCOUNT_HEADERS.items():
            table = by_name(reader, window, role, name).queryTable()
            read = [table.getColumnDescription(c) for c in range(table.nColumns)]
            check(read == headers, f'the {role} "{name}" reads its columns as {read}')
        log("account window: every control named, the columns' headers read")

        # The labels' access keys move the focus to their fields, and the frames' to the
        # table or the tree they hold.
        for key, role, name in [("alt+z", "text", "Název dlužníka"),
                                ("alt+n", "text", "Název věřitele"),
                                ("alt+d", "spin button", "Ke dni"),
                                ("alt+h", "table", "Úhrady"), ("alt+e", "tree", "Účet"),
                                ("alt+f", "table", "Faktury")]:
            focused_after(reader, program, lambda: account_window(reader), key, role, name)
        # The menus open on their access keys, and close on Escape.
        for key, first in [("alt+s", "Nový"), ("alt+p", "Zpět")]:
            program.keys(key)
            items = wait_for(f"{key} to open its menu", lambda: open_menu(reader), timeout=5)
            check(items[0] == first, f"{key} opened the menu {items}")
            program.keys("Escape")
            wait_for("the menu to close", lambda: open_menu(reader) is None, timeout=5)
        log("account window: the access keys of the fields, the frames and the menus work")

        # An invoice and a payment typed as in a spreadsheet. On "Ke dni" 10.2.2025, FA-1
        # 10 000,00 due 31.1.2025 at 0,05 % a day (the due date a day of delay: nothing
        # stored) has 11 days, 55,00; 1 000,00 paid on 3.2.2025 pays 4 days' 20,00 and 980,00
        # of the principal; 9 020,00 × 0,0005 × 7 days = 31,57: in all 9 051,57.
        program.keys("alt+d")
        program.type("10.2.2025")
        program.keys("alt+f", "Insert")
        for cell in ["FA-1", "2501", "31.1.2025", "10 000,00", "0,05"]:
            program.type(cell)
            program.keys("Tab")
        program.type("% d")
        # The unit's list takes the first Return; leaving the table ends the row's editing.
        program.keys("Return", "alt+h")
        wait_for("the invoice's total", lambda: reader.pump() or
                 f"Celkem k úhradě: 10{NBSP}055,00 Kč" in
                 [n.name for n, _ in walk(account_window(reader))], timeout=10)
        reader.name_changes.clear()
        program.keys("Insert")
        program.type("3.2.2025")
        program.keys("Tab")
        program.type("1 000")
        program.keys("Return")
        total = f"Celkem k úhradě: 9{NBSP}051,57 Kč"
        wait_for("the new total's name change to be announced",
                 lambda: reader.pump() or ("label", total) in reader.name_changes, timeout=10,
                 show=lambda: reader.name_changes)
        check(focused_in(reader, lambda: account_window(reader)) == ("table", "Úhrady"),
              "the focus left the payments")
        window = account_window(reader)
        names = [n.name for n, _ in walk(window) if n.getRoleName() == "label"]
        for figure in [f"Jistina: 9{NBSP}020,00 Kč", "Úrok: 31,57 Kč", total]:
            check(figure in names, f"the account does not read {figure!r}\n"
                                   f"{listing(reader, window)}")
        for name, row in [("Faktury", ["Číslo: FA-1", "VS: 2501", "Splatnost: 31.01.2025",
                                       "Částka: 10 000,00", "Sazba: 0,05", "Jednotka: % denně"]),
                          ("Úhrady", ["Datum: 03.02.2025", "Částka: 1 000",
                                      "Na fakturu: podle zákona"])]:
            table = by_name(reader, window, "table", name).queryTable()
            read = [table.getAccessibleAt(0, c).name for c in range(table.nColumns)]
            check(read == row, f'the first row of "{name}" reads {read}, not {row}')
        tree = by_name(reader, window, "tree", "Účet").queryTable()
        read = tree.getAccessibleAt(0, 6).name
        check(read == f"Jistina zbývá: 9{NBSP}020,00", f"the account's row reads {read!r}")
        show("account window", listing(reader, window))
        log(f"account window: the cells read with their columns, {total!r} announced")

        # The letter's dialog from the menu by its access keys, and its own access keys.
        program.keys("alt+s", "v")
        dialog = program.wait_window("Výzva k úhradě")
        program.focus(dialog)
        def letter():
            return reader.window("Výzva k úhradě")
        for key, role, name in [("alt+p", "radio button",
                                 "Předžalobní výzva (§ 142a o. s. ř.)"),
                                ("alt+v", "radio button", "Výzva k úhradě"),
                                ("alt+l", "spin button", "Lhůta k úhradě:"),
                                ("alt+m", "text", "Místo:"), ("alt+d", "spin button", "Datum:"),
                                ("alt+s", "text", "Variabilní symbol:"),
                                ("alt+z", "check box", "Zapamatovat pro další účty")]:
            focused_after(reader, program, letter, key, role, name)
        program.keys("alt+u")  # "&Uložit PDF..."
        save = program.wait_window("Uložit výzvu jako PDF")
        program.focus(save)
        program.keys("Escape")
        program.wait_no_window("Uložit výzvu jako PDF")
        program.focus(dialog)
        program.keys("Escape")
        program.wait_no_window("Výzva k úhradě")
        log("letter dialog: its access keys move the focus, Alt+U asks where to save the PDF")

        # A bank statement by the menu's access keys: its dialog's table read with its columns,
        # each cell with its column's name, and its access keys.
        program.keys("alt+s", "k")
        ask = program.wait_window("Načíst výpis z banky")
        program.focus(ask)
        program.type(os.path.join(sys.argv[2], "tests", "data", "bank", "camt053-v02.xml"))
        program.keys("Return")
        statement = program.wait_window("Výpis z banky")
        program.focus(statement)
        def entries():
            return reader.window("Výpis z banky")
        dialog = entries()
        nothing_hidden(reader, dialog, "statement dialog")
        table = by_name(reader, dialog, "table", "Položky výpisu").queryTable()
        read = [table.getColumnDescription(c) for c in range(table.nColumns)]
        check(read == ["Datum", "Částka", "VS", "Zpráva", "Protistrana", "Přidat jako", "Důvod"],
              f"the statement's table reads its columns as {read}")
        row = [table.getAccessibleAt(0, c).name for c in range(3)]
        check(row == ["Datum: 02.03.2026", "Částka: 12 100,50 Kč", "VS: 2024117"],
              f"the statement's first row reads {row}")
        check(table.getAccessibleAt(0, 5).name == "Přidat jako: nepřidávat",
              f"the first entry is to be {table.getAccessibleAt(0, 5).name!r}")
        for key, role, name in [("alt+v", "table", "Položky výpisu")]:
            focused_after(reader, program, entries, key, role, name)
        show("statement dialog", listing(reader, dialog))
        program.keys("Escape")
        program.wait_no_window("Výpis z banky")
        log("statement dialog: its table's columns and cells read, Alt+V reaches the table")
        xserver.screenshot("account-window-openbox")


def test_recovery_offer(reader, program, home):
    """The next start after a program that ended with an unsaved account: the offer's list read
    item by item, its access keys, and "Rozhodnout později" keeping the copies."""
    folder = os.path.join(home, ".local", "state", "Korvato", "obnova")
    os.makedirs(folder, exist_ok=True)
    copy = os.path.join(folder, "a11y.obnova")
    with open(copy, "w", encoding="utf-8") as f:
        json.dump({"korvato_obnova": 1, "soubor": "", "porizeno": "2026-12-13T09:05:00.000Z",
                   "pole": ["", "", "", "", "Přístupná s.r.o.", "", ""], "ke_dni": "2026-12-13",
                   "splatnost_den_prodleni": False, "naklady": False, "faktury": [],
                   "uhrady": []}, f)
    # Ended as a crash ends it: the account window's unsaved work is left as well.
    program.process.kill()
    program.process.wait(timeout=10)
    program.start()
    main = program.wait_main_window()
    offer = program.wait_window("Obnovení neuložených účtů")
    program.focus(offer)
    def dialog():
        return reader.window("Obnovení neuložených účtů")
    nothing_hidden(reader, dialog(), "recovery dialog")
    accounts = by_name(reader, dialog(), "list", "Neuložené účty")
    items = [accounts.getChildAtIndex(i).name for i in range(accounts.childCount)]
    check(any(item.startswith("Nový účet – Přístupná s.r.o.\nzměněno 13.12.2026 v ")
              for item in items), f"the recovery dialog's list reads {items}")
    for role, name in [("push button", "Otevřít"), ("push button", "Zahodit"),
                       ("push button", "Rozhodnout později")]:
        by_name(reader, dialog(), role, name)
    focused_after(reader, program, dialog, "alt+u", "list", "Neuložené účty")
    show("recovery dialog", listing(reader, dialog()))
    program.keys("alt+r")
    program.wait_no_window("Obnovení neuložených účtů")
    check(os.path.exists(copy), "a copy decided about later is gone")
    log("recovery dialog: its list read item by item, Alt+U reaches it, the copies kept")
    return main


def test_overview(reader, program, main, home):
    """The receivables overview: its table read with its columns and each cell with its
    column's name, the aging chart's figures as its description, its access keys."""
    folder = os.path.join(home, "Documents", "Pohledávky")
    os.makedirs(folder, exist_ok=True)
    for name in ("ucet.korvato", "chybny-json.korvato"):
        shutil.copy(os.path.join(sys.argv[2], "tests", "cli", name), folder)
    program.focus(main)
    program.keys("alt+s", "u")  # "Přehled dl&užníků..."
    title = "Přehled dlužníků – Korvato"
    program.focus(program.wait_window(title))
    def window():
        return reader.window(title)
    nothing_hidden(reader, window(), "overview")
    table = by_name(reader, window(), "table", "Dlužníci").queryTable()
    wait_for("the overview's two rows", lambda: table.nRows == 2, timeout=20,
             show=lambda: table.nRows)
    read = [table.getColumnDescription(c) for c in range(table.nColumns)]
    check(read == ["Dlužník", "IČO", "Neuhrazené faktury", "Nejstarší splatnost",
                   "Dní po splatnosti", "Jistina", "Úrok", "Náklady", "Celkem k úhradě",
                   "Poslední úhrada", "Soubor"], f"the overview's table reads its columns as {read}")
    rows = [[table.getAccessibleAt(r, c).name for c in (0, 1, 5, 10)] for r in range(2)]
    check(["Dlužník: Dlužník a.s.", "IČO: 87654321", "Jistina: 9\u00a0447,17",
           "Soubor: ucet.korvato"] in rows, f"the overview's rows read {rows}")
    check(any(row[0].startswith("Dlužník: Soubor nelze použít: řádek 4") for row in rows),
          f"the file that cannot be used reads {rows}")
    chart = [node for node, _ in walk(window()) if node.name == "Graf věkové struktury"]
    check(chart and "nad 365 dní: 9\u00a0447,17 Kč" in chart[0].description,
          f"the aging chart describes itself as {chart[0].description if chart else None!r}")
    for key, role, name in [("alt+l", "table", "Dlužníci"), ("alt+h", "text", "Hledat")]:
        focused_after(reader, program, window, key, role, name)
    show("overview", listing(reader, window()))

    # The demand letters for every debtor: each choice named, reached by its access key.
    program.keys("alt+s", "v")  # "&Výzvy k úhradě..."
    letters = "Výzvy k úhradě"
    program.focus(program.wait_window(letters))
    def letters_window():
        return reader.window(letters)
    nothing_hidden(reader, letters_window(), "letters")
    for key, role, name in [("alt+p", "radio button", "Předžalobní výzva (§ 142a o. s. ř.)"),
                            ("alt+m", "text", "Místo:"), ("alt+c", "text", "Cílová složka:")]:
        focused_after(reader, program, letters_window, key, role, name)
    show("letters", listing(reader, letters_window()))
    program.keys("Escape")
    program.wait_no_window(letters)

    # ISDOC invoices for the folder's accounts: the plan read as a table, with its columns.
    program.focus(program.wait_window(title))
    program.keys("alt+s", "i")  # "Načíst faktury &ISDOC..."
    program.wait_window("Načíst faktury ISDOC")
    program.type(os.path.join(sys.argv[2], "tests", "data", "isdoc", "faktura-5.isdoc"))
    program.keys("Return")
    plan = "Faktury ISDOC do účtů složky"
    program.focus(program.wait_window(plan))
    items = by_name(reader, reader.window(plan), "table", "Co se přidá").queryTable()
    read = [items.getColumnDescription(c) for c in range(items.nColumns)]
    check(read[:2] == ["Faktura", "Soubor ISDOC"] and read[-1] == "Výsledek",
          f"the plan's table reads its columns as {read}")
    first = [items.getAccessibleAt(0, c).name for c in range(items.nColumns)]
    check(first[0].endswith("FV-2024-0118") and "přidá se do nového účtu" in first[-1],
          f"the plan's first row reads {first}")
    show("invoices' plan", listing(reader, reader.window(plan)))
    program.keys("Escape")  # "Storno": nothing written
    program.wait_no_window(plan)
    check(sorted(os.listdir(folder)) == ["chybny-json.korvato", "ucet.korvato"],
          f"Storno wrote nothing: the folder holds {sorted(os.listdir(folder))}")

    program.focus(program.wait_window(title))
    program.keys("ctrl+w")
    program.wait_no_window(title)
    log("overview: its table's columns and cells read, the chart's figures, its access keys; "
        "the letters' choices and the invoices' plan read")


def main():
    build = sys.argv[1]
    workdir = tempfile.mkdtemp(prefix="korvato-a11y-")
    prefix = os.path.join(workdir, "prefix")
    run(["cmake", "--install", build, "--prefix", prefix])
    home = os.path.join(workdir, "home")
    os.makedirs(home, exist_ok=True)
    session = None
    with xs.XServer(os.path.join(build, "e2e-screenshots")) as xserver:
        try:
            session = Session(home, xserver.display)
            session.start()
            # pyatspi finds the accessibility bus through the session bus when it is imported.
            for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME"):
                os.environ[key] = session.env[key]
            import pyatspi
            reader = Reader(pyatspi)
            program = xs.Program(os.path.join(prefix, "bin", "korvato"), xserver, home, {
                "DBUS_SESSION_BUS_ADDRESS": session.env["DBUS_SESSION_BUS_ADDRESS"],
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            })
            program.start()
            test_startup_screen(reader, program)
            main_window = program.wait_main_window()
            for test in (test_main_window, test_settings_and_message, test_about,
                         test_wizard_and_order_form, test_help):
                log(f"== {test.__name__}")
                test(reader, program, main_window)
                log("   passed")
            # Last: it starts a window manager, which the tests above do without.
            log("== test_account_window")
            test_account_window(reader, program, main_window, xserver, home)
            log("   passed")
            log("== test_recovery_offer")
            main_window = test_recovery_offer(reader, program, home)
            log("   passed")
            log("== test_overview")
            test_overview(reader, program, main_window, home)
            log("   passed")
        except Exception:
            log(f"FAILED (screenshot {xserver.screenshot('accessibility')})")
            xserver.stop_programs(show_output=True)
            raise
        finally:
            xserver.stop_programs()
            if session:
                session.stop()
    log("accessibility: all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
