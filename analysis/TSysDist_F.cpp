#include "analysis/TSysDist_F.h"

#include "Communication/Comm_Defs.h"
#include "analysis/TSysDist_Chart_F.h"
#include "analysis/TSysDistDlg_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Str_Utils.h"
#include "app/Page_Scroll.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/Error.h"
#include "platform/Qt_Message_Target.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

const char* const kSysDist_Section = "SysDist_F";

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// A whole number written as the whole text (trimmed first unless told otherwise).
int32_t Whole_Number(const QString& text, bool trim = true)
{
    const std::string t = ss(trim ? text.trimmed() : text);
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw platform::app_error("'" + t + "' is not a valid integer value");
    return v;
}

// A number by the program's number conversion, cut toward zero to 32 bits.
int32_t Truncated_Number(const QString& text)
{
    const double v = MyStrToFloat(ss(text));
    if (!std::isfinite(v) || v <= -2147483649.0 || v >= 2147483648.0)
        throw platform::app_error("'" + ss(text) + "' is out of range");
    return int32_t(std::trunc(v));
}

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

// How a snapshot value is shown.
enum class Shown { Whole, Tenth, TenthHash, Hex4 };
struct Para_Row {
    const char* caption;
    const char* name;
    int32_t BODE_DS::*value;
    Shown shown;
};
constexpr Para_Row kParaRows[] = {
    {"P1-37", "stR137", &BODE_DS::nP137, Shown::Tenth},      {"P2-00", "stR200", &BODE_DS::nP200, Shown::Whole},
    {"P2-02", "stR202", &BODE_DS::nP202, Shown::Whole},      {"P2-04", "stR204", &BODE_DS::nP204, Shown::Whole},
    {"P2-06", "stR206", &BODE_DS::nP206, Shown::Whole},      {"P2-23", "stR223", &BODE_DS::nP223, Shown::Whole},
    {"P2-24", "stR224", &BODE_DS::nP224, Shown::Whole},      {"P2-25", "stR225", &BODE_DS::nP225, Shown::TenthHash},
    {"P2-26", "stR226", &BODE_DS::nP226, Shown::Whole},      {"P2-43", "stR243", &BODE_DS::nP243, Shown::Whole},
    {"P2-44", "stR244", &BODE_DS::nP244, Shown::Whole},      {"P2-45", "stR245", &BODE_DS::nP245, Shown::Whole},
    {"P2-46", "stR246", &BODE_DS::nP246, Shown::Whole},      {"P2-49", "stR249", &BODE_DS::nP249, Shown::TenthHash},
    {"P2-98", "stR298", &BODE_DS::nP298, Shown::Whole},      {"P2-99", "stR299", &BODE_DS::nP299, Shown::Whole},
    {"P2-101", "stR2101", &BODE_DS::nP2101, Shown::Whole},   {"P2-102", "stR2102", &BODE_DS::nP2102, Shown::Whole},
    {"P2-31", "stR231", &BODE_DS::nP231, Shown::Whole},      {"P2-32", "stR232", &BODE_DS::nP232, Shown::Whole},
    {"P2-89", "stR289", &BODE_DS::nP289, Shown::Whole},      {"P2-94", "stR294", &BODE_DS::nP294, Shown::Hex4},
    {"P1-89", "stR189", &BODE_DS::nP189, Shown::Whole},      {"P1-90", "stR190", &BODE_DS::nP190, Shown::Whole},
    {"P1-91", "stR191", &BODE_DS::nP191, Shown::Whole},      {"P1-92", "stR192", &BODE_DS::nP192, Shown::Whole},
    {"P1-93", "stR193", &BODE_DS::nP193, Shown::Whole},      {"P1-94", "stR194", &BODE_DS::nP194, Shown::Whole},
};
static_assert(std::size(kParaRows) == TSysDist_F::kParaRows);

QString Show_Value(int32_t v, Shown how)
{
    switch (how) {
    case Shown::Whole: return QString::number(v);
    case Shown::Tenth: return QString::number(v * 0.1, 'g', 12);
    case Shown::TenthHash: {
        // "0.#": at most one decimal, none when it is zero.
        const double x = std::round(v) * 0.1;
        QString t = QString::number(x, 'f', 1);
        if (t.endsWith(".0")) t.chop(2);
        return t;
    }
    case Shown::Hex4: return "0x" + QString("%1").arg(uint32_t(v) & 0xFFFFFFFFu, 4, 16, QChar('0')).toUpper();
    }
    return {};
}

} // namespace

