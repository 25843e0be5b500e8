// A new user's first device: an off-line Vel added from the File menu, with the parameter
// windows registered, in a user folder that holds nothing from an earlier run (no
// configuration database, no parameter files).
#include "App_Fixture.h"

#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "main/TAddDevice_F.h"
#include "main/TMain_F.h"
#include "param/TParaM_Editor_F.h"
#include "param/TParaM_Editor_F_Registration.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/support/As_User.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

class AddOffLineFresh : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        platform::set_ui(&rec);
        Para_Editor_Registration::Install();
        Main_F->show();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        Para_Editor_Registration::Uninstall();
        App_Fixture::TearDown();
    }

    testsupport::Recording_Ui rec;
};

} // namespace

TEST_F(AddOffLineFresh, AnOffLineVelIsAddedWithOneMessageSayingWhatIsMissing)
{
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("AddDevice_F", [](QDialog& d) {
            auto& w = static_cast<TAddDevice_F&>(d);
            ASSERT_TRUE(as_user::choose(w.cmbDevSeries, "Vadoz-Vel"));
            ASSERT_TRUE(as_user::tick(w.cbxOffLineOp));
            ASSERT_TRUE(as_user::choose(w.cmbDevServo, w.cmbDevServo->itemText(0)));
            ASSERT_TRUE(as_user::click(w.btnAdd));
        });
        ASSERT_TRUE(as_user::menu(Main_F, "File", "Add New Device"));
    }
    // One message, saying what is missing and where it was looked for; the device is added
    // with an empty editor.
    ASSERT_EQ(rec.messages.size(), 1u) << testing::PrintToString(rec.messages);
    EXPECT_NE(rec.messages[0].find("no parameter configuration of"), std::string::npos) << rec.messages[0];
    EXPECT_NE(rec.messages[0].find("CfgAll.cfi"), std::string::npos) << rec.messages[0];
    EXPECT_TRUE(rec.error_boxes.empty()) << testing::PrintToString(rec.error_boxes);
    ASSERT_EQ(currentProject->DevVector.size(), 1u);
    Device* dev = currentProject->DevVector.front();
    EXPECT_FALSE(dev->Is_Online());
    auto* editor = qobject_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::ParaEditor));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ParaMWorker.Get_Para_Load_Src_Text(), "None");
    EXPECT_FALSE(AddDevice_F && AddDevice_F->isVisible());
}
