#include "main/TDeviceInfo_F.h"

#include "Communication/BASE_COMM.h"
#include "app/App_Dialogs.h"
#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/Form_Size.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Version_Info.h"
#include "device/DEVICE_APP.h"
#include "device/IP_Text.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "main/TMain_F.h"
#include "param/CModelInfo_V2.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/UiService.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <cstdio>
#include <source_location>

namespace {

const char* const SECTION = "DeviceInfo_F";
const char* const NOT_READ = "---";
constexpr int ALIAS_LIMIT = 240;

template <class W> W* make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

int scaled(int w) { return int(w * Get_DPI_Scale()); }

QString caption(const char* key, const char* def) { return qs(IniCfg::Get_Caption(SECTION, key, def)); }

QTableWidget* make_grid(QWidget* parent, const char* name)
{
    auto* g = make(new QTableWidget(parent), "TStringGrid", name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// The two editable cells of the settings grid carry a navy outline.
class NetSet_Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        QStyledItemDelegate::paint(p, opt, idx);
        if (idx.row() != 1 || (idx.column() != 2 && idx.column() != 3)) return;
        const QRect r = opt.rect;
        p->save();
        p->setPen(QColor(0, 0, 128));
        const QPoint pts[] = {{r.left() + 1, r.bottom()}, {r.right() - 1, r.bottom()}, {r.right() - 1, r.top()},
                              {r.left() + 1, r.top()}, {r.left() + 1, r.bottom()}};
        p->drawPolyline(pts, 5);
        p->restore();
    }
};

} // namespace

TDeviceInfo_F::TDeviceInfo_F(QWidget* owner, DEVICE_APP* device) : QWidget(owner, Qt::Window), pDevice(device)
{
    Build();
    PageControl1->setCurrentWidget(TabSheet2);
    PageControl1->tabBar()->hide();
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), false);
    pSelGrid = nullptr;
    if (pDevice) {
        pClipboard = QGuiApplication::clipboard();
        Refresh_Device_Info();
    }
}

TDeviceInfo_F::TDeviceInfo_F(QWidget* owner) : TDeviceInfo_F(owner, nullptr) {}

TDeviceInfo_F::~TDeviceInfo_F() = default;

TDeviceInfo_F* TDeviceInfo_F::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<TDeviceInfo_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::DeviceInfo));
}

