// The one-touch prediction on an offscreen display against the simulated Vel drive
// sweeping over the streaming serial link: the analysis window's prediction mode, its
// calculation step with the inertia question and prompt, the shown proposal, the level
// change, the download and the .onetouch files, and the one-touch tuning window opened
// from the project tree's node, which runs the sweep through the minimised analysis
// window and shows the proposal beside the drive's values. The tuning library is played
// by a stub with known answers where a test needs a known result code; the frequency
// grid test uses the real library on the real sweep.
#include "analysis/SysDist_Format.h"
#include "analysis/TSysDistDlg_F.h"
#include "analysis/TSysDist_Chart_F.h"
#include "analysis/TSysDist_F.h"
#include "analysis/TSystemPrediction.h"
#include "HWconfig/HWConfig_DS.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Qt_Form_Registry.h"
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
#include "tests/ui/Step_Pictures.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/When_Shown.h"
#include "main/Built_In_Forms.h"

#include <QApplication>
#include <QImage>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_sysdist_prediction {

using testsupport::Scripted_Prompt;

namespace {

// The tuning library with known answers: a six-point grid, a settable inertia result,
// five sets that differ by level, and curves that name their set and point.
struct Tune_Stub {
    static inline int32_t inertia_code = 0;
    static inline int32_t tune_code = 0;
    static inline int32_t estimate = 35;
    static constexpr int kLen = 6;
    static constexpr double kGrid[kLen] = {2, 5, 50, 100, 250, 1000};

    static int32_t info(int32_t s) { return s == 0 ? 0x1031 : 5; }
    static int32_t initial(Cal_para*) { return 0; }
    static int32_t check(Cal_para* c)
    {
        c->bode_length = kLen;
        c->low_bode_length = 3;
        return 0;
    }
    static int32_t plant(const double*, const double*, const double*, const double*, Cal_para*, double*, double*,
                         double* f)
    {
        for (int i = 0; i < kLen; ++i) f[i] = kGrid[i];
        return 0;
    }
    static int32_t est(const double*, const double*, const double*, const double*, const double*, const double*,
                       Cal_para* c)
    {
        c->inertia_ratio_estimate = estimate;
        return inertia_code;
    }
    static int32_t tune(const double*, const double*, const double*, Cal_para*, sParas* p)
    {
        for (int k = 0; k < 5; ++k) {
            sPara& s = p->para[k];
            s.set_status = k == 4 ? 31 : 0;
            s.P2_06 = 90 + 5 * k;
            s.P2_00 = 1234;
            s.P2_25 = 25;
            s.P2_94 = 0x12;
            s.P2_23 = 1000 + k;
            s.P2_95 = 3;
            s.reserved_5 = 7;
        }
        return tune_code;
    }
    static int32_t a_line(const double*, int32_t, const sPara*, const double*, const double*, Cal_para* c, double* m,
                          double* p)
    {
        for (int i = 0; i < c->bode_length; ++i) m[i] = -1000 - i, p[i] = -45;
        return 0;
    }
    static int32_t all(const double*, int32_t, const sParas*, const double*, const double*, Cal_para* c, double* m,
                       double* p)
    {
        for (int k = 0; k < 5; ++k)
            for (int i = 0; i < c->bode_length; ++i) m[k * c->bode_length + i] = 100 * k + i, p[k * c->bode_length + i] = -k;
        return 0;
    }
    static void install(CSysPrediction_Bridge& b)
    {
        b.Api.info_func = info;
        b.Api.one_touch_initial = initial;
        b.Api.check_bode_length = check;
        b.Api.plant_bode = plant;
        b.Api.inertia_estimate = est;
        b.Api.freq_auto_tune = tune;
        b.Api.speed_open_loop_mag_phs_A_line = a_line;
        b.Api.speed_open_loop_mag_phs = all;
        reset();
    }
    // The answers of a calculation that succeeds.
    static void reset()
    {
        inertia_code = tune_code = 0;
        estimate = 35;
    }
};

// The temporary folders come first: the rig's device logs as it is made; the settings
// tables the test loads go, and the ones before come back, after the rig is gone.
class SysDistPrediction : protected ui_test::Temp_Program_Folders,
                          protected testsupport::Ini_Tables_Scope,
                          public analysis_test::SysDistRun {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SysDistRun::SetUp());
        // The stub's answers are the process's: every test starts from a calculation that
        // succeeds, whatever codes the test before it played.
        Tune_Stub::reset();
        IniCfg::Create_Locks();
        ASSERT_TRUE(IniCfg::Init_INI_File());
        Register_Built_In_Forms();
        registry = std::make_unique<Qt_Form_Registry>(dev);
        dev.Set_Form_Registry(registry.get());
        ASSERT_NO_FATAL_FAILURE(program.Start(prog.path()));
        // The model's switches give the device the "Adjust" folder with its "System
        // Analysis" and "One Touch Tuning" node; the window opens as a person opens it, by its node in the
        // project tree, and the main window shows it in its work area and activates it.
        dev.SW_TUNE_MAIN_NODE = true;
        dev.SW_SYSDIST_NODE = true;
        dev.SW_ONE_TOUCH_NODE = true;
        program.Add(dev);
        ASSERT_TRUE(program.Click_Node({"Adjust", "System Analysis"}));
        w = TSysDist_F::Of_Device(&dev);
        ASSERT_FALSE(w.isNull()) << (ui.messages.empty() ? "" : ui.messages.back());
        // The prediction's own range: 65536 points, then 32768.
        w->Worker->nQueue_Samples = 70000;
        dlg = TSysDistDlg_F::Of_Device(&dev, false);
        ASSERT_NE(dlg, nullptr);
    }
    void TearDown() override
    {
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        program.Stop();
        dev.Set_Form_Registry(nullptr);
        registry.reset();
        SysDistRun::TearDown();
        IniCfg::Free_INI_File();
    }
    // The one-touch window opened as a person opens it, by its node in the project tree;
    // the window is a dialog, shown modally while the node's click is handled.
    void open_one_touch() { ASSERT_TRUE(program.Click_Node({"Adjust", "One Touch Tuning"})); }
    // Answers the step dialog once it shows: tick the warning, Yes.
    void answer_step_dialog()
    {
        answer.when_shown(dlg, [this] {
            ASSERT_TRUE(ui_test::click_in_view(dlg->cbxAlreadyReadl));
            ASSERT_TRUE(ui_test::click_in_view(dlg->bbStep1_Yes));
        });
    }
    // Line A as a finished run leaves it, on an eight-point axis of its own.
    void finished_run_line()
    {
        BODE_DS& a = *w->pBodeA;
        a.nH105 = 1000;
        a.nH107 = 2500;
        a.nP137 = 35;
        a.nP249 = 3;
        a.nSampleFrq = 16000;
        a.nHzE = 4000;
        ASSERT_TRUE(a.InitDataArray(8));
        for (int i = 0; i < 8; ++i) a.sys_frq[i] = 2000.0 * i, a.sys_frq_log[i] = 0, a.sys_mag[i] = 1, a.sys_phs[i] = 2;
        a.bReady = true;
        ASSERT_TRUE(a.normalFreqData.CreateDataArray(1024));
        ASSERT_TRUE(a.lowFreqData.CreateDataArray(512));
        for (SysDistData* d : {&a.normalFreqData, &a.lowFreqData})
            for (int i = 0; i < d->nSize; ++i) d->raw_px[i] = 2097152.0, d->raw_py[i] = 524288;
        ASSERT_TRUE(w->pBodeB->InitDataArray(8));
    }
    // The five-digit numbers of the prediction step's traces since `from` of them.
    std::vector<std::string> traces(size_t from = 0) const
    {
        const std::string log = testsupport::read_bytes(ErrMsg::Log_File_Path());
        std::vector<std::string> out;
        static const std::regex re("SYDIST: (30[0-9]{3})");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), re); it != std::sregex_iterator(); ++it)
            out.push_back((*it)[1]);
        if (from > out.size()) from = out.size();
        return {out.begin() + std::ptrdiff_t(from), out.end()};
    }
    std::string label(const char* name) const { return w->findChild<QLabel*>(name)->text().toStdString(); }
    // Fields of a .onetouch file as the Python struct reader of the layout reads them:
    // "key value" lines, several values of a key numbered key0, key1, ...
    static std::map<std::string, double> read_onetouch(const std::filesystem::path& file)
    {
        const std::string script = std::string(VADOZ_SOURCE_DIR) + "/tests/analysis";
        const std::string code =
            "import sys; sys.path.insert(0, sys.argv[1]); import analysis_peer as p\n"
            "d = p.read_onetouch(sys.argv[2])\n"
            "print('n', d['n']); print('points', d['cal'][1]); print('inertia', d['cal'][0])\n"
            "for k, s in enumerate(d['sets']): print('code%d' % k, s[0]); print('p206_%d' % k, s[1][3])\n"
            "for i, v in enumerate(d['om']): print('om%d' % i, v)\n"
            "for i, v in enumerate(d['pm']): print('pm%d' % i, v)\n";
        const auto r = testsupport::run_program({"/usr/bin/python3", "-c", code, script, file.string()});
        EXPECT_EQ(r.exit_code, 0) << r.err << r.describe;
        std::map<std::string, double> out;
        std::istringstream in(r.out);
        std::string key;
        double v = 0;
        while (in >> key >> v) out[key] = v;
        return out;
    }
    // The setting dialog's save page (401) answered with a line.
    static void answer_save_page(Scripted_Prompt& p, int line)
    {
        p.expect_dialog("ParaM_Form_F", [line](QDialog& d) {
            auto& f = static_cast<TParaM_Form_F&>(d);
            EXPECT_EQ(f.Current_Type(), 401);
            ASSERT_TRUE(ui_test::click_in_view(f.rgDistSaveOption->Item(line)));
            d.done(mr::Ok);
        });
    }

    testsupport::Recording_Ui ui;
    std::unique_ptr<Qt_Form_Registry> registry;
    ui_test::Program_Host program;
    QPointer<TSysDist_F> w;
    TSysDistDlg_F* dlg = nullptr;
    ui_test::Dialog_Answer answer;
};

