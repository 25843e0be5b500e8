// The field editor frames on an offscreen display, each set up with one field of a
// parameter of an off-line device's data set: their controls and heights, the value
// they show, the part they give back (placed into the field's bits, refused outside
// them or the field's range), the status lamps as drawn, and that they tell their view
// of the user's changes only.
#include "Field_Test_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "param/TPara_Field_Frame_CheckBoxGroup_F.h"
#include "param/TPara_Field_Frame_ComboBox_F.h"
#include "param/TPara_Field_Frame_Edit_F.h"
#include "param/TPara_Field_Frame_RadioGroup_F.h"
#include "param/TPara_Field_UI_Frame_Stauts_F.h"
#include "app/IniCfg_Caption.h"
#include "param/CParaM_DS_Guard.h"
#include "platform/Error.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace field_test;

namespace {

// A person's click on a check box or radio button, on its indicator and text (a click
// beside its text is no click on it).
void click_indicator(QWidget* button) { EXPECT_TRUE(as_user::click(button)); }

class Field_Frames : public Field_Test {
protected:
    // A frame of the given class in a shown host, set up with the field.
    template <class F> F* Make(const CPARA_FIELD_ITEM& f, IPara_Field_View* view = nullptr, int width = 0)
    {
        auto* frame = new F(&host);
        frame->setObjectName("PF_P1_9_" + QString::fromStdString(f.name));
        frame->move(5, 5);
        if (width > 0) frame->resize(width, frame->height());
        EXPECT_TRUE(frame->Setup_Field(Record(f, view)));
        frame->show();
        host.show();
        return frame;
    }
    QWidget host;
};

TEST_F(Field_Frames, EachFrameCarriesItsControlsUnderTheirComponentNames)
{
    auto* edit = Make<TPara_Field_Frame_Edit_F>(Field("X", "Edit_Can", 0, 7));
    auto* combo = Make<TPara_Field_Frame_ComboBox_F>(Field("Y", "ComboBox", 8, 11, {0, 1}));
    auto* checks = Make<TPara_Field_Frame_CheckBoxGroup_F>(Field("Z", "CheckBox_Group", 12, 12, {0, 1}));
    auto* radio = Make<TPara_Field_Frame_RadioGroup_F>(Field("U", "RadioGroup", 16, 17, {0, 1}));
    auto* status = Make<TPara_Field_UI_Frame_Stauts_F>(Field("S", "StatusGroup", 24, 31, {0, 1}));

    EXPECT_EQ(vcl::vcl_class(edit), "TPara_Field_Frame_Edit_F");
    EXPECT_EQ(vcl::vcl_class(combo), "TPara_Field_Frame_ComboBox_F");
    EXPECT_EQ(vcl::vcl_class(checks), "TPara_Field_Frame_CheckBoxGroup_F");
    EXPECT_EQ(vcl::vcl_class(radio), "TPara_Field_Frame_RadioGroup_F");
    EXPECT_EQ(vcl::vcl_class(status), "TPara_Field_UI_Frame_Stauts_F");

    ASSERT_NE(edit->findChild<QLineEdit*>("Edit1"), nullptr);
    auto* list = combo->findChild<QComboBox*>("cmbxItem");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isEditable());
    ASSERT_NE(checks->findChild<QGroupBox*>("grbxItem"), nullptr);
    EXPECT_EQ(checks->grbxItem->findChildren<QCheckBox*>().size(), 2);
    auto* group = radio->findChild<QGroupBox*>("radgrp");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(vcl::vcl_class(group), "TRadioGroup");
    // The caption loader finds a radio group's items as its direct radio-button children.
    EXPECT_EQ(group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
    auto* grid = status->findChild<QTableWidget*>("strgItem");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(vcl::vcl_class(grid), "TStringGrid");
    EXPECT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->rowCount(), 3);
}

