// The analysis window's prediction mode: the switch between system identification and
// prediction, the one-touch window's entry that measures and calculates, the calculation
// step with its inertia question, the shown proposal per level, its download and the
// .onetouch files.
#include "analysis/SysDist_Format.h"
#include "analysis/TSysDistDlg_F.h"
#include "analysis/TSysDist_Chart_F.h"
#include "analysis/TSysDist_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "app/TMSG_F.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// Method names handed to the trace, kept in one place so that all steps of a method are logged
// under the same name.
const char* const PR_kPC = "TSysDist_F::PredictionControl";
const char* const PR_kExe = "TSysDist_F::Exe_PredictionMode";
const char* const PR_kMode = "TSysDist_F::SystemIdentificationMode";

QString PR_qs(const std::string& s) { return QString::fromStdString(s); }

// Trace steps go into the error log. Their numbered texts show how far a run came, so the last
// number logged marks the step after which it stopped.
void PR_Trace(const char* method, const std::string& text) { ErrMsg::Log_Err(200, text, method, "", 0); }

std::string PR_Msg(int n, const char* def) { return IniCfg::Get_Msg("SysDist", n, def); }

bool PR_Ask_Yes_No(QWidget* parent, const std::string& text, const std::string& caption)
{
    // Anything but Yes counts as a refusal, including closing the box.
    return prompt().message_box(parent, QMessageBox::Question, PR_qs(caption), PR_qs(text),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// The program's text prompt: a caption, a prompt line and an edit holding the default
// text. False when the user cancelled.
bool PR_Input_Box(QWidget* parent, const std::string& caption, const std::string& text, const std::string& def,
               std::string& out)
{
    // The dialog lives on the stack and owns the widgets created below through their parent, so
    // nothing is deleted by hand. The edit must be read before this function returns.
    QDialog dlg(parent);
    dlg.setObjectName("InputBox");
    dlg.setWindowTitle(PR_qs(caption));
    auto* lay = new QVBoxLayout(&dlg);
    lay->addWidget(new QLabel(PR_qs(text), &dlg));
    auto* ed = new QLineEdit(PR_qs(def), &dlg);
    ed->setObjectName("edInput");
    lay->addWidget(ed);
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    lay->addWidget(bb);
    // The buttons finish with the program's own result codes because the caller's test below
    // compares against mr::Ok.
    QObject::connect(bb, &QDialogButtonBox::accepted, &dlg, [&dlg] { dlg.done(mr::Ok); });
    QObject::connect(bb, &QDialogButtonBox::rejected, &dlg, [&dlg] { dlg.done(mr::Cancel); });
    // On cancel the output string is left untouched.
    if (prompt().exec_dialog(dlg) != mr::Ok) return false;
    out = ed->text().toStdString();
    return true;
}

// The tenfold ratio as P1.037 holds it, when the text is a number whose tenfold value is
// a 32-bit integer.
bool PR_Tenfold_Ratio(const std::string& text, int32_t& r)
{
    try {
        const double v = MyStrToFloat(text) * 10;
        // Checked before the cast, since converting a double outside the integer's range is
        // undefined. The bounds are exclusive and one beyond the type's limits because truncation
        // follows: 2147483647.9 still fits and becomes 2147483647.
        if (!std::isfinite(v) || v <= -2147483649.0 || v >= 2147483648.0) return false;
        // Digits past the first decimal are cut off, not rounded: "2.57" becomes 25.7 and then 25.
        r = int32_t(std::trunc(v));
        return true;
    } catch (...) {
        // Text that is no number gives the same answer as one out of range, so the caller simply
        // asks again.
        return false;
    }
}

// Fields of a proposed set and the B-column label that shows each.
struct PR_Set_Field {
    // A pointer to member lets Show_Prediction_Parameters fill the labels in one loop; a further
    // parameter needs just a row here and a label with that name.
    int32_t sPara::*field;
    const char* label;
    // True when the integer counts tenths: a stored 35 is shown as 3.5. Otherwise the number is
    // shown without scaling.
    bool tenth;
};
constexpr PR_Set_Field PR_kSetFields[] = {
    {&sPara::P2_00, "stR200_B", false}, {&sPara::P2_02, "stR202_B", false}, {&sPara::P2_04, "stR204_B", false},
    {&sPara::P2_06, "stR206_B", false}, {&sPara::P2_25, "stR225_B", true},  {&sPara::P2_49, "stR249_B", true},
    {&sPara::P2_31, "stR231_B", false}, {&sPara::P2_32, "stR232_B", false}, {&sPara::P2_89, "stR289_B", false},
    {&sPara::P2_26, "stR226_B", false}, {&sPara::P2_23, "stR223_B", false}, {&sPara::P2_24, "stR224_B", false},
    {&sPara::P2_43, "stR243_B", false}, {&sPara::P2_44, "stR244_B", false}, {&sPara::P2_45, "stR245_B", false},
    {&sPara::P2_46, "stR246_B", false}, {&sPara::P2_98, "stR298_B", false}, {&sPara::P2_99, "stR299_B", false},
    {&sPara::P2_101, "stR2101_B", false}, {&sPara::P2_102, "stR2102_B", false}, {&sPara::P1_89, "stR189_B", false},
    {&sPara::P1_90, "stR190_B", false}, {&sPara::P1_91, "stR191_B", false}, {&sPara::P1_92, "stR192_B", false},
    {&sPara::P1_93, "stR193_B", false}, {&sPara::P1_94, "stR194_B", false},
};

} // namespace

// Extends the widgets the window already has: the toolbar, the parameter table with its value
// labels and the debug page must exist before this runs, because they are looked up or rearranged
// here.
void TSysDist_F::Build_Prediction()
{
    ToolBar1 = findChild<QWidget*>("ToolBar1");
    ToolBar3 = new QWidget(this);
    ToolBar3->setObjectName("ToolBar3");
    if (auto* root = qobject_cast<QVBoxLayout*>(layout())) root->insertWidget(1, ToolBar3);
    // Neither band shows until a mode is chosen.
    ToolBar1->hide();
    ToolBar3->hide();

    auto* pg = qobject_cast<QGridLayout*>(tsParaData->layout());
    stALine = new QLabel("A-Line", tsParaData);
    stALine->setObjectName("stALine");
    stBLine = new QLabel("B-Line", tsParaData);
    stBLine->setObjectName("stBLine");
    pg->addWidget(stALine, kParaRows + 2, 1);
    pg->addWidget(stBLine, kParaRows + 2, 2);
    // The notch rows only prediction shows; the value labels are the table's own.
    const char* names[4] = {"stP294", "stP189_", "stP190_", "stP191_"};
    const char* captions[4] = {"P2.094", "P1.089", "P1.090", "P1.091"};
    for (int i = 0; i < 4; ++i) {
        // The label's name leads to the value cells: "stP189_" turns into "stR189_" and then
        // "stR189", and the B cell is "stR189_B".
        const QString value = QString::fromLatin1(names[i]).replace("stP", "stR").remove('_');
        QLabel* a = tsParaData->findChild<QLabel*>(value);
        QLabel* b = tsParaData->findChild<QLabel*>(value + "_B");
        // The name label is the one left of the value in the table's grid.
        int row = 0, col = 0, rs = 0, cs = 0;
        // The row is read from the grid instead of being fixed, so the notch rows may move within
        // the table as long as the name stays in column 0 of the same row.
        pg->getItemPosition(pg->indexOf(a), &row, &col, &rs, &cs);
        auto* name = qobject_cast<QLabel*>(pg->itemAtPosition(row, 0)->widget());
        name->setObjectName(names[i]);
        name->setText(captions[i]);
        // Prediction_Only holds the four name labels at 0 to 3 and the A and B values in pairs
        // from 4: for i = 1 the slots are 1, 6 and 7. Twelve slots are filled in all, and later
        // code shows or hides them as one set.
        Prediction_Only[i] = name;
        Prediction_Only[4 + 2 * i] = a;
        Prediction_Only[5 + 2 * i] = b;
    }
    // Hidden until SystemIdentificationMode(false) shows them.
    for (QWidget* c : Prediction_Only) c->hide();

    auto* d2 = qobject_cast<QGridLayout*>(tbDebug2->layout());
    btnDownloadPredictionParameter = new QPushButton("Download ", tbDebug2);
    btnDownloadPredictionParameter->setObjectName("btnDownloadPredictionParameter");
    Button1 = new QPushButton("Cvt dit", tbDebug2);
    Button1->setObjectName("Button1");
    // The level combo, the download and "Cvt dit" are the debug view's page tools.
    cmbControlLevel->setParent(tbDebug2);
    d2->addWidget(cmbControlLevel, 1, 0);
    d2->addWidget(btnDownloadPredictionParameter, 1, 1);
    d2->addWidget(Button1, 1, 2);
    // These handlers catch nothing themselves; no failure may leave the event loop.
    const auto guarded = [this](const char* where, void (TSysDist_F::*handler)()) {
        // The lambda copies the name and the member pointer, so it stays valid after this method
        // has returned.
        return [this, where, handler] {
            try {
                (this->*handler)();
            } catch (const std::exception& e) {
                Fail(where, e.what());
            } catch (...) {
                Fail(where, "Unknown");
            }
        };
    };
    // Connected without the guard because this handler catches all exceptions itself and tells the
    // user about a failed download.
    connect(btnDownloadPredictionParameter, &QPushButton::clicked, this, [this] { btnDownloadPredictionParameterClick(); });
    connect(Button1, &QPushButton::clicked, this, guarded("Button1Click", &TSysDist_F::Button1Click));
    // QComboBox::activated fires on a user's choice and not on setCurrentIndex, so selecting a
    // level from code does not run the handler and its message box.
    connect(cmbControlLevel, &QComboBox::activated, this,
            guarded("cmbControlLevelChange", &TSysDist_F::cmbControlLevelChange));
    // QCheckBox::toggled also fires when code changes the box. Exe_PredictionMode unticks it,
    // which is harmless because the handler returns at once for an unticked box.
    connect(cbSystemModelToOpenLoop, &QCheckBox::toggled, this,
            guarded("cbSystemModelToOpenLoopClick", &TSysDist_F::cbSystemModelToOpenLoopClick));
}

// True selects identification and false prediction. It switches the toolbars, line names, notch
// rows and the worker's flag together, so a mode change should go through here.
void TSysDist_F::SystemIdentificationMode(bool on)
{
    try {
        PR_Trace(PR_kMode, "   TUOTCH: Enter SystemIdentificationMode() 1");
        ToolBar1->setVisible(on);
        ToolBar3->setVisible(!on);
        if (auto* b = findChild<QPushButton*>("bbSetToBase")) b->setVisible(on);
        if (on) {
            stALine->setText("A-Line");
            stBLine->setText("B-Line");
            // The old mode is tested before the flag is cleared below. Coming from prediction, the
            // lines hold computed curves, so the view is emptied and both are marked not ready;
            // when identification was already active, the measured lines are kept.
            if (Worker->Is_Prediction_Mode()) {
                Reset_Prediction_View();
                pBodeA->bReady = false;
                pBodeB->bReady = false;
            }
            Worker->bPredictionMode = false;
        } else {
            // Line B carries the predicted curve in this mode, so it is made visible.
            SysDist_Chart_F1->cbShowBline->setChecked(true);
            stALine->setText("Before");
            stBLine->setText("Prediction");
            // Selects the third entry, the same level that Open_SystemPredictionFile shows.
            cmbControlLevel->setCurrentIndex(2);
            Worker->bPredictionMode = true;
        }
        for (QWidget* c : Prediction_Only) c->setVisible(!on);
    } catch (...) {
        Fail("SystemIdentificationMode", "Unknown");
    }
}

void TSysDist_F::Reset_Prediction_View()
{
    // The scale is drawn after the clearing, which leaves an empty chart with its axes.
    SysDist_Chart_F1->ClearImage();
    SysDist_Chart_F1->DrawScale();
    for (QLabel* l : stParaA) l->clear();
    for (QLabel* l : stParaB) l->clear();
    SysDist_Chart_F1->ShowMarginLabels(true);
    for (QLabel* l : {SysDist_Chart_F1->stGainMarginA, SysDist_Chart_F1->stGainMarginFreqA,
                      SysDist_Chart_F1->stPhsMarginA, SysDist_Chart_F1->stPhsMarginFreqA})
        l->clear();
    // Takes back the analysis type and low-frequency settings that Exe_PredictionMode makes for a
    // prediction run.
    cbAnaType->setCurrentIndex(0);
    cbEnableLowFreq->setChecked(false);
}

// Prepares the page and, when run is true, measures and calculates. Null means that nothing was
// calculated or that an exception ended the call: the window closed, run was false, or the run did
// not succeed. A returned bridge does not by itself mean success, because PredictionControl also
// returns it after a failed calculation.
CSysPrediction_Bridge* TSysDist_F::Exe_PredictionMode(int rated_current, int mechanism, bool run)
{
    if (bClosed || !Worker) return nullptr;
    // Held until the method returns, so the busy state ends on each of the exits below.
    const Busy busy(this);
    try {
        PR_Trace(PR_kExe, "   TUOTCH: 60101 Enter Exe_PredictionMode() ");
        // The run needs the device's step dialog; made here as the activation makes it.
        TSysDistDlg_F* dlg = Device_Alive() ? TSysDistDlg_F::Of_Device(pDev, true) : nullptr;
        if (dlg) {
            dlg->pDev = pDev;
            dlg->Set_Worker(Worker.get());
        }
        // Comes before the settings below, because the mode switch puts the page and its controls
        // into the prediction state they belong to.
        SystemIdentificationMode(false);
        cbEnableLowFreq->setChecked(true);
        edRatedCurrent->setText(QString::number(rated_current));
        cbAnaType->setCurrentIndex(1);
        cbSystemModelToOpenLoop->setChecked(false);
        SysDist_Chart_F1->ShowMarginLabels(false);
        // With run false the call ends here, with the page prepared and no measurement started.
        if (!run) return nullptr;
        PR_Trace(PR_kExe, "   TUOTCH: 60111");
        Worker->bPredictionMode = true;
        PR_Trace(PR_kExe, "   TUOTCH: 60112");
        // A run refused before the dialog opens must not leave an older success behind:
        // the calculation would then read captures this run never made.
        if (dlg) dlg->bRunOK = false;
        bbRunClick();
        PR_Trace(PR_kExe, "   TUOTCH: 60113");
        // The window can be closed while the run is in progress, so the flag is tested again
        // before the controls are used.
        if (bClosed) return nullptr;
        // A combo box with nothing selected reports -1, which is no valid index for a proposal.
        if (cmbControlLevel->currentIndex() < 0) cmbControlLevel->setCurrentIndex(2);
        const int level = cmbControlLevel->currentIndex();
        // Fetched again instead of reusing the earlier pointer: the device or its dialog may have
        // gone during the run. This time false is passed, and a null result ends the call.
        dlg = Device_Alive() ? TSysDistDlg_F::Of_Device(pDev, false) : nullptr;
        if (!dlg || !dlg->bRunOK) return nullptr;
        PR_Trace(PR_kExe, "   TUOTCH: 60121 C");
        if (MSG_F) MSG_F->Set_Msg_Type(3);
        PR_Trace(PR_kExe, "   TUOTCH: 60122");
        if (MSG_F) {
            MSG_F->Start(3, false);
            // Painted at once because the calculation below runs in this same call, and the event
            // loop gets no turn to paint the message until it is over.
            MSG_F->repaint();
        }
        PR_Trace(PR_kExe, "   TUOTCH: 60131 Calc");
        CSysPrediction_Bridge* r = PredictionControl(level, mechanism);
        PR_Trace(PR_kExe, "   TUOTCH: 60132 Calc done");
        if (MSG_F) MSG_F->Stop();
        return r;
    } catch (...) {
        // An exception skips the Stop after the calculation, so the message window is stopped here
        // as well.
        if (MSG_F) MSG_F->Stop();
        Fail("Exe_PredictionMode", "Unknown");
        return nullptr;
    }
}

void TSysDist_F::Fit_Line_To_Bridge(BODE_DS& line)
{
    // The bridge's curves lie on the tuning library's grid (the low round's bins up to
    // 100 Hz, then the high round's), not on the line's own FFT axis: the line takes that
    // grid before a curve is copied into it, so each point is drawn at its frequency.
    const double* grid = pPrediction->Bode_Frequency();
    const int n = pPrediction->Bode_Frequency_Length();
    // Without a grid the line is left exactly as it is.
    if (!grid || n <= 0) return;
    bool same = line.nSize == n && line.sys_frq;
    // Exact comparison of doubles is enough, since the line's values were copied unchanged from
    // this grid if it was fitted before. A match avoids clearing arrays that already lie on the
    // right axis.
    for (int i = 0; same && i < n; ++i) same = line.sys_frq[i] == grid[i];
    if (same) return;
    // Remembered and put back at the end, so changing the grid does not itself change whether the
    // line counts as ready.
    const bool ready = line.bReady;
    if (!line.InitDataArray(n)) throw platform::app_error("The line cannot hold the prediction's grid!");
    // All these arrays are zeroed because the callers refill just magnitude and phase; the rest
    // would otherwise hold values belonging to a different frequency axis.
    for (Bode_Array* a : {&line.px_re, &line.px_im, &line.py_re, &line.py_im, &line.fx_re, &line.fx_im, &line.fy_re,
                          &line.fy_im, &line.raw_px, &line.raw_py, &line.sys_mag, &line.sys_phs, &line.h_re,
                          &line.h_im, &line.sys_phs_work, &line.sys_phs_mod, &line.sys_mag_smooth})
        std::fill_n(a->get(), n, 0.0);
    for (int i = 0; i < n; ++i) {
        line.sys_frq[i] = grid[i];
        const double lg = grid[i] > 0 ? std::log10(grid[i]) : 0;
        // Logarithms below zero are raised to 0, so frequencies up to 1 Hz share the left edge:
        // 0.5 Hz gives about -0.3 and is stored as 0, while 100 Hz gives 2.
        line.sys_frq_log[i] = std::isfinite(lg) && lg > 0 ? lg : 0;
    }
    line.bReady = ready;
}

// Has the worker calculate, then copies the open loop into line A and the proposal for the level
// into line B. An exception is reported here and not passed on, so the caller gets whatever
// pPrediction points to and has to look at the bridge's result.
CSysPrediction_Bridge* TSysDist_F::PredictionControl(int level, int mechanism)
{
    try {
        PR_Trace(PR_kPC, "   SYDIST: 30100 Enter PredictionControl()");
        CSysPrediction_Bridge& br = Worker->Process_Final_PredictionControl(level, mechanism);
        // Kept as a member because choosing another level, showing the parameters and fitting a
        // line's grid all read the bridge through it.
        pPrediction = &br;
        PR_Trace(PR_kPC, "   SYDIST: 30110");
        // With "Plant2Speed" the bridge keeps -1 and the calculation's own result is
        // the worker's; line A then holds the open loop and line B is not prepared.
        const bool plant2speed = Worker->FineAdjust.bSystemModelToOpenLoop;
        const int32_t c = plant2speed ? Worker->nPlant2Speed_Result : br.nResult;
        if (c != 0) {
            std::string t;
            Get_Prediction_Error_Text(c, t, &br);
            PR_Trace(PR_kPC, "   SYDIST: 30111 :" + t);
            // The reason is shown before the branches below, so the user has read it when the
            // inertia question appears.
            MyShowMessage(t, "");
        }
        PR_Trace(PR_kPC, "   SYDIST: 30120");
        if (plant2speed) {
            if (c != 0) {
                PR_Trace(PR_kPC, "   SYDIST: 30129");
                return pPrediction;
            }
            // The grid must be set first: nSize, passed on as the length of the copy, is the
            // grid's length from here on.
            Fit_Line_To_Bridge(*pBodeA);
            br.GetOpenLoopMagPhs(pBodeA->sys_mag.get(), pBodeA->sys_phs.get(), pBodeA->nSize);
            pBodeA->Find_StartEnd();
            PR_Trace(PR_kPC, "   SYDIST: 30180");
            SysDist_Chart_F1->DrawBodeImage();
            PR_Trace(PR_kPC, "   SYDIST: 30190");
            return pPrediction;
        }
        // Codes 20 to 29 form the inertia group, and a ratio typed by the user can replace the
        // failed estimate. Other non-zero codes return before either line is touched.
        if (c >= 20 && c <= 29) {
            PR_Trace(PR_kPC, "   SYDIST: 30121");
            // After No the bridge still holds the failure code, so the caller sees the calculation
            // as failed.
            if (!PR_Ask_Yes_No(this, PR_Msg(66, "慣量無法估測，是否自己給預設的慣量??"), PR_Msg(56, "慣量估測錯誤"))) {
                PR_Trace(PR_kPC, "   SYDIST: 30128");
                return pPrediction;
            }
            PR_Trace(PR_kPC, "   SYDIST: 30122");
            // The default is line A's own ratio, turned from tenths into text: 25 becomes "2.5",
            // and PR_Tenfold_Ratio turns it back into 25.
            const std::string def = Format_One_Decimal(pBodeA->nP137 * 0.1);
            const int axis = Worker->Get_Axis();
            // A ratio is admitted when it is a number, the device is alive and the drive's range
            // check for P1.037 accepts it, tested in that order because the range check needs both
            // the number and the device. An exception counts as a refusal.
            const auto admitted = [&](const std::string& text, int32_t& r) {
                try {
                    return PR_Tenfold_Ratio(text, r) && Device_Alive() &&
                           pDev->PARA_Check_Value_In_Range_Sync_DS(axis, 1, 37, r);
                } catch (...) {
                    return false;
                }
            };
            int32_t r = 0, r_def = 0;
            // Tested once before the dialog opens, so it is known in advance whether Cancel can
            // fall back on the default.
            const bool def_admitted = admitted(def, r_def);
            for (;;) {
                std::string text;
                if (!PR_Input_Box(this, PR_Msg(70, "Set Inertia ratio"), PR_Msg(71, "Please Input Inertia Ratio (0.0~200.0): "),
                               def, text)) {
                    // Cancel takes the default; when the drive refuses that too, asking
                    // again could never end, so Cancel declines as No does.
                    if (!def_admitted) {
                        PR_Trace(PR_kPC, "   SYDIST: 30128");
                        return pPrediction;
                    }
                    r = r_def;
                    break;
                }
                // A refused entry opens the prompt again with the default text; an admitted one
                // leaves its tenfold value in r.
                if (admitted(text, r)) break;
            }
            PR_Trace(PR_kPC, "   SYDIST: 30123");
            // Stored in tenths, as the label code in Show_Prediction_Parameters expects. It has to
            // be in place before the tuning is calculated again below.
            br.stCalPara.inertia_ratio_estimate = r;
            PR_Trace(PR_kPC, "   SYDIST: 30124");
            // The new result replaces the failure code, so the caller judges this second
            // calculation and not the first.
            br.nResult = br.Calc_freq_auto_tune();
            PR_Trace(PR_kPC, "   SYDIST: 30125");
        } else if (c != 0) {
            PR_Trace(PR_kPC, "   SYDIST: 30129");
            return pPrediction;
        }
        PR_Trace(PR_kPC, "   SYDIST: 30130");
        if (!pBodeA->sys_mag) throw platform::app_error("pBodeA->sys_mag==NULL");
        if (!pBodeA->sys_phs) throw platform::app_error("pBodeA->sys_phs==NULL");
        PR_Trace(PR_kPC, "   SYDIST: 30140");
        Fit_Line_To_Bridge(*pBodeA);
        br.GetOpenLoopMagPhs(pBodeA->sys_mag.get(), pBodeA->sys_phs.get(), pBodeA->nSize);
        PR_Trace(PR_kPC, "   SYDIST: 30150");
        Fit_Line_To_Bridge(*pBodeB);
        if (pBodeB->sys_mag && pBodeB->sys_phs)
            br.GetPredictionMagPhs(level, pBodeB->sys_mag.get(), pBodeB->sys_phs.get(), pBodeB->nSize);
        PR_Trace(PR_kPC, "   SYDIST: 30160");
        // Both lines are marked ready after their curves have been filled, so an exception on the
        // way does not mark them.
        pBodeA->bReady = true;
        pBodeB->bReady = true;
        pBodeA->Find_StartEnd();
        pBodeB->Find_StartEnd();
        PR_Trace(PR_kPC, "   SYDIST: 30170");
        Show_Prediction_Parameters(level);
        PR_Trace(PR_kPC, "   SYDIST: 30180");
        SysDist_Chart_F1->DrawBodeImage();
        PR_Trace(PR_kPC, "   SYDIST: 30190");
    } catch (const std::exception& e) {
        Fail("PredictionControl", e.what());
    } catch (...) {
        Fail("PredictionControl", "Unknown");
    }
    return pPrediction;
}

// Copies one proposed set into the B column. A level outside the sets is ignored, which also
// covers the -1 of an empty combo box.
void TSysDist_F::Show_Prediction_Parameters(int level)
{
    if (level < 0 || level >= CSysPrediction_Bridge::kSets) return;
    const sPara& p = pPrediction->stParas.para[level];
    const auto label = [this](const char* name) { return findChild<QLabel*>(name); };
    // The ratio comes from the calculation's data and not from the set, so it is the same for all
    // levels. Labels are looked up by name, and one that is not found is skipped.
    if (QLabel* l = label("stR137_B")) l->setText(PR_qs(Format_One_Decimal(pPrediction->stCalPara.inertia_ratio_estimate * 0.1)));
    for (const PR_Set_Field& f : PR_kSetFields)
        if (QLabel* l = label(f.label)) {
            const int32_t v = p.*f.field;
            l->setText(PR_qs(Format_One_Decimal(f.tenth ? v * 0.1 : double(v))));
        }
    // Shown in hexadecimal with at least four digits: 26 becomes "0x001A". The prefix is added
    // after the upper-casing, so its x stays small.
    if (QLabel* l = label("stR294_B"))
        l->setText("0x" + QString("%1").arg(uint32_t(p.P2_94), 4, 16, QChar('0')).toUpper());
}

// Fills the caller's string and returns a reference to it, so a call can stand directly inside
// another call; the string must outlive that use. Earlier content is overwritten.
std::string& TSysDist_F::Get_Prediction_Error_Text(int code, std::string& text, const CSysPrediction_Bridge* bridge)
{
    struct Row {
        int code, cap;
        const char* cap_def;
        int msg;
        const char* msg_def;
    };
    // Each row pairs a code with the numbers of its caption and message and their default texts.
    // Code 22 gives "[22] : ", the caption, a colon, a new line and the message.
    static const Row rows[] = {
        {11, 54, "訊號轉換訊息", 55, "訊號轉換有問題"},
        {21, 56, "慣量估測錯誤", 57, "無法有效分離慣量估測點。"},
        {22, 56, "慣量估測錯誤", 58, "慣量比估測結果小於零。"},
        {23, 56, "慣量估測錯誤", 59, "慣量比出測結果線性度不足。"},
        {24, 56, "慣量估測錯誤", 60, "輸入資料錯誤:沒有第2組的資料。"},
        {31, 61, "調機訊息", 62, "此Level可能發生共振，請試著把Level降低。"},
        {32, 61, "調機訊息", 63, "此Level需要超過5組notch filter，因此無法達到，請試著把Level降低。"},
        {33, 61, "調機訊息", 64, "P2-31超出範圍"},
        {34, 61, "調機訊息", 67, "訊號底噪過大，無法調整至此Level，可能原因:1.背隙過大 2.螺絲未鎖緊導致打滑。"},
        {35, 61, "調機訊息", 68, "此Level將有無法使用Notch filter及低頻抑振功能的共振問題，因此無法調整至此Level。"},
        {-1, 61, "調機訊息", 65, "系統預測程式碼執行出現錯誤。"},
    };
    text = "[" + std::to_string(code) + "] : ";
    for (const Row& r : rows)
        if (r.code == code) {
            text += PR_Msg(r.cap, r.cap_def) + ":\n" + PR_Msg(r.msg, r.msg_def);
            // Code -1 is a failure inside the calculation, so the bridge's own text is added; a
            // null bridge adds nothing more.
            if (code == -1) text += "\n\n:" + (bridge ? bridge->strErrMsg : std::string());
            return text;
        }
    // Reached for a code without a row, such as 12; the number at the front still identifies it.
    text += "unknown error code!";
    return text;
}

// Shows another of the sets already calculated, with no new measurement or calculation. Line A,
// the state before tuning, does not depend on the level and stays as it is.
void TSysDist_F::cmbControlLevelChange()
{
    const int level = cmbControlLevel->currentIndex();
    if (level < 0) return;
    // The proposal lives in the worker's bridge; a bridge with no curves reports that itself.
    Fit_Line_To_Bridge(*pBodeB);
    if (pBodeB->sys_mag && pBodeB->sys_phs)
        pPrediction->GetPredictionMagPhs(level, pBodeB->sys_mag.get(), pBodeB->sys_phs.get(), pBodeB->nSize);
    Show_Prediction_Parameters(level);
    SysDist_Chart_F1->DrawBodeImage();
    std::string t;
    MyShowMessage(Get_Prediction_Error_Text(pPrediction->stParas.para[level].set_status, t, pPrediction), "");
}

void TSysDist_F::btnDownloadPredictionParameterClick()
{
    try {
        if (!PR_Ask_Yes_No(this, PR_Msg(75, "Are you sure to download?"), PR_Msg(76, "Download"))) return;
        // The combo's index is the level that is downloaded, the same index that selects the shown
        // proposal.
        if (Worker->Download_Parameters_For_OneTouch(cmbControlLevel->currentIndex()))
            MyShowMessage(PR_Msg(73, "Download Success!"), "");
        else
            MyShowMessage(PR_Msg(74, "Download Fail!") + "\n\n" + Worker->Get_Axis_Error_Text(), "");
    } catch (...) {
        Fail("btnDownloadPredictionParameterClick", "Unknown");
        MyShowMessage(PR_Msg(74, "Download Fail!") + " : Unknown Exception!", "");
    }
}

namespace {
// Makes the comparison independent of case: "Test.OneTouch" gives ".onetouch". The characters go
// through unsigned char because std::tolower is undefined for negative values.
std::string PR_Lower_Extension(const std::string& file)
{
    std::string e = std::filesystem::path(file).extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return e;
}
std::string PR_Bad_Format() { return IniCfg::Get_Msg("ScopeALL_F", 33, "Don't support this file format!"); }
} // namespace

// Restores a stored prediction: it reads the record into line A, computes the measured curve, then
// replaces the curves with the stored open loop and proposal. False means that the user cancelled
// or that the file could not be shown.
bool TSysDist_F::Open_SystemPredictionFile()
{
    try {
        const std::string file =
            prompt().open_file_name(this, "OpenDialogForSysprediction", QString(), "*.onetouch (*.onetouch)").toStdString();
        if (file.empty()) return false;
        if (PR_Lower_Extension(file) != ".onetouch") {
            MyShowMessage(PR_Bad_Format(), "");
            return false;
        }
        if (!pPrediction->Open_OneTouch_File(file, *pBodeA)) {
            // The reader's own text: the worker's would name an older failure.
            MyShowMessage("Axis[" + std::to_string(Worker->Get_Axis()) + "]:" + pPrediction->strErrMsg, "");
            return false;
        }
        BODE_DS& a = *pBodeA;
        // The upper frequency has to be set before the axis and the curve are computed below. For
        // other devices it is a quarter of the sampling rate: 20000 gives 5000.
        if (a.devInf.Is_Gen2()) {
            a.nHzE = 2000;
        } else {
            a.nScpRateType = a.nSampleFrq == 20000 ? 0 : 1;
            a.nHzE = a.nSampleFrq / 4;
        }
        // The three steps build on one another, and the first that fails stops the rest; its text
        // is in errText.
        if (!a.DevSetFrq() || !a.Calc_Bode() || !a.Find_StartEnd()) throw platform::app_error(a.errText);
        // Line B starts as a full copy of line A, so it has the same record and settings before
        // its curve is replaced by the prediction.
        pBodeB->Copy(a);
        UI_Show_Line_Info(a);
        // The file keeps no grid: it is rebuilt from the stored record, and the lines
        // take it before the curves are copied (an unknown record leaves them as read).
        pPrediction->Rebuild_Bode_Frequency();
        Fit_Line_To_Bridge(a);
        pPrediction->GetOpenLoopMagPhs(a.sys_mag.get(), a.sys_phs.get(), a.nSize);
        Show_Prediction_Parameters(2);
        Fit_Line_To_Bridge(*pBodeB);
        pPrediction->GetPredictionMagPhs(2, pBodeB->sys_mag.get(), pBodeB->sys_phs.get(), pBodeB->nSize);
        // Repeated for both lines because the curves, and possibly the grid, have changed since
        // the first call.
        a.Find_StartEnd();
        pBodeB->Find_StartEnd();
        SysDist_Chart_F1->DrawBodeImage();
        return true;
    } catch (const std::exception& e) {
        Fail("Open_SystemPredictionFile", e.what());
        MyShowMessage(e.what(), "");
    } catch (...) {
        Fail("Open_SystemPredictionFile", "Unknown");
        MyShowMessage("Unknown", "");
    }
    return false;
}

bool TSysDist_F::Save_SystemPredictionFile()
{
    // This file dialog does not ask about overwriting, so the question follows below.
    const std::string file = prompt()
                                 .save_file_name_unconfirmed(this, "SaveDialogForSysprediction", QString(),
                                                             "*.onetouch (*.onetouch)")
                                 .toStdString();
    if (file.empty()) return false;
    std::error_code ec;
    // The overload with an error code does not throw. A path that cannot be examined counts as not
    // existing, and the save itself then reports the trouble.
    if (std::filesystem::exists(file, ec) &&
        !PR_Ask_Yes_No(this, IniCfg::Get_Msg("ParaList_F", 5, "File Existed, Overwrite it ?"),
                    IniCfg::Get_Msg("ParaList_F", 6, "Write Parameter file")))
        return false;
    // The extension is not added for the user: a name without ".onetouch" is refused and nothing
    // is written.
    if (PR_Lower_Extension(file) != ".onetouch") {
        MyShowMessage(PR_Bad_Format(), "");
        return false;
    }
    if (Worker->Save_SystemPredictionFile(file)) {
        MyShowMessage("OK", "");
        return true;
    }
    MyShowMessage(Worker->Get_Axis_Error_Text(), "");
    return false;
}

// The open-loop calculation needs the low-frequency round and the second analysis type, so ticking
// the box selects both. Unticking leaves them as they are.
void TSysDist_F::cbSystemModelToOpenLoopClick()
{
    if (!cbSystemModelToOpenLoop->isChecked()) return;
    cbEnableLowFreq->setChecked(true);
    cbAnaType->setCurrentIndex(1);
}

// Writes the state of both lines to the message list, line A first, with empty entries setting the
// two dumps apart.
void TSysDist_F::Button1Click()
{
    Add_Msg_Time("");
    Add_Msg_Time("");
    // Each dump writes its own lines.
    pBodeA->Debug_Print_Info("BodeA");
    Add_Msg_Time("");
    pBodeB->Debug_Print_Info("BodeB");
}