using Traces = std::vector<std::string>;

TEST_F(SysDistPrediction, ErrorTextsFollowTheCodeTableWithTheBridgesOwnTextForMinusOne)
{
    CSysPrediction_Bridge br;
    br.strErrMsg = "no plant";
    const struct {
        int code;
        std::string text;
    } cases[] = {
        {0, "[0] : unknown error code!"},
        {27, "[27] : unknown error code!"},
        {22, "[22] : 慣量估測錯誤:\n慣量比估測結果小於零。"},
        {35, "[35] : 調機訊息:\n此Level將有無法使用Notch filter及低頻抑振功能的共振問題，因此無法調整至此Level。"},
        {-1, "[-1] : 調機訊息:\n系統預測程式碼執行出現錯誤。\n\n:no plant"},
    };
    for (const auto& c : cases) {
        std::string t = "old";
        EXPECT_EQ(TSysDist_F::Get_Prediction_Error_Text(c.code, t, &br), c.text) << c.code;
    }
}

TEST_F(SysDistPrediction, PredictionModeIsPreparedWithoutARunAndLeavingItDiscardsTheLines)
{
    // "Plant2Speed" set from code still sets up a low-frequency closed-loop run; unset, it
    // leaves both as they are.
    ASSERT_TRUE(ui_test::choose_entry(w->cbAnaType, 0));
    w->cbSystemModelToOpenLoop->setChecked(true);   // greyed for a person: set from code, as said
    EXPECT_TRUE(w->cbEnableLowFreq->isChecked());
    EXPECT_EQ(w->cbAnaType->currentIndex(), 1);
    ASSERT_TRUE(ui_test::choose_entry(w->cbAnaType, 0));
    ASSERT_TRUE(ui_test::tick_in_view(w->cbEnableLowFreq, false));
    w->cbSystemModelToOpenLoop->setChecked(false);   // greyed, as said
    EXPECT_FALSE(w->cbEnableLowFreq->isChecked());
    EXPECT_EQ(w->cbAnaType->currentIndex(), 0);
    // "Cvt dit": two empty lines, line A's dump, an empty line, line B's dump.
    ui.pane.clear();
    // "Cvt dit" and the level list lie on a debug-view page: Ctrl+D shows it.
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::ControlModifier));
    ASSERT_TRUE(ui_test::click_in_view(w->Button1));
    const std::vector<std::string> pane = ui.pane_lines();
    const auto at = [&](const std::string& text) {
        for (size_t i = 0; i < pane.size(); ++i)
            if (pane[i].find(text) != std::string::npos) return int(i);
        return -1;
    };
    const int dump_a = at("BODE  INFO  ===>  : BodeA"), dump_b = at("BODE  INFO  ===>  : BodeB");
    EXPECT_EQ(dump_a, 2);
    EXPECT_GT(dump_b, dump_a);

    ASSERT_TRUE(ui_test::choose_entry(w->cmbControlLevel, 4));
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::ControlModifier));   // the user view again
    EXPECT_TRUE(w->ToolBar1->isVisible());   // opened from the tree: identification mode
    EXPECT_EQ(w->Exe_PredictionMode(60, 1, false), nullptr);
    EXPECT_TRUE(w->Worker->Is_Prediction_Mode());
    EXPECT_EQ(w->edRatedCurrent->text(), "60");
    EXPECT_EQ(w->cbAnaType->currentText(), "[2] : Speed Close Loop");
    EXPECT_TRUE(w->cbEnableLowFreq->isChecked());
    EXPECT_FALSE(w->cbSystemModelToOpenLoop->isChecked());
    EXPECT_EQ(w->cmbControlLevel->currentIndex(), 2);
    EXPECT_FALSE(w->ToolBar1->isVisible());
    EXPECT_TRUE(w->ToolBar3->isVisible());
    EXPECT_TRUE(w->SysDist_Chart_F1->cbShowBline->isChecked());
    EXPECT_FALSE(w->SysDist_Chart_F1->stGainMarginA->isVisible());
    EXPECT_EQ(w->stALine->text(), "Before");
    EXPECT_EQ(w->stBLine->text(), "Prediction");
    for (QWidget* c : w->Prediction_Only) EXPECT_TRUE(c->isVisible()) << c->objectName().toStdString();

    // Back to identification: the prediction's lines are gone, a second switch keeps lines.
    w->pBodeA->bReady = w->pBodeB->bReady = true;
    w->stParaB[0]->setText("3.5");   // a label a run fills: no person writes it
    w->SystemIdentificationMode(true);
    EXPECT_FALSE(w->pBodeA->bReady);
    EXPECT_FALSE(w->pBodeB->bReady);
    EXPECT_TRUE(w->stParaB[0]->text().isEmpty());
    EXPECT_EQ(w->cbAnaType->currentIndex(), 0);
    EXPECT_FALSE(w->cbEnableLowFreq->isChecked());
    EXPECT_EQ(w->stALine->text(), "A-Line");
    for (QWidget* c : w->Prediction_Only) EXPECT_FALSE(c->isVisible());
    w->pBodeA->bReady = true;
    w->SystemIdentificationMode(true);
    EXPECT_TRUE(w->pBodeA->bReady);
}

