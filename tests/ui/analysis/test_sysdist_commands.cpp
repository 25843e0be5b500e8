// The analysis window's commands after a sweep on an offscreen display, against the
// simulated Vel drive sweeping its two-mass plant over the streaming serial link: .dit
// files saved and opened into line A or B through the setting dialog's save and load
// pages (the bytes read back by the Python reader of the layout), the overwrite
// question, the text dump, ">>", the debug view, help, the Curve Fitting page's buttons,
// the vibration-elimination and physical-parameter writes as they reach the drive, and
// the voltage-saturation read after a sweep.
#include "analysis/FindGainAndPhsMargin.h"
#include "analysis/TSysDistDlg_F.h"
#include "analysis/TSysDist_Chart_F.h"
#include "analysis/TSysDist_F.h"
#include "app/IniCfg.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Help_Topics.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TParaM_Form_F.h"
#include "tests/analysis/sysdist_stream_rig.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/Program_Host.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tests/ui/When_Shown.h"
#include "main/Built_In_Forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

using testsupport::Scripted_Prompt;

namespace {

const std::string kOpenFail = "Failed to Open File! :\n\n";

// The temporary folders come first: the rig's device logs as it is made; the settings
// tables the test loads go, and the ones before come back, after the rig is gone.
class SysDistCommands : protected ui_test::Temp_Program_Folders,
                        protected testsupport::Ini_Tables_Scope,
                        public analysis_test::SysDistRun {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SysDistRun::SetUp());
        IniCfg::Create_Locks();
        ASSERT_TRUE(IniCfg::Init_INI_File());
        Register_Built_In_Forms();
        registry = std::make_unique<Qt_Form_Registry>(dev);
        dev.Set_Form_Registry(registry.get());
        if (!ParaM_Form_F) form = std::make_unique<TParaM_Form_F>(nullptr);
        ASSERT_NO_FATAL_FAILURE(program.Start(prog.path()));
        // The model's switches give the device the "Adjust" folder with its "System
        // Analysis" node; the window opens as a person opens it, by its node in the
        // project tree, and the main window shows it in its work area and activates it.
        dev.SW_TUNE_MAIN_NODE = true;
        dev.SW_SYSDIST_NODE = true;
        program.Add(dev);
        ASSERT_TRUE(program.Click_Node({"Adjust", "System Analysis"}));
        w = TSysDist_F::Of_Device(&dev);
        ASSERT_FALSE(w.isNull()) << (ui.messages.empty() ? "" : ui.messages.back());
        w->Worker->nQueue_Samples = analysis_test::kQueue;
        dlg = TSysDistDlg_F::Of_Device(&dev, false);
        ASSERT_NE(dlg, nullptr);
    }
    void TearDown() override
    {
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        program.Stop();
        dev.Set_ParaM_Worker(nullptr);
        dev.Set_Form_Registry(nullptr);
        registry.reset();
        form.reset();
        SysDistRun::TearDown();
        IniCfg::Free_INI_File();
    }
    void run_sweep(int type_index)
    {
        ASSERT_TRUE(ui_test::choose_entry(w->cbAnaType, type_index));
        answer.when_shown(dlg, [this] {
            ASSERT_TRUE(ui_test::click_in_view(dlg->cbxAlreadyReadl));
            ASSERT_TRUE(ui_test::click_in_view(dlg->bbStep1_Yes));
        });
        ui.messages.clear();
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        ASSERT_TRUE(said("System analysis finished!")) << (ui.messages.empty() ? "" : ui.messages.back());
        ui.messages.clear();
    }
    bool said(const std::string& text) const
    {
        for (const auto& m : ui.messages)
            if (m.find(text) != std::string::npos) return true;
        return false;
    }
    // The setting dialog's load (402) or save (401) page answered with a line, or cancelled.
    static void answer_line_page(Scripted_Prompt& p, int page, int line, bool ok = true)
    {
        p.expect_dialog("ParaM_Form_F", [page, line, ok](QDialog& d) {
            auto& f = static_cast<TParaM_Form_F&>(d);
            EXPECT_EQ(f.Current_Type(), page);
            (page == 402 ? f.rgDistLoadOpt : f.rgDistSaveOption)->Set_ItemIndex(line);
            d.done(ok ? mr::Ok : mr::Cancel);
        });
    }
    void set_monitor_142(int32_t v)
    {
        std::lock_guard lk(drive.lock());
        cmds.monitor[-142] = v;
        cmds.station_monitor[1][-142] = v;
    }
    // The fields of a .dit file as the Python reader of the published layout reads them.
    std::map<std::string, long long> read_dit(const std::filesystem::path& file)
    {
        const std::string script = std::string(VADOZ_SOURCE_DIR) + "/tests/analysis";
        const std::string code =
            "import sys; sys.path.insert(0, sys.argv[1]); import analysis_peer as p\n"
            "d = p.read_dit(sys.argv[2])\n"
            "print('code', d['code']); print('type', d['s1'][0]); print('current', d['s1'][1])\n"
            "print('points', d['s2'][6]); print('rate', d['s2'][5]); print('vib', len(d['vib']))\n"
            "print('p137', d['par'][(1, 37)]); print('p294', d['par'][(2, 94)]); print('p249', d['par'][(2, 49)])\n";
        const auto r = testsupport::run_program({"/usr/bin/python3", "-c", code, script, file.string()});
        EXPECT_EQ(r.exit_code, 0) << r.err << r.describe;
        std::map<std::string, long long> out;
        std::istringstream in(r.out);
        std::string key;
        long long v = 0;
        while (in >> key >> v) out[key] = v;
        return out;
    }

    testsupport::Recording_Ui ui;
    std::unique_ptr<Qt_Form_Registry> registry;
    std::unique_ptr<TParaM_Form_F> form;
    ui_test::Program_Host program;
    QPointer<TSysDist_F> w;
    TSysDistDlg_F* dlg = nullptr;
    ui_test::Dialog_Answer answer;
    testsupport::Temp_Dir dir;
};

