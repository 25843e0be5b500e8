// The radio-group frame of a field: one radio button per value of the field's list, in
// a group box titled with the field caption. Its height follows the longest value text
// (para_field::Radio_Lines), so long texts get room to wrap.
#pragma once
#include "param/TPara_Field_Frame_Base_F.h"

#include <vector>

class QButtonGroup;
class QGroupBox;
class QRadioButton;

class TPara_Field_Frame_RadioGroup_F : public TPara_Field_Frame_Base_F {
    Q_OBJECT
public:
    explicit TPara_Field_Frame_RadioGroup_F(QWidget* owner = nullptr);

    bool Setup_Field(const PARA_FIELD_OBJ& obj) override;
    // Selects the first value equal to the field's value (no match: none is selected);
    // a parameter the data set lacks shows no selection.
    bool Show_Field_Value() override;
    // The chosen value placed into the field's bits (a mask field's values by its mask);
    // without a choice the value the data set holds.
    bool Get_Field_Value(int32_t& value) override;

    // The group's selection as a radio group keeps it: -1 for none.
    int Item_Index() const;
    void Set_Item_Index(int index);
    // The user chose a value.
    void radgrpClick();

    // Lines per item of the last set-up.
    int nLines = 1;
    QGroupBox* radgrp = nullptr;
    std::vector<QRadioButton*> Items;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Place_Items();
    QButtonGroup* group_ = nullptr;
};