void TDeviceInfo_F::Build()
{
    vcl::tag_form(this, "TDeviceInfo_F", SECTION);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Device Information");
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);

    PageControl1 = make(new QTabWidget(this), "TPageControl", "PageControl1");
    top->addWidget(PageControl1);

    // Controls for trying the background thread by hand; never shown.
    TabSheet1 = make(new QWidget, "TTabSheet", "TabSheet1");
    auto* t1 = new QHBoxLayout(TabSheet1);
    Button2 = make(new QPushButton("resume", TabSheet1), "TButton", "Button2");
    Button3 = make(new QPushButton("suspend", TabSheet1), "TButton", "Button3");
    Edit2 = make(new QLineEdit("1500", TabSheet1), "TEdit", "Edit2");
    Button4 = make(new QPushButton("timeout", TabSheet1), "TButton", "Button4");
    for (QWidget* w : {static_cast<QWidget*>(Button2), static_cast<QWidget*>(Button3), static_cast<QWidget*>(Edit2),
                       static_cast<QWidget*>(Button4)})
        t1->addWidget(w);
    t1->addStretch(1);
    PageControl1->addTab(TabSheet1, "TabSheet1");

    TabSheet2 = make(new QWidget, "TTabSheet", "TabSheet2");
    auto* t2 = new QVBoxLayout(TabSheet2);
    strdModel = make_grid(TabSheet2, "strdModel");
    strdModel->setColumnCount(2);
    strdModel->setSelectionBehavior(QAbstractItemView::SelectRows);
    strdModel->verticalHeader()->setDefaultSectionSize(20);
    strdModel->setShowGrid(true);
    t2->addWidget(strdModel, 1);
    edDevName = make(new QLineEdit(strdModel), "TEdit", "edDevName");
    edDevName->setToolTip("Click to rename the Servo alias text ");
    edDevName->hide();
    edDevName->installEventFilter(this);

    Panel2 = make(new QWidget(TabSheet2), "TPanel", "Panel2");
    auto* p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    lbInfo = make(new QLabel("reading...............", Panel2), "TLabel", "lbInfo");
    {
        QPalette pal = lbInfo->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 255, 0));
        lbInfo->setPalette(pal);
    }
    lbInfo->hide();
    btnRefresh = make(new QPushButton("Read Servo Information", Panel2), "TButton", "btnRefresh");
    Edit1 = make(new QLineEdit(Panel2), "TEdit", "Edit1");
    Edit1->hide();
    Button1 = make(new QPushButton("test", Panel2), "TButton", "Button1");
    Button1->hide();
    Button5 = make(new QPushButton("HWC", Panel2), "TButton", "Button5");
    p2->addWidget(lbInfo);
    p2->addWidget(btnRefresh);
    p2->addWidget(Edit1);
    p2->addWidget(Button1);
    p2->addWidget(Button5);
    p2->addStretch(1);
    t2->addWidget(Panel2);

    PageControl2 = make(new QTabWidget(TabSheet2), "TPageControl", "PageControl2");
    tabHWC = make(new QWidget, "TTabSheet", "tabHWC");
    auto* th = new QVBoxLayout(tabHWC);
    strgDMInfo = make_grid(tabHWC, "strgDMInfo");
    {
        QPalette pal = strgDMInfo->palette();
        pal.setColor(QPalette::Text, QColor(128, 0, 0));
        strgDMInfo->setPalette(pal);
    }
    th->addWidget(strgDMInfo);
    PageControl2->addTab(tabHWC, "HWC");

    tabNetSet = make(new QWidget, "TTabSheet", "tabNetSet");
    auto* tn = new QVBoxLayout(tabNetSet);
    strgNetSet = make_grid(tabNetSet, "strgNetSet");
    strgNetSet->setItemDelegate(new NetSet_Delegate(strgNetSet));
    strgNetSet->installEventFilter(this);
    tn->addWidget(strgNetSet, 1);
    btnWriteDevAlias = make(new QToolButton(strgNetSet->viewport()), "TSpeedButton", "btnWriteDevAlias");
    btnWriteDevAlias->setToolTip("Write device alias");
    btnWriteDevAlias->setText("W");
    btnWriteIP = make(new QToolButton(strgNetSet->viewport()), "TSpeedButton", "btnWriteIP");
    btnWriteIP->setToolTip("write IP address");
    btnWriteIP->setText("W");
    lbDevNameSize = make(new QLabel("(6/240)", tabNetSet), "TStaticText", "lbDevNameSize");
    BitBtn1 = make(new QPushButton("show PROFITNET  setting", tabNetSet), "TBitBtn", "BitBtn1");
    auto* nb = new QHBoxLayout;
    nb->addWidget(BitBtn1);
    nb->addStretch(1);
    tn->addLayout(nb);
    PageControl2->addTab(tabNetSet, "PROFITNET Settings");
    t2->addWidget(PageControl2, 1);
    PageControl1->addTab(TabSheet2, "TabSheet2");

    TabSheet3 = make(new QWidget, "TTabSheet", "TabSheet3");
    auto* t3 = new QHBoxLayout(TabSheet3);
    Button6 = make(new QPushButton("Print HWC", TabSheet3), "TButton", "Button6");
    t3->addWidget(Button6);
    t3->addStretch(1);
    PageControl1->addTab(TabSheet3, "Debug Info");

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);

    PopupMenu2 = make(new QMenu(this), "TPopupMenu", "PopupMenu2");
    N19 = make(PopupMenu2->addAction("Copy"), "TMenuItem", "N19");
    N19->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    N19->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Copy1 = make(PopupMenu2->addAction("Copy All"), "TMenuItem", "Copy1");
    Paste1 = make(PopupMenu2->addAction(QString()), "TMenuItem", "Paste1");
    for (QTableWidget* g : {strdModel, strgDMInfo}) {
        g->addAction(N19);
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint& at) { PopupMenu2->popup(g->viewport()->mapToGlobal(at)); });
    }

    resize(560, 480);

    connect(btnRefresh, &QPushButton::clicked, this, [this] { btnRefreshClick(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(strdModel, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { strdModelSelectCell(col, row); });
    connect(strdModel, &QTableWidget::cellClicked, this, [this](int row, int col) { strdModelSelectCell(col, row); });
    connect(strgDMInfo, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { strgDMInfoSelectCell(col, row); });
    connect(strgDMInfo, &QTableWidget::cellClicked, this, [this](int row, int col) { strgDMInfoSelectCell(col, row); });
    connect(N19, &QAction::triggered, this, [this] { N19Click(); });
    connect(Copy1, &QAction::triggered, this, [this] { Copy1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(btnWriteDevAlias, &QToolButton::clicked, this, [this] { btnWriteDevAliasClick(); });
    connect(btnWriteIP, &QToolButton::clicked, this, [this] { btnWriteIPClick(); });
    connect(strgNetSet, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { strgNetSetSelectCell(col, row); });
    connect(strgNetSet, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (it->row() == 1 && it->column() == 2) strgNetSetKeyUp();
    });
    connect(strgNetSet->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { Place_NetSet_Buttons(); });
}

// ---------------- cells ----------------
QString TDeviceInfo_F::Cell(const QTableWidget* grid, int col, int row)
{
    const QTableWidgetItem* it = grid ? grid->item(row, col) : nullptr;
    return it ? it->text() : QString();
}

void TDeviceInfo_F::Set_Cell(QTableWidget* grid, int col, int row, const QString& text)
{
    if (col >= grid->columnCount()) grid->setColumnCount(col + 1);
    if (row >= grid->rowCount()) grid->setRowCount(row + 1);
    if (QTableWidgetItem* it = grid->item(row, col)) it->setText(text);
    else grid->setItem(row, col, new QTableWidgetItem(text));
}

// ---------------- life ----------------
void TDeviceInfo_F::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous()) FormActivate();
    Place_NetSet_Buttons();
}

void TDeviceInfo_F::closeEvent(QCloseEvent* e)
{
    FormClose();
    QWidget::closeEvent(e);
}

void TDeviceInfo_F::FormClose()
{
    if (pDevice && Of_Device(pDevice) == this) pDevice->Remove_Form(Device_Form_Kind::DeviceInfo);
    pClipboard = nullptr;
}

void TDeviceInfo_F::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    FormResize();
}

