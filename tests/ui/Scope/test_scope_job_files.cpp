// The scope window's files as a person uses them, on the streaming serial link of the
// simulated Vel drive: a capture with a 32-bit channel beside 16-bit ones saved, damaged
// copies of it opened (the capture on screen stays, one message says why), and the
// capture opened again, each channel on the scale it was recorded and saved with.
#include "tests/ui/Scope_Job_Fixture.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_ch_frame.h"
#include "app/IniCfg.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "platform/IniFile.h"
#include "stream/CQueue_Short.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolBar>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_scope_job_files {

namespace scope_job_files_test {

namespace fs = std::filesystem;

class ScopeJobFiles : public ui_test::Scope_Job_Fixture {
protected:
    ScopeJobFiles() : Scope_Job_Fixture(989) {}

    // What a channel shows: whether it is drawn, its value range and its samples.
    struct Shown {
        bool used = false, is32 = false;
        double max = 0.0, min = 0.0;
        int64_t samples = 0;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& s, std::ostream* os)
        {
            *os << (s.used ? "shown" : "not shown") << (s.is32 ? " 32-bit " : " 16-bit ") << s.min << ".." << s.max
                << ", " << s.samples << " samples";
        }
    };
    static std::vector<Shown> shown(CSCOPE_WORKER* w)
    {
        std::vector<Shown> out;
        for (int32_t i = 0; i < 4; ++i) {
            const CSCP_CHITEM_II* ch = w->Get_CH(i);
            Shown s;
            s.used = ch->Used && ch->Show;
            s.is32 = ch->Is_32bit();
            if (s.used) {
                s.max = ch->Max;
                s.min = ch->min;
                s.samples = ch->DataQue->nCount.load();
            }
            out.push_back(s);
        }
        return out;
    }

    // The program's message window comes next: the person reads its text and, opening
    // its detail, why; then clicks OK. Returns through `detail` what the detail said.
    void expect_one_message(const QString& text, QString* detail)
    {
        prompts.expect_dialog("Dlg_Msg_Detail_F", [text, detail](QDialog& d) {
            d.raise();
            d.activateWindow();
            as_user::wait_until([&d] { return QApplication::activeWindow() == &d; }, 2000);
            EXPECT_TRUE(as_user::sees(&d, text));
            auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
            if (!m.palDetail->isVisible() && as_user::can_use(m.btnDetail)) as_user::click(m.btnDetail);
            if (m.stMsgDetail->isVisible()) *detail = as_user::plain(m.stMsgDetail->text());
            if (as_user::can_use(m.btnOK)) as_user::click(m.btnOK);
            if (d.isVisible()) {
                ADD_FAILURE() << "the message window has no OK button to click";
                d.reject();
            }
        });
    }
};

TEST_F(ScopeJobFiles, AFailedOpenKeepsTheCaptureAndAReopenedOneKeepsEachChannelsScale)
{
    TScopeVel_F* w = open_scope_from_tree();
    ASSERT_NE(w, nullptr);
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    // CH1 a 32-bit item (its frame's "32 bit" ticked), CH2 and CH4 16-bit items.
    for (int c : {0, 1, 3}) {
        TCH_Frame* f = w->CH_Frames().at(size_t(c));
        ASSERT_TRUE(as_user::choose(f->cmbMonItem, f->cmbMonItem->itemText(c + 1))) << c;
    }
    ASSERT_TRUE(as_user::tick(w->CH_Frames().at(0)->cbxCH_32Bit));
    ASSERT_TRUE(as_user::click(w->bbRun));
    ASSERT_TRUE(dev->Is_Comm_Scope_Running());
    ASSERT_TRUE(as_user::wait_until([w] { return w->Got_Data_Size() >= 2000; }));
    ASSERT_TRUE(as_user::click(w->bbRun));
    ASSERT_FALSE(dev->Is_Comm_Scope_Running());
    const std::vector<Shown> recorded = shown(sw);
    ASSERT_TRUE(recorded[0].used && recorded[0].is32);
    ASSERT_TRUE(recorded[1].used && !recorded[1].is32);
    ASSERT_TRUE(recorded[3].used && !recorded[3].is32);
    // The 16-bit channels are not drawn on the 32-bit channel's scale.
    ASSERT_NE(recorded[1].max, recorded[0].max);

    const fs::path scp = prog / "mixed.scp";
    ASSERT_TRUE(save_scope_file(w, scp));
    prompts.seen.clear();
    const QString caption = w->windowTitle();

    // Damaged copies: a scope file cut off in its samples, and an archive that is none.
    const std::string bytes = testsupport::read_bytes(scp);
    const fs::path cut = prog / "cut.scp", junk = prog / "junk.parscp";
    testsupport::write_bytes(cut, bytes.substr(0, bytes.size() / 2));
    testsupport::write_bytes(junk, bytes.substr(100, 3000));
    for (const fs::path& bad : {cut, junk}) {
        SCOPED_TRACE(bad.filename().string());
        QString detail;
        prompts.expect_open_file(QString::fromStdString(bad.string()));
        expect_one_message("Load Scope Data File Error !", &detail);
        ASSERT_TRUE(click_tool(w->ToolBar1, w->tbOpen));
        EXPECT_TRUE(prompts.all_answered());
        // One message, and it says why.
        int windows = 0;
        for (const auto& s : prompts.seen) windows += s.kind == "dialog" || s.kind == "message";
        EXPECT_EQ(windows, 1);
        prompts.seen.clear();
        EXPECT_FALSE(detail.trimmed().isEmpty());
        if (bad == junk) {
            EXPECT_TRUE(detail.contains("archive")) << detail.toStdString();
        }
        // The capture on screen is as it was.
        EXPECT_EQ(shown(sw), recorded);
        EXPECT_EQ(w->windowTitle(), caption);
    }

    // Cleared and opened again: every channel on the scale it was saved with.
    ASSERT_TRUE(click_tool(w->ToolBar1, w->tbClear));
    prompts.expect_open_file(QString::fromStdString(scp.string()));
    ASSERT_TRUE(click_tool(w->ToolBar1, w->tbOpen));
    ASSERT_TRUE(prompts.all_answered());
    EXPECT_TRUE(as_user::sees(w, "mixed.scp"));
    EXPECT_EQ(shown(sw), recorded);
}

} // namespace scope_job_files_test

} // namespace test_scope_job_files
