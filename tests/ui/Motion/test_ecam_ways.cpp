// The E-CAM editor's creation ways, each from the wizard's choice to row 2 of the point
// table as its generator makes it, the cubic chart's drag and the hidden test command.
#include "Ecam_Window_Fixture.h"

// ---- the creation ways, each from the wizard's choice to row 2 ----
namespace {

std::vector<std::string> ints_text(const std::vector<int32_t>& v)
{
    std::vector<std::string> out;
    for (int32_t x : v) out.push_back(std::to_string(x));
    return out;
}

std::vector<std::string> first_points(const QTableWidget* t, int n)
{
    std::vector<std::string> r = row_texts(t, 2);
    r.resize(size_t(n));
    return r;
}

// The detail dialog's main text, answered with OK.
void expect_detail(Scripted_Prompt& sp, std::string& seen)
{
    sp.expect_dialog("Dlg_Msg_Detail_F", [&seen](QDialog& d) {
        auto& f = static_cast<TDlg_Msg_Detail_F&>(d);
        seen = f.stMsgMain->text().toStdString();
        ASSERT_TRUE(as_user::click(f.btnOK));
    });
}

} // namespace

TEST_F(EcamWindow, SpeedAreaWayFillsTheTableAsItsGenerator)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    go_to_way(w, 1);
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tsProfile1);
    EXPECT_EQ(w->paTable->parentWidget(), w->tsTableInProfile1);
    // Percent and points follow each other.
    type(w->edAreaNo, "200");
    std::vector<std::string> pts;
    for (QLineEdit* e : w->edPoints_S) pts.push_back(e->text().toStdString());
    EXPECT_EQ(pts, (std::vector<std::string>{"16", "54", "60", "26", "44"}));
    EXPECT_EQ(w->edProfile1_S[4]->text(), "22");
    type(w->edPoints_S[0], "10");
    EXPECT_EQ(w->edProfile1_S[0]->text(), "5.0");
    EXPECT_EQ(w->edProfile1_S[4]->text(), "25.0");
    EXPECT_EQ(w->edPoints_S[4]->text(), "50");
    type(w->edAreaNo, "7");
    EXPECT_EQ(w->ed_nDetailY_No->text(), "103");
    type(w->edAreaNo, "200");

    struct Case {
        int auto_way;
    } cases[] = {{0}, {2}};
    for (const Case& c : cases) {
        pick(w->cbAutoMatchWay, w->cbAutoMatchWay->itemText(c.auto_way));
        CSPEEDSEC ref;
        ref.nLead = w->edLead->text().toInt();
        ref.nTotN = 201;
        ref.nSs = 10;
        ref.dAutoP583 = 1;
        ref.dAutoP584 = 3600;
        ref.dPulseS = ref.dPulseM = 100000;
        int32_t* s[] = {&ref.nS1, &ref.nS2, &ref.nS3, &ref.nS4, &ref.nS5};
        for (int i = 0; i < 5; ++i) *s[i] = w->edPoints_S[i]->text().toInt();
        ref.cbAutoMatchWay = c.auto_way;
        ASSERT_TRUE(ref.CaleSpeedSec()) << ref.strErrMsg;
        rec.messages.clear();
        press(w->bbCreateProfileTB);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        std::vector<int32_t> want;
        for (double p : ref.dPOS) want.push_back(int32_t(std::trunc(p + 0.5)));
        EXPECT_EQ(row_texts(w->sgCAMtable, 2), ints_text(want)) << c.auto_way;
        EXPECT_EQ(dev->Get_ECAM_DS()->nCreateType[0], 1);
        EXPECT_EQ(w->paTable->parentWidget(), w->tsTableInProfile1);
        EXPECT_TRUE(w->bDrawn);
        if (c.auto_way == 2) {
            EXPECT_EQ(w->edLead->text().toStdString(), std::to_string(int32_t(ref.dAuto_Rlt)));
        }
    }
    // A letter in an area's points stops the generation with the area's name.
    const QString before = cell(w->sgCAMtable, 5, 2);
    type(w->edPoints_S[2], "x");
    rec.messages.clear();
    press(w->bbCreateProfileTB);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "CONST: Input error, check again please!");
    EXPECT_EQ(cell(w->sgCAMtable, 5, 2), before);
    // The master speed per pulse, and the input error in its place when a field is empty.
    type(w->edMaster_V, "50");
    EXPECT_EQ(w->stMaster_V2->text(), "0.0005");
    type(w->edMaster_V, "");
    EXPECT_EQ(w->stMaster_V2->text(), "Input error, check again please!");
    // A slave pulse text that is no number leaves no exception, only the last error.
    type(w->edPulseS, "abc");
    EXPECT_EQ(w->strErrMsg, "Input error! abc");
}

