// The PR editor's homing page: the homing method P5.004 (digits X, Y, Z), the homing
// settings P5.005 and P5.006, the homing path's word P6.000 (path, ACC, DEC1, DEC2, DLY,
// boot) and the origin P6.001. Showing reads the data set (or first the drive) and stores
// nothing; a user change composes its word from the word held and stores it, and the
// check takes all five values, or none.
#pragma once
#include "Motion/TPrMode_Page_ADSD_F.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class Vcl_Radio_Group;

class TPrMode_Page_Home_F : public TPrMode_Page_Base_F {
    Q_OBJECT
public:
    explicit TPrMode_Page_Home_F(QWidget* owner);

    void UI_Load_Caption();
    void Setup_Homming_Spec();
    // source 0: the values the data set holds; 2: read from the drive into the set first.
    // False with the reason in sPageErrText.
    bool UI_Show_Homming_Values(bool reload, int source);
    bool UI_Check_Homming();
    bool UI_Check_P5_04();
    bool UI_Check_P6_00();
    void ReconsturctP504Y();
    void UI_Show_Single_Buttons();
    // The page's own buttons, for a host without an editor.
    void btnReadHomeClick();
    void bbDownloadClick();
    void Show_Page();

    QFrame *CatePal_Home_P5004 = nullptr, *CatePal_Home_P5005 = nullptr, *CatePal_Home_P6000 = nullptr;
    QComboBox *cbP5_04_X = nullptr, *cbP5_04_Y = nullptr, *cbP5_04_Z = nullptr;
    QLineEdit *edP5_05 = nullptr, *edP5_06 = nullptr, *edP6_01 = nullptr, *edP5_004_Val = nullptr,
              *edP6_000_Val = nullptr;
    QLabel *stP505 = nullptr, *stP506 = nullptr, *stP601 = nullptr;
    QComboBox *cbP6_00_Path = nullptr, *cbP6_00_Acc = nullptr, *cbP6_00_Dec1 = nullptr, *cbP6_00_Dec2 = nullptr,
              *cbP6_00_Dly = nullptr;
    Vcl_Radio_Group* rgP6_00_Boot = nullptr;
    QWidget* palSingle = nullptr;
    QPushButton *btnReadHome = nullptr, *bbDownload = nullptr;

private:
    void cbP5_04_XChange();
    void cbP5_04_YChange();
    void cbP6_00_PathChange();
    void Mark_Unsaved();
    void Apply_X_Rule();
    bool Store(int group, int index, const std::string& text);
    bool bFilling = false;
};
