// The project tree window's status panel: the selected device's servo, alarm, STO, motor
// and I/O state, its axis or station list, reboot and absolute home.
#include "main/TProjectTree_F.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/DEVICE_APP.h"
#include "app/Image_Lists.h"
#include "main/MyTreeNode.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/TDevice_Status_Frame_F.h"
#include "platform/Error.h"
#include "platform/Qt_Message_Target.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

int nStatusTick = 0;
int nCaptionLangSW = -1;

namespace {

QColor vcl_color(unsigned rgb) { return QColor::fromRgb(QRgb(0xFF000000u | rgb)); }

bool link_open(DEVICE_APP* d) { return d && d->Get_Comm() && d->Get_Comm()->Is_Open(); }

[[noreturn]] void fail(const std::string& text) { throw platform::app_error(text); }

// The number between the first "[" and the first "]" of an axis entry such as "Axis[12] ".
bool parse_axis(const QString& text, int& axis)
{
    const int open = text.indexOf('[');
    const int close = text.indexOf(']');
    if (open < 0 || close < 0 || close < open) return false;
    bool ok = false;
    axis = text.mid(open + 1, close - open - 1).trimmed().toInt(&ok, 10);
    return ok;
}

void log_400(const std::string& text, const char* method)
{
    ErrMsg::Log_Err(400, text, "", method, 0);
}

QTreeWidgetItem* first_node(QTreeWidget* t) { return t ? t->topLevelItem(0) : nullptr; }

MyTreeNode* as_node(QTreeWidgetItem* i) { return i && i->type() == MyTreeNode::Type ? static_cast<MyTreeNode*>(i) : nullptr; }

void set_node_picture(QTreeWidgetItem* i, int picture) { i->setData(0, MyTreeNode::PictureRole, picture); }

// A static text that answers a click.
class Click_Label : public QLabel {
public:
    explicit Click_Label(std::function<void()> on_click) : on_click_(std::move(on_click)) {}

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        QLabel::mousePressEvent(e);
        if (on_click_) on_click_();
    }

private:
    std::function<void()> on_click_;
};

// The status frame laid out as if it could be as low as its caption: it keeps its own
// height from the top of its slot and is told the slot's height, so that it shows only the
// rows the slot holds whole.
class Status_Frame_Item : public QWidgetItem {
public:
    explicit Status_Frame_Item(TDevice_Status_Frame_F* frame) : QWidgetItem(frame), frame_(frame) {}
    QSize minimumSize() const override
    {
        return {QWidgetItem::minimumSize().width(), std::min(frame_->height(), TDevice_Status_Frame_F::Caption_Only_Height())};
    }
    void setGeometry(const QRect& r) override
    {
        QWidgetItem::setGeometry(r);
        frame_->Set_Room(r.height());
    }

private:
    TDevice_Status_Frame_F* frame_;
};

// The status panel: as high as it was last given (its heights of Hide_SP_Tool_Panel and
// Show_SP_Tool_Panel) until the person drags the splitter below it, whatever its rows would
// ask for. From the first drag on, the height the person chose is the one it keeps: a
// switch on line, a new axis or the tool panel gives it no other, or the axis rows the
// person dragged into view would fold away again.
class Status_Panel : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), given_}; }
    // The height to lay the panel out at when `h` is asked for: the dragged one, once there is one.
    int Give_Height(int h)
    {
        given_ = dragged_ > 0 ? dragged_ : h;
        updateGeometry();
        return given_;
    }
    void Dragged_To(int h)
    {
        dragged_ = h;
        given_ = h;
    }

private:
    int given_ = TProjectTree_F::Status_Height;
    int dragged_ = 0;
};

// The tree view shows the widget laid over an item whenever it lays itself out, so each
// overlay sits in a holder of its own and is shown and hidden inside it.
QWidget* holder(QWidget* w)
{
    auto* h = new QWidget;
    auto* l = new QHBoxLayout(h);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(w);
    return h;
}

void expand_all_below(QTreeWidget* t, QTreeWidgetItem* i)
{
    t->expandItem(i);
    for (int k = 0; k < i->childCount(); ++k) expand_all_below(t, i->child(k));
}

} // namespace

TProjectTree_F::Axis_Hooks::~Axis_Hooks()
{
    DEVICE_APP::Tree_Set_ActiveAxis = {};
    DEVICE_APP::Tree_Get_ActiveAxis = {};
    DEVICE_APP::Tree_Refresh_AxisStation = {};
}