TEST_F(SysDistCommands, SavedLineIsReadBackByTheLayoutReaderAndOpensIntoLineB)
{
    ASSERT_NO_FATAL_FAILURE(run_sweep(0));
    BODE_DS& a = *w->Worker->Get_Bode_A();
    BODE_DS& b = *w->Worker->Get_Bode_B();
    ASSERT_TRUE(a.bReady);
    ASSERT_FALSE(b.bReady);
    const auto file = dir / "a.dit";
    {
        // Only line A holds data: no line question, the name gets its extension.
        Scripted_Prompt p;
        p.expect_save_file(QString::fromStdString((dir / "a").string()));
        ASSERT_TRUE(ui_test::click_in_view(w->tbSave));
    }
    EXPECT_EQ(ui.messages, std::vector<std::string>{"OK"});
    ui.messages.clear();
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto f = read_dit(file);
    EXPECT_EQ(f.at("code"), 0x6A31);
    EXPECT_EQ(f.at("type"), 1);
    EXPECT_EQ(f.at("current"), a.nRatedCurrent);
    EXPECT_EQ(f.at("rate"), a.nSampleFrq);
    EXPECT_EQ(f.at("points"), a.nCatchPoints);
    EXPECT_EQ(f.at("p137"), 137);   // what the drive held when the sweep began
    EXPECT_EQ(f.at("p294"), a.nP294);

    // Open into line B: the chart's B box is ticked, line B's column and margins shown.
    const QString margin_a = w->SysDist_Chart_F1->stPhsMarginA->text();
    ASSERT_TRUE(ui_test::tick_in_view(w->SysDist_Chart_F1->cbShowBline, false));
    {
        Scripted_Prompt p;
        p.expect_open_file(QString::fromStdString(file.string()));
        answer_line_page(p, 402, 1);
        ASSERT_TRUE(ui_test::click_in_view(w->tbOpen));
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    ASSERT_TRUE(b.bReady);
    EXPECT_EQ(b.nSize, a.nSize);
    EXPECT_TRUE(w->SysDist_Chart_F1->cbShowBline->isChecked());
    FindGainAndPhsMargin m;
    m.Find_Margins(b.nSize, b.nSampleFrq, b.sys_phs.get(), b.sys_mag.get(), b.sys_frq.get());
    EXPECT_EQ(w->SysDist_Chart_F1->stPhsMarginB->text(),
              m.dPhsMargin == 5555 ? QString("---") : QString::number(m.dPhsMargin, 'f', 2));
    EXPECT_EQ(w->SysDist_Chart_F1->stPhsMarginA->text(), margin_a);
    for (int i = 0; i < TSysDist_F::kParaRows; ++i)
        EXPECT_EQ(w->stParaB[i]->text(), w->stParaA[i]->text()) << i;
    EXPECT_EQ(w->cbAnaType->currentIndex(), 0);

    // With data in line B the save asks for the line; an existing name asks to overwrite.
    const auto before = std::filesystem::last_write_time(file);
    const auto size_before = std::filesystem::file_size(file);
    {
        Scripted_Prompt p;
        answer_line_page(p, 401, 1);
        p.expect_save_file(QString::fromStdString(file.string()));
        p.expect_message(QMessageBox::No);
        ASSERT_TRUE(ui_test::click_in_view(w->tbSave));
        const auto& q = p.seen.back();
        EXPECT_EQ(q.kind, "message");
        EXPECT_EQ(q.text, "File Existed, Overwrite it ?");
        EXPECT_EQ(q.title, "Write Parameter file");
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(std::filesystem::last_write_time(file), before);
    {
        Scripted_Prompt p;
        answer_line_page(p, 401, 0, false);   // the line question cancelled
        ASSERT_TRUE(ui_test::click_in_view(w->tbSave));
    }
    EXPECT_TRUE(ui.messages.empty());
    {
        Scripted_Prompt p;
        answer_line_page(p, 401, 1);
        p.expect_save_file(QString::fromStdString((dir / "b.dit").string()));
        ASSERT_TRUE(ui_test::click_in_view(w->tbSave));
    }
    EXPECT_EQ(ui.messages, std::vector<std::string>{"OK"});
    const auto g = read_dit(dir / "b.dit");
    EXPECT_EQ(g.at("points"), f.at("points"));
    EXPECT_EQ(g.at("p137"), f.at("p137"));
    EXPECT_EQ(std::filesystem::file_size(file), size_before);
}

// A file the Python writer of the layout made (a low-frequency speed close-loop line with
// two resonance pairs) opens into line A and fills the window from its records.
TEST_F(SysDistCommands, FileOfTheLayoutWriterOpensIntoLineAWithItsRecords)
{
    const std::string script = std::string(VADOZ_SOURCE_DIR) + "/tests/analysis";
    const auto r = testsupport::run_program({"/usr/bin/python3", "-c",
                                             "import sys; sys.path.insert(0, sys.argv[1]); import analysis_peer as p\n"
                                             "p.dit_theirs(sys.argv[2])\n",
                                             script, dir.path().string()});
    ASSERT_EQ(r.exit_code, 0) << r.err << r.describe;
    TSysDist_F& f = *w;
    ASSERT_TRUE(ui_test::tick_in_view(f.cbEnableLowFreq, false));
    {
        Scripted_Prompt p;
        p.expect_open_file(QString::fromStdString((dir / "py.dit").string()));
        answer_line_page(p, 402, 0);
        ASSERT_TRUE(ui_test::click_in_view(f.tbOpen));
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    const BODE_DS& a = *f.Worker->Get_Bode_A();
    ASSERT_TRUE(a.bReady);
    EXPECT_TRUE(f.cbEnableLowFreq->isChecked());
    EXPECT_EQ(f.cbAnaType->currentIndex(), 1);
    // The writer's records are 1000 * group + index.
    EXPECT_EQ(f.stParaA[0]->text(), "103.7");    // P1-37 in tenths
    EXPECT_EQ(f.stParaA[1]->text(), "2000");     // P2-00
    EXPECT_EQ(f.stParaA[7]->text(), "202.5");    // P2-25, "0.#"
    EXPECT_EQ(f.stParaA[21]->text(), "0x082E");  // P2-94 = 2094
    EXPECT_EQ(f.stParaA[27]->text(), "1094");    // P1-94
    EXPECT_EQ(f.edHzE->text(), QString::number(a.nHzE));
    EXPECT_TRUE(f.PageControl2->isTabVisible(f.PageControl2->indexOf(f.tsSysDiag)));
}

// Every failed open shows two boxes (the open's own, then the window's last error); a
// cancelled load page changes nothing.
TEST_F(SysDistCommands, FailedOrCancelledOpensAreShownAndLeaveTheLines)
{
    const auto junk = dir / "junk.dit";
    std::ofstream(junk) << "not an analysis file";
    struct Case {
        const char* what;
        std::string file;
        int line;     // -1: the load page is not reached
        bool page_ok;
        bool fails;
        bool b_box;   // the chart's B box afterwards
    };
    const Case cases[] = {
        {"missing file", (dir / "none.dit").string(), -1, true, true, false},
        {"load page cancelled", junk.string(), 0, false, false, false},
        {"junk into line B", junk.string(), 1, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        ASSERT_TRUE(ui_test::tick_in_view(w->SysDist_Chart_F1->cbShowBline, false));
        {
            Scripted_Prompt p;
            p.expect_open_file(QString::fromStdString(c.file));
            if (c.line >= 0) answer_line_page(p, 402, c.line, c.page_ok);
            ASSERT_TRUE(ui_test::click_in_view(w->tbOpen));
        }
        if (c.fails) {
            ASSERT_EQ(ui.messages.size(), 2u);
            EXPECT_EQ(ui.messages[0].rfind(kOpenFail, 0), 0u) << ui.messages[0];
            EXPECT_EQ(ui.messages[1], w->sLastErr);
            EXPECT_EQ(kOpenFail + w->sLastErr, ui.messages[0]);
        } else {
            EXPECT_TRUE(ui.messages.empty());
        }
        if (c.line < 0) {
            EXPECT_EQ(ui.messages[0], kOpenFail + "File not Exists !");
        }
        EXPECT_EQ(w->SysDist_Chart_F1->cbShowBline->isChecked(), c.b_box);
        EXPECT_FALSE(w->Worker->Get_Bode_A()->bReady);
        EXPECT_FALSE(w->Worker->Get_Bode_B()->bReady);
    }
    // Saving with no line holding data says so.
    ui.messages.clear();
    ASSERT_TRUE(ui_test::click_in_view(w->tbSave));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Save as File failed! : \nNo Data Exist!"});
}

TEST_F(SysDistCommands, TextDumpCopyToBShowAllAndHelp)
{
    ASSERT_NO_FATAL_FAILURE(run_sweep(0));
    const BODE_DS& a = *w->Worker->Get_Bode_A();
    const auto txt = dir / "a.txt";
    {
        Scripted_Prompt p;
        p.expect_save_file(QString::fromStdString(txt.string()));
        // The dump's page is a debug-view one: Ctrl+D shows it.
        ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::ControlModifier));
        ASSERT_TRUE(ui_test::click_in_view(w->bbSaveTestData));
    }
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Save the file successfully!"});
    std::ifstream in(txt, std::ios::binary);
    const std::string body((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(body.find('\r'), std::string::npos);
    std::vector<std::string> lines;
    std::istringstream ls(body);
    for (std::string l; std::getline(ls, l);) lines.push_back(l);
    ASSERT_EQ(int(lines.size()), a.nSize + 1);
    EXPECT_EQ(lines[0], "               frq,               mag,               phs; ");
    const int k = a.nSize / 2;
    char want[160];
    std::snprintf(want, sizeof want, "      %12.5f,      %12.5f,      %12.5f; ", a.sys_frq[k], a.sys_mag[k], a.sys_phs[k]);
    EXPECT_EQ(lines[size_t(k) + 1], want);

    // A name that cannot be written is a failure, not a success.
    ui.messages.clear();
    {
        Scripted_Prompt p;
        p.expect_save_file(QString::fromStdString((dir / "missing" / "a.txt").string()));
        ASSERT_TRUE(ui_test::click_in_view(w->bbSaveTestData));
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind("Save the file failed! : ", 0), 0u) << ui.messages[0];

    // ">>": line A's column, margins and curve become line B's, shown on the chart.
    TSysDist_Chart_F& c = *w->SysDist_Chart_F1;
    ASSERT_TRUE(ui_test::tick_in_view(c.cbShowBline, false));
    ASSERT_TRUE(ui_test::click_in_view(w->bbSetToBase));
    const BODE_DS& b = *w->Worker->Get_Bode_B();
    ASSERT_TRUE(b.bReady);
    EXPECT_EQ(b.nSize, a.nSize);
    EXPECT_EQ(b.sys_mag[k], a.sys_mag[k]);
    EXPECT_TRUE(c.cbShowBline->isChecked());
    EXPECT_EQ(c.stGainMarginB->text(), c.stGainMarginA->text());
    EXPECT_EQ(c.stPhsMarginFreqB->text(), c.stPhsMarginFreqA->text());
    for (int i = 0; i < TSysDist_F::kParaRows; ++i) EXPECT_EQ(w->stParaB[i]->text(), w->stParaA[i]->text()) << i;

    // Show ALL widens a zoomed line A back to its whole range.
    BODE_DS& za = *w->Worker->Get_Bode_A();
    za.nS = za.nE = za.nSize / 2;
    ASSERT_TRUE(ui_test::click_in_view(w->tbShowALL));
    EXPECT_LT(za.nS, za.nE);

    ASSERT_TRUE(ui_test::click_in_view(w->tbHelp));
    EXPECT_EQ(ui.helps, std::vector<std::string>{Help_Topic_Address(0x504)});
}

TEST_F(SysDistCommands, CtrlDSwitchesTheDebugViewForEveryWindowAndBack)
{
    TSysDist_F& f = *w;
    const auto shown = [](QTabWidget* pages, QWidget* page) { return pages->isTabVisible(pages->indexOf(page)); };
    ASSERT_EQ(TSysDist_F::nViewMode, 1);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ASSERT_TRUE(as_user::press_key(&f, Qt::Key_D, Qt::ControlModifier));
    EXPECT_EQ(TSysDist_F::nViewMode, 2);
    ASSERT_EQ(f.cbAnaType->count(), 5);
    EXPECT_EQ(f.cbAnaType->itemText(4), "[5] Circuit close loop (d-axis)");
    for (QWidget* p : {f.tsDebug, f.tsDebugPara, f.tbDebug2}) EXPECT_TRUE(shown(f.PageControl1, p));
    EXPECT_TRUE(f.SysDist_Chart_F1->pcChart->isTabVisible(1));
    EXPECT_EQ(f.PageControl1->currentWidget(), f.tsBode);

    // A debug type selected and then the normal view: two items again, item 0 selected.
    ASSERT_TRUE(ui_test::choose_entry(f.cbAnaType, 3));
    ASSERT_TRUE(as_user::press_key(&f, Qt::Key_D, Qt::ControlModifier));
    EXPECT_EQ(TSysDist_F::nViewMode, 1);
    EXPECT_EQ(f.cbAnaType->count(), 2);
    EXPECT_EQ(f.cbAnaType->currentIndex(), 0);
    for (QWidget* p : {f.tsDebug, f.tsDebugPara, f.tbDebug2}) EXPECT_FALSE(shown(f.PageControl1, p));
    EXPECT_FALSE(shown(f.PageControl2, f.tsCurveFit));
    EXPECT_FALSE(f.SysDist_Chart_F1->pcChart->isTabVisible(1));

    // Choosing type 2 shows the diagnosis and vibration pages, type 1 hides them.
    ASSERT_TRUE(ui_test::choose_entry(f.cbAnaType, 1));
    EXPECT_TRUE(shown(f.PageControl2, f.tsSysDiag));
    EXPECT_TRUE(shown(f.PageControl2, f.tsVibElim));
    EXPECT_EQ(f.PageControl2->currentWidget(), f.tsParaData);
    ASSERT_TRUE(ui_test::choose_entry(f.cbAnaType, 0));
    EXPECT_FALSE(shown(f.PageControl2, f.tsSysDiag));
    EXPECT_FALSE(shown(f.PageControl2, f.tsVibElim));
}

TEST_F(SysDistCommands, CurveFittingPageRefitsShowsAndClearsTheModel)
{
    ASSERT_NO_FATAL_FAILURE(run_sweep(1));
    TSysDist_F& f = *w;
    BODE_DS& a = *f.Worker->Get_Bode_A();
    const int n = a.vibPoints.nCount;
    ASSERT_EQ(n, 1) << "the fixture plant has one resonance";
    ASSERT_FALSE(f.stJL[0]->text().isEmpty());

    // Fitting off clears the model and the worker stops fitting; on shows it again.
    ASSERT_TRUE(ui_test::click_in_view(f.cbEnableCurveFit));
    EXPECT_FALSE(f.Worker->bEnableCurveFit);
    EXPECT_FALSE(f.cbFirstGroup->isEnabled());
    EXPECT_TRUE(f.stJL[0]->text().isEmpty());
    ASSERT_TRUE(ui_test::click_in_view(f.cbEnableCurveFit));
    EXPECT_TRUE(f.Worker->bEnableCurveFit);
    EXPECT_FALSE(f.stJL[0]->text().isEmpty());

    // Ticking a second group refits with both pairs; unticking it with the first alone.
    const double f1 = f.edHzHighA->text().toDouble();
    // The group's fields are greyed until its tick, which refits with them: they are
    // filled from code before it.
    f.edHzLowB->setText(QString::number(2 * f1));   // greyed, as said
    f.edHzHighB->setText(QString::number(3 * f1));  // greyed, as said
    f.edDBLowB->setText("-20");                     // greyed, as said
    f.edDBHighB->setText("5");                      // greyed, as said
    f.cbSecondGroup->click();   // the second group's box does not show here: no person reaches it
    EXPECT_EQ(a.vibPoints.nCount, 2);
    EXPECT_EQ(f.pCurveFit->nOrder, 2);
    EXPECT_TRUE(f.edHzHighB->isEnabled());
    EXPECT_EQ(f.strdFitRlt->rowCount(), 6);
    EXPECT_EQ(f.lbResonance_number->text(), "Resonance number=2");
    f.cbSecondGroup->click();   // the second group's box does not show here: no person reaches it
    EXPECT_EQ(a.vibPoints.nCount, 1);
    EXPECT_EQ(f.pCurveFit->nOrder, 1);
    EXPECT_FALSE(f.edHzHighB->isEnabled());
    EXPECT_EQ(f.strdFitRlt->rowCount(), 5);
    EXPECT_EQ(f.stJL[2]->text(), "0");
    EXPECT_EQ(f.lbResonance_number->text(), "Resonance number=1");

    // The resonance search with thresholds nothing exceeds finds none and says so.
    ASSERT_TRUE(ui_test::type_in_view(f.edLow, "90"));
    ASSERT_TRUE(ui_test::type_in_view(f.edHigh, "95"));
    ui.messages.clear();
    ASSERT_TRUE(ui_test::click_in_view(f.bbFindVibration));
    const bool none = ui.messages == std::vector<std::string>{"FindVibration error occurred."};
    EXPECT_TRUE(none || a.vibPoints.nCount == 0) << (ui.messages.empty() ? "" : ui.messages[0]);
    // The usual thresholds find the groups again and show them, without a fit.
    ASSERT_TRUE(ui_test::type_in_view(f.edLow, "6"));
    ASSERT_TRUE(ui_test::type_in_view(f.edHigh, "9"));
    ui.messages.clear();
    const int order = f.pCurveFit->nOrder;
    ASSERT_TRUE(ui_test::click_in_view(f.bbFindVibration));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(a.vibPoints.nCount, n);
    EXPECT_TRUE(f.cbFirstGroup->isChecked());
    EXPECT_NEAR(f.edHzHighA->text().toDouble(), a.vibPoints.dPeakFrq[0], 1e-3);
    EXPECT_EQ(f.pCurveFit->nOrder, order);

    // Enter in a group edit takes the groups into line A without a refit, but only while
    // line A has a point.
    const QString peak = QString::number(a.vibPoints.dPeakFrq[0] + 5, 'f', 3);
    ASSERT_TRUE(ui_test::type_in_view(f.edHzHighA, peak, true));
    EXPECT_NEAR(a.vibPoints.dPeakFrq[0], peak.toDouble(), 1e-9);
    EXPECT_EQ(f.pCurveFit->nOrder, order);
    a.vibPoints.Set_Size(0);
    ASSERT_TRUE(as_user::press_key(f.edHzHighA, Qt::Key_Return));
    EXPECT_EQ(a.vibPoints.nCount, 0);
    ASSERT_TRUE(ui_test::click_in_view(f.cbFirstGroup));   // untick and tick again: the fit reads the group back
    ASSERT_TRUE(ui_test::click_in_view(f.cbFirstGroup));
    EXPECT_EQ(a.vibPoints.nCount, 1);

    // Set Jm0 rounds the edit to one decimal and makes the total-inertia curve.
    ASSERT_TRUE(ui_test::type_in_view(f.edJTotalCurve, "14.76"));
    f.pJtotal->bFitted = false;
    f.bbJtotalCurve->click();   // its group stays hidden on the page: no person reaches it
    EXPECT_EQ(f.edJTotalCurve->text(), "14.8");
    EXPECT_TRUE(f.pJtotal->bFitted);
    ASSERT_TRUE(ui_test::type_in_view(f.edJTotalCurve, "x"));
    ui.messages.clear();
    f.bbJtotalCurve->click();   // its group stays hidden on the page: no person reaches it
    EXPECT_FALSE(f.pJtotal->bFitted);
    EXPECT_EQ(ui.messages.size(), 1u);

    // The speed close-loop line saved and opened again into line A: the margin captions
    // hidden, the diagnosis page shown, the model shown again from the file's curve.
    const auto file = dir / "close.dit";
    {
        Scripted_Prompt p;
        p.expect_save_file(QString::fromStdString(file.string()));
        ASSERT_TRUE(ui_test::click_in_view(f.tbSave));
    }
    f.lbResonance_number->clear();
    f.SysDist_Chart_F1->ShowMarginLabels(true);
    ASSERT_TRUE(ui_test::choose_entry(f.cbAnaType, 0));
    ui.messages.clear();
    {
        Scripted_Prompt p;
        p.expect_open_file(QString::fromStdString(file.string()));
        answer_line_page(p, 402, 0);
        ASSERT_TRUE(ui_test::click_in_view(f.tbOpen));
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(f.cbAnaType->currentIndex(), 1);
    EXPECT_FALSE(f.SysDist_Chart_F1->lbPhsMarginA->isVisibleTo(f.SysDist_Chart_F1));
    EXPECT_TRUE(f.PageControl2->isTabVisible(f.PageControl2->indexOf(f.tsSysDiag)));
    EXPECT_EQ(f.lbResonance_number->text(), QString("Resonance number=%1").arg(a.vibPoints.nCount));
    EXPECT_GE(a.vibPoints.nCount, 1);
    EXPECT_EQ(f.edJTotalCurve->text(), "14.7");   // P1-37 137 as the start of Jm0
}

// The resonance peaks of line A from -15 dB on, the type's item in the selector, and the
// hints that name each snapshot row's parameter.
TEST_F(SysDistCommands, LineInfoShowsPeaksFromMinus15DbAndSelectsOnlyAListedType)
{
    TSysDist_F& f = *w;
    BODE_DS& a = *f.Worker->Get_Bode_A();
    const double frq[3] = {812.9, 1500.2, 2999.99}, db[3] = {-15.0, -15.1, 7.9};
    for (int i = 0; i < 3; ++i) a.dResFrq[i] = frq[i], a.dResMag[i] = db[i];
    struct Case {
        int type, index_before, index_after;
    };
    for (const Case c : {Case{2, 0, 1}, Case{3, 1, 1}, Case{1, 1, 0}}) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(ui_test::choose_entry(f.cbAnaType, c.index_before));
        a.nBodeType = c.type;
        f.UI_Show_Line_Info(a);
        EXPECT_EQ(f.cbAnaType->currentIndex(), c.index_after);
    }
    EXPECT_EQ((std::vector<QString>{f.stMaxMag[0]->text(), f.stDB[0]->text(), f.stMaxMag[1]->text(), f.stDB[1]->text(),
                                    f.stMaxMag[2]->text(), f.stDB[2]->text()}),
              (std::vector<QString>{"812", "dB=-15", "-", "dB=-", "2999", "dB=7"}));
    EXPECT_TRUE(f.stParaA[0]->toolTip().startsWith("P1-37  ")) << f.stParaA[0]->toolTip().toStdString();
    EXPECT_TRUE(f.stParaB[16]->toolTip().startsWith("P2-101  ")) << f.stParaB[16]->toolTip().toStdString();
    EXPECT_TRUE(f.stP18x[0]->toolTip().startsWith("P1-89  "));
    EXPECT_EQ(f.tbOpen->toolTip(), "Open a DIT file");
    EXPECT_EQ(f.SysDist_Chart_F1->paBLineColor->toolTip(), "B-Line's Color");
}

// The vibration-elimination write as it reaches the drive: P1-89..P1-94 and P2-94's
// bits 8, 9 (the settings written) and 12 (either setting enabled), and the report.
TEST_F(SysDistCommands, VibrationEliminationWritesValidSettingsAndReportsEach)
{
    TSysDist_F& f = *w;
    // Type 2 shows the vibration page.
    ASSERT_TRUE(ui_test::choose_entry(f.cbAnaType, 1));
    ASSERT_TRUE(ui_test::choose_sheet(f.PageControl2, f.tsVibElim));
    // The drive's limits of P1-89..P1-94: 0 ~ 65535.
    CParaM_Worker ds;
    auto* u = new CParaM_MUnit(&ds);
    u->nStationID = 0;
    u->Setup_Group_Size(9, 3);
    for (int g = -3; g < 9; ++g) u->Setup_Group_Capacity(g, 120);
    for (int g = -3; g < 9; ++g)
        for (int p = 0; p < 120; ++p) {
            CParaM_Item* it = u->Get_Para_By_GPID(g, p);
            it->Set_GPID(g, p);
            it->nConfigVer = 3;
            it->Get_sConfig()[6] = 0x0008;   // unsigned 16 bits
            it->Update_Cofig(65535, 0, 0);
        }
    ds.ModuleList.push_back(u);
    dev.Set_ParaM_Worker(&ds);

    struct Setting {
        bool on;
        const char *hz_low, *hz_high, *db_low, *db_high;
    };
    struct Case {
        const char* what;
        Setting a, b;
        int32_t p189[3], p192[3];   // what P1-89.. and P1-92.. hold afterwards
        uint32_t bits;              // bits 8, 9, 12 of P2-94
        std::string report;
    };
    const std::string t41 = "The parameters have been written into servo. The first vibration elimination setting is enabled.\n";
    const std::string t42 = "The first vibration elimination setting is disabled due to incorrect parameter setting.\n";
    const std::string t43 = "The parameters have been written into servo. The second vibration elimination setting is enabled.\n";
    const std::string t44 = "The second vibration elimination setting is disabled due to incorrect parameter setting.\n";
    const std::string t45 = "The parameters have been written into servo. Both vibration elimination settings are enabled.";
    const std::string t40 = "The parameters have been written into servo. Both vibration elimination settings are disable.\n";
    const int32_t keep[3] = {7, 8, 9};
    const Case cases[] = {
        {"both valid", {true, "100.0", "250.0", "3.0", "12.5"}, {true, "300", "390", "12", "2"},
         {1000, 2500, 95}, {3000, 3900, 100}, 0x1300, t45},
        {"depth 10 is not enough, 11 is", {true, "100", "200", "0", "1.0"}, {true, "100", "200", "0", "1.1"},
         {7, 8, 9}, {1000, 2000, 11}, 0x1200, t42 + t43},
        {"a frequency of 400 Hz", {true, "100", "400.0", "0", "5"}, {false, "100", "200", "0", "5"},
         {7, 8, 9}, {7, 8, 9}, 0x1000, t42},
        {"a negative frequency is out of the drive's range", {true, "-10", "200", "0", "5"}, {false, "1", "2", "0", "5"},
         {7, 8, 9}, {7, 8, 9}, 0x1000, t42},
        {"first only", {true, "50", "60", "1", "3"}, {false, "50", "60", "1", "3"},
         {500, 600, 20}, {7, 8, 9}, 0x1100, t41},
        {"both disabled", {false, "100", "250", "3", "12.5"}, {false, "100", "250", "3", "12.5"},
         {7, 8, 9}, {7, 8, 9}, 0x0000, t40},
    };
    const auto put = [](const Setting& s, QLineEdit* hl, QLineEdit* hh, QLineEdit* dl, QLineEdit* dh, QRadioButton* on,
                        QRadioButton* off) {
        // The edits take a text while their setting is on.
        ASSERT_TRUE(ui_test::click_in_view(on));
        for (auto [e, text] : {std::pair{hl, s.hz_low}, std::pair{hh, s.hz_high}, std::pair{dl, s.db_low},
                               std::pair{dh, s.db_high}})
            ASSERT_TRUE(ui_test::type_in_view(e, text));
        if (!s.on) {
            ASSERT_TRUE(ui_test::click_in_view(off));
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard lk(drive.lock());
            for (int i = 0; i < 6; ++i) drive.model().set_param(1, 1, 89 + i, keep[i % 3]);
            // Bits beside 8, 9 and 12 are kept; 8, 9 and 12 start set.
            drive.model().set_param(1, 2, 94, 0x1301 | 0x0040);
        }
        put(c.a, f.edHzLowA, f.edHzHighA, f.edDBLowA, f.edDBHighA, f.rbEnableVibrationSuppressionA,
            f.rbDisableVibrationSuppressionA);
        put(c.b, f.edHzLowB, f.edHzHighB, f.edDBLowB, f.edDBHighB, f.rbEnableVibrationSuppressionB,
            f.rbDisableVibrationSuppressionB);
        ui.messages.clear();
        ASSERT_TRUE(ui_test::click_in_view(f.btnWriteVi));
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.report});
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(param_of(1, 89 + i), c.p189[i]) << "P1-" << 89 + i;
            EXPECT_EQ(param_of(1, 92 + i), c.p192[i]) << "P1-" << 92 + i;
        }
        EXPECT_EQ(uint32_t(param_of(2, 94)), c.bits | 0x0041);
    }

    // A refused block write clears its bit and tells the drive's reason after the line.
    {
        sim::Fault_Spec r;
        r.kind = sim::Fault::Refuse_Write;
        r.group = 1;
        r.index = 89;
        drive.inject(r);
    }
    put({true, "100", "250", "3", "12.5"}, f.edHzLowA, f.edHzHighA, f.edDBLowA, f.edDBHighA,
        f.rbEnableVibrationSuppressionA, f.rbDisableVibrationSuppressionA);
    put({false, "1", "2", "0", "5"}, f.edHzLowB, f.edHzHighB, f.edDBLowB, f.edDBHighB, f.rbEnableVibrationSuppressionB,
        f.rbDisableVibrationSuppressionB);
    ui.messages.clear();
    ASSERT_TRUE(ui_test::click_in_view(f.btnWriteVi));
    drive.clear_faults();
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& m = ui.messages[0];
    EXPECT_EQ(m.rfind(t42.substr(0, t42.size() - 1) + " ", 0), 0u) << m;
    EXPECT_GT(m.size(), t42.size()) << "the drive's reason follows";
    EXPECT_EQ(uint32_t(param_of(2, 94)) & 0x1300u, 0x1000u);
    // A refused P2-94 is the command's failure, in the box and the pane.
    {
        sim::Fault_Spec r;
        r.kind = sim::Fault::Refuse_Write;
        r.group = 2;
        r.index = 94;
        drive.inject(r);
    }
    ui.messages.clear();
    const size_t pane = ui.pane_lines().size();
    ASSERT_TRUE(ui_test::click_in_view(f.btnWriteVi));
    drive.clear_faults();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind("Write Exception : ", 0), 0u) << ui.messages[0];
    EXPECT_NE(f.sLastErr.find("(2,94)"), std::string::npos) << f.sLastErr;
    EXPECT_EQ(ui.pane_lines().size(), pane + 1);

    // The physical parameters: "---" refuses before anything is written; numbers go as one block.
    for (QLabel* l : f.stP18x) l->setText("---");   // labels a run fills: no person writes them
    ui.messages.clear();
    drive.clear_log();
    f.bbWritePhysicalParaToServo->click();   // hidden on the debug page as designed: no person reaches it
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(analysis_test::para_writes(drive).empty());
    const int32_t phys[7] = {12, 34, 10000, 56, 10000, 78, 10000};
    for (int i = 0; i < 7; ++i) f.stP18x[i]->setText(QString::number(phys[i]));   // as a run fills them
    ui.messages.clear();
    f.bbWritePhysicalParaToServo->click();   // hidden as designed, as above
    EXPECT_TRUE(ui.messages.empty());
    for (int i = 0; i < 7; ++i) EXPECT_EQ(param_of(1, 89 + i), phys[i]) << "P1-" << 89 + i;
}

