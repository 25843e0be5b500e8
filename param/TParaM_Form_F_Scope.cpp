// The scope window's pages: the save option before a recording is saved (type 701), whose
// two preferences live in section "ScopePVel" of the settings, and the two files of an XY
// chart (type 702).
#include "param/TParaM_Form_F.h"

#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One name for the reader in Setup_Scope_Save_Page and the writer below, so both always use the
// same section.
constexpr const char* Section = "ScopePVel";

// Without a settings object nothing is stored and no error is raised; Setup_Scope_Save_Page then
// uses its default. UpdateFile follows every single write, so a change does not wait for a later
// one to be passed on.
void write_setting(const char* key, int value)
{
    if (!IniCfg::pAppIni) return;
    IniCfg::pAppIni->WriteInteger(Section, key, value);
    IniCfg::pAppIni->UpdateFile();
}

} // namespace

void TParaM_Form_F::Build_Scope_Pages()
{
    // 701.
    tabScopeSaveOption = Add_Page("tabScopeSaveOption");
    {
        auto* lay = new QVBoxLayout(tabScopeSaveOption);
        // The two radio buttons share the page as parent, which makes Qt treat them as one
        // exclusive pair: checking either clears the other. The first starts checked, so there is
        // always a choice.
        rbSaveScpAndParaFile = new QRadioButton(QString::fromUtf8("儲存波型及參數"), tabScopeSaveOption);
        vcl::tag(rbSaveScpAndParaFile, "TRadioButton", "rbSaveScpAndParaFile");
        rbSaveScpAndParaFile->setChecked(true);
        lbScpReadParaMsg = new QLabel(QString::fromUtf8("立即從驅動器將參數讀回"), tabScopeSaveOption);
        vcl::tag(lbScpReadParaMsg, "TLabel", "lbScpReadParaMsg");
        rbSaveScpOnly = new QRadioButton(QString::fromUtf8("儲存波型"), tabScopeSaveOption);
        vcl::tag(rbSaveScpOnly, "TRadioButton", "rbSaveScpOnly");
        lbSaveOptionHint = new QLabel("It's OFF-Line! Unable to save scope with parameters!", tabScopeSaveOption);
        vcl::tag(lbSaveOptionHint, "TLabel", "lbSaveOptionHint");
        cbScopeSaveOptionFlag = new QCheckBox(QString::fromUtf8("下次不再詢問儲存偏好"), tabScopeSaveOption);
        vcl::tag(cbScopeSaveOptionFlag, "TCheckBox", "cbScopeSaveOptionFlag");
        lay->addWidget(rbSaveScpAndParaFile);
        lay->addWidget(lbScpReadParaMsg);
        lay->addWidget(rbSaveScpOnly);
        lay->addWidget(lbSaveOptionHint);
        lay->addStretch(1);
        lay->addWidget(cbScopeSaveOptionFlag);
        // This OK gets the result 0, unlike Cancel with 2, because its handler has to store the
        // choice first and then closes the dialog itself with done(1).
        btnSaveScpOptionOk = Result_Button(tabScopeSaveOption, "TButton", "btnSaveScpOptionOk", QString::fromUtf8("確定"), 0);
        btnSaveScpOptionCancel =
            Result_Button(tabScopeSaveOption, "TButton", "btnSaveScpOptionCancel", QString::fromUtf8("取消"), 2);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(btnSaveScpOptionOk);
        row->addWidget(btnSaveScpOptionCancel);
        lay->addLayout(row);
        // A user's click only: the set-up sets the box from the stored value.
        connect(cbScopeSaveOptionFlag, &QCheckBox::clicked, this, [this] { cbScopeSaveOptionFlagClick(); });
        connect(btnSaveScpOptionOk, &QPushButton::clicked, this, [this] { btnSaveScpOptionOkClick(); });
    }

    // 702.
    tsXY_Chart_File = Add_Page("tsXY_Chart_File");
    {
        auto* lay = new QVBoxLayout(tsXY_Chart_File);
        auto* g = new QGridLayout;
        btLoad_Scp_For_X = Result_Button(tsXY_Chart_File, "TButton", "btLoad_Scp_For_X", "Load Scope file for X", 0);
        edXY_Chart_X_File = new QLineEdit(tsXY_Chart_File);
        vcl::tag(edXY_Chart_X_File, "TEdit", "edXY_Chart_X_File");
        btLoad_Scp_For_Y = Result_Button(tsXY_Chart_File, "TButton", "btLoad_Scp_For_Y", "Load Scope file for Y", 0);
        edXY_Chart_Y_File = new QLineEdit(tsXY_Chart_File);
        vcl::tag(edXY_Chart_Y_File, "TEdit", "edXY_Chart_Y_File");
        g->addWidget(btLoad_Scp_For_X, 0, 0);
        g->addWidget(edXY_Chart_X_File, 0, 1);
        g->addWidget(btLoad_Scp_For_Y, 1, 0);
        g->addWidget(edXY_Chart_Y_File, 1, 1);
        lay->addLayout(g);
        cbxAuto_XY_Chart_Find = new QCheckBox("Auto find and setup CH", tsXY_Chart_File);
        vcl::tag(cbxAuto_XY_Chart_Find, "TCheckBox", "cbxAuto_XY_Chart_Find");
        // Ticked from the start, so the automatic search for channels is on unless the user turns
        // it off.
        cbxAuto_XY_Chart_Find->setChecked(true);
        lay->addWidget(cbxAuto_XY_Chart_Find);
        lay->addStretch(1);
        Button15 = Result_Button(tsXY_Chart_File, "TButton", "Button15", "OK", 1);
        Button13 = Result_Button(tsXY_Chart_File, "TButton", "Button13", "Cancel", 2);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(Button15);
        row->addWidget(Button13);
        lay->addLayout(row);
        connect(btLoad_Scp_For_X, &QPushButton::clicked, this, [this] { btLoad_Scp_For_XClick(); });
        connect(btLoad_Scp_For_Y, &QPushButton::clicked, this, [this] { btLoad_Scp_For_YClick(); });
    }
}