// ---------------- the panel ----------------
void TProjectTree_F::Build_Status_Panel()
{
    palStatus = new Status_Panel(Splitter1);
    palStatus->setObjectName("palStatus");
    palStatus->setAutoFillBackground(true);
    QPalette pal = palStatus->palette();
    pal.setColor(QPalette::Window, vcl_color(status_colors::Inactive));
    palStatus->setPalette(pal);
    auto* lay = new QVBoxLayout(palStatus);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    // The category list: one category, five buttons of 25 pixels, never collapsed.
    CategoryButtons1 = new QTreeWidget(palStatus);
    vcl::tag(CategoryButtons1, "TCategoryButtons", "CategoryButtons1");
    CategoryButtons1->setHeaderHidden(true);
    CategoryButtons1->setRootIsDecorated(false);
    CategoryButtons1->setIndentation(0);
    CategoryButtons1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CategoryButtons1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cat = new QTreeWidgetItem(CategoryButtons1, QStringList{"Device Status"});
    cat->setSizeHint(0, QSize(-1, 25));
    for (int i = 0; i < 5; ++i) {
        auto* b = new QTreeWidgetItem(cat, QStringList{QString()});
        b->setSizeHint(0, QSize(-1, 25));
        set_node_picture(b, -1);
    }
    CategoryButtons1->expandItem(cat);
    connect(CategoryButtons1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it, int) {
        if (it->parent()) CategoryButtons1ButtonClicked(it->parent()->indexOfChild(it));
    });
    connect(CategoryButtons1, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem*) { CategoryButtons1CategoryCollapase(); });
    // The panel's given height holds the tree's rows, the motor row and the top of the
    // status frame: the tree is as high as its used rows (Show_Axis_List), no frame of its
    // own, so that nothing lies over them; the frame takes the rest.
    CategoryButtons1->setFrameShape(QFrame::NoFrame);
    lay->addWidget(CategoryButtons1);

    cmbAxisSta = new QComboBox;
    vcl::tag(cmbAxisSta, "TComboBox", "cmbAxisSta");
    QFont bold = cmbAxisSta->font();
    bold.setBold(true);
    cmbAxisSta->setFont(bold);
    // A change by code runs nothing; the user's pick runs the handler.
    connect(cmbAxisSta, &QComboBox::activated, this, [this](int) { cmbAxisStaChange(); });
    CategoryButtons1->setItemWidget(Status_Button(1), 0, holder(cmbAxisSta));
    Show_Axis_List(false);

    stServoOnStatus = new QLabel;
    vcl::tag(stServoOnStatus, "TStaticText", "stServoOnStatus");
    stAlarmStatus = new Click_Label([this] { stAlarmStatusClick(); });
    vcl::tag(stAlarmStatus, "TStaticText", "stAlarmStatus");
    stAlarmStatus->setCursor(Qt::PointingHandCursor);
    stAlarmStatus->setToolTip("click to open Alarm Information");
    for (QLabel* l : {stServoOnStatus, stAlarmStatus}) {
        l->setFont(bold);
        l->setAutoFillBackground(true);
        // Laid over the tree's rows, a widget without roles of its own would paint with the
        // viewport's (Base and Text), never with the colours Set_Status_Text gives it.
        l->setBackgroundRole(QPalette::Window);
        l->setForegroundRole(QPalette::WindowText);
        l->setAlignment(Qt::AlignCenter);
    }
    CategoryButtons1->setItemWidget(Status_Button(2), 0, holder(stServoOnStatus));
    CategoryButtons1->setItemWidget(Status_Button(3), 0, holder(stAlarmStatus));

    // STO lamp, motor text and picture.
    auto* row = new QWidget(palStatus);
    row->setObjectName("palMotor");
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(2, 0, 2, 0);
    stSTO = new QLabel("STO", row);
    vcl::tag(stSTO, "TStaticText", "stSTO");
    stSTO->setAlignment(Qt::AlignCenter);
    stSTO->setAutoFillBackground(true);
    stSTO->setFixedSize(40, 22);
    stMotor = new QLabel("Motor", row);
    vcl::tag(stMotor, "TStaticText", "stMotor");
    stMotor->setAlignment(Qt::AlignCenter);
    btnMotor = new QToolButton(row);
    btnMotor->setObjectName("btnMotor");
    btnMotor->setAutoRaise(true);
    btnMotor->setToolTip("Motor type");
    rl->addWidget(stSTO);
    rl->addWidget(stMotor, 1);
    rl->addWidget(btnMotor);
    lay->addWidget(row);

    // Commands nothing shows; their handlers are complete.
    btAlarmReset = new QPushButton("Alarm Reset", palStatus);
    vcl::tag(btAlarmReset, "TButton", "btAlarmReset");
    btAlarmReset->hide();
    connect(btAlarmReset, &QPushButton::clicked, this, [this] { btAlarmResetClick(); });
    Panel1 = new QWidget(palStatus);
    Panel1->setObjectName("Panel1");
    auto* pl = new QHBoxLayout(Panel1);
    btnServoOff = new QPushButton("Servo OFF", Panel1);
    vcl::tag(btnServoOff, "TBitBtn", "btnServoOff");
    btnServoON = new QPushButton("Servo ON", Panel1);
    vcl::tag(btnServoON, "TBitBtn", "btnServoON");
    pl->addWidget(btnServoOff);
    pl->addWidget(btnServoON);
    connect(btnServoOff, &QPushButton::clicked, this, [this] { btnServoOffClick(); });
    connect(btnServoON, &QPushButton::clicked, this, [this] { btnServoONClick(); });
    Panel1->hide();
    Button1 = new QPushButton("For Test", palStatus);
    vcl::tag(Button1, "TButton", "Button1");
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    // The frame is as high as its grids; it shows the rows the panel has room for below
    // the rows above, each whole, never laid over the rows above (a layout short of room
    // for every part's height would squeeze the tree's slot, and the tree's rows would lie
    // under the motor row and the frame). The person drags the splitter below the panel
    // to see more of them.
    Device_Status_Frame_F1 = new TDevice_Status_Frame_F(palStatus);
    lay->addItem(new Status_Frame_Item(Device_Status_Frame_F1));
    // A frame lower than the room left (a drive's caption alone) leaves the room below it.
    lay->addStretch(1);

    palSP_Tool = new QWidget(palStatus);
    palSP_Tool->setObjectName("palSP_Tool");
    auto* sl = new QHBoxLayout(palSP_Tool);
    sl->setContentsMargins(2, 2, 2, 2);
    btnReboot = new QPushButton("Reboot", palSP_Tool);
    vcl::tag(btnReboot, "TButton", "btnReboot");
    btnAbsHome = new QPushButton("Abs. Home", palSP_Tool);
    vcl::tag(btnAbsHome, "TButton", "btnAbsHome");
    sl->addWidget(btnReboot);
    sl->addWidget(btnAbsHome);
    connect(btnReboot, &QPushButton::clicked, this, [this] { btnRebootClick(); });
    connect(btnAbsHome, &QPushButton::clicked, this, [this] { btnAbsHomeClick(); });
    palSP_Tool->hide();
    lay->addWidget(palSP_Tool);

    statusReadTarget = new platform::Qt_Message_Target(
        [this](const platform::Message& m) {
            if (m.msg == WM_STATUS_READ_DONE) Status_Read_Done(uint64_t(m.lparam));
            return intptr_t(0);
        },
        this);

    Splitter1->addWidget(palStatus);
    // The panel is never folded away by a drag.
    Splitter1->setCollapsible(Splitter1->indexOf(palStatus), false);
    // Only a drag of the handle moves the splitter this way (setSizes does not).
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        const int at = Splitter1->indexOf(palStatus);
        if (at >= 0) static_cast<Status_Panel*>(palStatus)->Dragged_To(Splitter1->sizes().value(at));
    });
    Hide_SP_Tool_Panel(nullptr);
    Refresh_Selected_Device_Status(nullptr, false);

    DEVICE_APP::Tree_Set_ActiveAxis = [this](int axis) { return Set_ActiveAxis(axis); };
    DEVICE_APP::Tree_Get_ActiveAxis = [this] { return Get_ActiveAxis(); };
    DEVICE_APP::Tree_Refresh_AxisStation = [this](DEVICE_APP*) {
        Show_AxisStationList_PrjTree();
        Fetch_AxisStation();
    };
}

