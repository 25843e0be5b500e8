// The scope window's layouts and its frames' values, opened from the device's scope node
// on the simulated Vel drive (streaming serial link on a pseudo-terminal): the pairing of
// stored settings and of a loaded capture, the values at the cursor against the samples,
// the value display's modes and clicks, the monitor type's controls and reminders, the
// frame lists' two layouts, the side and bottom panels, the contour window and the
// multi-device roles.
#include "Communication/BASE_COMM.h"
#include "stream/CQueue_Short.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/CScope_File_FV2001.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Page_Buffer_Contour.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_spec_factory.h"
#include "Scope/Scopemonitems.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "app/Qt_App_Form_Registry.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/ui/Scope_Vel_Window_Fixture.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/Scope_Window_Data.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tests/ui/Ui_Waits.h"
#include "tests/ui/support/As_User.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace scope_layout_values_test {

namespace fs = std::filesystem;
constexpr int kLvPort = 983;
constexpr int kLinearScale = 0xD57F;
const QColor kLampOn(0x00, 0xE8, 0x3A);
const QColor kLampOff(0x00, 0x40, 0x80);

class ScopeLayoutValues : public ui_test::Scope_Vel_Window_Fixture {
protected:
    ScopeLayoutValues() : Scope_Vel_Window_Fixture(kLvPort) {}
    // The catalogue offers the linear-scale signal the frames warn about.
    void Prepare_Program_Folder(const fs::path& prog) override
    {
        const fs::path xml = prog / "Data" / "ScopeMonItems" / "Scope.xml";
        std::stringstream text;
        text << std::ifstream(xml).rdbuf();
        std::string s = text.str();
        const std::string item = "<Item MonIndex=\"0xD57F\" Scaler=\"1\" Format=\"%10.0f\" Name=\"Linear scale\" CVT=\"0\"/>";
        for (size_t at = s.find("</Items>"); at != std::string::npos; at = s.find("</Items>", at + item.size() + 1))
            s.insert(at, item);
        std::ofstream(xml, std::ios::trunc) << s;
    }
    void Close_Windows() override
    {
        close_scope(w);
        close_scope(contour);
    }

    void open() { ASSERT_NO_FATAL_FAILURE(open_shown_from_tree()); }
    void close_window()
    {
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(w.isNull());
    }
    TCH_Frame* frame(int i) const { return w->CH_Frames().at(size_t(i)); }
    static void pick(QComboBox* box, int n)
    {
        ASSERT_TRUE(ui_test::choose_entry(box, n));
    }
    // A control of a frame double-clicked, its frame brought into view first.
    static void double_click(QWidget* c)
    {
        ASSERT_TRUE(ui_test::bring_to_front(c) && as_user::scroll_into_view(c) && as_user::double_click(c));
    }
    // The keyboard focus given to a list box as a person gives it: into its text when it
    // has one, else its list opened with a click and closed with Escape.
    void focus_on(QComboBox* box)
    {
        ASSERT_TRUE(ui_test::bring_to_front(box) && as_user::scroll_into_view(box));
        if (box->isEditable()) {
            ASSERT_TRUE(as_user::click(box->lineEdit()));
            return;
        }
        ASSERT_TRUE(as_user::click(box));
        ASSERT_TRUE(as_user::press_key(w, Qt::Key_Escape));
        ASSERT_FALSE(box->view()->isVisible());
    }
    // The monitor code of a Normal list position, as CH8's frame resolves it.
    int code_at(int position) const
    {
        TCH_Frame* f = frame(7);
        f->cmbMonItem->setCurrentIndex(position);   // a look-up of the list, not a person's choice
        CSCP_CHITEM_II scratch;
        return f->UI_Get_CH_Settings(&scratch) ? scratch.nMonCmdRaw : -1;
    }
    int position_of(int code) const
    {
        for (int p = 0; p < frame(7)->cmbMonItem->count(); ++p)
            if (code_at(p) == code) return p;
        return -1;
    }
    // A capture from the drive of at least n samples (a safety net of some seconds, never a
    // measured time).
    bool capture(int n)
    {
        EXPECT_TRUE(ui_test::click_in_view(w->bbRun));
        if (!dev.Is_Comm_Scope_Running()) {
            ADD_FAILURE() << (ui.messages.empty() ? ErrMsg::Last_Msg_Text.get_own() : ui.messages.back())
                          << (ui.details.empty() ? std::string() : ui.details.back());
            return false;
        }
        for (int k = 0; k < 2000 && w->Got_Data_Size() < n; ++k) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(ui_test::click_in_view(w->bbRun));
        return !dev.Is_Comm_Scope_Running() && w->Got_Data_Size() >= n;
    }
    struct Pairing {
        bool ticked[4];
        bool locked[4];
    };
    void expect_pairing(const Pairing& p)
    {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(frame(i)->Is_32Bit_Checked(), p.ticked[i]);
            EXPECT_EQ(frame(i)->Get_CH()->Is_32bit(), p.ticked[i]);
            EXPECT_EQ(!frame(i)->cmbMonType->isEnabled(), p.locked[i]);
        }
    }

    QPointer<TScopeVel_F> contour;
};