// Bit 5 of monitor item -142 is the voltage saturation; after a normal sweep the closing
// box says so; a failed read is no saturation and leaves one line in the pane.
TEST_F(SysDistCommands, VoltageSaturationIsReadAfterTheSweepAndAFailedReadIsNone)
{
    const struct {
        int32_t value;
        bool saturated;
    } cases[] = {{0x20, true}, {0x1F, false}, {0x7FFFFFDF, false}, {0x21, true}};
    for (const auto& c : cases) {
        set_monitor_142(c.value);
        EXPECT_EQ(w->CheckOverVoltage(), c.saturated) << c.value;
    }
    set_monitor_142(0x20);
    ASSERT_TRUE(ui_test::choose_entry(w->cbAnaType, 0));
    answer.when_shown(dlg, [this] {
        ASSERT_TRUE(ui_test::click_in_view(dlg->cbxAlreadyReadl));
        ASSERT_TRUE(ui_test::click_in_view(dlg->bbStep1_Yes));
    });
    ui.messages.clear();
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    EXPECT_TRUE(said("System analysis finished!\n\nWarning! Voltage Saturation! \n\nThe result of this loop is not reliable!"))
        << (ui.messages.empty() ? "" : ui.messages.back());
    // The low-frequency run's second round words it from the message texts; its round of
    // 65536 points needs queues that hold them.
    w->Worker->nQueue_Samples = 70000;
    ASSERT_TRUE(ui_test::tick_in_view(w->cbEnableLowFreq, true));
    ASSERT_TRUE(ui_test::choose_entry(w->cbAnaType, 1));
    answer.when_shown(dlg, [this] {
        ASSERT_TRUE(ui_test::click_in_view(dlg->cbxAlreadyReadl));
        ASSERT_TRUE(ui_test::click_in_view(dlg->bbStep1_Yes));
    });
    ui.messages.clear();
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    // (the message box shows each "<br>" as a line feed)
    EXPECT_TRUE(said("System analysis finished!\n\nWarning! Voltage Saturation!\nThe result of this round is not "
                     "reliable!\nPlease run again!"))
        << (ui.messages.empty() ? "" : ui.messages.back());

    dev.Set_Link_Receiver(platform::NO_TARGET, 0);
    dev.FreeComm();
    const size_t lines = ui.pane_lines().size();
    EXPECT_FALSE(w->CheckOverVoltage());
    const auto pane = ui.pane_lines();
    ASSERT_EQ(pane.size(), lines + 1);
    EXPECT_NE(pane.back().find("Check over voltage failed!"), std::string::npos) << pane.back();
}

