// The E-CAM editor window on an offscreen display, opened through the project tree's
// E-CAM node for a Vel device: one window per device, the wizard's steps, the point
// table's creation, insert, delete, fast input and its refusals, position lists imported
// with mixed separators and exported to .csv files that Python's csv module reads back,
// the chart with its mouse read-out and XOR markers, the engage word, and the fast input
// dialog's gear page against the simulated drive on a pseudo-terminal.
#include "Stopped_Set_Up.h"
#include "Ecam_Window_Fixture.h"

TEST(EcamWindowFixture, ATearDownAfterASetUpThatStoppedPartWayUndoesOnlyWhatWasDone)
{
    ui_test::Tear_Down_After_A_Stopped_Set_Up<EcamWindow>();
}

TEST_F(EcamWindow, OpensOncePerDeviceAndLeadsThroughTheSteps)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    // The node clicked again brings the same window.
    EXPECT_EQ(open(), w);
    EXPECT_EQ(selectedDevice, dev.get());
    EXPECT_EQ(w->windowTitle().toStdString(), "E-Cam" + dev->Get_Dev_Title_Text());
    // A one-axis drive: no axis tabs, axis 0.
    EXPECT_FALSE(w->tcAxis->isVisible());
    EXPECT_EQ(w->Current_Axis(), 0);
    EXPECT_EQ(w->pECAM, dev->Get_ECAM_DS());
    EXPECT_TRUE(w->Button1->isHidden());
    // Help opens the window's topic.
    press(w->ToolButton1);
    ASSERT_EQ(rec.helps.size(), 1u);
    EXPECT_NE(rec.helps[0].find(Help_Topic_Page(523)), std::string::npos) << rec.helps[0];

    // A new edit: a manual table of 5 areas on the first page, no way chosen.
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tsBlank);
    EXPECT_EQ(w->cbCreateTable->currentIndex(), -1);
    EXPECT_EQ(row_texts(w->sgCAMtable, 1), (std::vector<std::string>{"0", "72", "144", "216", "288", "360"}));
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), numbers(1, 6));
    EXPECT_EQ(cell(w->sgCAMtable, 0, 2), "Postion Y");
    EXPECT_EQ(dev->Get_ECAM_DS()->nCreateType[0], 0);

    choose_way(w, 0);
    EXPECT_FALSE(w->bbPrev->isEnabled());
    EXPECT_TRUE(w->bbNext->isEnabled());
    EXPECT_TRUE(w->palRAM_act->isHidden());
    EXPECT_EQ(w->stStepInf->text(), "Mannually\n\n\nStep 1\nChoose one approach to create E-CAM Table");
    press(w->bbNext);
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tsTable);
    EXPECT_FALSE(w->palRAM_act->isHidden());
    EXPECT_FALSE(w->bbDraw->isHidden());
    EXPECT_EQ(w->stStepInf->text(), "Mannually\n\n\nStep 2\nMannually");
    press(w->bbNext);
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tsStep2);
    EXPECT_TRUE(w->bbDraw->isHidden());
    press(w->bbNext);
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tsStep3);
    EXPECT_FALSE(w->bbNext->isEnabled());
    EXPECT_EQ(w->stStepInf->text(), "Mannually\n\n\nStep 4\nEngage Setting");
    press(w->bbPrev);
    EXPECT_EQ(w->stStepInf->text(), "Mannually\n\n\nStep 3\nParameter Setting");

    // The cutter ways offer neither insert nor delete in the table's menu; the others do.
    // (The menu is opened on the table of the way's step and its fast input cancelled.)
    const auto open_menu = [&] {
        Scripted_Prompt sp;
        sp.expect_dialog("ECAM_FastInput_F", [](QDialog& d) {
            ASSERT_TRUE(as_user::click(static_cast<TECAM_FastInput_F&>(d).BitBtn2));
        });
        press(w->bbNext);
        point_menu(w, 1, "Fast Input Y");
    };
    choose_way(w, 3);
    EXPECT_EQ(w->edAreaNo->text(), "7");
    open_menu();
    EXPECT_FALSE(w->puInser1point1->isVisible());
    EXPECT_FALSE(w->puDelete1->isVisible());
    choose_way(w, 1);
    open_menu();
    EXPECT_TRUE(w->puInser1point1->isVisible());
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();

    // Closed and opened again: a new window, the store keeps what was moved into it.
    dev->Get_ECAM_DS()->Para[0].nP5_81 = 77;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TECAM_F::Of_Device(dev.get()), nullptr);
    TECAM_F* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(dev->Get_ECAM_DS()->Para[0].nP5_81, 77);
}

