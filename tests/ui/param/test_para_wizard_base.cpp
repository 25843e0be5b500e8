// The setting page base on a test page, opened through its tree-node opener for a Vel
// drive of the simulated drive over Modbus RTU on a pseudo-terminal: activation, the edits
// checked as they are typed, stored and written on Enter, leaving an edit, the group-box
// writes with their check of every edit first, the three buttons, the highlight and the
// green host, pictures, the embedded page, and the data-set guard against the parameter
// worker thread.
#include "App_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "main/TProjectTree_F.h"
#include "Ui_Sim_Vel.h"
#include "Ui_Waits.h"
#include "Wizard_Test_Page.h"

#include "Communication/BASE_COMM.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Help_Topics.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "param/CParaM_DS_Guard.h"
#include "param/TPara_Field_Frame_Edit_F.h"
#include "param/TPara_Field_View_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Set_Holder.h"

#include <QImage>
#include <QPointer>
#include <QTest>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_para_wizard_base {


using testsupport::Scripted_Prompt;
using testsupport::Set_Holder;
using namespace wizard_test;

namespace {

constexpr int kPort = 936;
constexpr uint8_t kStation = 3;
constexpr Device_Form_Kind kKind = Device_Form_Kind::CurrentLoop;
constexpr QRgb Fuchsia = 0xFF00FF, Green = 0x008000;


// An edit's fill: inside its frame, right of any text.
QRgb Fill_Of(QWidget* w)
{
    const QImage img = w->grab().toImage();
    return img.pixel(img.width() - 6, img.height() - 6) & 0xFFFFFF;
}
// Whether a group box shows the colour anywhere in what it paints (a docked view covers
// most of its host; the host's own colour shows round it).
bool Shows(QWidget* w, QRgb color)
{
    const QImage img = w->grab().toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == color) return true;
    return false;
}

} // namespace

