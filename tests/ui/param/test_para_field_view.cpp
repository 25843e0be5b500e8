// The Parameter Helper window on an offscreen display, shown as the parameter editor's
// grid shows it (Show_Para_Field, then modally through the scripted seam): the frames it
// builds for a parameter, its attributes, badges and help page, the value it composes
// from the frames, Update and Write to Servo with their modal results (OK only once the
// data layer took the value; refusals, No to the duplicate question, an off-line write and
// a busy data set keep it open), the device it keeps by serial number, the developer view
// and the developer memo's file.
#include "View_Test_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "Communication/BASE_COMM.h"
#include "app/Modal_Prompt.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "main/App_Start.h"
#include "param/CParaM_DS_Guard.h"
#include "param/TPara_Field_Frame_Base_F.h"
#include "param/TPara_Field_Frame_ComboBox_F.h"
#include "param/TPara_Field_Frame_Edit_F.h"
#include "param/TPara_Field_UI_SP_Page_F.h"
#include "platform/AppPaths.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/File_Size_Limit.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Setting_Scope.h"
#include "tests/ui/Ui_Waits.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>

#include <functional>
#include <mutex>
#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_para_field_view {

using namespace view_test;
using testsupport::click;
using testsupport::Scripted_Prompt;

namespace {

class Para_View : public View_Test {
protected:
    TPara_Field_View_F& view() { return *Para_Field_View_F; }
    std::vector<std::string> frame_names()
    {
        std::vector<std::string> out;
        for (auto* f : view().Frames()) out.push_back(f->objectName().toStdString());
        return out;
    }
    template <class F = TPara_Field_Frame_Base_F> F* frame(const char* name)
    {
        return view().findChild<F*>(QString::fromLatin1(name));
    }
    // Types into the edit frame as a user does (each key release recomposes the value).
    void type_into(const char* frame_name, const char* text)
    {
        QLineEdit* e = frame<TPara_Field_Frame_Edit_F>(frame_name)->Edit1;
        e->clear();
        QTest::keyClicks(e, text);
    }
};

} // namespace

TEST_F(Para_View, IsMadeAtStartAsAnEmptyWindowOfItsOwn)
{
    ASSERT_FALSE(Para_Field_View_F.isNull());
    // The window as the start makes it: the program's own may have served earlier tests of
    // this program already, so the start's entry makes it anew.
    for (const App_Start::Auto_Form& f : App_Start::Auto_Forms())
        if (std::string_view(f.class_name) == "TPara_Field_View_F") {
            delete Para_Field_View_F.data();
            f.create({});
        }
    ASSERT_FALSE(Para_Field_View_F.isNull());
    EXPECT_EQ(view().objectName(), "Para_Field_View_F");
    EXPECT_EQ(view().windowTitle(), "Parameter Helper ");
    EXPECT_EQ(view().Layout_Mode(), 1);
    EXPECT_TRUE(view().Frames().empty());
    EXPECT_EQ(view().PageControl1->Active_Page(), view().tbsEditor);
    EXPECT_TRUE(view().PageControl1->Visible_Tabs().isEmpty());
    EXPECT_TRUE(view().palTool->isHidden());
    EXPECT_TRUE(view().stMark->isHidden());
}

