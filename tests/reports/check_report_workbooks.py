"""Reads the workbooks of the reports with three independent readers.

report_write_samples writes one workbook of each layout through the commands
themselves. xlrd reads each one (the reports' tests check its cells against
what they expect) and finds it BIFF8, the only version Apache POI HSSF reads;
POI must read every sheet and cell as xlrd does, and LibreOffice (headless)
must open every workbook and show every cell as xlrd reads it.

Usage: check_report_workbooks.py <report_write_samples executable>
"""

import os
import shutil
import subprocess
import sys
import tempfile

import xlrd

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "xls"))
from check_libreoffice import convert, read_sheet  # noqa: E402
from check_workbooks import POI_CLASSPATH  # noqa: E402

failures = []


def with_xlrd(path):
    """{sheet name: {(row, col): value}} in sheet order, texts and numbers."""
    book = xlrd.open_workbook(path)
    if book.biff_version != 80:
        failures.append(f"{path}: BIFF version {book.biff_version}, not BIFF8")
    sheets = {}
    for sheet in book.sheets():
        cells = {}
        for row in range(sheet.nrows):
            for col in range(sheet.ncols):
                cell = sheet.cell(row, col)
                if cell.ctype in (xlrd.XL_CELL_TEXT, xlrd.XL_CELL_NUMBER):
                    cells[(row, col)] = cell.value
                elif cell.ctype not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    failures.append(f"{path}: unexpected cell type at {row},{col}")
        sheets[sheet.name] = cells
    return sheets


def with_poi(directory, files):
    classpath = os.pathsep.join([directory] + [os.path.join("/usr/share/java", j) for j in POI_CLASSPATH])
    subprocess.run(["javac", "-nowarn", "-cp", classpath, "-d", directory,
                    os.path.join(HERE, "..", "xls", "PoiDump.java")], check=True)
    dump = subprocess.run(["java", "-cp", classpath, "PoiDump"] + [os.path.join(directory, f) for f in files],
                          capture_output=True, check=False)
    if dump.returncode != 0:
        failures.append("POI cannot read: " + dump.stderr.decode("utf-8", "replace")[:2000])
        return {}
    read = {}
    cells = None
    for line in dump.stdout.decode("utf-8").split("\n"):
        if not line:
            continue
        fields = line.split("\t")
        if fields[0] == "S":
            cells = read.setdefault(fields[1], {}).setdefault(fields[2], {})
        else:
            value = float(fields[4]) if fields[3] == "number" else fields[4]
            cells[(int(fields[1]), int(fields[2]))] = value
    return read


def compare_libreoffice(soffice, tmp, path, sheets):
    out_dir = os.path.join(tmp, "csv-" + os.path.basename(path))
    convert(soffice, os.path.join(tmp, "profile"), path, out_dir)
    stem = os.path.splitext(os.path.basename(path))[0]
    for name, cells in sheets.items():
        csv_file = os.path.join(out_dir, f"{stem}-{name}.csv")
        if not os.path.exists(csv_file):
            failures.append(f"{path} [{name}]: LibreOffice wrote no sheet")
            continue
        rows = read_sheet(csv_file)
        for (row, col), value in cells.items():
            got = rows[row][col] if row < len(rows) and col < len(rows[row]) else None
            if isinstance(value, float):
                ok = got is not None and float(got) == value
            else:
                ok = got == value
            if not ok:
                failures.append(f"{path} [{name}] R{row}C{col}: LibreOffice {got!r}, xlrd {value!r}")


def main():
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    for tool in ("javac", "java"):
        if shutil.which(tool) is None:
            failures.append(f"{tool} missing: run scripts/setup")
    if soffice is None:
        failures.append("LibreOffice missing: run scripts/setup")
    with tempfile.TemporaryDirectory() as tmp:
        samples = os.path.join(tmp, "samples")
        os.mkdir(samples)
        subprocess.run([sys.argv[1], samples], check=True)
        with open(os.path.join(samples, "samples.txt"), encoding="utf-8") as f:
            files = [line.strip() for line in f if line.strip()]
        read = {f: with_xlrd(os.path.join(samples, f)) for f in files}
        if not failures:
            poi = with_poi(samples, files)
            for f in files:
                if list(poi.get(f, {}).keys()) != list(read[f].keys()):
                    failures.append(f"POI {f}: sheets {list(poi.get(f, {}).keys())}, xlrd {list(read[f].keys())}")
                    continue
                for name, cells in read[f].items():
                    if poi[f][name] != cells:
                        differ = sorted(k for k in set(cells) | set(poi[f][name])
                                        if cells.get(k) != poi[f][name].get(k))
                        failures.append(f"POI {f} [{name}]: cells {differ[:5]} differ from xlrd")
        if not failures:
            for f in files:
                compare_libreoffice(soffice, tmp, os.path.join(samples, f), read[f])
    for failure in failures[:40]:
        print("FAIL", failure)
    print(f"{len(files) if 'files' in dir() else 0} workbooks, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
