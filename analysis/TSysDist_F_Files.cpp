// The analysis window's commands that run no sweep: the tool bar (open, save, show all,
// help), the analysis-type selector, the debug view, copying line A onto line B, and the
// text dump of line A's curve; also the controls those commands and the Curve Fitting
// and Vibration Elimination pages add to the window.
#include "analysis/FindGainAndPhsMargin.h"
#include "analysis/TSysDist_Chart_F.h"
#include "analysis/TSysDist_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "device/Help_Topics.h"
#include "param/TParaM_Form_F.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {
QString files_qs(const std::string& s) { return QString::fromStdString(s); }
std::string files_ss(const QString& s) { return s.toStdString(); }

template <class W>
W* files_named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

// The number between the first "[" and the first "]" of an analysis-type text; 0 when
// there is none.
int files_type_of_text(const QString& text)
{
    const int open = text.indexOf('['), shut = text.indexOf(']');
    if (open < 0 || shut < open) return 0;
    bool ok = false;
    const int n = text.mid(open + 1, shut - open - 1).trimmed().toInt(&ok);
    return ok ? n : 0;
}

std::string files_no_data_text() { return IniCfg::Get_Msg("SysDist", 3, "No Data Exist!"); }

// A line holds a curve to show or save.
bool files_holds_data(const BODE_DS* line) { return line && line->bReady; }

// The name as the save dialog completes it: ".dit" when the user typed no extension.
std::string files_with_ext(const std::string& name, const char* ext)
{
    return std::filesystem::path(name).has_extension() ? name : name + ext;
}
} // namespace

int TSysDist_F::nViewMode = 1;