// Stored settings pair CH1 with CH3; CH2 and CH4 watch one item but were stored as two
// 16-bit channels and stay so. A capture saved with CH2 and CH4 paired then shows that
// pairing instead, whatever the frames showed before.
TEST_F(ScopeLayoutValues, StoredSettingsAndALoadedCaptureShowTheirOwnPairing)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // A first start: every channel watches code 0, and none is paired.
    expect_pairing({{false, false, false, false}, {false, false, false, false}});
    const int a = code_at(3), b = code_at(5), c = code_at(1);
    ASSERT_NO_FATAL_FAILURE(close_window());
    for (int n = 1; n <= 4; ++n) {
        const std::string k = "CH" + std::to_string(n) + "_";
        app_ini.WriteInteger("ScopePVel", k + "Type", 0);
        app_ini.WriteInteger("ScopePVel", k + "Index", n % 2 == 1 ? a : b);
        app_ini.WriteInteger("ScopePVel", k + "Is32bits", n == 1 ? 1 : 0);
    }
    app_ini.WriteInteger("ScopePVel", "CH3_Index", c);
    ASSERT_NO_FATAL_FAILURE(open());
    expect_pairing({{true, false, true, false}, {false, false, true, false}});
    // The high half shows its low half's item; CH4 keeps its own.
    EXPECT_EQ(frame(2)->cmbMonItem->currentIndex(), 3);
    EXPECT_EQ(frame(3)->cmbMonItem->currentIndex(), 5);
    EXPECT_EQ(frame(1)->cmbMonItem->currentIndex(), 5);

    // A capture with CH2 and CH4 paired, CH1 and CH3 apart.
    ASSERT_TRUE(ui_test::click_in_view(frame(0)->cbxCH_32Bit));
    ASSERT_TRUE(ui_test::click_in_view(frame(1)->cbxCH_32Bit));
    pick(frame(2)->cmbMonItem, 4);
    ASSERT_TRUE(capture(200));
    CSCOPE_WORKER* k = w->Get_Scope_Worker();
    ASSERT_TRUE(k->Get_CH(1)->Is_32bit());
    ASSERT_FALSE(k->Get_CH(0)->Is_32bit());
    const std::string file = (platform::AppPaths::user_dir() / "paired.scp").string();
    {
        CScope_File_FV2001 f;
        ASSERT_TRUE(f.Save_As_Scp_File_FV2001(k, file)) << f.strLastErr;
    }
    // The frames move to the other pairing before the file comes back.
    ASSERT_TRUE(ui_test::click_in_view(frame(1)->cbxCH_32Bit));
    ASSERT_TRUE(ui_test::click_in_view(frame(0)->cbxCH_32Bit));
    ASSERT_TRUE(frame(0)->Is_32Bit_Checked());
    testsupport::Scripted_Prompt prompt;
    prompt.expect_open_file(QString::fromStdString(file));
    ASSERT_TRUE(ui_test::click_tool(w->ToolBar1, w->tbOpen));
    EXPECT_TRUE(prompt.all_answered());
    EXPECT_TRUE(ui.details.empty()) << ui.details.front();
    expect_pairing({{false, true, false, true}, {false, false, false, true}});
    EXPECT_EQ(frame(2)->cmbMonItem->currentIndex(), 4);
    EXPECT_EQ(frame(3)->cmbMonItem->currentIndex(), frame(1)->cmbMonItem->currentIndex());
}

// The cursor over the plot shows every frame its own channel's sample at the cursor; a
// click then moves the base line there, so the relative values read 0.
TEST_F(ScopeLayoutValues, TheCursorShowsEachChannelsSampleAndTheRelativeValue)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // Four channels of their own items (channels of one item would pair up at the run).
    for (int i = 0; i < 4; ++i) pick(frame(i)->cmbMonItem, i + 1);
    ASSERT_TRUE(capture(400));
    CSCOPE_WORKER* k = w->Get_Scope_Worker();
    const QPoint at(w->imgScope->width() / 2, w->imgScope->height() / 2);
    ASSERT_TRUE(as_user::hover(w->imgScope, at));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CSCP_CHITEM_II* ch = k->Get_CH(i);
        ASSERT_TRUE(ch->Used);
        // The value shown is the queue's sample under the cursor.
        double sample = 0;
        uint8_t tag = 0;
        ASSERT_TRUE(ch->DataQue->Get_At(ch->nCurIndex, sample, tag));
        EXPECT_EQ(ch->dCurValue, sample);
        EXPECT_EQ(frame(i)->stVal->text().toStdString(), ch->Get_Current_Value_Text());
        EXPECT_FALSE(frame(i)->stVal->text().isEmpty());
        EXPECT_EQ(frame(i)->stRVal->text().toStdString(), ch->Get_Value_Text());
    }
    ASSERT_TRUE(as_user::click(w->imgScope, at));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame(i)->stRVal->text().toDouble(), 0.0) << i;
}

