// The dialogs' share of a device's parameter-editor registration: the parameter system's
// dialog calls, each a line over the device's TParaM_Setting_F, and its helper calls over
// the device's setting helper (TParaM_PHelper_F). The dialog is made once, owned by the
// main window, and shown modally through the modal-prompt seam. The editor's registration
// derives from this and adds the editor's own calls.
#pragma once
#include "device/Device_Form_Registry.h"

#include <QPointer>

class TParaM_Setting_F;

class Para_Editor_Dialog_Forms : public Para_Editor_Forms {
public:
    // A device that goes takes its dialog along: nothing else reaches it then.
    ~Para_Editor_Dialog_Forms() override;

    // Creates the dialog once (a second call keeps it), owned by the main window.
    bool Create_Dialog(DEVICE_APP& device) override;
    // Page 50 (the load question) for the device and data set, shown modally; the modal
    // result, Cancel without a dialog.
    int Dialog_Ask_Load(DEVICE_APP& device, CParaM_Worker* ds) override;
    bool Dialog_Get_Load_Option(bool& read_now, bool& ask) override;
    bool Dialog_Save_Load_Option() override;
    // The device's setting helper, made hidden once; freed with the registration.
    bool Create_Helper(DEVICE_APP& device) override;
    bool Free_Helper() override;

    // The dialog, or null before Create_Dialog.
    TParaM_Setting_F* Dialog() const { return dialog_.data(); }
    // Opens an action's page and shows the dialog modally; the modal result, Cancel
    // without a dialog. After OK the caller asks the action's collector.
    int Dialog_Open(int action, DEVICE_APP& device, CParaM_Worker* ds);

private:
    QPointer<TParaM_Setting_F> dialog_;
    const DEVICE_APP* helper_device_ = nullptr;
};
