// The status frame of a field: a read-only grid with one row per listed bit of the
// field's value, a lamp picture (on or off) and the bit's text. It only shows: its part
// of a composed value edits no bit, so the bits it lists keep the value the data set holds.
#pragma once
#include "param/TPara_Field_Frame_Base_F.h"

class QTableWidget;

class TPara_Field_UI_Frame_Stauts_F : public TPara_Field_Frame_Base_F {
    Q_OBJECT
public:
    explicit TPara_Field_UI_Frame_Stauts_F(QWidget* owner = nullptr);

    // Frees the two lamp pictures that every status frame shares; the next show of any
    // status frame makes them again.
    void Release_UI() override;
    bool Setup_Field(const PARA_FIELD_OBJ& obj) override;
    // Writes "1" or "0" into column 1 for each listed bit; a parameter the data set lacks
    // leaves the grid as it is.
    bool Show_Field_Value() override;
    // Succeeds with no bits: the frame edits nothing.
    bool Get_Field_Value(int32_t& value) override;
    uint32_t Edit_Mask() const override { return 0; }

    // The lamp pictures: 66 (on) and 67 (off) of the main window's menu list.
    static constexpr int On_Picture = 66;
    static constexpr int Off_Picture = 67;
    // Whether the shared pictures exist now.
    static bool Pictures_Made();

    QTableWidget* strgItem = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
};