TEST_F(Para_View, FramesAreNamedAndStackedByTheParametersFields)
{
    struct Row {
        int group, index;
        std::vector<std::string> frames;
    };
    const Row rows[] = {
        {1, 0, {"PF_P1_0_X", "PF_P1_0_Y", "PF_P1_0_Z"}},
        {1, 3, {"PF_P1_3_ALL"}},          // not described: the whole value
        {-2, 10, {"PF_H2_10_X"}},         // a hidden group
        {1, 1, {"PF_P1_1_A", "PF_P1_1_C"}},   // an unknown kind gets none
        {1, 12, {}},                      // a parameter without fields
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.group) + "." + std::to_string(r.index));
        ASSERT_TRUE(view().Show_Para_Field(dev, 0, r.group, r.index));
        EXPECT_EQ(frame_names(), r.frames);
        EXPECT_EQ(view().edGID->text(), QString::number(r.group));
        EXPECT_EQ(view().edPID->text(), QString::number(r.index));
        EXPECT_EQ(view().PageControl1->Active_Page(), view().tbsEditor);
    }
    // P1.001: C right below A; colours by field position (A and C are fields 0 and 2).
    ASSERT_TRUE(view().Show_Para_Field(dev, 0, 1, 1));
    TPara_Field_Frame_Base_F* a = frame("PF_P1_1_A");
    TPara_Field_Frame_Base_F* c = frame("PF_P1_1_C");
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a->geometry().topLeft(), QPoint(5, 5));
    EXPECT_EQ(c->y(), a->y() + a->height() + 1);
    EXPECT_EQ(a->width(), view().ScrollBox1->width() - 20);
    // Made before the window was laid out, they take the scroll box's width once it is.
    view().show();
    QApplication::processEvents();
    EXPECT_GT(view().ScrollBox1->width(), 500);
    EXPECT_EQ(a->width(), view().ScrollBox1->width() - 20);
    EXPECT_EQ(c->width(), view().ScrollBox1->width() - 20);
    view().hide();
    EXPECT_EQ(a->palette().color(QPalette::Window).rgb() & 0xFFFFFF, TPara_Field_Frame_Base_F::cl3DLight);
    EXPECT_EQ(c->palette().color(QPalette::Window).rgb() & 0xFFFFFF, TPara_Field_Frame_Base_F::cl3DLight);

    // Two fields of one name: the show fails; the frame made before the clash stays.
    EXPECT_FALSE(view().Show_Para_Field(dev, 0, 1, 2));
    EXPECT_TRUE(pane_has("failed to Create_Para_Field_Frame()!"));
    EXPECT_EQ(frame_names(), (std::vector<std::string>{"PF_P1_2_X"}));
}

