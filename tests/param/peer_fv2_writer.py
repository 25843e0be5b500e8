#!/usr/bin/python3
"""Independent writer of version-2 parameter files (FileCode 0x6730, FileVer 0x2001 and
0x2002), laid out from the published format tables with the struct module (little-endian
throughout), for the loader's tests.

Usage: peer_fv2_writer.py <folder> [bench]
Writes the fixtures into the folder and a manifest "expect.txt" of what a loader must make
of each one, one line per field: file, field, value (tab-separated). Texts are hex of their
UTF-8 form, lists are comma-separated. "result" is "ok" or the failure text ("fail": any
failure); "pane" names a line the message pane must show. With "bench" it writes only
bench.par: 8 units of 1,200 parameters each.
"""
import os
import struct
import sys

out_dir = sys.argv[1]
manifest = []


def z(n):
    return b"\0" * n


def expect(name, field, value):
    if isinstance(value, (list, tuple)):
        value = ",".join(str(v) for v in value)
    manifest.append(f"{name}\t{field}\t{value}")


def hexu(text):
    return text.encode("utf-8").hex()


def save(name, data):
    with open(os.path.join(out_dir, name), "wb") as f:
        f.write(data)
    return data


def slot(data, size):
    data = data[:size]
    return data + z(size - len(data))


# ---------------------------------------------------------------- container

def build(version, sections, dev=(3, 1, 5), listed_only=()):
    """sections: list of (sid, body). SIDs in listed_only are listed with SSIZE 16 but
    not written (the compact save's model section)."""
    head_size = 224 if version == 0x2002 else 128
    n = len(sections) + 2
    if version == 0x2002:
        head = struct.pack("<8H", 0x6730, 0x2002, dev[0], dev[1], dev[2], 0, 0, 1)
        head += struct.pack("<H5BH", 2026, 12, 17, 8, 0, 0, 0) + z(103)
        head += slot(b"V1.0.0Vadoz_Soft", 32) + z(64)
    else:
        head = struct.pack("<HHHIH", 0x6730, 0x2001, 0, (dev[0] << 16) | dev[1], dev[2]) + z(4)
        head += b"A" * 32 + z(80)
    assert len(head) == head_size
    table = struct.pack("<hIH", 0, 16 + 16 * n, n) + z(8)
    table += struct.pack("<hII", -1, 0, head_size) + z(6)
    table += struct.pack("<hII", 0, head_size, 16 + 16 * n) + z(6)
    addr = head_size + 16 + 16 * n
    data = b""
    for sid, body in sections:
        if sid in listed_only:
            table += struct.pack("<hII", sid, addr, 16) + z(6)
            addr += 16
            continue
        size = 16 + len(body)
        table += struct.pack("<hII", sid, addr, size) + z(6)
        data += struct.pack("<hI", sid, size) + z(10) + body
        addr += size
    return head + table + data


def count_line(count):
    return struct.pack("<h", count) + z(14)


def index_entries(sizes):
    return b"".join(struct.pack("<HI", i, s) + z(10) for i, s in enumerate(sizes))


# ---------------------------------------------------------------- the data set

def record2(maximum, minimum, default, aw1=0, aw2=0, ext=0):
    return [maximum >> 16, maximum & 0xFFFF, minimum >> 16, minimum & 0xFFFF, default >> 16, default & 0xFFFF,
            aw1, aw2, ext, 0, 0, 0, 0, 0, 0, 0]


class Unit:
    def __init__(self, lid, mid, tid, normal, hidden, caps, seed):
        self.lid, self.mid, self.tid = lid, mid, tid
        self.normal, self.hidden, self.caps = normal, hidden, caps
        self.params = []   # (gid, pid, config words, value)
        for k, cap in enumerate(caps):
            gid = k if k < normal else normal - k - 1
            for p in range(cap):
                cfg = record2(30000, 0, p % 100)
                self.params.append((gid, p, cfg, (seed * 7 + k * 31 + p * 3) % 30000))

    def set_config(self, gid, pid, cfg):
        self.params = [(g, p, cfg if (g, p) == (gid, pid) else c, v) for g, p, c, v in self.params]


