// The PR editor's statement table, user variables, forced servo on, the byte-code list and
// the PR parameters' defaults.
#include "Pr_Editor_Window_Fixture.h"

using pr_editor_test::choose_in;
using pr_editor_test::tick_box;
using pr_editor_test::type_in;

namespace {
using pr_editor_test::PrEditorWindow;
using pr_editor_test::PrStatementWindow;
using pr_editor_test::press;
using testsupport::Scripted_Prompt;
} // namespace

namespace {

// The "Statements" and "User Variable" tabs and "Forced Srv ON", on a program the data set
// holds: S0 runs path 4 (a hexadecimal assignment and a condition), S1 runs path 6.
class PrStatementTable : public PrStatementWindow {
protected:
    // Returns null when the editor does not open, so each test checks the result before using it.
    // Otherwise the window comes back with the program already compiled, which the tests need
    // because they compare header addresses, last addresses and image words.
    TPrMode_F* Open_With_Program()
    {
        // Both paths get type 0xB with a zero data word before the window opens. The compile
        // further down gives each path its real data word, the header address of its statement.
        put_path(4, 0x0B, 0);
        put_path(6, 0x0B, 0);
        TPrMode_F* w = Open_Pr();
        if (!w) return nullptr;
        {
            CParaM_Worker* ds = dev->Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            // The program is built directly in the data set, so the guard must be held while the
            // raw statement pointers are in use. Its block ends before the compile is called.
            KvrStatements* p = ds->mptr_PrStatements.get();
            KvrStatement* s0 = p->GetStatement(4, true);
            s0->AddOperation("Constant@26", "User[*]@3", true);
            // The text after the @ in "if@FF07" packs both jump targets: the low byte 07 is the
            // true branch and shows as PR#7, the high byte FF is the false branch and shows as no
            // path.
            s0->IfStatement("Constant@5", "User[*]@3", "if@FF07", ">");
            s0->strDescription = "first";
            p->GetStatement(6, true)->AddOperation("Constant@2", "Arr[*]@1", false);
        }
        // This is only an EXPECT because the function returns a pointer and a fatal assertion
        // needs a void function. After a failed compile the window is still returned and the test
        // goes on to its own checks.
        EXPECT_TRUE(w->CompileStatementsAndMappingToPr());
        return w;
    }
    // A cell without an item, or one outside the table, reads as an empty string. A comparison
    // with "" therefore cannot tell a missing cell from an empty one.
    static std::string Info(TPrMode_F* w, int row, int column)
    {
        const QTableWidgetItem* it = w->gridExpressionsInformation->item(row, column);
        return it ? it->text().toStdString() : std::string();
    }
    // Reads ten columns of each row and fills missing items with "", so every row has ten entries
    // and can be compared whole with a literal row.
    static std::vector<std::vector<std::string>> Overview(TPrMode_F* w)
    {
        std::vector<std::vector<std::string>> rows;
        QTableWidget* g = w->gridExpressionsOfStatement;
        for (int r = 0; r < g->rowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < 10; ++c) row.push_back(g->item(r, c) ? g->item(r, c)->text().toStdString() : "");
            rows.push_back(row);
        }
        return rows;
    }
    // The assertions return from this helper only. A failed click is reported, but the calling
    // test runs on with the old selection.
    static void Click_Row(QTableWidget* g, int row, int column)
    {
        ASSERT_TRUE(as_user::scroll_into_view(g));
        ASSERT_TRUE(as_user::click_entry(g, g->model()->index(row, column)));
    }
    // A tab of the editor's tab row clicked.
    static void Show_Tab(TPrMode_F* w, QWidget* tab)
    {
        // The tab's caption is looked up from its page, so the tests name a page and do not depend
        // on the caption's wording.
        ASSERT_TRUE(as_user::choose_tab(w->pcSet->tabBar(), w->pcSet->tabText(w->pcSet->indexOf(tab))));
    }
    // Returns the statement by value, so the caller needs no guard to read it. A position past the
    // end gives a default-constructed statement, which makes the caller's expectations fail
    // without an access outside the list. The position must not be negative, as only the upper end
    // is checked.
    KvrStatement statement(int position)
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        KvrStatement copy;
        const auto& list = *ds->mptr_PrStatements->statementsList;
        if (position < int(list.size())) {
            copy = *list[size_t(position)];
        }
        return copy;
    }
    size_t statement_count()
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        return ds->mptr_PrStatements->statementsList->size();
    }
};