// The frames' heights set the stacking: fixed for the edit and list frames, by the item
// count for the others, and by the longest text for the radio group.
TEST_F(Field_Frames, HeightsFollowTheFieldsItems)
{
    struct Row {
        const char* what;
        std::function<QWidget*()> make;
        int height;
    };
    const std::vector<int32_t> three = {0, 1, 2};
    const std::string long_text = "[2] " + std::string(110, 'w');   // 114 bytes: 3 lines at width 420
    // Written before the first text is asked for: the field texts are read once.
    write_text(prog / "Language/PFDD_LANG/FRMT/ParaField_0.ini", "[P1]\nP1.009.R.Val2=" + long_text + "\n");
    const Row rows[] = {
        {"edit", [&] { return Make<TPara_Field_Frame_Edit_F>(Field("X", "Edit_Can", 0, 7)); }, 50},
        {"combo box", [&] { return Make<TPara_Field_Frame_ComboBox_F>(Field("Y", "ComboBox", 0, 7, three)); }, 50},
        {"check boxes", [&] { return Make<TPara_Field_Frame_CheckBoxGroup_F>(Field("Z", "CheckBox_Group", 0, 0, three)); }, 80},
        {"no check box", [&] { return Make<TPara_Field_Frame_CheckBoxGroup_F>(Field("Z", "CheckBox_Group", 0, 0)); }, 20},
        // 3 items, longest text under 40 bytes, 10 points, scale 1, width 420: 2 lines
        {"radio group", [&] { return Make<TPara_Field_Frame_RadioGroup_F>(Field("U", "RadioGroup", 0, 7, three), nullptr, 420); },
         3 * 22 * 2 + 20},
        {"radio group, long text",
         [&] { return Make<TPara_Field_Frame_RadioGroup_F>(Field("R", "RadioGroup", 0, 7, three), nullptr, 420); },
         3 * 22 * 3 + 20},
        {"no radio item", [&] { return Make<TPara_Field_Frame_RadioGroup_F>(Field("U", "RadioGroup", 0, 7), nullptr, 420); }, 20},
        {"status", [&] { return Make<TPara_Field_UI_Frame_Stauts_F>(Field("S", "StatusGroup", 0, 7, three)); }, 60},
        {"no status bit", [&] { return Make<TPara_Field_UI_Frame_Stauts_F>(Field("S", "StatusGroup", 0, 7)); }, 0},
    };
    for (const Row& r : rows) EXPECT_EQ(r.make()->height(), r.height) << r.what;
}

// One parameter word, every frame showing its own field of it.
TEST_F(Field_Frames, EachFrameShowsItsFieldOfTheHeldValue)
{
    // X = 200, Y = 5, Z bits 12 and 15, U = 0x20000 (by mask), S bits 0 and 2 of 0x05.
    dev->Set(1, 9, 0x050295C8);
    auto* edit = Make<TPara_Field_Frame_Edit_F>(Field("X", "Edit_Can", 0, 7));
    auto* combo = Make<TPara_Field_Frame_ComboBox_F>(Field("Y", "ComboBox", 8, 11, {0, 1, 2, 5, 5}));
    auto* checks = Make<TPara_Field_Frame_CheckBoxGroup_F>(Field("Z", "CheckBox_Group", 12, 12, {0, 1, 3}));
    auto* radio = Make<TPara_Field_Frame_RadioGroup_F>(Mask_Field("U", "RadioGroup", 0x30000, {0, 0x10000, 0x20000}));
    auto* status = Make<TPara_Field_UI_Frame_Stauts_F>(Field("S", "StatusGroup", 24, 31, {0, 1, 2}));

    EXPECT_EQ(edit->Edit1->text(), "200");
    EXPECT_EQ(combo->cmbxItem->currentIndex(), 3);   // the first of two equal entries
    EXPECT_TRUE(checks->CheckBox_List[0]->isChecked());
    EXPECT_FALSE(checks->CheckBox_List[1]->isChecked());
    EXPECT_TRUE(checks->CheckBox_List[2]->isChecked());
    EXPECT_EQ(radio->Item_Index(), 2);
    EXPECT_EQ(status->strgItem->item(1, 1)->text(), "1");
    EXPECT_EQ(status->strgItem->item(2, 1)->text(), "0");
    EXPECT_EQ(status->strgItem->item(3, 1)->text(), "1");

    // The field texts: caption and item texts from the language file, defaults otherwise.
    auto* titled = Make<TPara_Field_Frame_ComboBox_F>(Field("Y", "ComboBox", 8, 11, {0, 5}, 1, 0));
    EXPECT_EQ(titled->stName->text(), "  P1.000.Y : Mode");
    EXPECT_EQ(titled->cmbxItem->itemText(0), "[0]:");
    EXPECT_EQ(titled->cmbxItem->itemText(1), "[5] Torque");
}

