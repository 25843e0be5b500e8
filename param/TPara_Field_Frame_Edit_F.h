// The edit frame of a field: a title line, an edit box for the number, the unit and the
// range. The field named "ALL" stands for the whole parameter: its title, unit and range
// are the parameter's own, and its text is the parameter's value text.
#pragma once
#include "app/IniCfg_Caption.h"
#include "param/TPara_Field_Frame_Base_F.h"

class QLabel;
class QLineEdit;

class TPara_Field_Frame_Edit_F : public TPara_Field_Frame_Base_F, public Caption_Self_Update {
    Q_OBJECT
public:
    explicit TPara_Field_Frame_Edit_F(QWidget* owner = nullptr);

    bool Setup_Field(const PARA_FIELD_OBJ& obj) override;
    bool Show_Field_Value() override;
    // The trimmed text as a number (decimal, or hexadecimal after "0x" as the frame shows
    // it), placed into the field's bits; refused outside the bits or the field's range.
    bool Get_Field_Value(int32_t& value) override;
    void Update_Captions() override;
    // The caption loader's hook: the frame's texts come from the field worker.
    void Update_Texts() override { Update_Captions(); }

    // A key released in the edit box (the user typing).
    void Edit1KeyUp(int key);

    // The numbers an edit takes: decimal from -2^31 to 2^32 - 1, or up to eight hex digits
    // after "0x" (or "$"), read as the unsigned 32-bit pattern; leading and trailing blanks
    // are trimmed. False for anything else.
    static bool Text_To_Number(const std::string& text, int64_t& number);

    QLabel* stName = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* stUnit = nullptr;
    QLabel* stRange = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};