// The calculation's result code decides what the step shows and how far it goes.
TEST_F(SysDistPrediction, PredictionControlShowsTheResultAndFillsBothLinesOnlyWhenItMayGoOn)
{
    const struct {
        const char* name;
        int32_t inertia_code, tune_code;
        QMessageBox::StandardButton answer;   // to the inertia question; NoButton: none asked
        std::string message;                  // "" for none
        Traces traces;
        bool filled;
    } cases[] = {
        {"success", 0, 0, QMessageBox::NoButton, "",
         {"30100", "30110", "30120", "30130", "30140", "30150", "30160", "30170", "30180", "30190"}, true},
        {"inertia refused, No", 22, 0, QMessageBox::No, "[22] : 慣量估測錯誤:\n慣量比估測結果小於零。",
         {"30100", "30110", "30111", "30120", "30121", "30128"}, false},
        {"signal code", 11, 0, QMessageBox::NoButton, "[11] : 訊號轉換訊息:\n訊號轉換有問題",
         {"30100", "30110", "30111", "30120", "30129"}, false},
        {"tuning failed", 0, 7, QMessageBox::NoButton, "[7] : unknown error code!",
         {"30100", "30110", "30111", "30120", "30129"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(finished_run_line());
        Tune_Stub::install(w->Worker->Prediction_Bridge);
        Tune_Stub::inertia_code = c.inertia_code;
        Tune_Stub::tune_code = c.tune_code;
        for (QLabel* l : w->stParaB) l->clear();
        ui.messages.clear();
        const size_t before = traces().size();
        {
            Scripted_Prompt script;
            if (c.answer != QMessageBox::NoButton) script.expect_message(c.answer);
            EXPECT_EQ(w->PredictionControl(2, 1), &w->Worker->Prediction_Bridge);
        }
        EXPECT_EQ(traces(before), c.traces);
        EXPECT_EQ(ui.messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(label("stR206_B"), c.filled ? "100" : "");
        // Line B holds the prediction only when the step went on (else the calculation's
        // copy of line A).
        ASSERT_EQ(w->pBodeB->nSize, c.filled ? Tune_Stub::kLen : 8);
        EXPECT_EQ(w->pBodeB->sys_mag[1], c.filled ? 201 : 1);
        if (!c.filled) continue;
        // Both curves lie on the calculation's grid: the lines took it before the copy.
        const BODE_DS& a = *w->pBodeA;
        const BODE_DS& b = *w->pBodeB;
        ASSERT_EQ(a.nSize, Tune_Stub::kLen);
        ASSERT_EQ(b.nSize, Tune_Stub::kLen);
        for (int i = 0; i < Tune_Stub::kLen; ++i) {
            EXPECT_EQ(a.sys_frq[i], Tune_Stub::kGrid[i]);
            EXPECT_EQ(b.sys_frq[i], Tune_Stub::kGrid[i]);
            EXPECT_DOUBLE_EQ(a.sys_frq_log[i], std::log10(Tune_Stub::kGrid[i]));
            EXPECT_EQ(a.sys_mag[i], -1000 - i);   // the open loop
            EXPECT_EQ(b.sys_mag[i], 200 + i);     // the prediction of level index 2
        }
        EXPECT_TRUE(a.bReady);
        // The B column: the inertia estimate, tenths, the hexadecimal switch word.
        EXPECT_EQ(label("stR137_B"), "3.5");
        EXPECT_EQ(label("stR200_B"), "1234");
        EXPECT_EQ(label("stR225_B"), "2.5");
        EXPECT_EQ(label("stR294_B"), "0x0012");
    }
}

// The inertia prompt: what the user types or cancels becomes the tenfold ratio the
// tuning is rerun with; a text that is no number asks again with the default text.
TEST_F(SysDistPrediction, TheEnteredInertiaRatioIsStoredTenfoldAndTheTuningRerun)
{
    const auto type = [](const char* text) {
        return [text](QDialog& d) {
            auto* ed = d.findChild<QLineEdit*>("edInput");
            ASSERT_NE(ed, nullptr);
            EXPECT_EQ(ed->text(), "3.5");   // always the default, never the last typed text
            ASSERT_TRUE(ui_test::type_in_view(ed, text));
            d.done(mr::Ok);
        };
    };
    const auto cancel = [](QDialog& d) { d.done(mr::Cancel); };
    const struct {
        const char* name;
        int32_t code;   // 27 has no text of its own and still asks
        std::vector<Scripted_Prompt::Dialog_Act> prompts;
        int32_t stored;
    } cases[] = {
        {"typed 12.5", 21, {type("12.5")}, 125},
        {"typed 3.47 truncates", 24, {type("3.47")}, 34},
        {"letters, then typed", 27, {type("abc"), type("20")}, 200},
        {"cancel takes the default", 29, {cancel}, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(finished_run_line());
        Tune_Stub::install(w->Worker->Prediction_Bridge);
        Tune_Stub::inertia_code = c.code;
        Tune_Stub::estimate = -3;
        ui.messages.clear();
        const size_t before = traces().size();
        {
            Scripted_Prompt script;
            script.expect_message(QMessageBox::Yes);
            for (const auto& p : c.prompts) script.expect_dialog("InputBox", p);
            w->PredictionControl(2, 1);
            ASSERT_GE(script.seen.size(), 1u);
            EXPECT_EQ(script.seen[0].text.toStdString(), "慣量無法估測，是否自己給預設的慣量??");
        }
        const CSysPrediction_Bridge& br = w->Worker->Prediction_Bridge;
        EXPECT_EQ(br.stCalPara.inertia_ratio_estimate, c.stored);
        EXPECT_EQ(br.nResult, 0);   // the rerun's result
        const Traces t = traces(before);
        const Traces head(t.begin(), t.begin() + std::min<size_t>(t.size(), 9));
        EXPECT_EQ(head, (Traces{"30100", "30110", "30111", "30120", "30121", "30122", "30123", "30124", "30125"}));
        EXPECT_EQ(t.back(), "30190");
        EXPECT_EQ(label("stR137_B"), Format_One_Decimal(c.stored * 0.1));
        EXPECT_TRUE(w->pBodeB->bReady);
    }
}

// P1.037's range in the device's data set decides: a ratio outside it asks again, and a
// default outside it can never be accepted, so Cancel then ends the step as No does,
// instead of asking for ever.
TEST_F(SysDistPrediction, TheDataSetsP137RangeRefusesRatiosAndCancelOfARefusedDefaultDeclines)
{
    CParaM_Worker ds;
    auto* unit = new CParaM_MUnit(&ds);
    unit->nStationID = 0;
    unit->Setup_Group_Size(2, 0);
    unit->Setup_Group_Capacity(0, 2);
    unit->Setup_Group_Capacity(1, 40);
    ds.ModuleList.push_back(unit);
    CParaM_Item* p137 = unit->Get_Para_By_GPID(1, 37);
    ASSERT_NE(p137, nullptr);
    p137->nConfigVer = 3;
    p137->sConfig[6] = 0x0001;   // signed 32 bits
    p137->sConfig[7] = 0;
    ASSERT_TRUE(p137->Update_Cofig(2000, 0, 10));
    dev.Set_ParaM_Worker(&ds);
    struct Unset {
        Device& d;
        ~Unset() { d.Set_ParaM_Worker(nullptr); }
    } unset{dev};

    const auto typed = [](const char* text) {
        return [text](QDialog& d) {
            EXPECT_TRUE(as_user::type_into(d.findChild<QLineEdit*>("edInput"), text));
            d.done(mr::Ok);
        };
    };
    const auto cancel = [](QDialog& d) { d.done(mr::Cancel); };
    const struct {
        const char* name;
        int32_t p137;
        std::vector<Scripted_Prompt::Dialog_Act> prompts;
        Traces tail;
        int32_t stored;   // -1: none
    } cases[] = {
        {"above the maximum, then in range", 35, {typed("250"), typed("12.5")}, {"30123", "30124", "30125"}, 125},
        {"refused default, cancel", 3000, {cancel}, {"30121", "30122", "30128"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(finished_run_line());
        Tune_Stub::install(w->Worker->Prediction_Bridge);
        Tune_Stub::inertia_code = 22;
        Tune_Stub::estimate = -3;
        w->pBodeA->nP137 = c.p137;
        const size_t before = traces().size();
        {
            Scripted_Prompt script;
            script.expect_message(QMessageBox::Yes);
            for (const auto& p : c.prompts) script.expect_dialog("InputBox", p);
            w->PredictionControl(2, 1);
        }
        const Traces t = traces(before);
        ASSERT_GE(t.size(), c.tail.size());
        const auto at = std::search(t.begin(), t.end(), c.tail.begin(), c.tail.end());
        EXPECT_NE(at, t.end()) << testing::PrintToString(t);
        EXPECT_EQ(w->Worker->Prediction_Bridge.stCalPara.inertia_ratio_estimate, c.stored < 0 ? -3 : c.stored);
        EXPECT_EQ(w->pBodeB->nSize, c.stored >= 0 ? Tune_Stub::kLen : 8);
    }
}

// "Plant2Speed": the bridge keeps -1, the calculation's own result decides; success shows
// no failure, puts the open loop into line A and leaves line B alone.
TEST_F(SysDistPrediction, Plant2SpeedUsesTheCalculationsOwnResult)
{
    for (int32_t code : {0, 23}) {
        SCOPED_TRACE(code);
        ASSERT_NO_FATAL_FAILURE(finished_run_line());
        Tune_Stub::install(w->Worker->Prediction_Bridge);
        Tune_Stub::inertia_code = code;
        w->Worker->FineAdjust.bSystemModelToOpenLoop = true;
        w->Worker->HzRange.nCatchPoint = 1024;
        ui.messages.clear();
        const size_t before = traces().size();
        w->PredictionControl(2, 1);
        EXPECT_EQ(w->Worker->Prediction_Bridge.nResult, -1);
        EXPECT_FALSE(w->pBodeB->bReady);
        if (code == 0) {
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            ASSERT_EQ(w->pBodeA->nSize, Tune_Stub::kLen);
            EXPECT_EQ(w->pBodeA->sys_mag[3], -1003);
            EXPECT_EQ(w->pBodeA->sys_frq[3], 100);
            EXPECT_EQ(traces(before).back(), "30190");
        } else {
            EXPECT_EQ(ui.messages, std::vector<std::string>{"[23] : 慣量估測錯誤:\n慣量比出測結果線性度不足。"});
            EXPECT_EQ(traces(before).back(), "30129");
        }
    }
}

TEST_F(SysDistPrediction, LevelChangeShowsThatLevelAndItsCodeAndTheDownloadWritesIt)
{
    ASSERT_NO_FATAL_FAILURE(finished_run_line());
    Tune_Stub::install(w->Worker->Prediction_Bridge);
    w->PredictionControl(2, 1);
    ui.messages.clear();
    // The level combo is a debug-view tool: Ctrl+D shows its page.
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::ControlModifier));
    ASSERT_TRUE(as_user::choose_tab(w->PageControl1->tabBar(), "tbDebug2"));
    ASSERT_TRUE(as_user::choose(w->cmbControlLevel, "5"));
    EXPECT_EQ(label("stR206_B"), "110");
    EXPECT_EQ(w->pBodeB->sys_mag[1], 401);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"[31] : 調機訊息:\n此Level可能發生共振，請試著把Level降低。"});

    // Download: No writes nothing; Yes writes level index 4's set.
    drive.clear_log();
    {
        Scripted_Prompt script;
        script.expect_message(QMessageBox::No);
        ASSERT_TRUE(ui_test::click_in_view(w->btnDownloadPredictionParameter));
    }
    EXPECT_TRUE(analysis_test::para_writes(drive).empty());
    ui.messages.clear();
    {
        Scripted_Prompt script;
        script.expect_message(QMessageBox::Yes);
        ASSERT_TRUE(ui_test::click_in_view(w->btnDownloadPredictionParameter));
    }
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Download Success!"});
    EXPECT_EQ(param_of(2, 6), 110);
    EXPECT_EQ(param_of(1, 37), 35);
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::ControlModifier));   // the user view again
}