TEST_F(EcamWindow, PointTableCreationInsertAndDelete)
{
    TECAM_F* w = manual_table(5);
    ASSERT_NE(w, nullptr);
    // An existing position stays, new cells count on.
    edit_cell(w->sgCAMtable, 2, 2, "500");
    type(w->edAreaNo, "8");
    press(w->bbCreatTable);
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"1", "500", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(row_texts(w->sgCAMtable, 1), (std::vector<std::string>{"0", "45", "90", "135", "180", "225", "270", "315", "360"}));
    EXPECT_EQ(dev->Get_ECAM_DS()->Tables[0].nPoints, 9);
    // Only row 2 is edited.
    EXPECT_TRUE(w->sgCAMtable->item(2, 3)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(w->sgCAMtable->item(1, 3)->flags() & Qt::ItemIsEditable);

    for (const char* bad : {"4", "721", "x"}) {
        rec.messages.clear();
        type(w->edAreaNo, bad);
        press(w->bbCreatTable);
        ASSERT_EQ(rec.messages.size(), 1u) << bad;
        // The message box shows "<br>" as a line break.
        EXPECT_EQ(rec.messages[0], "Input error, check again please! \nArea size out of range! Must in 5~720.");
    }
    type(w->edAreaNo, "8");
    press(w->bbCreatTable);

    // A right click on the headings' column: nothing is inserted.
    point_menu(w, -1, "Insert 1 point");
    EXPECT_EQ(w->sgCAMtable->columnCount(), 10);
    // Insert before point 2: its place is empty, the angles are spaced evenly again.
    point_menu(w, 2, "Insert 1 point");
    EXPECT_EQ(w->nSelCol, 3);
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"1", "500", "", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(w->edAreaNo->text(), "9");
    EXPECT_EQ(row_texts(w->sgCAMtable, 1),
              (std::vector<std::string>{"0", "40", "80", "120", "160", "200", "240", "280", "320", "360"}));
    EXPECT_EQ(row_texts(w->sgCAMtable, 0), numbers(0, 9));
    // Drawing now refuses the empty cell and names its point.
    rec.messages.clear();
    press(w->bbDraw);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "Draw failed! : \nPoint 2 : Input error, check again please!");
    // Delete it again.
    point_menu(w, 2, "Delete");
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"1", "500", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(w->edAreaNo->text(), "8");
    rec.messages.clear();
    press(w->bbDraw);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(dev->Get_ECAM_DS()->Tables[0].pPos[1], 500);
    EXPECT_EQ(dev->Get_ECAM_DS()->Para[0].nP5_82, 8);
}

TEST_F(EcamWindow, FastInputRunsAndRefusals)
{
    TECAM_F* w = manual_table(9);
    ASSERT_NE(w, nullptr);
    {
        Scripted_Prompt sp;
        // Increase from 2 to 8, interval 3, start 5, step 1: points 2, 5, 8 become 5, 6, 7.
        script_fast_input(sp, 0, "2", "8", "5", "1", "3");
        point_menu(w, 1, "Fast Input Y");
        EXPECT_EQ(sp.seen.at(0).title, "Fast Input Editor");
    }
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"1", "2", "5", "4", "5", "6", "7", "8", "7", "10"}));
    {
        Scripted_Prompt sp;
        // "/" by 2 to the end of the table, stopping at its last point.
        script_fast_input(sp, 5, "8", "799", "0", "2", "1");
        point_menu(w, 1, "Fast Input Y");
    }
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"1", "2", "5", "4", "5", "6", "7", "8", "3.5", "5"}));
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();

    // Refused before any cell changes: a copy running past the table, a division by 0.
    const auto before = row_texts(w->sgCAMtable, 2);
    struct Case {
        int op;
        const char *start, *end, *step, *interval;
        std::string msg;
    } cases[] = {
        {6, "0", "2", "1", "8", "Cheack Value Error! \nThe source or the destination runs past the last point of the table!"},
        {7, "8", "10", "1", "0", "Cheack Value Error! \nThe source or the destination runs past the last point of the table!"},
        {5, "0", "9", "0", "1", "Cheack Value Error! \nFloating point division by zero"},
    };
    for (const Case& k : cases) {
        rec.messages.clear();
        Scripted_Prompt sp;
        script_fast_input(sp, k.op, k.start, k.end, "0", k.step, k.interval);
        point_menu(w, 1, "Fast Input Y");
        ASSERT_EQ(rec.messages.size(), 1u) << k.op;
        EXPECT_EQ(rec.messages[0], k.msg);
        EXPECT_EQ(row_texts(w->sgCAMtable, 2), before);
    }

    // The dialog keeps itself open on a bad range and closes on a good one; Copy takes
    // an interval of 0 (its destination).
    rec.messages.clear();
    {
        Scripted_Prompt sp;
        sp.expect_dialog("ECAM_FastInput_F", [](QDialog& d) {
            auto& f = static_cast<TECAM_FastInput_F&>(d);
            press(f.rgOperate->Item(0));
            type(f.edStart, "0");
            type(f.edEnd, "800");
            type(f.edIntervalPoint, "1");
            press(f.BitBtn1);
            EXPECT_TRUE(f.isVisible());
            type(f.edEnd, "799");
            type(f.edIntervalPoint, "0");
            press(f.BitBtn1);
            EXPECT_TRUE(f.isVisible());
            press(f.rgOperate->Item(6));
            EXPECT_TRUE(f.edOffsetVal->isHidden());
            EXPECT_EQ(f.lbInterval->text(), "The Start Point of Destination");
            type(f.edStart, "9");
            type(f.edEnd, "9");
            press(f.BitBtn1);
            EXPECT_FALSE(f.isVisible());
        });
        point_menu(w, 1, "Fast Input Y");
    }
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"End Data No out of range!", "Interval Points Must >=1 !"}));
    EXPECT_EQ(cell(w->sgCAMtable, 1, 2), "5");
}

