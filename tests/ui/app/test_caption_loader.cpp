/*
 * Writes a small Caption.ini into a temporary program folder, loads it with language 2 and checks
 * what IniCfg_Caption does to Qt widgets built by hand. A widget gets its component class and name
 * from vcl::tag, and its text is looked up under name.Cap.language in the section handed to the
 * loader. SetUp loads the language once, so a test that changes LangSW calls Load_Language again
 * before it captions. The tests compare which design texts were replaced and which had to stay.
 */
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "platform/AppPaths.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using testsupport::write_bytes;

namespace {

// The last number of a key is the language, a number before it picks an item: Combo.2.Cap.2 is the
// third entry in language 2. An entry that is present but empty, as LabelEmpty.Cap.2, is another
// case than a missing one, as LabelMissing.Cap.2. Entries whose text says "must not" are traps: a
// match by name alone would wrongly apply them.
const char* kCaptions = R"([Test_F]
Cap.2=Form two
Cap.1=Form one
LabelSet.Cap.2=Label two
LabelEmpty.Cap.2=
LabelEmpty.Cap.0=Label zero
LabelMissing.Cap.0=never used
MyLabel.Cap.2=subclass text
Btn.Cap.2=Button two
bbModelOk.Cap.2=must not appear
bbHint.Cap.2=Bit two
bbHint.Hint.2=Bit hint
Edit1.Hint.2=Edit hint
Edit1.Cap.2=edit text must not change
Combo.0.Cap.2=first
Combo.2.Cap.2=third
Grid1.Cap.2=A,B,X;C
Grid1.Cap.0=A,B,X;C
Grid1.0.2.Cap.2=row two
GridNo0.Cap.2=P,Q
Rg.Cap.2=Group two
Rg0.Cap.2=item zero
Rg1.Cap.2=
Rg1.Cap.0=item one zero
Lb0.Cap.2=list zero
Tree.0.Cap.2=top zero
Tree.1.Cap.2=top one
Vle.1.Cap.2=key one
Vle.2.Cap.0=key two zero
Vle.2.Cap.2=
mnuFile.Cap.2=&File two
Tab1.Cap.2=Tab two
Frame1.Cap.2=frame caption must not change
FrameLabel.Cap.2=form section must not reach
[Frame_F]
FrameLabel.Cap.2=frame label two
[Lang_F]
Cap.0=Window
Cap.1=Window one
Lbl.Cap.0=Hello
Lbl.Cap.1=Hello one
)";

// Counts the calls instead of changing a text, so a test can tell that the loader handed the work
// to the frame, and that it did so once.
class Field_Frame : public QWidget, public Caption_Self_Update {
public:
    using QWidget::QWidget;
    int updates = 0;
    void Update_Texts() override { ++updates; }
};

class CaptionLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file has to be in place before Init_INI_File, whose success the test asserts.
        write_bytes(prog / "Language/Caption.ini", kCaptions);
        IniCfg::Create_Locks();
        ASSERT_TRUE(IniCfg::Init_INI_File());
        // The language number is set before Load_Language; a test that switches languages repeats
        // this order.
        IniCfg::LangSW = 2;
        IniCfg::Load_Language();
    }
    // The class string is independent of the Qt type: a QPushButton may stand for a TButton or a
    // TBitBtn. The widget comes back with its own type, so creation and tagging fit in one line.
    template <class W> W* add(const char* cls, const char* name, W* w)
    {
        vcl::tag(w, cls, name);
        return w;
    }
    std::string log_text() { return testsupport::read_bytes(ErrMsg::Log_File_Path()); }

    // Stays the first member: folders takes its path while being built, and since members are
    // destroyed in reverse order the folder outlives the scopes that point into it.
    testsupport::Temp_Dir prog;
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = prog.path(), .log = prog / "Log"}};
    testsupport::Ini_Tables_Scope tables;
    testsupport::Recording_Ui ui;
};

} // namespace