TEST_F(PrStatementTable, TheTableListsStatementsAndItsMarksChooseWhatTheOverviewShows)
{
    TPrMode_F* w = Open_With_Program();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->pcSet->isTabVisible(w->pcSet->indexOf(w->tabStatements)));
    ASSERT_TRUE(w->pcSet->isTabVisible(w->pcSet->indexOf(w->tabUserArray)));
    Show_Tab(w, w->tabStatements);
    QTableWidget* t = w->gridExpressionsInformation;
    // Row 0 holds the headings, so statement Sn stands in row n + 1 and two statements make three
    // rows.
    ASSERT_EQ(t->rowCount(), 3);
    const Held h4 = held(4);
    EXPECT_EQ(Info(w, 1, 0), "1");
    EXPECT_EQ(Info(w, 1, 1), "S0");
    EXPECT_EQ(Info(w, 1, 2), "X");
    EXPECT_EQ(Info(w, 1, 3), std::to_string(h4.header));
    // The length column counts both ends of the address range: a header at 1 and a last address at
    // 8 would show 8 words.
    EXPECT_EQ(Info(w, 1, 4), std::to_string(statement(0).lastAddress - h4.header + 1));
    EXPECT_EQ(Info(w, 1, 6), "4");
    EXPECT_EQ(Info(w, 1, 7), "first");
    EXPECT_EQ(Info(w, 2, 1), "S1");
    EXPECT_EQ(w->cmbStattementIdA->count(), 2);
    EXPECT_EQ(w->cmbStattementIdB->itemText(1), "S1");
    // No mark set: the overview is one empty row.
    ASSERT_EQ(w->gridExpressionsOfStatement->rowCount(), 1);
    EXPECT_EQ(Overview(w)[0], std::vector<std::string>(10));

    // The chosen row gets the mark box over column 2 and the comment edit over column 7; a
    // statement that runs a path cannot be deleted.
    Click_Row(t, 1, 3);
    ASSERT_FALSE(w->chkDisplay->isHidden());
    // Only the box's top left corner has to lie in the cell, whereas the comment edit below must
    // cover its cell exactly.
    EXPECT_TRUE(t->visualRect(t->model()->index(1, 2)).contains(w->chkDisplay->geometry().topLeft()));
    EXPECT_FALSE(w->chkDisplay->isChecked());
    EXPECT_FALSE(w->btnDelete->isEnabled());
    EXPECT_EQ(w->labStatementRowIndex->text(), "Select [S0]");
    ASSERT_FALSE(w->txtStatementTableComment->isHidden());
    EXPECT_EQ(w->txtStatementTableComment->geometry(), t->visualRect(t->model()->index(1, 7)));
    EXPECT_EQ(w->txtStatementTableComment->text(), "first");

    // Ticking the mark shows the statement in the overview and greys "Select All".
    press(w->chkDisplay);
    QApplication::processEvents();
    EXPECT_EQ(Info(w, 1, 2), "V");
    // One of two statements is marked, which the tri-state box shows as partially checked.
    EXPECT_EQ(w->chkSelectAll->checkState(), Qt::PartiallyChecked);
    using R = std::vector<std::string>;
    // The assignment was made with the hexadecimal flag, so index 3 reads 0x0003, constant 26
    // reads 0x001A (16 + 10) and the last column says Hex. The condition puts its operands and
    // operator into one cell, 5>User[*].
    const std::vector<R> s0 = {
        R{"0", "S0", "START", "", "", "", "", "", "", ""},
        R{"1", "User[*]", "0x0003", "=", "Constant", "0x001A", "", "", "", "Hex"},
        R{"2", "IF", "5>User[*]", "", "True  ->", "PR#7", "", "False ->", "", ""},
    };
    EXPECT_EQ(Overview(w), s0);

    // The comment typed over the row is the statement's.
    type_in(w->txtStatementTableComment, "ramp");
    // The edit has to reach both the statement in the data set and the table's own cell.
    EXPECT_EQ(statement(0).strDescription, "ramp");
    EXPECT_EQ(Info(w, 1, 7), "ramp");

    // "Select All" from grey goes to ticked: every statement is shown.
    press(w->chkSelectAll);
    QApplication::processEvents();
    ASSERT_EQ(w->chkSelectAll->checkState(), Qt::Checked);
    EXPECT_EQ(Info(w, 2, 2), "V");
    const auto all = Overview(w);
    // S0 gives three rows (start, assignment, condition) and S1 two (start, assignment). The first
    // column numbers the rows through all shown statements, so S1 starts at 3. Its assignment was
    // made without the hexadecimal flag and shows 1 and 2 in decimal.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[3], (R{"3", "S1", "START", "", "", "", "", "", "", ""}));
    EXPECT_EQ(all[4], (R{"4", "Arr[*]", "1", "=", "Constant", "2", "", "", "", ""}));
    // Shown again, the tab keeps the marks.
    Show_Tab(w, w->tabUserArray);
    Show_Tab(w, w->tabStatements);
    EXPECT_EQ(Info(w, 1, 2), "V");
    EXPECT_EQ(Overview(w).size(), 5u);
}

