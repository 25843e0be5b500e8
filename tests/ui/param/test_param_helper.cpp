// The parameter setting helper window as the parameter editor's grid opens it: made with
// the device's parameter system, shown for a parameter, applied with OK or "Write To
// Servo" on the simulated drive, cancelled, refused; its facts, its help page and panel,
// its page slots, and the data-set guard against the parameter worker thread.
#include "Helper_Test_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "device/Help_Docs.h"
#include "param/TPara_Wizard_Base_F.h"
#include "tests/support/Set_Holder.h"
#include "tests/support/Temp_Dir.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>

#include <filesystem>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_helper {

using namespace helper_test;

namespace {

// P3.010 a plain parameter 0 ~ 1000 with all four attribute marks but read-only; P3.011
// read-only; P3.012 signed 32 bits -500 ~ 500; P1.009 one of the parameters whose limits
// only warn (0 ~ 100).
class ParamHelper : public Helper_Fixture {
protected:
    std::vector<Para_Def> Records() const override
    {
        return {{3, 10, U16 | RAM, NO_FLY | REBOOT, 0, 1000, 7},
                {3, 11, U16, RO, 0, 1000, 0},
                {3, 12, S32, 0, -500, 500, 0},
                {1, 9, U16, 0, 0, 100, 0}};
    }
    // Types a text and presses a button; the act ends the window when the button does
    // not (a refusal), and tells which.
    std::function<void(TParaM_PHelper_F&)> Type_And(const QString& text, bool write, bool* stayed = nullptr)
    {
        return [=](TParaM_PHelper_F& h) {
            as_user::type_into(h.edVal, text);
            as_user::click(write ? h.bbWrite : h.bbOK);
            if (stayed) *stayed = h.isVisible();
            if (h.isVisible()) as_user::click(h.bbNo);
        };
    }
};

bool shown(QWidget* w) { return !w->isHidden(); }

} // namespace

// The parameter system makes one hidden helper for the device with its editor and frees it
// with the device's parameter windows.
TEST_F(ParamHelper, TheParameterSystemMakesOneHiddenHelperPerDeviceAndFreesIt)
{
    EXPECT_EQ(helper->objectName(), "ParaM_PHelper_F");
    EXPECT_FALSE(helper->isVisible());
    EXPECT_EQ(helper->parentWidget(), Qt_Form_Registry::Host().owner);
    EXPECT_EQ(TParaM_PHelper_F::Of_Device(dev), helper);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(std::count(editor->calls.begin(), editor->calls.end(), "Create_Helper"), 1);

    QPointer<TParaM_PHelper_F> kept = helper;
    ASSERT_TRUE(dev->Para_System().Free_Para_Helper_Form());
    EXPECT_EQ(TParaM_PHelper_F::Find_Of_Device(dev), nullptr);
    EXPECT_TRUE(kept.isNull());
}

// OK keeps a typed value in the data set, marked modified, with result 1; Cancel leaves
// the item as it was with result 2; nothing reaches the drive either way.
TEST_F(ParamHelper, OkKeepsTheTypedValueAndCancelLeavesTheItem)
{
    ASSERT_TRUE(Go_On_Line());
    Set(3, 10, 5);
    EXPECT_EQ(Open(3, 10, Type_And("77", false)), mr::Ok);
    EXPECT_EQ(Value(3, 10), 77);
    EXPECT_TRUE(Item(3, 10)->Is_Modified());
    int32_t g = 0, i = 0;
    ASSERT_TRUE(helper->Get_Applied_Para(g, i));
    EXPECT_EQ(std::make_pair(g, i), std::make_pair(3, 10));
    EXPECT_EQ(helper->Get_Page_Value(), 0);
    EXPECT_EQ(helper->strApplied_Button, "bbOK");

    Set(3, 10, 5);
    EXPECT_EQ(Open(3, 10,
                   [](TParaM_PHelper_F& h) {
                       as_user::type_into(h.edVal, "99");
                       as_user::click(h.bbNo);
                   }),
              mr::Cancel);
    EXPECT_EQ(Value(3, 10), 5);
    EXPECT_FALSE(Item(3, 10)->Is_Modified());
    EXPECT_FALSE(helper->Get_Applied_Para(g, i));
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(rec.messages.empty());
}