TEST_F(EcamWindow, CutterWaysFillTheTableAsTheirGenerator)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    for (int way : {2, 3}) {
        go_to_way(w, way);
        EXPECT_EQ(w->pcSetting->currentWidget(), w->tsCutting);
        EXPECT_EQ(w->paTable->parentWidget(), w->tsTableInCutter);
        EXPECT_EQ(w->edAreaNo->text(), way == 2 ? "6" : "7");
        EXPECT_TRUE(w->edAreaNo->isReadOnly());
        EXPECT_TRUE(w->edP519->isReadOnly());
        // The knife roller: diameter and circumference follow each other; the typed one
        // is white, its partner tinted.
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(w->edLd1, &in);
        EXPECT_EQ(w->edLd1->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(w->edD1->palette().color(QPalette::Base), QColor(0xDA, 0xED, 0xDB));
        type(w->edD1, "600");
        EXPECT_EQ(w->edLd1->text(), "1884.956");
        type(w->edLd2, "1570.796");
        EXPECT_EQ(w->edD2->text(), "500.000");
        type(w->edLd2, "785.398");

        CCUTTER ref;
        CSLAVEINF si;
        ref.pSlaveInf = &si;
        ref.nGA = ref.nGB = ref.nKnife = 1;
        ref.dENDpls = 10000;
        ref.dDR2 = 785.398;
        ref.dPUU = 100000;
        ref.dBigL = 2000;
        ref.dVcp = 0;
        ASSERT_EQ(w->edD2->text(), "250.000");
        ref.dDR1 = 1884.956;
        ref.dMinL = way == 2 ? 0.3 : 0.07;
        ref.dMaxL = way == 2 ? 3.0 : 2.5;
        ASSERT_TRUE(way == 2 ? ref.CalcuateCutterTable_I(true) : ref.CalcuateCutterTable_II(true)) << ref.strErrMsg;
        rec.messages.clear();
        press(w->bbCutterOk);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        const int nodes = way == 2 ? 7 : 8;
        std::vector<int32_t> want;
        for (int i = 0; i < nodes; ++i) want.push_back(int32_t(ref.pNode[size_t(i)]));
        EXPECT_EQ(row_texts(w->sgCAMtable, 2), ints_text(want)) << way;
        EXPECT_EQ(dev->Get_ECAM_DS()->nCreateType[0], way);
        EXPECT_EQ(w->edP584->text().toStdString(), std::to_string(ref.nP584_Rlt));
        EXPECT_FALSE(w->gbK->isHidden());
        EXPECT_EQ(w->tbK->value(), int(ref.dK * 1000));

        // The K track bar reshapes the table with the K it sets.
        // The person clicks the slider and presses End: K at its largest.
        const int k = w->tbK->maximum();
        ASSERT_NE(k, w->tbK->value());
        ASSERT_TRUE(as_user::click(w->tbK));
        ASSERT_TRUE(as_user::press_key(w, Qt::Key_End));
        ASSERT_EQ(w->tbK->value(), k);
        ref.dK = k / 1000.0;
        ASSERT_TRUE(way == 2 ? ref.CalcuateCutterTable_I(false) : ref.CalcuateCutterTable_II(false));
        want.clear();
        for (int i = 0; i < nodes; ++i) want.push_back(int32_t(ref.pNode[size_t(i)]));
        EXPECT_EQ(row_texts(w->sgCAMtable, 2), ints_text(want)) << way;
    }
    // A letter in L stops the creation: the detail dialog names the input error and the
    // conversion's own text; the table stays.
    const auto kept = row_texts(w->sgCAMtable, 2);
    type(w->edBigL, "2k");
    Scripted_Prompt sp;
    std::string shown;
    expect_detail(sp, shown);
    press(w->bbCutterOk);
    EXPECT_EQ(shown, "Creating the table failed! :\n\nCutter: Input error, check again please!Input error! 2k");
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), kept);
    EXPECT_FALSE(w->bCutterBusy);
}

