#!/usr/bin/python3
"""Independent reader of version-2 parameter files (FileCode 0x6730, FileVer 0x2001 and
0x2002), written from the published layout tables with the struct module alone.

Usage: peer_fv2_reader.py FILE

Prints one "key<TAB>value" line per field. Texts are printed as the hex of their bytes
(ANSI texts as stored; UTF-16LE texts decoded and printed as UTF-8 hex), so that no escaping
is needed. Every layout rule the tables give is checked on the way (contiguous sections,
section heads matching the table, sizes matching the bytes each section holds, zero
padding); a violation ends the program with status 1 and the reason on standard error.
"""
import struct
import sys


class Bad(Exception):
    pass


class Reader:
    def __init__(self, data, pos=0):
        self.d = data
        self.p = pos

    def take(self, n, what):
        if n < 0 or self.p + n > len(self.d):
            raise Bad("file ends inside %s at %d" % (what, self.p))
        b = self.d[self.p:self.p + n]
        self.p += n
        return b

    def u8(self, what):
        return self.take(1, what)[0]

    def u16(self, what):
        return struct.unpack("<H", self.take(2, what))[0]

    def i16(self, what):
        return struct.unpack("<h", self.take(2, what))[0]

    def u32(self, what):
        return struct.unpack("<I", self.take(4, what))[0]

    def i32(self, what):
        return struct.unpack("<i", self.take(4, what))[0]

    def zeros(self, n, what):
        b = self.take(n, what)
        if any(b):
            raise Bad("%s: %d bytes at %d are not zero" % (what, n, self.p - n))


out = []


def put(key, value):
    out.append("%s\t%s" % (key, value))


def ztext(b):
    """The text at the start of a slot, up to its first zero byte, as hex."""
    i = b.find(b"\0")
    return (b if i < 0 else b[:i]).hex()


def section_head(r, entry):
    sid, ssize = struct.unpack("<hI", r.take(6, "section head"))
    r.zeros(10, "section head blank")
    if sid != entry[0] or ssize != entry[2]:
        raise Bad("section head %d/%d differs from its table entry %r" % (sid, ssize, entry))


def sec_sub_1(r):
    put("sub.flag", r.u32("Sub-Flag"))
    r.zeros(4, "sub blank")
    put("sub.cofgver", r.u32("CofgVer"))
    put("sub.parver", r.u32("ParVer"))
    r.zeros(112, "sub tail")


def sec_sub_21(r):
    words = [r.u32("sub word") for _ in range(8)]
    put("sub.words", ",".join(str(w) for w in words))
    r.zeros(96, "sub tail")