// A text that is no number or lies beyond the limits is refused with its reason as the
// detail: the window stays open and the item keeps its value. A parameter whose limits
// only warn keeps such a number, with the warning in the message pane.
TEST_F(ParamHelper, ARefusedValueKeepsTheWindowOpenAndTheItem)
{
    struct Case {
        const char* name;
        int group, index;
        const char* text;
        bool refused;
        int64_t stored;
    };
    const Case cases[] = {
        {"no number", 3, 10, "12abc", true, 5},
        {"above the maximum", 3, 10, "1001", true, 5},
        {"below the minimum", 3, 12, "-501", true, 5},
        {"the minimum itself", 3, 12, "-500", false, -500},
        {"warning only", 1, 9, "150", false, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.group, c.index, 5);
        rec.messages.clear();
        rec.pane.clear();
        bool stayed = false;
        const int r = Open(c.group, c.index, Type_And(c.text, false, &stayed));
        EXPECT_EQ(stayed, c.refused);
        EXPECT_EQ(r, c.refused ? mr::Cancel : mr::Ok);
        EXPECT_EQ(Value(c.group, c.index), c.stored);
        EXPECT_EQ(Item(c.group, c.index)->Is_Modified(), !c.refused);
        if (c.refused) {
            ASSERT_EQ(rec.messages.size(), 1u);
            EXPECT_EQ(rec.messages[0], "Parameter Value Input Error!");
            EXPECT_FALSE(helper->Get_Apply_Error().empty());
        } else {
            EXPECT_TRUE(rec.messages.empty());
        }
    }
    // The warning-only number left its warning in the pane.
    ASSERT_FALSE(rec.pane.empty());
    EXPECT_NE(rec.pane.back().find("Value Exceeds Min or Max Limit !"), std::string::npos) << rec.pane.back();
}

// "Write To Servo" writes the one parameter and keeps it unmarked; a write the drive
// refuses keeps the window open with the device's error and the item as it was; off line
// the button is disabled and applying refuses without a request.
TEST_F(ParamHelper, WriteToServoKeepsTheValueOnlyWhenTheDriveTookIt)
{
    ASSERT_TRUE(Go_On_Line());
    Set(3, 12, 3);
    EXPECT_EQ(Open(3, 12, Type_And("-321", true)), mr::Ok);
    EXPECT_EQ(Drive(3, 12), -321);
    EXPECT_EQ(Value(3, 12), -321);
    EXPECT_FALSE(Item(3, 12)->Is_Modified());
    EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{3, 12}}));
    EXPECT_EQ(helper->strApplied_Button, "bbWrite");

    missing.refuse(-1, 3, 12, sim::Sim_Missing::Write);
    drive.clear_log();
    bool stayed = false;
    EXPECT_EQ(Open(3, 12, Type_And("44", true, &stayed)), mr::Cancel);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Drive(3, 12), -321);
    EXPECT_EQ(Value(3, 12), -321);
    EXPECT_FALSE(Item(3, 12)->Is_Modified());
    ASSERT_FALSE(rec.messages.empty());
    // The drive answered and refused the value: the box's own words, the refusal first in its detail.
    EXPECT_EQ(rec.messages.back(), "Parameter Value Input Error!");
    ASSERT_FALSE(rec.details.empty());
    EXPECT_EQ(rec.details.back().rfind("The drive refused the request. (CERR#", 0), 0u) << rec.details.back();
    EXPECT_NE(helper->Get_Apply_Error().find("writing to Servo failed"), std::string::npos) << helper->Get_Apply_Error();

    dev->DisConnect(0);
    drive.clear_log();
    EXPECT_EQ(Open(3, 12,
                   [&](TParaM_PHelper_F& h) {
                       EXPECT_FALSE(h.bbWrite->isEnabled());
                       as_user::type_into(h.edVal, "45");
                       EXPECT_FALSE(h.Apply_Value(true));
                       EXPECT_EQ(h.Get_Apply_Error(), "It's offline!");
                       as_user::click(h.bbNo);
                   }),
              mr::Cancel);
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(Value(3, 12), -321);
}

