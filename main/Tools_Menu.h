// The engineering tools of the main window's VUZerod, Setting and Help menus and its two
// hidden tool buttons, built as functions of their own that take what they need of the
// main window as parameters.
//
// The tool windows that exist once per program are opened through the program-wide
// window registry, by kind: the callback creates the window with the main window as owner
// on first use (or brings the open one forward) and answers false when that kind is not
// registered. Errors of creating or showing a window are caught here and shown with their
// text in the message box, so that none escapes the menu's slot.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Tools_Menu {

using Open_Program_Form = std::function<bool(const char* kind)>;

// The kinds of the once-per-program tool windows.
constexpr const char* Kind_Encoder_Tool = "Encoder_Tool_F";
constexpr const char* Kind_COM_Tool = "COM_Tool_F";
constexpr const char* Kind_Log_Tool = "Log_Tool_F";

void EncoderTool1Click(const Open_Program_Form& open);
void COMMTool1Click(const Open_Program_Form& open);
void LogTool1Click(const Open_Program_Form& open);
// The hidden "COMM Tool" button: the same as the menu item.
void ToolButton12Click(const Open_Program_Form& open);

// Shows the settings window modally.
void APPSettings1Click(const std::function<void()>& show_settings_modal);

// Items that are kept for their place in the menus and do nothing.
void muCompareParaClick();   // "Parameter Compare"
void ForceSensor1Click();    // "Force Sensor "
void muBulletin1Click();     // "Bulletin"
void CheckUpdate1Click();    // "Check Update"
void ToolButton11Click();

// One shown tool window: its class name and its component name.
struct Stack_Entry {
    std::string class_name;
    std::string name;
};
// "Debug Test": lists the main window's stack of shown tool windows in the message pane
// (null: the stack does not exist).
void DebugTest1Click(const std::vector<Stack_Entry>* formStack);

} // namespace Tools_Menu
