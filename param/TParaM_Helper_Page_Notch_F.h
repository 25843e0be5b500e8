// The notch-filter page of the setting helper ("Notch Settings"): the whole set of a
// drive's notch filters at once, each notch's frequency, depth and width, whether it is
// set by hand or left to the automatic resonance suppression, and the suppression mode in
// P2.047. The group-2 page docks one into its notch sheet, fills it for a notch parameter
// and applies it on OK or "Write To Servo". It is a setting page (TPara_Wizard_Base_F)
// embedded in that sheet and uses the base's edit handling, range checks and writes.
#pragma once
#include "param/TPara_Wizard_Base_F.h"

#include <cstdint>

class DEVICE_APP;
class TParaM_PHelper_F;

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
};