def sec_hwc(r, entry):
    if entry[2] <= 16:
        put("hwc.files", "none")
        return
    f = r.u16("File-Count")
    r.zeros(14, "HWC count line")
    put("hwc.files", f)
    files = []
    for i in range(f):
        fid = r.u16("FID")
        fsize = r.u32("FSIZE")
        r.zeros(10, "file entry")
        if fsize % 16:
            raise Bad("FSIZE %d is no multiple of 16" % fsize)
        files.append((fid, fsize))
    for i, (fid, fsize) in enumerate(files):
        rows = []
        for _ in range(fsize // 16):
            rows.append(".".join("%d" % w for w in struct.unpack("<8h", r.take(16, "HWC row"))))
        put("hwc.%d.fid" % i, fid)
        put("hwc.%d.rows" % i, ";".join(rows))


def sec_values(r):
    u = r.u16("U_SIZE")
    r.zeros(14, "U_SIZE line")
    put("val.units", u)
    sizes = []
    for i in range(u):
        idx = r.u16("unit index")
        sizes.append(r.u32("unit size"))
        r.zeros(10, "unit entry")
        if idx != i:
            raise Bad("value unit entry %d has index %d" % (i, idx))
    for i in range(u):
        start = r.p
        dno, lid, mid, tid, gno, hno, axis = struct.unpack("<7H", r.take(14, "unit head"))
        r.zeros(2, "unit head blank")
        g = gno + hno
        caps = [r.u16("capacity") for _ in range(g)]
        r.zeros((16 - (2 * g) % 16) % 16, "value capacity padding")
        recs = []
        for cap in caps:
            for _ in range(cap):
                gid = r.i16("GID")
                oid = r.u16("OID")
                val = r.i32("Value")
                r.zeros(8, "value record blank")
                recs.append("%d:%d:%d" % (gid, oid, val))
        if r.p - start != sizes[i]:
            raise Bad("value unit %d holds %d bytes, its entry says %d" % (i, r.p - start, sizes[i]))
        k = "val.%d." % i
        put(k + "head", "%d,%d,%d,%d,%d,%d,%d" % (dno, lid, mid, tid, gno, hno, axis))
        put(k + "caps", ",".join(str(c) for c in caps))
        put(k + "recs", ";".join(recs))


def sec_config(r):
    c = r.u16("U_SIZE")
    r.zeros(14, "U_SIZE line")
    put("cfg.units", c)
    sizes = []
    for i in range(c):
        idx = r.u16("unit index")
        sizes.append(r.u32("unit size"))
        r.zeros(10, "unit entry")
        if idx != i:
            raise Bad("configuration unit entry %d has index %d" % (i, idx))
    for i in range(c):
        start = r.p
        mid, tid, ngn, hgn = struct.unpack("<4H", r.take(8, "unit head"))
        r.zeros(8, "unit head blank")
        g = ngn + hgn
        caps = [r.u16("capacity") for _ in range(g)]
        r.zeros(16 - (2 * g) % 16, "configuration capacity padding")
        recs = []
        for cap in caps:
            for _ in range(cap):
                gid = r.i16("GID")
                oid = r.u16("OID")
                words = struct.unpack("<16H", r.take(32, "configuration words"))
                r.zeros(12, "configuration record blank")
                recs.append("%d:%d:%s" % (gid, oid, ".".join(str(w) for w in words)))
        if r.p - start != sizes[i]:
            raise Bad("configuration unit %d holds %d bytes, its entry says %d" % (i, r.p - start, sizes[i]))
        k = "cfg.%d." % i
        put(k + "head", "%d,%d,%d,%d" % (mid, tid, ngn, hgn))
        put(k + "caps", ",".join(str(x) for x in caps))
        put(k + "recs", ";".join(recs))


def sec_model(r):
    n = r.u16("item count")
    r.zeros(14, "count line")
    put("model.count", n)
    for i in range(n):
        size, l, m = struct.unpack("<3H", r.take(6, "item head"))
        r.zeros(10, "item head blank")
        if size != l + m + 16 or l % 16 or m % 16 or l > 1024 or m > 1024:
            raise Bad("model item %d sizes %d %d %d" % (i, size, l, m))
        title = r.take(l, "title slot")
        content = r.take(m, "content slot")
        if b"\0" not in title or b"\0" not in content:
            raise Bad("model item %d slot without terminator" % i)
        put("model.%d" % i, ztext(title) + ":" + ztext(content))


def utf16(b):
    return b.decode("utf-16-le").encode("utf-8").hex()


def sec_udg(r):
    ng = r.u16("group count")
    r.zeros(14, "count line")
    n = r.u16("name slot size")
    name = r.take(n - 2, "name")
    if len(name) < 2 or name[-2:] != b"\0\0":
        raise Bad("setup name without a zero unit")
    put("udg.name", utf16(name.decode("utf-16-le").split("\0")[0].encode("utf-16-le")))
    put("udg.count", ng)
    for g in range(ng):
        start = r.p
        idx = r.u16("group index")
        size = r.u32("group size")
        p = r.u16("parameter count")
        b = r.u16("caption bytes")
        r.zeros(6, "group head blank")
        if idx != g or b % 2:
            raise Bad("group %d head %d/%d" % (g, idx, b))
        slot = r.take(16 * (b // 16) + 16, "caption slot")
        if any(slot[b:]):
            raise Bad("caption slot not zero-filled")
        paras = []
        for _ in range(p):
            paras.append("%d:%d" % (r.i16("GID"), r.u16("PID")))
        r.zeros(16 - (4 * p) % 16, "parameter padding")
        if r.p - start != size:
            raise Bad("group %d holds %d bytes, its head says %d" % (g, r.p - start, size))
        put("udg.%d.caption" % g, utf16(slot[:b]))
        put("udg.%d.paras" % g, ",".join(paras))


def sec_table(r, key):
    n = r.u32("count")
    first = r.i32("startIndex")
    last = r.i32("endIndex")
    r.zeros(4, "table head blank")
    if n != max(0, last - first + 1):
        raise Bad("%s count %d for %d..%d" % (key, n, first, last))
    values = [r.i32("value") for _ in range(n)]
    r.zeros(16 - (4 * n) % 16, "table padding")
    put(key + ".range", "%d:%d:%d" % (n, first, last))
    put(key + ".values", ",".join(str(v) for v in values))


def sec_memos(r):
    u = r.u16("unit count")
    r.zeros(14, "count line")
    put("pr.units", u)
    for i in range(u):
        idx = r.u16("unit index")
        size = r.u32("unit size")
        r.zeros(10, "unit entry")
        if idx != i or size != 14416:
            raise Bad("memo unit entry %d: %d/%d" % (i, idx, size))
    for i in range(u):
        lid = r.u16("LID")
        count = r.u16("path count")
        r.zeros(12, "unit head blank")
        if count != 100:
            raise Bad("path count %d" % count)
        memos = []
        for p in range(100):
            if r.u16("path index") != p:
                raise Bad("path index out of order")
            t = ztext(r.take(142, "memo"))
            if t:
                memos.append("%d=%s" % (p, t))
        put("pr.%d.lid" % i, lid)
        put("pr.%d.memos" % i, ";".join(memos))


def sec_statements(r, entry):
    if r.u16("unit count") != 1:
        raise Bad("statement unit count is not 1")
    r.zeros(14, "count line")
    if r.u16("unit index") != 0:
        raise Bad("statement unit index")
    if r.u32("unit size") != entry[2]:
        raise Bad("statement unit size differs from SSIZE")
    r.zeros(10, "unit entry")
    if r.u16("unit head") != 0:
        raise Bad("statement unit head")
    r.zeros(14, "unit head blank")
    info = [r.u32("statement info") for _ in range(8)]
    header, capacity, a, n, s = info[:5]
    put("st.info", ",".join(str(w) for w in info))
    code = struct.unpack("<%dH" % n, r.take(2 * n, "byte code"))
    if n and code[0] != n:
        raise Bad("first code word %d, length %d" % (code[0], n))
    r.zeros(16 - 2 * (n % 8), "byte code padding")
    put("st.code", ",".join(str(w) for w in code))
    comments = []
    for i in range(a):
        if r.u32("element index") != i:
            raise Bad("element index out of order")
        t = ztext(r.take(140, "comment"))
        if t:
            comments.append("%d=%s" % (i, t))
    put("st.comments", ";".join(comments))
    memos = []
    for i in range(s):
        if r.u32("statement index") != i:
            raise Bad("statement index out of order")
        memos.append(ztext(r.take(140, "statement memo")))
    put("st.memos", ";".join(memos))


def main(path):
    data = open(path, "rb").read()
    r = Reader(data)
    code, ver = struct.unpack("<HH", r.take(4, "file code"))
    if code != 0x6730:
        raise Bad("file code %x" % code)
    put("head.ver", "%x" % ver)
    if ver == 0x2001:
        flag, series, mac, res = struct.unpack("<HIHH", r.take(10, "head"))
        r.zeros(2, "head reserve")
        note = r.take(32, "head note")
        r.zeros(80, "head tail")
        put("head.dev", "%d,%d,%d" % (series >> 16, series & 0xFFFF, mac))
        put("head.flag", flag)
        put("head.note", note.hex())
        head = 128
    elif ver == 0x2002:
        dev0, dev1, dev2, flag, form, res = struct.unpack("<6H", r.take(12, "head"))
        year = r.u16("year")
        mon, day, hour, minute, sec = struct.unpack("<5B", r.take(5, "date"))
        ms = r.u16("millisecond")
        r.zeros(103, "head reserve")
        memo = r.take(32, "memo")
        r.zeros(64, "head tail")
        if not (1 <= mon <= 12 and 1 <= day <= 31 and hour < 24 and minute < 60 and sec < 61 and ms < 1000):
            raise Bad("date %d-%d-%d %d:%d:%d.%d" % (year, mon, day, hour, minute, sec, ms))
        put("head.dev", "%d,%d,%d" % (dev0, dev1, dev2))
        put("head.words", "%d,%d,%d" % (flag, form, res))
        put("head.memo", ztext(memo))
        head = 224
    else:
        raise Bad("FileVer %x" % ver)

    # Section table.
    sid, ssize, snum = struct.unpack("<hIH", r.take(8, "table head"))
    r.zeros(8, "table head blank")
    if sid != 0 or ssize != 16 + 16 * snum:
        raise Bad("table head %d %d %d" % (sid, ssize, snum))
    table = []
    for _ in range(snum):
        e = struct.unpack("<hII", r.take(10, "table entry"))
        r.zeros(6, "table entry blank")
        table.append(e)
    put("table", ",".join("%d:%d:%d" % e for e in table))
    if table[0] != (-1, 0, head) or table[1] != (0, head, ssize):
        raise Bad("first entries %r" % table[:2])
    for a, b in zip(table, table[1:]):
        if b[1] != a[1] + a[2]:
            raise Bad("section %d does not follow %d" % (b[0], a[0]))

    handlers = {1: sec_sub_1, 21: sec_sub_21, 34: sec_values, 16: sec_config, 17: sec_model, 1007: sec_udg,
                1018: sec_memos}
    for k, e in enumerate(table[2:], 2):
        sid, saddr, size = e
        if ver == 0x2001 and sid == 17 and k == len(table) - 1:
            # Listed but not written: the file ends at its address.
            if saddr != len(data) or size != 16:
                raise Bad("compact section 17 at %d/%d, file of %d" % (saddr, size, len(data)))
            continue
        r = Reader(data, saddr)
        section_head(r, e)
        if sid == 33:
            sec_hwc(r, e)
        elif sid == 1017:
            sec_table(r, "dead")
        elif sid == 1027:
            sec_table(r, "cog")
        elif sid == 1028:
            sec_statements(r, e)
        elif sid in handlers:
            handlers[sid](r)
        else:
            raise Bad("unknown section %d" % sid)
        if r.p != saddr + size:
            raise Bad("section %d holds %d bytes, SSIZE %d" % (sid, r.p - saddr, size))
    last = table[-1]
    if ver == 0x2002 and last[1] + last[2] != len(data):
        raise Bad("file of %d bytes, table ends at %d" % (len(data), last[1] + last[2]))


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except Bad as e:
        sys.stderr.write("layout error: %s\n" % e)
        sys.exit(1)
    sys.stdout.write("\n".join(out) + "\n")
