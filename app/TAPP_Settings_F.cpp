/*
 * Edits the status scan timer, the parameter reload options and the program language, one tab page
 * each. The constructor only builds and connects the widgets; FormActivate fills in the current
 * timer and language values, and the parameter page reads the ini file when it is switched to. The
 * timer is not owned here but fetched through the installed form host at each use, and the host's
 * hooks also carry out a language switch. Pause_Status_Scan and Restore_Status_Scan work as a pair
 * through nScanState.
 */
#include "app/TAPP_Settings_F.h"

#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Qt_App_Form_Registry.h"
#include "app/Vcl_Timer.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TAPP_Settings_F* APP_Settings_F = nullptr;

namespace {

// The language list reads this many captions, under the keys "0" to "7"; a further language needs
// a higher count as well as its caption.
constexpr int kLanguages = 8;

// Gives null when the host has no such hook or the hook returns no timer, so callers test the
// result before use.
Vcl_Timer* status_scan()
{
    const auto& scan = Installed_Form_Host().status_scan;
    return scan ? scan() : nullptr;
}

QWidget* add_page(QTabWidget* tabs, const char* name, const QString& caption)
{
    // Created without a parent because addTab hands the page to the tab widget, which then deletes
    // it.
    auto* page = new QWidget;
    vcl::tag(page, "TTabSheet", name);
    tabs->addTab(page, caption);
    return page;
}

} // namespace

TAPP_Settings_F::TAPP_Settings_F(QWidget* owner)
    : Vcl_Dialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    APP_Settings_F = this;
    vcl::tag_form(this, "TAPP_Settings_F", "APP_Settings_F");
    // Captioned from a fixed section of another name, also on a language switch.
    setProperty("captionSection", "APP_Setting");
    setWindowTitle("APP Settings");
    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    lay->addWidget(PageControl1);

    tsMainAPP = add_page(PageControl1, "tsMainAPP", "Main APP");
    auto* g = new QGridLayout(tsMainAPP);
    ckbAPP_BG_Mon = new QCheckBox("Enable Backgroup Status Monitoring", tsMainAPP);
    vcl::tag(ckbAPP_BG_Mon, "TCheckBox", "ckbAPP_BG_Mon");
    lbMonInterval = new QLabel("Backgroup monitor time interval (ms)", tsMainAPP);
    vcl::tag(lbMonInterval, "TLabel", "lbMonInterval");
    edAPP_Mon_Interval = new QLineEdit(tsMainAPP);
    vcl::tag(edAPP_Mon_Interval, "TEdit", "edAPP_Mon_Interval");
    btnSetInterval = new QPushButton("set", tsMainAPP);
    vcl::tag(btnSetInterval, "TButton", "btnSetInterval");
    cbxRunTestLoop = new QCheckBox("Run Test Loop", tsMainAPP);
    vcl::tag(cbxRunTestLoop, "TCheckBox", "cbxRunTestLoop");
    btnMainOK = new QPushButton("OK", tsMainAPP);
    vcl::tag(btnMainOK, "TButton", "btnMainOK");
    g->addWidget(ckbAPP_BG_Mon, 0, 0, 1, 3);
    g->addWidget(lbMonInterval, 1, 0);
    g->addWidget(edAPP_Mon_Interval, 1, 1);
    g->addWidget(btnSetInterval, 1, 2);
    g->addWidget(cbxRunTestLoop, 2, 0, 1, 3);
    g->setRowStretch(3, 1);
    g->addWidget(btnMainOK, 4, 2);

    tsParameter = add_page(PageControl1, "tsParameter", "Parameter");
    auto* p = new QVBoxLayout(tsParameter);
    ckbParaProp_AutoLoad = new QCheckBox("Auto reload parameters from Servo when ON-LINE", tsParameter);
    vcl::tag(ckbParaProp_AutoLoad, "TCheckBox", "ckbParaProp_AutoLoad");
    ckbParaProp_Ask = new QCheckBox("ask me every time.", tsParameter);
    vcl::tag(ckbParaProp_Ask, "TCheckBox", "ckbParaProp_Ask");
    btnParaSet = new QPushButton("set", tsParameter);
    vcl::tag(btnParaSet, "TButton", "btnParaSet");
    p->addWidget(ckbParaProp_AutoLoad);
    p->addWidget(ckbParaProp_Ask);
    p->addStretch(1);
    p->addWidget(btnParaSet, 0, Qt::AlignRight);

    tsLanguage = add_page(PageControl1, "tsLanguage", "Language");
    auto* l = new QVBoxLayout(tsLanguage);
    cmbxLang = new QComboBox(tsLanguage);
    vcl::tag(cmbxLang, "TComboBox", "cmbxLang");
    btnLangOK = new QPushButton("OK", tsLanguage);
    vcl::tag(btnLangOK, "TButton", "btnLangOK");
    l->addWidget(cmbxLang);
    l->addStretch(1);
    l->addWidget(btnLangOK, 0, Qt::AlignRight);

    // Connected to clicked, which setChecked does not emit, so filling the box in FormActivate
    // does not switch the timer.
    connect(ckbAPP_BG_Mon, &QCheckBox::clicked, this, &TAPP_Settings_F::ckbAPP_BG_MonClick);
    connect(btnSetInterval, &QPushButton::clicked, this, &TAPP_Settings_F::btnSetIntervalClick);
    connect(btnMainOK, &QPushButton::clicked, this, [this] { done(mr::Ok); });
    // Connected after the pages are added: the first addTab already changes the current page, and
    // the handler uses check boxes that are created later.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TAPP_Settings_F::PageControl1Change);
    connect(btnParaSet, &QPushButton::clicked, this, &TAPP_Settings_F::btnParaSetClick);
    connect(btnLangOK, &QPushButton::clicked, this, &TAPP_Settings_F::btnLangOKClick);
    resize(460, 260);
}

