// The E-CAM editor's chart and its neighbours: the colour panels, the editors the ways
// share, each axis's way and table, dense curves, three-axis reads, the segment builder,
// the wizard's figures and redraws.
#include "Ecam_Window_Fixture.h"

TEST_F(EcamWindow, ColourPanelsAndTheTestPie)
{
    TECAM_F* w = manual_table(5);
    ASSERT_NE(w, nullptr);
    w->Set_Position_Texts({"0", "300", "100", "500", "200", "0"});
    for (QCheckBox* c : {w->ckY1, w->ckY2}) check(c, false);
    press(w->bbDraw);
    auto count = [&](QColor c) {
        const QImage& img = w->Chart_Image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == c) ++n;
        return n;
    };
    const QColor orange(250, 120, 10);
    EXPECT_EQ(count(orange), 0);
    {
        Scripted_Prompt sp;
        sp.expect_dialog("ColorDialog1", [&](QDialog& d) {
            static_cast<QColorDialog&>(d).setCurrentColor(orange);
            d.accept();
        });
        ASSERT_TRUE(as_user::scroll_into_view(w->paPosLine));
        ASSERT_TRUE(as_user::click(w->paPosLine));
    }
    // The position curve is drawn again in the chosen colour.
    EXPECT_EQ(w->paPosLine->palette().color(QPalette::Window), orange);
    EXPECT_GT(count(orange), 100);
    // A cancelled dialog keeps the colour.
    {
        Scripted_Prompt sp;
        sp.expect_dialog("ColorDialog1", [](QDialog& d) {
            static_cast<QColorDialog&>(d).setCurrentColor(Qt::green);
            d.reject();
        });
        ASSERT_TRUE(as_user::click(w->paPosLine));
    }
    EXPECT_EQ(w->paPosLine->palette().color(QPalette::Window), orange);

    // The test pie covers the left of its ellipse and leaves its thin wedge.
    EXPECT_NE(w->Circuit_Image().pixelColor(5, 50), QColor(Qt::white));
    show_tab(w->PageControl2, w->tsCircuitPic);
    ASSERT_TRUE(as_user::scroll_into_view(w->Panel6));
    ASSERT_TRUE(as_user::click(w->Panel6));
    EXPECT_EQ(w->Circuit_Image().pixelColor(5, 50), QColor(Qt::white));
    EXPECT_NE(w->Circuit_Image().pixelColor(48, 62), QColor(Qt::white));
}

TEST_F(EcamWindow, SharedEditorsMoveWithTheWay)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    struct Case {
        int way;
        QWidget* p583;
        QWidget* area;
        QWidget* table_on;
    } cases[] = {{0, w->tsStep2, w->paTable, w->tsTable},           {1, w->paTable, w->paTable, w->tsTableInProfile1},
                 {2, w->paTable, w->paTable, w->tsTableInCutter},   {4, w->paTable, w->tsCuttingIV, w->tsTableInCutter},
                 {5, w->tsStep2, w->paTable, w->tsCubicSampTBL},    {6, w->paTable, w->paTable, w->tsCutPtrTbl},
                 {0, w->tsStep2, w->paTable, w->tsTable}};
    for (const Case& c : cases) {
        choose_way(w, c.way);
        EXPECT_EQ(w->edP583->parentWidget(), c.p583) << c.way;
        EXPECT_EQ(w->edP584->parentWidget(), c.p583) << c.way;
        EXPECT_EQ(w->edAreaNo->parentWidget(), c.area) << c.way;
        EXPECT_EQ(w->paTable->parentWidget(), c.table_on) << c.way;
        EXPECT_EQ(w->gbLoadFromTable->isHidden(), c.way != 0) << c.way;
    }
}

