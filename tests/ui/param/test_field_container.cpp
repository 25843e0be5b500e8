// The field container on an offscreen display, showing parameters of an off-line
// device's data set: the frames it builds and how it names and stacks them, the value it
// composes from them (each frame replacing only its own bits of the held value, overlaps
// and unusable parts refused with "Input error!"), stepping, and its refusals while the
// parameter worker holds the data set.
#include "Field_Test_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "param/TPara_Field_Container_F.h"
#include "param/TPara_Field_Frame_CheckBoxGroup_F.h"
#include "param/TPara_Field_Frame_ComboBox_F.h"
#include "param/TPara_Field_Frame_Edit_F.h"
#include "param/TPara_Field_Frame_RadioGroup_F.h"
#include "param/TPara_Field_UI_Frame_Stauts_F.h"
#include "app/IniCfg_Caption.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

using namespace field_test;

namespace {

class Field_Container : public Field_Test {
protected:
    Field_Container()
    {
        box.resize(700, 500);
        box.show();
        QApplication::processEvents();
    }
    template <class F = TPara_Field_Frame_Base_F> F* frame(const char* name)
    {
        return box.findChild<F*>(QString::fromLatin1(name));
    }
    QLineEdit* edit(const char* name) { return frame<TPara_Field_Frame_Edit_F>(name)->Edit1; }
    std::vector<std::string> frame_names()
    {
        std::vector<std::string> out;
        for (auto* f : box.Get_Frames()) out.push_back(f->objectName().toStdString() + " " + vcl::vcl_class(f).toStdString());
        return out;
    }
    TPara_Field_Container_F box;
};

TEST_F(Field_Container, FramesAreNamedByParameterAndField)
{
    struct Row {
        int group, index;
        std::vector<std::string> frames;
    };
    const Row rows[] = {
        {1, 0,
         {"PF_P1_0_X TPara_Field_Frame_Edit_F", "PF_P1_0_Y TPara_Field_Frame_ComboBox_F",
          "PF_P1_0_Z TPara_Field_Frame_CheckBoxGroup_F", "PF_P1_0_U TPara_Field_Frame_RadioGroup_F",
          "PF_P1_0_S TPara_Field_UI_Frame_Stauts_F"}},
        // no description: the whole value in one edit
        {1, 3, {"PF_P1_3_ALL TPara_Field_Frame_Edit_F"}},
        // an unknown editor kind gets no frame
        {1, 1, {"PF_P1_1_A TPara_Field_Frame_Edit_F", "PF_P1_1_C TPara_Field_Frame_Edit_F"}},
        {-2, 10, {"PF_H2_10_X TPara_Field_Frame_CheckBoxGroup_F"}},
        // a special page: no frames
        {1, 8, {}},
    };
    dev->Set(1, 3, 1234);
    for (const Row& r : rows) {
        ASSERT_TRUE(box.Show_Para_Field(dev.get(), 0, r.group, r.index)) << r.group << "." << r.index;
        EXPECT_EQ(frame_names(), r.frames) << r.group << "." << r.index;
        EXPECT_EQ(box.edGID->text(), QString::number(r.group));
        EXPECT_EQ(box.edPID->text(), QString::number(r.index));
        EXPECT_EQ(box.edAXID->text(), "0");
    }
    EXPECT_EQ(box.edVal->text(), "0");
    ASSERT_TRUE(box.Show_Para_Field(dev.get(), 0, 1, 3));
    EXPECT_EQ(box.edVal->text(), "1234");
    EXPECT_EQ(edit("PF_P1_3_ALL")->text(), "1234");
    // Every rebuild lists the description in the message pane.
    EXPECT_TRUE(pane_has("Para  GID=1, PID=3, strSP_VCL=, Field_List.size()=1"));
    EXPECT_FALSE(box.stMark->isVisible());   // showing is no change

    // A hidden group's check boxes keep the group's sign in their names, and show.
    ASSERT_TRUE(box.Show_Para_Field(dev.get(), 0, -2, 10));
    auto* b3 = box.findChild<QCheckBox*>("ParaF_-2_10_X_Bit3");
    ASSERT_NE(b3, nullptr);
    EXPECT_TRUE(b3->isVisible());
}

TEST_F(Field_Container, FramesStackDownTheScrollBoxColouredByFieldPosition)
{
    ASSERT_TRUE(box.Show_Para_Field(dev.get(), 0, 1, 1));
    auto* a = frame("PF_P1_1_A");
    auto* c = frame("PF_P1_1_C");
    EXPECT_EQ(a->geometry(), QRect(5, 5, box.ScrollBox1->width() - 30, 50));
    // The field without a frame still counts for the colours: A and C are fields 0 and 2.
    EXPECT_EQ(c->geometry(), QRect(5, 5 + 50 + 1, box.ScrollBox1->width() - 30, 50));
    EXPECT_EQ(a->palette().color(QPalette::Window).rgb() & 0xFFFFFF, TPara_Field_Frame_Base_F::cl3DLight);
    EXPECT_EQ(c->palette().color(QPalette::Window).rgb() & 0xFFFFFF, TPara_Field_Frame_Base_F::cl3DLight);

    ASSERT_TRUE(box.Show_Para_Field(dev.get(), 0, 1, 0));
    auto* x = frame("PF_P1_0_X");
    auto* y = frame("PF_P1_0_Y");
    auto* z = frame("PF_P1_0_Z");
    EXPECT_EQ(y->y(), x->y() + x->height() + 1);
    EXPECT_EQ(z->y(), y->y() + y->height() + 1);
    EXPECT_EQ(z->height(), 3 * 20 + 20);
    EXPECT_EQ(y->palette().color(QPalette::Window).rgb() & 0xFFFFFF, TPara_Field_Frame_Base_F::clGradientInactiveCaption);
    // The status frame fills the scroll box's visible area.
    EXPECT_EQ(frame("PF_P1_0_S")->geometry(), QRect(QPoint(0, 0), box.ScrollBox1->viewport()->size()));
    // The frames of the earlier parameter are gone.
    EXPECT_EQ(frame("PF_P1_1_A"), nullptr);
}

// The composed value: the held value with each frame's bits replaced by its part. The
// data set keeps its value; only edVal shows the result.
TEST_F(Field_Container, TheValueIsComposedFromTheHeldValueAndTheFramesParts)
{
    struct Row {
        const char* what;
        int index;
        uint32_t held;
        std::function<void()> act;
        bool ok;
        uint32_t word;            // when ok
        std::vector<std::string> names;   // in the refusal's detail
    };
    // P1.000's status frame fills the scroll box's visible area and lies over the frames
    // before it: no person reaches those, so their parts are set from code.
    auto under_status = [&](const char* name, const char* text) {
        return [=, this] { edit(name)->setText(text); };   // covered by the status frame: no person's act
    };
    // Typed key by key, each key composing at once: the marker goes back into edVal before
    // the last key, so that only what the whole text composes is judged.
    auto set_text = [&](const char* name, const char* text) {
        return [=, this] {
            const QString t = QString::fromLatin1(text);
            ASSERT_TRUE(as_user::scroll_into_view(edit(name)));
            ASSERT_TRUE(as_user::type_into(edit(name), t.chopped(1)));
            box.edVal->setText("before");   // the test's marker, no person's text
            ASSERT_TRUE(as_user::press_key(edit(name), Qt::Key(t.back().toUpper().unicode())));
            ASSERT_EQ(edit(name)->text(), t);
            // A refused text brings its box at the key already; the box judged below is the
            // composing's own.
            if (!ui.messages.empty()) {
                EXPECT_EQ(ui.messages.back(), "Input error!");
                ui.messages.clear();
                ui.details.clear();
            }
        };
    };
    const Row rows[] = {
        // Bits 18..23 belong to no field and bits 24..31 to the status frame, which shows only.
        {"an edit", 0, 0xA51295C8, under_status("PF_P1_0_X", "17"), true, 0xA5129511, {}},
        {"nothing changed", 0, 0xA51295C8, [] {}, true, 0xA51295C8, {}},
        {"a list choice", 0, 0xA51295C8,
         [&] { frame<TPara_Field_Frame_ComboBox_F>("PF_P1_0_Y")->cmbxItem->setCurrentIndex(1); },   // under the status frame
         true, 0xA51291C8, {}},
        {"a check box", 0, 0xA51295C8,
         [&] { frame<TPara_Field_Frame_CheckBoxGroup_F>("PF_P1_0_Z")->CheckBox_List[1]->setChecked(true); },   // under the status frame
         true,
         0xA512B5C8, {}},
        // a mask field's entry lands by the mask, not shifted
        {"a mask radio group", 0, 0xA51295C8,
         [&] { frame<TPara_Field_Frame_RadioGroup_F>("PF_P1_0_U")->Set_Item_Index(1); },   // under the status frame
         true,
         0xA51195C8, {}},
        {"beyond the field's range", 0, 0xA51295C8, under_status("PF_P1_0_X", "201"), false, 0, {"X"}},
        {"no number", 0, 0, under_status("PF_P1_0_X", "x1y"), false, 0, {"X"}},
        {"beyond the field's bits", 1, 0, set_text("PF_P1_1_C", "300"), false, 0, {"C"}},
        {"inside the field's bits", 1, 0x11, set_text("PF_P1_1_C", "3"), true, 0x30011, {}},
        // disjoint parts still add up: 5 + 512
        {"an edit and a check box", 5, 0,
         [&] {
             ASSERT_TRUE(as_user::scroll_into_view(edit("PF_P1_5_X")));
             ASSERT_TRUE(as_user::type_into(edit("PF_P1_5_X"), "5"));
             QCheckBox* y = frame<TPara_Field_Frame_CheckBoxGroup_F>("PF_P1_5_Y")->CheckBox_List[1];
             ASSERT_TRUE(as_user::scroll_into_view(y));
             ASSERT_TRUE(as_user::tick(y));
         },
         true, 517, {}},
        // overlapping fields are refused, naming both
        {"two fields on bit 0", 6, 1, [] {}, false, 0, {"X", "Y"}},
        {"the whole value beside a field", 4, 7, [] {}, false, 0, {"ALL", "X"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        dev->Set(1, r.index, r.held);
        ASSERT_TRUE(box.Show_Para_Field(dev.get(), 0, 1, r.index));
        box.edVal->setText("before");   // the test's marker, which a refusal leaves: no person's text
        ui.messages.clear();
        ui.details.clear();
        r.act();
        const bool ok = box.Update_Value();
        EXPECT_EQ(ok, r.ok);
        EXPECT_TRUE(box.stMark->isVisible());
        EXPECT_EQ(dev->Get(1, r.index), r.held);   // the data set keeps its value
        if (r.ok) {
            EXPECT_EQ(box.edVal->text(), QString::number(int32_t(r.word)));
            EXPECT_TRUE(ui.messages.empty());
            continue;
        }
        EXPECT_EQ(box.edVal->text(), "before");
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], "Input error!");
        for (const std::string& n : r.names)
            EXPECT_NE(ui.details[0].find(" " + n), std::string::npos) << n << " in " << ui.details[0];
        EXPECT_TRUE(pane_has("Input error!"));
    }
}

TEST_F(Field_Container, OverlappingFieldsStillShow)
{
    dev->Set(1, 4, 0x1234);
    ASSERT_TRUE(box.Show_Para_Field(dev.get(), 0, 1, 4));
    EXPECT_EQ(edit("PF_P1_4_ALL")->text(), QString::number(0x1234));
    EXPECT_EQ(edit("PF_P1_4_X")->text(), QString::number(0x34));
}

TEST_F(Field_Container, AUserChangeComposesAtOnce)
{
    dev->Set(1, 0, 0x100);
    ASSERT_TRUE(box.Show_Para_Field(dev.get(), 0, 1, 0));
    EXPECT_FALSE(box.stMark->isVisible());
    QLineEdit* x = edit("PF_P1_0_X");
    x->clear();
    QTest::keyClicks(x, "42");
    EXPECT_TRUE(box.stMark->isVisible());
    EXPECT_EQ(box.edVal->text(), QString::number(0x100 + 42));
    auto* y = frame<TPara_Field_Frame_ComboBox_F>("PF_P1_0_Y")->cmbxItem;
    QTest::keyClick(y, Qt::Key_Down);   // 1 -> 2
    EXPECT_EQ(box.edVal->text(), QString::number(0x200 + 42));
}

// Typing "15" into a field of 10 ~ 200 passes "1", which lies below the range: the frame
// waits for the next key instead of having the container refuse it with a box.
TEST_F(Field_Container, ANumberOnItsWayIntoTheRangeBringsNoBox)
{
    dev->Set(1, 9, 0x100);
    ASSERT_TRUE(box.Show_Para_Field(dev.get(), 0, 1, 9));
    QLineEdit* x = edit("PF_P1_9_X");
    x->clear();
    ui.messages.clear();
    QTest::keyClicks(x, "1");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(box.stMark->isVisible());   // nothing composed yet
    QTest::keyClicks(x, "5");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(box.edVal->text(), QString::number(0x100 + 15));
    // A number no further digit can bring back is refused at its key.
    QTest::keyClicks(x, "0");   // 150: inside
    QTest::keyClicks(x, "0");   // 1500: beyond the maximum
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Input error!");
}

TEST_F(Field_Container, TwoFramesOfOneNameFailTheShow)
{
    EXPECT_FALSE(box.Show_Para_Field(dev.get(), 0, 1, 2));
    EXPECT_TRUE(pane_has("A component named PF_P1_2_X already exists."));
    EXPECT_TRUE(pane_has("failed to Create_Para_Field_Frame()!"));
    // The frames made before the failure stay; the one that failed is gone.
    EXPECT_EQ(frame_names(), std::vector<std::string>{"PF_P1_2_X TPara_Field_Frame_Edit_F"});
    EXPECT_EQ(box.findChildren<TPara_Field_Frame_Base_F*>().size(), 1);
    // The same parameter again fails the same way, not on a leftover.
    EXPECT_FALSE(box.Show_Para_Field(dev.get(), 0, 1, 2));
    EXPECT_EQ(box.findChildren<TPara_Field_Frame_Base_F*>().size(), 1);
    // A good parameter shows after it.
    EXPECT_TRUE(box.Show_Para_Field(dev.get(), 0, 1, 5));
}

TEST_F(Field_Container, StepButtonsMoveThroughTheGroup)
{
    struct Row {
        int from;
        QPushButton* TPara_Field_Container_F::*button;
        int to;
    };
    const Row rows[] = {{0, &TPara_Field_Container_F::btnPrePara, 0},
                        {3, &TPara_Field_Container_F::btnPrePara, 2},
                        {3, &TPara_Field_Container_F::btnNexPara, 4},
                        {15, &TPara_Field_Container_F::btnNexPara, 16}};
    for (const Row& r : rows) {
        ASSERT_TRUE(box.Show_Para_Field(dev.get(), 0, 1, r.from));
        ASSERT_TRUE(as_user::click(box.*r.button));
        EXPECT_EQ(box.edPID->text(), QString::number(r.to)) << r.from;
        EXPECT_EQ(box.Get_Para_Field().PID, r.to) << r.from;
    }
    as_user::type_into(box.edGID, "one");
    ASSERT_TRUE(as_user::click(box.btnNexPara));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "'one' is not a valid integer value.");
    EXPECT_EQ(box.Get_Para_Field().PID, 16);
}

