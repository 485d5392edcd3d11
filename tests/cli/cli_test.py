#!/usr/bin/env python3
"""Runs the built program's command line on the sample files beside this script.

Usage: cli_test.py PROGRAM

Every case runs without a display (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM), so a
command that created a QApplication would fail, and with a home of its own, so the user's
statutory rate file is the one a case writes there.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BOM = b"\xef\xbb\xbf"

# ucet.korvato, worked out by hand (the year has 365 days, each period rounded once):
#   FV-2024-015, 12 100,00 due 31 Mar 2024, statutory: the delay began 1 Apr 2024, so the repo
#     rate of 1 Jan 2024, 6,75 %, + 8 points = 14,75 % a year for the whole delay.
#     1 Apr - 10 Jun 2024, 71 days: 12 100 x 14,75 x 71 / 36 500 = 347,1705 -> 347,17.
#     The unnamed 5 000,00 of 10 Jun goes to the invoice due first: costs 1 200,00, interest
#     347,17, principal 3 452,83, which leaves 8 647,17.
#     11 Jun 2024 - 13 Dec 2026, 365 + 365 + 186 = 916 days:
#     8 647,17 x 14,75 x 916 / 36 500 = 3 200,8744 -> 3 200,87.
#   FV-2024-022, 800,00 due 15 May 2024, 0,05 % a day; the 300,00 of 1 Jul names it and goes
#     to its costs (900,00 of them remain). 16 May - 1 Jul 2024, 47 days: 18,80;
#     2 Jul 2024 - 13 Dec 2026, 365 + 365 + 165 = 895 days: 800 x 0,05 x 895 / 100 = 358,00.
#   Remaining: principal 8 647,17 + 800,00 = 9 447,17; interest 3 200,87 + 376,80 = 3 577,67;
#   costs 900,00; in all 13 924,84.
TOTAL_TEXT = "  Celkem                    13 924,84 Kč\n"
TOTAL_CSV = "celkem;9447,17;3577,67;900,00;13924,84;0,00\r\n"


def run(program, args, home):
    # As cron runs it: no display, and no XDG_RUNTIME_DIR either.
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR")}
    env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), LC_ALL="C.UTF-8")
    return subprocess.run([program] + args, cwd=HERE, env=env, capture_output=True, timeout=60)


def check_json(out):
    statement = json.loads(out)
    first, second = statement["faktury"]
    assert first["cislo"] == "FV-2024-015", first["cislo"]
    assert first["urok_celkem"] == "3548.04", first["urok_celkem"]
    assert first["jistina_zbyva"] == "8647.17", first["jistina_zbyva"]
    assert [p["urok"] for p in first["obdobi"]] == ["347.17", "3200.87"], first["obdobi"]
    assert second["obdobi"][1] == {"od": "2024-07-02", "do": "2026-12-13", "dni": 895,
                                   "jistina": "800.00", "sazba": "0.05", "jednotka": "% denně",
                                   "zakonna": False, "urok": "358.00"}, second["obdobi"][1]
    assert second["naklady_zbyva"] == "900.00", second["naklady_zbyva"]
    assert statement["preplatek"] == "0.00"
    assert statement["celkem"] == {"jistina": "9447.17", "urok": "3577.67", "naklady": "900.00",
                                   "celkem": "13924.84"}, statement["celkem"]


def contains(part):
    def check(text):
        assert part in text, f"{part!r} not in:\n{text}"
    return check


def check_no_qt(err):
    assert "QStandardPaths" not in err and "qt.qpa" not in err, err


def empty(text):
    assert text == "", f"expected nothing, got:\n{text}"


def starts_with_bom(raw):
    assert raw.startswith(BOM), raw[:20]


BROKEN_USER_TABLE = "toto není tabulka sazeb\n"

# name, arguments, the user's rate file (None: none), exit status, checks of stdout, of stderr
CASES = [
    # Without a command: an unknown option is a wrong command, and windows with no display to
    # show them on end with the reason rather than Qt's abort.
    ("unknown_option", ["--foo"], None, 2, [empty],
     [contains("neznámý argument „--foo“"), contains("Použití:")]),
    ("no_display", ["ucet.korvato"], None, 1, [empty],
     [contains("není nastaven displej"), lambda err: check_no_qt(err)]),
    ("text", ["--statement", "ucet.korvato"], None, 0,
     [contains(TOTAL_TEXT), contains("Faktura FV-2024-022, splatná 15. 5. 2024")], [empty]),
    ("text_named", ["--statement", "ucet.korvato", "--format", "text"], None, 0,
     [contains(TOTAL_TEXT)], [empty]),
    ("json", ["--format=json", "--statement=ucet.korvato"], None, 0, [check_json], [empty]),
    ("csv", ["--statement", "ucet.korvato", "--format", "csv"], None, 0,
     [contains(TOTAL_CSV), contains("FV-2024-015;11.6.2024;13.12.2026;916;8647,17;14,75;% ročně;"
                                    "3200,87\r\n")], [empty]),
    # A user's table that cannot be used is reported, and the program's own table computes.
    ("broken_user_table", ["--statement", "ucet.korvato"], BROKEN_USER_TABLE, 0,
     [contains(TOTAL_TEXT)], [contains("zakonna-sazba.txt")]),
    ("bad_json", ["--statement", "chybny-json.korvato"], None, 1, [empty],
     [contains("korvato: chybny-json.korvato: řádek 4, sloupec 3: "
               "čeká se čárka nebo uzavírací závorka }\n")]),
    ("three_decimals", ["--statement", "tri-desetinna-mista.korvato", "--format", "json"], None,
     1, [empty], [contains("řádek 7, sloupec 57: faktury[0].castka: částka má nejvýše 2 "
                           "desetinná místa\n")]),
    ("refused", ["--statement", "odmitnuty.korvato"], None, 1, [empty],
     [contains("korvato: odmitnuty.korvato: Účet nelze spočítat. Faktura FV-1993-007: "),
      contains("15. 7. 1994")]),
    ("missing_file", ["--statement", "neni.korvato"], None, 1, [empty],
     [contains("neni.korvato: soubor neexistuje\n")]),
    ("a_folder", ["--statement", "."], None, 1, [empty], [contains(".: není to soubor\n")]),
    ("no_file", ["--statement"], None, 2, [empty],
     [contains("za --statement chybí soubor\n"), contains("Použití:")]),
    ("unknown_format", ["--statement", "ucet.korvato", "--format", "xlsx"], None, 2, [empty],
     [contains("neznámý formát „xlsx“"), contains("Použití:")]),
    ("unknown_argument", ["--statement", "ucet.korvato", "navic"], None, 2, [empty],
     [contains("neznámý argument „navic“")]),
    ("format_alone", ["--format", "csv"], None, 2, [empty],
     [contains("--format patří k --statement SOUBOR")]),
    # The letter's page is laid out by Qt, whose own complaints (no XDG_RUNTIME_DIR) are not
    # the command's to print.
    ("letter_quiet", ["--letter", "ucet.korvato", "-o", "{home}/vyzva.pdf", "--datum",
                      "2026-12-14"], None, 0, [empty], [empty]),
    ("help", ["--help"], None, 0, [contains("korvato --statement SOUBOR [--format text|csv|json]")],
     [empty]),
]


# smluvni.korvato: 10 000,00 due 31 Jan 2024 at 8 % a year, to 31 Dec 2024: 1 Feb - 31 Dec 2024
# is 29 + 31 + 30 + 31 + 30 + 31 + 31 + 30 + 31 + 30 + 31 = 335 days (a leap year, counted as
# days like any other): 10 000 x 8 x 335 / 36 500 = 734,2466 -> 734,25; in all 10 734,25.
CONTRACTUAL_TOTAL = "  Celkem                    10 734,25 Kč\n"

# A copy of the program with nothing beside it: no statutory rate table.
ALONE_CASES = [
    ("alone_statutory", ["--statement", os.path.join(HERE, "ucet.korvato")], 1, [empty],
     [contains("zakonna-sazba.txt: soubor nebyl nalezen.")]),
    ("alone_contractual", ["--statement", os.path.join(HERE, "smluvni.korvato")], 0,
     [contains(CONTRACTUAL_TOTAL)], [empty]),
]


def check_result(name, result, status, out_checks, err_checks):
    try:
        assert result.returncode == status, \
            f"exit {result.returncode}, expected {status}; stderr:\n{result.stderr.decode()}"
        if name == "csv":
            starts_with_bom(result.stdout)
        out = result.stdout.decode("utf-8")
        err = result.stderr.decode("utf-8")
        for check in out_checks:
            check(out)
        for check in err_checks:
            check(err)
        print(f"ok   {name}")
        return 0
    except AssertionError as error:
        print(f"FAIL {name}: {error}")
        return 1


def main():
    program = os.path.abspath(sys.argv[1])
    failures = 0
    for name, args, status, out_checks, err_checks in ALONE_CASES:
        with tempfile.TemporaryDirectory() as home:
            os.mkdir(os.path.join(home, "bin"))
            alone = shutil.copy(program, os.path.join(home, "bin"))
            failures += check_result(name, run(alone, args, home), status, out_checks, err_checks)
    for name, args, user_table, status, out_checks, err_checks in CASES:
        with tempfile.TemporaryDirectory() as home:
            if user_table is not None:
                os.makedirs(os.path.join(home, "data", "Korvato"))
                with open(os.path.join(home, "data", "Korvato", "zakonna-sazba.txt"), "w",
                          encoding="utf-8") as f:
                    f.write(user_table)
            result = run(program, [arg.replace("{home}", home) for arg in args], home)
        failures += check_result(name, result, status, out_checks, err_checks)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
