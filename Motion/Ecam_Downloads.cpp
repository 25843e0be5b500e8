// The E-CAM window's downloads to the drive in steps, the burn to ROM and the E-CAM switch.
#include "Motion/Ecam.h"
#include "Motion/Ecam_Local.h"

#include "device/ECAM_DS.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "app/Vcl_Timer.h"
#include "device/DEVICE_APP.h"
#include "device/Help_Topics.h"
#include "device/Qt_Form_Registry.h"
#include "platform/Error.h"
#include "app/App_Dialogs.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "Communication/BASE_COMM.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <atomic>

using namespace ecam_local;

// ---------------- downloads and switch ----------------
bool TECAM_F::Supported() const
{
    // Series type 4 qualifies only when Get_Dev2 is 3. Every other series is decided by the
    // SW_ECAM_NODE switch alone.
    const DEV_INF& d = pDevice->DevInf;
    if (d.Get_Series_Type() == 4 && d.Get_Dev2() != 3) return false;
    return pDevice->SW_ECAM_NODE;
}

// Returns at once when the link is already open. Otherwise it runs the host's connect hook, if one
// is set, and reports whether a link is open afterwards. It never throws on a missing link by
// itself, so a caller that ignores the result meets the failure at its next drive access.
bool TECAM_F::Go_On_Line()
{
    BASE_COMM* link = pDevice->Get_Comm();
    if (link && link->Is_Open()) return true;
    // This window's own device, whichever device the main window shows.
    if (const auto& on = Qt_Form_Registry::Host().connect_device) on(pDevice);
    // The link is fetched again because the connect hook may have given the device another one,
    // and the first pointer may have been null.
    link = pDevice->Get_Comm();
    return link && link->Is_Open();
}

// Reads one 32-bit parameter as two 16-bit words, low word first. The address is group * 256 + 2 *
// index, so P5-88 is 1280 + 176 = 0x05B0. Words 0x0001 and 0x0002 give 0x00020001. A failed read
// throws the caller's text with the device's last error below it, so callers need no check of
// their own.
int32_t TECAM_F::Read_P(int axis, int group, int index, const std::string& fail)
{
    uint16_t w[2] = {0, 0};
    if (!pDevice->CMD_Read_By_Addr(axis, uint16_t(group * 256 + 2 * index), 2, w))
        throw platform::app_error(fail + "\n" + pDevice->Get_Last_Error());
    return int32_t(uint32_t(w[0]) | uint32_t(w[1]) << 16);
}

// Writes count consecutive parameters in one command, two words each and low word first, to match
// Read_P. Three values from P5-85 become six words at 0x05AA and cover P5-85 to P5-87. The array v
// must hold count values. A refused write throws.
void TECAM_F::Write_P(int axis, int group, int index, int count, const int32_t* v, const std::string& fail)
{
    std::vector<uint16_t> w;
    for (int i = 0; i < count; ++i) {
        w.push_back(uint16_t(uint32_t(v[i]) & 0xFFFF));
        w.push_back(uint16_t(uint32_t(v[i]) >> 16));
    }
    if (!pDevice->CMD_Write_By_Addr(axis, uint16_t(group * 256 + 2 * index), uint16_t(w.size()), w.data()))
        throw platform::app_error(fail + "\n" + pDevice->Get_Last_Error());
}

namespace {

std::string unsupported_text()
{
    return IniCfg::Get_Msg("PrMode_F", 14, "The connected device is NOT Vadoz-Tav device!");
}

} // namespace