TEST_F(PrStatementTable, AddDeleteAndCopyToChangeTheProgramAndRecompileIt)
{
    TPrMode_F* w = Open_With_Program();
    ASSERT_NE(w, nullptr);
    Show_Tab(w, w->tabStatements);
    QTableWidget* t = w->gridExpressionsInformation;

    // A new statement runs no path, starts hidden and can be deleted.
    press(w->btnAdd);
    QApplication::processEvents();
    ASSERT_EQ(statement_count(), 3u);
    ASSERT_EQ(t->rowCount(), 4);
    EXPECT_EQ(Info(w, 3, 1), "S2");
    EXPECT_EQ(Info(w, 3, 2), "X");
    EXPECT_EQ(Info(w, 3, 6), "");
    EXPECT_EQ(w->cmbStattementIdB->count(), 3);
    // No statement is marked, the new one included, so the overview keeps its single empty row.
    EXPECT_EQ(w->gridExpressionsOfStatement->rowCount(), 1);
    Click_Row(t, 3, 1);
    ASSERT_TRUE(w->btnDelete->isEnabled());
    press(w->btnDelete);
    QApplication::processEvents();
    EXPECT_EQ(statement_count(), 2u);
    EXPECT_EQ(t->rowCount(), 3);

    // Copy To replaces S1's expressions by S0's; S1 keeps its path, whose data word follows
    // the recompiled image.
    const Held before = held(6);
    choose_in(w->cmbStattementIdA, 0);
    choose_in(w->cmbStattementIdB, 1);
    press(w->btnCopy);
    QApplication::processEvents();
    const KvrStatement s1 = statement(1);
    // S1 had one expression, the assignment to Arr[*]. Two items ending in S0's targets show that
    // the copy replaced the list and did not append to it.
    ASSERT_EQ(s1.items.size(), 2u);
    EXPECT_EQ(s1.items[0].strOpC, "User[*]@3");
    EXPECT_EQ(s1.items[1].strOpC, "if@FF07");
    EXPECT_EQ(Info(w, 2, 6), "6");
    const Held after = held(6);
    EXPECT_NE(after.image, before.image);
    // A path of type 0xB finds its statement through its data word, so after each compile that
    // word must equal the statement's new header address.
    EXPECT_EQ(after.data_word, after.header);
    EXPECT_EQ(Info(w, 2, 4), std::to_string(s1.lastAddress - s1.headerAddress + 1));

    // Without a target nothing is copied.
    press(w->btnAdd);
    choose_in(w->cmbStattementIdA, 0);
    w->cmbStattementIdB->setCurrentIndex(-1);   // no person can empty a list's choice
    press(w->btnCopy);
    // The third statement was just added and has no expressions; it would have some if the copy
    // had fallen back to another target.
    EXPECT_TRUE(statement(2).items.empty());
}

