// The PR editor's "Global" page: the electronic gear ratio P1.044/P1.045, the software
// limits P5.008/P5.009 with their "Enable" boxes, the six events of P5.003 and the event
// paths of P5.098/P5.099. Showing reads the data set and stores nothing; the check
// composes each word from the word held (a list without a selection keeps its bits) and
// takes all seven values into the data set, or none.
#pragma once
#include "Motion/TPrMode_Page_ADSD_F.h"

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

class TPrMode_Page_Global_F : public TPrMode_Page_Base_F {
    Q_OBJECT
public:
    explicit TPrMode_Page_Global_F(QWidget* owner);

    void Load_Captions();
    int UI_Show_Global();
    // False with the reason in the shared last-error text; nothing is stored then.
    bool UI_Check_Global();
    bool Set_Gear_Text(int64_t numerator, int64_t denominator);

    QFrame *CatePal_Glb_Gear = nullptr, *CatePal_Glb_P5003 = nullptr, *CategoryPanel3 = nullptr,
           *CatePal_Glb_Event = nullptr;
    QLineEdit *edP1_44 = nullptr, *edP1_45 = nullptr, *edP5_08 = nullptr, *edP5_09 = nullptr;
    QLabel *stP144 = nullptr, *stP145 = nullptr, *stP508 = nullptr, *stP509 = nullptr;
    QCheckBox *ckP5_08 = nullptr, *ckP5_09 = nullptr;
    // PL, NL, SPL, SNL, OVF, STP.
    std::array<QComboBox*, 6> cbP5_03{};
    // X, Y, Z, U of P5.098 and of P5.099.
    std::array<QComboBox*, 4> cbP5_98{}, cbP5_99{};

private:
    void Changed(int button);
    void ckClick(QCheckBox* box, QLineEdit* edit, const char* text);
    bool bFilling = false;
};
