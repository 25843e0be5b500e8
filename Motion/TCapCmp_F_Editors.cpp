// The mode-word editors of the capture/compare window (P5-39, P5-59, P5-110): every
// change of their controls keeps the device's parameter data set current; the pages'
// inputs taken into the worker when the user leaves an axis tab; the trigger PR lists;
// and "Create", which re-sizes the compare array to the typed count.
#include "Motion/TCapCmp_F.h"

#include "Motion/Capcmp_ds.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_APP.h"
#include "platform/Error.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTabBar>
#include <QTabWidget>

#include <cstdio>

namespace {
const char* const SECTION = "CapCmp_F";
std::string msg(int id, const char* def) { return IniCfg::Get_Msg(SECTION, id, def); }

// Differs from a plain conversion in what it throws: the message quotes the text as typed, so it
// can be shown to the user without further wording. Values outside 32 bits are refused just like
// letters or an empty text.
int32_t to_int(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        throw platform::app_error("'" + text.toStdString() + "' is not a valid integer value");
    return int32_t(v);
}
} // namespace

// Fills bits 1 to 3 of a mode word: the first and third box together give 2 + 8 = 10. Bit 0 stays
// clear, so callers can add the on/off bit separately without a carry.
int32_t TCapCmp_F::X_Option_Bits(const QCheckBox* x1, const QCheckBox* x2, const QCheckBox* x3)
{
    return (x1->isChecked() ? 2 : 0) + (x2->isChecked() ? 4 : 0) + (x3->isChecked() ? 8 : 0);
}

// Packs the controls into hexadecimal digits: X in the lowest, then Y, Z and U. X1 checked with Y
// = 2, Z = 1 and U = 3 gives 0x3122. A group without a choice counts as 0. U is not limited here,
// so UI_Get_CAP_Settings tests it for 0 to 15 before using the word.
int32_t TCapCmp_F::P539_From_Controls() const
{
    return X_Option_Bits(cbP539X1, cbP539X2, cbP539X3) + std::max(rgP539Y.index(), 0) * 16 +
           std::max(rgP539Z.index(), 0) * 256 + to_int(edP539U->text()) * 4096;
}
// Here U is a single check box on bit 12, and the typed number fills the upper half of the word:
// 100 becomes 0x00640000. The shift is done unsigned so that bits reaching the sign position are
// well defined.
int32_t TCapCmp_F::P559_From_Controls() const
{
    return X_Option_Bits(cbP559X1, cbP559X2, cbP559X3) + std::max(rgP559Y.index(), 0) * 16 +
           std::max(rgP559Z.index(), 0) * 256 + (cbP559U1->isChecked() ? 4096 : 0) +
           int32_t(uint32_t(to_int(edP559CBA->text())) << 16);
}
int32_t TCapCmp_F::P5110_From_Controls() const
{
    return X_Option_Bits(cbP5110X1, cbP5110X2, cbP5110X3) + std::max(rgP5110Y.index(), 0) * 16 +
           std::max(rgP5110Z.index(), 0) * 256 + to_int(edP5110U->text()) * 4096;
}

