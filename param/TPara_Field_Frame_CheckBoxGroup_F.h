// The check-box frame of a field: a group box with one check box per listed bit. Each
// entry of the field's value list is a bit number counted from the field's BitS; the
// boxes are made at set-up and named "ParaF_<group>_<index>_<field>_Bit<entry>".
#pragma once
#include "param/TPara_Field_Frame_Base_F.h"

#include <vector>

class QCheckBox;
class QGroupBox;

class TPara_Field_Frame_CheckBoxGroup_F : public TPara_Field_Frame_Base_F {
    Q_OBJECT
public:
    explicit TPara_Field_Frame_CheckBoxGroup_F(QWidget* owner = nullptr);
    ~TPara_Field_Frame_CheckBoxGroup_F() override;

    // Frees the check boxes of the last set-up.
    void Release_UI() override;
    // Makes one check box per entry (dropping those of an earlier set-up); two entries of
    // one name are refused as two components of one name are.
    bool Setup_Field(const PARA_FIELD_OBJ& obj) override;
    // Checks each box by its bit of the held value; a box whose bit cannot be read stays.
    bool Show_Field_Value() override;
    // The checked boxes' bits; a checked box whose bit lies outside the word is refused.
    bool Get_Field_Value(int32_t& value) override;

    // The bit of the word that the box at a position stands for (may lie outside 0..31).
    int64_t Bit_Of(size_t position) const;

    QGroupBox* grbxItem = nullptr;
    std::vector<QCheckBox*> CheckBox_List;

protected:
    void resizeEvent(QResizeEvent* e) override;
};
