// The PR editor window on the simulated drive as its window tests share it: the editor
// opened from the project tree's node for a Vel device after the parameter editor read the
// whole set, the drive's path words, and the statement editor's cell clicks.
#pragma once
#include "Communication/BASE_COMM.h"
#include "Editor_Drive_Fixture.h"
#include "Pr_Drive_Fixture.h"

#include "Communication/BASE_COMM.h"
#include "HWconfig/HWconfig_Worker.h"
#include "Motion/PR_Path.h"
#include "Motion/Pr_Category_Buttons.h"
#include "Motion/TPrMode_F.h"
#include "Motion/TPrMode_Page_ADSD_F.h"
#include "Motion/TPrMode_Page_Global_F.h"
#include "Motion/TPrMode_Page_Home_F.h"
#include "Motion/TPrMode_Page_Chart_F.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Help_Topics.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Messages.h"
#include "platform/Clock.h"
#include "platform/MessageTarget.h"
#include "param/TParaM_Form_F.h"
#include "param/TPara_Field_View_F.h"
#include "PrEncode/KvrStatements.h"
#include "tests/sim/Sim_PR.h"
#include "tests/sim/Sim_PR_Trigger.h"
#include "tests/support/Step_Clock.h"
#include "tests/ui/support/As_User.h"

#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QFocusEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QStyleOptionTitleBar>
#include <QCheckBox>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <thread>

namespace pr_editor_test {

using testsupport::Scripted_Prompt;


// The drive's path words: group 6 and 7 hold the 99 paths, group 5 the tables.
class PrEditorWindow : public Pr_Drive_Fixture {
protected:
    sim::Sim_PR_Trigger trigger;
    int Port() const override { return 1067; }
    void SetUp() override
    {
        Editor_Drive_Fixture::SetUp();
        Install_Pr_Table();
        {
            std::lock_guard lk(drive.lock());
            trigger.next = &fault;
            drive.model().hook = &trigger;
        }
        servo(false);
        // The tables the time texts and the lists show.
        for (int j = 0; j < 16; ++j) {
            put(5, 20 + j, 100 + j);
            put(5, 40 + j, 200 + j);
            put(5, 60 + j, 3000 + j);
        }
        put_path(1, 0x00000201, 1500);          // speed, ACC 2
        put_path(2, 0x00000007, 5);             // jump to PR#05
        put_path(3, 0x00543212, -20000);        // position: CMD ABS, ACC 2, DEC 3, SPD 4, DLY 5, INS
        put_path(50, 0x00000003, 777);          // position, next: P7.000/P7.001
    }
    void servo(bool on) { put(0, 46, on ? 2 : 0); }
    std::vector<int32_t> triggers()
    {
        std::lock_guard lk(drive.lock());
        return trigger.triggers[3];
    }
    // Writes of PR settings (groups 1, 5, 6, 7; first register) since the log was last
    // cleared; the password and servo queries' own registers are left out.
    std::vector<int> written_registers()
    {
        std::vector<int> out;
        for (const auto& r : drive.requests()) {
            if (r.pdu.size() <= 5 || (r.pdu[1] != 0x10 && r.pdu[1] != 0x06)) continue;
            const int reg = (r.pdu[2] << 8 | r.pdu[3]) & 0x1FFF;
            const int group = reg >> 8;
            if (group == 1 || group >= 5) out.push_back(reg);
        }
        return out;
    }
    TPrMode_F* Open_Pr()
    {
        Main_F->showMaximized();   // the program's start shows its main window
        EXPECT_NE(Open_And_Read(), nullptr);
        return open_from_tree(dev);
    }
    // A path shown as the user shows it: its button clicked in the list.
    static void Show_Path(TPrMode_F* w, int path)
    {
        ASSERT_TRUE(Click_Path(w, path));
    }
    // A path's button in the list, scrolled to and clicked where the list draws it.
    static bool Click_Path(TPrMode_F* w, int path)
    {
        const QRect r = w->cbMain->Button_Rect(3, path - 1);
        if (r.isEmpty()) {
            ADD_FAILURE() << "the list shows no button of path " << path;
            return false;
        }
        return as_user::scroll_into_view(w->cbMain, r.center()) && as_user::click(w->cbMain, r.center());
    }
    // The editor opened as Open_Pr does, in the main window the program's start shows.
    TPrMode_F* Open_Shown()
    {
        Main_F->showMaximized();   // the program's start shows it so, not a person's act
        TPrMode_F* w = Open_Pr();
        if (w) {
            EXPECT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
        }
        return w;
    }
    // The drive as a three-axis drive of the Vez family (Dev01 0x30006) leaves the device
    // after its whole read: that identity, and its three axes as one drive module of the
    // hardware configuration.
    void Become_Vez_Drive()
    {
        DEV_INF inf = dev->DevInf;
        inf.nDev1 = 6;
        dev->SetDevInf(inf);
        auto dm = std::make_unique<Module_Base>();
        dm->moduleID = 3;
        dm->unitCount = 3;
        dm->InitialUnitList(3);
        for (int i = 0; i < 3; ++i) {
            dm->unitList[size_t(i)]->stationID = i;
            dm->unitList[size_t(i)]->tableID = i;
        }
        dev->HWC().moduleList.push_back(std::move(dm));
    }
    // The window closed as a person closes it: the close button on its frame's title bar
    // in the work area.
    static bool Close_By_Frame(QWidget* w)
    {
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (!frame) {
            ADD_FAILURE() << "the window is not in the main window's work area";
            return false;
        }
        QStyle* style = frame->style();
        QStyleOptionTitleBar bar;
        bar.initFrom(frame);
        const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
        bar.rect = QRect(border, border, frame->width() - 2 * border,
                         style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame) - border);
        bar.subControls = QStyle::SC_All;
        bar.titleBarFlags = frame->windowFlags();
        const QRect close = style->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, frame);
        if (close.isEmpty()) {
            ADD_FAILURE() << "the frame shows no close button";
            return false;
        }
        // The frame knows the button under the pointer from the pointer's way there.
        return as_user::hover(frame, close.center()) && as_user::click(frame, close.center());
    }
    // The whole read on the editor's thread: the wait window stays until its result.
    void Read_All(TPrMode_F* w, int* wait_windows)
    {
        Scripted_Prompt p;
        p.expect_dialog("MSG_F", [wait_windows](QDialog& d) {
            ++*wait_windows;
            ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); }));
        });
        press(w->tbLoadFromDrv);
    }
};


