#include "device/TMainGod_F.h"

#include "Communication/BASE_COMM.h"
#include "app/Access_Codes.h"
#include "app/App_Form_Registry.h"
#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "app/Vcl_Timer.h"
#include "device/DEVICE_APP.h"
#include "device/Device_spec.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

TMainGod_F* MainGod_F = nullptr;

namespace {

// The link of the selected device, or null.
BASE_COMM* active_link() { return selectedDevice ? selectedDevice->Get_Comm() : nullptr; }

QCheckBox* check(QWidget* page, const char* name, const char* text)
{
    auto* c = new QCheckBox(text, page);
    vcl::tag(c, "TCheckBox", name);
    return c;
}

QPushButton* button(QWidget* page, const char* name, const char* text)
{
    auto* b = new QPushButton(text, page);
    vcl::tag(b, "TButton", name);
    return b;
}

QWidget* add_page(QTabWidget* tabs, const char* name, const QString& caption)
{
    auto* page = new QWidget;
    vcl::tag(page, "TTabSheet", name);
    tabs->addTab(page, caption);
    return page;
}

// Reveals or hides an item of the main window (nothing without one).
void show_item(Form_Host::Item item, bool on)
{
    if (const auto& f = Qt_Form_Registry::Host().show_item) f(item, on);
}

} // namespace

