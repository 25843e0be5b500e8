// The common base of the field editor frames: one frame shows and edits one field of one
// drive parameter (an edit box, a list, a check-box group, a radio group or a status
// grid), as its CPARA_FIELD_ITEM describes it. A frame reads the field's value from the
// device's parameter data set and never writes it; when the user changes the field, it
// tells its owners (the Parameter Helper window as view, the field container), which ask
// every frame for its part and compose the parameter's value from the value the data set
// holds (para_field::Compose). Frames notify on the user's actions only, never while
// they merely show a value.
//
// Owners create a frame, name it, place it and set its width, then call Setup_Field with
// a filled PARA_FIELD_OBJ; later Show_Field_Value, Get_Field_Value, Set_Highlight and
// Set_Compact_Look as their layout needs; Release_UI before they free it. An owner holds
// the data-set guard around the calls that read the set (setup and show).
#pragma once
#include "param/CPARA_FIELD.h"

#include <QColor>
#include <QWidget>

class QLabel;

#include <cstdint>
#include <string>

class CPARA_FIELD_WORKER;

class TPara_Field_Frame_Base_F : public QWidget {
    Q_OBJECT
public:
    // The frame's look before an owner places it: 443 x 83 in the inactive-caption colour.
    explicit TPara_Field_Frame_Base_F(QWidget* owner = nullptr);
    ~TPara_Field_Frame_Base_F() override;

    // Frees what the frame made at run time; the owner calls it before freeing the frame.
    virtual void Release_UI() {}
    // Takes the record (its own copy of the field), builds the frame's contents and shows
    // the current value. A failure to build raises platform::app_error for the owner.
    virtual bool Setup_Field(const PARA_FIELD_OBJ& obj);
    // Shows the field's current value from the device's data set.
    virtual bool Show_Field_Value() { return false; }
    // The background for the frame's position in a stack: 1 the light 3-D colour, 2 the
    // inactive-caption colour, any other the button face.
    virtual void Set_Highlight(int kind);
    // The field's part of the parameter word, in the field's bits. False when the user's
    // input cannot be used (no choice, no number, outside the field's bits or range); the
    // reason, naming the field, is then Get_Input_Error().
    virtual bool Get_Field_Value(int32_t& value);
    // The narrower look of a Parameter Helper window inside a setting page.
    virtual void Set_Compact_Look() {}
    // Fills the title, unit and range texts.
    virtual void Update_Captions() {}

    // The bits of the parameter word the frame edits (para_field::Edit_Mask of its field;
    // none for a frame that only shows): an owner replaces exactly these bits of the held
    // value by the frame's part.
    virtual uint32_t Edit_Mask() const;

    // A component name must be unique among the components of one owner; a second one of
    // the same name is refused with an exception, as the original platform refuses it.
    static void Check_Unique_Name(const QWidget* owner, const QString& name);

    const PARA_FIELD_OBJ& Get_Field_Obj() const { return ParaField_Obj; }
    const std::string& Get_Input_Error() const { return strInput_Error; }

    // The colours of Set_Highlight, as the original platform's system colours show.
    static constexpr QRgb cl3DLight = 0xE3E3E3;
    static constexpr QRgb clGradientInactiveCaption = 0xD7E4F2;
    static constexpr QRgb clBtnFace = 0xF0F0F0;

protected:
    // The title line of the edit and list frames, "stName": at the top, 22 pixels high,
    // sunken, bold 13-pixel "Segoe UI", as wide as the frame.
    QLabel* Make_Title_Line();
    // Keeps the record, the field through CPARA_FIELD_ITEM::Copy.
    void Take_Record(const PARA_FIELD_OBJ& obj);
    const CPARA_FIELD_ITEM& Item() const { return ParaField_Obj.Field_Item; }
    bool Is_Whole_Value() const { return ParaField_Obj.Field_Item.name == "ALL"; }
    // The device's field worker (null without a device or when it cannot be made).
    CPARA_FIELD_WORKER* Field_Worker() const;
    // "  " + the field caption (the whole-value title for the "ALL" field is apart).
    std::string Field_Caption() const;
    // "  " + station id text + " " + description of the parameter.
    std::string Whole_Value_Title() const;
    // The item text of a position of the field's value list.
    std::string Item_Text(size_t position) const;
    // The parameter's value as the data set holds it (low 32 bits); false when the data
    // set lacks the parameter.
    bool Read_Word(uint32_t& word) const;
    // The field's value out of that word (para_field::Take).
    bool Read_Field(uint32_t& value) const;
    // A number chosen or typed for the field, as its part in position; false with the
    // reason kept for Get_Input_Error.
    bool Place_Number(int64_t number, int32_t& value);
    bool Refuse(const std::string& why);
    // The user changed the field: the view's Update_Value, then the container's.
    void Notify_Value_Changed();
    // A control of the frame got the focus: the view's Notify_Focus.
    void Notify_Focus();
    // Shows a failure box; while this thread holds the data set through a guard the box
    // waits until the handler has let go of it (a box runs an event loop).
    void Show_Failure(const std::string& text);
    // Frames whose entry is reported as a whole (the edit and the combo box) call it: the
    // focus moving into the frame from outside notifies the view.
    void Watch_Frame_Enter();

    PARA_FIELD_OBJ ParaField_Obj;
    std::string strInput_Error;

private:
    QMetaObject::Connection Enter_Watch;
};
