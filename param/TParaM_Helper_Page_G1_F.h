// The setting helper's page for group 1 (basic settings and the electronic gear). Packed
// parameters show each hexadecimal digit in its own radio group, buttons or list and are
// composed back into the window's value edit on every change (param/Helper_Page_G1_Rules
// holds the splits and compositions). The gear sheet edits P1.044, P1.045 and P2.060 to
// P2.062 together and applies them itself when the window asks (update mode 1): the whole
// set is checked first, then written in that order through the data layer, so a refused
// text writes nothing.
//
// The page reads only the data set; only the gear set's "Write To Servo" reaches the
// drive.
#pragma once
#include "param/TParaM_Helper_Page_Base_F.h"

#include <array>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class Vcl_Radio_Group;

class TParaM_Helper_Page_G1_F : public TParaM_Helper_Page_Base_F {
    Q_OBJECT
public:
    explicit TParaM_Helper_Page_G1_F(QWidget* owner);
    ~TParaM_Helper_Page_G1_F() override;

    // 1 shown, 2 a parameter the page does not serve, -1 when showing failed.
    int32_t Show_Para_Page(int32_t station, int32_t group, int32_t index) override;
    // Checks the five gear texts whole, then sets P1.044, P1.045 and the writable ones of
    // P2.060 to P2.062 at the station (and writes them with `write`); false with the
    // reason in sErrText, nothing written when a check fails.
    bool Update_Gear_Values(int32_t station, DEVICE_APP* device, bool write) override;

    // ---- handlers ----
    void rbP100X_1Click();
    void imgP100X1Click(int picture);   // 1 to 6
    void cmbP100YChange();
    void rgP100UClick();
    void cbP101XChange();
    void rgP102XClick();
    void rgP103XClick();
    void rgP132YClick();
    void edP145Change();
    void rgP148XClick();
    void rgP174XClick();
    void cmbP174UChange();

    // ---- controls ----
    QStackedWidget* pcPages = nullptr;
    QWidget *tsNone = nullptr, *tsP100 = nullptr, *tsP101 = nullptr, *tsP102 = nullptr, *tsP103 = nullptr,
            *tsP132 = nullptr, *tsP144 = nullptr, *tsP148 = nullptr, *tsP174 = nullptr;
    QLabel* sstDes = nullptr;

    std::array<QRadioButton*, 6> rbP100X{};   // rbP100X_1 .. rbP100X_6
    std::array<QLabel*, 6> imgP100X{};        // imgP100X1 .. imgP100X6
    Vcl_Radio_Group* rgP100Y = nullptr;
    QComboBox* cmbP100Y = nullptr;
    QLabel* stP100_Y_2 = nullptr;
    Vcl_Radio_Group* rgP100U = nullptr;

    QComboBox* cbP101X = nullptr;
    QRadioButton *rbP101Z_0 = nullptr, *rbP101Z_1 = nullptr;
    Vcl_Radio_Group* rgP101U = nullptr;

    Vcl_Radio_Group *rgP102X = nullptr, *rgP102Y = nullptr;
    Vcl_Radio_Group *rgP103X = nullptr, *rgP103Y = nullptr;
    Vcl_Radio_Group *rgP132X = nullptr, *rgP132Y = nullptr, *rgP132Y_Bit6 = nullptr;
    Vcl_Radio_Group *rgP148X = nullptr, *rgP148Y = nullptr;
    Vcl_Radio_Group *rgP174X = nullptr, *rgP174Y = nullptr, *rgP174Z = nullptr;
    QGroupBox* gbP174U = nullptr;
    QComboBox* cmbP174U = nullptr;

    // The gear edits in the order P1.044, P1.045, P2.060, P2.061, P2.062, each in its panel.
    QLineEdit *edP144 = nullptr, *edP145 = nullptr, *edP260 = nullptr, *edP261 = nullptr, *edP262 = nullptr;
    QWidget *palP144 = nullptr, *palP145 = nullptr, *palP260 = nullptr, *palP261 = nullptr, *palP262 = nullptr;
    QLabel *stValG1 = nullptr, *stValG2 = nullptr, *stValG3 = nullptr, *stValG4 = nullptr;
    QLabel *stM_260 = nullptr, *stM_261 = nullptr, *stM_262 = nullptr;

    // The value the page was shown with: every composition starts from it.
    uint32_t nShown = 0;

private:
    void Build_P100();
    void Build_P101();
    void Build_Digit_Sheets();
    void Build_P144();
    void Show_P100();
    void Show_P101();
    void Show_Gear();
    void Compose_P100();
    void Compose_P101();
    void Check_Gear_Edits(bool report);
    int32_t Series() const;
    std::array<QLineEdit*, 5> Gear_Edits() const { return {edP144, edP145, edP260, edP261, edP262}; }
};