// The facts: name, unit, range, default, width and the attribute marks of the item; a
// read-only parameter shows "---" for range and default, no "Write To Servo" and a
// disabled value edit.
TEST_F(ParamHelper, TheFactsFollowTheItemAndAReadOnlyParameterCannotBeChanged)
{
    ASSERT_TRUE(Go_On_Line());
    Open(3, 10, [](TParaM_PHelper_F& h) {
        EXPECT_EQ(h.stName->text(), QString::fromStdString(h.pParaItem->Get_Name_Text(true, 3)));
        EXPECT_EQ(h.stMaxMin->text(), "0 ~ 1000");
        EXPECT_EQ(h.stDef->text(), "7");
        EXPECT_EQ(h.st32bit->text(), "16bit");
        EXPECT_FALSE(shown(h.imgReadOnly));
        EXPECT_FALSE(shown(h.stReadOnly));
        EXPECT_TRUE(shown(h.imgServoOn));
        EXPECT_TRUE(shown(h.imgReboot));
        EXPECT_TRUE(shown(h.stRam));
        EXPECT_TRUE(shown(h.bbWrite));
        EXPECT_TRUE(h.edVal->isEnabled());
        EXPECT_EQ(h.height(), 429);
        as_user::click(h.bbNo);
    });
    Open(3, 12, [](TParaM_PHelper_F& h) {
        EXPECT_EQ(h.st32bit->text(), "32bit");
        EXPECT_FALSE(shown(h.imgServoOn));
        as_user::click(h.bbNo);
    });
    Set(3, 11, 9);
    Open(3, 11, [](TParaM_PHelper_F& h) {
        EXPECT_EQ(h.stMaxMin->text(), "---");
        EXPECT_EQ(h.stDef->text(), "---");
        EXPECT_TRUE(shown(h.imgReadOnly));
        EXPECT_FALSE(shown(h.bbWrite));
        EXPECT_FALSE(h.edVal->isEnabled());
        EXPECT_EQ(h.edVal->text(), "9");
        as_user::click(h.bbNo);
    });
}

// Nothing to link: no data set, no unit of the station, no item: "The linked objects
// are not ready!" and 7, the window never shown.
TEST_F(ParamHelper, MissingLinkedObjectsGiveSevenWithoutShowing)
{
    struct Case {
        const char* name;
        bool with_set;
        int station, group, index;
    };
    const Case cases[] = {
        {"no data set", false, 0, 3, 10},
        {"no unit at the station", true, 4, 3, 10},
        {"no such parameter", true, 0, 3, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.messages.clear();
        helper->Set_Worker(c.with_set ? ds.get() : nullptr);
        EXPECT_EQ(helper->Open_Helper(dev, c.station, c.group, c.index), mr::No);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0], "The linked objects are not ready!");
        EXPECT_FALSE(helper->isVisible());
    }
    EXPECT_TRUE(prompt.seen.empty());
}

// The page slots: normal groups 0 to 8 (7 shares 6's), the hidden groups -1 to -3 in 9 to
// 11, nothing beyond; the hidden groups have no page and show the plain value edit.
TEST_F(ParamHelper, PageSlotsAndTheHiddenGroupsPlainValueEdit)
{
    EXPECT_EQ(TParaM_PHelper_F::Get_Page_Slot(0), 0);
    EXPECT_EQ(TParaM_PHelper_F::Get_Page_Slot(7), 6);
    EXPECT_EQ(TParaM_PHelper_F::Get_Page_Slot(8), 8);
    EXPECT_EQ(TParaM_PHelper_F::Get_Page_Slot(-1), 9);
    EXPECT_EQ(TParaM_PHelper_F::Get_Page_Slot(-3), 11);
    EXPECT_THROW(TParaM_PHelper_F::Get_Page_Slot(9), platform::app_error);
    EXPECT_THROW(TParaM_PHelper_F::Get_Page_Slot(-4), platform::app_error);
    for (int g : {-1, -2, -3, 9}) EXPECT_EQ(helper->Get_Page(g), nullptr) << g;
    // Group 7 is served by the page of group 6, which leaves its parameters to the plain
    // value edit.
    ASSERT_NE(helper->Get_Page(6), nullptr);
    EXPECT_EQ(helper->Get_Page(7), helper->Get_Page(6));
    EXPECT_EQ(helper->Get_Page(7)->parentWidget(), helper->tabPageP6);
    for (int g : {6, 7}) {
        SCOPED_TRACE(g);
        EXPECT_EQ(Open(g, 3,
                       [](TParaM_PHelper_F& h) {
                           EXPECT_EQ(h.pcPages->currentWidget(), h.tsNone);
                           EXPECT_TRUE(h.edVal->isEnabled());
                           as_user::type_into(h.edVal, "21");
                           as_user::click(h.bbOK);
                       }),
                  mr::Ok);
        EXPECT_EQ(Value(g, 3), 21);
    }

    for (int g : {-1, -2, -3}) {
        SCOPED_TRACE(g);
        Set(g, 4, 12);
        EXPECT_EQ(Open(g, 4,
                       [](TParaM_PHelper_F& h) {
                           EXPECT_EQ(h.pcPages->currentWidget(), h.tsNone);
                           EXPECT_TRUE(h.edVal->isEnabled());
                           EXPECT_EQ(h.edVal->text(), "12");
                           as_user::type_into(h.edVal, "13");
                           as_user::click(h.bbOK);
                       }),
                  mr::Ok);
        EXPECT_EQ(Value(g, 4), 13);
        EXPECT_EQ(helper->Get_Page_Value(), 0);
    }
}