TEST_F(SysDistPrediction, OneTouchFilesSaveWithTheOverwriteQuestionAndOpenByTheirExtension)
{
    ASSERT_NO_FATAL_FAILURE(finished_run_line());
    Tune_Stub::install(w->Worker->Prediction_Bridge);
    w->Exe_PredictionMode(50, 1, false);
    w->PredictionControl(2, 1);
    testsupport::Temp_Dir dir;
    const QString file = QString::fromStdString((dir / "a.onetouch").string());
    {
        Scripted_Prompt script;
        script.expect_save_file(file);
        EXPECT_TRUE(w->Save_SystemPredictionFile()) << w->Worker->Get_Axis_Error_Text();
    }
    const std::string saved = testsupport::read_bytes(file.toStdString());
    ASSERT_FALSE(saved.empty());
    {
        // An existing file and No: untouched, nothing more said.
        Scripted_Prompt script;
        script.expect_save_file(file);
        script.expect_message(QMessageBox::No);
        ui.messages.clear();
        EXPECT_FALSE(w->Save_SystemPredictionFile());
        EXPECT_TRUE(ui.messages.empty());
    }
    EXPECT_EQ(testsupport::read_bytes(file.toStdString()), saved);

    // Open: a .dit is refused before reading; the capitals' extension is read.
    const std::filesystem::path caps = dir / "B.ONETOUCH";
    std::filesystem::copy_file(file.toStdString(), caps);
    ui.messages.clear();
    {
        Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString((dir / "x.dit").string()));
        EXPECT_FALSE(w->Open_SystemPredictionFile());
    }
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Don't support this file format!"});
    w->pBodeB->bReady = false;
    ui.messages.clear();
    {
        Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString(caps.string()));
        EXPECT_TRUE(w->Open_SystemPredictionFile()) << (ui.messages.empty() ? "" : ui.messages.back());
    }
    EXPECT_TRUE(w->pBodeA->bReady);
    EXPECT_EQ(label("stR206_B"), "100");   // level index 2 of the stored sets

    // A file the reader refuses shows the reader's own text, not an older failure.
    const std::filesystem::path bad = dir / "bad.onetouch";
    std::ofstream(bad) << "not a prediction";
    w->Worker->strErrMsg = "an older failure";
    ui.messages.clear();
    {
        Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString(bad.string()));
        EXPECT_FALSE(w->Open_SystemPredictionFile());
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Axis[0]:" + w->Worker->Prediction_Bridge.strErrMsg);
    EXPECT_EQ(ui.messages[0].find("older"), std::string::npos);
}

// In prediction mode the tool bar's save and open are the one-touch file's: the save
// writes what the calculation left (read back by the layout's struct reader), and the
// open shows line A's type and parameters with the stored proposal of level index 2.
TEST_F(SysDistPrediction, ToolBarSaveAndOpenAreTheOneTouchFilesInPredictionMode)
{
    ASSERT_NO_FATAL_FAILURE(finished_run_line());
    Tune_Stub::install(w->Worker->Prediction_Bridge);
    w->Exe_PredictionMode(50, 1, false);
    w->PredictionControl(2, 1);
    ASSERT_EQ(w->pPrediction->nResult, 0) << w->pPrediction->strErrMsg;
    w->pBodeA->nBodeType = 2;   // as the prediction's speed close-loop run leaves it
    testsupport::Temp_Dir dir;
    const std::filesystem::path file = dir / "tool.onetouch";
    ui.messages.clear();
    {
        Scripted_Prompt script;
        script.expect_save_file(QString::fromStdString(file.string()));
        ASSERT_TRUE(ui_test::click_in_view(w->tbSave));
        EXPECT_TRUE(script.all_answered());
    }
    EXPECT_EQ(ui.messages, std::vector<std::string>{"OK"});
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto f = read_onetouch(file);
    ASSERT_EQ(f.at("n"), 10);
    ASSERT_EQ(f.at("points"), Tune_Stub::kLen);
    EXPECT_EQ(f.at("inertia"), 35);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(f.at("code" + std::to_string(k)), k == 4 ? 31 : 0) << k;
        EXPECT_EQ(f.at("p206_" + std::to_string(k)), 90 + 5 * k) << k;
        for (int i = 0; i < Tune_Stub::kLen; ++i)
            EXPECT_EQ(f.at("pm" + std::to_string(k * Tune_Stub::kLen + i)), 100 * k + i) << k << " " << i;
    }
    for (int i = 0; i < Tune_Stub::kLen; ++i) EXPECT_EQ(f.at("om" + std::to_string(i)), -1000 - i) << i;

    // Opened through the tool bar: the stored line's analysis type is selected again and
    // its parameter column shown, the level index 2 proposal beside it.
    w->cbAnaType->setCurrentIndex(0);   // the prediction mode hides the type's bar
    for (QLabel* l : w->stParaA) l->setText("?");   // labels a run fills: no person writes them
    for (QLabel* l : w->findChildren<QLabel*>("stR206_B")) l->clear();
    ui.messages.clear();
    {
        Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString(file.string()));
        ASSERT_TRUE(ui_test::click_in_view(w->tbOpen));
        EXPECT_TRUE(script.all_answered());
        ASSERT_FALSE(script.seen.empty());
        EXPECT_EQ(script.seen[0].kind, "open_file");
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(w->pBodeA->nBodeType, 2);
    EXPECT_EQ(w->cbAnaType->currentIndex(), 1);
    EXPECT_EQ(w->stParaA[0]->text(), "3.5");   // P1-37 of the stored snapshot, in tenths
    EXPECT_EQ(label("stR206_B"), "100");
    EXPECT_EQ(w->pBodeA->sys_mag[0], -1000);
    EXPECT_EQ(w->pBodeB->sys_mag[0], 200);
}

