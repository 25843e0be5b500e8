#!/usr/bin/python3
"""Independent references for the frequency-response core, driven by analysis_peer_tests.

Usage: analysis_peer.py <check> <folder> [library]

Each check reads what the C++ side wrote into the folder (raw little-endian doubles,
*.f64, or files of the program's own formats), computes the same thing with numpy/scipy
or with a reader/writer built from the published layouts, and exits non-zero with the
first difference. A check that prepares inputs writes them into the folder instead.
"""
import configparser
import ctypes as C
import math
import os
import struct
import sys

import numpy as np
from scipy import signal


def f64(folder, name):
    return np.fromfile(os.path.join(folder, name + ".f64"), dtype="<f8")


def put(folder, name, values):
    np.asarray(values, dtype="<f8").tofile(os.path.join(folder, name + ".f64"))


def check_close(what, got, want, rtol=0.0, atol=0.0):
    got, want = np.asarray(got), np.asarray(want)
    if got.shape != want.shape:
        raise AssertionError(f"{what}: shape {got.shape} != {want.shape}")
    bad = ~np.isclose(got, want, rtol=rtol, atol=atol)
    if bad.any():
        i = int(np.argmax(bad))
        raise AssertionError(f"{what}: first difference at {i}: {got.flat[i]!r} != {want.flat[i]!r}")


# ---- the computation ----

def transforms(folder):
    """numpy.fft for the transforms, H = X / Y, the magnitude, the phase and the axis."""
    px, py = f64(folder, "px"), f64(folder, "py")
    fs, fmax = (int(v) for v in f64(folder, "setup"))
    n = len(px)
    fx, fy = np.fft.fft(px), np.fft.fft(py)
    check_close("fx", f64(folder, "fx_re") + 1j * f64(folder, "fx_im"), fx, rtol=1e-9, atol=1e-6 * np.abs(fx).max())
    check_close("fy", f64(folder, "fy_re") + 1j * f64(folder, "fy_im"), fy, rtol=1e-9, atol=1e-6 * np.abs(fy).max())
    h = np.where(np.abs(fy) == 0, 0, fx / np.where(np.abs(fy) == 0, 1, fy))
    h = np.where(h.real == 0, 1 + 1j * h.imag, h)
    check_close("sys_mag", f64(folder, "sys_mag"), 20 * np.log10(np.abs(h)), atol=1e-6)
    # The phase comes from single-precision arguments.
    got = f64(folder, "sys_phs")
    want = np.degrees(np.angle(h))
    diff = (got - want + 180) % 360 - 180
    if np.abs(diff).max() > 2e-4:
        raise AssertionError(f"sys_phs: {np.abs(diff).max()} degrees off at {int(np.argmax(np.abs(diff)))}")
    frq = (fs * np.arange(n, dtype=np.int64)).astype(np.int32) / n
    check_close("sys_frq", f64(folder, "sys_frq"), frq)
    n_e = int(f64(folder, "ne")[0])
    if n_e != int(np.nonzero(frq <= fmax)[0][-1]):
        raise AssertionError(f"nE {n_e}")


def unwrap(folder):
    """numpy.unwrap of the folded phase against the modified phase above 11 Hz."""
    frq, phs, mod = f64(folder, "sys_frq"), f64(folder, "sys_phs"), f64(folder, "sys_phs_mod")
    to = int(f64(folder, "to")[0])
    ref = np.degrees(np.unwrap(np.radians(phs)))
    m = (frq > 11) & (np.arange(len(frq)) <= to)
    check_close("sys_phs_mod", mod[m], ref[m], atol=1e-3)


def growing_window(x, fs):
    w = 501 if fs >= 16000 else 71
    h = (w - 1) // 2
    count = len(x)
    e = list(x) + [x[-1]] * h
    y = []
    for i in range(count):
        n = int(math.floor((i + 1) / count * h + 0.5))
        n = min(n, i)
        s = e[i]
        for j in range(1, n + 1):
            s += e[i - j]
            s += e[i + j]
        y.append(s / (2 * n + 1))
    return y


def resonance3(mag, frq, n_e):
    length = n_e + 1
    p = [mag[0]] * 5 + list(mag[:length]) + [mag[length - 1]] * 5
    avg = [0.0] * len(mag)
    avg[0] = sum(p[0:11]) / 11
    started, want_valley, want_peak = False, True, False
    valley, peak, peak_idx, last_peak = 0.0, -1000.0, 0, 0
    slots = [[0, -1000.0], [0, -1000.0], [0, -1000.0]]

    def strength(idx, val):
        if val > slots[0][1]:
            slots[2], slots[1], slots[0] = slots[1], slots[0], [idx, val]
        elif val > slots[1][1]:
            slots[2], slots[1] = slots[1], [idx, val]
        elif val > slots[2][1]:
            slots[2] = [idx, val]

    for i in range(1, n_e):
        s = 0.0
        for k in range(i, i + 11):
            s += p[k]
        a = s / 11
        avg[i] = a
        if frq[i] > 50 and a < 0:
            started = True
        if not started or not a > avg[i - 1]:
            continue
        if want_valley:
            if a < valley:
                valley = a
            if a - valley > 3:
                want_valley, want_peak, peak, peak_idx = False, True, a, i
        if want_peak:
            if a > peak:
                peak, peak_idx = a, i
            if peak - a > 3:
                last_peak, want_peak, want_valley, valley = peak_idx, False, True, a
                f = frq[peak_idx]
                for s_ in (2, 1, 0):
                    if f - frq[slots[s_][0]] < 100:
                        if peak > slots[s_][1]:
                            slots[s_] = [peak_idx, peak]
                        break
                else:
                    strength(peak_idx, peak)
    if frq[peak_idx] > 1500 and frq[peak_idx] != frq[last_peak]:
        strength(peak_idx, peak)
    return [(frq[i], mag[i]) if v != -1000 else (0.0, 0.0) for i, v in slots]


