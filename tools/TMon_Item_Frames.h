// The rows of the status monitor's selection page: a plain monitor item (a tick box), a
// mapping item (which parameters feed the high and the low word of a mapping parameter)
// and a status item (which monitor variable a status register shows). The window drives
// all three through the one row interface.
#pragma once
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class CMONINF;
class QCheckBox;
class QComboBox;
class QLabel;

class TMon_Item_Frame : public QWidget {
    Q_OBJECT
public:
    explicit TMon_Item_Frame(QWidget* parent);
    // Binds the row to its position among the rows of its kind and to the model.
    virtual bool Setup_Item(int position, CMONINF* model) = 0;
    bool Is_Selected() const;
    void Set_Selected(bool on);
    virtual bool Set_Value(int32_t word) = 0;
    // The row's word; the mapping row raises platform::app_error on an unusable entry,
    // the status row reports to the message pane and gives false.
    virtual bool Get_Value(int32_t& word) = 0;
    void Set_Item_Caption(const std::string& text);
    std::string Get_Item_Caption() const;
    void Set_Colour(const QColor& c);

    QCheckBox* ckbSel = nullptr;

protected:
    int nPosition = 0;
    CMONINF* pMonInf = nullptr;
};

class TMon_Normal_Item_Frame : public TMon_Item_Frame {
    Q_OBJECT
public:
    explicit TMon_Normal_Item_Frame(QWidget* parent);
    bool Setup_Item(int position, CMONINF* model) override;
    bool Set_Value(int32_t) override { return true; }
    bool Get_Value(int32_t&) override { return true; }
};

class TMon_MapPara_Item_Frame : public TMon_Item_Frame {
    Q_OBJECT
public:
    explicit TMon_MapPara_Item_Frame(QWidget* parent);
    bool Setup_Item(int position, CMONINF* model) override;
    bool Set_Value(int32_t word) override;
    bool Get_Value(int32_t& word) override;
    void Fill_Group_Lists();
    // The group chooser of one word changed (raises "Out of the group range!").
    void cmbGID_HChange(bool high);
    void cmbPID_HDropDown(bool high);
    void Update_32Bit_Mark();
    // The hint of a chooser of one word: the description of the parameter it names.
    std::string Word_Hint(bool high) const;

    QLabel *stCap_H = nullptr, *stCap_L = nullptr, *stDot_H = nullptr, *stDot_L = nullptr;
    QComboBox *cmbGID_H = nullptr, *cmbPID_H = nullptr, *cmbGID_L = nullptr, *cmbPID_L = nullptr;
    QCheckBox* ckb32Bit = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Fill_Index_List(bool high);
};

class TMon_MonPara_Item_Frame : public TMon_Item_Frame {
    Q_OBJECT
public:
    explicit TMon_MonPara_Item_Frame(QWidget* parent);
    bool Setup_Item(int position, CMONINF* model) override;
    bool Set_Value(int32_t code) override;
    bool Get_Value(int32_t& code) override;
    void Fill_MonItem_List(const std::vector<std::string>& texts);

    QComboBox* cbxMonIteList = nullptr;
};
