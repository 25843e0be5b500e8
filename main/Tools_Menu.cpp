#include "main/Tools_Menu.h"

#include "app/ErrMsg.h"

#include <exception>
#include <source_location>

namespace Tools_Menu {
namespace {

void Report(const char* method, const std::string& text, const std::source_location& at)
{
    ErrMsg::Log_Err(400, text, "", std::string("TMain_F::") + method, static_cast<int>(at.line()));
    MyShowMessage(text);
}

void Open(const char* method, const Open_Program_Form& open, const char* kind,
          const std::source_location& at = std::source_location::current())
{
    try {
        if (open) open(kind);
    } catch (const std::exception& e) {
        Report(method, e.what(), at);
    } catch (...) {
        Report(method, "UNKE", at);
    }
}

} // namespace

void EncoderTool1Click(const Open_Program_Form& open) { Open("EncoderTool1Click", open, Kind_Encoder_Tool); }
void COMMTool1Click(const Open_Program_Form& open) { Open("COMMTool1Click", open, Kind_COM_Tool); }
void LogTool1Click(const Open_Program_Form& open) { Open("LogTool1Click", open, Kind_Log_Tool); }
void ToolButton12Click(const Open_Program_Form& open) { Open("ToolButton12Click", open, Kind_COM_Tool); }

void APPSettings1Click(const std::function<void()>& show_settings_modal)
{
    try {
        if (show_settings_modal) show_settings_modal();
    } catch (const std::exception& e) {
        Report("APPSettings1Click", e.what(), std::source_location::current());
    } catch (...) {
        Report("APPSettings1Click", "UNKE", std::source_location::current());
    }
}

void muCompareParaClick() {}
void ForceSensor1Click() {}
void muBulletin1Click() {}
void CheckUpdate1Click() {}
void ToolButton11Click() {}

void DebugTest1Click(const std::vector<Stack_Entry>* formStack)
{
    if (!formStack) {
        Add_Msg_Time("formStack->Count is null");
        return;
    }
    Add_Msg_Time("formStack->Count=" + std::to_string(formStack->size()));
    for (size_t i = 0; i < formStack->size(); ++i) {
        const auto& e = (*formStack)[i];
        Add_Msg_Time(std::to_string(i) + " :" + e.class_name + " :" + e.name);
    }
}

} // namespace Tools_Menu
