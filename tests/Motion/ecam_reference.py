#!/usr/bin/python3
# Independent references for the E-CAM core, written from the documented behaviour:
#   curve IN OUT     position, velocity, acceleration and averaged velocity of a cam table
#                    by scipy's CubicHermiteSpline over the periodically extended table
#   speed IN OUT     the speed-area generator in numpy
#   cutter IN OUT    rotary cutter tables I and II with the automatic K
#   ecm-read FILE    a .ecm file read by struct from the header and record tables
#   ecm-write FILE SCALECODE N (angle dist type n1 n2)*   a .ecm file written by struct
#   ecd-read FILE    a .ecd file read by configparser, section by section
#   ecd-write FILE   a 0x1002 .ecd file written by configparser
#   report-spd IN OUT  the speed-area report formatted with Python's % (C printf rules)
#   sample-ecm IN OUT  a cubic curve's points sampled at every degree by the segment
#                    formulas (tangents of the directions, cubic through both ends)
#   sample-line IN OUT a line through (0, 0) and (X, Y) sampled at S degrees before X
import configparser
import math
import struct
import sys

import numpy as np


def curve(inp, out):
    with open(inp) as f:
        method, detail, avg, pad = (int(x) for x in f.readline().split())
        pos = [int(x) for x in f.readline().split()]
    from scipy.interpolate import CubicHermiteSpline
    A = len(pos) - 1
    S = pos[-1] - pos[0]

    def P(k):
        if k < 0:
            return pos[k + A] - S
        if k >= A:
            return pos[k - A] + S
        return pos[k]

    H = detail if method == 1 else detail + 1
    # Knots in sub-steps; the slope of each knot from the five-point stencil.
    ks = list(range(0, A + 2))
    y = np.array([float(P(k)) for k in ks])
    # The table's own last point is pos[A] (= P(A) by the extension).
    slope = np.array([((P(k + 1) - P(k - 1)) / H / 2) * 1.5 - ((P(k + 2) - P(k - 2)) / H / 4) * 0.5 for k in ks])
    sp = CubicHermiteSpline(np.array(ks, dtype=float) * H, y, slope)
    c = sp.c   # c[0] t^3 + c[1] t^2 + c[2] t + c[3] on each interval

    def seg(j, t):
        a3, a2, a1, a0 = c[0, j], c[1, j], c[2, j], c[3, j]
        return (a0 + a1 * t + a2 * t * t + a3 * t ** 3, a1 + 2 * a2 * t + 3 * a3 * t * t, 2 * a2 + 6 * a3 * t)

    vals = []   # (index, p, v, a) in the order written
    if method == 1:
        M = A * detail + 1
        for i in range(A + 1):
            f0 = i * detail
            p, v, a = seg(i, 0)
            vals.append((f0, float(pos[i]), v, a))
            if i < A:
                for j in range(1, detail):
                    vals.append((f0 + j,) + seg(i, j))
    else:
        M = H * A + 1
        for j in range(A):
            for k in range(H + 1):
                vals.append((k + H * j,) + seg(j, k))
    P_ = np.zeros(M)
    V = np.zeros(M)
    Acc = np.zeros(M)
    for (i, p, v, a) in vals:
        P_[i], V[i], Acc[i] = p, v, a
    ext = []
    for col in (1, 2, 3):
        xs = [t[col] for t in vals]
        ext.append((max(xs), min(xs)))
    for e in (1, 2):
        if ext[e][0] == ext[e][1]:
            ext[e] = (ext[e][0] * 1.01, ext[e][1] * 0.99)
    L = avg * detail
    if avg < 2:
        V0 = V.copy()
    else:
        W = np.concatenate([np.full(L, V[0] if pad == 1 else 0.0), V])
        cs = np.concatenate([[0.0], np.cumsum(W)])
        # The sum of W[j+1 .. L+j]: the L values that end at curVel[j].
        V0 = (cs[L + 1:L + M + 1] - cs[1:M + 1]) / L
    with open(out, 'w') as f:
        f.write('%d\n' % M)
        for e in ext:
            f.write('%r %r\n' % e)
        for i in range(M):
            f.write('%r %r %r %r\n' % (P_[i], V[i], Acc[i], V0[i]))


def speed(inp, out):
    with open(inp) as f:
        tot, s1, s2, s3, s4, s5, ss, lead = (int(x) for x in f.readline().split())
    A = s2 + 2 * s3 + s4
    acc = lead * 2 / s2 / A
    dec = s2 * acc / s4 if s4 >= 1 else s2 * acc
    const = s2 * acc
    spd = np.concatenate([[0.0], np.zeros(s1), np.arange(1, s2 + 1) * acc, np.full(s3, const),
                          const - np.arange(1, s4 + 1) * dec, np.zeros(s5)])
    assert len(spd) == tot
    if ss >= 2:
        vv = np.concatenate([np.zeros(ss), spd])
        cs = np.concatenate([[0.0], np.cumsum(vv)])
        spd0 = (cs[ss + 1:ss + tot + 1] - cs[1:tot + 1]) / ss
    else:
        spd0 = spd
    # A running sum capped at the lead from the second point on.
    pos = np.zeros(tot)
    pos[0] = spd0[0]
    for i in range(1, tot):
        pos[i] = min(pos[i - 1] + spd0[i], lead)
    with open(out, 'w') as f:
        f.write(' '.join(repr(float(x)) for x in pos) + '\n')


