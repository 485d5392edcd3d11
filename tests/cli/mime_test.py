#!/usr/bin/env python3
"""Checks what a double-click on an account file relies on: the MIME type of *.korvato, as
shared-mime-info builds its database from the packaged file, named the same in the desktop
entry (whose Exec takes the file) and in the AppStream metainfo.

Usage: mime_test.py PACKAGING_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ID = "example.korvato.Korvato"
TYPE = "application/x-korvato-account"
NS = {"m": "http://www.freedesktop.org/standards/shared-mime-info"}


def main():
    packaging = sys.argv[1]
    failures = []

    mime = ET.parse(os.path.join(packaging, ID + ".xml")).getroot()
    types = [t.get("type") for t in mime.findall("m:mime-type", NS)]
    if types != [TYPE]:
        failures.append(f"the MIME file declares {types}, expected [{TYPE}]")
    globs = [g.get("pattern") for g in mime.findall("m:mime-type/m:glob", NS)]
    if globs != ["*.korvato"]:
        failures.append(f"globs {globs}, expected ['*.korvato']")

    entry = {}
    with open(os.path.join(packaging, ID + ".desktop"), encoding="utf-8") as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            entry[key] = value
    if TYPE not in entry.get("MimeType", "").split(";"):
        failures.append(f"the desktop entry's MimeType is {entry.get('MimeType')!r}")
    if "%f" not in entry.get("Exec", "").split() and "%F" not in entry.get("Exec", "").split():
        failures.append(f"the desktop entry's Exec {entry.get('Exec')!r} takes no file")

    metainfo = ET.parse(os.path.join(packaging, ID + ".metainfo.xml")).getroot()
    mediatypes = [m.text for m in metainfo.findall("provides/mediatype")]
    if mediatypes != [TYPE]:
        failures.append(f"the metainfo provides {mediatypes}")

    # The database the desktop reads, built by shared-mime-info's own tool from the file alone.
    with tempfile.TemporaryDirectory() as data:
        os.makedirs(os.path.join(data, "mime", "packages"))
        shutil.copy(os.path.join(packaging, ID + ".xml"), os.path.join(data, "mime", "packages"))
        result = subprocess.run(["update-mime-database", os.path.join(data, "mime")],
                                capture_output=True, text=True,
                                env=dict(os.environ, XDG_DATA_DIRS=data))
        if result.returncode != 0:
            failures.append(f"update-mime-database: {result.stderr}")
        else:
            with open(os.path.join(data, "mime", "globs2"), encoding="utf-8") as f:
                if not any(line.strip().endswith(f"{TYPE}:*.korvato") for line in f):
                    failures.append("globs2 has no *.korvato")
            with open(os.path.join(data, "mime", "subclasses"), encoding="utf-8") as f:
                if f"{TYPE} application/json\n" not in f.read():
                    failures.append("the type is not a kind of application/json")
            with open(os.path.join(data, "mime", "magic"), "rb") as f:
                if b'"korvato-ucet"' not in f.read():
                    failures.append("the magic has no \"korvato-ucet\"")

    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
