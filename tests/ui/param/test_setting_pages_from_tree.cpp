// The setting pages as a person works them, from the device's "Setting" nodes of the
// project tree: each page opens at its designed size inside the main window's work area,
// the mode page reads a mode its list lacks and shows it as such, and a parameter page is
// read, changed and written with "Write Selected Item", which says what it wrote.
#include "Setting_Pages_A.h"
#include "tests/ui/support/As_User.h"

#include "Ui_Waits.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "param/Control_Mode_Page_Rules.h"
#include "param/TControlModeSelect_F.h"
#include "param/TGearRatio_F.h"
#include "param/TGeneralSetting_F.h"

#include <QComboBox>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace setting_test;

namespace {

class SettingPagesFromTree : public Setting_Page_Fixture {
protected:
    int Port() const override { return 1191; }
    void Prepare_Files() override { Copy_Field_Descriptions(prog.path()); }
    std::vector<Para_Def> Records() const override
    {
        return {{1, 1, HEX, 0, 0, 0xFFFF, 0x0002},      {1, 74, HEX, 0, 0, 0xFFFF, 0},
                {1, 44, U32, 0, 1, 536870911, 16},      {1, 45, U32, 0, 1, 2147483647, 10},
                {2, 60, U32, 0, 1, 536870911, 16},      {2, 61, U32, 0, 1, 536870911, 16},
                {2, 62, U32, 0, 1, 536870911, 16}};
    }
    void SetUp() override
    {
        Setting_Page_Fixture::SetUp();
        if (HasFatalFailure()) return;
        dev->SW_PAR_MAIN_NODE = true;
        ProjectTree_F->ReconstructTreeView();
        QApplication::processEvents();
    }
    // The page behind a node of the device's "Setting" folder, as the user clicks it.
    QWidget* Open_Node(const QString& node, Device_Form_Kind kind)
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        const QString project = tree->topLevelItem(0)->text(0);
        if (!as_user::tree_node(tree, project, "[Device#00]", "Setting", node)) return nullptr;
        QApplication::processEvents();
        return Qt_Form_Registry::Window_Of(dev, kind);
    }
    // The page's frame in the work area: at least the page's designed size, all of it
    // inside the work area. Where the work area is lower than that (a 1366 x 768 screen),
    // the page fills the area's height and its body keeps the designed size and scrolls
    // to its end.
    void Check_In_Work_Area(QWidget* page, QSize designed, const char* name)
    {
        auto* frame = qobject_cast<QMdiSubWindow*>(page->parentWidget());
        ASSERT_NE(frame, nullptr) << name << " is no window of the work area";
        const QRect area = Main_F->MdiArea->viewport()->rect();
        const QSize chrome = frame->size() - page->size();
        EXPECT_GE(page->width(), designed.width()) << name;
        if (designed.height() + chrome.height() <= area.height()) {
            EXPECT_GE(page->height(), designed.height()) << name;
        } else {
            EXPECT_EQ(frame->height(), area.height()) << name;
            auto* body = page->findChild<QScrollArea*>("sbxBody");
            ASSERT_NE(body, nullptr) << name << " has no scrolled body";
            ASSERT_NE(body->widget(), nullptr);
            EXPECT_EQ(body->widget()->size(), designed) << name;
            EXPECT_EQ(body->verticalScrollBar()->maximum(), designed.height() - body->viewport()->height()) << name;
        }
        EXPECT_TRUE(area.contains(frame->geometry())) << name << ": the frame " << frame->geometry().x() << ","
                                                       << frame->geometry().y() << " " << frame->width() << "x"
                                                       << frame->height() << " leaves the work area "
                                                       << area.width() << "x" << area.height();
    }
};

} // namespace

