// The virtual-channel editor opened from the scope window's "CH Settings" tool button, on
// an offscreen display against the simulated Vel drive: the settings each method adds and
// their grid rows, the grid's delete and colour cells, "Clear all" with "Cancel", the
// conversion after "OK" with the window's virtual-channel frames, and a failed conversion's
// line in the message pane.
#include "tests/ui/App_Fixture.h"

#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_VCH_Convert.h"
#include "Scope/ScopeVel.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_spec_factory.h"
#include "Scope/Scope_ui_vch_editor.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/English_Texts.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tests/ui/Scope_Window_Data.h"
#include "tests/ui/Scope_Open_From_Tree.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/support/As_User.h"
#include "main/Built_In_Forms.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_scope_vch_editor {

namespace {

namespace fs = std::filesystem;
constexpr int kVchEditorPort = 981;

fs::path source_dir()
{
    const char* src = std::getenv("VADOZ_SOURCE_DIR");
    return src && *src ? fs::path(src) : fs::path(VADOZ_SOURCE_DIR);
}

class VchEditor : public App_Fixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(App_Fixture::SetUp());
        // The boxes and the message pane are recorded.
        platform::set_ui(&ui);
        const fs::path prog = ui_test::Copy_Scope_Window_Data(source_dir());
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        Scope_Qt_Canvas::Install_Factory();
        program_ini = IniCfg::pAppIni;
        IniCfg::pAppIni = &app_ini;
        saved_captions = IniCfg::pCaptionIni;
        IniCfg::pCaptionIni = &captions;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
        }
        Register_Built_In_Forms();
        dev.Set_Form_Registry(&registry);
        ASSERT_TRUE(drive.start());
        ASSERT_NO_FATAL_FAILURE(worker_rig::connect_streaming_serial(dev, kVchEditorPort, drive.path()));
        dev.SetDevInf(dev.DevInf);
        scope = std::make_unique<sim::Sim_Serial_Scope>(drive);
        scope->start();
        // The editor is made at start with the program's auto-created forms.
        ASSERT_FALSE(Scope_UI_VCH_Editor_F.isNull());

        ASSERT_NO_FATAL_FAILURE(ui_test::Put_Device_On_Main_Window(dev));
        ASSERT_NO_FATAL_FAILURE(ui_test::Open_Scope_By_Node(dev, w));
        // A capture of 100 samples on CH1 (values 0 to 99) and CH2 (twice that).
        CSCOPE_WORKER& worker = *w->Get_Scope_Worker();
        for (int c = 0; c < 2; ++c) {
            CSCP_CHITEM_II& ch = *worker.Get_CH(c);
            ch.Used = true;
            ASSERT_TRUE(ch.DataQue->Create_Buffer(200));
            for (int i = 0; i < 100; ++i) ch.DataQue->Push(double(i * (c + 1)));
        }
    }
    void TearDown() override
    {
        if (w) w->close();
        registry.Close_All();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dev.Get_Comm()) dev.Set_Link_Receiver(platform::NO_TARGET, 0);
        if (scope) scope->stop();
        scope.reset();
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kVchEditorPort);
        ui_test::Take_Device_Off_Main_Window(dev);
        IniCfg::pAppIni = program_ini;
        IniCfg::pCaptionIni = saved_captions;
        App_Fixture::TearDown();
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
    }

    // Clicks the window's "CH Settings" tool button with the editor played by `act`, which
    // ends it with "OK" or "Cancel".
    void open_editor(testsupport::Scripted_Prompt& p, const std::function<void(TScope_UI_VCH_Editor_F&)>& act)
    {
        p.expect_dialog("Scope_UI_VCH_Editor_F", [&](QDialog& d) {
            auto& e = static_cast<TScope_UI_VCH_Editor_F&>(d);
            act(e);
        });
        ASSERT_TRUE(ui_test::click_tool(w->ToolBar1, w->tbCHSetting));
    }
    static void pick(QComboBox* box, int n) { ASSERT_TRUE(ui_test::choose_entry(box, n)); }
    static void type(QLineEdit* e, const QString& text) { ASSERT_TRUE(as_user::type_into(e, text)); }
    // A field the chosen method shows is typed into; one it hides a person cannot reach.
    static void type_if_shown(QLineEdit* e, const QString& text)
    {
        if (e->isVisible()) type(e, text);
    }
    static void click(QWidget* b) { ASSERT_TRUE(as_user::click(b)); }
    static void click_cell(QTableWidget* g, int row, int col)
    {
        ASSERT_TRUE(as_user::click_entry(g, g->model()->index(row, col)));
    }
    // Adds a formula setting as the user does.
    static void add_formula(TScope_UI_VCH_Editor_F& e, const QString& f)
    {
        pick(e.cbxMethod, 1);
        type(e.edFormular, f);
        click(e.btnAdd);
    }
    static QString text(QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }
    std::vector<std::string> formulas() const
    {
        std::vector<std::string> out;
        for (const SVIRTUALCH& s : w->Get_VCH_Convert()->m_settings) out.push_back(s.strFormula);
        return out;
    }
    std::vector<QString> vch_frames() const
    {
        std::vector<QString> out;
        for (TCH_Frame* f : w->ScrollBox_VCH_Frame_P1->widget()->findChildren<TCH_Frame*>())
            out.push_back(f->objectName());
        std::sort(out.begin(), out.end());
        return out;
    }

    platform::IniFile* program_ini = nullptr;
    platform::IniFile app_ini{platform::AppPaths::user_dir() / "APP.ini"};
    platform::IniFile captions{source_dir() / "data" / "Language" / "Caption.ini"};
    platform::IniFile* saved_captions = nullptr;
    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    Device dev;
    Qt_Form_Registry registry{dev};
    std::unique_ptr<sim::Sim_Serial_Scope> scope;
    QPointer<TScopeVel_F> w;
};

