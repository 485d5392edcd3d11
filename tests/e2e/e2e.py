#!/usr/bin/env python3
"""Korvato end to end: the installed program on a real X server, the real X clipboard and a
real CUPS queue that prints to PDF, and once under a window manager (openbox).
Usage: e2e.py <build dir> <source dir> [test name ...]   (every test when none is named)

Everything it starts (Xvfb, cupsd when it was not running, the PDF queue) it stops again.
Printing needs root or passwordless sudo to run lpadmin; without either, the printing checks
are reported as skipped, never as passed, and the rest still runs.
"""
import datetime
import json
import os
import shutil
import subprocess
import sys
import tempfile
import traceback

import xsession as xs
from xsession import MAIN, ORDER_FORM, SETTINGS, WIZARD, Failure, log, run, stop_process, wait_for

QUEUE = "KorvatoE2E"
PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"
SPOOL = "/var/spool/cups"


class Privileged:
    """Runs the few commands that need root: directly as root, else through sudo -n."""

    def __init__(self):
        if os.geteuid() == 0:
            self.prefix = []
        elif shutil.which("sudo") and run(["sudo", "-n", "true"], check=False).returncode == 0:
            self.prefix = ["sudo", "-n"]
        else:
            self.prefix = None

    @property
    def available(self):
        return self.prefix is not None

    def run(self, args, check=True):
        return run(self.prefix + args, check=check)


