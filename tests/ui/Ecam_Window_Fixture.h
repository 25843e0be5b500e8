// The E-CAM editor window as its window tests share it: the editor opened through the
// project tree's E-CAM node for a Vel device, its cells read back, and the downloads'
// simulated drive on a pseudo-terminal with the requests it took.
#pragma once
#include "App_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "Motion/ECAM_DS.h"
#include "Motion/Ecam.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "Motion/Ecam_creator_ds.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TParaM_Form_F.h"
#include "Motion/Ecam_fastinput.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "platform/AppPaths.h"
#include "Motion/Ecam_util.h"
#include "app/Vcl_Radio_Group.h"
#include "app/Vcl_Timer.h"
#include "platform/Clock.h"
#include "device/Device.h"
#include "main/Help_Topics.h"
#include "main/Qt_Form_Registry.h"
#include "main/Selected_Device.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"

#include <QAction>
#include <QColorDialog>
#include <QTest>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>

#include <cmath>
#include <filesystem>
#include <memory>

using testsupport::click;

namespace {
// A button pressed as the person presses it: scrolled into view, then clicked where it is
// visible, enabled and uncovered.
[[maybe_unused]] void press(QAbstractButton* b)
{
    ASSERT_TRUE(as_user::scroll_into_view(b));
    ASSERT_TRUE(as_user::click(b));
}
// A value typed into an edit as the person types it, the edit scrolled into view first.
[[maybe_unused]] void type(QLineEdit* e, const QString& text)
{
    ASSERT_TRUE(as_user::scroll_into_view(e));
    ASSERT_TRUE(as_user::type_into(e, text));
}
} // namespace
using testsupport::Scripted_Prompt;

namespace {

constexpr int kPort = 968;

[[maybe_unused]] QString cell(const QTableWidget* t, int col, int row)
{
    const QTableWidgetItem* it = t->item(row, col);
    return it ? it->text() : QString();
}

[[maybe_unused]] std::vector<std::string> row_texts(const QTableWidget* t, int row)
{
    std::vector<std::string> out;
    for (int c = 1; c < t->columnCount(); ++c) out.push_back(cell(t, c, row).toStdString());
    return out;
}

[[maybe_unused]] std::vector<std::string> numbers(int from, int to)
{
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
}

} // namespace

