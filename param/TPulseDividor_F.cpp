#include "param/TPulseDividor_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/DiagramImage.h"
#include "param/Setting_Page_Build.h"
#include "param/TPara_Wizard_Base_F_DI_Rows.h"
#include "platform/Error.h"

#include <QEvent>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using page_build::Make_Radio;

CParaM_Worker* Set_Of(DEVICE_APP* d) { return d ? d->Get_ParaM_Worker() : nullptr; }

} // namespace

TPulseDividor_F::TPulseDividor_F(QWidget* owner) : TPara_Wizard_Base_F(owner, Qt::Window) { Build(); }

TPulseDividor_F::TPulseDividor_F(QWidget* owner, DEVICE_APP* device) : TPara_Wizard_Base_F(owner, device)
{
    Build();
    UI_Enable_Controls(true, nullptr);
    edWantedPulse->setText("0");
}

void TPulseDividor_F::Build()
{
    vcl::tag_form(this, "TPulseDividor_F", "PulseDividor_F");
    strDefault_Title = "Pulse Dividor";
    nHelp_ID = 1044;
    const int top = pDevice && pDevice->DevInf.Is_Kip_Family() ? 30 : 0;
    QWidget* panel = page_build::Head_Panel(this, "Pulse Dividor", top);
    btnWriteSelectedItem = panel->findChild<QPushButton*>("btnWriteSelectedItem");
    btnWriteAllItem = panel->findChild<QPushButton*>("btnWriteAllItem");
    btnReadAll = panel->findChild<QPushButton*>("btnReadAll");
    connect(btnWriteSelectedItem, &QPushButton::clicked, this, [this] { btnWriteSelectedItemClick(); });
    connect(btnWriteAllItem, &QPushButton::clicked, this, [this] { btnWriteAllItemClick(); });
    connect(btnReadAll, &QPushButton::clicked, this, [this] { btnReadAllClick(); });
    connect(panel->findChild<QPushButton*>("bbHelp"), &QPushButton::clicked, this, [this] { bbHelpClick(); });
    const int y0 = top + 50;

    gbxP1_003_Y = page_build::Group_Box(this, this, "gbxP1_003_Y", "P1.003.Y OAOBOZ Output Polarity", {10, y0, 720, 55});
    rbOABP = Make_Radio(gbxP1_003_Y, "rbOABP", "Forward output", 15, 25, 200);
    rbOABN = Make_Radio(gbxP1_003_Y, "rbOABN", "Reverse output", 260, 25, 200);
    for (QRadioButton* rb : {rbOABP, rbOABN}) connect(rb, &QRadioButton::clicked, this, [this, rb] { rbOABClick(rb); });

    gbxResolution = page_build::Group_Box(this, this, "gbxResolution", "OA OB", {10, y0 + 70, 720, 420});
    auto* mark = page_build::Label(this, gbxResolution, "lbP1_074_modify", "*", {8, 25, 10, 20});
    mark->hide();
    rbgP1_074_Y = new Vcl_Radio_Group("rbgP1_074_Y", "P1.074.Y",
                                      {"0: The Encoder of the Motor", "1: The Encoder of Linear Scale",
                                       "2: The Pulse Command of CN1"},
                                      gbxResolution);
    rbgP1_074_Y->setGeometry(20, 20, 330, 90);
    rbgP1_074_Y->OnClick = [this] { rbgP1_074_YClick(); };
    page_build::Label(this, gbxResolution, "StaticText1", "Step1", {370, 25, 60, 20}, false);
    page_build::Label(this, gbxResolution, "StaticText2", "Step2", {370, 130, 60, 20}, false);
    page_build::Label(this, gbxResolution, "StaticText3", "Step3", {370, 250, 60, 20}, false);

    gbxOutputPulseLogic = new QGroupBox("Output pulse logic", gbxResolution);
    vcl::tag(gbxOutputPulseLogic, "TGroupBox", "gbxOutputPulseLogic");
    gbxOutputPulseLogic->setGeometry(20, 120, 330, 110);
    rbByPass = Make_Radio(gbxOutputPulseLogic, "rbByPass", "By Pass", 10, 22, 300);
    rbDualPulse = Make_Radio(gbxOutputPulseLogic, "rbDualPulse", "Two-phase pulses after quadrupling", 10, 50, 300);
    rbSinglePhasePulse =
        Make_Radio(gbxOutputPulseLogic, "rbSinglePhasePulse", "Single-phase pulses before quadrupling", 10, 78, 300);
    rbDualPulse->setChecked(true);
    for (QRadioButton* rb : {rbByPass, rbDualPulse, rbSinglePhasePulse})
        connect(rb, &QRadioButton::clicked, this, [this] { rbPulseLogicClick(); });
    auto* dual = new DiagramImage(gbxResolution, "imgDualPulse", 330, 60);
    dual->move(370, 150);
    dual->Add_Block({5, 10, 150, 30}, "OA / OB (x4)");
    auto* single = new DiagramImage(gbxResolution, "imgSinglePhasePulse", 330, 60);
    single->move(370, 150);
    single->Add_Block({5, 10, 150, 30}, "OA / OB (x1)");
    single->hide();

    auto* panel2 = new QWidget(gbxResolution);
    vcl::tag(panel2, "TPanel", "Panel2");
    panel2->setGeometry(20, 240, 330, 40);
    page_build::Label(this, panel2, "lbOutputPulse", "Output pulses", {5, 10, 110, 20});
    edWantedPulse = new QLineEdit(panel2);
    vcl::tag(edWantedPulse, "TEdit", "edWantedPulse");
    edWantedPulse->setGeometry(120, 8, 110, 21);
    edWantedPulse->setMaxLength(9);
    edWantedPulse->setValidator(new QIntValidator(0, 999999999, edWantedPulse));
    edWantedPulse->installEventFilter(this);
    page_build::Label(this, panel2, "lbWantedPulseUnit", "Pulse/rev ", {240, 10, 80, 20});

    auto* panel3 = new QWidget(gbxResolution);
    vcl::tag(panel3, "TPanel", "Panel3");
    panel3->setGeometry(20, 290, 330, 80);
    page_build::Label(this, panel3, "lbP1_046", "P1.046 Encoder output pulse number", {5, 10, 200, 20});
    edP1_046 = page_build::Para_Edit(panel3, "edP1_046", {210, 8, 90, 21});
    page_build::Label(this, panel3, "lbP1_046_Unit", "Pulse", {5, 55, 60, 20});
    page_build::Label(this, panel3, "lbP1_097", "P1.097 Encoder output denominator", {5, 35, 200, 20});
    edP1_097 = page_build::Para_Edit(panel3, "edP1_097", {210, 33, 90, 21});
    // They show derived values and take no typing.
    for (QLineEdit* e : {edP1_046, edP1_097}) {
        e->setEnabled(false);
        Bind_Para_Edit(e);
    }
}

