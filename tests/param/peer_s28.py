#!/usr/bin/python3
"""An independent reader and writer of section 28 of scope files (the capture's parameter
table), written from the published layout with the struct module:

  head    u16 SID, u32 SSIZE, 10 blank; u16 G, 14 blank
  group   u16 position, u16 N, u16 L, 26 blank; L name bytes, 16 - L % 16 blank
  item    i32 Axis, GID, PID, Value, Usage, OP; 24 blank

  peer_s28.py parse FILE   prints the section field by field, one "name value" a line
  peer_s28.py write DIR    writes full.s28 (three groups) and cut.s28 (cut inside the
                           third group's items), and expect.txt with their tables
"""
import struct
import sys


def parse(data):
    out = []
    sid, ssize = struct.unpack_from("<HI", data, 0)
    assert data[6:16] == bytes(10), "head blank"
    (g,) = struct.unpack_from("<H", data, 16)
    assert data[18:32] == bytes(14), "count blank"
    out += ["SID %d" % sid, "SSIZE %d" % ssize, "G %d" % g]
    at = 32
    for gi in range(g):
        pos, n, ln = struct.unpack_from("<HHH", data, at)
        assert data[at + 6:at + 32] == bytes(26), "group blank"
        at += 32
        name = data[at:at + ln]
        at += ln
        pad = 16 - ln % 16
        assert data[at:at + pad] == bytes(pad), "name padding"
        at += pad
        out += ["group %d pos %d N %d L %d name %s" % (gi, pos, n, ln, name.hex())]
        for k in range(n):
            vals = struct.unpack_from("<6i", data, at)
            assert data[at + 24:at + 48] == bytes(24), "item blank"
            at += 48
            out += ["item %d.%d %s" % (gi, k, " ".join(str(v) for v in vals))]
    assert at == len(data), "trailing bytes"
    assert ssize == len(data), "SSIZE"
    out.append("end")
    return out


def group(pos, name, items):
    b = struct.pack("<HHH", pos, len(items), len(name)) + bytes(26)
    b += name + bytes(16 - len(name) % 16)
    for it in items:
        b += struct.pack("<6i", *it) + bytes(24)
    return b


def section(groups):
    body = b"".join(groups)
    size = 32 + len(body)
    return struct.pack("<HI", 28, size) + bytes(10) + struct.pack("<H", len(groups)) + bytes(14) + body


def write(folder):
    tables = [
        (b"UnitGrp", [(0, 1, 44, 1000, 1, 1), (0, 1, 45, -5, 1, -1), (0, -3, 4, 2147483647, 0, 0)]),
        (b"", [(3, -1, 0, -2147483648, 7, 1)]),
        (b"0123456789abcdef", [(1, 2, 3, 4, 5, 6), (6, 5, 4, 3, 2, 1)]),
    ]
    # Positions as a writer may leave them: the reader ignores them.
    groups = [group(p, n, its) for p, (n, its) in zip((5, 0, 9), tables)]
    full = section(groups)
    with open(folder + "/full.s28", "wb") as f:
        f.write(full)
    third = 32 + len(groups[0]) + len(groups[1])
    with open(folder + "/cut.s28", "wb") as f:
        f.write(full[:third + 64 + 48 + 10])
    with open(folder + "/expect.txt", "w") as f:
        for gi, (name, items) in enumerate(tables):
            f.write("group %d %s\n" % (gi, name.hex()))
            for it in items:
                f.write("item %s\n" % " ".join(str(v) for v in it))


if __name__ == "__main__":
    if sys.argv[1] == "parse":
        with open(sys.argv[2], "rb") as f:
            print("\n".join(parse(f.read())))
    else:
        write(sys.argv[2])