QTreeWidgetItem* TProjectTree_F::Status_Button(int index) const
{
    QTreeWidgetItem* cat = CategoryButtons1->topLevelItem(0);
    return cat ? cat->child(index) : nullptr;
}

QTreeWidget* TProjectTree_F::Tree_View() const { return findChild<QTreeWidget*>("projectTreeView"); }

void TProjectTree_F::Set_Status_Text(QLabel* l, const QString& text, const QColor& back, const QColor* font)
{
    l->setText(text);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, back);
    if (font) p.setColor(QPalette::WindowText, *font);
    l->setPalette(p);
}

void TProjectTree_F::Show_Axis_List(bool show)
{
    if (cmbAxisSta->isVisibleTo(CategoryButtons1) == show && CategoryButtons1->maximumHeight() < QWIDGETSIZE_MAX) return;
    cmbAxisSta->setFixedHeight(Axis_List_Height());
    cmbAxisSta->setVisible(show);
    // The tree takes the height of a row with a widget over it from the widget's size
    // hint (a hidden one asks none), and the widgets over its rows follow their rows when
    // it lays its items out again.
    CategoryButtons1->doItemsLayout();
    // The tree ends below the last button in use (button 4 stays empty).
    CategoryButtons1->setFixedHeight(CategoryButtons1->visualItemRect(Status_Button(3)).bottom() + 1 +
                                     2 * CategoryButtons1->frameWidth());
}