TEST_F(EcamWindow, PositionListsImportAndExport)
{
    TECAM_F* w = manual_table(5);
    ASSERT_NE(w, nullptr);
    const std::string in = (prog / "in.txt").string();
    // Mixed separators, "|" chosen, no separator after the last value.
    testsupport::write_bytes(in, "10,20;30\t40 \r\n50|60");
    {
        Scripted_Prompt sp;
        script_list(sp, in, 3, true);
        point_menu(w, 1, "Import Points");
        EXPECT_EQ(sp.seen.at(0).title, "Import points");
    }
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"10", "20", "30", "40", "50", "60"}));
    // The user's file is only read.
    EXPECT_EQ(testsupport::read_bytes(in), "10,20;30\t40 \r\n50|60");
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();

    // A range beyond the table fills it and says the rest stays out.
    testsupport::write_bytes(in, "1 2 3 4 5 6 7 8 9 10");
    {
        Scripted_Prompt sp;
        script_list(sp, in, 0, false, "2", "20");
        point_menu(w, 1, "Import Points");
    }
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"10", "20", "1", "2", "3", "4"}));
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"The number of points to be imported exceeds the talbe size! \n"
                                                      "The remained points would not be imported!"}));
    rec.messages.clear();
    {
        Scripted_Prompt sp;
        script_list(sp, (prog / "missing.txt").string(), 0, true);
        point_menu(w, 1, "Import Points");
    }
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Import points failed! \nOpen File Failed!"}));

    // Export: "Tab" into a .csv file writes commas, into .CSV tabs; read back by Python.
    edit_cell(w->sgCAMtable, 2, 2, "20.75");
    const std::string csv = (prog / "out.csv").string(), CSV = (prog / "out.CSV").string();
    rec.messages.clear();
    {
        Scripted_Prompt sp;
        script_list(sp, csv, 0, true);
        script_list(sp, CSV, 0, false, "1", "99", true);
        point_menu(w, 1, "Export Points");
        point_menu(w, 1, "Export Points");
    }
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Export OK!", "Export OK!"}));
    EXPECT_EQ(testsupport::read_bytes(csv), "10,20.75,1,2,3,4,");
    EXPECT_EQ(testsupport::read_bytes(CSV), "20\t1\t2\t3\t4\t");
    const auto r = testsupport::run_program(
        {"/usr/bin/python3", "-c",
         "import csv,sys\nfor p,d in ((sys.argv[1],','),(sys.argv[2],'\\t')):\n"
         "    print('|'.join(next(csv.reader(open(p,newline=''),delimiter=d))))",
         csv, CSV});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "10|20.75|1|2|3|4|\n20|1|2|3|4|\n");
}

