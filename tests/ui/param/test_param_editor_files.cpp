// The parameter editor's files, offscreen with scripted prompts, against independent peers:
// a .par written by Python's struct module opens and shows, so does the archive 7z packs
// from it; a save is read back field by field by a Python struct reader; the save's
// extensions, its refusals and its own overwrite question; a file of a series that cannot
// be converted; the debug dump of the file opened; the progress of the file operations on
// the panel of the editor that runs them.
#include "tests/ui/support/As_User.h"
#include "Editor_Test_Fixture.h"

#include "app/God_Switches.h"
#include "app/TMessage_F.h"
#include "param/TParaM_Form_F.h"
#include "tests/param/param_convert_util.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/File_Size_Limit.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kSource = VADOZ_SOURCE_DIR;

using Fields = std::map<std::string, std::string>;

// "key<TAB>value" lines of a peer's output (or of the writer's manifest for one file).
Fields Parse_Lines(const std::string& text, const std::string& file = {})
{
    Fields m;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!file.empty()) {
            if (line.rfind(file + "\t", 0) != 0) continue;
            line = line.substr(file.size() + 1);
        }
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) m[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return m;
}

// The values of a unit as the reader prints them: "gid:pid:value;...".
std::string Unit_Records(CParaM_MUnit& u)
{
    std::string out;
    for (int g = 0; g < u.Get_Total_Group_Num(); ++g)
        for (int p = 0; p < u.Get_Group_Capacity_by_Index(g); ++p) {
            const CParaM_Item* it = u.Get_Para_By_Index(g, p);
            out += (out.empty() ? "" : ";") + std::to_string(it->gid) + ":" + std::to_string(it->pid) + ":" +
                   std::to_string(int32_t(it->Get_Value_Raw()));
        }
    return out;
}

} // namespace

class EditorFiles : public editor_test::Editor_Fixture {
protected:
    void SetUp() override
    {
        Editor_Fixture::SetUp();
        // The writer's fixtures: full.par is a servo drive of series 1 (3, 1, 5).
        const auto r = testsupport::run_program(
            {"/usr/bin/python3", kSource + "/tests/param/peer_fv2_writer.py", dir.path().string()});
        ASSERT_EQ(r.exit_code, 0) << r.describe << "\n" << r.err;
        par = (dir / "full.par").string();
        manifest = Parse_Lines(testsupport::read_bytes(dir / "expect.txt"), "full.par");
        ASSERT_EQ(manifest["result"], "ok");
    }
    void TearDown() override
    {
        bDetailDebug = false;
        Editor_Fixture::TearDown();
    }

    // The editor's set holds what the writer put into full.par.
    void Expect_Full_Par_Loaded()
    {
        CParaM_Worker& ds = editor->ParaMWorker;
        const DEV_INF& d = ds.DevInf;
        EXPECT_EQ(std::to_string(d.nDev0) + "," + std::to_string(d.nDev1) + "," + std::to_string(d.nDev2),
                  manifest["dev"]);
        EXPECT_EQ(std::to_string(d.nVer) + "," + std::to_string(d.nSubVer), manifest["ver"]);
        ASSERT_EQ(std::to_string(ds.ModuleList.size()), manifest["units"]);
        int checked = 0;
        for (size_t i = 0; i < ds.ModuleList.size(); ++i)
            for (const auto& [key, value] : manifest) {
                const std::string prefix = "u" + std::to_string(i) + ".v";
                if (key.rfind(prefix, 0) != 0) continue;
                int gid = 0, pid = 0;
                ASSERT_EQ(std::sscanf(key.c_str() + prefix.size(), "%d.%d", &gid, &pid), 2) << key;
                const CParaM_Item* it = ds.ModuleList[i]->Get_Para_By_GPID(gid, pid);
                ASSERT_NE(it, nullptr) << key;
                EXPECT_EQ(std::to_string(int32_t(it->Get_Value_Raw())), value) << key;
                ++checked;
            }
        EXPECT_GT(checked, 10);
        // Shown: a page per group of the first unit, the caption without a file name.
        EXPECT_GT(editor->pgctlPara->count(), 0);
        EXPECT_NE(editor->pActiveMUnit, nullptr);
        EXPECT_EQ(editor->windowTitle(), "Parameter Editor");
        EXPECT_FALSE(editor->palProgress->isVisibleTo(editor.get()));
    }
    // The editor with full.par opened.
    void Open_Full_Par()
    {
        Open(1);
        ASSERT_EQ(editor->OpenParameterFiles(par), 1);
        ASSERT_TRUE(editor->ParaMWorker.Is_Para_Loaded());
        rec.messages.clear();
        rec.pane.clear();
    }