int TProjectTree_F::Axis_List_Height() const
{
    // The lowest box whose text field, as the style lays it out, holds a line of its font:
    // the panel's given height has no room to spare for the box's full height.
    QStyleOptionComboBox opt;
    opt.initFrom(cmbAxisSta);
    const int line = cmbAxisSta->fontMetrics().height();
    const int full = cmbAxisSta->QComboBox::sizeHint().height();
    for (int h = line; h < full; ++h) {
        opt.rect = QRect(0, 0, cmbAxisSta->width(), h);
        if (cmbAxisSta->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cmbAxisSta).height() >= line)
            return h;
    }
    return full;
}

void TProjectTree_F::Set_Lamp(const QColor& c)
{
    QPalette p = stSTO->palette();
    p.setColor(QPalette::Window, c);
    stSTO->setPalette(p);
}

void TProjectTree_F::Lay_Out_Status_Frame()
{
    TDevice_Status_Frame_F* frame = Device_Status_Frame_F1;
    const bool kip = selectedDevice && selectedDevice->DevInf.Is_Kip_Family();
    // A modular drive's axes come with its configuration, which may be read after the
    // frame was bound: the rows follow the axes the device has now.
    std::vector<int32_t> axes;
    if (frame->Get_Device() != selectedDevice ||
        (kip && selectedDevice->Get_All_Axis_List(axes) && axes != frame->AxisList))
        frame->Set_Device(selectedDevice);
    // The axis grid is a modular drive's: any other device shows the panel above it and
    // the frame's caption (its name), and no device shows nothing (the rows of the last
    // one stay in the frame, unbound).
    frame->Show_Grids(kip);
}

void TProjectTree_F::Show_Status_Unread()
{
    using namespace status_colors;
    const QColor inactive = vcl_color(Inactive), black = vcl_color(Black);
    for (int b : {2, 3}) {
        QTreeWidgetItem* it = Status_Button(b);
        it->setIcon(0, QIcon());
        set_node_picture(it, -1);
    }
    Set_Status_Text(stServoOnStatus, "---", inactive, nullptr);
    Set_Status_Text(stAlarmStatus, "---", inactive, &black);
    Set_Lamp(vcl_color(Gray));
    Image_Lists::Set_Picture(btnMotor, Image_Lists::Status, 2);
    nLabelsSerial = 0;
}

void TProjectTree_F::Ask_Status(DEVICE_APP* device, const Device_Status_Request& request)
{
    const uint64_t serial = device->Get_Serial_No();
    if (request.panel_axis >= 0 && (nLabelsSerial != serial || nLabelsAxis != request.panel_axis)) {
        // Another device's or axis's state must not stand for this one's until it is read.
        Show_Status_Unread();
    }
    if (request.panel_axis < 0 && request.frame_axes.empty() && request.dio_axis < 0) {
        // Nothing to read: a read still under way (of this device or the one before) shows nothing.
        nAskedSerial = 0;
        return;
    }
    if (serial != nAskedSerial) nShownSeq = 0;
    nAskedSerial = serial;
    nAskedSeq = device->Status_Reader().Request(request, statusReadTarget->handle(), WM_STATUS_READ_DONE,
                                                platform::LPARAM(serial));
}

