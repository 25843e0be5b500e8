// The parameter editor's conversion, offscreen with scripted prompts: the command refuses a
// target of the same version or of another device kind (and says nothing when the version
// page is cancelled), the report writes one line per converted parameter by its status,
// "All use Default Value" answers the later prompts of one report only, and the resistor
// page's numbers are taken on OK alone.
#include "Editor_Test_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "Ui_Waits.h"

#include "app/TMessage_F.h"
#include "app/Vcl_Radio_Group.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/TParaM_Form_F.h"
#include "tests/param/param_convert_util.h"
#include "tests/support/Scripted_Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_editor_convert {

namespace {

using editor_test::Message_Window_Lines;

// A format-3 record: maximum, minimum, default as 32-bit numbers, then AW1.
CParaM_Item Make_Item(int32_t g, int32_t p, int64_t max, int64_t min, int64_t def)
{
    uint16_t w[16] = {};
    const uint32_t v[3] = {uint32_t(max), uint32_t(min), uint32_t(def)};
    for (int n = 0; n < 3; ++n) {
        w[2 * n] = uint16_t(v[n] >> 16);
        w[2 * n + 1] = uint16_t(v[n]);
    }
    w[6] = 0x0001;
    CParaM_Item it;
    EXPECT_TRUE(it.Set_Config(g, p, 3, w));
    return it;
}

// A unit of groups P0 and P1 with `per_group` parameters each: range 0 to 1000, default
// 100, value `value`.
CParaM_MUnit* Add_Unit(CParaM_Worker& ds, int per_group, int32_t value)
{
    auto* u = new CParaM_MUnit(&ds);
    EXPECT_TRUE(u->Setup_Group_Size(2, 0));
    for (int g = 0; g < 2; ++g) {
        EXPECT_TRUE(u->Setup_Group_Capacity(g, per_group));
        for (int p = 0; p < per_group; ++p) {
            *u->Get_Para_By_GPID(g, p) = Make_Item(g, p, 1000, 0, 100);
            u->Get_Para_By_GPID(g, p)->Set_Value(value);
        }
    }
    ds.ModuleList.push_back(u);
    return u;
}

} // namespace

class EditorConvert : public editor_test::Editor_Fixture {
protected:
    void SetUp() override
    {
        Editor_Fixture::SetUp();
        ASSERT_NE(Message_F, nullptr);
        ASSERT_NE(ParaM_Form_F, nullptr);
        Message_F->MemoMSG->clear();
        ParaM_Form_F->cbUseDef->setChecked(false);   // the test's starting state, not a person's act
    }
    void TearDown() override
    {
        if (ParaM_Form_F) ParaM_Form_F->cbUseDef->setChecked(false);   // the next test's starting state, not a person's act
        Editor_Fixture::TearDown();
    }
    // The record of a conversion from a set of version 1001 to one of 1002, both of the
    // editor's device.
    void Prepare(ST_PARA_CVT_OPT& opt, CParaM_Worker& source, int per_group)
    {
        source.DevInf = dev->DevInf;
        source.DevInf.nVer = 1001;
        opt.pSourceWorker = &source;
        opt.pTargetWorker->DevInf = dev->DevInf;
        opt.pTargetWorker->DevInf.nVer = 1002;
        opt.pDevice = dev.get();
        Add_Unit(source, per_group, 500);
        target = Add_Unit(*opt.pTargetWorker, per_group, 500);
    }
    std::vector<std::string> Header(const CParaM_Worker& source, const CParaM_Worker& tgt) const
    {
        return {"====Normal Converttion=============",
                "Source: " + source.DevInf.Get_Model_Name() + "-" + source.DevInf.Get_Version_Text(),
                "Target: " + tgt.DevInf.Get_Model_Name() + "-" + tgt.DevInf.Get_Version_Text(), " "};
    }
    CParaM_MUnit* target = nullptr;
};

