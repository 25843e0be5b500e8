#include "main/TScanDevice_F.h"

#include "Communication/SerialPortInfo.h"
#include "app/Cut_Text.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "device/Device.h"
#include "device/Help_Topics.h"
#include "device/Project.h"
#include "main/TProjectTree_F.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <source_location>

TScanDevice_F* ScanDevice_F = nullptr;

namespace {
constexpr int kCols = 7;

// A handler's errors: logged with code 400 and shown under an empty title.
template <class F> void guarded(const char* where, F f,
                                const std::source_location& at = std::source_location::current())
{
    try {
        f();
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, e.what(), "", where, static_cast<int>(at.line()));
        MyShowMessage(e.what(), "");
    } catch (...) {
        ErrMsg::Log_Err(400, "UNKE", "", where, static_cast<int>(at.line()));
        MyShowMessage("UNKE", "");
    }
}

void set_cell(QTableWidget* g, int col, int row, const QString& text)
{
    auto* it = g->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        g->setItem(row, col, it);
    }
    it->setText(text);
}

QString cell(const QTableWidget* g, int col, int row)
{
    const auto* it = g->item(row, col);
    return it ? it->text() : QString();
}

// Paints the list's cells: alternating row shades, the connect column in lime or red,
// a grey border and black word-wrapped text.
class Scan_Cell_Delegate : public Cut_Text_Delegate {
public:
    explicit Scan_Cell_Delegate(TScanDevice_F* form) : Cut_Text_Delegate(form), form_(form) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row(), col = index.column();
        if (row == 0 && col == 0) return Paint_Standard(p, option, index);
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, form_->Cell_Colour(col, row));
        p->setPen(QColor(0x9F, 0x9F, 0x9F));
        p->drawRect(r.adjusted(0, 0, -1, -1));
        p->setPen(Qt::black);
        Draw_Text(*p, index, r.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                  index.data(Qt::DisplayRole).toString());
        p->restore();
    }

private:
    TScanDevice_F* form_;
};

// A press on a row's check box flips it at once (the press, not the release, decides).
class Check_Press_Filter : public QObject {
public:
    explicit Check_Press_Filter(TScanDevice_F* form) : QObject(form), form_(form) { setObjectName(Name); }
    // Found again by name: the class has no meta-object of its own, so a look-up by type
    // would take any child of the form for it.
    static constexpr const char* Name = "Check_Press_Filter";

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            form_->strGridDeviceListMouseDown(o);
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) return true;
        return false;
    }

private:
    TScanDevice_F* form_;
};
} // namespace