TAPP_Settings_F::~TAPP_Settings_F()
{
    if (APP_Settings_F == this) APP_Settings_F = nullptr;
}

// Brings the form up to date with the running program and lays it out for nMode. Without a timer
// the monitor check box and the interval keep what they showed before.
void TAPP_Settings_F::FormActivate()
{
    // Centres the form on a visible main window. With that window at 0,0 and 1000 by 800 in size,
    // the centres are 499,399 and, for a 460 by 260 form, 229,129, so the form moves to 270,270.
    if (QWidget* main = App_Owner(); main && main->isVisible()) move(main->geometry().center() - rect().center());
    IniCfg_Caption::LoadCaption(this, "APP_Setting");
    if (Vcl_Timer* t = status_scan()) {
        ckbAPP_BG_Mon->setChecked(t->Enabled());
        edAPP_Mon_Interval->setText(QString::number(t->Interval()));
    }
    if (nMode == 1) {
        setWindowTitle("Langage");
        PageControl1->setCurrentWidget(tsLanguage);
        // Without the tab bar the user cannot leave the language page; the other branch shows the
        // bar again because the same form may have been used in mode 1 before.
        PageControl1->tabBar()->hide();
    } else {
        PageControl1->tabBar()->show();
    }
    // Emptied first, since a repeated activation would otherwise append the languages again. An
    // item's position is its language number, which btnLangOKClick relies on.
    cmbxLang->clear();
    for (int i = 0; i < kLanguages; ++i)
        cmbxLang->addItem(QString::fromStdString(IniCfg::Caption_Read("Lang", std::to_string(i), "")));
    cmbxLang->setCurrentIndex(IniCfg::LangSW);
}

// Records whether the timer was running (1) or stopped (2), then sets it to the given state, so
// true starts it. A second call before the restore would record the state set by the first.
void TAPP_Settings_F::Pause_Status_Scan(bool on)
{
    if (Vcl_Timer* t = status_scan()) {
        nScanState = t->Enabled() ? 1 : 2;
        t->Set_Enabled(on);
    }
}

void TAPP_Settings_F::Restore_Status_Scan()
{
    // Only a recorded 1 turns the timer on; any other value turns it off.
    if (Vcl_Timer* t = status_scan()) t->Set_Enabled(nScanState == 1);
}

void TAPP_Settings_F::ckbAPP_BG_MonClick()
{
    Vcl_Timer* t = status_scan();
    if (!t) return;
    t->Set_Enabled(ckbAPP_BG_Mon->isChecked());
    if (const auto& f = Installed_Form_Host().set_status_image) f(8);
}

// Blanks around the number are dropped, so " 500 " gives 500. On failure error holds the message
// and the result is empty; on success error is left untouched.
std::optional<uint32_t> TAPP_Settings_F::Parse_Interval(const QString& text, std::string& error)
{
    const std::string t = text.trimmed().toStdString();
    int v = 0;
    if (!platform::parse_int_text(t, v)) {
        error = "'" + t + "' is not a valid integer value";
        return std::nullopt;
    }
    return static_cast<uint32_t>(v);
}

void TAPP_Settings_F::btnSetIntervalClick()
{
    std::string err;
    auto v = Parse_Interval(edAPP_Mon_Interval->text(), err);
    if (!v) {
        // A text that is no number leaves the timer's interval as it was and the form open for
        // another try.
        MyShowMessage("Input error! :\n" + err);
        return;
    }
    if (Vcl_Timer* t = status_scan()) t->Set_Interval(*v);
}

void TAPP_Settings_F::PageControl1Change()
{
    if (PageControl1->currentWidget() != tsParameter || !IniCfg::pAppIni) return;
    // Each switch to this page reads the stored options again, replacing ticks that were not saved
    // with the set button. A missing key counts as true.
    ckbParaProp_AutoLoad->setChecked(IniCfg::pAppIni->ReadBool("Para_Property", "Auto_Load_In_OnLine", true));
    ckbParaProp_Ask->setChecked(IniCfg::pAppIni->ReadBool("Para_Property", "Auto_Load_Ask", true));
}

void TAPP_Settings_F::btnParaSetClick()
{
    if (!IniCfg::pAppIni) return;
    try {
        IniCfg::pAppIni->WriteBool("Para_Property", "Auto_Load_In_OnLine", ckbParaProp_AutoLoad->isChecked());
        IniCfg::pAppIni->WriteBool("Para_Property", "Auto_Load_Ask", ckbParaProp_Ask->isChecked());
        // Both values are written before the single update of the file. An exception from any of
        // the three calls ends in this handler without a message, as Qt does not support
        // exceptions leaving a slot.
        IniCfg::pAppIni->UpdateFile();
    } catch (...) {
    }
}

void TAPP_Settings_F::btnLangOKClick()
{
    // No selection is index -1 and becomes language 0. The number has to be stored before the
    // hooks run, so that they already find the new language.
    IniCfg::LangSW = cmbxLang->currentIndex() < 0 ? 0 : cmbxLang->currentIndex();
    const Form_Host& host = Installed_Form_Host();
    if (host.language_change) host.language_change();
    if (host.activate_children) host.activate_children();
    done(mr::Ok);
}