TEST_F(PrStatementTable, UserVariableCommentsAreTheOnesTheExpressionGridShows)
{
    TPrMode_F* w = Open_With_Program();
    ASSERT_NE(w, nullptr);
    Show_Tab(w, w->tabUserArray);
    QTableWidget* u = w->gridUserArrayTable;
    int users = 0;
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        users = ds->mptr_PrStatements->UserData->arrayLength;
    }
    // The checks below use row 4, which is User[3], so the array must be long enough to have it.
    ASSERT_GT(users, 4);
    // Row 0 holds the headings, so User[n] stands in row n + 1 and the last row, number users, is
    // User[users - 1].
    ASSERT_EQ(u->rowCount(), users + 1);
    EXPECT_EQ(u->item(4, 1)->text(), "User[3]");
    EXPECT_EQ(u->item(users, 1)->text().toStdString(), "User[" + std::to_string(users - 1) + "]");

    Click_Row(u, 4, 3);
    ASSERT_FALSE(w->txtUserTableComment->isHidden());
    EXPECT_TRUE(u->visualRect(u->model()->index(4, 3)).contains(w->txtUserTableComment->geometry()));
    type_in(w->txtUserTableComment, "speed");
    EXPECT_EQ(u->item(4, 3)->text(), "speed");

    // The expression grid's User[3] operand shows that comment; its edit there reaches the
    // table the next time the tab is entered.
    Show_Path(w, 4);
    // This cell is the index operand of S0's assignment, User[*]@3, so the comment edit beside the
    // grid belongs to User[3], the variable commented in the table above.
    Click_Cell(w, 1, 2);
    EXPECT_EQ(w->txtVariableComment->text(), "speed");
    type_in(w->txtVariableComment, "limit");
    Show_Tab(w, w->tabUserArray);
    EXPECT_EQ(u->item(4, 3)->text(), "limit");
}

TEST_F(PrStatementTable, ForcedServoOnFollowsWhatTheDriveAcceptedAndEndsWithTheWindow)
{
    TPrMode_F* w = Open_With_Program();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->ckForceSvOn->isHidden());
    // The drive's servo state (bit 1 of P0.046), which its switch P2.030 sets.
    const auto servo_on = [this] { return (at_drive(0, 46) & 2) != 0; };
    ASSERT_FALSE(servo_on());

    press(w->ckForceSvOn);
    EXPECT_TRUE(servo_on());
    EXPECT_TRUE(w->ckForceSvOn->isChecked());

    // A refused "off" leaves the servo on and the box ticked, with the failure in a box.
    const size_t boxes = rec.messages.size();
    {
        std::lock_guard lk(drive.lock());
        // The register address has the group in its high byte and twice the index in its low byte:
        // P2.030 is 0x0200 + 60 = 0x023C. The fault is set under the drive's lock, which is
        // released again before the box is pressed.
        fault.fail_at(0, 0x0200 + 2 * 30, 1);
    }
    press(w->ckForceSvOn);
    EXPECT_TRUE(servo_on());
    // The click itself unticks the box, so a ticked box here means the editor put the mark back
    // after the write failed.
    EXPECT_TRUE(w->ckForceSvOn->isChecked());
    ASSERT_EQ(rec.messages.size(), boxes + 1);
    {
        std::lock_guard lk(drive.lock());
        // The fault must be gone before the next press, which expects the drive to accept the
        // write.
        fault.clear();
    }
    press(w->ckForceSvOn);
    EXPECT_FALSE(servo_on());
    EXPECT_FALSE(w->ckForceSvOn->isChecked());

    // A refused "on" unticks the box again.
    {
        std::lock_guard lk(drive.lock());
        fault.fail_at(0, 0x0200 + 2 * 30, 1);
    }
    press(w->ckForceSvOn);
    EXPECT_FALSE(w->ckForceSvOn->isChecked());
    EXPECT_FALSE(servo_on());
    {
        std::lock_guard lk(drive.lock());
        fault.clear();
    }

    // Closing the window releases a forced servo-on.
    press(w->ckForceSvOn);
    ASSERT_TRUE(servo_on());
    // From here on only the drive is read; the window pointer is not used after the close.
    w->close();
    QApplication::processEvents();
    EXPECT_FALSE(servo_on());
}

