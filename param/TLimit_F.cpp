#include "param/TLimit_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_Timer.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/DiagramImage.h"
#include "param/Setting_Page_Build.h"
#include "platform/Error.h"

#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

constexpr int kMotorGroup = -3;   // PM
constexpr int32_t kCavSeries = 0x30018;

// A limit diagram drawn from blocks: the three registers into the limiter.
DiagramImage* Limit_Diagram(QWidget* parent, const QString& name, const QString& title, const char* reg_prefix)
{
    auto* d = new DiagramImage(parent, name, 330, 200);
    d->Set_Title(title);
    d->Add_Block({10, 40, 110, 28}, "Limit Register 1");
    d->Add_Block({10, 80, 110, 28}, "Limit Register 2");
    d->Add_Block({10, 120, 110, 28}, "Limit Register 3");
    d->Add_Block({170, 80, 70, 28}, "Limiter");
    for (int y : {54, 94, 134}) d->Add_Line({120, y}, {170, 94});
    d->Add_Line({240, 94}, {320, 94});
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString("Limit Register %1").arg(i + 1), parent);
        vcl::tag(l, "TLabel", QString("%1%2").arg(reg_prefix).arg(i + 1));
        l->hide();
    }
    return d;
}

// A switch frame inside a group box: its click is its own and goes no further up to the
// box around it.
class Switch_Box : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};

} // namespace

TLimit_F::TLimit_F(QWidget* owner) : TPara_Wizard_Base_F(owner, Qt::Window) { Build(); }

TLimit_F::TLimit_F(QWidget* owner, DEVICE_APP* device) : TPara_Wizard_Base_F(owner, device)
{
    Build();
    {
        CParaM_DS_Guard guard(pDevice ? pDevice->Get_ParaM_Worker() : nullptr);
        if (guard && nStation != -1) Fill_DI_Lists();
    }
    UI_Enable_Controls(true, nullptr);
    bActivated = false;
    messages.Flush();
}