// The help page of the parameter is shown beside it; the help panel's state chosen in one
// helper holds for the next opening, also of another device's helper.
TEST_F(ParamHelper, TheHelpPageAndTheSharedHelpPanelState)
{
    namespace fs = std::filesystem;
    bool fallback_used = false;
    const fs::path page = Help_Address_To_File(Help_Get_Para_URL(dev->DevInf, 0, 3, 10, true, fallback_used));
    fs::create_directories(page.parent_path());
    testsupport::write_bytes(page, "<html><body>Help of the tenth parameter</body></html>");

    TParaM_PHelper_F::Help_Panel_Shown() = true;
    Open(3, 10, [](TParaM_PHelper_F& h) {
        EXPECT_TRUE(h.WebBrowser1->toPlainText().contains("Help of the tenth parameter")) << h.WebBrowser1->toPlainText().toStdString();
        EXPECT_TRUE(h.palMainRight->isVisible());
        EXPECT_EQ(h.btnShowHtml->text(), "collapse <<<");
        const int wide = h.width();
        as_user::click(h.btnShowHtml);
        EXPECT_FALSE(h.palMainRight->isVisible());
        EXPECT_EQ(h.btnShowHtml->text(), "Expand >>>");
        EXPECT_EQ(h.width(), h.palMainLeft->width() + 20);
        EXPECT_LT(h.width(), wide);
        as_user::click(h.bbNo);
    });
    // Another device's helper opens with the panel hidden.
    Device other;
    TParaM_PHelper_F* second = TParaM_PHelper_F::Of_Device(&other);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, helper);
    second->Set_Worker(ds.get());
    prompt.expect_dialog("ParaM_PHelper_F", [](QDialog& d) {
        auto& h = static_cast<TParaM_PHelper_F&>(d);
        EXPECT_FALSE(h.palMainRight->isVisible());
        EXPECT_EQ(h.btnShowHtml->text(), "Expand >>>");
        as_user::click(h.btnShowHtml);
        as_user::click(h.bbNo);
    });
    EXPECT_EQ(second->Open_Helper(&other, 0, 3, 10), mr::Cancel);
    TParaM_PHelper_F::Free_Of_Device(&other);
    EXPECT_TRUE(TParaM_PHelper_F::Help_Panel_Shown());
}

// While the parameter worker thread holds the data set, a showing fails with 7 and OK
// refuses, storing nothing and keeping the window open.
TEST_F(ParamHelper, TheDataSetGuardRefusesShowingAndApplyingWhileAnActionHoldsTheSet)
{
    Set(3, 10, 5);
    {
        testsupport::Set_Holder holder(*ds);
        EXPECT_EQ(helper->Open_Helper(dev, 0, 3, 10), mr::No);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0], TPara_Wizard_Base_F::Data_Set_Busy_Text());
    }
    rec.messages.clear();
    std::unique_ptr<testsupport::Set_Holder> holder;
    bool stayed = false;
    Open(3, 10, [&](TParaM_PHelper_F& h) {
        holder = std::make_unique<testsupport::Set_Holder>(*ds);
        as_user::type_into(h.edVal, "66");
        as_user::click(h.bbOK);
        stayed = h.isVisible();
        holder.reset();
        as_user::click(h.bbNo);
    });
    EXPECT_TRUE(stayed);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], TPara_Wizard_Base_F::Data_Set_Busy_Text());
    EXPECT_EQ(Value(3, 10), 5);
    EXPECT_FALSE(Item(3, 10)->Is_Modified());
}