// The one-touch window saves through its analysis window: Alt+S writes the .onetouch
// file, "save as *.dit" the analysis file, each asking for its file name.
TEST_F(SysDistPrediction, OneTouchWindowSavesBothFilesThroughItsAnalysisWindow)
{
    std::unique_ptr<TParaM_Form_F> form;
    if (!ParaM_Form_F) form = std::make_unique<TParaM_Form_F>(nullptr);
    Tune_Stub::install(w->Worker->Prediction_Bridge);
    testsupport::Temp_Dir dir;
    const std::filesystem::path one = dir / "alt.onetouch", dit = dir / "one.dit";
    Scripted_Prompt script;
    script.expect_dialog("SystemPrediction", [&](QDialog& d) {
        auto& f = static_cast<TSystemPrediction&>(d);
        answer_step_dialog();
        ASSERT_TRUE(ui_test::click_in_view(f.btnStartPrediction));
        ASSERT_NE(f.Result(), nullptr);
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        ASSERT_TRUE(as_user::press_key(&f, Qt::Key_S, Qt::AltModifier));
        testsupport::click(f.btnSaveDit);
        ASSERT_TRUE(ui_test::click_in_view(f.btnExit));
    });
    script.expect_save_file(QString::fromStdString(one.string()));
    answer_save_page(script, 0);
    script.expect_save_file(QString::fromStdString(dit.string()));
    ui.messages.clear();
    ASSERT_NO_FATAL_FAILURE(open_one_touch());
    EXPECT_TRUE(script.all_answered());
    EXPECT_EQ(std::count(ui.messages.begin(), ui.messages.end(), "OK"), 2) << (ui.messages.empty() ? "" : ui.messages.back());
    ASSERT_TRUE(std::filesystem::exists(one));
    EXPECT_EQ(read_onetouch(one).at("p206_2"), 100);
    ASSERT_TRUE(std::filesystem::exists(dit));
    EXPECT_GT(std::filesystem::file_size(dit), 0u);
}

// A modular drive shows the axis bar with its drive axes and nothing chosen: "Action"
// without a choice asks for an axis, a chosen axis becomes the window's station.
TEST_F(SysDistPrediction, KipDriveShowsTheAxisBarAndActionNeedsAChosenAxis)
{
    dev.DevInf.nDev1 = 18;
    ASSERT_TRUE(dev.DevInf.Is_Kip_Family());
    const auto module = [](int mid, std::vector<std::pair<int, int>> units) {
        auto m = std::make_unique<Module_Base>();
        m->moduleID = mid;
        m->unitCount = int32_t(units.size());
        m->InitialUnitList(uint32_t(units.size()));
        for (size_t i = 0; i < units.size(); ++i) {
            m->unitList[i]->stationID = units[i].first;
            m->unitList[i]->tableID = units[i].second;
        }
        return m;
    };
    // Drive module (axes 1, 2), the control module, drive module (axis 3, and a unit that is no axis).
    // The drive answers for each of them, as a modular drive answers for the units of its
    // modules: the window reads each axis' alarm for its list, and a silent station costs
    // every read of it the link's whole wait.
    {
        std::lock_guard lk(drive.lock());
        drive.model().extra_stations.insert({2, 3, 9, 200});
    }
    dev.HWC().moduleList.push_back(module(3, {{1, 0}, {2, 1}}));
    dev.HWC().moduleList.push_back(module(1, {{200, 0}}));
    dev.HWC().moduleList.push_back(module(3, {{3, 2}, {9, -1}}));
    QStringList items;
    int shown_index = 0, before = 0, chosen = 0;
    bool bar = false, stayed = false;
    Scripted_Prompt script;
    script.expect_dialog("SystemPrediction", [&](QDialog& d) {
        auto& f = static_cast<TSystemPrediction&>(d);
        bar = f.palAxisStation->isVisible();
        for (int i = 0; i < f.cmbAxisSta->count(); ++i) items << f.cmbAxisSta->itemText(i);
        shown_index = f.cmbAxisSta->currentIndex();
        ui.messages.clear();
        ASSERT_TRUE(ui_test::click_in_view(f.btnStartPrediction));   // no axis chosen
        stayed = f.PageControl1->currentWidget() == f.tabTuneCondictionSetup;
        before = f.nAxisStation;
        const int third = f.cmbAxisSta->findText("Axis[3]", Qt::MatchStartsWith);
        ASSERT_GE(third, 0);
        ASSERT_TRUE(ui_test::choose_entry(f.cmbAxisSta, third));
        chosen = f.nAxisStation;
        ASSERT_TRUE(ui_test::click_in_view(f.btnExit));
    });
    DEVICE_APP::SystemPredictionNodeClick(&dev);   // a Vel drive passed off as modular: a tree click would poll units it lacks
    EXPECT_TRUE(script.all_answered());
    EXPECT_TRUE(bar);
    ASSERT_EQ(items.size(), 3) << items.join('|').toStdString();
    EXPECT_TRUE(items[0].startsWith("Axis[3]"));
    EXPECT_TRUE(items[1].startsWith("Axis[1]"));
    EXPECT_TRUE(items[2].startsWith("Axis[2]"));
    EXPECT_EQ(shown_index, -1);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(before, -1);
    EXPECT_NE(std::find(ui.messages.begin(), ui.messages.end(),
                        "Please select one axis to operate! \n\nGetting device station failed!"),
              ui.messages.end());
    EXPECT_EQ(chosen, 3);
}