TSysDist_F::TSysDist_F(QWidget* owner, DEVICE_APP* device) : QWidget(owner, Qt::Window), pDev(device)
{
    setObjectName(kSysDist_Section);
    setWindowTitle(kSysDist_Section);
    try {
        if (!pDev) throw platform::app_error("System analysis: the device is null!");
        nDevSerial = pDev->Get_Serial_No();
        target_ = std::make_unique<platform::Qt_Message_Target>([this](const platform::Message& m) -> intptr_t {
            On_Message(m);
            return 0;
        });
        Build();
        Build_Results();
        Build_Commands();
        Build_Prediction();
        Worker = std::make_unique<CSysDist_Worker>();
        pBodeA = Worker->Get_Bode_A();
        pBodeB = Worker->Get_Bode_B();
        pPrediction = &Worker->Prediction_Bridge;
        pCurveFit = &Worker->CurveFitting;
        pJtotal = &Worker->JtotalCurve;
        pPhysical = &Worker->PhysicalParaCal;
        Worker->Set_Device(static_cast<Device*>(pDev));
        cmbControlLevel->setCurrentIndex(2);
        PageControl1->setCurrentWidget(tsBode);
        PageControl2->setCurrentWidget(tsParaData);
        // The charts open on the empty analysis' default scale (its grid, labels and axis
        // titles), not on bare images: the person sees what the charts will show before
        // the first run or file fills them.
        SysDist_Chart_F1->SetWorker(Worker.get());
        SysDist_Chart_F1->ClearImage();
        SysDist_Chart_F1->DrawScale();
        Init_Vibration_Groups();
        // The user view: the developer pages and the diagnosis and vibration pages hidden.
        // The view mode, shared by the windows, starts there too, so that the first Ctrl+D
        // of a new window shows its debug view whatever view an earlier window was closed in.
        nViewMode = 1;
        for (QWidget* page : {tsDebug, tsDebugPara, tbDebug2})
            PageControl1->setTabVisible(PageControl1->indexOf(page), false);
        for (QWidget* page : {tsSysDiag, tsVibElim})
            PageControl2->setTabVisible(PageControl2->indexOf(page), false);
    } catch (const std::exception& e) {
        sLastErr = e.what();
        ErrMsg::Log_Err(400, sLastErr, ErrMsg::Name_At::First);
        Add_Msg_Time(sLastErr);
        // A window without its controls or controller would fail at its first use: the
        // registry keeps the kind closed instead.
        throw platform::app_error(sLastErr);
    }
}

TSysDist_F::~TSysDist_F()
{
    // The chart reads the worker's lines: it lets go of them before the worker goes.
    if (SysDist_Chart_F1) SysDist_Chart_F1->SetWorker(nullptr);
    Worker.reset();
}

TSysDist_F* TSysDist_F::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<TSysDist_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::SysDist));
}

platform::MsgHandle TSysDist_F::Handle() const { return target_ ? target_->handle() : platform::NO_TARGET; }

bool TSysDist_F::Device_Alive() const
{
    return pDev && (!currentProject || nDevSerial == 0 || currentProject->Get_Device_By_Serial_No(nDevSerial) != nullptr);
}

void TSysDist_F::Fail(const std::string& where, const std::string& text)
{
    sLastErr = text;
    ErrMsg::Log_Err(400, text, "TSysDist_F::" + where, "", 0);
    Add_Msg_Time(text);
}