namespace {
// Sets the word in the device's parameter data set (the window's axis, modified); a data
// set without the parameter is said on the status line.
template <class Build>
void sync(TCapCmp_F& w, int index, Build build)
{
    // The word is built inside the try block, which is why the callers pass a function instead of
    // a finished value. A half-typed number then ends in a message box, and the data set keeps its
    // former word.
    try {
        const int32_t v = build();
        if (!w.pDev->PARA_Set_Value_Sync_DS(w.nDsAxis, 5, index, v, true)) w.Show_Info(2, w.pDev->Get_Last_Error());
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}
} // namespace

void TCapCmp_F::Sync_P539_To_DS() { sync(*this, 39, [this] { return P539_From_Controls(); }); }
void TCapCmp_F::Sync_P559_To_DS() { sync(*this, 59, [this] { return P559_From_Controls(); }); }
void TCapCmp_F::Sync_P5110_To_DS() { sync(*this, 110, [this] { return P5110_From_Controls(); }); }

// Only warns about the reserved choice. The selection stays and is still put into the data set.
void TCapCmp_F::rgP539YClick()
{
    if (pDev->P_5_39_Y_RESERVED && rgP539Y.index() == 1)
        MyShowMessage(rgP539Y.box->title().toStdString() + " : " + rgP539Y.item_text(1).toStdString() + "  \n" +
                          msg(52, "Don't set P5.039.Y=1, please!"),
                      "");
    Sync_P539_To_DS();
}

// Warns on one device code only and then stores the choice all the same. bbWriteCAP_BClick is
// stricter and throws for this combination before it writes anything.
void TCapCmp_F::rgP5110YClick()
{
    if (pDev->DevInf.Get_Dev01_Code() == 0x3000B && rgP5110Y.index() == 1)
        MyShowMessage(rgP5110Y.box->title().toStdString() + " : " + rgP5110Y.item_text(1).toStdString() + "  \n" +
                          msg(52, "Don't set P5.039.Y=1!"),
                      "");
    Sync_P5110_To_DS();
}

// Moves the inputs of the capture page into the worker's parameters for one axis. The label
// follows the field being read, so the catch block can name the one that failed, and the caller
// gets false with the text in Last_Msg_Text. Fields read before the failure keep their new values.
bool TCapCmp_F::UI_Get_CAP_Settings(int a)
{
    std::string label;
    try {
        if (a < 0 || a >= pWorker->nAxis) throw platform::app_error("The axis is not held!");
        int32_t* p = pWorker->Cap1Para[a];
        label = "P5-36";
        p[0] = to_int(edP5_36->text());
        pWorker->Cap1ParaMod[a][0] = true;
        label = "P5-37";
        p[1] = to_int(edP5_37->text());
        label = "P5-38";
        p[2] = to_int(edP5_38->text());
        label = "P5-39";
        const int32_t u = to_int(edP539U->text());
        if (u > 15 || u < 0)
            throw platform::app_error("P5-39 " + IniCfg::Get_Caption(SECTION, "cbCAP.Category0.Button3", "") + " " +
                                      msg(11, "Out of range!"));
        // The controls know nothing about bit 0, so it is carried over from the stored word: with
        // 0x3123 stored and 0x3122 from the controls, the result is 0x3123. Without this, leaving
        // the tab would clear the bit.
        p[3] = P539_From_Controls() + (p[3] & 1);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = label + ":" + e.what();
        return false;
    }
}

bool TCapCmp_F::UI_Get_CMP_Settings(int a)
{
    std::string label;
    try {
        if (a < 0 || a >= pWorker->nAxis) throw platform::app_error("The axis is not held!");
        int32_t* p = pWorker->CmpPara[a];
        label = "P5-56";
        p[0] = to_int(edP5_56->text());
        label = "P5-57";
        p[1] = to_int(edP5_57->text());
        label = "P5-58";
        p[2] = to_int(edP5_58->text());
        label = "P5-59";
        const int32_t cba = to_int(edP559CBA->text());
        // Zero is refused along with negative numbers, so 1 to 4095 remain. The upper limit also
        // keeps the shifted value at 0x0FFF0000 or below, clear of the sign bit.
        if (cba > 4095 || cba <= 0)
            throw platform::app_error("P5-59 " + IniCfg::Get_Caption(SECTION, "cbCMP.Category1.Button3", "") + " " +
                                      msg(11, "Out of range!"));
        p[3] = P559_From_Controls() + (p[3] & 1);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = label + ":" + e.what();
        return false;
    }
}

void TCapCmp_F::Fill_Trigger_PR_Lists()
{
    for (QComboBox* c : {cmbCaptureTriggerPR, cmbCaptureTriggerPR_B, cmbCompareTriggerPR}) {
        c->clear();
        // The upper limit is included, so a maximum of 99 gives 100 entries. Entry i is always
        // path i, which lets the code use a path number as a list index.
        for (int i = 0; i <= pDev->PR_Path_Max_Size; ++i) {
            char t[16];
            std::snprintf(t, sizeof t, "PR#%2d", i);
            c->addItem(t);
        }
        c->setEnabled(false);
    }
    // The choice can be made only after filling, since clear() drops the selection. Index 50
    // selects "PR#50" and index 45 selects "PR#45".
    cmbCaptureTriggerPR->setCurrentIndex(50);
    cmbCompareTriggerPR->setCurrentIndex(45);
    cmbCaptureTriggerPR_B->setCurrentIndex(50);
}

// Checks the typed count, stores it for the current axis, has the worker set up its compare arrays
// from the sizes of the held axes and shows the result. The size must be stored before InitCMPAry,
// which receives it through nCmpDataArraySize.
void TCapCmp_F::bbCMP_CreakeClick()
{
    try {
        const int a = Cmp_Axis();
        if (a < 0 || a >= pWorker->nAxis) throw platform::app_error("The axis is not held!");
        const int32_t n = to_int(edP5_58->text());
        if (n < 0 || n > CCAPCMP_WORKER::kMaxValues)
            throw platform::app_error("P5-58 " + msg(11, "Out of range!") + " (0~" +
                                      std::to_string(CCAPCMP_WORKER::kMaxValues) + ")");
        stP558->setText(edP5_58->text());
        pWorker->nCmpDataArraySize[a] = n;
        if (!pWorker->InitCMPAry(pWorker->nAxis, pWorker->nCmpDataArraySize))
            throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        if (!ShowCMP(2)) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
    } catch (const std::exception& e) {
        Show_Info(2, e.what());
    }
}

// ---------------- start-address edits ----------------
int TCapCmp_F::Start_Address_Index(const QLineEdit* e) const
{
    // Maps an edit to its P5 parameter number, with 0 for null or an edit not listed. edParaExit
    // and edParaKeyUp use the number without testing for 0, so they should be connected to the
    // listed edits only.
    if (!e) return 0;
    if (e == edP5_36) return 36;
    if (e == edP5_76) return 76;
    if (e == edP5_56) return 56;
    if (e == edP5_107) return 107;
    if (e == edP5_111) return 111;
    return 0;
}

void TCapCmp_F::Show_Balloon(QLineEdit* e, const std::string& text)
{
    BalloonHint1->Show_Below(e, QString::fromStdString(text));
}

namespace {
std::string balloon_text(int n)
{
    return IniCfg::Get_Global_Value_Text(110, "Warning") + "\n" +
           IniCfg::Get_Global_Value_Text(200, "the input value is out of bound!!") + "\n" +
           IniCfg::Get_Global_Value_Text(201, "value range :") + "0~" + std::to_string(n - 1) + "\n";
}
} // namespace

bool TCapCmp_F::Mark_Start_Address(QLineEdit* e)
{
    // A value the window shows (from the drive or a file) may lie past the drive's array:
    // it is shown as it is, in red with the range in its hint, so the user sees that it
    // does not fit the range beside it.
    const QString text = e->text().trimmed();
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    const int n = pDev->GetDataArraySize();
    // An empty edit is not marked, because it holds no wrong value yet. With an array of 800
    // values, 799 passes while 800, -1 and letters turn red.
    const bool bad = !text.isEmpty() && (!ok || v < 0 || v >= n);
    // Style and hint are set on each call, in the good case to empty ones. That takes the red away
    // as soon as the value fits again.
    e->setStyleSheet(bad ? QString("QLineEdit { color: #ff0000; }") : QString());
    e->setToolTip(bad ? QString::fromStdString(balloon_text(n)).trimmed() : QString());
    return !bad;
}

// Settles the edit when the user leaves it. Empty or non-numeric text is replaced by the value
// from the data set, a number outside the array stays visible in red, and a fitting one is stored
// as modified.
void TCapCmp_F::edParaExit(QLineEdit* e)
{
    const int index = Start_Address_Index(e);
    bool modified = false;
    try {
        if (e->text().isEmpty()) {
            e->setText(QString::fromStdString(pDev->PARA_Get_Val_Text(nDsAxis, 5, index, modified)));
            Mark_Start_Address(e);
            return;
        }
        BalloonHint1->hide();
        const int32_t v = to_int(e->text());
        const int n = pDev->GetDataArraySize();
        Mark_Start_Address(e);
        if (v < 0 || v >= n) {
            // The value stays out of the data set; the user is taken back to the edit.
            if (isVisible()) {
                // The focus is still moving to the next control while this handler runs, so taking
                // it back has to wait for the event loop. With the edit as context object, Qt
                // drops the call if the edit is destroyed first.
                QTimer::singleShot(0, e, [e] { e->setFocus(); });
                Show_Balloon(e, balloon_text(n));
            }
            return;
        }
        pDev->PARA_Set_Value_Sync_DS(nDsAxis, 5, index, v, true);
    } catch (const std::exception& ex) {
        e->setText(QString::fromStdString(pDev->PARA_Get_Val_Text(nDsAxis, 5, index, modified)));
        Mark_Start_Address(e);
        MyShowMessage(ex.what(), "");
    }
}

// Checks while the user types, so the balloon appears before the edit is left. Unlike edParaExit
// it leaves an empty edit alone, so the user can clear it and start again. A lone minus sign is no
// number and puts the old value back.
void TCapCmp_F::edParaKeyUp(QLineEdit* e)
{
    const int index = Start_Address_Index(e);
    if (e->text().isEmpty()) return;
    bool modified = false;
    try {
        BalloonHint1->hide();
        Mark_Start_Address(e);
        const int32_t v = to_int(e->text());
        const int n = pDev->GetDataArraySize();
        if (v < 0 || v >= n) {
            Show_Balloon(e, balloon_text(n));
            return;
        }
        pDev->PARA_Set_Value_Sync_DS(nDsAxis, 5, index, v, true);
    } catch (const std::exception& ex) {
        e->setText(QString::fromStdString(pDev->PARA_Get_Val_Text(nDsAxis, 5, index, modified)));
        Mark_Start_Address(e);
        e->end(false);
        MyShowMessage(ex.what(), "");
    }
}

void TCapCmp_F::pcPageChange()
{
    // The balloon points at an edit of the page that is being left, so it is taken down before the
    // new page is refreshed.
    BalloonHint1->hide();
    QWidget* now = pcPage->currentWidget();
    if (now == tsCAC) {
        ShowCAP(3);
        ShowCMP(3);
        Show_Supported_Pages();
    } else if (now == tsAry) {
        ShowDataArray(true);
    }
}

void TCapCmp_F::Button1Click()
{
    try {
        QFont f = CheckBox1->font();
        const int size = to_int(Edit2->text());
        f.setPointSize(std::max(size, 1));
        CheckBox1->setFont(f);
        CheckBox1->setText(Edit1->text());
        const int len = int(CheckBox1->text().size()), width = std::max(CheckBox1->width(), 1);
        // Estimates the wrapped height from the text length instead of measuring it. Forty
        // characters at size 10 in a box 150 wide give 400, so 400 / 150 + 1 = 3 rows and a height
        // of 51. The width is raised to at least 1 above to avoid dividing by zero.
        const int w = len * size, rows = w / width + 1;
        CheckBox1->setFixedHeight(rows * 17);
        char line[160];
        std::snprintf(line, sizeof line, "word len=%d, Font size=%d, CBX Width=%d, nSumSize=%d, nLL=%d, row=%d", len,
                      size, width, w, int(w * 0.9 + 5), rows);
        Add_Msg_Time(line);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// ---------------- the second capture page's commands ----------------
void TCapCmp_F::bbRefeshCapAry_BClick()
{
    try {
        Go_On_Line();
        Pause_Upgrade_Timer();
        if (!pWorker->Read_CAP2(3, false)) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        ShowCAP_B(3);
        if (bResumeUpgrade) tmrUpgrade->start();
        Show_Info(1, bbRefeshCapAry->text().toStdString() + " OK!");
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Show_Info(2, e.what());
    }
}

void TCapCmp_F::bbReadCAP_BClick()
{
    try {
        Go_On_Line();
        if (!pWorker->Read_CAP2(3, false)) throw platform::app_error("(1)" + ErrMsg::Last_Msg_Text.get_own());
        // A failed display counts as an error here, whereas bbRefeshCapAry_BClick ignores the
        // result of ShowCAP_B.
        if (!ShowCAP_B(3)) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        Show_Info(1, "OK");
    } catch (const std::exception& e) {
        Show_Info(2, e.what());
    }
}

// Writes the settings of the second capture to the drive: checks of support, axis and typed values
// first, then the parameters one by one with the worker's copy following, and at the end a fresh
// read of the array, the report and the overlap check.
void TCapCmp_F::bbWriteCAP_BClick()
{
    try {
        Go_On_Line();
        bool cap2 = false;
        // Both the query itself and its answer have to be positive. A query that fails is treated
        // like a device without the function.
        if (!pDev->CMD_check_support_CAP2(cap2) || !cap2)
            throw platform::app_error("The connected device doesn't support the CAPTURE function!");
        const int a = Cap2_Axis();
        if (a < 0 || a >= pWorker->nAxis) throw platform::app_error("The axis is not held!");
        // Every typed value is checked before the first write.
        const int32_t u = to_int(edP5110U->text());
        if (u > 15 || u < 0)
            throw platform::app_error("P5.110 " + IniCfg::Get_Caption(SECTION, "cbCAP.Category0.Button3", "") + " " +
                                      msg(11, "Out of range!"));
        const int y = rgP5110Y.index();
        if (pDev->DevInf.Get_Dev01_Code() == 0x3000B && y == 1)
            throw platform::app_error(rgP5110Y.box->title().toStdString() + " : " + rgP5110Y.item_text(1).toStdString() +
                                      "  \n" + msg(52, "Don't set P5.039.Y=1!"));
        const int32_t v = P5110_From_Controls();
        const int32_t p107 = to_int(edP5_107->text()), n = to_int(edP5_109->text());
        if (n < 0 || n > CCAPCMP_WORKER::kMaxValues)
            throw platform::app_error("P5-109 " + msg(11, "Out of range!") + " (0~" +
                                      std::to_string(CCAPCMP_WORKER::kMaxValues) + ")");
        // P5-108 is left out when Y is 3, and P5-111 is needed only with X1 checked. An edit that
        // is not needed is not parsed, so its content cannot stop the write.
        const bool write108 = y != 3, write111 = cbP5110X1->isChecked();
        const int32_t p108 = write108 ? to_int(edP5_108->text()) : 0;
        const int32_t p111 = write111 ? to_int(edP5_111->text()) : 0;
        Check_Para_Range(a, 107, p107);
        Check_Para_Range(a, 109, n);
        Check_Para_Range(a, 110, v);
        if (write108) Check_Para_Range(a, 108, p108);
        if (write111) Check_Para_Range(a, 111, p111);

        std::string report;
        // Has to be called before anything else can replace Last_Msg_Text. That is why it runs
        // ahead of InitCAP2_1Ary and ShowCAP_B further down.
        auto line = [&] { report += ErrMsg::Last_Msg_Text.get_own() + "\n"; };
        Write_Para_Text(a, 5, 107, std::to_string(p107));
        pWorker->Cap2Para[a][0] = p107;
        line();
        Write_Para_Text(a, 5, 109, std::to_string(n));
        pWorker->Cap2Para[a][2] = n;
        stP5109->setText(edP5_109->text());
        line();
        if (!pWorker->InitCAP2_1Ary(a, n) || !ShowCAP_B(2)) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        // Bit 0 of this word is always 0, because P5110_From_Controls does not set it. It is the
        // bit that bbCAPon_BClick flips to enable the capture.
        Write_Para_Text(a, 5, 110, std::to_string(v));
        pWorker->Cap2Para[a][3] = v;
        line();
        if (write108) {
            Write_Para_Text(a, 5, 108, std::to_string(p108));
            pWorker->Cap2Para[a][1] = p108;
            line();
        }
        if (write111) {
            Write_Para_Text(a, 5, 111, std::to_string(p111));
            pWorker->Cap2P5_111[a] = p111;
            line();
        }
        // The refresh catches its own errors, so a failed read does not stop the steps after it.
        // It also writes to the status line, which is why the report is shown only afterwards.
        bbRefeshCapAry_BClick();
        Show_Info(1, report);
        Check_Array_Overlap(a);
        pWorker->Update_Para_Items();
    } catch (const std::exception& e) {
        Show_Info(2, e.what());
        MyShowMessage(e.what(), "");
    }
}

void TCapCmp_F::bbCAPon_BClick()
{
    try {
        Go_On_Line();
        if (!Is_On_Line())
            throw platform::app_error(IniCfg::Get_Global_Value_Text(103, "Connecting Device Failed!") + "\n\n" +
                                      ErrMsg::Last_Msg_Text.get_own());
        const int a = Cap2_Axis();
        if (a < 0 || a >= pWorker->nAxis) throw platform::app_error("The axis is not held!");
        // The word is read from the drive, not taken from the worker's copy, so flipping bit 0
        // keeps the other bits as the drive has them now: 0x3122 becomes 0x3123 and the next click
        // turns it back.
        int32_t word = 0;
        if (!pDev->CMD_read_para(pWorker->Axis_Ref(a), 5, 110, word)) throw platform::app_error(pDev->Get_Last_Error());
        word ^= 1;
        if (!pDev->CMD_write_para(pWorker->Axis_Ref(a), 5, 110, word)) throw platform::app_error(pDev->Get_Last_Error());
        pWorker->Cap2Para[a][3] = word;   // only once the drive has taken it
        const bool on = word & 1;
        // Has to be decided before setChecked below, because afterwards the box would already show
        // the new state. The counter is set only when capture goes on and the box was not yet
        // checked; switching off clears it.
        if (on && !cbCAPonline_B->isChecked()) nCapAutoOnline = 3;
        if (!on) nCapAutoOnline = 0;
        stCapStatus_B->setText(QString::fromStdString("CAP#2 " + (on ? msg(15, "Enabled") : msg(16, "Disabled"))));
        cbCAPonline_B->setChecked(on);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}