// Step 1 gathers the window's values and the grid into pECAM for the current axis and then hands
// them to ECAM_Write_To_Drive. Any failure on the way throws and ends in the one error box at the
// bottom.
void TECAM_F::bbDownloadStep1Click()
{
    const int a = Current_Axis();
    try {
        Go_On_Line();
        const int way = cbCreateTable->currentIndex();
        // For these table kinds P5-83 and P5-84 go down with the table. Step 2 takes them for
        // kinds 0, 5 and 7, so the two lists must stay complementary.
        const bool p583 = way == 1 || way == 2 || way == 3 || way == 4 || way == 6;
        ECAM_PARA& p = pECAM->Para[a];
        // Stage 1: the field that fails is named.
        const char* field = "P5-19";
        try {
            p.dP5_19 = MyStrToFloat(edP519->text().toStdString());
            field = "P5-81";
            p.nP5_81 = int_text(edP581->text());
            field = "P5-82";
            p.nP5_82 = int_text(edAreaNo->text());
            if (p583) {
                field = "P5-83";
                p.nP5_83 = int_text(edP583->text());
                field = "P5-84";
                p.nP5_84 = int_text(edP584->text());
            }
        } catch (const std::exception&) {
            throw platform::app_error(std::string(field) + ": " + smsg(11, "Input error, check again please!"));
        }
        // Stages 2 and 3: the grid's points with their rising angles.
        std::vector<std::string> angles;
        // Column 0 is skipped, so angles[0] comes from column 1 and "Point 0" in an error text
        // means that column. Position_Texts has to deliver its entries in the same order, since
        // the two lists are paired by index.
        for (int c = 1; c < sgCAMtable->columnCount(); ++c) angles.push_back(Cell(c, 1).toStdString());
        std::string err;
        if (!ecam_edit::Points_To_Table(angles, Position_Texts(), QString::fromUtf8("°").toStdString(), pECAM->Tables[a], err))
            throw platform::app_error(err);
        if (!ECAM_Write_To_Drive(pECAM, a, p583)) throw platform::app_error(pECAM->strLastErr);
    } catch (const std::exception& e) {
        // A refused download is a failure, in the error box: in the message window its
        // text ("E-CAM command now is ON!") read as a state, not as a download that failed.
        MyShowMessage_Dlg(e.what());
    }
}

// Step 2 reads and checks every input first, then asks the drive whether it may write, and only
// then writes. The writes are separate commands: if one fails, the blocks before it are already in
// the drive and those after it are not sent.
void TECAM_F::bbDownloadStep2Click()
{
    const int a = Current_Axis();
    try {
        const int way = cbCreateTable->currentIndex();
        const bool p583 = way == 0 || way == 5 || way == 7;
        // Turns any conversion failure into a message that starts with the parameter's label.
        auto parse = [&](const char* label, QLineEdit* e) {
            try {
                return int_text(e->text());
            } catch (const std::exception&) {
                throw platform::app_error(std::string(label) + smsg(11, "Input error, check again please!"));
            }
        };
        int32_t v83[2] = {0, 0};
        if (p583) {
            v83[0] = parse("P5-83:", edP583);
            v83[1] = parse("P5-84:", edP584);
        }
        // Braced initialisers run left to right, so with several bad inputs the first one in
        // parameter order is reported.
        const int32_t v85[3] = {parse("P5-85:", edP585), parse("P5-86:", edP586), parse("P5-87:", edP587)};
        const int32_t v90[2] = {parse("P5-90:", edP590), parse("P5-91:", edP591)};
        // Each value within its parameter's range when the data set knows the parameter
        // (32 bits otherwise, which the reading already holds), before anything is written.
        const std::pair<int, int32_t> ranged[] = {{85, v85[0]}, {86, v85[1]}, {87, v85[2]}, {90, v90[0]}, {91, v90[1]}};
        for (const auto& [index, value] : ranged)
            if (!pDevice->PARA_Check_Value_In_Range_Sync_DS(a, 5, index, value))
                throw platform::app_error("P5-" + std::to_string(index) + ": " + std::to_string(value) +
                                          " is out of the parameter's range!");
        double p519 = 0;
        try {
            p519 = MyStrToFloat(edP519->text().toStdString());
        } catch (const std::exception&) {
            throw platform::app_error(std::string("P5-19:") + smsg(11, "Input error, check again please!"));
        }
        if (!Supported()) throw platform::app_error(unsupported_text());
        // A non-zero low nibble of P5-88 means the E-CAM is engaged, and its parameters are not
        // changed in that state.
        if (Read_P(a, 5, 88, "Wrtie CAM : Read CAM Parameter P5-88 failed! ") & 0xF)
            throw platform::app_error("E-CAM is ON! Please turn it off, and then download again!");
        // P5-19's conversion is settled before the first write: a scale that does not fit
        // is refused with nothing written; a read-only or unreadable configuration skips it.
        uint16_t cfg[16] = {};
        const bool cfg_ok = pDevice->CMD_read_para_config(a, 5, 19, 16, cfg);
        int32_t raw = 0;
        bool read_only = false;
        bool write_519 = false;
        if (cfg_ok) {
            // Three outcomes: the scale converts and raw is written, the parameter is read-only
            // and is skipped, or the scale does not fit and the whole step is refused. An
            // unreadable configuration never gets here and leaves write_519 false.
            write_519 = ECAM_P519_To_Raw(p519, cfg, pDevice->Cfg_Fmt_Ver, raw, read_only);
            if (!write_519 && !read_only) throw platform::app_error("P5-19: the scale does not fit the parameter!");
        }
        if (p583) Write_P(a, 5, 83, 2, v83, "Wrtie P5-83~P5-84 failed! ");
        Write_P(a, 5, 85, 3, v85, "Wrtie P5-85~P5-87 failed! ");
        Write_P(a, 5, 90, 2, v90, "Wrtie P5-90~P5-91 failed! ");
        if (write_519) Write_P(a, 5, 19, 1, &raw, "Wrtie P5-19 failed! ");
        std::string ok = smsg(19, "Download OK!");
        if (!write_519) ok += "\nP5-19 was not written (its configuration is read-only or could not be read).";
        MyShowMessage(ok, "");
    } catch (const std::exception& e) {
        MyShowMessage(smsg(20, "Download Failed!") + " : \n" + e.what(), "");
    }
}

