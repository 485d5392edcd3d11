#!/usr/bin/env python3
"""The built program's command line, run as a user runs it: the demand letter written as a PDF
with no display, its QR code read back from the rendered page by zbar's zbarimg and its text by
poppler's pdftotext; the statement of ISDOC invoices.

Usage: letter_isdoc_test.py KORVATO ISDOC_DATA_DIR
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

KORVATO = ""
ISDOC = ""

# The ČNB's example account, 19-2000145399/0800 = CZ65 0800 0000 1920 0014 5399.
ACCOUNT = "19-2000145399/0800"
IBAN = "CZ6508000000192000145399"


def account_file(invoices, bank_account=ACCOUNT, costs=False, as_of="2024-03-01"):
    """An account "ke dni" 1. 3. 2024, every invoice at 0,05 % a day, due 31. 1. 2024: 30 days
    of interest (1 Feb to 1 Mar 2024, a leap year)."""
    return json.dumps({
        "format": "korvato-ucet",
        "verze": 1,
        "veritel": {"nazev": "Alfa s.r.o.", "adresa": "Dlouhá 12, 602 00 Brno",
                    "ico": "25596641", "ucet": bank_account},
        "dluznik": {"nazev": "Beta a. s.", "adresa": "Krátká 3, 110 00 Praha 1",
                    "ico": "87654326"},
        "ke_dni": as_of,
        "den_splatnosti_je_dnem_prodleni": False,
        "naklady_1200": costs,
        "faktury": [dict({"cislo": number, "splatnost": "2024-01-31", "castka": amount,
                          "sazba": {"hodnota": "0.05", "jednotka": "% denně"}},
                         **({"vs": vs} if vs else {}))
                    for number, amount, vs in invoices],
        "uhrady": [],
    }, ensure_ascii=False)


# 12 345,67 × 0,0005 × 30 = 185,18505 → 185,19; with the principal 12 530,86.
ONE_INVOICE = [("2024001", "12345.67", "2024001")]
# Five of 100,00: each 100 × 0,0005 × 30 = 1,50 of interest, together 507,50.
FIVE_INVOICES = [("FV-2024-000%d" % i, "100.00", "") for i in range(1, 6)]


class Run:
    def __init__(self, args, cwd):
        env = dict(os.environ)
        # The letter needs no display: none is given.
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_QPA_PLATFORM", None)
        done = subprocess.run([KORVATO] + args, cwd=cwd, env=env, capture_output=True,
                              text=True, timeout=120)
        self.status = done.returncode
        self.stdout = done.stdout
        self.stderr = done.stderr


def qr_codes(pdf, folder):
    """The QR codes zbarimg reads on the PDF's first page rendered at 300 dpi."""
    subprocess.run(["pdftoppm", "-r", "300", "-png", "-f", "1", "-l", "1", "-singlefile", pdf,
                    os.path.join(folder, "page")], check=True)
    done = subprocess.run(["zbarimg", "--raw", "-q", "-Sdisable", "-Sqrcode.enable",
                           os.path.join(folder, "page.png")], capture_output=True)
    # 4: no code found.
    if done.returncode == 4:
        return []
    assert done.returncode == 0, done.stderr
    return done.stdout.decode("utf-8").splitlines()


def pdf_text(pdf):
    done = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True, capture_output=True)
    return re.sub(r"\s+", " ", done.stdout.decode("utf-8"))