class Cups:
    def __init__(self, privileged):
        self.privileged = privileged
        self.started_scheduler = None
        self.ready = False

    def start(self):
        if not self.privileged.available:
            log("SKIP printing: the CUPS queue needs root or passwordless sudo, neither is here")
            return
        if run(["lpstat", "-r"], check=False).stdout.strip() != "scheduler is running":
            self.started_scheduler = subprocess.Popen(
                self.privileged.prefix + ["/usr/sbin/cupsd", "-f"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for("the CUPS scheduler", lambda: run(["lpstat", "-r"], check=False).stdout.strip()
                     == "scheduler is running", timeout=20)
        self.privileged.run(["lpadmin", "-p", QUEUE, "-E", "-v", "cups-pdf:/", "-P", PPD])
        self.ready = True
        log(f"CUPS queue {QUEUE} ready")

    def remove_queue(self):
        if self.ready:
            self.privileged.run(["lpadmin", "-x", QUEUE], check=False)
            self.ready = False

    def stop(self):
        self.remove_queue()
        stop_process(self.started_scheduler)

    def job_ids(self):
        out = run(["lpstat", "-W", "all", "-o", QUEUE], check=False).stdout
        ids = set()
        for line in out.splitlines():
            head = line.split()[0] if line.split() else ""
            if head.startswith(QUEUE + "-"):
                ids.add(int(head[len(QUEUE) + 1:]))
        return ids

    def wait_new_job(self, before, timeout=60):
        """The id of a job that appeared after `before`, once it has completed."""
        job = wait_for("a new print job", lambda: max(self.job_ids() - before, default=None),
                       timeout=timeout)
        wait_for(f"job {job} to complete", lambda: any(
            line.split()[0] == f"{QUEUE}-{job}" for line in
            run(["lpstat", "-W", "completed", "-o", QUEUE], check=False).stdout.splitlines()
            if line.split()), timeout=timeout)
        return job

    def job_text(self, job):
        """The text of the job as the program sent it: CUPS keeps the spooled copy."""
        spooled = f"{SPOOL}/d{job:05d}-001"
        raw = subprocess.run(self.privileged.prefix + ["cat", spooled], check=True,
                             capture_output=True).stdout
        text = subprocess.run(["pdftotext", "-layout", "-", "-"], input=raw, check=True,
                              capture_output=True).stdout
        return text.decode("utf-8", "replace")


def today_text():
    return datetime.date.today().strftime("%d.%m.%Y")


def summary(amount, penalty, total, phone):
    star = "*" * 58
    date = today_text()
    lines = [
        "Podklady pro výpočet úroku z prodlení",
        star,
        f"Úrok z prodlení ode dne:\t\t{date}",
        f"Úrok z prodlení ke dni:\t\t{date}",
        f"Dlužná částka:\t\t\t{amount}",
        f"Úrok z prodlení \t\t\t{penalty}",
        f"Úrok z prodlení + dlužná částka\t{total}",
        star,
        "Podklady připraveny programem Korvato 2.0.1",
        f"Vendrel veř. obch. spol. Tel./FAX: {phone}",
    ]
    return "\r\n".join(lines)


PHONE = "+420 555 010 203"
NBSP = "\u00a0"
DAY_COUNT_ERROR = "Korvato - chybné zadání"


class Run:
    """One run of the program in a home of its own."""

    def __init__(self, ctx, home_name, path=None):
        self.ctx = ctx
        self.home = os.path.join(ctx.workdir, home_name)
        os.makedirs(self.home, exist_ok=True)
        env = {"PRINTER": QUEUE} if ctx.cups.ready else {}
        self.program = xs.Program(os.path.join(ctx.prefix, "bin", "korvato"), ctx.xvfb,
                                  self.home, env, path)

    def config_dir(self):
        return os.path.join(self.home, ".config", "Korvato")

    def start_and_wait_main(self, args=()):
        self.program.start(args)
        self.main = self.program.wait_main_window()
        return self.main

    def fill_in(self, amount="10000", rate="0.05"):
        p = self.program
        p.focus(self.main)
        # The focus starts on the due date; the unit list comes before the amount and rate.
        p.keys("Tab", "Tab", "Down", "Tab")
        p.type(amount)
        p.keys("Tab")
        p.type(rate)

    def exit(self):
        p = self.program
        p.focus(self.main)
        p.keys("alt+s", "k")
        p.wait_end("the program to end after Soubor > Konec", timeout=15)


def check(condition, message):
    if not condition:
        raise Failure(message)


def test_calculate_copy_print(ctx):
    run = Run(ctx, "home-main")
    p = run.program
    run.start_and_wait_main()
    run.fill_in()
    p.keys("ctrl+c")
    expected = summary("10000", "5,00", f"10{NBSP}005,00", PHONE)
    wait_for("the ten-line summary on the clipboard", lambda: p.clipboard() == expected,
             timeout=10, show=p.clipboard)

    if ctx.cups.ready:
        before = ctx.cups.job_ids()
        p.keys("ctrl+p")
        job = ctx.cups.wait_new_job(before)
        text = ctx.cups.job_text(job)
        for needle in ["Podklady pro výpočet úroku z prodlení", "Dlužná částka : 10000",
                       "Úrok z prodlení : 5,00", f"Úrok z prodlení + dlužná částka : 10{NBSP}005,00",
                       f"Tel./FAX: {PHONE}"]:
            check(needle.replace(NBSP, " ") in text.replace(NBSP, " "),
                  f"printed report lacks {needle!r}:\n{text}")
        ctx.passed("report printed through CUPS")
    else:
        ctx.skip("report printed through CUPS")

    # The order wizard, through the menus: Objednávka has no access key, so the keyboard walks
    # there from Soubor.
    p.focus(run.main)
    p.keys("alt+s", "Right", "Right", "Right", "Down", "Return")
    wizard = p.wait_window(WIZARD)
    # The panels lie on one place (168, 0 px), so a page's fields are clicked at fixed spots.
    p.focus(wizard)
    p.keys("alt+n")
    p.click(wizard, 300, 65)  # Název
    p.type("Pila Vrchlabí")
    p.keys("Tab")
    p.type("Horní 5")
    p.keys("alt+n")
    p.click(wizard, 300, 65)  # Vyřizuje
    p.type("Řehoř Čermák")
    p.keys("alt+n")
    p.click(wizard, 340, 65)  # the number of copies
    p.type("3")
    p.click(wizard, 330, 114)  # "Faktura"
    if ctx.cups.ready:
        before = ctx.cups.job_ids()
    p.keys("alt+h")
    form = p.wait_window(ORDER_FORM)
    p.focus(form)
    p.click(form, 408, 24)  # "Tisk objednávky"
    p.wait_no_window(ORDER_FORM)
    p.wait_no_window(WIZARD)
    if ctx.cups.ready:
        job = ctx.cups.wait_new_job(before)
        text = ctx.cups.job_text(job)
        for needle in ["Pila Vrchlabí", "Horní 5", "Řehoř Čermák", "343,00 Kč", "029,00 Kč",
                       "Faktura", "Vendrel veř. obch. spol.", "CZ12345679"]:
            check(needle in text, f"printed order form lacks {needle!r}:\n{text}")
        check("Tisk objednávky" not in text and "Storno" not in text,
              "the order form's buttons were printed")
        ctx.passed("order form printed through CUPS")
    else:
        ctx.skip("order form printed through CUPS")

    # A printer that disappears: Ctrl+P prints nothing and the program goes on. The summary
    # copied after it, over a text put on the clipboard first, shows that the program has
    # handled the Ctrl+P before it.
    if ctx.cups.ready:
        ctx.cups.remove_queue()
        p.set_clipboard("before printing without a printer")
        p.focus(run.main)
        p.keys("ctrl+p", "ctrl+c")
        wait_for("the summary after printing without a printer",
                 lambda: p.clipboard() == expected, timeout=10, show=p.clipboard)
        check(p.alive() and p.windows(MAIN) == [run.main],
              f"the program did not survive printing without a printer: {p.describe()}")
    run.exit()


SAVE_DIALOG = "Uložit jako PDF"
PREVIEW = "Náhled tisku: Podklady pro výpočet úroku z prodlení"


def report_lines(amount, penalty, total):
    """The report's lines, each with its blanks collapsed, as pdftotext gives them."""
    star = "*" * 58
    date = today_text()
    return text_lines("\n".join([
        "Podklady pro výpočet úroku z prodlení",
        star,
        f"Úrok z prodlení ode dne : {date}",
        f"Úrok z prodlení ke dni : {date}",
        f"Dlužná částka : {amount}",
        f"Úrok z prodlení : {penalty}",
        f"Úrok z prodlení + dlužná částka : {total}",
        star,
        "Podklady připraveny programem Korvato",
        f"Vendrel veř. obch. spol. Tel./FAX: {PHONE}",
    ]))


def text_lines(text):
    """The non-empty lines of pdftotext's output, blanks (no-break ones too) collapsed."""
    return [" ".join(line.replace(NBSP, " ").split()) for line in text.splitlines()
            if line.strip()]


def pdf_lines(path):
    return text_lines(run(["pdftotext", "-layout", path, "-"]).stdout)


def save_through_dialog(p, main, path=None, confirm=False):
    """Ctrl+S and the save dialog: the name it proposes taken as it is, or `path` typed over
    it; with `confirm`, the question whether to replace the file answered yes."""
    p.focus(main)
    p.keys("ctrl+s")
    dialog = p.wait_window(SAVE_DIALOG)
    p.focus(dialog)
    if path is not None:
        p.keys("ctrl+a")
        p.type(path)
    p.keys("Return")
    if confirm:
        question = wait_for("the question whether to replace the file",
                            lambda: [w for w in p.windows(SAVE_DIALOG) if w != dialog],
                            timeout=10, show=p.visible_titles)[0]
        shot = p.xserver.screenshot("pdf-replace-question")
        p.focus(question)
        p.keys("alt+a")  # "&Ano"
        log(f"  the dialog asked before replacing the file (screenshot {shot})")
    p.wait_no_window(SAVE_DIALOG)


def mapped_files(pid, name):
    """The files the process has mapped whose name contains `name`."""
    with open(f"/proc/{pid}/maps", encoding="utf-8", errors="replace") as maps:
        return sorted({line[line.index("/"):].strip() for line in maps
                       if "/" in line and name in line[line.index("/"):]})


def test_pdf_and_preview(ctx):
    session = Run(ctx, "home-pdf")
    p = session.program
    session.start_and_wait_main()
    # Printing is loaded when it is first needed: the started program has none of it.
    for name in ["libQt6PrintSupport", "libkorvato_printing"]:
        check(not mapped_files(p.pid, name),
              f"the started program maps {mapped_files(p.pid, name)} before printing")
    session.fill_in()
    p.focus(session.main)
    p.keys("alt+s")
    shot = ctx.xvfb.screenshot("pdf-file-menu")
    p.keys("Escape", "Escape")
    log(f"  the Soubor menu (screenshot {shot})")

    # The name proposed: the two dates, in the home folder, which has no documents folder.
    day = datetime.date.today().isoformat()
    proposed = os.path.join(session.home, f"penale-{day}-{day}.pdf")
    p.focus(session.main)
    p.keys("ctrl+s")
    dialog = p.wait_window(SAVE_DIALOG)
    shot = ctx.xvfb.screenshot("pdf-save-dialog")
    log(f"  the save dialog (screenshot {shot})")
    p.focus(dialog)
    p.keys("Return")
    wait_for(f"the PDF at the proposed {proposed}", lambda: os.path.isfile(proposed), timeout=15,
             show=lambda: os.listdir(session.home))
    expected = report_lines("10000", "5,00", "10 005,00")
    lines = pdf_lines(proposed)
    check(lines == expected, f"the PDF reads\n{lines}\ninstead of\n{expected}")
    # Written by the installed printing library, not by the build tree's.
    installed = os.path.realpath(os.path.join(ctx.prefix, ctx.printing_dir,
                                              "libkorvato_printing.so"))
    loaded = mapped_files(p.pid, "libkorvato_printing")
    check(loaded == [installed], f"the program loaded {loaded}, not {installed}")
    check(mapped_files(p.pid, "libQt6PrintSupport"), "Qt Print Support is not mapped after printing")
    info = run(["pdfinfo", proposed]).stdout
    for field in ["Title:           Podklady pro výpočet úroku z prodlení",
                  f"Creator:         Korvato {ctx.version}", "Pages:           1", "(A4)"]:
        check(field in info, f"pdfinfo lacks {field!r}:\n{info}")
    ctx.passed("PDF saved under the proposed name")

    # A path typed into the dialog, without the suffix; the amount changed first.
    folder = os.path.join(session.home, "vystup")
    os.makedirs(folder)
    typed = os.path.join(folder, "zprava")
    p.focus(session.main)
    p.keys("shift+Tab", "End")  # from the rate back to the end of the amount
    p.type("0")
    save_through_dialog(p, session.main, typed)
    wait_for(f"the PDF at {typed}.pdf", lambda: os.path.isfile(typed + ".pdf"), timeout=15,
             show=lambda: os.listdir(folder))
    expected = report_lines("100000", "50,00", "100 050,00")
    lines = pdf_lines(typed + ".pdf")
    check(lines == expected, f"the PDF reads\n{lines}\ninstead of\n{expected}")
    ctx.passed("PDF saved at a typed path")

    # The same file again: the dialog asks first, and the new report replaces the old one.
    p.focus(session.main)
    p.keys("ctrl+n")
    save_through_dialog(p, session.main, typed + ".pdf", confirm=True)
    expected = report_lines("", "", "")
    wait_for("the replaced PDF", lambda: pdf_lines(typed + ".pdf") == expected, timeout=15,
             show=lambda: pdf_lines(typed + ".pdf"))
    check(sorted(os.listdir(folder)) == ["zprava.pdf"],
          f"the folder holds {os.listdir(folder)}, not just the PDF")
    ctx.passed("PDF replaced after the question")

    if ctx.cups.ready:
        # The same page on the printer: the same lines.
        before = ctx.cups.job_ids()
        p.focus(session.main)
        p.keys("ctrl+p")
        printed = text_lines(ctx.cups.job_text(ctx.cups.wait_new_job(before)))
        check(printed == expected, f"the printed page reads\n{printed}\ninstead of\n{expected}")
        ctx.passed("the printed page has the PDF's lines")
    else:
        ctx.skip("the printed page compared with the PDF")

    # The preview: one page, and its print button prints through the program's own printing.
    p.focus(session.main)
    p.keys("alt+s", "d")
    preview = p.wait_window(PREVIEW)
    shot = ctx.xvfb.screenshot("print-preview")
    log(f"  the print preview (screenshot {shot})")
    p.focus(preview)
    if ctx.cups.ready:
        before = ctx.cups.job_ids()
        p.keys("ctrl+p")
        printed = text_lines(ctx.cups.job_text(ctx.cups.wait_new_job(before)))
        check(printed == expected, f"the page printed from the preview reads\n{printed}")
        p.wait_no_window(PREVIEW)
        ctx.passed("printed from the preview through CUPS")
    else:
        # No printer: the print button says so, and the preview stays.
        windows = set(p.visible_windows())
        p.keys("ctrl+p")
        box = wait_for("the message that there is no printer",
                       lambda: [w for w in p.windows(MAIN) if w != session.main and w not in windows],
                       timeout=10, show=p.visible_titles)[0]
        shot = ctx.xvfb.screenshot("print-preview-no-printer")
        p.focus(box)
        p.keys("Return")
        check(p.windows(PREVIEW), "the preview closed without printing")
        log(f"  no printer: the preview says so (screenshot {shot})")
        p.focus(preview)
        p.keys("Escape")
        p.wait_no_window(PREVIEW)
    session.exit()


LETTER_SAVE_DIALOG = "Uložit výzvu jako PDF"
LETTER_DIALOG = "Výzva k úhradě"


def test_demand_letter(ctx):
    """An account opened from the command line, its demand letter saved as a PDF through the
    letter's dialog and the real save dialog, and the letter's QR code read back by zbarimg."""
    session = Run(ctx, "home-letter")
    p = session.program
    # One invoice of 12 345,67 Kč due 31. 1. 2024 at 0,05 % a day, "ke dni" 1. 3. 2024:
    # 30 days, 12 345,67 × 0,0005 × 30 = 185,18505, rounded 185,19; owed 12 530,86 Kč.
    account = os.path.join(session.home, "ucet.korvato")
    with open(account, "w", encoding="utf-8") as f:
        f.write("""{"format": "korvato-ucet", "verze": 1,
 "veritel": {"nazev": "Alfa s.r.o.", "adresa": "Dlouhá 12, 602 00 Brno", "ico": "25596641",
             "ucet": "19-2000145399/0800"},
 "dluznik": {"nazev": "Beta a. s.", "adresa": "Krátká 3, 110 00 Praha 1", "ico": "87654326"},
 "ke_dni": "2024-03-01", "den_splatnosti_je_dnem_prodleni": false, "naklady_1200": false,
 "faktury": [{"cislo": "2024001", "splatnost": "2024-01-31", "castka": "12345.67",
              "vs": "2024001", "sazba": {"hodnota": "0.05", "jednotka": "% denně"}}],
 "uhrady": []}
""")
    session.start_and_wait_main([account])
    window = p.wait_window("ucet.korvato – Pohledávky a úhrady – Korvato")
    p.focus(window)
    # The menu opened by a click on "Soubor" at the window's top left.
    p.click(window, 30, 9)
    p.keys("v")
    dialog = p.wait_window(LETTER_DIALOG)
    shot = ctx.xvfb.screenshot("letter-dialog")
    log(f"  the letter's dialog (screenshot {shot})")
    # "Uložit PDF...", the middle of the three buttons at the dialog's foot, right-aligned.
    size = p.xdotool("getwindowgeometry", "--shell", dialog).stdout
    width = int(size.split("WIDTH=")[1].split()[0])
    height = int(size.split("HEIGHT=")[1].split()[0])
    p.click(dialog, width - 147, height - 24)
    save = p.wait_window(LETTER_SAVE_DIALOG)
    p.focus(save)
    pdf = os.path.join(session.home, "vyzva.pdf")
    p.keys("ctrl+a")
    p.type(pdf)
    p.keys("Return")
    p.wait_no_window(LETTER_SAVE_DIALOG)
    wait_for(f"the letter at {pdf}", lambda: os.path.isfile(pdf), timeout=15,
             show=lambda: os.listdir(session.home))
    page = os.path.join(session.home, "vyzva")
    run(["pdftoppm", "-r", "300", "-png", "-singlefile", pdf, page])
    codes = run(["zbarimg", "--raw", "-q", page + ".png"]).stdout.splitlines()
    expected = ("SPD*1.0*ACC:CZ6508000000192000145399*AM:12530.86*CC:CZK*X-VS:2024001*"
                "MSG:Faktura 2024001*")
    check(codes == [expected], f"zbarimg read {codes} instead of {[expected]}")
    text = " ".join(run(["pdftotext", pdf, "-"]).stdout.split())
    check("Celkem dlužíte ke dni 1. 3. 2024: 12 530,86 Kč" in text, f"the letter reads {text}")
    ctx.passed("the letter saved from the account window, its QR code read back")
    p.focus(dialog)
    p.keys("Escape")
    p.wait_no_window(LETTER_DIALOG)
    session.exit()


def test_day_count_setting(ctx):
    run = Run(ctx, "home-setting")
    p = run.program
    run.start_and_wait_main()
    p.focus(run.main)
    p.keys("alt+p", "n")
    dialog = p.wait_window(SETTINGS)
    p.focus(dialog)
    p.keys("alt+1")
    # The confirmation box is titled "Korvato", like the main window.
    wait_for("the confirmation box", lambda: len(p.windows(MAIN)) == 2, timeout=10)
    confirm = [w for w in p.windows(MAIN) if w != run.main][0]
    p.focus(confirm)
    p.keys("Return")
    p.wait_no_window(SETTINGS)
    with open(os.path.join(run.config_dir(), "Korvato.conf"), encoding="utf-8") as stored:
        check("Pripocitat=0" in stored.read(), "the setting was not stored as 0")
    run.exit()

    # Started again, the same dates count one day less: today to today is 0 days, no penalty.
    run2 = Run(ctx, "home-setting")
    run2.start_and_wait_main()
    run2.fill_in()
    run2.program.keys("ctrl+c")
    expected = summary("10000", "0,00", f"10{NBSP}000,00", PHONE)
    wait_for("the summary with one day less", lambda: run2.program.clipboard() == expected,
             timeout=10, show=run2.program.clipboard)
    run2.exit()


ACCOUNT_TITLE = "Nový účet – Pohledávky a úhrady – Korvato"


def account_total(text):
    """The total of the account's copy (Ctrl+C in the account): "11 056,55" as "11056.55"."""
    for line in text.splitlines():
        if line.startswith("Celkem k úhradě\t"):
            figure = line.split("\t")[1].replace(NBSP, "").replace(" Kč", "")
            return figure.replace(",", ".")
    return None


def test_account_window(ctx):
    """An account of two invoices and a payment typed by keyboard alone, saved, opened again,
    its total the command line's for the saved file."""
    run = Run(ctx, "home-account")
    p = run.program
    run.start_and_wait_main()
    # The quick reading of account files is loaded with the first file read, not at the start.
    for name in ["libsimdjson", "libkorvato_accountreading"]:
        check(not mapped_files(p.pid, name),
              f"the started program maps {mapped_files(p.pid, name)} before reading a file")
    p.focus(run.main)
    p.keys("ctrl+u")
    window = p.wait_window(ACCOUNT_TITLE)
    p.focus(window)
    # Worked out by hand, on "Ke dni" 10.2.2025, the due date the first day of delay (nothing
    # stored, so the offset "1"):
    #   FA-1 10 000,00 due 31.1.2025 at 0,05 % a day; FA-2 2 000,00 due 5.2.2025, the same rate;
    #   1 000,00 paid on 3.2.2025 goes to FA-1, 20,00 interest (4 days) and 980,00 principal;
    #   FA-1 then 9 020,00 × 0,0005 × 7 days = 31,57; FA-2 2 000 × 0,0005 × 6 days = 6,00.
    #   Principal 11 020,00 + interest 37,57 = 11 057,57.
    p.keys("alt+d")  # "Ke &dni"
    p.type("10.2.2025")
    p.keys("alt+f", "Insert")  # "&Faktury"
    for cell in ["FA-1", "2501", "31.1.2025", "10 000,00", "0,05"]:
        p.type(cell)
        p.keys("Tab")
    p.type("% d")
    p.keys("Return", "Insert")
    for cell in ["FA-2", "", "5.2.2025", "2000", "0,05"]:
        p.type(cell)
        p.keys("Tab")
    p.type("% d")
    p.keys("Return", "alt+h", "Insert")  # "Ú&hrady"
    p.type("3.2.2025")
    p.keys("Tab")
    p.type("1 000")
    p.keys("Return", "alt+e", "ctrl+c")  # "Úč&et", copied with its totals
    wait_for("the typed account's total", lambda: account_total(p.clipboard()) == "11057.57",
             timeout=10, show=p.clipboard)

    path = os.path.join(run.home, "ucet.korvato")
    p.keys("ctrl+s")
    dialog = p.wait_window("Uložit účet jako")
    p.focus(dialog)
    p.keys("ctrl+a")
    p.type(path)
    p.keys("Return")
    p.wait_no_window("Uložit účet jako")
    saved = p.wait_window("ucet.korvato – Pohledávky a úhrady – Korvato")
    check(os.path.isfile(path), "the account was not saved")

    # Opened again in a window of its own, from a new account's window.
    p.focus(saved)
    p.keys("ctrl+n")
    fresh = p.wait_window(ACCOUNT_TITLE)
    p.focus(fresh)
    p.keys("ctrl+o")
    dialog = p.wait_window("Otevřít účet")
    p.focus(dialog)
    p.keys("ctrl+a")
    p.type(path)
    p.keys("Return")
    p.wait_no_window("Otevřít účet")
    wait_for("the account opened again in the new window", lambda: not p.windows(ACCOUNT_TITLE),
             timeout=10, show=p.visible_titles)
    p.focus(fresh)
    p.keys("alt+e", "ctrl+c")
    wait_for("the opened account's total", lambda: account_total(p.clipboard()) == "11057.57",
             timeout=10, show=p.clipboard)
    # Read through the installed account-reading library, not the build tree's.
    installed = os.path.realpath(os.path.join(ctx.prefix, ctx.printing_dir,
                                              "libkorvato_accountreading.so"))
    loaded = mapped_files(p.pid, "libkorvato_accountreading")
    check(loaded == [installed], f"the program loaded {loaded}, not {installed}")

    statement = subprocess.run([os.path.join(ctx.prefix, "bin", "korvato"), "--statement", path,
                                "--format", "json"], capture_output=True, text=True, check=False,
                               env={"HOME": run.home, "PATH": os.environ.get("PATH", "")})
    check(statement.returncode == 0, f"korvato --statement failed: {statement.stderr}")
    total = json.loads(statement.stdout)["celkem"]["celkem"]
    check(total == "11057.57", f"the command line's total is {total}, the window's 11057.57")
    ctx.passed("the account typed, saved, opened again, its total the command line's")


def test_recovery_after_kill(ctx):
    """An account typed and never saved, the program killed (SIGKILL): the next start offers the
    account, and it opens unsaved, as it was typed."""
    run = Run(ctx, "home-recovery")
    p = run.program
    run.start_and_wait_main()
    p.focus(run.main)
    p.keys("ctrl+u")
    window = p.wait_window(ACCOUNT_TITLE)
    p.focus(window)
    p.keys("alt+z")  # the debtor's "Ná&zev"
    p.type("Havarijni s.r.o.")
    p.keys("alt+f", "Insert")
    p.type("FA-9")
    p.keys("Tab")
    p.type("neplatny VS?")
    p.keys("Return")
    copies = os.path.join(run.home, ".local", "state", "Korvato", "obnova")
    wait_for("the unsaved account's copy",
             lambda: os.path.isdir(copies) and any(n.endswith(".obnova") for n in os.listdir(copies)),
             timeout=15)
    p.process.kill()
    p.process.wait(timeout=10)

    run.start_and_wait_main()
    offer = p.wait_window("Obnovení neuložených účtů")
    p.focus(offer)
    p.keys("Return")  # "Otevřít", the default, with every account chosen
    p.wait_no_window("Obnovení neuložených účtů")
    recovered = p.wait_window("Nový účet* – Pohledávky a úhrady – Korvato")
    p.focus(recovered)
    p.keys("alt+f", "ctrl+c")  # the invoice's row as typed
    wait_for("the recovered invoice's row", lambda: "FA-9\tneplatny VS?" in p.clipboard(),
             timeout=10, show=p.clipboard)
    ctx.passed("an unsaved account offered and opened again after the program was killed")


def summary_dates(text):
    """Lines 3 and 4 of a clipboard summary: the due date and the end date."""
    lines = text.split("\r\n")
    if len(lines) != 10:
        return None
    return tuple(line.rsplit("\t", 1)[-1] for line in lines[2:4])


def test_typed_dates(ctx):
    """Whole dates typed over both date fields, as a user types them, are the dates typed: the
    summary carries them. Each step types over a date that Qt's own field would cut to fit its
    month, or spill into the next field."""
    run = Run(ctx, "home-dates")
    p = run.program
    run.start_and_wait_main()
    p.focus(run.main)

    def copied(due, end, what):
        p.keys("ctrl+c")
        wait_for(what, lambda: summary_dates(p.clipboard()) == (due, end), timeout=10,
                 show=lambda: summary_dates(p.clipboard()))

    # The focus starts on the due date. Tab and Shift+Tab move between the two fields, and
    # each selects the day, where a whole date typed begins.
    # step: due date typed, end date typed, the two dates the summary must carry
    steps = [
        ("15.06.2021", "15.01.2024", "15.06.2021", "15.01.2024", "a June and a January date"),
        ("31.12.2021", "29.02.2024", "31.12.2021", "29.02.2024", "31 Dec over June, 29 Feb over January"),
        ("28.02.2023", "28.02.2023", "28.02.2023", "28.02.2023", "two February dates"),
        ("30.06.2021", "1.2.2024", "30.06.2021", "01.02.2024", "30 June over February, short forms"),
        ("31.04.2024", "29.02.2023", "30.06.2021", "01.02.2024", "impossible dates refused"),
        ("01122021", "31122021", "01.12.2021", "31.12.2021", "no separators typed"),
    ]
    for due, end, want_due, want_end, what in steps:
        p.type(due)
        p.keys("Tab")
        p.type(end)
        if due == "31.04.2024":
            # Each refused at its year's last digit: the hint panel says why, and the fields
            # show their dates again.
            shot = ctx.xvfb.screenshot("date-refused")
            log(f"  refused date: screenshot {shot}")
        copied(want_due, want_end, f"the summary with {what}")
        p.keys("shift+Tab")

    # Pasted into the end date: the Czech form with blanks after the dots, then ISO, then a
    # text that is no date, which leaves the date as it was.
    p.keys("Tab")
    for pasted, want_end in [(" 31. 12. 2021 ", "31.12.2021"), ("2024-02-29", "29.02.2024"),
                             ("zítra", "29.02.2024")]:
        p.set_clipboard(pasted)
        p.focus(run.main)
        p.keys("ctrl+v")
        copied("01.12.2021", want_end, f"the summary after pasting {pasted!r}")
    run.exit()


def test_bad_settings_files(ctx):
    cases = [
        # name, what stands at ~/.config/Korvato/Korvato.conf, whether the day-count message
        # shows, the penalty and total of 10000 at 0.05 % a day from today to today
        ("letters", "[Settings]\nPripocitat=abc\n", True, None, None),
        ("garbage", "\x00\x01 bez hlavy a paty \xff\n", False, "5,00", f"10{NBSP}005,00"),
        ("folder", None, False, "0,00", f"10{NBSP}000,00"),
    ]
    for name, content, shows_message, penalty, total in cases:
        run = Run(ctx, f"home-bad-{name}")
        os.makedirs(run.config_dir(), exist_ok=True)
        target = os.path.join(run.config_dir(), "Korvato.conf")
        if content is None:
            os.makedirs(target, exist_ok=True)
        else:
            with open(target, "w", encoding="utf-8", errors="surrogateescape") as f:
                f.write(content)
        p = run.program
        p.start()
        if shows_message:
            # Each day count at the start reports the bad offset; answer until the main
            # window stands alone.
            p.wait_window(DAY_COUNT_ERROR, timeout=30)
            shown = 0

            def answer_messages():
                nonlocal shown
                for box in p.windows(DAY_COUNT_ERROR):
                    shown += 1
                    p.focus(box)
                    p.keys("Return")
                return not p.windows(DAY_COUNT_ERROR) and p.windows(MAIN)

            run.main = wait_for(f"{name}: the main window after the message", answer_messages,
                                timeout=30, interval=0.5)[0]
            check(p.alive(), f"{name}: the program ended")
            log(f"  bad settings file '{name}': {shown} day-count message(s) at the start")
        else:
            run.main = p.wait_main_window()
            check(not p.windows(DAY_COUNT_ERROR), f"{name}: unexpected day-count message")
            run.fill_in()
            p.keys("ctrl+c")
            expected = summary("10000", penalty, total, PHONE)
            wait_for(f"{name}: the summary", lambda: p.clipboard() == expected, timeout=10,
             show=p.clipboard)
        p.stop()
        log(f"  bad settings file '{name}': ok")

    # A setting that cannot be saved: a file stands where the settings folder should be.
    run = Run(ctx, "home-unwritable")
    os.makedirs(os.path.dirname(run.config_dir()), exist_ok=True)
    with open(run.config_dir(), "w") as blocker:
        blocker.write("not a folder\n")
    p = run.program
    run.start_and_wait_main()
    p.focus(run.main)
    p.keys("alt+p", "n")
    dialog = p.wait_window(SETTINGS)
    p.focus(dialog)
    p.keys("alt+1")
    wait_for("the message that the setting was not saved", lambda: len(p.windows(MAIN)) == 2,
             timeout=10)
    warning = [w for w in p.windows(MAIN) if w != run.main][0]
    path = ctx.xvfb.screenshot("unwritable-setting")
    p.focus(warning)
    p.keys("Return")
    check(p.windows(SETTINGS), "the settings dialog closed although nothing was saved")
    check(os.path.isfile(run.config_dir()), "the blocking file was touched")
    log(f"  unwritable setting: ok (screenshot {path})")
    p.stop()


def write_settings(run, content):
    os.makedirs(run.config_dir(), exist_ok=True)
    with open(os.path.join(run.config_dir(), "Korvato.conf"), "w", encoding="utf-8") as f:
        f.write(content)


def test_under_window_manager(ctx):
    """openbox manages the windows, as on a desktop: what the user closes through it ends the
    program, and the message at the start stands above the startup screen."""
    CLOSE = "_NET_WM_ACTION_CLOSE"
    x = ctx.xvfb
    with xs.WindowManager(x, os.path.join(ctx.workdir, "home-openbox")) as wm:
        # The startup screen closed before it hands over: no main window follows, and the
        # program ends rather than run on with nothing on screen.
        run = Run(ctx, "home-wm-splash")
        p = run.program
        p.start()
        splash = p.wait_window(MAIN, splash=True)
        closable = CLOSE in x.allowed_actions(splash)
        wm.close(splash)  # wmctrl -i -c
        if not closable:
            # openbox lets the user only move a splash window and ignores its close command.
            # Desktops that offer the close send the window WM_DELETE_WINDOW; so does this.
            log("  openbox ignores wmctrl -c on the startup screen (a splash window may only "
                "be moved); sending it WM_DELETE_WINDOW as a window manager's close does")
            x.send_close_request(splash)
        code = p.wait_end("the program to end after its startup screen was closed", timeout=10)
        check(code == 0, f"the program ended with {code} after its startup screen was closed")
        log("  startup screen closed: the program ended")

        # The main window closed through the window manager.
        run = Run(ctx, "home-wm-main")
        p = run.program
        main = run.start_and_wait_main()
        check(CLOSE in x.allowed_actions(main),
              f"openbox offers no close for the main window: {x.allowed_actions(main)}")
        wm.close(main)
        code = p.wait_end("the program to end after its main window was closed", timeout=10)
        check(code == 0, f"the program ended with {code} after its main window was closed")
        log("  main window closed through openbox: the program ended")

        # A stored day-count offset of letters: each message at the start stands above the
        # startup screen, which is still up while the main window loads.
        run = Run(ctx, "home-wm-bad-offset")
        write_settings(run, "[Settings]\nPripocitat=abc\n")
        p = run.program
        p.start()
        p.wait_window(DAY_COUNT_ERROR, timeout=30)
        above = 0

        def answer_messages():
            nonlocal above
            for box in p.windows(DAY_COUNT_ERROR):
                splashes = p.windows(MAIN, splash=True)
                if splashes:
                    order = x.stacking()
                    check(int(box) in order and int(splashes[0]) in order,
                          f"stacking {order} lacks the message {box} or the startup screen "
                          f"{splashes[0]}")
                    if order.index(int(box)) < order.index(int(splashes[0])):
                        shot = x.screenshot("message-below-startup-screen")
                        raise Failure(f"the message {box} stands below the startup screen "
                                      f"{splashes[0]} (stacking {order}, screenshot {shot})")
                    above += 1
                p.focus(box)
                p.keys("Return")
            return not p.windows(DAY_COUNT_ERROR) and p.windows(MAIN)

        wait_for("the main window after the messages", answer_messages, timeout=30,
                 interval=0.5, show=p.visible_titles)
        check(above > 0, "no message showed while the startup screen was up")
        check(p.alive(), "the program ended")
        log(f"  {above} day-count message(s) above the startup screen")
        p.stop()


def test_missing_desktop_tools(ctx):
    # Only the program's own folder on PATH: no xdg-open, no calculator, no editor.
    run = Run(ctx, "home-bare", path=os.path.join(ctx.prefix, "bin"))
    p = run.program
    run.start_and_wait_main()
    p.focus(run.main)
    p.keys("alt+n", "i")  # Technická podpora na Internetu
    p.click(run.main, 117, 34)  # toolbar: Kalkulačka
    p.click(run.main, 141, 34)  # toolbar: Wordpad
    # The program handles the input in order: a summary typed and copied after the clicks
    # shows that it has come through them.
    run.fill_in()
    p.keys("ctrl+c")
    expected = summary("10000", "5,00", f"10{NBSP}005,00", PHONE)
    wait_for("the program to go on working", lambda: p.clipboard() == expected, timeout=10,
             show=p.clipboard)
    check(p.alive() and p.windows(MAIN) == [run.main],
          f"the program did not survive missing desktop tools: {p.describe()}")
    run.exit()


def test_missing_help_file(ctx):
    help_dir = os.path.join(ctx.prefix, "share", "korvato")
    hidden = help_dir + ".hidden"
    os.rename(help_dir, hidden)
    try:
        run = Run(ctx, "home-help")
        p = run.program
        run.start_and_wait_main()
        before = set(p.visible_windows())
        p.focus(run.main)
        p.keys("F1")
        wait_for("the help viewer", lambda: set(p.visible_windows()) - before, timeout=15)
        path = ctx.xvfb.screenshot("missing-help")
        check(p.alive(), "the program ended when the help file was missing")
        log(f"  missing help file: viewer shown (screenshot {path})")
        run.exit()
    finally:
        os.rename(hidden, help_dir)


def test_missing_printing_library(ctx):
    """Without its installed printing library the program saves no PDF and says so; it does
    not reach for the build tree's library, and goes on working."""
    installed = os.path.join(ctx.prefix, ctx.printing_dir)
    hidden = installed + ".hidden"
    os.rename(installed, hidden)
    try:
        session = Run(ctx, "home-no-printing")
        p = session.program
        session.start_and_wait_main()
        session.fill_in()
        windows = set(p.visible_windows())
        save_through_dialog(p, session.main)
        box = wait_for("the message that the PDF was not saved",
                       lambda: [w for w in p.windows(MAIN) if w != session.main
                                and w not in windows], timeout=10, show=p.visible_titles)[0]
        shot = ctx.xvfb.screenshot("pdf-without-printing-library")
        check(not mapped_files(p.pid, "libkorvato_printing"),
              f"the program loaded {mapped_files(p.pid, 'libkorvato_printing')}")
        p.focus(box)
        p.keys("Return")
        check(not [f for f in os.listdir(session.home) if f.endswith(".pdf")],
              f"a PDF was written without the printing library: {os.listdir(session.home)}")
        # The program goes on: the summary copied after the message is there.
        p.focus(session.main)
        p.keys("ctrl+c")
        expected = summary("10000", "5,00", f"10{NBSP}005,00", PHONE)
        wait_for("the summary after the failed save", lambda: p.clipboard() == expected,
                 timeout=10, show=p.clipboard)
        log(f"  no printing library: the PDF save fails with a message (screenshot {shot})")
        session.exit()
    finally:
        os.rename(hidden, installed)


def test_debian_package(ctx):
    out = os.path.join(ctx.workdir, "deb")
    run(["cpack", "-G", "DEB", "-B", out], cwd=ctx.build)
    debs = [os.path.join(out, f) for f in os.listdir(out) if f.endswith(".deb")]
    check(len(debs) == 1, f"cpack made {debs}")
    deb = debs[0]
    depends = run(["dpkg-deb", "-f", deb, "Depends"]).stdout
    for needed in ["fonts-liberation2", "qt6-translations-l10n", "xdg-utils", "libqt6widgets6"]:
        check(needed in depends, f"the package does not depend on {needed}: {depends}")
    # The printing library links Qt Print Support; the program does not.
    check("libqt6printsupport6" in depends,
          f"the package does not depend on libqt6printsupport6: {depends}")
    files = run(["dpkg-deb", "-c", deb]).stdout
    for path in ["./usr/bin/korvato", "./usr/share/korvato/korvato.html",
                 f"./usr/{ctx.printing_dir}/libkorvato_printing.so",
                 "./usr/share/applications/example.korvato.Korvato.desktop",
                 "./usr/share/metainfo/example.korvato.Korvato.metainfo.xml",
                 "./usr/share/mime/packages/example.korvato.Korvato.xml",
                 "./usr/share/icons/hicolor/48x48/apps/example.korvato.Korvato.png"]:
        check(path in files, f"the package lacks {path}")
    if not ctx.privileged.available or shutil.which("korvato"):
        ctx.skip("installing the package with apt-get (needs root, and no korvato installed yet)")
        return
    ctx.privileged.run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", deb])
    try:
        check(shutil.which("korvato") == "/usr/bin/korvato", "korvato is not on PATH")
        # The triggers of shared-mime-info and desktop-file-utils took in the account file's
        # type, so a double-click on a *.korvato file starts the program with it.
        with open("/usr/share/mime/globs2", encoding="utf-8") as globs:
            check("application/x-korvato-account:*.korvato" in globs.read(),
                  "the desktop's MIME database does not know *.korvato")
        if os.path.exists("/usr/share/applications/mimeinfo.cache"):
            with open("/usr/share/applications/mimeinfo.cache", encoding="utf-8") as cache:
                check("application/x-korvato-account=example.korvato.Korvato.desktop"
                      in cache.read(), "no desktop entry opens *.korvato")
        program = xs.Program("/usr/bin/korvato", ctx.xvfb, os.path.join(ctx.workdir, "home-deb"))
        program.start()
        main = program.wait_main_window()
        program.focus(main)
        program.keys("F1")
        program.wait_window(xs.HELP)
        shot = ctx.xvfb.screenshot("installed-package-help")
        check(program.alive(), "the installed program ended")
        program.stop()
        log(f"  installed from the package: main window and help shown (screenshot {shot})")
    finally:
        ctx.privileged.run(["apt-get", "remove", "-y", "-qq", "korvato"], check=False)


def cache_value(build, name):
    """A value from the build's CMakeCache.txt."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    raise Failure(f"{name} is not in the build's cache")


class Context:
    def __init__(self, build, workdir):
        self.build = build
        self.workdir = workdir
        self.prefix = os.path.join(workdir, "prefix")
        self.privileged = Privileged()
        self.xvfb = xs.XServer(os.path.join(build, "e2e-screenshots"))
        self.cups = Cups(self.privileged)
        self.skipped = []
        self.version = cache_value(build, "CMAKE_PROJECT_VERSION")
        # Where the printing library is installed, below the prefix.
        self.printing_dir = os.path.join(cache_value(build, "CMAKE_INSTALL_LIBDIR"), "korvato")

    def skip(self, what):
        self.skipped.append(what)
        log(f"  SKIPPED: {what}")

    def passed(self, what):
        log(f"  {what}: ok")


def main():
    build, source, only = sys.argv[1], sys.argv[2], sys.argv[3:]
    workdir = tempfile.mkdtemp(prefix="korvato-e2e-")
    ctx = Context(build, workdir)
    log(f"work folder {workdir}")
    run(["cmake", "--install", build, "--prefix", ctx.prefix])
    check(os.access(os.path.join(ctx.prefix, "bin", "korvato"), os.X_OK), "korvato not installed")
    # test_calculate_copy_print takes the print queue away at its end: the PDF test, which
    # compares its page with the printed one, runs before it.
    tests = [test_pdf_and_preview, test_demand_letter, test_calculate_copy_print, test_day_count_setting,
             test_typed_dates, test_account_window, test_recovery_after_kill,
             test_bad_settings_files,
             test_under_window_manager, test_missing_desktop_tools, test_missing_help_file,
             test_missing_printing_library, test_debian_package]
    unknown = set(only) - {test.__name__ for test in tests}
    check(not unknown, f"no such test: {', '.join(sorted(unknown))}")
    tests = [test for test in tests if not only or test.__name__ in only]
    failed = []
    try:
        ctx.xvfb.start()
        ctx.cups.start()
        for test in tests:
            log(f"== {test.__name__}")
            passed = False
            try:
                test(ctx)
                passed = True
                log(f"   passed")
            except Exception as error:  # a failing test must not stop the others
                shot = ctx.xvfb.screenshot(test.__name__)
                log(f"   FAILED: {error}\n   screenshot: {shot}")
                traceback.print_exc()
                failed.append(test.__name__)
            finally:
                # Each program this test started, stopped by its own handle; after a failure
                # with what it wrote to stderr.
                ctx.xvfb.stop_programs(show_output=not passed)
    finally:
        ctx.cups.stop()
        ctx.xvfb.stop()
    if ctx.skipped:
        log("skipped (not passed): " + ", ".join(ctx.skipped))
    if failed:
        log("FAILED: " + ", ".join(failed))
        return 1
    log("end-to-end: all passed" + (" except the skipped checks above" if ctx.skipped else ""))
    shutil.rmtree(workdir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