TEST_F(SettingPagesFromTree, EachPageOpensAtItsDesignedSizeInsideTheWorkArea)
{
    struct Case {
        const char* node;
        Device_Form_Kind kind;
        QSize designed;   // as the page lays out its controls
    };
    const Case cases[] = {
        {"Mode Setting", Device_Form_Kind::ControlModeSelect, {750, 500}},
        {"Gear Ratio", Device_Form_Kind::GearRatio, {742, 606}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        QWidget* page = Open_Node(c.node, c.kind);
        ASSERT_NE(page, nullptr);
        Check_In_Work_Area(page, c.designed, c.node);
    }
}

TEST_F(SettingPagesFromTree, TheModePageShowsAModeItsListLacksAsUnknownAndSetsTheOneChosen)
{
    Set_Drive(1, 1, 101);
    Set_Drive(1, 74, 101);
    auto* p = dynamic_cast<TControlModeSelect_F*>(Open_Node("Mode Setting", Device_Form_Kind::ControlModeSelect));
    ASSERT_NE(p, nullptr);
    as_user::click(p->btnRead);
    EXPECT_TRUE(as_user::sees(p, "101 (unknown)"));
    EXPECT_EQ(p->cmbModeSelect->currentText(), "101 (unknown)");
    if (p->gbxP1_074->isVisible()) {
        EXPECT_EQ(p->cmbP1_074_X->currentText(), "5 (unknown)");
    }

    // Set with the unknown mode shown is no choice: nothing is written.
    drive.clear_log();
    as_user::click(p->btnSetCtrlMode);
    EXPECT_EQ(Last_Message(), "Please select the item to operate!");
    EXPECT_TRUE(Para_Only(Writes()).empty());

    // The user picks a mode of the list: it reaches the drive in P1.001's low byte.
    const QString mode = p->cmbModeSelect->itemText(1);
    as_user::choose(p->cmbModeSelect, mode);
    as_user::click(p->btnSetCtrlMode);
    const auto code = control_mode_page::Mode_Code_Of(mode.toStdString());
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(Drive(1, 1) & 0xFF, *code);
    EXPECT_TRUE(as_user::sees(p, mode));
}

TEST_F(SettingPagesFromTree, TheGearPageReadsChangesAndWritesTheSelectedBoxAndSaysWhatItWrote)
{
    Set_Drive(1, 44, 32);
    auto* p = dynamic_cast<TGearRatio_F*>(Open_Node("Gear Ratio", Device_Form_Kind::GearRatio));
    ASSERT_NE(p, nullptr);
    as_user::click(p->btnReadAll);
    EXPECT_EQ(p->edNumerator[0]->text(), "32");
    ASSERT_TRUE(as_user::type_into(p->edNumerator[0], "64"));
    drive.clear_log();
    rec.pane.clear();
    as_user::click(p->btnWriteSelectedItem);
    EXPECT_EQ(Drive(1, 44), 64);
    EXPECT_NE(rec.pane_lines().empty() ? std::string() : rec.pane_lines().back(), std::string());
    bool said = false;
    for (const std::string& l : rec.pane_lines())
        if (l.find("Written to the drive: P1.044 = 64") != std::string::npos) said = true;
    EXPECT_TRUE(said) << "Write Selected Item says what it wrote";
    EXPECT_TRUE(as_user::sees(p, "64"));
}

// Every page the device's "Setting" folder offers: a window of the work area and not a bare
// title bar, and every caption it shows fits its label (none cut short).
TEST_F(SettingPagesFromTree, EveryPageOfTheSettingFolderShowsWholeCaptions)
{
    QTreeWidget* tree = ProjectTree_F->projectTreeView;
    QTreeWidgetItem* setting = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == "Setting") setting = *it;
    ASSERT_NE(setting, nullptr);
    QStringList nodes;
    for (int i = 0; i < setting->childCount(); ++i)
        if (!setting->child(i)->isHidden() && !setting->child(i)->isDisabled()) nodes << setting->child(i)->text(0);
    ASSERT_GE(nodes.size(), 5);
    const QString project = tree->topLevelItem(0)->text(0);
    for (const QString& node : nodes) {
        SCOPED_TRACE(node.toStdString());
        ASSERT_TRUE(as_user::tree_node(tree, project, "[Device#00]", "Setting", node));
        QApplication::processEvents();
        auto* frame = Main_F->MdiArea->activeSubWindow();
        ASSERT_NE(frame, nullptr);
        QWidget* page = frame->widget();
        EXPECT_GE(page->height(), 200) << "the page shows as a bare title bar";
        EXPECT_TRUE(Main_F->MdiArea->viewport()->rect().contains(frame->geometry()));
        for (QLabel* l : page->findChildren<QLabel*>()) {
            if (!as_user::detail::shown_to_person(l) || l->text().isEmpty() || Qt::mightBeRichText(l->text()) ||
                l->text().contains('\n') || !l->pixmap().isNull())
                continue;
            const bool fits = l->wordWrap() ? l->heightForWidth(l->width()) <= l->height()
                                            : l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width();
            EXPECT_TRUE(fits) << "the caption '" << l->text().toStdString() << "' of " << as_user::describe(l)
                              << " is cut short";
        }
    }
}