TEST_F(EcamWindow, ChartReadOutAndXorMarkers)
{
    TECAM_F* w = manual_table(10);
    ASSERT_NE(w, nullptr);
    w->ed_nDetailY_No->setText("10");   // on the chart's Setting tab, which is kept hidden from a person
    // Nothing is read before the first Draw.
    ASSERT_TRUE(as_user::scroll_into_view(w->imgCAM, QPoint(200, 100)));
    ASSERT_TRUE(as_user::move_to(w->imgCAM, QPoint(200, 100)));
    EXPECT_TRUE(w->stX->text().isEmpty());
    const std::vector<int> pos{0, 100, 400, 900, 1600, 2500, 3600, 4900, 6400, 8100, 10000};
    for (size_t i = 0; i < pos.size(); ++i) edit_cell(w->sgCAMtable, 2, int(i) + 1, QString::number(pos[i]));
    press(w->bbDraw);
    ASSERT_TRUE(rec.messages.empty()) << rec.messages.front();
    ASSERT_TRUE(w->bDrawn);
    const CECAMTABLE& t = dev->Get_ECAM_DS()->Tables[0];
    EXPECT_EQ(t.nCurvePoints, 101);
    // The position curve alone: sample k at x = 30 + k x (468 / 100), scaled to the
    // plot's height between its extremes.
    check(w->ckY1, false);
    check(w->ckY2, false);
    {
        const QImage only_y = w->imgCAM->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor blue = w->paPosLine->palette().color(QPalette::Window);
        for (int k : {10, 50, 75}) {
            const int x = int(30 + k * 4.68), y = int((t.curPos.dMax - t.curPos.pValue[size_t(k)]) * (220 / (t.curPos.dMax - t.curPos.dMin)) + 15);
            EXPECT_EQ(QColor(only_y.pixel(x, y)), blue) << k;
        }
        EXPECT_EQ(QColor(only_y.pixel(200, 5)), QColor(223, 230, 224));
    }
    check(w->ckY1, true);
    check(w->ckY2, true);
    ASSERT_TRUE(rec.messages.empty()) << rec.messages.front();
    const QImage drawn = w->imgCAM->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The read-out at sample 50 (x = 30 + 50 x 4.68).
    ASSERT_TRUE(as_user::scroll_into_view(w->imgCAM, QPoint(30 + 234, 100)));
    ASSERT_TRUE(as_user::move_to(w->imgCAM, QPoint(30 + 234, 100)));
    EXPECT_EQ(w->stX->text().toStdString(), "180.00deg");
    EXPECT_EQ(w->stY->text().toStdString(), ecam::C_Fmt("%0.3f", t.curPos.pValue[50]));
    EXPECT_EQ(w->stV->text().toStdString(), ecam::C_Fmt("%0.3f", t.curVel.pValue[50] * w->dCK));
    EXPECT_EQ(w->stA->text().toStdString(), ecam::C_Fmt("%0.3f", t.curAcc.pValue[50]));
    const int ix = t.curPos.nIconX, iy = t.curPos.nIconY;
    EXPECT_EQ(ix, int(30 + 50 * t.curPos.dScaleX - 4));
    const QImage at_a = w->imgCAM->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(at_a.copy(ix, iy, 9, 9), drawn.copy(ix, iy, 9, 9));
    // A second move takes the markers away from there: the chart is as drawn again.
    ASSERT_TRUE(as_user::scroll_into_view(w->imgCAM, QPoint(30 + 47, 100)));
    ASSERT_TRUE(as_user::move_to(w->imgCAM, QPoint(30 + 47, 100)));
    const QImage at_b = w->imgCAM->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(at_b.copy(ix, iy, 9, 9), drawn.copy(ix, iy, 9, 9));
    EXPECT_NE(at_b.copy(t.curPos.nIconX, t.curPos.nIconY, 9, 9), drawn.copy(t.curPos.nIconX, t.curPos.nIconY, 9, 9));

    // A press left of the first sample picks point 1.
    ASSERT_TRUE(as_user::press(w->imgCAM, QPoint(30, 100)));
    EXPECT_EQ(w->lbNewV->text(), "Pos:2, Y:100");
    ASSERT_TRUE(as_user::release(w->imgCAM, Qt::LeftButton, QPoint(30, 100)));
    EXPECT_FALSE(w->bMouseDown);

    // With the table values shown, rows 3 and 4 carry the samples at the points.
    w->cbShowTableVals->setChecked(true);   // on the chart's Setting tab, which is kept hidden from a person
    EXPECT_EQ(cell(w->sgCAMtable, 0, 3), "Velocity V");
    EXPECT_EQ(cell(w->sgCAMtable, 3, 3).toDouble(), t.curVel.pValue[20]);
}