// The real library on the real sweep: the calculation's curves lie on its own grid (the
// low round's bins up to 100 Hz, then the high round's), which is not line A's axis; the
// window's copy gives the line that grid, so each point is drawn at its own frequency.
TEST_F(SysDistPrediction, TheLibrarysGridDiffersFromLineAsAxisAndTheCopyTakesTheGrid)
{
    w->Exe_PredictionMode(50, 1, false);
    answer_step_dialog();
    w->bbRunClick();   // the one-touch window's run without its calculation: no person reaches it alone
    ASSERT_TRUE(dlg->bRunOK);
    CSysDist_Worker& k = *w->Worker;
    const BODE_DS& a = *w->pBodeA;
    ASSERT_TRUE(a.bReady);
    CSysPrediction_Bridge& br = k.Process_Final_PredictionControl(2, 1);
    const int n = br.Bode_Frequency_Length();
    ASSERT_GT(n, 10) << br.nResult << " " << br.strErrMsg;
    const double* grid = br.Bode_Frequency();
    // Where both have points they agree (the merge of the two rounds follows the same
    // rule); the grid ends at its own upper frequency, so the point counts differ and an
    // index-for-index copy would leave the line's tail on the measured curve.
    EXPECT_NE(a.nSize, n);
    for (int i = 0; i < std::min(n, a.nSize); ++i) ASSERT_DOUBLE_EQ(a.sys_frq[i], grid[i]) << i;

    // Only the tuning stage is played, so the window copies whatever the real plant gives.
    k.Prediction_Bridge.Api.inertia_estimate = Tune_Stub::est;
    k.Prediction_Bridge.Api.freq_auto_tune = Tune_Stub::tune;
    w->PredictionControl(2, 1);
    ASSERT_EQ(br.nResult, 0) << br.strErrMsg;
    ASSERT_EQ(a.nSize, br.Bode_Frequency_Length());
    for (const BODE_DS* line : {w->pBodeA, w->pBodeB})
        for (int i = 0; i < a.nSize; ++i) ASSERT_EQ(line->sys_frq[i], br.Bode_Frequency()[i]) << i;
    EXPECT_TRUE(w->pBodeB->bReady);
    EXPECT_LE(a.nE, a.nSize - 1);

    // The .onetouch file keeps no grid: opened again, the grid is rebuilt from the stored
    // record to the very values the calculation had, and both lines lie on it.
    const std::vector<double> calculated(br.Bode_Frequency(), br.Bode_Frequency() + br.Bode_Frequency_Length());
    testsupport::Temp_Dir dir;
    const QString file = QString::fromStdString((dir / "run.onetouch").string());
    {
        Scripted_Prompt script;
        script.expect_save_file(file);
        ASSERT_TRUE(w->Save_SystemPredictionFile()) << w->Worker->Get_Axis_Error_Text();
    }
    const std::vector<double> open_loop(a.sys_mag.get(), a.sys_mag.get() + a.nSize);
    // A fresh analysis window: its bridge has never calculated.
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w.isNull());
    ASSERT_TRUE(program.Click_Node({"Adjust", "System Analysis"}));
    w = TSysDist_F::Of_Device(&dev);
    ASSERT_FALSE(w.isNull());
    w->Exe_PredictionMode(50, 1, false);
    ASSERT_EQ(w->pPrediction->Bode_Frequency_Length(), 0);
    {
        Scripted_Prompt script;
        script.expect_open_file(file);
        ASSERT_TRUE(w->Open_SystemPredictionFile()) << (ui.messages.empty() ? "" : ui.messages.back());
    }
    const CSysPrediction_Bridge& opened = *w->pPrediction;
    const BODE_DS& a2 = *w->pBodeA;
    ASSERT_EQ(opened.Bode_Frequency_Length(), int(calculated.size()));
    for (size_t i = 0; i < calculated.size(); ++i) ASSERT_EQ(opened.Bode_Frequency()[i], calculated[i]) << i;
    ASSERT_EQ(a2.nSize, int(calculated.size()));
    for (const BODE_DS* line : {w->pBodeA, w->pBodeB})
        for (int i = 0; i < a2.nSize; ++i) ASSERT_EQ(line->sys_frq[i], calculated[size_t(i)]) << i;
    // The stored open loop, point for point (the library leaves NaN where a point has none).
    for (int i = 0; i < a2.nSize; ++i)
        ASSERT_TRUE(a2.sys_mag[i] == open_loop[size_t(i)] ||
                    (std::isnan(a2.sys_mag[i]) && std::isnan(open_loop[size_t(i)])))
            << i;
}

// The one-touch window as the user opens it from the project tree: the title with the
// library's version, Alt+S before a run, "Action" running the sweep through the
// minimised analysis window, the tables beside the drive's values, the level bar,
// "Update" with its question, and the window closing after a download.
TEST_F(SysDistPrediction, OneTouchWindowRunsTheTuningShowsTheLevelsAndDownloadsTheChosenOne)
{
    Tune_Stub::install(w->Worker->Prediction_Bridge);
    const int32_t before_p206 = param_of(2, 6), before_p223 = param_of(2, 23);
    QPointer<TSysDist_F> analysis = w;
    struct Seen {
        QString title;
        bool minimised = false, result_page = false;
        int gain_rows = 0;
        std::vector<std::vector<QString>> gain;
        QString p1037, p206, p206_level5, p206_level1, p1037_level5;
        std::vector<std::vector<QString>> filter_labels;
        QString p294, p225, p129_before, p129_after;
        bool update_shown = false;
        std::string failure;
    } seen;
    Scripted_Prompt script;
    script.expect_dialog("SystemPrediction", [&](QDialog& d) {
        auto& f = static_cast<TSystemPrediction&>(d);
        seen.title = f.windowTitle();
        EXPECT_FALSE(f.palAxisStation->isVisible());   // not a multi-axis drive
        EXPECT_EQ(f.nAxisStation, 0);
        EXPECT_EQ(f.PageControl1->currentWidget(), f.tabTuneCondictionSetup);
        EXPECT_FALSE(f.btnSetting->isVisible());
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        ASSERT_TRUE(as_user::press_key(&f, Qt::Key_S, Qt::AltModifier));   // "No data to save!" before a run
        answer_step_dialog();
        QTimer::singleShot(0, dlg, [&] { seen.minimised = analysis && analysis->isMinimized(); });
        // Clicked where it is, with no event between the timer above and the run it starts.
        ASSERT_TRUE(as_user::click(f.btnStartPrediction));
        seen.result_page = f.PageControl1->currentWidget() == f.tabResult;
        seen.update_shown = f.btnSetting->isVisible() && f.btnSetting->isEnabled();
        const auto cell = [](QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); };
        for (int r = 0; r <= 10; ++r) {
            std::vector<QString> row;
            for (int c = 0; c < 4; ++c) row.push_back(cell(f.gridGainParas, r, c));
            seen.gain.push_back(row);
        }
        seen.p1037 = f.lbP1037->text();
        seen.p206 = f.lbP206->text();
        // The filter rows for the notch levels (A, B) = (2, 0), (3, 2), (5, 5), from row 1.
        for (int notch : {0x002, 0x203, 0x505}) {
            dev.Spec_Tune.Notch_Size = notch;
            // The slider moved with the keys, each step a change of its own.
            ASSERT_TRUE(as_user::slide_to(f.TrackBarLevel, 2));
            ASSERT_TRUE(as_user::slide_to(f.TrackBarLevel, 3));
            std::vector<QString> labels;
            for (int r = 1; r < f.gridFilterParas->rowCount(); ++r) labels.push_back(cell(f.gridFilterParas, r, 0));
            seen.filter_labels.push_back(labels);
        }
        seen.p294 = cell(f.gridFilterParas, 18, 1) + "|" + cell(f.gridFilterParas, 18, 2);
        seen.p225 = cell(f.gridFilterParas, 16, 1) + "|" + cell(f.gridFilterParas, 16, 2);
        seen.p129_before = cell(f.gridFilterParas, 29, 1);
        seen.p129_after = cell(f.gridFilterParas, 29, 2);
        ASSERT_TRUE(as_user::slide_to(f.TrackBarLevel, 5));
        seen.p206_level5 = f.lbP206->text();
        seen.p1037_level5 = f.lbP1037->text();
        ASSERT_TRUE(as_user::slide_to(f.TrackBarLevel, 1));
        seen.p206_level1 = f.lbP206->text();
        ASSERT_TRUE(as_user::slide_to(f.TrackBarLevel, 5));
        drive.clear_log();
        testsupport::click(f.btnSetting);   // No: nothing written, still open
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(analysis_test::para_writes(drive).empty());
        sim::Fault_Spec refuse;
        refuse.kind = sim::Fault::Refuse_Write;
        refuse.group = 1;
        refuse.index = 37;
        drive.inject(refuse);
        ui.messages.clear();
        testsupport::click(f.btnSetting);   // Yes, refused by the drive: the failure, still open
        EXPECT_TRUE(f.isVisible());
        seen.failure = ui.messages.empty() ? std::string() : ui.messages.back();
        drive.clear_faults();
        testsupport::click(f.btnSetting);   // Yes: level index 4 written, the window closes
    });
    script.expect_message(QMessageBox::Ok);
    script.expect_message(QMessageBox::No);
    script.expect_message(QMessageBox::Yes);
    script.expect_message(QMessageBox::Yes);
    ASSERT_NO_FATAL_FAILURE(open_one_touch());
    EXPECT_TRUE(script.all_answered());
    EXPECT_EQ(seen.failure.rfind("Download fail! \n\n a Axis[0]:", 0), 0u) << seen.failure;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(seen.title.endsWith(" (DLL Ver1031)")) << seen.title.toStdString();
    ASSERT_GE(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].text, "No data to save!");
    EXPECT_TRUE(seen.minimised);
    EXPECT_TRUE(seen.result_page);
    EXPECT_TRUE(seen.update_shown);
    // The gain table: labels, the drive's values before, level index 2's set after.
    ASSERT_EQ(seen.gain.size(), 11u);
    EXPECT_EQ(seen.gain[0], (std::vector<QString>{"", "Before", "Determine", "Description"}));
    EXPECT_EQ(seen.gain[5][0], "P1.037");
    EXPECT_EQ(seen.gain[5][1], "13.7");   // the drive's P1-37 of 137, in tenths
    EXPECT_EQ(seen.gain[5][2], "3.5");
    EXPECT_EQ(seen.gain[9][0], "P2.006");
    EXPECT_EQ(seen.gain[9][1], QString::number(before_p206));
    EXPECT_EQ(seen.gain[9][2], "100");
    EXPECT_EQ(seen.gain[6][2], "1234");
    EXPECT_EQ(seen.p1037, "3.5");
    EXPECT_EQ(seen.p206, "100(Hz)");
    EXPECT_EQ(seen.p206_level5, "110(Hz)");
    EXPECT_EQ(seen.p206_level1, "90(Hz)");
    EXPECT_EQ(seen.p1037_level5, "3.5");
    const std::vector<QString> fixed = {"P2.025", "P2.049", "P2.094", "P1.089", "P1.090", "P1.091", "P1.092",
                                        "P1.093", "P1.094", "P1.025", "P1.026", "P1.027", "P1.028", "P1.029"};
    const auto with_fixed = [&](std::vector<QString> v) {
        v.insert(v.end(), fixed.begin(), fixed.end());
        return v;
    };
    const std::vector<std::vector<QString>> want = {
        with_fixed({"P2.023", "P2.024", "P2.043", "P2.044"}),
        with_fixed({"P2.023", "P2.024", "P2.095", "P2.043", "P2.044", "P2.096", "P2.045", "P2.046"}),
        with_fixed({"P2.023", "P2.024", "P2.095", "P2.043", "P2.044", "P2.096", "P2.045", "P2.046", "P2.097", "P2.098",
                    "P2.099", "P2.100", "P2.101", "P2.102", "P2.103"}),
    };
    ASSERT_EQ(seen.filter_labels.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_GE(seen.filter_labels[k].size(), want[k].size());
        EXPECT_EQ(std::vector<QString>(seen.filter_labels[k].begin(), seen.filter_labels[k].begin() + want[k].size()),
                  want[k]);
    }
    EXPECT_EQ(want[0].size(), 18u);
    EXPECT_EQ(want[1].size(), 22u);
    EXPECT_EQ(want[2].size(), 29u);
    // Before: the drive's switch word in hexadecimal; after: the proposal's.
    EXPECT_EQ(seen.p294.split('|').at(1), "0x0012");
    EXPECT_TRUE(seen.p294.split('|').at(0).startsWith("0x"));
    EXPECT_EQ(seen.p225.split('|').at(1), "2.5");
    EXPECT_EQ(seen.p129_after, "7");
    EXPECT_FALSE(seen.p129_before.isEmpty());
    (void)before_p223;
    // The download wrote level index 4, and the window and its analysis window are gone.
    EXPECT_EQ(param_of(2, 6), 110);
    EXPECT_EQ(param_of(2, 23), 1004);
    EXPECT_TRUE(ui.messages.empty() ? false
                                    : ui.messages.back().rfind("Download OK!\n\nPlease READ the drive tuning", 0) == 0)
        << (ui.messages.empty() ? "" : ui.messages.back());
    EXPECT_FALSE(registry->Is_Open(Device_Form_Kind::SystemPrediction));
    EXPECT_TRUE(analysis.isNull());
}

