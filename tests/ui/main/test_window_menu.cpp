// The Window menu's list of open windows, on the simulated Vel drive: two tool windows
// opened from the device's tree nodes as a person opens them are listed by their titles,
// the front one checked, and choosing the other brings it to the front of the work area.
#include "App_Fixture.h"
#include "QString_Print.h"
#include "Ui_Sim_Vel.h"

#include "device/Project.h"
#include "main/TAlarm_f.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"
#include "tools/TMonState_F.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>

#include <ostream>
#include <string>
#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_window_menu {

namespace {

constexpr int kPort = 944;

// An item of the Window menu as it is on show: its text and whether it is checked.
struct Shown_Item {
    QString text;
    bool checked;
    QRect at;
    bool operator==(const Shown_Item& o) const { return text == o.text && checked == o.checked; }
    friend void PrintTo(const Shown_Item& i, std::ostream* os)
    {
        *os << '"' << i.text.toStdString() << '"' << (i.checked ? " checked" : "");
    }
};

class WindowMenu : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->resize(1366, 740);
        Main_F->show();
        ASSERT_TRUE(ui_test::Start_Vel_Drive_With_Table(drive, cmds, kPort));
        dev = ui_test::New_Vel_Device(kPort);
        dev->Set_Dev_No(1);
        currentProject->DevVector.push_back(dev);
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(kPort);
        App_Fixture::TearDown();
    }
    QTreeWidget* Tree() const { return ProjectTree_F->projectTreeView; }
    QString Root() const { return Tree()->topLevelItem(0)->text(0); }
    static QMdiSubWindow* Frame_Of(QWidget* w) { return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr; }

    // The person opens the Window menu from the menu bar and reads the items on show below
    // its fixed ones; the menu is closed again. The items' pictures come with them.
    std::vector<Shown_Item> Read_Window_List(QImage* picture = nullptr)
    {
        std::vector<Shown_Item> out;
        QMenuBar* bar = Main_F->menuBar();
        QAction* head = as_user::detail::find_action(bar->actions(), "Window");
        if (!head) {
            ADD_FAILURE() << "the menu bar shows no Window menu";
            return out;
        }
        as_user::detail::activate(bar);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(head).center());
        QMenu* m = head->menu();
        if (!as_user::detail::wait_shown(m)) {
            ADD_FAILURE() << "the Window menu did not open";
            return out;
        }
        bool past_fixed = false;
        for (QAction* a : m->actions()) {
            if (a == Main_F->WindowArrangeAll1) {
                past_fixed = true;
                continue;
            }
            if (!past_fixed || a->isSeparator() || !a->isVisible()) continue;
            out.push_back({as_user::plain(a->text()), a->isChecked(), m->actionGeometry(a)});
        }
        if (picture) *picture = m->grab().toImage();
        QTest::keyClick(m, Qt::Key_Escape);
        for (QWidget* p = QApplication::activePopupWidget(); p; p = QApplication::activePopupWidget()) p->close();
        as_user::detail::settle();
        return out;
    }

    // How many pixels of the work area's picture, over the part where the two frames
    // overlap, are those of `front`'s own picture and not those of `back`'s: the one painted
    // on top there shows its own pixels.
    static int Own_Pixels_On_Top(QMdiSubWindow* front, QMdiSubWindow* back)
    {
        QWidget* area = front->mdiArea()->viewport();
        // Inside the frames' rounded corners, where the one behind shows through.
        const QRect both = (front->geometry() & back->geometry()).adjusted(6, 6, -6, -6);
        // Taken one after the other with no event between: the windows cannot change.
        const QImage painted = area->grab(both).toImage();
        const QImage f = front->grab(QRect(both.topLeft() - front->pos(), both.size())).toImage();
        const QImage b = back->grab(QRect(both.topLeft() - back->pos(), both.size())).toImage();
        int own = 0;
        for (int y = 0; y < painted.height() && y < f.height() && y < b.height(); ++y)
            for (int x = 0; x < painted.width() && x < f.width() && x < b.width(); ++x)
                if (painted.pixel(x, y) == f.pixel(x, y) && painted.pixel(x, y) != b.pixel(x, y)) ++own;
        return own;
    }

    sim::Sim_Commands cmds;
    sim::Sim_Drive drive;
    Device* dev = nullptr;
};

} // namespace

TEST_F(WindowMenu, ListsTheOpenWindowsWithTheFrontOneCheckedAndBringsTheChosenOneForward)
{
    ASSERT_TRUE(tree_steps::connect_first_device(Tree(), dev)) << dev->Get_Last_Error();
    // Before any tool window opens, the menu lists none.
    EXPECT_TRUE(Read_Window_List().empty());

    ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Status Monitor"));
    QWidget* monitor = TMonState_F::Of_Device(dev);
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Alarm Information"));
    QWidget* alarm = TAlarm_f::Of_Device(dev);
    ASSERT_NE(alarm, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return monitor->isVisible() && alarm->isVisible(); }));
    as_user::detail::settle();
    QMdiSubWindow* monitor_frame = Frame_Of(monitor);
    QMdiSubWindow* alarm_frame = Frame_Of(alarm);
    ASSERT_NE(monitor_frame, nullptr);
    ASSERT_NE(alarm_frame, nullptr);
    ASSERT_EQ(Main_F->MdiArea->currentSubWindow(), alarm_frame);
    // The alarm window, opened last, lies over the monitor where they overlap.
    ASSERT_FALSE((monitor_frame->geometry() & alarm_frame->geometry()).isEmpty()) << "the two windows do not overlap";
    EXPECT_GT(Own_Pixels_On_Top(alarm_frame, monitor_frame), 0);
    EXPECT_EQ(Own_Pixels_On_Top(monitor_frame, alarm_frame), 0);

    // The menu names both windows by their titles, in the order opened, the front one
    // checked; its check mark is drawn, and the other item shows none.
    const QString monitor_title = monitor->windowTitle(), alarm_title = alarm->windowTitle();
    ASSERT_FALSE(monitor_title.isEmpty());
    ASSERT_FALSE(alarm_title.isEmpty());
    QImage menu_picture;
    const std::vector<Shown_Item> listed = Read_Window_List(&menu_picture);
    ASSERT_EQ(listed, (std::vector<Shown_Item>{{monitor_title, false, {}}, {alarm_title, true, {}}}));
    const auto mark_of = [&](const Shown_Item& item) {
        const int side = item.at.height();
        return menu_picture.copy(QRect(item.at.topLeft(), QSize(side, side)));
    };
    EXPECT_NE(mark_of(listed[0]), mark_of(listed[1])) << "the checked item is drawn as the other one";

    // Choosing the monitor brings it to the front: the area's active window, painted over
    // the alarm window where they overlap; the menu then checks it.
    ASSERT_TRUE(as_user::menu(Main_F, "Window", monitor_title));
    as_user::detail::settle();
    EXPECT_EQ(Main_F->MdiArea->currentSubWindow(), monitor_frame);
    EXPECT_GT(Own_Pixels_On_Top(monitor_frame, alarm_frame), 0);
    EXPECT_EQ(Own_Pixels_On_Top(alarm_frame, monitor_frame), 0);
    EXPECT_EQ(Read_Window_List(), (std::vector<Shown_Item>{{monitor_title, true, {}}, {alarm_title, false, {}}}));
}

} // namespace test_window_menu