class Letter(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="korvato-letter-")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def letter(self, account, *options):
        source = self.write("ucet.korvato", account)
        pdf = os.path.join(self.dir, "vyzva.pdf")
        run = Run(["--letter", source, "-o", pdf, "--datum", "2024-03-04"] + list(options),
                  self.dir)
        return run, pdf

    def test_qr_code_read_back(self):
        cases = [
            ("amount with halere and the invoice's VS", ONE_INVOICE, [],
             "SPD*1.0*ACC:" + IBAN + "*AM:12530.86*CC:CZK*X-VS:2024001*MSG:Faktura 2024001*"),
            # "Faktury " and the numbers with ", " between: 8 + 12 + 3 × 14 = 62 characters
            # after the fourth, so the message ends at 60 inside it.
            ("long message cut, the user's VS", FIVE_INVOICES, ["--vs", "5555"],
             "SPD*1.0*ACC:" + IBAN + "*AM:507.50*CC:CZK*X-VS:5555*"
             "MSG:Faktury FV-2024-0001, FV-2024-0002, FV-2024-0003, FV-2024-00*"),
            ("several invoices without VS", FIVE_INVOICES[:2], [],
             "SPD*1.0*ACC:" + IBAN + "*AM:203.00*CC:CZK*MSG:Faktury FV-2024-0001, FV-2024-0002*"),
        ]
        for name, invoices, options, expected in cases:
            with self.subTest(name):
                run, pdf = self.letter(account_file(invoices), *options)
                self.assertEqual(run.status, 0, run.stderr)
                # Nothing from the program itself; Qt and the libraries may speak.
                self.assertNotIn("korvato:", run.stderr)
                self.assertEqual(qr_codes(pdf, self.dir), [expected])

    def test_text_of_the_letter(self):
        run, pdf = self.letter(account_file(ONE_INVOICE), "--misto", "Brno")
        self.assertEqual(run.status, 0, run.stderr)
        text = pdf_text(pdf)
        for expected in [
                "Beta a. s. Krátká 3 110 00 Praha 1",
                "Výzva k úhradě",
                "Brno 4. 3. 2024",
                # the table's row: number, VS, due date, principal, paid, remaining, interest
                "2024001 2024001 31. 1. 2024 12 345,67 0,00 12 345,67 185,19",
                "Celkem dlužíte ke dni 1. 3. 2024: 12 530,86 Kč",
                "Z jistiny 12 345,67 Kč faktury č. 2024001 běží dále smluvní úrok z prodlení "
                "0,05 % denně od 2. 3. 2024 do zaplacení.",
                "19-2000145399/0800",
                "CZ65 0800 0000 1920 0014 5399",
                # 4. 3. 2024 and 7 days
                "nejpozději do 11. 3. 2024",
                "QR platba"]:
            with self.subTest(expected):
                self.assertIn(expected, text)
        self.assertNotIn("142a", text)

    def test_pre_action_letter(self):
        run, pdf = self.letter(account_file(ONE_INVOICE, costs=True), "--druh", "predzalobni")
        self.assertEqual(run.status, 0, run.stderr)
        text = pdf_text(pdf)
        self.assertIn("Předžalobní výzva", text)
        self.assertIn("§ 142a", text)
        # 12 530,86 and the 1 200,00 of costs
        self.assertIn("Celkem dlužíte ke dni 1. 3. 2024: 13 730,86 Kč", text)

    def test_letter_without_a_code(self):
        cases = [("no account", "", "Věřitel nemá zadaný bankovní účet"),
                 ("account one digit off", "19-2000145398/0800", "není platný")]
        for name, bank_account, reason in cases:
            with self.subTest(name):
                run, pdf = self.letter(account_file(ONE_INVOICE, bank_account))
                self.assertEqual(run.status, 0, run.stderr)
                self.assertIn(reason, run.stderr)
                self.assertEqual(qr_codes(pdf, self.dir), [])
                self.assertIn("Celkem dlužíte", pdf_text(pdf))

    def test_wrong_commands(self):
        source = self.write("ucet.korvato", account_file(ONE_INVOICE))
        later = self.write("pozdeji.korvato", account_file(ONE_INVOICE, as_of="2099-12-31"))
        pdf = os.path.join(self.dir, "vyzva.pdf")
        cases = [
            ("no output", ["--letter", source], 2, "-o"),
            ("unknown kind", ["--letter", source, "-o", pdf, "--druh", "x"], 2, "druh"),
            ("pre-action of 6 days",
             ["--letter", source, "-o", pdf, "--druh", "predzalobni", "--dni", "6"], 2, "7 dní"),
            ("bad date", ["--letter", source, "-o", pdf, "--datum", "2024-02-30"], 2, "datum"),
            ("format with the letter", ["--letter", source, "-o", pdf, "--format", "csv"], 2,
             "--format"),
            ("missing file", ["--letter", os.path.join(self.dir, "neni.korvato"), "-o", pdf], 1,
             "neni.korvato"),
            ("folder not writable",
             ["--letter", source, "-o", os.path.join(self.dir, "neni", "v.pdf")], 1, "v.pdf"),
            # A letter dated before "ke dni" would claim interest for days still to come.
            ("dated before ke dni",
             ["--letter", source, "-o", pdf, "--datum", "2024-02-29"], 1,
             "ucet.korvato: Výzva nemůže mít datum 29. 2. 2024: účet je spočítán ke dni "
             "1. 3. 2024 a výzva by žádala úrok i za dny, které ještě nenastaly.\n"),
            ("today before ke dni", ["--letter", later, "-o", pdf], 1,
             ": účet je spočítán ke dni 31. 12. 2099 a výzva by žádala úrok i za dny, které ještě "
             "nenastaly. Bez --datum má výzva dnešní datum; jiné zadejte jako --datum "
             "RRRR-MM-DD.\n"),
        ]
        for name, args, status, said in cases:
            with self.subTest(name):
                run = Run(args, self.dir)
                self.assertEqual(run.status, status, run.stderr)
                self.assertIn(said, run.stderr)
                self.assertFalse(os.path.exists(pdf))