TEST_F(EditorConvert, TheCommandRefusesTheSameVersionAndAnotherDeviceKind)
{
    struct Case {
        const char* what;
        bool cancel;          // the version page cancelled
        int16_t work_series;  // the series of the work area's set
        int32_t work_version;
        std::function<std::string(const DEV_INF& work, const DEV_INF& target)> box;
    };
    const std::vector<Case> cases = {
        {"cancelled", true, 7, 1001, nullptr},
        {"same version", false, 7, 1000,
         [](const DEV_INF&, const DEV_INF&) { return std::string("Version is the same !\n\nNo Need to Convert !"); }},
        {"other kind", false, 18, 1001,
         [](const DEV_INF& work, const DEV_INF& tgt) {
             return "The device in the workspace is not the same as the connected device!\n\nThe device in workspace:" +
                    work.Get_Product_Name() + "\nThe connected device type:" + tgt.Get_Product_Name();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(7);
        editor->ParaMWorker.DevInf.Set_Dev_ID(3, c.work_series, 0);
        editor->ParaMWorker.DevInf.nVer = c.work_version;
        editor->ParaMWorker.DevInf.nSubVer = 3;
        editor->ParaMWorker.nParaLoadSrc = 2;
        ParaM_Form_F->cbUseDef->setChecked(true);   // as an earlier report's prompt left it ticked
        rec.messages.clear();
        rec.pane.clear();
        {
            testsupport::Scripted_Prompt script;
            // Off line the page offers the chosen version only.
            script.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
                auto& form = static_cast<TParaM_Form_F&>(d);
                EXPECT_EQ(form.rdgpCvtVersion->ItemIndex(), 1);
                if (c.cancel) {
                    form.done(mr::Cancel);
                    return;
                }
                form.cbxVersion->addItem("1000-Sub3");
                ASSERT_TRUE(as_user::choose(form.cbxVersion, "1000-Sub3"));
                form.done(mr::Ok);
            });
            Show();
            ASSERT_TRUE(as_user::click(editor->tbCverPara));
        }
        // The flag is cleared before the version page, whatever follows.
        EXPECT_FALSE(ParaM_Form_F->cbUseDef->isChecked());
        EXPECT_FALSE(editor->bUI_Busy) << "no action started";
        const DEV_INF& tgt = editor->CvtOpt.pTargetWorker->DevInf;
        if (!c.box) {
            EXPECT_TRUE(rec.messages.empty());
            continue;
        }
        EXPECT_EQ(std::pair(tgt.nVer, tgt.nSubVer), std::pair(1000, 3)) << "the device's identity, version chosen";
        EXPECT_EQ(tgt.Get_Dev01_Code(), dev->DevInf.Get_Dev01_Code());
        EXPECT_EQ(rec.messages, std::vector<std::string>{c.box(editor->ParaMWorker.DevInf, tgt)});
        // The log line names the handler; nothing is called here.
        EXPECT_TRUE(Pane_Has("TParaM_Editor_F::tbCverParaClick():#L"));
    }
}

