// The device status frame on an offscreen display against the simulated drive on a
// pseudo-terminal: the layout for a single drive with 10 DI and 6 DO, the texts and drawn
// colours of the axis row for the drive's alarm, servo, STO and motor states, the lamps
// of the DI and DO words (read back from the drawn grid), the off-line and unbound forms,
// and the cells the user toggles.
#include "Communication/BASE_COMM.h"
#include "device/Device.h"
#include "main/TDevice_Status_Frame_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/ui/Status_Frame_Test_Util.h"
#include "tests/ui/Status_Grid_Reading.h"

#include <QApplication>
#include <QLabel>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_status_frame {

using namespace status_frame_test;

namespace {

constexpr int kPort = 973;

class StatusFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.model().hook = &cmds;
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        make_single_drive(dev);
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.Get_Comm()->ComInf.nPort = kPort;
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kPort, 5, 6));
        frame.resize(300, 200);
        frame.show();
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    // The drive's state of station 1: alarm code, P0.046, STO function and state, motor
    // encoder type (the monitor items the device selects through P0.045).
    void set_state(int32_t alarm, int32_t p0_046, int32_t sto_function, int32_t sto_state, int32_t encoder)
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, 0, 1, alarm);
        drive.model().set_param(1, 0, 46, p0_046);
        cmds.station_monitor[1][-226] = sto_function;
        cmds.station_monitor[1][-181] = sto_state;
        cmds.station_monitor[1][-164] = encoder;
    }
    void set_dio(int32_t di, int32_t dout)
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, 4, 7, di);
        drive.model().set_param(1, 4, 9, dout);
    }

    Temp_Folders folders;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    Device dev;
    TDevice_Status_Frame_F frame{nullptr};
};

} // namespace

TEST_F(StatusFrame, SingleDriveGetsOneAxisRowWithoutAxisColumnAndTheLampsOf10DiAnd6Do)
{
    frame.Set_Device(&dev);
    const int L = TDevice_Status_Frame_F::Grid_Line_Width;
    QTableWidget* s = frame.strgStatus;
    ASSERT_EQ(s->rowCount(), 2);
    ASSERT_EQ(s->columnCount(), 7);
    EXPECT_EQ(frame.AxisList, std::vector<int32_t>{0});
    EXPECT_EQ(frame.stDevCap->text().toStdString(), dev.Get_Dev_Title_Text());
    const std::vector<std::string> header{"AXIS", "", "ALARM", "SERVO", "Motor", "", "STO"};
    const std::vector<std::string> row1{"AX000", "V", "---", "---", "---", "---", "---"};
    // The layout's widths, a column wider only where its widest text asks for more; the
    // hidden axis column stays hidden.
    const std::vector<int> widths{1, 20, 45, 45, 45, 15, 35};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(cell(s, c, 0), header[size_t(c)]) << c;
        EXPECT_EQ(cell(s, c, 1), row1[size_t(c)]) << c;
        const int need = c == 0 ? 1 : std::max({widths[size_t(c)], text_need(s, c, 0), text_need(s, c, 1)});
        EXPECT_EQ(cell_rect(s, c, 1).width(), need) << c;
    }
    EXPECT_EQ(cell_rect(s, 2, 1).height(), 20);
    EXPECT_EQ(s->height(), 2 * (L + 20) + 5);

    QTableWidget* d = frame.strgDIO;
    EXPECT_EQ(frame.nDI_Count, 10);
    EXPECT_EQ(frame.nDO_Count, 6);
    EXPECT_EQ(frame.nDI_Rows, 2);
    EXPECT_EQ(frame.nDO_Rows, 1);
    ASSERT_EQ(d->rowCount(), 5);
    ASSERT_EQ(d->columnCount(), 8);
    EXPECT_EQ(d->height(), 3 * (L + 18) + 2 * L + 11);
    // Row, the texts of columns 0 to 7.
    const std::vector<std::vector<std::string>> dio{
        {"", "", "", "", "", "", "", ""},
        {"DI", "01", "02", "03", "04", "05", "06", "07"},
        {"", "08", "09", "10", "", "", "", ""},
        {"", "", "", "", "", "", "", ""},
        {"DO", "01", "02", "03", "04", "05", "06", ""},
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(cell(d, c, r), dio[size_t(r)][size_t(c)]) << r << "," << c;
    const std::vector<int> heights{3, 18, 18, 3, 18};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(cell_rect(d, 1, r).height(), heights[size_t(r)]) << r;
    EXPECT_EQ(cell_rect(d, 0, 1).width(), 25);
    EXPECT_EQ(cell_rect(d, 1, 1).width(), 20);
    EXPECT_EQ(frame.height(), 19 + s->height() + d->height());
}