void TSysDist_F::Build_Commands()
{
    // The tool bar of the commands.
    ToolBar2 = files_named(new QWidget(this), "ToolBar2");
    auto* tl = new QHBoxLayout(ToolBar2);
    tl->setContentsMargins(0, 0, 0, 0);
    const auto tool = [&](const char* name, const char* text) {
        auto* b = files_named(new QPushButton(text, ToolBar2), name);
        tl->addWidget(b);
        return b;
    };
    tbOpen = tool("tbOpen", "Open");
    tbSave = tool("tbSave", "Save");
    tbShowALL = tool("tbShowALL", "Show ALL");
    tbHelp = tool("tbHelp", "Help");
    // The chart's own zoom and shift buttons of the tool bar have no command.
    for (const char* name : {"tbZoomIn", "tbZoomOut", "tbPrivous", "tbShowALLAdjust", "tbShiftLeft", "tbShiftRight",
                             "tbShiftUp", "tbShiftDown", "tbPrinter", "tbClear"})
        tool(name, "")->hide();
    stPos = files_named(new QLabel(ToolBar2), "stPos");
    stPos->hide();
    tl->addWidget(stPos);
    tl->addStretch();
    if (auto* root = qobject_cast<QVBoxLayout*>(layout())) root->insertWidget(0, ToolBar2);
    connect(tbOpen, &QPushButton::clicked, this, [this] { tbOpenClick(); });
    connect(tbSave, &QPushButton::clicked, this, [this] { tbSaveClick(); });
    connect(tbShowALL, &QPushButton::clicked, this, [this] { tbShowALLClick(); });
    connect(tbHelp, &QPushButton::clicked, this, [this] { tbHelpClick(); });

    actDebug = files_named(new QAction("Debug", this), "actDebug");
    actDebug->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    actDebug->setShortcutContext(Qt::WindowShortcut);
    addAction(actDebug);
    connect(actDebug, &QAction::triggered, this, [this] { actDebugExecute(); });
    connect(cbAnaType, &QComboBox::activated, this, [this] { cbAnaTypeSelect(); });

    // ">>" of the Parameters Data page.
    bbSetToBase = files_named(new QPushButton(">>", tsParaData), "bbSetToBase");
    // A row of its own below the "B-Line" heading, which holds the cell above it.
    if (auto* g = qobject_cast<QGridLayout*>(tsParaData->layout())) g->addWidget(bbSetToBase, kParaRows + 3, 2);
    connect(bbSetToBase, &QPushButton::clicked, this, [this] { bbSetToBaseClick(); });

    // tbDebug2: the resonance peaks (a group the form keeps hidden) and the text dump.
    auto* d2 = qobject_cast<QGridLayout*>(tbDebug2->layout());
    auto* peaks = new QGroupBox(tbDebug2);
    gbResonancePeaks = files_named(peaks, "gbResonancePeaks");
    auto* pl = new QGridLayout(peaks);
    for (int i = 0; i < 3; ++i) {
        stMaxMag[i] = files_named(new QLabel("-", peaks), ("stMaxMag" + std::to_string(i + 1)).c_str());
        stDB[i] = files_named(new QLabel("dB=-", peaks), ("stDB" + std::to_string(i + 1)).c_str());
        pl->addWidget(stMaxMag[i], i, 0);
        pl->addWidget(stDB[i], i, 1);
    }
    peaks->hide();
    bbSaveTestData = vcl::captioned(new QPushButton("將資料存成txt檔", tbDebug2), "bbSaveTestData");
    if (d2) {
        d2->addWidget(peaks, 1, 0, 1, 4);
        d2->addWidget(bbSaveTestData, 2, 0, 1, 2);
    }
    connect(bbSaveTestData, &QPushButton::clicked, this, [this] { bbSaveTestDataClick(); });

    // The Curve Fitting page's buttons.
    auto* cf = qobject_cast<QFormLayout*>(tsCurveFit->layout());
    cbEnableCurveFit = files_named(new QCheckBox("Enable CurveFit", tsCurveFit), "cbEnableCurveFit");
    cbEnableCurveFit->setChecked(true);
    bbSmoothLevel = files_named(new QPushButton("Smooth", tsCurveFit), "bbSmoothLevel");
    bbFindVibration = files_named(new QPushButton("Find Vibration", tsCurveFit), "bbFindVibration");
    gbJTotalCurve = files_named(new QGroupBox(tsCurveFit), "gbJTotalCurve");
    auto* jl = new QHBoxLayout(gbJTotalCurve);
    bbJtotalCurve = files_named(new QPushButton("Set Jm0", gbJTotalCurve), "bbJtotalCurve");
    jl->addWidget(bbJtotalCurve);
    gbJTotalCurve->hide();
    GroupBox9 = files_named(new QGroupBox("PM-34  * 10^-7", tsCurveFit), "GroupBox9");
    auto* g9 = new QHBoxLayout(GroupBox9);
    edPM34 = files_named(new QLineEdit("0", GroupBox9), "edPM34");
    btnSetPM34 = files_named(new QPushButton("Set", GroupBox9), "btnSetPM34");
    g9->addWidget(edPM34);
    g9->addWidget(btnSetPM34);
    GroupBox9->hide();
    if (cf) {
        cf->insertRow(0, cbEnableCurveFit);
        cf->addRow(bbSmoothLevel);
        cf->addRow(bbFindVibration);
        cf->addRow(gbJTotalCurve);
        cf->addRow(GroupBox9);
    }
    connect(cbEnableCurveFit, &QCheckBox::clicked, this, [this] { cbEnableCurveFitClick(); });
    connect(bbSmoothLevel, &QPushButton::clicked, this, [this] { bbSmoothLevelClick(); });
    connect(bbFindVibration, &QPushButton::clicked, this, [this] { bbFindVibrationClick(); });
    connect(bbJtotalCurve, &QPushButton::clicked, this, [this] { bbJtotalCurveClick(); });
    connect(btnSetPM34, &QPushButton::clicked, this, [this] { btnSetPM34Click(); });
    connect(SysDist_Chart_F1->ckShowSmoothMag, &QCheckBox::clicked, this, [this] { ckShowSmoothMagClick(); });
    connect(SysDist_Chart_F1->cbJTotalCurve, &QCheckBox::clicked, this, [this] { cbJTotalCurveClick(); });
    for (QCheckBox* box : {cbFirstGroup, cbSecondGroup, cbThirdGroup})
        connect(box, &QCheckBox::clicked, this, [this, box] { cbFirstGroupClick(box); });
    for (QLineEdit* e : {edDBHighA, edDBLowA, edHzHighA, edHzLowA, edDBHighB, edDBLowB, edHzHighB, edHzLowB, edDBHighC,
                         edDBLowC, edHzHighC, edHzLowC})
        connect(e, &QLineEdit::returnPressed, this, [this] { edHzLowAKeyUp(Qt::Key_Return); });

    // The Vibration Elimination page: enable or disable each setting, and the write.
    auto* ve = qobject_cast<QGridLayout*>(tsVibElim->layout());
    const auto radios = [&](int row, const char* suffix, QRadioButton*& on, QRadioButton*& off) {
        auto* holder = new QWidget(tsVibElim);
        auto* hl = new QHBoxLayout(holder);
        hl->setContentsMargins(0, 0, 0, 0);
        on = files_named(new QRadioButton("Enable", holder), (std::string("rbEnableVibrationSuppression") + suffix).c_str());
        off = files_named(new QRadioButton("Disable", holder), (std::string("rbDisableVibrationSuppression") + suffix).c_str());
        off->setChecked(true);
        hl->addWidget(on);
        hl->addWidget(off);
        if (ve) ve->addWidget(holder, row, 4);
    };
    radios(0, "A", rbEnableVibrationSuppressionA, rbDisableVibrationSuppressionA);
    radios(1, "B", rbEnableVibrationSuppressionB, rbDisableVibrationSuppressionB);
    for (QRadioButton* r : {rbEnableVibrationSuppressionA, rbDisableVibrationSuppressionA})
        connect(r, &QRadioButton::clicked, this, [this] { rbDisableVibrationSuppressionAClick(); });
    for (QRadioButton* r : {rbEnableVibrationSuppressionB, rbDisableVibrationSuppressionB})
        connect(r, &QRadioButton::clicked, this, [this] { rbDisableVibrationSuppressionBClick(); });
    btnWriteVi = vcl::captioned(new QPushButton("寫入伺服", tsVibElim), "btnWriteVi");
    if (ve) ve->addWidget(btnWriteVi, 2, 4);
    connect(btnWriteVi, &QPushButton::clicked, this, [this] { btnWriteViClick(); });

    // The debug page "Parameter": the physical-parameter write, hidden as designed.
    bbWritePhysicalParaToServo = vcl::captioned(new QPushButton("寫入伺服", tsDebugPara), "bbWritePhysicalParaToServo");
    bbWritePhysicalParaToServo->hide();
    if (auto* g = qobject_cast<QGridLayout*>(tsDebugPara->layout())) g->addWidget(bbWritePhysicalParaToServo, 11, 0);
    connect(bbWritePhysicalParaToServo, &QPushButton::clicked, this, [this] { bbWritePhysicalParaToServoClick(); });
}

