// What the analysis window writes to the drive from its results: the two vibration
// elimination settings with their enable bits in P2-94, the physical parameters, and the
// voltage-saturation read after a sweep. Each uses the device's command layer for the
// worker's axis; nothing else is sent around them.
#include "analysis/TSysDist_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Str_Utils.h"
#include "device/Device.h"
#include "platform/Error.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <charconv>
#include <cmath>

namespace {
std::string writes_ss(const QString& s) { return s.toStdString(); }

// x cut toward zero; nothing when it is not a 32-bit number.
bool writes_cut(double x, int32_t& out)
{
    // NaN has to be stopped here: it would pass both range comparisons below, and converting it to
    // int32_t is undefined behaviour.
    if (!std::isfinite(x)) return false;
    const double t = std::trunc(x);
    // The limits are tested after truncation, so 2147483647.9 is still accepted as 2147483647. A
    // double holds both bounds exactly.
    if (t < -2147483648.0 || t > 2147483647.0) return false;
    out = int32_t(t);
    return true;
}

std::string writes_msg(int id, const char* def) { return IniCfg::Get_Msg("SysDist", id, def); }
} // namespace

// Sends one setting as a block of three consecutive parameters starting at index: low frequency,
// high frequency, depth. True means the block write succeeded. The text in why is set only when
// that write fails, so the caller can add the device's reason then and not when the setting was
// off or its values were turned down here.
bool TSysDist_F::Write_Vibration_Setting(int which, bool enabled, int group, int index, std::string& why)
{
    if (!enabled) return false;
    const Vib_Group& g = Vib_Groups[which];
    int32_t L = 0, H = 0, D = 0;
    const double lo = MyStrToFloat(writes_ss(g.hz_low->text())), hi = MyStrToFloat(writes_ss(g.hz_high->text()));
    const double db_lo = MyStrToFloat(writes_ss(g.db_low->text())), db_hi = MyStrToFloat(writes_ss(g.db_high->text()));
    int32_t depth = 0;
    // The fields are in Hz and dB while the parameters count tenths: 12.5 Hz becomes 125, and a
    // span from -20 to 5 dB becomes a depth of 250. INT32_MIN is turned away because negating it
    // on the next line would overflow.
    if (!writes_cut(lo * 10, L) || !writes_cut(hi * 10, H) || !writes_cut((db_hi - db_lo) * 10, depth) || depth == INT32_MIN) return false;
    D = depth < 0 ? -depth : depth;
    // The bounds are exclusive: both frequencies stay below 400.0 Hz, and the depth lies above 1.0
    // dB and below 400.0 dB, in whichever order the two levels were typed.
    if (!(L < 4000 && H < 4000 && 10 < D && D < 4000)) return false;
    // The drive's own limits of the three parameters, as the data set knows them: a
    // negative frequency passes the checks above but is no setting.
    auto* d = static_cast<Device*>(pDev);
    const int axis = Worker->Get_Axis();
    const int32_t values[3] = {L, H, D};
    // The three values are checked before the block goes out, so a single one out of range means
    // none of them is written.
    for (int k = 0; k < 3; ++k)
        if (!d->PARA_Check_Value_In_Range_Sync_DS(axis, group, index + k, values[k])) return false;
    if (!d->CMD_write_para_N(axis, group, index, 3, values)) {
        why = d->Get_Last_Error();
        return false;
    }
    return true;
}

