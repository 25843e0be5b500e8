// The parameter editor's job as a person does it on a Vel drive of the simulated drive over
// RTU, with only what the screen shows: the device's "Parameter Editor" node in the project
// tree opens the editor, the load question is answered on its dialog, the whole set is read
// behind the wait window; a value typed over its cell and Enter writes it to the drive; the
// tool bar saves the set to a file, opens it again and compares the work area with the drive.
#include "Editor_Drive_Fixture.h"
#include "Gallery_Screen.h"

#include "Communication/BASE_COMM.h"
#include "app/Help_Service.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/TMessage_F.h"
#include "app/Vcl_Radio_Group.h"
#include "app/Vcl_String_Grid.h"
#include "device/Help_Topics.h"
#include "main/TMain_F.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Form_F.h"
#include "param/TParaM_Grid_FrameF.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/support/As_User.h"

#include <QDockWidget>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// The wait window of an action stays until the editor has handled the result.
void Wait_Out(testsupport::Scripted_Prompt& p)
{
    p.expect_dialog("MSG_F", [](QDialog& d) {
        QElapsedTimer t;
        t.start();
        while (d.isVisible() && t.elapsed() < 120000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    });
}

// The row of the grid whose name column shows the parameter, as the person reads it.
int Row_Of(Vcl_String_Grid* g, const QString& name)
{
    for (int r = g->FixedRows(); r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c)
            if (g->Cells(c, r).trimmed() == name) return r;
    return -1;
}

// Whether a person reads the Message dock's line that holds `text` whole: the dock is on
// show with the line, the pane is not scrolled sideways, and every row the line takes ends
// inside the pane's width.
::testing::AssertionResult Reads_Whole_In_Message_Dock(const QString& text)
{
    QPlainTextEdit* pane = Message_F ? Message_F->MemoMSG : nullptr;
    if (!pane) return ::testing::AssertionFailure() << "no Message dock";
    if (!as_user::sees(Main_F, text)) return as_user::sees(Main_F, text);
    QTextDocument* doc = pane->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!b.text().contains(text)) continue;
        doc->documentLayout()->blockBoundingRect(b);   // lays the line out
        const QTextLayout* l = b.layout();
        const qreal room = pane->viewport()->width() - 2 * doc->documentMargin();
        for (int i = 0; i < l->lineCount(); ++i)
            if (l->lineAt(i).x() + l->lineAt(i).naturalTextWidth() > room + 0.5)
                return ::testing::AssertionFailure() << "'" << b.text().toStdString() << "' runs "
                                                     << l->lineAt(i).naturalTextWidth() << " px wide in a pane of "
                                                     << room << " px";
        if (pane->horizontalScrollBar()->value() != 0)
            return ::testing::AssertionFailure() << "the pane is scrolled sideways";
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the Message dock has no line with '" << text.toStdString() << "'";
}

} // namespace

class EditorJob : public editor_test::Editor_Drive_Fixture {
protected:
    int Port() const override { return 1069; }
    void SetUp() override
    {
        Editor_Drive_Fixture::SetUp();
        if (HasFatalFailure()) return;
        Main_F->show();   // the program's start shows its main window
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    // The device's node, as the tree shows it.
    QString Device_Node() const
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        for (QTreeWidgetItem* it = tree->topLevelItemCount() ? tree->topLevelItem(0) : nullptr; it;) {
            for (int i = 0; i < it->childCount(); ++i)
                if (it->child(i)->text(0).contains("Device#")) return it->child(i)->text(0);
            break;
        }
        return {};
    }
    QString Root_Node() const
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        return tree->topLevelItemCount() ? tree->topLevelItem(0)->text(0) : QString();
    }
    // The editor's node with its load question cancelled: no data set is shown yet. On the
    // program's own screen service the missing configuration's message window is answered too.
    TParaM_Editor_F* Open_Without_Reading(bool message_window = false)
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("ParaM_Setting_F", [](QDialog& d) {
            as_user::click(static_cast<TParaM_Setting_F&>(d).btnCancel);
        });
        if (message_window)
            p.expect_dialog("Dlg_Msg_Detail_F", [](QDialog& d) { as_user::click(static_cast<TDlg_Msg_Detail_F&>(d).btnOK); });
        if (!as_user::tree_node(ProjectTree_F->projectTreeView, {Root_Node(), Device_Node(), "Parameter Editor"}))
            return nullptr;
        TParaM_Editor_F* e = Editor();
        return e && as_user::wait_until([&] { return e->isVisible(); }) ? e : nullptr;
    }
    // The tool bar's compare, its dialog answered with the kind (0 the drive's defaults, 1
    // its current values) and its wait window waited out; the Message dock holds only the
    // result.
    void Compare(TParaM_Editor_F* e, int kind)
    {
        if (Message_F) Message_F->MemoMSG->clear();
        testsupport::Scripted_Prompt p;
        p.expect_dialog("ParaM_Form_F", [kind](QDialog& d) {
            auto& w = static_cast<TParaM_Form_F&>(d);
            as_user::click(w.rgCmpType->Item(kind));
            as_user::click(w.OKBtn);
        });
        Wait_Out(p);
        ASSERT_TRUE(as_user::click(e->tbCmpaPara));
    }
    int32_t Drive_Value(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(3, group, index);
    }
};