TEST_F(EditorConvert, TheReportWritesALinePerStatusAndAllUseDefaultAnswersTheLaterPrompts)
{
    Open(7);
    CParaM_Worker source;
    ST_PARA_CVT_OPT opt;
    Prepare(opt, source, 11);
    const int32_t statuses[11] = {0x7001, 0x7002, 0x7004, 0x7008, 0x7010, 0x7020,
                                  0x7040, 0x7140, 0x72FF, 0x7801, 0};
    for (int p = 0; p < 11; ++p) target->Get_Para_By_GPID(0, p)->Set_UI_OP(statuses[p]);

    testsupport::Scripted_Prompt script;
    // The first prompt: the user ticks "All use Default Value" and chooses the default.
    script.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
        auto& form = static_cast<TParaM_Form_F&>(d);
        // The page shows the new parameter and the source's, with both sets' versions.
        EXPECT_EQ(form.stName->text(), "P0.000");
        EXPECT_EQ(form.stOldName->text(), "P0.000");
        EXPECT_EQ(form.grpbxNew->property("title").toString().toStdString(),
                  "Target : V" + opt.pTargetWorker->DevInf.Get_Version_Text());
        EXPECT_EQ(form.grpbxOld->property("title").toString().toStdString(),
                  "Source : Ver" + source.DevInf.Get_Version_Text());
        ASSERT_TRUE(as_user::tick(form.cbUseDef));
        ASSERT_TRUE(as_user::click(form.bbDefault));
    });
    ASSERT_TRUE(editor->ParaCVT_Show_Result_Info(&opt));
    EXPECT_TRUE(script.all_answered());

    std::vector<std::string> expected = Header(source, *opt.pTargetWorker);
    const std::vector<std::string> body = {
        "P0.000:[1] A New Parameter !",
        "       Use Default Value !: assigned by user",
        "P0.001:[4-2] Read-only parameters!",
        "       Use Default Value !",
        "P0.002:[3] Mapping Parameters!",
        "       Use Default Value !",
        "P0.003:[4-1] Read-only parameters!",
        "       Use Default Value !",
        "P0.004:[6-1] New Version's Hex or Signed attribution of Config changed !",
        "       Use Default Value !: auto",
        "P0.005:[6-2] New Version's Hex or Signed attribution of Config changed !",
        "       Use Default Value !",
        "P0.006:[7] Value Exceeds the range of New Version Config !",
        "       Use Default Value !: auto",
        "P0.007       upgrade by user",
        "P0.008       upgrade by auto",
        "P0.009       upgrade error",
    };
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(Message_Window_Lines(), expected);
    // "Default" keeps the converted value; the later prompts took the default.
    EXPECT_EQ(target->Get_Para_By_GPID(0, 0)->Get_Value_Raw(), 500);
    EXPECT_EQ(target->Get_Para_By_GPID(0, 4)->Get_Value_Raw(), 100);
    EXPECT_EQ(target->Get_Para_By_GPID(0, 6)->Get_Value_Raw(), 100);
    EXPECT_EQ(target->Get_Para_By_GPID(0, 1)->Get_Value_Raw(), 500) << "no prompt, no change";

    // The next report asks again.
    for (int p = 0; p < 11; ++p) target->Get_Para_By_GPID(0, p)->Set_UI_OP(p == 6 ? 0x7040 : 0);
    Message_F->MemoMSG->clear();
    script.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
        EXPECT_FALSE(static_cast<TParaM_Form_F&>(d).cbUseDef->isChecked());
        static_cast<TParaM_Form_F&>(d).done(mr::Cancel);
    });
    ASSERT_TRUE(editor->ParaCVT_Show_Result_Info(&opt));
    expected = Header(source, *opt.pTargetWorker);
    expected.push_back("P0.006:[7] Value Exceeds the range of New Version Config !");
    expected.push_back("       No action!");
    EXPECT_EQ(Message_Window_Lines(), expected);
}