pulse_page::Logic TPulseDividor_F::Logic() const
{
    if (rbByPass->isChecked()) return pulse_page::Logic::ByPass;
    if (rbSinglePhasePulse->isChecked()) return pulse_page::Logic::Single;
    return pulse_page::Logic::Dual;
}

void TPulseDividor_F::Set_Logic(pulse_page::Logic logic)
{
    (logic == pulse_page::Logic::ByPass ? rbByPass : logic == pulse_page::Logic::Single ? rbSinglePhasePulse : rbDualPulse)
        ->setChecked(true);
    edWantedPulse->setEnabled(logic != pulse_page::Logic::ByPass);
    findChild<QWidget*>("imgSinglePhasePulse")->setVisible(logic == pulse_page::Logic::Single);
    findChild<QWidget*>("imgDualPulse")->setVisible(logic != pulse_page::Logic::Single);
}

bool TPulseDividor_F::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == edWantedPulse && e->type() == QEvent::KeyRelease) edWantedPulseKeyUp();
    return TPara_Wizard_Base_F::eventFilter(watched, e);
}

void TPulseDividor_F::FormActivate()
{
    // This page shows its values before its captions; the order is not seen.
    TPara_Wizard_Base_F::FormActivate();
    bRange_Lock = false;
}

void TPulseDividor_F::ShowParaData()
{
    if (!pDevice) return;
    try {
        Check_Station();
        for (const auto& [i, e] : {std::pair{46, edP1_046}, {97, edP1_097}}) {
            bool modified = false;
            e->setText(QString::fromStdString(pDevice->PARA_Get_Val_Text(nStation, 1, i, modified)));
            if (QLabel* m = Find_Mark(1, i)) m->setVisible(modified);
        }
        int32_t p1_003 = 0, p1_074 = 0, p1_097 = 0;
        bool modified = false;
        if (!pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 3, p1_003, modified)) throw platform::app_error(pDevice->Get_Last_Error());
        (pulse_page::Reverse_Of(p1_003) ? rbOABN : rbOABP)->setChecked(true);
        if (!pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 74, p1_074, modified)) throw platform::app_error(pDevice->Get_Last_Error());
        auto handler = std::move(rbgP1_074_Y->OnClick);
        rbgP1_074_Y->Set_ItemIndex(pulse_page::Source_Of(p1_074));
        rbgP1_074_Y->OnClick = std::move(handler);
        if (QLabel* m = Find_Mark(1, 74)) m->setVisible(modified);
        // The logic as the drive's P1.097 says, the wanted pulses as P1.046 holds them;
        // the source enables what its click would, storing nothing.
        if (pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 97, p1_097, modified))
            if (const auto logic = pulse_page::Logic_Of_P1_097(p1_097)) Set_Logic(*logic);
        if (const auto choice = pulse_page::Logic_For_Source(rbgP1_074_Y->ItemIndex(), Logic())) {
            rbByPass->setEnabled(choice->bypass_enabled);
            rbDualPulse->setEnabled(choice->dual_enabled);
            rbSinglePhasePulse->setEnabled(choice->single_enabled);
        }
        edWantedPulse->setText(edP1_046->text());
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPulseDividor_F::UI_Enable_Controls(bool enable, QWidget*)
{
    for (QWidget* w : std::initializer_list<QWidget*>{rbOABP, rbOABN, btnWriteSelectedItem, btnWriteAllItem, btnReadAll})
        w->setEnabled(enable);
}

