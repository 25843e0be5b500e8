// The drive parameter password page (type 110): sets and clears the drive's parameter
// password and resets a drive whose owner forgot it to its defaults. It reaches the drive
// only through the device's command layer. Passwords are never logged or traced, and the
// edits are emptied after every attempt.
#include "param/TParaM_Form_F.h"

#include "param/CParaM_DS_Guard.h"

#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Device.h"
#include "param/CParaM_MUnit.h"
#include "param/ParaM_Form_Rules.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

std::string msg(int id, const char* def)
{
    return IniCfg::Get_Msg("ParaForm_F", id, def);
}

void show_info(QLabel* l, const std::string& text, bool error)
{
    l->setText(QString::fromStdString(text));
    l->setStyleSheet(error ? "color: red;" : "color: black;");
}

} // namespace

void TParaM_Form_F::Build_PW_Page()
{
    tsSetPw = Add_Page("tsSetPw");
    auto* lay = new QVBoxLayout(tsSetPw);
    rgP593 = new Vcl_Radio_Group("rgP593", "Data written Protection Level ", {"0", "1"}, tsSetPw);
    rgP594 = new Vcl_Radio_Group("rgP594", "Data Array Protection Level ",
                                 {"-1", "0", "1", "2", "3", "4", "5", "6", "7", "8"}, tsSetPw);
    auto* levels = new QHBoxLayout;
    levels->addWidget(rgP593);
    levels->addWidget(rgP594);
    lay->addLayout(levels);
    auto* g = new QGridLayout;
    stPW1 = new QLabel("Password : ", tsSetPw);
    vcl::tag(stPW1, "TStaticText", "stPW1");
    edPW1 = new QLineEdit(tsSetPw);
    vcl::tag(edPW1, "TEdit", "edPW1");
    edPW1->setEchoMode(QLineEdit::Password);
    stPW2 = new QLabel("Re-type Password : ", tsSetPw);
    vcl::tag(stPW2, "TStaticText", "stPW2");
    edPW2 = new QLineEdit(tsSetPw);
    vcl::tag(edPW2, "TEdit", "edPW2");
    edPW2->setEchoMode(QLineEdit::Password);
    StaticText3 = new QLabel("1~16777215", tsSetPw);
    vcl::tag(StaticText3, "TStaticText", "StaticText3");
    g->addWidget(stPW1, 0, 0);
    g->addWidget(edPW1, 0, 1);
    g->addWidget(StaticText3, 0, 2);
    g->addWidget(stPW2, 1, 0);
    g->addWidget(edPW2, 1, 1);
    lay->addLayout(g);
    bbNewPW = Result_Button(tsSetPw, "TBitBtn", "bbNewPW", "Set Password", 0);
    bbClearPW = Result_Button(tsSetPw, "TBitBtn", "bbClearPW", "Clear Password", 0);
    bbReflash = Result_Button(tsSetPw, "TBitBtn", "bbReflash", "Refresh", 0);
    auto* row = new QHBoxLayout;
    row->addWidget(bbNewPW);
    row->addWidget(bbClearPW);
    row->addWidget(bbReflash);
    lay->addLayout(row);
    stPwInf = new QLabel(tsSetPw);
    vcl::tag(stPwInf, "TStaticText", "stPwInf");
    stPwInf->setWordWrap(true);
    lay->addWidget(stPwInf);
    palPWAdvanced = new QWidget(tsSetPw);
    vcl::tag(palPWAdvanced, "TPanel", "palPWAdvanced");
    cbProtectMotionParameter = new QCheckBox("Protect Motion Parameter", palPWAdvanced);
    vcl::tag(cbProtectMotionParameter, "TCheckBox", "cbProtectMotionParameter");
    (new QVBoxLayout(palPWAdvanced))->addWidget(cbProtectMotionParameter);
    lay->addWidget(palPWAdvanced);
    lay->addStretch(1);
    bbReset = Result_Button(tsSetPw, "TBitBtn", "bbReset", "Reset drive to defaults", 0);
    bbExit = Result_Button(tsSetPw, "TBitBtn", "bbExit", "Exit", 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(bbReset);
    bottom->addStretch(1);
    bottom->addWidget(bbExit);
    lay->addLayout(bottom);
    connect(bbNewPW, &QPushButton::clicked, this, [this] { bbNewPWClick(); });
    connect(bbClearPW, &QPushButton::clicked, this, [this] { bbClearPWClick(); });
    connect(bbReset, &QPushButton::clicked, this, [this] { bbResetClick(); });
    connect(bbReflash, &QPushButton::clicked, this, [this] { bbReflashClick(); });
}

void TParaM_Form_F::Read_PW_State()
{
    nPW_State = 0;
    stPwInf->clear();
    Device* dev = Opt_Device();
    std::string stop;
    if (Opt_On_Line()) {
        DEV_INF inf;
        if (!dev->CMD_Read_DEV_INF(0, inf)) {
            stop = dev->Get_Last_Error();
        } else if (!inf.Is_Support_Password()) {
            stop = "Don't Support Password Function!";
        } else {
            int32_t version = 0;
            if (!dev->CMD_Read_PW_Module_Ver(version)) version = 0;
            rgP594->Item(9)->setVisible(version > 0);
            if (dev->CMD_Is_PW_Protected_Enabled()) {
                nPW_State = 2;
                show_info(stPwInf, msg(1110, "Password has been enabled!"), false);
            } else {
                nPW_State = 1;
            }
        }
    } else {
        nPW_State = 1;
    }
    if (dev) {
        try {
            rgP593->Set_ItemIndex(dev->nPW_Setting1);
            rgP594->Set_ItemIndex(dev->nPW_Setting2 + 1);
        } catch (const std::exception& e) {
            show_info(stPwInf, e.what(), true);
            MyShowMessage(e.what());
        }
    }
    if (!stop.empty()) {
        show_info(stPwInf, stop, true);
        bbReflash->setVisible(nPW_State == 0);
    }
    const bool can_set = nPW_State == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{rgP593, rgP594, bbNewPW, stPW2, edPW2}) w->setEnabled(can_set);
    stPW2->setVisible(can_set);
    edPW2->setVisible(can_set);
    bbClearPW->setEnabled(nPW_State == 2);
    cbProtectMotionParameter->hide();
}

