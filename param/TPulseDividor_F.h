// The setting page "Pulse Dividor": the encoder pulse output. Which signal the output
// follows (P1.074 Y), its polarity (P1.003 Y) and its resolution: P1.046 and P1.097
// derived from the wanted pulses per revolution and the chosen pulse logic (two-phase
// after quadrupling, single-phase before it, or pass-through). The controls change the
// data set; the buttons write the drive.
#pragma once
#include "param/Drive_Setting_Page_Rules.h"
#include "param/TPara_Wizard_Base_F.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Vcl_Radio_Group;

class TPulseDividor_F : public TPara_Wizard_Base_F {
public:
    TPulseDividor_F(QWidget* owner, DEVICE_APP* device);
    explicit TPulseDividor_F(QWidget* owner);

    void ShowParaData() override;
    void UI_Enable_Controls(bool enable, QWidget* keep) override;
    void FormActivate() override;
    void CtrlOfGroupBoxClick(QObject* sender) override;

    // Throws the conversion error of a wanted-pulse text that is no integer.
    void Calc_Output_Pulse();
    bool Write_P1_003_Y(bool to_drive);
    pulse_page::Logic Logic() const;

    void rbOABClick(QRadioButton* sender);
    void rbgP1_074_YClick();
    void rbPulseLogicClick();
    void edWantedPulseKeyUp();
    void btnWriteSelectedItemClick();
    void btnWriteAllItemClick();
    void btnReadAllClick();

    QGroupBox* gbxP1_003_Y = nullptr;
    QGroupBox* gbxResolution = nullptr;
    QGroupBox* gbxOutputPulseLogic = nullptr;
    QRadioButton* rbOABP = nullptr;
    QRadioButton* rbOABN = nullptr;
    Vcl_Radio_Group* rbgP1_074_Y = nullptr;
    QRadioButton* rbByPass = nullptr;
    QRadioButton* rbDualPulse = nullptr;
    QRadioButton* rbSinglePhasePulse = nullptr;
    QLineEdit* edWantedPulse = nullptr;
    QLineEdit* edP1_046 = nullptr;
    QLineEdit* edP1_097 = nullptr;
    QPushButton* btnWriteSelectedItem = nullptr;
    QPushButton* btnWriteAllItem = nullptr;
    QPushButton* btnReadAll = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Build();
    void Set_Logic(pulse_page::Logic logic);
    // Writes P1.074 from the data set, then P1.046 and P1.097; throws the first failure.
    void Write_Resolution();
};