TEST_F(Para_View, ShowsTheParametersAttributesBadgesAndHelpPage)
{
    // Format 3: AW1 bits 0-2 the width (1: 32 bits), bit 7 hexadecimal, bit 9 volatile;
    // AW2 bit 2 read-only, 3 not while the servo is on, 4 after a power cycle, 6 not in batch.
    struct Case {
        int index;
        uint16_t aw1, aw2;
        const char* format;
        std::vector<const char*> badges;
    };
    const Case cases[] = {
        {5, 0x0001, 0x0000, "32-bit DEC", {}},
        {5, 0x0080, 0x0008, "16-bit HEX", {"palServoOn"}},
        {5, 0x0201, 0x0010, "32-bit DEC", {"palReboot", "palRam"}},
        {5, 0x0081, 0x0044, "32-bit HEX", {"palReadOnly", "palNotWriteAll"}},
        {5, 0x0000, 0x0040, "16-bit DEC", {"palNotWriteAll"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        dev->Configure(1, c.index, c.aw1, c.aw2, 300, -20, 7);
        dev->Set(1, c.index, 42);
        ASSERT_TRUE(view().Show_Para_Field(dev, 0, 1, c.index));
        EXPECT_EQ(view().stFormat->text(), c.format);
        EXPECT_TRUE(view().stParaCap->text().startsWith("P1.005 "));
        EXPECT_EQ(view().stDef->text(), QString::fromStdString(dev->PARA_Get_Para_ByGPID(0, 1, c.index)->Get_Default_Text()));
        EXPECT_EQ(view().stRange->text(), QString::fromStdString(dev->PARA_Get_Value_Range_Text(0, 1, c.index)));
        bool modified = false;
        EXPECT_EQ(view().edVal->text(), QString::fromStdString(dev->PARA_Get_Val_Text(0, 1, c.index, modified)));
        for (const char* b : {"palReadOnly", "palServoOn", "palReboot", "palRam", "palNotWriteAll"}) {
            const bool shown = std::find_if(c.badges.begin(), c.badges.end(),
                                            [&](const char* x) { return std::string(x) == b; }) != c.badges.end();
            EXPECT_EQ(!view().findChild<QLabel*>(b)->isHidden(), shown) << b;
        }
    }

    // The help page: the model's help file, unpacked, holds P1.005's page but not P1.000's.
    const auto page = prog / "Document/HELP_Vel_ENG/Parameter/Vel_P1.005.html";
    std::filesystem::create_directories(page.parent_path());
    testsupport::write_bytes(page, "<html><body>P1.005 help</body></html>");
    ASSERT_TRUE(view().Show_Para_Field(dev, 0, 1, 5));
    EXPECT_NE(view().Help_Address().find("HELP_Vel_ENG.chm::/Parameter/Vel_P1.005.html"), std::string::npos)
        << view().Help_Address();
    EXPECT_EQ(view().WebBrowser1->source().toLocalFile(), QString::fromStdString(page.string()));
    ASSERT_TRUE(view().Show_Para_Field(dev, 0, 1, 0));
    EXPECT_TRUE(view().WebBrowser1->toPlainText().contains("The document is not installed:"));
    EXPECT_TRUE(rec.helps.empty());   // the window's own browser, not the help viewer
}

TEST_F(Para_View, ComposesFromTheHeldValueAndEachNewParameterStartsUnmarked)
{
    // Bits 16..31 belong to no field of P1.000: they keep what the data set holds.
    dev->Set(1, 0, 0x00051234);
    ASSERT_TRUE(view().Show_Para_Field(dev, 0, 1, 0));
    EXPECT_TRUE(view().stMark->isHidden());
    type_into("PF_P1_0_X", "99");   // 0x63 into bits 0..7
    EXPECT_EQ(view().edVal->text(), QString::number(0x00051263));
    EXPECT_FALSE(view().stMark->isHidden());
    EXPECT_EQ(dev->Get(1, 0), 0x00051234);   // the data set is not changed

    // The mark belonged to P1.000: the next parameter starts without it.
    ASSERT_TRUE(view().Show_Para_Field(dev, 0, 1, 13));
    EXPECT_TRUE(view().stMark->isHidden());

    // Refusals, each with "Input error!" and its reason; edVal keeps its text.
    struct Case {
        int index;
        const char* frame;
        const char* typed;
        std::vector<std::string> reason_parts;
    };
    const Case cases[] = {
        {6, "PF_P1_6_Y", "1", {"X", "Y"}},    // two fields share bit 0
        {0, "PF_P1_0_X", "300", {"X"}},       // beyond the field's maximum (200)
        {0, "PF_P1_0_X", "abc", {"X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + " " + c.typed);
        ASSERT_TRUE(view().Show_Para_Field(dev, 0, 1, c.index));
        // Typed key by key: the value follows the keys that fit, and the last key is refused.
        const QString typed = QString::fromLatin1(c.typed);
        type_into(c.frame, typed.chopped(1).toLatin1().constData());
        const QString before = view().edVal->text();
        rec.messages.clear();
        rec.details.clear();
        QTest::keyClicks(frame<TPara_Field_Frame_Edit_F>(c.frame)->Edit1, typed.right(1));
        EXPECT_FALSE(view().Update_Value());
        ASSERT_FALSE(rec.messages.empty());
        EXPECT_EQ(rec.messages.back(), "Input error!");
        for (const std::string& part : c.reason_parts)
            EXPECT_NE(rec.details.back().find(part), std::string::npos) << rec.details.back();
        EXPECT_EQ(view().edVal->text(), before);
    }

    // No fields: the held value as it is.
    dev->Set(1, 12, 77);
    ASSERT_TRUE(view().Show_Para_Field(dev, 0, 1, 12));
    EXPECT_TRUE(view().Update_Value());
    EXPECT_EQ(view().edVal->text(), "77");
}

TEST_F(Para_View, MappingParametersShowTheSharedPageWhichGoesBackWhenTheWindowEnds)
{
    QPointer<TPara_Field_UI_SP_Page_F> page = Para_Field_UI_SP_Page_F;
    ASSERT_FALSE(page.isNull());
    for (int index : {8, 10}) {   // "MAP_VCL" in any case
        SCOPED_TRACE(index);
        dev->Set(1, index, 0x01020304);
        ASSERT_TRUE(view().Show_Para_Field(dev, 0, 1, index));
        EXPECT_TRUE(view().Frames().empty());
        EXPECT_EQ(view().PageControl1->Active_Page(), view().tabSPPage);
        EXPECT_EQ(page->parentWidget(), view().tabSPPage);
        EXPECT_EQ(page->cbItems3->currentText(), "1");
        EXPECT_TRUE(view().Update_Value());
        EXPECT_EQ(view().edVal->text(), QString::number(0x01020304));
    }
    // Another special page: an empty sheet, no frames, the mapping page back in its place.
    ASSERT_TRUE(view().Show_Para_Field(dev, 0, 1, 11));
    EXPECT_EQ(view().PageControl1->Active_Page(), view().tabSPPage);
    EXPECT_TRUE(view().Frames().empty());
    EXPECT_EQ(page->parentWidget(), nullptr);

    // Shown modally and ended: the page leaves the window with its frames.
    ASSERT_TRUE(view().Show_Para_Field(dev, 0, 1, 8));
    Scripted_Prompt script;
    script.expect_dialog("Para_Field_View_F", [](QDialog& d) { click(static_cast<TPara_Field_View_F&>(d).btnCancel); });
    EXPECT_EQ(prompt().exec_dialog(view()), mr::Cancel);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page->parentWidget(), nullptr);
    EXPECT_TRUE(page->isHidden());
    EXPECT_EQ(page->Get_Field_Obj().pView, nullptr);
    EXPECT_TRUE(view().Frames().empty());
}

namespace {

// What the user does in the modal window and what it says back.
struct Box {
    const char* button;   // "OK", "YES" or "NO"
    const char* main;
    const char* detail_part;
};
enum class Press { Update, Write, Cancel, Close };

} // namespace

TEST_F(Para_View, UpdateAndWriteEndTheModalShowingWithOkOnlyOnceTheDataLayerTookTheValue)
{
    // P1.005: -20 ... 300. P1.009: its limits only warn. P2.010 and P2.011: digital inputs 1
    // and 2 (hexadecimal), input 1 holding function 0x14 with contact A.
    dev->DI_Para_List = {{0, 2, 10, "DI1"}, {1, 2, 11, "DI2"}};
    struct Case {
        const char* name;
        int group, index;
        const char* typed;
        Press press;
        std::vector<Box> boxes;
        bool stays_open;   // then the user presses Cancel
        int result;
        int64_t stored;
        bool marked;
        bool busy = false;
    };
    const char* busy = CParaM_DS_Guard::Busy_Text;
    const Case cases[] = {
        {"update", 1, 5, "123", Press::Update, {}, false, mr::Ok, 123, true},
        {"update unchanged", 1, 5, "0", Press::Update, {}, false, mr::Ok, 0, false},
        {"cancel", 1, 5, "123", Press::Cancel, {}, false, mr::Cancel, 0, false},
        {"close box", 1, 5, "123", Press::Close, {}, false, mr::Cancel, 0, false},
        {"beyond the maximum",
         1, 5, "301", Press::Update, {{"OK", "Input error!", "Value Exceeds Min or Max Limit !"}}, true, mr::Cancel, 0,
         false},
        {"below the minimum",
         1, 5, "-21", Press::Update, {{"OK", "Input error!", "Min Value is"}}, true, mr::Cancel, 0, false},
        {"no number", 1, 5, "abc", Press::Update, {{"OK", "Input error!", "P1.005"}}, true, mr::Cancel, 0, false},
        {"write off-line",
         1, 5, "123", Press::Write, {{"OK", "Input error!", "It's Off-Line now! Please Set it On-Line!"}}, true,
         mr::Cancel, 0, false},
        {"warning only", 1, 9, "301", Press::Update, {}, false, mr::Ok, 301, true},
        {"busy", 1, 5, "123", Press::Update, {{"OK", "Input error!", busy}}, true, mr::Cancel, 0, false, true},
        {"duplicate, No",
         2, 11, "0x0114", Press::Update,
         {{"NO", "The new setting is same with others!\nDo you still want to write?", "DI#2 and DI#1"}}, true,
         mr::Cancel, 0, false},
        {"duplicate, Yes",
         2, 11, "0x0114", Press::Update,
         {{"YES", "The new setting is same with others!\nDo you still want to write?", "DI#2 and DI#1"}}, false,
         mr::Ok, 0x0114, true},
        {"duplicate written off-line",
         2, 11, "0x0114", Press::Write, {{"OK", "Input error!", "It's Off-Line now!"}}, true, mr::Cancel, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev->Configure(1, 5, 0x0001, 0, 300, -20, 0);
        dev->Configure(1, 9, 0x0001, 0, 300, -20, 0);
        dev->Configure(2, 10, 0x0081, 0, 0xFFFF, 0, 0);
        dev->Configure(2, 11, 0x0081, 0, 0xFFFF, 0, 0);
        dev->Set(2, 10, 0x0114);
        ASSERT_TRUE(view().Show_Para_Field(dev, 0, c.group, c.index));
        std::unique_ptr<Set_Holder> holder;
        if (c.busy) holder = std::make_unique<Set_Holder>(*dev->ds);

        Scripted_Prompt script;
        std::vector<std::pair<QString, QString>> said(c.boxes.size());
        bool open_after = false;
        script.expect_dialog("Para_Field_View_F", [&](QDialog& d) {
            auto& v = static_cast<TPara_Field_View_F&>(d);
            EXPECT_TRUE(as_user::type_into(v.edVal, c.typed));
            switch (c.press) {
            case Press::Update: click(v.btnUpdate); break;
            case Press::Write: click(v.btnWritePara); break;
            case Press::Cancel: click(v.btnCancel); break;
            case Press::Close: v.close(); break;
            }
            open_after = v.isVisible();
            if (open_after) click(v.btnCancel);
        });
        for (size_t i = 0; i < c.boxes.size(); ++i)
            script.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(said[i].first, said[i].second, c.boxes[i].button));
        const int result = prompt().exec_dialog(view());
        holder.reset();

        EXPECT_EQ(result, c.result);
        EXPECT_EQ(open_after, c.stays_open);
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(said[i].first, c.boxes[i].main);
            EXPECT_TRUE(said[i].second.contains(c.boxes[i].detail_part)) << said[i].second.toStdString();
        }
        EXPECT_EQ(dev->Get(c.group, c.index), c.stored);
        EXPECT_EQ(dev->Modified(c.group, c.index), c.marked);
        EXPECT_TRUE(view().Frames().empty());   // the window's end frees them
    }
    // The warning-only parameter's pane line.
    EXPECT_TRUE(pane_has("P1.009:Value Exceeds Min or Max Limit !"));
    EXPECT_FALSE(pane_has("GGED2 Write OK!"));   // nothing was written
}

TEST_F(Para_View, KeepsItsDeviceBySerialNumberAndFailsOnceItLeftTheProject)
{
    View_Device* other = Add_Device();
    ASSERT_TRUE(view().Show_Para_Field(other, 0, 1, 5));
    EXPECT_EQ(view().cbxDevList->count(), 2);
    EXPECT_EQ(view().cbxDevList->currentIndex(), 1);

    // The application's current device is another one: the window's showing activates it,
    // which keeps the window's own.
    selectedDevice = dev;
    {
        Scripted_Prompt script;
        script.expect_dialog("Para_Field_View_F", [&](QDialog& d) {
            auto& v = static_cast<TPara_Field_View_F&>(d);
            EXPECT_EQ(v.cbxDevList->currentIndex(), 1);
            EXPECT_EQ(v.Get_Selected_Device(), other);
            click(v.btnCancel);
        });
        EXPECT_EQ(prompt().exec_dialog(view()), mr::Cancel);
    }
    // The parameter's frames again, as the grid makes them before it shows the window.
    ASSERT_TRUE(view().Show_Para_Field(other, 0, 1, 5));

    // The window's device leaves the project and a new one takes its number and place.
    currentProject->DeleteDevice(other);
    View_Device* newer = Add_Device();
    EXPECT_EQ(newer->Get_Dev_No(), 2);
    EXPECT_FALSE(view().findChildren<TPara_Field_Frame_Base_F*>().isEmpty());

    Scripted_Prompt script;
    QString main, detail;
    script.expect_dialog("Para_Field_View_F", [](QDialog& d) {
        auto& v = static_cast<TPara_Field_View_F&>(d);
        // The showing activated it. Its frames held the freed device: they are gone before
        // the captions reach them.
        EXPECT_TRUE(v.findChildren<TPara_Field_Frame_Base_F*>().isEmpty());
        EXPECT_EQ(v.cbxDevList->count(), 2);
        EXPECT_EQ(v.cbxDevList->currentIndex(), -1);
        EXPECT_TRUE(as_user::type_into(v.edVal, "55"));
        click(v.btnUpdate);
        EXPECT_TRUE(v.isVisible());
        click(v.btnCancel);
    });
    script.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
    EXPECT_EQ(prompt().exec_dialog(view()), mr::Cancel);
    EXPECT_EQ(main, "Input error!");
    EXPECT_EQ(detail, "The device of this window is no longer in the project!");
    EXPECT_EQ(newer->Get(1, 5), 0);
    EXPECT_EQ(dev->Get(1, 5), 0);
    EXPECT_FALSE(view().Update_Value());
    EXPECT_EQ(rec.details.back(), "");
    EXPECT_EQ(rec.messages.back(), "The device of this window is no longer in the project!");

    // The user picks a device in the list: that one is the window's from then on.
    // The list is on the developer's "Setting" page.
    view().Show_Device_List(nullptr);
    view().show();
    ASSERT_TRUE(as_user::press_key(&view(), Qt::Key_D, Qt::AltModifier));
    ASSERT_TRUE(as_user::choose_tab(view().PageControl1->Tab_Bar(), "Setting"));
    ASSERT_TRUE(as_user::choose(view().cbxDevList, view().cbxDevList->itemText(0)));
    EXPECT_EQ(view().Get_Selected_Device(), dev);
    view().hide();
}

TEST_F(Para_View, StepsThroughAGroupFromTheDeveloperBar)
{
    ASSERT_TRUE(view().Show_Para_Field(dev, 0, 1, 0));
    view().show();
    ASSERT_TRUE(as_user::press_key(&view(), Qt::Key_D, Qt::AltModifier));   // the developer bar shows
    click(view().btnPrePara);
    EXPECT_EQ(view().edPID->text(), "0");   // stops at 0
    EXPECT_EQ(view().Field().PID, 0);
    click(view().btnNexPara);
    click(view().btnNexPara);
    EXPECT_EQ(view().edPID->text(), "2");
    EXPECT_EQ(view().Field().PID, 2);
    as_user::type_into(view().edPID, "15");
    click(view().btnNexPara);   // no upper bound of its own: the data set lacks P1.016
    EXPECT_EQ(view().edPID->text(), "16");
    EXPECT_TRUE(pane_has("the parameter doesn't exist!"));
    as_user::type_into(view().edPID, " 3");   // read untrimmed: no number
    rec.messages.clear();
    click(view().btnNexPara);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].find("is not a valid integer value"), std::string::npos);
    view().hide();
}