class ParaWizardVel : public App_Fixture {
protected:
    // A field-description file that describes none of the page's parameters: a view docked
    // into the page shows each as its whole value in one edit.
    void Prepare_Files() override
    {
        testsupport::write_bytes(prog / "Data/PFDD/PFDD_R12KP.xml",
                                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<PFDD><Content><Para_Field2></Para_Field2></Content></PFDD>\n");
        testsupport::write_bytes(prog / "Language/PFDD_LANG/R12KP/ParaField_0.ini", "[P1]\n");
        CPARA_FIELD_MANAGER::Free_All();
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Main_F->show();
        platform::set_ui(&rec);
        missing.next = &cmds;
        ASSERT_TRUE(ui_test::Start_Vel_Drive(drive, &missing, kPort));
        dev = ui_test::New_Vel_Device(kPort);
        currentProject->DevVector.push_back(dev);
        ds = Make_Data_Set({0});
        dev->Set_ParaM_Worker(ds.get());
        ASSERT_TRUE(dev->Connect()) << dev->Get_Last_Error();
        drive.clear_log();
        Register_Test_Page(kKind);
    }
    void TearDown() override
    {
        holder.reset();
        if (dev) dev->Set_ParaM_Worker(nullptr);
        if (currentProject) currentProject->ClearDevices();
        Qt_Form_Registry::Unregister(kKind);
        ds.reset();
        drive.stop();
        platform::unregister_port_path(kPort);
        App_Fixture::TearDown();
    }
    // The page from the device's "Current Loop" node of the project tree, as the user opens it.
    Test_Page* Open()
    {
        ProjectTree_F->ReconstructTreeView();
        QApplication::processEvents();
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        EXPECT_TRUE(as_user::tree_node(tree, tree->topLevelItem(0)->text(0), "Vel", "Setting", "Current Loop"));
        QApplication::processEvents();
        auto* p = dynamic_cast<Test_Page*>(Qt_Form_Registry::Window_Of(dev, kKind));
        EXPECT_NE(p, nullptr);
        return p;
    }
    // The page opened, the drive refusing writes of P1.021, and 12 and 13 typed into the
    // edits of P1.021 and P1.022 (the box beside them clicked first).
    void Open_And_Type_With_P1_021_Refused(Test_Page*& p)
    {
        p = Open();
        ASSERT_NE(p, nullptr);
        missing.refuse(-1, 1, 21, sim::Sim_Missing::Write);
        ASSERT_TRUE(as_user::click(p->gbxP1_021, QPoint(300, 80)));
        ASSERT_TRUE(Type(p->edP1_021, "12"));
        ASSERT_TRUE(Type(p->edP1_022, "13"));
    }
    CParaM_Item* Item(int group, int index) { return ds->ModuleList.front()->Get_Para_By_GPID(group, index); }
    // The value the drive holds.
    int32_t Drive(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(kStation, group, index);
    }
    void Set_Drive(int group, int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(kStation, group, index, v);
    }
    // Whether the drive saw a write or a read of a parameter's registers since the log was
    // cleared.
    bool Touched(int group, int index, bool write)
    {
        const int reg = group * 256 + index * 2;
        for (const sim::Logged_Request& r : drive.requests()) {
            if (r.pdu.size() < 6) continue;
            const bool is_write = r.function == 0x06 || r.function == 0x10;
            if (is_write != write || (!is_write && r.function != 0x03)) continue;
            const int start = r.pdu[2] << 8 | r.pdu[3];
            const int n = r.function == 0x06 ? 1 : r.pdu[4] << 8 | r.pdu[5];
            if (reg + 1 >= start && reg < start + n) return true;
        }
        return false;
    }
    // Reads and writes of the page's group the drive saw since the log was cleared (the
    // main window's status reads go on beside them).
    size_t Group_1_Requests()
    {
        size_t n = 0;
        for (const sim::Logged_Request& r : drive.requests()) {
            if (r.pdu.size() < 4) continue;
            const int start = r.pdu[2] << 8 | r.pdu[3];
            if ((r.function == 0x03 || r.function == 0x06 || r.function == 0x10) && start >> 8 == 1) ++n;
        }
        return n;
    }
    // Types a text into an edit key by key, as a person does (every key release is checked
    // and, in range, stored), then presses Enter.
    static bool Type(QLineEdit* e, const QString& text) { return as_user::type_into(e, text); }
    static bool Enter(QLineEdit* e, const QString& text)
    {
        return as_user::type_into(e, text) && as_user::press_key(e, Qt::Key_Return);
    }
    std::string Last_Message() { return rec.messages.empty() ? std::string() : rec.messages.back(); }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_Missing missing;
    sim::Sim_Drive drive{sim::Mode::RTU, kStation};
    Device* dev = nullptr;
    std::unique_ptr<CParaM_Worker> ds;
    std::unique_ptr<CParaM_Worker> other_ds;   // a set the device takes in a test (outlives the holder)
    std::unique_ptr<Set_Holder> holder;
};

TEST_F(ParaWizardVel, OpensOnceThroughItsTreeNodeAsAToolWindowOfItsDevice)
{
    Item(1, 20)->Set_Value(123);
    Item(1, 20)->Set_Modified(true);
    Item(1, 21)->Set_Value(-7);
    selectedDevice = nullptr;
    QPointer<Test_Page> p = Open();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->palHead->isHidden());
    EXPECT_EQ(p->nStation, 0);
    EXPECT_EQ(p->windowTitle().toStdString(), "Test Page" + dev->Get_Dev_Title_Text());
    EXPECT_EQ(selectedDevice, dev);
    EXPECT_TRUE(Main_F->formStack.contains(p.data()));
    EXPECT_EQ(p->edP1_020->text(), "123");
    EXPECT_FALSE(p->lbP1_020_modify->isHidden());
    EXPECT_EQ(p->edP1_021->text(), "-7");
    EXPECT_TRUE(p->lbP1_021_modify->isHidden());
    EXPECT_FALSE(p->BalloonHint1.visible);

    // Help opens the page's topic.
    p->bbHelpClick();   // the pages keep their Help button hidden: no person can click it
    EXPECT_EQ(rec.helps, std::vector<std::string>{Help_Topic_Address(1060)});

    // The node shows the page it already has.
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        EXPECT_TRUE(as_user::tree_node(tree, tree->topLevelItem(0)->text(0), "Vel", "Setting", "Current Loop"));
    }
    EXPECT_EQ(Qt_Form_Registry::Window_Of(dev, kKind), p.data());

    // Closing frees it and the device forgets it.
    p->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(p);
    EXPECT_EQ(Qt_Form_Registry::Window_Of(dev, kKind), nullptr);
    EXPECT_FALSE(Main_F->formStack.contains(nullptr));
    EXPECT_EQ(Group_1_Requests(), 0u);
}