TEST_F(EcamWindow, SyncWaysFillTheTableAsTheirGenerator)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    go_to_way(w, 4);
    EXPECT_EQ(w->PageControl3->currentWidget(), w->tsCuttingIV);
    EXPECT_EQ(w->edAreaNo->text(), "200");
    EXPECT_TRUE(w->bbCutterOk->isHidden());
    EXPECT_EQ(w->edPS2->text(), "70");
    EXPECT_EQ(w->stPS5->text(), "60");
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(w->edPS1, &in);
    EXPECT_FALSE(w->edNN1->isEnabled());
    EXPECT_TRUE(w->edAreaNo->isEnabled());
    {
        CCUTTER ref;
        CSLAVEINF si;
        ref.pSlaveInf = &si;
        ref.nTotN = 200;
        ASSERT_TRUE(ref.Input_And_Check_Degree_For_AdjSyn(20, 80, 60));
        ref.dDR1 = 1884.939;
        ref.dBigL = 2000;
        ref.nGA = ref.nGB = ref.nKnife = 1;
        ref.dPUU = 100000;
        ref.nP584_Rlt = 3600;
        ref.dENDpls = 10000;
        ref.dDR2 = 785.398;
        ref.knifeDiameter = 600;
        ref.encoderDiameter = 250;
        ASSERT_TRUE(ref.Cutting_AdjSyn()) << ref.strErrMsg;
        rec.messages.clear();
        press(w->bbCreateCutIV);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        std::vector<int32_t> want;
        for (int i = 0; i <= 200; ++i) want.push_back(int32_t(ref.pNode[size_t(i)]));
        EXPECT_EQ(row_texts(w->sgCAMtable, 2), ints_text(want));
        EXPECT_EQ(w->edNN1->text().toStdString(), std::to_string(ref.ns1));
        EXPECT_EQ(dev->Get_ECAM_DS()->nCreateType[0], 4);
    }
    // Degrees that leave no room: the two-line message in red and in a box.
    rec.messages.clear();
    show_tab(w->PageControl3, w->tsCuttingIV);
    type(w->edPS3, "300");
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].find("The range of input degree is out of range!"), std::string::npos) << rec.messages[0];
    EXPECT_EQ(w->stCutIVinf->text().toStdString().substr(0, 42), "The range of input degree is out of range!");
    EXPECT_NE(w->stCutIVinf->styleSheet().indexOf("red"), -1);
    type(w->edPS3, "80");

    // The printer way with its value lists' defaults.
    go_to_way(w, 6);
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tbCutPrint);
    EXPECT_EQ(w->edAreaNo->text(), "60");
    EXPECT_EQ(w->paTable->parentWidget(), w->tsCutPtrTbl);
    CCUTTER ref;
    CSLAVEINF si;
    ref.pSlaveInf = &si;
    ref.nTotN = 60;
    ref.nGA = ref.nGB = 1;
    ref.dENDpls = 10000;
    ref.dPUU = 100000;
    ref.dDR2 = 3.141592653589793 * 100;
    ref.nPL = 200;
    ref.nBL = 20;
    ref.dd1 = 30;
    ref.ns1 = 0, ref.ns2 = 7, ref.ns3 = 42, ref.nsS = 4;
    ASSERT_TRUE(ref.Cutting_PrinterSyn()) << ref.strErrMsg;
    rec.messages.clear();
    press(w->bbCuterPrinter);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    std::vector<int32_t> want;
    for (int i = 0; i <= 60; ++i) want.push_back(int32_t(ref.pNode[size_t(i)]));
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), ints_text(want));
    EXPECT_EQ(dev->Get_ECAM_DS()->nCreateType[0], 6);
    // The encoder pulses typed in the list become P5-84.
    show_tab(w->pcCuPrt, w->tsCutPrtSketch);
    edit_cell(w->veCutPtr, 8, 1, "12345");
    EXPECT_EQ(w->edP584->text(), "12345");
}