void TSysDist_F::Build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);

    // The tool bar's inputs.
    auto* bar = named(new QWidget(this), "ToolBar1");
    auto* bl = new QHBoxLayout(bar);
    bl->addWidget(new QLabel("Analysis Type :", bar));
    cbAnaType = named(new QComboBox(bar), "cbAnaType");
    cbAnaType->addItems({"[1] : Speed Open Loop", "[2] : Speed Close Loop"});
    bl->addWidget(cbAnaType);
    bl->addWidget(new QLabel("Rated Current(%)", bar));
    edRatedCurrent = named(new QLineEdit("50", bar), "edRatedCurrent");
    bl->addWidget(edRatedCurrent);
    cbEnableLowFreq = named(new QCheckBox("Low Frequency Analysis", bar), "cbEnableLowFreq");
    bl->addWidget(cbEnableLowFreq);
    cmbControlLevel = named(new QComboBox(bar), "cmbControlLevel");
    cmbControlLevel->addItems({"1", "2", "3", "4", "5"});
    bl->addWidget(cmbControlLevel);
    bbRun = named(new QPushButton("Run", bar), "bbRun");
    connect(bbRun, &QPushButton::clicked, this, [this] { bbRunClick(); });
    bl->addWidget(bbRun);
    stState = named(new QLabel(bar), "stState");
    stState->hide();
    bl->addWidget(stState);
    bl->addStretch();
    root->addWidget(bar);

    PanelProgress = named(new QWidget(this), "PanelProgress");
    root->addWidget(PanelProgress);

    // The upper pages: the chart and the developer pages.
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    tsBode = named(new QWidget(PageControl1), "tsBode");
    auto* bode = new QVBoxLayout(tsBode);
    SysDist_Chart_F1 = named(new TSysDist_Chart_F(tsBode), "SysDist_Chart_F1");
    bode->addWidget(SysDist_Chart_F1);
    PageControl1->addTab(tsBode, "Bode");

    tsDebug = named(new QWidget(PageControl1), "tsDebug");
    auto* dbg = new QFormLayout(tsDebug);
    ckbMannual = vcl::captioned(new QCheckBox("Manual: 手動設定", tsDebug), "ckbMannual");
    dbg->addRow(ckbMannual);
    auto edit = [](QWidget* parent, const char* name, const char* text) {
        return named(new QLineEdit(text, parent), name);
    };
    edHzS = edit(tsDebug, "edHzS", "1");
    edHzE = edit(tsDebug, "edHzE", "4000");
    edHzInc = edit(tsDebug, "edHzInc", "32768");
    edHzInc->setEnabled(false);
    edHzOffset = edit(tsDebug, "edHzOffset", "100");
    edPower = edit(tsDebug, "edPower", "15");
    edCatchPoints = edit(tsDebug, "edCatchPoints", "32768");
    dbg->addRow(vcl::captioned(new QLabel("H2-31開始頻率", tsDebug), "lbHzS"), edHzS);
    dbg->addRow(vcl::captioned(new QLabel("H2-32停止頻率", tsDebug), "lbHzE"), edHzE);
    dbg->addRow(vcl::captioned(new QLabel("H2-33鑑別點數Inc", tsDebug), "lbHzInc"), edHzInc);
    dbg->addRow(vcl::captioned(new QLabel("H2-34大小增減量Offset", tsDebug), "lbHzOffset"), edHzOffset);
    dbg->addRow(vcl::captioned(new QLabel("鑑別點數要2的密次(1~16)", tsDebug), "lbPower"), edPower);
    connect(edPower, &QLineEdit::textChanged, this, [this] { edPowerChange(); });
    dbg->addRow("Catch Points", edCatchPoints);
    cbAllowMoveMac = vcl::captioned(new QCheckBox("H2-28 Flag允許機台移動", tsDebug), "cbAllowMoveMac");
    dbg->addRow(cbAllowMoveMac);
    cbSystemModelToOpenLoop = named(new QCheckBox("Plant2Speed", tsDebug), "cbSystemModelToOpenLoop");
    cbSystemModelToOpenLoop->setEnabled(false);
    dbg->addRow(cbSystemModelToOpenLoop);
    cbxSaveScp = named(new QCheckBox("Auto save SCP while running ", tsDebug), "cbxSaveScp");
    dbg->addRow(cbxSaveScp);
    stGetModInf = named(new QLabel(tsDebug), "stGetModInf");
    dbg->addRow(stGetModInf);
    PageControl1->addTab(tsDebug, "Debug");

    tsDebugPara = named(new QWidget(PageControl1), "tsDebugPara");
    PageControl1->addTab(tsDebugPara, "Parameter");
    tbDebug2 = named(new QWidget(PageControl1), "tbDebug2");
    PageControl1->addTab(tbDebug2, "tbDebug2");
    // The chart and the lower pages scroll as one: the window asks for all of them, and the
    // main window's work area bounds what it gets (TSysDist_F::sizeHint).
    sbxPages = Make_Page_Scroll(this, nullptr, "sbxPages", Page_Hint::Whole);
    auto* pages = new QWidget(sbxPages);
    pages->setObjectName("pnlPages");
    auto* pl = new QVBoxLayout(pages);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(PageControl1, 1);

    // The lower pages: parameters, curve fit, vibration elimination, diagnosis.
    PageControl2 = named(new QTabWidget(this), "PageControl2");
    tsParaData = named(new QWidget(PageControl2), "tsParaData");
    auto* pg = new QGridLayout(tsParaData);
    auto* pred = new QGridLayout(tsDebugPara);
    for (int i = 0; i < kParaRows; ++i) {
        const Para_Row& r = ::kParaRows[i];
        // P1-92..P1-94 sit on the developer page's " Prediction Parameters " group.
        const bool developer = i >= 25;
        QWidget* page = developer ? tsDebugPara : tsParaData;
        QGridLayout* grid = developer ? pred : pg;
        const int row = developer ? i - 25 : i;
        stParaA[i] = named(new QLabel(page), r.name);
        stParaB[i] = named(new QLabel(page), (std::string(r.name) + "_B").c_str());
        grid->addWidget(new QLabel(r.caption, page), row, 0);
        grid->addWidget(stParaA[i], row, 1);
        grid->addWidget(stParaB[i], row, 2);
    }
    Label12 = named(new QLabel(tsParaData), "Label12");
    Label1 = named(new QLabel(tsParaData), "Label1");
    Label12->hide();
    Label1->hide();
    pg->addWidget(Label12, kParaRows, 0, 1, 3);
    pg->addWidget(Label1, kParaRows + 1, 0, 1, 3);
    PageControl2->addTab(tsParaData, "Parameters Data");

    tsCurveFit = named(new QWidget(PageControl2), "tsCurveFit");
    auto* cf = new QFormLayout(tsCurveFit);
    edSmoothLevel = edit(tsCurveFit, "edSmoothLevel", "3");
    edHigh = edit(tsCurveFit, "edHigh", "9");
    edLow = edit(tsCurveFit, "edLow", "6");
    cf->addRow("Smooth", edSmoothLevel);
    cf->addRow("High", edHigh);
    cf->addRow("Low", edLow);
    edJTotalCurve = edit(tsCurveFit, "edJTotalCurve", "1");
    cf->addRow("JTotal", edJTotalCurve);
    cbFirstGroup = vcl::captioned(new QCheckBox("第一組", tsCurveFit), "cbFirstGroup");
    cbSecondGroup = vcl::captioned(new QCheckBox("第二組", tsCurveFit), "cbSecondGroup");
    cbThirdGroup = vcl::captioned(new QCheckBox("第三組", tsCurveFit), "cbThirdGroup");
    for (QCheckBox* b : {cbFirstGroup, cbSecondGroup, cbThirdGroup}) {
        b->setChecked(true);
        cf->addRow(b);
    }
    PageControl2->addTab(tsCurveFit, "Curve Fitting");

    tsVibElim = named(new QWidget(PageControl2), "tsVibElim");
    auto* ve = new QGridLayout(tsVibElim);
    auto group_edits = [&](QWidget* page, QGridLayout* g, int row, const char* suffix, QLineEdit*& dbh, QLineEdit*& dbl,
                           QLineEdit*& hzh, QLineEdit*& hzl) {
        const std::string s = suffix;
        dbh = named(new QLineEdit("0", page), ("edDBHigh" + s).c_str());
        dbl = named(new QLineEdit("0", page), ("edDBLow" + s).c_str());
        hzh = named(new QLineEdit("0", page), ("edHzHigh" + s).c_str());
        hzl = named(new QLineEdit("0", page), ("edHzLow" + s).c_str());
        int c = 0;
        for (QLineEdit* e : {dbh, dbl, hzh, hzl}) g->addWidget(e, row, c++);
    };
    group_edits(tsVibElim, ve, 0, "A", edDBHighA, edDBLowA, edHzHighA, edHzLowA);
    group_edits(tsVibElim, ve, 1, "B", edDBHighB, edDBLowB, edHzHighB, edHzLowB);
    auto* d2 = new QGridLayout(tbDebug2);
    group_edits(tbDebug2, d2, 0, "C", edDBHighC, edDBLowC, edHzHighC, edHzLowC);
    PageControl2->addTab(tsVibElim, "Vibration Elimination");
    tsSysDiag = named(new QWidget(PageControl2), "tsSysDiag");
    PageControl2->addTab(tsSysDiag, "System Diagnosis");
    pl->addWidget(PageControl2);
    sbxPages->setWidget(pages);
    root->addWidget(sbxPages, 1);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    for (QLabel*& p : StatusPanel) {
        p = new QLabel(StatusBar1);
        p->setMinimumWidth(50);
        StatusBar1->addWidget(p);
    }
    root->addWidget(StatusBar1);
}

