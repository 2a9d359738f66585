"""Opens the sample workbooks of xls_write_samples in LibreOffice.

LibreOffice (headless) converts every sheet of each workbook to CSV; every
text cell must read back as written, accents, the euro sign and typographic
quotes included, every number to 15 significant digits, every date as its
day. A workbook LibreOffice cannot open leaves no CSV and fails the check.

Usage: check_libreoffice.py <xls_write_samples executable>
"""

import csv
import datetime
import json
import os
import shutil
import subprocess
import sys
import tempfile

# The 100,000-cell workbook is read by the other readers; here the point is
# that LibreOffice opens each kind of file.
SKIPPED = {"strings97.xls"}
# Field separator, text delimiter, UTF-8, first line; then all sheets (-1),
# each to a file of its own named after the sheet.
CSV_FILTER = 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1'

failures = []


def convert(soffice, profile, workbook, out_dir):
    subprocess.run([soffice, "-env:UserInstallation=file://" + profile, "--headless",
                    "--convert-to", CSV_FILTER, "--outdir", out_dir, workbook],
                   check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=180)


def read_sheet(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f))


def expected_text(kind, value):
    if kind == "text":
        return value
    if kind == "date":
        day = datetime.date(1899, 12, 30) + datetime.timedelta(days=int(value))
        return day.strftime("%m/%d/%Y")
    return None


def check_sheet(workbook, sheet, rows):
    for row, col, kind, value in sheet["cells"]:
        where = f"{workbook} / {sheet['name']} R{row}C{col}"
        if row >= len(rows) or col >= len(rows[row]):
            failures.append(f"{where}: missing")
            continue
        got = rows[row][col]
        if kind == "number":
            if float(got) != float(f"{value:.15g}"):
                failures.append(f"{where}: {got!r} is not {value!r}")
        elif got != expected_text(kind, value):
            failures.append(f"{where}: {got!r} is not {expected_text(kind, value)!r}")


def main():
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if soffice is None:
        print("LibreOffice is not installed (scripts/setup installs it)")
        return 1
    with tempfile.TemporaryDirectory() as tmp:
        samples = os.path.join(tmp, "samples")
        os.mkdir(samples)
        subprocess.run([sys.argv[1], samples], check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(samples, "manifest.json"), encoding="utf-8") as f:
            manifest = json.load(f)
        checked = 0
        for book in manifest:
            if book["file"] in SKIPPED:
                continue
            out_dir = os.path.join(tmp, "csv-" + book["file"])
            convert(soffice, os.path.join(tmp, "profile"), os.path.join(samples, book["file"]),
                    out_dir)
            stem = os.path.splitext(book["file"])[0]
            for sheet in book["sheets"]:
                path = os.path.join(out_dir, f"{stem}-{sheet['name']}.csv")
                if not os.path.exists(path):
                    failures.append(f"{book['file']} / {sheet['name']}: LibreOffice wrote no sheet")
                    continue
                check_sheet(book["file"], sheet, read_sheet(path))
                checked += 1
        for failure in failures[:40]:
            print("FAIL", failure)
        print(f"{checked} sheets opened by LibreOffice, {len(failures)} differences")
        return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
