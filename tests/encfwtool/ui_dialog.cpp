// The updater's dialog: its layout and start-up state, the status display and status bar,
// the port list, the image import, the encoder-id box and the operations no control uses.
#include "Dialog_Rig.h"
#include "platform/SerialPort.h"
#include "tests/ui/support/Offscreen_Screen.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sys/stat.h>

namespace {
using namespace enctest;

std::vector<uint8_t> random_bytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> b(n);
    for (auto& x : b) x = uint8_t(rng());
    return b;
}

TEST(EncDialog, StartsWithItsControlsByIdAndTheStartUpState)
{
    Temp_Folder tmp;
    Enumerated_Ports none({});
    Dialog_Rig r(tmp);
    auto& d = *r.dlg;
    EXPECT_EQ(d.windowTitle(), "( Vel protocol ) Encoder ASIC Firmware Update L v20.3");

    ASSERT_TRUE(r.update() && r.import() && r.ports() && r.encoders() && r.status());
    ASSERT_TRUE(r.ctl<QProgressBar>("1008"));
    ASSERT_TRUE(r.ctl<QLineEdit>("1005"));
    EXPECT_EQ(r.update()->text(), "Update Firmware");
    EXPECT_TRUE(r.update()->isDefault());
    EXPECT_EQ(r.import()->text(), "Import .bin File");
    EXPECT_FALSE(r.ports()->isEditable());
    EXPECT_TRUE(r.encoders()->isEditable());
    EXPECT_EQ(r.encoders()->insertPolicy(), QComboBox::NoInsert);
    EXPECT_FALSE(r.ctl<QLineEdit>("1005")->isEnabled());
    EXPECT_TRUE(r.ctl<QLineEdit>("1005")->text().isEmpty());
    EXPECT_EQ(r.ctl<QProgressBar>("1008")->minimum(), 0);
    EXPECT_EQ(r.ctl<QProgressBar>("1008")->maximum(), 100);

    // The template's places: the status box left of the user controls, the progress bar
    // under both, Import left of Update.
    const QRect st = r.status()->geometry(), pr = r.ctl<QProgressBar>("1008")->geometry();
    EXPECT_LT(st.right(), r.ports()->geometry().left());
    EXPECT_GT(pr.top(), st.bottom());
    EXPECT_GT(pr.width(), st.width() * 2);
    EXPECT_LT(r.import()->geometry().right(), r.update()->geometry().left());
    EXPECT_LT(r.ports()->geometry().right(), r.encoders()->geometry().left());

    ASSERT_EQ(r.ports()->count(), 50);
    EXPECT_EQ(r.ports()->currentText(), " COM 01");
    EXPECT_EQ(r.ports()->itemText(49), " COM 50");
    EXPECT_EQ(d.PortNumber(), 1);
    ASSERT_EQ(r.encoders()->count(), 16);
    EXPECT_EQ(r.encoders()->currentText(), " 00");
    EXPECT_EQ(r.encoders()->itemText(15), " 15");
    EXPECT_EQ(d.EncoderId(), 0);

    EXPECT_FALSE(r.update()->isEnabled());
    EXPECT_TRUE(r.import()->isEnabled());
    EXPECT_TRUE(r.ports()->isEnabled());
    EXPECT_TRUE(r.encoders()->isEnabled());
    EXPECT_FALSE(d.ImageLoaded());
    EXPECT_EQ(r.status_text(), "Encoder ASIC Firmware Update Tool");
    EXPECT_EQ(r.status()->TextColor(), QColor(0, 100, 0));
    EXPECT_EQ(r.status()->FontSize(), 16);
    EXPECT_EQ(r.status()->BkColor(), QColor(240, 255, 255));
    EXPECT_EQ(d.Hidden().m_WithoutPLC, 1);
}

