// Setting pages on a drive whose group 2 ends before P2.060 (no gears 2 to 4, no P2.066
// or P2.112): the gear page's failures name the parameters it needs, never a text another
// window left, and a page that cannot show a parameter says so once when it opens.
#include "Setting_Page_Fixture.h"

#include "main/TProjectTree_F.h"
#include "param/TAnalogIO_F.h"
#include "param/TFullCloseLoop_F.h"
#include "param/TGearRatio_F.h"
#include "tests/ui/support/As_User.h"

#include <QPushButton>
#include <QTreeWidget>

using namespace setting_test;

namespace {

class SettingGearMissing : public Setting_Page_Fixture {
protected:
    int Port() const override { return 1152; }
    void SetUp() override
    {
        Setting_Page_Fixture::SetUp();
        if (HasFatalFailure()) return;
        // The drive's set: group 2 has 60 parameters, P2.000 to P2.059.
        short_set = helper_test::Make_Set({{1, 44, U32, 0, 1, 536870911, 16}, {1, 45, U32, 0, 1, 2147483647, 10}});
        CParaM_MUnit* u = short_set->ModuleList.front();
        ASSERT_TRUE(u->Setup_Group_Capacity(2, 60));
        for (int p = 0; p < 60; ++p) u->Get_Para_By_GPID(2, p)->Set_GPID(2, p);
        u->Get_Para_By_GPID(1, 44)->Set_Value(10);
        u->Get_Para_By_GPID(1, 45)->Set_Value(10);
        dev->Set_ParaM_Worker(short_set.get());
        Show_Setting_Branch();
    }
    void TearDown() override
    {
        if (dev) dev->Set_ParaM_Worker(nullptr);
        Setting_Page_Fixture::TearDown();
        short_set.reset();
    }
    std::unique_ptr<CParaM_Worker> short_set;
};

} // namespace

TEST_F(SettingGearMissing, WriteAllNamesTheGearParametersTheDriveLacks)
{
    TGearRatio_F* p = Open<TGearRatio_F>("Gear Ratio", Device_Form_Kind::GearRatio);
    ASSERT_NE(p, nullptr);
    // Another window's failed look-up leaves its text on the device.
    int32_t v = 0;
    bool modified = false;
    EXPECT_FALSE(dev->PARA_Get_Value_Sync_DS(0, 2, 100, v, modified));
    ASSERT_EQ(dev->Get_Last_Error(), "P2.100 the parameter doesn't exist!");
    rec.messages.clear();
    drive.clear_log();
    ASSERT_TRUE(as_user::click(p->btnWriteAllItem));
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages.back(),
              "The gears 2 to 4 need P2.060-P2.062 on this drive: P2.060 the parameter doesn't exist!");
    EXPECT_TRUE(Writes().empty());
}

TEST_F(SettingGearMissing, APageThatCannotShowAParameterSaysSoOnce)
{
    const struct {
        const char* node;
        Device_Form_Kind kind;
        const char* missing;
    } rows[] = {
        {"Analog I/O", Device_Form_Kind::AnalogIO, "P2.112"},
        {"Full Closed Loop", Device_Form_Kind::FullCloseLoop, "P2.066"},
    };
    QTreeWidget* tree = ProjectTree_F->projectTreeView;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.node);
        rec.messages.clear();
        const QString project = tree->topLevelItem(0)->text(0);
        ASSERT_TRUE(as_user::tree_node(tree, project, "[Device#00]", "Setting", r.node));
        QApplication::processEvents();
        ASSERT_NE(Qt_Form_Registry::Window_Of(dev, r.kind), nullptr);
        int boxes = 0;
        for (const std::string& m : rec.messages) boxes += m.find("doesn't exist") != std::string::npos;
        EXPECT_EQ(boxes, 1) << testing::PrintToString(rec.messages);
        ASSERT_FALSE(rec.messages.empty());
        EXPECT_NE(rec.messages.front().find(r.missing), std::string::npos) << rec.messages.front();
    }
}
