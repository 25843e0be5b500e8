// What the motor setting wizard (TMotorSettingWizard_F) decides without its widgets: the
// step order, the axis of a Kip drive's axis text, the unit conversions and the drive
// current bound of the motor data, the resolution texts of the resolution page, the key
// filter of the numeric edits, the course of an identification run from its progress
// reads, the rows of the finish page's list and the name a .pmc is saved under.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace motor_wizard {

// ---- steps ----
// Step 5 (the direction page) is not part of the flow: 0, 1, 2, 3, 4, 6 forward and back.
int Next_Step(int step);
int Prev_Step(int step);

// The axis of an axis text of the hardware configuration: what stands between the first
// "[" and the first "]", trimmed, as an integer; -2 when there is none.
int Axis_From_Text(const std::string& text);

// ---- motor data ----
enum class Unit_Kind {
    Current,    // A rms or, with unit index 1, A peak: divided by sqrt 2
    Constant,   // per A rms or, with index 1, per A peak: multiplied by sqrt 2
    Inertia,    // 10^-4 kg m^2 or, with index 1, kg m^2: multiplied by 10^4
};
// The value the motor group holds for a value typed with the unit box at `unit_index`
// (any index but 1 keeps the value).
double To_Stored(double typed, int unit_index, Unit_Kind kind);
// A motor's rated current must lie within the drive's: from an eighth of it up to it.
bool Within_Drive_Current(double motor_rated, double drive_rated);
// The balloon's text for a current outside that bound; `label` names the drive's current.
std::string Drive_Current_Bound_Text(const std::string& label);
// A drive current shown in the unit of `unit_index` (A peak for 1), "0.#" (at most one
// decimal, the user's separator).
std::string Drive_Current_Text(double amps_rms, int unit_index);

// The key filter of the numeric edits: digits and backspace pass, the user's decimal
// separator once; everything else (a minus sign among it) is dropped.
bool Key_Passes(char32_t key, const std::string& text, bool decimal_comma);

// ---- resolution page ----
struct Resolution_Input {
    bool vel_ep = false;
    bool bry = false;
    int64_t motor_kind = 0;   // PM.000: 0 rotary, 2 linear
    int u_digit = 0;          // PM.003 digit U (signal source)
    int x_digit = 0;          // PM.003 digit X (signal type)
    bool signal_selectable = false;
    bool pulse_option = false;
    bool sincos_option = false;
    bool serial_resolution = false;
    int64_t a = 0;   // PM.004
    int64_t b = 0;   // PM.005
    std::string single_phase = "(single phase)";
};
struct Resolution_Texts {
    std::string unit;     // the unit of PM.004
    std::string value;    // the resolution that follows
    std::string bits;     // its unit
};
// The three texts of the resolution. Powers and products are computed in floating
// point; a result that is not finite shows "---??", as an error while composing does.
Resolution_Texts Resolution_Units(const Resolution_Input& in);

// ---- identification run ----
// The stage marks a progress value shows (each only at its exact value).
enum Stage_Mark : unsigned {
    Mark_None = 0,
    Mark_Electric = 1,       // 30
    Mark_Uvw_Phase = 2,      // 65
    Mark_Hall_Phase = 4,     // 70 or 45
    Mark_Hall_Para = 8,      // 80
};
unsigned Stage_Marks(int32_t progress);
// A progress of 100 or more completes the run (a drive that jumps past 100 completes too).
bool Is_Complete(int32_t progress);

// Counts the ticks of a run whose reads failed: after `limit` failed ticks in a row the
// run is to be stopped (with 100 ms ticks, ten make one second).
class Failed_Ticks {
public:
    explicit Failed_Ticks(int limit = 10) : limit_(limit) {}
    void Start() { count_ = 0; }
    void Good() { count_ = 0; }
    // One more failed tick; true when the run must now stop.
    bool Failed() { return ++count_ >= limit_; }
    int Count() const { return count_; }

private:
    int limit_;
    int count_ = 0;
};
// What the step log and the message pane say when a run is stopped that way.
std::string Failed_Ticks_Stop_Text(int ticks);

// "AL%03X" of an alarm code.
std::string Alarm_Key(int32_t code);

// ---- finish page ----
// The PM indexes the parameter list shows (PM.000..PM.024, then PM.045..PM.053 for a
// linear motor, PM.028..PM.040 with a writable PM.040, else PM.028..PM.038).
std::vector<int> Para_List_Indexes(int64_t motor_kind, bool pm040_writable);
// The name a save takes: ".pmc" appended unless the lower-case name holds it already.
std::string Pmc_Save_Name(const std::string& chosen);

} // namespace motor_wizard