TEST_F(EditorJob, ReadEditWriteSaveOpenAndCompareFromTheTree)
{
    QTreeWidget* tree = ProjectTree_F->projectTreeView;
    ASSERT_FALSE(Device_Node().isEmpty()) << "the tree shows the device";

    // Read all: the node, the load question answered on its dialog, the wait window.
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("ParaM_Setting_F", [](QDialog& d) {
            auto& w = static_cast<TParaM_Setting_F&>(d);
            as_user::tick(w.ckbParaProp_AutoLoad);
            as_user::tick(w.ckbParaProp_Ask, false);
            as_user::click(w.btnOk);
        });
        Wait_Out(p);
        ASSERT_TRUE(as_user::tree_node(tree, {Root_Node(), Device_Node(), "Parameter Editor"}));
    }
    TParaM_Editor_F* e = Editor();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return e->isVisible() && !e->ParaGroupUIList.empty(); }));
    EXPECT_NE(std::find(rec.messages.begin(), rec.messages.end(), "Read from Driver OK !"), rec.messages.end());
    EXPECT_TRUE(as_user::sees(e, "P0.XXX"));

    // Edit and write: the P1 page's tab, the value cell of P1.003, a value typed and Enter.
    ASSERT_TRUE(as_user::choose_tab(e->pgctlPara->tabBar(), "P1.XXX"));
    TParaM_Grid_FrameF* f = e->ParaGroupUIList.at(size_t(e->pgctlPara->currentIndex()))->pGridFrame;
    Vcl_String_Grid* g = f->strgPara;
    const int row = Row_Of(g, "P1.003");
    ASSERT_GT(row, 0) << "the page lists P1.003";
    CParaM_Item* item = e->pActiveMUnit->Get_Para_By_GPID(1, 3);
    ASSERT_NE(item, nullptr);
    const int32_t before = Drive_Value(1, 3);
    const int32_t wanted = before == item->Get_Default() + 1 ? int32_t(item->Get_Default()) : int32_t(item->Get_Default() + 1);
    drive.clear_log();
    ASSERT_TRUE(as_user::click_entry(g, g->model()->index(row, f->nColValue)));
    ASSERT_TRUE(as_user::wait_until([&] { return f->InputEd->isVisible(); }));
    ASSERT_TRUE(as_user::type_into(f->InputEd, QString::number(wanted)));
    ASSERT_TRUE(as_user::press_key(e, Qt::Key_Return));
    ASSERT_TRUE(as_user::wait_until([&] { return Drive_Value(1, 3) == wanted; })) << "the drive holds " << Drive_Value(1, 3);
    EXPECT_TRUE(as_user::sees(e, QString::number(wanted)));

    // Save: the tool button and the file dialog.
    testsupport::Temp_Dir dir;
    const std::string saved = (dir / "job.par").string();
    rec.messages.clear();
    {
        testsupport::Scripted_Prompt p;
        p.expect_save_file(QString::fromStdString(saved));
        ASSERT_TRUE(as_user::click(e->tbSave));
    }
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Save as files successfully!"});
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_TRUE(as_user::sees(e, "job.par")) << "the title names the file";

    // Open: the file comes back with the typed value.
    rec.messages.clear();
    {
        testsupport::Scripted_Prompt p;
        p.expect_open_file(QString::fromStdString(saved));
        ASSERT_TRUE(as_user::click(e->tbOpen));
    }
    ASSERT_TRUE(as_user::wait_until([&] { return !e->ParaGroupUIList.empty() && e->pActiveMUnit; }));
    ASSERT_NE(e->pActiveMUnit->Get_Para_By_GPID(1, 3), nullptr);
    EXPECT_EQ(e->pActiveMUnit->Get_Para_By_GPID(1, 3)->Get_Value_Int(), wanted);

    // Compare with the drive's current values: the result is shown where the person looks.
    ASSERT_NO_FATAL_FAILURE(Compare(e, 1));
    ASSERT_NE(Message_F, nullptr);
    EXPECT_TRUE(as_user::sees(Main_F, "Parameters Compare Finished !"))
        << "the compare's result is in view after the compare";
    if (const char* shot = std::getenv("VADOZ_SHOT")) QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
}

// The editor open on the on-line drive before its first read (the load question
// cancelled): the program's status scan goes on once a second, activating the editor
// again, and the log pane gets no failure line for the unit it has not shown yet.
TEST_F(EditorJob, AnEditorBeforeItsFirstReadWritesNoFailureLines)
{
    TParaM_Editor_F* e = Open_Without_Reading();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->pActiveMUnit, nullptr) << "the editor shows a unit before any read";
    int scans = 0;
    QObject::connect(Main_F->Timer_Status_Scan, &Vcl_Timer::Timer, e, [&scans] { ++scans; });
    Main_F->Timer_Status_Scan->Set_Enabled(true);   // the program's own status scan
    ASSERT_TRUE(as_user::wait_until([&] { return scans >= 3; }));
    for (const std::string& line : rec.pane_lines())
        EXPECT_EQ(line.find("pAcive_ParaM_Module is NULL!"), std::string::npos) << line;
}