TEST_F(EcamWindow, EngageWordFromTheBoxes)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    choose_way(w, 0);
    for (int i = 0; i < 3; ++i) press(w->bbNext);
    ASSERT_EQ(w->pcSetting->currentWidget(), w->tsStep3);
    EXPECT_EQ(w->Engage_Word(), 0);
    pick(w->gbP588_Y, w->gbP588_Y->itemText(2));
    pick(w->gbP588_Z, "1");
    press(w->cbP588_U_1);
    EXPECT_FALSE(w->cbP588_U_0->isChecked());
    press(w->cbP588_U_2);
    EXPECT_TRUE(w->rgP588_U2->button(0)->isChecked());
    EXPECT_TRUE(w->edP589->isEnabled());
    press(w->rgP588_U2->button(1));
    press(w->cbP588_U_8);
    ASSERT_GT(w->cbP588_BA->count(), 0);
    pick(w->cbP588_BA, w->cbP588_BA->itemText(std::min(5, w->cbP588_BA->count() - 1)));
    if (w->cbP588_BA->count() > 5) {
        EXPECT_EQ(w->Engage_Word(), 0x5D120);
    }
    // "No disengagement" clears the others; unchecking it alone checks it again.
    press(w->cbP588_U_0);
    EXPECT_FALSE(w->cbP588_U_1->isChecked() || w->cbP588_U_2->isChecked() || w->cbP588_U_8->isChecked());
    press(w->cbP588_U_0);
    EXPECT_TRUE(w->cbP588_U_0->isChecked());
    w->Show_Engage_Word(0x0D120);
    EXPECT_TRUE(w->cbP588_U_1->isChecked() && w->cbP588_U_2->isChecked() && w->cbP588_U_8->isChecked());
    EXPECT_TRUE(w->rgP588_U2->button(1)->isChecked());
    EXPECT_EQ(w->Engage_Word(), 0x0D120);
}

TEST_F(EcamWindow, GearPageReadsAndWritesTheDrive)
{
    serial = std::make_unique<sim::Sim_Drive>(sim::Mode::RTU, 3);
    serial->model().hook = &cmds;
    cmds.pw_state_in_p5_005 = true;   // the transfer checks the password state first
    {
        std::lock_guard lk(serial->lock());
        sim::apply_profile(serial->model(), sim::Profile::Vel, 3);
        serial->model().set_param(3, 1, 44, 1000);
        serial->model().set_param(3, 1, 45, 250);
    }
    ASSERT_TRUE(serial->start());
    platform::register_port_path(kPort, serial->path());
    dev->ComInf.nCOMM_Type = 1;
    dev->ComInf.nPort = kPort;
    dev->ComInf.nBaud = 5;
    dev->ComInf.nPtrl = 6;
    dev->ComInf.nStat = 3;
    ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
    ASSERT_NE(open(), nullptr);
    const QString res = QString::number(dev->FW_POS_RESOLUTION);
    Scripted_Prompt sp;
    sp.expect_dialog("ECAM_FastInput_F", [&](QDialog& d) {
        auto& f = static_cast<TECAM_FastInput_F&>(d);
        // The drive's gear on activation, and the pulses it gives.
        EXPECT_EQ(f.edP144->text(), "1000");
        EXPECT_EQ(f.edP145->text(), "250");
        EXPECT_EQ(f.lbEncoderResolution->text(), res);
        EXPECT_EQ(f.stPu->text().toDouble(), dev->FW_POS_RESOLUTION * 250.0 / 1000.0);
        type(f.edP144, "0");
        EXPECT_EQ(f.stPu->text(), "Error!");
        // A gear of 0 is refused before anything is written.
        serial->clear_log();
        press(f.bbWrite);
        EXPECT_EQ(rec.messages.back(), "Wrtie P1-44, P1-45 failed! \nP1-44 must be a whole number above 0!");
        EXPECT_TRUE(serial->requests().empty());
        type(f.edP144, "16777216");
        type(f.edP145, "100000");
        press(f.bbWrite);
        press(f.BitBtn1);
    });
    TECAM_FastInput_F::Show_Page(dev.get(), TECAM_FastInput_F::PuEdit, "PUU");
    std::lock_guard lk(serial->lock());
    EXPECT_EQ(serial->model().param(3, 1, 44), 16777216);
    EXPECT_EQ(serial->model().param(3, 1, 45), 100000);
}