QSize TSysDist_F::sizeHint() const
{
    // Inside the main window the window opens no larger than its work area (less the
    // frame's title and borders); the pages scroll for the rest.
    QSize h = QWidget::sizeHint();
    for (const QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (const auto* area = qobject_cast<const QMdiArea*>(p)) {
            const QSize room = area->viewport()->size() - QSize(16, 40);
            if (room.isValid()) h = h.boundedTo(room);
            break;
        }
    return h;
}

void TSysDist_F::Init_Vibration_Groups()
{
    Vib_Groups[0] = {cbFirstGroup, edDBHighA, edDBLowA, edHzHighA, edHzLowA};
    Vib_Groups[1] = {cbSecondGroup, edDBHighB, edDBLowB, edHzHighB, edHzLowB};
    Vib_Groups[2] = {cbThirdGroup, edDBHighC, edDBLowC, edHzHighC, edHzLowC};
}

void TSysDist_F::Set_Axis(TSysDist_F* w, int axis)
{
    if (w && w->Worker) w->Worker->Set_Axis(axis);
}

void TSysDist_F::FormActivate()
{
    try {
        if (!Device_Alive()) return void(close());
        selectedDevice = pDev;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        PanelProgress->hide();
        if (TSysDistDlg_F* dlg = TSysDistDlg_F::Of_Device(pDev, true)) {
            dlg->pDev = pDev;
            dlg->Set_Worker(Worker.get());
        }
        UI_Load_Hints();
        IniCfg_Caption::LoadCaption(this, kSysDist_Section);
        setWindowTitle(qs(IniCfg::Get_Caption(kSysDist_Section, "Cap", "System Analysis ") + pDev->Get_Dev_Title_Text()));
    } catch (const std::exception& e) {
        Fail("FormActivate", e.what());
    }
}

void TSysDist_F::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    if (e->isAccepted()) FormClose();
}

