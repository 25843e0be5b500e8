// The list frame of a field: a title line and a drop-down list of the field's values,
// the user choosing, never typing. A mask field's values stand in their bit position.
#pragma once
#include "param/TPara_Field_Frame_Base_F.h"

class QComboBox;
class QLabel;

class TPara_Field_Frame_ComboBox_F : public TPara_Field_Frame_Base_F {
    Q_OBJECT
public:
    explicit TPara_Field_Frame_ComboBox_F(QWidget* owner = nullptr);

    void Release_UI() override {}
    bool Setup_Field(const PARA_FIELD_OBJ& obj) override;
    // Selects the first value equal to the field's value; with no match none is selected.
    // A parameter the data set lacks shows no selection and a box.
    bool Show_Field_Value() override;
    // The chosen value placed into the field's bits (without a choice the value the data
    // set holds); false for a value that does not fit the field.
    bool Get_Field_Value(int32_t& value) override;
    void Set_Compact_Look() override;

    // The user chose a value.
    void cmbxItemChange();

    QLabel* stName = nullptr;
    QComboBox* cmbxItem = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};