TEST_F(ParaWizardVel, KeyReleasesStoreInRangeValuesAndHoldThePageOnAnOutOfRangeOne)
{
    Test_Page* p = Open();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Type(p->edP1_020, "250"));
    EXPECT_EQ(Item(1, 20)->Get_Value_Int(), 250);
    EXPECT_TRUE(Item(1, 20)->Is_Modified());
    EXPECT_FALSE(p->lbP1_020_modify->isHidden());
    EXPECT_FALSE(p->BalloonHint1.visible);

    // "2", "20" and "200" are stored on the way; the last key fails its check.
    QWidget* selected = p->pSelected_GroupBox;
    ASSERT_TRUE(Type(p->edP1_020, "2000"));
    EXPECT_TRUE(p->BalloonHint1.visible);
    EXPECT_EQ(p->BalloonHint1.title, "Warning");
    EXPECT_EQ(p->BalloonHint1.text, "the input value is out of bound!!\nvalue range :0 ~ 1000\n");
    EXPECT_TRUE(p->bRange_Lock);
    EXPECT_EQ(Item(1, 20)->Get_Value_Int(), 200);
    EXPECT_TRUE(p->edP1_020->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{p->edP1_021, p->edP1_022, p->btnWriteSelectedItem,
                                                      p->btnWriteAllItem, p->btnReadAll})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Clicks on group boxes and their labels do nothing meanwhile: the warning stays and
    // the edit keeps the focus and its text.
    EXPECT_TRUE(as_user::click(p->gbxP1_021, QPoint(300, 80)));
    EXPECT_TRUE(as_user::click(p->lbP1_020));
    EXPECT_EQ(p->pSelected_GroupBox, selected);
    EXPECT_TRUE(p->bRange_Lock);
    EXPECT_TRUE(p->BalloonHint1.visible);
    EXPECT_TRUE(p->edP1_020->hasFocus());
    EXPECT_EQ(p->edP1_020->text(), "2000");

    // Nothing typed yet, or a sign alone: nothing happens.
    for (const char* text : {"", "-"}) {
        ASSERT_TRUE(Type(p->edP1_020, text)) << text;
        EXPECT_EQ(p->edP1_020->text(), text);
        EXPECT_TRUE(p->bRange_Lock) << text;
        EXPECT_TRUE(p->BalloonHint1.visible) << text;
        EXPECT_EQ(Item(1, 20)->Get_Value_Int(), 200) << text;
    }

    // Out of range once more, then the release of Backspace brings an in-range value.
    ASSERT_TRUE(Type(p->edP1_020, "3000"));
    ASSERT_TRUE(p->bRange_Lock);
    ASSERT_TRUE(as_user::press_key(p->edP1_020, Qt::Key_Backspace));
    EXPECT_EQ(p->edP1_020->text(), "300");
    EXPECT_FALSE(p->BalloonHint1.visible);
    EXPECT_FALSE(p->bRange_Lock);
    EXPECT_EQ(Item(1, 20)->Get_Value_Int(), 300);
    for (QWidget* w : std::initializer_list<QWidget*>{p->edP1_021, p->edP1_022, p->btnWriteSelectedItem,
                                                      p->btnWriteAllItem, p->btnReadAll})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(Touched(1, 20, true));
}

TEST_F(ParaWizardVel, EnterWritesTheValueToTheDriveAndTurnsTheEditFuchsia)
{
    Test_Page* p = Open();
    ASSERT_NE(p, nullptr);
    const QRgb window = Fill_Of(p->edP1_020);
    ASSERT_NE(window, Fuchsia);
    ASSERT_TRUE(Type(p->edP1_020, "70"));
    ASSERT_FALSE(p->lbP1_020_modify->isHidden());
    ASSERT_TRUE(Enter(p->edP1_020, "700"));
    EXPECT_EQ(Drive(1, 20), 700);
    EXPECT_EQ(Item(1, 20)->Get_Value_Int(), 700);
    EXPECT_FALSE(Item(1, 20)->Is_Modified());
    EXPECT_TRUE(p->lbP1_020_modify->isHidden());
    EXPECT_EQ(Fill_Of(p->edP1_020), Fuchsia);
    EXPECT_TRUE(rec.messages.empty());

    // The next key release gives the edit its window colour back.
    ASSERT_TRUE(as_user::press_key(p->edP1_020, Qt::Key_Backspace));
    EXPECT_EQ(Fill_Of(p->edP1_020), window);
    EXPECT_EQ(Item(1, 20)->Get_Value_Int(), 70);
    ASSERT_TRUE(as_user::press_key(p->edP1_020, Qt::Key_1));
    EXPECT_EQ(p->edP1_020->text(), "701");
    EXPECT_EQ(Item(1, 20)->Get_Value_Int(), 701);
    EXPECT_EQ(Drive(1, 20), 700);

    // A text that does not convert: the device's reason, nothing written. Its "7" was
    // stored at its key release; "7x" fails without a word until Enter.
    drive.clear_log();
    ASSERT_TRUE(Type(p->edP1_020, "7x"));
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(Item(1, 20)->Get_Value_Int(), 7);
    ASSERT_TRUE(as_user::press_key(p->edP1_020, Qt::Key_Return));
    EXPECT_EQ(Last_Message(), dev->Get_Last_Error());
    EXPECT_NE(Last_Message().find("P1.020"), std::string::npos) << Last_Message();
    EXPECT_FALSE(Touched(1, 20, true));
    EXPECT_EQ(Drive(1, 20), 700);
    EXPECT_EQ(Item(1, 20)->Get_Value_Int(), 7);
}