TEST_F(Field_Frames, AFieldTheDataSetCannotGiveShowsNothing)
{
    // P1.070 lies beyond group 1's 64 parameters.
    auto* edit = Make<TPara_Field_Frame_Edit_F>(Field("X", "Edit_Can", 0, 7, {}, 1, 70));
    auto* radio = Make<TPara_Field_Frame_RadioGroup_F>(Field("U", "RadioGroup", 0, 1, {0, 1}, 1, 70));
    EXPECT_EQ(edit->Edit1->text(), "???");
    EXPECT_EQ(radio->Item_Index(), -1);
    auto* combo = Make<TPara_Field_Frame_ComboBox_F>(Field("Y", "ComboBox", 0, 1, {0, 1}, 1, 70));
    EXPECT_EQ(combo->cmbxItem->currentIndex(), -1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind("Failed to show the field value: P1.070.Y : \nGet the value of this field failed!", 0), 0u)
        << ui.messages[0];
    // While the data set is held the box waits: it runs an event loop.
    ui.messages.clear();
    {
        CParaM_DS_Guard guard(dev->ds.get());
        ASSERT_TRUE(guard);
        combo->Show_Field_Value();
        EXPECT_TRUE(ui.messages.empty());
    }
    QApplication::processEvents();
    EXPECT_EQ(ui.messages.size(), 1u);
    // A bit range that is no range cannot be read either.
    auto* bad = Make<TPara_Field_Frame_Edit_F>(Field("B", "Edit_Can", 5, 3));
    EXPECT_EQ(bad->Edit1->text(), "???");
}

// The edit frame's numbers: shown in decimal or with the field's hex digit count, and
// typed ones placed into the field's bits, refused beyond them or the range.
TEST_F(Field_Frames, TheEditFrameTakesNumbersThatFitItsField)
{
    dev->Set(1, 9, 0xFFABCD00);
    CPARA_FIELD_ITEM hex = Field("H", "Edit_Can", 8, 23);
    hex.dec_type = 2;
    auto* h = Make<TPara_Field_Frame_Edit_F>(hex);
    EXPECT_EQ(h->Edit1->text(), "0x0ABCD");   // a 16-bit field shows five digits

    CPARA_FIELD_ITEM ranged = Field("R", "Edit_Can", 0, 7);
    ranged.min = 10;
    ranged.max = 200;
    CPARA_FIELD_ITEM all = Field("ALL", "Edit_Can", 0, 1);
    all.min = -1;
    all.max = -1;
    struct Row {
        CPARA_FIELD_ITEM field;
        const char* text;
        bool ok;
        uint32_t part;
    };
    const Row rows[] = {
        {Field("M", "Edit_Can", 8, 15), "3", true, 0x300},
        {Field("M", "Edit_Can", 8, 15), " 255 ", true, 0xFF00},
        {Field("M", "Edit_Can", 8, 15), "300", false, 0},   // would spill into bits 16 and 17
        {Field("M", "Edit_Can", 8, 15), "-1", false, 0},
        {Field("M", "Edit_Can", 8, 15), "abc", false, 0},
        {Field("M", "Edit_Can", 8, 15), "", false, 0},
        {Field("M", "Edit_Can", 8, 15), "1.5", false, 0},
        {hex, "0x1F", true, 0x1F00},
        {hex, "$FFFF", true, 0xFFFF00},
        {hex, "0x10000", false, 0},
        {ranged, "200", true, 200},
        {ranged, "201", false, 0},
        {ranged, "9", false, 0},
        {Mask_Field("K", "Edit_Can", 0x0F0), "0x30", true, 0x30},   // a mask field's number is in place
        {Mask_Field("K", "Edit_Can", 0x0F0), "0x31", false, 0},
        {Field("W", "Edit_Can", 0, 32), "1", false, 0},   // no such bit
        {Field("W", "Edit_Can", -1, 3), "1", false, 0},
        {all, "4294967295", true, 0xFFFFFFFF},   // the whole value takes any 32-bit number
        {all, "-2147483648", true, 0x80000000},
        {all, "0xFFFFFFFF", true, 0xFFFFFFFF},
        {all, "4294967296", false, 0},
        {all, "-2147483649", false, 0},
    };
    for (const Row& r : rows) {
        auto* e = Make<TPara_Field_Frame_Edit_F>(r.field);
        as_user::type_into(e->Edit1, r.text);
        int32_t part = 0x5A5A5A5A;
        const bool ok = e->Get_Field_Value(part);
        EXPECT_EQ(ok, r.ok) << r.field.name << " \"" << r.text << "\"";
        if (ok) {
            EXPECT_EQ(uint32_t(part), r.part) << r.field.name << " \"" << r.text << "\"";
            EXPECT_TRUE(e->Get_Input_Error().empty());
        } else {
            EXPECT_NE(e->Get_Input_Error().find("Field " + r.field.name), std::string::npos) << e->Get_Input_Error();
        }
    }
}

