#!/usr/bin/env python3
"""A reference of the motor barcode translation, written from its rule tables alone.

Usage: barcode_reference.py RULE_FILE HEX_BARCODE...  (the rule file may be missing)
Prints one line per barcode: the hex of its translation ("-" for an empty one).
"""
import sys


def read_rules(path):
    rules = {}
    try:
        text = open(path, "rb").read().decode("latin-1")
    except OSError:
        return rules
    section = None
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and line.endswith("]"):
            section = rules.setdefault(line[1:-1].strip().lower(), {})
            continue
        if "=" in line and section is not None:
            k, v = line.split("=", 1)
            section.setdefault(k.strip().lower(), v.strip())
    return rules


def look(rules, section, key, default):
    return rules.get(section.lower(), {}).get(key.lower(), default)


def version(b):
    if len(b) >= 3 and b[2].isdigit() and b[2] in "0123456789":
        return 1
    if len(b) >= 2 and b[1] in "1234AFGHKMVWY":
        return 2
    return 3


def pos(b, p):
    return b[p - 1] if p <= len(b) else ""


def translate(rules, b):
    if not b:
        return ""
    v = version(b)
    if v == 1:
        return "VRM*-" + b
    if v == 2:
        c3, c8 = pos(b, 3), pos(b, 8)
        new3 = look(rules, "VER2_BYTE3", c3, c3) if c3 else ""
        new8 = look(rules, "VER2_BYTE8", c8, c8) if c8 else ""
        return "VRM*-" + b[0:2] + new3 + b[3:7] + new8 + b[8:]
    brand = {"F": "QUARN_BARCODE", "Y": "BELLIS_BARCODE", "G": "GAM_BARCODE"}.get(b[0])
    if brand:
        key = b[:8]
        return look(rules, brand, key, key)
    c1, c2, c5, c6, c78 = pos(b, 1), pos(b, 2), pos(b, 5), pos(b, 6), b[6:8]
    sec2 = {"P": "VER3_BYTE2_P", "E": "VER3_BYTE2_E"}.get(c1, "VER3_BYTE2_STD")
    t5 = look(rules, "VER3_BYTE5", c5, c5) if c5 else ""
    parts = [
        look(rules, "VER3_BYTE1", c1, c1),
        look(rules, sec2, c2, c2) if c2 else "",
        "-",
        pos(b, 3),
        pos(b, 4),
        t5,
        look(rules, "VER3_BYTE6", c6 + "_" + t5, "??") if c6 else "",
        look(rules, "VER3_BYTE7_8", c78, c78) if c78 else "",
    ]
    return "".join(parts) + b[8:]


def main():
    rules = read_rules(sys.argv[1])
    for h in sys.argv[2:]:
        b = bytes.fromhex(h).split(b"\0")[0].decode("latin-1")
        out = translate(rules, b)
        print(out.encode("latin-1").hex() if out else "-")


if __name__ == "__main__":
    main()
