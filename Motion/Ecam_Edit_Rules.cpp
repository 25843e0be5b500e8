/*
 * Holds the rules behind the E-CAM editor as free functions that keep no state between calls:
 * reading and writing point texts, fast input, position lists, the P5-88 word, cutter and printer
 * geometry, and sampling of cubic curves. Texts pass through real_of or int_of on the way in, and
 * calculated cells go back through Number_Text. Functions with an err parameter return false and
 * fill it on failure, and they change the caller's table, row or settings only once all their
 * checks have passed. The plain calculations have no such parameter and let exceptions from the
 * ecam helpers reach the caller.
 */
#include "Motion/Ecam_Edit_Rules.h"

#include "device/ECAM_DS.h"
#include "device/Ecam_creator_ds.h"
#include "device/Ecam_util.h"
#include "app/IniCfg.h"
#include "app/Str_Utils.h"
#include "platform/Error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

namespace ecam_edit {

namespace {

std::string msg(int id, const char* def) { return IniCfg::Get_Msg("E_CAM_F", id, def); }

std::string trimmed(const std::string& s)
{
    // Text made only of blanks yields an empty string, which int_of then refuses.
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
    // std::from_chars does not accept a leading plus sign, so it is stepped over here.
    if (*b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    // Requiring the end of the text refuses trailing characters such as "12a"; a number too large
    // for 64 bits fails through ec.
    return r.ec == std::errc() && r.ptr == e;
}

// Turns the exception of a failed conversion into false and also refuses infinity and NaN, so
// callers can compare and calculate with v directly.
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

// Without a precision std::to_chars gives the shortest text that reads back as exactly the same
// double, so repeated edits of a cell do not lose digits.
std::string Number_Text(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Fixed notation with trailing zeros removed: 2.50 becomes 2.5 and 100.00 becomes 100.
std::string Display_Text(double v, int decimals)
{
    if (!std::isfinite(v)) return Number_Text(v);
    // Room for the largest double: 309 digits, a sign, the point and at most 17 decimals.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::clamp(decimals, 0, 17));
    if (r.ec != std::errc()) return Number_Text(v);
    std::string s(buf, r.ptr);
    // Zeros are stripped only behind a decimal point; without this test 100 shown with no decimals
    // would shrink to 1.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A small negative value rounds to zero but keeps its sign: -0.001 with two decimals is
    // "-0.00", then "-0".
    if (s == "-0") s = "0";
    return s;
}

// Reads all points into local vectors first, so a bad point leaves the table untouched. Point
// numbers in err count from 0. Surplus entries of the longer list are ignored.
bool Points_To_Table(const std::vector<std::string>& angles, const std::vector<std::string>& positions,
                     const std::string& deg_sign, CECAMTABLE& table, std::string& err)
{
    const size_t n = std::min(angles.size(), positions.size());
    std::vector<double> deg(n);
    std::vector<int32_t> pos(n);
    for (size_t r = 0; r < n; ++r) {
        // The message is looked up only when a point fails: a lookup per point costs more
        // than reading the whole table.
        auto head = [r] { return "Point " + std::to_string(r) + " : " + msg(11, "Input error, check again please!"); };
        double p = 0, d = 0;
        std::string a = trimmed(angles[r]);
        if (!deg_sign.empty()) {
            const size_t at = a.find(deg_sign);
            // Cuts the text at the degree sign, so "90°" is read as 90.
            if (at != std::string::npos) a = a.substr(0, at);
        }
        bool ok = real_of(positions[r], p) && real_of(a, d);
        if (ok) {
            try {
                pos[r] = ecam::Trunc32(p);
            } catch (const std::exception&) {
                // A number that Trunc32 refuses is reported in the same way as unreadable text.
                ok = false;
            }
        }
        if (!ok) {
            err = head();
            return false;
        }
        deg[r] = d;
        // Above every earlier angle: the angles read so far rise strictly (all finite), so
        // the previous one is the largest of them.
        if (r > 0 && !(deg[r] > deg[r - 1])) {
            err = head() + "Point " + std::to_string(r) + msg(14, "can't large thna previous points!");
            return false;
        }
    }
    // The arrays must be set up for n points before the loop below fills them by index.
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

// All three texts are checked before the first assignment, so para is either updated completely or
// not at all. The limits themselves are allowed values.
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
    // The point loop in Apply_Fast_Input advances by interval, so 0 would never end. Copy and
    // Exchange use the field as the first destination point instead, where 0 is valid.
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
    // Equal start and end are allowed and mean a single point.
    if (in.end < in.start) {
        err = "End Data No great then Start Data No.!";
        return false;
    }
    return true;
}

// Copy and Exchange move texts as they are and never parse them. The other operations calculate
// new texts, collect them and store them at the end.
bool Apply_Fast_Input(std::vector<std::string>& row, const Fast_Input& in, std::string& err)
{
    if (!Check_Fast_Input(in, err)) return false;
    const int last = int(row.size()) - 1;
    if (in.op == Copy || in.op == Exchange) {
        const int n = in.end - in.start + 1;
        // Both ranges must fit into the row. With last = 9, start 2 and end 4 there are 3 points:
        // destination 7 fills 7 to 9, destination 8 is refused. The sum is made in 64 bits so that
        // a huge interval cannot overflow.
        if (in.end > last || in.interval < 0 || int64_t(in.interval) + n - 1 > last) {
            err = "The source or the destination runs past the last point of the table!";
            return false;
        }
        const int a = in.start, h = in.interval;
        if (in.op == Copy) {
            // The source is copied first because the ranges may overlap. Moving points 0 to 2 to
            // point 1 turns A B C D into A A B C; copying in place would repeat A throughout.
            const std::vector<std::string> src(row.begin() + a, row.begin() + a + n);
            for (int j = 0; j < n; ++j) row[size_t(h + j)] = src[size_t(j)];
        } else {
            std::vector<std::string> saved(static_cast<size_t>(n));
            for (int j = 0; j < n; ++j) {
                // The destination text is set aside before it is overwritten, then goes to the
                // source range in the second loop.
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
    // An end past the table is clipped here, not refused as for Copy. The counter k numbers the
    // points that are filled, not the positions: start 10, interval 5, value 100 and step 2 give
    // 100, 102 and 104 at points 10, 15 and 20.
    for (int64_t p = in.start; p <= std::min<int64_t>(in.end, last); p += in.interval, ++k) {
        double x = 0;
        // Relies on the order of the operation values: Increase and Decrease lie below Plus and
        // ignore the old cell, so they can also fill cells that hold no number.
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
            // Only Divide can arrive here, since the checks above have ruled out everything else
            // and a zero step.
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
    // Splits at the usual separators and additionally at the chosen one. Empty pieces are dropped,
    // so "1,,2" followed by a line end gives two tokens, and an empty field does not hold a place
    // in the list.
    std::vector<std::string> out;
    std::string cur;
    for (const char c : bytes) {
        const bool sep = c == ',' || c == ';' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == separator;
        if (!sep) {
            cur.push_back(c);
            continue;
        }
        if (!cur.empty()) out.push_back(std::move(cur));
        // A moved-from string has an unspecified content, so it is cleared before the next token
        // is collected.
        cur.clear();
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

// Only items 3 and 4 use the typed text, and only its first character. The comma returned
// otherwise adds nothing to what Import_Tokens already splits at.
char Import_Separator(int item, const std::string& text)
{
    if ((item == 3 || item == 4) && !text.empty()) return text[0];
    return ',';
}

// Token k goes to point from + k. With 5 points, from 3, to 10 and four tokens, points 3 and 4 are
// filled and Table_Full is returned; what was placed stays in the row.
Import_End Place_Tokens(std::vector<std::string>& row, const std::vector<std::string>& tokens, int from, int to)
{
    const int64_t last = int64_t(row.size()) - 1;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const int64_t p = int64_t(from) + int64_t(k);
        // Tested before the table's end, so reaching the requested limit counts as Done even when
        // tokens are left over.
        if (p > to) break;
        if (p > last) return Import_End::Table_Full;
        // With a negative start the first tokens are used up without being stored.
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
    // A .csv file gets commas whatever was chosen, except for item 1, which keeps one value per
    // line.
    if (csv && item != 1) sep = ",";
    return sep;
}

// The separator follows every value, the last one included. The range is clipped to the row, so an
// empty row or a range outside it gives an empty text.
std::string Export_Text(const std::vector<std::string>& row, int from, int to, const std::string& sep, bool only_int)
{
    std::string out;
    const int last = int(row.size()) - 1;
    if (to > last) to = last;
    for (int p = std::max(from, 0); p <= to; ++p) {
        std::string t = row[size_t(p)];
        if (only_int) {
            const size_t dot = t.find('.');
            // Cuts the text at the point without rounding: 12.9 becomes 12.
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
    // Packs y into bits 4 to 7, z into 8 to 11, u into 12 to 15 and ba into 16 to 23. The low
    // nibble, which holds the on switch, stays 0. The u2 choice adds 2, 4 or 6 for items 0 to 2; a
    // higher item would run into the bit of u8. With y 1, z 2, u1 set, u2 item 1 and ba 5, u is 1
    // + 4 = 5 and the word is 0x00055210.
    int u = 0;
    if (!s.u0) u = (s.u1 ? 1 : 0) + (s.u2 ? 2 * s.u2_item + 2 : 0) + (s.u8 ? 8 : 0);
    const uint32_t w = uint32_t(s.y & 0xF) << 4 | uint32_t(s.z & 0xF) << 8 | uint32_t(u & 0xF) << 12 |
                       uint32_t(s.ba & 0xFF) << 16;
    return int32_t(w);
}

// Reverses Pack_P588 and ignores the lowest nibble and the top byte. For 0x00055210 u is 5, which
// gives u1 and u2 with item 4 / 2 - 1 = 1. A word packed with none of the u options set comes back
// with u0 true, since both mean u = 0.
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
        // The comparison is exact, so an item matches only if its text reads as the very same
        // double. Without a match item 0 is returned, which a caller cannot tell from a match
        // there.
        if (real_of(items[i], v) && v == scale) return int(i);
    }
    return 0;
}

std::array<std::string, 3> Cubic_Row_Texts(int angle, int type, int out_dir, int in_dir,
                                           const std::array<std::string, 3>& type_items)
{
    // A point's type describes the curve that starts at it; at 360 degrees none follows, so all
    // three texts are NA. Type 1 uses no angles, type 2 the outgoing one, and type 3 both, as in
    // Calc_Segment_Coef.
    if (angle == 360 || type < 1 || type > 3) return {"NA", "NA", "NA"};
    if (type == 1) return {type_items[0], "NA", "NA"};
    if (type == 2) return {type_items[1], std::to_string(out_dir), "NA"};
    return {type_items[2], std::to_string(out_dir), std::to_string(in_dir)};
}

double Velocity_Factor(double master_v, double areas, double p583, double detail, double p584)
{
    return ecam::Fdiv(ecam::Fchk(master_v * areas * p583 * detail), p584);
}

// Unlike Velocity_Factor, a failed calculation does not throw here: it gives level 0 and returns
// false.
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

// ---- speed areas ----
Area_Split Percent_To_Points(const double (&pct)[4], int areas)
{
    Area_Split s;
    double rest = 100;
    int used = 0;
    for (int i = 0; i < 4; ++i) {
        s.pct[i] = pct[i];
        rest -= pct[i];
        // Adding 0.5 before Trunc32 is meant to round to whole points, so the four shares may not
        // add up exactly. The fifth takes the remainder and keeps the total at areas: 12.5, 25, 25
        // and 25 percent of 90 give 11, 23, 23 and 23 points and leave 10.
        s.points[i] = ecam::Trunc32(ecam::Fchk(pct[i] * areas / 100.0 + 0.5));
        used += s.points[i];
    }
    s.pct[4] = rest;
    s.points[4] = areas - used;
    s.negative = rest < 0;
    return s;
}

// The counterpart of Percent_To_Points. Here the points are exact and the percentages follow: 20,
// 40, 40 and 50 of 200 give 10, 20, 20 and 25 percent, with 50 points or 25 percent left. The
// negative mark is therefore taken from the points.
Area_Split Points_To_Percent(const int (&points)[4], int areas)
{
    Area_Split s;
    double rest = 100;
    int used = 0;
    for (int i = 0; i < 4; ++i) {
        s.points[i] = points[i];
        used += points[i];
        s.pct[i] = ecam::Fdiv(points[i] * 100.0, areas);
        rest -= s.pct[i];
    }
    s.points[4] = areas - used;
    s.pct[4] = rest;
    s.negative = s.points[4] < 0;
    return s;
}

// ---- cutter synchronisation degrees ----
double Adj_Syn_Acc_Degree(double wait, double sync, double scurve)
{
    // Solves 2 * wait + 2 * acc + sync + scurve = 360 for acc. Wait 30, sync 60 and scurve 20 give
    // 110. The result can be negative when the inputs exceed the full turn.
    return ecam::Fchk((360 - 2 * wait - sync - scurve) / 2);
}

// Converts the degrees to point counts and returns false, with max_l unchanged, if a section would
// get no points. Areas 360, scurve 20, acc 110 and sync 60 give a = 20, b = 110, s = 80, d = 20
// and e = 20, and so max_l = 360 / 191, about 1.885.
bool Adj_Syn_Max_L(int areas, int scurve, int acc, int sync, double& max_l)
{
    const double n = areas;
    const int a = ecam::Trunc32(scurve * n / 360 + 0.5);
    const int b = ecam::Trunc32(acc * n / 360 + 0.5);
    const int s = ecam::Trunc32(double(sync + scurve) * n / 360 + 0.5);
    const int d = ecam::Trunc32((n - s - 2.0 * b - a) / 2 + 0.5);
    // The part left after rounding; it must be positive as well, or the sections would use up the
    // whole table.
    const int e = areas - 2 * (b + d) - s;
    if (d <= 0 || b <= 0 || s <= 0 || e <= 0) return false;
    max_l = n / (s + b + 1);
    return true;
}

namespace {
// Limits a percentage to 0 to 50 after conversion to a whole number.
int clamp_vcp(double v)
{
    const int r = ecam::Trunc32(ecam::Fchk(v));
    return std::clamp(r, 0, 50);
}
} // namespace

// The result is how many percent max_l lies above the cut length ratio q. Cut length 300,
// circumference 600 and 2 knives give q = 1, so max_l 1.25 yields 25.
int Vcp_Range(double max_l, double cut_l, double circumference, int knives)
{
    const double q = ecam::Fchk(ecam::Fdiv(cut_l, circumference) * knives);
    return clamp_vcp(ecam::Fdiv(max_l, q) * 100 - 100);
}

// The same relation as Vcp_Range with max_l fixed at 1.886, for use when no such value has been
// calculated.
int Vcp_Range_Of_L(double cut_l, double circumference, int knives)
{
    return clamp_vcp(ecam::Fdiv(ecam::Fdiv(1.886, knives), ecam::Fdiv(cut_l, circumference)) * 100 - 100);
}

Printer_Counts Printer_Point_Counts(int areas, double deg1, double degS, double degA, int pl, double d2)
{
    constexpr double kPi = 3.141592653589793;
    const double n = areas;
    const double dr2 = kPi * d2;
    Printer_Counts c;
    c.nsS = ecam::Trunc32(ecam::Fchk(n * degS / 360 + 0.5));
    c.ns1 = ecam::Trunc32(ecam::Fchk(n * deg1 / 360 + 0.5));
    c.ns3 = ecam::Trunc32(ecam::Fchk(n * (ecam::Fdiv(pl, dr2) * 360 + degS + degA) / 360 + 0.5));
    // The two ns2 sections share what the others leave. An odd remainder cannot be halved, which
    // is why nsS is calculated anew below. With areas 360, ns1 30, ns3 100 and nsS 51, 149 points
    // remain, ns2 is 74 and nsS becomes 52, so that 2 * (ns1 + ns2) + ns3 + nsS is again 360.
    c.ns2 = ecam::Idiv(areas - 2 * c.ns1 - c.ns3 - c.nsS, 2);
    c.nsS = areas - 2 * (c.ns1 + c.ns2) - c.ns3;
    return c;
}

// ---- cubic curve sampling ----
bool Calc_Segment_Coef(double x0, double y0, double x1, double y1, int type, int a, int b, Segment_Coef& c,
                       std::string& err)
{
    // Finds c1 to c3 of y = y0 + c1 * d + c2 * d² + c3 * d³ with d = x - x0. The caller has to add
    // y0 itself. Type 1 is a straight line, type 2 a parabola with start angle a, and every other
    // type a cubic with angles a and b at its ends.
    constexpr double kRad = 3.141592653589793 / 180;
    const double dx = x1 - x0, dy = y1 - y0;
    if (x0 >= x1) return err = "INPUT_X_ERROR", false;
    try {
        if (type == 1) {
            c = {ecam::Fdiv(dy, dx), 0, 0};
            return true;
        }
        if (type == 2) {
            const double c1 = std::tan(a * kRad);
            c = {c1, ecam::Fdiv(ecam::Fchk(dy - dx * c1), dx * dx), 0};
            return true;
        }
        // The tangent grows without bound towards 90 degrees, so steeper angles are refused.
        if (a < -89 || a > 89) return err = "INPUT_START_ANGLE_ERROR", false;
        if (b < -89 || b > 89) return err = "INPUT_END_ANGLE_ERROR", false;
        const double c1 = std::tan(a * kRad);
        const double u = ecam::Fchk(dy - dx * c1);
        const double v = ecam::Fchk(dx * (std::tan(b * kRad) - c1));
        // At the end of the segment u = c2 * dx² + c3 * dx³ and v = 2 * c2 * dx² + 3 * c3 * dx³,
        // which is solved here. For dx 10, dy 20 and both angles 0, u is 20 and v is 0, so c2 =
        // 0.6 and c3 = -0.04, and at d = 10 the curve reaches 60 - 40 = 20.
        c = {c1, ecam::Fdiv(3 * u - v, dx * dx), ecam::Fdiv(v - 2 * u, dx * dx * dx)};
        return true;
    } catch (const std::exception& e) {
        err = e.what();
        return false;
    }
}

namespace {

// 10^k of the P5-19 list's item k.
int32_t scale_of(int k)
{
    if (k < 0 || k > 6) throw platform::app_error("The P5-19 item is out of range!");
    int32_t g = 1;
    for (int i = 0; i < k; ++i) g *= 10;
    return g;
}

int32_t scaled(int32_t g, double v)
{
    // The value is made whole before it is multiplied, so scaled results are multiples of g. The
    // product is formed in 64 bits, so the range check sees the true value before it is narrowed.
    const int64_t p = int64_t(g) * int64_t(ecam::Trunc32(v));
    if (p < INT32_MIN || p > INT32_MAX) throw platform::app_error("The scaled cam position exceeds 32 bits!");
    return int32_t(p);
}

const char* const kBeyond = "A sample lies beyond the last point of the table!";

} // namespace

// Samples the curve every sample_deg degrees into N + 1 points, N being 360 / sample_deg. Work is
// done on a copy, so row changes only on success. On failure segment holds the index of the
// segment that was being sampled.
bool Sample_Cubic(CCUBIC& cubic, int sample_deg, int k, std::vector<int32_t>& row, int& segment, std::string& err)
{
    segment = 0;
    try {
        const int32_t g = scale_of(k);
        const int32_t S = sample_deg;
        if (S < 1) throw platform::app_error("The sample angle must be at least 1!");
        const int32_t N = 360 / S;
        if (cubic.nTotN < 2 || size_t(cubic.nTotN) > cubic.pNodeA.size())
            throw platform::app_error("The cubic curve needs at least two points!");
        std::vector<int32_t> out(size_t(N) + 1, 0);
        // Starts from the old values, so samples that no segment covers keep what the row held.
        for (size_t i = 0; i < out.size() && i < row.size(); ++i) out[i] = row[i];
        const CUBIC_NODE& last = cubic.pNodeA[size_t(cubic.nTotN) - 1];
        for (int32_t i = 0; i + 1 < cubic.nTotN; ++i) {
            segment = i;
            const int32_t t0 = ecam::Trunc32(cubic.pNodeA[size_t(i)].dThea);
            const int32_t t1 = ecam::Trunc32(cubic.pNodeA[size_t(i) + 1].dThea);
            // Rounds up to the first sample at or after the segment's start: with S = 10, 25
            // degrees gives 3 and 20 degrees gives 2.
            int32_t first = t0 / S + (t0 % S != 0 && t0 > 0 ? 1 : 0);
            int32_t end = t1 / S;
            // A sample exactly on the end point belongs to the next segment: with S = 10, 40
            // degrees ends at sample 3, while 45 ends at 4.
            if (t1 % S == 0 || t1 < 0) --end;
            const int32_t m = std::max(1, end - first + 1);
            for (int32_t j = first; j <= end; ++j) {
                if (j < 0 || j > N) throw platform::app_error(kBeyond);
                out[size_t(j)] = scaled(g, cubic.Segment_Value(i, m, j - first));
            }
            // The segments stop short of their end points, so the final sample is set from the
            // last point directly.
            out[size_t(N)] = scaled(g, last.dRpos);
        }
        row = std::move(out);
        return true;
    } catch (const std::exception& e) {
        err = e.what();
        return false;
    }
}

// Samples at every whole degree from 0 to 360, using coefficients from Calc_Segment_Coef instead
// of Segment_Value. As in Sample_Cubic, row is replaced only on success and segment tells how far
// the work got.
bool Sample_Cubic_Ecm(const CCUBIC& cubic, int k, std::vector<int32_t>& row, int& segment, std::string& err)
{
    segment = 0;
    try {
        const int32_t g = scale_of(k);
        const int n = cubic.nTotN;
        if (n < 2 || size_t(n) > cubic.pNodeA.size()) throw platform::app_error("The cubic curve needs at least two points!");
        auto A = [&](int i) { return ecam::Trunc32(cubic.pNodeA[size_t(i)].dThea); };
        auto R = [&](int i) { return cubic.pNodeA[size_t(i)].dRpos; };
        // With a point at 0 the first pass always enters the point branch, so c is set and i is at
        // least 1 before the else branch uses i - 1.
        if (A(0) != 0) throw platform::app_error("The first point must lie at 0 degrees!");
        if (A(n - 1) != 360) throw platform::app_error(kBeyond);
        constexpr int N = 360;
        std::vector<int32_t> out(N + 1, 0);
        Segment_Coef c;
        int i = 0;
        for (int h = 0; h <= N; ++h) {
            if (h == A(n - 1)) {
                out[size_t(h)] = scaled(g, R(n - 1));
                break;
            }
            // On reaching a point, its own value is stored and the coefficients up to the next
            // point are prepared; after ++i the current segment starts at i - 1. Points that fall
            // on the same whole degree, such as 10.2 and 10.8, are refused by Calc_Segment_Coef,
            // so no point can be skipped.
            if (i < n - 1 && h == A(i)) {
                segment = i;
                out[size_t(h)] = ecam::Trunc32(ecam::Fchk(g * R(i)));
                const CUBIC_NODE& p = cubic.pNodeA[size_t(i)];
                std::string e;
                // The stored directions become slope angles here: 90 for dOtD and 270 for dInD
                // both mean level. The positions are already multiplied by g, so the angles apply
                // to the scaled curve.
                if (!Calc_Segment_Coef(A(i), g * R(i), A(i + 1), g * R(i + 1), p.nType,
                                       ecam::Trunc32(90 - p.dOtD), ecam::Trunc32(270 - p.dInD), c, e))
                    throw platform::app_error(e);
                ++i;
            } else {
                const double d = h - A(i - 1);
                // The coefficients hold no constant term, so the scaled position of the segment's
                // first point is added.
                out[size_t(h)] = ecam::Trunc32(ecam::Fchk(c.c3 * d * d * d + c.c2 * d * d + c.c1 * d + g * R(i - 1)));
            }
        }
        row = std::move(out);
        return true;
    } catch (const std::exception& e) {
        err = e.what();
        return false;
    }
}

} // namespace ecam_edit