// The lamps show the value taken as a 32-bit integer (truncated); an unused channel shows
// empty texts and no lamp, whatever the display mode.
TEST_F(ScopeLayoutValues, LampsShowTheTruncatedValueAndAnUnusedChannelNone)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TCH_Frame* f = frame(0);
    CSCP_CHITEM_II* ch = f->Get_CH();
    const struct {
        double value;
        bool used;
        uint32_t lit;
        const char* hex;
    } rows[] = {
        {5, true, 0x5, "0x0005"},
        {-1, true, 0xFFFFFFFF, "0xFFFF"},
        {2.9, true, 0x2, "0x0002"},
        {7, false, 0, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value);
        ch->Used = r.used;
        ch->dCurValue = r.value;
        w->UI_Show_CH_Values(0);
        for (int bit = 0; bit < 32; ++bit)
            EXPECT_EQ(f->stBit[bit]->palette().color(QPalette::Window), (r.lit >> bit) & 1 ? kLampOn : kLampOff) << bit;
        EXPECT_EQ(f->stVal_Hex->text(), r.hex);
        EXPECT_EQ(f->stVal->text().isEmpty(), !r.used);
    }
    // The upper row holds bits 15 (left) to 0, the lower row 31 to 16.
    EXPECT_LT(f->stBit[15]->x(), f->stBit[0]->x());
    EXPECT_EQ(f->stBit[16]->x(), f->stBit[0]->x());
    EXPECT_GT(f->stBit[16]->y(), f->stBit[0]->y());
    EXPECT_EQ(f->stBit[10]->text(), "A");
    EXPECT_EQ(f->stBit[31]->text(), "F");
}

// A double-click on the value steps value, bits, hex and back; the compact multi-device
// layout stays at the value. A click copies it; a double-click on its label switches the
// float reading, except while the capture streams.
TEST_F(ScopeLayoutValues, TheValueDisplayStepsCopiesAndSwitchesTheFloatReading)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TCH_Frame* f = frame(0);
    const struct {
        int mode;
        bool bits, hex;
    } steps[] = {{1, true, false}, {2, false, true}, {0, false, false}};
    for (const auto& s : steps) {
        ASSERT_NO_FATAL_FAILURE(double_click(f->stVal));
        EXPECT_EQ(f->Val_Show_Mode(), s.mode);
        EXPECT_EQ(!f->palBit->isHidden(), s.bits) << s.mode;
        EXPECT_EQ(!f->stVal_Hex->isHidden(), s.hex) << s.mode;
    }
    // The bit panel: one lamp row for 16 bits, two for a 32-bit pair.
    ASSERT_NO_FATAL_FAILURE(double_click(f->stVal));
    EXPECT_EQ(f->palBit->height(), f->stT1_L->height());
    ASSERT_TRUE(ui_test::click_in_view(f->cbxCH_32Bit));
    EXPECT_EQ(f->palBit->height(), 2 * f->stT1_L->height());
    ASSERT_TRUE(ui_test::click_in_view(f->cbxCH_32Bit));
    // Where the data type list shows, it decides: "uint16" one row, "double" two.
    f->cbxCH_32Bit->hide();
    f->cmbxChItemDS->show();
    for (const auto& [type, rows] : {std::pair{"uint16", 1}, std::pair{"double", 2}}) {
        ASSERT_TRUE(ui_test::choose_in_view(f->cmbxChItemDS, type));
        EXPECT_EQ(f->palBit->height(), rows * f->stT1_L->height()) << type;
    }
    TCH_Frame* compact = frame(5);
    compact->Layout_MDS_Type();
    for (int i = 0; i < 2; ++i) {
        ASSERT_NO_FATAL_FAILURE(double_click(compact->stVal));
        EXPECT_EQ(compact->Val_Show_Mode(), 0);
    }

    f->stVal->setText("123.5");   // the value label a capture fills: no person writes it
    ASSERT_TRUE(ui_test::click_in_view(f->stVal));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "123.5");

    CSCP_CHITEM_II* ch = f->Get_CH();
    ASSERT_FALSE(ch->FloatType);
    ASSERT_NO_FATAL_FAILURE(double_click(f->lbVal));
    EXPECT_TRUE(ch->FloatType);
    EXPECT_EQ(f->lbVal->text(), "f.Data");
    dev.Get_Comm()->Set_Scope_Run(1);
    ASSERT_NO_FATAL_FAILURE(double_click(f->lbVal));
    dev.Get_Comm()->Set_Scope_Run(0);
    EXPECT_TRUE(ch->FloatType);
    EXPECT_EQ(f->lbVal->text(), "f.Data");
    ASSERT_NO_FATAL_FAILURE(double_click(f->lbVal));
    EXPECT_FALSE(ch->FloatType);
    EXPECT_EQ(f->lbVal->text(), "Data");

    // The relative text shows the monitor index the item list chose.
    pick(f->cmbMonItem, 4);
    ASSERT_TRUE(ui_test::click_in_view(f->stRVal));
    EXPECT_EQ(f->stRVal->text(), QString::number(code_at(4)));
}

