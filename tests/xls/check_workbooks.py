"""Reads the sample workbooks of xls_write_samples with independent readers.

olefile checks the compound document (strictly: any defect raises) and that
it holds exactly one stream, "Workbook" or "Book"; xlrd reads every sheet
name, cell value and type, column width and merged range, and compares them
with the description the tool wrote beside the workbooks. Apache POI HSSF, a
stricter reader of BIFF8, reads every sheet and cell of the xls97 workbooks.

Usage: check_workbooks.py <xls_write_samples executable>
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

import olefile
import xlrd

CELL_TYPES = {"text": xlrd.XL_CELL_TEXT, "number": xlrd.XL_CELL_NUMBER, "date": xlrd.XL_CELL_DATE}
STREAM_NAMES = {"xls97": "Workbook", "xls50": "Book"}
POI_CLASSPATH = ["poi.jar", "commons-collections4.jar", "commons-math3.jar", "commons-codec.jar",
                 "commons-logging.jar"]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def check_container(path, version):
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_POTENTIAL)
    try:
        entries = ole.listdir(streams=True, storages=True)
        check(entries == [[STREAM_NAMES[version]]], f"{path}: entries {entries}")
        size = ole.get_size(STREAM_NAMES[version])
        data = ole.openstream(STREAM_NAMES[version]).read()
        check(len(data) == size, f"{path}: stream of {len(data)} bytes, size {size}")
        # The stream ends with the last sheet's EOF record, nothing after it.
        check(data[-4:] == b"\x0a\x00\x00\x00", f"{path}: stream does not end with EOF")
    finally:
        ole.close()


def check_sheet(path, sheet, expected, book):
    where = f"{path} [{expected['name']}]"
    check(sheet.name == expected["name"], f"{where}: name {sheet.name!r}")
    cells = {}
    for row, col, kind, value in expected["cells"]:
        cells[(row, col)] = (kind, value)
    # A reader stretches the sheet over its merged ranges.
    nrows = max([r + 1 for r, _ in cells] + [r2 + 1 for _, _, _, r2 in expected["merged"]], default=0)
    ncols = max([c + 1 for _, c in cells] + [c2 + 1 for _, _, c2, _ in expected["merged"]], default=0)
    check(sheet.nrows == nrows and sheet.ncols == ncols,
          f"{where}: {sheet.nrows}x{sheet.ncols} cells, expected {nrows}x{ncols}")
    for (row, col), (kind, value) in cells.items():
        if row >= sheet.nrows or col >= sheet.ncols:
            failures.append(f"{where}: cell {row},{col} missing")
            continue
        cell = sheet.cell(row, col)
        if cell.ctype != CELL_TYPES[kind] or cell.value != value:
            failures.append(f"{where}: cell {row},{col} is {cell.ctype}:{cell.value!r}, "
                            f"expected {kind}:{value!r}")
    filled = sum(1 for r in range(sheet.nrows) for c in range(sheet.ncols)
                 if sheet.cell_type(r, c) != xlrd.XL_CELL_EMPTY)
    check(filled == len(cells), f"{where}: {filled} cells, expected {len(cells)}")

    for col1, col2, fmt, width in expected["widths"]:
        for col in range(col1, col2 + 1):
            info = sheet.colinfo_map.get(col)
            check(info is not None and info.width == width,
                  f"{where}: width of column {col} is {info and info.width}, expected {width}")
            xf = 15 if fmt < 0 else 16 + fmt
            check(info is not None and info.xf_index == xf, f"{where}: XF of column {col}")
    merged = sorted((r1, r2 + 1, c1, c2 + 1) for c1, r1, c2, r2 in expected["merged"])
    check(sorted(sheet.merged_cells) == merged, f"{where}: merged {sheet.merged_cells}, expected {merged}")


def check_formats(path, book):
    """The cell formats of the tool: Header bold, a currency format with a
    fill, a centred date, a user number format in another font."""
    fonts = book.font_list
    xfs = book.xf_list
    check(len(xfs) == 16 + 5, f"{path}: {len(xfs)} XF records")
    # Boldness is the font weight; the option flags carry no bold bit.
    check(fonts[xfs[16].font_index].weight == 400 and fonts[xfs[17].font_index].weight == 700,
          f"{path}: Header not bold")
    check(xfs[18].format_key == 55 and "#,##0.00" in book.format_map[55].format_str,
          f"{path}: currency format {book.format_map.get(55) and book.format_map[55].format_str!r}")
    check("\u20ac" in book.format_map[55].format_str, f"{path}: no euro sign in the currency format")
    check(xfs[18].background.pattern_colour_index == 24, f"{path}: fill colour")
    check(xfs[19].format_key == 56 and book.format_map[56].format_str == "dd/MM/yyyy", f"{path}: date format")
    check(xfs[19].alignment.hor_align == 2, f"{path}: date not centred")
    check(xfs[20].format_key == 63 and book.format_map[63].format_str == "0.000", f"{path}: user format")
    check(fonts[xfs[20].font_index].name == "Times New Roman" and fonts[xfs[20].font_index].height == 240,
          f"{path}: user format font")
    check(xfs[20].alignment.text_wrapped == 1, f"{path}: wrap")


def check_workbook(directory, expected):
    path = os.path.join(directory, expected["file"])
    check_container(path, expected["version"])
    # On demand, so that the shared strings stay for the check below.
    book = xlrd.open_workbook(path, formatting_info=True, on_demand=True)
    # xlrd names BIFF5 written by builds after 1994 "70"; the record format is the same.
    want_biff = (80,) if expected["version"] == "xls97" else (50, 70)
    check(book.biff_version in want_biff, f"{path}: BIFF version {book.biff_version}")
    names = [s["name"] for s in expected["sheets"]]
    check(book.sheet_names() == names, f"{path}: sheets {book.sheet_names()}, expected {names}")
    for sheet, sheet_expected in zip(book.sheets(), expected["sheets"]):
        check_sheet(path, sheet, sheet_expected, book)
    if expected["file"].startswith("basic"):
        check_formats(path, book)
    if expected["version"] == "xls97":
        # The shared string table holds each distinct text once.
        texts = {value for s in expected["sheets"] for _, _, kind, value in s["cells"] if kind == "text"}
        check(len(book._sharedstrings) == len(texts),
              f"{path}: {len(book._sharedstrings)} shared strings, expected {len(texts)}")
    book.release_resources()


def check_with_poi(directory, manifest):
    """Every sheet and cell of the BIFF8 workbooks as POI reads them."""
    for tool in ("javac", "java"):
        check(shutil.which(tool) is not None, f"{tool} missing: run scripts/setup")
    if failures:
        return
    classpath = os.pathsep.join([directory] + [os.path.join("/usr/share/java", j) for j in POI_CLASSPATH])
    here = os.path.dirname(os.path.abspath(__file__))
    subprocess.run(["javac", "-nowarn", "-cp", classpath, "-d", directory,
                    os.path.join(here, "PoiDump.java")], check=True)
    books = [e for e in manifest if e["version"] == "xls97"]
    dump = subprocess.run(["java", "-cp", classpath, "PoiDump"] +
                          [os.path.join(directory, e["file"]) for e in books],
                          capture_output=True, check=False)
    if dump.returncode != 0:
        failures.append("POI cannot read: " + dump.stderr.decode("utf-8", "replace")[:2000])
        return
    read = {}  # (file, sheet) -> {(row, col): (kind, value)}
    cells = None
    for line in dump.stdout.decode("utf-8").split("\n"):
        if not line:
            continue
        fields = line.split("\t")
        if fields[0] == "S":
            cells = read.setdefault((fields[1], fields[2]), {})
        else:
            kind, value = fields[3], fields[4]
            cells[(int(fields[1]), int(fields[2]))] = (kind, float(value) if kind == "number" else value)
    for e in books:
        expected_sheets = [(e["file"], s["name"]) for s in e["sheets"]]
        check([k for k in read if k[0] == e["file"]] == expected_sheets, f"POI {e['file']}: sheets")
        for s in e["sheets"]:
            want = {(r, c): ("text" if kind == "text" else "number", v) for r, c, kind, v in s["cells"]}
            got = read.get((e["file"], s["name"]), {})
            check(got == want, f"POI {e['file']} [{s['name']}]: {len(got)} cells differ from {len(want)}")


def main():
    with tempfile.TemporaryDirectory() as directory:
        subprocess.run([sys.argv[1], directory], check=True)
        with open(os.path.join(directory, "manifest.json"), encoding="utf-8") as f:
            manifest = json.load(f)
        for expected in manifest:
            check_workbook(directory, expected)
        check_with_poi(directory, manifest)
    for failure in failures[:50]:
        print("FAIL", failure)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print(f"{len(manifest)} workbooks read back")
    return 0


if __name__ == "__main__":
    sys.exit(main())
