// The parameter editor's registration with the device's window registry.
#include "param/TParaM_Editor_F_Registration.h"

#include "app/ErrMsg.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_Thread.h"
#include "param/TParaM_Editor_F.h"
#include "param/TParaM_Setting_F.h"

#include <QMdiSubWindow>

namespace {

// Gives null for a null widget or one of another class, so the callbacks below test the result
// before using it.
TParaM_Editor_F* As_Editor(QWidget* w) { return qobject_cast<TParaM_Editor_F*>(w); }

} // namespace

void Para_Editor_Registration::Install()
{
    Form_Registration reg;
    reg.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TParaM_Editor_F(owner, &d); };
    reg.activate = [](QWidget* w) {
        if (TParaM_Editor_F* e = As_Editor(w)) e->FormActivate();
    };
    reg.message_target = [](QWidget* w) {
        TParaM_Editor_F* e = As_Editor(w);
        return e ? e->Handle() : platform::NO_TARGET;
    };
    // While an action runs the set is its own: the redraw waits for the action's end.
    reg.refresh = [](QWidget* w) {
        TParaM_Editor_F* e = As_Editor(w);
        if (!e) return;
        if (e->bUI_Busy) e->bShowAfterAction = true;
        else e->UI_Show_ParaM_Worker();
    };
    // The editor's close box minimises it: it stays the device's.
    reg.keep_on_close = true;
    // Inside an MDI area the minimised state belongs to the subwindow around the editor, so that
    // is tried first; otherwise the widget's own state is used. True is returned even when nothing
    // was minimised.
    reg.requests[Form_Request::Restore_Minimised] = [](QWidget* w) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()); sub && sub->isMinimized()) sub->showNormal();
        else if (w->isMinimized()) w->showNormal();
        return true;
    };
    // The host's hook is optional; without it the widget is shown plainly.
    reg.requests[Form_Request::Show] = [](QWidget* w) {
        const Form_Host& host = Qt_Form_Registry::Host();
        if (host.show_tool_form) host.show_tool_form(w);
        else w->show();
        return true;
    };
    // The registration is moved away here, so all its callbacks must be set above this line.
    Qt_Form_Registry::Register(Device_Form_Kind::ParaEditor, std::move(reg));
    Qt_Form_Registry::Register_Para_Editor(
        [](DEVICE_APP&) -> std::unique_ptr<Para_Editor_Forms> { return std::make_unique<Para_Editor_Registration>(); });
}

// An empty function withdraws the factory first, then the window kind goes, so no new object is
// made for a kind that is no longer registered.
void Para_Editor_Registration::Uninstall()
{
    Qt_Form_Registry::Register_Para_Editor({});
    Qt_Form_Registry::Unregister(Device_Form_Kind::ParaEditor);
}

// The device is stored before anything can fail, so Detach_Editor can reach its registry even
// after a failed opening. A living editor is reused; QPointer turns null when the window is
// destroyed, and the next call then opens a new one.
bool Para_Editor_Registration::Create_Editor(DEVICE_APP& device)
{
    device_ = &device;
    if (!editor_) {
        Qt_Form_Registry* forms = Qt_Form_Registry::Of(&device);
        if (!forms || !forms->Open(Device_Form_Kind::ParaEditor)) return false;
        editor_ = As_Editor(forms->Window(Device_Form_Kind::ParaEditor));
    }
    return editor_ != nullptr;
}

bool Para_Editor_Registration::Detach_Editor()
{
    if (device_)
        if (Qt_Form_Registry* forms = Qt_Form_Registry::Of(device_)) forms->Remove(Device_Form_Kind::ParaEditor);
    // Only drops the pointer and does not delete the window. From here the calls below act as if
    // there were no editor.
    editor_.clear();
    return true;
}

// The set is a member of the editor, so the pointer is valid only while the editor lives.
CParaM_Worker* Para_Editor_Registration::Editor_Data_Set() { return editor_ ? &editor_->ParaMWorker : nullptr; }

void Para_Editor_Registration::Editor_Activate()
{
    if (editor_) editor_->FormActivate();
}

void Para_Editor_Registration::Editor_Read_All()
{
    if (editor_) editor_->tbReadParaClick();
}

bool Para_Editor_Registration::Editor_Load_Default_Config()
{
    if (!editor_) return false;
    return editor_->Load_Default_Config();
}

bool Para_Editor_Registration::Editor_Open_Parameter_File(const std::string& path)
{
    if (!editor_) return false;
    // Only a result of 1 counts as opened.
    return editor_->OpenParameterFiles(path) == 1;
}

void Para_Editor_Registration::Editor_Notify_OnOff_Line(bool on_line)
{
    if (editor_) editor_->Notify_OnOff_Line(on_line);
}

void Para_Editor_Registration::Editor_Show_Data_Set()
{
    if (!editor_) return;
    // One flag holds the request, so several redraws asked for during an action leave a single one
    // pending.
    if (editor_->bUI_Busy) editor_->bShowAfterAction = true;
    else editor_->UI_Show_ParaM_Worker();
}

void Para_Editor_Registration::Editor_Notify_Para_Changed(int station, int group, int index)
{
    if (!editor_) return;
    // While an action holds the set, its end draws the pages again.
    if (editor_->bUI_Busy) editor_->bShowAfterAction = true;
    else editor_->Notify_Para_Changed(station, group, index);
}

bool Para_Editor_Registration::Editor_Check_Workspace_Match_Device()
{
    // Without an editor there is no workspace to compare, which counts as a match.
    return !editor_ || editor_->Check_Workspace_Match_Device();
}

const platform::Thread* Para_Editor_Registration::Editor_Thread()
{
    // The editor keeps ownership of the thread; the result is null without an editor or before its
    // thread exists.
    return editor_ ? editor_->pParaThread.get() : nullptr;
}
