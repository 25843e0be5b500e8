// The parameter grid frame on a modular drive of the Kip family over loopback Modbus/TCP
// whose drive-module axes are stations 1, 2 and 5: the all-axes page heads a column for
// each drive-module unit with that unit's station, and every read from the drive or the
// data set puts a station's value into the column whose header names it; a one-axis page
// of station 5 reads station 5 only.
#include "Grid_Kip_Fixture.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_grid_kip {

using namespace grid_kip;

namespace {

class GridKip : public Grid_Kip_Fixture {
protected:
    // A distinct value of each station's parameter in the drive.
    static int32_t Drive_Value(int station, int group, int index) { return station * 1000 + group * 100 + index; }
    void Fill_Drive(int group)
    {
        for (int st : kAxes)
            for (int i = 0; i < Group_Size; ++i) Set_Drive(st, group, i, Drive_Value(st, group, i));
        // The power and control modules hold values no axis column may show.
        for (int st : {int(kPM), int(kCM)})
            for (int i = 0; i < Group_Size; ++i) Set_Drive(st, group, i, 9999);
    }
    // The stations the parameter requests since the log was cleared addressed, each once.
    std::vector<int> Stations_Asked()
    {
        std::vector<int> out;
        for (const Para_Request& r : Para_Requests())
            if (std::find(out.begin(), out.end(), r.station) == out.end()) out.push_back(r.station);
        return out;
    }
};

TEST_F(GridKip, AllAxesPageHeadsTheDriveModuleUnitsByTheirStations)
{
    for (int st : kAxes) Set_DS(st, 1, 3, st * 11, st == 5);
    Set_DS(kPM, 1, 3, 77);
    Set_DS(kCM, 1, 3, 88);
    ASSERT_TRUE(frame->Setup_Grid_1GAA(nullptr, dev, ds.get(), 1));
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();

    // One column per drive-module unit, in the set's order, the power and control
    // modules left out.
    EXPECT_EQ(frame->nColValue, para_grid::kFirstAxisCol);
    EXPECT_EQ(frame->nColValueLast, para_grid::kFirstAxisCol + 2);
    EXPECT_EQ(Cell(4, 0), "Axis[1]");
    EXPECT_EQ(Cell(5, 0), "Axis[2]");
    EXPECT_EQ(Cell(6, 0), "Axis[5]");
    for (int c = 4; c <= 6; ++c) EXPECT_EQ(frame->Get_AxisStation_By_Col(c), kAxes[size_t(c - 4)]) << c;
    EXPECT_EQ(frame->Get_AxisStation_By_Col(3), -1);
    EXPECT_EQ(frame->strgPara->RowCount(), Group_Size + 1);

    EXPECT_EQ(Cell(Col_Of(1), Row_Of(3)), "11");
    EXPECT_EQ(Cell(Col_Of(2), Row_Of(3)), "22");
    EXPECT_EQ(Cell(Col_Of(5), Row_Of(3)), "[55]*");
}

TEST_F(GridKip, ReadEachAxisPutsEachStationsValuesUnderItsHeader)
{
    Fill_Drive(1);
    ASSERT_TRUE(frame->Setup_Grid_1GAA(nullptr, dev, ds.get(), 1));
    Clear_Drive_Log();

    EXPECT_TRUE(frame->Read_Paras_Each_Axis(1, 2, 3));
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
    // Only the axes are asked, each in one request.
    EXPECT_EQ(Stations_Asked(), kAxes);
    EXPECT_EQ(Para_Requests().size(), kAxes.size());
    for (int st : kAxes) {
        SCOPED_TRACE(st);
        for (int i = 0; i < Group_Size; ++i) {
            const bool read = i >= 2 && i < 5;
            EXPECT_EQ(Cell(Col_Of(st), Row_Of(i)), read ? std::to_string(Drive_Value(st, 1, i)) : "0") << i;
            EXPECT_EQ(Item(st, 1, i)->Get_Value_Raw(), read ? Drive_Value(st, 1, i) : 0) << i;
        }
    }
    // The modules that are no axis keep their values.
    EXPECT_EQ(Item(kPM, 1, 2)->Get_Value_Raw(), 0);
    EXPECT_EQ(Item(kCM, 1, 2)->Get_Value_Raw(), 0);
}

TEST_F(GridKip, GroupReadFromTheDriveFillsEveryAxisColumn)
{
    Fill_Drive(1);
    ASSERT_TRUE(frame->Setup_Grid_1GAA(nullptr, dev, ds.get(), 1));
    Clear_Drive_Log();

    EXPECT_TRUE(frame->Flash_All_Par_From_Drive_By_Group_1GAA());
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
    EXPECT_EQ(Stations_Asked(), kAxes);
    for (int st : kAxes)
        for (int i = 0; i < Group_Size; ++i)
            EXPECT_EQ(Cell(Col_Of(st), Row_Of(i)), std::to_string(Drive_Value(st, 1, i))) << st << " " << i;

    // Off-line nothing is asked and the page says so.
    dev->FreeComm();
    Clear_Drive_Log();
    EXPECT_FALSE(frame->Flash_All_Par_From_Drive_By_Group_1GAA());
    EXPECT_TRUE(Para_Requests().empty());
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(Last_Message().find("It's off-line!"), std::string::npos) << Last_Message();
}

TEST_F(GridKip, ARefusedReadIsReportedAndTheOtherAxesAreFilled)
{
    for (int refused : kAxes) {
        SCOPED_TRACE(refused);
        rec.messages.clear();
        Clear_Refusals();
        Fill_Drive(1);
        for (int st : kAxes)
            for (int i = 0; i < Group_Size; ++i) Set_DS(st, 1, i, 7);
        Refuse(refused, 1, 4, sim::Sim_Missing::Read);
        ASSERT_TRUE(frame->Setup_Grid_1GAA(nullptr, dev, ds.get(), 1));

        EXPECT_FALSE(frame->Read_Paras_Each_Axis(1, 3, 3));
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(Last_Message().rfind("Failed to read the parameters for each axis!", 0), 0u) << Last_Message();
        for (int st : kAxes)
            for (int i = 3; i < 6; ++i)
                EXPECT_EQ(Cell(Col_Of(st), Row_Of(i)), st == refused ? "7" : std::to_string(Drive_Value(st, 1, i)))
                    << st << " " << i;
    }
}

TEST_F(GridKip, NoticeFromTheDataSetReachesTheColumnsTheHeadersName)
{
    ASSERT_TRUE(frame->Setup_Grid_1GAA(nullptr, dev, ds.get(), 0));
    // The station of the notice, then the stations whose columns it refreshes.
    struct Case {
        int station;
        std::vector<int> refreshed;
    };
    const Case cases[] = {{-1, {1, 2, 5}}, {5, {5}}, {2, {2}}, {int(kPM), {}}, {int(kCM), {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        // Every column shows the set's old value, then every unit changes.
        for (int st : {1, 2, 5, int(kPM), int(kCM)}) Set_DS(st, 0, 6, st);
        ASSERT_TRUE(frame->Flash_Para_From_DS(-1, 0, 6));
        for (int st : {1, 2, 5, int(kPM), int(kCM)}) Set_DS(st, 0, 6, st * 10, st == 5);

        EXPECT_TRUE(frame->Flash_Para_From_DS(c.station, 0, 6));
        for (int st : kAxes) {
            const bool refreshed = std::find(c.refreshed.begin(), c.refreshed.end(), st) != c.refreshed.end();
            const std::string now = st == 5 ? "[50]*" : std::to_string(st * 10);
            EXPECT_EQ(Cell(Col_Of(st), Row_Of(6)), refreshed ? now : std::to_string(st)) << st;
        }
        // The neighbouring rows are left alone.
        for (int st : kAxes) EXPECT_EQ(Cell(Col_Of(st), Row_Of(5)), "0") << st;
    }
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
}

TEST_F(GridKip, OneAxisPageOfStationFiveReadsThatStationOnly)
{
    Fill_Drive(1);
    ASSERT_TRUE(frame->Setup_Grid_1G1A(nullptr, dev, ds.get(), Lid_Of(5), 1));
    EXPECT_EQ(frame->nSelUAx, 5);
    Clear_Drive_Log();

    EXPECT_TRUE(frame->Flash_All_Par_From_Drive_By_Group_1G1A());
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
    // Blocks of five: 5, 5 and 2.
    const std::vector<Para_Request> expect = {{5, false, 1, 0}, {5, false, 1, 5}, {5, false, 1, 10}};
    EXPECT_EQ(Para_Requests(), expect);
    for (int i = 0; i < Group_Size; ++i) {
        EXPECT_EQ(Cell(frame->nColValue, Row_Of(i)), std::to_string(Drive_Value(5, 1, i))) << i;
        EXPECT_EQ(Item(5, 1, i)->Get_Value_Raw(), Drive_Value(5, 1, i)) << i;
        EXPECT_EQ(Item(1, 1, i)->Get_Value_Raw(), 0) << i;
    }

    // A notice of station 5 reaches it, one of station 1 does not.
    Set_DS(5, 1, 2, 555, true);
    Set_DS(1, 1, 2, 111, true);
    EXPECT_TRUE(frame->Flash_Para_From_DS(1, 1, 2));
    EXPECT_EQ(Cell(frame->nColValue, Row_Of(2)), std::to_string(Drive_Value(5, 1, 2)));
    EXPECT_TRUE(frame->Flash_Para_From_DS(5, 1, 2));
    EXPECT_EQ(Cell(frame->nColValue, Row_Of(2)), "555");
    EXPECT_EQ(Cell(frame->nColMark, Row_Of(2)), "*");
}

} // namespace

} // namespace test_param_grid_kip
