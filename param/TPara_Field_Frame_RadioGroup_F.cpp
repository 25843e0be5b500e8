// The radio-group frame: the field's value texts as radio buttons, the frame's height
// from the longest text, the held value selected.
#include "param/TPara_Field_Frame_RadioGroup_F.h"

#include "app/CAPP_BG_Thread.h"
#include "app/IniCfg_Caption.h"
#include "app/Str_Utils.h"
#include "param/Para_Field_Values.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

#include <algorithm>

namespace {
QString q(const std::string& t) { return QString::fromStdString(t); }
constexpr int Item_Height = 22;
} // namespace

TPara_Field_Frame_RadioGroup_F::TPara_Field_Frame_RadioGroup_F(QWidget* owner) : TPara_Field_Frame_Base_F(owner)
{
    vcl::tag_frame(this, "TPara_Field_Frame_RadioGroup_F", "Para_Field_Frame_RadioGroup_F");
    resize(640, 26);
    radgrp = new QGroupBox(this);
    vcl::tag(radgrp, "TRadioGroup", "radgrp");
    QFont items(QStringLiteral("Segoe UI"));
    items.setPointSize(10);   // the 13-pixel item font of the design
    QFont header = items;
    header.setBold(true);
    radgrp->setFont(header);
    radgrp->setGeometry(rect());
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    // A click is the user's; selecting from code tells nobody.
    connect(group_, &QButtonGroup::idClicked, this, [this](int) { radgrpClick(); });
}

void TPara_Field_Frame_RadioGroup_F::resizeEvent(QResizeEvent* e)
{
    TPara_Field_Frame_Base_F::resizeEvent(e);
    radgrp->setGeometry(rect());
    Place_Items();
}

void TPara_Field_Frame_RadioGroup_F::Place_Items()
{
    const int h = Item_Height * nLines;
    for (size_t i = 0; i < Items.size(); ++i)
        Items[i]->setGeometry(8, 16 + h * int(i), std::max(radgrp->width() - 16, 0), h);
}

bool TPara_Field_Frame_RadioGroup_F::Setup_Field(const PARA_FIELD_OBJ& obj)
{
    Take_Record(obj);
    // The group fills the frame; the owner may have sized the frame before it was shown.
    radgrp->setGeometry(rect());
    radgrp->setTitle(q(Item().Get_Field_Caption(Field_Worker())));
    for (QRadioButton* b : Items) delete b;
    Items.clear();
    QFont plain = radgrp->font();
    plain.setBold(false);
    size_t longest = 40;
    for (size_t i = 0; i < Item().Item_List.size(); ++i) {
        const std::string text = Item_Text(i);
        longest = std::max(longest, UStr_To_StdStr(text).size());
        auto* b = new QRadioButton(q(text), radgrp);
        b->setFont(plain);
        group_->addButton(b, int(i));
        b->show();
        Items.push_back(b);
    }
    nLines = para_field::Radio_Lines(int(longest), radgrp->font().pointSizeF(), Get_DPI_Scale(), radgrp->width());
    resize(width(), int(Items.size()) * Item_Height * nLines + 20);
    Place_Items();
    Show_Field_Value();
    return true;
}

int TPara_Field_Frame_RadioGroup_F::Item_Index() const { return group_->checkedId(); }

void TPara_Field_Frame_RadioGroup_F::Set_Item_Index(int index)
{
    if (index >= 0 && size_t(index) < Items.size()) {
        Items[size_t(index)]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; none is chosen only with it off.
    group_->setExclusive(false);
    for (QRadioButton* b : Items) b->setChecked(false);
    group_->setExclusive(true);
}

bool TPara_Field_Frame_RadioGroup_F::Show_Field_Value()
{
    uint32_t value = 0;
    if (!Read_Field(value)) {
        Set_Item_Index(-1);
        return true;
    }
    // A value that matches no entry shows none: a button left from an earlier value
    // would be taken for the parameter's.
    int shown = -1;
    const auto& list = Item().Item_List;
    for (size_t i = 0; i < list.size(); ++i)
        if (uint32_t(list[i]) == value) {
            shown = int(i);
            break;
        }
    Set_Item_Index(shown);
    return true;
}

bool TPara_Field_Frame_RadioGroup_F::Get_Field_Value(int32_t& value)
{
    const int i = Item_Index();
    const auto& list = Item().Item_List;
    // No button chosen (the value held matches none): the field keeps the value held.
    uint32_t held = 0;
    if (i < 0 && !list.empty() && Read_Field(held)) return Place_Number(held, value);
    if (i < 0 || size_t(i) >= list.size()) return Refuse("Field " + Item().name + ": Item index is error!");
    return Place_Number(list[size_t(i)], value);
}

void TPara_Field_Frame_RadioGroup_F::radgrpClick() { Notify_Value_Changed(); }