// Each page with parameter boxes, as a person uses it: "Read Parameter" shows what the
// drive holds, a value typed into the first box's edit goes to the drive with "Write
// Selected Item", which says what it wrote, and the page shows the value.
TEST_F(SettingPagesFromTree, EachPageReadsChangesAndWritesItsFirstBox)
{
    struct Case {
        const char* node;
        Device_Form_Kind kind;
    };
    const Case cases[] = {
        {"General Setting", Device_Form_Kind::GeneralSetting}, {"Position Loop", Device_Form_Kind::PositionLoop},
        {"Velocity Loop", Device_Form_Kind::VelocityLoop},     {"Current Loop", Device_Form_Kind::CurrentLoop},
        {"Filter", Device_Form_Kind::Filter},
        {"Full Closed Loop", Device_Form_Kind::FullCloseLoop}, {"Gear Ratio", Device_Form_Kind::GearRatio},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        QWidget* page = Open_Node(c.node, c.kind);
        ASSERT_NE(page, nullptr);
        // The first parameter edit a person can type into.
        QLineEdit* edit = nullptr;
        int32_t group = -1, index = -1;
        for (QLineEdit* e : page->findChildren<QLineEdit*>()) {
            const QString n = e->objectName();
            if (!n.startsWith("edP") || !as_user::can_use(e) || e->isReadOnly()) continue;
            const QStringList gi = n.mid(3).split('_');
            if (gi.size() != 2) continue;
            bool ok1 = false, ok2 = false;
            group = gi[0].toInt(&ok1);
            index = gi[1].toInt(&ok2);
            if (ok1 && ok2) {
                edit = e;
                break;
            }
        }
        ASSERT_NE(edit, nullptr) << "no parameter edit to type into";
        Set_Drive(group, index, 7);
        auto* read = page->findChild<QPushButton*>("btnReadAll");
        auto* write = page->findChild<QPushButton*>("btnWriteSelectedItem");
        ASSERT_TRUE(read && write);
        as_user::click(read);
        EXPECT_EQ(edit->text(), "7") << edit->objectName().toStdString() << ": " << Last_Message();
        ASSERT_TRUE(as_user::type_into(edit, "9"));
        rec.pane.clear();
        as_user::click(write);
        EXPECT_EQ(Drive(group, index), 9) << edit->objectName().toStdString();
        const std::string said = "Written to the drive: " + QString::asprintf("P%d.%03d = 9", group, index).toStdString();
        bool found = false;
        for (const std::string& l : rec.pane_lines()) found = found || l.find(said) != std::string::npos;
        EXPECT_TRUE(found) << said;
        EXPECT_EQ(edit->text(), "9");
        EXPECT_TRUE(as_user::sees(page, "9"));
    }
}

// The brake time P1.042 on the general page, typed and sent with Enter as a person does:
// a whole number in the range reaches the drive; any other text is refused with the
// parameter's range, kept whole in the edit as typed (never cut to its digits), and
// nothing reaches the drive.
TEST_F(SettingPagesFromTree, TheGeneralPageRefusesABrakeTimeThatIsNoNumberInItsRangeWithTheRange)
{
    struct Case {
        const char* typed;
        int32_t on_drive;   // P1.042 afterwards
    };
    const Case cases[] = {
        {"20", 20},
        {"1e9x;'\"%s", 20},
        {"abc", 20},
        {"12 34", 20},
        {"70000", 20},   // a number, beyond the range
        {"35", 35},
    };
    Set_Drive(1, 42, 7);
    auto* p = dynamic_cast<TGeneralSetting_F*>(Open_Node("General Setting", Device_Form_Kind::GeneralSetting));
    ASSERT_NE(p, nullptr);
    auto* edit = p->findChild<QLineEdit*>("edP1_042");
    ASSERT_NE(edit, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        drive.clear_log();
        ASSERT_TRUE(as_user::type_into(edit, QString::fromUtf8(c.typed)));
        ASSERT_TRUE(as_user::press_key(p, Qt::Key_Return));
        EXPECT_EQ(Drive(1, 42), c.on_drive);
        EXPECT_EQ(edit->text().toStdString(), c.typed) << "the edit shows what was typed";
        const bool refused = std::string(c.typed) != std::to_string(c.on_drive);
        EXPECT_EQ(p->BalloonHint1.visible, refused);
        if (refused) {
            EXPECT_EQ(p->BalloonHint1.text.toStdString(), "the input value is out of bound!!\nvalue range :0 ~ 65535\n");
            EXPECT_TRUE(Para_Only(Writes()).empty());
        }
    }
}

// A refused text holds the general page (its other fields and its buttons grey): the page
// says under the field which parameter it is and why, for as long as it holds the page,
// also after a click (which takes a passing tip away); a value in the range lets it go.
TEST_F(SettingPagesFromTree, ARefusedTextIsNamedOnThePageForAsLongAsItHoldsThePage)
{
    auto* p = dynamic_cast<TGeneralSetting_F*>(Open_Node("General Setting", Device_Form_Kind::GeneralSetting));
    ASSERT_NE(p, nullptr);
    auto* edit = p->findChild<QLineEdit*>("edP1_042");
    ASSERT_NE(edit, nullptr);
    const QString field = QString::fromStdString(dev->Get_Para_Name_Text(1, 42));
    ASSERT_TRUE(as_user::type_into(edit, "abc"));
    EXPECT_FALSE(as_user::can_use(p->btnWriteAllItem)) << "the refused text holds the page";
    ASSERT_TRUE(as_user::click(edit));
    EXPECT_TRUE(as_user::sees(p, "the input value is out of bound!!"));
    EXPECT_TRUE(as_user::sees(p, "value range :0 ~ 65535"));
    EXPECT_TRUE(as_user::sees(p, field)) << field.toStdString();
    ASSERT_TRUE(as_user::type_into(edit, "35"));
    EXPECT_TRUE(as_user::can_use(p->btnWriteAllItem));
    EXPECT_FALSE(as_user::sees(p, "the input value is out of bound!!"));
}