// Step 3 writes the engage settings: P5-88, plus P5-89 and P5-92 where the chosen options use
// them. The inner try adds a hint to check the inputs, and the outer one shows the message.
void TECAM_F::bbDownloadStep3Click()
{
    const int a = Current_Axis();
    try {
        if (!Supported()) throw platform::app_error(unsupported_text());
        const int32_t word = Read_P(a, 5, 88, smsg(22, "Read CAM Parameter P5-88 failed!") + ": ");
        if (word & 0xF) throw platform::app_error(smsg(23, "E-CAM command now is ON!"));
        try {
            // Every value is read before the first write.
            const bool u2 = cbP588_U_2->isChecked();
            // P5-92 is needed only when the second option group is ticked and its button with id 1
            // is chosen. Inputs that are not needed are not even parsed, so leftover text in them
            // cannot block the download.
            const bool lead = u2 && rgP588_U2->checkedId() == 1;
            const int32_t p589 = u2 ? int_text(edP589->text()) : 0;
            const int32_t p592 = lead ? int_text(edP592V->text()) : 0;
            const int32_t p588 = Engage_Word();
            Write_P(a, 5, 88, 1, &p588, "Wrtie P5-88 failed! ");
            if (u2) Write_P(a, 5, 89, 1, &p589, "Wrtie P5-89 failed! ");
            if (lead) Write_P(a, 5, 92, 1, &p592, "Wrtie P5-92 failed! ");
        } catch (const std::exception& e) {
            throw platform::app_error(std::string("Please cheack step 3 input value again! \n") + e.what());
        }
        MyShowMessage(smsg(19, "Download OK!"), "");
    } catch (const std::exception& e) {
        MyShowMessage(smsg(20, "Download Failed!") + " : \n" + e.what(), "");
    }
}

