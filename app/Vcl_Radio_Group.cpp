#include "app/Vcl_Radio_Group.h"

#include "app/IniCfg_Caption.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

Vcl_Radio_Group::Vcl_Radio_Group(const QString& name, const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent)
{
    vcl::tag(this, "TRadioGroup", name);
    group_ = new QButtonGroup(this);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(8, 4, 8, 4);
    layout_->setSpacing(2);
    for (const QString& t : items) Add_Item(t);
    connect(group_, &QButtonGroup::idClicked, this, [this](int) {
        if (OnClick) OnClick();
    });
}

int Vcl_Radio_Group::ItemIndex() const
{
    return group_->checkedId();
}

void Vcl_Radio_Group::Set_ItemIndex(int index)
{
    if (index >= 0 && index < Count()) {
        group_->button(index)->setChecked(true);
    } else if (QAbstractButton* b = group_->checkedButton()) {
        // An exclusive group cannot uncheck its last button.
        group_->setExclusive(false);
        b->setChecked(false);
        group_->setExclusive(true);
    }
    if (OnClick) OnClick();
}

int Vcl_Radio_Group::Count() const
{
    return int(group_->buttons().size());
}

QRadioButton* Vcl_Radio_Group::Item(int index) const
{
    return qobject_cast<QRadioButton*>(group_->button(index));
}

void Vcl_Radio_Group::Add_Item(const QString& text)
{
    Insert_Item(Count(), text);
}

void Vcl_Radio_Group::Insert_Item(int index, const QString& text)
{
    auto* b = new QRadioButton(text, this);
    layout_->insertWidget(index, b);
    // A button added to a group on screen would otherwise be shown only by a later pass of
    // the event loop; until then the group's size hint leaves it out, and a caller that
    // sizes a panel from it at once gets it one row short.
    b->show();
    group_->addButton(b);
    Renumber();
}

void Vcl_Radio_Group::Delete_Item(int index)
{
    QAbstractButton* b = group_->button(index);
    if (!b) return;
    group_->removeButton(b);
    delete b;
    Renumber();
}

void Vcl_Radio_Group::Renumber()
{
    // Ids follow the layout order, so an item's id is its index.
    for (int i = 0; i < layout_->count(); ++i)
        if (auto* b = qobject_cast<QAbstractButton*>(layout_->itemAt(i)->widget())) group_->setId(b, i);
}
