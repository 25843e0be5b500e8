// The parameter grid frame's writes to every axis of an all-axes page, on a Kip drive over
// loopback Modbus/TCP whose drive-module axes are stations 1, 2 and 5: " W" writes each
// axis column's own value, "All same->" the edit box's text, each to the station its
// column's header names; every axis' text is checked first, so one refused value writes
// nothing, and what the drive refuses afterwards is reported for its axis.
#include "Grid_Kip_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "app/TDlg_Msg_Detail_F.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_grid_edit_axes {

namespace {

using namespace grid_kip;

class GridEditAxes : public Grid_Kip_Fixture {
protected:
    void SetUp() override
    {
        Grid_Kip_Fixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(frame->Setup_Grid_1GAA(&host, dev, ds.get(), 1));
        ASSERT_EQ(Col_Of(5), para_grid::kFirstAxisCol + 2);
    }
    void Put(int station, int index, const char* text)
    {
        frame->strgPara->Set_Cells(Col_Of(station), Row_Of(index), QString::fromLatin1(text));
    }
    std::vector<Para_Request> Writes()
    {
        std::vector<Para_Request> out;
        for (const Para_Request& r : Para_Requests())
            if (r.write) out.push_back(r);
        return out;
    }
    // "All same->" on the row of P1.index with the edit box holding `text`.
    void Write_All_Same(int index, const char* text)
    {
        // The person clicks the row's first value cell, types into the edit box over it and
        // clicks "All same->".
        ASSERT_TRUE(as_user::click_entry(frame->strgPara, frame->strgPara->model()->index(Row_Of(index), Col_Of(1))));
        ASSERT_TRUE(as_user::wait_until([&] { return frame->InputEd->isVisible(); }));
        ASSERT_TRUE(as_user::type_into(frame->InputEd, QString::fromLatin1(text)));
        ASSERT_TRUE(as_user::click(frame->btnWriteAllAx));
    }
    // The shared message window's texts, answered with OK.
    void Expect_Detail_Box(QString& main, QString& detail)
    {
        prompt.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
            auto& w = static_cast<TDlg_Msg_Detail_F&>(d);
            main = w.stMsgMain->text();
            detail = w.stMsgDetail->text();
            testsupport::click(w.btnOK);
        });
    }
};

TEST_F(GridEditAxes, EachAxisGetsItsOwnColumnsValue)
{
    Put(1, 3, "11");
    Put(2, 3, "[22]*");   // a modified value as the page shows it
    Put(5, 3, " 55 ");
    EXPECT_TRUE(frame->Write_Para_Each_Axis(1, 3));
    EXPECT_EQ(Writes(), (std::vector<Para_Request>{{1, true, 1, 3}, {2, true, 1, 3}, {5, true, 1, 3}}));
    EXPECT_EQ(Drive(1, 1, 3), 11);
    EXPECT_EQ(Drive(2, 1, 3), 22);
    EXPECT_EQ(Drive(5, 1, 3), 55);
    EXPECT_EQ(Cell(Col_Of(2), Row_Of(3)), "22");
    EXPECT_FALSE(Item(5, 1, 3)->Is_Modified());
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
}

TEST_F(GridEditAxes, EachAxisOneRefusedValueWritesNothingAndNamesTheAxis)
{
    // Station 2 takes no more than 50 here; station 5's text is no number.
    Set_Record(*Item(2, 1, 3), {1, 3, U16, 0, 0, 50, 0});
    Put(1, 3, "11");
    Put(2, 3, "60");
    Put(5, 3, "x");
    EXPECT_FALSE(frame->Write_Para_Each_Axis(1, 3));
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(Item(1, 1, 3)->Get_Value(), 0);
    EXPECT_FALSE(Item(1, 1, 3)->Is_Modified());
    ASSERT_EQ(rec.messages.size(), 1u);
    const std::string& box = rec.messages[0];
    EXPECT_EQ(box.find("Failed to write the parameters for each axis!"), 0u) << box;
    EXPECT_EQ(box.find("AX[1]"), std::string::npos) << box;
    EXPECT_NE(box.find("AX[2] P1.003: writing value failed!"), std::string::npos) << box;
    EXPECT_NE(box.find("Max Value is"), std::string::npos) << box;
    EXPECT_NE(box.find("AX[5] P1.003: writing value failed!"), std::string::npos) << box;
    // The cells keep what was typed.
    EXPECT_EQ(Cell(Col_Of(1), Row_Of(3)), "11");
}