def smoothing(folder):
    mag, smooth = f64(folder, "sys_mag"), f64(folder, "smooth")
    fs, nyq = (int(v) for v in f64(folder, "setup"))
    ref = growing_window(list(mag[:nyq]), fs)
    check_close("smoothed", smooth[:nyq], ref, rtol=1e-14, atol=1e-12)


def resonances(folder):
    mag, frq = f64(folder, "sys_mag"), f64(folder, "sys_frq")
    n_e = int(f64(folder, "ne")[0])
    got = f64(folder, "res").reshape(2, 3)
    ref = resonance3(list(mag), list(frq), n_e)
    check_close("dResFrq", got[0], [r[0] for r in ref])
    check_close("dResMag", got[1], [r[1] for r in ref])
    if not any(got[0]):
        raise AssertionError("the curve gave no resonance: the check would pass with the search missing")


def gain(folder):
    """numpy.polyval on clongdouble against the extended-precision evaluation."""
    num, den, w = f64(folder, "num"), f64(folder, "den"), f64(folder, "w")
    got = f64(folder, "gain").reshape(-1, 2)
    s = 1j * w.astype(np.clongdouble)
    h = np.polyval(num[::-1].astype(np.clongdouble), s) / np.polyval(den[::-1].astype(np.clongdouble), s)
    check_close("magnitude", got[:, 0], np.abs(h).astype(np.float64), rtol=1e-12)
    diff = (got[:, 1] - np.degrees(np.angle(h.astype(np.complex128))) + 180) % 360 - 180
    if np.abs(diff).max() > 2e-4:
        raise AssertionError(f"phase {np.abs(diff).max()} degrees off")


# ---- fits and margins (inputs made here) ----

CHAIN_J = [2e-4, 3e-4, 5e-4]
CHAIN_K = [900.0, 600.0]
CHAIN_C = [0.004, 0.003]


def chain_tf(J, K, C_):
    """N/D of the chain's mobility, highest power first (scipy's order), built as a ladder."""
    num, den = np.poly1d([1.0]), np.poly1d([J[-1], 0.0])
    for k in range(len(K) - 1, -1, -1):
        z = np.poly1d([J[k], C_[k], K[k]])
        kc = np.poly1d([C_[k], K[k]])
        s = np.poly1d([1.0, 0.0])
        num, den = s * den + kc * num, z * den + J[k] * s * kc * num
    return num.coeffs, den.coeffs


def chain(folder):
    """scipy.signal.freqs of a known three-inertia chain: its valleys and peaks."""
    f = np.arange(0, 3000.0, 0.25)
    b, a = chain_tf(CHAIN_J, CHAIN_K, CHAIN_C)
    _, h = signal.freqs(b, a, worN=2 * np.pi * f)
    mag = 20 * np.log10(np.abs(h) + 1e-300)
    valleys = signal.argrelmin(mag)[0]
    peaks = signal.argrelmax(mag)[0]
    pts = []
    for v in valleys:
        later = peaks[peaks > v]
        if len(later):
            pts.append((f[v], mag[v], f[later[0]], mag[later[0]]))
    put(folder, "frq", f)
    put(folder, "points", np.array(pts).ravel())
    put(folder, "chain", CHAIN_J + CHAIN_K)


def margins_input(folder):
    """L(s) = K/(s(s+1)(s+2)) with s normalised to w0, on a dense grid."""
    w0 = 2 * np.pi * 100
    k = 1.0
    f = np.arange(0, 1000.0, 0.25)
    s = 1j * 2 * np.pi * f / w0
    with np.errstate(divide="ignore", invalid="ignore"):
        L = k / (s * (s + 1) * (s + 2))
    L[0] = L[1]
    put(folder, "frq", f)
    put(folder, "mag", 20 * np.log10(np.abs(L)))
    put(folder, "phs", np.degrees(np.angle(L)))
    # Gain margin 20·log10(6/K) at √2·w0; the phase margin where |L| = 1.
    # |L| = 1 where u = (w/w0)^2 solves u(u + 1)(u + 4) = K^2.
    roots = np.roots([1, 5, 4, -k**2])
    u = float(np.real(roots[(np.abs(roots.imag) < 1e-12) & (roots.real > 0)][0]))
    wc = w0 * math.sqrt(u)
    sc = 1j * wc / w0
    pm = 180 + np.degrees(np.angle(k / (sc * (sc + 1) * (sc + 2))))
    put(folder, "expect", [20 * np.log10(6 / k), np.sqrt(2) * w0 / (2 * np.pi), pm, wc / (2 * np.pi)])


# ---- files ----

RECORDS = ([(1, 37)] + [(2, i) for i in (0, 2, 4, 6, 23, 24, 25, 26, 43, 44, 45, 46, 49, 98, 99, 101, 102,
                                            31, 32, 89, 94)]
           + [(1, i) for i in range(89, 95)] + [(8, 5), (8, 7), (10, 0), (10, 33), (10, 49)])


def padded(payload):
    return payload + b"\0" * (16 - len(payload) % 16)


