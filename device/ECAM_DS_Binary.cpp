// The binary cam file (.ecm): one axis's cubic points and its cam scale, a 24-byte
// little-endian header and 16-byte records. The file is written whole or not at all; it
// is read into a scratch point list, which replaces the axis's points only when the whole
// file has been read.
#include "device/ECAM_DS.h"

#include "device/Ecam_util.h"
#include "platform/WholeFile.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {
constexpr uint16_t kFileCode = 0xBEC5;
constexpr uint16_t kHeaderSize = 24;
constexpr uint32_t kVersion = 0x2000;

struct Writer {
    std::string bytes;
    void u16(uint16_t v)
    {
        bytes.push_back(char(v & 0xFF));
        bytes.push_back(char(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(uint16_t(v & 0xFFFF));
        u16(uint16_t(v >> 16));
    }
};

struct Reader {
    const std::string& b;
    size_t at = 0;
    bool take(size_t n, uint32_t& v)
    {
        if (b.size() - at < n) return false;
        v = 0;
        for (size_t i = 0; i < n; ++i) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
        at += n;
        return true;
    }
};

bool fail(ECAM_DS* s, const std::string& text)
{
    if (s) s->strLastErr = text;
    return false;
}
std::string rec(int32_t i, const char* text) { return "[" + std::to_string(i) + "]" + text; }

// A distance in file units: the position divided by the scale of the file's code, cut
// toward zero, a quotient within 1e-9 of a whole number taken as that number (so 0.3
// at scale 0.1 is 3, not 2.9999...). False when it does not fit 32 bits.
bool distance_units(double pos, double scale, int32_t& out)
{
    if (!std::isfinite(pos)) return false;
    double q = pos / scale;
    const double r = std::round(q);
    if (std::fabs(q - r) <= 1e-9 * std::max(1.0, std::fabs(r))) q = r;
    q = std::trunc(q);
    if (!(q >= -2147483648.0 && q <= 2147483647.0)) return false;
    out = int32_t(q);
    return true;
}
bool angle_units(double deg, int32_t& out)
{
    const double t = std::trunc(deg);
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) return false;
    out = int32_t(t);
    return true;
}
// The low 16 bits of a value cut toward zero (a value outside 64 bits gives 0).
uint16_t low16(double v)
{
    const double t = std::trunc(v);
    if (!(t > -9.2e18 && t < 9.2e18)) return 0;
    return uint16_t(uint64_t(int64_t(t)) & 0xFFFF);
}
} // namespace

int32_t ECAM_Scale_Code(double scale)
{
    if (scale == 1.0) return 1;
    if (scale == 0.1) return 2;
    if (scale == 0.01) return 3;
    return 1;
}

double ECAM_Code_Scale(int32_t code)
{
    if (code == 2) return 0.1;
    if (code == 3) return 0.01;
    return 1.0;
}

bool ECAM_Save_Binary_File(ECAM_DS* s, const std::string& path, int axis, double scale)
{
    if (!s) return false;
    if (axis < 0 || axis >= ECAM_DS::kAxes) return fail(s, "The axis id is error!");
    const CCUBIC& c = s->Cubic[axis];
    const int32_t N = std::max<int32_t>(0, std::min<int32_t>(c.nTotN, int32_t(c.pNodeA.size())));
    const int32_t code = ECAM_Scale_Code(scale);
    const double unit = ECAM_Code_Scale(code);
    Writer w;
    w.u16(kFileCode);
    w.u16(kHeaderSize);
    w.u32(kVersion);
    w.u32(uint32_t(N));
    w.u32(uint32_t(16 * N));
    w.u32(uint32_t(code));
    w.u32(0);
    for (int32_t i = 0; i < N; ++i) {
        const CUBIC_NODE& p = c.pNodeA[size_t(i)];
        int32_t angle = 0, dist = 0;
        if (!angle_units(p.dThea, angle)) return fail(s, rec(i, "Write ECM File : Angle Error!"));
        if (!distance_units(p.dRpos, unit, dist)) return fail(s, rec(i, "Write ECM File : Distance Error!"));
        w.u32(uint32_t(angle));
        w.u32(uint32_t(dist));
        w.u16(uint16_t(uint32_t(p.nType) & 0xFFFF));
        w.u16(low16(p.dOtD));
        w.u16(low16(p.dInD));
        w.u16(0);
    }
    platform::Whole_File out(path);
    if (out.Create().empty()) return fail(s, "Write ECM File : FileCode Error!");
    if (!out.Write(w.bytes.data(), w.bytes.size())) return fail(s, "Write ECM File : FileCode Error!");
    if (!out.Commit()) return fail(s, "ECM File Close Error !");
    return true;
}