TEST_F(EditorConvert, TheResistorPageAppliesItsNumbersOnOkOnly)
{
    struct Case {
        const char* what;
        int result;
        int32_t p152, p153;
    };
    for (const Case c : {Case{"OK", mr::Ok, 50, 60}, Case{"close box", mr::Cancel, 500, 500}}) {
        SCOPED_TRACE(c.what);
        Open(7);
        Message_F->MemoMSG->clear();
        CParaM_Worker source;
        ST_PARA_CVT_OPT opt;
        Prepare(opt, source, 60);
        opt.bUpgrade = 1;
        source.Get_MUnit_By_Index(0)->Get_Para_By_GPID(1, 52)->Set_Value(7);
        target->Get_Para_By_GPID(1, 52)->Set_UI_OP(0x7101);
        target->Get_Para_By_GPID(1, 53)->Set_UI_OP(0x7101);
        target->Get_Para_By_GPID(0, 3)->Set_UI_OP(0x7203);
        {
            testsupport::Scripted_Prompt script;
            script.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
                auto& form = static_cast<TParaM_Form_F&>(d);
                // An external resistor takes the numbers typed, at least its power's minimum.
                ASSERT_TRUE(as_user::click(form.rbtExternalResistor));
                ASSERT_TRUE(as_user::choose(form.cbxWatt_MinOhm, "1.0kW: [30] Ohm (minimal)"));
                ASSERT_TRUE(as_user::type_into(form.edP152, "50"));
                ASSERT_TRUE(as_user::type_into(form.edP153, "60"));
                if (c.result == mr::Ok)
                    ASSERT_TRUE(as_user::click(form.Button12));
                else
                    form.close();   // the window's close box, as the window system closes a window
            });
            ASSERT_TRUE(editor->ParaCVT_Show_Result_Info(&opt));
        }
        EXPECT_EQ(target->Get_Para_By_GPID(1, 52)->Get_Value_Raw(), c.p152);
        EXPECT_EQ(target->Get_Para_By_GPID(1, 53)->Get_Value_Raw(), c.p153);
        std::vector<std::string> expected = Header(source, *opt.pTargetWorker);
        const std::vector<std::string> tail = {
            "P0.003       upgrade by auto",
            "P1.052       upgrade by user",
            "P1.053       upgrade by user",
            "------[SP Convertion]-----",
            "P0.003 : Upgrade the parameter",
            "      500 --> 500",
            "P1.052 : Upgrade the parameter",
            "      7 --> " + std::to_string(c.p152),
            "P1.053 : Upgrade the parameter",
            "      500 --> " + std::to_string(c.p153),
        };
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(Message_Window_Lines(), expected);
    }
}

TEST_F(EditorConvert, AReportWithoutAUnitFails)
{
    Open(7);
    CParaM_Worker source;
    ST_PARA_CVT_OPT opt;
    opt.pSourceWorker = &source;
    EXPECT_FALSE(editor->ParaCVT_Show_Result_Info(&opt));
    EXPECT_TRUE(Pane_Has("The parameter set has no unit!TParaM_Editor_F::ParaCVT_Show_Result_Info():#L"));
}

// The command hands the conversion to the worker thread behind the wait window; its end
// reports, adopts the converted set and shows it.
TEST_F(EditorConvert, TheCommandConvertsOnTheThreadAndAdoptsTheConvertedSet)
{
    using namespace param_test;
    CParaM_Function fn;
    auto stored = make_convert_set(SERIES_Vel);
    stored->DevInf.nVer = 1000;
    stored->DevInf.nSubVer = 3;
    ASSERT_TRUE(fn.Config_Save_To_DB(stored.get())) << fn.Get_Last_Error();
    Open(7);
    auto work = make_convert_set(SERIES_Vel);
    work->DevInf.nVer = 1001;
    work->nParaLoadSrc = 2;
    work->Get_MUnit_By_Index(0)->Get_Para_By_GPID(0, 5)->Set_Value(77);
    ASSERT_TRUE(editor->ParaMWorker.Copy_Whole(*work));
    {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
            auto& form = static_cast<TParaM_Form_F&>(d);
            form.cbxVersion->addItem("1000-Sub3");
            ASSERT_TRUE(as_user::choose(form.cbxVersion, "1000-Sub3"));
            form.done(mr::Ok);
        });
        script.expect_dialog("MSG_F", [&](QDialog& d) {
            EXPECT_TRUE(editor->bUI_Busy);
            ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); }));
        });
        Show();
        ASSERT_TRUE(as_user::click(editor->tbCverPara));
    }
    EXPECT_FALSE(editor->bUI_Busy);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    CParaM_Worker& ds = editor->ParaMWorker;
    EXPECT_EQ(std::pair(ds.DevInf.nVer, ds.DevInf.nSubVer), std::pair(1000, 3));
    EXPECT_EQ(ds.Get_MUnit_By_Index(0)->Get_Para_By_GPID(0, 5)->Get_Value_Raw(), 77);
    const std::vector<std::string> lines = Message_Window_Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), Header(*work, ds));
    EXPECT_EQ(lines.end(), std::find(lines.begin(), lines.end(), "------[SP Convertion]-----"));
    EXPECT_GT(editor->pgctlPara->count(), 0);
    EXPECT_FALSE(editor->palProgress->isVisibleTo(editor.get()));
}

} // namespace test_param_editor_convert