void TPulseDividor_F::CtrlOfGroupBoxClick(QObject* sender)
{
    if (bRange_Lock) return;
    auto* control = qobject_cast<QWidget*>(sender);
    QWidget* parent = control ? control->parentWidget() : nullptr;
    // The labels of the two panels stand in the resolution group too.
    while (parent && parent != this && !qobject_cast<QGroupBox*>(parent)) parent = parent->parentWidget();
    auto* box = qobject_cast<QGroupBox*>(parent);
    if (!box) return;
    UI_Highlight_GroupBox(box);
    pSelected_GroupBox = box;
}

void TPulseDividor_F::Calc_Output_Pulse()
{
    const pulse_page::Pulse_Values v = pulse_page::Calc_Output_Pulse(edWantedPulse->text().toStdString(), Logic());
    if (!v.error.empty()) throw platform::app_error(v.error);
    if (!v.p1_046 || !v.p1_097) return;
    CParaM_DS_Guard guard(Set_Of(pDevice));
    if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
    Check_Station();
    if (!pDevice->PARA_Set_Value_Sync_DS(nStation, 1, 97, *v.p1_097, true) ||
        !pDevice->PARA_Set_Value_Sync_DS(nStation, 1, 46, *v.p1_046, true))
        throw platform::app_error(pDevice->Get_Last_Error());
    edP1_097->setText(QString::number(*v.p1_097));
    edP1_046->setText(QString::number(*v.p1_046));
    for (int i : {97, 46})
        if (QLabel* m = Find_Mark(1, i)) m->show();
}

bool TPulseDividor_F::Write_P1_003_Y(bool to_drive)
{
    std::string error;
    try {
        CParaM_DS_Guard guard(Set_Of(pDevice));
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        Check_Station();
        int32_t held = 0;
        bool modified = false;
        if (!pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 3, held, modified)) throw platform::app_error(pDevice->Get_Last_Error());
        const int32_t v = pulse_page::Compose_P1_003_Y(held, rbOABN->isChecked());
        const bool ok = to_drive ? Write_Para(1, 3, &v, 1)
                                 : pDevice->PARA_Set_Value_Sync_DS(nStation, 1, 3, v, true);
        if (!ok) throw platform::app_error(pDevice->Get_Last_Error());
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    MyShowMessage(error, "");
    return false;
}