void TProjectTree_F::Status_Read_Done(uint64_t serial)
{
    using namespace status_colors;
    DEVICE_APP* device = selectedDevice;
    // A read for a device no longer selected (or gone) shows nothing.
    if (!device || device->Get_Serial_No() != serial || serial != nAskedSerial) return;
    Device_Status_Result r;
    if (!device->Status_Reader().Last_Result(r) || r.seq <= nShownSeq) return;
    nShownSeq = r.seq;
    try {
        const QColor inactive = vcl_color(Inactive), white = vcl_color(White), black = vcl_color(Black);
        const int axis = r.request.panel_axis;
        // The labels show the axis still chosen; a read of the one before is left out.
        if (axis >= 0 && axis == nActiveAxis && !stServoOnStatus->isHidden()) {
            if (r.servo_read)
                Set_Status_Text(stServoOnStatus, r.servo_on ? "Servo ON" : "Servo Off",
                                vcl_color(r.servo_on ? Green : Red), &white);
            else
                Set_Status_Text(stServoOnStatus, "---", inactive, nullptr);
            if (r.alarm_read) {
                if (r.alarm > 0) {
                    char buf[32];
                    std::snprintf(buf, sizeof buf, "Alarm : AL%03X", unsigned(r.alarm) & 0xFFFFu);
                    Set_Status_Text(stAlarmStatus, buf, vcl_color(Red), &white);
                } else {
                    Set_Status_Text(stAlarmStatus, "Alarm: 0", inactive, &black);
                }
                Device_Form_Registry* forms = device->Get_Form_Registry();
                if (forms && forms->Is_Open(Device_Form_Kind::Alarm)) forms->Refresh(Device_Form_Kind::Alarm);
            } else {
                Set_Status_Text(stAlarmStatus, "---", inactive, &black);
            }
            Set_Lamp(vcl_color(r.sto == 0    ? Gray
                               : r.sto == 1  ? Green
                               : r.sto == 2  ? Red
                               : r.sto == -1 ? Yellow
                                             : Maroon));
            Image_Lists::Set_Picture(btnMotor, Image_Lists::Status, r.motor == 0 ? 4 : r.motor == 1 ? 3 : 2);
            nLabelsSerial = serial;
            nLabelsAxis = axis;
        }
        if (Device_Status_Frame_F1->Get_Device() == device && Device_Status_Frame_F1->Grids_Shown()) {
            if (!r.request.frame_axes.empty()) Device_Status_Frame_F1->Show_Status_Grid(r.rows);
            if (r.request.dio_axis >= 0) Device_Status_Frame_F1->Show_DIO_Grid(r.di_word, r.do_word);
        }
    } catch (const platform::app_error& e) {
        log_400(e.what(), "TProjectTree_F::Status_Read_Done");
    }
}

bool TProjectTree_F::Refresh_Selected_Device_Status(DEVICE_APP* device, bool refresh)
{
    using namespace status_colors;
    const QColor inactive = vcl_color(Inactive), black = vcl_color(Black);
    const auto remove_picture = [this](int b) {
        QTreeWidgetItem* it = Status_Button(b);
        it->setIcon(0, QIcon());
        set_node_picture(it, -1);
    };
    try {
        Lay_Out_Status_Frame();
        if (!device) refresh = false;
        if (!refresh) {
            // Without a device nothing names one (a deleted device's name would stay).
            if (!device) Status_Button(0)->setText(0, QString());
            Set_Status_Text(stServoOnStatus, "------", inactive, nullptr);
            Set_Status_Text(stAlarmStatus, "------", inactive, &black);
            Set_Lamp(vcl_color(Gray));
            stMotor->setText("---");
            Image_Lists::Set_Picture(btnMotor, Image_Lists::Status, 2);
            // A read still under way shows nothing when it comes.
            nAskedSerial = 0;
            nLabelsSerial = 0;
            return true;
        }
        nStatusTick = (nStatusTick + 1) % 6;
        CategoryButtons1->topLevelItem(0)->setText(
            0, QString::fromStdString(IniCfg::Get_Caption("Main_F", "toolBtnLabel", "The selected device")) +
                   QString(nStatusTick, '>'));
        // Without an axis (a modular drive without a drive module, or its axis not yet
        // read from the list) there is no motor to name: asking would log the missing
        // axis at every scan.
        const auto show_motor_type = [&] {
            const bool no_axis = nActiveAxis < 0 || (device->DevInf.Is_Kip_Family() && nActiveAxis < 1);
            stMotor->setText(no_axis ? QString("---")
                                     : QString::fromStdString(device->Get_Motor_Type_Text_By_AXID(nActiveAxis)));
        };

        if (device->Scp_Spec_COMM_Mute == 1 && device->Is_Comm_Scope_Running()) {
            remove_picture(2);
            remove_picture(3);
            Status_Button(2)->setText(
                0, QString::fromStdString("(" + IniCfg::Get_Global_Value_Text(1, "Scope in operation.") + "...)"));
            Status_Button(3)->setText(
                0, QString::fromStdString("(" + IniCfg::Get_Global_Value_Text(113, "Status Monitor is suspended") + ")"));
            show_motor_type();
            stServoOnStatus->hide();
            stAlarmStatus->hide();
            Set_Lamp(vcl_color(Gray));
            Image_Lists::Set_Picture(btnMotor, Image_Lists::Status, 2);
            nLabelsSerial = 0;
            return true;
        }
        stServoOnStatus->show();
        stAlarmStatus->show();
        for (int b = 1; b <= 3; ++b) Status_Button(b)->setText(0, QString());

        const bool open = link_open(device);
        if (device->DevInf.Is_Kip_Family()) {
            Show_Axis_List(true);
            if (nActiveAxis < 1 && open) {
                Show_AxisStationList_PrjTree();
                // An empty list is a drive without drive modules, not a bad entry: the
                // panel says so below, and the scan logs nothing for it every second.
                if (cmbAxisSta->count() == 0) nActiveAxis = -2;
                else Fetch_AxisStation();
            }
        } else {
            nActiveAxis = 0;
            Show_Axis_List(false);
        }
        Status_Button(0)->setText(
            0, QString::fromStdString(device->Get_Dev_Title_Text() + " Axis[" + std::to_string(nActiveAxis) + "]"));
        // Named after the axis list is read, so the panel names the motor of the axis it shows.
        show_motor_type();

        Device_Status_Request ask;
        if (nActiveAxis < 0) {
            stServoOnStatus->setText("No DM module exists!");
            stAlarmStatus->setText("------");
            nLabelsSerial = 0;
        } else if (device->DevInf.Get_Dev12_Code() == 0x100003) {
            Set_Status_Text(stServoOnStatus, "------", inactive, nullptr);
            Set_Status_Text(stAlarmStatus, "------", inactive, &black);
            nLabelsSerial = 0;
        } else if (device->Is_GainControl_Paused()) {
            Set_Status_Text(stServoOnStatus, "--Pause--", inactive, nullptr);
            Set_Status_Text(stAlarmStatus, "--Pause--", inactive, &black);
            nLabelsSerial = 0;
        } else if (open && !device->bParaSysBuilding) {
            // Read on the device's status thread; Status_Read_Done shows it.
            ask.panel_axis = nActiveAxis;
        } else {
            Show_Status_Unread();
        }
        if (nActiveAxis < 0 || ask.panel_axis < 0) Image_Lists::Set_Picture(btnMotor, Image_Lists::Status, 2);

        TDevice_Status_Frame_F* frame = Device_Status_Frame_F1;
        if (frame->Get_Device() == device && frame->Grids_Shown()) {
            if (device->Is_Online()) {
                ask.frame_axes = frame->AxisList;
                ask.dio_axis = frame->DIO_Axis();
            } else {
                frame->Show_Status_Grid(Unknown_Status_Rows(frame->AxisList));
                frame->Show_DIO_Grid(-1, -1);
            }
        }
        Ask_Status(device, ask);
        Refresh_Caption_Status(device);
        return true;
    } catch (const platform::app_error& e) {
        log_400(e.what(), "TProjectTree_F::Refresh_Selected_Device_Status");
        return false;
    }
}