def body_values(units, extra=()):
    blocks = []
    for u in units:
        g = len(u.caps)
        caps = list(u.caps)
        b = struct.pack("<8H", 0, u.lid, u.mid, u.tid, u.normal, u.hidden, 1, 0)
        extra_here = [e for e in extra if e[0] is u]
        caps[0] += len(extra_here)
        b += struct.pack(f"<{g}H", *caps) + z((16 - (2 * g) % 16) % 16)
        for gid, pid, _, value in u.params:
            b += struct.pack("<hHi", gid, pid, value) + z(8)
        for _, gid, pid, value in extra_here:
            b += struct.pack("<hHi", gid, pid, value) + z(8)
        blocks.append(b)
    return count_line(len(units)) + index_entries([len(b) for b in blocks]) + b"".join(blocks)


def body_config(units):
    seen, blocks = set(), []
    for u in units:
        if (u.mid, u.tid) in seen:
            continue
        seen.add((u.mid, u.tid))
        g = len(u.caps)
        b = struct.pack("<4H", u.mid, u.tid, u.normal, u.hidden) + z(8)
        b += struct.pack(f"<{g}H", *u.caps) + z(16 - (2 * g) % 16)
        for gid, pid, cfg, _ in u.params:
            b += struct.pack("<hH16H", gid, pid, *cfg) + z(12)
        blocks.append(b)
    return count_line(len(blocks)) + index_entries([len(b) for b in blocks]) + b"".join(blocks)


def body_model(items):
    b = count_line(len(items))
    for title, content in items:
        t, c = title.encode(), content.encode()
        L, M = len(t) // 16 * 16 + 16, len(c) // 16 * 16 + 16
        b += struct.pack("<3H", L + M + 16, L, M) + z(10) + slot(t, L) + slot(c, M)
    return b