    testsupport::Temp_Dir dir;
    std::string par;
    Fields manifest;
};

TEST_F(EditorFiles, AParFileWrittenByPythonOpensThroughTheDialogAndShows)
{
    Open(1);
    {
        testsupport::Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString(par));
        ASSERT_NO_FATAL_FAILURE(Show());
        EXPECT_TRUE(as_user::click(editor->tbOpen));
    }
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    Expect_Full_Par_Loaded();
    EXPECT_EQ(editor->ParaMWorker.nParaLoadSrc, 2);

    // A cancelled dialog opens nothing.
    testsupport::Scripted_Prompt script;
    script.expect_open_file("");
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_TRUE(as_user::click(editor->tbOpen));
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(EditorFiles, AnArchivePackedBy7zOpensLikeTheParInside)
{
    const fs::path pack = dir / "pack";
    fs::create_directories(pack);
    fs::copy_file(par, pack / "parTemp.par");
    testsupport::write_bytes(pack / "scpTemp.scp", "scope part");
    const fs::path archive = dir / "both.parscp";
    const auto r = testsupport::run_program(
        {"/usr/bin/7z", "a", "-y", archive.string(), (pack / "parTemp.par").string(), (pack / "scpTemp.scp").string()});
    ASSERT_EQ(r.exit_code, 0) << r.describe << "\n" << r.out << r.err;
    Open(1);
    ASSERT_EQ(editor->OpenParameterFiles(archive.string()), 1) << (rec.messages.empty() ? "" : rec.messages.front());
    Expect_Full_Par_Loaded();
}

TEST_F(EditorFiles, ASaveIsReadBackFieldByFieldByAnIndependentReader)
{
    Open_Full_Par();
    CParaM_MUnit& u0 = *editor->ParaMWorker.ModuleList[0];
    u0.Get_Para_By_GPID(0, 2)->Set_Value(4321);
    const std::string typed = (dir / "saved").string();   // no extension: the dialog's default
    testsupport::Scripted_Prompt script;
    script.expect_save_file(QString::fromStdString(typed));
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_TRUE(as_user::click(editor->tbSave));
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].name, "unconfirmed") << "the dialog leaves the overwrite question to the editor";
    EXPECT_EQ(script.seen[0].title, "Save to Parameter file");
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Save as files successfully!"});
    const std::string saved = typed + ".par";
    EXPECT_EQ(editor->windowTitle().toStdString(), "Parameter Editor : " + saved);

    const auto r = testsupport::run_program({"/usr/bin/python3", kSource + "/tests/param/peer_fv2_reader.py", saved});
    ASSERT_EQ(r.exit_code, 0) << r.describe << "\n" << r.err;
    Fields got = Parse_Lines(r.out);
    EXPECT_EQ(got["head.dev"], manifest["dev"]);
    EXPECT_EQ(got["val.units"], std::to_string(editor->ParaMWorker.ModuleList.size()));
    for (size_t i = 0; i < editor->ParaMWorker.ModuleList.size(); ++i)
        EXPECT_EQ(got["val." + std::to_string(i) + ".recs"], Unit_Records(*editor->ParaMWorker.ModuleList[i])) << i;
    EXPECT_NE(got["val.0.recs"].find("0:2:4321"), std::string::npos);
}