bool TDeviceInfo_F::Is_On_Line() const { return pDevice && pDevice->Get_Comm() && pDevice->Get_Comm()->Is_Open(); }

std::string TDeviceInfo_F::Offline_Text() const { return IniCfg::Get_SysMsg("Global value", 50, "It's offline!"); }

void TDeviceInfo_F::FormActivate()
{
    if (bAppClosing) return;
    try {
        selectedDevice = pDevice;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        Refresh_Device_Info();
        IniCfg_Caption::LoadCaption(this, SECTION);
        QString title = caption("Cap", "Device Information");
        if (pDevice) title += qs(pDevice->Get_Dev_Title_Text());
        setWindowTitle(title);
        Button5->setVisible(pDevice && pDevice->DevInf.Is_Kip_Family());
        Setup_NetSet_Grid();
    } catch (const std::exception& e) {
        const std::source_location here = std::source_location::current();
        Add_Msg_Time(std::string(e.what()) + std::string(ErrMsg::Function_Name(here.function_name())) + "():#L" +
                     std::to_string(here.line()));
    } catch (...) {
        const std::source_location here = std::source_location::current();
        Add_Msg_Time(std::string("UNKE") + std::string(ErrMsg::Function_Name(here.function_name())) + "():#L" +
                     std::to_string(here.line()));
    }
}

