#!/usr/bin/python3
# Reads a workbook with openpyxl and lists what a spreadsheet user would see: each sheet
# in workbook order ("S", name), then each of its filled cells in row order ("C", row,
# column, the Python type of the value, the value as hexadecimal UTF-8 so that no
# character is lost between the two programs). Tab-separated, one item a line.
import sys

import openpyxl


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    for sheet in book.worksheets:
        print("S\t" + sheet.title.encode("utf-8").hex())
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                print("C\t%d\t%d\t%s\t%s" % (cell.row, cell.column, type(cell.value).__name__,
                                             str(cell.value).encode("utf-8").hex()))


if __name__ == "__main__":
    main()