void TLimit_F::Build()
{
    vcl::tag_form(this, "TLimit_F", "Limit_F");
    strDefault_Title = "Limit";
    nHelp_ID = 1048;
    // The toolkit's default timer: 1000 ms, running from creation.
    Timer1 = new Vcl_Timer(this, 1000, true);
    connect(Timer1, &Vcl_Timer::Timer, this, [this] { Timer1Timer(); });

    const int top = pDevice && pDevice->DevInf.Is_Kip_Family() ? 30 : 0;
    QWidget* panel = page_build::Head_Panel(this, "Limit", top);
    btnWriteSelectedItem = panel->findChild<QPushButton*>("btnWriteSelectedItem");
    btnWriteAllItem = panel->findChild<QPushButton*>("btnWriteAllItem");
    btnReadAll = panel->findChild<QPushButton*>("btnReadAll");
    connect(btnWriteSelectedItem, &QPushButton::clicked, this, [this] { btnWriteSelectedItemClick(); });
    connect(btnWriteAllItem, &QPushButton::clicked, this, [this] { btnWriteAllItemClick(); });
    connect(btnReadAll, &QPushButton::clicked, this, [this] { btnReadAllClick(); });
    connect(panel->findChild<QPushButton*>("bbHelp"), &QPushButton::clicked, this, [this] { bbHelpClick(); });

    PageControl1 = new QTabWidget(this);
    vcl::tag(PageControl1, "TPageControl", "PageControl1");
    PageControl1->setGeometry(5, top + 45, 732, 600 - top - 45);
    auto tab = [this](const char* name, const char* caption) {
        auto* w = new QWidget;
        vcl::tag(w, "TTabSheet", name);
        PageControl1->addTab(w, caption);
        return w;
    };
    tabLimit = tab("tabLimit", "Limit");
    tabSpeedLimit = tab("tabSpeedLimit", "Speed Limit");
    tabTorqueLimit = tab("tabTorqueLimit", "Torque Limit");

    // ---- software limits and the maximum speed ----
    gbxSoftwareLimit = page_build::Group_Box(this, tabLimit, "gbxSoftwareLimit", "Software Limit", {10, 10, 360, 100});
    page_build::Label(this, gbxSoftwareLimit, "lbP5_008", "P5.008 Positve Limit", {10, 28, 150, 20});
    page_build::Para_Edit(gbxSoftwareLimit, "edP5_008", {165, 26, 110, 21}, 11);
    page_build::Label(this, gbxSoftwareLimit, "lbP5_008_unit", "PUU", {295, 28, 40, 20});
    page_build::Label(this, gbxSoftwareLimit, "lbP5_009", "P5.009 Negative Limit", {10, 63, 150, 20});
    page_build::Para_Edit(gbxSoftwareLimit, "edP5_009", {165, 61, 110, 21}, 11);
    page_build::Label(this, gbxSoftwareLimit, "lbP5_009_unit", "PUU", {295, 63, 40, 20});
    gbxMaxSpeedLimit = page_build::Group_Box(this, tabLimit, "gbxMaxSpeedLimit", "Max Speed Limit", {10, 125, 360, 65});
    page_build::Label(this, gbxMaxSpeedLimit, "lbP1_055", "P1.055 Max Speed Limit", {10, 28, 150, 20});
    QLineEdit* max_speed = page_build::Para_Edit(gbxMaxSpeedLimit, "edP1_055", {165, 26, 110, 21});
    max_speed->setValidator(new QIntValidator(0, 999999999, max_speed));
    page_build::Label(this, gbxMaxSpeedLimit, "lbP1_055_unit", "r/min", {295, 28, 60, 20});

    // ---- speed and torque limits ----
    auto registers = [this](QGroupBox* box, int first) {
        for (int i = 0; i < 3; ++i) {
            const int index = first + i, y = 25 + 32 * i;
            const QString n = QString("P1_%1").arg(index, 3, 10, QChar('0'));
            page_build::Label(this, box, "lb" + n, QString("P1.%1 Limit Register %2").arg(index, 3, 10, QChar('0')).arg(i + 1),
                              {10, y, 150, 20});
            page_build::Para_Edit(box, "ed" + n, {165, y, 90, 21});
            page_build::Label(this, box, "lb" + n + "_unit", first == 9 ? "0.1 r/min" : "%", {275, y, 60, 20});
        }
    };
    auto switches = [this](QGroupBox* parent, const char* name, const char* caption, const char* off_name,
                           const char* off, const char* on_name, const char* on, QRadioButton*& r_off,
                           QRadioButton*& r_on) {
        auto* g = new Switch_Box(caption, parent);
        vcl::tag(g, "TGroupBox", name);
        g->setGeometry(10, 125, 250, 45);
        Bind_GroupBox(g);
        r_off = new QRadioButton(off, g);
        vcl::tag(r_off, "TRadioButton", off_name);
        r_off->setGeometry(10, 20, 100, 18);
        r_on = new QRadioButton(on, g);
        vcl::tag(r_on, "TRadioButton", on_name);
        r_on->setGeometry(120, 20, 100, 18);
        for (QRadioButton* rb : {r_off, r_on}) connect(rb, &QRadioButton::clicked, this, [this, rb] { rbLimitSwitchClick(rb); });
        return g;
    };
    gbxSpeedLimit = page_build::Group_Box(this, tabSpeedLimit, "gbxSpeedLimit", "Speed Limit", {10, 10, 340, 180});
    registers(gbxSpeedLimit, 9);
    gbxP1_002_X = switches(gbxSpeedLimit, "gbxP1_002_X", "P1.002.X", "rbDisableSpdLimit", "Disabled", "rbEnableSpdLimit",
                           "Enabled", rbDisableSpdLimit, rbEnableSpdLimit);
    gbxSpdDI = page_build::Group_Box(this, tabSpeedLimit, "gbxSpdDI", "Speed Limit DI Setting", {10, 200, 510, 130});
    // Its labels, contact boxes and lists select it; the box itself has no click.
    gbxSpdDI->removeEventFilter(this);
    gbxTorqueLimit = page_build::Group_Box(this, tabTorqueLimit, "gbxTorqueLimit", "Torque Limit", {10, 10, 340, 180});
    registers(gbxTorqueLimit, 12);
    gbxP1_002_Y = switches(gbxTorqueLimit, "gbxP1_002_Y", "P1.002 : Y", "rbDisableTorqueLimit", "Open",
                           "rbEnableTorqueLimit", "Close", rbDisableTorqueLimit, rbEnableTorqueLimit);
    gbxTrqDI = page_build::Group_Box(this, tabTorqueLimit, "gbxTrqDI", "Torque Limit DI Setting", {10, 200, 510, 130});
    rows.Add_Row(gbxSpdDI, di_rows::Function::SPDLM, 25);
    rows.Add_Row(gbxSpdDI, di_rows::Function::SPD0, 60);
    rows.Add_Row(gbxSpdDI, di_rows::Function::SPD1, 95);
    rows.Add_Row(gbxTrqDI, di_rows::Function::TRQLM, 25);
    rows.Add_Row(gbxTrqDI, di_rows::Function::TCM0, 60);
    rows.Add_Row(gbxTrqDI, di_rows::Function::TCM1, 95);
    rows.on_list_enter = [this](QGroupBox* box) {
        UI_Highlight_GroupBox(box);
        pSelected_GroupBox = box;
    };

    // ---- diagrams, live values and the motor's maxima ----
    Limit_Diagram(tabSpeedLimit, "imgSpdLimit", "Speed limit", "lbSpdReg")->move(370, 10);
    Limit_Diagram(tabTorqueLimit, "imgTrqLimit", "Torque limit", "lbTrqReg")->move(370, 10);
    lbVrpm = page_build::Label(this, tabSpeedLimit, "lbVrpm", "0.0", {560, 220, 80, 20}, false);
    lbTref = page_build::Label(this, tabTorqueLimit, "lbTref", "0.0", {560, 220, 80, 20}, false);
    page_build::Label(this, tabSpeedLimit, "lbMotorMaxSpeed", "Max. Motor Speed", {560, 250, 140, 20}, false);
    page_build::Label(this, tabTorqueLimit, "lbMaxMotorVoltage", "Max. Motor Torque", {560, 250, 140, 20}, false);
    for (QLineEdit** e : {&edMaxMotorSpeed, &edMaxMotorTorque}) {
        *e = new QLineEdit(e == &edMaxMotorSpeed ? tabSpeedLimit : tabTorqueLimit);
        vcl::tag(*e, "TEdit", e == &edMaxMotorSpeed ? "edMaxMotorSpeed" : "edMaxMotorTorque");
        (*e)->setGeometry(560, 272, 100, 21);
        (*e)->setReadOnly(true);
        QPalette pal = (*e)->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
        (*e)->setPalette(pal);
    }
    // The user's change of tab only: showing, which hides tabs by the control mode, selects
    // nothing.
    connect(PageControl1, &QTabWidget::tabBarClicked, this, [this](int index) {
        if (index < 0) return;
        PageControl1->setCurrentIndex(index);
        PageControl1Change();
    });
    Bind_Para_Edits();
}