// The analysis window goes while the one-touch window stays: the result went with it.
TEST_F(SysDistPrediction, OneTouchWindowWithoutItsAnalysisWindowHasNoResult)
{
    Tune_Stub::install(w->Worker->Prediction_Bridge);
    QString p206_after_close;
    Scripted_Prompt script;
    script.expect_dialog("SystemPrediction", [&](QDialog& d) {
        auto& f = static_cast<TSystemPrediction&>(d);
        answer_step_dialog();
        ASSERT_TRUE(ui_test::click_in_view(f.btnStartPrediction));
        ASSERT_NE(f.Result(), nullptr);
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(f.Result(), nullptr);
        ASSERT_TRUE(as_user::slide_to(f.TrackBarLevel, 5));   // changes nothing
        p206_after_close = f.lbP206->text();
        drive.clear_log();
        testsupport::click(f.btnSetting);
        EXPECT_TRUE(analysis_test::para_writes(drive).empty());
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        ASSERT_TRUE(as_user::press_key(&f, Qt::Key_S, Qt::AltModifier));
        // Help's own modal result is refused as a close; Exit then closes.
        f.bbHelpClick();   // Help is disabled in this window: its handler's own close is reached from code
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(f.bHelpClicked);
        ASSERT_TRUE(ui_test::click_in_view(f.btnExit));
    });
    script.expect_message(QMessageBox::Yes);
    script.expect_message(QMessageBox::Ok);
    ASSERT_NO_FATAL_FAILURE(open_one_touch());
    EXPECT_EQ(p206_after_close, "100(Hz)");
    EXPECT_EQ(ui.helps.size(), 1u);
    EXPECT_NE(std::find(ui.messages.begin(), ui.messages.end(), "No data to save!"), ui.messages.end());
    ASSERT_EQ(script.seen.size(), 3u);
    EXPECT_EQ(script.seen[1].text, "No data to save!");
}

// A run the start refuses before its dialog opens leaves no success behind: nothing is
// calculated from captures this run never made.
TEST_F(SysDistPrediction, ARunRefusedBeforeItsDialogCalculatesNothing)
{
    Tune_Stub::install(w->Worker->Prediction_Bridge);
    ASSERT_TRUE(dlg->bRunOK);   // as the dialog was made
    sim::Fault_Spec f;
    f.kind = sim::Fault::Refuse_Write;
    f.group = 2;
    f.index = 30;   // the servo-on write
    drive.inject(f);
    const size_t before = traces().size();
    EXPECT_EQ(w->Exe_PredictionMode(50, 1, true), nullptr);
    EXPECT_TRUE(traces(before).empty());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().rfind("Unable to set Servo ON! :", 0), 0u) << ui.messages.back();
    EXPECT_FALSE(w->pBodeB->bReady);
}

// "Action" on a link that is gone: the off-line message, no step, nothing sent. The step
// pictures are the icon files that exist in the program folder; a missing one stays empty.
TEST_F(SysDistPrediction, OneTouchActionOffLineStaysOnTheConditionStepWithItsPictures)
{
    std::filesystem::create_directories(prog / "icons");
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(QString::fromStdString((prog / "icons" / "blueArrow.bmp").string()), "BMP"));
    dev.Set_Link_Receiver(platform::NO_TARGET, 0);
    dev.FreeComm();
    Scripted_Prompt script;
    script.expect_dialog("SystemPrediction", [&](QDialog& d) {
        auto& f = static_cast<TSystemPrediction&>(d);
        EXPECT_FALSE(f.bmpBlueArrow.isNull());
        EXPECT_TRUE(f.bmpGrayArrow.isNull());
        EXPECT_TRUE(f.bmpBlueButton.isNull());
        drive.clear_log();
        ASSERT_TRUE(ui_test::click_in_view(f.btnStartPrediction));
        EXPECT_EQ(f.PageControl1->currentWidget(), f.tabTuneCondictionSetup);
        EXPECT_TRUE(f.Image2->pixmap().isNull());   // step 1 was never entered
        ASSERT_TRUE(ui_test::click_in_view(f.btnExit));
    });
    ASSERT_NO_FATAL_FAILURE(open_one_touch());
    EXPECT_EQ(ui.messages, std::vector<std::string>{"It's offline!"});
    EXPECT_TRUE(drive.requests().empty());
}

