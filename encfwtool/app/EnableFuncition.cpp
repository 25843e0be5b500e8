#include "EnableFuncition.h"

#include "Dialog_Units.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

EnableFuncition::EnableFuncition(QWidget* parent) : QDialog(parent)
{
    setObjectName("131");
    setWindowTitle(QString::fromUtf8("隱藏功能"));
    setFont(template_font("MS Shell Dlg", 8));
    const Dialog_Units du(font());
    setFixedSize(du.x(207), du.y(72));
    auto* group = new QGroupBox(QString::fromUtf8("RD 測試設定"), this);
    group->setGeometry(du.rect(7, 7, 193, 34));
    check_ = new QCheckBox("Without PLC", this);
    check_->setObjectName("1023");
    check_->setGeometry(du.rect(15, 19, 57, 8));
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1024");
    ok->setGeometry(du.rect(158, 46, 34, 12));
    connect(ok, &QPushButton::clicked, this, &EnableFuncition::OnOK);
}

void EnableFuncition::DoDataExchange(bool save)
{
    if (save)
        m_WithoutPLC = check_->isChecked() ? 1 : 0;
    else
        check_->setChecked(m_WithoutPLC != 0);
}

void EnableFuncition::showEvent(QShowEvent* e)
{
    DoDataExchange(false);
    QDialog::showEvent(e);
}

void EnableFuncition::OnOK()
{
    DoDataExchange(true);
    accept();
}