TEST_F(Field_Container, ASpecialPageParameterGetsNoFrames)
{
    dev->Set(1, 8, 0x01020304);
    ASSERT_TRUE(box.Show_Para_Field(dev.get(), 0, 1, 8));
    EXPECT_TRUE(box.Get_Frames().empty());
    EXPECT_EQ(box.edVal->text(), QString::number(0x01020304));
    EXPECT_TRUE(box.Update_Value());
    EXPECT_EQ(box.edVal->text(), QString::number(0x01020304));
}

TEST_F(Field_Container, FailuresWithoutDeviceOrParameter)
{
    EXPECT_FALSE(box.Update_Value());
    EXPECT_FALSE(box.Show_Para_Field(nullptr, 0, 1, 0));
    // A parameter the data set does not hold: shown as one whole-value edit, refused when
    // composed.
    ASSERT_TRUE(box.Show_Para_Field(dev.get(), 0, 3, 70));
    ui.messages.clear();
    EXPECT_FALSE(box.Update_Value());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("the parameter doesn't exist!"), std::string::npos) << ui.messages[0];
}

// The program's own description file and field texts give the frames of its packed
// parameters.
TEST_F(Field_Container, TheShippedDescriptionBuildsItsParametersFrames)
{
    namespace fs = std::filesystem;
    const fs::path bin = VADOZ_BIN_DIR;
    fs::copy_file(bin / "Data/PFDD/PFDD_R12KP.xml", prog / "Data/PFDD/PFDD_R12KP.xml");
    fs::copy(bin / "Language/PFDD_LANG/R12KP", prog / "Language/PFDD_LANG/R12KP", fs::copy_options::recursive);
    Field_Device shipped;
    shipped.strPFDD_Name = "R12KP";
    shipped.Set(1, 32, 0x41);
    ASSERT_TRUE(box.Show_Para_Field(&shipped, 0, 1, 0));
    EXPECT_EQ(frame_names(), (std::vector<std::string>{"PF_P1_0_X TPara_Field_Frame_RadioGroup_F",
                                                       "PF_P1_0_Y TPara_Field_Frame_ComboBox_F",
                                                       "PF_P1_0_Z TPara_Field_Frame_RadioGroup_F",
                                                       "PF_P1_0_U TPara_Field_Frame_RadioGroup_F"}));
    auto* y = frame<TPara_Field_Frame_ComboBox_F>("PF_P1_0_Y")->cmbxItem;
    EXPECT_EQ(y->count(), 16);
    EXPECT_EQ(y->itemText(1), "[0x1] : 5 MHz (200 ns)");

    ASSERT_TRUE(box.Show_Para_Field(&shipped, 0, 1, 3));
    EXPECT_EQ(frame_names(), std::vector<std::string>{"PF_P1_3_ALL TPara_Field_Frame_Edit_F"});

    // A digit and a single bit given by its mask, composed from the held value.
    ASSERT_TRUE(box.Show_Para_Field(&shipped, 0, 1, 32));
    auto* bit6 = frame<TPara_Field_Frame_RadioGroup_F>("PF_P1_32_Bit6");
    ASSERT_NE(bit6, nullptr);
    EXPECT_EQ(bit6->Item_Index(), 1);
    EXPECT_EQ(frame<TPara_Field_Frame_RadioGroup_F>("PF_P1_32_X")->Item_Index(), 1);
    bit6->Set_Item_Index(0);
    ASSERT_TRUE(box.Update_Value());
    EXPECT_EQ(box.edVal->text(), "1");
    frame<TPara_Field_Frame_RadioGroup_F>("PF_P1_32_X")->Set_Item_Index(0);
    bit6->Set_Item_Index(1);
    ASSERT_TRUE(box.Update_Value());
    EXPECT_EQ(box.edVal->text(), QString::number(0x40));
}