// A choice from a list is placed like a typed number: a range field's entry shifted by
// BitS, a mask field's entry as it stands (the radio group too), and an entry that does
// not fit its field is refused.
TEST_F(Field_Frames, ListFramesGiveTheChosenEntryInItsBits)
{
    struct Row {
        const char* what;
        std::function<TPara_Field_Frame_Base_F*()> make;
        std::function<void(TPara_Field_Frame_Base_F*)> choose;
        bool ok;
        uint32_t part;
    };
    // The entry chosen as a person does; -1 (or an empty list) leaves the frame without a
    // choice, as it opens.
    auto combo_at = [](int i) {
        return [i](TPara_Field_Frame_Base_F* f) {
            QComboBox* box = static_cast<TPara_Field_Frame_ComboBox_F*>(f)->cmbxItem;
            if (i < 0 || box->count() == 0) {
                EXPECT_EQ(box->currentIndex(), -1);
                return;
            }
            EXPECT_TRUE(as_user::choose(box, box->itemText(i)));
        };
    };
    auto radio_at = [](int i) {
        return [i](TPara_Field_Frame_Base_F* f) {
            auto* radio = static_cast<TPara_Field_Frame_RadioGroup_F*>(f);
            if (i < 0) {
                EXPECT_EQ(radio->Item_Index(), -1);
                return;
            }
            EXPECT_TRUE(as_user::click(radio->Items[size_t(i)]));
        };
    };
    const Row rows[] = {
        {"combo range", [&] { return Make<TPara_Field_Frame_ComboBox_F>(Field("Y", "ComboBox", 8, 11, {0, 5, 16})); },
         combo_at(1), true, 0x500},
        {"combo entry beyond its bits", [&] { return Make<TPara_Field_Frame_ComboBox_F>(Field("Y", "ComboBox", 8, 11, {0, 5, 16})); },
         combo_at(2), false, 0},
        // Without a choice the field keeps the value the data set holds.
        {"combo no choice", [&] { return Make<TPara_Field_Frame_ComboBox_F>(Field("Y", "ComboBox", 8, 11, {0, 5})); },
         combo_at(-1), true, 0xF00},
        {"combo empty", [&] { return Make<TPara_Field_Frame_ComboBox_F>(Field("Y", "ComboBox", 8, 11)); }, combo_at(0), false, 0},
        {"combo mask", [&] { return Make<TPara_Field_Frame_ComboBox_F>(Mask_Field("Y", "ComboBox", 0xF0, {0x10, 0x30})); },
         combo_at(1), true, 0x30},
        {"radio range", [&] { return Make<TPara_Field_Frame_RadioGroup_F>(Field("U", "RadioGroup", 4, 5, {0, 3})); },
         radio_at(1), true, 0x30},
        {"radio mask", [&] { return Make<TPara_Field_Frame_RadioGroup_F>(Mask_Field("U", "RadioGroup", 0x30000, {0, 0x20000})); },
         radio_at(1), true, 0x20000},
        {"radio mask entry outside", [&] { return Make<TPara_Field_Frame_RadioGroup_F>(Mask_Field("U", "RadioGroup", 0x30000, {0x40000})); },
         radio_at(0), false, 0},
        {"radio no choice", [&] { return Make<TPara_Field_Frame_RadioGroup_F>(Field("U", "RadioGroup", 4, 5, {1})); }, radio_at(-1),
         true, 0x30},
    };
    dev->Set(1, 9, 0xFFFFFFFF);   // nothing of it matches, so no entry is chosen by the show
    for (const Row& r : rows) {
        TPara_Field_Frame_Base_F* f = r.make();
        r.choose(f);
        int32_t part = 0;
        EXPECT_EQ(f->Get_Field_Value(part), r.ok) << r.what;
        if (r.ok) {
            EXPECT_EQ(uint32_t(part), r.part) << r.what;
        }
    }
}