class EcamWindow : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        Main_F->show();
        Register_ECAM_Form();
        dev = std::make_unique<Device>();
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        dev->SetDevInf(inf);
        if (!Qt_Form_Registry::Of(dev.get())) {
            registry = std::make_unique<Qt_Form_Registry>(*dev);
            dev->Set_Form_Registry(registry.get());
        }
    }
    void TearDown() override
    {
        delete TECAM_F::Of_Device(dev.get());
        delete TECAM_FastInput_F::Of_Device(dev.get());
        dev->FreeComm();
        dev.reset();
        registry.reset();
        if (serial) serial->stop();
        platform::unregister_port_path(kPort);
        Qt_Form_Registry::Unregister(Device_Form_Kind::ECAM);
        Qt_Form_Registry::Unregister(Device_Form_Kind::ECAM_FastInput);
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    // Opened as the project tree's E-CAM node opens it, then activated.
    TECAM_F* open()
    {
        DEVICE_APP::EcamNodeClick(dev.get());
        TECAM_F* w = TECAM_F::Of_Device(dev.get());
        EXPECT_NE(w, nullptr);
        if (w) w->FormActivate();
        return w;
    }
    void choose_way(TECAM_F* w, int way)
    {
        w->cbCreateTable->setCurrentIndex(way);
        emit w->cbCreateTable->activated(way);
    }
    // The way's settings step: the way picked and Next pressed.
    void go_to_way(TECAM_F* w, int way)
    {
        choose_way(w, way);
        click(w->bbNext);
    }
    // A manual table of `areas` areas on step 2.
    TECAM_F* manual_table(int areas)
    {
        TECAM_F* w = open();
        if (!w) return nullptr;
        go_to_way(w, 0);
        w->edAreaNo->setText(QString::number(areas));
        click(w->bbCreatTable);
        return w;
    }
    // A right click on the point table's column of point p.
    void right_click_point(TECAM_F* w, int p)
    {
        w->sgCAMtable->scrollToItem(w->sgCAMtable->item(2, p + 1));
        w->sgCAMtableMouseDown(w->sgCAMtable->columnViewportPosition(p + 1) + 2, 5);
    }
    // The fast input dialog answered with the operation and texts, then OK.
    void script_fast_input(Scripted_Prompt& sp, int op, const char* start, const char* end, const char* value,
                           const char* step, const char* interval)
    {
        sp.expect_dialog("ECAM_FastInput_F", [=](QDialog& d) {
            auto& f = static_cast<TECAM_FastInput_F&>(d);
            EXPECT_EQ(f.PageControl1->currentWidget(), f.tsFastInput);
            f.rgOperate->Set_ItemIndex(op);
            f.edStart->setText(start);
            f.edEnd->setText(end);
            f.edStartVal->setText(value);
            f.edOffsetVal->setText(step);
            f.edIntervalPoint->setText(interval);
            click(f.BitBtn1);
        });
    }
    void script_list(Scripted_Prompt& sp, const std::string& path, int sep_item, bool all, const char* from = "0",
                     const char* to = "0", bool only_int = false)
    {
        sp.expect_dialog("ECAM_FastInput_F", [=](QDialog& d) {
            auto& f = static_cast<TECAM_FastInput_F&>(d);
            EXPECT_EQ(f.PageControl1->currentWidget(), f.tsInsertPoints);
            f.edFPath->setText(QString::fromStdString(path));
            f.cbSeperater->setCurrentIndex(sep_item);
            f.cbAllPoints->setChecked(all);
            f.edFromP->setText(from);
            f.edEndP->setText(to);
            f.cbSaveOnlyInt->setChecked(only_int);
            click(f.BitBtn1);
        });
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Sim_Drive> serial;
    std::unique_ptr<Device> dev;
    std::unique_ptr<Qt_Form_Registry> registry;
};

// The downloads and the switch against the simulated drive, with the requests it took.
class EcamDownload : public EcamWindow {
protected:
    void SetUp() override
    {
        EcamWindow::SetUp();
        serial = std::make_unique<sim::Sim_Drive>(sim::Mode::RTU, 3);
        serial->model().hook = &cmds;
        cmds.pw_state_in_p5_005 = true;
        cmds.array_size_in_p5_010 = true;
        {
            std::lock_guard lk(serial->lock());
            sim::apply_profile(serial->model(), sim::Profile::Vel, 3);
        }
        ASSERT_TRUE(serial->start());
        platform::register_port_path(kPort, serial->path());
        dev->ComInf.nCOMM_Type = 1;
        dev->ComInf.nPort = kPort;
        dev->ComInf.nBaud = 5;
        dev->ComInf.nPtrl = 6;
        dev->ComInf.nStat = 3;
        ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
        dev->SW_ECAM_NODE = true;
        dev->Cfg_Fmt_Ver = 2;
        w = manual_table(5);
        ASSERT_NE(w, nullptr);
        serial->clear_log();
    }
    int32_t p5(int index)
    {
        std::lock_guard lk(serial->lock());
        return serial->model().param(3, 5, index);
    }
    void set_p5(int index, int32_t v)
    {
        std::lock_guard lk(serial->lock());
        serial->model().set_param(3, 5, index, v);
    }
    // The registers written since the log was cleared.
    std::vector<int> writes()
    {
        std::vector<int> out;
        for (const auto& r : serial->requests())
            if (r.pdu.size() >= 4 && (r.pdu[1] == 0x06 || r.pdu[1] == 0x10)) out.push_back(r.pdu[2] << 8 | r.pdu[3]);
        return out;
    }
    // The wizard's step n, as the user gets there.
    void step_to(int n)
    {
        while (w->nWizardStep < n) click(w->bbNext);
        while (w->nWizardStep > n) click(w->bbPrev);
    }
    TECAM_F* w = nullptr;
};
