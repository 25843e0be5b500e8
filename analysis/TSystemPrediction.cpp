/*
 * Runs a guided tuning dialog in three steps: choose the axis, run the tuning, then compare and
 * download the proposed parameters. The measuring and writing are done by the device's separate
 * analysis window, which is opened on demand and closed along with this dialog. StepSwitch drives
 * the steps: step 1 starts the run, and the run itself moves on to step 2 or back to step 0. The
 * result stays in the analysis window, so handlers fetch it again through Result and must cope
 * with null. Device_Alive has to come before any use of the device pointer.
 */
#include "analysis/TSystemPrediction.h"

#include "analysis/SysDist_Format.h"
#include "analysis/TSysDistDlg_F.h"
#include "analysis/TSysDist_F.h"
#include "app/CAPP_BG_Thread.h"
#include "app/Cut_Text.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/TMSG_F.h"
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "device/Help_Topics.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "tunecalc/tunecalc.h"

#include <QShowEvent>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

namespace {

const char* const OT_kSection = "SystemPrediction";

QString OT_qs(const std::string& s) { return QString::fromStdString(s); }

void OT_Log(int code, const std::string& text, const char* method)
{
    ErrMsg::Log_Err(code, text, std::string("TSystemPrediction::") + method, "", 0);
}

// Handing the widget back lets Build create, name and place it in one expression.
template <class W>
W* OT_named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

// The result grids' cells: the title row and the label column keep the standard look;
// every other cell is filled by its row's grey, outlined, and its text drawn wrapped
// 2 pixels in from the top-left corner.
class OT_Result_Cell_Delegate : public Cut_Text_Delegate {
public:
    using Cut_Text_Delegate::Cut_Text_Delegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        if (idx.row() == 0 || idx.column() == 0) return Paint_Standard(p, opt, idx);
        try {
            const QRect r = opt.rect;
            // Pen and font are changed below, so the painter's state is saved here and put back
            // after drawing; the view uses the same painter for its other cells.
            p->save();
            p->fillRect(r, idx.row() % 2 ? QColor(0xDF, 0xDF, 0xDF) : QColor(0xEF, 0xEF, 0xEF));
            p->setPen(QColor(0x9F, 0x9F, 0x9F));
            p->drawLine(r.topLeft(), r.topRight());
            p->drawLine(r.topRight(), r.bottomRight());
            p->drawLine(r.bottomRight(), r.bottomLeft());
            p->drawLine(r.bottomLeft(), r.topLeft());
            p->setPen(Qt::black);
            p->setFont(opt.font);
            Draw_Text(*p, idx, r.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                      idx.data().toString());
            p->restore();
        } catch (...) {
            // Exceptions end here because Qt does not support throwing out of a paint call.
            OT_Log(404, "UNKE", "StringGrid_DrawCell");
        }
    }
};