// A value that matches none of a list's entries shows no entry, not the one an earlier
// value chose, and the frame gives the value held, so the parameter is composed of bits
// the user chose or the drive holds.
TEST_F(Field_Frames, AValueMatchingNoEntryShowsNoneAndKeepsTheValueHeld)
{
    dev->Set(1, 9, 0x00000500);   // Y = 5 in bits 8-11, U = 1 in bits 4-5
    auto* combo = Make<TPara_Field_Frame_ComboBox_F>(Field("Y", "ComboBox", 8, 11, {0, 5}));
    auto* radio = Make<TPara_Field_Frame_RadioGroup_F>(Field("U", "RadioGroup", 4, 5, {0, 2}));
    EXPECT_EQ(combo->cmbxItem->currentIndex(), 1);
    EXPECT_EQ(radio->Item_Index(), 0);
    const struct {
        uint32_t word;
        int combo_index, radio_index;
        uint32_t combo_part, radio_part;
    } rows[] = {
        {0x00000720, -1, 1, 0x700, 0x20},   // Y = 7: no entry; U = 2: the entry of 2
        {0x00000030, 0, -1, 0x000, 0x30},   // Y = 0; U = 3: no entry
        {0x00000520, 1, 1, 0x500, 0x20},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.word);
        dev->Set(1, 9, r.word);
        combo->Show_Field_Value();
        radio->Show_Field_Value();
        EXPECT_EQ(combo->cmbxItem->currentIndex(), r.combo_index);
        EXPECT_EQ(radio->Item_Index(), r.radio_index);
        int32_t part = -1;
        ASSERT_TRUE(combo->Get_Field_Value(part));
        EXPECT_EQ(uint32_t(part), r.combo_part);
        ASSERT_TRUE(radio->Get_Field_Value(part));
        EXPECT_EQ(uint32_t(part), r.radio_part);
    }
}

