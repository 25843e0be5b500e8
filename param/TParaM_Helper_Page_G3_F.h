// The setting helper's page of the communication parameters (group 3): the serial port's
// baud rate and bit rate (P3.001), protocol and framing (P3.002), P3.003's two choices,
// the four decimal digits of P3.009 and the fieldbus options of P3.018. The page splits
// the shown value into its lists, radio groups and edits, and puts the value composed from
// them into the window's value edit; the window applies it (update mode 0). Hux drives
// show the second port's digits, the first series not P3.001's bit rate.
#pragma once
#include "param/Helper_Page_G3_Rules.h"
#include "param/TParaM_Helper_Page_Base_F.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class Vcl_Radio_Group;

class TParaM_Helper_Page_G3_F : public TParaM_Helper_Page_Base_F {
    Q_OBJECT
public:
    explicit TParaM_Helper_Page_G3_F(QWidget* owner);
    ~TParaM_Helper_Page_G3_F() override;

    // 1 for P3.001, P3.002, P3.003, P3.009 and P3.018; 2 for any other parameter; -1 when
    // the parameter could not be shown.
    int32_t Show_Para_Page(int32_t station, int32_t group, int32_t index) override;

    // ---- controls ----
    QStackedWidget* pcPages = nullptr;
    QWidget *tsP300 = nullptr, *tsP309 = nullptr, *tsP318 = nullptr;
    QWidget* palP301 = nullptr;
    QLabel *stP301X = nullptr, *stP301Y = nullptr, *stP301Z = nullptr;
    QComboBox *cbP301X = nullptr, *cbP301Y = nullptr, *cbP301Z = nullptr;
    QWidget* palP302 = nullptr;
    QLabel *stP302 = nullptr, *stP302Y = nullptr;
    QComboBox *cbP302 = nullptr, *cbP302Y = nullptr;
    Vcl_Radio_Group* rgP303 = nullptr;
    QWidget* paP309 = nullptr;
    QLineEdit *edP309M = nullptr, *edP309D = nullptr, *edP309T = nullptr, *edP309E = nullptr;
    QLabel *stP309M = nullptr, *stP309D = nullptr, *stP309T = nullptr, *stP309E = nullptr;
    QLabel *stP309MR = nullptr, *stP309DR = nullptr, *stP309TR = nullptr, *stP309ER = nullptr;
    Vcl_Radio_Group *radgrpP318_X = nullptr, *radgrpP318_Y = nullptr, *radgrpP318_Z = nullptr,
                    *radgrpP318_U = nullptr, *radgrpP318_A = nullptr, *radgrpP318_B = nullptr,
                    *radgrpP318_C = nullptr, *radgrpP318_D = nullptr;

private:
    void Build_P300();
    void Build_P309();
    void Build_P318();
    void cbP301XChange();
    void cbP302Change();
    void rgP303Click();
    void edP309MChange();
    void radgrpP318_XClick();
    std::array<QLineEdit*, 4> P309_Edits() const { return {edP309M, edP309D, edP309T, edP309E}; }

    // The value the page was shown with; every composition starts from it.
    uint32_t nShown = 0;
    helper_g3::Drive_Kind oKind;
};