TEST_F(EditorFiles, TheSaveFollowsTheExtensionAndAsksItsOwnOverwriteQuestion)
{
    struct Case {
        const char* what;
        const char* name;
        const char* existing;   // content of a file already there (null: none)
        bool overwrite;         // the answer to the overwrite question
        std::vector<std::string> messages;
        bool written;           // the file now holds a save
    };
    const std::vector<Case> cases = {
        {"text listing", "list.txt", nullptr, false, {"Save as files successfully!"}, true},
        {"refused extension", "doc.doc", nullptr, false,
         {"Save as files failed! \n\nFailed to save as the file!"}, false},
        {"overwrite declined", "old.par", "old bytes", false, {}, false},
        {"overwrite accepted", "new.par", "old bytes", true, {"Save as files successfully!"}, true},
    };
    Open_Full_Par();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec.messages.clear();
        rec.pane.clear();
        const fs::path target = dir / c.name;
        if (c.existing) testsupport::write_bytes(target, c.existing);
        {
            testsupport::Scripted_Prompt script;
            script.expect_save_file(QString::fromStdString(target.string()));
            if (c.existing) script.expect_message(c.overwrite ? QMessageBox::Yes : QMessageBox::No);
            ASSERT_NO_FATAL_FAILURE(Show());
            EXPECT_TRUE(as_user::click(editor->tbSave));
            if (c.existing) {
                ASSERT_EQ(script.seen.size(), 2u);
                EXPECT_EQ(script.seen[1].text, "File Existed, Overwrite it ?");
                EXPECT_EQ(script.seen[1].title, "Write Parameter file");
            }
        }
        EXPECT_EQ(rec.messages, c.messages);
        const bool exists = fs::exists(target);
        const std::string bytes = exists ? testsupport::read_bytes(target) : std::string();
        if (c.written) {
            EXPECT_FALSE(bytes.empty());
            EXPECT_NE(bytes, c.existing ? c.existing : "");
        } else if (c.existing) {
            EXPECT_EQ(bytes, c.existing) << "left untouched";
        } else {
            EXPECT_FALSE(exists);
        }
    }
    // The refused extension was reported by the parameter operations in the message pane.
    rec.pane.clear();
    testsupport::Scripted_Prompt script;
    script.expect_save_file(QString::fromStdString((dir / "sheet.xls").string()));
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_TRUE(as_user::click(editor->tbSave));
    EXPECT_TRUE(Pane_Has("Not yet support!"));
    // The log line names the handler that reported; nothing is called here.
    EXPECT_TRUE(Pane_Has("TParaM_Editor_F::tbSaveClick():#L"));
}

TEST_F(EditorFiles, NothingLoadedIsNotSavedAndOpensNoDialog)
{
    Open(1);
    testsupport::Scripted_Prompt script;   // no dialog expected
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_TRUE(as_user::click(editor->tbSave));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"No Parameters can be Saved !"});
}

TEST_F(EditorFiles, AFileOfASeriesThatCannotBeConvertedLoadsNothing)
{
    Open(7);
    EXPECT_EQ(editor->OpenParameterFiles(par), 1);
    DEV_INF file_inf;
    file_inf.Set_Dev_ID(3, 1, 5);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Don't support the different Servo Series Devices! \n" +
                                                     file_inf.Get_Product_Name() + " ===> " +
                                                     dev->DevInf.Get_Product_Name()});
    EXPECT_FALSE(editor->ParaMWorker.Is_Para_Loaded());
    EXPECT_TRUE(editor->ParaMWorker.ModuleList.empty());
    EXPECT_FALSE(Pane_Has("TParaM_Editor_F::OpenParameterFiles"));
    EXPECT_FALSE(editor->palProgress->isVisibleTo(editor.get()));
}

TEST_F(EditorFiles, AFileThatCannotBeReadGivesTheReasonThenTheFailure)
{
    Open(1);
    const fs::path broken = dir / "broken.par";
    testsupport::write_bytes(broken, "not a parameter file");
    EXPECT_EQ(editor->OpenParameterFiles(broken.string()), 0);
    ASSERT_EQ(rec.messages.size(), 2u);
    EXPECT_EQ(rec.messages[0].rfind("Open file failed! :\n\n", 0), 0u) << rec.messages[0];
    EXPECT_EQ(rec.messages[1], "Open file failed!");
    EXPECT_TRUE(Pane_Has("Open file failed!TParaM_Editor_F::OpenParameterFiles():#L"));
    EXPECT_FALSE(editor->ParaMWorker.Is_Para_Loaded());
}