TEST_F(Field_Frames, CheckBoxesStandForTheirBitsAndAreNamedByThem)
{
    dev->Set(-2, 10, 0x28);   // bits 3 and 5
    // A hidden group keeps its sign in the names: such fields show.
    auto* hidden = Make<TPara_Field_Frame_CheckBoxGroup_F>(Field("X", "CheckBox_Group", 0, 0, {3, 5, 6}, -2, 10));
    auto* b3 = hidden->findChild<QCheckBox*>("ParaF_-2_10_X_Bit3");
    ASSERT_NE(b3, nullptr);
    EXPECT_TRUE(b3->isVisible());
    EXPECT_TRUE(b3->isChecked());
    EXPECT_TRUE(hidden->findChild<QCheckBox*>("ParaF_-2_10_X_Bit5")->isChecked());
    EXPECT_FALSE(hidden->findChild<QCheckBox*>("ParaF_-2_10_X_Bit6")->isChecked());
    EXPECT_EQ(hidden->findChild<QCheckBox*>("ParaF_-2_10_X_Bit5")->y(), 15 + 20);
    int32_t part = 0;
    ASSERT_TRUE(hidden->Get_Field_Value(part));
    EXPECT_EQ(part, 0x28);
    EXPECT_EQ(hidden->Edit_Mask(), 0x68u);

    // Entries count from BitS; a set-up again drops the earlier boxes.
    auto* g = Make<TPara_Field_Frame_CheckBoxGroup_F>(Field("Z", "CheckBox_Group", 12, 12, {0, 3}));
    as_user::tick(g->CheckBox_List[1]);
    ASSERT_TRUE(g->Get_Field_Value(part));
    EXPECT_EQ(uint32_t(part), 0x8000u);
    ASSERT_TRUE(g->Setup_Field(Record(Field("Z", "CheckBox_Group", 12, 12, {1}))));
    EXPECT_EQ(g->grbxItem->findChildren<QCheckBox*>().size(), 1);
    EXPECT_EQ(g->height(), 40);

    // A checked box whose bit lies outside the word cannot be given back.
    auto* beyond = Make<TPara_Field_Frame_CheckBoxGroup_F>(Field("Q", "CheckBox_Group", 30, 30, {1, 2}));
    as_user::tick(beyond->CheckBox_List[0]);
    ASSERT_TRUE(beyond->Get_Field_Value(part));
    EXPECT_EQ(uint32_t(part), 0x80000000u);
    as_user::tick(beyond->CheckBox_List[1]);
    EXPECT_FALSE(beyond->Get_Field_Value(part));
    EXPECT_NE(beyond->Get_Input_Error().find("bit 32"), std::string::npos) << beyond->Get_Input_Error();

    // Two entries of one bit would make two components of one name.
    auto* twice = new TPara_Field_Frame_CheckBoxGroup_F(&host);
    EXPECT_THROW(twice->Setup_Field(Record(Field("D", "CheckBox_Group", 0, 0, {1, 1}))), platform::app_error);
}

TEST_F(Field_Frames, TheStatusFrameShowsLampsAndEditsNothing)
{
    dev->Set(1, 9, 0x05000000);
    auto* s = Make<TPara_Field_UI_Frame_Stauts_F>(Field("S", "StatusGroup", 24, 31, {0, 1, 2}));
    s->resize(600, 100);   // room for every row
    QApplication::processEvents();
    EXPECT_EQ(s->strgItem->item(0, 2)->text(), "  P1.009.S : ");
    const QImage img = s->strgItem->viewport()->grab().toImage();
    auto lamp = [&](int row) {
        const QRect r = s->strgItem->visualRect(s->strgItem->model()->index(row, 0));
        return img.pixel(r.left() + 8, r.top() + 8) & 0xFFFFFF;
    };
    EXPECT_EQ(lamp(1), On_Colour);
    EXPECT_EQ(lamp(2), Off_Colour);
    EXPECT_EQ(lamp(3), On_Colour);
    EXPECT_NE(lamp(0), On_Colour);   // the title row has no lamp
    EXPECT_NE(lamp(0), Off_Colour);

    int32_t part = 0x1234;
    EXPECT_TRUE(s->Get_Field_Value(part));
    EXPECT_EQ(part, 0);
    EXPECT_EQ(s->Edit_Mask(), 0u);

    // The pictures are shared: any frame's release frees them, the next show makes them.
    auto* other = Make<TPara_Field_UI_Frame_Stauts_F>(Field("T", "StatusGroup", 0, 7, {0}));
    other->Release_UI();
    EXPECT_FALSE(TPara_Field_UI_Frame_Stauts_F::Pictures_Made());
    s->strgItem->viewport()->grab();   // drawing without pictures draws no lamp and no fault
    s->Show_Field_Value();
    EXPECT_TRUE(TPara_Field_UI_Frame_Stauts_F::Pictures_Made());
}

