/*
 * Builds the tabbed "Command Source" page and moves its values between the widgets, the device's
 * data set and the drive. ShowParaData loads the widgets from the data set. In the position tab a
 * click reads P1.000, replaces the digits that control stands for and stores the result in the
 * data set, while the write buttons send values to the drive. Select_Box keeps the group box last
 * used, which decides what the selected-item button writes. Access to the data set from the click
 * handlers runs under a CParaM_DS_Guard, and errors raised while loading wait in the message queue
 * until Flush.
 */
#include "param/TCommandSource_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "device/Help_Topics.h"
#include "param/CParaM_DS_Guard.h"
#include "param/DiagramImage.h"
#include "param/Setting_Page_Build.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The row number is the Y digit, so the labels run in hexadecimal and row 10 reads "A". These
// sixteen rows are the starting content; Fill_P1_000_Y_List replaces them once the filter set is 0
// or 1.
const char* const Filter_Items[] = {
    "0: By Pass", "1: 5MHz (200 ns)", "2: 3.33MHz (300 ns)", "3: 2.5MHz (400 ns)", "4: 2MHz (500 ns)",
    "5: 1.6MHz (600 ns)", "6: 1.42MHz (700 ns)", "7: 1.25MHz (800 ns)", "8: 1MHz (1 \u00b5s)", "9: 666kHz (1.5 \u00b5s)",
    "A: 500kHz (2 \u00b5s)", "B: 333kHz (3 \u00b5s)", "C: 250kHz (4 \u00b5s)", "D: 166kHz (6 \u00b5s)",
    "E: 143kHz (7 \u00b5s)", "F: 125kHz (8 \u00b5s)"};

// A command diagram drawn from blocks (the forms' pictures have no hot spots).
QLabel* Command_Diagram(QWidget* parent, const QString& name, const QString& title, bool zero)
{
    auto* d = new DiagramImage(parent, name, 330, 250);
    d->Set_Title(title);
    d->Add_Block({10, 40, 90, 30}, zero ? "Zero" : "Register 1");
    d->Add_Block({10, 90, 90, 30}, "Register 2");
    d->Add_Block({10, 140, 90, 30}, "Register 3");
    d->Add_Block({140, 90, 80, 30}, "DI select");
    d->Add_Block({250, 90, 70, 30}, "Command");
    // Each line starts at the right edge and the vertical middle of a register block: the block at
    // y 40 with height 30 gives 55, the others 105 and 155. All three meet at (140, 105), the left
    // middle of "DI select". Moving a block means moving these points too.
    for (int y : {55, 105, 155}) d->Add_Line({100, y}, {140, 105});
    d->Add_Line({220, 105}, {250, 105});
    return d;
}

} // namespace

// This form has no device argument and loads nothing; Build tests pDevice before using it.
TCommandSource_F::TCommandSource_F(QWidget* owner) : TPara_Wizard_Base_F(owner, Qt::Window) { Build(); }

TCommandSource_F::TCommandSource_F(QWidget* owner, DEVICE_APP* device) : TPara_Wizard_Base_F(owner, device)
{
    // The rows that Fill_DI_Lists works on are added in Build, so it has to come first. If the
    // guard is not obtained the lists stay unfilled here, and ShowParaData fills them later.
    Build();
    CParaM_DS_Guard guard(pDevice ? pDevice->Get_ParaM_Worker() : nullptr);
    if (guard && nStation != -1) Fill_DI_Lists();
    // The guard is given up before the queued messages go out, so the data set is not held during
    // Flush.
    guard.Release();
    messages.Flush();
}