// The first start's help of the user-defined groups: the editor's first activation opens it
// once, in front of the main window; working on in the editor opens it no more.
TEST_F(EditorJob, TheFirstActivationOpensTheGroupsHelpOnceInFront)
{
    IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 0);
    platform::set_ui(&ui);   // the program's own screen service: the help window is its
    TParaM_Editor_F* e = Open_Without_Reading(true);
    ASSERT_NE(e, nullptr);
    QWidget* help = Help_Service::Window();
    ASSERT_NE(help, nullptr) << "no help opened";
    ASSERT_TRUE(as_user::wait_until([&] { return help->isVisible() && QApplication::activeWindow() == help; }))
        << "the help window is not in front";
    EXPECT_TRUE(as_user::sees(help, "The document is not installed:"));
    EXPECT_EQ(IniCfg::pAppIni->ReadInteger("WhatNew", "showed", 0), 1);
    // The message pane's line names the help as the program folder holds it, never by the
    // folder's own place.
    const QString named = QString::fromStdString(std::string(Help_Topic_File(IniCfg::LangSW.load())) + Help_Topic_Page(1028));
    EXPECT_TRUE(as_user::wait_until([&] { return Main_F->meErrMsg->toPlainText().contains("]:" + named); }))
        << Main_F->meErrMsg->toPlainText().toStdString();
    EXPECT_FALSE(Main_F->meErrMsg->toPlainText().contains(QString::fromStdString((prog / "Document").string())))
        << Main_F->meErrMsg->toPlainText().toStdString();
    help->close();
    // The person goes back to the editor: a click into it activates it again.
    ASSERT_TRUE(as_user::click(e->pgctlPara));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_FALSE(help->isVisible()) << "the help opened again";
    platform::set_ui(&rec);
}

// The editor is activated once the project tree has settled, while its load question may
// stand: the help of that first activation comes up, and the question the person must
// answer first stays in front of it, the window in use, as a window system stacks them.
TEST_F(EditorJob, TheLoadQuestionStaysInFrontOfTheHelpOfTheFirstActivation)
{
    IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 0);
    platform::set_ui(&ui);   // the program's own screen service: the help window is its
    const gallery::Window_Stack stack;
    bool asked = false;
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("ParaM_Setting_F", [&](QDialog& d) {
            asked = true;
            ASSERT_TRUE(as_user::wait_until([] { return Help_Service::Window() && Help_Service::Window()->isVisible(); }))
                << "no help opened while the question stood";
            QApplication::processEvents();
            for (const std::string& covered : stack.covered_faults(&d)) ADD_FAILURE() << covered;
            EXPECT_EQ(QApplication::activeWindow(), &d);
            EXPECT_TRUE(as_user::click(static_cast<TParaM_Setting_F&>(d).btnCancel));
        });
        p.expect_dialog("Dlg_Msg_Detail_F", [](QDialog& d) { as_user::click(static_cast<TDlg_Msg_Detail_F&>(d).btnOK); });
        // The person takes the device off line and on again with the main window's switch:
        // the connect makes the editor, which asks.
        ASSERT_TRUE(as_user::tree_node(ProjectTree_F->projectTreeView, {Root_Node(), Device_Node()}));
        ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
        ASSERT_TRUE(as_user::wait_until([&] { return !dev->Get_Comm() || !dev->Get_Comm()->Is_Open(); }));
        ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
        ASSERT_TRUE(as_user::wait_until([&] { return asked; }));
    }
    if (QWidget* help = Help_Service::Window()) help->close();
    platform::set_ui(&rec);
}

// A compare with the drive's defaults: each line of its result (the devices compared, each
// parameter with its two values) reads whole in the Message dock, which is as narrow as the
// project tree above it.
TEST_F(EditorJob, ACompareLineReadsWholeInTheMessageDock)
{
    TParaM_Editor_F* e = Open_And_Read();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return e->isVisible() && !e->ParaGroupUIList.empty(); }));
    ASSERT_NO_FATAL_FAILURE(Compare(e, 0));
    ASSERT_NE(Message_F, nullptr);
    int compared = 0;
    for (const QString& line : Message_F->MemoMSG->toPlainText().split(QChar('\n'))) {
        if (line.trimmed().isEmpty()) continue;
        compared += line.contains("<==>");
        EXPECT_TRUE(Reads_Whole_In_Message_Dock(line));
    }
    EXPECT_GT(compared, 0) << "the compare named no parameter that differs from its default";
    if (const char* shot = std::getenv("VADOZ_SHOT")) QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
}