// Frames tell their view of the user's changes, never of their own showing.
TEST_F(Field_Frames, FramesNotifyTheirViewOnTheUsersActionsOnly)
{
    Counting_View view;
    dev->Set(1, 9, 0x12);
    auto* edit = Make<TPara_Field_Frame_Edit_F>(Field("X", "Edit_Can", 0, 7), &view);
    auto* combo = Make<TPara_Field_Frame_ComboBox_F>(Field("Y", "ComboBox", 8, 11, {0, 1, 2}), &view);
    auto* checks = Make<TPara_Field_Frame_CheckBoxGroup_F>(Field("Z", "CheckBox_Group", 0, 0, {1, 4}), &view);
    auto* radio = Make<TPara_Field_Frame_RadioGroup_F>(Field("U", "RadioGroup", 4, 5, {0, 1, 2}), &view, 420);
    auto* status = Make<TPara_Field_UI_Frame_Stauts_F>(Field("S", "StatusGroup", 0, 7, {1, 4}), &view);
    // Laid out one below the other, as a window shows them.
    int top = 5;
    for (TPara_Field_Frame_Base_F* f : std::initializer_list<TPara_Field_Frame_Base_F*>{edit, combo, checks, radio, status}) {
        f->move(5, top);
        top = f->geometry().bottom() + 6;
        host.resize(std::max(host.width(), f->geometry().right() + 6), std::max(host.height(), top));
        f->Show_Field_Value();
    }
    EXPECT_TRUE(checks->CheckBox_List[0]->isChecked());
    EXPECT_EQ(radio->Item_Index(), 1);
    EXPECT_EQ(view.updates, 0);

    struct Row {
        const char* what;
        std::function<void()> act;
        int updates;
    };
    const Row rows[] = {
        {"a digit typed", [&] { QTest::keyClick(edit->Edit1, Qt::Key_7); }, 1},
        {"Enter", [&] { QTest::keyClick(edit->Edit1, Qt::Key_Return); }, 0},
        {"a lone minus", [&] { edit->Edit1->clear(); QTest::keyClick(edit->Edit1, Qt::Key_Minus); }, 0},
        {"the digit after it", [&] { QTest::keyClick(edit->Edit1, Qt::Key_3); }, 1},
        {"a list choice", [&] { QTest::keyClick(combo->cmbxItem, Qt::Key_Down); }, 1},
        {"a list set from code", [&] { combo->cmbxItem->setCurrentIndex(0); }, 0},   // set from code on purpose: no person's change
        {"a check box clicked", [&] { click_indicator(checks->CheckBox_List[1]); }, 1},
        {"a check box set from code", [&] { checks->CheckBox_List[1]->setChecked(false); }, 0},   // on purpose, as above
        {"a radio button clicked", [&] { click_indicator(radio->Items[2]); }, 1},
        {"a radio button set from code", [&] { radio->Set_Item_Index(0); }, 0},   // on purpose, as above
    };
    for (const Row& r : rows) {
        const int before = view.updates;
        r.act();
        EXPECT_EQ(view.updates - before, r.updates) << r.what;
    }
    EXPECT_EQ(radio->Item_Index(), 0);
    EXPECT_TRUE(checks->CheckBox_List[0]->isChecked());
}

TEST_F(Field_Frames, EnteringAnEditOrListFrameTellsTheView)
{
    Counting_View view;
    auto* edit = Make<TPara_Field_Frame_Edit_F>(Field("X", "Edit_Can", 0, 7), &view);
    auto* other = new QLineEdit(&host);
    other->move(5, 300);
    other->show();
    host.show();
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    other->setFocus();
    QApplication::processEvents();
    const int before = view.focus;
    edit->Edit1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(view.focus - before, 1);
    // The list frame: its own entry and the list's both tell the view.
    auto* combo = Make<TPara_Field_Frame_ComboBox_F>(Field("Y", "ComboBox", 8, 11, {0}), &view);
    other->setFocus();
    QApplication::processEvents();
    const int before_list = view.focus;
    combo->cmbxItem->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(view.focus - before_list, 2);
    // A frame without a view tells nobody.
    auto* alone = Make<TPara_Field_Frame_Edit_F>(Field("A", "Edit_Can", 0, 7));
    other->setFocus();
    alone->Edit1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(view.focus - before_list, 2);
}

