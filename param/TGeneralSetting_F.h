// The setting page "General Setting": the motor's rotation direction (P1.001 bit 8), the
// electromagnetic brake (its timing P1.042, P1.043, P1.038 and the digital output that
// drives it, with its contact) and the regenerative resistor (P1.052, P1.053). The
// rotation radios change the data set; the buttons write the drive, and after a command
// that the drive accepted the restart notice shows once. Each write command's result
// stays on the page until the next.
#pragma once
#include "param/TPara_Wizard_Base_F.h"
#include "param/TPara_Wizard_Base_F_DI_Rows.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TGeneralSetting_F : public TPara_Wizard_Base_F {
public:
    TGeneralSetting_F(QWidget* owner, DEVICE_APP* device);
    explicit TGeneralSetting_F(QWidget* owner);

    void ShowParaData() override;
    void UI_Enable_Controls(bool enable, QWidget* keep) override;
    void FormActivate() override;
    void Refresh_Para_Data() override;
    void CtrlOfGroupBoxClick(QObject* sender) override;

    void UpdateUnit();
    void Fill_Brake_DO_List();
    void ShowDOState();
    // Each true when the drive took the write.
    bool Write_Brake_DO();
    bool Write_Rotate_Direction();

    void rbRotateDirectionClick();
    void cmbBrakeDOChange();
    void btnClear_BRKR_DOClick();
    void btnWriteSelectedItemClick();
    void btnWriteAllItemClick();
    void btnReadAllClick();

    int32_t nBrakeDO_Index = 0;
    QGroupBox* gbxMBT = nullptr;
    QGroupBox* gbxRES = nullptr;
    QGroupBox* gbxP101Z = nullptr;
    QGroupBox* gbxBRKRab = nullptr;
    DI_Input_List* cmbBrakeDO = nullptr;
    QRadioButton* rbBrkrA = nullptr;
    QRadioButton* rbBrkrB = nullptr;
    QRadioButton* rbP101Z_0 = nullptr;
    QRadioButton* rbP101Z_1 = nullptr;
    QPushButton* btnClear_BRKR_DO = nullptr;
    QPushButton* btnWriteSelectedItem = nullptr;
    QPushButton* btnWriteAllItem = nullptr;
    QPushButton* btnReadAll = nullptr;
    // The last write command's result on the page, below the boxes: what reached the drive
    // and what was refused, with the reason (the boxes and the message pane say each step
    // as it happens).
    QLabel* lbWriteResult = nullptr;
    void Show_Write_Result(const std::vector<Write_Note>& notes);

    Page_Messages messages{this};

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Build();
    void Restart_Notice();
    // The clear of the brake function on every output; throws its failure.
    void Clear_Brake();
    // The page_build checks before a write command, each refusal also noted for the
    // command's result on the page.
    bool On_Line_For_Write();
    bool Edits_Pass(const QList<QWidget*>& boxes);
};
