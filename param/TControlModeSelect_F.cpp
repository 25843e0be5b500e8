/*
 * Builds a page with two combo boxes over a stack of four block diagrams and keeps the three in
 * step with a device's P1.001 and P1.074. Values travel one way for display: Read or an activation
 * ends in UI_Show_Ctrl_Mode, which refills the lists from the data set and then picks the diagram.
 * They travel back through the user's picks, where the mode waits for Set while the P1.074 digit
 * goes into the data set at once. The handlers that touch the data set take its guard first, and
 * the display helpers rely on their caller holding it. Errors are thrown as exceptions and end as
 * a message box in the handler that caught them.
 */
#include "param/TControlModeSelect_F.h"

#include "app/App_Closing.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "param/CParaM_DS_Guard.h"
#include "param/Control_Mode_Page_Rules.h"
#include "param/DiagramImage.h"
#include "param/ListItemUtil.h"
#include "param/Setting_Page_Build.h"
#include "device/Device_Form_Registry.h"
#include "platform/Error.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

#include <string>
#include <vector>

namespace cm = control_mode_page;

namespace {

using page_build::Offline_Text;
using page_build::Restart_Text;
using page_build::Tagged;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A chain of blocks joined left to right by signal lines, from the hot spots given.
void Chain(DiagramImage* img, std::initializer_list<int> spots)
{
    // Needs Set_Hot_Spots to have run, and the indices are not range checked. Each line runs from
    // the middle of one block's right edge to the middle of the next one's left edge: spots {10,
    // 80, 40, 90} and {120, 190, 40, 90} give a line from (80, 65) to (120, 65).
    const auto& s = img->Hot_Spots();
    const int* prev = nullptr;
    // The reference matters: prev keeps the address of the list's own element, which lives through
    // the call, whereas a by-value loop variable would be gone by the next round.
    for (const int& i : spots) {
        if (prev) {
            const auto& a = s[size_t(*prev)];
            const auto& b = s[size_t(i)];
            img->Add_Line(QPoint(a.x2, (a.y1 + a.y2) / 2), QPoint(b.x1, (b.y1 + b.y2) / 2));
        }
        prev = &i;
    }
}

} // namespace

TControlModeSelect_F::TControlModeSelect_F(QWidget* owner) : TPara_Wizard_Base_F(owner)
{
    Build();
    if (cmbModeSelect->count() > 0) cmbModeSelect->setCurrentIndex(0);
}

// Shows the plain position diagram until the first activation reads the data set; no parameter is
// read here.
TControlModeSelect_F::TControlModeSelect_F(QWidget* owner, DEVICE_APP* device) : TPara_Wizard_Base_F(owner, device)
{
    Build();
    PageControl1->setCurrentWidget(tabPositionControl);
    resize(width(), 500);
}