class PrStatementWindow : public PrEditorWindow {
protected:
    // Clicks a cell of the expression grid as the user does.
    static void Click_Cell(TPrMode_F* w, int row, int column)
    {
        QTableWidget* g = w->sgOperatorExpressionGrid;
        // The user scrolls the panels until the grid is in sight.
        const QRect cell = g->visualRect(g->model()->index(row, column));
        ASSERT_TRUE(as_user::scroll_into_view(g, g->viewport()->mapTo(g, cell.center())));
        ASSERT_TRUE(as_user::click_entry(g, g->model()->index(row, column)));
    }
    static std::string Cell(TPrMode_F* w, int row, int column)
    {
        const QTableWidgetItem* it = w->sgOperatorExpressionGrid->item(row, column);
        return it ? it->text().toStdString() : std::string();
    }
    static void Type_Into(QComboBox* c, const char* text)
    {
        type_in(c, text);
        ASSERT_TRUE(as_user::press_key(c, Qt::Key_Return));
    }
    static void Type_Value(QLineEdit* e, const char* text)
    {
        type_in(e, text);
    }
    // The statement serving the path and the path's data word, from the device's data set.
    struct Held {
        std::vector<PrExpression> items;
        int32_t header = -1;
        int32_t data_word = 0;
        std::vector<uint16_t> image;
    };
    Held held(int path)
    {
        Held h;
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        KvrStatements* p = ds->mptr_PrStatements.get();
        if (const KvrStatement* st = p->GetStatement(path, false)) h.items = st->items, h.header = st->headerAddress;
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(path, g, i);
        h.data_word = int32_t(ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(g, i + 1)->Get_Value());
        h.image.assign(p->StatementBinary->begin(), p->StatementBinary->begin() + p->iCompilerIndex);
        return h;
    }
};

} // namespace pr_editor_test