// While the parameter worker's action holds the data set, the container neither shows
// nor composes, and never waits for it.
TEST_F(Field_Container, AHeldDataSetRefusesShowAndComposition)
{
    ASSERT_TRUE(box.Show_Para_Field(dev.get(), 0, 1, 0));
    std::mutex m;
    std::condition_variable cv;
    bool held = false, release = false;
    std::thread action([&] {
        std::lock_guard hold(dev->ds->Action_Lock());
        std::unique_lock lk(m);
        held = true;
        cv.notify_all();
        cv.wait(lk, [&] { return release; });
    });
    {
        std::unique_lock lk(m);
        cv.wait(lk, [&] { return held; });
    }
    ui.messages.clear();
    EXPECT_FALSE(box.Show_Para_Field(dev.get(), 0, 1, 5));
    EXPECT_TRUE(pane_has(TPara_Field_Container_F::Busy_Text));
    EXPECT_NE(frame("PF_P1_0_X"), nullptr);   // the last showing stays
    EXPECT_FALSE(box.Update_Value());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], TPara_Field_Container_F::Busy_Text);
    {
        std::lock_guard lk(m);
        release = true;
    }
    cv.notify_all();
    action.join();
    EXPECT_TRUE(box.Update_Value());
    EXPECT_TRUE(box.Show_Para_Field(dev.get(), 0, 1, 5));
}

} // namespace
