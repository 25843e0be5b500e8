// The setting helper's page of group 5: the analogue-command sources of P5.003, the homing
// method of P5.004, P5.015, the capture (P5.039) and compare (P5.059) options, the E-cam
// engaging of P5.088, the password text of P5.093 to P5.096 and the PR paths of P5.098 and
// P5.099. The page splits the shown value into its lists, radio groups, check boxes and
// edits; a change of a control composes the whole value into the window's value edit,
// which the window applies (update mode 0). Filling the controls composes nothing.
#pragma once
#include "param/Helper_Page_G5_Rules.h"
#include "param/TParaM_Helper_Page_Base_F.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabWidget;
class Vcl_Radio_Group;

class TParaM_Helper_Page_G5_F : public TParaM_Helper_Page_Base_F {
    Q_OBJECT
public:
    explicit TParaM_Helper_Page_G5_F(QWidget* owner);
    ~TParaM_Helper_Page_G5_F() override;

    // 1 for P5.003, P5.004, P5.015, P5.039, P5.059, P5.088, P5.093 to P5.096, P5.098 and
    // P5.099; 2 for any other parameter; -1 when it could not be shown.
    int32_t Show_Para_Page(int32_t station, int32_t group, int32_t index) override;

    // ---- controls ----
    QStackedWidget* pcPages = nullptr;
    QWidget *tsP503 = nullptr, *tsP504 = nullptr, *tsP515 = nullptr, *tsP539 = nullptr, *tsP559 = nullptr,
            *tsP588 = nullptr, *tsP593 = nullptr, *tsP598 = nullptr;
    // P5.003, digits X to D.
    std::array<QComboBox*, 8> cbP503{};
    QComboBox *cbP503X = nullptr, *cbP503Y = nullptr, *cbP503Z = nullptr, *cbP503W = nullptr, *cbP503A = nullptr,
              *cbP503B = nullptr, *cbP503C = nullptr, *cbP503D = nullptr;
    // P5.004.
    QComboBox *cbP5_04_X = nullptr, *cbP5_04_Y = nullptr, *cbP5_04_Z = nullptr;
    // P5.015.
    Vcl_Radio_Group *rgP515X = nullptr, *rgP515Y = nullptr;
    // P5.039.
    QGroupBox* gbP539X = nullptr;
    QCheckBox *cbP539X0 = nullptr, *cbP539X1 = nullptr, *cbP539X2 = nullptr, *cbP539X3 = nullptr;
    QLineEdit* edP576 = nullptr;
    Vcl_Radio_Group *rgP539Y = nullptr, *rgP539Z = nullptr;
    QLabel *stP539U = nullptr, *stP539UR = nullptr;
    QLineEdit* edP539U = nullptr;
    // P5.059.
    QGroupBox* gbP559X = nullptr;
    QCheckBox *cbP559X0 = nullptr, *cbP559X1 = nullptr, *cbP559X2 = nullptr, *cbP559X3 = nullptr;
    Vcl_Radio_Group *rgP559Y = nullptr, *rgP559Z = nullptr;
    QGroupBox* gbP559U = nullptr;
    QCheckBox* cbP559U1 = nullptr;
    QLabel *stP559CBA = nullptr, *stP559CBAR = nullptr;
    QLineEdit* edP559CBA = nullptr;
    // P5.088.
    QTabWidget* pcP588 = nullptr;
    QWidget *tsP588XY = nullptr, *tsP588ZU = nullptr;
    Vcl_Radio_Group *gbP588_Y = nullptr, *gbP588_X0 = nullptr, *gbP588_X1 = nullptr, *gbP588_X2 = nullptr,
                    *gbP588_Z = nullptr, *rgP588_U2 = nullptr;
    QGroupBox *gbP588_U_2 = nullptr, *gbP588_U = nullptr;
    QCheckBox *cbP588_U_0 = nullptr, *cbP588_U_1 = nullptr, *cbP588_U_8 = nullptr, *cbP588_U_2 = nullptr;
    QLineEdit *edP589 = nullptr, *edP592V = nullptr;
    QComboBox* cbP588_BA = nullptr;
    // P5.093 to P5.096.
    QLabel* stP593 = nullptr;
    // P5.098 and P5.099, digits X to U.
    QWidget *palP598 = nullptr, *palP599 = nullptr;
    QComboBox *cbP5_98_X = nullptr, *cbP5_98_Y = nullptr, *cbP5_98_Z = nullptr, *cbP5_98_U = nullptr;
    QComboBox *cbP5_99_X = nullptr, *cbP5_99_Y = nullptr, *cbP5_99_Z = nullptr, *cbP5_99_U = nullptr;

private:
    void Build_P503();
    void Build_P504();
    void Build_P515();
    void Build_P539();
    void Build_P559();
    void Build_P588();
    void Build_P593();
    void Build_P598();

    void Show_P503(uint32_t v);
    void Show_P504(uint32_t v);
    void Show_P539(uint32_t v);
    void Show_P559(uint32_t v);
    void Show_P588(uint32_t v);
    void Show_P598(uint32_t v);

    void cbP503XChange();
    void cbP5_04_XChange();
    void rgP515XClick();
    void cbP539X0Click();
    void cbP559X1Click();
    void gbP588_YClick();
    void cbP5_98_XChange();
    void cbP5_99_XChange();

    // Whether the handlers may compose: not while the page fills its controls, only for
    // the parameter shown.
    bool Composing_For(int32_t index) const;
    helper_g5::P588_Controls P588_State() const;
    void Set_P588_State(const helper_g5::P588_Controls& c, const helper_g5::P588_Enabled& e);

    // The value the page was shown with; every composition starts from it.
    uint32_t nShown = 0;
    // P5.059's shown U is above 1 and its box has not been changed since.
    bool bP559U_Kept = false;
    // Items of P5.088's PR path list.
    int nP588_BA_Items = 1;
    // Set while P5.088's handler puts the enabling rules on its own controls.
    bool bP588_Busy = false;
};