def read_dit(path):
    """A reader of the binary .dit built from the layout's tables."""
    data = open(path, "rb").read()
    code, ver, flag, dev, dev2 = struct.unpack_from("<HHHIH", data, 0)
    sid, slen, count = struct.unpack_from("<HIh", data, 128)
    assert (sid, slen, count) == (0, 112, 6), (sid, slen, count)
    out = {"code": code, "ver": ver, "dev": dev, "dev2": dev2, "size": len(data), "addr": {}, "len": {}}
    for i in range(count):
        eid, addr = struct.unpack_from("<HI", data, 144 + 16 * i)
        out["addr"][eid] = addr
        sid, slen = struct.unpack_from("<HI", data, addr)
        assert sid == eid and slen % 16 == 0
        out["len"][eid] = slen
    s1 = out["addr"][1]
    out["s1"] = struct.unpack_from("<7iHH", data, s1 + 16)
    s2 = out["addr"][2]
    out["s2"] = struct.unpack_from("<4i16sii", data, s2 + 16)
    low = out["s1"][8] == 1
    n1 = out["s2"][6]
    n2 = struct.unpack_from("<i", data, s2 + 56)[0] if low else 0
    out["time"] = data[s2 + 64:s2 + 96].split(b"\0")[0].decode()
    s3 = out["addr"][3]
    par_no = struct.unpack_from("<h", data, s3 + 16)[0]
    out["par"] = {(g, i): v for g, i, v in struct.iter_unpack("<HHi", data[s3 + 32:s3 + 32 + 8 * par_no])}
    at = out["addr"][4] + 16
    blocks = []
    for n in ([n1, n1] + ([n2, n2] if low else [])):
        blocks.append(np.frombuffer(data, dtype="<i4", count=n, offset=at))
        at += 4 * n + (16 - (4 * n) % 16)
    out["blocks"] = blocks
    s5 = out["addr"][5]
    v = struct.unpack_from("<h", data, s5 + 16)[0]
    out["vib"] = [struct.unpack_from("<4i", data, s5 + 32 + 16 * k) for k in range(v)]
    assert at == s5, (at, s5)
    return out


def write_dit(path, ch1, ch2, values, low=None, vib=(), barcode=b"PY-WRITTEN-CODE1"):
    """A writer of the binary .dit built from the layout's tables."""
    n1 = len(ch1)
    sec = {}
    s1 = struct.pack("<HI10x", 1, 144) + struct.pack("<7iHH", 2, 30, 0, 1, 15, n1 + (len(low[0]) if low else 0), 2, 2,
                                                     1 if low else 0)
    sec[1] = s1 + b"\0" * (144 - len(s1))
    s2 = struct.pack("<HI10x", 2, 144) + struct.pack("<4i", 31, 32, 100, 101) + barcode
    s2 += struct.pack("<ii", 16000, n1) + (struct.pack("<i4x", len(low[0])) if low else b"\0" * 8)
    s2 += b"2026-12-19 11:00:00".ljust(32, b"\0")
    sec[2] = s2 + b"\0" * (144 - len(s2))
    recs = b"".join(struct.pack("<HHi", g, i, values.get((g, i), 0)) for g, i in RECORDS)
    body3 = struct.pack("<h14x", len(RECORDS)) + padded(recs)
    sec[3] = struct.pack("<HI10x", 3, 16 + len(body3)) + body3
    blocks = [ch1, ch2] + (list(low) if low else [])
    body4 = b"".join(padded(np.asarray(b, dtype="<i4").tobytes()) for b in blocks)
    sec[4] = struct.pack("<HI10x", 4, 16 + len(body4)) + body4
    body5 = struct.pack("<h14x", len(vib)) + b"".join(struct.pack("<4i", *v) for v in vib)
    sec[5] = struct.pack("<HI10x", 5, 16 + len(body5)) + body5
    addr, at = {0: 128}, 240
    for i in range(1, 6):
        addr[i] = at
        at += len(sec[i])
    table = struct.pack("<HIh8x", 0, 112, 6) + b"".join(struct.pack("<HI10x", i, addr[i]) for i in range(6))
    header = struct.pack("<HHHIHHH", 0x6A31, 0x1003, 0, 0x30007, 5, 1, 0) + b"V7.2.2.0".ljust(32, b"\0")
    header += b"\0" * (128 - len(header))
    with open(path, "wb") as f:
        f.write(header + table + b"".join(sec[i] for i in range(1, 6)))