TEST_F(VchEditor, EachMethodAddsItsSettingAndRow)
{
    struct Case {
        std::string name;
        int method;   // -1: nothing chosen
        int channel;  // -1: none chosen
        QString bit_start, bit_end, formula;
        bool added;
        int32_t kind, src, first, last;
        std::string stored_formula;
        QString row_name;
        std::string error;
    };
    const Case cases[] = {
        {"formula, trimmed", 1, -1, "0", "3", "  ch1*2+ch2 ", true, 2, 0, 0, 0, "ch1*2+ch2", "ch1*2+ch2", ""},
        // A formula the engine cannot read is added all the same.
        {"formula that does not parse", 1, -1, "0", "3", "ch1+", true, 2, 0, 0, 0, "ch1+", "ch1+", ""},
        {"bit range, reversed", 2, 1, " 5 ", "2", "", true, 1, 1, 5, 2, "", "CH[2] Bit5~Bit2", ""},
        {"bit range without a channel", 2, -1, "0", "3", "", true, 1, -1, 0, 3, "", "CH[0] Bit0~Bit3", ""},
        {"the prompt item", 0, -1, "0", "3", "x", true, 0, 0, 0, 0, "", "", ""},
        {"nothing chosen", -1, -1, "0", "3", "x", true, 0, 0, 0, 0, "", "", ""},
        {"a bit that is no integer", 2, 0, "1.5", "3", "", false, 0, 0, 0, 0, "", "",
         "'1.5' is not a valid integer value"},
        {"a bit beyond 32 bits", 2, 0, "0", "4294967296", "", false, 0, 0, 0, 0, "", "",
         "'4294967296' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->Get_VCH_Convert()->m_settings.clear();
        ui.error_boxes.clear();
        testsupport::Scripted_Prompt p;
        open_editor(p, [&](TScope_UI_VCH_Editor_F& e) {
            // The channel choices are every channel of the window's worker.
            ASSERT_EQ(e.cbxCH->count(), w->Get_Scope_Worker()->Get_CH_Count());
            EXPECT_EQ(e.cbxCH->itemText(1), "CH2");
            e.cbxMethod->setCurrentIndex(-1);   // no choice, as the editor first opens: no person can empty a list
            if (c.method >= 0) {
                ASSERT_NO_FATAL_FAILURE(pick(e.cbxMethod, c.method));
            }
            if (c.method == 2) {
                EXPECT_TRUE(e.palBitRange->isVisibleTo(&e));
                EXPECT_TRUE(e.cbxCH->isVisibleTo(&e));
            }
            if (c.method == 1) {
                EXPECT_TRUE(e.palFormular->isVisibleTo(&e));
                EXPECT_FALSE(e.cbxCH->isVisibleTo(&e));
            }
            if (c.channel >= 0)
                ASSERT_NO_FATAL_FAILURE(pick(e.cbxCH, c.channel));
            else
                e.cbxCH->setCurrentIndex(-1);   // no channel chosen: no person can empty a list
            type_if_shown(e.edBitStart, c.bit_start);
            type_if_shown(e.edBitEnd, c.bit_end);
            type_if_shown(e.edFormular, c.formula);
            click(e.btnAdd);
            EXPECT_EQ(e.strgdVCH->rowCount(), c.added ? 2 : 1);
            if (c.added) {
                EXPECT_EQ(text(e.strgdVCH, 1, 0), "VCH1");
                EXPECT_EQ(text(e.strgdVCH, 1, 1), c.row_name);
                EXPECT_EQ(text(e.strgdVCH, 1, 4), "X");
            }
            click(e.btnCancel);
        });
        const auto& list = w->Get_VCH_Convert()->m_settings;
        ASSERT_EQ(list.size(), c.added ? 1u : 0u);
        if (c.added) {
            EXPECT_EQ(list[0].nType, c.kind);
            EXPECT_EQ(list[0].nSrcCH, c.src);
            EXPECT_EQ(list[0].nBitStart, c.first);
            EXPECT_EQ(list[0].nBitEnd, c.last);
            EXPECT_EQ(list[0].strFormula, c.stored_formula);
            EXPECT_EQ(list[0].nColor, 0x00FF00);   // the colour panel's
        }
        if (c.error.empty())
            EXPECT_TRUE(ui.error_boxes.empty());
        else
            EXPECT_EQ(ui.error_boxes, std::vector<std::string>{c.error});
    }
}

TEST_F(VchEditor, TheGridDeletesAtOnceAndRecoloursASetting)
{
    const QColor teal(0x00, 0x80, 0x80), plum(0x80, 0x20, 0x60);
    testsupport::Scripted_Prompt p;
    QImage grid_picture;
    open_editor(p, [&](TScope_UI_VCH_Editor_F& e) {
        for (const char* f : {"ch1", "ch2", "ch1+ch2", "ch2*3"}) add_formula(e, f);
        ASSERT_EQ(e.strgdVCH->rowCount(), 5);
        // The "X" of row 2 deletes the second setting; the rows below move up, renumbered.
        click_cell(e.strgdVCH, 2, 4);
        EXPECT_EQ(formulas(), (std::vector<std::string>{"ch1", "ch1+ch2", "ch2*3"}));
        ASSERT_EQ(e.strgdVCH->rowCount(), 4);
        EXPECT_EQ(text(e.strgdVCH, 2, 0), "VCH2");
        EXPECT_EQ(text(e.strgdVCH, 2, 1), "ch1+ch2");
        // Moving into column 4 with the keyboard deletes the same way.
        click_cell(e.strgdVCH, 3, 3);
        ASSERT_TRUE(as_user::press_key(&e, Qt::Key_Right));
        EXPECT_EQ(formulas(), (std::vector<std::string>{"ch1", "ch1+ch2"}));
        // Other columns change nothing.
        click_cell(e.strgdVCH, 1, 1);
        click_cell(e.strgdVCH, 1, 3);
        EXPECT_EQ(formulas().size(), 2u);

        // The colour panel's colour goes to the next setting added.
        p.expect_dialog("ColorDialog1", [&](QDialog& d) {
            static_cast<QColorDialog&>(d).setCurrentColor(teal);
            d.accept();
        });
        click(e.palColor);
        add_formula(e, "ch2");
        // The colour cell of row 1 picks that setting's colour; a cancelled pick keeps it.
        p.expect_dialog("ColorDialog1", [&](QDialog& d) {
            static_cast<QColorDialog&>(d).setCurrentColor(plum);
            d.accept();
        });
        click_cell(e.strgdVCH, 1, 2);
        p.expect_dialog("ColorDialog1", [&](QDialog& d) {
            static_cast<QColorDialog&>(d).setCurrentColor(teal);
            d.reject();
        });
        click_cell(e.strgdVCH, 2, 2);
        click_cell(e.strgdVCH, 1, 0);   // the selection off the colour cells
        grid_picture = e.strgdVCH->viewport()->grab().toImage();
        const QRect r1 = e.strgdVCH->visualRect(e.strgdVCH->model()->index(1, 2));
        const QRect r3 = e.strgdVCH->visualRect(e.strgdVCH->model()->index(3, 2));
        EXPECT_EQ(grid_picture.pixelColor(r1.center()), plum);
        EXPECT_EQ(grid_picture.pixelColor(r3.center()), teal);
        click(e.btnCancel);
    });
    // "Cancel" undoes nothing of it.
    const auto& list = w->Get_VCH_Convert()->m_settings;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].nColor, 0x602080);
    EXPECT_EQ(list[1].nColor, 0x00FF00);
    EXPECT_EQ(list[2].nColor, 0x808000);
    EXPECT_EQ(w->Get_Scope_Worker()->Get_VCH_Count(), 0u);
}

