#!/usr/bin/env python3
# Writes the GPC samples of this folder field by field, so that every record keeps its 128
# characters: run it after changing a value here, and change the tests to match. The fields
# and their positions are those of README.md.
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def num(value, width):
    text = str(value).zfill(width)
    assert len(text) == width and text.isdigit(), (value, width)
    return text


def txt(value, width):
    assert len(value) <= width, (value, width)
    return value.ljust(width)


def header(account, name, old_date, old, new, debits, credits, number, date):
    """074: the statement of one account; balances and turnovers in haléře."""
    record = ("074" + account + txt(name, 20) + old_date + num(old, 14) + "+" + num(new, 14) + "+"
              + num(debits, 14) + "0" + num(credits, 14) + "0" + num(number, 3) + date + " " * 14)
    assert len(record) == 128
    return record


def item(account, counter, tx_id, amount, code, vs, bank, ks, ss, value_date, name, currency,
         date):
    """075: one item; the amount in haléře."""
    record = ("075" + account + counter + txt(tx_id, 13) + num(amount, 12) + str(code)
              + num(vs, 10) + "00" + bank + ks + num(ss, 10) + value_date + txt(name, 20)
              + currency + date)
    assert len(record) == 128
    return record


def message(kind, text):
    """078 or 079: 70 characters of the payer's message."""
    return kind + txt(text, 70)


def write(name, records, eol, final_eol=True, empty_last_line=False):
    data = eol.join(records) + (eol if final_eol else "") + (eol if empty_last_line else "")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data.encode("cp1250"))


# ČSOB (0300): CR LF; two statements; a 076 between an item and its message; a storno of a
# credit (5), an item in EUR, and one whose booking date is 000000.
own = "0000351234567899"
write("gpc-csob.gpc", [
    header(own, "Kovarna Vrba", "010326", 10000000, 11165649, 54500, 1220149, 12, "050326"),
    item(own, "0000192000145399", "0000000012345", 1210050, 2, 2024117, "0800", "0308", 0,
         "020326", "Pekařství U Mlýna", "00203", "020326"),
    "076" + txt("CSOB-PLATBA-000042", 26) + "020326" + txt("Pekařství U Mlýna a.s.", 93),
    message("078", "Úhrada faktury FV-2024-0117 – záloha"),
    message("079", "druhá část zprávy"),
    item(own, "0000002345678908", "0000000012346", 4500, 1, 0, "0100", "0000", 0,
         "030326", "Dodavatel Energie", "00203", "030326"),
    item(own, "0000192000145399", "0000000012347", 50000, 5, 2024117, "0800", "0000", 0,
         "040326", "Pekařství U Mlýna", "00203", "040326"),
    item(own, "0000000000000000", "0000000012348", 10000, 2, 0, "0000", "0000", 0,
         "040326", "Foreign Payer GmbH", "00978", "040326"),
    item(own, "0000192000145399", "0000000000000", 99, 2, 123, "0800", "0000", 456,
         "050326", "Pekařství U Mlýna", "00203", "000000"),
    header(own, "Kovarna Vrba", "050326", 0, 0, 0, 25000, 13, "060326"),
    item(own, "0000002000145399", "0000000012350", 25000, 2, 2024118, "0800", "0000", 0,
         "060326", "Žluťoučký kůň", "00203", "060326"),
    message("078", "/VS/2024118"),
], "\r\n")

# Fio banka (2010): LF, no line end after the last record; stornos 4 (of a debit) and 5 (of
# a credit), an item in USD, value dates 000000 as Fio writes them.
own = "0000002345678908"
write("gpc-fio.gpc", [
    header(own, "Kovarna Vrba", "300326", 0, 0, 0, 0, 3, "310326"),
    item(own, "0000001234567899", "2100000001", 1000000, 2, 7778889, "0100", "0008", 0,
         "000000", "Kovárna Vrba s.r.o.", "00203", "300326"),
    item(own, "0000001002003007", "2100000002", 4500, 4, 0, "0300", "0000", 0,
         "000000", "Dodavatel Energie", "00203", "310326"),
    item(own, "0000000000000000", "2100000003", 12345, 1, 0, "0000", "0000", 0,
         "000000", "Card Shop Inc", "00840", "310326"),
    item(own, "0000001234567899", "2100000004", 20000, 5, 7778889, "0100", "0008", 0,
         "000000", "Kovárna Vrba s.r.o.", "00203", "000000"),
], "\n", final_eol=False)

# Česká spořitelna (0800): the own account 19-2000145399 and one counter-account in the bank's
# internal order of digits; stornos 3 (of a debit) and 4 (of a credit); 118–122 a change code
# and a data-type code; 123–128 a due date, not the booking date.
own = "9394200015000019"
write("gpc-cs.gpc", [
    header(own, "Kovarna Vrba", "090326", 0, 0, 0, 0, 7, "100326"),
    item(own, "9896123457000000", "0000000000101", 50000, 2, 2024119, "0100", "0308", 0,
         "090326", "Pekařství U Mlýna", "01100", "200326"),
    item(own, "0000002345678908", "0000000000102", 4500, 3, 0, "0300", "0000", 0,
         "090326", "Dodavatel Energie", "01100", "200326"),
    item(own, "9896123457000000", "0000000000103", 50000, 4, 2024119, "0100", "0308", 0,
         "090326", "Pekařství U Mlýna", "01100", "200326"),
    item(own, "0000002345678908", "0000000000104", 7000, 1, 0, "0300", "0000", 1234,
         "090326", "Dodavatel Energie", "01100", "200326"),
], "\r\n")

# Komerční banka (0100): the own account 35-1234567899 in the internal order; the header's date
# is the booking date; an empty line at the end.
own = "9896123457000035"
write("gpc-kb.gpc", [
    header(own, "Kovarna Vrba", "110326", 0, 0, 0, 0, 21, "120326"),
    item(own, "0000192000145399", "0000000000201", 30000, 2, 2024120, "0800", "0308", 0,
         "000000", "Pekařství U Mlýna", "01100", "110326"),
    item(own, "0000002345678908", "0000000000202", 4500, 4, 0, "0300", "0000", 0,
         "000000", "Dodavatel Energie", "01100", "110326"),
    item(own, "0000192000145399", "0000000000203", 30000, 5, 2024120, "0800", "0308", 0,
         "000000", "Pekařství U Mlýna", "01100", "110326"),
], "\r\n", empty_last_line=True)
