// The E-CAM editor's rules that need no window: taking the point table's texts into an
// axis's table, the fast-input operations on the row of position texts, the reading and
// writing of plain position lists, the engage settings packed into the E-CAM command word
// P5-88, the P5-19 scale list, the texts of a cubic point row and the velocity factor of
// the chart. The window hands its cell texts in and shows what comes back; every
// operation that can refuse returns false with its text and changes nothing then.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CCUBIC;
class CECAMTABLE;
struct ECAM_PARA;

namespace ecam_edit {

// A number as the point table writes it: the shortest decimal form that reads back as the
// same value, "." as the separator.
std::string Number_Text(double v);

// A computed value as a read-only field shows it: rounded to `decimals` places (what the
// field's unit can mean: a thousandth of a pulse or of a velocity step), without trailing
// zeros, "." as the separator; never "-0". The shortest round-trip form of a quotient
// such as 146.14876033057857 says nothing a person can use.
std::string Display_Text(double v, int decimals = 3);

// ---- the point table into the store ----
// Row 1 (angles) and row 2 (positions) of points 0..N-1. A position is read as a real and
// truncated; an angle is read up to the first degree sign (`deg_sign`) and must lie above
// every earlier one. The table gets N points; false with the point's text otherwise.
bool Points_To_Table(const std::vector<std::string>& angles, const std::vector<std::string>& positions,
                     const std::string& deg_sign, CECAMTABLE& table, std::string& err);
// The area count, P5-83 and P5-84 texts: 5..720, 1..32767, 10..1073741824, in this order.
bool Area_Settings_To_Para(const std::string& areas, const std::string& p583, const std::string& p584,
                           ECAM_PARA& para, std::string& err);

// ---- fast input ----
enum Fast_Op { Increase, Decrease, Plus, Minus, Times, Divide, Copy, Exchange };
struct Fast_Input {
    int op = Increase;
    int start = 0, end = 10;
    double value = 5, step = 1;
    int interval = 1;   // the destination's first point for Copy and Exchange
};
// The dialog's own range checks (start and end 0..799, end not below start, an interval
// of at least 1 for the stepping operations).
bool Check_Fast_Input(const Fast_Input& in, std::string& err);
// Applies the operation to the position texts of points 0..N-1. The stepping operations
// stop at the last point; Copy and Exchange ranges that run past it, and a division by 0,
// are refused before any text changes, as is a cell the arithmetic cannot read.
bool Apply_Fast_Input(std::vector<std::string>& row, const Fast_Input& in, std::string& err);

// ---- position lists ----
// The tokens of a position list: texts between any of ",", ";", tab, line feed, carriage
// return, space and the chosen separator; empty ones skipped, each taken whole. The end
// of the bytes ends the last token.
std::vector<std::string> Import_Tokens(std::string_view bytes, char separator);
// The separator character the import adds to the fixed ones: the first character of the
// list's text for "|" and "," (items 3 and 4), else ",".
char Import_Separator(int item, const std::string& text);
enum class Import_End { Done, Table_Full };
// Token k goes to point from + k. Filling stops silently past point `to`; a token that
// would lie past the table's last point stops it with Table_Full (what was placed stays).
// A negative start is refused by the caller's range check.
Import_End Place_Tokens(std::vector<std::string>& row, const std::vector<std::string>& tokens, int from, int to);
// The export's separator: item 0 tab, 1 CR LF, 2 space, 3 "|", 4 ","; any other text as
// typed. A file name ending in ".csv" (exactly) takes "," unless CR LF was chosen.
std::string Export_Separator(int item, const std::string& typed, const std::string& file_name);
// Points from..to (to lowered to the last point), each text followed by the separator;
// with only_int a text holding "." is cut before its first ".".
std::string Export_Text(const std::vector<std::string>& row, int from, int to, const std::string& sep, bool only_int);

// ---- engage settings in P5-88 ----
struct P588_Settings {
    int y = 0, z = 0;
    bool u0 = true, u1 = false, u2 = false, u8 = false;
    int u2_item = 0;   // the U value 2, 4 or 6 of the second box
    int ba = 0;        // 0 none, n PR path n
};
int32_t Pack_P588(const P588_Settings& s);
P588_Settings Unpack_P588(int32_t word);

// The first of the P5-19 list's texts whose value equals `scale` exactly; 0 when none.
int Find_P519_Item(const std::vector<std::string>& items, double scale);

// The texts of columns 3, 4 and 5 of a cubic point row; `type_items` are the three items
// of the curve type list.
std::array<std::string, 3> Cubic_Row_Texts(int angle, int type, int out_dir, int in_dir,
                                           const std::array<std::string, 3>& type_items);

// The chart's velocity factor: master speed x areas x P5-83 x detail / P5-84, in floating
// point. Raises the floating-point texts of Ecam_util for a P5-84 of 0.
double Velocity_Factor(double master_v, double areas, double p583, double detail, double p584);
// The reference level of the Y' curve: master speed x slave pulses / dCK; false when it
// cannot be computed (the chart then shows "--" and uses 0).
bool Reference_Level(double master_v2, double pulse_s, double dck, double& level);

// ---- speed areas: shares in percent and in points ----
// The five areas (IDLE1, ACC, CONST, DEC, IDLE2) of an N-area table. The fifth share is
// what the first four leave; `negative` tells that it fell below 0.
struct Area_Split {
    double pct[5] = {0, 0, 0, 0, 0};
    int points[5] = {0, 0, 0, 0, 0};
    bool negative = false;
};
// Points from the first four percent shares: trunc(p x N / 100 + 0.5) each.
Area_Split Percent_To_Points(const double (&pct)[4], int areas);
// Percent shares from the first four point counts; an area count of 0 raises the
// floating-point division text.
Area_Split Points_To_Percent(const int (&points)[4], int areas);

// ---- cutter synchronisation degrees ----
// The acceleration degree that the wait, synchronous and S-curve degrees leave of 360.
double Adj_Syn_Acc_Degree(double wait, double sync, double scurve);
// The cut-length bound of the dynamic-sync way in knife pitches: N / (s + b + 1) from the
// degrees read as integers; false when one of the areas gets no point.
bool Adj_Syn_Max_L(int areas, int scurve, int acc, int sync, double& max_l);
// The speed compensation range in percent, limited to 0..50: from the cut-length bound
// (L over the knife-roller circumference times the knife count), and from L alone with
// the way's fixed bound 1.886.
int Vcp_Range(double max_l, double cut_l, double circumference, int knives);
int Vcp_Range_Of_L(double cut_l, double circumference, int knives);
// The point counts of the printer way; the S-curve count takes what the others leave, so
// the counts fill the table exactly.
struct Printer_Counts {
    int ns1 = 0, ns2 = 0, ns3 = 0, nsS = 0;
};
Printer_Counts Printer_Point_Counts(int areas, double deg1, double degS, double degA, int pl, double d2);

// ---- cubic curve sampling ----
// Cubic coefficients of one segment from (x0, y0) to (x1, y1) with the start and end
// directions a and b in whole degrees: type 1 a line, type 2 constant acceleration from
// the start direction, any other a cubic meeting both directions. False with
// "INPUT_X_ERROR", "INPUT_START_ANGLE_ERROR" or "INPUT_END_ANGLE_ERROR".
struct Segment_Coef {
    double c1 = 0, c2 = 0, c3 = 0;
};
bool Calc_Segment_Coef(double x0, double y0, double x1, double y1, int type, int a, int b, Segment_Coef& c,
                       std::string& err);
// The cam table of N = 360 / S areas sampled from the user points, each position scaled
// by 10^k: by the generator's own segment formulas (the "3-Polynomial" way, whose dense
// curve must have been computed), or by the segments of Calc_Segment_Coef at every whole
// degree (the way of the binary cam file, which needs a first point at 0 and a last at
// 360). A failed segment, or a sample that would lie past point N, fails the whole
// sampling with the segment's index in `segment`; `row` is then left as it was.
bool Sample_Cubic(CCUBIC& cubic, int sample_deg, int k, std::vector<int32_t>& row, int& segment, std::string& err);
bool Sample_Cubic_Ecm(const CCUBIC& cubic, int k, std::vector<int32_t>& row, int& segment, std::string& err);

} // namespace ecam_edit
