// The parameter editor's backup parameter files of a modular drive of the Kip family, as
// the user works them from the tool bar: the drive writes its manual backup file on
// "Generate" (behind the wait window), and the manual or the crisis backup file is fetched
// by FTP from an independent server (pyftpdlib) on loopback into the file the user chose,
// after the drive's file handshake.
#include "Editor_Kip_Fixture.h"
#include "Kip_Ftp_Drive.h"

#include "app/IniCfg.h"
#include "app/TMSG_F.h"
#include "platform/IniFile.h"
#include "tests/sim/Sim_Kip_File.h"
#include "tests/support/Temp_Dir.h"

#include <filesystem>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace peer_param_editor_backup {

using namespace editor_kip;
namespace fs = std::filesystem;

namespace {

using Variant = sim::Sim_Kip_File::Variant;

constexpr uint16_t kFileCmdReg = 0x0202;   // P2.001 of the control module

// One of the two downloads as the user starts it.
struct Download {
    const char* name;
    QToolButton* TParaM_Editor_F::*button;
    int32_t command;
    const char* drive_file;
    const char* done, *failed;
};
const Download kDownloads[] = {
    {"manual", &TParaM_Editor_F::tbDownBkF, 0x0903, "kip_par_manual.par",
     "Download the manual backup para file successfully!", "Download the manual backup para file failed!"},
    {"crisis", &TParaM_Editor_F::tbDownCrisisBkF, 0x0803, "kip_par_backup.par",
     "Download the crisis backup para file successfully!", "Download the crisis backup para file failed!"},
};

class EditorKipBackup : public Editor_Kip_Fixture {
protected:
    void SetUp() override
    {
        Editor_Kip_Fixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ftp.Start(drive, hwc));
        Clear_Drive_Log();
        rec.messages.clear();
        rec.details.clear();
    }
    void TearDown() override
    {
        Editor_Kip_Fixture::TearDown();
        ftp.server.reset();
    }

    fs::path Drive_File(const char* name) const { return ftp.root.path() / "lua" / name; }
    void Set_Variant(Variant v)
    {
        std::lock_guard lk(drive.lock());
        kip.set_variant(v);
    }
    int Files_Written()
    {
        std::lock_guard lk(drive.lock());
        return kip.files_written;
    }
    // The file commands written to the control module since the log was cleared.
    std::vector<int32_t> File_Commands()
    {
        std::vector<int32_t> out;
        const std::vector<sim::Logged_Request> log = drive.requests();
        for (size_t k = drive_log_from; k < log.size(); ++k) {
            const sim::Logged_Request& r = log[k];
            if (r.function != 0x10 || r.pdu.size() < 11 || r.pdu[0] != kCM) continue;
            if ((r.pdu[2] << 8 | r.pdu[3]) != kFileCmdReg) continue;
            // Low word first, then the high word.
            out.push_back(int32_t(uint32_t(r.pdu[9] << 8 | r.pdu[10]) << 16 | uint32_t(r.pdu[7] << 8 | r.pdu[8])));
        }
        return out;
    }
    // The user clicks a download button and chooses `chosen` in the save dialog; `more`
    // plays what follows (the failure dialog).
    void Click_Download(const Download& d, const fs::path& chosen,
                        std::function<void(testsupport::Scripted_Prompt&)> more = {})
    {
        testsupport::Scripted_Prompt p;
        p.expect_save_file(QString::fromStdString(chosen.string()));
        if (more) more(p);
        testsupport::click(editor->*d.button);
        EXPECT_TRUE(p.all_answered()) << d.name;
        // The dialog asks itself before an existing file is replaced.
        ASSERT_FALSE(p.seen.empty());
        EXPECT_NE(p.seen.front().name, "unconfirmed") << d.name;
    }
    bool Pane_Has(const std::string& text)
    {
        for (const std::string& l : rec.pane_lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    Kip_Ftp_Drive ftp{cmds};
    sim::Sim_Kip_File& kip = ftp.kip;
    testsupport::Temp_Dir out;
};

TEST_F(EditorKipBackup, GeneratingTheManualFileThenDownloadingItStoresWhatTheDriveWrote)
{
    ASSERT_FALSE(fs::exists(Drive_File("kip_par_manual.par")));
    std::string caption;
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("MSG_F", [&](QDialog& d) {
            caption = static_cast<TMSG_F&>(d).stFunctionCap->text().toStdString();
            ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); }));
        });
        testsupport::click(editor->tbGenManualBkF);
        EXPECT_TRUE(p.all_answered());
    }
    EXPECT_EQ(caption, "Generate the manual backup para file.");   // the button's hint
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Generate the manual backup para file successfully!"});
    EXPECT_FALSE(editor->bUI_Busy);
    EXPECT_EQ(File_Commands(), std::vector<int32_t>{0x0904});
    EXPECT_EQ(Files_Written(), 1);
    const std::string written = testsupport::read_bytes(Drive_File("kip_par_manual.par"));
    EXPECT_FALSE(written.empty());

    Clear_Drive_Log();
    rec.messages.clear();
    const fs::path chosen = out.path() / "manual.par";
    Click_Download(kDownloads[0], chosen);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Download the manual backup para file successfully!"});
    EXPECT_EQ(File_Commands(), std::vector<int32_t>{0x0903});
    EXPECT_EQ(testsupport::read_bytes(chosen), written);
    EXPECT_EQ(Files_Written(), 1);   // the download only finds the file
}