int TProjectTree_F::Refresh_Caption_Status(DEVICE_APP* device)
{
    try {
        QTreeWidget* tree = Tree_View();
        QTreeWidgetItem* root = first_node(tree);
        if (!root || !as_node(root->child(0))) return 1;
        const QVariant pic = root->data(0, MyTreeNode::PictureRole);
        const int current = pic.isValid() ? pic.toInt() : 73;
        set_node_picture(root, ((current - 73) % 4) + 74);
        MyTreeNode* node = nullptr;
        for (int i = 0; i < root->childCount() && !node; ++i) {
            MyTreeNode* n = as_node(root->child(i));
            if (n && n->pDevice == device) node = n;
        }
        if (!node) fail("Not find the matching Device Tree Node!");
        node->setText(0, QString::fromStdString(device->Get_Dev_Title_Text_With_State()));
        node->Set_Picture(link_open(device) ? 70 : 71);
        const int lang = IniCfg::Get_LangSW();
        if (nCaptionLangSW != lang) {
            const auto caption = [](QTreeWidgetItem* it) {
                if (MyTreeNode* n = as_node(it))
                    n->setText(0, QString::fromStdString(IniCfg::Get_Caption("ProjectTreeNode", n->sNodeKey, n->sNodeKey)));
            };
            for (int i = 0; i < node->childCount(); ++i) {
                caption(node->child(i));
                for (int k = 0; k < node->child(i)->childCount(); ++k) caption(node->child(i)->child(k));
            }
            nCaptionLangSW = lang;
        }
        tree->viewport()->update();
        expand_all_below(tree, root);
        expand_all_below(tree, node);
        return 1;
    } catch (const platform::app_error& e) {
        log_400(e.what(), "TProjectTree_F::Refresh_Caption_Status");
        return 0;
    }
}

bool TProjectTree_F::Refresh_All_Basic_Status()
{
    try {
        QTreeWidgetItem* root = first_node(Tree_View());
        if (!root) return true;
        for (int i = 0; i < root->childCount(); ++i) {
            MyTreeNode* n = as_node(root->child(i));
            if (!n || !n->pDevice) continue;
            n->setText(0, QString::fromStdString(n->pDevice->Get_Dev_Title_Text_With_State()));
            n->Set_Picture(link_open(n->pDevice) ? 70 : 71);
        }
        return true;
    } catch (...) {
        log_400("UNKE", "TProjectTree_F::Refresh_All_Basic_Status");
        return false;
    }
}