bool TLimit_F::Tab_Shown(QWidget* tab) const { return PageControl1->isTabVisible(PageControl1->indexOf(tab)); }

void TLimit_F::FormActivate()
{
    TPara_Wizard_Base_F::FormActivate();
    try {
        Timer1->Set_Enabled(true);
        if (!bActivated) {
            PageControl1->setCurrentWidget(tabLimit);
            UI_Highlight_GroupBox(gbxSoftwareLimit);
            pSelected_GroupBox = gbxSoftwareLimit;
            bActivated = true;
        }
    } catch (const std::exception& e) {
        messages.Say(e.what());
    }
    messages.Flush();
}

void TLimit_F::FormDeactivate() { Timer1->Set_Enabled(false); }

void TLimit_F::Refresh_Para_Data()
{
    TPara_Wizard_Base_F::Refresh_Para_Data();
    messages.Flush();
}

void TLimit_F::Show_Text(QLineEdit* edit, int group, int index)
{
    bool modified = false;
    edit->setText(qs(pDevice->PARA_Get_Val_Text(nStation, group, index, modified)));
    if (QLabel* mark = Find_Mark(group, index)) mark->setVisible(modified);
}

void TLimit_F::ShowParaData()
{
    if (!pDevice) return;
    try {
        Check_Station();
        for (const auto& [g, i] : {std::pair{5, 8}, {5, 9}, {1, 55}})
            Show_Text(findChild<QLineEdit*>(QString("edP%1_%2").arg(g).arg(i, 3, 10, QChar('0'))), g, i);
        int32_t p1_002 = 0;
        bool modified = false;
        if (!pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 2, p1_002, modified)) p1_002 = 0;
        (limit_page::Speed_On(p1_002) ? rbEnableSpdLimit : rbDisableSpdLimit)->setChecked(true);
        (limit_page::Torque_On(p1_002) ? rbEnableTorqueLimit : rbDisableTorqueLimit)->setChecked(true);
        for (int i = 9; i <= 11; ++i) Show_Text(findChild<QLineEdit*>(QString("edP1_%1").arg(i, 3, 10, QChar('0'))), 1, i);
        edMaxMotorSpeed->setText(qs(pDevice->PARA_Get_Val_Text(nStation, kMotorGroup, 32, modified)));
        for (int i = 12; i <= 14; ++i) Show_Text(findChild<QLineEdit*>(QString("edP1_%1").arg(i, 3, 10, QChar('0'))), 1, i);
        edMaxMotorTorque->setText(qs(pDevice->PARA_Get_Val_Text(nStation, kMotorGroup, 30, modified)) + "%");
        Fill_DI_Lists();
        ShowDIState();
        UpdateUnit();
    } catch (const std::exception& e) {
        messages.Say(e.what());
    }
}