TEST_F(ParaWizardVel, AnUnsignedThirtyTwoBitParameterTakesItsWholeRange)
{
    Test_Page* p = Open();
    ASSERT_NE(p, nullptr);
    // A row the drive does not take leaves the data set with what was stored on the way:
    // the last text that passed its key release.
    struct Case {
        const char* text;
        bool written;
        bool balloon;
        uint32_t stored;
    };
    const Case cases[] = {
        {"3000000000", true, false, 3000000000u},
        {"4294967295", true, false, 4294967295u},
        {"2147483648", true, false, 2147483648u},
        {"-1", false, true, 1},                   // below the minimum; "1" is what the edit showed
        {"4294967296", false, false, 429496729},  // no 32-bit number at all: refused by the conversion
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Set_Drive(1, 22, 5);
        Item(1, 22)->Set_Value(5);
        rec.messages.clear();
        ASSERT_TRUE(Enter(p->edP1_022, c.text));
        const uint32_t expect = c.written ? uint32_t(std::stoull(c.text)) : 5u;
        EXPECT_EQ(uint32_t(Drive(1, 22)), expect);
        {
            std::lock_guard lk(drive.lock());
            // Low word first.
            EXPECT_EQ(drive.model().reg(kStation, 256 + 44), expect & 0xFFFF);
            EXPECT_EQ(drive.model().reg(kStation, 256 + 45), expect >> 16);
        }
        EXPECT_EQ(uint32_t(Item(1, 22)->Get_Value_Int()), c.stored);
        EXPECT_EQ(p->BalloonHint1.visible, c.balloon);
        EXPECT_EQ(rec.messages.empty(), c.written || c.balloon);
        if (c.written) {
            bool m = true;
            EXPECT_EQ(dev->PARA_Get_Val_Text(0, 1, 22, m), c.text);
        }
        ASSERT_TRUE(Type(p->edP1_022, "1"));   // clears the warning for the next row
    }
}

TEST_F(ParaWizardVel, LeavingAnEditChecksItsTextAndKeepsTheFocusOnOneThatFails)
{
    Item(1, 20)->Set_Value(300);
    Test_Page* p = Open();
    ASSERT_NE(p, nullptr);
    // Typed key by key, the held value is the last text that passed its key release. The
    // edit is left as a person leaves it: a click into another control, or Tab. A text
    // that fails is not left: the warning holds the page and the focus comes back.
    struct Case {
        const char* typed;
        bool by_tab;
        bool left;      // the focus went on
        bool balloon;   // the warning shows afterwards
        int stored;
    };
    const Case cases[] = {
        // Out of its range: the warning of its last key release holds on.
        {"2000", true, false, true, 200},
        {"2000", false, false, true, 200},
        // Does not convert: leaving warns. Tab's key then comes up in the edit, whose key
        // check (no value, no warning) frees the page again; the text stays.
        {"3x", true, false, false, 3},
        {"3x", false, false, true, 3},
        {"", true, true, false, 300},       // emptied: the held value comes back
        {"450", false, true, false, 450},   // stored at its key release, and it stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.by_tab ? " left by Tab" : " left by a click"));
        ASSERT_TRUE(Type(p->edP1_020, c.typed));
        if (c.by_tab) {
            ASSERT_TRUE(as_user::press_key(p->edP1_020, Qt::Key_Tab));
        } else {
            ASSERT_TRUE(as_user::click(p->edNote));   // the one control a warning leaves enabled
        }
        QApplication::processEvents();
        EXPECT_EQ(p->edP1_020->hasFocus(), !c.left);
        EXPECT_EQ(p->edP1_020->text(), c.typed[0] ? QString(c.typed) : QString("300"));
        EXPECT_EQ(Item(1, 20)->Get_Value_Int(), c.stored);
        EXPECT_EQ(p->BalloonHint1.visible, c.balloon);
        if (c.balloon) {
            EXPECT_EQ(p->BalloonHint1.text, "the input value is out of bound!!\nvalue range :0 ~ 1000\n");
        }
        // Held by the warning, or free.
        EXPECT_EQ(p->bRange_Lock, c.balloon);
        EXPECT_EQ(p->edP1_021->isEnabled(), !c.balloon);
        EXPECT_EQ(p->btnWriteAllItem->isEnabled(), !c.balloon);
        ASSERT_TRUE(Type(p->edP1_020, "300"));   // back to the held value, the warning gone
        ASSERT_FALSE(p->BalloonHint1.visible);
    }
    EXPECT_FALSE(Touched(1, 20, true));
}

