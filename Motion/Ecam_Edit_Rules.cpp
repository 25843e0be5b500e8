#include "Motion/Ecam_Edit_Rules.h"

#include "Motion/ECAM_DS.h"
#include "Motion/Ecam_util.h"
#include "app/IniCfg.h"
#include "app/Str_Utils.h"
#include "platform/Error.h"

#include <charconv>
#include <cmath>
#include <exception>

namespace ecam_edit {

namespace {

std::string msg(int id, const char* def) { return IniCfg::Get_Msg("E_CAM_F", id, def); }

std::string trimmed(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The trimmed text as a whole number; false for anything else.
bool int_of(const std::string& text, int64_t& v)
{
    const std::string t = trimmed(text);
    if (t.empty()) return false;
    const char* b = t.data();
    const char* e = b + t.size();
    if (*b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

bool real_of(const std::string& text, double& v)
{
    try {
        v = MyStrToFloat(text);
        return std::isfinite(v);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::string Number_Text(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

bool Points_To_Table(const std::vector<std::string>& angles, const std::vector<std::string>& positions,
                     const std::string& deg_sign, CECAMTABLE& table, std::string& err)
{
    const size_t n = std::min(angles.size(), positions.size());
    std::vector<double> deg(n);
    std::vector<int32_t> pos(n);
    for (size_t r = 0; r < n; ++r) {
        const std::string head = "Point " + std::to_string(r) + " : " + msg(11, "Input error, check again please!");
        double p = 0, d = 0;
        std::string a = trimmed(angles[r]);
        if (!deg_sign.empty()) {
            const size_t at = a.find(deg_sign);
            if (at != std::string::npos) a = a.substr(0, at);
        }
        bool ok = real_of(positions[r], p) && real_of(a, d);
        if (ok) {
            try {
                pos[r] = ecam::Trunc32(p);
            } catch (const std::exception&) {
                ok = false;
            }
        }
        if (!ok) {
            err = head;
            return false;
        }
        deg[r] = d;
        // Above every earlier angle, not only the previous one.
        for (size_t k = 0; k < r; ++k)
            if (!(deg[r] > deg[k])) {
                err = head + "Point " + std::to_string(r) + msg(14, "can't large thna previous points!");
                return false;
            }
    }
    if (!table.InitTableArray(int32_t(n))) {
        err = table.strErr;
        return false;
    }
    for (size_t r = 0; r < n; ++r) {
        table.pDeg[r] = deg[r];
        table.pPos[r] = pos[r];
    }
    return true;
}

bool Area_Settings_To_Para(const std::string& areas, const std::string& p583, const std::string& p584,
                           ECAM_PARA& para, std::string& err)
{
    int64_t a = 0, b = 0, c = 0;
    if (!int_of(areas, a) || a < 5 || a > 720) {
        err = msg(12, "Area size out of range! Must in 5~720.");
        return false;
    }
    if (!int_of(p583, b) || b < 1 || b > 32767) {
        err = msg(12, "Area size out of range! Must in 1~32767.");
        return false;
    }
    if (!int_of(p584, c) || c < 10 || c > 1073741824) {
        err = msg(12, "Area size out of range! Must in 10~1073741824.");
        return false;
    }
    para.nP5_82 = int32_t(a);
    para.nP5_83 = int32_t(b);
    para.nP5_84 = int32_t(c);
    return true;
}

// ---- fast input ----
bool Check_Fast_Input(const Fast_Input& in, std::string& err)
{
    if (in.op != Copy && in.op != Exchange && in.interval < 1) {
        err = IniCfg::Get_Msg("ECAM_FastInput_F", 1, "Interval Points Must >=1 !");
        return false;
    }
    if (in.start < 0 || in.start > 799) {
        err = "Start Data No out of range!";
        return false;
    }
    if (in.end < 0 || in.end > 799) {
        err = "End Data No out of range!";
        return false;
    }
    if (in.end < in.start) {
        err = "End Data No great then Start Data No.!";
        return false;
    }
    return true;
}

bool Apply_Fast_Input(std::vector<std::string>& row, const Fast_Input& in, std::string& err)
{
    if (!Check_Fast_Input(in, err)) return false;
    const int last = int(row.size()) - 1;
    if (in.op == Copy || in.op == Exchange) {
        const int n = in.end - in.start + 1;
        if (in.end > last || in.interval < 0 || int64_t(in.interval) + n - 1 > last) {
            err = "The source or the destination runs past the last point of the table!";
            return false;
        }
        const int a = in.start, h = in.interval;
        if (in.op == Copy) {
            const std::vector<std::string> src(row.begin() + a, row.begin() + a + n);
            for (int j = 0; j < n; ++j) row[size_t(h + j)] = src[size_t(j)];
        } else {
            std::vector<std::string> saved(static_cast<size_t>(n));
            for (int j = 0; j < n; ++j) {
                saved[size_t(j)] = row[size_t(h + j)];
                row[size_t(h + j)] = row[size_t(a + j)];
            }
            for (int j = 0; j < n; ++j) row[size_t(a + j)] = saved[size_t(j)];
        }
        return true;
    }
    if (in.op < Increase || in.op > Exchange) {
        err = "Unknown operation!";
        return false;
    }
    if (in.op == Divide && in.step == 0) {
        err = ecam::kFpDivZero;
        return false;
    }
    // Every new text first, so a cell the arithmetic cannot read changes nothing.
    std::vector<std::pair<int, std::string>> out;
    int k = 0;
    for (int64_t p = in.start; p <= std::min<int64_t>(in.end, last); p += in.interval, ++k) {
        double x = 0;
        if (in.op >= Plus && !real_of(row[size_t(p)], x)) {
            err = "Point " + std::to_string(p) + " : " + msg(11, "Input error, check again please!");
            return false;
        }
        double v = 0;
        try {
            switch (in.op) {
            case Increase: v = ecam::Fchk(in.value + k * in.step); break;
            case Decrease: v = ecam::Fchk(in.value - k * in.step); break;
            case Plus: v = ecam::Fchk(x + in.step); break;
            case Minus: v = ecam::Fchk(x - in.step); break;
            case Times: v = ecam::Fchk(x * in.step); break;
            default: v = ecam::Fdiv(x, in.step); break;
            }
        } catch (const std::exception& e) {
            err = e.what();
            return false;
        }
        out.emplace_back(int(p), Number_Text(v));
    }
    for (auto& [p, t] : out) row[size_t(p)] = std::move(t);
    return true;
}

// ---- position lists ----
std::vector<std::string> Import_Tokens(std::string_view bytes, char separator)
{
    std::vector<std::string> out;
    std::string cur;
    for (const char c : bytes) {
        const bool sep = c == ',' || c == ';' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == separator;
        if (!sep) {
            cur.push_back(c);
            continue;
        }
        if (!cur.empty()) out.push_back(std::move(cur));
        cur.clear();
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

char Import_Separator(int item, const std::string& text)
{
    if ((item == 3 || item == 4) && !text.empty()) return text[0];
    return ',';
}

Import_End Place_Tokens(std::vector<std::string>& row, const std::vector<std::string>& tokens, int from, int to)
{
    const int64_t last = int64_t(row.size()) - 1;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const int64_t p = int64_t(from) + int64_t(k);
        if (p > to) break;
        if (p > last) return Import_End::Table_Full;
        if (p < 0) continue;
        row[size_t(p)] = tokens[k];
    }
    return Import_End::Done;
}

std::string Export_Separator(int item, const std::string& typed, const std::string& file_name)
{
    std::string sep;
    switch (item) {
    case 0: sep = "\t"; break;
    case 1: sep = "\r\n"; break;
    case 2: sep = " "; break;
    case 3: sep = "|"; break;
    case 4: sep = ","; break;
    default: sep = typed; break;
    }
    const bool csv = file_name.size() >= 4 && file_name.compare(file_name.size() - 4, 4, ".csv") == 0;
    if (csv && item != 1) sep = ",";
    return sep;
}

std::string Export_Text(const std::vector<std::string>& row, int from, int to, const std::string& sep, bool only_int)
{
    std::string out;
    const int last = int(row.size()) - 1;
    if (to > last) to = last;
    for (int p = std::max(from, 0); p <= to; ++p) {
        std::string t = row[size_t(p)];
        if (only_int) {
            const size_t dot = t.find('.');
            if (dot != std::string::npos) t.resize(dot);
        }
        out += t;
        out += sep;
    }
    return out;
}

// ---- P5-88 ----
int32_t Pack_P588(const P588_Settings& s)
{
    int u = 0;
    if (!s.u0) u = (s.u1 ? 1 : 0) + (s.u2 ? 2 * s.u2_item + 2 : 0) + (s.u8 ? 8 : 0);
    const uint32_t w = uint32_t(s.y & 0xF) << 4 | uint32_t(s.z & 0xF) << 8 | uint32_t(u & 0xF) << 12 |
                       uint32_t(s.ba & 0xFF) << 16;
    return int32_t(w);
}

P588_Settings Unpack_P588(int32_t word)
{
    const uint32_t w = uint32_t(word);
    P588_Settings s;
    s.y = int(w >> 4 & 0xF);
    s.z = int(w >> 8 & 0xF);
    const int u = int(w >> 12 & 0xF);
    s.ba = int(w >> 16 & 0xFF);
    s.u0 = u == 0;
    s.u1 = u & 1;
    s.u8 = u & 8;
    s.u2 = (u & 6) != 0;
    s.u2_item = s.u2 ? (u & 6) / 2 - 1 : 0;
    return s;
}

int Find_P519_Item(const std::vector<std::string>& items, double scale)
{
    for (size_t i = 0; i < items.size(); ++i) {
        double v = 0;
        if (real_of(items[i], v) && v == scale) return int(i);
    }
    return 0;
}

std::array<std::string, 3> Cubic_Row_Texts(int angle, int type, int out_dir, int in_dir,
                                           const std::array<std::string, 3>& type_items)
{
    if (angle == 360 || type < 1 || type > 3) return {"NA", "NA", "NA"};
    if (type == 1) return {type_items[0], "NA", "NA"};
    if (type == 2) return {type_items[1], std::to_string(out_dir), "NA"};
    return {type_items[2], std::to_string(out_dir), std::to_string(in_dir)};
}

double Velocity_Factor(double master_v, double areas, double p583, double detail, double p584)
{
    return ecam::Fdiv(ecam::Fchk(master_v * areas * p583 * detail), p584);
}

bool Reference_Level(double master_v2, double pulse_s, double dck, double& level)
{
    try {
        level = ecam::Fdiv(ecam::Fchk(master_v2 * pulse_s), dck);
        return true;
    } catch (const std::exception&) {
        level = 0;
        return false;
    }
}

} // namespace ecam_edit