// ---------------------------------------------------------------------------------------
// open

void TSysDist_F::tbOpenClick()
{
    if (bClosed || !Worker) return;
    try {
        // In prediction mode the window's files are the one-touch files.
        if (Worker->Is_Prediction_Mode()) {
            Open_SystemPredictionFile();
            return;
        }
        const QString name = prompt().open_file_name(this, "Open", {}, "*.dit (*.dit);;ALL (*.*)");
        if (name.isEmpty()) return;
        if (!OpenSysDistFile(files_ss(name))) MyShowMessage(sLastErr, "");
    } catch (const std::exception& e) {
        Fail("tbOpenClick", e.what());
        MyShowMessage(e.what(), "");
    }
}

bool TSysDist_F::OpenSysDistFile(const std::string& file_name)
{
    try {
        std::error_code ec;
        if (!std::filesystem::exists(file_name, ec))
            throw platform::app_error(IniCfg::Get_Msg("SysDist", 29, "File not Exists !"));
        if (!ParaM_Form_F) throw platform::app_error("The parameter dialog is not ready!");
        ST_PARA_DLG_OPT opt;
        opt.pDevice = Device_Alive() ? static_cast<Device*>(pDev) : nullptr;
        if (ParaM_Form_F->OpenParaDlg(402, &opt) != mr::Ok) return true;
        const bool to_b = ParaM_Form_F->rgDistLoadOpt->ItemIndex() == 1;
        if (to_b) SysDist_Chart_F1->cbShowBline->setChecked(true);
        if (!Worker->Open_SysDist(file_name, to_b ? 2 : 1))
            throw platform::app_error("call SysDistWorker.Open_SysDist() got:" + Worker->Get_Axis_Error_Text());
        Refresh_From_Line(to_b ? *pBodeB : *pBodeA);
        return true;
    } catch (const std::exception& e) {
        Fail("OpenSysDistFile", e.what());
        MyShowMessage(std::string("Failed to Open File! :\n\n") + e.what(), "");
        return false;
    }
}