// The edit frame's texts: the field's caption, unit and range, or for the whole value the
// parameter's own; the caption loader has the frame refresh them itself.
TEST_F(Field_Frames, TheEditFrameTitlesItsFieldAndRefreshesOnACaptionWalk)
{
    CPARA_FIELD_ITEM x = Field("X", "Edit_Can", 0, 7, {}, 1, 0);
    x.unit = "ms";
    x.min = 0;
    x.max = 200;
    auto* e = Make<TPara_Field_Frame_Edit_F>(x);
    EXPECT_EQ(e->stName->text(), "  P1.000.X : Speed limit");
    EXPECT_EQ(e->stUnit->text(), "ms");
    EXPECT_EQ(e->stRange->text(), "( 0 ~ 200)");
    EXPECT_TRUE(e->Edit1->isEnabled());
    CPARA_FIELD_ITEM locked = x;
    locked.read_only = true;
    EXPECT_FALSE(Make<TPara_Field_Frame_Edit_F>(locked)->Edit1->isEnabled());

    e->stName->setText("stale");   // a label's stale text, which the caption loader must not keep: no person's act
    IniCfg_Caption::LoadCaptions_Components(e, "AnyForm");
    EXPECT_EQ(e->stName->text(), "  P1.000.X : Speed limit");

    dev->Set(1, 3, 1234);
    auto* all = Make<TPara_Field_Frame_Edit_F>(Field("ALL", "Edit_Can", 0, 1, {}, 1, 3));
    EXPECT_TRUE(all->stName->text().startsWith("  P1.003 ")) << all->stName->text().toStdString();
    EXPECT_EQ(all->Edit1->text(), "1234");
    as_user::type_into(all->Edit1, "-7");
    int32_t part = 0;
    ASSERT_TRUE(all->Get_Field_Value(part));
    EXPECT_EQ(part, -7);
}

TEST_F(Field_Frames, HighlightKindsColourTheFrame)
{
    auto* f = Make<TPara_Field_Frame_Edit_F>(Field("X", "Edit_Can", 0, 7));
    const std::pair<int, QRgb> rows[] = {{1, TPara_Field_Frame_Base_F::cl3DLight},
                                         {2, TPara_Field_Frame_Base_F::clGradientInactiveCaption},
                                         {0, TPara_Field_Frame_Base_F::clBtnFace},
                                         {7, TPara_Field_Frame_Base_F::clBtnFace}};
    for (const auto& [kind, colour] : rows) {
        f->Set_Highlight(kind);
        const QImage img = f->grab().toImage();
        EXPECT_EQ(img.pixel(f->width() - 3, f->height() - 3) & 0xFFFFFF, colour) << kind;
    }
}

TEST_F(Field_Frames, TheCompactLookNarrowsTheList)
{
    auto* combo = Make<TPara_Field_Frame_ComboBox_F>(Field("Y", "ComboBox", 0, 3, {0}));
    EXPECT_EQ(combo->cmbxItem->geometry(), QRect(60, 24, 500, combo->cmbxItem->height()));
    combo->Set_Compact_Look();
    EXPECT_EQ(combo->cmbxItem->x(), 30);
    EXPECT_EQ(combo->cmbxItem->width(), 200);
    EXPECT_FALSE(combo->stName->font().bold());
}

TEST(Field_Edit_Numbers, TextsAnEditTakes)
{
    const std::pair<const char*, int64_t> good[] = {
        {"12", 12}, {" 0x1F ", 31}, {"$1f", 31}, {"x10", 16}, {"-5", -5}, {"+7", 7}, {"4294967295", 4294967295LL},
        {"0xFFFFFFFF", 4294967295LL}, {"-2147483648", -2147483648LL}, {"0", 0}};
    for (const auto& [text, n] : good) {
        int64_t v = 0;
        EXPECT_TRUE(TPara_Field_Frame_Edit_F::Text_To_Number(text, v)) << text;
        EXPECT_EQ(v, n) << text;
    }
    for (const char* text : {"", " ", "-", "0x", "1.5", "12a", "4294967296", "-2147483649", "0x123456789", "99999999999", "1 2"}) {
        int64_t v = 77;
        EXPECT_FALSE(TPara_Field_Frame_Edit_F::Text_To_Number(text, v)) << text;
    }
}

} // namespace