void TControlModeSelect_F::Build()
{
    vcl::tag_form(this, "TControlModeSelect_F", "ControlModeSelect_F");
    strDefault_Title = "Control Mode";
    nHelp_ID = 1041;
    resize(750, 500);
    Panel1 = Tagged(new QWidget(this), "TPanel", "Panel1", {0, 30, 750, 90});
    lbOperationMode = Tagged(new QLabel("Operation Mode:", Panel1), "TLabel", "lbOperationMode", {10, 12, 110, 21});
    cmbModeSelect = Tagged(new QComboBox(Panel1), "TComboBox", "cmbModeSelect", {125, 10, 300, 22});
    cmbModeSelect->addItems({"Position Mode", "Velocity Mode", "Torque Mode"});
    lbP1_001_modify = Tagged(new QLabel("*", Panel1), "TLabel", "lbP1_001_modify", {430, 12, 10, 21});
    lbP1_001_modify->hide();
    btnSetCtrlMode = Tagged(new QPushButton("Set", Panel1), "TButton", "btnSetCtrlMode", {450, 9, 75, 25});
    btnRead = Tagged(new QPushButton("Read", Panel1), "TButton", "btnRead", {530, 9, 75, 25});
    bbHelp = Tagged(new QPushButton("Help", Panel1), "TBitBtn", "bbHelp", {610, 9, 75, 25});
    bbHelp->hide();
    pnlP1_074 = Tagged(new QWidget(Panel1), "TPanel", "pnlP1_074", {0, 40, 750, 50});
    gbxP1_074 = Tagged(new QGroupBox(pnlP1_074), "TGroupBox", "gbxP1_074", {10, 0, 520, 48});
    lbP1_074 = Tagged(new QLabel("P1.074.X Function Select", gbxP1_074), "TLabel", "lbP1_074", {10, 18, 150, 21});
    lbP1_074_modify = Tagged(new QLabel("*", gbxP1_074), "TLabel", "lbP1_074_modify", {165, 18, 10, 21});
    lbP1_074_modify->hide();
    cmbP1_074_X = Tagged(new QComboBox(gbxP1_074), "TComboBox", "cmbP1_074_X", {180, 16, 300, 22});
    // The position in this list is the digit itself, so item 1 must stay the full-closed loop;
    // UI_Show_Position_Picture tests for exactly that index.
    cmbP1_074_X->addItems({"0 : Disable", "1 : Enable Full-Closed Loop Function", "2 : Enable Gantry Function"});

    PageControl1 = Tagged(new QStackedWidget(this), "TPageControl", "PageControl1", {0, 125, 750, 370});
    // Must follow the creation of PageControl1, since each sheet is added to it.
    Build_Diagrams();

    // Only the user's picks are changes: filling a list by code stores nothing.
    connect(cmbModeSelect, &QComboBox::activated, this, [this] { cmbModeSelectChange(); });
    connect(cmbP1_074_X, &QComboBox::activated, this, [this] { cmbP1_074_XChange(); });
    connect(btnSetCtrlMode, &QPushButton::clicked, this, [this] { btnSetCtrlModeClick(); });
    connect(btnRead, &QPushButton::clicked, this, [this] { btnReadClick(); });
    connect(bbHelp, &QPushButton::clicked, this, [this] { bbHelpClick(); });
}