TEST_F(ParaWizardVel, AGroupBoxIsWrittenOnlyWhenEveryEditPassesItsCheck)
{
    Test_Page* p = Open();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(as_user::click(p->gbxP1_021, QPoint(300, 80)));   // the box beside its edits
    ASSERT_EQ(p->pSelected_GroupBox, p->gbxP1_021);
    ASSERT_TRUE(Type(p->edP1_021, "40"));
    // A text that does not convert never reaches the button: the press that would leave
    // the edit for it warns, keeps the focus there and leaves the button disabled, so the
    // box is not written.
    Set_Drive(1, 22, 5);
    drive.clear_log();
    ASSERT_TRUE(Type(p->edP1_022, "abc"));
    ASSERT_TRUE(as_user::click(p->btnWriteSelectedItem));
    EXPECT_EQ(p->edP1_022->text(), "abc");
    EXPECT_TRUE(p->edP1_022->hasFocus());
    EXPECT_TRUE(p->BalloonHint1.visible);
    EXPECT_FALSE(p->btnWriteSelectedItem->isEnabled());
    EXPECT_EQ(Group_1_Requests(), 0u);
    ASSERT_TRUE(Type(p->edP1_022, "0"));   // a value: the page is free again
    EXPECT_FALSE(p->BalloonHint1.visible);
    drive.clear_log();

    // The check of every edit before the first write.
    ASSERT_TRUE(Type(p->edP1_021, "40"));
    p->edP1_022->setText("abc");   // no person leaves such a text in an edit: leaving puts the held value back
    {
        QString main, detail;
        Scripted_Prompt prompt;
        prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        EXPECT_TRUE(as_user::click(p->btnWriteSelectedItem));
        EXPECT_EQ(main, "Failed to write!");
        EXPECT_TRUE(detail.startsWith("P1.022 : ")) << detail.toStdString();
    }
    EXPECT_FALSE(Touched(1, 21, true));
    EXPECT_FALSE(Touched(1, 22, true));
    EXPECT_EQ(Drive(1, 21), 0);
    EXPECT_EQ(Item(1, 21)->Get_Value_Int(), 40);   // stored at its key release, never written

    ASSERT_TRUE(Type(p->edP1_021, "40"));
    ASSERT_TRUE(Type(p->edP1_022, "9"));
    ASSERT_TRUE(as_user::click(p->btnWriteSelectedItem));
    EXPECT_EQ(Drive(1, 21), 40);
    EXPECT_EQ(Drive(1, 22), 9);
    EXPECT_EQ(p->edP1_021->text(), "40");   // shown again from the data set

    // The page's command over every box checks them all before the first write.
    drive.clear_log();
    ASSERT_TRUE(Type(p->edP1_021, "41"));
    p->edP1_020->setText("5000");   // no person gets it there: typed, its key check locks the page
    {
        QString main, detail;
        Scripted_Prompt prompt;
        prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        EXPECT_TRUE(as_user::click(p->btnWriteAllItem));
        EXPECT_EQ(main, "Failed to write!");
        EXPECT_EQ(detail, "P1.020 : Out of range!");
    }
    EXPECT_EQ(Group_1_Requests(), 0u);
    EXPECT_EQ(Drive(1, 21), 40);

    ASSERT_TRUE(Type(p->edP1_020, "500"));
    ASSERT_TRUE(Type(p->edP1_021, "-41"));
    ASSERT_TRUE(Type(p->edP1_022, "42"));
    ASSERT_TRUE(as_user::click(p->btnWriteAllItem));
    EXPECT_EQ(Drive(1, 20), 500);
    EXPECT_EQ(Drive(1, 21), -41);
    EXPECT_EQ(Drive(1, 22), 42);
}