void TDeviceInfo_F::FormDeactivate()
{
    try {
        if (pDevice && edDevName->text().toStdString() != pDevice->Get_Dev_Name()) Rename_Device(false);
    } catch (const std::exception& e) {
        platform::ui().show_error_box(e.what());
    }
}

void TDeviceInfo_F::Set_Model_Column_1(int width)
{
    strdModel->setColumnWidth(1, width);
    edDevName->setFixedWidth(width);
}

void TDeviceInfo_F::FormResize() { Set_Model_Column_1(std::max(width() - 160, 300)); }

// ---------------- the information grid ----------------
void TDeviceInfo_F::Refresh_Device_Info()
{
    if (!pDevice) return;
    {
        QPalette pal = strgDMInfo->palette();
        pal.setColor(QPalette::Text, palette().color(QPalette::WindowText));
        strgDMInfo->setPalette(pal);
    }
    if (pDevice->DevInf.Is_Kip_Family()) Show_Multi_Axis_Info();
    else Show_Single_Drive_Info();
}

namespace {

std::string comm_text(DEVICE_APP& d, bool on_line)
{
    if (!on_line) return "offline";
    char sn[24];
    std::snprintf(sn, sizeof sn, "-SN:0x%02X", unsigned(d.Get_Station_No()));
    return "online: " + d.ComInf.Get_Com_Text() + sn;
}

std::string computer_text(bool separator)
{
    std::string t = Get_Windows_Version_Text() + ", " + QString::number(Get_DPI_Scale() * 100, 'g', 15).toStdString() + "%";
    if (separator) t += IniCfg::Is_Decimal_Comma() ? ", Dec(,)" : ", Dec(.)";
    return t;
}

} // namespace

bool TDeviceInfo_F::Show_Single_Drive_Info()
{
    try {
        PageControl2->setTabVisible(PageControl2->indexOf(tabHWC), false);
        PageControl2->setTabVisible(PageControl2->indexOf(tabNetSet), pDevice->DevInf.Is_PROFINET_Model());
        strdModel->setRowCount(12);
        const int c0 = scaled(120);
        strdModel->setColumnWidth(0, c0);
        Set_Model_Column_1(std::max(0, strdModel->viewport()->width() - c0));
        edDevName->move(126, edDevName->y());

        const bool on_line = Is_On_Line();
        const DEV_INF& read = pDevice->Get_Read_DevInf();
        Set_Cell(strdModel, 1, 0, App_Title());
        const struct {
            int row;
            const char* key;
            const char* def;
        } captions[] = {{1, "lbDevAlias", "Device Alias"},      {2, "lbDevModel", "Model Name"},
                        {3, "lbServoName", "Servo Name"},       {4, "lbServoModel", "Servo Model"},
                        {5, "lbServoBarcode", "Servo Barcode"}, {6, "lbFirmwareVer", "Firmware Version"},
                        {7, "lbEncoderName", "Motor Model"},    {8, "lbEncoderBarcode", "Motor Barcode"},
                        {9, "lbMotorType", "Motor Type"},       {11, "lbPCName", "Computer"}};
        for (const auto& c : captions) Set_Cell(strdModel, 0, c.row, caption(c.key, c.def));
        Set_Cell(strdModel, 0, 10, "COMM");

        Set_Cell(strdModel, 1, 1, qs(pDevice->Get_Dev_Title_Text()));
        Set_Cell(strdModel, 1, 2, qs(read.Get_Series_Type_Text()));
        Set_Cell(strdModel, 1, 3, qs(read.Get_Product_Name()));
        if (const CModelInfo_V2* info = pDevice->Get_ParaM_Worker_Group_Table()) {
            const std::pair<const char*, int> rows[] = {
                {"ServoModel", 4}, {"ServoBarcode", 5}, {"MotorModel", 7}, {"MotorBarcode", 8}};
            for (const auto& item : info->ModelItemList)
                for (const auto& [key, row] : rows)
                    if (item.Title == key) Set_Cell(strdModel, 1, row, qs(item.Content));
        }
        std::string firmware = NOT_READ;
        if (on_line) {
            DEV_INF now;
            if (pDevice->CMD_Read_DEV_INF(0, now)) firmware = now.Get_Version_Text();
        }
        Set_Cell(strdModel, 1, 6, qs(firmware));
        Set_Cell(strdModel, 1, 9,
                 qs(pDevice->Get_Motor_Type_Text_By_AXID(0) + " : " + pDevice->Get_Motor_Rate_Text() + " : " +
                    pDevice->Get_Mon173_Text() + " : " + pDevice->Get_Encoder_Type_Text()));
        Set_Cell(strdModel, 1, 10, qs(comm_text(*pDevice, on_line)));
        Set_Cell(strdModel, 1, 11, qs(computer_text(true)));
        edDevName->setText(qs(pDevice->Get_Dev_Name()));
        return true;
    } catch (const std::exception& e) {
        Add_Msg_Time(std::string("Show Device failed!:") + e.what());
        return false;
    }
}