// Both headers are hidden because row 0 and column 0 of the grid serve as title row and label
// column. The row count therefore includes one title row: 11 for the ten gain rows, 30 for the 29
// filter rows.
QTableWidget* OT_Make_Grid(QWidget* parent, const char* name, int rows)
{
    auto* g = OT_named(new QTableWidget(rows, 4, parent), name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not take ownership of its delegate; making the grid the parent ties their
    // lifetimes together.
    g->setItemDelegate(new OT_Result_Cell_Delegate(g));
    return g;
}

void OT_Put(QTableWidget* g, int row, int col, const QString& text)
{
    // An existing item is reused, so repeated fills, as when the slider moves, only change texts.
    // A new item belongs to the table once it is set.
    if (QTableWidgetItem* it = g->item(row, col)) it->setText(text);
    else g->setItem(row, col, new QTableWidgetItem(text));
}

// Four digits are a minimum and not a limit: 0x104 shows as 0x0104, while a negative value goes
// through uint32_t and shows eight digits, -1 as 0xFFFFFFFF.
QString OT_Hex4(int32_t v) { return "0x" + QString("%1").arg(uint32_t(v), 4, 16, QChar('0')).toUpper(); }
QString OT_Tenth(int32_t v) { return OT_qs(Format_One_Decimal(v * 0.1)); }

enum class OT_Fmt { Plain, Tenth, Hex };
// One grid line described as data: group and index look up the description, and the two member
// pointers select the field in the measured and in the proposed set. A null proposed makes
// ShowParameter use the inertia estimate instead.
struct OT_Row {
    const char* label;
    int group, index;
    int32_t BODE_DS::*before;
    int32_t sPara::*proposed;
    OT_Fmt fmt;
};

// The order matters: ShowParameter counts these from 1 and copies values to the labels at row 5
// (P1.037) and row 9 (P2.006). Inserting or moving an entry means changing those numbers, and a
// longer table also needs more rows in Build.
constexpr OT_Row OT_kGainRows[] = {
    {"P2.032", 2, 32, &BODE_DS::nP232, &sPara::P2_32, OT_Fmt::Plain},
    {"P2.031", 2, 31, &BODE_DS::nP231, &sPara::P2_31, OT_Fmt::Plain},
    {"P2.089", 2, 89, &BODE_DS::nP289, &sPara::P2_89, OT_Fmt::Plain},
    {"P2.090", 2, 90, &BODE_DS::nP290, &sPara::P2_90, OT_Fmt::Plain},
    {"P1.037", 1, 37, &BODE_DS::nP137, nullptr, OT_Fmt::Tenth},   // the estimate, not a set's field
    {"P2.000", 2, 0, &BODE_DS::nP200, &sPara::P2_00, OT_Fmt::Plain},
    {"P2.002", 2, 2, &BODE_DS::nP202, &sPara::P2_02, OT_Fmt::Plain},
    {"P2.004", 2, 4, &BODE_DS::nP204, &sPara::P2_04, OT_Fmt::Plain},
    {"P2.006", 2, 6, &BODE_DS::nP206, &sPara::P2_06, OT_Fmt::Plain},
    {"P2.026", 2, 26, &BODE_DS::nP226, &sPara::P2_26, OT_Fmt::Plain},
};

// The filter rows in their order; `a`/`b` is the notch level the row needs (0: always).
struct OT_Filter_Row {
    OT_Row row;
    // The two levels are tested separately: a against the low four bits of the device's
    // Notch_Size, b against bits 8 to 11. Both must be reached for the row to appear.
    int a, b;
};
// With every row visible the 29 entries fill the grid made in Build exactly, so a new entry needs
// a larger row count there.
constexpr OT_Filter_Row OT_kFilterRows[] = {
    {{"P2.023", 2, 23, &BODE_DS::nP223, &sPara::P2_23, OT_Fmt::Plain}, 0, 0},
    {{"P2.024", 2, 24, &BODE_DS::nP224, &sPara::P2_24, OT_Fmt::Plain}, 0, 0},
    {{"P2.095", 2, 95, &BODE_DS::nP295, &sPara::P2_95, OT_Fmt::Plain}, 0, 1},
    {{"P2.043", 2, 43, &BODE_DS::nP243, &sPara::P2_43, OT_Fmt::Plain}, 0, 0},
    {{"P2.044", 2, 44, &BODE_DS::nP244, &sPara::P2_44, OT_Fmt::Plain}, 0, 0},
    {{"P2.096", 2, 96, &BODE_DS::nP296, &sPara::P2_96, OT_Fmt::Plain}, 0, 2},
    {{"P2.045", 2, 45, &BODE_DS::nP245, &sPara::P2_45, OT_Fmt::Plain}, 3, 0},
    {{"P2.046", 2, 46, &BODE_DS::nP246, &sPara::P2_46, OT_Fmt::Plain}, 3, 0},
    {{"P2.097", 2, 97, &BODE_DS::nP297, &sPara::P2_97, OT_Fmt::Plain}, 0, 3},
    {{"P2.098", 2, 98, &BODE_DS::nP298, &sPara::P2_98, OT_Fmt::Plain}, 4, 0},
    {{"P2.099", 2, 99, &BODE_DS::nP299, &sPara::P2_99, OT_Fmt::Plain}, 4, 0},
    {{"P2.100", 2, 100, &BODE_DS::nP2100, &sPara::P2_100, OT_Fmt::Plain}, 0, 4},
    {{"P2.101", 2, 101, &BODE_DS::nP2101, &sPara::P2_101, OT_Fmt::Plain}, 5, 0},
    {{"P2.102", 2, 102, &BODE_DS::nP2102, &sPara::P2_102, OT_Fmt::Plain}, 5, 0},
    {{"P2.103", 2, 103, &BODE_DS::nP2103, &sPara::P2_103, OT_Fmt::Plain}, 0, 5},
    {{"P2.025", 2, 25, &BODE_DS::nP225, &sPara::P2_25, OT_Fmt::Tenth}, 0, 0},
    {{"P2.049", 2, 49, &BODE_DS::nP249, &sPara::P2_49, OT_Fmt::Tenth}, 0, 0},
    {{"P2.094", 2, 94, &BODE_DS::nP294, &sPara::P2_94, OT_Fmt::Hex}, 0, 0},
    {{"P1.089", 1, 89, &BODE_DS::nP189, &sPara::P1_89, OT_Fmt::Plain}, 0, 0},
    {{"P1.090", 1, 90, &BODE_DS::nP190, &sPara::P1_90, OT_Fmt::Plain}, 0, 0},
    {{"P1.091", 1, 91, &BODE_DS::nP191, &sPara::P1_91, OT_Fmt::Plain}, 0, 0},
    {{"P1.092", 1, 92, &BODE_DS::nP192, &sPara::P1_92, OT_Fmt::Plain}, 0, 0},
    {{"P1.093", 1, 93, &BODE_DS::nP193, &sPara::P1_93, OT_Fmt::Plain}, 0, 0},
    {{"P1.094", 1, 94, &BODE_DS::nP194, &sPara::P1_94, OT_Fmt::Plain}, 0, 0},
    {{"P1.025", 1, 25, &BODE_DS::nP125, &sPara::reserved_1, OT_Fmt::Plain}, 0, 0},
    {{"P1.026", 1, 26, &BODE_DS::nP126, &sPara::reserved_2, OT_Fmt::Plain}, 0, 0},
    {{"P1.027", 1, 27, &BODE_DS::nP127, &sPara::reserved_3, OT_Fmt::Plain}, 0, 0},
    {{"P1.028", 1, 28, &BODE_DS::nP128, &sPara::reserved_4, OT_Fmt::Plain}, 0, 0},
    {{"P1.029", 1, 29, &BODE_DS::nP129, &sPara::reserved_5, OT_Fmt::Plain}, 0, 0},
};

QString OT_Before_Text(int32_t v, OT_Fmt f)
{
    switch (f) {
    case OT_Fmt::Tenth: return OT_Tenth(v);
    case OT_Fmt::Hex: return OT_Hex4(v);
    default: return QString::number(v);
    }
}
// Differs from OT_Before_Text only for plain values, which go through the one-decimal formatter
// here and are printed as integers there.
QString OT_Proposed_Text(int32_t v, OT_Fmt f)
{
    switch (f) {
    case OT_Fmt::Tenth: return OT_Tenth(v);
    case OT_Fmt::Hex: return OT_Hex4(v);
    default: return OT_qs(Format_One_Decimal(double(v)));
    }
}

} // namespace