// The Disable/Enable radios of each vibration elimination setting switch that setting's
// four edits, and only those.
TEST_F(SysDistCommands, VibrationRadiosSwitchOnlyTheirOwnSettingsEdits)
{
    TSysDist_F& f = *w;
    // Type 2 shows the vibration page.
    ASSERT_TRUE(ui_test::choose_entry(f.cbAnaType, 1));
    ASSERT_TRUE(ui_test::choose_sheet(f.PageControl2, f.tsVibElim));
    struct Setting {
        const char* name;
        QRadioButton *on, *off;
        std::vector<QLineEdit*> edits;
    };
    const Setting settings[] = {
        {"A", f.rbEnableVibrationSuppressionA, f.rbDisableVibrationSuppressionA,
         {f.edHzLowA, f.edHzHighA, f.edDBLowA, f.edDBHighA}},
        {"B", f.rbEnableVibrationSuppressionB, f.rbDisableVibrationSuppressionB,
         {f.edHzLowB, f.edHzHighB, f.edDBLowB, f.edDBHighB}},
    };
    const auto all = [](const Setting& s, bool on) {
        for (QLineEdit* e : s.edits)
            if (e->isEnabled() != on) return false;
        return true;
    };
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.name);
        for (const Setting& t : settings)
            for (QLineEdit* e : t.edits) e->setEnabled(false);
        const Setting& other = &s == &settings[0] ? settings[1] : settings[0];
        ASSERT_TRUE(ui_test::click_in_view(s.on));
        ASSERT_TRUE(s.on->isChecked());
        EXPECT_TRUE(all(s, true));
        EXPECT_TRUE(all(other, false));
        ASSERT_TRUE(ui_test::click_in_view(s.off));
        ASSERT_TRUE(s.off->isChecked());
        EXPECT_TRUE(all(s, false));
        // The other setting's edits, enabled, stay so while this one is switched.
        for (QLineEdit* e : other.edits) e->setEnabled(true);
        ASSERT_TRUE(ui_test::click_in_view(s.on));
        EXPECT_TRUE(all(s, true));
        EXPECT_TRUE(all(other, true));
        ASSERT_TRUE(ui_test::click_in_view(s.off));
        EXPECT_TRUE(all(other, true));
    }
}

} // namespace
