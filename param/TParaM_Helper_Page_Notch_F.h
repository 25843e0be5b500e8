// The notch-filter page of the setting helper ("Notch Settings"): the whole set of a
// drive's notch filters at once, each notch's frequency, depth and width, whether it is
// set by hand or left to the automatic resonance suppression, and the suppression mode in
// P2.047. The group-2 page docks one into its notch sheet, fills it for a notch parameter
// and applies it on OK or "Write To Servo". It is a setting page (TPara_Wizard_Base_F)
// embedded in that sheet and uses the base's edit handling, range checks and writes.
//
// Which notches, "Manual" boxes and width edits are shown comes from the model's tuning
// descriptors (CSPEC_TUNE: the layout word Notch_Size and P2_47_U_Support); the rules
// that need no window are in param/Helper_Page_Notch_Rules.
#pragma once
#include "param/TPara_Wizard_Base_F.h"

#include <array>
#include <cstdint>

class DEVICE_APP;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TParaM_PHelper_F;
class Vcl_Radio_Group;

class TParaM_Helper_Page_Notch_F : public TPara_Wizard_Base_F {
    Q_OBJECT
public:
    explicit TParaM_Helper_Page_Notch_F(QWidget* owner);
    ~TParaM_Helper_Page_Notch_F() override;

    void FormActivate() override;
    // Fills the page from the device's data set for the station; false without a device.
    bool Show_Notch_Paras(DEVICE_APP* device, int32_t station);
    // Applies the page: every shown edit to the data set (and the drive with `write`),
    // then P2.047. False when something was refused; nothing is written then.
    bool Update_Notch_Paras(DEVICE_APP* device, int32_t station, bool write);

    // The helper window that shows the help pages, set before every showing.
    TParaM_PHelper_F* pHost = nullptr;

    // ---- components (named as the form names them) ----
    struct Notch_Controls {
        QWidget* palN = nullptr;
        Highlight_Shape* shpNotchFilter = nullptr;
        QGroupBox* gbxNotchFilter = nullptr;
        QCheckBox* cbNotchFilter = nullptr;
        // Frequency, depth and width, each with its label, unit and modified mark.
        std::array<QLineEdit*, 3> edits{};
        std::array<QLabel*, 3> labels{};
        std::array<QLabel*, 3> units{};
        std::array<QLabel*, 3> marks{};
    };
    std::array<Notch_Controls, 5> Notches;
    QScrollArea* ScrollBox1 = nullptr;
    Vcl_Radio_Group* ragrpP247_X = nullptr;
    Vcl_Radio_Group* ragrpP247_U = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* btnRead = nullptr;
    QPushButton* btnWrite = nullptr;

    // The edit of a group-2 parameter on the page, or null.
    QLineEdit* Edit_Of(int32_t index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Build();
    void Build_Notch(int k, QWidget* parent, int top);
    // A "Manual" box of notch k changed (by the user or by code).
    void cbNotchFilterClick(int k);
    // The edits of the model's notches, in the page's order (Applied_Indices of the rules):
    // notch 1 width, frequency and depth, the others frequency, depth and width; hidden
    // width edits and panels left out.
    QList<QLineEdit*> Applied_Edits() const;
    // Converts and range-checks every applied edit; false with the reason in
    // strLast_Error at the first that fails. The caller holds the data-set guard.
    bool Check_Applied_Edits();
    void Navigate_Help_To(int32_t group, int32_t index);
    bool bFilling = false;
};
