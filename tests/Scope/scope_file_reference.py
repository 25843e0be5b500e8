#!/usr/bin/python3
"""Independent writer and reader of scope files, versions 0x2001 and 0x1002, written from the
published layout tables with the struct module alone.

Usage:
  scope_file_reference.py write DESC.json OUT.scp
  scope_file_reference.py read FILE

"write" builds a file from a JSON description of a capture. "version" is "2001" or "1002".
Texts are given as the hex of their bytes (as stored, in the 8-bit code page); f64 values
(samples, scale factors) as 16 hex digits of their bit pattern, so that every value passes
exactly; tags as a string of "0" and "1", one per sample. Integers may be negative: they
are stored as the two's complement of their field's width.

  version 2001: dev [d0, d1, d2], software, fw_ver, fw_sub, motor, scope_type, scope_sec,
    lt_uni, max_ch, start and stop (eight numbers each), title, channels, config_lines
    (used only for the scope types that carry configuration lines), groups
    ({name, items: [[six numbers], ...]}). A channel: number, mon_type, axis, float, ds,
    mon_cmd, flag, scaler, cvt, format, name, samples, tags.
  version 1002: dev, software, fw_ver, fw_sub, motor, sub_flag, trig_type, trig_level,
    catch_freq, catch_points, scope_sec, scope_type, hl_baud, lt_unit, title, channels.
    A channel: number, flag, scaler, mon_cmd, axis, mon_type, float, format, name,
    samples (f64 bit patterns, cut toward zero when stored), tags.

"read" prints one "key<TAB>value" line per field, in the same spelling (texts and f64 bits
in hex, integers as the unsigned value of their stored bits, 0x1002 samples as signed
decimals), and the layout: "size", and "dir" as "sid:start:size" per directory entry.
Every layout rule of the tables is checked on the way (section order, starts without gaps,
section heads agreeing with the table, sizes agreeing with the counts, reserved bytes zero,
filler bytes "0" in version 0x1002, unused mark bits clear); a violation ends the program
with status 1 and the reason on standard error. A description the writer cannot store
ends it with status 2.
"""
import json
import math
import struct
import sys

FILE_CODE = 0x6630


class Bad(Exception):
    pass


class Refused(Exception):
    pass


def unhex(s):
    return bytes.fromhex(s)


def bits(s):
    return int(s, 16) & 0xFFFFFFFFFFFFFFFF


def u16(v):
    return v & 0xFFFF


def u32(v):
    return v & 0xFFFFFFFF


def head(sid, size):
    return struct.pack("<HI10x", sid, size)


def has_config_lines(scope_type):
    return 531 <= scope_type <= 534 or 820 <= scope_type <= 827 or scope_type == 848


def channel_counts(chans):
    counts = {len(c["samples"]) for c in chans}
    for c in chans:
        if len(c["tags"]) != len(c["samples"]):
            raise Refused("channel %d: %d tags for %d samples" % (c["number"], len(c["tags"]), len(c["samples"])))
    if len(counts) > 1:
        raise Refused("the channels hold unequal sample counts")
    return counts.pop() if counts else 0