void TControlModeSelect_F::Build_Diagrams()
{
    // Creates one sheet with its diagram and stores the diagram in the member passed by reference.
    // With scroll set, the diagram sits on an inner widget that leaves a margin: for {28, 35, 579,
    // 205}, QRect gives right 606 and bottom 239, so the inner widget starts at 616 x 249.
    auto sheet = [this](const char* name, bool scroll, DiagramImage*& img, const char* img_name, QRect r) {
        // Created without a parent because addWidget hands the sheet to the stack, which then owns
        // it.
        QWidget* tab = Tagged(new QWidget, "TTabSheet", name, {0, 0, 750, 370});
        PageControl1->addWidget(tab);
        QWidget* parent = tab;
        if (scroll) {
            auto* box = Tagged(new QScrollArea(tab), "TScrollBox", (QString(name) + "ScrollBox").toUtf8().constData(),
                             {0, 0, 745, 365});
            auto* inner = new QWidget;
            inner->resize(r.right() + 10, r.bottom() + 10);
            // The scroll area takes ownership of the inner widget and scrolls over its explicit
            // size, which is why it is resized by hand here and again after the drawing is fitted.
            box->setWidget(inner);
            parent = inner;
        }
        img = new DiagramImage(parent, img_name, r.width(), r.height());
        img->move(r.topLeft());
        return tab;
    };
    using O = void (*)(DEVICE_APP*);
    // Keeps a block's rectangle and the page it opens side by side, so the two cannot drift apart
    // when a block is added or moved in the tables below.
    struct Spot {
        DiagramImage::Hot_Spot spot;
        O opener;
    };
    // Splits the table into hot spots and openers with matching indices, so the index the diagram
    // reports on a press selects the opener. The lambda copies the opener list, as the local
    // vector ends with this call.
    auto wire = [this](DiagramImage* img, const std::vector<Spot>& spots) {
        std::vector<DiagramImage::Hot_Spot> table;
        std::vector<O> openers;
        for (const Spot& s : spots) {
            table.push_back(s.spot);
            openers.push_back(s.opener);
        }
        img->Set_Hot_Spots(table);
        connect(img, &DiagramImage::hotSpotPressed, this, [this, openers](int i) {
            if (i >= 0 && size_t(i) < openers.size() && openers[size_t(i)]) Open_Block(openers[size_t(i)]);
        });
    };

    tabPositionControl = sheet("tabPositionControl", true, imgPositionMode, "imgPositionMode", {28, 35, 579, 205});
    // The order of the entries counts: Chain addresses them by index. The pulse divider, index 5,
    // is left out of the signal path.
    wire(imgPositionMode, {{{10, 80, 40, 90, "Command Source"}, &DEVICE_APP::CommandSourceNodeClick},
                           {{120, 190, 40, 90, "Command Filter"}, &DEVICE_APP::FilterNodeClick},
                           {{223, 283, 40, 90, "Position Loop"}, &DEVICE_APP::PositionLoopNodeClick},
                           {{318, 375, 40, 90, "Velocity Loop"}, &DEVICE_APP::VelocityLoopNodeClick},
                           {{403, 465, 40, 90, "Current Loop"}, &DEVICE_APP::CurrentLoopNodeClick},
                           {{60, 130, 180, 230, "Pulse Dividor"}, &DEVICE_APP::PulseOutputNodeClick}});
    imgPositionMode->Set_Title("Position Mode");
    imgPositionMode->Add_Block({500, 40, 60, 50}, "Motor");
    imgPositionMode->Add_Block({150, 180, 90, 24}, "OAOBOZ Output");
    Chain(imgPositionMode, {0, 1, 2, 3, 4});
    // The motor is a plain block and not a hot spot, so Chain cannot reach it. This line starts at
    // the current loop's right edge, 465, at its mid height, (40 + 90) / 2 = 65.
    imgPositionMode->Add_Line({465, 65}, {500, 65});

    tabFullClosedPositionControl =
        sheet("tabFullClosedPositionControl", true, imgFullPositionMode, "imgFullPositionMode", {18, 20, 667, 263});
    // The external encoder has a null opener: it is drawn as a hot spot, but the press handler
    // finds nothing to call.
    wire(imgFullPositionMode, {{{10, 80, 40, 90, "Command Source"}, &DEVICE_APP::CommandSourceNodeClick},
                               {{115, 185, 40, 90, "Command Filter"}, &DEVICE_APP::FilterNodeClick},
                               {{223, 278, 40, 90, "Position Loop"}, &DEVICE_APP::PositionLoopNodeClick},
                               {{318, 375, 40, 90, "Velocity Loop"}, &DEVICE_APP::VelocityLoopNodeClick},
                               {{403, 460, 40, 90, "Current Loop"}, &DEVICE_APP::CurrentLoopNodeClick},
                               {{60, 130, 180, 230, "Pulse Dividor"}, &DEVICE_APP::PulseOutputNodeClick},
                               {{410, 480, 220, 275, "External Encoder"}, nullptr}});
    imgFullPositionMode->Set_Title("Full-Closed Position Mode");
    imgFullPositionMode->Add_Block({490, 40, 60, 50}, "Motor");
    imgFullPositionMode->Add_Block({580, 40, 80, 50}, "Mechanism");
    Chain(imgFullPositionMode, {0, 1, 2, 3, 4});
    imgFullPositionMode->Add_Line({460, 65}, {490, 65});
    imgFullPositionMode->Add_Line({550, 65}, {580, 65});
    // The feedback path, from the middle of the mechanism's bottom edge (580 + 80 / 2 = 620, 40 +
    // 50 = 90) to the encoder's right edge at its mid height, (220 + 275) / 2 = 247.
    imgFullPositionMode->Add_Line({620, 90}, {480, 247});

    tabSpeedControl = sheet("tabSpeedControl", false, imgVelocityMode, "imgVelocityMode", {35, 25, 610, 204});
    wire(imgVelocityMode, {{{10, 80, 40, 90, "Speed Command"}, &DEVICE_APP::CommandSourceNodeClick},
                           {{145, 215, 40, 90, "Command Filter"}, &DEVICE_APP::FilterNodeClick},
                           {{283, 345, 40, 90, "Velocity Loop"}, &DEVICE_APP::VelocityLoopNodeClick},
                           {{410, 470, 40, 90, "Current Loop"}, &DEVICE_APP::CurrentLoopNodeClick}});
    imgVelocityMode->Set_Title("Speed Mode");
    imgVelocityMode->Add_Block({510, 40, 60, 50}, "Motor");
    Chain(imgVelocityMode, {0, 1, 2, 3});
    imgVelocityMode->Add_Line({470, 65}, {510, 65});

    tabTorqueControl = sheet("tabTorqueControl", false, imgTorqueMode, "imgTorqueMode", {28, 14, 622, 208});
    // Two command paths share this diagram, so the command source and the filter appear twice with
    // the same openers. Entries 0 and 1 form the torque path, 2 to 4 the speed path.
    wire(imgTorqueMode, {{{5, 75, 60, 105, "Torque Command"}, &DEVICE_APP::CommandSourceNodeClick},
                         {{145, 220, 60, 105, "Command Filter"}, &DEVICE_APP::FilterNodeClick},
                         {{5, 75, 170, 220, "Speed Command"}, &DEVICE_APP::CommandSourceNodeClick},
                         {{145, 220, 170, 220, "Command Filter"}, &DEVICE_APP::FilterNodeClick},
                         {{288, 348, 173, 220, "Velocity Loop"}, &DEVICE_APP::VelocityLoopNodeClick},
                         {{425, 480, 95, 140, "Current Loop"}, &DEVICE_APP::CurrentLoopNodeClick},
                         {{290, 360, 10, 50, "Speed Limit"}, &DEVICE_APP::LimitNodeClick}});
    imgTorqueMode->Set_Title("Torque Mode");
    imgTorqueMode->Add_Block({530, 95, 60, 45}, "Motor");
    Chain(imgTorqueMode, {0, 1, 5});
    Chain(imgTorqueMode, {2, 3, 4});
    // The speed path enters the current loop at y 130, below the torque path, which Chain brings
    // in at (95 + 140) / 2 = 117, so the two lines stay apart.
    imgTorqueMode->Add_Line({348, 196}, {425, 130});
    // The speed limit acts on the velocity loop from above: bottom centre of the one block, (290 +
    // 360) / 2 = 325, to top centre of the other, (288 + 348) / 2 = 318.
    imgTorqueMode->Add_Line({325, 50}, {318, 173});
    imgTorqueMode->Add_Line({480, 117}, {530, 117});

    // The hot spots keep the picture's pixels, and some blocks lie below the designed
    // picture's bottom edge (the pulse divider, the external encoder, the speed path of
    // the torque diagram): each diagram grows to hold every block whole, and a scroll box's
    // content grows with it.
    for (DiagramImage* img : {imgPositionMode, imgFullPositionMode, imgVelocityMode, imgTorqueMode}) {
        img->Fit_Drawing();
        // Taken after Fit_Drawing, because the new size depends on the diagram's final geometry.
        // For the speed and torque diagrams the parent is the sheet itself, which matches no
        // scroll box, so nothing is resized; expandedTo lets the content grow but not shrink.
        QWidget* inner = img->parentWidget();
        for (QScrollArea* box : findChildren<QScrollArea*>())
            if (box->widget() == inner)
                inner->resize(inner->size().expandedTo(QSize(img->geometry().right() + 10, img->geometry().bottom() + 10)));
    }
}