void TSysDist_F::Refresh_From_Line(BODE_DS& line)
{
    cbEnableLowFreq->setChecked(line.bFreqLow);
    if (line.nBodeType == 1 && line.nSize > 0 && line.sys_phs && line.sys_mag && line.sys_frq) {
        FindGainAndPhsMargin margins;
        margins.Find_Margins(line.nSize, line.nSampleFrq, line.sys_phs.get(), line.sys_mag.get(), line.sys_frq.get());
        SysDist_Chart_F1->ShowMargins(margins, line.nLineID == 1);
    }
    edHzE->setText(QString::number(line.nHzE));
    pJtotal->bFitted = false;
    if (Worker->Is_CurveFit_Applicable()) {
        UI_Show_Vibration_Points(line.vibPoints);
        UI_Show_SysDist_Para_Result();
        UI_Show_Estimate_Inertia();
        UI_Show_Physical_Para(pCurveFit->nOrder >= pPhysical->nPhysOrder);
    }
    UI_Hide_JTotal_Group(true);
    for (BODE_DS* other : {pBodeA, pBodeB})
        if (other != &line && files_holds_data(other)) other->Find_StartEnd();
    line.Find_StartEnd();
    if (!SysDist_Chart_F1->DrawBodeImage()) throw platform::app_error(SysDist_Chart_F1->StatusText);
    UI_Show_Line_Info(line);
    UI_Show_Type_Tabs(line.nBodeType);
    if (&line == pBodeA && files_holds_data(pBodeA)) SysDist_Chart_F1->ShowMarginLabels(line.nBodeType == 1);
    UI_Show_Jm0(line.nP137);
}

void TSysDist_F::UI_Show_Line_Info(const BODE_DS& line)
{
    for (int i = 0; i < cbAnaType->count(); ++i)
        if (files_type_of_text(cbAnaType->itemText(i)) == line.nBodeType) {
            cbAnaType->setCurrentIndex(i);
            break;
        }
    if (line.nLineID == 1) {
        UI_Show_Paras_A(line);
        for (int i = 0; i < 3; ++i) {
            const double f = line.dResFrq[i], db = line.dResMag[i];
            // Truncated as whole numbers; a value beyond 32 bits has no whole number.
            const bool shown = db >= -15 && std::fabs(f) < 2147483648.0 && std::fabs(db) < 2147483648.0;
            stMaxMag[i]->setText(shown ? QString::number(int32_t(std::trunc(f))) : QString("-"));
            stDB[i]->setText(shown ? "dB=" + QString::number(int32_t(std::trunc(db))) : QString("dB=-"));
        }
    } else if (line.nLineID == 2) {
        UI_Show_Paras_B(line);
    }
}