TEST_F(Para_View, AltDTogglesTheDeveloperViewOfEveryWindow)
{
    view().show();
    view().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view()));
    const QStringList developer = {"Setting", "Lang Ini", "xml", "TabSheet4", "SP pages"};
    struct Step {
        int counter;
        QStringList tabs;
        bool tool;
    };
    const Step steps[] = {{1, developer, true}, {2, {}, false}, {1, developer, true}, {2, {}, false}};
    for (const Step& s : steps) {
        ASSERT_TRUE(as_user::press_key(&view(), Qt::Key_D, Qt::AltModifier));
        EXPECT_EQ(TPara_Field_View_F::View_Counter(), s.counter);
        EXPECT_EQ(view().PageControl1->Visible_Tabs(), s.tabs);
        EXPECT_EQ(view().palTool->isVisible(), s.tool);
        // The active page stays the editor's, whose tab never shows.
        EXPECT_EQ(view().PageControl1->Active_Page(), view().tbsEditor);
    }
    // A tab shown is a page the user can open.
    ASSERT_TRUE(as_user::press_key(&view(), Qt::Key_D, Qt::AltModifier));
    ASSERT_TRUE(as_user::choose_tab(view().PageControl1->Tab_Bar(), view().PageControl1->Tab_Bar()->tabText(2)));
    EXPECT_EQ(view().PageControl1->Active_Page(), view().tabXml);
    view().hide();
}

