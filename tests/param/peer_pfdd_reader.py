#!/usr/bin/env python3
"""Independent reader of parameter field description files (ElementTree).

  dump FILE             prints, for every parameter element of the three parameter
                        lists (and a few addresses nothing describes) the field list
                        the reader fills, and every item table below "Content" (and
                        one that is missing)
  generate FILE N SEED  writes a description file of N parameters with fields of every
                        kind, attribute texts in their odd forms, items, ranges (masked
                        and not) and item tables

Written from the rules of the file format, not from the program's reader: lists are
built by enumerating values, masked ranges by walking the mask's sub-values in order.
Numbers beyond 32 bits stop at the largest, and a list, or a parameter's lists together,
of more than 65,536 values is a failure: the field list keeps the fields read before the
failing one, a table read gives an empty list.
"""
import random
import sys
import xml.etree.ElementTree as ET

LIMIT = 65536
LISTS = (("Para_Field2", 0), ("Para_Fild_VP", 100), ("Para_Fild_CP", 200))
BLANKS = " \t\n\r\v\f"


class TooMany(Exception):
    pass


def to_signed(u):
    u &= 0xFFFFFFFF
    return u - (1 << 32) if u & 0x80000000 else u


def int_attr(el, name):
    text = el.get(name)
    if text is None:
        return 0
    is_hex = "x" in text[:21] or "X" in text[:21]
    s = text.lstrip(BLANKS)
    negative = False
    if s[:1] in ("+", "-"):
        negative = s[0] == "-"
        s = s[1:]
    if is_hex:
        if s[:2].lower() == "0x" and s[2:3] and s[2] in "0123456789abcdefABCDEF":
            s = s[2:]
        digits = ""
        for ch in s:
            if ch not in "0123456789abcdefABCDEF":
                break
            digits += ch
        u = min(int(digits, 16), 0xFFFFFFFF) if digits else 0
        if negative:
            u = (-u) & 0xFFFFFFFF
        return to_signed(u)
    digits = ""
    for ch in s:
        if ch not in "0123456789":
            break
        digits += ch
    v = int(digits) if digits else 0
    v = -v if negative else v
    return max(-(1 << 31), min(v, (1 << 31) - 1))


def text_attr(el, name):
    v = el.get(name)
    return "" if v is None else v


def submasks_between(mask, lo, hi):
    """The values in lo..hi (unsigned) whose set bits all lie in mask, ascending."""
    bits = [b for b in range(31, -1, -1) if mask >> b & 1]

    def walk(i, prefix):
        rest = 0
        for b in bits[i:]:
            rest |= 1 << b
        if prefix > hi or (prefix | rest) < lo:
            return
        if i == len(bits):
            yield prefix
            return
        yield from walk(i + 1, prefix)
        yield from walk(i + 1, prefix | (1 << bits[i]))

    yield from walk(0, 0)


def masked_range(start, end, mask):
    """Values start..end (signed) that have no set bit outside the mask, read as a signed
    number: a submask of it, or a negative value whose sign bit is not in the mask."""
    m = mask & 0xFFFFFFFF
    if start > end:
        return
    if start < 0:
        neg_end = min(end, -1)
        if m & 0x80000000:
            for u in submasks_between(m, start & 0xFFFFFFFF, neg_end & 0xFFFFFFFF):
                yield to_signed(u)
        else:
            v = start
            while v <= neg_end:
                yield v
                v += 1
    if end >= 0:
        yield from submasks_between(m & 0x7FFFFFFF, max(start, 0), end)


def plain_range(start, end):
    v = start
    while v <= end:
        yield v
        v += 1


class Counter:
    def __init__(self, total):
        self.total = total

    def add(self, values, v):
        if len(values) >= LIMIT:
            raise TooMany()
        if self.total is not None:
            if self.total >= LIMIT:
                raise TooMany()
            self.total += 1
        values.append(v)


def children(el):
    return [c for c in el if isinstance(c.tag, str)]


def read_table(content, name, total=None):
    """(ok, values)"""
    values = []
    if content is None or name == "":
        return True, values
    table = next((c for c in children(content) if c.tag == name), None)
    if table is None:
        return True, values
    counter = Counter(None)
    try:
        for c in children(table):
            if c.tag == "item":
                counter.add(values, int_attr(c, "value"))
            elif c.tag == "item_pour":
                for v in plain_range(int_attr(c, "start"), int_attr(c, "end")):
                    counter.add(values, v)
    except TooMany:
        return False, []
    return True, values


def find_para(root, axis, gid, pid):
    content = next((c for c in children(root) if c.tag == "Content"), None) if root is not None else None
    if content is None:
        return None
    list_name = "Para_Fild_CP" if axis == 200 else "Para_Fild_VP" if axis == 100 else "Para_Field2"
    plist = next((c for c in children(content) if c.tag == list_name), None)
    if plist is None:
        return None
    g, p = "%d" % gid, "%d" % pid
    group = next((c for c in children(plist) if c.get("GID") == g), None)
    if group is None:
        return None
    return next((c for c in children(group) if c.get("GID") == g and c.get("PID") == p), None)