TEST_F(EcamWindow, CubicWaysSampleTheCurveIntoTheTable)
{
    // The axis's curve: a line to (90, 9000), then level to 360.
    CCUBIC& c = dev->Get_ECAM_DS()->Cubic[0];
    c.Init_NodeA(3);
    const double pts[3][2] = {{0, 0}, {90, 9000}, {360, 9000}};
    for (int i = 0; i < 3; ++i) {
        c.pNodeA[size_t(i)].dThea = pts[i][0];
        c.pNodeA[size_t(i)].dRpos = pts[i][1];
        c.pNodeA[size_t(i)].nType = 1;
    }
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    go_to_way(w, 5);
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tsCubic);
    EXPECT_EQ(w->paTable->parentWidget(), w->tsCubicSampTBL);
    ASSERT_EQ(w->sgM->rowCount(), 4);
    EXPECT_EQ(cell(w->sgM, 2, 2), "9000");
    EXPECT_EQ(cell(w->sgM, 3, 1), "[1]:Constant Line");
    EXPECT_EQ(cell(w->sgM, 3, 3), "NA");

    rec.messages.clear();
    press(w->bbCreateCubic);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(w->edAreaNo->text(), "72");
    std::vector<std::string> want;
    for (int j = 0; j < 18; ++j) want.push_back(std::to_string(500 * j));
    EXPECT_EQ(first_points(w->sgCAMtable, 18), want);
    EXPECT_EQ(cell(w->sgCAMtable, 19, 2), "9000");
    EXPECT_EQ(cell(w->sgCAMtable, 73, 2), "9000");
    EXPECT_EQ(dev->Get_ECAM_DS()->nCreateType[0], 5);

    // A position with a fraction, as a drag writes it, is read; P5-19 "0.01" scales by 100.
    show_tab(w->pcPoly3Rlt, w->tsCubic_SGA);
    edit_cell(w->sgM, 2, 2, "4500.5");
    press(w->bbNext);   // the scale is chosen on the parameter step
    pick(w->cbP519, "0.01");
    press(w->bbPrev);
    press(w->bbCreateCubic);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(cell(w->sgCAMtable, 2, 2), "25000");
    press(w->bbNext);
    pick(w->cbP519, "1");
    press(w->bbPrev);
    // A point past 360 degrees fails the sampling with its segment; the table stays.
    const auto kept = row_texts(w->sgCAMtable, 2);
    const QImage chart = w->Chart_Image().copy();
    show_tab(w->pcPoly3Rlt, w->tsCubic_SGA);
    edit_cell(w->sgM, 3, 1, "400");
    press(w->bbCreateCubic);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].substr(0, 35), "SampleFromPoly() failed! :\n at i=1 ");
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), kept);
    EXPECT_EQ(w->Chart_Image(), chart);
    show_tab(w->pcPoly3Rlt, w->tsCubic_SGA);
    edit_cell(w->sgM, 3, 1, "360");

    // Type changes fill the directions; insert and delete keep the first and last points.
    edit_cell(w->sgM, 1, 4, "NA");
    edit_cell(w->sgM, 1, 5, "NA");
    ASSERT_TRUE(as_user::click_entry(w->sgM, w->sgM->model()->index(1, 3)));
    EXPECT_FALSE(w->cbPoly2Curve->isHidden());
    pick(w->cbPoly2Curve, "[3]:Cubic Curve");
    EXPECT_EQ(cell(w->sgM, 4, 1), "90");
    EXPECT_EQ(cell(w->sgM, 5, 1), "270");
    ASSERT_TRUE(as_user::click_entry(w->sgM, w->sgM->model()->index(1, 1)));
    press(w->bbCreateCubic);
    // The chart's menu, opened with a right click where the mouse points at a degree: it
    // inserts after the nearest point and deletes the nearest point, never the ends.
    show_tab(w->pcPoly3Rlt, w->tsCubicImg);
    // The pointer rests over the chart at a degree (the move the mouse makes on its way to
    // the right click), then the menu.
    const auto chart_menu = [&](double deg, int nearest, const QString& item) {
        const CCUBIC& cu = dev->Get_ECAM_DS()->Cubic[0];
        const QPoint p(int(std::ceil(20 + deg * cu.dScaleX)), 110);
        ASSERT_TRUE(as_user::move_to(w->imgP3, p));
        ASSERT_EQ(w->nP3Point, nearest) << deg;
        ASSERT_TRUE(as_user::context_menu(w->imgP3, p, item));
    };
    chart_menu(0, 0, "Delete");
    EXPECT_EQ(w->sgM->rowCount(), 4);
    // 230 degrees lies nearer the last point (360) than the one before it (90).
    chart_menu(230, 2, "Insert");
    EXPECT_EQ(w->sgM->rowCount(), 4);
    chart_menu(45, 0, "Insert");
    ASSERT_EQ(w->sgM->rowCount(), 5);
    EXPECT_EQ(cell(w->sgM, 1, 2), "45");
    chart_menu(46, 1, "Delete");
    EXPECT_EQ(w->sgM->rowCount(), 4);

    // The binary file's way samples each degree; it allows only the first three scales.
    go_to_way(w, 7);
    EXPECT_EQ(w->edSapRate->text(), "1");
    EXPECT_FALSE(w->edSapRate->isEnabled());
    show_tab(w->pcPoly3Rlt, w->tsCubic_SGA);
    ASSERT_TRUE(as_user::click_entry(w->sgM, w->sgM->model()->index(1, 3)));
    pick(w->cbPoly2Curve, "[1]:Constant Line");
    rec.messages.clear();
    press(w->bbCreateCubic);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(w->edAreaNo->text(), "360");
    EXPECT_EQ(cell(w->sgCAMtable, 46, 2), "2250");
    rec.messages.clear();
    press(w->bbNext);
    pick(w->cbP519, "0.001");
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "HMI P5-19 only supports 1, 0.1 and 0.01!");
    EXPECT_EQ(w->pcPoly3Rlt->currentWidget(), w->tsCubicSampTBL);
    // Step 3 of a cubic way shows the list's scale as P5-19.
    // (Creating the curve puts the field back to 1; the list keeps its choice.)
    choose_way(w, 5);
    press(w->bbNext);
    press(w->bbNext);
    pick(w->cbP519, "0.01");
    press(w->bbPrev);
    press(w->bbCreateCubic);
    ASSERT_EQ(w->edP519->text(), "1.000");
    press(w->bbNext);
    EXPECT_EQ(w->edP519->text(), "0.01");
}

