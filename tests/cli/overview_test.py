#!/usr/bin/env python3
"""korvato --overview run on a folder of the sample accounts beside this script, and
korvato --letters on a folder of small accounts written here, with no display: the letters'
PDFs read back with pdftotext.

Usage: overview_test.py PROGRAM
"""
import datetime
import json
import os
import re
import shutil
import subprocess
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


def account(debtor, amount, paid=None):
    """An account of one invoice due 31 Jan 2024 at 0,05 % a day, of a creditor with the ČNB's
    example bank account: to 1 Mar 2024, 30 days of interest."""
    return json.dumps({
        "format": "korvato-ucet", "verze": 1,
        "veritel": {"nazev": "Věřitel s.r.o.", "adresa": "Dlouhá 12, 602 00 Brno",
                    "ico": "25596641", "ucet": "19-2000145399/0800"},
        "dluznik": {"nazev": debtor, "adresa": "Krátká 3, 110 00 Praha 1"},
        "ke_dni": "2024-01-31", "den_splatnosti_je_dnem_prodleni": False, "naklady_1200": False,
        "faktury": [{"cislo": "F-1", "splatnost": "2024-01-31", "castka": amount,
                     "sazba": {"hodnota": "0.05", "jednotka": "% denně"}}],
        "uhrady": [{"datum": "2024-01-31", "castka": paid}] if paid else [],
    }, ensure_ascii=False)


# 10 000,00 × 0,0005 × 30 = 150,00 and 1 000,00 × 0,0005 × 30 = 15,00; the third paid on time.
ALFA = ("vyzva-Alfa-Dluznik-s-r-o-2024-03-04.pdf", "Alfa Dlužník s.r.o.", "10 150,00 Kč")
BETA = ("vyzva-Beta-a-s-2024-03-04.pdf", "Beta a. s.", "1 015,00 Kč")


def debtors_folder(home, bad=True):
    """Two debtors who owe, one who has paid all, and where `bad` a file that cannot be read."""
    folder = os.path.join(home, "dluznici")
    os.mkdir(folder)
    for name, text in [("alfa.korvato", account(ALFA[1], "10000.00")),
                       ("beta.korvato", account(BETA[1], "1000.00")),
                       ("gama.korvato", account("Gama v.o.s.", "500.00", paid="500.00"))]:
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)
    if bad:
        shutil.copy(os.path.join(HERE, "chybny-json.korvato"), folder)
    return folder


def letter_text(pdf):
    done = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True, capture_output=True)
    return re.sub(r"\s+", " ", done.stdout.decode("utf-8"))


def letters(program, home, target, bad, *options):
    """--letters of the debtors' folder to 1 Mar 2024, the letters dated 4 Mar 2024."""
    return run(program, ["--letters", debtors_folder(home, bad), "-o", target, "--ke-dni",
                         "2024-03-01", "--datum", "2024-03-04"] + list(options), home)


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

    # A letter for each debtor who owes, none for the one who has paid, the file that cannot be
    # read named on stderr; the target folder made; exit status 1.
    def letters_with_a_bad_file(home):
        target = os.path.join(home, "vyzvy", "brezen")
        status, out, err = letters(program, home, target, True, "--druh", "predzalobni",
                                   "--dni=10", "--misto", "Brno")
        assert status == 1, (status, err)
        names = ["predzalobni-" + name for name, _, _ in [ALFA, BETA]]
        assert sorted(os.listdir(target)) == names, os.listdir(target)
        for name, (_, debtor, total) in zip(names, [ALFA, BETA]):
            pdf = os.path.join(target, name)
            assert f"{pdf}: výzva pro {debtor} (" in out, out
            text = letter_text(pdf)
            for part in [debtor, f"Celkem dlužíte ke dni 1. 3. 2024: {total}",
                         "Předžalobní výzva", "Brno 4. 3. 2024", "nejpozději do 14. 3. 2024"]:
                assert part in text, (part, text)
        assert "korvato: chybny-json.korvato: řádek 4, sloupec 3: " in err, err
        assert out.endswith(f"Zapsáno výzev: 2 do složky {target}; nedluží nic: 1; "
                            "nelze použít: 1.\n"), out

    # --od leaves out who owes less; a folder whose files can all be used ends with 0. Run again,
    # the letters of the same names are written beside the earlier ones, which stay as they were.
    def letters_from_an_amount(home):
        target = os.path.join(home, "vyzvy")
        status, out, err = letters(program, home, target, False, "--od", "5000,50")
        assert status == 0, (status, err)
        assert os.listdir(target) == [ALFA[0]], os.listdir(target)
        assert out.endswith("; nedluží nic: 1; dluží méně než 5 000,50 Kč: 1; "
                            "nelze použít: 0.\n"), out
        with open(os.path.join(target, ALFA[0]), "rb") as f:
            first = f.read()
        shutil.rmtree(os.path.join(home, "dluznici"))
        status, out, err = letters(program, home, target, False, "--od=5000")
        assert status == 0, (status, err)
        again = ALFA[0].replace(".pdf", "-2.pdf")
        assert sorted(os.listdir(target)) == [again, ALFA[0]], os.listdir(target)
        with open(os.path.join(target, ALFA[0]), "rb") as f:
            assert f.read() == first
        assert ALFA[1] in letter_text(os.path.join(target, again))

    # A command given wrongly writes nothing and makes no folder.
    def letters_wrong_commands(home):
        folder = debtors_folder(home, False)
        target = os.path.join(home, "vyzvy")
        for args, problem, usage in [
                (["-o"], "za -o chybí cílová složka", True),
                ([], "--letters potřebuje -o CÍLOVÁ_SLOŽKA", True),
                (["-o", target, "--od", "pět"], "částka „pět“ za --od není číslo", True),
                (["-o", target, "--od", "-5"], "částka „-5“ za --od nesmí být záporná", True),
                (["-o", target, "--od", "1,234"], "smí mít nejvýše dvě desetinná místa", True),
                (["-o", target, "--vs", "1"], "neznámý argument „--vs“", True),
                (["-o", target, "--overview", folder], "--letters nelze spojit", True),
                (["-o", target, "--ke-dni", "2024-02-30"], "den „2024-02-30“ není platné", True),
                (["-o", target, "--druh", "predzalobni", "--dni", "5"],
                 "Předžalobní výzva musí dát dlužníkovi alespoň 7 dní", False),
                (["-o", target, "--ke-dni", "2999-01-01"],
                 "Bez --datum mají výzvy dnešní datum", False)]:
            status, out, err = run(program, ["--letters", folder] + args, home)
            assert status == 2 and out == "", (args, status, out)
            assert problem in err and ("Použití:" in err) == usage, (args, err)
            assert not os.path.exists(target), args
        status, out, err = run(program, ["--od", "5"], home)
        assert status == 2 and "--od patří k --letters SLOŽKA" in err, (status, err)

    failures = run_cases([("json with bad files", json_with_bad_files), ("text", text),
                          ("csv", csv), ("today", today), ("missing folder", missing_folder),
                          ("wrong commands", wrong_commands),
                          ("letters with a bad file", letters_with_a_bad_file),
                          ("letters from an amount", letters_from_an_amount),
                          ("letters: wrong commands", letters_wrong_commands)])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
