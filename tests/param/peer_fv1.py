#!/usr/bin/python3
"""An independent reader and writer of version-1 parameter files (".par", FileCode 0x6730,
FileVer below 0x2000), written with the struct module from the published layout tables:
128-byte main head, a section table of {SID, SADDR, 10 blank} entries at 128, and the
sections 1, 2, 24, 6, 17, 1007, 1017, 1027 and 8, each behind a 16-byte head
{SID u16, SSIZE u32, 10 blank}. Little-endian throughout.

  peer_fv1.py parse FILE      prints the file's fields, one "key<TAB>value" per line
  peer_fv1.py write DIR       writes the fixture files into DIR and, for each, the fields a
                              reader must find in DIR/expect.txt ("file<TAB>key<TAB>value")
"""
import os
import struct
import sys


class Broken(Exception):
    pass


# ---------------------------------------------------------------- reader

class Reader:
    def __init__(self, data):
        self.b = data
        self.out = []
        self.blank_faults = []

    def put(self, key, value):
        self.out.append("%s\t%s" % (key, value))

    def u16(self, at):
        return struct.unpack_from("<H", self.b, at)[0]

    def i16(self, at):
        return struct.unpack_from("<h", self.b, at)[0]

    def u32(self, at):
        return struct.unpack_from("<I", self.b, at)[0]

    def blank(self, at, n, where):
        if n < 0 or at + n > len(self.b):
            raise Broken("blank %s runs past the file" % where)
        if any(self.b[at:at + n]):
            self.blank_faults.append(where)

    def head(self, sid, at):
        got, size = struct.unpack_from("<hI", self.b, at)
        if got != sid:
            raise Broken("section at %d is %d, not %d" % (at, got, sid))
        self.blank(at + 6, 10, "head %d" % sid)
        self.put("sec%d.SSIZE" % sid, size)
        return at + 16, size

    def text(self, raw):
        return raw.split(b"\0", 1)[0].hex()

    def parse(self):
        b = self.b
        fcode, fver, flag, dev01, dev2, form = struct.unpack_from("<HhHIHH", b, 0)
        self.put("FCODE", "0x%04x" % fcode)
        self.put("FVER", "0x%04x" % (fver & 0xFFFF))
        self.put("Flag", flag)
        self.put("dev0", dev01 >> 16)
        self.put("dev1", dev01 & 0xFFFF)
        self.put("dev2", dev2)
        self.put("SaveForm", form)
        self.blank(14, 2, "main head SSHB")
        memo = b[16:48]
        self.put("memo", memo.hex())
        self.blank(48, 80, "main head blank B")

        sid, size, num = struct.unpack_from("<hIH", b, 128)
        if sid != 0:
            raise Broken("table SID %d" % sid)
        self.put("SecNum", num)
        self.put("sec0.SSIZE", size)
        self.blank(136, 8, "table head")
        table = []
        for i in range(num):
            at = 144 + 16 * i
            s, addr = struct.unpack_from("<hI", b, at)
            self.blank(at + 6, 10, "table entry %d" % i)
            table.append((s, addr))
        self.put("table", ",".join("%d:%d" % t for t in table))
        addr = dict((s, a) for s, a in reversed(table))

        at, _ = self.head(1, addr[1])
        f = struct.unpack_from("<IIIIH", b, at)
        self.blank(at + 18, 2, "sec1 blank B")
        cs, ps = struct.unpack_from("<II", b, at + 20)
        self.blank(at + 28, 4, "sec1 blank C")
        pwf = struct.unpack_from("<4I", b, at + 32)
        self.blank(at + 48, 80, "sec1 blank D")
        self.put("sec1.fields", ",".join(str(x) for x in list(f) + [cs, ps] + list(pwf)))

        at, size2 = self.head(2, addr[2])
        v, h, s = struct.unpack_from("<hhh", b, at)
        self.blank(at + 6, 10, "sec2 blank B")
        self.put("sec2.counts", "%d,%d,%d" % (v, h, s))
        g = v + h + s
        recs = [struct.unpack_from("<hh", b, at + 16 + 4 * k) for k in range(g)]
        self.put("sec2.records", ",".join("%d:%d" % r for r in recs))
        pad = 16 * (4 * g // 16) + 16 - 4 * g
        self.blank(at + 16 + 4 * g, pad, "sec2 blank C")
        self.put("sec2.pad", pad)
        total = sum(r[1] for r in recs)

        at, size24 = self.head(24, addr[24])
        values = []
        for k in range(total):
            gid, pid, val = struct.unpack_from("<hhI", b, at + 8 * k)
            values.append((gid, pid))
            self.put("value:%d.%d" % (gid, pid), val)
        self.put("sec24.pad", size24 - 16 - 8 * total)
        self.blank(at + 8 * total, size24 - 16 - 8 * total, "sec24 blank B")

        at, size6 = self.head(6, addr[6])
        for k in range(total):
            r = at + 48 * k
            gid, pid = struct.unpack_from("<hh", b, r)
            if (gid, pid) != values[k]:
                raise Broken("sec6 record %d is %d.%d" % (k, gid, pid))
            words = struct.unpack_from("<16H", b, r + 4)
            self.put("config:%d.%d" % (gid, pid), ",".join(str(w) for w in words))
            self.blank(r + 36, 12, "sec6 blank B")
        self.blank(at + 48 * total, 16, "sec6 blank C")

        at, _ = self.head(17, addr[17])
        n = self.u16(at)
        self.blank(at + 2, 14, "sec17 blank B")
        self.put("sec17.count", n)
        at += 16
        for k in range(n):
            size, l, m = struct.unpack_from("<HHH", b, at)
            self.blank(at + 6, 10, "sec17 item blank")
            title, content = b[at + 16:at + 16 + l], b[at + 16 + l:at + 16 + l + m]
            self.put("sec17.item%d" % k, "%d,%d,%d,%s,%s" % (size, l, m, self.text(title), self.text(content)))
            at += 16 + l + m

        for sid in (1017, 1027):
            if sid not in addr:
                continue
            at, size = self.head(sid, addr[sid])
            n, first, last = struct.unpack_from("<III", b, at)
            self.blank(at + 12, 4, "sec%d blank" % sid)
            vals = struct.unpack_from("<%di" % n, b, at + 16)
            self.put("sec%d.fields" % sid, "%d,%d,%d" % (n, first, last))
            self.put("sec%d.values" % sid, ",".join(str(x) for x in vals))
            pad = 16 * (4 * n // 16) + 16 - 4 * n
            self.blank(at + 16 + 4 * n, pad, "sec%d closing blank" % sid)

        at, _ = self.head(8, addr[8])
        paths = self.u16(at)
        self.blank(at + 2, 14, "sec8 path head")
        self.put("sec8.paths", paths)
        at += 16
        for k in range(paths):
            idx, zero = struct.unpack_from("<HH", b, at)
            if idx != k or zero != 0:
                raise Broken("path record %d" % k)
            memo = b[at + 4:at + 144]
            if any(memo):
                self.put("sec8.memo%d" % k, self.text(memo))
            at += 144
        self.blank(at, 16, "sec8 gap")
        at += 16
        hd = struct.unpack_from("<8I", b, at)
        self.put("sec8.head", ",".join(str(x) for x in hd))
        at += 32
        length = hd[3]
        code = struct.unpack_from("<%dH" % length, b, at)
        self.put("sec8.code", ",".join(str(x) for x in code))
        at += 2 * length
        gap = 16 - 2 * (length % 8)
        self.put("sec8.codepad", gap)
        self.blank(at, gap, "sec8 code blank")
        at += gap
        for k in range(hd[4]):
            idx = self.u32(at)
            self.put("sec8.stmt%d" % k, "%d,%s" % (idx, self.text(b[at + 4:at + 144])))
            at += 144
        for k in range(hd[2]):
            idx = self.u32(at)
            t = b[at + 4:at + 144]
            if any(t):
                self.put("sec8.user%d" % k, "%d,%s" % (idx, self.text(t)))
            at += 144
        self.put("end", at)
        self.put("size", len(b))
        self.put("blank_faults", ";".join(self.blank_faults))


# ---------------------------------------------------------------- writer

def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def pad_to(data, size):
    return data + b"\0" * (size - len(data))


def section(sid, body, size=None):
    return struct.pack("<hI", sid, size if size is not None else 16 + len(body)) + b"\0" * 10 + body


class Fixture:
    """One file: a unit of groups with capacities, values and configuration words, and the
    optional sections."""

    def __init__(self, name):
        self.name = name
        self.fver = 0x1008
        self.dev = (3, 9, 2)          # nDev0, nDev1, nDev2
        self.ver, self.subver = 0x0210, 15
        self.counts = None             # (V, H, S) as stored; None: from the groups
        self.groups = [(0, 2), (1, 3), (-1, 1), (-2, 1), (-3, 2)]
        self.config = {}               # (gid, pid) -> 16 words
        self.model = [(b"ServoModel", b"VZ-1")]
        self.udg = None                # (name, [(caption, C, [(gid, pid)])], N override)
        self.program = None            # dict of the program part
        self.paths = 100
        self.expect = []

    def value(self, gid, pid):
        return (1000 * gid + pid) & 0xFFFFFFFF

    def words(self, gid, pid):
        if (gid, pid) in self.config:
            return self.config[(gid, pid)]
        v = self.value(gid, pid)
        # a 32-bit signed format-2 record: max, min, default as word pairs, AW1 = 0x2000
        return [0x7FFF, 0xFFFF, 0x8000, 0, v >> 16, v & 0xFFFF, 0x2000] + [0] * 9

    def body_1(self):
        return (u32(1) + u32(0) + u32(self.ver) + u32(self.ver) + u16(1) + b"\0\0" + u32(self.subver)
                + u32(self.subver) + b"\0" * 4 + b"\0" * 16 + b"\0" * 80)

    def body_2(self):
        if self.counts is None:
            v = sum(1 for g, _ in self.groups if g >= 0)
            h, s = len(self.groups) - v, 0
        else:
            v, h, s = self.counts
        g = len(self.groups)
        body = struct.pack("<hhh", v, h, s) + b"\0" * 10
        for gid, cap in self.groups:
            body += struct.pack("<hh", gid, cap)
        return body + b"\0" * (16 * (4 * g // 16) + 16 - 4 * g)

    def items(self):
        for gid, cap in self.groups:
            for pid in range(cap):
                yield gid, pid

    def body_24(self):
        body = b"".join(struct.pack("<hhI", g, p, self.value(g, p)) for g, p in self.items())
        return pad_to(body, 16 * (len(body) // 16) + 16)

    def body_6(self):
        body = b""
        for g, p in self.items():
            body += struct.pack("<hh", g, p) + struct.pack("<16H", *self.words(g, p)) + b"\0" * 12
        return body + b"\0" * 16

    def body_17(self):
        body = u16(len(self.model)) + b"\0" * 14
        for t, c in self.model:
            lt, lc = 16 * (len(t) // 16) + 16, 16 * (len(c) // 16) + 16
            body += struct.pack("<HHH", lt + lc + 16, lt, lc) + b"\0" * 10 + pad_to(t, lt) + pad_to(c, lc)
        return body

    def body_1007(self):
        name, groups, n_override = self.udg
        nb = name.encode("utf-16-le")
        body = u16(len(groups)) + b"\0" * 14
        body += u16(n_override if n_override is not None else len(nb) + 2) + nb
        for cap, c, entries in groups:
            cb = cap.encode("utf-16-le")
            slot = 16 * (c // 16) + 16
            n = len(entries)
            body += struct.pack("<HIHH", 0, 0, n, c) + b"\0" * 6 + pad_to(cb, slot)
            body += b"".join(struct.pack("<hh", g, p) for g, p in entries)
            body += b"\0" * (16 * (4 * n // 16) + 16 - 4 * n)
        return body

    def body_8(self):
        body = u16(self.paths) + b"\0" * 14
        for k in range(self.paths):
            body += struct.pack("<HH", k, 0) + pad_to(("memo %d" % k).encode(), 140)
        if self.fver < 0x1007:
            return body
        p = self.program or dict(header=60160, capacity=1152, ver=1, data_base=9408, user_base=12160,
                                 code=[2, 0xA100], stmts=[], user=[])
        code = p["code"]
        body += b"\0" * 16
        body += struct.pack("<8I", p["header"], p["capacity"], len(p["user"]), p.get("length", len(code)),
                            len(p["stmts"]), p["ver"], p["data_base"], p["user_base"])
        body += struct.pack("<%dH" % len(code), *code)
        body += b"\0" * (16 - 2 * (len(code) % 8))
        for k, t in enumerate(p["stmts"]):
            body += u32(k) + pad_to(t, 140)
        for idx, t in p["user"]:
            body += u32(idx) + pad_to(t, 140)
        return body

    def build(self):
        secs = [(1, self.body_1()), (2, self.body_2()), (24, self.body_24()), (6, self.body_6()),
                (17, self.body_17())]
        if self.udg is not None:
            secs.append((1007, self.body_1007()))
        secs.append((8, self.body_8()))
        num = len(secs) + 1
        table_size = 16 + 16 * num
        addr = 128 + table_size
        entries = [(0, 128)]
        for sid, body in secs:
            entries.append((sid, addr))
            addr += 16 + len(body)
        head = struct.pack("<HHHIHH", 0x6730, self.fver, 0, (self.dev[0] << 16) | self.dev[1], self.dev[2], 0)
        head += b"\0\0" + pad_to(b"peer", 32) + b"\0" * 80
        table = struct.pack("<hIH", 0, table_size, num) + b"\0" * 8
        for sid, a in entries:
            table += struct.pack("<hI", sid, a) + b"\0" * 10
        data = head + table
        for sid, body in secs:
            data += section(sid, body, 100 * 144 + 32 if sid == 8 else None)
        return data

    def expect_loaded(self):
        e = self.expect
        e.append(("error", ""))
        e.append(("dev", "%d,%d,%d" % self.dev))
        e.append(("ver", "%d,%d" % (self.ver, self.subver)))
        for g, p in self.items():
            e.append(("value:%d.%d" % (g, p), str(1000 * g + p)))
            e.append(("config:%d.%d" % (g, p), ",".join(str(w) for w in self.words(g, p))))
        e.append(("model", ";".join("%s|%s" % (t.decode(), c.decode()) for t, c in self.model)))


def fixtures():
    out = []

    f = Fixture("v1008.par")
    f.program = dict(header=60160, capacity=1152, ver=1, data_base=9000, user_base=12000,
                     code=[9, 0xA100, 1, 2, 3, 4, 5, 6, 7], stmts=[b"first"], user=[(0, b""), (1, b""), (3, b"three"), (70, b"gone")])
    f.expect_loaded()
    f.expect += [("groups", "2,3"), ("caps", "0:2,1:3,-1:1,-2:1,-3:2"),
                 ("pr", "60160,1152,1,9000,12000"), ("pr_code", "9,41216,1,2,3,4,5,6,7"),
                 ("pr_user3", "three"), ("has_program", "1")]
    out.append(f)

    f = Fixture("v1006.par")
    f.fver = 0x1006
    f.expect_loaded()
    f.expect += [("has_program", "0")]
    out.append(f)

    f = Fixture("v1007_len0.par")
    f.fver = 0x1007
    f.program = dict(header=60160, capacity=1152, ver=0, data_base=1, user_base=2, code=[], stmts=[], user=[(0, b"u0")])
    f.expect_loaded()
    f.expect += [("pr", "60160,1152,0,9408,12160"), ("pr_zero_words", "1152"), ("has_program", "1")]
    out.append(f)

    for name, ver, err in (("v1fff.par", 0x1FFF, ""), ("v2000.par", 0x2000, "File Version error !"),
                           ("v8000.par", 0x8000, "")):
        f = Fixture(name)
        f.fver = ver
        if err:
            f.expect.append(("error", err))
        else:
            f.expect_loaded()
        out.append(f)

    f = Fixture("h0.par")
    f.groups = [(0, 2), (1, 1), (-3, 1)]
    f.counts = (2, 0, 1)
    f.expect_loaded()
    f.expect += [("groups", "2,3"), ("caps", "0:2,1:1,-1:0,-2:0,-3:1")]
    out.append(f)

    f = Fixture("udg.par")
    # captions of C = 10 bytes (a 16-byte slot) and C = 16 (a 32-byte slot)
    f.udg = ("", [("Five!", 10, [(0, 1), (-3, 1)]), ("Eight ch", 16, [(1, 2)])], 2)
    f.expect_loaded()
    f.expect += [("udg", "|Five!:0.1,-3.1|Eight ch:1.2")]
    out.append(f)

    f = Fixture("cap151.par")
    f.groups = [(0, 2), (1, 151), (-1, 1), (-2, 1), (-3, 1)]
    f.expect.append(("error", "SIZEER: 2E-1"))
    out.append(f)

    f = Fixture("cap150.par")
    f.groups = [(0, 2), (1, 150), (-1, 1), (-2, 1), (-3, 1)]
    f.expect_loaded()
    out.append(f)

    f = Fixture("groups40.par")
    f.groups = [(g, 1) for g in range(37)] + [(-1, 1), (-2, 1), (-3, 1)]
    f.expect_loaded()
    f.expect += [("groups", "37,3")]
    out.append(f)

    # A device-dependent format-2 record (bit 3 of word 6): its words load as stored.
    f = Fixture("depend.par")
    f.config[(1, 0)] = [0, 1000, 0xFFFF, 0xFC18, 0, 500, 0x2008, 0, 0, 0, 0, 0, 0, 0, 0, 0]
    f.expect_loaded()
    f.expect += [("limits:1.0", "1000,500")]
    out.append(f)
    return out


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "parse":
        with open(sys.argv[2], "rb") as fh:
            r = Reader(fh.read())
        try:
            r.parse()
        except (Broken, struct.error, KeyError) as e:
            r.put("broken", str(e))
        sys.stdout.write("\n".join(r.out) + "\n")
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "write":
        lines = []
        for f in fixtures():
            with open(os.path.join(sys.argv[2], f.name), "wb") as fh:
                fh.write(f.build())
            for k, v in f.expect:
                lines.append("%s\t%s\t%s" % (f.name, k, v))
        with open(os.path.join(sys.argv[2], "expect.txt"), "w") as fh:
            fh.write("\n".join(lines) + "\n")
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