def dit_ours(folder):
    """Our .dit files read by the struct reader: layout sizes and every field."""
    a = read_dit(os.path.join(folder, "a.dit"))
    assert (a["code"], a["ver"], a["dev"], a["dev2"]) == (0x6A31, 0x1003, 0x30007, 5), a
    assert a["size"] == 263056 and a["addr"][4] == 832 and a["addr"][5] == 263024, (a["size"], a["addr"])
    assert a["s1"][0] == a["s1"][6] == 2 and a["s1"][7] == 2 and a["s1"][8] == 0, a["s1"]
    assert a["s2"][4] == b"BARCODE-12345678", a["s2"]
    assert a["time"] == "2026/12/19 10:00:00", a["time"]
    assert a["par"][(2, 49)] == 9 and a["par"][(8, 7)] == 107 and len(a["par"]) == 33
    raw = f64(folder, "raw_a")
    np.testing.assert_array_equal(a["blocks"][0], np.trunc(raw[:32768]).astype(np.int32))
    np.testing.assert_array_equal(a["blocks"][1], np.trunc(raw[32768:]).astype(np.int32))
    b = read_dit(os.path.join(folder, "b.dit"))
    assert b["len"][4] == 294992 and b["len"][5] == 80 and b["size"] == b["addr"][5] + 80, b["len"]
    assert b["vib"][0] == (100, -3, 150, 10), b["vib"]
    for name, n1 in (("c1000", 1000), ("c1001", 1001), ("c1003", 1003), ("c0", 0)):
        c = read_dit(os.path.join(folder, name + ".dit"))
        assert c["len"][4] == 48 + 32 * ((4 * n1) // 16), (name, c["len"][4])


def dit_theirs(folder):
    """A .dit written by the struct writer for our reader (values checked on the C++ side)."""
    rng = np.random.default_rng(61)
    ch1 = rng.integers(-2**31, 2**31, 1001)
    ch2 = rng.integers(-2**20, 2**20, 1001)
    low = (rng.integers(-1000, 1000, 99), rng.integers(-1000, 1000, 99))
    values = {(g, i): 1000 * g + i for g, i in RECORDS}
    write_dit(os.path.join(folder, "py.dit"), ch1, ch2, values, low=low, vib=[(120, -7, 180, 12), (400, -2, 650, 9)])
    put(folder, "py_blocks", np.concatenate([ch1, ch2, low[0], low[1]]).astype(np.float64))


def plantsim_reads(folder, library):
    """plantsim's Dit_Reader_DynamicIO reads our .dit of 32768 points."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "plantsim"))
    import plantsim_ctypes as ps
    lib = ps.load(library)
    storage = (ps.SampleRow * 32768)()
    ptrs = (C.POINTER(ps.SampleRow) * 32768)()
    for k in range(32768):
        ptrs[k] = C.pointer(storage[k])
    params = (C.c_int32 * 27)(*([-1] * 27))
    path = os.path.join(folder, "a.dit")
    if lib.Dit_Reader_DynamicIO(path.encode(), ptrs, params) != 1:
        raise AssertionError("plantsim refused our .dit")
    rows = np.array([(storage[k].column0, storage[k].column1) for k in range(32768)], dtype=np.int64)
    raw = f64(folder, "raw_a")
    np.testing.assert_array_equal(rows[:, 1], np.trunc(raw[:32768]).astype(np.int64))
    np.testing.assert_array_equal(rows[:, 0], np.trunc(raw[32768:]).astype(np.int64))
    values = list(params)
    assert values[ps.DIT_FIELDS.index("speed_filter")] == 9, values
    assert values[ps.DIT_FIELDS.index("torque_constant")] == 107, values


def export(folder):
    """configparser reads our text export: sections, keys and the point lines."""
    cp = configparser.ConfigParser(interpolation=None, delimiters=("=",))
    cp.optionxform = str
    cp.read(os.path.join(folder, "e.txt"))
    assert cp.sections() == ["Header", "Input", "Gain", "Inf", "Vibration_Points", "BODE"], cp.sections()
    assert cp["Header"]["FileCode"] == "27184" and cp["Header"]["FileVer"] == "4099"
    assert cp["Input"]["CatchPoints_1_2000Hz"] == "13" and cp["Input"]["FreqLow"] == "1"
    assert cp["Input"]["CatchPoints_1_100Hz"] == "5"
    assert list(cp["Gain"].keys())[-3:] == ["H1-05", "H1-07", "PM-00"] and len(cp["Gain"]) == 31
    assert cp["Vibration_Points"]["FreqLow_0"] == "1234"
    points = [k for k in cp["BODE"] if k != "Fields"]
    assert points[0] == "0000000000" and points[12] == "0000000012" and len(points) == 13, points
    fields = [float(v) for v in cp["BODE"]["0000000012"].split(",")[:5]]
    assert fields == [12.0, -12.0, 6.0, -1.25, 90.0], fields


def older(folder):
    """An older-layout text file written here: version 4098 accepted, 4097 refused."""
    for ver in (4098, 4097):
        with open(os.path.join(folder, f"older{ver}.dit"), "w") as f:
            f.write(f"[Header]\nFileCode=27184\nFileVer={ver}\nDEV0=3\nDEV1=7\nDEV2=5\n\n"
                    "[Input]\nRatedCurrent=45\nCH1Idx=0\nCH2Idx=1\nsize power=13\nCatchPoints=4\nFreqLow=0\n\n"
                    "[Gain]\nParNo=26\nP2-31=5\nP2-49=0x10\nH1-05=113\nH1-07=2000\n\n"
                    "[Inf]\nP2-31=7\nP2-32=8\nBarcode=OLD\nSample Rate=16000\nTime=2020/1/2\nDataBad=0\nBodeType=2\n\n"
                    "[Data]\n" + "".join(f"{i:010d}=p{i}={i * 1.5},{-i * 0.25};\n" for i in range(4)))


# ---- the prediction bridge against tunecalc through ctypes ----

def bridge_inputs(folder):
    """Captures of a known motion, in the drive's raw units."""
    J, f0, fs = 6e-4, 2.0, 16000
    n_high, n_low = 65536, 16384

    def sample(rate, n):
        t = np.arange(-1, n) / rate
        v = 100.0 * (np.sin(2 * np.pi * f0 * t) - 0.5 * np.sin(4 * np.pi * f0 * t))
        return J * np.diff(v) * rate, v[1:].copy()
    th, sh = sample(fs, n_high)
    tl, sl = sample(fs / 2, n_low)
    scale, divisor = 0.8, 2097152.0
    raw = lambda torque: torque * math.sqrt(3) * 524288 / scale
    put(folder, "cur_high", raw(th))
    put(folder, "spd_high", sh * divisor)
    put(folder, "cur_low", raw(tl))
    put(folder, "spd_low", sl * divisor)
    put(folder, "setup", [scale, divisor, 2e-4, fs, 9, 1, 37])


def bridge_check(folder, library):
    lib = C.CDLL(library)
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tunecalc"))
    scale, divisor, jm, fs, p249, mech, p137 = f64(folder, "setup")
    th = scale * (f64(folder, "cur_high") / 524288) / math.sqrt(3)
    sh = f64(folder, "spd_high") / divisor
    tl = scale * (f64(folder, "cur_low") / 524288) / math.sqrt(3)
    sl = f64(folder, "spd_low") / divisor

    class Cal(C.Structure):
        _fields_ = [("tuning_mode", C.c_int32), ("drive_type", C.c_int32), ("smooth_rank", C.c_int32),
                    ("P2_49_value", C.c_int32), ("sample_frequency", C.c_int32), ("motor_inertia", C.c_double),
                    ("low_length", C.c_int32), ("high_length", C.c_int32), ("estimate_mode", C.c_int32),
                    ("bode_length", C.c_int32), ("low_bode_length", C.c_int32),
                    ("inertia_ratio_estimate", C.c_int32), ("inertia_fit_quality", C.c_double)]
    defaults = dict(set_status=5555, P2_02=50, P2_31=10, P2_23=1000, P2_43=1000, P2_45=1000, P2_98=1000,
                    P2_101=1000, P2_95=5, P2_96=5, P2_97=5, P2_100=5, P2_103=5, P2_94=4112, P1_89=4000,
                    P1_90=4000, P1_91=10, P1_92=4000, P1_93=4000, P1_94=10, reserved_1=1000, reserved_3=1000)
    names = ["set_status", "P2_00", "P2_02", "P2_04", "P2_06", "P2_25", "P2_49", "P2_31", "P2_32", "P2_89",
             "P2_90", "P2_26", "P2_23", "P2_24", "P2_43", "P2_44", "P2_45", "P2_46", "P2_98", "P2_99",
             "P2_101", "P2_102", "P2_95", "P2_96", "P2_97", "P2_100", "P2_103", "P2_94", "P1_89", "P1_90",
             "P1_91", "P1_92", "P1_93", "P1_94", "reserved_1", "reserved_2", "reserved_3", "reserved_4",
             "reserved_5"]

    class SPara(C.Structure):
        _fields_ = [(n, C.c_int32) for n in names]
    dp = lambda a: a.ctypes.data_as(C.POINTER(C.c_double))
    cal = Cal(tuning_mode=int(mech), drive_type=1, P2_49_value=int(p249), sample_frequency=int(fs),
              motor_inertia=jm, low_length=len(tl), high_length=len(th))
    assert lib.one_touch_initial(C.byref(cal)) == 0
    lib.check_bode_length(C.byref(cal))
    n = cal.bode_length
    plant, z, f = np.zeros(2 * n), np.zeros(2 * n), np.zeros(n)
    assert lib.plant_bode(dp(th), dp(sh), dp(tl), dp(sl), C.byref(cal), dp(plant), dp(z), dp(f)) == 0
    assert lib.inertia_estimate(dp(th), dp(sh), dp(tl), dp(sl), dp(plant), dp(f), C.byref(cal)) == 0
    sets = (SPara * 5)(*[SPara(**defaults) for _ in range(5)])
    assert lib.freq_auto_tune(dp(plant), dp(f), dp(z), C.byref(cal), sets) == 0
    now = SPara(**defaults)
    om, op = np.zeros(n), np.zeros(n)
    assert lib.speed_open_loop_mag_phs_A_line(dp(f), int(p137), C.byref(now), dp(plant), dp(z), C.byref(cal),
                                              dp(om), dp(op)) == 0
    pm, pp = np.zeros(5 * n), np.zeros(5 * n)
    assert lib.speed_open_loop_mag_phs(dp(f), cal.inertia_ratio_estimate, sets, dp(plant), dp(z), C.byref(cal),
                                       dp(pm), dp(pp)) == 0
    ours = f64(folder, "bridge_cal")
    want = [cal.bode_length, cal.low_bode_length, cal.inertia_ratio_estimate, cal.inertia_fit_quality,
            cal.smooth_rank]
    check_close("Cal_para", ours, want, rtol=1e-12)
    ours_sets = f64(folder, "bridge_sets").reshape(5, 39)
    check_close("sets", ours_sets, [[getattr(s, k) for k in names] for s in sets])
    check_close("torque", f64(folder, "bridge_torque"), th, rtol=1e-15)
    check_close("open loop", np.concatenate([f64(folder, "bridge_om"), f64(folder, "bridge_op")]),
                np.concatenate([om, op]), rtol=1e-12, atol=1e-12)
    check_close("prediction", np.concatenate([f64(folder, "bridge_pm"), f64(folder, "bridge_pp")]),
                np.concatenate([pm, pp]), rtol=1e-12, atol=1e-12)
    check_close("grid", f64(folder, "bridge_f"), f)


def tune_scaled(folder, library):
    """The tuning library through ctypes on captures already in physical units, with the
    calculation record's inputs as given; prints each level's result and chosen fields."""
    lib = C.CDLL(library)
    mode, drive, p249, fs, jm, n_low, n_high, est_mode = f64(folder, "cal_in")
    th, sh, tl, sl = (f64(folder, k) for k in ("th", "sh", "tl", "sl"))

    class Cal(C.Structure):
        _fields_ = [("tuning_mode", C.c_int32), ("drive_type", C.c_int32), ("smooth_rank", C.c_int32),
                    ("P2_49_value", C.c_int32), ("sample_frequency", C.c_int32), ("motor_inertia", C.c_double),
                    ("low_length", C.c_int32), ("high_length", C.c_int32), ("estimate_mode", C.c_int32),
                    ("bode_length", C.c_int32), ("low_bode_length", C.c_int32),
                    ("inertia_ratio_estimate", C.c_int32), ("inertia_fit_quality", C.c_double)]
    names = ["set_status", "P2_00", "P2_02", "P2_04", "P2_06", "P2_25", "P2_49", "P2_31", "P2_32", "P2_89",
             "P2_90", "P2_26", "P2_23", "P2_24", "P2_43", "P2_44", "P2_45", "P2_46", "P2_98", "P2_99",
             "P2_101", "P2_102", "P2_95", "P2_96", "P2_97", "P2_100", "P2_103", "P2_94", "P1_89", "P1_90",
             "P1_91", "P1_92", "P1_93", "P1_94", "reserved_1", "reserved_2", "reserved_3", "reserved_4",
             "reserved_5"]
    defaults = dict(set_status=5555, P2_02=50, P2_31=10, P2_23=1000, P2_43=1000, P2_45=1000, P2_98=1000,
                    P2_101=1000, P2_95=5, P2_96=5, P2_97=5, P2_100=5, P2_103=5, P2_94=4112, P1_89=4000,
                    P1_90=4000, P1_91=10, P1_92=4000, P1_93=4000, P1_94=10, reserved_1=1000, reserved_3=1000)

    class SPara(C.Structure):
        _fields_ = [(n, C.c_int32) for n in names]
    dp = lambda a: a.ctypes.data_as(C.POINTER(C.c_double))
    cal = Cal(tuning_mode=int(mode), drive_type=int(drive), P2_49_value=int(p249), sample_frequency=int(fs),
              motor_inertia=jm, low_length=int(n_low), high_length=int(n_high), estimate_mode=int(est_mode))
    assert len(th) == int(n_high) and len(tl) == int(n_low), (len(th), len(tl))
    assert lib.one_touch_initial(C.byref(cal)) == 0
    lib.check_bode_length(C.byref(cal))
    n = cal.bode_length
    plant, z, f = np.zeros(2 * n), np.zeros(2 * n), np.zeros(n)
    print("plant", lib.plant_bode(dp(th), dp(sh), dp(tl), dp(sl), C.byref(cal), dp(plant), dp(z), dp(f)))
    print("inertia_code", lib.inertia_estimate(dp(th), dp(sh), dp(tl), dp(sl), dp(plant), dp(f), C.byref(cal)))
    print("inertia", cal.inertia_ratio_estimate)
    # An inertia the user gave where the library found none: the tuning takes that one.
    given = os.path.join(folder, "inertia_given.f64")
    if os.path.exists(given):
        cal.inertia_ratio_estimate = int(f64(folder, "inertia_given")[0])
    sets = (SPara * 5)(*[SPara(**defaults) for _ in range(5)])
    print("tune", lib.freq_auto_tune(dp(plant), dp(f), dp(z), C.byref(cal), sets))
    for k, s in enumerate(sets):
        for name in ("set_status", "P2_00", "P2_04", "P2_06", "P2_23", "P2_94", "P1_89"):
            print("%s_%d" % (name, k), getattr(s, name))


# ---- the .onetouch file ----

SNAPSHOT = ([(1, 37)] + [(2, i) for i in (0, 2, 4, 6, 23, 24, 25, 26, 43, 44, 45, 46, 49, 98, 99, 101, 102,
                                             31, 32, 89, 94)]
            + [(1, i) for i in range(89, 95)] + [(2, i) for i in (95, 96, 97, 100, 103)] + [(8, 5), (8, 7)])
TABLE32 = ([(2, i) for i in (0, 2, 4, 6, 25, 49, 31, 32, 89, 26, 23, 24, 43, 44, 45, 46, 98, 99, 101, 102, 95, 96,
                               97, 100, 103, 94)] + [(1, i) for i in range(89, 95)])


def read_onetouch(path):
    """A reader of the .onetouch file built from the layout's tables."""
    data = open(path, "rb").read()
    code, ver, dev, dev2 = struct.unpack_from("<HHih", data, 0)
    exe_state, = struct.unpack_from("<i", data, 24)
    dll, = struct.unpack_from("<i", data, 32)
    sid, size0, n = struct.unpack_from("<HIH", data, 128)
    assert sid == 0 and size0 == 16 + 16 * n, (sid, size0, n)
    out = {"code": code, "ver": ver, "dev": dev, "dev2": dev2, "exe": exe_state, "dll": dll, "n": n,
           "ver_text": data[48:80].split(b"\0")[0].decode(), "addr": {}, "size": {}, "bytes": len(data)}
    order = []
    for k in range(n):
        eid, addr = struct.unpack_from("<HI", data, 144 + 16 * k)
        order.append(eid)
        out["addr"][eid] = addr
        sid, size = struct.unpack_from("<HI", data, addr)
        assert sid == eid, (sid, eid)
        out["size"][eid] = size
    assert order == ([0, 1, 2, 3, 7, 8, 9, 10, 11, 12] if n == 10 else [0, 1, 2, 3, 7, 8, 9]), order
    for a, b in zip(order[1:], order[2:]):
        assert out["addr"][b] == out["addr"][a] + out["size"][a], (a, b)
    s2 = out["addr"][2]
    n1, n2 = struct.unpack_from("<ii", data, s2 + 52)
    s3 = out["addr"][3]
    count, = struct.unpack_from("<H", data, s3 + 16)
    entries = list(struct.iter_unpack("<HHi", data[s3 + 32:s3 + 32 + 8 * count]))
    assert [(g, i) for g, i, _ in entries] == SNAPSHOT, entries
    out["snapshot"] = {(g, i): v for g, i, v in entries}
    for sid_, nn in ((7, n1), (8, n2)):
        at = out["addr"][sid_] + 16
        ch1 = np.frombuffer(data, "<i4", nn, at)
        at += 4 * nn + 16 - (4 * nn) % 16
        ch2 = np.frombuffer(data, "<i4", nn, at)
        out[sid_] = (ch1, ch2)
        assert out["size"][sid_] == 2 * (4 * nn // 16 * 16) + 48
    s9 = out["addr"][9]
    out["cal"] = struct.unpack_from("<10idd i", data, s9 + 16)
    if n == 10:
        L = out["cal"][1]
        s10 = out["addr"][10]
        sets = []
        for b in range(5):
            idx, cnt, res = struct.unpack_from("<iii", data, s10 + 16 + 288 * b)
            ents = list(struct.iter_unpack("<HHi", data[s10 + 32 + 288 * b:s10 + 32 + 288 * b + 8 * cnt]))
            assert idx == b and cnt == 32 and [(g, i) for g, i, _ in ents] == TABLE32
            sets.append((res, [v for _, _, v in ents]))
        out["sets"] = sets
        at = out["addr"][11] + 16
        out["om"] = np.frombuffer(data, "<f8", L, at)
        at += 8 * L + 16 - (8 * L) % 16
        out["op"] = np.frombuffer(data, "<f8", L, at)
        at = out["addr"][12] + 16
        out["pm"] = np.frombuffer(data, "<f8", 5 * L, at)
        at += 40 * L + 16 - (40 * L) % 16
        out["pp"] = np.frombuffer(data, "<f8", 5 * L, at)
        at += 40 * L + 16 - (40 * L) % 16
        assert out["size"][12] == 10 * (8 * L // 16 * 16 + 16) + 16 and at == len(data), (out["size"][12], at)
    return out


def onetouch(folder):
    """Our .onetouch files by the struct reader; a version 0x1001 file written here."""
    full = read_onetouch(os.path.join(folder, "full.onetouch"))
    assert full["n"] == 10 and full["addr"][1] == 304 and full["exe"] == 0, (full["n"], full["addr"])
    assert (full["code"], full["ver"], full["dev"], full["dev2"]) == (0x8A30, 0x1000, 0x30007, 5)
    assert full["ver_text"].startswith("Version :V")
    assert full["size"][7] == 8048 and full["size"][8] == 8048, full["size"]
    assert full["snapshot"][(2, 103)] == 103 and full["snapshot"][(8, 7)] == 107
    np.testing.assert_array_equal(full[7][0][:5], [0, 1, 2, 3, 4])
    want = f64(folder, "curves")
    L = full["cal"][1]
    np.testing.assert_array_equal(np.concatenate([full["om"], full["op"], full["pm"], full["pp"]]), want)
    assert full["cal"][0] == 55 and full["cal"][11] == 0.97 and full["cal"][12] == 5, full["cal"]
    assert [s[1][0] for s in full["sets"]] == [100, 101, 102, 103, 104], full["sets"]
    short = read_onetouch(os.path.join(folder, "short.onetouch"))
    assert short["n"] == 7 and short["addr"][1] == 256 and short["exe"] == 23
    data = bytearray(open(os.path.join(folder, "full.onetouch"), "rb").read())
    struct.pack_into("<H", data, 2, 0x1001)
    open(os.path.join(folder, "v1001.onetouch"), "wb").write(bytes(data))


# ---- the simulated drive's sweep ----

def read_plant(path):
    """The fixture plant: "b ...", "a ..." and "warm_periods N" lines, '#' comments."""
    rows = {}
    for line in open(path):
        words = line.split("#", 1)[0].split()
        if words:
            rows[words[0]] = [float(v) for v in words[1:]]
    b, a = np.array(rows["b"]), np.array(rows["a"])
    return b / a[0], a / a[0], int(rows.get("warm_periods", [0])[0])


def sweep(folder, plant):
    """The drive's two channels are scipy's chirp and its lfilter through the plant (in
    the periodic steady state), and the line shows freqz of the plant at its frequencies."""
    b, a, warm = read_plant(plant)
    f0, f1, n, fs, amp = f64(folder, "setup")
    n, fs = int(n), int(fs)
    x = amp * signal.chirp(np.arange(n) / fs, f0, n / fs, f1, method="linear")
    y = signal.lfilter(b, a, np.tile(x, warm + 1))[-n:]
    ch1, ch2 = f64(folder, "ch1"), f64(folder, "ch2")
    # The capture starts somewhere in the sweep's period: find where from the excitation.
    xq = np.round(x)
    shifts = [k for k in range(n) if np.allclose(ch2[:32], xq[(k + np.arange(32)) % n], atol=1)]
    if len(shifts) != 1:
        raise AssertionError(f"sweep: the excitation {ch2[:4]} is not the chirp {xq[:4]} ({len(shifts)} places match)")
    at = (shifts[0] + np.arange(len(ch2))) % n
    check_close("excitation", ch2, x[at], atol=0.5 + 1e-6)
    check_close("response", ch1, y[at], atol=0.5 + 1e-6)

    frq, mag, phs = f64(folder, "frq"), f64(folder, "mag"), f64(folder, "phs")
    check_close("axis", frq, np.arange(n) * fs / n, atol=1e-9)
    band = (frq >= f0) & (frq <= f1)
    _, h = signal.freqz(b, a, worN=frq[band], fs=fs)
    check_close("magnitude", mag[band], 20 * np.log10(np.abs(h)), atol=0.05)
    dphs = (phs[band] - np.degrees(np.angle(h)) + 180) % 360 - 180
    check_close("phase", dphs, np.zeros_like(dphs), atol=0.5)

    # The resonance and the anti-resonance of the plant, as scipy finds them on its curve,
    # are among the line's vibration peaks and valleys (found on the smoothed curve).
    true_mag = 20 * np.log10(np.abs(h))
    fb = frq[band]
    peaks, _ = signal.find_peaks(true_mag, prominence=6)
    valleys, _ = signal.find_peaks(-true_mag, prominence=6)
    if len(peaks) != 1 or len(valleys) != 1:
        raise AssertionError(f"sweep: the plant shows {len(peaks)} peaks and {len(valleys)} valleys")
    f_peak, f_valley = fb[peaks[0]], fb[valleys[0]]
    for what, got, want in (("peak", f64(folder, "peaks"), f_peak), ("valley", f64(folder, "valleys"), f_valley)):
        if not np.any(np.abs(got - want) <= 0.03 * want):
            raise AssertionError(f"vibration {what}: the line's {got} miss scipy's {want} Hz")


def plant_margins(folder, plant):
    """The fixture plant's margins as scipy gives them over the swept band (up to a quarter
    of the sampling rate, where the margin search ends): the phase margin 180 + phase where
    the magnitude falls through 0 dB, the gain margin -magnitude where the phase falls
    through -180 degrees, the smallest of each, printed as "pm <deg> <Hz>" and "gm <dB> <Hz>"
    (5555 for a margin the band does not have)."""
    b, a, _ = read_plant(plant)
    f0, f1, fs = f64(folder, "band")
    f = np.arange(max(f0, 0.01), min(f1, fs / 4), 0.01)
    _, h = signal.freqz(b, a, worN=f, fs=fs)
    mag = 20 * np.log10(np.abs(h))
    phs = np.degrees(np.unwrap(np.angle(h)))
    for name, curve, level, value in (("pm", mag, 0.0, lambda i: 180 + phs[i]), ("gm", phs, -180.0, lambda i: -mag[i])):
        down = np.where((curve[:-1] >= level) & (curve[1:] < level))[0]
        if len(down) == 0:
            print(name, 5555, 0)
            continue
        k = min(down, key=value)
        print(name, "%.6f" % value(k), "%.6f" % f[k])


def shown_numbers(folder):
    """RoundDecimals is numpy's trunc(t x + 0.5) / t, t = 10^n; the scaled text is the
    shortest text of RoundDecimals(x 10^6, 3) (numpy's shortest positional text, or its
    scientific one outside 1e-4..1e15) and "*10^-6"."""
    xs = f64(folder, "xs")
    want = np.array([np.trunc(10.0 ** n * x + 0.5) / 10.0 ** n for x in xs for n in (1, 3, 5)])
    check_close("RoundDecimals", f64(folder, "rounded"), want)
    texts = open(os.path.join(folder, "texts.txt")).read().split("\n")[:-1]
    for x, got in zip(xs, texts):
        v = float(np.trunc(1000.0 * (x * 1e6) + 0.5) / 1000.0)
        if v != 0 and (abs(v) >= 1e15 or abs(v) < 1e-4):
            t = np.format_float_scientific(v, trim="-")
        else:
            t = np.format_float_positional(v, trim="-")
        if got != t + "*10^-6":
            raise AssertionError(f"Format_Scaled({x!r}): {got!r} != {t + '*10^-6'!r}")


def rigid_body(folder):
    """The prediction's two captures are a rigid body's torque and speed: numpy's least
    squares of the speed's change against the torque gives the total inertia, and so the
    ratio the drive was given; an estimate the prediction reports as found (result 0) must
    be that ratio."""
    fs, jm, ratio, estimate, result = f64(folder, "setup")
    found = []
    for name, rate in (("high", fs), ("low", fs / 2)):
        torque, speed = f64(folder, "torque_" + name), f64(folder, "speed_" + name)
        accel = np.diff(speed) * rate
        # The low capture keeps every second sample: its torque is the mean of the two.
        push = torque[1:] if name == "high" else 0.5 * (torque[1:] + torque[:-1])
        inv_j, *_ = np.linalg.lstsq(push[:, None], accel, rcond=None)
        found.append(1.0 / (inv_j[0] * jm) - 1.0)
    check_close("numpy's ratio of the high capture", found[0], ratio, rtol=1e-4)
    check_close("numpy's ratio of the low capture", found[1], ratio, rtol=1e-3)
    if result == 0:
        check_close("the prediction's inertia ratio", estimate, ratio, rtol=0.05)


CHECKS = {
    "transforms": transforms, "unwrap": unwrap, "smoothing": smoothing, "resonances": resonances,
    "gain": gain, "chain": chain, "margins_input": margins_input, "dit_ours": dit_ours,
    "dit_theirs": dit_theirs, "onetouch": onetouch, "export": export, "older": older, "bridge_inputs": bridge_inputs,
    "rigid_body": rigid_body, "shown_numbers": shown_numbers,
}
WITH_LIBRARY = {"plantsim_reads": plantsim_reads, "bridge_check": bridge_check, "sweep": sweep,
                "tune_scaled": tune_scaled, "plant_margins": plant_margins}

if __name__ == "__main__":
    name, folder = sys.argv[1], sys.argv[2]
    if name in WITH_LIBRARY:
        WITH_LIBRARY[name](folder, sys.argv[3])
    else:
        CHECKS[name](folder)
    print("OK", name)