TEST_F(EditorKipBackup, EachDownloadSendsItsCommandAndStoresItsFile)
{
    // A manual file of an earlier generation lies beside the drive's crisis file.
    testsupport::write_bytes(Drive_File("kip_par_manual.par"), "-- an earlier manual backup\n");
    for (const Download& d : kDownloads) {
        Clear_Drive_Log();
        rec.messages.clear();
        const fs::path chosen = out.path() / (std::string(d.name) + ".par");
        Click_Download(d, chosen);
        EXPECT_EQ(rec.messages, std::vector<std::string>{d.done}) << d.name;
        EXPECT_EQ(File_Commands(), std::vector<int32_t>{d.command}) << d.name;
        EXPECT_EQ(testsupport::read_bytes(chosen), testsupport::read_bytes(Drive_File(d.drive_file))) << d.name;
    }
    EXPECT_NE(testsupport::read_bytes(out.path() / "manual.par"), testsupport::read_bytes(out.path() / "crisis.par"));
    // A name without extension gets the default one.
    Clear_Drive_Log();
    Click_Download(kDownloads[1], out.path() / "plain");
    EXPECT_EQ(testsupport::read_bytes(out.path() / "plain.par"), testsupport::read_bytes(Drive_File("kip_par_backup.par")));
    EXPECT_FALSE(fs::exists(out.path() / "plain"));
    // The drive busy at first: the handshake sends the command again, then fetches.
    Set_Variant(Variant::Busy_Then_Ready);
    Clear_Drive_Log();
    rec.messages.clear();
    Click_Download(kDownloads[1], out.path() / "busy.par");
    EXPECT_EQ(rec.messages, std::vector<std::string>{kDownloads[1].done});
    EXPECT_EQ(File_Commands(), (std::vector<int32_t>{0x0803, 0x0803}));
    EXPECT_EQ(testsupport::read_bytes(out.path() / "busy.par"), testsupport::read_bytes(Drive_File("kip_par_backup.par")));
}

TEST_F(EditorKipBackup, ARefusedHandshakeFetchesNothingAndShowsTheDrivesReason)
{
    // Both files lie on the drive: a transfer made in spite of the refusal would succeed.
    testsupport::write_bytes(Drive_File("kip_par_manual.par"), "-- an earlier manual backup\n");
    Set_Variant(Variant::Failed);
    for (const Download& d : kDownloads) {
        Clear_Drive_Log();
        rec.messages.clear();
        const fs::path chosen = out.path() / (std::string(d.name) + ".par");
        QString main, detail;
        Click_Download(d, chosen, [&](testsupport::Scripted_Prompt& p) {
            p.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        });
        EXPECT_EQ(main.toStdString(), d.failed);
        EXPECT_NE(detail.toStdString().find("ERR#0x070000: File Handshake failed or not existed!"), std::string::npos)
            << detail.toStdString();
        EXPECT_EQ(detail.toStdString(), dev->Get_Last_Error()) << d.name;
        EXPECT_EQ(File_Commands(), std::vector<int32_t>{d.command}) << d.name;
        EXPECT_FALSE(fs::exists(chosen)) << d.name;
        EXPECT_TRUE(rec.messages.empty()) << d.name;   // no success
        EXPECT_TRUE(Pane_Has(std::string("TParaM_Editor_F::") + (d.button == &TParaM_Editor_F::tbDownBkF
                                                                      ? "tbDownBkFClick"
                                                                      : "tbDownCrisisBkFClick") + "():#L"))
            << d.name;
    }
}