def fallback():
    return dict(name="ALL", vcl="Edit_Can", cont="Self", unit="", unit_LM="", pic="", min=-1, max=-1,
                lang="", has_mask=0, mask=0, BitS=0, BitE=1, ro=0, dec=1, byfw=0, items=[])


def read_para(root, axis, gid, pid):
    """(ok, sp_vcl, fields)"""
    para = find_para(root, axis, gid, pid)
    if para is None:
        return True, "", [fallback()]
    content = next(c for c in children(root) if c.tag == "Content")
    fields = []
    counter = Counter(0)
    for f in children(para):
        has_mask = f.get("BitMask") is not None
        item = dict(name=text_attr(f, "name"), vcl=text_attr(f, "vcl"), cont=text_attr(f, "Container"),
                    unit=text_attr(f, "unit"), unit_LM=text_attr(f, "unit_LM"), pic=text_attr(f, "pic"),
                    min=int_attr(f, "min"), max=int_attr(f, "max"), lang=text_attr(f, "LangSec"),
                    has_mask=1 if has_mask else 0, mask=int_attr(f, "BitMask") if has_mask else 0,
                    BitS=-1 if has_mask else int_attr(f, "BitS"), BitE=-1 if has_mask else int_attr(f, "BitE"),
                    ro=1 if int_attr(f, "read_only") != 0 else 0, dec=2 if f.get("dec_type") == "hex" else 1,
                    byfw=1 if int_attr(f, "ByFW") != 0 else 0, items=[])
        before = counter.total
        try:
            for c in children(f):
                if c.tag == "item":
                    counter.add(item["items"], int_attr(c, "value"))
                elif c.tag == "item_pour":
                    start, end = int_attr(c, "start"), int_attr(c, "end")
                    source = masked_range(start, end, item["mask"]) if has_mask else plain_range(start, end)
                    for v in source:
                        counter.add(item["items"], v)
                elif c.tag == "item_tbl":
                    ok, values = read_table(content, text_attr(c, "tbl_name"))
                    if not ok:
                        raise TooMany()
                    item["items"] = values
                    item["lang"] = text_attr(c, "tbl_lang")
                    counter.total = before + len(values)
                    if counter.total > LIMIT:
                        raise TooMany()
                    break
        except TooMany:
            return False, para.get("SP_VCL") or "", fields
        fields.append(item)
    return True, para.get("SP_VCL") or "", fields


def field_line(f):
    return ("  FIELD name=%s|vcl=%s|cont=%s|unit=%s|unit_LM=%s|pic=%s|min=%d|max=%d|lang=%s|has_mask=%d|mask=%d|"
            "BitS=%d|BitE=%d|ro=%d|dec=%d|byfw=%d|n=%d|items=%s" %
            (f["name"], f["vcl"], f["cont"], f["unit"], f["unit_LM"], f["pic"], f["min"], f["max"], f["lang"],
             f["has_mask"], f["mask"], f["BitS"], f["BitE"], f["ro"], f["dec"], f["byfw"], len(f["items"]),
             ",".join(str(v) for v in f["items"])))


def addresses(root):
    out = []
    seen = set()
    content = next((c for c in children(root) if c.tag == "Content"), None)
    if content is None:
        return out
    for list_name, axis in LISTS:
        plist = next((c for c in children(content) if c.tag == list_name), None)
        if plist is None:
            continue
        for group in children(plist):
            for para in children(group):
                try:
                    gid, pid = int(para.get("GID", "")), int(para.get("PID", ""))
                except ValueError:
                    continue
                if -(1 << 31) <= gid < (1 << 31) and -(1 << 31) <= pid < (1 << 31):
                    for a in ((axis,) if axis else (0, 3)):
                        if (a, gid, pid) not in seen:
                            seen.add((a, gid, pid))
                            out.append((a, gid, pid))
    return out + [(0, 99999, 1), (100, 77, 0)]


def dump(path):
    root = ET.parse(path).getroot()
    lines = []
    for axis, gid, pid in addresses(root):
        ok, sp, fields = read_para(root, axis, gid, pid)
        lines.append("PARA axis=%d gid=%d pid=%d ok=%d sp=%s fields=%d" % (axis, gid, pid, 1 if ok else 0, sp,
                                                                          len(fields)))
        lines.extend(field_line(f) for f in fields)
    content = next((c for c in children(root) if c.tag == "Content"), None)
    names = [c.tag for c in children(content) if c.tag not in dict(LISTS)] if content is not None else []
    for name in names + ["NO_SUCH_TABLE"]:
        ok, values = read_table(content, name)
        lines.append("TABLE %s ok=%d n=%d items=%s" % (name, 1 if ok else 0, len(values),
                                                       ",".join(str(v) for v in values)))
    sys.stdout.write("".join(line + "\n" for line in lines))


def number_text(rnd, v):
    """A number in one of the forms the files use: decimal, hexadecimal, with blanks,
    a sign or trailing text."""
    form = rnd.randrange(6)
    if form == 0 and v >= 0:
        return "0x%X" % v
    if form == 1 and v >= 0:
        return "0x%08x" % v
    if form == 2:
        return " %d" % v
    if form == 3:
        return "%dms" % v
    if form == 4 and v >= 0:
        return "+%d" % v
    return "%d" % v