void TLimit_F::UpdateUnit()
{
    for (int i : {9, 10, 11, 55})
        if (auto* l = findChild<QLabel*>(QString("lbP1_%1_unit").arg(i, 3, 10, QChar('0'))))
            l->setText(qs(pDevice->PARA_Get_Unit(nStation, 1, i)));
}

void TLimit_F::UI_Enable_Controls(bool enable, QWidget* keep)
{
    Enable_Page_Controls(enable, keep);
    for (QRadioButton* rb : {rbDisableSpdLimit, rbEnableSpdLimit, rbDisableTorqueLimit, rbEnableTorqueLimit})
        rb->setEnabled(enable);
    UI_Enable_By_Control_Mode();
}

void TLimit_F::UI_Enable_By_Control_Mode()
{
    if (!pDevice || nStation == -1) return;
    CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
    if (!guard) return;
    const int s = nStation;
    const bool pr = pDevice->IsPRMode(s);
    for (const char* name : {"edP5_008", "edP5_009"})
        if (auto* e = findChild<QLineEdit*>(name)) e->setEnabled(pr);
    const limit_page::Tabs t = limit_page::Tabs_For(pDevice->IsPTGroupMode(s), pDevice->IsPRGroupMode(s),
                                                    pDevice->IsSGroupMode(s), pDevice->IsSzMode(s),
                                                    pDevice->IsTGroupMode(s), pDevice->IsTzMode(s));
    PageControl1->setTabVisible(PageControl1->indexOf(tabSpeedLimit), t.speed);
    PageControl1->setTabVisible(PageControl1->indexOf(tabTorqueLimit), t.torque);
    PageControl1->setTabVisible(PageControl1->indexOf(tabLimit), true);
}