TEST_F(EcamWindow, SaveAsSettingsFileAndOpenAgain)
{
    TECAM_F* w = manual_table(6);
    ASSERT_NE(w, nullptr);
    const std::vector<std::string> pos{"0", "-50", "200", "300", "250", "100", "7"};
    for (size_t i = 0; i < pos.size(); ++i) edit_cell(w->sgCAMtable, 2, int(i) + 1, QString::fromStdString(pos[i]));
    type(w->edP581, "140");
    press(w->bbNext);   // P5-85 is on the parameter step
    type(w->edP585, "12");
    w->Show_Engage_Word(0x0D120);
    // Saved under the name as chosen; its extension is compared in lower case.
    const std::string file = (prog / "Cam.ECD").string();
    {
        Scripted_Prompt sp;
        sp.expect_save_file(QString::fromStdString(file));
        press(w->tbSave);
    }
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Save as E-CAM file OK !"}));
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string saved = testsupport::read_bytes(file);
    // An existing file is kept when the overwrite question is answered No.
    press(w->bbPrev);
    type(w->edP581, "999");
    {
        Scripted_Prompt sp;
        sp.expect_save_file(QString::fromStdString(file));
        sp.expect_message(QMessageBox::No);
        press(w->tbSave);
        EXPECT_EQ(sp.seen.at(1).text, "File Existed, Overwrite it ?");
        EXPECT_EQ(sp.seen.at(1).title, "Write Parameter file");
    }
    EXPECT_EQ(testsupport::read_bytes(file), saved);

    // A new edit, then the file again: the axis comes back into the window.
    press(w->tbNewEdit);
    EXPECT_EQ(w->edAreaNo->text(), "5");
    EXPECT_EQ(w->edP581->text(), "100");
    EXPECT_EQ(w->sgCAMtable->columnCount(), 7);
    w->Set_Position_Texts(numbers(1, 6));
    rec.messages.clear();
    {
        Scripted_Prompt sp;
        sp.expect_open_file(QString::fromStdString(file));
        press(w->tbOpen);
    }
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Open File OK!"}));
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), pos);
    EXPECT_EQ(w->edP581->text(), "140");
    EXPECT_EQ(w->edP585->text(), "12");
    EXPECT_EQ(w->Engage_Word(), 0x0D120);
    EXPECT_EQ(w->cbCreateTable->currentIndex(), 0);

    // Other extensions are refused; a missing file is named.
    rec.messages.clear();
    {
        Scripted_Prompt sp;
        sp.expect_save_file(QString::fromStdString((prog / "cam.txt").string()));
        sp.expect_open_file(QString::fromStdString((prog / "gone.ecd").string()));
        press(w->tbSave);
        press(w->tbOpen);
    }
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Don't support this file format!", "File not Exists !"}));
    EXPECT_FALSE(std::filesystem::exists(prog / "cam.txt"));
}

TEST_F(EcamWindow, AxisTabsOfAThreeAxisDrive)
{
    DEV_INF vez;
    vez.Set_Dev_ID(3, 6, 0);
    dev->SetDevInf(vez);
    TECAM_F* w = manual_table(5);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->tcAxis->isHidden());
    w->Set_Position_Texts({"10", "20", "30", "40", "50", "60"});
    // Leaving axis 1 moves it into the store; axis 2 was never edited: step 1.
    ASSERT_TRUE(as_user::choose_tab(w->tcAxis, "Axis 2"));
    EXPECT_EQ(w->tcAxis->currentIndex(), 1);
    EXPECT_EQ(w->Current_Axis(), 1);
    ECAM_DS& s = *dev->Get_ECAM_DS();
    EXPECT_EQ(s.Tables[0].pPos, (std::vector<int32_t>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(s.nCreateType[0], 0);
    EXPECT_EQ(s.nStep[0], 2);
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tsBlank);
    // A refused check keeps the tab and says why.
    choose_way(w, 0);
    press(w->bbNext);
    type(w->edP581, "abc");
    rec.messages.clear();
    ASSERT_TRUE(as_user::choose_tab(w->tcAxis, "Axis 1"));
    EXPECT_EQ(w->tcAxis->currentIndex(), 1);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].substr(0, 37), "CheckECAM() Failed! at Axis=1:\nP5-81 ");
    // Back to axis 1 (index 0): its table and step come back.
    type(w->edP581, "100");
    ASSERT_TRUE(as_user::choose_tab(w->tcAxis, "Axis 1"));
    EXPECT_EQ(w->tcAxis->currentIndex(), 0);
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"10", "20", "30", "40", "50", "60"}));
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tsTable);
}
