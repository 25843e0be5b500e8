// The pages of the PR editor's setting tabs. TPrMode_Page_Base_F gives a page the objects
// it works on: the editor (or none, when another window hosts the page), the device, and
// the station it edits. A page reaches the data set only through the device, under the
// data-set guard, so it never keeps a pointer into a set a whole read may rebuild.
//
// TPrMode_Page_ADSD_F edits the three 16-entry tables the paths refer to: the
// acceleration/deceleration times P5.020-P5.035, the delay times P5.040-P5.055 and the
// target speeds P5.060-P5.075, one row each (made at run time, trunc(display scale x 22)
// pixels high).
#pragma once
#include <QWidget>

#include <array>
#include <string>

class DEVICE_APP;
class QFrame;
class QLabel;
class QLineEdit;
class TPrMode_F;

class TPrMode_Page_Base_F : public QWidget {
    Q_OBJECT
public:
    explicit TPrMode_Page_Base_F(QWidget* owner);
    void Set_Owner(TPrMode_F* editor, DEVICE_APP* device);
    // With an editor: its station. Always true.
    bool Load_Owner_Data();
    void Set_Station(int station) { nAxisSta = station; }
    void Set_Unsaved(int area, bool flag);

    TPrMode_F* pPrEditor = nullptr;
    DEVICE_APP* pDevice = nullptr;
    int nAxisSta = 0;
    std::string sPageErrText;
};

class TPrMode_Page_ADSD_F : public TPrMode_Page_Base_F {
    Q_OBJECT
public:
    static constexpr int ROWS = 16;
    explicit TPrMode_Page_ADSD_F(QWidget* owner);

    bool Init_VCL();
    void Load_Captions();
    bool UI_Show_ADSD();
    void UI_Fresh_ADSD_Caption();
    // Takes all 48 texts into the data set, or none: false with the reason in the shared
    // last-error text.
    bool UI_Check_Input_ADSD();
    int Row_Height() const { return nRowHeight; }

    // One row of a table.
    struct ADDS_VCL {
        QWidget* panel = nullptr;
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
        QLabel* info = nullptr;
    };
    QFrame *CategoryPanel1 = nullptr, *CategoryPanel2 = nullptr, *CategoryPanel4 = nullptr;
    // Tables 0 (acceleration/deceleration), 1 (delay), 2 (speed).
    std::array<std::array<ADDS_VCL, ROWS>, 3> Rows;

    // The first parameter index of table t.
    static int First_Index(int table) { return table == 0 ? 20 : table == 1 ? 40 : 60; }

private:
    void Changed(int table);
    int nRowHeight = 22;
    bool bFilling = false;
};