TEST_F(Para_View, TheDeveloperMemoIsSavedWholeToItsFileInTheUserFolder)
{
    testsupport::Temp_Dir user;
    testsupport::Folder_Scope in_user{{.user = user.path()}};
    const std::string path = TPara_Field_View_F::Default_Xml_Path();
    EXPECT_EQ(path, (user / "Data/PFDD/PFDD_R12KP.xml").string());
    view().show();
    ASSERT_TRUE(as_user::press_key(&view(), Qt::Key_D, Qt::AltModifier));   // the developer pages show
    // The file's name on the "Setting" page, the memo on the "xml" page.
    const auto name_and_memo = [&](const std::string& file, const QString& memo) {
        ASSERT_TRUE(as_user::choose_tab(view().PageControl1->Tab_Bar(), "Setting"));
        ASSERT_TRUE(as_user::type_into(view().edXmlFile, QString::fromStdString(file)));
        ASSERT_TRUE(as_user::choose_tab(view().PageControl1->Tab_Bar(), "xml"));
        ASSERT_EQ(view().PageControl1->Active_Page(), view().tabXml);
        ASSERT_TRUE(as_user::type_into(view().memXml, memo));
    };
    name_and_memo(path, "<PFDD>one</PFDD>");
    click(view().btnSaveXml);
    EXPECT_EQ(testsupport::read_bytes(path), "<PFDD>one</PFDD>");
    ASSERT_TRUE(as_user::type_into(view().memXml, ""));
    click(view().btnOpenXml);
    EXPECT_EQ(view().memXml->toPlainText(), "<PFDD>one</PFDD>");

    // A save that fails part-way (a full disk) or a target that is no file: the old file
    // stays as it was, and nothing is left beside it.
    const auto folder = user / "Data/PFDD/folder.xml";
    std::filesystem::create_directories(folder);
    struct Case {
        std::string target;
        size_t size_limit;   // 0: none
    };
    const Case cases[] = {{path, 40}, {folder.string(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        name_and_memo(c.target, "<PFDD>" + QString(100, 'x') + "</PFDD>");
        rec.messages.clear();
        {
            std::unique_ptr<testsupport::File_Size_Limit> limit;
            if (c.size_limit) limit = std::make_unique<testsupport::File_Size_Limit>(c.size_limit);
            click(view().btnSaveXml);
        }
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_NE(rec.messages[0].find("Failed to save the file!"), std::string::npos);
        EXPECT_EQ(testsupport::read_bytes(path), "<PFDD>one</PFDD>");
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        size_t entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(user / "Data/PFDD")) ++entries;
        EXPECT_EQ(entries, 2u);   // the saved file and the folder
    }
    view().hide();
}

namespace {

constexpr int kSimPort = 977;

// The window's device on the simulated drive (Vel, station 1, Modbus RTU on a
// pseudo-terminal), which answers its own commands and refuses what the test names.
class Para_View_Sim : public Para_View {
protected:
    void SetUp() override
    {
        Para_View::SetUp();
        missing.next = &cmds;
        drive.model().hook = &missing;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, 1);
        }
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kSimPort, drive.path());
        ASSERT_TRUE(dev->CreateComm(1));
        dev->Set_Station(1);
        ASSERT_TRUE(dev->Get_Comm()->InitCom(kSimPort, 5, 6));
    }
    void TearDown() override
    {
        if (dev) dev->FreeComm();
        drive.stop();
        platform::unregister_port_path(kSimPort);
        Para_View::TearDown();
    }
    int32_t on_drive(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(1, group, index);
    }

    sim::Sim_Commands cmds;
    sim::Sim_Missing missing;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
};

} // namespace