TEST_F(EditorFiles, TheDebugDumpIsOfTheFileOpenedAndReadsAsIni)
{
    bDetailDebug = true;
    Open(1);
    // Opened by name, as the device's parameter system does, without the open dialog.
    ASSERT_EQ(editor->OpenParameterFiles(par), 1);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Parse to txt OK!"});
    const std::string dump = par + ".parse.txt";
    ASSERT_TRUE(fs::exists(dump));
    const std::string script =
        "import configparser, sys\n"
        "c = configparser.ConfigParser(interpolation=None, strict=False)\n"
        "c.read(sys.argv[1], encoding='latin-1')\n"
        "print('FileCode\\t' + c['MainHead']['FileCode'])\n"
        "print('FileVer\\t' + c['MainHead']['FileVer'])\n"
        "print('Dev1\\t' + c['MainHead']['Dev1'])\n";
    const auto r = testsupport::run_program({"/usr/bin/python3", "-c", script, dump});
    ASSERT_EQ(r.exit_code, 0) << r.describe << "\n" << r.err;
    Fields got = Parse_Lines(r.out);
    EXPECT_EQ(got["FileCode"], std::to_string(0x6730));
    EXPECT_EQ(got["FileVer"], std::to_string(0x2002));
    EXPECT_EQ(got["Dev1"], "1");
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("full.par", 0) == 0) ++files;
    EXPECT_EQ(files, 2);
}

TEST_F(EditorFiles, FileProgressMovesThePanelOfTheEditorThatRunsTheOperation)
{
    Open(1);
    // Another device's editor, opened from its node after this one: activated last.
    editor_test::Tree_Editors tree;
    TParaM_Editor_F* other = tree.Click_Editor_Node(tree.Add_Project_Device(1, "Other"));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(TParaM_Editor_F::pActiveParaEditor, other);
    editor->Para_File_Progress_Callback(10, 37, "");
    EXPECT_TRUE(editor->palProgress->isVisibleTo(editor.get()));
    EXPECT_EQ(editor->stPercent->text(), "37%");
    EXPECT_FALSE(other->palProgress->isVisibleTo(other));
}

