#include "app/TDlg_Input_form.h"

#include "app/App_Dialogs.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDlg_Input_form::TDlg_Input_form(QWidget* owner)
    : Vcl_Dialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    vcl::tag_form(this, "TDlg_Input_form", "Dlg_Input_form");
    auto* lay = new QVBoxLayout(this);
    lbTitle = new QLabel(this);
    vcl::tag(lbTitle, "TLabel", "lbTitle");
    lbTitle->setAlignment(Qt::AlignCenter);
    lbTitle->setWordWrap(true);
    edInput = new QLineEdit(this);
    vcl::tag(edInput, "TEdit", "edInput");
    btnOK = new QPushButton("OK", this);
    vcl::tag(btnOK, "TButton", "btnOK");
    btnCancel = new QPushButton("Cancel", this);
    vcl::tag(btnCancel, "TButton", "btnCancel");
    btnOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addWidget(lbTitle);
    lay->addWidget(edInput);
    lay->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mr::Ok); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
    resize(360, 140);
}

void TDlg_Input_form::FormActivate()
{
    setWindowTitle(App_Title());
}

int Dlg_Input_Text(const std::string& prompt_text, const std::string& initial, std::string& result)
{
    TDlg_Input_form dlg(App_Owner());
    dlg.lbTitle->setText(QString::fromStdString(prompt_text));
    dlg.edInput->setText(QString::fromStdString(initial));
    int r = prompt().exec_dialog(dlg);
    result = dlg.edInput->text().toStdString();
    if (r != mr::Ok) result.clear();
    return r;
}