TEST_F(ParaWizardVel, ADriveFailureIsToldPerEditAndTheOtherEditsAreStillWritten)
{
    Test_Page* p = nullptr;
    ASSERT_NO_FATAL_FAILURE(Open_And_Type_With_P1_021_Refused(p));
    QString main, detail;
    {
        Scripted_Prompt prompt;
        prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        EXPECT_TRUE(as_user::click(p->btnWriteSelectedItem));
    }
    EXPECT_EQ(main, "Failed to write!");
    EXPECT_TRUE(detail.startsWith("P1.021 : ")) << detail.toStdString();
    EXPECT_EQ(Drive(1, 21), 0);
    EXPECT_EQ(Drive(1, 22), 13);
    // The data set keeps what the drive lacks, marked.
    EXPECT_EQ(Item(1, 21)->Get_Value_Int(), 12);
    EXPECT_TRUE(Item(1, 21)->Is_Modified());

    // A hidden box writes nothing and succeeds; a disabled or hidden edit is skipped; no
    // box at all fails without a message.
    drive.clear_log();
    p->gbxP1_021->hide();
    EXPECT_TRUE(p->UI_Write_GroupBox_With_Edit(p->gbxP1_021, true));
    p->gbxP1_021->show();
    p->edP1_021->setEnabled(false);
    p->edP1_022->hide();
    EXPECT_TRUE(p->UI_Write_GroupBox_With_Edit(p->gbxP1_021, true));
    EXPECT_EQ(Group_1_Requests(), 0u);
    EXPECT_FALSE(p->UI_Write_GroupBox_With_Edit(nullptr, true));
    EXPECT_EQ(p->Get_Last_Error(), "GroupBox is null!");
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(ParaWizardVel, TheButtonsTellAMissingSelectionAndOffLine)
{
    Test_Page* p = Open();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->pSelected_GroupBox, nullptr);
    ASSERT_TRUE(as_user::click(p->btnWriteSelectedItem));
    EXPECT_EQ(Last_Message(), "Please select the item to operate!");

    dev->FreeComm();
    rec.messages.clear();
    for (QPushButton* b : {p->btnWriteSelectedItem, p->btnWriteAllItem, p->btnReadAll}) EXPECT_TRUE(as_user::click(b));
    EXPECT_EQ(rec.messages, std::vector<std::string>(3, "It's offline!"));
    // Enter off line: the value stored at its key release stays marked, nothing written.
    rec.messages.clear();
    ASSERT_TRUE(Enter(p->edP1_020, "9"));
    EXPECT_EQ(Last_Message(), "It's offline!");
    EXPECT_EQ(Item(1, 20)->Get_Value_Int(), 9);
    EXPECT_TRUE(Item(1, 20)->Is_Modified());
    EXPECT_FALSE(p->lbP1_020_modify->isHidden());
    EXPECT_EQ(Group_1_Requests(), 0u);
}

TEST_F(ParaWizardVel, ReadParameterFillsTheDataSetAndStopsAtTheFirstFailure)
{
    Test_Page* p = Open();
    ASSERT_NE(p, nullptr);
    Set_Drive(1, 20, 11);
    Set_Drive(1, 21, -12);
    Set_Drive(1, 22, 13);
    Item(1, 21)->Set_Modified(true);
    ASSERT_TRUE(as_user::click(p->btnReadAll));
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
    EXPECT_EQ(p->edP1_020->text(), "11");
    EXPECT_EQ(p->edP1_021->text(), "-12");
    EXPECT_EQ(p->edP1_022->text(), "13");
    EXPECT_FALSE(Item(1, 21)->Is_Modified());
    EXPECT_TRUE(p->lbP1_021_modify->isHidden());

    missing.refuse(-1, 1, 21, sim::Sim_Missing::Read);
    Set_Drive(1, 20, 21);
    Set_Drive(1, 22, 23);
    drive.clear_log();
    ASSERT_TRUE(as_user::click(p->btnReadAll));
    EXPECT_EQ(Last_Message(), "Read Para Fail : " + dev->Get_Last_Error());
    EXPECT_EQ(Item(1, 20)->Get_Value_Int(), 21);
    EXPECT_EQ(Item(1, 22)->Get_Value_Int(), 13);   // never asked
    EXPECT_FALSE(Touched(1, 22, false));
    EXPECT_EQ(p->edP1_020->text(), "11");          // the page stays as it was
}

