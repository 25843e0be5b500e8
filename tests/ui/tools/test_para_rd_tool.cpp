// The RD parameter tool as the program opens it from the developer options window: one
// window, shown in the window area, that closing only minimises; the PR clears on the
// chosen device against the simulated Vel drive over RTU, refused without a device, after
// the device's deletion and after another device took its list number; the configuration
// compare of two parameter files; the barcode through the translator's test hook.
#include "tests/ui/support/As_User.h"
#include "app/Vcl_Timer.h"
#include "App_Fixture.h"
#include "Ui_Sim_Vel.h"

#include "Communication/BASE_COMM.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/TMainGod_F.h"
#include "app/App_Form_Registry.h"
#include "device/Device.h"
#include "device/Project.h"
#include "app/Qt_App_Form_Registry.h"
#include "device/Selected_Device.h"
#include "main/TProjectTree_F.h"
#include "param/CParaM_Function.h"
#include "param/TParaM_RD_Tool_F.h"
#include "platform/SerialPort.h"
#include "tests/param/param_worker_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/support/Hex_Text.h"
#include "device/CMotorBarcodeTranslator_V45.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_para_rd_tool {

using testsupport::Scripted_Prompt;

namespace {

// Answers the shared message box and keeps its text.
Scripted_Prompt::Dialog_Act read_text(QString& out)
{
    return [&out](QDialog& d) {
        auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
        out = m.stMsgMain->text();
        m.done(mr::Ok);
    };
}

TParaM_RD_Tool_F* rd_tool()
{
    auto* reg = dynamic_cast<Qt_App_Form_Registry*>(App_Forms());
    return reg ? qobject_cast<TParaM_RD_Tool_F*>(reg->Window(App_Form_Kind::Para_RD_Tool)) : nullptr;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

class ParaRDTool : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        ASSERT_NE(MainGod_F, nullptr);
        // The status scan's own reads of the selected drive would mix with what the tool
        // sends, which is what the tests count.
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Main_F->show();
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(934);
        App_Fixture::TearDown();
    }
    // The developer window's "Enable Parameter Tool" box clicked.
    TParaM_RD_Tool_F* click_box()
    {
        MainGod_F->cbxEnableParaRDTool->click();   // a developer-only box of a window not shown here
        settle();
        return rd_tool();
    }
    // The drive's log emptied once the project tree's status panel has read the selected
    // device: going on line (and any change of the project) asks the device's status thread
    // for that read, which may reach the drive a moment later and is no request of the tool.
    void Clear_Log_After_Status_Read()
    {
        ASSERT_TRUE(as_user::wait_until([] { return !ProjectTree_F->Status_Read_Pending(); }));
        drive.clear_log();
    }
    Device* add_device(const char* name, int number)
    {
        Device* d = ui_test::New_Vel_Device(934);
        d->Set_Dev_Name(name);
        d->Set_Dev_No(number);
        currentProject->DevVector.push_back(d);
        return d;
    }

    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
};

// The box makes the window once, in the window area; closing minimises it, and the box
// brings the same window back.
TEST_F(ParaRDTool, TheDeveloperBoxShowsOneWindowThatClosingOnlyMinimises)
{
    TParaM_RD_Tool_F* w = click_box();
    ASSERT_NE(w, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->mdiArea(), Main_F->MdiArea);
    EXPECT_EQ(w->windowTitle(), "RD Parameter Tool");
    EXPECT_EQ(click_box(), w);
    frame->close();
    settle();
    EXPECT_TRUE(frame->isMinimized());
    EXPECT_EQ(click_box(), w);
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_TRUE(w->isVisible());
    // The file boxes start empty and no device is chosen, though the list shows one.
    EXPECT_TRUE(w->Edit1->text().isEmpty());
    EXPECT_TRUE(w->Edit3->text().isEmpty());
    EXPECT_EQ(w->Chosen_Device(), nullptr);
}