// The step panel marks the steps reached blue and the ones to come grey: it opens at the
// condition step, the run marks the tuning step while it lasts, and its result the last.
TEST_F(SysDistPrediction, TheStepPanelOpensAtTheConditionStepAndMarksEachStepAsTheRunReachesIt)
{
    Tune_Stub::install(w->Worker->Prediction_Bridge);
    ASSERT_TRUE(step_pictures::Lay(prog.path()));
    std::string opened, running, done;
    Scripted_Prompt script;
    script.expect_dialog("SystemPrediction", [&](QDialog& d) {
        auto& f = static_cast<TSystemPrediction&>(d);
        const auto panel = [&f] {
            return step_pictures::Shown(
                {f.imgConditionSetting, f.Image2, f.imgStartTuning, f.Image3, f.imgUpdateParameters});
        };
        opened = panel();
        answer.when_shown(dlg, [&, panel] {
            running = panel();
            ASSERT_TRUE(ui_test::click_in_view(dlg->cbxAlreadyReadl));
            ASSERT_TRUE(ui_test::click_in_view(dlg->bbStep1_Yes));
        });
        ASSERT_TRUE(ui_test::click_in_view(f.btnStartPrediction));
        EXPECT_EQ(f.PageControl1->currentWidget(), f.tabResult);
        done = panel();
        ASSERT_TRUE(ui_test::click_in_view(f.btnExit));
    });
    ASSERT_NO_FATAL_FAILURE(open_one_touch());
    EXPECT_EQ(opened, "Bagag");
    EXPECT_EQ(running, "BABag");
    EXPECT_EQ(done, "BABAB");
}

// The detail gesture: one double-click on each of the three labels shows the detail
// button, which shows the analysis window in prediction mode; a further one hides it.
TEST_F(SysDistPrediction, DetailGestureRevealsTheButtonThatShowsTheAnalysisWindow)
{
    Tune_Stub::install(w->Worker->Prediction_Bridge);
    w->hide();
    Scripted_Prompt script;
    script.expect_dialog("SystemPrediction", [&](QDialog& d) {
        auto& f = static_cast<TSystemPrediction&>(d);
        ASSERT_TRUE(as_user::double_click(f.lbConditionSetting));
        ASSERT_TRUE(as_user::double_click(f.lbStartTuning));
        EXPECT_FALSE(f.btnShowDetail->isVisibleTo(&f));
        // The gain level's label shows on the result page, after a run.
        answer_step_dialog();
        ASSERT_TRUE(ui_test::click_in_view(f.btnStartPrediction));
        ASSERT_NE(f.Result(), nullptr);
        w->hide();
        EXPECT_FALSE(f.btnShowDetail->isVisibleTo(&f));
        ASSERT_TRUE(as_user::double_click(f.lbGainLevel));
        EXPECT_TRUE(f.btnShowDetail->isVisibleTo(&f));
        ASSERT_TRUE(ui_test::click_in_view(f.btnShowDetail));
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->Worker->Is_Prediction_Mode());
        EXPECT_EQ(w->stALine->text(), "Before");
        ASSERT_TRUE(as_user::double_click(f.lbStartTuning));
        EXPECT_FALSE(f.btnShowDetail->isVisibleTo(&f));
        ASSERT_TRUE(ui_test::click_in_view(f.btnExit));
    });
    ASSERT_NO_FATAL_FAILURE(open_one_touch());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());   // closing the one-touch window closes the analysis window
}


// The real library on the real sweep: the proposal the window shows in its B column is
// what the tuning library gives, called through Python's ctypes on the same captures.
TEST_F(SysDistPrediction, ShownProposalIsTheTuningLibrarysThroughCtypes)
{
    w->Exe_PredictionMode(50, 1, false);
    answer_step_dialog();
    w->bbRunClick();   // the one-touch window's run without its calculation: no person reaches it alone
    ASSERT_TRUE(dlg->bRunOK);
    bool asked = false;
    {
        // Where the library finds no inertia in the captures the window asks for one: the
        // user takes the default, which the library then tunes with.
        Scripted_Prompt script;
        script.expect_message(QMessageBox::Yes);
        script.expect_dialog("InputBox", [](QDialog& d) { d.done(mr::Cancel); });
        w->PredictionControl(2, 1);
        asked = !script.seen.empty();
    }
    const CSysPrediction_Bridge& br = *w->pPrediction;
    ASSERT_FALSE(br.pTorqueHigh.empty());
    testsupport::Temp_Dir dir;
    const auto put = [&](const char* name, const std::vector<double>& v) {
        std::ofstream out(dir / (std::string(name) + ".f64"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size() * sizeof(double)));
    };
    const Cal_para& c = br.stCalPara;
    put("cal_in", {double(c.tuning_mode), double(c.drive_type), double(c.P2_49_value), double(c.sample_frequency),
                   c.motor_inertia, double(c.low_length), double(c.high_length), double(c.estimate_mode)});
    put("th", br.pTorqueHigh);
    put("sh", br.pSpeedHigh);
    put("tl", br.pTorqueLow);
    put("sl", br.pSpeedLow);
    put("inertia_given", {double(c.inertia_ratio_estimate)});
    const std::string library = (QCoreApplication::applicationDirPath() + "/libtunecalc.so").toStdString();
    const auto r = testsupport::run_program({"/usr/bin/python3", std::string(VADOZ_SOURCE_DIR) + "/tests/analysis/analysis_peer.py",
                                             "tune_scaled", dir.path().string(), library});
    ASSERT_EQ(r.exit_code, 0) << r.err << r.describe;
    std::map<std::string, long long> py;
    std::istringstream in(r.out);
    std::string key;
    long long v = 0;
    while (in >> key >> v) py[key] = v;
    ASSERT_EQ(py.at("plant"), 0);
    ASSERT_EQ(py.at("tune"), 0) << r.out;
    // A real proposal, not the sets' defaults.
    ASSERT_NE(py.at("P2_06_2"), 0) << r.out;
    // The library's own estimate is the window's; without one the window asked.
    if (py.at("inertia_code") == 0) {
        EXPECT_EQ(py.at("inertia"), c.inertia_ratio_estimate);
    }
    EXPECT_EQ(asked, py.at("inertia_code") >= 20 && py.at("inertia_code") <= 29) << r.out;
    // The B column shows level index 2; each level in turn through the level combo.
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::ControlModifier));   // the level list's page
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE(level);
        const std::string k = "_" + std::to_string(level);
        ASSERT_TRUE(ui_test::choose_entry(w->cmbControlLevel, level));
        w->Show_Prediction_Parameters(level);
        EXPECT_EQ(label("stR200_B"), std::to_string(py.at("P2_00" + k)));
        EXPECT_EQ(label("stR204_B"), std::to_string(py.at("P2_04" + k)));
        EXPECT_EQ(label("stR206_B"), std::to_string(py.at("P2_06" + k)));
        EXPECT_EQ(label("stR223_B"), std::to_string(py.at("P2_23" + k)));
        EXPECT_EQ(label("stR189_B"), std::to_string(py.at("P1_89" + k)));
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%04llX", py.at("P2_94" + k));
        EXPECT_EQ(label("stR294_B"), hex);
        EXPECT_EQ(br.stParas.para[level].set_status, py.at("set_status" + k));
    }
}

} // namespace

} // namespace test_sysdist_prediction