// A write on the general page says its result on the page, where it was asked for, and
// keeps it there until the next write: what reached the drive, and a write the drive
// refused in words (which parameter and why) beside the box that says it as it happens.
TEST_F(SettingPagesFromTree, TheGeneralPageShowsEachWritesResultOnItselfAndARefusalInWords)
{
    Set_Drive(1, 42, 7);
    Set_Drive(1, 43, 8);
    auto* p = dynamic_cast<TGeneralSetting_F*>(Open_Node("General Setting", Device_Form_Kind::GeneralSetting));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(as_user::click(p->btnReadAll));
    auto* mbt1 = p->findChild<QLineEdit*>("edP1_042");
    auto* mbt2 = p->findChild<QLineEdit*>("edP1_043");
    ASSERT_TRUE(mbt1 && mbt2);
    const QString mbt2_name = QString::fromStdString(dev->Get_Para_Name_Text(1, 43));
    int do3_group = 0, do3_index = 0;
    ASSERT_TRUE(dev->DEVICE_SPEC::Get_DO_Para(2, do3_group, do3_index));
    const QString do3 = QString::asprintf("P%d.%03d", do3_group, do3_index);
    struct Case {
        const char* what;
        bool refuse_mbt2;                 // the drive refuses the write of P1.043
        std::function<bool()> act;        // the person's change, which selects the box
        std::vector<QString> page_says;   // what the page shows afterwards
        std::vector<QString> page_lacks;
        int32_t mbt1_on_drive, mbt2_on_drive;
    };
    const Case cases[] = {
        {"the brake box written",
         false,
         [&] { return as_user::type_into(mbt1, "35"); },
         {"Written to the drive: P1.042 = 35, P1.043 = 8"},
         {"Failed to write!"},
         35,
         8},
        {"the drive refuses one of the box's values",
         true,
         [&] { return as_user::type_into(mbt2, "44"); },
         {"Failed to write! " + mbt2_name + " : ", "Written to the drive: P1.042 = 35"},
         {"P1.043 = 44"},
         35,
         8},
        {"the rotation written",
         false,
         [&] { return as_user::click(p->rbP101Z_1); },
         {"Written to the drive: P1.001 = "},
         {"Failed to write!", "P1.042"},
         35,
         8},
        // The value the drive refused is still the box's, and goes with its next write.
        {"the brake put on DO3 with its box",
         false,
         [&] { return as_user::choose(p->cmbBrakeDO, p->cmbBrakeDO->itemText(3)); },
         {"Written to the drive: P1.042 = 35, P1.043 = 44", "Written to the drive: " + do3 + " = "},
         {"Failed to write!"},
         35,
         44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refuse_mbt2) drive.inject({.kind = sim::Fault::Refuse_Write, .count = 1, .code = 4, .group = 1, .index = 43});
        ASSERT_TRUE(c.act());
        QString main, detail;
        if (c.refuse_mbt2) prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        ASSERT_TRUE(as_user::click(p->btnWriteSelectedItem));
        if (c.refuse_mbt2) {
            EXPECT_EQ(main, "Failed to write!");
            EXPECT_TRUE(detail.startsWith(mbt2_name + " : ")) << detail.toStdString();
        }
        EXPECT_EQ(Drive(1, 42), c.mbt1_on_drive);
        EXPECT_EQ(Drive(1, 43), c.mbt2_on_drive);
        const QString shown = p->lbWriteResult->text();
        for (const QString& t : c.page_says) EXPECT_TRUE(as_user::sees(p, t)) << t.toStdString();
        for (const QString& t : c.page_lacks) EXPECT_FALSE(shown.contains(t)) << shown.toStdString();
        // Read whole: its lines fit the label, and the label lies inside the page.
        EXPECT_LE(p->lbWriteResult->heightForWidth(p->lbWriteResult->width()), p->lbWriteResult->height());
        EXPECT_TRUE(p->rect().contains(p->lbWriteResult->geometry()));
        if (c.refuse_mbt2) {
            // The reason follows the parameter's name.
            const qsizetype at = shown.indexOf(mbt2_name + " : ");
            ASSERT_GE(at, 0);
            EXPECT_FALSE(shown.mid(at + mbt2_name.size() + 3).section('\n', 0, 0).trimmed().isEmpty()) << shown.toStdString();
        }
    }
}