// A page that applies a whole set and refuses it (a notch frequency beyond its range)
// keeps the window open with "Update Notch parameters failed!" and the page's reason as
// the detail; nothing is stored. Once the text is mended, OK ends the window with 1 and
// the update mode tells the grid that the notch set changed.
TEST_F(ParamHelper, ARefusedSetUpdateKeepsTheWindowOpenWithThePagesReason)
{
    dev->Spec_Tune.Notch_Size = 0x111;
    Set(2, 23, 1000);
    bool stayed = false;
    EXPECT_EQ(Open(2, 23,
                   [&](TParaM_PHelper_F& h) {
                       auto* edit = h.findChild<QLineEdit*>("edP2_023");
                       ASSERT_NE(edit, nullptr);
                       // Typed, each key release would store what is in range on the way; the
                       // text goes in whole so that only the set's own check refuses it.
                       edit->setText("70000");   // no person types without key releases
                       as_user::click(h.bbOK);
                       stayed = h.isVisible();
                       h.bbNo->click();   // the window's hidden No button: no person reaches it
                   }),
              mr::Cancel);
    EXPECT_TRUE(stayed);
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages.back(), "Update Notch parameters failed!");
    ASSERT_FALSE(rec.details.empty());
    EXPECT_NE(rec.details.back().find("Out of range"), std::string::npos) << rec.details.back();
    EXPECT_EQ(Value(2, 23), 1000);

    EXPECT_EQ(Open(2, 23,
                   [&](TParaM_PHelper_F& h) {
                       // The notch's frequency opens to typing with its "Manual" box.
                       QCheckBox* manual = h.findChild<QCheckBox*>("cbNotchFilter1");
                       EXPECT_TRUE(as_user::wait_until([&] { return bool(as_user::can_use(manual)); }));
                       ASSERT_TRUE(as_user::tick(manual));
                       as_user::type_into(h.findChild<QLineEdit*>("edP2_023"), "1200");
                       as_user::click(h.bbOK);
                   }),
              mr::Ok);
    EXPECT_EQ(Value(2, 23), 1200);
    EXPECT_EQ(helper->Get_Page_Value(), 2);
}

// A drive that stops answering during "Write To Servo": the box says that the drive did not
// answer, the link's number after it (not that the input was wrong), and its detail the
// command's own text without saying it again. A refused text, which sends nothing, gets the
// input error and no such sentence.
TEST_F(ParamHelper, AWriteTheDriveDoesNotAnswerSaysSoInTheBoxsDetail)
{
    ASSERT_TRUE(Go_On_Line());
    Set(3, 12, 3);
    sim::Fault_Spec silent;
    silent.kind = sim::Fault::No_Answer;
    silent.count = 1000;   // every attempt of the write
    drive.inject(silent);
    rec.messages.clear();
    rec.details.clear();
    EXPECT_EQ(Open(3, 12, Type_And("44", true)), mr::Cancel);
    drive.inject(sim::Fault_Spec{});
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages.back().rfind("The drive did not answer. (CERR#", 0), 0u) << rec.messages.back();
    EXPECT_EQ(rec.messages.back().back(), ')') << rec.messages.back();
    ASSERT_FALSE(rec.details.empty());
    EXPECT_FALSE(rec.details.back().empty());
    // Said once: the detail does not repeat the words of the box.
    EXPECT_EQ(rec.details.back().find("did not answer"), std::string::npos) << rec.details.back();
    EXPECT_EQ(Value(3, 12), 3);

    rec.messages.clear();
    rec.details.clear();
    EXPECT_EQ(Open(3, 12, Type_And("12abc", true)), mr::Cancel);
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages.back(), "Parameter Value Input Error!");
    ASSERT_FALSE(rec.details.empty());
    EXPECT_EQ(rec.details.back().find("did not answer"), std::string::npos) << rec.details.back();
}

} // namespace test_param_helper