TEST_F(StatusFrame, AxisRowShowsAndColoursTheDrivesState)
{
    frame.Set_Device(&dev);
    struct Case {
        const char* name;
        int32_t alarm, p0_046, sto_function, sto_state, encoder;
        std::vector<std::string> texts;   // columns 2 to 6
        QRgb alarm_fill, servo_fill, sto_fill;
    };
    const Case cases[] = {
        {"alarm E1, servo on, STO held, motor", 0xE1, 0x2, 3, 0x30, 1,
         {"AL0E1", "ON", "[0]Rotary Motor", "V", "1"}, Red, Green, Green},
        {"no alarm, servo off, other STO state, no motor", 0, 0x1, 3, 0x10, 0,
         {"AL000", "OFF", "[0]Rotary Motor", "X", "2"}, White, Red, Red},
        {"STO function off, encoder unknown", 0x2A, 0x2, 0, 0, -1,
         {"AL02A", "ON", "[0]Rotary Motor", "---", "0"}, Red, Green, Gray},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_state(c.alarm, c.p0_046, c.sto_function, c.sto_state, c.encoder);
        frame.Refresh_Status_Grid();
        for (int col = 2; col <= 6; ++col) EXPECT_EQ(cell(frame.strgStatus, col, 1), c.texts[size_t(col - 2)]) << col;
        const QImage img = shot(frame.strgStatus);
        EXPECT_EQ(fill_of(img, cell_rect(frame.strgStatus, 2, 1)), c.alarm_fill);
        EXPECT_EQ(fill_of(img, cell_rect(frame.strgStatus, 3, 1)), c.servo_fill);
        EXPECT_EQ(fill_of(img, cell_rect(frame.strgStatus, 6, 1)), c.sto_fill);
    }
    // The check square: a gray outline two pixels inside the cell's edges (the right and
    // bottom edges lie one pixel past the last column and row of the cell), white outside.
    const QImage img = shot(frame.strgStatus);
    const QRect chk = cell_rect(frame.strgStatus, 1, 1);
    EXPECT_EQ(img.pixel(chk.left() + 2, chk.top() + 10) & 0xFFFFFF, Gray);
    EXPECT_EQ(img.pixel(chk.right() - 1, chk.top() + 10) & 0xFFFFFF, Gray);
    EXPECT_EQ(img.pixel(chk.left() + 10, chk.bottom() - 1) & 0xFFFFFF, Gray);
    EXPECT_EQ(img.pixel(chk.left() + 1, chk.top() + 10) & 0xFFFFFF, White);
}

TEST_F(StatusFrame, LampsShowTheDiAndDoWordsBitByBit)
{
    frame.Set_Device(&dev);
    set_dio(5, 0x21);
    ASSERT_TRUE(frame.Refresh_DIO_Grid());
    EXPECT_EQ(frame.nDI_Word, 5);
    EXPECT_EQ(frame.nDO_Word, 0x21);
    EXPECT_EQ(frame.Panel1->text().left(22).toStdString(), "DIO(H0005, H0021) inc=");
    QTableWidget* d = frame.strgDIO;
    const QImage img = shot(d);
    struct Lamp {
        const char* name;
        int col, row;
        QRgb colour;
    };
    const Lamp lamps[] = {
        {"DI01", 1, 1, Green}, {"DI02", 2, 1, Silver}, {"DI03", 3, 1, Green}, {"DI07", 7, 1, Silver},
        {"DI08", 1, 2, Silver}, {"DI10", 3, 2, Silver}, {"DO01", 1, 4, Green}, {"DO02", 2, 4, Silver},
        {"DO06", 6, 4, Green},
    };
    for (const Lamp& l : lamps) EXPECT_EQ(led_of(img, cell_rect(d, l.col, l.row)), l.colour) << l.name;
    // The separators are gray bands.
    EXPECT_EQ(fill_of(img, cell_rect(d, 3, 0)), Gray);
    EXPECT_EQ(fill_of(img, cell_rect(d, 3, 3)), Gray);

    // A new word redraws the lamps though the cell texts stay the same.
    set_dio(2, 0);
    ASSERT_TRUE(frame.Refresh_DIO_Grid());
    const QImage img2 = shot(d);
    EXPECT_EQ(led_of(img2, cell_rect(d, 1, 1)), Silver);
    EXPECT_EQ(led_of(img2, cell_rect(d, 2, 1)), Green);
    EXPECT_EQ(led_of(img2, cell_rect(d, 6, 4)), Silver);
    // The DI and DO words are read from P4.007 and P4.009 of axis 0.
    drive.clear_log();
    ASSERT_TRUE(frame.Refresh_DIO_Grid());
    std::vector<std::vector<uint8_t>> reads;
    for (const auto& r : drive.requests()) reads.push_back(r.pdu);
    EXPECT_EQ(reads, (std::vector<std::vector<uint8_t>>{{1, 3, 0x04, 0x0E, 0, 2}, {1, 3, 0x04, 0x12, 0, 2}}));
}