// ---------------------------------------------------------------------------------------
// save

void TSysDist_F::tbSaveClick()
{
    if (bClosed || !Worker) return;
    if (Worker->Is_Prediction_Mode()) UI_Save_As_OneTouch_Files();
    else UI_Save_As_Dit_Files();
}

void TSysDist_F::UI_Save_As_Dit_Files()
{
    const char* const where = "UI_Save_As_Dit_Files";
    try {
        if (!files_holds_data(pBodeA) && !files_holds_data(pBodeB)) throw platform::app_error(files_no_data_text());
        if (!ParaM_Form_F) throw platform::app_error("The parameter dialog is not ready!");
        int line_no = 1;
        if (files_holds_data(pBodeB)) {
            ST_PARA_DLG_OPT opt;
            opt.pDevice = Device_Alive() ? static_cast<Device*>(pDev) : nullptr;
            if (ParaM_Form_F->OpenParaDlg(401, &opt) != mr::Ok) return;
            line_no = ParaM_Form_F->rgDistSaveOption->ItemIndex() == 1 ? 2 : 1;
        } else {
            ParaM_Form_F->rgDistSaveOption->Set_ItemIndex(0);
        }
        const QString picked = prompt().save_file_name_unconfirmed(this, "Save", {}, "*.dit (*.dit);;ALL Files(*.*)");
        if (picked.isEmpty()) return;
        const std::string name = files_with_ext(files_ss(picked), ".dit");
        std::error_code ec;
        if (std::filesystem::exists(name, ec)) {
            const auto r = prompt().message_box(this, QMessageBox::Question,
                                                files_qs(IniCfg::Get_Msg("ParaList_F", 6, "Write Parameter file")),
                                                files_qs(IniCfg::Get_Msg("ParaList_F", 5, "File Existed, Overwrite it ?")),
                                                QMessageBox::Yes | QMessageBox::No);
            if (r != QMessageBox::Yes) return;
        }
        if (!Worker->Save_SysDist(name, line_no))
            throw platform::app_error("Save File failed!" + Worker->Get_Axis_Error_Text());
        MyShowMessage("OK", "");
    } catch (const std::exception& e) {
        Fail(where, e.what());
        MyShowMessage(std::string("Save as File failed! : \n") + e.what(), "");
    } catch (...) {
        Fail(where, "Unknown");
        MyShowMessage("Save as File failed! : \nUnknown Exception!", "");
    }
}

void TSysDist_F::UI_Save_As_OneTouch_Files()
{
    const char* const where = "UI_Save_As_OneTouch_Files";
    try {
        if (!files_holds_data(pBodeA) && !files_holds_data(pBodeB)) throw platform::app_error(files_no_data_text());
        if (Worker->Is_Prediction_Mode()) Save_SystemPredictionFile();
    } catch (const std::exception& e) {
        Fail(where, e.what());
        MyShowMessage(std::string("Save as File failed! : \n") + e.what(), "");
    } catch (...) {
        Fail(where, "Unknown");
        MyShowMessage("Save as File failed! : \nUnknown Exception!", "");
    }
}

// ---------------------------------------------------------------------------------------
// view and the small commands

void TSysDist_F::actDebugExecute()
{
    ++nViewMode;
    if (nViewMode >= 3) nViewMode = 1;
    UI_Set_View_Mode(nViewMode);
}

