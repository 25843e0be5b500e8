// The electronic-gear setting page: the four numerators P1.044, P2.060, P2.061, P2.062
// over the common denominator P1.045, each gear's ratio N/M tested against the model's
// limits, the digital inputs that carry GNUM0 and GNUM1 (which choose the active
// numerator) with their contact types, and a calculator that proposes the five values
// from the position units wanted per motor revolution (kept hidden, as the form has it).
//
// A ratio that cannot be computed (an empty edit, a denominator of 0) shows its reason in
// the ratio label; no box interrupts the typing. The arithmetic and texts are in
// param/Gear_Ratio_Rules.
#pragma once
#include "param/TPara_Wizard_Base_F.h"

#include <QList>

#include <array>
#include <cstdint>
#include <vector>

class DEVICE_APP;
class DiagramImage;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TGearRatio_F : public TPara_Wizard_Base_F {
    Q_OBJECT
public:
    explicit TGearRatio_F(QWidget* owner);
    TGearRatio_F(QWidget* owner, DEVICE_APP* device);
    ~TGearRatio_F() override;

    Q_INVOKABLE void FormActivate() override;
    void ShowParaData() override;
    void UI_Enable_Controls(bool enable, QWidget* keep) override;
    // Exactly one of the three frames: the denominator's, the GNUM box's or the
    // numerators' (every other group box).
    void UI_Highlight_GroupBox(QWidget* group_box) override;

    void Fill_Numerator_List();
    void Show_Denominator_Copies();
    void Show_Gear_Ratios();
    void Fill_GNUM_DI_Lists();
    void Show_GNUM_DI_State();
    // Writes both GNUM choices to the drive; false when it stopped on a failure.
    bool Write_GNUM_DI();
    // Clears the function from every input on the drive; with `refresh` the lists follow.
    bool Clear_GNUM(int which, bool refresh);
    void PageControl1Change();
    void cmbNumeratorChange();
    void cmbGNUMDIChange(int which);
    void btnCalcClick();
    void btnWriteSelectedItemClick();
    void btnWriteAllItemClick();
    void btnReadAllClick();

    // ---- components (named as the form names them) ----
    QWidget* Panel1 = nullptr;
    QLabel* lbTitle = nullptr;
    QPushButton* btnWriteSelectedItem = nullptr;
    QPushButton* btnWriteAllItem = nullptr;
    QPushButton* btnReadAll = nullptr;
    QPushButton* bbHelp = nullptr;
    DiagramImage* Image1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QComboBox* cmbNumerator = nullptr;
    // Gears 1-4: the group box, its edit, the copies of N and M and the ratio label.
    std::array<QGroupBox*, 4> gbxNumerator{};
    std::array<QLineEdit*, 4> edNumerator{};
    std::array<QLabel*, 4> sTxtNumerator{};
    std::array<QLabel*, 4> lbGearRatio{};
    QGroupBox* gbxDenominator = nullptr;
    QLineEdit* edP1_045 = nullptr;
    // sTxtP1_045_M1 ... M4 in order.
    QList<QLabel*> Denominator_Copies;
    QGroupBox* gbxGnumDI = nullptr;
    std::array<QComboBox*, 2> cmbGNUMDI{};
    std::array<QGroupBox*, 2> gbxGnumab{};
    std::array<QRadioButton*, 2> rbGnumA{};
    std::array<QRadioButton*, 2> rbGnumB{};
    std::array<QPushButton*, 2> btnGNUM_Clear{};
    Highlight_Shape* shpNumerator = nullptr;
    Highlight_Shape* shpDenominator = nullptr;
    Highlight_Shape* shpGnumDI = nullptr;
    QGroupBox* gbxEgearCalculator = nullptr;
    std::array<QCheckBox*, 4> cbGear{};
    std::array<QLineEdit*, 4> edGear{};
    QPushButton* btnCalc = nullptr;
    QLabel* Label3 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void FormClose() override;

private:
    void Build();
    QGroupBox* Build_Numerator(int k, QWidget* parent);
    void Build_Gnum(int which, int top);
    void Wire_Edit(QLineEdit* edit);
    // A label whose click selects its group box.
    void Bind_Label_Of(QGroupBox* box, QLabel* label);
    // One parameter's value text, range and mark into its controls.
    void Show_Para(int32_t group, int32_t index, QLineEdit* edit);
    // The inputs' configuration values from the data set; the caller holds the guard.
    std::vector<int32_t> DI_Values();
    bool Write_One_Gnum(int which);
};