TEST_F(EcamWindow, EachAxisKeepsItsWayAndTable)
{
    DEV_INF vez;
    vez.Set_Dev_ID(3, 6, 0);
    dev->SetDevInf(vez);
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->tcAxis->isHidden());
    // Axis 1: speed areas of 40 areas; axis 2: a rotary cutter II; axis 3: a cubic curve.
    go_to_way(w, 1);
    type(w->edAreaNo, "40");
    type(w->ed_nS, "3");
    type(w->edLead, "90000");
    press(w->bbCreateProfileTB);
    const auto axis1 = row_texts(w->sgCAMtable, 2);
    ASSERT_TRUE(as_user::choose_tab(w->tcAxis, "Axis 2"));
    ASSERT_EQ(w->Current_Axis(), 1);
    go_to_way(w, 3);
    type(w->edBigL, "1500");
    press(w->bbCutterOk);
    const auto axis2 = row_texts(w->sgCAMtable, 2);
    ASSERT_EQ(axis2.size(), 8u);
    ASSERT_TRUE(as_user::choose_tab(w->tcAxis, "Axis 3"));
    go_to_way(w, 5);
    press(w->bbCreateCubic);
    // The shared fields changed on this axis do not leak into the others.
    ASSERT_FALSE(w->edBigL->isVisible() || w->edLead->isVisible());
    w->edBigL->setText("1800");   // on another way's page: no person types here on this axis
    w->edLead->setText("50000");  // as above
    const auto axis3 = row_texts(w->sgCAMtable, 2);
    ASSERT_EQ(axis3.size(), 73u);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();

    ECAM_DS& s = *dev->Get_ECAM_DS();
    struct Case {
        int axis, way;
        QWidget* page;
        const std::vector<std::string>* row;
    } cases[] = {{0, 1, w->tsProfile1, &axis1}, {1, 3, w->tsCutting, &axis2}, {2, 5, w->tsCubic, &axis3},
                 {1, 3, w->tsCutting, &axis2}};
    for (const Case& c : cases) {
        ASSERT_TRUE(as_user::choose_tab(w->tcAxis, w->tcAxis->tabText(c.axis)));
        ASSERT_EQ(w->Current_Axis(), c.axis);
        EXPECT_EQ(w->cbCreateTable->currentIndex(), c.way) << c.axis;
        EXPECT_EQ(w->pcSetting->currentWidget(), c.page) << c.axis;
        EXPECT_EQ(row_texts(w->sgCAMtable, 2), *c.row) << c.axis;
        EXPECT_EQ(s.nCreateType[c.axis], c.way);
    }
    EXPECT_EQ(w->edBigL->text(), "1500");
    EXPECT_EQ(s.Cutter[1].dBigL, 1500);
    ASSERT_TRUE(as_user::choose_tab(w->tcAxis, "Axis 1"));
    EXPECT_EQ(w->edLead->text(), "90000");
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), axis1);
    EXPECT_EQ(s.SpeedSec[0].nTotN, 41);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
}


TEST_F(EcamWindow, DenseCurveDrawsTheSamePixelsAsAllItsSamples)
{
    // 60 areas at detail 145: about 150 samples per pixel column.
    TECAM_F* w = manual_table(60);
    ASSERT_NE(w, nullptr);
    std::vector<std::string> pos;
    for (int i = 0; i <= 60; ++i) pos.push_back(std::to_string(int(5000 * std::sin(i * 0.3)) + (i % 7) * 900));
    w->Set_Position_Texts(pos);
    for (QCheckBox* c : {w->ckY1, w->ckY2}) check(c, false);
    w->ed_nDetailY_No->setText("145");   // on the chart's Setting tab, which is kept hidden from a person
    press(w->bbDraw);
    ASSERT_TRUE(rec.messages.empty()) << rec.messages.front();
    const CECAMTABLE& t = dev->Get_ECAM_DS()->Tables[0];
    const CURVEINF& c = t.curPos;
    ASSERT_GT(c.pValue.size(), 8000u);
    // Every sample through one polyline, as a reference.
    QImage ref(w->Chart_Image().size(), QImage::Format_RGB32);
    ref.fill(Qt::white);
    {
        QPolygon all;
        for (size_t k = 0; k < c.pValue.size(); ++k)
            all << QPoint(int(std::trunc(w->nLeft + double(k) * c.dScaleX)),
                          int(std::trunc((c.dMax - c.pValue[k]) * c.dScaleY + w->nTop)));
        QPainter p(&ref);
        p.setPen(QPen(QColor(0, 0, 255), 1, Qt::SolidLine));
        p.drawPolyline(all);
    }
    const QImage& img = w->Chart_Image();
    const QColor y = w->paPosLine->palette().color(QPalette::Window);
    int compared = 0;
    for (int py = w->nTop; py <= w->nBottom; ++py)
        for (int px = w->nLeft; px <= w->nRight; ++px) {
            // The marker lies over the curve, drawn by XOR.
            if (std::abs(px - (c.nIconX + 4)) <= 5 && std::abs(py - (c.nIconY + 4)) <= 5) continue;
            const bool drawn = img.pixelColor(px, py) == y;
            const bool want = ref.pixelColor(px, py) == QColor(0, 0, 255);
            EXPECT_EQ(drawn, want) << px << "," << py;
            compared += want;
        }
    EXPECT_GT(compared, 468);
}