TMainGod_F::TMainGod_F(QWidget* owner)
    : Vcl_Dialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    MainGod_F = this;
    vcl::tag_form(this, "TMainGod_F", "MainGod_F");
    setWindowTitle("God Mode Setting");
    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    lay->addWidget(PageControl1, 1);

    tsRD = add_page(PageControl1, "tsRD", "RD");
    auto* rd = new QGridLayout(tsRD);
    edPWLock = new QLineEdit(tsRD);
    vcl::tag(edPWLock, "TEdit", "edPWLock");
    edPWLock->setEchoMode(QLineEdit::Password);   // the access code is never shown
    Button2 = button(tsRD, "Button2", "unlock Advance");
    ckHidden = check(tsRD, "ckHidden", "Enable Hidden Parameters");
    ckDbgScope = check(tsRD, "ckDbgScope", "Enable Debug Scope Buffer");
    ckBurn = check(tsRD, "ckBurn", "Enable Burn Functions");
    cbEncRW = check(tsRD, "cbEncRW", "Enable Encoder Read/Write");
    cbPRByteCode = check(tsRD, "cbPRByteCode", "PR Debug Mode");
    cbSystemPrediction = check(tsRD, "cbSystemPrediction", "One touch tuning");
    cbShowDegErrTxt = check(tsRD, "cbShowDegErrTxt", "Enable ShowDegErrTxt");
    cbCoggingTable = check(tsRD, "cbCoggingTable", "Enable Special Table");
    cbEnableEncoderTool = check(tsRD, "cbEnableEncoderTool", "Enable Encoder Tool");
    CheckBox4 = check(tsRD, "CheckBox4", "Enable EEPROM Tool Viewer");
    CheckBox3 = check(tsRD, "CheckBox3", "Enable APP settings");
    cbxEnableParaRDTool = check(tsRD, "cbxEnableParaRDTool", "Enable Parameter Tool");
    rd->addWidget(edPWLock, 0, 0);
    rd->addWidget(Button2, 0, 1);
    int row = 1;
    for (QCheckBox* c : {ckHidden, ckDbgScope, ckBurn, cbEncRW, cbPRByteCode, cbSystemPrediction, cbShowDegErrTxt,
                         cbCoggingTable, cbEnableEncoderTool, CheckBox4, CheckBox3, cbxEnableParaRDTool})
        rd->addWidget(c, row++, 0, 1, 2);
    rd->setRowStretch(row, 1);

    tsSW = add_page(PageControl1, "tsSW", "SW");
    auto* sw = new QGridLayout(tsSW);
    Button9 = button(tsSW, "Button9", "COMM Tool");
    Button10 = button(tsSW, "Button10", "save Device_Spec as ini and csv");
    Edit1 = new QLineEdit(tsSW);
    vcl::tag(Edit1, "TEdit", "Edit1");
    sw->addWidget(Button9, 0, 0);
    sw->addWidget(Button10, 1, 0);
    sw->addWidget(Edit1, 1, 1);
    sw->setRowStretch(2, 1);

    tsAdvSW = add_page(PageControl1, "tsAdvSW", "Advanced SW");
    auto* adv = new QGridLayout(tsAdvSW);
    CheckBox1 = check(tsAdvSW, "CheckBox1", "Enable COM log");
    Button1 = button(tsAdvSW, "Button1", "Clear Current Log File");
    cbxEnableCommTool = check(tsAdvSW, "cbxEnableCommTool", "Enable COMM Tool");
    CheckBox2 = check(tsAdvSW, "CheckBox2", "Log Tool");
    Button3 = button(tsAdvSW, "Button3", "Open Log Dir");
    Button4 = button(tsAdvSW, "Button4", "Reload INI files of language");
    Button5 = button(tsAdvSW, "Button5", "Now DateTime to Value ==>");
    Button6 = button(tsAdvSW, "Button6", "<== Value to DateTime");
    Edit2 = new QLineEdit(tsAdvSW);
    vcl::tag(Edit2, "TEdit", "Edit2");
    Edit3 = new QLineEdit(tsAdvSW);
    vcl::tag(Edit3, "TEdit", "Edit3");
    CheckBox5 = check(tsAdvSW, "CheckBox5", "Enable All RD Tool");
    cbkEnableDetailDebug = check(tsAdvSW, "cbkEnableDetailDebug", "enable COM debug print");
    adv->addWidget(CheckBox1, 0, 0);
    adv->addWidget(Button1, 0, 1);
    adv->addWidget(cbxEnableCommTool, 1, 0);
    adv->addWidget(CheckBox2, 2, 0);
    adv->addWidget(Button3, 2, 1);
    adv->addWidget(Button4, 3, 1);
    adv->addWidget(Edit2, 4, 0);
    adv->addWidget(Button5, 4, 1);
    adv->addWidget(Edit3, 5, 0);
    adv->addWidget(Button6, 5, 1);
    adv->addWidget(CheckBox5, 6, 0);
    adv->addWidget(cbkEnableDetailDebug, 7, 0);
    adv->setRowStretch(8, 1);

    BitBtn2 = new QPushButton("OK", this);
    vcl::tag(BitBtn2, "TBitBtn", "BitBtn2");
    BitBtn1 = new QPushButton("Cancel", this);
    vcl::tag(BitBtn1, "TBitBtn", "BitBtn1");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    lay->addLayout(buttons);

    // Hidden until unlocked.
    PageControl1->setTabVisible(PageControl1->indexOf(tsSW), false);
    PageControl1->setTabVisible(PageControl1->indexOf(tsAdvSW), false);
    cbEncRW->hide();
    cbPRByteCode->hide();
    cbSystemPrediction->hide();
    Edit1->setText(QString::fromStdString(DEVICE_SPEC::Get_Default_Export_File()));

    connect(Button2, &QPushButton::clicked, this, &TMainGod_F::Button2Click);
    connect(cbEnableEncoderTool, &QCheckBox::clicked, this, [this] {
        show_item(Form_Host::Item::Encoder_Tool, cbEnableEncoderTool->isChecked());
    });
    connect(CheckBox3, &QCheckBox::clicked, this, [this] {
        show_item(Form_Host::Item::App_Settings, CheckBox3->isChecked());
        const auto& scan = Qt_Form_Registry::Host().status_scan;
        if (Vcl_Timer* t = scan ? scan() : nullptr) t->Set_Enabled(CheckBox3->isChecked());
    });
    connect(Button10, &QPushButton::clicked, this, &TMainGod_F::Button10Click);
    connect(CheckBox1, &QCheckBox::clicked, this, [this] {
        if (BASE_COMM* link = active_link()) link->bEnableLogTxRx = CheckBox1->isChecked();
    });
    connect(Button1, &QPushButton::clicked, this, [] { ErrMsg::Clear_Trace(); });
    connect(cbxEnableCommTool, &QCheckBox::clicked, this, [this] {
        show_item(Form_Host::Item::Comm_Tool, cbxEnableCommTool->isChecked());
    });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] {
        show_item(Form_Host::Item::Log_Tool, CheckBox2->isChecked());
    });
    connect(Button3, &QPushButton::clicked, this, [] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(ErrMsg::Get_Log_Dir().string())));
    });
    connect(Button4, &QPushButton::clicked, this, [] {
        IniCfg::Free_INI_File();
        IniCfg::Init_INI_File();
    });
    connect(Button5, &QPushButton::clicked, this, &TMainGod_F::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TMainGod_F::Button6Click);
    connect(CheckBox5, &QCheckBox::clicked, this, [this] {
        show_item(Form_Host::Item::Zero_Menu, CheckBox5->isChecked());
    });
    connect(cbkEnableDetailDebug, &QCheckBox::clicked, this,
            [this] { bDetailDebug = cbkEnableDetailDebug->isChecked(); });
    connect(BitBtn2, &QPushButton::clicked, this, &TMainGod_F::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
    // The parameter tool: made once, then shown again (from minimised too) at every click.
    connect(cbxEnableParaRDTool, &QCheckBox::clicked, this, [] { Open_App_Form(App_Form_Kind::Para_RD_Tool); });
    // The communication tool: made once with the main window as owner, then shown again.
    connect(Button9, &QPushButton::clicked, this, [] { Open_App_Form(App_Form_Kind::COM_Tool); });
    // The EEPROM tool: made once, then shown again at every click.
    connect(CheckBox4, &QCheckBox::clicked, this, [] { Open_App_Form(App_Form_Kind::EEPROM_Tool); });
    resize(520, 520);
}