bool TProjectTree_F::Hide_SP_Tool_Panel(DEVICE_APP*)
{
    palSP_Tool->hide();
    Set_Status_Height(Status_Height);
    return true;
}

void TProjectTree_F::Show_SP_Tool_Panel()
{
    palSP_Tool->show();
    Set_Status_Height(Status_Height_SP_Tool);
}

void TProjectTree_F::Set_Status_Height(int h)
{
    h = static_cast<Status_Panel*>(palStatus)->Give_Height(h);
    const int at = Splitter1->indexOf(palStatus);
    // The panel keeps its height as the window grows or shrinks; the tree below takes the
    // change.
    for (int i = 0; i < Splitter1->count(); ++i) Splitter1->setStretchFactor(i, i == at ? 0 : 1);
    QList<int> sizes = Splitter1->sizes();
    int total = 0;
    for (int s : sizes) total += s;
    if (at < 0 || sizes.size() < 2 || total <= 0) {
        // Not laid out yet: the splitter takes the panel's height from its size hint.
        palStatus->resize(palStatus->width(), h);
        return;
    }
    // The panel at the height given; the tree below takes the rest.
    const int others = total - sizes[at];
    sizes[at] = h;
    for (int i = 0; i < sizes.size(); ++i)
        if (i != at) sizes[i] = std::max(0, sizes[i] + (total - h - others) / (int(sizes.size()) - 1));
    Splitter1->setSizes(sizes);
}

// ---------------- axis and station ----------------
bool TProjectTree_F::Show_AxisStationList_PrjTree()
{
    try {
        if (!selectedDevice) fail("selectedDevice doesn't exist!");
        if (!selectedDevice->DevInf.Is_Kip_Family()) {
            Show_Axis_List(false);
            return true;
        }
        Show_Axis_List(true);
        cmbAxisSta->clear();
        std::vector<std::string> list;
        selectedDevice->HWC_Get_All_DM_Axis_Text_List(list, false, false);
        for (const std::string& s : list) cmbAxisSta->addItem(QString::fromStdString(s));
        cmbAxisSta->setCurrentIndex(0);
        return true;
    } catch (const platform::app_error& e) {
        log_400(e.what(), "TProjectTree_F::Show_AxisStationList_PrjTree");
        return false;
    }
}

int TProjectTree_F::Fetch_AxisStation()
{
    try {
        if (!selectedDevice) fail("selectedDevice doesn't exist!");
        const DEV_INF& inf = selectedDevice->DevInf;
        if (inf.Is_Vez_Family() || !inf.Is_Kip_Family()) {
            nActiveAxis = 0;
        } else {
            int axis = 0;
            if (!parse_axis(cmbAxisSta->currentText(), axis))
                fail("'" + cmbAxisSta->currentText().toStdString() + "' is not a valid axis");
            nActiveAxis = axis;
        }
        return nActiveAxis;
    } catch (const platform::app_error& e) {
        nActiveAxis = -2;
        log_400(e.what(), "TProjectTree_F::Fetch_AxisStation");
        return -2;
    }
}

bool TProjectTree_F::Set_ActiveAxis(int axis)
{
    try {
        for (int i = 0; i < cmbAxisSta->count(); ++i) {
            int a = 0;
            if (!parse_axis(cmbAxisSta->itemText(i), a)) fail("'" + cmbAxisSta->itemText(i).toStdString() + "' is not a valid axis");
            if (a == axis) {
                cmbAxisSta->setCurrentIndex(i);
                break;
            }
        }
    } catch (const platform::app_error& e) {
        log_400(e.what(), "TProjectTree_F::Set_ActiveAxis");
        return false;
    }
    Fetch_AxisStation();
    return true;
}

int TProjectTree_F::Get_ActiveAxis()
{
    int axis = 0;
    if (parse_axis(cmbAxisSta->currentText(), axis)) return axis;
    log_400("'" + cmbAxisSta->currentText().toStdString() + "' is not a valid axis", "TProjectTree_F::Get_ActiveAxis");
    return -1;
}

void TProjectTree_F::cmbAxisStaChange()
{
    Fetch_AxisStation();
    Hide_SP_Tool_Panel(selectedDevice);
}

void TProjectTree_F::Button1Click() { Select_Device_Node(selectedDevice); }

// ---------------- handlers of the panel ----------------
void TProjectTree_F::CategoryButtons1ButtonClicked(int index)
{
    if (index == 2 && selectedDevice) DEVICE_APP::AlarmNodeClick(selectedDevice);
}