TEST_F(EditorKipBackup, AFailedTransferLeavesTheChosenFileAsItWas)
{
    // The drive answers ready, but its file is gone from the folder.
    Set_Variant(Variant::Ready_Without_File);
    for (const Download& d : kDownloads) {
        const fs::path chosen = out.path() / (std::string(d.name) + ".par");
        testsupport::write_bytes(chosen, "the user's own file");
        QString main, detail;
        Click_Download(d, chosen, [&](testsupport::Scripted_Prompt& p) {
            p.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        });
        EXPECT_EQ(main.toStdString(), d.failed);
        EXPECT_FALSE(detail.isEmpty()) << d.name;
        EXPECT_EQ(detail.toStdString(), dev->Get_Last_Error()) << d.name;
        EXPECT_EQ(testsupport::read_bytes(chosen), "the user's own file") << d.name;
    }
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(EditorKipBackup, ACancelledSaveDialogOrAKeptFileSendsNothing)
{
    for (const Download& d : kDownloads) {
        testsupport::Scripted_Prompt p;
        p.expect_save_file(QString());
        testsupport::click(editor->*d.button);
        EXPECT_TRUE(p.all_answered()) << d.name;
        EXPECT_EQ(p.seen.size(), 1u) << d.name;   // no box after it
    }
    EXPECT_TRUE(Para_Requests().empty());
    EXPECT_TRUE(rec.messages.empty());
    // A name typed without extension: the dialog confirmed only that name, so the command
    // asks for the ".par" file that exists; No keeps it and sends nothing.
    testsupport::write_bytes(out.path() / "kept.par", "the user's own file");
    for (const Download& d : kDownloads) {
        testsupport::Scripted_Prompt p;
        p.expect_save_file(QString::fromStdString((out.path() / "kept").string()));
        p.expect_message(QMessageBox::No);
        testsupport::click(editor->*d.button);
        EXPECT_TRUE(p.all_answered()) << d.name;
        ASSERT_EQ(p.seen.size(), 2u) << d.name;
        EXPECT_EQ(p.seen[1].text.toStdString(), "File Existed, Overwrite it ?");
        EXPECT_EQ(p.seen[1].title.toStdString(), "Write Parameter file");
    }
    EXPECT_TRUE(Para_Requests().empty());
    EXPECT_EQ(testsupport::read_bytes(out.path() / "kept.par"), "the user's own file");
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(EditorKipBackup, GeneratingRefusedOffLineWhileTheScopeRunsOrByTheDrive)
{
    {
        SCOPED_TRACE("the drive cannot make the file");
        Set_Variant(Variant::Failed);
        QString main, detail;
        {
            testsupport::Scripted_Prompt p;
            p.expect_dialog("MSG_F", [](QDialog& d) { ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); })); });
            p.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
            testsupport::click(editor->tbGenManualBkF);
            EXPECT_TRUE(p.all_answered());
        }
        EXPECT_EQ(main.toStdString(), "Generating Manual BK File failed!");
        EXPECT_NE(detail.toStdString().find("ERR#0x070000"), std::string::npos) << detail.toStdString();
        EXPECT_EQ(Files_Written(), 0);
        EXPECT_FALSE(editor->bUI_Busy);
        EXPECT_TRUE(rec.messages.empty());
    }
    {
        SCOPED_TRACE("the scope runs");
        Clear_Drive_Log();
        dev->Scp_Spec_COMM_Mute = 1;
        dev->Get_Comm()->nScopeRun = 1;
        {
            testsupport::Scripted_Prompt p;   // no wait window, no dialog
            testsupport::click(editor->tbGenManualBkF);
        }
        dev->Get_Comm()->nScopeRun = 0;
        EXPECT_EQ(rec.messages, std::vector<std::string>{IniCfg::Get_Global_Value_Text(1, "Scope is Running!")});
        EXPECT_FALSE(editor->bUI_Busy);
        EXPECT_TRUE(Para_Requests().empty());
    }
    {
        SCOPED_TRACE("off line");
        rec.messages.clear();
        dev->Get_Comm()->CloseCom();
        QString main, detail;
        {
            testsupport::Scripted_Prompt p;
            p.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
            testsupport::click(editor->tbGenManualBkF);
            EXPECT_TRUE(p.all_answered());
        }
        EXPECT_EQ(main.toStdString(), "Generate the manual backup para file failed!");
        const std::string off_line = IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!");
        EXPECT_EQ(detail.toStdString(), off_line);
        // The log line names the handler that reported; nothing is called here.
        EXPECT_TRUE(Pane_Has(off_line + "TParaM_Editor_F::tbGenManualBkFClick():#L"));
        EXPECT_FALSE(editor->bUI_Busy);
        EXPECT_EQ(Files_Written(), 0);
    }
}

} // namespace

} // namespace peer_param_editor_backup