TEST_F(VchEditor, OkConvertsTheListAndClearAllWithCancelWaitsForTheNextOk)
{
    CSCOPE_WORKER& worker = *w->Get_Scope_Worker();
    {
        testsupport::Scripted_Prompt p;
        open_editor(p, [&](TScope_UI_VCH_Editor_F& e) {
            pick(e.cbxMethod, 2);
            pick(e.cbxCH, 0);
            type(e.edBitStart, "0");
            type(e.edBitEnd, "3");
            click(e.btnAdd);
            add_formula(e, "ch1+ch2");
            click(e.btnOK);
        });
    }
    ASSERT_EQ(worker.Get_VCH_Count(), 2u);
    // The bits 0 to 3 of CH1 and the sum of both channels, sample by sample.
    CQueue_Short& bits = *worker.Get_VCH(0)->DataQue;
    CQueue_Short& sum = *worker.Get_VCH(1)->DataQue;
    ASSERT_EQ(bits.nCount.load(), 100);
    for (int i : {0, 7, 15, 16, 99}) {
        EXPECT_EQ(bits.Seek(i), double(i & 15)) << i;
        EXPECT_DOUBLE_EQ(sum.Seek(i) * worker.Get_VCH(1)->Scaler, 3.0 * i) << i;
    }
    EXPECT_EQ(vch_frames(), (std::vector<QString>{"VCH_UI_0", "VCH_UI_1"}));
    EXPECT_TRUE(ui.pane.empty());

    // "Clear all" and "Cancel": the list is empty, the channels stay until the next "OK".
    {
        testsupport::Scripted_Prompt p;
        open_editor(p, [&](TScope_UI_VCH_Editor_F& e) {
            ASSERT_EQ(e.strgdVCH->rowCount(), 3);
            click(e.btnClearAll);
            EXPECT_EQ(e.strgdVCH->rowCount(), 1);
            EXPECT_EQ(text(e.strgdVCH, 0, 4), "Delete");
            click(e.btnCancel);
        });
    }
    EXPECT_TRUE(w->Get_VCH_Convert()->m_settings.empty());
    EXPECT_EQ(worker.Get_VCH_Count(), 2u);
    EXPECT_EQ(vch_frames().size(), 2u);
    {
        testsupport::Scripted_Prompt p;
        open_editor(p, [&](TScope_UI_VCH_Editor_F& e) { click(e.btnOK); });
    }
    EXPECT_EQ(worker.Get_VCH_Count(), 0u);
    EXPECT_TRUE(vch_frames().empty());
}