void TParaM_Form_F::bbReflashClick()
{
    Read_PW_State();
    bbReflash->setVisible(nPW_State == 0);
}

void TParaM_Form_F::bbNewPWClick()
{
    Device* dev = Opt_Device();
    try {
        if (!dev) throw platform::app_error("The device is null!");
        int32_t password = 0, retype = 0;
        if (!edPW2->isHidden()) {
            password = para_form::Text_To_Int(edPW1->text().toStdString());
            retype = para_form::Text_To_Int(edPW2->text().toStdString());
            if (password != retype) throw platform::app_error(msg(1120, "Please verify re-type passwords again!"));
        }
        const int32_t level1 = rgP593->ItemIndex();
        const int32_t level2 = rgP594->ItemIndex() - 1;
        if (level1 == 0 && level2 == -1)
            throw platform::app_error(msg(1121, "No protected option is selected! It won't enable any protection!"));
        dev->nPW_Setting1 = level1;
        dev->nPW_Setting2 = level2;
        DEV_INF inf;
        if (!dev->CMD_Read_DEV_INF(0, inf))
            throw platform::app_error(IniCfg::Get_Global_Value_Text(103, "Connecting Device Failed!") + "\n\n" +
                                      dev->Get_Last_Error());
        if (!inf.Is_Support_Password())
            throw platform::app_error(IniCfg::Get_Msg("ALL", 68, "Password protection is not supported"));
        if (!dev->CMD_Write_PW_Protection_Enable(level1, level2, password, retype))
            throw platform::app_error(IniCfg::Get_Msg("ALL", 67, "Write password unsuccessfully!"));
        show_info(stPwInf, msg(1116, "Set password successfully!"), false);
    } catch (const std::exception& e) {
        show_info(stPwInf, e.what(), true);
        MyShowMessage(e.what());
    }
    Read_PW_State();
    edPW1->clear();
    edPW2->clear();
}

void TParaM_Form_F::bbClearPWClick()
{
    Device* dev = Opt_Device();
    try {
        if (!dev) throw platform::app_error("The device is null!");
        int32_t password = 0;
        try {
            password = para_form::Text_To_Int(edPW1->text().toStdString());
        } catch (const platform::app_error&) {
            throw platform::app_error(msg(1113, "Input password error!"));
        }
        DEV_INF inf;
        if (!dev->CMD_Read_DEV_INF(0, inf))
            throw platform::app_error(IniCfg::Get_Global_Value_Text(103, "Connecting Device Failed!") + "\n\n" +
                                      dev->Get_Last_Error());
        if (!inf.Is_Support_Password()) throw platform::app_error("Don't support Password protection!");
        if (!dev->CMD_Is_PW_Protected_Enabled())
            throw platform::app_error(msg(61505, "Password protection has been disabled!"));
        if (!dev->CMD_Write_PW_Protection_Disable(password))
            throw platform::app_error(msg(1115, "Clear password failed!"));
        show_info(stPwInf, "", false);
    } catch (const std::exception& e) {
        show_info(stPwInf, e.what(), true);
        MyShowMessage(e.what());
    }
    Read_PW_State();
    edPW1->clear();
    edPW2->clear();
}

void TParaM_Form_F::bbResetClick()
{
    const QMessageBox::StandardButton answer =
        prompt().message_box(this, QMessageBox::Question, QString::fromStdString(msg(1107, "Forgot password?")),
                             QString::fromStdString(msg(1105, "whether to restore the default value?")),
                             QMessageBox::Yes | QMessageBox::No);
    // Only an explicit Yes resets: the close box is no consent to lose every setting.
    if (answer != QMessageBox::Yes) return;
    Device* dev = Opt_Device();
    if (!dev || !dev->FW_ParaProtectdPW) return;
    int32_t station = 0;
    {
        CParaM_DS_Guard guard(pDlgOpt ? pDlgOpt->pParaMWorker : nullptr);
        if (!guard) return MyShowMessage(CParaM_DS_Guard::Busy_Text);
        CParaM_MUnit* unit = Get_Opt_MUnit();
        if (!unit) {
            guard.Release();
            MyShowMessage("No parameter unit to reset!");
            return;
        }
        station = unit->Get_StationID(false);
    }
    if (!dev->CMD_write_para(station, 2, 8, 10)) {
        MyShowMessage_Dlg(dev->Get_Last_Error());
        return;
    }
    MyShowMessage(msg(1104, "When the parameter reset is complete, please re-power on the Servo!"));
}
