// A recording parameter-editor registration: every call the parameter system makes, in
// order, with scripted answers and failures, and the editor's own data set.
#pragma once
#include "app/ErrMsg.h"
#include "device/Device_Form_Registry.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace param_test {

class Recording_Para_Editor : public Para_Editor_Forms {
public:
    std::vector<std::string> calls;
    std::set<std::string> refuse;        // these calls give false
    std::set<std::string> raise;         // these calls raise
    int ask_result = 1;                  // the load question's modal result
    bool read_box = true, ask_box = true;
    std::string load_error = "The file does not exist!";
    CParaM_Worker ds;

    bool Create_Editor(DEVICE_APP&) override { return step("Create_Editor"); }
    bool Detach_Editor() override { return step("Detach_Editor"); }
    bool Create_Dialog(DEVICE_APP&) override { return step("Create_Dialog"); }
    bool Create_Helper(DEVICE_APP&) override { return step("Create_Helper"); }
    bool Free_Helper() override { return step("Free_Helper"); }
    CParaM_Worker* Editor_Data_Set() override { return &ds; }
    void Editor_Activate() override { step("Editor_Activate"); }
    void Editor_Read_All() override { step("Editor_Read_All"); }
    bool Editor_Load_Default_Config() override { return step("Editor_Load_Default_Config"); }
    bool Editor_Open_Parameter_File(const std::string& path) override
    {
        if (!step("Editor_Open_Parameter_File " + path, "Editor_Open_Parameter_File")) {
            ErrMsg::Last_Msg_Text = load_error;
            return false;
        }
        return true;
    }
    void Editor_Notify_OnOff_Line(bool on) override { step(on ? "Editor_Notify_OnOff_Line 1" : "Editor_Notify_OnOff_Line 0"); }
    void Editor_Show_Data_Set() override { step("Editor_Show_Data_Set"); }
    void Editor_Notify_Para_Changed(int station, int group, int index) override
    {
        if (on_notice) on_notice();
        step("Editor_Notify_Para_Changed " + std::to_string(station) + " " + std::to_string(group) + " " +
                 std::to_string(index),
             "Editor_Notify_Para_Changed");
    }
    // What the editor's redraw does besides (a failure of its own, say).
    std::function<void()> on_notice;
    bool Editor_Check_Workspace_Match_Device() override { return step("Editor_Check_Workspace_Match_Device"); }
    const platform::Thread* Editor_Thread() override { return nullptr; }
    int Dialog_Ask_Load(DEVICE_APP&, CParaM_Worker* w) override
    {
        step(w == &ds ? "Dialog_Ask_Load" : "Dialog_Ask_Load (another data set)");
        return ask_result;
    }
    bool Dialog_Get_Load_Option(bool& read_now, bool& ask) override
    {
        read_now = read_box;
        ask = ask_box;
        return step("Dialog_Get_Load_Option");
    }
    bool Dialog_Save_Load_Option() override { return step("Dialog_Save_Load_Option"); }

private:
    bool step(const std::string& call, const std::string& name = {})
    {
        calls.push_back(call);
        const std::string key = name.empty() ? call : name;
        if (raise.count(key)) throw platform::app_error(key + " raised");
        return !refuse.count(key);
    }
};

} // namespace param_test