// The dialog opens whole on the screen the run asks for (the window stage's laptop screen).
TEST(EncDialog, OpensWholeOnTheScreenOfTheRun)
{
    QScreen* s = QGuiApplication::primaryScreen();
    ASSERT_NE(s, nullptr);
    const auto [width, height] = testsupport::Offscreen_Screen::Asked();
    const QSize shown = s->geometry().size();
    ASSERT_EQ(shown, QSize(width, height)) << "the display is " << shown.width() << "x" << shown.height();
    Temp_Folder tmp;
    Enumerated_Ports none({});
    Dialog_Rig r(tmp);
    r.dlg->show();
    settle();
    const QRect at = r.dlg->frameGeometry();
    EXPECT_TRUE(s->availableGeometry().contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
}

TEST(EncDialog, StatusBarShowsVersionAndLocalTimeOnTimer100)
{
    Temp_Folder tmp;
    Enumerated_Ports none({});
    Dialog_Rig r(tmp);
    auto& d = *r.dlg;
    EXPECT_EQ(d.Pane(0)->text(), QString::fromUtf8("版本"));
    EXPECT_EQ(d.Pane(1)->text(), QString::fromUtf8("時間"));
    EXPECT_EQ(d.Pane(0)->width(), d.width() * 82 / 100);

    auto* timer = d.findChild<QTimer*>("100");
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);

    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 5;
    tm.tm_hour = 9;
    tm.tm_min = 7;
    tm.tm_sec = 3;
    tm.tm_isdst = -1;
    r.now = std::mktime(&tm);
    d.OnTimer(7);   // another timer changes nothing
    EXPECT_EQ(d.Pane(0)->text(), QString::fromUtf8("版本"));
    d.OnTimer(100);
    EXPECT_EQ(d.Pane(0)->text(), " v20.3");
    EXPECT_EQ(d.Pane(1)->text(), "2024 Jan 05 09:07:03");
    tm.tm_mon = 11;
    tm.tm_mday = 31;
    tm.tm_hour = 23;
    r.now = std::mktime(&tm);
    d.OnTimer(100);
    EXPECT_EQ(d.Pane(1)->text(), "2024 Dec 31 23:07:03");
}