class IsdocStatement(unittest.TestCase):
    def test_several_invoices_one_account(self):
        files = [os.path.join(ISDOC, name)
                 for name in ["faktura-6.isdoc", "faktura-bom.isdoc", "faktura.isdocx"]]
        run = Run(["--statement"] + files + ["--format", "json"], ISDOC)
        self.assertEqual(run.status, 0, run.stderr)
        statement = json.loads(run.stdout)
        text = json.dumps(statement, ensure_ascii=False)
        for number in ["FV-2024-0117", "FV-2024-0119", "FV-2024-0120"]:
            self.assertIn(number, text)

    def test_refused_file(self):
        folder = tempfile.mkdtemp(prefix="korvato-isdoc-")
        try:
            # The same invoice sent to another customer: the parties differ from the account's.
            with open(os.path.join(ISDOC, "faktura-6.isdoc"), encoding="utf-8") as f:
                other = f.read().replace("87654326", "25596641")
            with open(os.path.join(folder, "jiny-odberatel.isdoc"), "w", encoding="utf-8") as f:
                f.write(other)
            good = os.path.join(ISDOC, "faktura-6.isdoc")
            cases = [("credit note", "dobropis.isdoc"),
                     ("foreign currency", "mena-eur.isdoc"),
                     ("no due date", "bez-splatnosti.isdoc"),
                     ("malformed XML", "chybne-xml.isdoc"),
                     ("zip without isdoc", "bez-isdoc.isdocx"),
                     ("other parties", os.path.join(folder, "jiny-odberatel.isdoc"))]
            for name, file in cases:
                with self.subTest(name):
                    path = os.path.join(ISDOC, file)
                    run = Run(["--statement", good, path], ISDOC)
                    self.assertEqual(run.status, 1)
                    self.assertEqual(run.stdout, "")
                    self.assertIn(os.path.basename(file), run.stderr)
        finally:
            shutil.rmtree(folder)


if __name__ == "__main__":
    KORVATO = os.path.abspath(sys.argv.pop(1))
    ISDOC = os.path.abspath(sys.argv.pop(1))
    unittest.main()