// A file of a series that converts to the device's: the notice, the version page, the
// conversion with its upgrade step, whose resistor page's numbers are taken on OK only; a
// cancelled version page loads nothing.
TEST_F(EditorFiles, AFileOfAConvertibleSeriesIsConvertedOnOpen)
{
    using namespace param_test;
    // The device's version 1000-Sub3 in the configuration database.
    CParaM_Function fn;
    auto vel = make_convert_set(SERIES_Vel);
    vel->DevInf.nVer = 1000;
    vel->DevInf.nSubVer = 3;
    ASSERT_TRUE(fn.Config_Save_To_DB(vel.get())) << fn.Get_Last_Error();
    // A file of the other series.
    auto tav = make_convert_set(SERIES_Tav);
    tav->DevInf.nVer = 500;
    tav->Get_MUnit_By_Index(0)->Get_Para_By_GPID(1, 52)->Set_Value(7);
    tav->Get_MUnit_By_Index(0)->Get_Para_By_GPID(1, 53)->Set_Value(8);
    const std::string file = (dir / "tav.par").string();
    ASSERT_TRUE(fn.Save_Para_Files(nullptr, tav.get(), file)) << fn.Get_Last_Error();

    struct Case {
        const char* what;
        int version_page;    // the version page's result
        int resistor_page;   // the resistor page's result (0: not shown)
        int32_t result;
        int32_t p152, p153;  // in the editor's set afterwards (-1: nothing loaded)
    };
    for (const Case c : {Case{"resistor OK", mr::Ok, mr::Ok, 1, 50, 60},
                         Case{"resistor closed", mr::Ok, mr::Cancel, 1, 7, 8},
                         Case{"version page cancelled", mr::Cancel, 0, 0, -1, -1}}) {
        SCOPED_TRACE(c.what);
        Open(7);
        Message_F->MemoMSG->clear();
        rec.messages.clear();
        rec.pane.clear();
        int32_t result = -1;
        {
            testsupport::Scripted_Prompt script;
            script.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
                auto& form = static_cast<TParaM_Form_F&>(d);
                form.cbxVersion->addItem("1000-Sub3");
                as_user::choose(form.cbxVersion, form.cbxVersion->itemText(form.cbxVersion->count() - 1));
                form.done(c.version_page);
            });
            if (c.resistor_page)
                script.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
                    auto& form = static_cast<TParaM_Form_F&>(d);
                    as_user::type_into(form.edP152, "50");
                    as_user::type_into(form.edP153, "60");
                    form.done(c.resistor_page);
                });
            result = editor->OpenParameterFiles(file);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(editor->CvtOpt.pSourceWorker, nullptr) << "the file's set is gone";
        std::vector<std::string> messages = {
            "The parameters in the file are the different from  the current series of Servo ! \n"
            "Convert the parameters the to the same series of Servo:  \n" +
            tav->DevInf.Get_Series_Type_Text() + " ===> " + dev->DevInf.Get_Series_Type_Text()};
        if (c.result == 0) messages.push_back("Get the target device info failed!");
        EXPECT_EQ(rec.messages, messages);
        CParaM_Worker& ds = editor->ParaMWorker;
        if (c.p152 < 0) {
            EXPECT_FALSE(ds.Is_Para_Loaded());
            EXPECT_TRUE(ds.ModuleList.empty());
            continue;
        }
        EXPECT_EQ(ds.DevInf.Get_Dev01_Code(), dev->DevInf.Get_Dev01_Code());
        EXPECT_EQ(std::pair(ds.DevInf.nVer, ds.DevInf.nSubVer), std::pair(1000, 3));
        EXPECT_EQ(ds.Get_MUnit_By_Index(0)->Get_Para_By_GPID(1, 52)->Get_Value_Raw(), c.p152);
        EXPECT_EQ(ds.Get_MUnit_By_Index(0)->Get_Para_By_GPID(1, 53)->Get_Value_Raw(), c.p153);
        const std::string lines = Message_F->MemoMSG->toPlainText().toStdString();
        EXPECT_NE(lines.find("------[SP Convertion]-----"), std::string::npos);
        EXPECT_NE(lines.find("P1.052 : Upgrade the parameter\n      7 --> " + std::to_string(c.p152)), std::string::npos)
            << lines;
        EXPECT_GT(editor->pgctlPara->count(), 0);
    }
}

// A save the disk cannot take (the file stops growing part way, as on a full disk): the box
// keeps the command's own words and its detail says which file could not be written and why.
TEST_F(EditorFiles, AFileTheDiskCannotTakeIsNamedWithItsReasonInTheBoxsDetail)
{
    Open_Full_Par();
    rec.messages.clear();
    rec.details.clear();
    const fs::path target = dir / "no_room.par";
    {
        testsupport::Scripted_Prompt script;
        script.expect_save_file(QString::fromStdString(target.string()));
        ASSERT_NO_FATAL_FAILURE(Show());
        testsupport::File_Size_Limit limit(256);
        EXPECT_TRUE(as_user::click(editor->tbSave));
    }
    ASSERT_EQ(rec.messages, std::vector<std::string>{"Save as files failed! \n\nFailed to save as the file!"});
    ASSERT_EQ(rec.details.size(), 1u);
    const std::string detail = rec.details[0];
    EXPECT_EQ(detail.rfind("The file could not be written: " + target.string() + "\n", 0), 0u) << detail;
    // The writer's own reason follows on the next line, and the system's reason in words
    // (here the file larger than the process may write; on a full disk, that the disk is
    // full) with its number after them.
    EXPECT_GT(detail.size(), ("The file could not be written: " + target.string() + "\n").size()) << detail;
    EXPECT_NE(detail.find("\n" + std::string(std::strerror(EFBIG)) + " (errno " + std::to_string(EFBIG) + ")"),
              std::string::npos)
        << detail;
    // The box's own words are not said again in its detail.
    EXPECT_EQ(detail.find("Failed to save as the file!"), std::string::npos) << detail;
    EXPECT_FALSE(fs::exists(target));
}
