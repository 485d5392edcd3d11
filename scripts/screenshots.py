#!/usr/bin/env python3
"""Takes a picture of each window of Korvato under Xvfb and saves them under docs/.
Usage: scripts/screenshots.py <build dir> [scale]   (the build must be installed-ready: cmake
--build). With a scale (2 for a screen with twice the pixels), the program runs at that Qt
scale factor and the pictures are saved as docs/<name>@<scale>x.png.
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCALE = 1
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import xsession as xs  # noqa: E402  (the X server and program handle the scripts share)


def pixels(program, window):
    return subprocess.run(["import", "-display", program.xserver.display, "-window", window,
                           "rgb:-"], check=True, capture_output=True).stdout


def shoot(program, window, name):
    """Saves the window once it has painted the last change: two grabs in a row alike."""
    last = [None]

    def painted():
        now = pixels(program, window)
        still, last[0] = now == last[0], now
        return still

    xs.wait_for(f"the window for {name}.png to stop changing", painted, timeout=10,
                interval=0.15)
    path = os.path.join(ROOT, "docs", picture_name(name))
    subprocess.run(["import", "-display", program.xserver.display, "-window", window, path],
                   check=True)
    print(path)


def picture_name(name):
    return f"{name}.png" if SCALE == 1 else f"{name}@{SCALE:g}x.png"


def click(program, window, x, y):
    """Clicks at a place given in the window's pixels at scale 1."""
    program.click(window, round(x * SCALE), round(y * SCALE))


def main():
    global SCALE
    build = sys.argv[1]
    SCALE = float(sys.argv[2]) if len(sys.argv) > 2 else 1
    os.makedirs(os.path.join(ROOT, "docs"), exist_ok=True)
    work = tempfile.mkdtemp(prefix="korvato-shots-")
    prefix = os.path.join(work, "prefix")
    xs.run(["cmake", "--install", build, "--prefix", prefix])
    # The order form, the tallest window, is 521 pixels high at scale 1.
    screen = f"{round(1280 * SCALE)}x{round(1024 * SCALE)}x24"
    with xs.XServer(work, screen=screen) as xserver:
        extra = {} if SCALE == 1 else {"QT_SCALE_FACTOR": f"{SCALE:g}"}
        program = xs.Program(os.path.join(prefix, "bin", "korvato"), xserver,
                             os.path.join(work, "home"), extra)
        program.start()
        splash = program.wait_window(xs.MAIN, splash=True)
        # The request to wait blinks; catch it while it shows (red pixels on the picture).
        for _ in range(8):
            shoot(program, splash, "splash")
            red = subprocess.run(["convert", os.path.join(ROOT, "docs", picture_name("splash")), "-fill",
                                  "black", "+opaque", "red", "-format", "%[fx:mean]", "info:"],
                                 capture_output=True, text=True).stdout
            if float(red or 0) > 0:
                break
        main_window = program.wait_main_window()
        program.focus(main_window)
        program.keys("Tab", "Tab", "Down", "Down", "Tab")
        program.type("125000")
        program.keys("Tab")
        program.type("8.05")
        shoot(program, main_window, "main-window")

        program.keys("alt+p", "n")
        settings = program.wait_window(xs.SETTINGS)
        shoot(program, settings, "settings")
        # The second setting is the one in force anyway; its button closes the dialog after
        # the confirmation.
        program.focus(settings)
        program.keys("alt+2")
        xs.wait_for("the confirmation", lambda: len(program.windows(xs.MAIN)) == 2, timeout=10)
        confirm = [w for w in program.windows(xs.MAIN) if w != main_window][0]
        shoot(program, confirm, "settings-confirmation")
        program.focus(confirm)
        program.keys("Return")
        program.wait_no_window(xs.SETTINGS)

        program.focus(main_window)
        program.keys("alt+n", "o")
        about = program.wait_window(xs.ABOUT)
        shoot(program, about, "about")
        program.focus(about)
        program.keys("Return")

        program.focus(main_window)
        program.keys("F1")
        help_window = program.wait_window(xs.HELP)
        shoot(program, help_window, "help")

        # The report as a PDF, through the save dialog, and the picture of its page.
        pdf = os.path.join(work, "home", "podklady.pdf")
        program.focus(main_window)
        program.keys("ctrl+s")
        dialog = program.wait_window("Uložit jako PDF")
        program.focus(dialog)
        program.keys("ctrl+a")
        program.type(pdf)
        shoot(program, dialog, "save-pdf")
        program.keys("Return")
        xs.wait_for("the PDF", lambda: os.path.isfile(pdf), timeout=15)
        if SCALE == 1:  # the page is the same at every scale
            page = os.path.join(ROOT, "docs", "report-pdf.png")
            xs.run(["pdftoppm", "-png", "-singlefile", "-scale-to-x", "496", "-scale-to-y", "-1",
                    pdf, page[:-len(".png")]])
            # A white page on a white background needs its edge.
            xs.run(["convert", page, "-bordercolor", "#a0a0a0", "-border", "1", page])
            print(page)

        program.focus(main_window)
        program.keys("alt+s", "d")
        preview = program.wait_window("Náhled tisku: Podklady pro výpočet úroku z prodlení")
        shoot(program, preview, "print-preview")
        program.focus(preview)
        program.keys("Escape")
        program.wait_no_window("Náhled tisku: Podklady pro výpočet úroku z prodlení")

        program.focus(main_window)
        program.keys("alt+s", "Right", "Right", "Right", "Down", "Return")
        wizard = program.wait_window(xs.WIZARD)
        program.focus(wizard)
        shoot(program, wizard, "wizard-1")
        program.keys("alt+n")
        click(program, wizard, 300, 65)
        program.type("Pila Vrchlabí s.r.o.")
        program.keys("Tab")
        program.type("Horní 5")
        program.keys("Tab")
        program.type("Žďár nad Sázavou")
        program.keys("Tab")
        program.type("591 01")
        shoot(program, wizard, "wizard-2")
        program.keys("alt+n")
        click(program, wizard, 300, 65)
        program.type("Řehoř Čermák")
        shoot(program, wizard, "wizard-3")
        program.keys("alt+n")
        click(program, wizard, 340, 65)
        program.type("3")
        shoot(program, wizard, "wizard-4")
        program.keys("alt+h")
        form = program.wait_window(xs.ORDER_FORM)
        shoot(program, form, "order-form")


if __name__ == "__main__":
    main()