TEST_F(GridEditAxes, EachAxisDriveRefusalIsReportedForItsAxis)
{
    Refuse(5, 1, 3, sim::Sim_Missing::Write);
    Put(1, 3, "11");
    Put(2, 3, "22");
    Put(5, 3, "55");
    EXPECT_FALSE(frame->Write_Para_Each_Axis(1, 3));
    EXPECT_EQ(Drive(1, 1, 3), 11);
    EXPECT_EQ(Drive(2, 1, 3), 22);
    EXPECT_EQ(Drive(5, 1, 3), 0);
    // Station 5 keeps the value, marked to be written.
    EXPECT_EQ(Cell(Col_Of(5), Row_Of(3)), "[55]*");
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].find("AX[5] P1.003: writing value failed!"), std::string::npos) << rec.messages[0];
    EXPECT_EQ(rec.messages[0].find("AX[1]"), std::string::npos);
}

TEST_F(GridEditAxes, AllSameWritesTheEditBoxToEveryStation)
{
    frame->edAllAx->setText("999");   // never read
    Write_All_Same(4, "77");
    EXPECT_EQ(Writes(), (std::vector<Para_Request>{{1, true, 1, 4}, {2, true, 1, 4}, {5, true, 1, 4}}));
    for (int st : kAxes) EXPECT_EQ(Drive(st, 1, 4), 77) << st;
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
}

TEST_F(GridEditAxes, AllSameOneRefusedAxisWritesNothing)
{
    Set_Record(*Item(5, 1, 4), {1, 4, U16, 0, 0, 50, 0});
    QString main, detail;
    Expect_Detail_Box(main, detail);
    Write_All_Same(4, "77");
    EXPECT_TRUE(prompt.all_answered());
    EXPECT_TRUE(Writes().empty());
    for (int st : kAxes) EXPECT_EQ(Item(st, 1, 4)->Get_Value(), 0) << st;
    EXPECT_EQ(main.toStdString(), "Write the same value to all axex failed!");
    EXPECT_NE(detail.toStdString().find("Axis[5]: failed to write value! :"), std::string::npos) << detail.toStdString();
    EXPECT_EQ(detail.toStdString().find("Axis[1]"), std::string::npos) << detail.toStdString();
}

TEST_F(GridEditAxes, AllSameDriveRefusalIsReportedForItsAxis)
{
    Refuse(2, 1, 4, sim::Sim_Missing::Write);
    QString main, detail;
    Expect_Detail_Box(main, detail);
    Write_All_Same(4, "77");
    EXPECT_EQ(Drive(1, 1, 4), 77);
    EXPECT_EQ(Drive(2, 1, 4), 0);
    EXPECT_EQ(Drive(5, 1, 4), 77);
    EXPECT_NE(detail.toStdString().find("Axis[2]: failed to write value! :"), std::string::npos) << detail.toStdString();
    EXPECT_EQ(detail.toStdString().find("Axis[5]"), std::string::npos) << detail.toStdString();
}

// The user's way: the " W" cell of a row clicked, then a value cell selected and
// "All same->" pressed; the row shows what the drive holds afterwards.
TEST_F(GridEditAxes, ClickedWriteCellAndAllSameButtonEndWithTheRowFromTheDrive)
{
    Put(1, 3, "11");
    Put(2, 3, "22");
    Put(5, 3, "55");
    const QPoint w_cell = frame->strgPara->CellRect(2, Row_Of(3)).center();
    QTest::mouseClick(frame->strgPara->viewport(), Qt::LeftButton, {}, w_cell);
    EXPECT_EQ(Drive(2, 1, 3), 22);
    EXPECT_EQ(Drive(5, 1, 3), 55);
    EXPECT_EQ(host.notices, (std::vector<Recording_Host::Notice>{{-1, 1, 3}}));

    // Station 2 refuses the write: its cell shows the drive's value read back.
    Refuse(2, 1, 4, sim::Sim_Missing::Write);
    Set_Drive(2, 1, 4, 9);
    host.notices.clear();
    frame->strgPara->Select_Cell(Col_Of(5), Row_Of(4));
    ASSERT_TRUE(frame->palAllEdit->isVisible());
    as_user::type_into(frame->InputEd, "77");
    QString main, detail;
    Expect_Detail_Box(main, detail);
    testsupport::click(frame->btnWriteAllAx);
    EXPECT_TRUE(prompt.all_answered());
    EXPECT_EQ(Cell(Col_Of(1), Row_Of(4)), "77");
    EXPECT_EQ(Cell(Col_Of(2), Row_Of(4)), "9");
    EXPECT_EQ(Cell(Col_Of(5), Row_Of(4)), "77");
    EXPECT_NE(detail.toStdString().find("Axis[2]: failed to write value! :"), std::string::npos) << detail.toStdString();
    EXPECT_EQ(host.notices, (std::vector<Recording_Host::Notice>{{-1, 1, 4}}));
}

} // namespace

} // namespace test_param_grid_edit_axes