def body_udg(name, groups):
    n16 = name.encode("utf-16-le")
    N = 16 * ((len(n16) + 2) // 16) + 16
    b = count_line(len(groups)) + struct.pack("<H", N) + slot(n16, N - 2)
    for i, (caption, paras) in enumerate(groups):
        c16 = caption.encode("utf-16-le")
        cb, p = len(c16), len(paras)
        size = 16 * (cb // 16) + 16 * (4 * p // 16) + 48
        b += struct.pack("<HIHH", i, size, p, cb) + z(6)
        b += slot(c16, 16 * (cb // 16) + 16)
        b += b"".join(struct.pack("<hH", g, q) for g, q in paras)
        b += z(16 - (4 * p) % 16)
    return b


def body_table(count, start, end, values):
    return struct.pack("<IiiI", count, start, end, 0) + b"".join(struct.pack("<i", v) for v in values) + \
        z(16 - (4 * len(values)) % 16)


def body_memos(units):
    b = count_line(len(units)) + index_entries([14416] * len(units))
    for lid, memos in units:
        b += struct.pack("<HH", lid, 100) + z(12)
        for p in range(100):
            b += struct.pack("<H", p) + slot(memos.get(p, "").encode(), 142)
    return b


def body_pr(code, user_comments, memos, type_b=1, bases=(9000, 11000)):
    n, A, S = len(code), len(user_comments), len(memos)
    size = 112 + 16 * (n // 8) + 144 * (A + S)
    b = count_line(1) + index_entries([size]) + z(16)
    b += struct.pack("<8I", 60160, 1152, A, n, S, type_b, bases[0], bases[1])
    b += struct.pack(f"<{n}H", *code) + z(16 - 2 * (n % 8))
    for i, c in enumerate(user_comments):
        b += struct.pack("<I", i) + slot(c.encode(), 140)
    for i, c in enumerate(memos):
        b += struct.pack("<I", i) + slot(c.encode(), 140)
    return b


def body_dynamic(subunits):
    """subunits: (lid, records of (gid, pid, cfg))."""
    b = struct.pack("<8H", len(subunits), 0, 0, 0, 0, 0, 0, 0)
    b += b"".join(struct.pack("<hI", 216, 16 + 48 * len(r)) + z(10) for _, r in subunits)
    for lid, records in subunits:
        b += struct.pack("<8H", 0, 0, lid, len(records), 0, 0, 0, 0)
        for gid, pid, cfg in records:
            b += struct.pack("<hH16H", gid, pid, *cfg) + z(12)
    return b


def expect_units(name, units):
    expect(name, "units", len(units))
    for i, u in enumerate(units):
        expect(name, f"u{i}.head", [u.lid, u.mid, u.tid, u.normal, u.hidden])
        expect(name, f"u{i}.caps", u.caps)
        for gid, pid, cfg, value in u.params:
            expect(name, f"u{i}.v{gid}.{pid}", value)
            expect(name, f"u{i}.c{gid}.{pid}", cfg)


def fw(ver, sub):
    return struct.pack("<8I", ver, sub, ver, sub, 0, 0, 0, 0) + z(96)


# ---------------------------------------------------------------- fixtures

if len(sys.argv) > 2 and sys.argv[2] == "bench":
    units = [Unit(i, 3, 0, 10, 2, [100] * 12, i) for i in range(8)]
    save("bench.par", build(0x2002, [(21, fw(100, 2)), (33, b""), (34, body_values(units)), (16, body_config(units)),
                                     (17, body_model([]))]))
    sys.exit(0)


def full_units():
    a = Unit(0, 3, 0, 3, 2, [3, 2, 1, 2, 1], 11)
    b = Unit(1, 3, 0, 3, 2, [3, 2, 1, 2, 1], 23)
    # a record whose maximum and default depend on the device (bit 3 of AW1)
    dep = record2(5001, 0, 301, aw1=0x0008)
    a.set_config(0, 1, dep)
    b.set_config(0, 1, dep)
    return [a, b]


model = [("ServoBarcode", "SB-0001"), ("ServoModel", "VZ-400"), ("MotorModel", "MT-1"), ("MotorBarcode", "")]
groups = [("Speed \u901f\u5ea6 \u00e4", [(0, 1), (1, 0), (-1, 0)]), ("", []), ("Four", [(0, 0), (0, 2), (1, 1), (-2, 0)])]
long_memo = "M" * 150


def full_file(name, dead=True, cog=True, dead_count=None):
    units = full_units()
    secs = [(21, fw(103, 20251)), (34, body_values(units)), (16, body_config(units)), (17, body_model(model)),
            (1007, body_udg("Pr\u00fcf-Setup", groups))]
    if dead:
        secs.append((1017, body_table(4 if dead_count is None else dead_count, 3, 6, [10, -20, 30, 40])))
    if cog:
        secs.append((1027, body_table(0, 0, -1, [])))
    secs.append((1018, body_memos([(0, {0: "first path", 5: "five", 99: long_memo}), (1, {1: "other unit"})])))
    secs.append((1028, body_pr([4, 0, 0, 0], ["user 0", "user 1", "user 2"], ["stmt 0", "stmt 1"])))
    data = save(name, build(0x2002, secs))
    return units, data


units, full = full_file("full.par")
expect("full.par", "result", "ok")
expect("full.par", "dev", [3, 1, 5])
expect("full.par", "ver", [103, 20251])
expect_units("full.par", units)
expect("full.par", "model", ";".join(hexu(t) + ":" + hexu(c) for t, c in model))
expect("full.par", "udg.name", hexu("Pr\u00fcf-Setup"))
expect("full.par", "udg.groups", len(groups))
expect("full.par", "udg.active", -1)
for k, (caption, paras) in enumerate(groups):
    expect("full.par", f"udg.g{k}", hexu(caption) + ":" + ",".join(f"{g}/{p}" for g, p in paras))
expect("full.par", "dead", [3, 6, 10, -20, 30, 40])
expect("full.par", "cog", "empty")
expect("full.par", "memo.u0.0", hexu("first path"))
expect("full.par", "memo.u0.5", hexu("five"))
expect("full.par", "memo.u0.99", hexu(long_memo[:142]))
expect("full.par", "memo.u1.1", hexu("other unit"))
for i, c in enumerate(["user 0", "user 1", "user 2"]):
    expect("full.par", f"pr.user.{i}", hexu(c))
expect("full.par", "pr.typeb", 1)
expect("full.par", "pr.bases", [9000, 11000])

# Files ending inside each section of the full save.
table_at = 224
count = struct.unpack_from("<H", full, table_at + 6)[0]
for e in range(2, count):
    sid, addr, size = struct.unpack_from("<hII", full, table_at + 16 + 16 * e)
    for cut_at, tag in ((addr + 8, "head"), (addr + size // 2, "body"), (addr + size - 1, "end")):
        name = f"cut_{sid}_{tag}.par"
        save(name, full[:cut_at])
        expect(name, "result", "fail")

# A full save without a dead-time table: the set loses its own.
units, _ = full_file("nodead.par", dead=False)
expect("nodead.par", "result", "ok")
expect("nodead.par", "dead", "none")
expect("nodead.par", "cog", "empty")

# A stored count that disagrees with the table's range.
full_file("mismatch.par", dead_count=3)
expect("mismatch.par", "result", "The stored size of SEC_1017 does not match its index range!")

# The compact save of a 0x2001 file: 17 listed at the end, never written.
units = [Unit(0, 3, 0, 2, 1, [2, 2, 1], 5)]
sec1 = struct.pack("<IIII", 1, 0, 0, 77) + z(112)
save("compact.par", build(0x2001, [(1, sec1), (33, b""), (34, body_values(units)), (16, body_config(units)),
                                   (17, b"")], listed_only=(17,)))
expect("compact.par", "result", "ok")
expect("compact.par", "dev", [3, 1, 5])
expect("compact.par", "ver", [1, 0])
expect_units("compact.par", units)

# Sections in another order, a dynamic configuration, an unknown parameter and a
# sub-unit of no unit.
units = [Unit(4, 3, 0, 2, 0, [3, 2], 8), Unit(6, 3, 1, 1, 1, [2, 1], 9)]
new_cfg = record2(20000, 1, 0, aw1=0x0008)
dyn = body_dynamic([(77, [(0, 0, new_cfg)]), (6, [(0, 1, new_cfg)])])
save("reordered.par", build(0x2002, [(16, body_config(units)), (216, dyn), (17, body_model([("T", "C")])),
                                     (34, body_values(units, extra=[(units[0], 2, 99, 5)])), (21, fw(4, 5))],
                            dev=(3, 2, 1)))
expect("reordered.par", "result", "ok")
expect("reordered.par", "ver", [4, 5])
expect("reordered.par", "dev", [3, 2, 1])
units[1].set_config(0, 1, new_cfg)
expect_units("reordered.par", units)
expect("reordered.par", "model", hexu("T") + ":" + hexu("C"))
expect("reordered.par", "pane", "The parameter is null! P2,99")
expect("reordered.par", "pane", "Para Unit not found! LID=77")

# Negative counts loop zero times.
units = [Unit(0, 3, 0, 1, 0, [2], 1)]
save("negative.par", build(0x2002, [(21, fw(1, 1)), (34, body_values(units)), (16, body_config(units)),
                                    (216, struct.pack("<8h", -1, 0, 0, 0, 0, 0, 0, 0)),
                                    (17, count_line(-1)), (1018, count_line(-3)),
                                    (1028, count_line(-1))]))
expect("negative.par", "result", "ok")
expect("negative.par", "model", "")
expect_units("negative.par", units)

with open(os.path.join(out_dir, "expect.txt"), "w") as f:
    f.write("\n".join(manifest) + "\n")
