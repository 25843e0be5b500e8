#!/usr/bin/env python3
"""Independent reader and writer of compensation table files (Python's csv module).

  read FILE             prints each row of FILE, its fields joined by a tab
  write FILE STYLE ROW  writes the rows (each "index:value") with csv.writer;
                        STYLE is "minimal-crlf" (the module's defaults), "all-lf"
                        (every field quoted, line feeds) or "minimal-lf"
"""
import csv
import sys


def main(argv):
    if argv[1] == "read":
        with open(argv[2], newline="", encoding="ascii") as f:
            for row in csv.reader(f):
                print("\t".join(row))
        return 0
    if argv[1] == "write":
        style = argv[3]
        quoting = csv.QUOTE_ALL if style.startswith("all") else csv.QUOTE_MINIMAL
        terminator = "\r\n" if style.endswith("crlf") else "\n"
        with open(argv[2], "w", newline="", encoding="ascii") as f:
            w = csv.writer(f, quoting=quoting, lineterminator=terminator)
            for spec in argv[4:]:
                w.writerow(spec.split(":", 1))
        return 0
    print("unknown command", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
