// The mapping-parameter page: a mapping parameter's 32-bit value names two parameters,
// the high word's (group in bits 31..24, index in 23..16) and the low word's (group in
// 15..8, index in 7..0). The page shows the four numbers in editable lists, with the
// description of each named parameter, and composes the value from them; it never
// writes to the data set or the drive.
//
// One page exists for the whole run (an auto-created form). The Parameter Helper window
// docks it into its special-page sheet and sets it up; before that window frees its
// frames or itself it calls Hand_Back, so the page is not freed with it.
#pragma once
#include "param/CPARA_FIELD.h"

#include <QPointer>
#include <QWidget>

class DEVICE_MODULE;
class QComboBox;
class QLabel;
class QTabWidget;

class TPara_Field_UI_SP_Page_F : public QWidget {
    Q_OBJECT
public:
    explicit TPara_Field_UI_SP_Page_F(QWidget* owner = nullptr);
    ~TPara_Field_UI_SP_Page_F() override;

    // Shows mapping parameter group.index of the axis and keeps the record, whose view is
    // told of the user's changes. False when the data set lacks the parameter (or its
    // unit); nothing is reported.
    bool Setup_SP_Page(DEVICE_MODULE* device, int axis, int gid, int pid, const PARA_FIELD_OBJ& obj);
    // The value the four lists describe; false when one does not hold a number from 0 to
    // 255 (a number beyond a byte would carry into its neighbour).
    virtual bool Get_SP_Value(int32_t& value);
    // Takes the page out of the window it was docked into: no parent, hidden, and the
    // record's owners and device forgotten.
    void Hand_Back();

    // The lists' change handlers (the user typing or choosing).
    void cbItems3Change();
    void cbItems4Change();
    void cbItems5Change();
    void cbItems6Change();
    // Refreshes the descriptions of the two named parameters.
    void Show_Item_Desc();

    const PARA_FIELD_OBJ& Get_Field_Obj() const { return ParaField_Obj; }
    DEVICE_MODULE* Get_Device() const { return pDevice; }

    QTabWidget* PageControl1 = nullptr;
    QWidget* tabMapPar = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* stParaName = nullptr;
    QWidget* palHigh = nullptr;
    QLabel* stP025High = nullptr;
    QComboBox* cbItems3 = nullptr;
    QComboBox* cbItems4 = nullptr;
    QLabel* stHigh = nullptr;
    QWidget* palLow = nullptr;
    QLabel* stP025Low = nullptr;
    QComboBox* cbItems5 = nullptr;
    QComboBox* cbItems6 = nullptr;
    QLabel* stLow = nullptr;

private:
    // Fills an index list for the group its group list names; false when the text is no
    // group of the unit (the index list stays empty).
    bool Fill_Index_List(QComboBox* group_box, QComboBox* index_box);
    void Value_Changed();

    PARA_FIELD_OBJ ParaField_Obj;
    DEVICE_MODULE* pDevice = nullptr;
    int nAxis = 0;
    int nGID = 0;
    int nPID = 0;
    // Set while the page fills its lists: showing is no change of the user's.
    bool bUpdating = false;
};

// The page of the run; null once it is freed.
extern QPointer<TPara_Field_UI_SP_Page_F> Para_Field_UI_SP_Page_F;