TEST_F(EcamWindow, ReadFromAThreeAxisDriveShowsEachAxisTable)
{
    serial = std::make_unique<sim::Sim_Drive>(sim::Mode::RTU, 3);
    serial->model().hook = &cmds;
    cmds.pw_state_in_p5_005 = true;
    cmds.array_size_in_p5_010 = true;
    {
        std::lock_guard lk(serial->lock());
        sim::apply_profile(serial->model(), sim::Profile::Vez, 3);
        for (int a = 0; a < 3; ++a) {
            sim::set_axis_param(serial->model(), 3, a, 5, 81, 0);
            sim::set_axis_param(serial->model(), 3, a, 5, 82, 5);
            sim::set_axis_param(serial->model(), 3, a, 5, 83, 1);
            sim::set_axis_param(serial->model(), 3, a, 5, 84, 3600 * (a + 1));
        }
        cmds.data_array = {0, 1, 2, 3, 4, 5};
        cmds.axis_data_arrays[1] = {10, 11, 12, 13, 14, 15};
        cmds.axis_data_arrays[2] = {-20, -21, -22, -23, -24, -25};
    }
    ASSERT_TRUE(serial->start());
    platform::register_port_path(kPort, serial->path());
    DEV_INF vez;
    vez.Set_Dev_ID(3, 6, 0);
    dev->SetDevInf(vez);
    dev->ComInf.nCOMM_Type = 1;
    dev->ComInf.nPort = kPort;
    dev->ComInf.nBaud = 5;
    dev->ComInf.nPtrl = 6;
    dev->ComInf.nStat = 3;
    ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
    dev->SW_ECAM_NODE = true;
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->tcAxis->isHidden());
    press(w->tbReadDrv);
    ASSERT_EQ(rec.messages.size(), 1u) << rec.messages.front();
    EXPECT_EQ(rec.messages[0], "Read from Servo Drive OK! Please Reset.");
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    struct Case {
        int axis;
        std::vector<std::string> row;
        const char* p584;
    } cases[] = {{2, {"-20", "-21", "-22", "-23", "-24", "-25"}, "10800"},
                 {1, {"10", "11", "12", "13", "14", "15"}, "7200"},
                 {0, {"0", "1", "2", "3", "4", "5"}, "3600"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(as_user::choose_tab(w->tcAxis, w->tcAxis->tabText(c.axis)));
        ASSERT_EQ(w->Current_Axis(), c.axis);
        EXPECT_EQ(row_texts(w->sgCAMtable, 2), c.row) << c.axis;
        EXPECT_EQ(w->edP584->text(), c.p584) << c.axis;
        EXPECT_EQ(dev->Get_ECAM_DS()->nCreateType[c.axis], 0);
    }
}