TMainGod_F::~TMainGod_F()
{
    if (MainGod_F == this) MainGod_F = nullptr;
}

void TMainGod_F::FormActivate()
{
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    ckHidden->setChecked(bGod_Hidden);
    ckDbgScope->setChecked(bGod_DbgScope);
    ckBurn->setChecked(bGod_Burn);
    cbShowDegErrTxt->setChecked(bShowDegErr);
    cbkEnableDetailDebug->setChecked(bDetailDebug);
    const BASE_COMM* link = active_link();
    CheckBox1->setChecked(link && link->bEnableLogTxRx);
}

void TMainGod_F::Button2Click()
{
    int code = 0;
    if (!platform::parse_int_text(edPWLock->text().trimmed().toStdString(), code)) return;
    if (code != Dev_Options_Unlock_Code()) {
        MyShowMessage("Wrong Unlock Code!");
        return;
    }
    bUnlocked = true;
    PageControl1->setTabVisible(PageControl1->indexOf(tsSW), true);
    PageControl1->setTabVisible(PageControl1->indexOf(tsAdvSW), true);
    cbPRByteCode->show();
    cbSystemPrediction->show();
    cbEncRW->show();
    show_item(Form_Host::Item::Setting_Menu, true);
    PageControl1->setCurrentWidget(tsRD);
}

void TMainGod_F::Button10Click()
{
    const std::string ini = Edit1->text().toStdString();
    auto spec = std::make_unique<DEVICE_SPEC>();   // a record of its own, not a device's
    if (!spec->Generate_INI_file(ini)) {
        MyShowMessage("Save as spec files failed!");
        return;
    }
    Add_Msg_Time("Save as spec files OK!");
    if (spec->Spec_INI_To_CSV(ini, ini + ".csv")) Add_Msg_Time("Save as CSV spec files OK!");
    else MyShowMessage("Save as CSV spec files failed!");
}

double TMainGod_F::DateTime_To_Value(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime tm = t.time();
    double v = 0.0;
    if (!platform::Encode_DateTime(d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second(), tm.msec(), v))
        return 0.0;
    return v;
}

QDateTime TMainGod_F::Value_To_DateTime(double v)
{
    int y, mo, d, h, mi, s, ms;
    if (!platform::Decode_DateTime(v, y, mo, d, h, mi, s, ms)) return {};
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

void TMainGod_F::Button5Click()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale loc = QLocale::system();
    const QString text = loc.toString(now, loc.dateFormat(QLocale::ShortFormat) + " hh:mm:ss");
    const QString number = QString::number(DateTime_To_Value(now), 'g', 15);
    Edit2->setText(text);
    Edit3->setText(number);
    Add_Msg_Time(number.toStdString());
    Add_Msg_Time(text.toStdString());
}

void TMainGod_F::Button6Click()
{
    try {
        const double v = MyStrToFloat(Edit3->text().toStdString());
        const QLocale loc = QLocale::system();
        Edit2->setText(loc.toString(Value_To_DateTime(v), loc.dateFormat(QLocale::ShortFormat) + " hh:mm:ss"));
    } catch (const std::exception& e) {
        MyShowMessage_Dlg(e.what());
    }
}

void TMainGod_F::BitBtn2Click()
{
    bShowDegErr = cbShowDegErrTxt->isChecked();
    done(mr::Ok);
}