TEST_F(ParaWizardVel, TheHostOfAViewInUseIsGreenAndTheShapeFollowsTheGroupBoxInUse)
{
    Test_Page* p = Open();
    ASSERT_NE(p, nullptr);
    // Views docked into the page's view box and into a second host, as a page docks them.
    auto* host2 = new QGroupBox("View 2", p);
    host2->setObjectName("gbxView2");
    host2->setGeometry(360, 220, 200, 90);
    host2->show();
    ASSERT_TRUE(p->Create_Para_View(0, 1, 20, p->gbxView));
    ASSERT_TRUE(p->Create_Para_View(0, 1, 21, host2));
    auto view_edit = [&](int index) -> QLineEdit* {
        TPara_Field_View_F* v = p->Find_Para_View_Form(0, 1, index);
        if (!v || v->Frames().empty()) return nullptr;
        auto* f = dynamic_cast<TPara_Field_Frame_Edit_F*>(v->Frames()[0]);
        return f ? f->Edit1 : nullptr;
    };
    ASSERT_NE(view_edit(20), nullptr);
    ASSERT_NE(view_edit(21), nullptr);
    const QRgb face = p->Button_Face().rgb() & 0xFFFFFF;
    ASSERT_NE(face, Green);
    auto colour_of = [](QWidget* w) { return w->palette().color(QPalette::Window).rgb() & 0xFFFFFF; };

    // A click into a view's field: its host turns green and becomes the box in use.
    ASSERT_TRUE(as_user::click(view_edit(20)));
    ASSERT_TRUE(ui_test::until([&] { return p->pSelected_GroupBox == p->gbxView; }));
    EXPECT_EQ(colour_of(p->gbxView), Green);
    EXPECT_TRUE(Shows(p->gbxView, Green));
    EXPECT_EQ(colour_of(host2), face);
    EXPECT_FALSE(Shows(host2, Green));
    // Another view's field: the green moves to its host.
    ASSERT_TRUE(as_user::click(view_edit(21)));
    ASSERT_TRUE(ui_test::until([&] { return p->pSelected_GroupBox == host2; }));
    EXPECT_EQ(colour_of(p->gbxView), face);
    EXPECT_FALSE(Shows(p->gbxView, Green));
    EXPECT_EQ(colour_of(host2), Green);
    EXPECT_TRUE(Shows(host2, Green));
    EXPECT_TRUE(p->Change_Focused_GroupBox(nullptr));   // no view calls it without a host: no person can reach this
    EXPECT_EQ(p->pSelected_GroupBox, nullptr);
    EXPECT_EQ(colour_of(host2), face);
    EXPECT_FALSE(Shows(host2, Green));

    // A click on a box shows its shape, focuses its first edit and selects it; a box
    // without a shape leaves the shape shown.
    ASSERT_TRUE(as_user::click(p->gbxP1_020, QPoint(300, 50)));
    EXPECT_TRUE(p->shpP1_020->isVisibleTo(p));
    EXPECT_EQ(p->pHighlight_Shape, p->shpP1_020);
    {
        const QImage shape = p->shpP1_020->grab().toImage();
        EXPECT_EQ(shape.pixel(shape.width() / 2, 0) & 0xFFFFFF, 0xFF0000u);   // its outline
        EXPECT_EQ(shape.pixel(0, shape.height() / 2) & 0xFFFFFF, 0xFF0000u);
    }
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxP1_020);
    EXPECT_TRUE(p->edP1_020->hasFocus());
    ASSERT_TRUE(as_user::click(p->gbxP1_021, QPoint(300, 80)));
    EXPECT_TRUE(p->shpP1_020->isVisibleTo(p));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxP1_021);
    EXPECT_TRUE(p->edP1_021->hasFocus());

    // Entering an edit, by a click or by Tab, selects its box.
    ASSERT_TRUE(as_user::click(p->edP1_020));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxP1_020);
    EXPECT_TRUE(p->shpP1_020->isVisibleTo(p));
    ASSERT_TRUE(as_user::press_key(p->edP1_020, Qt::Key_Tab));
    EXPECT_TRUE(p->edP1_021->hasFocus());
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxP1_021);
    EXPECT_EQ(p->Edit_Enter(p->gbxView), 0);   // only edits are bound to it: no person can reach this
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxP1_021);
}

TEST_F(ParaWizardVel, PicturesComeFromTheFolderOfTheLanguage)
{
    namespace fs = std::filesystem;
    const fs::path root = prog / "icons/para_settings";
    auto picture = [](const fs::path& file, QRgb color) {
        fs::create_directories(file.parent_path());
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(color);
        ASSERT_TRUE(img.save(QString::fromStdString(file.string())));
    };
    picture(root / "eng/P1.040.png", 0xFF0000);
    Test_Page* p = Open();
    ASSERT_NE(p, nullptr);
    auto shown = [&] { return p->imgDiagram->pixmap().toImage().pixel(1, 1) & 0xFFFFFF; };

    IniCfg::LangSW = 7;   // Japanese, without its own folder
    EXPECT_TRUE(p->UI_Img_Load_Picture(p->imgDiagram, "P1.040.png"));
    EXPECT_EQ(shown(), 0xFF0000u);
    picture(root / "jp/P1.040.png", 0x0000FF);
    EXPECT_TRUE(p->UI_Img_Load_Picture(p->imgDiagram, "P1.040.png"));
    EXPECT_EQ(shown(), 0x0000FFu);
    // A missing file leaves the picture; a file that is no picture fails.
    EXPECT_TRUE(p->UI_Img_Load_Picture(p->imgDiagram, "Full_Close.png"));
    EXPECT_EQ(shown(), 0x0000FFu);
    testsupport::write_bytes(root / "jp/Broken.png", "not a picture");
    EXPECT_FALSE(p->UI_Img_Load_Picture(p->imgDiagram, "Broken.png"));
    EXPECT_NE(p->Get_Last_Error().find("Broken.png"), std::string::npos);
    EXPECT_EQ(shown(), 0x0000FFu);
}