void TSysDist_F::FormClose()
{
    // The close never refuses; the window and its worker go with it.
    if (bClosed) return;
    bClosed = true;
    try {
        // A run still open ends here: the step dialog's close gives the drive back.
        Close_Step_Dialog();
        if (Device_Alive() && Of_Device(pDev) == this) pDev->Remove_Form(Device_Form_Kind::SysDist);
        if (Device_Alive())
            if (TSysDistDlg_F* dlg = TSysDistDlg_F::Of_Device(pDev, false); dlg && dlg->pWorker == Worker.get())
                dlg->Set_Worker(nullptr);
    } catch (const std::exception& e) {
        sLastErr = e.what();
    }
    // The run start or the notice handler may still be on the stack: they free it.
    if (nBusy > 0) bFreePending = true;
    else deleteLater();
}

void TSysDist_F::Notify_Offline()
{
    try {
        ErrMsg::Log_Err(200, "TSysDist_F::Notify_Offline() is trigger!", ErrMsg::Name_At::First);
        platform::post(Handle(), WM_COMM_SCOPE_MSG, 6, 19);
    } catch (...) {
        Fail("Notify_Offline", "unknown");
    }
}

void TSysDist_F::On_Message(const platform::Message& m)
{
    if (m.msg == WM_COMM_SCOPE_MSG) MsgHdlr_ScopeCom(m);
}

void TSysDist_F::edPowerChange()
{
    if (bShowingRange) return;
    try {
        const int32_t n = Whole_Number(edPower->text());
        if (n <= 0 || n > 16) MyShowMessage(IniCfg::Get_Msg("SysDist", 96, "鑑別點數要2的密次(1~16)"), "");
        // No power of two below 2 is a sweep: the counts stay as they are.
        if (n <= 0) return;
        // Capped before the power is taken, so a large n never overflows.
        const int32_t v = n >= 22 ? 4194304 : int32_t(1) << n;
        edHzInc->setText(QString::number(v));
        edCatchPoints->setText(QString::number(v));
    } catch (const platform::app_error& e) {
        Fail("edPowerChange", e.what());
        MyShowMessage(IniCfg::Get_Msg("SysDist", 97, "輸入錯誤!"), "");
    }
}

void TSysDist_F::UI_Show_Hz_Range()
{
    bShowingRange = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{bShowingRange};
    try {
        const ST_HZ_RANGE& r = Worker->HzRange;
        ckbMannual->setChecked(r.bManual);
        edHzS->setText(QString::number(r.nHzS));
        edHzE->setText(QString::number(r.nHzE));
        edHzInc->setText(QString::number(r.nHzInc));
        edHzOffset->setText(QString::number(r.nHzOffset));
        edPower->setText(QString::number(r.nPower));
        edCatchPoints->setText(QString::number(r.nCatchPoint));
    } catch (...) {
        Fail("UI_Show_Hz_Range", "Unknown");
    }
}