def cutter(inp, out):
    # Tables I and II of a rotary cutter with the automatic K, one input line per case:
    # dDR1 nKnife nGA nGB dPUU L V; the nodes of I then of II, one line each.
    res = []
    for line in open(inp):
        if not line.strip():
            continue
        dr1, knife, ga, gb, puu, L, V = (float(x) for x in line.split())
        pitch = dr1 / knife
        vm = (100 + V) / 100
        pn = gb * puu / ga / 100000 / knife
        R = L / pitch
        if R <= 1:
            K = 2 - (1 - R) * 0.5
        elif R <= 1.5:
            K = R + 1
        elif R < 2:
            K = (R - 1.5) * 7 + 2.5
        else:
            K = 6.0
        w1 = (62500 - 16666 * vm * R) / (1.5 * K - 0.25)
        w2 = w1 * K
        n1 = [0] + [int(np.trunc(x * pn)) for x in (w1, w2, 50000, 100000 - w2, 100000 - w1)] + [100000 * pn]
        A = 50000 - 7142.857 * vm * R
        B = ((40000 - 14285.714 * vm * R) + (100000 - 6 * A) / 45) * 9 / 7
        C = (10 * B + 100000 - 6 * A) / 9
        K2 = max(0.0, C / (50000 - 17857.125 * vm * R))
        B2 = (50000 - 17857.125 * vm * R) * K2
        C2 = (40000 - 14285.714 * vm * R) + B2 / 5
        n2 = [0] + [int(np.trunc(x * pn)) for x in (B2, C2, A, 100000 - A, 100000 - C2, 100000 - B2, 100000)]
        res.append(' '.join(repr(float(x)) for x in n1))
        res.append(' '.join(repr(float(x)) for x in n2))
    open(out, 'w').write('\n'.join(res) + '\n')


HEAD = '<HHIIIII'
REC = '<iihhHH'
SCALE = {2: 0.1, 3: 0.01}


def ecm_read(path):
    b = open(path, 'rb').read()
    code, hsize, ver, n, dsize, scode, res = struct.unpack_from(HEAD, b, 0)
    print('H %d %d %d %d %d %d %d' % (code, hsize, ver, n, dsize, scode, res))
    sc = SCALE.get(scode, 1.0)
    for i in range(n):
        a, d, t, n1, n2, r = struct.unpack_from(REC, b, 24 + 16 * i)
        print('R %d %r %d %d %d %d' % (a, d * sc, t, n1, n2, r))
    print('T %d' % (len(b) - 24 - 16 * n))


def ecm_write(path, scode, n, rest):
    recs = [rest[i * 5:(i + 1) * 5] for i in range(n)]
    b = struct.pack(HEAD, 0xBEC5, 24, 0x2000, n, 16 * n, scode, 0)
    for r in recs:
        b += struct.pack(REC, r[0], r[1], r[2], r[3], r[4], 0)
    open(path, 'wb').write(b)


def ecd_read(path):
    cp = configparser.ConfigParser(interpolation=None, strict=True)
    cp.optionxform = str
    with open(path, encoding='utf-8', newline='') as f:
        cp.read_file(f)
    for s in cp.sections():
        print('S\t' + s)
        for k, v in cp.items(s, raw=True):
            print('K\t' + k + '\t' + v)


def ecd_write(path):
    cp = configparser.ConfigParser(interpolation=None)
    cp.optionxform = str
    cp['Header'] = {'FileCode': '26672', 'FileVer': '4098', 'DEV1': str(0x30006), 'DEV2': '1', 'Axis': '3'}
    cp['SubHead'] = {'CreateType_%d' % n: str(n + 1) for n in range(3)}
    for n in range(3):
        cp['PARA_%d' % n] = dict([('P5-%d' % (81 + k), str(10 * n + k)) for k in range(12)] +
                                 [('P5-82', '5'), ('P5-19', '0.01')])
        cp['SlaveInf_%d' % n] = {'asUnitSlave': 'inch', 'dSlavePulse': '1.5e-7', 'dMasterPulse': '2',
                                 'dMasterV1': '3', 'dMasterV2': '4'}
        cp['Profile_%d' % n] = {'nIDL': '1', 'nACC': '1', 'nCONST': '1', 'nDEC': '1', 'nIDL2': str(n + 1),
                                'nLead': '500', 'nScurve': '0', 'cbAutoMatchWay': '2'}
        cp['Cutter_%d' % n] = {'asUnit': 'mm', 'nGA': '3', 'nGB': '4', 'nKnife': '2', 'dDR1': '942.477',
                               'dDR2': '500', 'nENDpls': '10000', 'nPUU': '100000', 'nCutL': '1000',
                               'nVcmp': '-5.5', 'nP584check': '1', 'nPL': '300', 'nBL': '200', 'BigKPos': '444'}
        cp['Cubic_%d' % n] = {'nCubicPointN': '2', 'nSampleDeg': '10', 'nCMN': '3',
                              '0.1': '0', '0.2': '0', '0.3': '45', '0.4': '225', '0.5': '3',
                              '1.1': '360', '1.2': str(1000 * (n + 1)), '1.3': '90', '1.4': '270', '1.5': '1'}
        cp['Table_%d' % n] = dict([('bHaveTabl', '1')] + [(str(k), str(k * (n + 1))) for k in range(6)])
    with open(path, 'w', encoding='utf-8') as f:
        cp.write(f)


