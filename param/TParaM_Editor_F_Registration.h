// The parameter editor's registration with a device's window registry: the ParaEditor kind
// (made, activated, kept when its close box only minimises it, shown again on request) and
// the parameter system's calls over the device's editor, beside the option dialog's and the
// setting helper's calls it inherits.
#pragma once
#include "param/TParaM_Setting_F_Registration.h"

#include <QPointer>

class TParaM_Editor_F;

class Para_Editor_Registration : public Para_Editor_Dialog_Forms {
public:
    // Registers the ParaEditor kind and this registration for every device made from now
    // on (with the program's other windows).
    static void Install();
    // Takes both away again.
    static void Uninstall();

    // The device's editor through its window registry: made once, shown as a tool window.
    bool Create_Editor(DEVICE_APP& device) override;
    // The registry forgets the editor; the window stays where it is.
    bool Detach_Editor() override;
    CParaM_Worker* Editor_Data_Set() override;
    void Editor_Activate() override;
    void Editor_Read_All() override;
    bool Editor_Load_Default_Config() override;
    bool Editor_Open_Parameter_File(const std::string& path) override;
    void Editor_Notify_OnOff_Line(bool on_line) override;
    // A redraw asked for while an action of the editor's thread runs waits for its end.
    void Editor_Show_Data_Set() override;
    void Editor_Notify_Para_Changed(int station, int group, int index) override;
    bool Editor_Check_Workspace_Match_Device() override;
    const platform::Thread* Editor_Thread() override;

    TParaM_Editor_F* Editor() const { return editor_.data(); }

private:
    DEVICE_APP* device_ = nullptr;
    QPointer<TParaM_Editor_F> editor_;
};