TEST_F(ParaWizardVel, AnEmbeddedPageWorksOnTheDeviceItsHostGivesIt)
{
    selectedDevice = nullptr;
    QWidget host;
    auto* p = new Test_Page(&host);
    p->pDevice = dev;
    p->nStation = 0;
    host.resize(800, 640);
    host.show();
    EXPECT_FALSE(p->isWindow());
    EXPECT_EQ(p->shown, 0);   // its host activates it
    EXPECT_EQ(selectedDevice, nullptr);
    ASSERT_TRUE(Enter(p->edP1_020, "77"));
    EXPECT_EQ(Drive(1, 20), 77);
    EXPECT_EQ(Fill_Of(p->edP1_020), Fuchsia);
}

TEST_F(ParaWizardVel, WhileAnActionHoldsTheDataSetTheShowingIsSkippedAndCommandsAreRefused)
{
    Test_Page* p = Open();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(as_user::click(p->gbxP1_021, QPoint(300, 80)));   // the box beside its edits
    holder = std::make_unique<Set_Holder>(*ds);
    drive.clear_log();

    Item(1, 20)->Set_Value(55);
    const int shown = p->shown;
    ASSERT_EQ(Open(), p);   // its tree node brings the page up again: an activation
    EXPECT_EQ(p->shown, shown);
    EXPECT_EQ(p->edP1_020->text(), "0");

    const std::string busy = TPara_Wizard_Base_F::Data_Set_Busy_Text();
    ASSERT_TRUE(Type(p->edP1_021, "5"));
    EXPECT_EQ(Last_Message(), busy);
    rec.messages.clear();
    ASSERT_TRUE(Enter(p->edP1_021, "6"));
    EXPECT_EQ(Last_Message(), busy);
    ASSERT_TRUE(Type(p->edP1_022, "7"));
    rec.messages.clear();
    for (QPushButton* b : {p->btnWriteSelectedItem, p->btnWriteAllItem, p->btnReadAll}) EXPECT_TRUE(as_user::click(b));
    EXPECT_EQ(rec.messages, std::vector<std::string>(3, busy));
    EXPECT_EQ(Group_1_Requests(), 0u);
    EXPECT_EQ(Item(1, 21)->Get_Value_Int(), 0);
    EXPECT_EQ(Item(1, 22)->Get_Value_Int(), 0);

    // Once the action is over, the next activation shows the set.
    holder.reset();
    ASSERT_EQ(Open(), p);
    EXPECT_GT(p->shown, shown);
    EXPECT_EQ(p->edP1_020->text(), "55");
}

TEST_F(ParaWizardVel, AnActionThatBeginsWhileAFailureBoxShowsStopsTheRestOfTheGroupBox)
{
    Test_Page* p = nullptr;
    ASSERT_NO_FATAL_FAILURE(Open_And_Type_With_P1_021_Refused(p));
    bool released_for_box = false;
    {
        Scripted_Prompt prompt;
        prompt.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
            released_for_box = !CParaM_DS_Guard::Held_By_This_Thread(ds.get());
            // The worker thread's action starts while the box shows (it could not, were
            // the set still held).
            if (released_for_box) holder = std::make_unique<Set_Holder>(*ds);
            EXPECT_TRUE(as_user::click(static_cast<TDlg_Msg_Detail_F&>(d).btnOK));
        });
        EXPECT_TRUE(as_user::click(p->btnWriteSelectedItem));
    }
    EXPECT_TRUE(released_for_box);
    EXPECT_EQ(Last_Message(), TPara_Wizard_Base_F::Data_Set_Busy_Text());
    EXPECT_FALSE(Touched(1, 22, true));
    EXPECT_EQ(Drive(1, 22), 0);
    EXPECT_EQ(Item(1, 22)->Get_Value_Int(), 13);   // stored at its key release, never written
}

// While a failure box shows, the device may take another data set (its parameter editor
// opened, whose read-all holds the editor's set, now the device's): the rest of the group
// box is refused on that set's action, not written past it on the guard of the set it had.
TEST_F(ParaWizardVel, ADeviceThatTakesAnotherSetWhileAFailureBoxShowsStopsTheRestOnThatSet)
{
    Test_Page* p = nullptr;
    ASSERT_NO_FATAL_FAILURE(Open_And_Type_With_P1_021_Refused(p));
    other_ds = Make_Data_Set({0});
    {
        Scripted_Prompt prompt;
        prompt.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
            dev->Set_ParaM_Worker(other_ds.get());
            holder = std::make_unique<Set_Holder>(*other_ds);
            EXPECT_TRUE(as_user::click(static_cast<TDlg_Msg_Detail_F&>(d).btnOK));
        });
        EXPECT_TRUE(as_user::click(p->btnWriteSelectedItem));
    }
    EXPECT_EQ(Last_Message(), TPara_Wizard_Base_F::Data_Set_Busy_Text());
    EXPECT_FALSE(Touched(1, 22, true));
    EXPECT_EQ(Drive(1, 22), 0);
    holder.reset();
    dev->Set_ParaM_Worker(ds.get());
}

} // namespace test_para_wizard_base