// Writes the two blocks first and the enable bits last, so that P2-94 can reflect which blocks
// were accepted. A block that fails does not stop the other one; a failed read or write of P2-94
// ends the whole action through the exception path.
void TSysDist_F::btnWriteViClick()
{
    try {
        if (!Device_Alive()) throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        auto* d = static_cast<Device*>(pDev);
        const int axis = Worker->Get_Axis();
        const bool on_a = rbEnableVibrationSuppressionA->isChecked();
        const bool on_b = rbEnableVibrationSuppressionB->isChecked();
        std::string why_a, why_b;
        const bool first = Write_Vibration_Setting(0, on_a, 1, 89, why_a);
        const bool second = Write_Vibration_Setting(1, on_b, 1, 92, why_b);
        int32_t p294 = 0;
        if (!d->CMD_read_para_N(axis, 2, 94, 1, &p294)) throw platform::app_error(d->Get_Last_Error());
        // Read, modify, write: only bits 8, 9 and 12 are replaced, and the other bits of P2-94 go
        // back as they were read. With 0x1304 read and only the first setting written, the mask
        // leaves 0x0004 and the result is 0x1104.
        uint32_t bits = uint32_t(p294) & ~((1u << 8) | (1u << 9) | (1u << 12));
        if (first) bits |= 1u << 8;
        if (second) bits |= 1u << 9;
        // Bits 8 and 9 follow the outcome of the block writes, while bit 12 follows the Enable
        // radio buttons alone.
        if (on_a || on_b) bits |= 1u << 12;
        const int32_t out = int32_t(bits);
        if (!d->CMD_write_para_N(axis, 2, 94, 1, &out)) throw platform::app_error(d->Get_Last_Error());

        std::string report;
        if (first && second) {
            report = writes_msg(45, "The parameters have been written into servo. Both vibration elimination settings are enabled.");
        } else {
            // A refused block write is told with the drive's reason, not as a bad setting only.
            const auto piece = [&](bool done, bool on, int ok_id, const char* ok, int bad_id, const char* bad,
                                   const std::string& why) {
                // A setting that is neither written nor switched on adds no line, so with only one
                // enabled the report speaks of that one alone.
                if (done) report += writes_msg(ok_id, ok) + "\n";
                else if (on) report += writes_msg(bad_id, bad) + (why.empty() ? "" : " " + why) + "\n";
            };
            piece(first, on_a, 41, "The parameters have been written into servo. The first vibration elimination setting is enabled.",
                  42, "The first vibration elimination setting is disabled due to incorrect parameter setting.", why_a);
            piece(second, on_b, 43,
                  "The parameters have been written into servo. The second vibration elimination setting is enabled.", 44,
                  "The second vibration elimination setting is disabled due to incorrect parameter setting.", why_b);
        }
        // With both settings off the pieces above add nothing, and this text fills the otherwise
        // empty report.
        if (rbDisableVibrationSuppressionA->isChecked() && rbDisableVibrationSuppressionB->isChecked())
            report = writes_msg(40, "The parameters have been written into servo. Both vibration elimination settings are disable.") + "\n";
        MyShowMessage(report, "");
    } catch (const std::exception& e) {
        sLastErr = e.what();
        ErrMsg::Log_Err(400, sLastErr, ErrMsg::Name_At::First);
        Add_Msg_Time(sLastErr);
        MyShowMessage("Write Exception : " + sLastErr, "");
    }
}

void TSysDist_F::bbWritePhysicalParaToServoClick()
{
    try {
        if (!Device_Alive()) throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        // All seven are checked before anything is written: a field showing "---" has no value.
        int32_t v[7] = {};
        for (int i = 0; i < 7; ++i) {
            const std::string t = writes_ss(stP18x[i]->text().trimmed());
            const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v[i]);
            // The end test rejects trailing characters, such as "12a", which from_chars would
            // accept as 12. A number too large for 32 bits is reported through ec.
            if (t.empty() || ec != std::errc() || end != t.data() + t.size())
                throw platform::app_error("'" + t + "' is not a valid integer value");
        }
        auto* d = static_cast<Device*>(pDev);
        // The block covers P1-89 to P1-95, which includes the six parameters that btnWriteViClick
        // writes, so whichever button is used last decides their values.
        if (!d->CMD_write_para_N(Worker->Get_Axis(), 1, 89, 7, v)) throw platform::app_error("Write P1-89[7] array failed!");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// Tests bit 5 of the monitor value. False also comes back when the device is gone or the read
// fails, so only the message added in the handler tells a failed check from a clear bit.
bool TSysDist_F::CheckOverVoltage()
{
    try {
        if (!Device_Alive()) throw platform::app_error("The device is gone!");
        auto* d = static_cast<Device*>(pDev);
        int32_t value = 0;
        if (!d->CMD_read_monitor_data(Worker->Get_Axis(), -142, value)) throw platform::app_error(d->Get_Last_Error());
        return (value & 0x20) != 0;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("TSysDist_F::CheckOverVoltage() error:") + e.what());
        Add_Msg_Time("Check over voltage failed!");
        return false;
    }
}

namespace {
// Disable checked: the setting's edits are off; otherwise Enable checked: on.
void writes_follow_radios(const QRadioButton* off, const QRadioButton* on, std::initializer_list<QLineEdit*> edits)
{
    // While neither button is checked the edits keep their present state.
    if (!off->isChecked() && !on->isChecked()) return;
    for (QLineEdit* e : edits) e->setEnabled(!off->isChecked());
}
} // namespace

void TSysDist_F::rbDisableVibrationSuppressionAClick()
{
    writes_follow_radios(rbDisableVibrationSuppressionA, rbEnableVibrationSuppressionA,
                         {edHzLowA, edHzHighA, edDBLowA, edDBHighA});
}

void TSysDist_F::rbDisableVibrationSuppressionBClick()
{
    writes_follow_radios(rbDisableVibrationSuppressionB, rbEnableVibrationSuppressionB,
                         {edHzLowB, edHzHighB, edDBLowB, edDBHighB});
}