def report_spd(inp, out):
    with open(inp) as f:
        ints = [int(x) for x in f.readline().split()]
        reals = [float(x) for x in f.readline().split()]
        pos = [float(x) for x in f.readline().split()]
    tot, s1, s2, s3, s4, s5, ss, lead, way = ints
    pm, ps, rlt, p584, p583, acc, dec, dsum, const = reals
    lines = ['[Speed Area Creation]',
             'nTotN=%d, nS1=%d, nS2,=%d nS3=%d, nS4=%d, nS5=%d, nSs=%d,' % (tot, s1, s2, s3, s4, s5, ss),
             'nLead=%d, cbAutoMatchWay=%d ' % (lead, way),
             'dPulseM=%f, dPulseS=%f, dAuto_Rlt=%f, dAutoP584=%f, dAutoP583=%f,' % (pm, ps, rlt, p584, p583),
             '[Calc Rlt]',
             'dAcc=%f, dDec=%f, dSum=%f, dCONST_SPD=%f, ' % (acc, dec, dsum, const),
             '[Table]', 'size=%d, ' % tot]
    text = ''.join(l + '\r\n' for l in lines) + 'list=' + ''.join('%f, ' % p for p in pos)
    open(out, 'wb').write(text.encode('ascii'))


def sample_ecm(inp, out):
    # IN: "k n" then n lines "angle position type out_dir in_dir".
    rows = open(inp).read().split()
    k, n = int(rows[0]), int(rows[1])
    pts = [tuple(float(x) for x in rows[2 + 5 * i:7 + 5 * i]) for i in range(n)]
    g = 10 ** k
    rad = 3.141592653589793 / 180
    table = np.zeros(361, dtype=np.int64)
    for i in range(n - 1):
        x0, y0, t, od, idr = pts[i]
        x1, y1 = pts[i + 1][0], pts[i + 1][1]
        x0, x1, y0, y1 = int(x0), int(x1), g * y0, g * y1
        dx, dy = x1 - x0, y1 - y0
        a, b = math.trunc(90 - od), math.trunc(270 - idr)
        if t == 1:
            c1, c2, c3 = dy / dx, 0.0, 0.0
        elif t == 2:
            c1 = math.tan(a * rad)
            c2, c3 = (dy - dx * c1) / (dx * dx), 0.0
        else:
            c1 = math.tan(a * rad)
            u = dy - dx * c1
            v = dx * (math.tan(b * rad) - c1)
            c2, c3 = (3 * u - v) / (dx * dx), (v - 2 * u) / (dx * dx * dx)
        d = np.arange(0, dx, dtype=np.float64)
        vals = c3 * d * d * d + c2 * d * d + c1 * d + y0
        table[x0:x1] = np.trunc(vals).astype(np.int64)
        table[x0] = math.trunc(y0)
    table[360] = g * math.trunc(pts[-1][1])
    open(out, 'w').write(' '.join(str(v) for v in table))


def sample_line(inp, out):
    x, y, s = (int(v) for v in open(inp).read().split())
    m = len(np.arange(0, x, s))
    vals = np.arange(m) * (y / m)
    open(out, 'w').write(' '.join(str(int(v)) for v in np.trunc(vals)))


if __name__ == '__main__':
    m = sys.argv[1]
    if m == 'curve':
        curve(sys.argv[2], sys.argv[3])
    elif m == 'speed':
        speed(sys.argv[2], sys.argv[3])
    elif m == 'cutter':
        cutter(sys.argv[2], sys.argv[3])
    elif m == 'ecm-read':
        ecm_read(sys.argv[2])
    elif m == 'ecm-write':
        ecm_write(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), [int(x) for x in sys.argv[5:]])
    elif m == 'ecd-read':
        ecd_read(sys.argv[2])
    elif m == 'ecd-write':
        ecd_write(sys.argv[2])
    elif m == 'report-spd':
        report_spd(sys.argv[2], sys.argv[3])
    elif m == 'sample-ecm':
        sample_ecm(sys.argv[2], sys.argv[3])
    elif m == 'sample-line':
        sample_line(sys.argv[2], sys.argv[3])
    else:
        sys.exit('unknown mode ' + m)