// Each monitor type reshapes the item controls; a kind the table does not name leaves them.
TEST_F(ScopeLayoutValues, EachMonitorTypeShapesTheItemControls)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TCH_Frame* f = frame(1);
    f->cmbMonType->addItem("[SVAR] System");
    f->cmbMonType->addItem("Normal");
    const struct {
        const char* type;
        int id;
        bool row3, row4;
        const char* gid;
        const char* pid;
        const char* range;   // null: the range text hidden
        bool editable;
    } rows[] = {
        {"[CAN]", 4, false, true, "Index", "Sub", nullptr, false},
        {"[PAR]", 3, false, true, "P", ".", nullptr, false},
        {"[MON]", 2, true, false, nullptr, nullptr, "(0~127)", true},
        {"[USER]", 5, true, false, nullptr, nullptr, "(0~63)", true},
        {"[ADR]", 1, true, false, nullptr, nullptr, nullptr, true},
        {"[NOR]", 0, true, false, nullptr, nullptr, nullptr, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        const int i = f->cmbMonType->findText(r.type, Qt::MatchStartsWith);
        ASSERT_GE(i, 0);
        pick(f->cmbMonType, i);
        EXPECT_EQ(f->Get_Mon_Type_ID(), r.id);
        EXPECT_EQ(!f->palRow3->isHidden(), r.row3);
        EXPECT_EQ(!f->palRow4->isHidden(), r.row4);
        if (r.gid) {
            EXPECT_EQ(f->stPara_GID->text(), r.gid);
            EXPECT_EQ(f->stPara_PID->text(), r.pid);
        }
        if (r.row3) {
            EXPECT_EQ(!f->stMonItemRange->isHidden(), r.range != nullptr);
            if (r.range) {
                EXPECT_EQ(f->stMonItemRange->text(), r.range);
            }
            EXPECT_EQ(f->cmbMonItem->isEditable(), r.editable);
        }
    }
    EXPECT_EQ(f->cmbMonItem->maximumWidth(), QWIDGETSIZE_MAX);
    pick(f->cmbMonType, f->cmbMonType->findText("[USER]", Qt::MatchStartsWith));
    EXPECT_EQ(f->cmbMonItem->width(), 135);
    pick(f->cmbMonType, f->cmbMonType->findText("[CAN]", Qt::MatchStartsWith));
    for (const auto& [text, id] : {std::pair{"[SVAR] System", 6}, std::pair{"Normal", -1}}) {
        SCOPED_TRACE(text);
        pick(f->cmbMonType, f->cmbMonType->findText(text));
        EXPECT_EQ(f->Get_Mon_Type_ID(), id);
        EXPECT_TRUE(f->palRow3->isHidden());
        EXPECT_FALSE(f->palRow4->isHidden());
        EXPECT_EQ(f->stPara_GID->text(), "Index");
    }

    // Opening the list with Shift held gives the extended list.
    pick(f->cmbMonType, 0);
    const auto open_list = [&](Qt::KeyboardModifiers held) {
        ASSERT_TRUE(ui_test::bring_to_front(f->cmbMonItem) && as_user::scroll_into_view(f->cmbMonItem));
        ASSERT_TRUE(as_user::click_holding(f->cmbMonItem, held));
        ASSERT_TRUE(f->cmbMonItem->view()->isVisible());
        ASSERT_TRUE(as_user::press_key(w, Qt::Key_Escape));
    };
    ASSERT_NO_FATAL_FAILURE(open_list(Qt::ShiftModifier));
    EXPECT_TRUE(f->Is_EXT());
    EXPECT_EQ(f->Get_Mon_Type_ID(), 10);
    ASSERT_NO_FATAL_FAILURE(open_list(Qt::NoModifier));
    EXPECT_EQ(f->Get_Mon_Type_ID(), 0);
}

// Choosing the linear-scale signal tells the user to set P2.125 bit 11 and to clear it
// later; leaving it tells the second part once; a third item tells nothing. Shown as the
// item list closes over the chosen entry.
TEST_F(ScopeLayoutValues, TheLinearScaleSignalIsRemindedOnceEachWay)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TCH_Frame* f = frame(0);
    const int linear = position_of(kLinearScale);
    ASSERT_GT(linear, 0);
    const std::string set = "Please set P2.125.Bit11 to 1, then reboo to enable it.";
    const std::string clear = "Please set P2.125.Bit11 to 0, when you don't need it!";
    const struct {
        int position;
        std::vector<std::string> shown;
    } rows[] = {
        {linear, {set + "\n\n" + clear}},
        {1, {clear}},
        {2, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.position);
        ui.messages.clear();
        ASSERT_NO_FATAL_FAILURE(pick(f->cmbMonItem, r.position));
        QApplication::processEvents();
        EXPECT_EQ(ui.messages, r.shown);
    }
    // A type change away from the recorded signal reminds to clear the bit.
    pick(f->cmbMonItem, linear);
    f->Record_Selected_Item();
    ASSERT_TRUE(f->Is_Linear_Scale_Signal_Recorded());
    ui.messages.clear();
    pick(f->cmbMonType, 2);
    EXPECT_EQ(ui.messages, std::vector<std::string>{clear});
}