TEST_F(EcamWindow, CubicChartDragMovesThePoint)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    go_to_way(w, 5);
    press(w->bbCreateCubic);
    CCUBIC& c = dev->Get_ECAM_DS()->Cubic[0];
    ASSERT_GT(c.dScaleY, 0);
    // Move over point 2 (144 degrees), press, drag up and right past its neighbour.
    const QImage before = w->Cubic_Image().copy();
    // The chart scrolled so that the drag's whole way shows.
    ASSERT_TRUE(as_user::scroll_into_view(w->imgP3, QPoint(20 + 300, 50)));
    ASSERT_TRUE(as_user::scroll_into_view(w->imgP3, QPoint(20 + 144, 100)));
    ASSERT_TRUE(as_user::move_to(w->imgP3, QPoint(20 + 144, 100)));
    EXPECT_EQ(w->nP3Point, 2);
    EXPECT_EQ(cell(w->sgM, 0, 3), "2<==");
    EXPECT_NE(w->Cubic_Image(), before);
    ASSERT_TRUE(as_user::press(w->imgP3, QPoint(20 + 144, 100)));
    ASSERT_TRUE(as_user::move_to(w->imgP3, QPoint(20 + 300, 50)));
    EXPECT_EQ(c.pNodeA[2].dThea, 216);   // stops at its neighbour's angle
    const double r = c.pNodeA[2].dRpos;
    EXPECT_NEAR(cell(w->sgM, 2, 3).toDouble(), r, 1e-9);
    ASSERT_TRUE(as_user::release(w->imgP3, Qt::LeftButton, QPoint(20 + 300, 50)));
    EXPECT_FALSE(w->bP3Drag);
    // The first point keeps its angle when dragged.
    ASSERT_TRUE(as_user::scroll_into_view(w->imgP3, QPoint(20, 150)));
    ASSERT_TRUE(as_user::move_to(w->imgP3, QPoint(20, 150)));
    EXPECT_EQ(w->nP3Point, 0);
    ASSERT_TRUE(as_user::press(w->imgP3, QPoint(20, 150)));
    ASSERT_TRUE(as_user::move_to(w->imgP3, QPoint(60, 150)));
    EXPECT_EQ(c.pNodeA[0].dThea, 0);
    ASSERT_TRUE(as_user::release(w->imgP3, Qt::LeftButton, QPoint(60, 150)));
}