TScanDevice_F::TScanDevice_F(QWidget* owner) : Vcl_Dialog(owner)
{
    setObjectName("ScanDevice_F");
    setWindowTitle("Scan Devices");
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(831, 334);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(41);
    auto* h1 = new QHBoxLayout(Panel1);
    btnSearchDevice = new QPushButton("Search", Panel1);
    btnSearchDevice->setObjectName("btnSearchDevice");
    btnSearchDevice->setVisible(false);
    Button1 = new QPushButton("Scan", Panel1);
    Button1->setObjectName("Button1");
    lbInfo = new QLabel("lbInfo", Panel1);
    lbInfo->setObjectName("lbInfo");
    lbInfo->setVisible(false);
    BitBtn1 = new QPushButton("Help", Panel1);
    BitBtn1->setObjectName("BitBtn1");
    QFont bold = BitBtn1->font();
    bold.setBold(true);
    BitBtn1->setFont(bold);
    BitBtn1->setStyleSheet("color: navy;");
    h1->addWidget(btnSearchDevice);
    h1->addWidget(Button1);
    h1->addWidget(lbInfo);
    h1->addStretch();
    h1->addWidget(BitBtn1);
    v->addWidget(Panel1);

    strGridDeviceList = new QTableWidget(2, kCols, this);
    strGridDeviceList->setObjectName("strGridDeviceList");
    strGridDeviceList->horizontalHeader()->setVisible(false);
    strGridDeviceList->verticalHeader()->setVisible(false);
    strGridDeviceList->horizontalHeader()->setDefaultSectionSize(40);
    strGridDeviceList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    strGridDeviceList->setShowGrid(true);
    strGridDeviceList->setSelectionMode(QAbstractItemView::ContiguousSelection);
    strGridDeviceList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strGridDeviceList->setItemDelegate(new Scan_Cell_Delegate(this));
    v->addWidget(strGridDeviceList, 1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    Panel2->setFixedHeight(41);
    auto* h2 = new QHBoxLayout(Panel2);
    btnConnect = new QPushButton("Add", Panel2);
    btnConnect->setObjectName("btnConnect");
    btnCancel = new QPushButton("Cancel", Panel2);
    btnCancel->setObjectName("btnCancel");
    h2->addStretch();
    h2->addWidget(btnConnect);
    h2->addWidget(btnCancel);
    v->addWidget(Panel2);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(btnConnect, &QPushButton::clicked, this, [this] { btnConnectClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        BitBtn1Click();
        done(mr::Yes);
    });
    connect(btnSearchDevice, &QPushButton::clicked, this, [this] { btnSearchDeviceClick(); });

    pSerialPortInfo = std::make_unique<SerialPortInfo>();
    if (owner) {
        const QRect o = owner->geometry();
        move(o.center() - rect().center());
    }
    ScanDevice_F = this;
}

TScanDevice_F::~TScanDevice_F()
{
    Free_CheckBoxes();
    if (ScanDevice_F == this) ScanDevice_F = nullptr;
}

void TScanDevice_F::done(int r)
{
    FormClose();
    Vcl_Dialog::done(r);
}

void TScanDevice_F::FormClose()
{
    if (bClosed) return;
    bClosed = true;
    Timer1->stop();
    Free_CheckBoxes();
    pSerialPortInfo.reset();
    if (ScanDevice_F == this) ScanDevice_F = nullptr;
}

QColor TScanDevice_F::Cell_Colour(int col, int row) const
{
    if (col == 5 && row > 0 && !SearchedDevices.empty())
        return cell(strGridDeviceList, col, row) == "V" ? QColor(0x00, 0xFF, 0x00) : QColor(0xFF, 0x00, 0x00);
    return row % 2 == 0 ? QColor(0xEF, 0xEF, 0xEF) : QColor(0xDF, 0xDF, 0xDF);
}

// ---------------- the list ----------------
void TScanDevice_F::Free_CheckBoxes()
{
    QTableWidget* g = strGridDeviceList;
    // A placed box goes with its cell, through the grid, which then forgets the cell.
    for (int r = 1; r < g->rowCount(); ++r) {
        QWidget* holder = g->cellWidget(r, 0);
        if (!holder) continue;
        for (QCheckBox*& c : CheckBoxes)
            if (c && c->parentWidget() == holder) c = nullptr;
        g->removeCellWidget(r, 0);
    }
    for (QCheckBox* c : CheckBoxes) delete c;
    CheckBoxes.clear();
    nCheckBoxCount = 0;
}

void TScanDevice_F::Create_CheckBoxes()
{
    QObject* filter = findChild<QObject*>(Check_Press_Filter::Name, Qt::FindDirectChildrenOnly);
    if (!filter) filter = new Check_Press_Filter(this);
    for (int i = 0; i < nCheckBoxCount; ++i) {
        auto* box = new QCheckBox;
        box->setObjectName(QString("CheckBox%1").arg(i));
        box->setFixedWidth(20);
        box->setFocusPolicy(Qt::NoFocus);
        box->installEventFilter(filter);
        CheckBoxes.push_back(box);
    }
}

void TScanDevice_F::Show_Device_List()
{
    QTableWidget* g = strGridDeviceList;
    // The boxes go before their rows do: the grid frees a removed row's cell widgets.
    Free_CheckBoxes();
    g->setRowCount(2);
    nCheckBoxCount = int(SearchedDevices.size());
    Create_CheckBoxes();

    static const char* const header[kCols] = {"", "Com", "Device", "Station", "Version", "Connect", "Description"};
    for (int c = 0; c < kCols; ++c) set_cell(g, c, 0, header[c]);
    for (int c = 0; c < kCols; ++c) g->setColumnWidth(c, 40);
    g->setColumnWidth(2, 160);
    g->setColumnWidth(4, 160);
    g->setColumnWidth(5, 60);
    g->setColumnWidth(6, 300);

    int r = 1;
    for (const SearchedDevice& d : SearchedDevices) {
        set_cell(g, 1, r, "COM" + QString::number(d.ComInf.nPort));
        set_cell(g, 2, r, QString::fromStdString(d.DevInf.Get_Product_Name()));
        set_cell(g, 3, r, QString::number(d.ComInf.nStat));
        set_cell(g, 4, r, QString::fromStdString(d.DevInf.Get_Version_Text()));
        set_cell(g, 5, r, d.bConnected ? "V" : "X");
        set_cell(g, 6, r, QString::fromStdString(d.strDescription));
        auto* holder = new QWidget;
        auto* lay = new QHBoxLayout(holder);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(CheckBoxes[size_t(r - 1)], 0, Qt::AlignHCenter | Qt::AlignTop);
        g->setCellWidget(r, 0, holder);
        g->setRowCount(r + 2);
        for (int c = 1; c <= 4; ++c) set_cell(g, c, r + 1, "");
        ++r;
    }
    g->setRowCount(g->rowCount() - 1);
}

// ---------------- handlers ----------------
void TScanDevice_F::Button1Click()
{
    guarded("TScanDevice_F::Button1Click", [this] {
        lbInfo->setText("Please wait......");
        lbInfo->setVisible(true);
        SearchedDevices.clear();
        if (!Timer1->isActive()) Timer1->start();
    });
}

void TScanDevice_F::Timer1Timer()
{
    guarded("TScanDevice_F::Timer1Timer", [this] {
        Timer1->stop();
        SerialPortInfo ports;
        if (Scan_Serial_Ports(ports, currentProject, SearchedDevices)) Show_Device_List();
        else SearchedDevices.clear();
        lbInfo->setText("Scan done!");
    });
}

void TScanDevice_F::strGridDeviceListMouseDown(QObject* sender)
{
    for (QCheckBox* c : CheckBoxes)
        if (c && c == sender) c->setChecked(!c->isChecked());
}

void TScanDevice_F::btnConnectClick()
{
    guarded("TScanDevice_F::btnConnectClick", [this] {
        for (int i = 0; i < nCheckBoxCount; ++i) {
            QCheckBox* box = CheckBoxes[size_t(i)];
            if (!box || !box->isChecked() || size_t(i) >= SearchedDevices.size()) continue;
            const SearchedDevice row = SearchedDevices[size_t(i)];
            bool link_open = false;
            if (!currentProject || currentProject->Is_Device_In_Project(row.ComInf.nPort, link_open)) continue;
            auto dev = std::make_unique<Device>();
            dev->Set_Dev_Name(row.DevInf.Get_Model_Text());
            dev->SetDevInf(row.DevInf);
            dev->ComInf = row.ComInf;
            dev->Set_Dev_No(currentProject->Get_Max_Device_List_ID() + 1);
            if (!dev->Connect_Via_App()) MyShowMessage(dev->Get_Dev_Name() + ": Connection failed!", "");
            Device* added = dev.release();
            currentProject->DevVector.push_back(added);
            if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
            // The opener has shown why it failed; the rows after this one stay unadded.
            if (!added->Open_ParaList_Form(true)) return;
        }
        close();
    });
}

void TScanDevice_F::btnCancelClick() { close(); }

void TScanDevice_F::BitBtn1Click()
{
    guarded("TScanDevice_F::BitBtn1Click", [] { Show_Help_Topic(307); });
}

// ---------------- the threaded search ----------------
void TScanDevice_F::Load_Port_Numbers()
{
    PortNumbers.clear();
    if (pSerialPortInfo) pSerialPortInfo->Get_Port_Numbers(PortNumbers, false, "");
}

void TScanDevice_F::Search_Devices_By_Threads()
{
    SearchedDevices.clear();
    Free_CheckBoxes();
    Load_Port_Numbers();
    if (PortNumbers.empty()) return;
    SerialPortInfo* info = pSerialPortInfo.get();
    SearchedDevices = ::Search_Devices_By_Threads(PortNumbers, [info](int p) {
        if (info) info->ReenumeratorDevice(p);
    });
    Show_Device_List();
}

void TScanDevice_F::btnSearchDeviceClick()
{
    // The search ends silently when it fails; its threads are gone by then.
    try {
        Search_Devices_By_Threads();
    } catch (...) {
        ErrMsg::Log_Trace("TScanDevice_F::btnSearchDeviceClick stopped by an exception");
    }
}