// Gates all use of P1.074 on this page: reading it, showing its box and writing it. False without
// a device.
bool TControlModeSelect_F::Has_Full_Closed_Loop() const { return pDevice && pDevice->FW_FULL_CLOSED_LOOP; }

void TControlModeSelect_F::Open_Block(void (*opener)(DEVICE_APP*))
{
    // Without a device the blocks are inert. An exception from the opener is turned into a
    // message, since it must not travel back through Qt's signal dispatch.
    if (!pDevice) return;
    try {
        opener(pDevice);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TControlModeSelect_F::FormActivate()
{
    if (bAppClosing) return;
    try {
        // Set before the tool bar hook runs, so that the hook finds this page's device already
        // selected.
        if (pDevice) selectedDevice = pDevice;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        // The object name doubles as the section the captions and the title are looked up in;
        // renaming the form detaches it from its stored texts.
        const QString section = objectName();
        IniCfg_Caption::LoadCaption(this, section);
        QString title = qs(IniCfg::Get_Caption(section.toStdString(), "Cap", strDefault_Title.toStdString()));
        if (pDevice) title += qs(pDevice->Get_Dev_Title_Text());
        setWindowTitle(title);
        // Captions and title are done by now, so a page without a device or station still gets
        // them; just the lists stay as they are.
        if (!pDevice || nStation == -1) return;
        // A set the parameter thread holds is shown at the next activation.
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (guard) Show_Recorded([this] { UI_Show_Ctrl_Mode(); });
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TControlModeSelect_F::ShowParaData() { btnReadClick(); }

// Dereferences pDevice unchecked and reads the data set: call it with a device present and the
// guard held.
void TControlModeSelect_F::Show_Marks()
{
    lbP1_001_modify->setVisible(pDevice->PARA_Is_Modify_Sync_DS(nStation, 1, 1));
    lbP1_074_modify->setVisible(pDevice->PARA_Is_Modify_Sync_DS(nStation, 1, 74));
}

namespace {

// A value the model's list has no item for is shown as such, as the list's last item:
// its text says "(unknown)" and its data carries the value, so a command keeps it.
constexpr int kUnknownRole = Qt::UserRole + 1;

void Show_Unknown(QComboBox* box, int32_t value)
{
    // For example, value 7 becomes the item "7 (unknown)" with 7 stored under kUnknownRole. The
    // item lasts until the next refill clears the list.
    box->addItem(QString::number(value) + " (unknown)");
    box->setItemData(box->count() - 1, value, kUnknownRole);
    box->setCurrentIndex(box->count() - 1);
}

bool Is_Unknown_Item(const QComboBox* box)
{
    // Ordinary items hold nothing under this role and yield an invalid QVariant. Testing validity
    // rather than the number lets an unknown value of 0 count as well.
    return box->currentIndex() >= 0 && box->itemData(box->currentIndex(), kUnknownRole).isValid();
}

} // namespace

// A listed item's code comes from its text and not from its position, because the list depends on
// the device. An empty result means the text carries no code, which both callers turn into an
// error.
std::optional<int32_t> TControlModeSelect_F::Chosen_Mode_Code() const
{
    if (Is_Unknown_Item(cmbModeSelect)) return cmbModeSelect->currentData(kUnknownRole).toInt();
    return cm::Mode_Code_Of(cmbModeSelect->currentText().toStdString());
}

// An index is a digit here, except for the unknown item, whose index is merely the end of the list
// and would be a wrong digit.
int TControlModeSelect_F::Chosen_P1_074_X() const
{
    return Is_Unknown_Item(cmbP1_074_X) ? -1 : cmbP1_074_X->currentIndex();
}

void TControlModeSelect_F::UI_Show_Ctrl_Mode()
{
    if (!pDevice) return;
    cmbModeSelect->clear();
    int32_t p1_001 = 0;
    bool modified = false;
    pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 1, p1_001, modified);
    // The mode is the low byte: a held 0x010B gives 0x0B, so code 11.
    const int32_t code = p1_001 & 0xFF;
    std::vector<std::string> items;
    // A failure is logged and the display goes on with whatever the list holds; a code that finds
    // no item is then shown as unknown.
    if (!pDevice->Get_CTRL_Item_List(items)) ErrMsg::Log_Trace("Getting DO List failed");
    for (const std::string& t : items) cmbModeSelect->addItem(qs(t));
    const int index = cm::Index_Of_Code(items, code);
    cmbModeSelect->setCurrentIndex(index);
    if (index < 0) Show_Unknown(cmbModeSelect, code);
    Add_Msg_Time("CTRL idx=" + std::to_string(index) + ", P1_001_YX=" + std::to_string(code));
    // Refilled before the digit is looked at, because the digit is compared with the new item
    // count. It also runs on drives without the full-closed loop, where the box then rests on its
    // first item.
    UI_Fill_P1_074_X_Items();
    if (Has_Full_Closed_Loop()) {
        int32_t p1_074 = 0;
        pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 74, p1_074, modified);
        // The function is the lowest hex digit: 0x0012 gives 2. With three items in the list,
        // digits 0 to 2 select an item and a 5 is shown as unknown.
        const int item = p1_074 & 0xF;
        if (item < cmbP1_074_X->count()) cmbP1_074_X->setCurrentIndex(item);
        else Show_Unknown(cmbP1_074_X, item);
        Show_Marks();
    }
    // Two conditions decide whether the user sees this box: the drive's support, set here, and the
    // mode, which shows or hides the panel around it in UI_Show_Mode_Picture.
    gbxP1_074->setVisible(Has_Full_Closed_Loop());
    // Last, because the choice of diagram also depends on the P1.074 item selected above.
    UI_Show_Mode_Picture(code);
}

void TControlModeSelect_F::UI_Fill_P1_074_X_Items()
{
    cmbP1_074_X->clear();
    ListItemUtil list("FullClosedLoop", false, true);
    int number = 0;
    // The text "0" ends the list. The loop does not step number itself, so moving on is left to
    // Get_Text. If the first text is already "0" the box stays empty, and the held digit is shown
    // as unknown.
    for (std::string t = list.Get_Text(number); t != "0"; t = list.Get_Text(number)) cmbP1_074_X->addItem(qs(t));
}

void TControlModeSelect_F::UI_Show_Mode_Picture(int32_t code)
{
    switch (cm::Diagram_Of(code, Chosen_P1_074_X())) {
    case cm::Diagram::Speed:
        pnlP1_074->hide();
        PageControl1->setCurrentWidget(tabSpeedControl);
        break;
    case cm::Diagram::Torque:
        pnlP1_074->hide();
        PageControl1->setCurrentWidget(tabTorqueControl);
        break;
    // Whatever is neither speed nor torque lands here and gets a position diagram, together with
    // the P1.074 panel, which the other two cases hide.
    default:
        UI_Show_Position_Picture();
        pnlP1_074->show();
        break;
    }
}

void TControlModeSelect_F::UI_Show_Position_Picture()
{
    // Digit 1 alone selects the full-closed diagram; 0, 2 and the -1 of an unknown or missing item
    // show the plain one.
    PageControl1->setCurrentWidget(Chosen_P1_074_X() == 1 ? tabFullClosedPositionControl : tabPositionControl);
}

// Stores nothing for the mode itself: the pick changes the diagram and may close a neighbouring
// page, and the drive's mode changes with Set.
void TControlModeSelect_F::cmbModeSelectChange()
{
    try {
        const auto code = Chosen_Mode_Code();
        if (!code) throw platform::app_error("'" + cmbModeSelect->currentText().toStdString() + "' carries no mode code");
        UI_Show_Mode_Picture(*code);
        if (pDevice) {
            bool pr = false;
            {
                // The guard covers just this query and is released before a page is closed or the
                // tree rebuilt. If the data set is busy, pr stays false and the command-source
                // page stays open.
                CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
                if (guard) pr = pDevice->IsPRMode(nStation);
            }
            // The command-source page of a PR drive no longer matches the mode picked.
            Device_Form_Registry* forms = pDevice->Get_Form_Registry();
            if (pr && forms && forms->Is_Open(Device_Form_Kind::CommandSource)) forms->Close(Device_Form_Kind::CommandSource);
        }
        if (const auto& f = Qt_Form_Registry::Host().reconstruct_tree) f();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// Works in three stages: check the choice, compose both values, then write. An exception in the
// first two leaves the drive untouched.
void TControlModeSelect_F::btnSetCtrlModeClick()
{
    try {
        if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
        Check_Station();
        // An unknown mode shown is no choice: the user picks the mode to set.
        if (cmbModeSelect->currentIndex() < 0 || Is_Unknown_Item(cmbModeSelect))
            return MyShowMessage(page_build::Select_Item_Text(), "");
        const std::string text = cmbModeSelect->currentText().toStdString();
        const auto code = Chosen_Mode_Code();
        if (!code) throw platform::app_error("'" + text + "' carries no mode code");
        // Collected under the guard and shown after its block ends, so the data set is not held
        // while the user reads the messages.
        std::vector<std::string> failures;
        int accepted = 0;
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
            int32_t held = 0;
            bool modified = false;
            // The held value is needed because the mode takes up just the low byte of P1.001;
            // composing starts from it instead of from zero.
            pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 1, held, modified);
            // Both values are composed before the first write: nothing goes out when one
            // does not fit.
            const auto p1_001 = cm::Compose_P1_001(uint32_t(held), *code);
            if (!p1_001)
                throw platform::app_error("The control mode " + std::to_string(*code) + " lies outside 0 ~ " +
                                          std::to_string(cm::Max_Mode_Code) + "!");
            // Stays empty on drives without the full-closed loop, which skips the second write.
            std::optional<uint32_t> p1_074;
            if (Has_Full_Closed_Loop()) {
                int32_t held_74 = 0;
                pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 74, held_74, modified);
                // An unknown digit arrives as -1, which keeps the digit the data set holds.
                p1_074 = cm::Compose_P1_074(uint32_t(held_74), Chosen_P1_074_X());
                if (!p1_074) throw platform::app_error("The P1.074.X item lies outside 0 ~ 15!");
            }
            const int32_t v1 = int32_t(*p1_001);
            // The two writes are independent: if P1.001 is refused, P1.074 is still tried. That
            // case gives one failure message followed by the restart notice. The error text is
            // fetched right after the failed write, before the next one can replace it.
            if (Write_Para(1, 1, &v1, 1)) ++accepted;
            else failures.push_back(pDevice->Get_Last_Error());
            if (p1_074) {
                const int32_t v74 = int32_t(*p1_074);
                if (Write_Para(1, 74, &v74, 1)) ++accepted;
                else failures.push_back(pDevice->Get_Last_Error());
                Show_Marks();
            }
        }
        for (const std::string& f : failures) MyShowMessage(f, "");
        // The notice once per command, and only when the drive took something.
        if (accepted > 0) MyShowMessage(Restart_Text(), "");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// Puts the picked digit into the data set without a drive write. The other digits come from the
// held value. Reachable by the user in the position modes only, as the panel is hidden for speed
// and torque.
void TControlModeSelect_F::cmbP1_074_XChange()
{
    try {
        if (!pDevice) return;
        Check_Station();
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
        int32_t held = 0;
        bool modified = false;
        pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 74, held, modified);
        const auto v = cm::Compose_P1_074(uint32_t(held), Chosen_P1_074_X());
        if (!v) throw platform::app_error("The P1.074.X item lies outside 0 ~ 15!");
        if (!pDevice->PARA_Set_Value_Sync_DS(nStation, 1, 74, int32_t(*v), true))
            throw platform::app_error(pDevice->Get_Last_Error());
        // Marks and diagram follow after the store has succeeded, since a refusal throws above.
        Show_Marks();
        UI_Show_Position_Picture();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TControlModeSelect_F::btnReadClick()
{
    if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
    try {
        Check_Station();
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
        // Receives the raw values but is not used further: the display takes them from the data
        // set through UI_Show_Ctrl_Mode.
        int32_t scratch = 0;
        if (!Read_Para(1, 1, &scratch, 1)) throw platform::app_error(pDevice->Get_Last_Error());
        gbxP1_074->setVisible(Has_Full_Closed_Loop());
        // A failed read throws before the lists are refilled, so they keep what they showed.
        if (Has_Full_Closed_Loop() && !Read_Para(1, 74, &scratch, 1))
            throw platform::app_error(pDevice->Get_Last_Error());
        // Still under the guard, as this call requires.
        UI_Show_Ctrl_Mode();
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Read Para Fail : ") + e.what(), "");
    }
}