def generate(path, count, seed):
    rnd = random.Random(seed)
    root = ET.Element("PFDD")
    content = ET.SubElement(root, "Content")
    tables = []
    for t in range(12):
        name = "TBL_%d" % t
        tables.append(name)
        table = ET.SubElement(content, name)
        for _ in range(rnd.randrange(1, 6)):
            if rnd.random() < 0.5:
                ET.SubElement(table, "item", value=number_text(rnd, rnd.randrange(-5, 300)))
            else:
                s = rnd.randrange(-10, 200)
                ET.SubElement(table, "item_pour", start=str(s), end=str(s + rnd.randrange(-2, 40)))
    kinds = ["Edit_Can", "ComboBox", "CheckBox_Group", "RadioGroup", "StatusGroup"]
    lists = [ET.SubElement(content, name) for name, _ in LISTS]
    made = 0
    gid = -4
    while made < count:
        gid += 1
        plist = lists[0] if made < count * 0.8 else rnd.choice(lists)
        group = ET.SubElement(plist, "Group", GID="%d" % gid)
        for pid in range(rnd.randrange(20, 120)):
            if made >= count:
                break
            made += 1
            attrs = {"GID": "%d" % gid, "PID": "%d" % pid}
            if rnd.random() < 0.05:
                attrs["SP_VCL"] = "MAP_VCL"
            para = ET.SubElement(group, "Para", attrs)
            bit = 0
            for k in range(rnd.randrange(0, 6)):
                a = {"name": rnd.choice(["X", "Y", "Z", "U", "A", "B", "ALL", "Bit%d" % k]),
                     "vcl": rnd.choice(kinds)}
                if rnd.random() < 0.3:
                    a["Container"] = "Self"
                if rnd.random() < 0.3:
                    a["unit"] = rnd.choice(["ms", "rpm", "%", "0.1 Hz"])
                    a["unit_LM"] = "mm/s"
                if rnd.random() < 0.1:
                    a["pic"] = "pic/p%d.png" % pid
                if rnd.random() < 0.6:
                    lo = rnd.randrange(-100, 100)
                    a["min"] = number_text(rnd, lo)
                    a["max"] = number_text(rnd, lo + rnd.randrange(0, 5000))
                if rnd.random() < 0.5:
                    a["LangSec"] = rnd.choice(["ACC_DEC", "DLY_TBL", "MON_LANG", "own", "Kip_PHYSIC_DI"])
                mask = None
                if rnd.random() < 0.25:
                    mask = rnd.choice([0x0C, 0xF0, 0x300, 0x80000001, 0xFF00, 0x7])
                    a["BitMask"] = number_text(rnd, mask)
                    if rnd.random() < 0.5:
                        a["BitS"] = "3"
                else:
                    width = rnd.randrange(1, 9)
                    a["BitS"] = str(bit % 32)
                    a["BitE"] = str((bit + width - 1) % 32)
                    bit += width
                if rnd.random() < 0.3:
                    a["dec_type"] = rnd.choice(["hex", "HEX", "dec", ""])
                if rnd.random() < 0.2:
                    a["read_only"] = rnd.choice(["1", "0", "0x10", "yes"])
                if rnd.random() < 0.1:
                    a["ByFW"] = rnd.choice(["1", "0", "2"])
                field = ET.SubElement(para, "Field", a)
                for _ in range(rnd.randrange(0, 5)):
                    r = rnd.random()
                    if r < 0.5:
                        ET.SubElement(field, "item", value=number_text(rnd, rnd.randrange(-3, 70)))
                    elif r < 0.8:
                        s = rnd.randrange(-20, 300)
                        ET.SubElement(field, "item_pour", start=number_text(rnd, s),
                                      end=str(s + rnd.randrange(-3, 64)))
                    elif r < 0.95:
                        t = {"tbl_name": rnd.choice(tables + ["MISSING_TBL"])}
                        if rnd.random() < 0.7:
                            t["tbl_lang"] = rnd.choice(["ACC_DEC", "DI_LANG", "T"])
                        ET.SubElement(field, "item_tbl", t)
                    else:
                        ET.SubElement(field, "note", value="1")
            # One wide masked range now and then: its few values are found without walking it.
            if rnd.random() < 0.02:
                f = ET.SubElement(para, "Field", name="W", BitMask="0x0C")
                ET.SubElement(f, "item_pour", start="0", end="2147483647")
                f2 = ET.SubElement(para, "Field", name="N", BitMask="0x8000000C")
                ET.SubElement(f2, "item_pour", start="-2147483648", end="2147483647")
    ET.ElementTree(root).write(path, encoding="utf-8", xml_declaration=False)


def main(argv):
    if len(argv) >= 3 and argv[1] == "dump":
        dump(argv[2])
        return 0
    if len(argv) >= 5 and argv[1] == "generate":
        generate(argv[2], int(argv[3]), int(argv[4]))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