void TCommandSource_F::Build()
{
    vcl::tag_form(this, "TCommandSource_F", "CommandSource_F");
    strDefault_Title = "Command Source";
    nHelp_ID = 1043;
    // The offset moves the head panel and the tabs down together. The tabs' height shrinks by the
    // same amount, so their lower edge stays at 600: 45 + 555 without the offset, 75 + 525 with
    // it.
    const int top = pDevice && pDevice->DevInf.Is_Kip_Family() ? 30 : 0;
    Panel1 = page_build::Head_Panel(this, "Command Source", top);
    // Head_Panel creates the buttons and they are found by object name, so a renamed button there
    // would leave a null pointer here and its click unconnected.
    btnWriteSelectedItem = Panel1->findChild<QPushButton*>("btnWriteSelectedItem");
    btnWriteAllItem = Panel1->findChild<QPushButton*>("btnWriteAllItem");
    btnReadAll = Panel1->findChild<QPushButton*>("btnReadAll");
    connect(btnWriteSelectedItem, &QPushButton::clicked, this, [this] { btnWriteSelectedItemClick(); });
    connect(btnWriteAllItem, &QPushButton::clicked, this, [this] { btnWriteAllItemClick(); });
    connect(btnReadAll, &QPushButton::clicked, this, [this] { btnReadAllClick(); });
    connect(Panel1->findChild<QPushButton*>("bbHelp"), &QPushButton::clicked, this, [this] { bbHelpClick(); });

    PageControl1 = new QTabWidget(this);
    vcl::tag(PageControl1, "TPageControl", "PageControl1");
    PageControl1->setGeometry(5, top + 45, 732, 600 - top - 45);
    // The sheet is created without a parent because addTab hands it over to the tab widget, which
    // then owns it.
    auto tab = [this](const char* name, const char* caption) {
        auto* w = new QWidget;
        vcl::tag(w, "TTabSheet", name);
        PageControl1->addTab(w, caption);
        return w;
    };
    tabPosition = tab("tabPosition", "Position");
    tabSpeed = tab("tabSpeed", "Speed");
    tabTorque = tab("tabTorque", "Torque");
    tabInfo = tab("tabInfo", "Info");

    // ---- P1.000 ----
    gbxP1_000 = page_build::Group_Box(this, tabPosition, "gbxP1_000", "P1.000 The Type of External Pulse Input",
                                      {10, 10, 700, 440});
    const char* x_texts[] = {"AB phase pulse (4x)", "Clockwise(CW) + Counterclockwise (CCW) pulse", "Pulse + Symbol"};
    for (int x = 0; x < 3; ++x)
        page_build::Label(this, gbxP1_000, QString("stP100X_%1").arg(x), x_texts[x], {10, 80 + 50 * x, 280, 20}, false);
    page_build::Label(this, gbxP1_000, "stP100Z_0", "Positive logic", {300, 30, 150, 20}, false);
    page_build::Label(this, gbxP1_000, "stP100Z_1", "Negative logic", {480, 30, 150, 20}, false);
    auto* image = new DiagramImage(gbxP1_000, "Image1", 360, 170);
    image->move(300, 55);
    image->Set_Title("Forward    Reverse        Forward    Reverse");
    Bind_GroupBox_Label(image);
    // One group holds all six radios, so a single choice fixes X and Z together instead of one
    // choice per column.
    grid_group_ = new QButtonGroup(this);
    for (int z = 0; z < 2; ++z)
        for (int x = 0; x < 3; ++x) {
            auto* rb = new QRadioButton(gbxP1_000);
            vcl::tag(rb, "TRadioButton", QString("rbP1_000_Z%1_X%2").arg(z).arg(x));
            rb->setGeometry(300 + 180 * z, 80 + 50 * x, 20, 20);
            // The radios lie on the picture, which covers x 300 to 660 and y 55 to 225. They are
            // raised so that it can neither hide them nor take their clicks. The radio for Z 1 and
            // X 2, for example, sits at (480, 180).
            rb->raise();
            grid_group_->addButton(rb);
            grid_[z][x] = rb;
            // The clicked signal comes from the user and not from setChecked, so loading the grid
            // in ShowParaData does not store anything back.
            connect(rb, &QRadioButton::clicked, this, [this, rb] { rbP1_000_Z_XClick(rb); });
        }
    page_build::Label(this, gbxP1_000, "lbP1_000_Y", "Input pulse filter", {10, 250, 150, 20});
    cmbP1_000_Y = new QComboBox(gbxP1_000);
    vcl::tag(cmbP1_000_Y, "TComboBox", "cmbP1_000_Y");
    cmbP1_000_Y->setGeometry(170, 248, 220, 22);
    for (const char* t : Filter_Items) cmbP1_000_Y->addItem(QString::fromUtf8(t));
    // The activated signal is likewise sent for a user's choice alone; refilling the list or
    // setting its index from code does not reach the handler.
    connect(cmbP1_000_Y, &QComboBox::activated, this, [this] { cmbP1_000_YChange(); });
    cmbP1_000_Y->installEventFilter(this);
    rgP1_000_U = new Vcl_Radio_Group("rgP1_000_U", "", {"[0]: Low-speed filtering", "[1]: High-speed filtering"},
                                     gbxP1_000);
    rgP1_000_U->setGeometry(10, 290, 300, 70);
    rgP1_000_U->OnClick = [this] { rgP1_000_UClick(); };

    // ---- speed ----
    gbxSpeedRegister = page_build::Group_Box(this, tabSpeed, "gbxSpeedRegister", "Speed Register", {10, 10, 340, 130});
    gbxSpdDI = page_build::Group_Box(this, tabSpeed, "gbxSpdDI", "Speed Command DI Setting", {10, 150, 510, 100});
    gbxTorqueRegister = page_build::Group_Box(this, tabTorque, "gbxTorqueRegister", "Torque Register", {10, 10, 340, 130});
    gbxTrqDI = page_build::Group_Box(this, tabTorque, "gbxTrqDI", "Torque Command DI Setting", {10, 150, 510, 100});
    const char* speed_texts[] = {"P1.009 Limit Register 1", "P1.010 Limit Register 2", "P1.011 Limit Register 3"};
    for (int i = 0; i < 3; ++i) {
        // The index is padded to three digits in the object names, so 9 gives edP1_009.
        // ShowParaData and UpdateUnit look the widgets up by exactly these names, and the torque
        // loop below follows the same pattern for 12 to 14.
        const int index = 9 + i, y = 25 + 35 * i;
        page_build::Label(this, gbxSpeedRegister, QString("lbP1_%1").arg(index, 3, 10, QChar('0')), speed_texts[i], {10, y, 150, 20});
        page_build::Para_Edit(gbxSpeedRegister, QString("edP1_%1").arg(index, 3, 10, QChar('0')), {165, y, 90, 21});
        page_build::Label(this, gbxSpeedRegister, QString("lbP1_%1_unit").arg(index, 3, 10, QChar('0')), "0.1 r/min",
                          {275, y, 60, 20});
    }
    const char* torque_texts[] = {"P1.012 Limit Register 1", "P1.013 Limit Register 2", "P1.014 Limit Register 3"};
    for (int i = 0; i < 3; ++i) {
        const int index = 12 + i, y = 25 + 35 * i;
        page_build::Label(this, gbxTorqueRegister, QString("lbP1_%1").arg(index, 3, 10, QChar('0')), torque_texts[i], {10, y, 150, 20});
        page_build::Para_Edit(gbxTorqueRegister, QString("edP1_%1").arg(index, 3, 10, QChar('0')), {165, y, 90, 21});
        page_build::Label(this, gbxTorqueRegister, QString("lbP1_%1_unit").arg(index, 3, 10, QChar('0')), "%",
                          {275, y, 60, 20});
    }
    rows.Add_Row(gbxSpdDI, di_rows::Function::SPD0, 25);
    rows.Add_Row(gbxSpdDI, di_rows::Function::SPD1, 60);
    rows.Add_Row(gbxTrqDI, di_rows::Function::TCM0, 25);
    rows.Add_Row(gbxTrqDI, di_rows::Function::TCM1, 60);
    // Entering a list in a digital input row selects its group box, just as focus on the filter
    // list does through eventFilter.
    rows.on_list_enter = [this](QGroupBox* box) { Select_Box(box); };
    imgSpeedCmd = Command_Diagram(tabSpeed, "imgSpeedCmd", "Speed command", false);
    imgSpeedZeroCmd = Command_Diagram(tabSpeed, "imgSpeedZeroCmd", "Speed command (zero)", true);
    imgTrqCmd = Command_Diagram(tabTorque, "imgTrqCmd", "Torque command", false);
    imgTrqZeroCmd = Command_Diagram(tabTorque, "imgTrqZeroCmd", "Torque command (zero)", true);
    for (QLabel* d : {imgSpeedCmd, imgSpeedZeroCmd, imgTrqCmd, imgTrqZeroCmd}) d->move(370, 10);
    imgSpeedZeroCmd->hide();
    imgTrqZeroCmd->hide();
    // The third letter of the name picks the tab: V goes to the speed sheet, anything else to the
    // torque sheet. Both labels start hidden.
    for (const char* name : {"lbVrpm", "lbTref"}) page_build::Label(this, name[2] == 'V' ? tabSpeed : tabTorque, name, "0.0", {370, 270, 60, 20}, false)->hide();

    page_build::Label(this, tabInfo, "stInfo", "Open the PR Mode Setting window for PR command information.",
                      {20, 20, 600, 20}, false);
    Bind_Para_Edits();
}