// The reminder belongs to the list's closing over a choice, never to the frame's going out
// of sight: the side panel's other page, a folded window or the window's close with the
// linear-scale signal chosen tell nothing, and record nothing after the window has gone.
TEST_F(ScopeLayoutValues, HidingAFrameWithTheLinearScaleChosenRemindsNothing)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TCH_Frame* f = frame(0);
    const int linear = position_of(kLinearScale);
    ASSERT_GT(linear, 0);
    ui.messages.clear();
    pick(f->cmbMonItem, linear);
    QApplication::processEvents();
    ASSERT_EQ(ui.messages.size(), 1u);
    ASSERT_TRUE(f->Is_Linear_Scale_Signal_Recorded());
    ui.messages.clear();
    w->showMinimized();
    QApplication::processEvents();
    w->showNormal();
    QApplication::processEvents();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    ASSERT_NO_FATAL_FAILURE(close_window());
    QApplication::processEvents();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

// Ctrl+V pastes the window's clipboard into an address channel's box and Ctrl+C copies the
// box; a Normal channel's list takes neither, and a contour window lends no clipboard.
TEST_F(ScopeLayoutValues, AddressBoxesCopyAndPasteThroughTheWindowsClipboard)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TCH_Frame* f = frame(0);
    QGuiApplication::clipboard()->setText("0x1A2B");   // as another program leaves it
    const QString before = f->cmbMonItem->currentText();
    ASSERT_NO_FATAL_FAILURE(focus_on(f->cmbMonItem));
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_V, Qt::ControlModifier));
    EXPECT_EQ(f->cmbMonItem->currentText(), before);
    pick(f->cmbMonType, 1);
    ASSERT_EQ(f->Get_Mon_Type_ID(), 1);
    ASSERT_NO_FATAL_FAILURE(focus_on(f->cmbMonItem));
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_V, Qt::ControlModifier));
    EXPECT_EQ(f->cmbMonItem->currentText(), "0x1A2B");
    ASSERT_TRUE(ui_test::type_in_view(f->cmbMonItem, "0x0042"));
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_C, Qt::ControlModifier));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0x0042");

    // A frame of the contour window copies nothing.
    ASSERT_NO_FATAL_FAILURE(ui_test::Click_Device_Node(dev, "Data Scope", "Scope Contour"));
    contour = TScopeVel_F::Of_Device(&dev, 2);
    ASSERT_FALSE(contour.isNull());
    // The contour window lists no frames before its two files load: the test makes one on it.
    TCH_Frame g(contour);
    ASSERT_TRUE(g.Setup_CH(contour, contour->Get_Scope_Worker(), 0));
    g.stVal->setText("77");   // as above
    QTest::mouseClick(g.stVal, Qt::LeftButton);   // the test's own frame, in no window a person sees
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0x0042");
}

// The horizontal switch re-lays the eight stacked frames in rows of 31 and back side by
// side two pixels apart; the row list stacks one read-only row with memo per channel at 30.
TEST_F(ScopeLayoutValues, TheFrameListsTwoLayoutsAndTheRowList)
{
    ASSERT_NO_FATAL_FAILURE(open());
    QWidget* inner = w->ScrollBox_CH_Frame_P1->widget();
    // Placed at activation: four frame widths and 115 at least, no frame cut off.
    const int W = frame(0)->width();
    EXPECT_GE(inner->width(), 4 * W);
    EXPECT_GE(inner->height(), 115);
    for (int p = 0; p < 4; ++p) EXPECT_TRUE(inner->rect().contains(frame(p)->geometry())) << p;
    EXPECT_GE(w->ScrollBox_CH_Frame_P2->widget()->height(), 4 * frame(4)->height());
    EXPECT_GE(w->paButton->height(), frame(0)->height() + 20);
    // The horizontal switch is on the sheet the engineering key Alt+D shows.
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
    ASSERT_TRUE(ui_test::click_in_view(w->cbxCH_HoriMode));
    ASSERT_TRUE(w->cbxCH_HoriMode->isChecked());
    for (int p = 0; p < 8; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(frame(p)->pos(), QPoint(5, 31 * p));
        EXPECT_EQ(frame(p)->Layout_Type(), 1);
        EXPECT_EQ(frame(p)->size(), QSize(1600, 30));
        EXPECT_EQ(frame(p)->parentWidget(), (p < 4 ? w->ScrollBox_CH_Frame_P1 : w->ScrollBox_CH_Frame_P2)->widget());
    }
    EXPECT_EQ(inner->size(), QSize(1400, 268));
    EXPECT_EQ(w->paButton->height(), 320);
    ASSERT_TRUE(ui_test::click_in_view(w->cbxCH_HoriMode));
    for (int p = 0; p < 8; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(frame(p)->pos(), QPoint((W + 2) * p, 1));
        EXPECT_EQ(frame(p)->Layout_Type(), 0);
    }
    EXPECT_EQ(inner->width(), 8 * (W + 2));
    EXPECT_GE(inner->height(), 110);
    EXPECT_EQ(w->paButton->height(), 150);

    // "CH Setting" opens the HLLT page and lays out the row list.
    ASSERT_EQ(w->HLLT_Page(), nullptr);
    ui.messages.clear();
    w->btnCHSettings->click();   // hidden in the window's design, and nothing shows it: no person can press it
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_NE(w->HLLT_Page(), nullptr);
    ASSERT_EQ(w->CH_Frames().size(), size_t(w->Get_Scope_Worker()->Get_CH_Count()));
    for (int p = 0; p < int(w->CH_Frames().size()); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(frame(p)->objectName(), QString("CH_UI_%1").arg(p));
        EXPECT_EQ(frame(p)->pos(), QPoint(0, 30 * p));
        EXPECT_EQ(frame(p)->parentWidget(), inner);
        EXPECT_TRUE(frame(p)->Is_Readonly());
        EXPECT_FALSE(frame(p)->edMemo->isHidden());
    }
    EXPECT_EQ(w->findChildren<TCH_Frame*>("CH_UI_0").size(), 1);
}