void TSysDist_F::UI_Set_View_Mode(int mode)
{
    const bool visible = mode == 2;
    stPos->setVisible(visible);
    for (QWidget* page : {tsDebug, tsDebugPara, tbDebug2}) PageControl1->setTabVisible(PageControl1->indexOf(page), visible);
    PageControl2->setTabVisible(PageControl2->indexOf(tsCurveFit), visible);
    QTabWidget* chart_pages = SysDist_Chart_F1->pcChart;
    chart_pages->setTabVisible(1, visible);
    stState->setVisible(visible);
    if (visible) {
        if (cbAnaType->count() == 2)
            cbAnaType->addItems({"[3] Circuit close loop", "[4] Speed close loop", "[5] Circuit close loop (d-axis)"});
        chart_pages->setCurrentIndex(1);
        chart_pages->setCurrentIndex(0);
    } else {
        for (int i : {4, 3, 2})
            if (i < cbAnaType->count()) cbAnaType->removeItem(i);
        cbAnaType->setCurrentIndex(0);
    }
    for (QTabWidget* pages : {PageControl1, PageControl2}) {
        pages->setCurrentIndex(1);
        pages->setCurrentIndex(0);
    }
    Label12->setVisible(visible);
    Label1->setVisible(visible);
}

void TSysDist_F::UI_Show_Type_Tabs(int type)
{
    PageControl2->setTabVisible(PageControl2->indexOf(tsSysDiag), type == 2);
    PageControl2->setTabVisible(PageControl2->indexOf(tsVibElim), type == 2 && Worker->SpecSysDist.bVibrationElimination);
}

void TSysDist_F::cbAnaTypeSelect()
{
    const int type = files_type_of_text(cbAnaType->currentText().trimmed());
    SysDist_Chart_F1->ShowMarginLabels(type == 1);
    UI_Show_Type_Tabs(type);
    UI_Hide_JTotal_Group(true);
    PageControl2->setCurrentWidget(tsParaData);
}

void TSysDist_F::bbSetToBaseClick()
{
    for (int i = 0; i < kParaRows; ++i) stParaB[i]->setText(stParaA[i]->text());
    TSysDist_Chart_F& c = *SysDist_Chart_F1;
    c.stGainMarginB->setText(c.stGainMarginA->text());
    c.stGainMarginFreqB->setText(c.stGainMarginFreqA->text());
    c.stPhsMarginB->setText(c.stPhsMarginA->text());
    c.stPhsMarginFreqB->setText(c.stPhsMarginFreqA->text());
    pBodeA->Find_StartEnd();
    if (!pBodeB->Copy(*pBodeA)) MyShowMessage("Copy Bode failed!", "");
    c.cbShowBline->setChecked(true);
    c.DrawBodeImage();
}

void TSysDist_F::tbShowALLClick() { SysDist_Chart_F1->ResetRangeAndRedraw(); }

void TSysDist_F::tbHelpClick() { Show_Help_Topic(0x504); }

void TSysDist_F::bbSaveTestDataClick()
{
    const QString name = prompt().save_file_name(this, "Save", {}, "*.txt (*.txt);;ALL (*.*)");
    if (name.isEmpty()) return;
    if (Save_Test_Data_As_Text(files_with_ext(files_ss(name), ".txt"), *pBodeA))
        MyShowMessage("Save the file successfully!", "");
}

bool TSysDist_F::Save_Test_Data_As_Text(const std::string& file_name, const BODE_DS& line)
{
    std::string text;
    char row[160];
    std::snprintf(row, sizeof row, "      %12.5s,      %12.5s,      %12.5s; \n", "frq", "mag", "phs");
    text += row;
    if (line.sys_frq && line.sys_mag && line.sys_phs)
        for (int i = 0; i < line.nSize; ++i) {
            std::snprintf(row, sizeof row, "      %12.5f,      %12.5f,      %12.5f; \n", line.sys_frq[i], line.sys_mag[i],
                          line.sys_phs[i]);
            text += row;
        }
    // Written whole or not at all, and a file that could not be written says so.
    std::string error;
    if (!platform::write_whole_file(file_name, text, &error)) {
        Fail("Save_Test_Data_As_Text", "Save the file failed! : " + error);
        MyShowMessage("Save the file failed! : " + error, "");
        return false;
    }
    return true;
}