TEST_F(StatusFrame, ItemsBeyondTheThirtyFirstAreDrawnUnknown)
{
    dev.DI_Para_List.assign(33, ST_PARA_ID{});
    frame.Set_Device(&dev);
    ASSERT_EQ(frame.nDI_Rows, 5);
    set_dio(0x7FFFFFFF, 0);
    ASSERT_TRUE(frame.Refresh_DIO_Grid());
    QTableWidget* d = frame.strgDIO;
    const QImage img = shot(d);
    // Item n sits at column (n - 1) mod 7 + 1 of row (n - 1) div 7 + 1.
    const auto at = [&](int n) { return cell_rect(d, (n - 1) % 7 + 1, (n - 1) / 7 + 1); };
    EXPECT_EQ(cell(d, 3, 5), "31");
    EXPECT_EQ(led_of(img, at(31)), Green);
    EXPECT_EQ(led_of(img, at(32)), Gray);
    EXPECT_EQ(led_of(img, at(33)), Gray);
}

TEST_F(StatusFrame, OffLineAndUnboundFramesShowTheUnknownForms)
{
    frame.Set_Device(&dev);
    set_state(0xE1, 2, 3, 0x30, 1);
    set_dio(5, 1);
    frame.Refresh_Status_Grid();
    ASSERT_TRUE(frame.Refresh_DIO_Grid());
    ASSERT_EQ(cell(frame.strgStatus, 2, 1), "AL0E1");

    dev.Get_Comm()->CloseCom();
    drive.clear_log();
    frame.Refresh_Status_Grid();
    ASSERT_TRUE(frame.Refresh_DIO_Grid());
    EXPECT_TRUE(drive.requests().empty());
    const std::vector<std::string> off{"---", "---", "[0]Rotary Motor", "---", "-1"};
    for (int col = 2; col <= 6; ++col) EXPECT_EQ(cell(frame.strgStatus, col, 1), off[size_t(col - 2)]) << col;
    const QImage s = shot(frame.strgStatus);
    EXPECT_EQ(fill_of(s, cell_rect(frame.strgStatus, 2, 1)), White);
    EXPECT_EQ(fill_of(s, cell_rect(frame.strgStatus, 3, 1)), White);
    EXPECT_EQ(fill_of(s, cell_rect(frame.strgStatus, 6, 1)), Gray);
    EXPECT_EQ(frame.nDI_Word, -1);
    EXPECT_EQ(frame.nDO_Word, -1);
    EXPECT_EQ(frame.Panel1->text().left(27).toStdString(), "DIO(HFFFFFFFF, HFFFFFFFF) i");
    const QImage d = shot(frame.strgDIO);
    EXPECT_EQ(led_of(d, cell_rect(frame.strgDIO, 1, 1)), Gray);
    EXPECT_EQ(led_of(d, cell_rect(frame.strgDIO, 1, 4)), Gray);

    // Unbinding forgets the device and keeps the rows; the motor column has nothing to
    // show then.
    frame.Set_Device(nullptr);
    EXPECT_EQ(frame.strgStatus->rowCount(), 2);
    frame.Refresh_Status_Grid();
    EXPECT_EQ(cell(frame.strgStatus, 0, 1), "AX000");
    EXPECT_EQ(cell(frame.strgStatus, 4, 1), "---");

    // A frame never bound has no rows to fill.
    TDevice_Status_Frame_F fresh(nullptr);
    fresh.Refresh_Status_Grid();
    EXPECT_TRUE(fresh.Refresh_DIO_Grid());
    EXPECT_EQ(fresh.strgStatus->rowCount(), 1);
    EXPECT_EQ(fresh.strgDIO->rowCount(), 0);
    EXPECT_EQ(fresh.nDI_Word, -1);
}

TEST_F(StatusFrame, SelectingTheCheckCellsTogglesThem)
{
    frame.Set_Device(&dev);
    struct Case {
        const char* name;
        QTableWidget* grid;
        void (TDevice_Status_Frame_F::*select)(int, int);
        int col, row;
        std::vector<std::string> after;   // the cell's text after each of two selections
    };
    const Case cases[] = {
        {"status check", frame.strgStatus, &TDevice_Status_Frame_F::strgStatusSelectCell, 1, 1, {"", "V"}},
        {"status header", frame.strgStatus, &TDevice_Status_Frame_F::strgStatusSelectCell, 1, 0, {"", ""}},
        {"status axis", frame.strgStatus, &TDevice_Status_Frame_F::strgStatusSelectCell, 0, 1, {"AX000", "AX000"}},
        {"DIO row 2", frame.strgDIO, &TDevice_Status_Frame_F::strgDIOSelectCell, 0, 2, {"V", ""}},
        {"DIO first DO row + 1", frame.strgDIO, &TDevice_Status_Frame_F::strgDIOSelectCell, 0, 5, {"", ""}},
        {"DIO label", frame.strgDIO, &TDevice_Status_Frame_F::strgDIOSelectCell, 0, 1, {"DI", "DI"}},
        {"DIO lamp", frame.strgDIO, &TDevice_Status_Frame_F::strgDIOSelectCell, 1, 2, {"08", "08"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& text : c.after) {
            (frame.*c.select)(c.col, c.row);
            EXPECT_EQ(cell(c.grid, c.col, c.row), text);
        }
    }
}

} // namespace test_status_frame
