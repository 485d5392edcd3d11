#!/usr/bin/env python3
"""korvato --add-payments run on account files made here and the bank statements of
tests/data/bank, with no display.

Usage: add_payments_test.py PROGRAM BANK_DATA_DIR
"""
import json
import os
import sys

from clirun import run, run_cases

# The camt.053 001.02 sample's first two credits carry VS 2024117 and 2024118; the Fio GPC
# sample's first credit VS 0007778889, and its storno of a credit takes back 200,00 of the
# same VS.
ACCOUNT = {
    "format": "korvato-ucet", "verze": 1,
    "veritel": {"nazev": "Věřitel", "ucet": "CZ65 0800 0000 1920 0014 5399"},
    "dluznik": {"nazev": "Dlužník"},
    "ke_dni": "2026-12-13", "den_splatnosti_je_dnem_prodleni": False, "naklady_1200": False,
    "faktury": [
        {"cislo": "FV-117", "splatnost": "2026-01-31", "castka": "20000.00", "vs": "2024117",
         "sazba": "zakonna"},
        {"cislo": "FV-118", "splatnost": "2026-02-28", "castka": "5000.00", "vs": "0002024118",
         "sazba": "zakonna"},
    ],
    "uhrady": [],
    "poznamka": "klíč, který program nezná",
}


def write_account(folder, **changes):
    account = json.loads(json.dumps(ACCOUNT))
    for key, value in changes.items():
        account[key] = value
    path = os.path.join(folder, "ucet.korvato")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(account, f, ensure_ascii=False, indent=1)
    with open(path, "rb") as f:
        return path, f.read()


def unchanged(path, before):
    with open(path, "rb") as f:
        assert f.read() == before, "the account file changed"


def main():
    program, data = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    camt = os.path.join(data, "camt053-v02.xml")
    gpc = os.path.join(data, "gpc-fio.gpc")
    def dry_run(folder):
        path, before = write_account(folder)
        status, out, err = run(program, ["--add-payments", path, camt, "--dry-run"], folder)
        assert status == 0, err
        assert "12 100,50 Kč  VS 2024117  přidáno: faktura FV-117" in out, out
        assert "VS 2024118  přidáno: faktura FV-118" in out, out
        assert "vynecháno: odchozí platba" in out, out
        assert "Přidáno úhrad: 2" in out, out
        unchanged(path, before)

    def added_once(folder):
        path, _ = write_account(folder)
        status, out, err = run(program, ["--add-payments", path, camt, "--format", "json"],
                               folder)
        assert status == 0, err
        report = json.loads(out)
        assert report["pridano"][0] == {"datum": "2026-03-02", "castka": "12100.50",
                                        "faktura": "FV-117", "reference": "2026030200001"}, \
            report["pridano"]
        assert len(report["pridano"]) == 2, report["pridano"]
        assert all(set(item) == {"datum", "castka", "vs", "duvod"}
                   for item in report["vynechano"]), report["vynechano"]
        with open(path, encoding="utf-8") as f:
            written = json.load(f)
        assert written["uhrady"][0] == {"datum": "2026-03-02", "castka": "12100.50",
                                        "faktura": "FV-117", "reference": "2026030200001"}, \
            written["uhrady"]
        assert written["poznamka"] == ACCOUNT["poznamka"], "an unknown key was lost"
        with open(path, "rb") as f:
            after_first = f.read()
        # The same statement again adds nothing and leaves the file as it was.
        status, out, err = run(program, ["--add-payments", path, camt], folder)
        assert status == 0, err
        assert "Přidáno úhrad: 0" in out and "už v účtu je" in out, out
        unchanged(path, after_first)

    def another_account(folder):
        path, before = write_account(folder, veritel={"nazev": "V", "ucet": "2000145399/0800"})
        status, out, err = run(program, ["--add-payments", path, camt], folder)
        assert status == 1, (status, err)
        assert "CZ6508000000192000145399" in err and "2000145399/0800" in err, err
        assert out == "", out
        unchanged(path, before)

    def unreadable_statement(folder):
        path, before = write_account(folder)
        bad = os.path.join(folder, "vypis.xml")
        with open(bad, "w", encoding="utf-8") as f:
            f.write("<Document xmlns='urn:iso:std:iso:20022:tech:xsd:camt.053.001.02'><Bk")
        status, _, err = run(program, ["--add-payments", path, camt, bad], folder)
        assert status == 1 and "vypis.xml" in err, (status, err)
        unchanged(path, before)

    def gpc_of_an_unknown_bank(folder):
        account = {"nazev": "V", "ucet": "2345678908/2010"}
        path, _ = write_account(folder, veritel=account, faktury=[
            {"cislo": "FV-9", "splatnost": "2026-01-31", "castka": "5000", "vs": "7778889",
             "sazba": "zakonna"}])
        status, out, err = run(program, ["--add-payments", path, gpc, "--dry-run"], folder)
        assert status == 0, err
        assert "přidáno: faktura FV-9" in out, out
        assert "storno" in out, out
        # Fio's rules are known; the same statement against an account at another bank is read
        # by the rules of most banks, and says so.
        account["ucet"] = "2345678908/0600"
        path, _ = write_account(folder, veritel=account)
        status, out, err = run(program, ["--add-payments", path, gpc, "--dry-run"], folder)
        assert status == 0 and "0600" in out.split("\n")[0], (status, out, err)

    def wrong_commands(folder):
        path, before = write_account(folder)
        for args in (["--add-payments", path], ["--add-payments", path, camt, "--format", "csv"],
                     ["--add-payments", path, camt, "--foo"],
                     ["--add-payments", path, camt, "--statement", path]):
            status, out, err = run(program, args, folder)
            assert status == 2 and "Použití:" in err, (args, status, err)
        unchanged(path, before)

    failures = run_cases([("dry run", dry_run), ("added once", added_once),
                          ("another account", another_account),
                          ("unreadable statement", unreadable_statement),
                          ("gpc of an unknown bank", gpc_of_an_unknown_bank),
                          ("wrong commands", wrong_commands)])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