bool ECAM_Open_Binary_File(ECAM_DS* s, const std::string& path, int axis)
{
    if (!s) return false;
    if (axis < 0 || axis >= ECAM_DS::kAxes) return fail(s, "The axis id is error!");
    s->nCreateType[axis] = 7;
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return fail(s, "Read ECM File : FileCode Error!");
        // The header and at most 721 records are all a valid file can need.
        bytes.resize(kHeaderSize + 16u * kECAM_Max_Points + 1);
        in.read(bytes.data(), std::streamsize(bytes.size()));
        bytes.resize(size_t(in.gcount()));
    }
    Reader r{bytes};
    uint32_t v = 0;
    if (!r.take(2, v)) return fail(s, "Read ECM File : FileCode Error!");
    if (v != kFileCode) return fail(s, "Read ECM File : FileCode don't match!");
    if (!r.take(2, v)) return fail(s, "Read ECM File : Header Size Error!");
    if (!r.take(4, v)) return fail(s, "Read ECM File : Version Error!");
    uint32_t N = 0, code = 0;
    if (!r.take(4, N)) return fail(s, "Read ECM File : Input Data Number Error!");
    if (!r.take(4, v)) return fail(s, "Read ECM File : Input Data Size Error!");
    if (!r.take(4, code)) return fail(s, "Read ECM File : P5-19 Error!");
    if (!r.take(4, v)) return fail(s, "Read ECM File : Reserved 4 bytes");
    CCUBIC scratch;
    if (N > uint32_t(kECAM_Max_Points) || !scratch.Init_NodeA(int32_t(N))) {
        if (N > uint32_t(kECAM_Max_Points)) scratch.Init_NodeA(-1);
        return fail(s, scratch.strErrMsg);
    }
    const double unit = ECAM_Code_Scale(int32_t(code));
    for (int32_t i = 0; i < int32_t(N); ++i) {
        CUBIC_NODE& p = scratch.pNodeA[size_t(i)];
        if (!r.take(4, v)) return fail(s, rec(i, "Read ECM File : Angle Error!"));
        p.dThea = int32_t(v);
        if (!r.take(4, v)) return fail(s, rec(i, "Read ECM File : Distance Error!"));
        p.dRpos = int32_t(v) * unit;
        if (!r.take(2, v)) return fail(s, rec(i, "Read ECM File : Type Error!"));
        p.nType = int16_t(uint16_t(v));
        if (!r.take(2, v)) return fail(s, rec(i, "Read ECM File : N1(Out) Error!"));
        p.dOtD = int16_t(uint16_t(v));
        if (!r.take(2, v)) return fail(s, rec(i, "Read ECM File : N2(In) Error!"));
        p.dInD = uint16_t(v);
        if (!r.take(2, v)) return fail(s, rec(i, "Read ECM File : Reserved 2 bytes"));
    }
    CCUBIC& c = s->Cubic[axis];
    c.Free_Nodes();
    c.pNodeA.swap(scratch.pNodeA);
    c.nTotN = int32_t(N);
    c.nSampleDeg = 1;
    s->Para[axis].dP5_19 = unit;
    return true;
}