// The developer's segment builder (Ctrl+D shows its tab): line segments from the start
// position into the point table; a curve row, a bad field or too many points is refused
// with a message and leaves the table as it was.
TEST_F(EcamWindow, SegmentBuilderBuildsLinesAndRefusesCurves)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    go_to_way(w, 5);
    const int tab = w->pcPoly3Rlt->indexOf(w->tsPolyProp);
    EXPECT_FALSE(w->pcPoly3Rlt->isTabVisible(tab));
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::ControlModifier));
    ASSERT_TRUE(as_user::can_use(w->pcPoly3Rlt->tabBar()));
    ASSERT_TRUE(w->pcPoly3Rlt->isTabVisible(tab));

    // The segments typed into their cells, each cell that differs from what it shows.
    auto set_rows = [w](const std::vector<std::vector<const char*>>& rows) {
        for (int r = 1; r < w->sgPolyProp->rowCount(); ++r)
            for (int c = 1; c <= 4; ++c) {
                const char* t = size_t(r - 1) < rows.size() ? rows[size_t(r - 1)][size_t(c - 1)] : "";
                if (cell(w->sgPolyProp, c, r) != t) edit_cell(w->sgPolyProp, r, c, t);
            }
    };
    // P5-19 chosen on the parameter step, then back to the segments.
    press(w->bbNext);
    pick(w->cbP519, "0.01");
    ASSERT_EQ(w->edP519->text(), "0.01");
    press(w->bbPrev);
    show_tab(w->pcPoly3Rlt, w->tsPolyProp);
    type(w->edInitPos, "1000");
    set_rows({{"up", "4000", "3", "1"}, {"down", "1000", "3", "1"}, {"", "9", "9", "2"}});
    press(w->BitBtn7);
    ASSERT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(w->edAreaNo->text(), "6");
    EXPECT_EQ(w->edP519->text(), "1.000");
    EXPECT_EQ(row_texts(w->sgCAMtable, 2),
              (std::vector<std::string>{"1000", "2000", "3000", "4000", "3000", "2000", "1000"}));
    EXPECT_EQ(row_texts(w->sgCAMtable, 1), (std::vector<std::string>{"0", "60", "120", "180", "240", "300", "360"}));
    EXPECT_EQ(row_texts(w->sgCAMtable, 0), numbers(0, 6));
    // The built table draws.
    press(w->bbDraw);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(dev->Get_ECAM_DS()->Tables[0].pPos[3], 4000);

    const std::vector<std::string> kept = row_texts(w->sgCAMtable, 2);
    struct Case {
        std::vector<std::vector<const char*>> rows;
        const char* init;
        const char* shown;
    };
    const Case refused[] = {
        {{{"a", "5000", "5", "1"}, {"b", "0", "5", "2"}}, "0", "Segment 2: type 2 (curve) cannot be built here"},
        {{{"a", "5000", "5", "3"}}, "0", "Segment 1: type 3 (curve) cannot be built here"},
        {{{"a", "5000", "5", "4"}}, "0", "Segment 1: Type Input error"},
        {{{"a", "5x", "5", "1"}}, "0", "Segment 1: Target Input error"},
        {{{"a", "5000", "0", "1"}}, "0", "Segment 1: Points Input error"},
        {{{"a", "5000", "5", "1"}}, "abc", "Init Pos: Input error"},
        {{{"a", "5000", "400", "1"}, {"b", "0", "400", "1"}}, "0", "Area size out of range! Must in 5~720."},
    };
    for (const Case& c : refused) {
        rec.messages.clear();
        type(w->edInitPos, c.init);
        set_rows(c.rows);
        press(w->BitBtn7);
        ASSERT_EQ(rec.messages.size(), 1u) << c.shown;
        EXPECT_NE(rec.messages[0].find(c.shown), std::string::npos) << rec.messages[0];
        EXPECT_EQ(row_texts(w->sgCAMtable, 2), kept) << c.shown;
    }
}

// The smaller parts of the wizard as the user meets them: the step-1 figure of the chosen
// way, the step-3 remark and its width, the matching list's width and hint, and the cubic
// grid's hint panel over the direction columns.
TEST_F(EcamWindow, WizardFiguresRemarkListWidthAndGridHint)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    for (QWidget* f : {(QWidget*)w->imgSpdFig, (QWidget*)w->imgCutterFig, (QWidget*)w->imgCubic, (QWidget*)w->imgCutPtr})
        EXPECT_FALSE(f->isVisible());
    struct Way {
        int way;
        QLabel* figure;
        bool remark;
    };
    const Way ways[] = {{0, nullptr, false}, {1, w->imgSpdFig, true},  {2, w->imgCutterFig, true}, {3, w->imgCutterFig, true},
                        {4, w->imgCutterFig, true}, {5, w->imgCubic, false}, {6, w->imgCutPtr, true},   {7, w->imgCubic, false}};
    for (const Way& c : ways) {
        choose_way(w, c.way);
        for (QLabel* f : {w->imgSpdFig, w->imgCutterFig, w->imgCubic, w->imgCutPtr})
            EXPECT_EQ(f->isVisible(), f == c.figure) << c.way << " " << f->objectName().toStdString();
        press(w->bbNext);
        press(w->bbNext);
        ASSERT_EQ(w->pcSetting->currentWidget(), w->tsStep2);
        EXPECT_EQ(w->stMark->isVisible(), c.remark) << c.way;
    }
    // The remark keeps 18 pixels inside its panel as the window changes size.
    // (The window's frame in the main window's area is resized, and put back after.)
    QWidget* frame = w->parentWidget();
    const QRect kept = frame->geometry();
    for (int width : {1036, 1300}) {
        frame->resize(width + frame->width() - w->width(), frame->height());
        QCoreApplication::processEvents();
        EXPECT_EQ(w->stMark->width(), w->Panel8->width() - 18) << width;
    }
    frame->setGeometry(kept);
    QCoreApplication::processEvents();

    // The matching list: wide while open, the panel's width less 15 after, its text as hint.
    go_to_way(w, 1);
    QCoreApplication::processEvents();
    ASSERT_LT(w->cbAutoMatchWay->width(), 400);
    w->cbAutoMatchWay->showPopup();
    EXPECT_EQ(w->cbAutoMatchWay->width(), 400);
    w->cbAutoMatchWay->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->cbAutoMatchWay->width(), w->cbProfile1->width() - 15);
    pick(w->cbAutoMatchWay, w->cbAutoMatchWay->itemText(2));
    {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), w->cbAutoMatchWay->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(w->cbAutoMatchWay, &enter);
    }
    EXPECT_EQ(w->cbAutoMatchWay->toolTip(), "Auto Match Lead");

    // The cubic grid: the hint follows the mouse right of the type column and hides left
    // of it and when the mouse leaves the grid.
    go_to_way(w, 5);
    show_tab(w->pcPoly3Rlt, w->tsCubic_SGA);
    QCoreApplication::processEvents();
    QWidget* vp = w->sgM->viewport();
    auto move = [vp](int x, int y) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), vp->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &e);
    };
    int edge = 0;
    for (int c = 0; c <= 3; ++c) edge += w->sgM->columnWidth(c) + 1;
    move(edge + 5, 12);
    ASSERT_TRUE(w->paHint->isVisible());
    EXPECT_EQ(w->paHint->pos(), vp->mapTo(w->paHint->parentWidget(), QPoint(edge + 25, 42)));
    move(edge - 5, 12);
    EXPECT_FALSE(w->paHint->isVisible());
    move(edge + 5, 12);
    ASSERT_TRUE(w->paHint->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(vp, &leave);
    EXPECT_FALSE(w->paHint->isVisible());
}

