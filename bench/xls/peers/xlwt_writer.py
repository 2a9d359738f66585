"""The benchmark workbook written by xlwt. Usage: xlwt_writer.py <file.xls>"""
import sys

import xlwt

ROWS_PER_SHEET, SHEETS, DISTINCT = 50000, 2, 20000
SURNAMES = ["Rossi", "Bianchi", "Nicol\u00f2", "D\u2019Amico", "Citt\u00e0 \u20ac"]


def number(g, c):
    if c == 6:
        return float(g)
    if c == 7:
        return g * 1.5
    if c == 8:
        return g / 7.0
    return g * -0.01


pool = [f"Paziente {k} {SURNAMES[k % 5]}" for k in range(DISTINCT)]
book = xlwt.Workbook(encoding="utf-8")
for s in range(SHEETS):
    sheet = book.add_sheet(f"Foglio{s + 1}")
    for r in range(ROWS_PER_SHEET):
        g = s * ROWS_PER_SHEET + r
        row = sheet.row(r)
        for c in range(6):
            row.write(c, pool[(g * 7 + c * 3331) % DISTINCT])
        for c in range(6, 10):
            row.write(c, number(g, c))
        if r % 1000 == 999:
            sheet.flush_row_data()
book.save(sys.argv[1])
