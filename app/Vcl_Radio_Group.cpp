#include "app/Vcl_Radio_Group.h"

#include "app/IniCfg_Caption.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QGridLayout>

#include <algorithm>

Vcl_Radio_Group::Vcl_Radio_Group(const QString& name, const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent)
{
    vcl::tag(this, "TRadioGroup", name);
    group_ = new QButtonGroup(this);
    layout_ = new QGridLayout(this);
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
    items_.insert(items_.begin() + std::clamp(index, 0, int(items_.size())), b);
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
    items_.erase(std::remove(items_.begin(), items_.end(), b), items_.end());
    delete b;
    Renumber();
}

void Vcl_Radio_Group::Set_Columns(int columns)
{
    columns_ = std::max(1, columns);
    Renumber();
}

void Vcl_Radio_Group::Renumber()
{
    // An item's id is its index; its place is down the columns in turn.
    const int n = int(items_.size());
    const int rows = std::max(1, (n + columns_ - 1) / columns_);
    for (QRadioButton* b : items_) layout_->removeWidget(b);
    for (int i = 0; i < n; ++i) {
        group_->setId(items_[size_t(i)], i);
        layout_->addWidget(items_[size_t(i)], i % rows, i / rows);
    }
}