void TProjectTree_F::CategoryButtons1CategoryCollapase()
{
    if (QTreeWidgetItem* cat = CategoryButtons1->topLevelItem(0)) CategoryButtons1->expandItem(cat);
}

void TProjectTree_F::stAlarmStatusClick()
{
    if (selectedDevice) DEVICE_APP::AlarmNodeClick(selectedDevice);
}

void TProjectTree_F::btAlarmResetClick()
{
    if (!selectedDevice) return;
    selectedDevice->CMD_reset_alarm(0);
    Refresh_Selected_Device_Status(selectedDevice, true);
}

void TProjectTree_F::btnServoOffClick()
{
    if (!selectedDevice) return;
    if (!link_open(selectedDevice)) {
        MyShowMessage(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now!"), "");
        return;
    }
    if (!selectedDevice->CMD_set_servo_off(0)) MyShowMessage("Failed to set Servo OFF!", "");
    Refresh_Selected_Device_Status(selectedDevice, true);
}

void TProjectTree_F::btnServoONClick()
{
    if (!selectedDevice) return;
    if (!link_open(selectedDevice)) {
        MyShowMessage(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now!"), "");
        return;
    }
    if (!selectedDevice->CMD_set_servo_on(0)) MyShowMessage("Failed to set Servo ON", "");
    Refresh_Selected_Device_Status(selectedDevice, true);
}

// ---------------- reboot and absolute home ----------------
void TProjectTree_F::btnRebootClick()
{
    DEVICE_APP* dev = selectedDevice;
    if (!dev) {
        MyShowMessage("No selected device!", "");
        return;
    }
    const auto msg = [](int n, const char* def) { return IniCfg::Get_Msg("Reboot", n, def); };
    if (Dlg_Msg_Detail_YesNo(msg(1, "Do you want to reboot the device?") + "<br><br>" +
                                 msg(2, "Please check that the device is Servo OFF!"),
                             "") != mr::Yes)
        return;
    try {
        bool supported = false;
        if (!dev->Dev_Funt_Is_Support_SW_Reboot(supported)) fail(msg(3, "Failed to check the reboot supporting!"));
        if (!supported) {
            Dlg_Msg_Detail_Info(msg(8, "This device doesn't support reboot!"), "");
            return;
        }
        uint16_t code = 0;
        if (!dev->Dev_Funt_Send_SW_Reboot(code))
            fail(msg(4, "Failed to send reboot cmd!") + " :<br>" + dev->Get_Last_Error());
        nRebootReplyCode = code;
        if (code == 1) {
            Dlg_Msg_Detail_Info(msg(5, "Send reboot cmd successfully!") + " <br><br>" +
                                    msg(6, "Please wait 10 seconds to re-connect to the device!"),
                                "");
        } else {
            Dlg_Msg_Detail_Info(msg(5, "Send reboot cmd successfully!") + " <br><br>" +
                                    msg(10, "Howerver, Reboot is rejected!") + "<br><br>" +
                                    msg(7, "The device response reject code!") + " : <br>" +
                                    IniCfg::Get_Msg("RebootCode", code, "Reject code=" + std::to_string(code)),
                                "");
        }
    } catch (const platform::app_error& e) {
        Dlg_Msg_Detail_Info(msg(9, "Reboot failed!"), e.what());
    }
}

void TProjectTree_F::btnAbsHomeClick()
{
    DEVICE_APP* dev = selectedDevice;
    if (!dev) return;
    const auto msg = [](int n, const char* def) { return IniCfg::Get_Msg("ALL", n, def); };
    try {
        const int axis = dev->DevInf.Is_Kip_Family() ? Get_ActiveAxis() : 0;
        bool on = false;
        if (!dev->CMD_is_servo_on(axis, on))
            fail(msg(95, "Check the Servo ON status failed!") + ": <br>" + dev->Get_Last_Error());
        if (on) fail(msg(100, "It Servo On!"));
        int32_t mode = 0;
        if (!dev->CMD_read_para(axis, 2, 69, mode)) fail("Check P2.069 failed! <br>" + dev->Get_Last_Error());
        if ((mode & 0xF) != 1) fail(msg(103, "Currently, it's not absolute mode!"));
        if (Dlg_Msg_Detail_YesNo(msg(104, "Are you sure to set the current position as the absolute homming?"), "") !=
            mr::Yes)
            return;
        if (!dev->CMD_Reset_Abs_Home(axis)) fail(dev->Get_Last_Error());
    } catch (const platform::app_error& e) {
        Dlg_Msg_Detail_Info(msg(102, "Reset abs. home failed!"), e.what());
    }
}