// The virtual-channel list: one read-only row with memo per virtual channel; in the
// contour window the tab carries the second file's channels and the range follows the
// rows (none: 0).
TEST_F(ScopeLayoutValues, VirtualChannelRowsAndTheContourWindowsSecondFile)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // The engineering key Alt+D shows the sheet of the row-list tick and "Enable Arithmetic".
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
    ASSERT_TRUE(capture(100));
    ASSERT_TRUE(ui_test::click_in_view(w->Button2));
    const std::vector<TCH_Frame*>& v = w->VCH_Frames();
    ASSERT_EQ(v.size(), 2u);
    for (int j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(v[size_t(j)]->objectName(), QString("VCH_UI_%1").arg(j));
        EXPECT_EQ(v[size_t(j)]->pos(), QPoint(5, 30 * j));
        EXPECT_EQ(v[size_t(j)]->size(), QSize(1600, 30));
        EXPECT_EQ(v[size_t(j)]->Layout_Type(), 1);
        EXPECT_TRUE(v[size_t(j)]->Is_Readonly());
        EXPECT_EQ(v[size_t(j)]->cbxCH_Show->text(), QString("VCH%1").arg(j + 1));
    }
    EXPECT_EQ(w->PageControl3->tabText(w->PageControl3->indexOf(w->tbsVCH_UI_List)), "VCH");

    ASSERT_NO_FATAL_FAILURE(ui_test::Click_Device_Node(dev, "Data Scope", "Scope Contour"));
    contour = TScopeVel_F::Of_Device(&dev, 2);
    ASSERT_FALSE(contour.isNull());
    ASSERT_EQ(contour->Get_Scope_Worker()->Get_VCH_Count(), 0u);
    ASSERT_TRUE(contour->UI_Show_VCH_Frame_List());
    EXPECT_TRUE(contour->VCH_Frames().empty());
    EXPECT_EQ(contour->PageControl3->tabText(contour->PageControl3->indexOf(contour->tbsVCH_UI_List)), "File2: CH");
    EXPECT_EQ(contour->ScrollBox_VCH_Frame_P1->widget()->height(), 0);
}

// The plot's menu opens with the three saving commands, then the show commands.
TEST_F(ScopeLayoutValues, ThePlotMenuStartsWithTheSavingCommands)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(as_user::right_click(w->imgScope, w->imgScope->rect().center()), w->popmuScope);
    QStringList names;
    for (QAction* a : w->popmuScope->actions())
        if (a->isVisible()) names << (a->isSeparator() ? QString("-") : a->objectName());
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_Escape));
    EXPECT_EQ(names, (QStringList{"pmSaveBMP", "mpDataTxt", "acSaveDataOnlyNow", "-", "muAll_CH_Show",
                                  "muAll_CH_Not_Show", "-"}));
    // Each item made once; the hidden spreadsheet export right after the saving three.
    QStringList all;
    for (QAction* a : w->popmuScope->actions()) all << (a->isSeparator() ? QString("-") : a->objectName());
    EXPECT_EQ(all, (QStringList{"pmSaveBMP", "mpDataTxt", "acSaveDataOnlyNow", "SaveasExcel1", "-", "muAll_CH_Show",
                                "muAll_CH_Not_Show", "muAll_VCH_Show", "muAll_VCH_Not_Show", "-", "muSetStartOfF1",
                                "muSetStartOfF2"}));
    EXPECT_FALSE(w->SaveasExcel1->isVisible());
}