bool TDeviceInfo_F::Show_Multi_Axis_Info()
{
    try {
        // In the work area the frame lays the window out: the frame widens with it.
        Set_Form_Size(this, 660, height());
        strdModel->setRowCount(8);
        const int c0 = scaled(120);
        strdModel->setColumnWidth(0, c0);
        Set_Model_Column_1(std::max(0, strdModel->viewport()->width() - c0));
        edDevName->move(126, edDevName->y());

        const bool on_line = Is_On_Line();
        // Off line nothing is read: the identity the device read at connection stands in.
        DEV_INF inf = pDevice->Get_Read_DevInf();
        std::string firmware = NOT_READ;
        if (on_line) {
            inf = DEV_INF();
            if (pDevice->CMD_Read_DEV_INF(0, inf)) firmware = inf.Get_Version_Text();
        }
        Set_Cell(strdModel, 1, 0, App_Title());
        Set_Cell(strdModel, 0, 1, caption("lbDevAlias", "Device Alias"));
        Set_Cell(strdModel, 1, 1, qs(pDevice->Get_Dev_Title_Text()));
        Set_Cell(strdModel, 0, 2, caption("lbDevModel", "Model Name"));
        Set_Cell(strdModel, 1, 2, qs(inf.Get_Series_Type_Text()));
        Set_Cell(strdModel, 0, 3, caption("lbServoName", "Servo Name"));
        Set_Cell(strdModel, 1, 3, qs(inf.Get_Product_Name()));
        Set_Cell(strdModel, 0, 4, caption("lbFirmwareVer", "Firmware Version"));
        Set_Cell(strdModel, 1, 4, qs(firmware));
        Set_Cell(strdModel, 0, 5, "COMM");
        Set_Cell(strdModel, 1, 5, qs(comm_text(*pDevice, on_line)));
        Set_Cell(strdModel, 0, 6, caption("lbPCName", "Computer"));
        Set_Cell(strdModel, 1, 6, qs(computer_text(false)));
        edDevName->setText(qs(pDevice->Get_Dev_Name()));
        strdModel->setFixedHeight(strdModel->rowCount() * strdModel->verticalHeader()->defaultSectionSize() + 30);
        return Show_HWC_Modules(pDevice->Get_HWC_Worker());
    } catch (...) {
        return false;
    }
}