TEST(EncDialog, ShowStatusSetsColourAndSizeByKind)
{
    struct Case {
        int kind;
        bool changes;
        QColor colour;
        int points;
        bool enablesUpdate;
    };
    const Case cases[] = {
        {1, true, QColor(255, 0, 0), 14, true},
        {2, true, QColor(0, 0, 255), 14, false},
        {3, true, QColor(0, 100, 0), 16, false},
        {0, false, {}, 0, false},
        {4, false, {}, 0, false},
    };
    Temp_Folder tmp;
    Enumerated_Ports none({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Dialog_Rig r(tmp);
        auto& d = *r.dlg;
        r.status()->SetBkColor(Qt::white);
        d.ShowStatus("text of the run", c.kind);
        settle();
        EXPECT_EQ(r.status()->BkColor(), QColor(240, 255, 255));
        if (c.changes) {
            EXPECT_EQ(r.status_text(), "text of the run");
            EXPECT_EQ(r.status()->TextColor(), c.colour);
            EXPECT_EQ(r.status()->FontSize(), c.points);
        } else {
            EXPECT_EQ(r.status_text(), "Encoder ASIC Firmware Update Tool");
            EXPECT_EQ(r.status()->FontSize(), 16);
        }
        EXPECT_EQ(r.update()->isEnabled(), c.enablesUpdate);
    }
}

TEST(EncDialog, PortListHasPortMapNumbersAndPresentPortsAboveFifty)
{
    Temp_Folder tmp;
    const auto node120 = tmp.dir / "ttyDRIVE";
    const auto node200 = tmp.dir / "ttyACM0";
    std::ofstream(node120).put('x');
    std::ofstream(node200).put('x');
    platform::register_port_path(200, node200.string());
    tmp.write_ini(std::string(Temp_Folder::kIni) + "[PortMap]\n7=" + (tmp.dir / "ttyUSB7").string() +
                  "\n120=" + node120.string() + "\n");
    // Present: the two nodes above 50, and one under a plain number.
    Enumerated_Ports present({node200.string(), node120.string(), "/dev/ttyS3"});
    {
        Dialog_Rig r(tmp);
        // [PortMap] is registered before the list is filled.
        EXPECT_EQ(platform::port_path(7), (tmp.dir / "ttyUSB7").string());
        EXPECT_EQ(platform::port_path(8), "/dev/ttyS7");
        ASSERT_EQ(r.ports()->count(), 52);
        EXPECT_EQ(r.ports()->itemText(6), " COM 07");
        EXPECT_EQ(r.ports()->itemText(50).toStdString(), " COM 120  " + node120.string());
        EXPECT_EQ(r.ports()->itemText(51).toStdString(), " COM 200  " + node200.string());
        r.ports()->setCurrentIndex(51);
        EXPECT_EQ(r.dlg->PortNumber(), 200);
        r.ports()->setCurrentIndex(6);
        EXPECT_EQ(r.dlg->PortNumber(), 7);
    }
    platform::unregister_port_path(7);
    platform::unregister_port_path(120);
    platform::unregister_port_path(200);
}

// The drive's USB port is listed with its device path; the box keeps the template's
// place and size, so the "Encoder ID :" label beside it stays in view, and the drop-down
// list is wide enough to read the entry.
TEST(EncDialog, APortAboveFiftyKeepsThePortBoxInItsPlace)
{
    Temp_Folder tmp;
    const auto node = tmp.dir / "usb-Vadoz_Servo_Drive_Virtual_COM_0123456789-if00";
    std::ofstream(node).put('x');
    platform::register_port_path(200, node.string());
    Enumerated_Ports present({node.string()});
    {
        Dialog_Rig r(tmp);
        r.dlg->show();
        settle();
        ASSERT_EQ(r.ports()->count(), 51);
        QLabel* label = nullptr;
        for (QLabel* l : r.dlg->findChildren<QLabel*>())
            if (l->text() == "Encoder ID :") label = l;
        ASSERT_TRUE(label);
        const QRect placed = r.ports()->geometry();
        EXPECT_LT(placed.right(), label->geometry().left());
        // What the box does on its own a moment after its entries change.
        r.ports()->adjustSize();
        settle();
        EXPECT_EQ(r.ports()->geometry(), placed);
        EXPECT_FALSE(r.ports()->geometry().intersects(label->geometry()));
        const QFontMetrics fm(r.ports()->view()->font());
        EXPECT_GE(r.ports()->view()->minimumWidth(), fm.horizontalAdvance(r.ports()->itemText(50)));
    }
    platform::unregister_port_path(200);
}

TEST(EncDialog, ImportTakesWholeImagesAndRefusesOthers)
{
    Temp_Folder tmp;
    Enumerated_Ports none({});
    const auto image = random_bytes(encfw::kImageBytes, 1);
    auto longer = random_bytes(encfw::kImageBytes + 100, 2);
    struct Case {
        const char* name;
        std::function<std::filesystem::path(Dialog_Rig&)> make;
        bool ok;
        const char* inStatus;   // besides the path
    };
    const Case cases[] = {
        {"short", [](Dialog_Rig& r) { return r.write_file("short.bin", std::vector<uint8_t>(40959, 1)); }, false, "40959"},
        {"empty", [](Dialog_Rig& r) { return r.write_file("empty.bin", {}); }, false, ""},
        {"missing", [](Dialog_Rig& r) { return r.tmp.dir / "none.bin"; }, false, ""},
        {"folder",
         [](Dialog_Rig& r) {
             std::filesystem::create_directory(r.tmp.dir / "dir.bin");
             return r.tmp.dir / "dir.bin";
         },
         false, ""},
        {"fifo",
         [](Dialog_Rig& r) {
             const auto p = r.tmp.dir / "fifo.bin";
             if (!std::filesystem::exists(p)) ::mkfifo(p.c_str(), 0600);
             return p;
         },
         false, "cannot be read"},
        {"longer", [&](Dialog_Rig& r) { return r.write_file("long.bin", longer); }, true, "checksum: 0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog_Rig r(tmp);
        // A good image first: a refused file must not leave it usable.
        const auto good = r.write_file("good.bin", image);
        r.import_file(good);
        ASSERT_TRUE(r.dlg->ImageLoaded());
        ASSERT_TRUE(r.update()->isEnabled());
        char sum[32];
        std::snprintf(sum, sizeof sum, "\nchecksum: 0x%04X", encfw::CalcCrc16(image.data(), image.size() - 2));
        EXPECT_EQ(r.status_text(), "File: " + good.string() + sum);
        EXPECT_EQ(r.status()->TextColor(), QColor(0, 100, 0));

        const auto p = c.make(r);
        r.import_file(p);
        EXPECT_NE(r.status_text().find(p.string()), std::string::npos) << r.status_text();
        EXPECT_NE(r.status_text().find(c.inStatus), std::string::npos) << r.status_text();
        EXPECT_EQ(r.dlg->ImageLoaded(), c.ok);
        EXPECT_EQ(r.update()->isEnabled(), c.ok);
        if (c.ok) {
            ASSERT_EQ(r.dlg->Image().size(), encfw::kImageWords);
            EXPECT_EQ(encfw::image_bytes(r.dlg->Image()), std::vector<uint8_t>(longer.begin(), longer.begin() + encfw::kImageBytes));
        } else {
            EXPECT_EQ(r.status()->TextColor(), QColor(255, 0, 0));
            EXPECT_TRUE(r.dlg->Image().empty());
        }
    }
}

TEST(EncDialog, CancelledImportChangesNothing)
{
    Temp_Folder tmp;
    Enumerated_Ports none({});
    Dialog_Rig r(tmp);
    r.import_file(r.write_file("good.bin", random_bytes(encfw::kImageBytes, 3)));
    const std::string before = r.status_text();
    r.chosen.clear();
    r.import()->click();
    settle();
    EXPECT_EQ(r.chooses, 2);
    EXPECT_EQ(r.status_text(), before);
    EXPECT_TRUE(r.dlg->ImageLoaded());
    EXPECT_TRUE(r.update()->isEnabled());
}

TEST(EncDialog, AnExceptionInASlotBecomesTheErrorBox)
{
    Temp_Folder tmp;
    Enumerated_Ports none({});
    CQuelmarDlg::Environment env;
    env.settingsFile = tmp.ini();
    std::vector<std::string> errors;
    env.chooseFile = [](QWidget*) -> QString { throw std::runtime_error("the chooser failed"); };
    env.errorBox = [&](QWidget*, const QString& t) { errors.push_back(t.toStdString()); };
    CQuelmarDlg d(env);
    d.findChild<QPushButton*>("1025")->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "the chooser failed");
}

TEST(EncDialog, EncoderIdBoxAlwaysShowsTheIdTheRunTakes)
{
    struct Case {
        const char* typed;
        int id;   // after editing; the box starts at entry 3
    };
    const Case cases[] = {
        {"5", 5}, {" 07", 7}, {"12", 12}, {"abc", 3}, {"16", 3}, {"-1", 3}, {"", 3},
    };
    Temp_Folder tmp;
    Enumerated_Ports none({});
    Dialog_Rig r(tmp);
    auto* box = r.encoders();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        box->setCurrentIndex(3);
        box->lineEdit()->setText(c.typed);
        // Enter in the edit field, then leaving it.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(box->lineEdit(), &enter);
        QMetaObject::invokeMethod(box->lineEdit(), "editingFinished");
        settle();
        EXPECT_EQ(box->count(), 16);
        EXPECT_EQ(r.dlg->EncoderId(), c.id);
        EXPECT_EQ(box->currentText(), QString::asprintf(" %02d", c.id));
    }
}

