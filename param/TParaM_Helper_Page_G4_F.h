// The setting helper's page for group 4, the diagnosis parameters: the alarms named by
// P4.000 to P4.004, the jog command of P4.005, the bits of the digital inputs, keypad
// and digital outputs (P4.007 to P4.009) under their names, and the choices of P4.010.
//
// The page reads nothing from the drive and writes nothing: where a value can be chosen it
// leaves its text in the window's value edit and the window applies it. The rules live in
// param/Helper_Page_G4_Rules.
#pragma once
#include "param/Helper_Page_G4_Rules.h"
#include "param/TParaM_Helper_Page_Base_F.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class Vcl_Radio_Group;

class TParaM_Helper_Page_G4_F : public TParaM_Helper_Page_Base_F {
    Q_OBJECT
public:
    explicit TParaM_Helper_Page_G4_F(QWidget* owner);
    ~TParaM_Helper_Page_G4_F() override;

    // 1 shown, 2 not served, -1 when the showing failed (an alarm whose "HEX" value gives
    // no code).
    int32_t Show_Para_Page(int32_t station, int32_t group, int32_t index) override;

    // The default column width of the bit grid.
    static constexpr int DIO_Column_Width = 35;

    // ---- controls ----
    QStackedWidget* pcPages = nullptr;
    QWidget *tsP400 = nullptr, *tsP405 = nullptr, *tsP406 = nullptr, *tsP410 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel *stP400L = nullptr, *stP400H = nullptr;
    QComboBox *cbP400L = nullptr, *cbP400H = nullptr;
    Vcl_Radio_Group* rgP405 = nullptr;
    QLineEdit* edP405 = nullptr;
    QTableWidget* sgDIO = nullptr;
    QLabel* lbP407_Memo = nullptr;
    Vcl_Radio_Group* rgP410 = nullptr;
    QLabel* stP410 = nullptr;
    QPushButton* bbP410 = nullptr;

private:
    bool Show_Alarms();
    void Show_Bit_Row(helper_g4::Served served);

    void rgP405Click();
    void edP405Change();
    void rgP410Click();
    void bbP410Click();

    helper_g4::Served nServed = helper_g4::Served::None;
};