bool TSysDist_F::UI_Get_Hz_Range()
{
    ST_HZ_RANGE& r = Worker->HzRange;
    if (!ckbMannual->isChecked()) {
        r.bManual = false;
        return true;
    }
    // All values are read before any is taken: a refused range leaves the run's old one.
    try {
        ST_HZ_RANGE typed = r;
        typed.bManual = true;
        typed.nHzS = Whole_Number(edHzS->text());
        typed.nHzE = Whole_Number(edHzE->text());
        if (!ST_HZ_RANGE::Is_Valid_Sweep(typed.nHzS, typed.nHzE))
            throw platform::app_error("sweep " + std::to_string(typed.nHzS) + ".." + std::to_string(typed.nHzE) +
                                      " Hz is not a range the drive can sweep");
        const int32_t inc = Whole_Number(edHzInc->text());
        // A sweep needs two points at least; log2 of fewer has no meaning.
        if (inc < 2) throw platform::app_error("'" + ss(edHzInc->text()) + "' is not a valid number of points");
        typed.nHzInc = inc;
        typed.nHzOffset = Whole_Number(edHzOffset->text());
        typed.nCatchPoint = typed.nHzInc;
        typed.nPower = int32_t(std::log2(double(typed.nHzInc)));
        r = typed;
        return true;
    } catch (const std::exception& e) {
        Fail("UI_Get_Hz_Range", e.what());
        MyShowMessage("Hz Ranges' value error!", "");
    }
    return false;
}

bool TSysDist_F::UI_Get_Attribute_Input()
{
    try {
        CSysDist_Worker& w = *Worker;
        const QString type = cbAnaType->currentText();
        const int open = type.indexOf('['), shut = type.indexOf(']');
        if (open < 0 || shut < open) throw platform::app_error("no analysis type");
        w.nType = Whole_Number(type.mid(open + 1, shut - open - 1));
        w.bAllowMoveMac = cbAllowMoveMac->isChecked();
        w.nRatedCurrent = Whole_Number(edRatedCurrent->text());
        w.bLowFreq = cbEnableLowFreq->isChecked();
        w.FineAdjust.bSystemModelToOpenLoop = cbSystemModelToOpenLoop->isChecked();
        w.FineAdjust.nSmoothMagLevel = Whole_Number(edSmoothLevel->text(), false);
        w.FineAdjust.nVibHigh = Truncated_Number(edHigh->text());
        w.FineAdjust.nVibLow = Truncated_Number(edLow->text());
        return true;
    } catch (...) {
        Fail("UI_Get_Attribute_Input", "Unknown");
        return false;
    }
}

bool TSysDist_F::UI_Get_Vibrations_Input()
{
    try {
        int count = 0;
        for (const Vib_Group& g : Vib_Groups)
            if (g.enable->isChecked()) ++count;
        char text[80];
        std::snprintf(text, sizeof text, "UI_Get_Vibrations_Input() nowPointNum=%d", count);
        ErrMsg::Log_Err(200, text, ErrMsg::Name_At::First);
        VibrationPoints& v = pBodeA->vibPoints;
        v.Set_Size(count);
        int k = 0;
        for (const Vib_Group& g : Vib_Groups) {
            if (!g.enable->isChecked()) continue;
            v.dValleyFrq[k] = MyStrToFloat(ss(g.hz_low->text()));
            v.dValleyMag[k] = MyStrToFloat(ss(g.db_low->text()));
            v.dPeakFrq[k] = MyStrToFloat(ss(g.hz_high->text()));
            v.dPeakMag[k] = MyStrToFloat(ss(g.db_high->text()));
            ++k;
        }
        return true;
    } catch (...) {
        Fail("UI_Get_Vibrations_Input", "Unknown");
        MyShowMessage("Check Virbration Input Error!", "");
        return false;
    }
}

void TSysDist_F::Show_Paras(const BODE_DS& line, QLabel* const* to)
{
    for (int i = 0; i < kParaRows; ++i) to[i]->setText(Show_Value(line.*(::kParaRows[i].value), ::kParaRows[i].shown));
}

void TSysDist_F::UI_Show_Paras_A(const BODE_DS& line) { Show_Paras(line, stParaA); }

void TSysDist_F::UI_Show_Paras_B(const BODE_DS& line)
{
    if (!line.bReady) return;
    Show_Paras(line, stParaB);
}