// LabelSet has a text for language 2 and takes it. LabelEmpty has an empty one and falls back to
// language 0. LabelMissing has only a language 0 entry, which is not enough, so "d3" stays.
// MyLabel has a matching entry, but its class TMyLabel is not captioned as a TLabel.
TEST_F(CaptionLoader, LabelRuleLanguageThenZeroOnlyForPresentEmptyEntries)
{
    QWidget form;
    vcl::tag_form(&form, "TTest_F", "Test_F");
    form.setWindowTitle("design");
    auto* set = add("TLabel", "LabelSet", new QLabel("d1", &form));
    auto* empty = add("TLabel", "LabelEmpty", new QLabel("d2", &form));
    auto* missing = add("TLabel", "LabelMissing", new QLabel("d3", &form));
    auto* sub = add("TMyLabel", "MyLabel", new QLabel("d4", &form));   // a class of its own
    IniCfg_Caption::LoadCaption(&form, "Test_F");
    EXPECT_EQ(form.windowTitle(), "Form two");
    EXPECT_EQ(set->text(), "Label two");
    EXPECT_EQ(empty->text(), "Label zero");
    EXPECT_EQ(missing->text(), "d3");
    EXPECT_EQ(sub->text(), "d4");
    EXPECT_EQ(set->font().family(), "Tahoma");
}

TEST_F(CaptionLoader, OneQtClassFollowsTheRulesOfTheComponentClassItStandsFor)
{
    QWidget form;
    auto* plain = add("TButton", "Btn", new QPushButton("d", &form));
    auto* ok = add("TBitBtn", "bbModelOk", new QPushButton("OK", &form));
    auto* hinted = add("TBitBtn", "bbHint", new QPushButton("d", &form));
    // Only the bit button carries this property here; the edit gets its tool tip without it.
    hinted->setProperty("ShowHint", true);
    auto* edit = add("TEdit", "Edit1", new QLineEdit("typed", &form));
    auto* grid = add("TStringGrid", "Grid1", new QTableWidget(3, 2, &form));
    auto* vle = add("TValueListEditor", "Vle", new QTableWidget(3, 2, &form));
    vle->setItem(0, 0, new QTableWidgetItem("k1"));
    vle->setItem(2, 0, new QTableWidgetItem("k3"));
    IniCfg_Caption::LoadCaption(&form, "Test_F");

    EXPECT_EQ(plain->text(), "Button two");
    EXPECT_EQ(ok->text(), "OK");
    // The button was visited, as its font shows, though its caption was left alone.
    EXPECT_EQ(ok->font().family(), "Tahoma");
    EXPECT_EQ(hinted->text(), "Bit two");
    EXPECT_EQ(hinted->toolTip(), "Bit hint");
    EXPECT_EQ(edit->text(), "typed");
    EXPECT_EQ(edit->toolTip(), "Edit hint");
    // string grid: A,B in row 0, C in row 1; the third cell of a two-column grid is skipped
    EXPECT_EQ(grid->item(0, 0)->text(), "A");
    // The grid started without items, so the loader has to create the cells it fills.
    EXPECT_EQ(grid->item(0, 1)->text(), "B");
    EXPECT_EQ(grid->item(1, 0)->text(), "C");
    // The key Grid1.0.2 names the column first, then the row: column 0, row 2.
    EXPECT_EQ(grid->item(2, 0)->text(), "row two");
    // value-list editor: row r is the key column of table row r - 1
    EXPECT_EQ(vle->item(0, 0)->text(), "key one");
    // Vle.2.Cap.2 is present but empty, so the language 0 text is used. This cell had no item
    // before the load.
    EXPECT_EQ(vle->item(1, 0)->text(), "key two zero");
    EXPECT_EQ(vle->item(2, 0)->text(), "k3");
}

