"""A .dit file written by an independent struct writer from the published layout is read back
exactly through Dit_Reader_DynamicIO."""
import ctypes as C
import os
import struct
import sys
import tempfile
import unittest

import numpy as np

import plantsim_ctypes as ps

LIB = ps.load()

# The 33 parameter records of a written file: (group, index); groups 1 P1, 2 P2, 8 H1, 10 PM.
RECORDS = ([(1, 37)] + [(2, i) for i in (0, 2, 4, 6, 23, 24, 25, 26, 43, 44, 45, 46, 49, 98, 99, 101, 102,
                                            31, 32, 89, 94)]
           + [(1, i) for i in range(89, 95)] + [(8, 5), (8, 7), (10, 0), (10, 33), (10, 49)])
assert len(RECORDS) == 33


def padded(payload):
    return payload + b"\0" * (16 - len(payload) % 16)


def write_dit(path, ch1, ch2, values, model=0x30007, low=None, vib=()):
    """Writes header, section table and sections 0-5, by the layout of the analysis file."""
    n1 = len(ch1)
    sec = {}
    s1 = struct.pack("<HI10x", 1, 144) + struct.pack("<7iHH", 3, 30, 1, 2, 15, n1, 3, 2, 1 if low else 0)
    sec[1] = s1 + b"\0" * (144 - len(s1))
    s2 = struct.pack("<HI10x", 2, 144) + struct.pack("<4i", 11, 12, 13, 14) + b"MOTOR-BARCODE-XY"
    s2 += struct.pack("<ii", 16000, n1) + (struct.pack("<i4x", len(low[0])) if low else b"\0" * 8)
    s2 += b"2024-01-02 03:04:05".ljust(32, b"\0")
    sec[2] = s2 + b"\0" * (144 - len(s2))
    recs = b"".join(struct.pack("<HHi", g, i, values.get((g, i), 0)) for g, i in RECORDS)
    body3 = struct.pack("<h14x", len(RECORDS)) + padded(recs)
    sec[3] = struct.pack("<HI10x", 3, 16 + len(body3)) + body3
    blocks = [ch1, ch2] + (list(low) if low else [])
    body4 = b"".join(padded(np.asarray(b, dtype="<i4").tobytes()) for b in blocks)
    sec[4] = struct.pack("<HI10x", 4, 16 + len(body4)) + body4
    body5 = struct.pack("<h14x", len(vib)) + b"".join(struct.pack("<4i", *v) for v in vib)
    sec[5] = struct.pack("<HI10x", 5, 16 + len(body5)) + body5

    addr = {0: 128}
    at = 128 + 112
    for i in range(1, 6):
        addr[i] = at
        at += len(sec[i])
    table = struct.pack("<HIh8x", 0, 112, 6) + b"".join(struct.pack("<HI10x", i, addr[i]) for i in range(6))
    header = struct.pack("<HHHIHHH", 0x6A31, 0x1003, 0, model, 1, 1, 0) + b"7.2.2.0".ljust(32, b"\0")
    header += b"\0" * (128 - len(header))
    data = header + table + b"".join(sec[i] for i in range(1, 6))
    with open(path, "wb") as f:
        f.write(data)
    return addr, len(data)


def read_dit(path, params_init=None):
    storage = (ps.SampleRow * 32768)()
    ptrs = (C.POINTER(ps.SampleRow) * 32768)()
    for k in range(32768):
        ptrs[k] = C.pointer(storage[32767 - k])  # scattered rows
    params = (C.c_int32 * 27)(*(params_init or [-1] * 27))
    ok = LIB.Dit_Reader_DynamicIO(path.encode(), ptrs, params)
    rows = np.array([(ptrs[k].contents.column0, ptrs[k].contents.column1) for k in range(32768)], dtype=np.int64)
    return ok, rows, list(params)


class DitRoundTrip(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.rng = np.random.default_rng(20)

    def tearDown(self):
        self.tmp.cleanup()

    def values(self):
        v = {(g, i): int(self.rng.integers(-100000, 100000)) for g, i in RECORDS}
        v[(10, 0)] = 0  # rotary motor
        return v

    def expected_params(self, v, init):
        key = {"speed_gain": (2, 4), "speed_filter": (2, 49), "position_mode": (2, 94),
               "speed_int_gain": (2, 6), "speed_fb_gain": (2, 26), "torque_filter": (2, 25),
               "inertia_ratio": (1, 37), "torque_constant": (8, 7), "notch1_freq": (2, 23),
               "notch1_depth": (2, 24), "notch2_freq": (2, 43), "notch2_depth": (2, 44),
               "notch3_freq": (2, 45), "notch3_depth": (2, 46), "notch4_freq": (2, 98),
               "notch4_depth": (2, 99), "notch5_freq": (2, 101), "notch5_depth": (2, 102)}
        out = list(init)
        for name, gi in key.items():
            out[ps.DIT_FIELDS.index(name)] = v[gi]
        out[ps.DIT_FIELDS.index("motor_inertia")] = v[(8, 5)] if v[(10, 0)] == 0 else 0
        return out

    def test_standard_file_reads_back_exactly(self):
        path = os.path.join(self.tmp.name, "capture.dit")
        ch1 = self.rng.integers(-2**31, 2**31, 32768)
        ch2 = self.rng.integers(-2**31, 2**31, 32768)
        v = self.values()
        addr, size = write_dit(path, ch1, ch2, v)
        self.assertEqual((addr[4], size), (832, 263056))  # the layout's worked sizes
        init = list(range(100, 127))
        ok, rows, params = read_dit(path, init)
        self.assertEqual(ok, 1)
        np.testing.assert_array_equal(rows[:, 0], ch2)
        np.testing.assert_array_equal(rows[:, 1], ch1)
        self.assertEqual(params, self.expected_params(v, init))

    def test_low_frequency_round_and_odd_counts(self):
        for n1 in (32769, 32771, 40000):
            path = os.path.join(self.tmp.name, "odd%d.dit" % n1)
            ch1 = self.rng.integers(-10**6, 10**6, n1)
            ch2 = self.rng.integers(-10**6, 10**6, n1)
            low = (self.rng.integers(-99, 99, 4097), self.rng.integers(-99, 99, 4097))
            v = self.values()
            v[(10, 0)] = 1  # linear motor: no motor inertia
            write_dit(path, ch1, ch2, v, model=0x30800, low=low, vib=[(100, -3, 120, 6)] * 3)
            ok, rows, params = read_dit(path)
            self.assertEqual(ok, 1, n1)
            np.testing.assert_array_equal(rows[:, 0], ch2[:32768])
            np.testing.assert_array_equal(rows[:, 1], ch1[:32768])
            self.assertEqual(params, self.expected_params(v, [-1] * 27))
            self.assertEqual(params[ps.DIT_FIELDS.index("motor_inertia")], 0)

    def test_refused_files_leave_the_buffers(self):
        path = os.path.join(self.tmp.name, "short.dit")
        write_dit(path, np.arange(32767), np.arange(32767), self.values())
        ok, rows, params = read_dit(path)
        self.assertEqual(ok, 0)
        self.assertEqual(params, [-1] * 27)
        np.testing.assert_array_equal(rows, 0)
        path = os.path.join(self.tmp.name, "model.dit")
        write_dit(path, np.arange(32768), np.arange(32768), self.values(), model=0x3000C)
        self.assertEqual(read_dit(path)[0], 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