TEST_F(PrStatementTable, ForcedServoOnOffLineUnticksTheBoxAndSaysSo)
{
    TPrMode_F* w = Open_With_Program();
    ASSERT_NE(w, nullptr);
    // Dropping the connection after the window is open leaves the editor usable but without a
    // drive to write to.
    dev->FreeComm();
    const size_t boxes = rec.messages.size();
    press(w->ckForceSvOn);
    EXPECT_FALSE(w->ckForceSvOn->isChecked());
    ASSERT_EQ(rec.messages.size(), boxes + 1);
    EXPECT_EQ(rec.messages.back(), "It's offline!");
}

TEST_F(PrStatementTable, TheByteCodeListShowsTheZoomedWordsOfTheImage)
{
    TPrMode_F* w = Open_With_Program();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 4);
    ASSERT_EQ(w->cmbBinaryCodeZoomIndex->currentText(), "This");
    ASSERT_EQ(w->cmbBinaryCodeZoomIndex->count(), 4);
    EXPECT_EQ(w->cmbBinaryCodeZoomIndex->itemText(3), "S1");
    const Held h = held(4);
    const KvrStatement s0 = statement(0);
    // Builds the text the list shows for word j of the image: a word 3 holding 26 gives "[3] :
    // 0x001A (26)". The index is not checked, so j must lie within the image.
    const auto line = [&h](int j) {
        char b[64];
        std::snprintf(b, sizeof b, "[%d] : 0x%04X (%u)", j, unsigned(h.image[size_t(j)]), unsigned(h.image[size_t(j)]));
        return std::string(b);
    };
    const auto list = [w] {
        std::vector<std::string> out;
        for (int k = 0; k < w->lstBinaryCode->count(); ++k) out.push_back(w->lstBinaryCode->item(k)->text().toStdString());
        return out;
    };

    // The debug view (Alt+D) shows the panel with the shown path's statement: word 0, then
    // its words.
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
    ASSERT_FALSE(w->pnlStatementByteCode->isHidden());
    // Word 0 belongs to no statement and is listed first; then come the statement's words from
    // header to last address, both included.
    std::vector<std::string> expected{line(0)};
    for (int j = s0.headerAddress; j <= s0.lastAddress; ++j) expected.push_back(line(j));
    EXPECT_EQ(list(), expected);
    EXPECT_EQ(w->barBinaryCount->value(), int(h.image.size()));
    EXPECT_EQ(w->labBinaryCount->text().toStdString(), std::to_string(h.image.size()) + " / 1150");

    // The "Statements" tab selects "Total"; the list follows only Button5 and the chooser.
    Show_Tab(w, w->tabStatements);
    EXPECT_EQ(w->cmbBinaryCodeZoomIndex->currentText(), "Total");
    // The chooser already says "Total" while the list still holds S0's words, so the tab's own
    // change of the chooser must not refill the list.
    EXPECT_EQ(list(), expected);
    press(w->Button5);
    ASSERT_EQ(w->lstBinaryCode->count(), int(h.image.size()));
    EXPECT_EQ(list().back(), line(int(h.image.size()) - 1));

    // "S1" ends with its end word.
    const int s1 = w->cmbBinaryCodeZoomIndex->findText("S1");
    choose_in(w->cmbBinaryCodeZoomIndex, s1);
    ASSERT_GT(w->lstBinaryCode->count(), 0);
    EXPECT_NE(list().back().find("0xA100"), std::string::npos) << list().back();
    // Statements lie in the image without gaps, so S1 begins right after S0's last word. Unlike
    // "This", a statement's own entry does not list word 0 first.
    EXPECT_EQ(list().front(), line(s0.lastAddress + 1));

    // "This" on a path without a statement lists word 0 alone and makes no statement.
    Show_Path(w, 1);
    ASSERT_TRUE(as_user::choose_tab(w->pcSet->tabBar(), w->pcSet->tabText(w->pcSet->indexOf(w->tabStatements))));
    // Entering the tab has set the chooser to "Total", so picking entry 0, "This", is a real
    // change and refills the list.
    choose_in(w->cmbBinaryCodeZoomIndex, 0);
    EXPECT_EQ(list(), std::vector<std::string>{line(0)});
    // Looking up the statement of path 1 must not create one: the program still has S0 and S1
    // only.
    EXPECT_EQ(statement_count(), 2u);
}