// GridNo0 has a text for language 2 but no language 0 entry. That stops the captioning of this
// grid before the first cell changes, while the label made after it still gets its text.
TEST_F(CaptionLoader, GridWithoutZeroEntryKeepsItsCellsAndTheFailureIsLogged)
{
    QWidget form;
    auto* grid = add("TStringGrid", "GridNo0", new QTableWidget(2, 2, &form));
    grid->setItem(0, 0, new QTableWidgetItem("keep"));
    auto* after = add("TLabel", "LabelSet", new QLabel("d", &form));
    IniCfg_Caption::LoadCaption(&form, "Test_F");
    EXPECT_EQ(grid->item(0, 0)->text(), "keep");
    EXPECT_EQ(after->text(), "Label two");   // the walk goes on
    EXPECT_NE(log_text().find("IniCfg::LoadCaption():List index out of bounds (0)"), std::string::npos);
}

TEST_F(CaptionLoader, ItemListsComboTreeRadioGroupListBox)
{
    QWidget form;
    auto* combo = add("TComboBox", "Combo", new QComboBox(&form));
    combo->addItems({"a", "b", "c"});
    combo->setCurrentIndex(2);   // a widget of the loader's test, no window: not a person's act
    // What the items stand for (a device list's serial numbers) stays with them.
    for (int i = 0; i < 3; ++i) combo->setItemData(i, 100 + i);
    // A list with nothing chosen shows an item as its prompt; one without a prompt stays bare.
    auto* prompted = add("TComboBox", "Combo", new QComboBox(&form));
    prompted->addItems({"a", "b", "c"});
    prompted->setCurrentIndex(-1);   // a widget of the loader's test, no window: not a person's act
    prompted->setPlaceholderText("a");
    // Shares the name Combo with the two boxes above, so the entry Combo.2 finds no third item
    // here and must do no harm.
    auto* bare = add("TComboBox", "Combo", new QComboBox(&form));
    bare->addItems({"a", "b"});
    bare->setCurrentIndex(-1);   // a widget of the loader's test, no window: not a person's act
    auto* tree = add("TTreeView", "Tree", new QTreeWidget(&form));
    auto* top0 = new QTreeWidgetItem(tree, QStringList{"t0"});
    new QTreeWidgetItem(top0, QStringList{"child stays"});
    new QTreeWidgetItem(tree, QStringList{"t1"});
    // Has the same entries as the filled tree but no nodes; the loader must not add them.
    auto* emptyTree = add("TTreeView", "Tree", new QTreeWidget(&form));
    // The group's own name captions its title; its buttons are found by a number joined to the
    // name without a dot, Rg0 for the first. Rg1 falls back to language 0, and the third button
    // has no entry.
    auto* rg = add("TRadioGroup", "Rg", new QGroupBox("g", &form));
    auto* r0 = new QRadioButton("r0", rg);
    auto* r1 = new QRadioButton("r1", rg);
    auto* r2 = new QRadioButton("r2", rg);
    auto* lb = add("TListBox", "Lb", new QListWidget(&form));
    lb->addItems({"l0", "l1"});
    IniCfg_Caption::LoadCaption(&form, "Test_F");

    EXPECT_EQ(combo->itemText(0), "first");
    EXPECT_EQ(combo->itemText(1), "b");
    EXPECT_EQ(combo->itemText(2), "third");
    EXPECT_EQ(combo->currentIndex(), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(combo->itemData(i).toInt(), 100 + i) << i;
    EXPECT_EQ(prompted->currentIndex(), -1);
    EXPECT_EQ(prompted->itemText(0), "first");
    // The prompt was the text of item 0, so it has to follow that item from "a" to "first".
    EXPECT_EQ(prompted->placeholderText(), "first");
    EXPECT_EQ(bare->currentIndex(), -1);
    EXPECT_EQ(bare->placeholderText(), "");
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "top zero");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "top one");
    EXPECT_EQ(top0->child(0)->text(0), "child stays");
    EXPECT_EQ(emptyTree->topLevelItemCount(), 0);
    EXPECT_EQ(rg->title(), "Group two");
    EXPECT_EQ(r0->text(), "item zero");
    EXPECT_EQ(r1->text(), "item one zero");
    EXPECT_EQ(r2->text(), "r2");
    EXPECT_EQ(lb->item(0)->text(), "list zero");
    EXPECT_EQ(lb->item(1)->text(), "l1");
}

