"""Prints a workbook as xlrd reads it, as JSON, for the report tests
(support/xlrd_workbook.h turns it into an XlsBook).

{"biff": 70 or 80, "sheets": [{"name": ..., "cells": [[row, col, "text"|"number"|"other", value, bold]],
                               "widths": {"col": width}}]}

Usage: read_xls.py <file.xls>
"""

import json
import sys

import xlrd


def main():
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    sheets = []
    for sheet in book.sheets():
        cells = []
        for row in range(sheet.nrows):
            for col in range(sheet.ncols):
                cell = sheet.cell(row, col)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                kind = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number"}.get(cell.ctype, "other")
                font = book.font_list[book.xf_list[cell.xf_index].font_index]
                cells.append([row, col, kind, cell.value, font.weight == 700])
        widths = {str(col): info.width for col, info in sheet.colinfo_map.items()}
        sheets.append({"name": sheet.name, "cells": cells, "widths": widths})
    json.dump({"biff": book.biff_version, "sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
