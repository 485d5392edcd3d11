#!/usr/bin/env python3
"""Takes a picture of each window of Korvato under Xvfb and saves them under docs/.
Usage: scripts/screenshots.py <build dir>   (the build must be installed-ready: cmake --build)
"""
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import e2e  # noqa: E402


def shoot(program, window, name):
    path = os.path.join(ROOT, "docs", f"{name}.png")
    time.sleep(0.4)  # let the last change paint
    subprocess.run(["import", "-display", program.xvfb.display, "-window", window, path],
                   check=True)
    print(path)


def main():
    build = sys.argv[1]
    os.makedirs(os.path.join(ROOT, "docs"), exist_ok=True)
    work = tempfile.mkdtemp(prefix="korvato-shots-")
    prefix = os.path.join(work, "prefix")
    e2e.run(["cmake", "--install", build, "--prefix", prefix])
    xvfb = e2e.Xvfb(work)
    xvfb.start()
    program = e2e.Program(prefix, os.path.join(work, "home"), xvfb)
    try:
        program.start()
        splash = e2e.wait_for("the startup screen", lambda: program.windows(e2e.MAIN, splash=True))[0]
        # The request to wait blinks; catch it while it shows (red pixels on the picture).
        for _ in range(8):
            shoot(program, splash, "splash")
            red = subprocess.run(["convert", os.path.join(ROOT, "docs", "splash.png"), "-fill",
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
        settings = program.wait_window(e2e.SETTINGS)
        shoot(program, settings, "settings")
        # The second setting is the one in force anyway; its button closes the dialog after
        # the confirmation.
        program.focus(settings)
        program.keys("alt+2")
        e2e.wait_for("the confirmation", lambda: len(program.windows(e2e.MAIN)) == 2, timeout=10)
        confirm = [w for w in program.windows(e2e.MAIN) if w != main_window][0]
        shoot(program, confirm, "settings-confirmation")
        program.focus(confirm)
        program.keys("Return")
        program.wait_no_window(e2e.SETTINGS)

        program.focus(main_window)
        program.keys("alt+n", "o")
        about = program.wait_window("O programu Korvato")
        shoot(program, about, "about")
        program.focus(about)
        program.keys("Return")

        program.focus(main_window)
        program.keys("F1")
        help_window = program.wait_window("Nápověda pro Korvato")
        shoot(program, help_window, "help")

        program.focus(main_window)
        program.keys("alt+s", "Right", "Right", "Right", "Down", "Return")
        wizard = program.wait_window(e2e.WIZARD)
        program.focus(wizard)
        shoot(program, wizard, "wizard-1")
        program.keys("alt+n")
        program.click(wizard, 300, 65)
        program.type("Pila Vrchlabí s.r.o.")
        program.keys("Tab")
        program.type("Horní 5")
        program.keys("Tab")
        program.type("Žďár nad Sázavou")
        program.keys("Tab")
        program.type("591 01")
        shoot(program, wizard, "wizard-2")
        program.keys("alt+n")
        program.click(wizard, 300, 65)
        program.type("Řehoř Čermák")
        shoot(program, wizard, "wizard-3")
        program.keys("alt+n")
        program.click(wizard, 340, 65)
        program.type("3")
        shoot(program, wizard, "wizard-4")
        program.keys("alt+h")
        form = program.wait_window(e2e.ORDER_FORM)
        shoot(program, form, "order-form")
    finally:
        program.stop()
        xvfb.stop()


if __name__ == "__main__":
    main()
