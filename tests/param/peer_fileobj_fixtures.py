#!/usr/bin/python3
"""Independent writer of the older parameter and scope files, laid out from the published
format tables with the struct module (little-endian throughout), for the reader's tests.

Usage: peer_fileobj_fixtures.py <folder>
Writes the fixtures into the folder and a manifest "expect.txt" of what each one holds,
one line per field: file, field, value (tab-separated). Integers are decimal, lists are
comma-separated, byte texts are hex, marks are strings of 0 and 1. Hostile variants (cut
short, lying counts) are written beside them; the test holds what they must give.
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
    elif isinstance(value, bytes):
        value = value.hex()
    manifest.append(f"{name}\t{field}\t{value}")


def save(name, data):
    with open(os.path.join(out_dir, name), "wb") as f:
        f.write(data)
    return data


def padded_text(text):
    """u16 length, the text, zeros to 16 * ((L + 2) // 16 + 1) bytes in all."""
    total = 16 * ((len(text) + 2) // 16 + 1)
    return struct.pack("<H", len(text)) + text + z(total - 2 - len(text))


def padded_block(data):
    return data + z(16 * (len(data) // 16 + 1) - len(data))


def section(sid, body):
    return struct.pack("<hI", sid, 16 + len(body)) + z(10) + body


def table(start, sections, entry=lambda sid, addr, size: struct.pack("<hII", sid, addr, size) + z(6)):
    """The section table at `start` followed by the sections, in the given order."""
    head_len = 16 + 16 * len(sections)
    addr = start + head_len
    entries, bodies = b"", b""
    for sid, data in sections:
        entries += entry(sid, addr, len(data))
        bodies += data
        addr += len(data)
    return struct.pack("<hIH", 0, head_len, len(sections)) + z(8) + entries + bodies


# ---- parameter files -------------------------------------------------------------------

def para_head(code, ver, main_flag, dev, dev2):
    return struct.pack("<HHHIH", code, ver, main_flag, dev, dev2) + z(116)


def branch_a():
    caps = [10, 20, 30, 5, 6]
    sub_len = 132 + 4 * len(caps) + 12
    data = para_head(0x6730, 0x1002, 0x0102, 0x30006, 0x0A0B)
    data += struct.pack("<HHII", 0x0001, sub_len, 0x1234, 0x5678) + z(116)
    data += struct.pack("<HH", 3, 2) + b"".join(struct.pack("<I", c) for c in caps) + z(12)
    name = "a_1002.par"
    save(name, data)
    for f, v in [("sMainFlag", 0x0102), ("nDeviceID", 0x30006), ("sDeviceID2", 0x0A0B), ("nSubFlag", 1),
                 ("nSubLen", sub_len), ("nConfigVer", 0x1234), ("nParaVer", 0x5678), ("sVisibleGroupNum", 3),
                 ("sHiddenGroupNum", 2), ("pGroupCap", caps)]:
        expect(name, f, v)
    # The length claims less than the header holds: the skip would go backwards.
    bad = bytearray(data)
    struct.pack_into("<H", bad, 130, 140)
    save("hostile_a_backwards.par", bytes(bad))
    # Group counts far beyond the file.
    bad = bytearray(data)
    struct.pack_into("<HH", bad, 256, 40000, 20000)
    save("hostile_a_groups.par", bytes(bad))


def branch_bc(ver, name):
    later = ver >= 0x1005
    if later:
        sec1 = struct.pack("<IIIIH", 0x3, 144, 0x2222, 0x3333, 2) + z(2) + struct.pack("<II", 0x44, 0x55) + z(4) \
            + struct.pack("<IIII", 9, 8, 7, 6) + z(80)
        groups = [(0x100, 11), (0x200, 12), (0xFFFF, 13), (0xFFFE, 14)]
        sec2 = struct.pack("<HHH", 2, 1, 1) + z(10) + b"".join(struct.pack("<HH", w, c) for w, c in groups)
        caps = [c for _, c in groups]
    else:
        sec1 = struct.pack("<IIIIII", 0x3, 144, 0x2222, 0x3333, 0x44, 0x55) + z(104)
        caps = [100, 200, 300]
        sec2 = struct.pack("<HH", 2, 1) + b"".join(struct.pack("<I", c) for c in caps)
    sections = [(2, section(2, sec2)), (24, section(24, z(32))), (1, section(1, sec1))]
    data = para_head(0x6730, ver, 0x0F0F, 0x12345678, 0x9ABC)
    start = len(data)
    data += table(start, sections, entry=lambda sid, addr, size: struct.pack("<hI", sid, addr) + z(10))
    save(name, data)
    expect(name, "sMainFlag", 0x0F0F if later else 0)
    for f, v in [("nDeviceID", 0x12345678), ("sDeviceID2", 0x9ABC), ("nSubFlag", 3), ("nSubLen", 144),
                 ("nConfigVer", 0x2222), ("nParaVer", 0x3333), ("nConfigSubVer", 0x44), ("nParaSubVer", 0x55),
                 ("sAxisNo", 2 if later else 0), ("sVisibleGroupNum", 2), ("sHiddenGroupNum", 1),
                 ("sSemiHiddenGroupNum", 1 if later else 0), ("pGroupCap", caps), ("sSecNum", 3),
                 ("pSecID", [2, 24, 1])]:
        expect(name, f, v)
    expect(name, "nSubExt", [9, 8, 7, 6] if later else [0, 0, 0, 0])
    return data


def branch_d(code, ver, sub_flag, name):
    caps = [3, 4, 5]
    sub_len = 132 + 4 * len(caps) + 4
    data = struct.pack("<HHIH", code, ver, 0x00020003, 0x0044) + z(118)
    data += struct.pack("<HH", sub_flag, sub_len) + z(124)
    data += struct.pack("<HH", 2, 1) + b"".join(struct.pack("<I", c) for c in caps) + z(4)
    data += struct.pack("<H", 0x0315)
    config_at = sub_len + 196 + 16 * ((2 * sum(caps)) // 16)
    data += z(config_at - len(data)) + struct.pack("<H", 0x0777) + z(14)
    save(name, data)
    for f, v in [("sMainFlag", 0), ("nDeviceID", 0x00020003), ("sDeviceID2", 0x44), ("nSubFlag", sub_flag),
                 ("nSubLen", sub_len), ("nParaVer", 0x0315), ("nConfigVer", 0x0777 if sub_flag & 1 else 0xFFFF),
                 ("sVisibleGroupNum", 2), ("sHiddenGroupNum", 1), ("pGroupCap", caps)]:
        expect(name, f, v)
    return data


# ---- scope files -----------------------------------------------------------------------

CHANNELS = [
    # CH_N, idx, ChFlag, CH_Flag, nIdx_32bit, nAxis, nIdx_Ex, isShowInFloat, format, item name
    (1, 7, 0x80000001, bytes(range(1, 9)), 0x010203, 0, 3, 1, b"%.3f", b"Motor speed"),
    (2, 9, 0x00000010, bytes(range(9, 17)), -5, 1, -2, 0, b"%d", b"Position error (PUU)"),
]


def expect_channels(name, version_1002):
    for i, (ch_n, idx, flag, ch_flag, idx32, axis, idx_ex, flt, fmt, item) in enumerate(CHANNELS):
        p = f"ch{i}."
        expect(name, p + "CH_N", ch_n)
        expect(name, p + "idx", -1 if version_1002 else idx)
        expect(name, p + "ChFlag", flag)
        expect(name, p + "CH_Flag", ch_flag)
        expect(name, p + "FormatText", fmt)
        expect(name, p + "ItemName", item)
        expect(name, p + "nFormatTextLen", len(fmt))
        expect(name, p + "nItemNameLen", len(item))
        if version_1002:
            expect(name, p + "nIdx_32bit", idx32)
            expect(name, p + "nAxis", axis)
            expect(name, p + "nIdx_Ex", idx_ex)
            expect(name, p + "isShowInFloat", flt)


def scope_6528(name):
    title = b"Thirteen byte"  # 13 bytes: the padded title takes 16
    assert len(title) == 13
    data = struct.pack("<HHIH", 0x6528, 0x1000, 0x30005, 0x21) + z(118)
    data += struct.pack("<HHHHIIHH", 0x5, 256, len(CHANNELS), 2, 1000, 0, 4, 2000) + z(108)
    data += padded_text(title)
    for ch_n, idx, flag, ch_flag, _, _, _, _, fmt, item in CHANNELS:
        data += struct.pack("<hhI", ch_n, idx, flag) + ch_flag + padded_text(fmt) + padded_text(item)
    save(name, data)
    for f, v in [("nDeviceID", 0x30005), ("sMachineType", 0x21), ("sSubFlag", 5), ("sSubLen", 256),
                 ("sChNo", len(CHANNELS)), ("sTriggerType", 2), ("nTriggerLevel", 1000), ("nDataNo", 0),
                 ("sCatchFreq", 4), ("sCatchPoints", 2000), ("pTitle", title)]:
        expect(name, f, v)
    expect_channels(name, False)
    assert len(padded_text(title)) == 16
    return data


def scope_1002(name, code, n, stamps, title, extra_sections=(), cut_trailer=False):
    samples = [[(c + 1) * 1000 - 3 * k * (1 if c == 0 else -1) for k in range(n)] for c in range(len(CHANNELS))]
    times = [[100 * k + c for k in range(n)] for c in range(len(CHANNELS))]
    marks = [[(k * (c + 2)) % 3 == 0 for k in range(n)] for c in range(len(CHANNELS))]
    memo = b"Peer writer".ljust(112, b"\0")
    head = struct.pack("<HHIHHHH", code, 0x1002, 0x30006, 0x33, 0x0120, 0x0007, 0) + memo
    assert len(head) == 128
    sec1 = struct.pack("<HHHHIIHH", 0x1, 256, len(CHANNELS), 1, 500, n, 8, n) \
        + struct.pack("<HHHH", 4, 1 if stamps else 0, 6, 7) + z(100)
    sec2 = padded_text(title)
    for ch_n, idx, flag, ch_flag, idx32, axis, idx_ex, flt, fmt, item in CHANNELS:
        sec2 += struct.pack("<hHI", ch_n, 0xBEEF, flag) + ch_flag + struct.pack("<ihhH", idx32, axis, idx_ex, flt) \
            + z(6) + padded_text(fmt) + padded_text(item)
    sec15 = b""
    for c in range(len(CHANNELS)):
        sec15 += padded_block(b"".join(struct.pack("<i", v) for v in samples[c]))
        if stamps:
            sec15 += padded_block(b"".join(struct.pack("<I", v) for v in times[c]))
    if not cut_trailer:
        sec15 += z(16)
    sec17 = b""
    for c in range(len(CHANNELS)):
        packed = bytearray((n + 7) // 8)
        for k, m in enumerate(marks[c]):
            if m:
                packed[k // 8] |= 1 << (k % 8)
        sec17 += padded_block(bytes(packed))
    sections = [(1, section(1, sec1)), (2, section(2, sec2)), (9, section(9, z(16)))]
    sections += list(extra_sections)
    sections += [(17, section(17, sec17)), (15, section(15, sec15))] if cut_trailer else \
        [(15, section(15, sec15)), (17, section(17, sec17))]
    data = head + table(128, sections)
    save(name, data)
    for f, v in [("nDeviceID", 0x30006), ("sMachineType", 0x33), ("sFwVer", 0x0120), ("sFwSubVer", 7),
                 ("HeadMemo", memo), ("sSubFlag", 1), ("sSubLen", 256), ("sChNo", len(CHANNELS)),
                 ("sTriggerType", 1), ("nTriggerLevel", 500), ("nDataNo", n), ("sCatchFreq", 8),
                 ("sCatchPoints", n), ("sScpSec", [4, 1 if stamps else 0, 6, 7]), ("pTitle", title),
                 ("sSecNum", len(sections)), ("pSecID", [s for s, _ in sections])]:
        expect(name, f, v)
    expect_channels(name, True)
    for c in range(len(CHANNELS)):
        expect(name, f"data{c}", samples[c])
        if stamps:
            expect(name, f"ts{c}", times[c])
        expect(name, f"mark{c}", "".join("1" if m else "0" for m in marks[c]))
    return data, sec15


def main():
    branch_a()
    branch_bc(0x1003, "b_1003.par")
    branch_bc(0x1004, "b_1004.pwf")
    c = branch_bc(0x1008, "c_1008.PAR")
    save("hostile_c_truncated.par", c[:len(c) - 10])
    branch_bc(0x1005, "c_1005.Par")
    d = branch_d(0x231A, 0x0001, 1, "d_231a.par")
    save("hostile_d_config_cut.par", d[:len(d) - 15])
    branch_d(0x6730, 0x1009, 0, "d_6730_other.par")
    save("refused_2319.par", struct.pack("<HH", 0x2319, 0x1002) + z(300))
    save("pwf_6731.pwf", struct.pack("<HH", 0x6731, 0x1002) + z(300))
    save("unknown_code.par", struct.pack("<HH", 0x1234, 0x1002) + z(300))
    save("scope_6527.scp", struct.pack("<HH", 0x6527, 0x1002) + z(300))
    save("scope_6630_v1001.scp", struct.pack("<HH", 0x6630, 0x1001) + z(300))

    scope_6528("scope_6528.SCP")
    title14 = b"Fourteen bytes"
    assert len(title14) == 14
    data, sec15 = scope_1002("scope_6630_n4.scp", 0x6630, 4, True, title14)
    assert len(padded_text(title14)) == 32
    scope_1002("scope_6529_n3.SCP", 0x6529, 3, False, b"Thirteen byte")
    scope_1002("scope_6630_n10.scp", 0x6630, 10, False, title14)
    scope_1002("scope_sid5.scp", 0x6630, 3, False, b"t", extra_sections=[(5, section(5, z(16)))])
    # Without the 16 bytes behind the last channel: shown, and reading goes on.
    scope_1002("scope_no_trailer.scp", 0x6630, 3, False, b"t", cut_trailer=True)

    # Hostile scope files: samples far beyond the file, a cut sample array, a head whose
    # SID is not the table's.
    bad = bytearray(data)
    struct.pack_into("<I", bad, 128 + 16 + 16 * 5 + 16 + 12, 0x40000000)
    save("hostile_scope_datano.scp", bytes(bad))
    save("hostile_scope_cut.scp", data[:len(data) - len(sec15) + 20])
    bad = bytearray(data)
    sec2_at = struct.unpack_from("<I", bad, 128 + 16 + 16 + 2)[0]
    struct.pack_into("<h", bad, sec2_at, 3)
    save("hostile_scope_head_sid.scp", bytes(bad))

    with open(os.path.join(out_dir, "expect.txt"), "w") as f:
        f.write("\n".join(manifest) + "\n")


main()