bool TCommandSource_F::eventFilter(QObject* watched, QEvent* e)
{
    // Focus alone selects the box, so the user can write P1.000 without changing the filter first.
    // The event still goes on to the base class.
    if (watched == cmbP1_000_Y && e->type() == QEvent::FocusIn) cmbEnter(cmbP1_000_Y);
    return TPara_Wizard_Base_F::eventFilter(watched, e);
}

void TCommandSource_F::FormActivate()
{
    {
        // The inner block ends the guard before the base class's FormActivate and the message
        // flush run. When the guard is not obtained, the tabs keep their present visibility.
        CParaM_DS_Guard guard(pDevice ? pDevice->Get_ParaM_Worker() : nullptr);
        if (guard && pDevice && nStation != -1) UI_Show_Tabs_By_Control_Mode();
    }
    TPara_Wizard_Base_F::FormActivate();
    messages.Flush();
}

void TCommandSource_F::Refresh_Para_Data()
{
    TPara_Wizard_Base_F::Refresh_Para_Data();
    messages.Flush();
}

void TCommandSource_F::UI_Show_Tabs_By_Control_Mode()
{
    // The caller must have a device. The mode tests are independent, so a device in a combined
    // mode can show several tabs at once.
    const int s = nStation;
    const bool pt = pDevice->IsPTGroupMode(s);
    const bool speed = pDevice->IsSGroupMode(s) || pDevice->IsSzMode(s);
    const bool torque = pDevice->IsTGroupMode(s) || pDevice->IsTzMode(s);
    const bool pr = pDevice->IsPRMode(s);
    // Tab visibility is more than display: btnWriteAllItemClick reads it back to decide which
    // groups to write.
    PageControl1->setTabVisible(PageControl1->indexOf(tabPosition), pt);
    PageControl1->setTabVisible(PageControl1->indexOf(tabSpeed), speed);
    PageControl1->setTabVisible(PageControl1->indexOf(tabTorque), torque);
    if (speed) {
        imgSpeedZeroCmd->setVisible(pDevice->IsSzMode(s));
        imgSpeedCmd->setVisible(!pDevice->IsSzMode(s));
    }
    if (torque) {
        imgTrqZeroCmd->setVisible(pDevice->IsTzMode(s));
        imgTrqCmd->setVisible(!pDevice->IsTzMode(s));
    }
    // The note's sheet shows without its tab button: in PR mode it is all the page shows.
    PageControl1->setTabVisible(PageControl1->indexOf(tabInfo), pr);
    PageControl1->tabBar()->setVisible(!pr);
    if (pr) PageControl1->setCurrentWidget(tabInfo);
    Panel1->setVisible(!pr);
}