// Starts the burn and returns without waiting; Timer2Timer follows it to the end. The user is
// asked before the servo state is read and before the burn command goes out.
void TECAM_F::bbBurnToROMClick()
{
    try {
        Go_On_Line();
        if (pDevice->Is_GainControl_Panel_Open())
            throw platform::app_error(
                IniCfg::Get_Msg("MonState_F", 35, "The Control Panel in Auto Gain Tuning is OPEN! Please close it first!"));
        if (prompt().message_box(this, QMessageBox::Question, App_Title(), msg(28, "Burn table data?"),
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        if (!Supported()) throw platform::app_error(unsupported_text());
        // P0-46 and P2-08 have no axis part: one servo state, also on a three-axis drive.
        if (Read_P(0, 0, 46, "Check if Servo ON failed! ") & 2)
            throw platform::app_error(IniCfg::Get_Msg("ParaList_F", 101, "Servo is ON now! Please set Servo off!"));
        if (!pDevice->CMD_Enable_Data_Array_Burn_Action())
            throw platform::app_error("Wrtie P2-08 failed! \n" + pDevice->Get_Last_Error());
        nBurnTimeout_Start = nBurnStartTick = platform::tick_count();
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        // Cleared before the timer starts, because a flag left from an earlier burn would make the
        // first tick report success.
        bBurnDone = false;
        Timer2->Set_Enabled(true);
    } catch (const std::exception& e) {
        MyShowMessage(smsg(27, "Burn E-CAM table Failed!") + " : \n" + e.what(), "");
    }
}

// Each tick either closes the burn, on success or timeout, or advances the bar and polls the
// drive. The poll only sets bBurnDone; the tick after it shows the result.
void TECAM_F::Timer2Timer()
{
    static std::atomic<bool> running{false};
    // A tick that arrives while another is still being handled returns at once. The flag is
    // static, so it is shared by all windows of this class, and it must be released on every path
    // that gets past this line.
    if (running.exchange(true)) return;
    try {
        const uint32_t now = platform::tick_count();
        if (now - nBurnTimeout_Start >= 15000 || bBurnDone) {
            ProgressBar1->setValue(ProgressBar1->maximum());
            // Stopped before the message is shown, so no further tick finds the burn finished and
            // reports it again.
            Timer2->Set_Enabled(false);
            ProgressBar1->hide();
            setEnabled(true);
            MyShowMessage(bBurnDone ? smsg(26, "Burn E-CAM table OK!") : smsg(27, "Burn E-CAM table Failed!") + " Time out=1", "");
        } else {
            // The window stays disabled during the burn, which keeps the user from starting
            // another download meanwhile. The closing branch enables it again.
            setEnabled(false);
            int v = ProgressBar1->value() + 6;
            // Starting from 0 the bar climbs by 6 to 84; the next step would give 90 and is set to
            // 85, where it then stays until the burn ends.
            if (v > 88) v = 85;
            ProgressBar1->setValue(v);
            if (now - nBurnStartTick > 4999) {
                uint16_t w[2] = {0, 0};
                // Address 0x0210 is P2-08, and a low word of 999 marks the burn as finished.
                // Polling starts only after 4999 ticks. A failed read is just logged, and the next
                // tick tries again until the timeout.
                if (!pDevice->CMD_Read_By_Addr(0, 0x0210, 2, w))
                    ErrMsg::Log_Trace("Read Burn EEPROM result failed! : \n" + pDevice->Get_Last_Error());
                else if (w[0] == 999)
                    bBurnDone = true;
            }
        }
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(e.what());
    }
    running = false;
}

// Switches by reading P5-88, changing it and writing it back, so the engage settings in the middle
// bits survive. It shows no message itself: on failure the text goes to strErrMsg and false is
// returned.
bool TECAM_F::Set_ECAM_On(bool on)
{
    try {
        if (!Supported()) throw platform::app_error(IniCfg::Get_Msg("IniCfg::LoadMessage", 2, "The Servo Drive connected is NOT a Vadoz-Tav!"));
        const int a = Current_Axis();
        uint32_t w = uint32_t(Read_P(a, 5, 88, smsg(22, "Read E-CAM Parameter P5-88 failed!") + ": "));
        // Clears the lowest and the highest nibble and then sets bit 0 when switching on:
        // 0x20011230 becomes 0x00011231.
        w = (w & ~0xF000000Fu) | (on ? 1u : 0u);
        const int32_t v = int32_t(w);
        Write_P(a, 5, 88, 1, &v, "Wrtie E-CAM ON failed! ");
        // The flag is flipped, not set from the argument, so a caller must pass the opposite of
        // bEcamOn, as the button handler does. A failed write throws before this point and leaves
        // flag and button as they were.
        bEcamOn = !bEcamOn;
        Show_ECAM_Switch(bEcamOn);
        return true;
    } catch (const std::exception& e) {
        strErrMsg = e.what();
        return false;
    }
}

void TECAM_F::bbECAM_ON_OFFClick()
{
    if (!Set_ECAM_On(!bEcamOn)) MyShowMessage(smsg(18, "Set E-CAM ON Failed!"), strErrMsg);
}

// The caption names what the next click will do, while the icon shows the present state.
void TECAM_F::Show_ECAM_Switch(bool on)
{
    bbECAM_ON_OFF->setText(on ? msg(25, "Stop E-CAM") : msg(24, "Start E-CAM"));
    bbECAM_ON_OFF->setIcon(QIcon(QString::fromStdString(platform::AppPaths::program_dir().string()) +
                                 (on ? "/icons/on_16x16.bmp" : "/icons/off_16x16.bmp")));
}