TEST_F(VchEditor, AFailedConversionSaysWhyInTheMessagePane)
{
    struct Case {
        std::string name;
        QString formula;
        bool running;
        std::string why;   // empty: the formula engine's own text
    };
    const Case cases[] = {
        {"a formula that does not parse", "ch1+", false, ""},
        // The receive thread writes the queues of a running capture.
        {"a running capture", "ch1*2", true, "The scope is running!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->Get_VCH_Convert()->m_settings.clear();
        ui.pane.clear();
        const uint32_t vch_before = w->Get_Scope_Worker()->Get_VCH_Count();
        dev.Get_Comm()->Set_Scope_Run(c.running ? 1 : 0);
        {
            testsupport::Scripted_Prompt p;
            open_editor(p, [&](TScope_UI_VCH_Editor_F& e) {
                add_formula(e, c.formula);
                click(e.btnOK);
            });
        }
        dev.Get_Comm()->Set_Scope_Run(0);
        const std::string why = w->Get_VCH_Convert()->Last_Failure();
        ASSERT_FALSE(why.empty());
        if (!c.why.empty()) {
            EXPECT_EQ(why, c.why);
        }
        ASSERT_EQ(ui.pane.size(), 1u);
        const std::string line = ui.pane[0];
        EXPECT_NE(line.find("]:Convert VCH failed! : " + why), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
        // A running capture keeps the channels it had.
        if (c.running) {
            EXPECT_EQ(w->Get_Scope_Worker()->Get_VCH_Count(), vch_before);
        }
    }
}

TEST_F(VchEditor, ShowsTheOperatorHelpAndTheLanguagesCaptions)
{
    const fs::path help = platform::AppPaths::program_dir() / "HTML" / "ENG";
    fs::create_directories(help);
    std::ofstream(help / "SCP_VCH.html") << "<html><body><p>intro</p><a name=\"operator\"></a><p>Operators: + - * /</p>"
                                            "</body></html>";
    testsupport::Scripted_Prompt p;
    open_editor(p, [&](TScope_UI_VCH_Editor_F& e) {
        EXPECT_EQ(e.WebBrowser1->source().toLocalFile().toStdString(), (help / "SCP_VCH.html").string());
        EXPECT_EQ(e.WebBrowser1->source().fragment(), "operator");
        EXPECT_TRUE(e.WebBrowser1->toPlainText().contains("Operators: + - * /"));
        EXPECT_EQ(e.windowTitle(), "VCH (Virtual Channel) Editor");
        EXPECT_EQ(e.btnAdd->text(), "Add");
        EXPECT_EQ(e.btnClearAll->text(), "Clear all");
        EXPECT_EQ(e.cbxMethod->itemText(1), "Formula");
        EXPECT_EQ(e.cbxMethod->itemText(2), "Bit range");
        EXPECT_EQ(e.cbxMethod->currentIndex(), -1);
        // With no method chosen the list shows its English prompt, not an empty box.
        EXPECT_EQ(e.cbxMethod->placeholderText(), "<<VCH setting options>>");
        EXPECT_TRUE(ui_test::Shows_Only_English(&e));
        EXPECT_FALSE(e.btnDelete->isVisibleTo(&e));
        EXPECT_FALSE(e.btnModify->isVisibleTo(&e));
        click(e.btnCancel);
    });
}

} // namespace

} // namespace test_scope_vch_editor