def pack_marks(tags):
    out = bytearray((len(tags) + 7) // 8)
    for i, t in enumerate(tags):
        if t == "1":
            out[i // 8] |= 1 << (i % 8)
    return bytes(out)


# ---------------------------------------------------------------- version 0x2001

def text_2001(b):
    if len(b) >= 32768:
        raise Refused("a text of %d bytes" % len(b))
    field = struct.pack("<H", len(b)) + b
    return field + bytes(-len(field) % 16)


def write_2001(d):
    chans = d.get("channels", [])
    n = channel_counts(chans)
    scope_type = d["scope_type"]
    lines = [unhex(x) for x in d.get("config_lines", [])] if has_config_lines(scope_type) else None

    header = struct.pack("<8H", FILE_CODE, 0x2001, u16(d["dev"][0]), u16(d["dev"][1]), u16(d["dev"][2]), 0, 0, 0)
    header += bytes(112) + unhex(d.get("software", ""))[:32].ljust(32, b"\0") + bytes(64)

    title = text_2001(unhex(d.get("title", "")))
    body21 = struct.pack("<II8xII8xHHHH8xHHI8x", u32(d["fw_ver"]), u32(d["fw_sub"]), u32(d["motor"]), 0,
                         u16(scope_type), u16(d["scope_sec"]), u16(d["lt_uni"]), 0, u16(d["max_ch"]),
                         len(chans), n)
    body21 += struct.pack("<8H", *[u16(v) for v in d["start"]]) + struct.pack("<8H", *[u16(v) for v in d["stop"]])
    body21 += bytes(32) + title
    s21 = head(21, 16 + len(body21)) + body21

    records = []
    for c in chans:
        rec = struct.pack("<HHHHH2xIIIQI12x", u16(c["number"]), u16(c["mon_type"]), u16(c["axis"]),
                          c["float"] & 0xFF, u16(c["ds"]), n, u32(c["mon_cmd"]), u32(c["flag"]),
                          bits(c["scaler"]), u32(c["cvt"]))
        rec += text_2001(unhex(c["format"])) + text_2001(unhex(c["name"]))
        records.append(rec)
    body22 = struct.pack("<H14x", len(chans))
    body22 += b"".join(struct.pack("<HI10x", u16(c["number"]), len(r)) for c, r in zip(chans, records))
    body22 += b"".join(records)
    s22 = head(22, 16 + len(body22)) + body22

    s23 = None
    if lines is not None:
        body23 = struct.pack("<H14x", len(lines)) + b"".join(text_2001(x) for x in lines)
        s23 = head(23, 16 + len(body23)) + body23

    body25 = bytearray()
    for c in chans:
        body25 += b"".join(struct.pack("<Q", bits(v)) for v in c["samples"])
        if n % 2:
            body25 += bytes(8)
    s25 = head(25, 16 + len(body25)) + bytes(body25)

    body27 = bytearray()
    for c in chans:
        m = pack_marks(c["tags"])
        body27 += m + bytes(-len(m) % 16)
    s27 = head(27, 16 + len(body27)) + bytes(body27)

    groups = d.get("groups", [])
    body28 = struct.pack("<H14x", len(groups))
    for pos, g in enumerate(groups):
        name = unhex(g["name"])
        body28 += struct.pack("<HHH26x", pos, len(g["items"]), len(name)) + name + bytes(16 - len(name) % 16)
        for it in g["items"]:
            body28 += struct.pack("<6I24x", *[u32(v) for v in it])
    s28 = head(28, 16 + len(body28)) + body28

    parts = [(21, s21), (22, s22)] + ([(23, s23)] if s23 is not None else []) + [(25, s25), (27, s27), (28, s28)]
    count = len(parts) + 2
    table_size = 16 + 16 * count
    entries = [(0xFFFF, 0, 224), (0, 224, table_size)]
    addr = 224 + table_size
    for sid, sec in parts:
        entries.append((sid, addr, len(sec)))
        addr += len(sec)
    table = head(0, table_size)[:6] + struct.pack("<H8x", count)
    table += b"".join(struct.pack("<HII6x", sid, a, s) for sid, a, s in entries)
    return header + table + b"".join(sec for _, sec in parts)


class Cursor:
    def __init__(self, data, pos, end, what):
        if end > len(data):
            raise Bad("%s: ends at %d past the file's %d bytes" % (what, end, len(data)))
        self.d, self.p, self.end, self.what = data, pos, end, what

    def take(self, n, what):
        if n < 0 or self.p + n > self.end:
            raise Bad("%s: %s at %d runs past the section's end %d" % (self.what, what, self.p, self.end))
        b = self.d[self.p:self.p + n]
        self.p += n
        return b

    def unpack(self, fmt, what):
        return struct.unpack(fmt, self.take(struct.calcsize(fmt), what))

    def zeros(self, n, what):
        if any(self.take(n, what)):
            raise Bad("%s: %s: %d bytes at %d are not zero" % (self.what, what, n, self.p - n))

    def filler(self, n, what):
        b = self.take(n, what)
        if b != b"0" * n:
            raise Bad("%s: %s: %d filler bytes at %d are not \"0\"" % (self.what, what, n, self.p - n))

    def done(self):
        if self.p != self.end:
            raise Bad("%s: %d bytes left over at %d" % (self.what, self.end - self.p, self.p))


def text_read_2001(c, what):
    (n,) = c.unpack("<H", what + " length")
    b = c.take(n, what)
    c.zeros(-(2 + n) % 16, what + " padding")
    return b


def section_head(c, sid, size, zero_check=True):
    got_sid, got_size = c.unpack("<HI", "section head")
    if got_sid != sid:
        raise Bad("%s: head names section %d" % (c.what, got_sid))
    if got_size != size:
        raise Bad("%s: head gives size %d, the table %d" % (c.what, got_size, size))
    c.zeros(10, "section head")


def read_2001(data, put):
    h = Cursor(data, 0, 224, "file header")
    code, ver, d0, d1, d2, flag, form, res = h.unpack("<8H", "fields")
    h.zeros(112, "reserved")
    software = h.take(32, "software text")
    h.zeros(64, "reserved")
    if res:
        raise Bad("file header: reserved word %d" % res)
    put("head.dev", "%d,%d,%d" % (d0, d1, d2))
    put("head.flag", flag)
    put("head.saveform", form)
    put("head.software", software.hex())

    t = Cursor(data, 224, 224 + 16, "section table")
    sid, size, count = t.unpack("<HIH", "head")
    t.zeros(8, "head")
    if sid != 0 or count not in (7, 8) or size != 16 + 16 * count:
        raise Bad("section table: id %d, size %d, %d entries" % (sid, size, count))
    t = Cursor(data, 240, 224 + size, "section table")
    entries = []
    for _ in range(count):
        e_sid, e_addr, e_size = t.unpack("<HII", "entry")
        t.zeros(6, "entry")
        entries.append((e_sid, e_addr, e_size))
    want = [0xFFFF, 0, 21, 22] + ([23] if count == 8 else []) + [25, 27, 28]
    if [e[0] for e in entries] != want:
        raise Bad("section table: order %s" % [e[0] for e in entries])
    addr = 0
    for e_sid, e_addr, e_size in entries:
        if e_addr != addr:
            raise Bad("section %d starts at %d, not %d" % (e_sid, e_addr, addr))
        if e_size % 16:
            raise Bad("section %d: size %d is no multiple of 16" % (e_sid, e_size))
        addr += e_size
    if entries[0][2] != 224 or entries[1][2] != size:
        raise Bad("section table: header or table size")
    if addr != len(data):
        raise Bad("sections end at %d, the file at %d" % (addr, len(data)))
    put("size", len(data))
    put("dir", ";".join("%d:%d:%d" % e for e in entries))
    where = {e[0]: (e[1], e[2]) for e in entries}

    def open_section(s):
        a, z = where[s]
        c = Cursor(data, a, a + z, "section %d" % s)
        section_head(c, s, z)
        return c

    c = open_section(21)
    fw, fws = c.unpack("<II", "firmware")
    c.zeros(8, "reserved")
    motor, flag = c.unpack("<II", "motor")
    c.zeros(8, "QIP")
    stype, ssec, lt, subflag = c.unpack("<4H", "scope")
    c.zeros(8, "reserved")
    max_ch, used, n = c.unpack("<HHI", "counts")
    c.zeros(8, "reserved")
    start = c.unpack("<8H", "start time")
    stop = c.unpack("<8H", "stop time")
    c.zeros(32, "reserved")
    title = text_read_2001(c, "title")
    c.done()
    for k, v in [("fw_ver", fw), ("fw_sub", fws), ("motor", motor), ("flag", flag), ("scope_type", stype),
                 ("scope_sec", ssec), ("lt_uni", lt), ("subflag", subflag), ("max_ch", max_ch),
                 ("used_ch", used), ("data_no", n)]:
        put("s21." + k, v)
    put("s21.start", ",".join(map(str, start)))
    put("s21.stop", ",".join(map(str, stop)))
    put("s21.title", title.hex())
    if (count == 8) != has_config_lines(stype):
        raise Bad("scope type %d with %d directory entries" % (stype, count))
    if used > max_ch:
        raise Bad("%d used channels of %d" % (used, max_ch))

    c = open_section(22)
    (items,) = c.unpack("<H", "channel count")
    c.zeros(14, "reserved")
    if items != used:
        raise Bad("section 22: %d channels, section 21 %d" % (items, used))
    index = []
    for _ in range(items):
        num, rsize = c.unpack("<HI", "index entry")
        c.zeros(10, "index entry")
        index.append((num, rsize))
    numbers = [e[0] for e in index]
    if any(not 1 <= x <= max_ch for x in numbers) or numbers != sorted(set(numbers)):
        raise Bad("section 22: channel numbers %s" % numbers)
    for k, (num, rsize) in enumerate(index):
        r = Cursor(data, c.p, c.p + rsize, "channel record %d" % num)
        c.take(rsize, "channel record")
        idx, mtype, axis, fl, ds = r.unpack("<5H", "fields")
        r.zeros(2, "reserved")
        cn, cmd, chflag, scaler, cvt = r.unpack("<IIIQI", "fields")
        r.zeros(12, "reserved")
        fmt = text_read_2001(r, "format")
        name = text_read_2001(r, "name")
        r.done()
        if idx != num:
            raise Bad("channel record %d names channel %d" % (num, idx))
        if cn != n:
            raise Bad("channel %d: %d samples, section 21 %d" % (num, cn, n))
        if fl > 0xFF:
            raise Bad("channel %d: float flag %d" % (num, fl))
        p = "ch.%d." % k
        for key, v in [("number", idx), ("mon_type", mtype), ("axis", axis), ("float", fl), ("ds", ds),
                       ("data_no", cn), ("mon_cmd", cmd), ("flag", chflag), ("cvt", cvt)]:
            put(p + key, v)
        put(p + "scaler", "%016x" % scaler)
        put(p + "format", fmt.hex())
        put(p + "name", name.hex())
    c.done()

    if count == 8:
        c = open_section(23)
        (lines,) = c.unpack("<H", "line count")
        c.zeros(14, "reserved")
        put("s23.lines", lines)
        for k in range(lines):
            put("s23.%d" % k, text_read_2001(c, "line %d" % k).hex())
        c.done()
    else:
        put("s23.lines", "none")

    c = open_section(25)
    for k in range(used):
        run = c.take(8 * n, "samples of channel %d" % numbers[k])
        put("ch.%d.samples" % k, ",".join("%016x" % v for v in struct.unpack("<%dQ" % n, run)))
        if n % 2:
            c.zeros(8, "run padding")
    c.done()

    c = open_section(27)
    nb = (n + 7) // 8
    for k in range(used):
        m = c.take(nb, "marks of channel %d" % numbers[k])
        c.zeros(-nb % 16, "mark padding")
        if n % 8 and m[-1] >> (n % 8):
            raise Bad("channel %d: mark bits beyond the last sample" % numbers[k])
        put("ch.%d.tags" % k, "".join("1" if m[i // 8] >> (i % 8) & 1 else "0" for i in range(n)))
    c.done()

    c = open_section(28)
    (groups,) = c.unpack("<H", "group count")
    c.zeros(14, "reserved")
    put("s28.groups", groups)
    for g in range(groups):
        pos, items, ln = c.unpack("<3H", "group")
        c.zeros(26, "group reserved")
        name = c.take(ln, "group name")
        c.zeros(16 - ln % 16, "group name padding")
        if pos != g:
            raise Bad("group %d gives position %d" % (g, pos))
        rows = []
        for _ in range(items):
            rows.append(".".join(map(str, c.unpack("<6I", "item"))))
            c.zeros(24, "item reserved")
        put("grp.%d.name" % g, name.hex())
        put("grp.%d.items" % g, ";".join(rows))
    c.done()


# ---------------------------------------------------------------- version 0x1002

def text_1002(b):
    if len(b) > 0xFFFF:
        raise Refused("a text of %d bytes" % len(b))
    return struct.pack("<H", len(b)) + b + b"0" * (16 - (len(b) + 2) % 16)


def sample_1002(v):
    x = struct.unpack("<d", struct.pack("<Q", bits(v)))[0]
    if not math.isfinite(x) or abs(x) >= 2.0 ** 63:
        raise Refused("sample %r has no 64-bit integer value" % x)
    return math.trunc(x) & 0xFFFFFFFF


def write_1002(d):
    chans = d.get("channels", [])
    n = channel_counts(chans)
    if d["scope_type"] == 1:
        raise Refused("scope type 1")
    d0, d1, d2 = d["dev"]
    series = u32((u16(d0) << 16) + u16(d1))
    header = struct.pack("<HHIHHHH", FILE_CODE, 0x1002, series, u16(d2), u16(d["fw_ver"]),
                         u16(d["fw_sub"] % 100000), u16(d["motor"]))
    header += unhex(d.get("software", ""))[:31].ljust(32, b"\0") + bytes(80)

    s1 = head(1, 144) + struct.pack("<HHHHIIHHHHHH100x", u16(d["sub_flag"] | 2), 144, len(chans),
                                    u16(d["trig_type"]), u32(d["trig_level"]), n, u16(d["catch_freq"]),
                                    u16(d["catch_points"]), u16(d["scope_sec"]), u16(d["scope_type"]),
                                    u16(d["hl_baud"]), u16(d["lt_unit"]))

    body2 = text_1002(unhex(d.get("title", "")))
    floats = series in (0x30007, 0x3000B)
    for c in chans:
        body2 += struct.pack("<HHIQIHHH6x", u16(c["number"]), 0, u32(c["flag"]), bits(c["scaler"]),
                             u32(c["mon_cmd"]), u16(c["axis"]), u16(c["mon_type"]),
                             (c["float"] & 0xFF) if floats else 0)
        body2 += text_1002(unhex(c["format"])) + text_1002(unhex(c["name"]))
    s2 = head(2, 16 + len(body2)) + body2

    body15 = bytearray()
    for c in chans:
        body15 += b"".join(struct.pack("<I", sample_1002(v)) for v in c["samples"])
        body15 += b"0" * (16 * (n // 4) + 16 - 4 * n)
    s15 = head(15, 16 + len(body15)) + bytes(body15)

    body17 = bytearray()
    for c in chans:
        m = pack_marks(c["tags"])
        body17 += m + b"0" * (16 * (len(m) // 16) + 16 - len(m))
    s17 = head(17, 16 + len(body17)) + bytes(body17)

    starts = [128, 224, 368, 368 + len(s2), 368 + len(s2) + len(s15)]
    table = struct.pack("<HIH8x", 0, 96, 5)
    table += b"".join(struct.pack("<HI10x", sid, a) for sid, a in zip((0, 1, 2, 15, 17), starts))
    return header + table + s1 + s2 + s15 + s17


def text_read_1002(c, what):
    (n,) = c.unpack("<H", what + " length")
    b = c.take(n, what)
    c.filler(16 - (n + 2) % 16, what + " filler")
    return b


def read_1002(data, put):
    h = Cursor(data, 0, 128, "file header")
    code, ver, series, d2, fw, fws, motor = h.unpack("<HHIHHHH", "fields")
    software = h.take(32, "software text")
    h.zeros(80, "reserved")
    if software[31]:
        raise Bad("file header: software text without a closing zero")
    for k, v in [("series", series), ("dev2", d2), ("fw_ver", fw), ("fw_sub", fws), ("motor", motor)]:
        put("head." + k, v)
    put("head.software", software.hex())

    t = Cursor(data, 128, 224, "section table")
    sid, size, count = t.unpack("<HIH", "head")
    t.zeros(8, "head")
    if (sid, size, count) != (0, 96, 5):
        raise Bad("section table: id %d, size %d, %d entries" % (sid, size, count))
    entries = []
    for _ in range(5):
        e_sid, e_addr = t.unpack("<HI", "entry")
        t.zeros(10, "entry")
        entries.append((e_sid, e_addr))
    if [e[0] for e in entries] != [0, 1, 2, 15, 17]:
        raise Bad("section table: order %s" % [e[0] for e in entries])
    if [e[1] for e in entries[:3]] != [128, 224, 368]:
        raise Bad("section table: starts %s" % [e[1] for e in entries])
    sizes = {0: 96}
    for k in range(1, 5):
        e_sid, a = entries[k]
        if a + 6 > len(data):
            raise Bad("section %d starts at %d past the file's end" % (e_sid, a))
        got_sid, got_size = struct.unpack_from("<HI", data, a)
        if got_sid != e_sid:
            raise Bad("section %d: head names section %d" % (e_sid, got_sid))
        nxt = entries[k + 1][1] if k < 4 else len(data)
        if a + got_size != nxt:
            raise Bad("section %d: %d bytes at %d do not reach %d" % (e_sid, got_size, a, nxt))
        sizes[e_sid] = got_size
    put("size", len(data))
    put("dir", ";".join("%d:%d:%d" % (s, a, sizes[s]) for s, a in entries))
    where = dict(entries)

    def open_section(s):
        c = Cursor(data, where[s], where[s] + sizes[s], "section %d" % s)
        section_head(c, s, sizes[s])
        return c

    c = open_section(1)
    f = c.unpack("<HHHHIIHHHHHH", "fields")
    c.zeros(100, "reserved")
    c.done()
    subflag, size_sec, used, trig, level, n, freq, points, ssec, stype, baud, lt = f
    if size_sec != 144 or not subflag & 2:
        raise Bad("section 1: size %d, sub-flag %d" % (size_sec, subflag))
    for k, v in [("subflag", subflag), ("ch_num", used), ("trig_type", trig), ("trig_level", level),
                 ("data_no", n), ("catch_freq", freq), ("catch_points", points), ("scope_sec", ssec),
                 ("scope_type", stype), ("hl_baud", baud), ("lt_unit", lt)]:
        put("s1." + k, v)
    floats = series in (0x30007, 0x3000B)

    c = open_section(2)
    put("s2.title", text_read_1002(c, "title").hex())
    numbers = []
    for k in range(used):
        num, res, flag, scaler, cmd, axis, mtype, fl = c.unpack("<HHIQIHHH", "channel record")
        c.zeros(6, "channel record")
        fmt = text_read_1002(c, "format")
        name = text_read_1002(c, "name")
        if res or fl > 0xFF or (fl and not floats):
            raise Bad("channel %d: reserved %d, float flag %d" % (num, res, fl))
        numbers.append(num)
        p = "ch.%d." % k
        for key, v in [("number", num), ("flag", flag), ("mon_cmd", cmd), ("axis", axis), ("mon_type", mtype),
                       ("float", fl)]:
            put(p + key, v)
        put(p + "scaler", "%016x" % scaler)
        put(p + "format", fmt.hex())
        put(p + "name", name.hex())
    c.done()
    if numbers != sorted(set(numbers)) or (numbers and numbers[0] < 1):
        raise Bad("section 2: channel numbers %s" % numbers)

    c = open_section(15)
    for k in range(used):
        run = struct.unpack("<%di" % n, c.take(4 * n, "samples of channel %d" % numbers[k]))
        c.filler(16 * (n // 4) + 16 - 4 * n, "run filler")
        put("ch.%d.samples" % k, ",".join(map(str, run)))
    c.done()

    c = open_section(17)
    nb = (n + 7) // 8
    for k in range(used):
        m = c.take(nb, "marks of channel %d" % numbers[k])
        c.filler(16 * (nb // 16) + 16 - nb, "mark filler")
        if n % 8 and m[-1] >> (n % 8):
            raise Bad("channel %d: mark bits beyond the last sample" % numbers[k])
        put("ch.%d.tags" % k, "".join("1" if m[i // 8] >> (i % 8) & 1 else "0" for i in range(n)))
    c.done()


def main(argv):
    if len(argv) == 4 and argv[1] == "write":
        with open(argv[2], encoding="utf-8") as f:
            d = json.load(f)
        try:
            data = {"2001": write_2001, "1002": write_1002}[d["version"]](d)
        except Refused as e:
            sys.stderr.write("refused: %s\n" % e)
            return 2
        with open(argv[3], "wb") as f:
            f.write(data)
        return 0
    if len(argv) == 3 and argv[1] == "read":
        with open(argv[2], "rb") as f:
            data = f.read()
        out = []

        def put(k, v):
            out.append("%s\t%s\n" % (k, v))

        try:
            if len(data) < 4:
                raise Bad("file of %d bytes" % len(data))
            code, ver = struct.unpack_from("<HH", data)
            if code != FILE_CODE or ver not in (0x2001, 0x1002):
                raise Bad("file code %#x, version %#x" % (code, ver))
            put("version", "%x" % ver)
            (read_2001 if ver == 0x2001 else read_1002)(data, put)
        except Bad as e:
            sys.stdout.write("".join(out))
            sys.stderr.write("bad: %s\n" % e)
            return 1
        sys.stdout.write("".join(out))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
