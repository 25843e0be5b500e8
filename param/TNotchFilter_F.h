// The notch-filter setting page: up to five notch filters (frequency, depth and, on some
// models, width), each with a "Manual" box on models that have one, and the low-frequency
// group P1.025 to P1.030. Which filters, boxes and width rows show comes from the model's
// notch layout (the tuning descriptors' Notch_Size). The Manual states live in P2.047:
// a box's click changes the data set only, the page's writes send them to the drive and
// change no other bit of P2.047.
#pragma once
#include "param/TPara_Wizard_Base_F.h"

#include <array>

class DiagramImage;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class Vcl_Radio_Group;

class TNotchFilter_F : public TPara_Wizard_Base_F {
    Q_OBJECT
public:
    explicit TNotchFilter_F(QWidget* owner);
    TNotchFilter_F(QWidget* owner, DEVICE_APP* device);

    void ShowParaData() override;
    void UI_Enable_Controls(bool enable, QWidget* keep) override;
    void FormActivate() override;
    void CtrlOfGroupBoxClick(QObject* sender) override;

    void cbNotchFilterClick(int k);
    // One step of an up-down (1 or 2) up or down.
    void UpDown1Click(int which, bool up);
    void rgbP1_029Click();
    void btnWriteSelectedItemClick();
    void btnWriteAllItemClick();
    void btnReadAllClick();
    // P2.047 with the Manual bits of the filters given (1 to 5) whose box shows; every
    // other bit as the data set holds it. False when the drive refused it.
    bool Write_Notch_Manual_Bits(const std::vector<int>& filters);
    bool Write_P1_029();

    QList<QWidget*> Page_Group_Boxes() const override;

    struct Notch {
        QGroupBox* gbx = nullptr;
        Highlight_Shape* shp = nullptr;
        QCheckBox* cb = nullptr;
        // Frequency, depth, width.
        std::array<QLineEdit*, 3> edits{};
        std::array<QLabel*, 3> captions{};
        std::array<QLabel*, 3> marks{};
    };
    std::array<Notch, 5> Notches;
    QGroupBox* gbxLowFreq = nullptr;
    // P1.025, P1.026, P1.027, P1.028, P1.030.
    std::array<QLineEdit*, 5> LowFreqEdits{};
    std::array<QLabel*, 5> LowFreqCaptions{};
    QToolButton* UpDown1Up = nullptr;
    QToolButton* UpDown1Down = nullptr;
    QToolButton* UpDown2Up = nullptr;
    QToolButton* UpDown2Down = nullptr;
    QLabel* lbP1_026_Hint = nullptr;
    QLabel* lbP1_028_Hint = nullptr;
    QLabel* lbP1_026_modify = nullptr;
    QLabel* lbP1_028_modify = nullptr;
    QLabel* lbP1_029_modify = nullptr;
    Vcl_Radio_Group* rgbP1_029 = nullptr;
    DiagramImage* Image1 = nullptr;
    QPushButton* btnWriteSelectedItem = nullptr;
    QPushButton* btnWriteAllItem = nullptr;
    QPushButton* btnReadAll = nullptr;
    QPushButton* bbHelp = nullptr;

private:
    void Build();
    void Build_Notch(int k, QRect r);
    void Build_Low_Freq(QRect r);
    int Notch_Size() const;
    // Every enabled, shown edit of the boxes converts and lies in its range; else false
    // with its "Failed to write!" box.
    bool Check_Edits(const QList<QWidget*>& boxes);
    bool Check_P1_029();
    bool bFilling = false;
};