TEST_F(EcamWindow, RedrawsAfterOtherAreasAndDetailMatchAFirstDraw)
{
    // The same window drawn through tables of other sizes and details shows each one as a
    // window that draws it first: nothing of an earlier table stays in either view.
    struct Case {
        int areas, detail;
        bool sections;
        int amplitude, step;  // of the positions; a small span gives fewer grid lines
    } cases[] = {{10, 20, false, 4000, 300}, {12, 20, true, 4000, 300}, {12, 7, false, 4000, 300},
                 {10, 20, false, 4000, 300}, {10, 20, false, 3, 0}, {9, 33, true, 4000, 300}};
    auto draw = [&](TECAM_F* w, const Case& c) {
        type(w->edAreaNo, QString::number(c.areas));
        press(w->bbCreatTable);
        std::vector<std::string> pos;
        for (int i = 0; i <= c.areas; ++i) pos.push_back(std::to_string(int(c.amplitude * std::sin(i * 0.7)) + c.step * i));
        w->Set_Position_Texts(pos);
        w->cbSecLine->setChecked(c.sections);   // on a page the wizard never shows a person
        w->ed_nDetailY_No->setText(QString::number(c.detail));   // on the chart's hidden Setting tab
        // The grid's division follows the span of the table drawn before, so the second
        // Draw is the one compared.
        press(w->bbDraw);
        press(w->bbDraw);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        rec.messages.clear();
        return std::pair{w->Chart_Image().copy(), w->Circuit_Image().copy()};
    };
    std::vector<std::pair<QImage, QImage>> first;
    for (const Case& c : cases) {
        TECAM_F* w = manual_table(5);
        ASSERT_NE(w, nullptr);
        first.push_back(draw(w, c));
        delete w;
    }
    TECAM_F* w = manual_table(5);
    ASSERT_NE(w, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto [chart, circuit] = draw(w, cases[i]);
        EXPECT_EQ(chart, first[i].first) << i;
        EXPECT_EQ(circuit, first[i].second) << i;
        // The first dotted grid line lies where this table's division puts it.
        const int gy = w->nTop + 220 / w->nGridDiv;
        int grey = 0;
        for (int x = w->nLeft + 1; x < w->nRight; ++x)
            grey += (x - w->nLeft) % 39 != 0 && chart.pixelColor(x, gy) == QColor(128, 128, 128);
        EXPECT_GT(grey, 100) << i;
    }
    EXPECT_NE(first[0].second, first[1].second);
    EXPECT_NE(first[3].first, first[4].first);
}