void TParaM_Form_F::Setup_Scope_Save_Page()
{
    // The stored value has the opposite sense of the box: 1 means ask again and 0 means do not
    // ask. A missing key or missing settings count as 1, which leaves the box unticked.
    const int ask = IniCfg::pAppIni ? IniCfg::pAppIni->ReadInteger(Section, "AskScopeSaveOption", 1) : 1;
    cbScopeSaveOptionFlag->setChecked(ask == 0);
    Set_Page(tabScopeSaveOption, 300, 600);
    // Saving parameters with the recording needs a device on line. On line the choice is offered
    // with the note about reading back, and the radio buttons keep the state they have.
    if (Opt_On_Line()) {
        lbSaveOptionHint->hide();
        rbSaveScpAndParaFile->setEnabled(true);
        lbScpReadParaMsg->show();
    } else {
        // Off line the waveform-only choice is checked before the other is disabled; otherwise the
        // disabled button could remain the chosen one and OK would store 0 for it.
        rbSaveScpOnly->setChecked(true);
        lbSaveOptionHint->show();
        rbSaveScpAndParaFile->setEnabled(false);
        lbScpReadParaMsg->hide();
    }
}

void TParaM_Form_F::cbScopeSaveOptionFlagClick()
{
    // Turns the box back into the stored sense: ticked writes 0, unticked writes 1. It is written
    // at the click itself, before OK or Cancel is pressed.
    write_setting("AskScopeSaveOption", cbScopeSaveOptionFlag->isChecked() ? 0 : 1);
}

void TParaM_Form_F::btnSaveScpOptionOkClick()
{
    // Stores 1 for the waveform alone and 0 for waveform with parameters. The write comes before
    // done(1), so code that runs after the dialog closes with 1 finds the new value in the
    // settings.
    write_setting("ScopeSaveOption", rbSaveScpOnly->isChecked() && !rbSaveScpAndParaFile->isChecked() ? 1 : 0);
    done(1);
}

namespace {

// Shared by the X and the Y button so that both offer the same file types; in the filter text the
// double semicolon separates one type from the next. The callers take an empty result to mean that
// no file was chosen.
QString scope_file(QWidget* parent)
{
    return prompt().open_file_name(parent, QString(), QString(),
                                   "Scope File [ *.par ](*.scp);;parscp File [*.parscp](*.parscp)");
}

} // namespace

void TParaM_Form_F::btLoad_Scp_For_XClick()
{
    const QString name = scope_file(this);
    // An empty name leaves the field as it was, so a cancelled file dialog does not wipe a path
    // chosen earlier. The Y button below follows the same rule.
    if (!name.isEmpty()) edXY_Chart_X_File->setText(name);
}

void TParaM_Form_F::btLoad_Scp_For_YClick()
{
    const QString name = scope_file(this);
    if (!name.isEmpty()) edXY_Chart_Y_File->setText(name);
}