void TPulseDividor_F::rbOABClick(QRadioButton* sender)
{
    if (bRange_Lock) return;
    Write_P1_003_Y(false);
    UI_Highlight_GroupBox(sender->parentWidget());
    pSelected_GroupBox = sender->parentWidget();
}

void TPulseDividor_F::rbgP1_074_YClick()
{
    try {
        const int item = rbgP1_074_Y->ItemIndex();
        {
            CParaM_DS_Guard guard(Set_Of(pDevice));
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            Check_Station();
            int32_t held = 0;
            bool modified = false;
            if (!pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 74, held, modified)) throw platform::app_error(pDevice->Get_Last_Error());
            if (!pDevice->PARA_Set_Value_Sync_DS_By_Opt(nStation, 1, 74, pulse_page::Compose_P1_074_Y(held, item), 3))
                throw platform::app_error(pDevice->Get_Last_Error());
            if (QLabel* m = Find_Mark(1, 74)) m->setVisible(pDevice->PARA_Is_Modify_Sync_DS(nStation, 1, 74));
        }
        if (const auto choice = pulse_page::Logic_For_Source(item, Logic())) {
            rbByPass->setEnabled(choice->bypass_enabled);
            rbDualPulse->setEnabled(choice->dual_enabled);
            rbSinglePhasePulse->setEnabled(choice->single_enabled);
            Set_Logic(choice->logic);
        }
        Calc_Output_Pulse();
        UI_Highlight_GroupBox(gbxResolution);
        pSelected_GroupBox = gbxResolution;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPulseDividor_F::rbPulseLogicClick()
{
    try {
        Set_Logic(Logic());
        if (Logic() != pulse_page::Logic::ByPass) Calc_Output_Pulse();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPulseDividor_F::edWantedPulseKeyUp()
{
    if (edWantedPulse->text().isEmpty()) return;
    try {
        Calc_Output_Pulse();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPulseDividor_F::Write_Resolution()
{
    {
        CParaM_DS_Guard guard(Set_Of(pDevice));
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        Check_Station();
        if (!Write_Held_Para(1, 74, 1)) throw platform::app_error(pDevice->Get_Last_Error());
    }
    for (QLineEdit* e : {edP1_046, edP1_097})
        if (UI_Edit_Write_To_Drive(e, true) != 1) throw platform::app_error(strLast_Error);
}

void TPulseDividor_F::btnWriteSelectedItemClick()
{
    try {
        if (!page_build::Check_On_Line(this)) return;
        if (!pSelected_GroupBox)
            return MyShowMessage(page_build::Select_Item_Text(), "");
        if (pSelected_GroupBox == gbxP1_003_Y) {
            Write_P1_003_Y(true);
        } else if (pSelected_GroupBox == gbxResolution) {
            // Both derived values pass their checks before P1.074 is written.
            if (!page_build::Precheck_Edit_List(this, {edP1_046, edP1_097})) return;
            Write_Resolution();
        }
        Refresh_Para_Data();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPulseDividor_F::btnWriteAllItemClick()
{
    try {
        if (!page_build::Check_On_Line(this)) return;
        if (!page_build::Precheck_Edit_List(this, {edP1_046, edP1_097})) return;
        Write_P1_003_Y(true);
        Write_Resolution();
        Refresh_Para_Data();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPulseDividor_F::btnReadAllClick()
{
    if (!page_build::Check_On_Line(this)) return;
    std::string error;
    try {
        CParaM_DS_Guard guard(Set_Of(pDevice));
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        Check_Station();
        for (int i : {46, 97, 3, 74}) {
            int32_t scratch = 0;
            if (!Read_Para(1, i, &scratch, 1)) throw platform::app_error(pDevice->Get_Last_Error());
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) return MyShowMessage("Read Para Fail : " + error, "");
    Refresh_Para_Data();
}