TSystemPrediction::TSystemPrediction(QWidget* owner, DEVICE_APP* device) : QDialog(owner), pDevice(device)
{
    setObjectName(OT_kSection);
    setModal(true);
    // The serial number is kept so that Device_Alive can later look the device up without touching
    // a pointer that may have gone stale.
    if (pDevice) nDevSerial = pDevice->Get_Serial_No();
    // The widgets must exist before the axis list is filled, since Show_AxisStationList works on
    // the panel and the combo box made here.
    Build();
    Show_AxisStationList();
    bHelpClicked = false;
    PageControl1->setCurrentWidget(tabTuneCondictionSetup);
    // Must run before the setPixmap calls below, because each label takes its own copy of the
    // pixmap as it is at that moment.
    Load_Step_Bitmaps();
    // The step panel's design pictures: the window opens at the condition step, whose box
    // stays blue, with the two steps after it still to come.
    imgConditionSetting->setPixmap(bmpBlueButton);
    Image2->setPixmap(bmpGrayArrow);
    imgStartTuning->setPixmap(bmpGrayButton);
    Image3->setPixmap(bmpGrayArrow);
    imgUpdateParameters->setPixmap(bmpGrayButton);
}

TSystemPrediction::~TSystemPrediction() = default;

void TSystemPrediction::Build()
{
    setFixedSize(834, 474);
    setStyleSheet("TSystemPrediction { background: white; }");
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* middle = new QHBoxLayout;
    root->addLayout(middle, 1);

    // The step panel.
    Panel2 = OT_named(new QWidget(this), "Panel2");
    Panel2->setFixedWidth(200);
    auto* steps = new QVBoxLayout(Panel2);
    // Takes the member pointers by reference and fills them in. The event filter goes on the
    // caption label because QLabel has no double-click signal; eventFilter picks the event up.
    const auto step = [&](QLabel*& img, const char* img_name, QLabel*& text, const char* text_name, const char* caption) {
        img = OT_named(new QLabel(Panel2), img_name);
        steps->addWidget(img);
        text = OT_named(new QLabel(caption, Panel2), text_name);
        text->installEventFilter(this);
        steps->addWidget(text);
    };
    step(imgConditionSetting, "imgConditionSetting", lbConditionSetting, "lbConditionSetting", "Condiction Setting");
    Image2 = OT_named(new QLabel(Panel2), "Image2");
    steps->addWidget(Image2);
    step(imgStartTuning, "imgStartTuning", lbStartTuning, "lbStartTuning", "Start Tuning");
    Image3 = OT_named(new QLabel(Panel2), "Image3");
    steps->addWidget(Image3);
    step(imgUpdateParameters, "imgUpdateParameters", lbUpdateParameters, "lbUpdateParameters", "Update Parameters");
    btnShowDetail = OT_named(new QPushButton("Detail", Panel2), "btnShowDetail");
    btnShowDetail->hide();
    steps->addWidget(btnShowDetail);
    btSave = OT_named(new QPushButton("Save", Panel2), "btSave");
    btSave->hide();
    steps->addWidget(btSave);
    steps->addStretch();
    middle->addWidget(Panel2);

    PageControl1 = OT_named(new QStackedWidget(this), "PageControl1");
    middle->addWidget(PageControl1, 1);

    tabTuneCondictionSetup = OT_named(new QWidget, "tabTuneCondictionSetup");
    auto* cond = new QVBoxLayout(tabTuneCondictionSetup);
    palAxisStation = OT_named(new QWidget(tabTuneCondictionSetup), "palAxisStation");
    auto* axis = new QHBoxLayout(palAxisStation);
    cmbAxisSta = OT_named(new QComboBox(palAxisStation), "cmbAxisSta");
    axis->addWidget(cmbAxisSta);
    cond->addWidget(palAxisStation);
    gbxTunningCurrent = OT_named(new QGroupBox(tabTuneCondictionSetup), "gbxTunningCurrent");
    auto* cur = new QHBoxLayout(gbxTunningCurrent);
    cur->addWidget(OT_named(new QLabel("Rated Current(%)", gbxTunningCurrent), "stRateCut"));
    edRatedCurrent = OT_named(new QLineEdit("100", gbxTunningCurrent), "edRatedCurrent");
    cur->addWidget(edRatedCurrent);
    gbxTunningCurrent->hide();
    cond->addWidget(gbxTunningCurrent);
    rgMechSystem = OT_named(new QGroupBox(tabTuneCondictionSetup), "rgMechSystem");
    rgMechSystem->hide();
    cond->addWidget(rgMechSystem);
    lbTuningCurrent = OT_named(new QLabel("Tuning Current : ", tabTuneCondictionSetup), "lbTuningCurrent");
    lbTuningCurrent->hide();
    cond->addWidget(lbTuningCurrent);
    btnStartPrediction = OT_named(new QPushButton("Action", tabTuneCondictionSetup), "btnStartPrediction");
    btnStartPrediction->setDefault(true);
    cond->addWidget(btnStartPrediction);
    cond->addStretch();
    PageControl1->addWidget(tabTuneCondictionSetup);

    tabResult = OT_named(new QWidget, "tabResult");
    auto* res = new QVBoxLayout(tabResult);
    auto* level = new QHBoxLayout;
    lbGainLevel = OT_named(new QLabel("Gain Level :", tabResult), "lbGainLevel");
    lbGainLevel->installEventFilter(this);
    lbLow = OT_named(new QLabel("L ", tabResult), "lbLow");
    TrackBarLevel = OT_named(new QSlider(Qt::Horizontal, tabResult), "TrackBarLevel");
    // Positions 1 to 5 stand for set indexes 0 to 4, so each reader of the slider subtracts 1. The
    // middle position 3 selects index 2, the set that StepSwitch shows after a run.
    TrackBarLevel->setRange(1, 5);
    TrackBarLevel->setPageStep(1);
    TrackBarLevel->setValue(3);
    lbHigh = OT_named(new QLabel("H ", tabResult), "lbHigh");
    for (QWidget* w : {static_cast<QWidget*>(lbGainLevel), static_cast<QWidget*>(lbLow),
                       static_cast<QWidget*>(TrackBarLevel), static_cast<QWidget*>(lbHigh)})
        level->addWidget(w);
    lbBandwith = OT_named(new QLabel("Bandwith", tabResult), "lbBandwith");
    lbP206 = OT_named(new QLabel("P2.006(Hz)", tabResult), "lbP206");
    lbInertia = OT_named(new QLabel("Inertia", tabResult), "lbInertia");
    lbP1037 = OT_named(new QLabel("P1.037", tabResult), "lbP1037");
    for (QLabel* l : {lbBandwith, lbP206, lbInertia, lbP1037}) level->addWidget(l);
    res->addLayout(level);
    labInertiaTable = OT_named(new QLabel(tabResult), "labInertiaTable");
    res->addWidget(labInertiaTable);
    gridGainParas = OT_Make_Grid(tabResult, "gridGainParas", 11);
    res->addWidget(gridGainParas);
    labFilterTable = OT_named(new QLabel(tabResult), "labFilterTable");
    res->addWidget(labFilterTable);
    gridFilterParas = OT_Make_Grid(tabResult, "gridFilterParas", 30);
    res->addWidget(gridFilterParas, 1);
    PageControl1->addWidget(tabResult);

    Panel1 = OT_named(new QWidget(this), "Panel1");
    auto* bar = new QHBoxLayout(Panel1);
    btnSetting = OT_named(new QPushButton("Update", Panel1), "btnSetting");
    btnSetting->hide();
    btnSaveDit = OT_named(new QPushButton("save as *.dit", Panel1), "btnSaveDit");
    bbHelp = OT_named(new QPushButton("HELP", Panel1), "bbHelp");
    bbHelp->setEnabled(false);
    btnExit = OT_named(new QPushButton("Exit", Panel1), "btnExit");
    bar->addStretch();
    for (QPushButton* b : {btnSetting, btnSaveDit, bbHelp, btnExit}) bar->addWidget(b);
    root->addWidget(Panel1);

    // Signals are connected after the widgets have their starting values, so setting the slider to
    // 3 above does not call TrackBarLevelChange on a half-built window.
    connect(btnStartPrediction, &QPushButton::clicked, this, [this] { btnStartPredictionClick(); });
    connect(btnSetting, &QPushButton::clicked, this, [this] { btnSetting1Click(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    connect(bbHelp, &QPushButton::clicked, this, [this] { bbHelpClick(); });
    connect(btnSaveDit, &QPushButton::clicked, this, [this] { btnSaveDitClick(); });
    connect(btSave, &QPushButton::clicked, this, [this] { actSaveExecute(); });
    connect(btnShowDetail, &QPushButton::clicked, this, [this] { btnShowDetailClick(); });
    connect(TrackBarLevel, &QSlider::valueChanged, this, [this] { TrackBarLevelChange(); });
    // The activated signal fires only on a choice by the user, so filling the list or clearing its
    // selection from code does not trigger a parse of the axis text.
    connect(cmbAxisSta, &QComboBox::activated, this, [this] { cmbAxisStaChange(); });
    auto* save = new QShortcut(QKeySequence("Alt+S"), this);
    save->setObjectName("actSave");
    connect(save, &QShortcut::activated, this, [this] { actSaveExecute(); });
}

// Checks the stored serial number against the current project without dereferencing pDevice. With
// no project, or with serial number 0, there is nothing to look up and a non-null pointer counts
// as alive.
bool TSystemPrediction::Device_Alive() const
{
    return pDevice && (!currentProject || nDevSerial == 0 || currentProject->Get_Device_By_Serial_No(nDevSerial));
}

TSysDist_F* TSystemPrediction::Analysis_Window() const
{
    return Device_Alive() ? TSysDist_F::Of_Device(pDevice) : nullptr;
}

// Gives the bridge of the last run, or null once the device or the window that ran it is gone. The
// pointer belongs to the analysis window, so it should be fetched again after anything that may
// close that window.
CSysPrediction_Bridge* TSystemPrediction::Result() const
{
    TSysDist_F* w = Analysis_Window();
    // Only the window that made the result holds it; a newer one holds none.
    if (!w || w != resultWindow_) return nullptr;
    return w->pPrediction;
}

// Finds the device's analysis window or opens one through the registry, and returns null when
// neither works. A window opened here holds no result of an earlier run, which is why Result
// compares windows.
TSysDist_F* TSystemPrediction::Prepare_Analysis_Window(bool minimise)
{
    if (!Device_Alive()) return nullptr;
    TSysDist_F* w = Analysis_Window();
    if (!w) {
        Qt_Form_Registry* reg = Qt_Form_Registry::Of(pDevice);
        if (!reg || !reg->Open(Device_Form_Kind::SysDist, 3)) return nullptr;
        w = Analysis_Window();
    } else if (TSysDistDlg_F* dlg = TSysDistDlg_F::Of_Device(pDevice, false)) {
        dlg->pDev = pDevice;
    }
    if (w && minimise) w->showMinimized();
    return w;
}

void TSystemPrediction::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; the setup is done only when the program shows the dialog.
    if (!e->spontaneous()) FormActivate();
}

void TSystemPrediction::FormActivate()
{
    try {
        if (!Device_Alive()) return;
        selectedDevice = pDevice;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        if (TSysDistDlg_F* dlg = TSysDistDlg_F::Of_Device(pDevice, true)) dlg->pDev = pDevice;
        // The first three columns scale with the display: a factor of 1.5 turns 50 into 75 pixels.
        const int w = int(std::lround(50 * Get_DPI_Scale()));
        for (QTableWidget* g : {gridGainParas, gridFilterParas}) {
            for (int c = 0; c < 3; ++c) g->setColumnWidth(c, w);
            g->setColumnWidth(3, 400);
            // Row 0 is written here and the rows from 1 on by ShowParameter, so the titles stay in
            // place when the values are refilled.
            OT_Put(g, 0, 0, QString());
            OT_Put(g, 0, 1, "Before");
            OT_Put(g, 0, 2, "Determine");
            OT_Put(g, 0, 3, "Description");
        }
        IniCfg_Caption::LoadCaption(this, OT_kSection);
        const int32_t ver = info_func(0);
        setWindowTitle(OT_qs(IniCfg::Get_Caption(OT_kSection, "Cap", "System Prediction ") + pDevice->Get_Dev_Title_Text()) +
                       " (DLL Ver" + QString("%1").arg(uint32_t(ver), 4, 16, QChar('0')).toUpper() + ")");
    } catch (...) {
        OT_Log(404, "UNKE", "FormActivate");
    }
}

// Sets the pictures, page and buttons for a step. Step 1 does not return until StartTuning has
// finished, and that calls back in here with 0 or 2, so by the time StepSwitch(1) returns a later
// step may already be on display.
void TSystemPrediction::StepSwitch(int step)
{
    switch (step) {
    case 0:
        OT_Log(200, "   TUOTCH: Step CondictionSetup ", "StepSwitch");
        Image2->setPixmap(bmpGrayArrow);
        imgStartTuning->setPixmap(bmpGrayButton);
        PageControl1->setCurrentWidget(tabTuneCondictionSetup);
        break;
    case 1:
        OT_Log(200, "   TUOTCH: Step StartTuningStep ", "StepSwitch");
        Image2->setPixmap(bmpBlueArrow);
        imgStartTuning->setPixmap(bmpBlueButton);
        Image3->setPixmap(bmpGrayArrow);
        imgUpdateParameters->setPixmap(bmpGrayButton);
        // The pictures are set before this call because StartTuning may change them again through
        // its nested StepSwitch.
        StartTuning();
        break;
    case 2:
        OT_Log(200, "   TUOTCH: Step UpdateParas ", "StepSwitch");
        Image3->setPixmap(bmpBlueArrow);
        imgUpdateParameters->setPixmap(bmpBlueButton);
        PageControl1->setCurrentWidget(tabResult);
        // Relies on StartTuning having stored resultWindow_ first; without it Result returns null
        // and the grids are not filled.
        if (CSysPrediction_Bridge* r = Result()) ShowParameter(r, 2);
        btnSetting->show();
        break;
    default: break;
    }
}

void TSystemPrediction::btnStartPredictionClick()
{
    try {
        Start_Checked();
    } catch (const std::exception& e) {
        OT_Log(404, e.what(), "btnStartPredictionClick");
    } catch (...) {
        OT_Log(404, "UNKE", "btnStartPredictionClick");
    }
}

// Each test guards the next: the device must be alive before its connection is queried, and the
// connection must exist and be open before the scope test. A failed test after the first shows a
// message and leaves the dialog at its current step.
void TSystemPrediction::Start_Checked()
{
    OT_Log(300, "<CLK> SysDist One Touch start", "btnStartPredictionClick");
    if (!Device_Alive()) return;
    auto* d = static_cast<Device*>(pDevice);
    if (!d->Get_Comm() || !d->Get_Comm()->Is_Open())
        return MyShowMessage(IniCfg::Get_SysMsg("Global value", 50, "It's offline!"), "");
    if (!d->COMM_Can_Run_Scope())
        return MyShowMessage("Don't support this function for the current connection type!", "");
    // The axis is parsed again here, so a list with no selection, which yields -1, stops the
    // start.
    if (Get_AxisStation() < 0)
        return MyShowMessage("Please select one axis to operate! \n\nGetting device station failed!", "");
    OT_Log(200, "===One Touch Start ===", "btnStartPredictionClick");
    StepSwitch(1);
}

void TSystemPrediction::StartTuning()
{
    try {
        // A QPointer turns null if the analysis window is destroyed during the run, which the test
        // after Exe_PredictionMode depends on; a plain pointer would be left dangling.
        QPointer<TSysDist_F> w = Prepare_Analysis_Window(true);
        if (!w) throw platform::app_error("No system analysis window for the tuning run!");
        TSysDist_F::Set_Axis(w, nAxisStation);
        OT_Log(200, "   TUOTCH: Open Dlg ", "StartTuning");
        bool ok = false;
        const int current = edRatedCurrent->text().toInt(&ok);
        // Text that is not an integer gives a current of 0: "100" passes 100, "abc" passes 0.
        CSysPrediction_Bridge* r = w->Exe_PredictionMode(ok ? current : 0, nMechSystem, true);
        OT_Log(200, "   TUOTCH: Close Dlg ", "StartTuning");
        if (!r || !w) throw platform::app_error("The tuning run returned no result!");
        // Recorded before the outcome is examined, because StepSwitch(2) reaches the result
        // through Result.
        resultWindow_ = w.data();
        // A non-zero nResult means the run ended with an error: the dialog goes back to the
        // condition step and shows the text carried in the result.
        if (r->nResult != 0) {
            StepSwitch(0);
            if (MSG_F) MSG_F->Stop();
            MyShowMessage(IniCfg::Get_Msg(OT_kSection, 1,
                                          "There are some error occurred while executing the system analysis. Please "
                                          "execute it again!") +
                              "  \n\n" + r->strErrMsg,
                          "");
        } else {
            btnSetting->setEnabled(true);
            StepSwitch(2);
        }
        OT_Log(200, "   TUOTCH: Close Dlg ", "StartTuning");
    } catch (const std::exception& e) {
        // Without a usable result the Update button is disabled; the next successful run enables
        // it again.
        btnSetting->setEnabled(false);
        OT_Log(404, e.what(), "StartTuning");
    } catch (...) {
        btnSetting->setEnabled(false);
        OT_Log(404, "UNKE", "StartTuning");
    }
}

void TSystemPrediction::btnSetting1Click()
{
    try {
        OT_Log(200, "   TUOTCH: Enter update ", "btnSetting1Click");
        const std::string q = IniCfg::Get_Msg("SysDist", 75, "Are you sure to download?");
        if (prompt().message_box(this, QMessageBox::Question, OT_qs(IniCfg::Get_Msg(OT_kSection, 76, "Download")), OT_qs(q),
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        std::string text;
        // Looked up after the question has been answered, since the analysis window could have
        // been closed while the prompt was open.
        TSysDist_F* w = Analysis_Window();
        if (!Result() || !w) {
            // The result went with its analysis window: nothing is left to write.
            MyShowMessage("No data to save!", "");
            return;
        }
        // Downloads the set chosen by the slider: position 3 passes index 2, the same index
        // TrackBarLevelChange hands to ShowParameter.
        if (w->Worker->Download_Parameters_For_OneTouch(TrackBarLevel->value() - 1)) {
            // Closing also closes the analysis window, so w must not be used after this line. This
            // object itself is only marked for later deletion, which lets the handler finish.
            close();
            text = IniCfg::Get_Msg(OT_kSection, 3, "Download OK!") + "<br><br>" +
                   IniCfg::Get_Msg(OT_kSection, 61,
                                   "Please READ the drive tuning parameters into the Parameter Editor before saving the "
                                   "file.");
        } else {
            // The error text is read from the worker here because on this branch the analysis
            // window has not been closed.
            text = IniCfg::Get_Msg(OT_kSection, 4, "Download fail! ") + "<br><br> a " + w->Worker->Get_Axis_Error_Text();
        }
        MyShowMessage(text, "");
        OT_Log(200, "   TUOTCH: Enter update done : " + text, "btnSetting1Click");
    } catch (...) {
        OT_Log(404, "UNKE", "btnSetting1Click");
    }
}

void TSystemPrediction::btnExitClick() { close(); }

void TSystemPrediction::bbHelpClick()
{
    // FormClose sees this flag in the done call below, clears it and refuses to close, so asking
    // for help leaves the dialog open.
    bHelpClicked = true;
    Show_Help_Topic(1285);
    done(mr::Yes);
}

void TSystemPrediction::actSaveExecute()
{
    try {
        // The test comes before Prepare_Analysis_Window because that would open a new window if
        // none existed, and a new one holds no result to save.
        if (!Result()) {
            prompt().message_box(this, QMessageBox::Information, QString(), "No data to save!", QMessageBox::Ok);
            return;
        }
        TSysDist_F* w = Prepare_Analysis_Window(false);
        if (!w) return;
        // The last argument is false here and in the two handlers below, where StartTuning passes
        // true for the actual run.
        w->Exe_PredictionMode(50, 1, false);
        // In prediction mode the window's save writes the .onetouch file.
        w->tbSaveClick();
    } catch (...) {
        OT_Log(404, "UNKE", "actSaveExecute");
    }
}

// Unlike actSaveExecute this does not ask for a result first, so it can open a new analysis window
// and go on from there.
void TSystemPrediction::btnSaveDitClick()
{
    try {
        TSysDist_F* w = Prepare_Analysis_Window(false);
        if (!w) return;
        w->Exe_PredictionMode(50, 1, false);
        w->UI_Save_As_Dit_Files();
    } catch (...) {
        OT_Log(404, "UNKE", "btnSaveDitClick");
    }
}

void TSystemPrediction::btnShowDetailClick()
{
    try {
        TSysDist_F* w = Prepare_Analysis_Window(false);
        if (!w) return;
        w->Exe_PredictionMode(50, 1, false);
        w->showNormal();
    } catch (...) {
        OT_Log(404, "UNKE", "btnShowDetailClick");
    }
}

// Before a run, or after its window has gone, Result is null and ShowParameter returns without
// touching the grids.
void TSystemPrediction::TrackBarLevelChange() { ShowParameter(Result(), TrackBarLevel->value() - 1); }

// Called for its side effect: the parsed axis lands in nAxisStation, which Get_Para_Desc and
// StartTuning use.
void TSystemPrediction::cmbAxisStaChange() { Get_AxisStation(); }

void TSystemPrediction::lbConditionSettingDblClick()
{
    bDetailKey1 = !bDetailKey1;
    Update_Detail_Button();
}
void TSystemPrediction::lbStartTuningDblClick()
{
    bDetailKey2 = !bDetailKey2;
    Update_Detail_Button();
}
void TSystemPrediction::lbGainLevelDblClick()
{
    bDetailKey3 = !bDetailKey3;
    Update_Detail_Button();
}
// The Detail button shows only while all three flags are set. Each double-click flips its label's
// flag, so a second one on the same label hides the button again.
void TSystemPrediction::Update_Detail_Button() { btnShowDetail->setVisible(bDetailKey1 && bDetailKey2 && bDetailKey3); }

bool TSystemPrediction::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (o == lbConditionSetting) lbConditionSettingDblClick();
        else if (o == lbStartTuning) lbStartTuningDblClick();
        else if (o == lbGainLevel) lbGainLevelDblClick();
    }
    // The event is passed on in every case, so the labels still handle it normally.
    return QDialog::eventFilter(o, e);
}

// Only the Kip family offers a choice of axis; for other devices, or without a live device, the
// panel is hidden and axis 0 is used. False is returned only when an exception is caught.
bool TSystemPrediction::Show_AxisStationList()
{
    try {
        if (!Device_Alive() || !pDevice->DevInf.Is_Kip_Family()) {
            palAxisStation->hide();
            nAxisStation = 0;
            return true;
        }
        palAxisStation->show();
        cmbAxisSta->clear();
        std::vector<std::string> list;
        pDevice->HWC_Get_All_DM_Axis_Text_List(list, true, false);
        for (const std::string& t : list) cmbAxisSta->addItem(OT_qs(t));
        // Adding the first item to an empty combo box selects it automatically. Clearing the
        // selection makes the user choose an axis before a run can start.
        cmbAxisSta->setCurrentIndex(-1);
        return true;
    } catch (const std::exception& e) {
        MyShowMessage("Showing device station failed!", "");
        OT_Log(404, e.what(), "Show_AxisStationList");
        return false;
    }
}

// Reads the axis number from between the first brackets of the selected text and stores it in
// nAxisStation as well as returning it. Any text that cannot be parsed gives -1, which
// Start_Checked treats as no axis selected.
int TSystemPrediction::Get_AxisStation()
{
    if (!Device_Alive() || !pDevice->DevInf.Is_Kip_Family()) return nAxisStation = 0;
    try {
        const QString t = cmbAxisSta->currentText();
        const int open = t.indexOf('['), shut = t.indexOf(']');
        // For "Axis [3]" open is 5 and shut is 7, so the middle part is "3". Missing or reversed
        // brackets fail here; empty ones pass and fail in toInt.
        if (open < 0 || shut <= open) throw platform::app_error("'" + t.toStdString() + "' is not a valid integer value");
        bool ok = false;
        const int v = t.mid(open + 1, shut - open - 1).trimmed().toInt(&ok);
        if (!ok) throw platform::app_error("'" + t.toStdString() + "' is not a valid integer value");
        nAxisStation = v;
    } catch (const std::exception& e) {
        nAxisStation = -1;
        OT_Log(404, e.what(), "Get_AxisStation");
    }
    return nAxisStation;
}

// The description depends on nAxisStation, so the axis must be set before the grids are filled.
// Without a live device the text is empty.
std::string TSystemPrediction::Get_Para_Desc(int group, int index)
{
    return Device_Alive() ? pDevice->PARA_Get_Desc_Text(nAxisStation, group, index) : std::string();
}

// Fills both grids for one proposed set: the "Before" column comes from the worker's measured
// data, the "Determine" column from the bridge. A null bridge, a missing window or a level outside
// 0 to kSets - 1 leaves the grids as they are.
void TSystemPrediction::ShowParameter(const CSysPrediction_Bridge* bridge, int level)
{
    try {
        Add_Msg_Time("Enter TSystemPrediction::ShowParameter()");
        TSysDist_F* w = Analysis_Window();
        if (!bridge || !w || level < 0 || level >= CSysPrediction_Bridge::kSets) return;
        const BODE_DS& a = *w->Worker->Get_Bode_A();
        const sPara& p = bridge->stParas.para[level];
        const int32_t estimate = bridge->stCalPara.inertia_ratio_estimate;
        const auto fill = [&](QTableWidget* g, int row, const OT_Row& r) {
            OT_Put(g, row, 0, r.label);
            OT_Put(g, row, 1, OT_Before_Text(a.*r.before, r.fmt));
            // The estimate is kept in tenths, so 25 stands for 2.5. It belongs to the whole run
            // and is the same for each level.
            OT_Put(g, row, 2, r.proposed ? OT_Proposed_Text(p.*r.proposed, r.fmt) : OT_Tenth(estimate));
            OT_Put(g, row, 3, OT_qs(Get_Para_Desc(r.group, r.index)));
        };
        int row = 1;
        for (const OT_Row& r : OT_kGainRows) {
            fill(gridGainParas, row, r);
            // Rows are counted from 1 below the title, so 5 and 9 are the P1.037 and P2.006
            // entries of OT_kGainRows.
            if (row == 5) lbP1037->setText(OT_Tenth(estimate));
            if (row == 9) lbP206->setText(OT_qs(Format_One_Decimal(double(p.P2_06))) + "(Hz)");
            ++row;
        }
        const int notch = static_cast<Device*>(pDevice)->Spec_Tune.Notch_Size;
        // For a Notch_Size of 0x0305 level_a is 5 and level_b is 3: P2.098, P2.099, P2.101 and
        // P2.102 are listed, while P2.100 and P2.103, which need a b level of 4 and 5, are left
        // out.
        const int level_a = notch & 0xF, level_b = (notch >> 8) & 0xF;
        row = 1;
        for (const OT_Filter_Row& f : OT_kFilterRows) {
            if (level_a < f.a || level_b < f.b) continue;
            // The row number advances only for a row that is shown, so skipped filters leave no
            // gaps in the grid.
            fill(gridFilterParas, row++, f.row);
        }
    } catch (...) {
        OT_Log(404, "UNKE", "ShowParameter");
    }
}

void TSystemPrediction::Load_Step_Bitmaps()
{
    const auto load = [](QPixmap& p, const char* name) {
        const std::filesystem::path f = platform::AppPaths::program_dir() / "icons" / name;
        std::error_code ec;
        // The error_code overload keeps a failing file check from throwing out of the constructor.
        // A missing picture leaves its pixmap null, and the step label then shows nothing.
        if (std::filesystem::exists(f, ec)) p.load(QString::fromStdString(f.string()));
    };
    load(bmpBlueButton, "blueButton.bmp");
    load(bmpGrayButton, "grayButton.bmp");
    load(bmpBlueArrow, "blueArrow.bmp");
    load(bmpGrayArrow, "grayArrow.bmp");
}

void TSystemPrediction::Free_Step_Bitmaps()
{
    for (QPixmap* p : {&bmpBlueButton, &bmpGrayButton, &bmpBlueArrow, &bmpGrayArrow}) *p = QPixmap();
}

// Decides whether the dialog may close and does the clean-up once. False means stay open, which
// happens after the help button; true lets done go on.
bool TSystemPrediction::FormClose()
{
    if (bHelpClicked) {
        bHelpClicked = false;
        return false;
    }
    // Guards against a second pass: closing again while the first close is under way must not shut
    // the analysis window or schedule the deletion twice.
    if (bClosing) return true;
    bClosing = true;
    // The analysis window served this window's runs: it goes with it.
    try {
        if (Device_Alive())
            if (Qt_Form_Registry* reg = Qt_Form_Registry::Of(pDevice)) reg->Close(Device_Form_Kind::SysDist);
    } catch (...) {
        OT_Log(404, "UNKE", "FormClose");
    }
    Free_Step_Bitmaps();
    // Deletion waits for the event loop, because callers further up the stack, such as
    // btnSetting1Click, are still running in this object. The dialog must therefore be created on
    // the heap.
    deleteLater();
    return true;
}

// The common exit: close, Escape and the window's close button reach it through QDialog's reject.
// Skipping the base call keeps the dialog visible, and QDialog then ignores the close event.
void TSystemPrediction::done(int r)
{
    if (!FormClose()) return;
    QDialog::done(r);
}

void TSystemPrediction::closeEvent(QCloseEvent* e) { QDialog::closeEvent(e); }
