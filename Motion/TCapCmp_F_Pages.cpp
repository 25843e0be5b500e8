// The capture, second capture and compare pages of the capture/compare window: what they
// show, switching the functions on and off, the on-line mode with its 200 ms refresh of
// the settings, and the commands that read and write the settings and the compare values.
// A command that writes several parameters checks every typed value first and writes
// nothing when one is refused.
#include "Motion/TCapCmp_F.h"

#include "Communication/BASE_COMM.h"
#include "Motion/Capcmp_ds.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_APP.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>

namespace {
const char* const SECTION = "CapCmp_F";
std::string msg(int id, const char* def) { return IniCfg::Get_Msg(SECTION, id, def); }

// The text as a 32-bit integer, or the conversion error.
int32_t to_int(const QString& text, bool trim = true)
{
    // With trim false a leading blank stays in the text and is refused below; the compare grid is
    // read that way, the page fields with blanks cut off.
    const QString t = trim ? text.trimmed() : text;
    bool ok = false;
    // The base is fixed at 10 because the grids show values padded with zeros: "0000000100" must
    // read back as 100, not as an octal number.
    const qlonglong v = t.toLongLong(&ok, 10);
    // The range is tested on the 64-bit value before the cast, so 2147483648 is refused instead of
    // wrapping to a negative number. The empty test has to stand before front(), which needs at
    // least one character.
    if (!ok || t.isEmpty() || t.front().isSpace() || v < INT32_MIN || v > INT32_MAX)
        throw platform::app_error("'" + text.toStdString() + "' is not a valid integer value");
    return int32_t(v);
}

std::string fmt(const char* f, int v)
{
    char b[32];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

void set_cell(QTableWidget* g, int row, int col, const std::string& text)
{
    // Callers may pass a row computed from a start address, so negative rows and rows past the end
    // are dropped here and need no check of their own.
    if (row < 0 || row >= g->rowCount()) return;   // beyond the grid's last row: not shown
    auto* it = g->item(row, col);
    // A cell has no item until one is set. The table owns the item from then on, so later calls
    // only change its text.
    if (!it) g->setItem(row, col, it = new QTableWidgetItem);
    it->setText(QString::fromStdString(text));
}

void fill_grid(QTableWidget* grid, QTableWidget* data, const std::vector<int32_t>& values, int32_t start)
{
    // Items of the rows that remain survive the resize and are reused by set_cell, so a refresh
    // does not rebuild the whole grid.
    grid->setRowCount(int(values.size()));
    for (int r = 0; r < int(values.size()); ++r) {
        const std::string v = fmt("%010d", values[size_t(r)]);
        // Column 0 is the address in the shared data array and column 1 the position within this
        // run: with start 100 the first row reads "[100]" and "000".
        set_cell(grid, r, 0, fmt("[%03d]", r + start));
        set_cell(grid, r, 1, fmt("%03d", r));
        set_cell(grid, r, 2, v);
        // Address and position are made read-only, while the value in column 2 stays editable,
        // since the compare page takes the values to download from there.
        if (auto* a = grid->item(r, 0)) a->setFlags(a->flags() & ~Qt::ItemIsEditable);
        if (auto* b = grid->item(r, 1)) b->setFlags(b->flags() & ~Qt::ItemIsEditable);
        // Row 0 of the combined grid holds no array element, so address n sits in row n + 1: start
        // 100 and r 0 go to row 101. A run reaching past the grid is cut off by set_cell.
        set_cell(data, r + start + 1, 1, v);
    }
}
// The three page fields, the option bits X1..X3 and the Y and Z nibbles of
// the options word sit alike on the capture, second capture and compare pages.
void show_pars(const int32_t* p, QLineEdit* e0, QLineEdit* e1, QLineEdit* e2,
               QCheckBox* x1, QCheckBox* x2, QCheckBox* x3, CapCmp_Radio_Group& y, CapCmp_Radio_Group& z)
{
    e0->setText(QString::number(p[0]));
    e1->setText(QString::number(p[1]));
    e2->setText(QString::number(p[2]));
    // Bit 0 is left out because it is the enable bit, which Show_Cap_State presents. Example: the
    // word 0x1326 has low nibble 6, so X1 and X2 are ticked and X3 is not, with Y 2 and Z 3; the 1
    // above them is shown by the caller.
    x1->setChecked(p[3] & 2);
    x2->setChecked(p[3] & 4);
    x3->setChecked(p[3] & 8);
    y.set_index((p[3] >> 4) & 0xF);
    z.set_index((p[3] >> 8) & 0xF);
}

} // namespace

int TCapCmp_F::Cap_Axis() const { return tcCAPAxis->currentIndex(); }
int TCapCmp_F::Cap2_Axis() const { return tcCAPAxis_B->currentIndex(); }
int TCapCmp_F::Cmp_Axis() const { return tcCMPAxis->currentIndex(); }

void TCapCmp_F::Show_Cap_State(bool on, QPushButton* button, QLabel* status, QCheckBox* online, const char* head)
{
    button->setProperty("glyph", on ? "icons/on_16x16.bmp" : "icons/off_16x16.bmp");
    status->setText(QString::fromStdString(head + (on ? msg(15, "Enabled") : msg(16, "Disabled"))));
    // The timer passes null here to redraw the button and the label without touching the on-line
    // box. With a box given, showing an enabled function also turns its on-line mode on, and
    // showing a disabled one turns it off.
    if (online) online->setChecked(on);   // a change acts as a click of the box
}

// ---------------- show ----------------
bool TCapCmp_F::ShowCAP(int flags)
{
    // In flags, 1 fills the setting fields and 2 fills the value grids; the enable state, the
    // value count and the E-CAM fields are refreshed on every call. Failure is not thrown on but
    // returned as false with the text in Last_Msg_Text, so the caller decides whether to report
    // it.
    try {
        const int a = Cap_Axis();
        if (a < 0 || a >= pWorker->nAxis) throw platform::app_error("The axis is not held!");
        const int32_t* p = pWorker->Cap1Para[a];
        if (flags & 1) {
            show_pars(p, edP5_36, edP5_37, edP5_38, cbP539X1, cbP539X2, cbP539X3, rgP539Y, rgP539Z);
            edP539U->setText(QString::number((p[3] >> 12) & 0xF));
            edP5_76->setText(QString::number(pWorker->Cap1P5_76[a]));
            Mark_Start_Address(edP5_36);
            Mark_Start_Address(edP5_76);
        }
        Show_Cap_State(p[3] & 1, bbCAPon, stCapStatus, cbCAPonline, "CAP ");
        stP538->setText(QString::number(pWorker->nCapDataArraySize[a]));
        // The held start address p[0] places the values in the combined grid, so it must be up to
        // date in the worker before the grid is redrawn.
        if (flags & 2) fill_grid(sgCAP, sgDataAry, pWorker->pCap1Array[a], p[0]);
        edPP581->setText(QString::number(pWorker->EcamPara[a][0]));
        edPP582->setText(QString::number(pWorker->EcamPara[a][1]));
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string("ShowCAP() Error! ") + e.what();
        return false;
    }
}

bool TCapCmp_F::ShowCAP_B(int flags)
{
    try {
        const int page = pcPage->indexOf(tbsCAP_2);
        // A drive without the second capture function is not an error: the page is hidden, the
        // window moves to the first page if this one was open, and the result is true.
        if (!pWorker->Is_Exist_CAP2()) {
            pcPage->setTabVisible(page, false);
            if (pcPage->currentIndex() == page) pcPage->setCurrentIndex(0);
            return true;
        }
        pcPage->setTabVisible(page, true);
        const int a = Cap2_Axis();
        if (a < 0 || a >= pWorker->nAxis) throw platform::app_error("The axis is not held!");
        const int32_t* p = pWorker->Cap2Para[a];
        if (flags & 1) {
            show_pars(p, edP5_107, edP5_108, edP5_109, cbP5110X1, cbP5110X2, cbP5110X3, rgP5110Y, rgP5110Z);
            edP5110U->setText(QString::number((p[3] >> 12) & 0xF));
            edP5_111->setText(QString::number(pWorker->Cap2P5_111[a]));
            Mark_Start_Address(edP5_107);
            Mark_Start_Address(edP5_111);
        }
        Show_Cap_State(p[3] & 1, bbCAPon_B, stCapStatus_B, cbCAPonline_B, "CAP#2 ");
        stP5109->setText(QString::number(pWorker->nCap2DataArraySize[a]));
        if (flags & 2) fill_grid(sgCAP_B, sgDataAry, pWorker->pCap2Array[a], p[0]);
        // The first capture page fills these same two E-CAM fields, so of the two methods the one
        // that ran last decides which axis they show.
        edPP581->setText(QString::number(pWorker->EcamPara[a][0]));
        edPP582->setText(QString::number(pWorker->EcamPara[a][1]));
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string("ShowCAP_B() Error! ") + e.what();
        return false;
    }
}

bool TCapCmp_F::ShowCMP(int flags)
{
    try {
        const int a = Cmp_Axis();
        if (a < 0 || a >= pWorker->nAxis) throw platform::app_error("The axis is not held!");
        const int32_t* p = pWorker->CmpPara[a];
        if (flags & 1) {
            show_pars(p, edP5_56, edP5_57, edP5_58, cbP559X1, cbP559X2, cbP559X3, rgP559Y, rgP559Z);
            // Any non-zero U nibble ticks the box. The write command puts a plain 1 there.
            cbP559U1->setChecked((p[3] >> 12) & 0xF);
            // The top field is 12 bits wide, from bit 16 up, which matches the 1 to 4095 accepted
            // when the settings are written.
            edP559CBA->setText(QString::number((p[3] >> 16) & 0xFFF));
            Mark_Start_Address(edP5_56);
        }
        Show_Cap_State(p[3] & 1, bbCMPon, stCmpStatus, cbCMPonline, "CMP ");
        stP558->setText(QString::number(pWorker->nCmpDataArraySize[a]));
        if (flags & 2) fill_grid(sgCMP, sgDataAry, pWorker->pCmpArray[a], p[0]);
        return true;
    } catch (const std::exception&) {
        ErrMsg::Last_Msg_Text = std::string("ShowCMP() Error!");
        return false;
    }
}

bool TCapCmp_F::ShowDataArray(bool fields)
{
    try {
        const std::vector<int32_t>& v = pWorker->pDataArray;
        const int a = tcAxis->currentIndex();
        if (a < 0 || a >= pWorker->nAxis) throw platform::app_error("The axis is not held!");
        edPP510->setText(QString::number(pWorker->MainPara[a][0]));
        edPP511->setText(QString::number(pWorker->MainPara[a][1]));
        edPP512->setText(QString::number(pWorker->MainPara[a][2]));
        edPP513->setText(QString::number(pWorker->MainPara[a][3]));
        // Without fields only the four main values and the grid are refreshed, which leaves the
        // start and count boxes of the three functions as they are.
        if (fields) {
            edPP536->setText(QString::number(pWorker->Cap1Para[a][0]));
            edPP538->setText(QString::number(pWorker->Cap1Para[a][2]));
            edPP556->setText(QString::number(pWorker->CmpPara[a][0]));
            edPP558->setText(QString::number(pWorker->CmpPara[a][2]));
            edPP5107->setText(QString::number(pWorker->Cap2Para[a][0]));
            edPP5109->setText(QString::number(pWorker->Cap2Para[a][2]));
        }
        sgDataAry->setColumnWidth(0, 40);
        sgDataAry->setColumnWidth(1, 80);
        sgDataAry->setColumnWidth(2, 80);
        sgDataAry->setColumnWidth(3, 60);
        // One row more than there are elements, because element i is shown in row i + 1.
        sgDataAry->setRowCount(int(v.size()) + 1);
        for (int i = 0; i < int(v.size()); ++i) {
            set_cell(sgDataAry, i + 1, 0, fmt("[%03d]", i));
            set_cell(sgDataAry, i + 1, 1, fmt("%010d", v[size_t(i)]));
            char hex[16];
            // The cast shows the bit pattern of a negative value: -1 becomes 0xFFFFFFFF. That is
            // ten characters and the terminator, which fits the buffer.
            std::snprintf(hex, sizeof hex, "0x%08X", unsigned(v[size_t(i)]));
            set_cell(sgDataAry, i + 1, 2, hex);
            // Address, hexadecimal and overlap cells are read-only; column 1 alone is left
            // editable. The loop also creates the column 3 items, which have no text yet.
            for (int c : {0, 2, 3}) {
                if (!sgDataAry->item(i + 1, c)) sgDataAry->setItem(i + 1, c, new QTableWidgetItem);
                QTableWidgetItem* it = sgDataAry->item(i + 1, c);
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            }
        }
        // This must follow the loop, as Mark_Overlaps skips rows that have no item in column 3.
        Mark_Overlaps();
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string("ShowDataArray() Error! at [0] :\n") + e.what();
        return false;
    }
}

// Returns a bit set of the runs that cover the address: 1 capture, 2 compare, 4 E-CAM. Each run is
// taken for the axis chosen on its own tab, and an axis that is not held contributes nothing.
int TCapCmp_F::Array_Run_Mark(int address) const
{
    auto in = [address](int32_t start, int32_t count) {
        // The end is exclusive: start 100 with count 50 covers 100 to 149, and a count of zero
        // covers nothing. The sum is made in 64 bits so that a large start cannot overflow.
        return int64_t(address) >= start && int64_t(address) < int64_t(start) + count;
    };
    int mark = 0;
    const int ca = Cap_Axis(), ma = Cmp_Axis(), ea = tcAxis->currentIndex();
    if (ca >= 0 && ca < pWorker->nAxis && in(pWorker->Cap1Para[ca][0], pWorker->Cap1Para[ca][2])) mark |= 1;
    if (ma >= 0 && ma < pWorker->nAxis && in(pWorker->CmpPara[ma][0], pWorker->CmpPara[ma][2])) mark |= 2;
    if (ea >= 0 && ea < pWorker->nAxis && in(pWorker->EcamPara[ea][0], pWorker->EcamPara[ea][1])) mark |= 4;
    return mark;
}

void TCapCmp_F::Mark_Overlaps()
{
    const QString overlap = QString::fromStdString(msg(33, "Overlap!"));
    for (int r = 1; r < sgDataAry->rowCount(); ++r) {
        const int m = Array_Run_Mark(r - 1);
        // True when at least two bits are set: 3, 5, 6 and 7. The values 1, 2 and 4 are a single
        // run and 0 is none.
        const bool two = m == 3 || m >= 5;
        if (QTableWidgetItem* it = sgDataAry->item(r, 3)) it->setText(two ? overlap : QString());
    }
    sgDataAry->viewport()->update();
}

// Compares the capture, compare and E-CAM runs of one axis and shows a warning listing every
// conflict found. Overlap does not make it fail: the result is true whenever the check could be
// carried out, and false only for a bad axis or an unreadable start address.
bool TCapCmp_F::Check_Array_Overlap(int a)
{
    try {
        if (a < 0 || a >= pWorker->nAxis) throw platform::app_error("The axis is not held!");
        // The capture and compare starts come from the typed fields, while the lengths and the
        // E-CAM run come from the worker. 64-bit values keep the sums of start and length below
        // from overflowing.
        const int64_t A = to_int(edP5_36->text()), C = to_int(edP5_56->text());
        const int64_t La = pWorker->nCapDataArraySize[a], Lc = pWorker->nCmpDataArraySize[a];
        const int64_t E = pWorker->EcamPara[a][0], Le = pWorker->EcamPara[a][1];
        const int64_t N = pWorker->nMain_DataArray_Size;
        std::string text;
        bool ecam = false;
        auto add = [&](const std::string& t) { text += t + "\n"; };
        if (C == A) add(msg(20, "The start address of data array for Capture and Compare are the same!"));
        if (E == A) add(msg(21, "The start address of data array for Capture and E-CAM are the same!"));
        if (E == C) add(msg(22, "The start address of data array for Compare and E-CAM are the same!"));
        auto t23 = [&](bool hit) {
            if (hit) add(msg(23, "The range of data array for Capture and Compare are overlapped! "));
        };
        auto t24 = [&](bool hit) {
            if (hit) {
                add(msg(24, "The range of data array for Capture and E-CAM are overlapped! "));
                ecam = true;
            }
        };
        auto t25 = [&](bool hit) {
            if (hit) {
                add(msg(25, "The range of data array for E-CAM and Compare are overlapped!"));
                ecam = true;
            }
        };
        // The branches tell apart the possible orders of the three starts. In each one a pair
        // overlaps when the later start lies before the end of the earlier run: with C 100, Lc 50
        // and A 120, 120 < 150 reports capture and compare. With the order fixed, one comparison
        // per pair is enough.
        if (C < A && E < A && E < C) {
            t25(C < E + Le);
            t24(A < E + Le);
            t23(A < C + Lc);
        } else if (C < A && E < A) {
            t25(E < C + Lc);
            t23(A < C + Lc);
            t24(A < E + Le);
        } else if (C < A) {
            t23(A < C + Lc);
            t25(E < C + Lc);
            t24(E < A + La);
        } else if (E < C && A < E) {
            t24(E < A + La);
            t23(C < A + La);
            t25(C < E + Le);
        } else if (E < C) {
            t24(A < E + Le);
            t25(C < E + Le);
            t23(C < A + La);
        } else {
            t23(C < A + La);
            t24(E < A + La);
            t25(E < C + Lc);
        }
        const std::string size_text = " (" + msg(30, "The data array size:") + std::to_string(N) + ")\n";
        // The last valid address is N - 1, so a run may end exactly at N: with N 800, start 700
        // and 100 values fit, while start 701 is reported.
        if (A + La > N) text += msg(28, "The start address with amount of Capture exceeds data array range!") + size_text;
        if (C + Lc > N) text += msg(29, "The start address with amount of Compare exceeds data array range!") + size_text;
        if (!text.empty()) {
            std::string head = msg(19, "Warning : ") + "\n";
            // The E-CAM start and length are added only when an E-CAM range overlaps, so that the
            // user sees the numbers behind the warning.
            if (ecam)
                head += msg(26, "The start address of E-CAM data array(P5-81)=") + std::to_string(E) + ", " +
                        msg(27, "E-CAM area number(P5-82)=") + std::to_string(Le) + "\n";
            Show_Info(2, true, head + text);
        }
        return true;
    } catch (const std::exception& e) {
        Show_Info(2, e.what());
        return false;
    }
}

void TCapCmp_F::stP538Click()
{
    const int a = Cap_Axis();
    if (a >= 0 && a < pWorker->nAxis) stP538->setText(QString::number(pWorker->nCapDataArraySize[a]));
}

void TCapCmp_F::stP558Click()
{
    const int a = Cmp_Axis();
    if (a >= 0 && a < pWorker->nAxis) stP558->setText(QString::number(pWorker->nCmpDataArraySize[a]));
}

// ---------------- single parameters ----------------
bool TCapCmp_F::Write_Para_Text(int axis, int group, int index, const std::string& text)
{
    char name[24];
    std::snprintf(name, sizeof name, "P%d-%02d", group, index);
    const int32_t v = to_int(QString::fromStdString(text));
    // A refused write leaves by exception, so reaching the return means the drive took the value.
    // A caller that writes several parameters stops at the first failure, with the earlier ones
    // already in the drive.
    if (!pDev->CMD_write_para(pWorker->Axis_Ref(axis), group, index, v)) throw platform::app_error(pDev->Get_Last_Error());
    const std::string ok = std::string(name) + msg(10, "Download OK!");
    // The write commands collect this text for their report right after each call, before another
    // message replaces it.
    ErrMsg::Last_Msg_Text = ok;
    Show_Info(1, ok);
    return true;
}

bool TCapCmp_F::Pause_Upgrade_Timer()
{
    // Remembers whether the refresh was running, so that callers restart it only in that case.
    // Pausing again before the restart would record false and leave the refresh stopped.
    bResumeUpgrade = tmrUpgrade->isActive();
    tmrUpgrade->stop();
    return true;
}

// ---------------- enable ----------------
namespace {
// Reads the set-up word, inverts its enable bit and writes it; the worker takes the new
// word only once the drive has accepted it.
bool toggle_enable(DEVICE_APP& d, int axis, int index, int32_t& held)
{
    // The word is read afresh instead of taken from the held copy, so only the enable bit changes
    // and the option bits keep what the drive has: 0x0021 becomes 0x0020 and the result is false.
    // Options altered on the page but not yet written are not sent.
    int32_t v = 0;
    if (!d.CMD_read_para(axis, 5, index, v)) throw platform::app_error(d.Get_Last_Error());
    v ^= 1;
    if (!d.CMD_write_para(axis, 5, index, v)) throw platform::app_error(d.Get_Last_Error());
    held = v;
    return (v & 1) != 0;
}
} // namespace

void TCapCmp_F::bbCAPonClick()
{
    try {
        Go_On_Line();
        if (!Is_On_Line())
            throw platform::app_error(IniCfg::Get_Global_Value_Text(103, "Connecting Device Failed!") + "\n\n" +
                                      ErrMsg::Last_Msg_Text.get_own());
        const int a = Cap_Axis();
        if (a < 0 || a >= pWorker->nAxis) throw platform::app_error("The axis is not held!");
        const bool on = toggle_enable(*pDev, pWorker->Axis_Ref(a), 39, pWorker->Cap1Para[a][3]);
        if (on) {
            // This has to be decided before Show_Cap_State ticks the box, or the box would always
            // be found ticked. The 2 records that switching on the function also started the
            // on-line mode, which the timer uses to end it again.
            if (!cbCAPonline->isChecked()) nCapAutoOnline = 2;
        } else {
            nCapAutoOnline = 0;
        }
        Show_Cap_State(on, bbCAPon, stCapStatus, cbCAPonline, "CAP ");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TCapCmp_F::bbCMPonClick()
{
    try {
        Go_On_Line();
        if (!Is_On_Line())
            throw platform::app_error(IniCfg::Get_Global_Value_Text(103, "Connecting Device Failed!") + "\n\n" +
                                      ErrMsg::Last_Msg_Text.get_own());
        const int a = Cmp_Axis();
        if (a < 0 || a >= pWorker->nAxis) throw platform::app_error("The axis is not held!");
        // The same toggle as on the capture page, applied to the compare set-up word P5-59 and its
        // held copy.
        const bool on = toggle_enable(*pDev, pWorker->Axis_Ref(a), 59, pWorker->CmpPara[a][3]);
        if (on) {
            if (!cbCMPonline->isChecked()) nCmpAutoOnline = 2;
        } else {
            nCmpAutoOnline = 0;
        }
        Show_Cap_State(on, bbCMPon, stCmpStatus, cbCMPonline, "CMP ");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// ---------------- on-line mode ----------------
void TCapCmp_F::Lock_Page_Controls()
{
    // While a page is on-line each tick writes the drive's settings into its fields and would
    // overwrite typed text, so the fields and the read and write buttons are disabled until the
    // box is cleared.
    const bool cap = !cbCAPonline->isChecked(), cap2 = !cbCAPonline_B->isChecked(), cmp = !cbCMPonline->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{bbReadCAP, bbWriteCAP, edP5_36, edP5_37, edP5_38, gbP539X,
                                                      rgP539Y.box, rgP539Z.box, edP539U})
        w->setEnabled(cap);
    for (QWidget* w : std::initializer_list<QWidget*>{bbReadCAP_B, bbWriteCAP_B, edP5_107, edP5_108, edP5_109,
                                                      gbP5110X, rgP5110Y.box, rgP5110Z.box, edP5110U})
        w->setEnabled(cap2);
    for (QWidget* w : std::initializer_list<QWidget*>{bbReadCMP, bbWriteCMP, edP5_56, edP5_57, edP5_58, gbP559X,
                                                      rgP559Y.box, rgP559Z.box, gbP559U, cbP559U1, edP559CBA})
        w->setEnabled(cmp);
}

void TCapCmp_F::cbCAPonlineClick()
{
    try {
        const bool any = cbCAPonline->isChecked() || cbCMPonline->isChecked() || cbCAPonline_B->isChecked();
        // All three on-line boxes share one timer. It is started only when idle, because starting
        // a running QTimer begins its interval again.
        if (any && !tmrUpgrade->isActive()) tmrUpgrade->start();
        if (!any) tmrUpgrade->stop();
        Lock_Page_Controls();
    } catch (const std::exception& e) {
        Show_Info(2, e.what());
    }
}

void TCapCmp_F::tmrUpgradeTimer()
{
    try {
        if (!pWorker) return;
        // A lost connection clears these boxes first, so the reads below are skipped in the same
        // tick.
        if (!Is_On_Line()) {
            cbCAPonline->setChecked(false);
            cbCMPonline->setChecked(false);
        }
        if (cbCAPonline->isChecked()) {
            // The prefix tells which read failed in this tick, "(1)" for capture and "(2)" for
            // compare. A failed capture read also skips the compare part, and the catch below does
            // not stop the timer itself.
            if (!pWorker->Read_CAP(1, false)) throw platform::app_error("(1)" + ErrMsg::Last_Msg_Text.get_own());
            if (!ShowCAP(1)) Show_Info(2, ErrMsg::Last_Msg_Text.get_own());
            const int a = Cap_Axis();
            const bool on = a >= 0 && a < pWorker->nAxis && (pWorker->Cap1Para[a][3] & 1);
            Show_Cap_State(on, bbCAPon, stCapStatus, nullptr, "CAP ");
            // The drive reports the function as off after it was switched on from here, so the
            // on-line mode started with it ends and the mark is cleared for the next time.
            if (!on && nCapAutoOnline == 2) {
                cbCAPonline->setChecked(false);
                nCapAutoOnline = 0;
            }
        }
        if (cbCMPonline->isChecked()) {
            if (!pWorker->Read_CMP(1, false)) throw platform::app_error("(2)" + ErrMsg::Last_Msg_Text.get_own());
            if (!ShowCMP(1)) Show_Info(2, ErrMsg::Last_Msg_Text.get_own());
            const int a = Cmp_Axis();
            const bool on = a >= 0 && a < pWorker->nAxis && (pWorker->CmpPara[a][3] & 1);
            Show_Cap_State(on, bbCMPon, stCmpStatus, nullptr, "CMP ");
            if (!on && nCmpAutoOnline == 2) {
                cbCMPonline->setChecked(false);
                nCmpAutoOnline = 0;
            }
        }
        if (!cbCAPonline->isChecked() && !cbCMPonline->isChecked()) tmrUpgrade->stop();
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Show_Info(2, e.what());
    }
}

// ---------------- read and refresh ----------------
void TCapCmp_F::bbRefeshCapAryClick()
{
    try {
        Go_On_Line();
        // The refresh timer is held off so that no tick starts a read of its own while the values
        // are being fetched.
        Pause_Upgrade_Timer();
        if (!pWorker->Read_CAP(3, false)) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        ShowCAP(3);
        if (bResumeUpgrade) tmrUpgrade->start();
        Show_Info(1, bbRefeshCapAry->text().toStdString() + " OK!");
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Show_Info(2, e.what());
    }
}

void TCapCmp_F::bbRefeshCmpAryClick()
{
    try {
        Go_On_Line();
        Pause_Upgrade_Timer();
        if (!pWorker->Read_CMP(3, false)) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        ShowCMP(3);
        if (bResumeUpgrade) tmrUpgrade->start();
        Show_Info(1, bbRefeshCmpAry->text().toStdString() + " OK!");
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Show_Info(2, e.what());
    }
}

void TCapCmp_F::bbReadCAPClick()
{
    try {
        Go_On_Line();
        if (!pWorker->Read_CAP(3, true)) throw platform::app_error("(1)" + ErrMsg::Last_Msg_Text.get_own());
        if (!ShowCAP(3)) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        Show_Info(1, "OK");
    } catch (const std::exception& e) {
        Show_Info(2, e.what());
    }
}

void TCapCmp_F::bbReadCMPClick()
{
    try {
        Go_On_Line();
        if (!pWorker->Read_CMP(3, true)) throw platform::app_error("(1)" + ErrMsg::Last_Msg_Text.get_own());
        if (!ShowCMP(3)) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        Show_Info(1, "OK!");
    } catch (const std::exception& e) {
        Show_Info(2, e.what());
    }
}

// ---------------- writes ----------------
void TCapCmp_F::bbWriteCAPClick()
{
    try {
        Go_On_Line();
        // Bit 0 of this word stands for capture support; the compare command tests bit 1.
        if (!(pDev->SW_CAPCMP_NODE & 1))
            throw platform::app_error("The connected device doesn't support the CAPTURE function!");
        const int a = Cap_Axis();
        if (a < 0 || a >= pWorker->nAxis) throw platform::app_error("The axis is not held!");
        // Every typed value is checked before the first write.
        const int32_t u = to_int(edP539U->text());
        // U occupies one nibble of the options word, so a larger value would spill into the bits
        // above it.
        if (u < 0 || u > 15) throw platform::app_error(stP539U->text().toStdString() + " " + msg(11, "Out of range!"));
        const int y = rgP539Y.index(), z = rgP539Z.index();
        if (pDev->P_5_39_Y_RESERVED && y == 1)
            throw platform::app_error(rgP539Y.box->title().toStdString() + " : " + rgP539Y.item_text(1).toStdString() +
                                      "  \n" + msg(52, "Don't set P5.039.Y=1!"));
        const int32_t p536 = to_int(edP5_36->text());
        const int32_t n = to_int(edP5_38->text());
        // Capture needs at least one value, whereas the compare command accepts a count of 0.
        if (n < 1) throw platform::app_error(lbP538->text().toStdString() + " " + msg(11, "Out of range!") + "  (1~800)");
        if (n > CCAPCMP_WORKER::kMaxValues)
            throw platform::app_error(lbP538->text().toStdString() + " " + msg(11, "Out of range!") + "  (1~" +
                                      std::to_string(CCAPCMP_WORKER::kMaxValues) + ")");
        // P5-37 is left out when Y is 3, and P5-76 is written only with X1 ticked. A value that
        // will not be written is not parsed either, so leftover text in its field cannot block the
        // command.
        const bool write37 = y != 3, write76 = cbP539X1->isChecked();
        const int32_t p537 = write37 ? to_int(edP5_37->text()) : 0;
        const int32_t p576 = write76 ? to_int(edP5_76->text()) : 0;
        // Packs the fields the way show_pars unpacks them: Y 2, Z 3 and U 1 give 32 + 768 + 4096 =
        // 4896, or 0x1320, plus the X bits. A negative group index counts as 0.
        const int32_t p539 = X_Option_Bits(cbP539X1, cbP539X2, cbP539X3) + std::max(y, 0) * 16 + std::max(z, 0) * 256 +
                             u * 4096;
        Check_Para_Range(a, 36, p536);
        Check_Para_Range(a, 38, n);
        Check_Para_Range(a, 39, p539);
        if (write37) Check_Para_Range(a, 37, p537);
        if (write76) Check_Para_Range(a, 76, p576);

        std::string report;
        auto line = [&] { report += ErrMsg::Last_Msg_Text.get_own() + "\n"; };
        Write_Para_Text(a, 5, 36, std::to_string(p536));
        // Each held value is changed only after its write was accepted, so if a later write fails
        // the worker still matches what this command has sent.
        pWorker->Cap1Para[a][0] = p536;
        line();
        Write_Para_Text(a, 5, 38, std::to_string(n));
        pWorker->Cap1Para[a][2] = n;
        stP538->setText(edP5_38->text());
        line();
        // The grid is rebuilt from the new start and count stored just above. Flag 2 alone is used
        // because flag 1 would put the held, older settings back over the typed fields.
        if (!pWorker->InitCAP1Ary(a, n) || !ShowCAP(2)) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        Write_Para_Text(a, 5, 39, std::to_string(p539));
        pWorker->Cap1Para[a][3] = p539;
        line();
        if (write37) {
            Write_Para_Text(a, 5, 37, std::to_string(p537));
            pWorker->Cap1Para[a][1] = p537;
            line();
        }
        if (write76) {
            Write_Para_Text(a, 5, 76, std::to_string(p576));
            pWorker->Cap1P5_76[a] = p576;
            line();
        }
        // Reads the settings and values back and redraws the page. It shows a message of its own,
        // which is why the collected report comes after it.
        bbRefeshCapAryClick();
        Show_Info(1, report);
        // Needs the new start and count in place, so it runs after the writes and the read-back;
        // the overlap column is then redrawn from the held values.
        Check_Array_Overlap(a);
        Mark_Overlaps();
        pWorker->Update_Para_Items();
    } catch (const std::exception& e) {
        Show_Info(2, e.what());
        MyShowMessage(e.what(), "");
    }
}

void TCapCmp_F::bbWriteCMPClick()
{
    try {
        Go_On_Line();
        if (!(pDev->SW_CAPCMP_NODE & 2)) throw platform::app_error("Don't support COMPARE!");
        const int a = Cmp_Axis();
        if (a < 0 || a >= pWorker->nAxis) throw platform::app_error("The axis is not held!");
        const int32_t p556 = to_int(edP5_56->text());
        const int32_t m = to_int(edP5_58->text());
        if (m < 0 || m > CCAPCMP_WORKER::kMaxValues) throw platform::app_error("P5-58 " + msg(11, "Out of range!"));
        const int32_t cba = to_int(edP559CBA->text());
        // The value fills the 12 bits from bit 16 up, which is where the limit of 4095 comes from;
        // 0 is refused as well.
        if (cba < 1 || cba > 4095)
            throw platform::app_error("P5-59 " + IniCfg::Get_Caption(SECTION, "cbCMP.Category1.Button3", "") + " " +
                                      msg(11, "Out of range!"));
        const int y = rgP559Y.index(), z = rgP559Z.index();
        // With Y 0 P5-57 is neither parsed, checked nor written.
        const bool write57 = y != 0;
        const int32_t p557 = write57 ? to_int(edP5_57->text()) : 0;
        // Example: Y 1, Z 2, U ticked and 100 in the top field give 16 + 512 + 4096 + 6553600 =
        // 6558224, or 0x641210, plus the X bits.
        const int32_t p559 = X_Option_Bits(cbP559X1, cbP559X2, cbP559X3) + std::max(y, 0) * 16 + std::max(z, 0) * 256 +
                             (cbP559U1->isChecked() ? 4096 : 0) + cba * 65536;
        Check_Para_Range(a, 56, p556);
        Check_Para_Range(a, 58, m);
        Check_Para_Range(a, 59, p559);
        if (write57) Check_Para_Range(a, 57, p557);

        std::string report;
        auto line = [&] { report += ErrMsg::Last_Msg_Text.get_own() + "\n"; };
        Write_Para_Text(a, 5, 56, std::to_string(p556));
        pWorker->CmpPara[a][0] = p556;
        line();
        Write_Para_Text(a, 5, 58, std::to_string(m));
        stP558->setText(edP5_58->text());
        line();
        pWorker->CmpPara[a][2] = m;
        // Unlike on the capture page, a failure here does not end the command: its message joins
        // the report and the remaining parameters are still written.
        if (!pWorker->InitCMP1Ary(a, m)) line();
        if (!ShowCMP(2)) line();
        Write_Para_Text(a, 5, 59, std::to_string(p559));
        pWorker->CmpPara[a][3] = p559;
        line();
        if (write57) {
            Write_Para_Text(a, 5, 57, std::to_string(p557));
            pWorker->CmpPara[a][1] = p557;
            line();
        }
        bbRefeshCmpAryClick();
        Show_Info(1, report);
        Check_Array_Overlap(a);
        Mark_Overlaps();
        pWorker->Update_Para_Items();
    } catch (const std::exception& e) {
        Show_Info(2, e.what());
    }
}

void TCapCmp_F::bbWriteCMParyClick()
{
    try {
        Go_On_Line();
        Show_Info(1, msg(31, "Downloading!  Please wait ....."));
        const int a = Cmp_Axis();
        if (a < 0 || a >= pWorker->nAxis) throw platform::app_error("The axis is not held!");
        int32_t s = 0;
        // Every cell is parsed before anything is sent to the drive. The rows ahead of a refused
        // one have by then been copied to the worker's array and the combined grid.
        try {
            s = to_int(edP5_56->text());
            for (int r = 0; r < pWorker->nCmpDataArraySize[a]; ++r) {
                const QTableWidgetItem* it = sgCMP->item(r, 2);
                // A cell without an item reads as empty text and is refused like any other bad
                // value.
                const int32_t v = to_int(it ? it->text() : QString(), false);
                pWorker->pCmpArray[a][size_t(r)] = v;
                set_cell(sgDataAry, s + r + 1, 1, std::to_string(v));
            }
        } catch (const platform::app_error&) {
            // A bad start address or cell ends in this one general message, replacing the
            // conversion text that quotes the value.
            throw platform::app_error(msg(18, "Compare Data Array Input Error!"));
        }
        // The values go to the start address typed in the field, the same one used above to place
        // them in the combined grid.
        if (!pWorker->Write_CMP_Array(a, s)) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        Show_Info(1, msg(10, "Write OK!"));
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string("bbWriteCMParyClick() Failed! \n") + e.what();
        Show_Info(2, ErrMsg::Last_Msg_Text.get_own());
    }
}