// A PR clear reaches the chosen device only: not without a choice, not once the chosen
// device has gone, not on an entry whose device has gone, and not on the device that took
// over the gone device's list number.
TEST_F(ParaRDTool, ThePrClearsReachTheChosenDeviceOnlyWhileItIsInTheProject)
{
    ASSERT_TRUE(ui_test::Start_Vel_Drive(drive, &cmds, 934));
    Device* a = add_device("A", 1);
    selectedDevice = a;
    Main_F->UpdateToolBarStatus();
    ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
    ASSERT_TRUE(a->Get_Comm() && a->Get_Comm()->Is_Open()) << a->Get_Last_Error();
    TParaM_RD_Tool_F* w = click_box();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cbxDevList->count(), 1);
    EXPECT_TRUE(w->stAX_Info->text().isEmpty());

    // What the drive heard, for a failure's message.
    const auto heard = [&] {
        std::string s;
        for (const sim::Logged_Request& r : drive.requests())
            s += testsupport::hex(std::string(r.pdu.begin(), r.pdu.end())) + " at " + std::to_string(r.rx_ms) + " ms; ";
        return s;
    };
    Scripted_Prompt p;
    QString box;
    // No device chosen yet: nothing is sent.
    ASSERT_NO_FATAL_FAILURE(Clear_Log_After_Status_Read());
    p.expect_dialog("Dlg_Msg_Detail_F", read_text(box));
    ASSERT_TRUE(as_user::click(w->Button1));
    EXPECT_EQ(box, "please select one device!");
    EXPECT_TRUE(drive.requests().empty()) << heard();

    // The chosen device is cleared.
    ASSERT_TRUE(as_user::choose(w->cbxDevList, w->cbxDevList->itemText(0)));
    EXPECT_EQ(w->stAX_Info->text().toStdString(), a->Get_Dev_Title_Text());
    p.expect_dialog("Dlg_Msg_Detail_F", read_text(box));
    ASSERT_TRUE(as_user::click(w->Button1));
    EXPECT_EQ(box, "OK!");
    EXPECT_FALSE(drive.requests().empty());

    // A second device, chosen, then deleted: the click finds no device.
    Device* b = add_device("B", 2);
    ASSERT_TRUE(as_user::click(w->Button6));
    ASSERT_EQ(w->cbxDevList->count(), 2);
    ASSERT_TRUE(as_user::choose(w->cbxDevList, w->cbxDevList->itemText(1)));
    EXPECT_EQ(w->Chosen_Device(), b);
    currentProject->DeleteDevice(b);
    ASSERT_NO_FATAL_FAILURE(Clear_Log_After_Status_Read());
    p.expect_dialog("Dlg_Msg_Detail_F", read_text(box));
    ASSERT_TRUE(as_user::click(w->Button2));
    EXPECT_EQ(box, "please select one device!");
    EXPECT_EQ(w->stAX_Info->text(), "please select one device!");
    EXPECT_TRUE(drive.requests().empty()) << heard();

    // A new device takes number 2 again: the stale entry is still no device, and neither
    // is the kept choice.
    Device* c = add_device("C", 2);
    EXPECT_EQ(w->Chosen_Device(), nullptr);
    // No person sees the stale entry (a click into the window refreshes the list), so the
    // entry and the clear are reached by their handlers here.
    w->cbxDevListChange(1);
    EXPECT_EQ(w->Chosen_Device(), nullptr);
    p.expect_dialog("Dlg_Msg_Detail_F", read_text(box));
    w->Button1Click();   // with the stale entry no person sees, as said above
    EXPECT_EQ(box, "please select one device!");
    EXPECT_TRUE(drive.requests().empty()) << heard();
    // After a refresh its own entry names it.
    ASSERT_TRUE(as_user::click(w->Button6));
    ASSERT_TRUE(as_user::choose(w->cbxDevList, w->cbxDevList->itemText(1)));
    EXPECT_EQ(w->Chosen_Device(), c);
    selectedDevice = nullptr;
}

// "GO" compares the configurations of two files into the report and says so in the
// message pane; a missing file fails there too. The barcode goes through the translator.
TEST_F(ParaRDTool, TheCompareReportsInThePaneAndTheBarcodeTranslates)
{
    TParaM_RD_Tool_F* w = click_box();
    ASSERT_NE(w, nullptr);
    const std::string file_a = (prog / "a.par").string(), file_b = (prog / "b.par").string();
    for (const std::string& f : {file_a, file_b}) {
        CParaM_Worker ds;
        ds.DevInf.nDev0 = 3;
        ds.DevInf.nDev1 = 7;
        param_test::add_unit(ds, {.station = 0, .normal = {3, 2}});
        CParaM_Function fn;
        ASSERT_TRUE(fn.Save_Para_Files(nullptr, &ds, f)) << fn.Get_Last_Error();
    }
    struct Case {
        std::string a, b;
        const char* line;
    };
    const Case cases[] = {
        {file_a, file_b, "Comparing OK!"},
        {(prog / "missing.par").string(), file_b, "Comparing failed!"},
    };
    const std::string report = (prog / "report.ini").string();
    ASSERT_TRUE(as_user::choose_tab(w->PageControl1->tabBar(), "Config Compare"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(as_user::type_into(w->Edit1, QString::fromStdString(c.a)));
        ASSERT_TRUE(as_user::type_into(w->Edit2, QString::fromStdString(c.b)));
        ASSERT_TRUE(as_user::type_into(w->Edit3, QString::fromStdString(report)));
        Main_F->meErrMsg->clear();
        ASSERT_TRUE(as_user::click(w->Button5));
        EXPECT_TRUE(Main_F->meErrMsg->toPlainText().endsWith(QString("]:") + c.line)) << Main_F->meErrMsg->toPlainText().toStdString();
    }
    EXPECT_TRUE(std::filesystem::exists(report));

    // The file buttons take the dialogs' names; the report name gets its extension.
    {
        Scripted_Prompt p;
        p.expect_open_file("/x/one.par");
        p.expect_save_file("/x/out");
        ASSERT_TRUE(as_user::click(w->Button3));
        ASSERT_TRUE(as_user::click(w->Button7));
        EXPECT_EQ(w->Edit1->text(), "/x/one.par");
        EXPECT_EQ(w->Edit3->text(), "/x/out.ini");
    }

    const Motor_Barcode_Translator_Hooks before = Set_Motor_Barcode_Translator_Hooks(
        {[](const std::string& barcode) { return "MODEL-" + barcode; }, {}});
    ASSERT_TRUE(as_user::choose_tab(w->PageControl1->tabBar(), "TabSheet3"));
    const std::pair<const char*, const char*> barcodes[] = {{" AB12 ", "MODEL-AB12"}, {"", ""}, {"   ", ""}};
    for (const auto& [in, out] : barcodes) {
        ASSERT_TRUE(as_user::type_into(w->Edit4, in));
        ASSERT_TRUE(as_user::click(w->Button8));
        EXPECT_EQ(w->Edit5->text(), out) << in;
    }
    Set_Motor_Barcode_Translator_Hooks(before);
}

} // namespace test_para_rd_tool
