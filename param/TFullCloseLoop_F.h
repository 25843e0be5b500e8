// The full-closed loop setting page: the function of P1.074 (digit X: disabled,
// full-closed loop, gantry), the linear scale's polarity (digit Z), its resolution
// P1.072, the excessive position error range P1.073, the automatic clearing of the hybrid
// deviation P1.085 and the CN5 AB-phase loss detection (bit 5 of P2.066).
//
// The list and the radio buttons store only in the data set; showing stores nothing (the
// handlers answer the user's clicks only). The digit rules are in
// param/Full_Closed_Loop_Rules.
#pragma once
#include "param/TPara_Wizard_Base_F.h"

#include <cstdint>

class DEVICE_APP;
class DiagramImage;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFullCloseLoop_F : public TPara_Wizard_Base_F {
    Q_OBJECT
public:
    explicit TFullCloseLoop_F(QWidget* owner);
    TFullCloseLoop_F(QWidget* owner, DEVICE_APP* device);
    ~TFullCloseLoop_F() override;

    Q_INVOKABLE void FormActivate() override;
    void ShowParaData() override;
    void UI_Enable_Controls(bool enable, QWidget* keep) override;
    void UI_Enable_By_Control_Mode();
    void Fill_P1_074_X_List();

    void cmbP1_074_XChange();
    void rbPolaritySettingClick();
    void rbP2_066_bit5_Click();
    void btnWriteSelectedItemClick();
    void btnWriteAllItemClick();
    void btnReadAllClick();

    // ---- components (named as the form names them) ----
    QWidget* Panel1 = nullptr;
    QPushButton* btnWriteSelectedItem = nullptr;
    QPushButton* btnWriteAllItem = nullptr;
    QPushButton* btnReadAll = nullptr;
    QPushButton* bbHelp = nullptr;
    DiagramImage* Image1 = nullptr;
    QGroupBox* gbxP1_074 = nullptr;
    QComboBox* cmbP1_074_X = nullptr;
    QRadioButton* rbPositive = nullptr;
    QRadioButton* rbNegetive = nullptr;
    QGroupBox* gbxP1_072 = nullptr;
    QLineEdit* edP1_072 = nullptr;
    QGroupBox* gbxP1_073 = nullptr;
    QLineEdit* edP1_073 = nullptr;
    QGroupBox* gbxP1_085 = nullptr;
    QLineEdit* edP1_085 = nullptr;
    QGroupBox* gbxP2_066 = nullptr;
    QRadioButton* rbP2_066_bit5_disable = nullptr;
    QRadioButton* rbP2_066_bit5_enable = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Build();
    QGroupBox* Box(const QString& name, const QRect& r);
    QLineEdit* Edit_Box(QGroupBox* box, const QString& p, const QString& label, const QString& unit, int max_length);
    void Select_Box(QWidget* box);
    // Reads, composes and stores a value marked modified; its mark follows the data set.
    template <class F> void Store(int32_t group, int32_t index, F compose);
    // Writes one parameter from the data set; a failure shows the device's last error.
    bool Write_DS(int32_t group, int32_t index);
    // Set while the constructor shows the values: its failures are dropped.
    bool bQuiet = false;
};
