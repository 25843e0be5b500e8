// The engineering tools menu: the once-per-program windows are asked of the registry by
// kind, errors of opening them end in the message box, and the inert items stay inert.
#include "main/Tools_Menu.h"

#include "tests/app/Log_Fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Tools_Menu_Test = Log_Fixture;

TEST_F(Tools_Menu_Test, ToolItemsOpenTheirProgramWideWindowAndShowWhatFails)
{
    using Click = void (*)(const Tools_Menu::Open_Program_Form&);
    struct Row {
        const char* name;
        Click click;
        const char* kind;
    };
    const Row rows[] = {
        {"EncoderTool1", Tools_Menu::EncoderTool1Click, "Encoder_Tool_F"},
        {"COMMTool1", Tools_Menu::COMMTool1Click, "COM_Tool_F"},
        {"LogTool1", Tools_Menu::LogTool1Click, "Log_Tool_F"},
        {"ToolButton12", Tools_Menu::ToolButton12Click, "COM_Tool_F"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> asked;
        r.click([&](const char* kind) {
            asked.push_back(kind);
            return true;
        });
        EXPECT_EQ(asked, (std::vector<std::string>{r.kind}));

        // A window whose construction fails: its text in the message box, nothing escapes.
        ui.messages.clear();
        EXPECT_NO_THROW(r.click([](const char*) -> bool { throw std::runtime_error("no port list"); }));
        EXPECT_EQ(ui.messages, (std::vector<std::string>{"no port list"}));
        ui.messages.clear();
        EXPECT_NO_THROW(r.click([](const char*) -> bool { throw 7; }));
        EXPECT_EQ(ui.messages, (std::vector<std::string>{"UNKE"}));
    }
}

TEST_F(Tools_Menu_Test, SettingsItemShowsTheSettingsWindowAndInertItemsDoNothing)
{
    int shown = 0;
    Tools_Menu::APPSettings1Click([&] { ++shown; });
    EXPECT_EQ(shown, 1);

    for (auto click : {Tools_Menu::muCompareParaClick, Tools_Menu::ForceSensor1Click, Tools_Menu::muBulletin1Click,
                       Tools_Menu::CheckUpdate1Click, Tools_Menu::ToolButton11Click})
        click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.pane.empty());
    EXPECT_TRUE(ui.helps.empty());
}

} // namespace