TEST_F(EcamWindow, HiddenTestCommandComparesWithTheTable)
{
    const std::filesystem::path folder = platform::AppPaths::user_path("Temp/ECAM");
    std::filesystem::create_directories(folder);
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Button1->isHidden());
    // With no way chosen the command does nothing.
    rec.pane.clear();
    w->Button1->click();   // a hidden developer command: no person reaches it
    EXPECT_TRUE(rec.pane.empty());
    go_to_way(w, 2);
    press(w->bbCutterOk);
    rec.pane.clear();
    w->Button1->click();   // the hidden developer command, as above
    ASSERT_FALSE(rec.pane.empty());
    EXPECT_NE(rec.pane.back().find(" Compare result, the size of differences: 0, same=7"), std::string::npos) << rec.pane.back();
    EXPECT_TRUE(std::filesystem::exists(folder / "S_CUT-T1.ini"));
    // A changed cell is one difference.
    edit_cell(w->sgCAMtable, 2, 3, "1");
    w->Button1->click();   // the hidden developer command, as above
    EXPECT_NE(rec.pane.back().find("differences: 1, same=6"), std::string::npos) << rec.pane.back();

    // The speed areas write row 3 and their report, and no pane line.
    go_to_way(w, 1);
    type(w->edAreaNo, "20");
    type(w->ed_nS, "2");
    press(w->bbCreateProfileTB);
    rec.pane.clear();
    rec.messages.clear();
    w->Button1->click();   // the hidden developer command, as above
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_TRUE(rec.pane.empty());
    EXPECT_FALSE(cell(w->sgCAMtable, 21, 3).isEmpty());
    EXPECT_TRUE(std::filesystem::exists(folder / "S_SPD.ini"));
    // The cubic way compares rows 1 and 2 with a fresh node list: equal, then a list
    // sampled at another angle, shorter than the grid, which ends at its first missing
    // node with a box and neither a summary line nor a report.
    go_to_way(w, 5);
    press(w->bbCreateCubic);
    rec.pane.clear();
    rec.messages.clear();
    w->Button1->click();   // the hidden developer command, as above
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    ASSERT_EQ(rec.pane.size(), 1u);
    EXPECT_NE(rec.pane[0].find(" Compare result, the size of differences: 0"), std::string::npos) << rec.pane[0];
    EXPECT_TRUE(std::filesystem::exists(folder / "S_Cubic.ini"));
    std::filesystem::remove(folder / "S_Cubic.ini");
    show_tab(w->pcPoly3Rlt, w->tsCubicSampTBL);
    type(w->edSapRate, "6");
    rec.pane.clear();
    w->Button1->click();   // the hidden developer command, as above
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].find("out of bounds"), std::string::npos) << rec.messages[0];
    ASSERT_FALSE(rec.pane.empty());
    EXPECT_NE(rec.pane[0].find("The nTotN is not the same!"), std::string::npos) << rec.pane[0];
    for (const std::string& l : rec.pane) EXPECT_EQ(l.find("Compare result"), std::string::npos) << l;
    EXPECT_FALSE(std::filesystem::exists(folder / "S_Cubic.ini"));
    // An empty gear: the cutter's input error and the conversion's text, in a box.
    go_to_way(w, 2);
    type(w->edGearA, "");
    rec.messages.clear();
    w->Button1->click();   // the hidden developer command, as above
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].substr(0, 48), "Cutter: Input error, check again please!'' is no");
}
