#!/usr/bin/env python3
"""korvato --overview run on a folder of the sample accounts beside this script, with no display.

Usage: overview_test.py PROGRAM
"""
import datetime
import json
import os
import shutil
import sys

from clirun import run, run_cases

HERE = os.path.dirname(os.path.abspath(__file__))

# ucet.korvato to 13 Dec 2026, worked out by hand in cli_test.py: principal 8 647,17 of
# FV-2024-015 (due 31 Mar 2024) and 800,00 of FV-2024-022 (due 15 May 2024) left, interest
# 3 577,67, costs 900,00, in all 13 924,84; the last payment on 1 Jul 2024. 31 Mar 2024 to
# 13 Dec 2026 is 275 + 365 + 347 = 987 days, so both invoices are over 365 days past due.
GOOD = {"soubor": "ucet.korvato", "dluznik": "Dlužník a.s.", "ico": "87654321",
        "faktur_neuhrazenych": 2, "nejstarsi_splatnost": "2024-03-31", "dni_po_splatnosti": 987,
        "jistina": "9447.17", "urok": "3577.67", "naklady": "900.00", "celkem": "13924.84",
        "posledni_uhrada": "2024-07-01"}
TOTALS = {"jistina": "9447.17", "urok": "3577.67", "naklady": "900.00", "celkem": "13924.84"}
AGING = {"ve_splatnosti": "0.00", "do_30": "0.00", "31_90": "0.00", "91_180": "0.00",
         "181_365": "0.00", "nad_365": "9447.17"}


def folder_of(home, *names):
    """A folder of the sample accounts named, with a file that is no account beside them."""
    folder = os.path.join(home, "ucty")
    os.mkdir(folder)
    for name in names:
        shutil.copy(os.path.join(HERE, name), folder)
    with open(os.path.join(folder, "poznamky.txt"), "w", encoding="utf-8") as f:
        f.write("není účet\n")
    return folder


def main():
    program = os.path.abspath(sys.argv[1])

    # A file that cannot be read and an account that is refused: each a row with its reason, the
    # good account and the totals printed all the same, and exit status 1.
    def json_with_bad_files(home):
        folder = folder_of(home, "ucet.korvato", "odmitnuty.korvato", "chybny-json.korvato")
        status, out, err = run(program, ["--overview", folder, "--ke-dni", "2026-12-13",
                                         "--format", "json"], home)
        assert status == 1, (status, err)
        overview = json.loads(out)
        assert overview["ke_dni"] == "2026-12-13", overview["ke_dni"]
        bad_json, refused, good = overview["ucty"]
        assert bad_json == {"soubor": "chybny-json.korvato", "chyba": "řádek 4, sloupec 3: "
                            "čeká se čárka nebo uzavírací závorka }"}, bad_json
        assert refused["soubor"] == "odmitnuty.korvato" and set(refused) == {"soubor", "chyba"}
        assert refused["chyba"].startswith("Účet nelze spočítat. Faktura FV-1993-007: "), refused
        assert good == GOOD, good
        assert overview["celkem"] == TOTALS, overview["celkem"]
        assert overview["vekova_struktura"] == AGING, overview["vekova_struktura"]
        assert "korvato: chybny-json.korvato: řádek 4" in err, err
        assert "korvato: odmitnuty.korvato: Účet nelze spočítat." in err, err

    def text(home):
        folder = folder_of(home, "ucet.korvato", "chybny-json.korvato")
        status, out, err = run(program, ["--overview=" + folder, "--ke-dni=2026-12-13"], home)
        assert status == 1, (status, err)
        lines = out.split("\n")
        assert lines[0] == "Přehled pohledávek ke dni 13. 12. 2026, částky v Kč", lines[0]
        row = next(line for line in lines if line.startswith("ucet.korvato"))
        assert row.split() == ["ucet.korvato", "Dlužník", "a.s.", "87654321", "2", "31.", "3.",
                               "2024", "987", "9", "447,17", "3", "577,67", "900,00", "13",
                               "924,84", "1.", "7.", "2024"], row
        bad = next(line for line in lines if line.startswith("chybny-json.korvato"))
        assert bad.endswith("nelze použít: řádek 4, sloupec 3: čeká se čárka nebo uzavírací "
                            "závorka }"), bad
        totals = next(line for line in lines if line.startswith("Celkem"))
        assert totals.split() == ["Celkem", "2", "9", "447,17", "3", "577,67", "900,00", "13",
                                  "924,84"], totals
        assert "  nad 365 dní" in out and out.rstrip().endswith("9 447,17 Kč"), out

    def csv(home):
        folder = folder_of(home, "ucet.korvato")
        status, out, err = run(program, ["--overview", folder, "--ke-dni", "2026-12-13",
                                         "--format", "csv"], home)
        assert status == 0 and err == "", (status, err)
        assert out.startswith("\ufeff"), out[:20]
        assert ("ucet.korvato;Dlužník a.s.;87654321;2;31.3.2024;987;9447,17;3577,67;900,00;"
                "13924,84;1.7.2024;\r\n") in out, out
        assert "Celkem;;;2;;;9447,17;3577,67;900,00;13924,84;;\r\n" in out, out
        assert "nad 365 dní;9447,17\r\n" in out and "ve splatnosti;0,00\r\n" in out, out

    # Without --ke-dni the accounts are computed to today.
    def today(home):
        folder = folder_of(home, "ucet.korvato")
        before = datetime.date.today().isoformat()
        status, out, err = run(program, ["--overview", folder, "--format", "json"], home)
        after = datetime.date.today().isoformat()
        assert status == 0, (status, err)
        assert json.loads(out)["ke_dni"] in (before, after), out

    def missing_folder(home):
        status, out, err = run(program, ["--overview", "neni"], home)
        assert status == 1 and out == "", (status, out)
        assert "korvato: neni: složka neexistuje\n" in err, err

    def wrong_commands(home):
        folder = folder_of(home, "ucet.korvato")
        for args, problem in [
                (["--overview"], "za --overview chybí složka"),
                (["--overview="], "za --overview chybí složka"),
                (["--overview", folder, "--ke-dni", "2025-02-29"],
                 "den „2025-02-29“ není platné datum ve tvaru RRRR-MM-DD"),
                (["--overview", folder, "--format", "xlsx"], "neznámý formát „xlsx“"),
                (["--overview", folder, "navic"], "neznámý argument „navic“"),
                (["--overview", folder, "--statement", "ucet.korvato"], "nelze spojit"),
                (["--ke-dni", "2025-01-01"], "--ke-dni patří k --overview SLOŽKA")]:
            status, out, err = run(program, args, home)
            assert status == 2 and out == "", (args, status)
            assert problem in err and "Použití:" in err, (args, err)

    failures = run_cases([("json with bad files", json_with_bad_files), ("text", text),
                          ("csv", csv), ("today", today), ("missing folder", missing_folder),
                          ("wrong commands", wrong_commands)])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