// Reports each failure by throwing, a missing device included, so callers run it inside a try
// block.
int32_t TCommandSource_F::Get_P1_000()
{
    if (!pDevice) throw platform::app_error("The device is null!");
    Check_Station();
    int32_t v = 0;
    bool modified = false;
    if (!pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 0, v, modified)) throw platform::app_error(pDevice->Get_Last_Error());
    return v;
}

void TCommandSource_F::Store_P1_000(int32_t value)
{
    // There is no null test for the device here. The callers build the value from Get_P1_000,
    // which throws first when there is none.
    if (!pDevice->PARA_Set_Value_Sync_DS(nStation, 1, 0, value, true)) throw platform::app_error(pDevice->Get_Last_Error());
}

void TCommandSource_F::Clear_Grid()
{
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the radios are cleared and then restored.
    grid_group_->setExclusive(false);
    for (auto& row : grid_)
        for (QRadioButton* rb : row) rb->setChecked(false);
    grid_group_->setExclusive(true);
}

std::optional<command_source_page::Grid> TCommandSource_F::Checked_Grid() const
{
    // The array is indexed by Z and then X, while the Grid result is built as X and then Z;
    // swapping them would still compile.
    for (int z = 0; z < 2; ++z)
        for (int x = 0; x < 3; ++x)
            if (grid_[z][x]->isChecked()) return command_source_page::Grid{x, z};
    return std::nullopt;
}

