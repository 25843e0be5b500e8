// The option dialog's calls of the parameter-editor registration.
#include "param/TParaM_Setting_F_Registration.h"

#include "app/Modal_Prompt.h"
#include "device/Qt_Form_Registry.h"
#include "param/TParaM_PHelper_F.h"
#include "param/TParaM_Setting_F.h"

Para_Editor_Dialog_Forms::~Para_Editor_Dialog_Forms()
{
    Free_Helper();
    if (!dialog_) return;
    // A dialog still showing is freed once its modal loop has ended.
    if (dialog_->isVisible()) dialog_->deleteLater();
    else delete dialog_.data();
}

bool Para_Editor_Dialog_Forms::Create_Dialog(DEVICE_APP&)
{
    // The QPointer turns null by itself when the main window deletes the dialog, so a later call
    // makes a new one and the destructor never deletes twice.
    if (!dialog_) dialog_ = new TParaM_Setting_F(Qt_Form_Registry::Host().owner);
    return true;
}

int Para_Editor_Dialog_Forms::Dialog_Open(int action, DEVICE_APP& device, CParaM_Worker* ds)
{
    if (!dialog_) return mr::Cancel;
    // The page has to be set up first, because exec_dialog() returns only after the dialog has
    // closed.
    dialog_->Open_Setting_Page(action, &device, ds);
    return prompt().exec_dialog(*dialog_);
}

int Para_Editor_Dialog_Forms::Dialog_Ask_Load(DEVICE_APP& device, CParaM_Worker* ds)
{
    return Dialog_Open(TParaM_Setting_F::Load, device, ds);
}

bool Para_Editor_Dialog_Forms::Dialog_Get_Load_Option(bool& read_now, bool& ask)
{
    if (!dialog_) return false;
    dialog_->Get_Load_Option(read_now, ask);
    return true;
}

bool Para_Editor_Dialog_Forms::Dialog_Save_Load_Option() { return dialog_ && dialog_->Save_Load_Option(); }

bool Para_Editor_Dialog_Forms::Create_Helper(DEVICE_APP& device)
{
    // Kept because Free_Helper() takes no argument and needs to know whose helper to free.
    helper_device_ = &device;
    return TParaM_PHelper_F::Of_Device(&device) != nullptr;
}

bool Para_Editor_Dialog_Forms::Free_Helper()
{
    if (helper_device_) TParaM_PHelper_F::Free_Of_Device(helper_device_);
    // Cleared so that a second call, such as the one from the destructor, does nothing.
    helper_device_ = nullptr;
    return true;
}