TEST_F(CaptionLoader, MenusThroughTheirActionsTabsThroughTheirPages)
{
    QWidget form;
    auto* menu = new QMenu("design", &form);
    // The tag sits on the menu's action, which also holds the title that QMenu::title() returns.
    vcl::tag(menu->menuAction(), "TMenuItem", "mnuFile");
    auto* tabs = new QTabWidget(&form);
    // Made without a parent: addTab takes the page into the tab widget, and so into the form's
    // tree. The tag is on the page, the caption goes to its tab.
    auto* page = add("TTabSheet", "Tab1", new QWidget);
    tabs->addTab(page, "design tab");
    IniCfg_Caption::LoadCaption(&form, "Test_F");
    EXPECT_EQ(menu->title(), "&File two");
    EXPECT_EQ(tabs->tabText(0), "Tab two");
}

// Captioning the form stops at a frame: Test_F holds entries for both Frame1 and FrameLabel, and
// neither may be applied. The label changes only when the frame is captioned from Frame_F.
TEST_F(CaptionLoader, AFrameCaptionsItsOwnComponentsFromItsOwnSection)
{
    QWidget form;
    auto* lay = new QVBoxLayout(&form);
    auto* frame = new QWidget(&form);
    vcl::tag_frame(frame, "TFrame_F", "Frame1");
    frame->setProperty("caption", "frame design");
    auto* inner = add("TLabel", "FrameLabel", new QLabel("inner design", frame));
    lay->addWidget(frame);
    auto* field = new Field_Frame(&form);
    vcl::tag_frame(field, "TPara_Field_Frame_Edit_F", "Field1");

    IniCfg_Caption::LoadCaption(&form, "Test_F");
    EXPECT_EQ(inner->text(), "inner design");
    EXPECT_EQ(frame->property("caption").toString(), "frame design");
    EXPECT_EQ(field->updates, 1);

    IniCfg_Caption::LoadCaptions_Frame(frame, "Frame_F");
    EXPECT_EQ(inner->text(), "frame label two");
    EXPECT_EQ(frame->property("caption").toString(), "frame design");
}

// The section comes from the form's tagged name until the captionSection property overrides it.
// With language 1 still loaded, the title then changes from "Window one" to "Form one".
TEST_F(CaptionLoader, LanguageSwitchRecaptionsByName)
{
    QWidget form;
    vcl::tag_form(&form, "TLang_F", "Lang_F");
    auto* lbl = add("TLabel", "Lbl", new QLabel("design", &form));
    IniCfg::LangSW = 0;
    IniCfg::Load_Language();
    IniCfg_Caption::LoadCaption_By_Name(&form);
    EXPECT_EQ(form.windowTitle(), "Window");
    EXPECT_EQ(lbl->text(), "Hello");
    IniCfg::LangSW = 1;
    IniCfg::Load_Language();
    IniCfg_Caption::LoadCaption_By_Name(&form);
    EXPECT_EQ(form.windowTitle(), "Window one");
    EXPECT_EQ(lbl->text(), "Hello one");

    form.setProperty("captionSection", "Test_F");   // a form captioned from a fixed section
    EXPECT_EQ(IniCfg_Caption::Caption_Section_Of(&form), "Test_F");
    IniCfg_Caption::LoadCaption_By_Name(&form);
    EXPECT_EQ(form.windowTitle(), "Form one");
}

TEST_F(CaptionLoader, NoCaptionTableLeavesDesignTexts)
{
    // Drops the table that SetUp loaded; captioning without one has to leave the widgets as they
    // are.
    IniCfg::Free_INI_File();
    QWidget form;
    form.setWindowTitle("design");
    auto* lbl = add("TLabel", "LabelSet", new QLabel("d", &form));
    IniCfg_Caption::LoadCaption(&form, "Test_F");
    EXPECT_EQ(form.windowTitle(), "design");
    EXPECT_EQ(lbl->text(), "d");
}