int32_t TCommandSource_F::Compose_P1_000_ZX(int32_t value) const
{
    return command_source_page::Compose_ZX(value, Checked_Grid());
}

void TCommandSource_F::ShowParaData()
{
    if (!pDevice) return;
    try {
        const int32_t v = Get_P1_000();
        // A drive word without a radio checks none: the held X and Z stay until the user
        // picks one.
        if (const auto g = command_source_page::Grid_Of(v))
            grid_[g->z][g->x]->setChecked(true);
        else
            Clear_Grid();
        // The click handler is taken off while the index is set. Otherwise loading the page could
        // run rgP1_000_UClick, which takes the guard and stores a value.
        auto handler = std::move(rgP1_000_U->OnClick);
        rgP1_000_U->Set_ItemIndex(command_source_page::U_Of(v));
        rgP1_000_U->OnClick = std::move(handler);
        // Has to follow the setting of the filter set, because the list's content depends on the
        // item selected there.
        Fill_P1_000_Y_List();
        // Covers the speed registers 9 to 11 and the torque registers 12 to 14 in one pass. A
        // widget that is not found is skipped.
        for (int index = 9; index <= 14; ++index) {
            bool modified = false;
            const QString name = QString("P1_%1").arg(index, 3, 10, QChar('0'));
            if (auto* e = findChild<QLineEdit*>("ed" + name)) e->setText(qs(pDevice->PARA_Get_Val_Text(nStation, 1, index, modified)));
            if (auto* m = findChild<QLabel*>("lb" + name + "_modify")) m->setVisible(modified);
        }
        Fill_DI_Lists();
        ShowDIState();
        UpdateUnit();
    } catch (const std::exception& e) {
        // The text is queued rather than shown, since this may run while a caller holds the guard.
        // FormActivate and Refresh_Para_Data flush the queue afterwards.
        messages.Say(e.what());
    }
}

void TCommandSource_F::UpdateUnit()
{
    // Stops at 11 because the torque registers keep the "%" set in Build. The device must not be
    // null, which ShowParaData checks before calling.
    for (int index = 9; index <= 11; ++index)
        if (auto* l = findChild<QLabel*>(QString("lbP1_%1_unit").arg(index, 3, 10, QChar('0'))))
            l->setText(qs(pDevice->PARA_Get_Unit(nStation, 1, index)));
}