bool TDeviceInfo_F::Show_HWC_Modules(HWconfig_Worker* hwc)
{
    try {
        PageControl2->setTabVisible(PageControl2->indexOf(tabHWC), true);
        PageControl2->setTabVisible(PageControl2->indexOf(tabNetSet), false);
        if (!hwc) return false;
        const int count = int(hwc->moduleList.size());
        strgDMInfo->clearContents();
        strgDMInfo->setRowCount(count + 1);
        strgDMInfo->setColumnCount(5);
        strgDMInfo->horizontalHeader()->setDefaultSectionSize(scaled(160));
        for (int c = 0; c < 5; ++c) strgDMInfo->setColumnWidth(c, scaled(160));
        int row = 1;
        auto add_row = [&](const std::array<std::string, 5>& cells) {
            strgDMInfo->setRowCount(row + 1);
            for (int c = 0; c < 5; ++c) Set_Cell(strgDMInfo, c, row, qs(cells[size_t(c)]));
            ++row;
        };
        for (int m = count - 1; m >= 0; --m) {
            Module_Base* mod = hwc->GetModule(uint32_t(m));
            if (!mod) continue;
            add_row({mod->modelName, mod->modelBarcode, "--", "--", "--"});
            if (mod->moduleID != 3) continue;
            for (int u = 1; u < int(mod->unitList.size()); ++u) {
                Unit_Info* unit = mod->GetUnit(u);
                if (!unit) continue;
                add_row({"    " + unit->Get_Axis_Name(), "--", pDevice->Get_Motor_Type_Text_By_AXID(unit->stationID),
                         unit->MotorName, unit->MotorBarcode});
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------- Read Servo Information ----------------
void TDeviceInfo_F::btnRefreshClick()
{
    if (!Is_On_Line()) {
        MyShowMessage(Offline_Text(), "");
        return;
    }
    if (!Timer1->isActive()) {
        Timer1->setInterval(1);
        Timer1->start();
    }
}

void TDeviceInfo_F::Timer1Timer()
{
    Timer1->stop();
    Timer1->setInterval(1000);
    // The device may have dropped since the click; nothing may leave the handler.
    try {
        Read_Device_Info();
    } catch (const std::exception& e) {
        platform::ui().show_error_box(e.what());
    }
}

void TDeviceInfo_F::Read_Device_Info()
{
    lbInfo->show();
    repaint();
    if (!Is_On_Line()) throw platform::app_error(Offline_Text());
    pDevice->Read_Detail_Device_Info();
    Refresh_Device_Info();
    FormResize();
    lbInfo->hide();
}

// ---------------- the alias editor ----------------
bool TDeviceInfo_F::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == edDevName) {
        if (e->type() == QEvent::KeyRelease) edDevNameKeyUp(static_cast<QKeyEvent*>(e)->key());
        else if (e->type() == QEvent::FocusOut) edDevNameExit();
    } else if (watched == strgNetSet && e->type() == QEvent::KeyRelease) {
        strgNetSetKeyUp();
    }
    return QWidget::eventFilter(watched, e);
}

void TDeviceInfo_F::Rename_Device(bool tools_menu)
{
    pDevice->Set_Dev_Name(edDevName->text().toStdString());
    const Form_Host& host = Qt_Form_Registry::Host();
    if (host.reconstruct_tree) host.reconstruct_tree();
    if (host.update_tool_bar) host.update_tool_bar();
    if (tools_menu && Main_F) Main_F->Rebuild_Tools_Menu();
}

void TDeviceInfo_F::edDevNameKeyUp(int key)
{
    if (pDevice && (key == Qt::Key_Return || key == Qt::Key_Enter)) Rename_Device(true);
}

void TDeviceInfo_F::edDevNameExit()
{
    if (pDevice && edDevName->text().toStdString() != pDevice->Get_Dev_Name()) Rename_Device(true);
}

// ---------------- buttons ----------------
void TDeviceInfo_F::Button1Click()
{
    platform::ui().show_msg_window();
    Add_Msg_Time(std::string("IsOnline=") + (Is_On_Line() ? "1" : "0"));
}

void TDeviceInfo_F::Button2Click()
{
    if (MainApp_BG_Thrd) MainApp_BG_Thrd->Set_State(1);
}

void TDeviceInfo_F::Button3Click()
{
    if (MainApp_BG_Thrd) MainApp_BG_Thrd->Set_State(2);
}

void TDeviceInfo_F::Button4Click()
{
    bool ok = false;
    const int ms = Edit2->text().trimmed().toInt(&ok);
    if (ok && MainApp_BG_Thrd) MainApp_BG_Thrd->nPeriod = uint32_t(ms);
}

void TDeviceInfo_F::Button5Click()
{
    if (!pDevice || !pDevice->Para_System().Has_Editor()) return;
    HWconfig_Worker* hwc = pDevice->Para_System().Get_Para_Form_HWC();
    if (!hwc) return;
    QPalette pal = strgDMInfo->palette();
    pal.setColor(QPalette::Text, QColor(128, 0, 0));
    strgDMInfo->setPalette(pal);
    Show_HWC_Modules(hwc);
}

void TDeviceInfo_F::Button6Click()
{
    if (pDevice) pDevice->Get_HWC_Worker()->Debug_Print_HWC_Content("");
}

void TDeviceInfo_F::btnOpenMotorParameterIdentificationWizardClick()
{
    DEVICE_APP::MotorParameterIdentificationWizardNodeClick(pDevice);
}

// ---------------- Copy and Copy All ----------------
void TDeviceInfo_F::strdModelSelectCell(int col, int row)
{
    nSelRow = row;
    nSelCol = col;
    pSelGrid = strdModel;
}

void TDeviceInfo_F::strgDMInfoSelectCell(int col, int row)
{
    nSelRow = row;
    nSelCol = col;
    pSelGrid = strgDMInfo;
}

void TDeviceInfo_F::N19Click()
{
    if (!pClipboard || !pSelGrid || nSelRow < 0 || nSelCol < 0) return;
    pClipboard->setText(Cell(pSelGrid, nSelCol, nSelRow));
}

void TDeviceInfo_F::Copy1Click()
{
    if (!pClipboard || !pSelGrid) return;
    QString text;
    for (int r = 0; r < pSelGrid->rowCount(); ++r) {
        for (int c = 0; c < pSelGrid->columnCount(); ++c) text += Cell(pSelGrid, c, r) + ", ";
        text += '\n';
    }
    pClipboard->setText(text);
}

// ---------------- the PROFINET page ----------------
void TDeviceInfo_F::Setup_NetSet_Grid()
{
    const QSignalBlocker quiet(strgNetSet);
    strgNetSet->setRowCount(2);
    // Mask and gateway are kept in columns 4 and 5, never shown.
    strgNetSet->setColumnCount(6);
    strgNetSet->setColumnHidden(4, true);
    strgNetSet->setColumnHidden(5, true);
    const int widths[] = {15, 80, 150, 110};
    for (int c = 0; c < 4; ++c) strgNetSet->setColumnWidth(c, scaled(widths[c]));
    Set_Cell(strgNetSet, 0, 0, "");
    Set_Cell(strgNetSet, 1, 0, "Servo Type");
    Set_Cell(strgNetSet, 2, 0, "Device Name");
    Set_Cell(strgNetSet, 3, 0, "IP address");
    Set_Cell(strgNetSet, 0, 1, "#");
    for (int c = 1; c <= 3; ++c) Set_Cell(strgNetSet, c, 1, "");
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 2; ++r)
            if (QTableWidgetItem* it = strgNetSet->item(r, c)) {
                const bool editable = r == 1 && (c == 2 || c == 3);
                it->setFlags(editable ? it->flags() | Qt::ItemIsEditable : it->flags() & ~Qt::ItemIsEditable);
            }
    const int rh = strgNetSet->verticalHeader()->defaultSectionSize();
    lbDevNameSize->move(strgNetSet->columnWidth(0) + strgNetSet->columnWidth(1) + strgNetSet->columnWidth(2) - 30,
                        2 * rh + 5);
    lbDevNameSize->setText("");
    Place_NetSet_Buttons();
}

void TDeviceInfo_F::Place_NetSet_Buttons()
{
    const std::pair<QToolButton*, int> follow[] = {{btnWriteDevAlias, 2}, {btnWriteIP, 3}};
    for (const auto& [b, col] : follow) {
        const QTableWidgetItem* it = strgNetSet->item(1, col);
        if (!it) continue;
        const QRect r = strgNetSet->visualItemRect(it);
        b->setGeometry(r.right() + 1 - b->width(), r.top() + 3, b->width(), std::max(0, r.bottom() - r.top() - 3));
    }
}

void TDeviceInfo_F::strgNetSetSelectCell(int col, int row)
{
    const bool editable = row == 1 && (col == 2 || col == 3);
    strgNetSet->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

void TDeviceInfo_F::strgNetSetKeyUp()
{
    lbDevNameSize->setText("(" + QString::number(Cell(strgNetSet, 2, 1).size()) + "/" + QString::number(ALIAS_LIMIT) + ")");
}

void TDeviceInfo_F::BitBtn1Click()
{
    // A failed read raises the device's error; it ends here, in the standard error box.
    try {
        Setup_NetSet_Grid();
        Read_Profitnet_Settings();
    } catch (const std::exception& e) {
        platform::ui().show_error_box(e.what());
    }
}

void TDeviceInfo_F::Read_Profitnet_Settings()
{
    if (!Is_On_Line()) {
        MyShowMessage(Offline_Text(), "");
        return;
    }
    const QSignalBlocker quiet(strgNetSet);
    Set_Cell(strgNetSet, 1, 1, "WikA-P");
    std::string alias;
    if (pDevice->DEV_Read_Device_Alias(alias)) {
        Set_Cell(strgNetSet, 2, 1, qs(platform::to_utf8(alias, platform::ansi_code_page())));
    } else {
        Set_Cell(strgNetSet, 2, 1, "reading alias error...");
        Add_Msg_Time("Failed to read the alias: " + pDevice->Get_Last_Error());
    }
    const struct {
        int col;
        bool (DEVICE_CMD::*read)(int, std::string&);
    } reads[] = {{3, &DEVICE_CMD::CMD_Read_Profitnet_IP_Text},
                 {4, &DEVICE_CMD::CMD_Read_Profitnet_Mask_Text},
                 {5, &DEVICE_CMD::CMD_Read_Profitnet_Gateway_Text}};
    for (const auto& r : reads) {
        std::string text;
        if (!(pDevice->*r.read)(0, text)) throw platform::app_error(pDevice->Get_Last_Error());
        Set_Cell(strgNetSet, r.col, 1, qs(text));
        platform::sleep_ms(5);
    }
    strgNetSetKeyUp();
}

void TDeviceInfo_F::btnWriteDevAliasClick()
{
    if (!pDevice) return;
    try {
        const std::string bytes = platform::from_utf8(Cell(strgNetSet, 2, 1).toStdString(), platform::ansi_code_page());
        if (pDevice->DEV_Write_Device_Alias(bytes)) Add_Msg_Time("writing alias OK!");
        else Add_Msg_Time("writing alias failed! :" + pDevice->Get_Last_Error());
    } catch (...) {
    }
}

void TDeviceInfo_F::btnWriteIPClick()
{
    if (!pDevice) return;
    const std::string head = "Please check IP input!  <br><br>";
    try {
        std::array<int32_t, 4> n{};
        std::string error;
        if (!Parse_IP_Text(Cell(strgNetSet, 3, 1).toStdString(), n, error)) {
            MyShowMessage(head + error, "");
            return;
        }
        // The command layer refuses numbers outside 0 to 255 before anything is written.
        if (!pDevice->CMD_Write_Profitnet_IP(0, n[0], n[1], n[2], n[3])) {
            MyShowMessage(head + pDevice->Get_Last_Error(), "");
            return;
        }
        Add_Msg_Time("writing PROFITNET IP OK!");
    } catch (const std::exception& e) {
        MyShowMessage(head + e.what(), "");
    }
}