TEST_F(PrStatementTable, EnteringAConditionOperandDescribesItWithoutChangingAnEdit)
{
    TPrMode_F* w = Open_With_Program();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 4);
    ASSERT_EQ(w->cmbIfOpBType->currentText(), "User[*]");
    int users = 0;
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        users = ds->mptr_PrStatements->Get_User_Array_Size();
    }
    // Sends the focus event straight to the field, so its handler runs without moving the real
    // keyboard focus.
    const auto enter = [](QWidget* target) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(target, &in);
        QApplication::processEvents();
    };
    const QString value = w->txtValue->text();
    struct Case {
        QWidget* target;
        std::string text;
    };
    const Case cases[] = {
        {w->txtIfOpB, "User[*] = (0~" + std::to_string(users - 1) + ")"},
        {w->txtIfOpA, "Constant : 32 bit"},
    };
    for (const Case& c : cases) {
        // Cleared before each case, so a text found afterwards comes from this field and not from
        // the one before.
        w->txtExpressionDescript->clear();
        enter(c.target);
        EXPECT_EQ(w->txtExpressionDescript->text().toStdString(), c.text) << c.target->objectName().toStdString();
        EXPECT_EQ(w->txtExpressionDescript->palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
    }
    EXPECT_EQ(w->txtValue->text(), value);
    // The condition's second operand is User[*]@3, so its index field must still read 3 after both
    // fields were entered.
    EXPECT_EQ(w->txtIfOpB->text(), "3");
}

TEST_F(PrStatementTable, PrParametersGoBackToTheirDefaultsInTheDataSetOnly)
{
    TPrMode_F* w = Open_With_Program();
    ASSERT_NE(w, nullptr);
    struct Para {
        int g, i;
        bool reset;
    };
    // The flag says whether the reset is expected to touch the parameter. Some entries test the
    // edges: 5.20 and 5.35 go back to their defaults while their neighbours 5.19 and 5.36 keep
    // their values, and 5.7 stays although 5.3 and 5.9 are reset.
    const Para paras[] = {{5, 20, true}, {5, 35, true}, {5, 55, true}, {5, 75, true}, {1, 44, true}, {1, 45, true},
                          {5, 3, true},  {5, 7, false}, {5, 9, true},  {5, 98, true}, {5, 99, true}, {6, 2, true},
                          {7, 99, true}, {5, 36, false}, {5, 19, false}};
    CParaM_Worker* ds = dev->Get_ParaM_Worker();
    // Returns a pointer into the data set, so it may be called and its result used only while a
    // guard is held.
    const auto item = [&](const Para& p) { return ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(p.g, p.i); };
    std::vector<int64_t> before;
    {
        CParaM_DS_Guard guard(ds);
        for (const Para& p : paras) {
            CParaM_Item* it = item(p);
            ASSERT_NE(it, nullptr) << p.g << "." << p.i;
            // A value other than the default, marked as changed.
            const int64_t v = it->Get_Default() == 1 ? 2 : 1;
            it->Set_Value_And_Modified(int32_t(v), 0, true);
            // Reads back what the data set really stored, in case it differs from the value asked
            // for. One entry is added per parameter, so the same index serves both lists below.
            before.push_back(it->Get_Value());
        }
    }
    // Empties the log so that the last check sees only writes made by the reset.
    drive.clear_log();
    w->PRParaInitial();
    {
        CParaM_DS_Guard guard(ds);
        for (size_t k = 0; k < std::size(paras); ++k) {
            const Para& p = paras[k];
            const CParaM_Item* it = item(p);
            SCOPED_TRACE(std::to_string(p.g) + "." + std::to_string(p.i));
            if (p.reset) {
                EXPECT_EQ(it->Get_Value(), it->Get_Default());
                // A parameter that is back at its default must also lose the mark set above, or it
                // would still count as an edit waiting for the drive.
                EXPECT_FALSE(it->Is_Modified());
            } else {
                EXPECT_EQ(it->Get_Value(), before[k]);
            }
        }
    }
    EXPECT_TRUE(written_registers().empty());
}

} // namespace