void TCommandSource_F::Fill_P1_000_Y_List()
{
    const int u = rgP1_000_U->ItemIndex();
    // With no valid filter set selected the present rows stay. Otherwise the rows are the key
    // names of the matching ini section, and without the ini file the list ends up empty.
    if (u == 0 || u == 1) {
        cmbP1_000_Y->clear();
        if (IniCfg::pUnitIni)
            for (const std::string& key : IniCfg::pUnitIni->ReadSection(u == 0 ? "P1-000_U_0" : "P1-000_U_1"))
                cmbP1_000_Y->addItem(qs(key));
    }
    // The digit comes from the data set because clearing the list lost the old selection. A digit
    // beyond the last row selects nothing: with eight rows, digit 7 picks the last one and digit 9
    // gives -1.
    const int y = command_source_page::Y_Of(Get_P1_000());
    cmbP1_000_Y->setCurrentIndex(y < cmbP1_000_Y->count() ? y : -1);
}

void TCommandSource_F::UI_Enable_Controls(bool enable, QWidget* keep)
{
    // The filter list and the radios follow the flag alone here; the widget to keep is passed on
    // only to Enable_Page_Controls.
    cmbP1_000_Y->setEnabled(enable);
    for (auto& row : grid_)
        for (QRadioButton* rb : row) rb->setEnabled(enable);
    Enable_Page_Controls(enable, keep);
}

void TCommandSource_F::Select_Box(QGroupBox* box)
{
    // Highlight and remembered box change together, so the box the user sees marked is the one
    // btnWriteSelectedItemClick writes.
    UI_Highlight_GroupBox(box);
    pSelected_GroupBox = box;
}

void TCommandSource_F::cmbEnter(QWidget* list)
{
    if (auto* box = qobject_cast<QGroupBox*>(list->parentWidget())) Select_Box(box);
}