TEST(EncDialog, LoadUserSettingsSelectsTheDrivePort)
{
    Temp_Folder tmp;
    Enumerated_Ports none({});
    Dialog_Rig r(tmp);
    EXPECT_EQ(r.dlg->LoadUserSettings(), 0);
    EXPECT_EQ(r.dlg->Result(), 407);

    std::ofstream(tmp.dir / "Result.txt") << "old";
    std::ofstream(tmp.dir / "UserSet.ini") << "[Drive COM Port]\nCOMPort=12\n[PLC COM Port]\nCOMPort=4\n";
    r.dlg->Hidden().m_WithoutPLC = 0;
    EXPECT_EQ(r.dlg->LoadUserSettings(), 1);
    EXPECT_EQ(r.dlg->PortNumber(), 12);
    EXPECT_EQ(r.dlg->Hidden().m_WithoutPLC, 1);
    EXPECT_FALSE(std::filesystem::exists(tmp.dir / "Result.txt"));
}

TEST(EncDialog, SaveBitmapFileWritesHeaderAndRowsBottomUp)
{
    Temp_Folder tmp;
    QImage img(3, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(1, 2, 3));
    img.setPixel(0, 1, qRgb(4, 5, 6));
    const auto p = tmp.dir / "a.bmp";
    ASSERT_TRUE(CQuelmarDlg::SaveBitmapFile(img, p));
    std::ifstream in(p, std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(b.size(), 58u + 2 * 12);
    auto u32 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(u32(2), 58u + 24);
    EXPECT_EQ(u32(10), 58u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(b[26] | b[27] << 8, 1);
    EXPECT_EQ(b[28] | b[29] << 8, 32);
    EXPECT_EQ(u32(30), 0u);
    EXPECT_EQ(u32(38), 8000u);
    EXPECT_EQ(u32(42), 8000u);
    EXPECT_EQ(u32(54), 0u);
    // Bottom row first: pixel (0,1) is blue 6, green 5, red 4.
    EXPECT_EQ(b[58], 6);
    EXPECT_EQ(b[59], 5);
    EXPECT_EQ(b[60], 4);
    EXPECT_EQ(b[58 + 12], 3);
    EXPECT_FALSE(CQuelmarDlg::SaveBitmapFile(img, tmp.dir / "no" / "a.bmp"));
}

TEST(EncDialog, InterpolationAndRounding)
{
    const double xs[] = {0, 10, 20};
    const double ys[] = {0, 100, 120};
    struct Case {
        double q, want;
    };
    const Case cases[] = {
        {5, 50}, {10, 100}, {15, 110}, {30, 140}, {-1, 65536}, {20 + 70000, 65536},
    };
    for (const auto& c : cases) {
        double out = 0;
        CQuelmarDlg::LinearInterpolate(xs, 3, ys, &c.q, 1, &out);
        EXPECT_DOUBLE_EQ(out, c.want) << c.q;
    }
    struct R {
        double v;
        int want;
    };
    for (const R& c : {R{2.5, 3}, R{-2.5, -3}, R{2.49, 2}, R{-0.4, 0}, R{0, 0}}) EXPECT_EQ(CQuelmarDlg::Round(c.v), c.want) << c.v;
}

} // namespace