// The side panel's header: section 0 widens a panel below 215 to 215 and narrows any other
// to 30; section 1 switches auto-hide, in which the plot collapses the panel to 30 and the
// pages open it to 230. Each hint names what a click would do.
TEST_F(ScopeLayoutValues, TheSidePanelHeaderSizesAndAutoHidesThePanel)
{
    ASSERT_NO_FATAL_FAILURE(open());
    QWidget* head = w->hcSCP_Head;
    EXPECT_EQ(w->Head_Section_Image(0), 20);
    EXPECT_EQ(w->Head_Section_Image(1), 21);
    const struct {
        int width;
        int after;
        int image;
    } rows[] = {{214, 215, 20}, {215, 30, 19}, {300, 30, 19}, {30, 215, 20}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.width);
        w->paSCPfnt->setFixedWidth(r.width);
        ASSERT_TRUE(as_user::click(head, QPoint(10, 10)));
        EXPECT_EQ(w->paSCPfnt->width(), r.after);
        EXPECT_EQ(w->Head_Section_Image(0), r.image);
    }
    // The hints at each place the hand moves on to along the header: section 0, section 1,
    // beyond both (cleared), the edge (kept from where the hand came).
    const struct {
        int x;
        const char* hint;
    } hints[] = {{5, "Minimize"}, {40, "Hide"}, {57, ""}, {56, ""}, {40, "Hide"}, {56, "Hide"}};
    for (const auto& h : hints) {
        ASSERT_TRUE(as_user::move_to(head, QPoint(h.x, 5)));
        EXPECT_EQ(head->toolTip().toStdString(), h.hint) << h.x;
    }
    ASSERT_TRUE(as_user::click(head, QPoint(40, 10)));
    ASSERT_TRUE(w->Is_Side_Panel_Auto_Hide());
    ASSERT_TRUE(as_user::hover(head, QPoint(40, 5)));
    EXPECT_EQ(head->toolTip(), "Fixed");
    ASSERT_TRUE(as_user::hover(w->imgScope, QPoint(30, 30)));
    EXPECT_EQ(w->paSCPfnt->width(), 30);
    EXPECT_EQ(w->Head_Section_Image(0), 19);
    ASSERT_TRUE(as_user::hover(w->PageControl2, QPoint(15, w->PageControl2->height() / 2)));
    EXPECT_EQ(w->paSCPfnt->width(), 230);
    EXPECT_EQ(w->Head_Section_Image(0), 20);
    // Fixed again: the plot leaves the panel as it is.
    ASSERT_TRUE(as_user::click(head, QPoint(40, 10)));
    ASSERT_TRUE(as_user::hover(w->imgScope, QPoint(31, 31)));
    EXPECT_EQ(w->paSCPfnt->width(), 230);
}

// The bottom panel's button: a low panel rises to 120 with the down arrow, a high one
// drops to 40 with the up arrow; without the picture the height still changes.
TEST_F(ScopeLayoutValues, TheBottomPanelButtonSwitchesHeightAndArrow)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const fs::path icons = platform::AppPaths::program_dir() / "icons";
    w->paButton->setFixedHeight(145);
    const struct {
        int height;
        const char* glyph;
    } rows[] = {{40, "DownUp2.bmp"}, {120, "DownUp1.bmp"}, {40, "DownUp2.bmp"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.height);
        ASSERT_TRUE(as_user::click(w->bbPanelHide));
        EXPECT_EQ(w->paButton->height(), r.height);
        EXPECT_EQ(w->bbPanelHide->property("glyph").toString().toStdString(), (icons / r.glyph).string());
        EXPECT_EQ(w->bbPanelHide->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_RGB32),
                  QImage(QString::fromStdString((icons / r.glyph).string())).convertToFormat(QImage::Format_RGB32));
    }
    fs::remove(icons / "DownUp1.bmp");
    ASSERT_TRUE(as_user::click(w->bbPanelHide));
    EXPECT_EQ(w->paButton->height(), 120);
    EXPECT_NE(ErrMsg::Last_Msg_Text.get_own().find("DownUp1.bmp"), std::string::npos);
    EXPECT_TRUE(ui.messages.empty());
}