TEST_F(Para_View_Sim, WriteToServoReachesTheDriveAndADriveRefusalKeepsTheWindowOpen)
{
    // A 32-bit value typed into the parameter's own frame, composed, then written.
    ASSERT_TRUE(view().Show_Para_Field(dev, 0, 1, 5));
    type_into("PF_P1_5_ALL", "70000");
    EXPECT_EQ(view().edVal->text(), "70000");
    {
        Scripted_Prompt script;
        script.expect_dialog("Para_Field_View_F",
                             [](QDialog& d) { click(static_cast<TPara_Field_View_F&>(d).btnWritePara); });
        EXPECT_EQ(prompt().exec_dialog(view()), mr::Ok);
    }
    EXPECT_EQ(on_drive(1, 5), 70000);
    EXPECT_EQ(dev->Get(1, 5), 70000);
    EXPECT_FALSE(dev->Modified(1, 5));
    EXPECT_TRUE(pane_has("GGED2 Write OK!   :Para_Field_View_F: Val=70000"));

    // The drive refuses the write: the value stays stored, marked, and the window open.
    {
        std::lock_guard lk(drive.lock());
        missing.refuse(-1, 1, 6, sim::Sim_Missing::Write);
    }
    ASSERT_TRUE(view().Show_Para_Field(dev, 0, 1, 6));
    Scripted_Prompt script;
    QString main, detail;
    bool open_after = false;
    script.expect_dialog("Para_Field_View_F", [&](QDialog& d) {
        auto& v = static_cast<TPara_Field_View_F&>(d);
        EXPECT_TRUE(as_user::type_into(v.edVal, "321"));
        click(v.btnWritePara);
        open_after = v.isVisible();
        click(v.btnCancel);
    });
    script.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
    EXPECT_EQ(prompt().exec_dialog(view()), mr::Cancel);
    EXPECT_TRUE(open_after);
    EXPECT_EQ(main, "Input error!");
    EXPECT_TRUE(detail.contains("The parameter value is updated, but writing to Servo failed!!")) << detail.toStdString();
    EXPECT_EQ(dev->Get(1, 6), 321);
    EXPECT_TRUE(dev->Modified(1, 6));
    EXPECT_EQ(on_drive(1, 6), 0);
}

} // namespace test_para_field_view