void TLimit_F::rbLimitSwitchClick(QRadioButton* sender)
{
    try {
        CParaM_DS_Guard guard(pDevice ? pDevice->Get_ParaM_Worker() : nullptr);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        Check_Station();
        int32_t held = 0;
        bool modified = false;
        if (!pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 2, held, modified)) throw platform::app_error(pDevice->Get_Last_Error());
        const int32_t v = limit_page::Compose_P1_002(held, !rbDisableSpdLimit->isChecked(), !rbDisableTorqueLimit->isChecked());
        if (!pDevice->PARA_Set_Value_Sync_DS(nStation, 1, 2, v, true)) throw platform::app_error(pDevice->Get_Last_Error());
        QWidget* box = sender->parentWidget() ? sender->parentWidget()->parentWidget() : nullptr;
        UI_Highlight_GroupBox(box);
        pSelected_GroupBox = box;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

bool TLimit_F::Write_P1_002()
{
    std::string error;
    try {
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        Check_Station();
        int32_t held = 0;
        bool modified = false;
        if (!pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 2, held, modified)) throw platform::app_error(pDevice->Get_Last_Error());
        const int32_t v = limit_page::Compose_P1_002(held, !rbDisableSpdLimit->isChecked(), !rbDisableTorqueLimit->isChecked());
        if (!Write_Para(1, 2, &v, 1)) throw platform::app_error(pDevice->Get_Last_Error());
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    MyShowMessage("Write P1.002 failed! <br><br> :" + error, "");
    return false;
}

void TLimit_F::PageControl1Change()
{
    QWidget* t = PageControl1->currentWidget();
    QGroupBox* box = t == tabLimit ? gbxSoftwareLimit : t == tabSpeedLimit ? gbxSpeedLimit : t == tabTorqueLimit ? gbxTorqueLimit : nullptr;
    if (box) UI_GroupBox_OnClick(box);
}

void TLimit_F::Timer1Timer()
{
    if (!Is_On_Line() || nStation == -1) return;
    QWidget* t = PageControl1->currentWidget();
    QLabel* label = t == tabSpeedLimit ? lbVrpm : t == tabTorqueLimit ? lbTref : nullptr;
    if (!label) return;
    int32_t raw = 0;
    // One item a tick, two transactions; a silent drive fails at the first of them.
    if (pDevice->CMD_read_monitor_data(nStation, t == tabSpeedLimit ? 9 : 11, raw))
        label->setText(qs(limit_page::Tenths_Text(raw)));
    else
        label->setText("0");
}

void TLimit_F::btnWriteSelectedItemClick()
{
    try {
        if (!page_build::Check_On_Line(this)) return;
        if (!pSelected_GroupBox)
            return MyShowMessage(page_build::Select_Item_Text(), "");
        const QString name = pSelected_GroupBox->objectName();
        if (name == "gbxSpdDI") return void(Write_Spd_DI());
        if (name == "gbxTrqDI") return void(Write_Trq_DI());
        if (!page_build::Precheck_Edits(this, {pSelected_GroupBox})) return;
        if (name == "gbxSpeedLimit" || name == "gbxTorqueLimit") Write_P1_002();
        UI_Write_GroupBox_With_Edit(pSelected_GroupBox, true);
        Refresh_Para_Data();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TLimit_F::btnWriteAllItemClick()
{
    try {
        if (!page_build::Check_On_Line(this)) return;
        auto* p5_008 = findChild<QLineEdit*>("edP5_008");
        const bool soft = p5_008 && p5_008->isEnabled();
        const bool speed = Tab_Shown(tabSpeedLimit), torque = Tab_Shown(tabTorqueLimit);
        QList<QWidget*> boxes;
        if (soft) boxes << gbxSoftwareLimit;
        boxes << gbxMaxSpeedLimit;
        if (speed) boxes << gbxSpeedLimit;
        if (torque) boxes << gbxTorqueLimit;
        if (!page_build::Precheck_Edits(this, boxes)) return;
        if (soft) UI_Write_GroupBox_With_Edit(gbxSoftwareLimit, true);
        UI_Write_GroupBox_With_Edit(gbxMaxSpeedLimit, true);
        if (speed) {
            UI_Write_GroupBox_With_Edit(gbxSpeedLimit, true);
            Write_Spd_DI();
        }
        if (torque) {
            UI_Write_GroupBox_With_Edit(gbxTorqueLimit, true);
            Write_Trq_DI();
        }
        Write_P1_002();
        Refresh_Para_Data();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TLimit_F::btnReadAllClick()
{
    if (!page_build::Check_On_Line(this)) return;
    std::string error;
    try {
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        Check_Station();
        auto read = [this](int g, int i) {
            int32_t scratch = 0;
            return Read_Para(g, i, &scratch, 1);
        };
        for (const auto& [g, i] : {std::pair{5, 8}, {5, 9}, {1, 55}, {1, 2}, {1, 9}, {1, 10}, {1, 11}, {1, 12}, {1, 13}, {1, 14}})
            if (!read(g, i)) throw platform::app_error(pDevice->Get_Last_Error());
        for (int n = 0; n < pDevice->Get_DI_Para_List_Size(); ++n) {
            int g = 0, i = 0;
            if (!pDevice->DEVICE_SPEC::Get_DI_Para(n, g, i)) throw platform::app_error("Getting DI GPID failed!");
            if (!read(g, i)) throw platform::app_error("DI#" + std::to_string(n + 1) + " : " + pDevice->Get_Last_Error());
        }
        // The Cav series keeps its motor group closed: its maxima stay as the set holds them.
        if (pDevice->DevInf.Get_Dev01_Code() != kCavSeries) {
            if (!pDevice->CMD_enable_hidden_par(nStation)) throw platform::app_error(pDevice->Get_Last_Error());
            for (int i : {30, 32})
                if (!read(kMotorGroup, i)) throw platform::app_error(pDevice->Get_Last_Error());
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) return MyShowMessage("Read Para Fail : <BR>" + error, "");
    Refresh_Para_Data();
}