// The contour window: only the Contour tab in the side panel, no capture or file items in
// the tool bar, the bottom panel's "File1 : CH" and "VCH" tabs alone, and the narrow
// compact layout; the wide layout restores the plot beside the panel.
TEST_F(ScopeLayoutValues, TheContourWindowShowsItsOwnTabsAndNoCaptureItems)
{
    ASSERT_NO_FATAL_FAILURE(ui_test::Click_Device_Node(dev, "Data Scope", "Scope Contour"));
    contour = TScopeVel_F::Of_Device(&dev, 2);
    ASSERT_FALSE(contour.isNull());
    TScopeVel_F* c = contour;
    EXPECT_EQ(c->Form_Mode(), 2);
    for (int i = 0; i < c->PageControl2->count(); ++i)
        EXPECT_EQ(c->PageControl2->isTabVisible(i), c->PageControl2->widget(i) == c->tbsContour) << i;
    EXPECT_EQ(c->PageControl2->currentWidget(), c->tbsContour);
    for (QAction* a : {c->tbOpen, c->tbSave, c->tbPrinter, c->tbClear, c->tbXY_Chart}) EXPECT_FALSE(a->isVisible());
    for (QWidget* x : std::initializer_list<QWidget*>{c->tbSecBuff, c->cmbSampleRate, c->bbRun, c->palQuickSetup})
        EXPECT_TRUE(x->isHidden()) << x->objectName().toStdString();
    for (int i = 0; i < c->PageControl3->count(); ++i) {
        QWidget* t = c->PageControl3->widget(i);
        EXPECT_EQ(c->PageControl3->isTabVisible(i), t == c->tbsCH_F1 || t == c->tbsVCH_UI_List) << i;
    }
    EXPECT_TRUE(c->hcSCP_Head->isHidden());
    EXPECT_FALSE(c->paRight->isHidden());
    EXPECT_TRUE(c->paScreen->isHidden());
    EXPECT_TRUE(c->Splitter2->isHidden());
    // As narrow as 320 (one pixel more from the set-up's relayout), or as the tool bar and
    // panels let the window be.
    EXPECT_GE(c->width(), std::max(320, c->minimumSizeHint().width()));
    EXPECT_LE(c->width(), std::max(320, c->minimumSizeHint().width()) + 1);
    EXPECT_LT(c->width(), 1060);
    EXPECT_TRUE(c->StopCondition_Page()->ckFFT->isHidden());
    // The contour page waits at its first step, the other two folded.
    ASSERT_NE(c->Contour_Page(), nullptr);
    EXPECT_TRUE(c->Contour_Page()->CategoryPanel_Step1->Is_Expanded());
    EXPECT_FALSE(c->Contour_Page()->CategoryPanel_Step2->Is_Expanded());
    EXPECT_FALSE(c->Contour_Page()->CategoryPanel_Step3->Is_Expanded());

    c->UI_Set_Compact_Layout(false);
    EXPECT_EQ(c->width(), 1060);
    EXPECT_EQ(c->paSCPfnt->width(), 300);
    EXPECT_FALSE(c->paScreen->isHidden());
    EXPECT_FALSE(c->StopCondition_Page()->ckFFT->isHidden());
    c->resize(1500, c->height());
    c->showMaximized();   // the state the layout call meets; the test makes the call, not a person
    QApplication::processEvents();
    const int maximised = c->width();
    c->UI_Set_Compact_Layout(false);
    EXPECT_EQ(c->width(), maximised);
}

// A client window of a multi-device capture is grey with "Slave mode", its Run and its
// Multi-Scope tab disabled, its frames in the client colours; leaving restores the plot
// from the Color tab as it stands then. A master keeps its colours with Run disabled.
TEST_F(ScopeLayoutValues, MultiDeviceRolesSetAndRestoreTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(capture(100));
    auto* coordinator = reinterpret_cast<CSCP_MDS_WORKER*>(&dev);   // held, never used here
    auto grey = [this] {
        const QImage img = w->Plot_Image();
        return img.pixelColor(2, 2) == QColor(0x80, 0x80, 0x80);
    };
    const int32_t own_bk = w->paBKclr->property("color").toInt();
    ASSERT_NE(own_bk, 0x808080);

    ASSERT_TRUE(w->Set_MDS_Mode(coordinator, 1));
    EXPECT_EQ(w->MDS_Worker(), coordinator);
    EXPECT_FALSE(w->bbRun->isEnabled());
    EXPECT_FALSE(grey());
    EXPECT_TRUE(w->tabSCPMDS->isEnabled());
    ASSERT_TRUE(w->Clear_MDS_Mode());
    EXPECT_TRUE(w->bbRun->isEnabled());

    ASSERT_TRUE(w->Set_MDS_Mode(coordinator, 2));
    EXPECT_EQ(w->Get_Scope_Worker()->nMDS_Role, 2);
    EXPECT_TRUE(grey());
    EXPECT_FALSE(w->panWarn->isHidden());
    EXPECT_EQ(w->panWarnText->text(), "Slave mode");
    EXPECT_FALSE(w->bbRun->isEnabled());
    EXPECT_FALSE(w->tabSCPMDS->isEnabled());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(frame(i)->CH_Color(), IniCfg::Get_Color(8 + i) & 0xFFFFFF) << i;
    // The Color tab changes while a client: leaving takes the new colour.
    w->paBKclr->setProperty("color", 0x102030);
    ASSERT_TRUE(w->Clear_MDS_Mode());
    EXPECT_EQ(w->MDS_Worker(), nullptr);
    EXPECT_EQ(w->Get_Scope_Worker()->nMDS_Role, 0);
    EXPECT_TRUE(w->bbRun->isEnabled());
    EXPECT_TRUE(w->tabSCPMDS->isEnabled());
    EXPECT_EQ(w->Plot_Image().pixelColor(2, 2), QColor(0x30, 0x20, 0x10));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(frame(i)->CH_Color(), IniCfg::Get_Color(8 + i) & 0xFFFFFF) << i;
}

} // namespace scope_layout_values_test