void TCommandSource_F::rbP1_000_Z_XClick(QRadioButton* sender)
{
    try {
        CParaM_DS_Guard guard(pDevice ? pDevice->Get_ParaM_Worker() : nullptr);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        // The radio is already checked when clicked arrives, so the new X and Z are taken from the
        // grid, while Y and U stay as read. The guard spans both the read and the store, so the
        // digits kept cannot be out of date.
        Store_P1_000(Compose_P1_000_ZX(Get_P1_000()));
        if (auto* box = qobject_cast<QGroupBox*>(sender->parentWidget())) Select_Box(box);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TCommandSource_F::cmbP1_000_YChange()
{
    try {
        CParaM_DS_Guard guard(pDevice ? pDevice->Get_ParaM_Worker() : nullptr);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        // The chosen row is passed as the Y digit. The box needs no selecting here, as the list
        // did that when it got the focus.
        Store_P1_000(command_source_page::Compose_Y(Get_P1_000(), cmbP1_000_Y->currentIndex()));
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TCommandSource_F::rgP1_000_UClick()
{
    try {
        // Selected before the guard is tried, so the box is marked even when the data set is busy.
        Select_Box(gbxP1_000);
        CParaM_DS_Guard guard(pDevice ? pDevice->Get_ParaM_Worker() : nullptr);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        // The rows of the new filter set must be in place first, because the store below takes Y
        // from the list's current row.
        Fill_P1_000_Y_List();
        Store_P1_000(command_source_page::Compose_YU(Get_P1_000(), rgP1_000_U->ItemIndex(), cmbP1_000_Y->currentIndex()));
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

bool TCommandSource_F::Write_P1_000()
{
    std::string error;
    try {
        CParaM_DS_Guard guard(pDevice ? pDevice->Get_ParaM_Worker() : nullptr);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        // X, Z and Y come from the controls. U is not passed separately: it is part of the value
        // read, where rgP1_000_UClick stored it.
        const int32_t v = command_source_page::Write_Value(Get_P1_000(), Checked_Grid(), cmbP1_000_Y->currentIndex());
        if (!Write_Para(1, 0, &v, 1)) throw platform::app_error(pDevice->Get_Last_Error());
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    // The guard ended with the try block, so it is not held while the message is open.
    MyShowMessage(error, "");
    return false;
}

void TCommandSource_F::btnWriteSelectedItemClick()
{
    try {
        if (!page_build::Check_On_Line(this)) return;
        if (!pSelected_GroupBox)
            return MyShowMessage(page_build::Select_Item_Text(), "");
        const QString name = pSelected_GroupBox->objectName();
        // These three boxes have writers of their own and return without a refresh. The register
        // boxes fall through to the general edit writer, after which the page is reloaded. The
        // void casts drop the writers' bool results.
        if (name == "gbxSpdDI") return void(Write_Spd_DI());
        if (name == "gbxTrqDI") return void(Write_Trq_DI());
        if (name == "gbxP1_000") return void(Write_P1_000());
        UI_Write_GroupBox_With_Edit(pSelected_GroupBox, true);
        Refresh_Para_Data();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TCommandSource_F::btnWriteAllItemClick()
{
    try {
        if (!page_build::Check_On_Line(this)) return;
        // Only the groups of visible tabs are written, so the control mode decides the extent of
        // the command.
        const bool position = PageControl1->isTabVisible(PageControl1->indexOf(tabPosition));
        const bool speed = PageControl1->isTabVisible(PageControl1->indexOf(tabSpeed));
        const bool torque = PageControl1->isTabVisible(PageControl1->indexOf(tabTorque));
        QList<QWidget*> boxes;
        if (speed) boxes << gbxSpeedRegister;
        if (torque) boxes << gbxTorqueRegister;
        // Every edit the command writes passes its check before the first write.
        if (!page_build::Precheck_Edits(this, boxes)) return;
        // A failure is shown by Write_P1_000 itself, and its result does not stop the speed and
        // torque writes that follow.
        if (position) Write_P1_000();
        if (speed) {
            UI_Write_GroupBox_With_Edit(gbxSpeedRegister, true);
            Write_Spd_DI();
        }
        if (torque) {
            UI_Write_GroupBox_With_Edit(gbxTorqueRegister, true);
            Write_Trq_DI();
        }
        Refresh_Para_Data();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TCommandSource_F::btnReadAllClick()
{
    if (!page_build::Check_On_Line(this)) return;
    std::string error;
    try {
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        Check_Station();
        // Starts with P1.000 and the six registers, then adds the input and output parameters the
        // device lists. An entry whose lookup returns false is left out.
        std::vector<std::pair<int, int>> paras = {{1, 0}, {1, 9}, {1, 10}, {1, 11}, {1, 12}, {1, 13}, {1, 14}};
        for (int n = 0; n < pDevice->Get_DI_Para_List_Size(); ++n) {
            int g = 0, i = 0;
            if (pDevice->DEVICE_SPEC::Get_DI_Para(n, g, i)) paras.emplace_back(g, i);
        }
        for (int n = 0; n < pDevice->Get_DO_Para_List_Size(); ++n) {
            int g = 0, i = 0;
            if (pDevice->DEVICE_SPEC::Get_DO_Para(n, g, i)) paras.emplace_back(g, i);
        }
        for (const auto& [g, i] : paras) {
            // The value is dropped here. What the page shows afterwards comes from the data set,
            // through Refresh_Para_Data.
            int32_t scratch = 0;
            if (!Read_Para(g, i, &scratch, 1)) throw platform::app_error(pDevice->Get_Last_Error());
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    // The message and the refresh both come after the guard has ended. The first failed read ends
    // the loop, and the page is then not refreshed.
    if (!error.empty()) return MyShowMessage("Read Para Fail : " + error, "");
    Refresh_Para_Data();
}
