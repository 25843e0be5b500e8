// The PR editor's files and index wizard on an offscreen display, opened from the project
// tree for a Vel device on the simulated drive over RTU, with scripted prompts: a save read
// back by the independent Python reader, a save stopped by a page that does not fold, the
// overwrite question, Open of the same file, of a convertible and of an unsupported series,
// a drop, New, and the wizard with and without the drive writes.
#include "Editor_Drive_Fixture.h"
#include "Pr_Drive_Fixture.h"
#include "tests/sim/Sim_PR.h"
#include "Communication/BASE_COMM.h"

#include "Motion/PR_Path.h"
#include "Motion/Pr_Category_Buttons.h"
#include "Motion/TPrMode_F.h"
#include "Motion/TPrMode_Page_Home_F.h"
#include "PrEncode/KvrStatements.h"
#include "app/TMessage_F.h"
#include "app/Vcl_Radio_Group.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TParaM_Form_F.h"
#include "tests/param/param_convert_util.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"
#include "tests/support/Test_Folders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using pr_editor_test::press;
using pr_editor_test::tick_box;
using pr_editor_test::type_in;

namespace fs = std::filesystem;

namespace {

using testsupport::Scripted_Prompt;

std::string Read_Bytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PrEditorFiles : public pr_editor_test::Pr_Drive_Fixture {
protected:
    testsupport::Temp_Dir dir;
    int Port() const override { return 1173; }
    void SetUp() override
    {
        Editor_Drive_Fixture::SetUp();
        // A firmware whose P0 ends at P0.011 and P1 at P1.081, so that an index of one
        // group is missing from the other.
        Install_Pr_Table([](int group, int& size) {
            if (group == 0) size = 12;
            if (group == 1) size = 82;
        });
        put(0, 46, 0);   // servo off
        for (int j = 0; j < 16; ++j) put(5, 20 + j, 100 + j);
        put_path(1, 0x00000201, 1500);
        put_path(3, 0x00543212, -20000);
    }
    TPrMode_F* Open_Pr()
    {
        EXPECT_NE(Open_And_Read(), nullptr);
        TPrMode_F* w = pr_editor_test::open_from_tree(dev);
        rec.messages.clear();
        return w;
    }
    static void Show_Path(TPrMode_F* w, int path)
    {
        const QRect r = w->cbMain->Button_Rect(3, path - 1);
        ASSERT_FALSE(r.isEmpty()) << "the list shows no button of path " << path;
        ASSERT_TRUE(as_user::scroll_into_view(w->cbMain, r.center()));
        ASSERT_TRUE(as_user::click(w->cbMain, r.center()));
    }
    // A list entry chosen as the user chooses it; a list narrower than its entries by
    // typing the entry's text.
    static void choose(QComboBox* box, int index)
    {
        ASSERT_TRUE(index >= 0 && index < box->count());
        if (box->width() < 60 && !box->isEditable()) pr_editor_test::choose_by_keys(box, box->itemText(index));
        else pr_editor_test::choose_in(box, index);
    }
    // A value of the device's data set (station 0); INT64_MIN when it has none.
    int64_t ds_value(int g, int i)
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        if (!guard) return INT64_MIN;
        CParaM_MUnit* u = ds->Get_MUnit_By_StationID(0);
        const CParaM_Item* it = u ? u->Get_Para_By_GPID(g, i) : nullptr;
        return it ? it->Get_Value() : INT64_MIN;
    }
    int64_t ds_default(int g, int i)
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        if (!guard) return INT64_MIN;
        const CParaM_Item* it = ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(g, i);
        return it ? it->Get_Default() : INT64_MIN;
    }
    void set_ds_value(int g, int i, int32_t v)
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        ASSERT_TRUE(guard);
        ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(g, i)->Set_Value(v);
    }
    bool pane_has(const std::string& part)
    {
        for (const std::string& l : rec.pane_lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    void Save_As(TPrMode_F* w, const fs::path& file)
    {
        Scripted_Prompt p;
        p.expect_save_file(QString::fromStdString(file.string()));
        press(w->tbSave);
    }
    // The independent reader's "key<TAB>value" lines of a saved file.
    std::map<std::string, std::string> Peer_Read(const fs::path& file)
    {
        const auto r = testsupport::run_program(
            {"/usr/bin/python3", std::string(VADOZ_SOURCE_DIR) + "/tests/param/peer_fv2_reader.py", file.string()});
        EXPECT_EQ(r.exit_code, 0) << r.describe << "\n" << r.err;
        std::map<std::string, std::string> m;
        std::istringstream in(r.out);
        std::string line;
        while (std::getline(in, line)) {
            const size_t tab = line.find('\t');
            if (tab != std::string::npos) m[line.substr(0, tab)] = line.substr(tab + 1);
        }
        return m;
    }
};

TEST_F(PrEditorFiles, SaveFoldsTheShownPathAndWritesTheWholeSetWhichOpensAgain)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->tbSave->isEnabled());
    Show_Path(w, 3);
    type_in(w->edPr_Data, "4321");
    std::vector<uint16_t> image;
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        ASSERT_TRUE(guard);
        ASSERT_TRUE(ds->mptr_PrStatements);
        ASSERT_TRUE(ds->mptr_PrStatements->StatementBinary);
        image = *ds->mptr_PrStatements->StatementBinary;
    }
    const fs::path file = dir.path() / "setup";   // the default extension is added
    Save_As(w, file);
    const fs::path par = dir.path() / "setup.par";
    ASSERT_TRUE(fs::exists(par)) << "messages: " << rec.messages.size();
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(ds_value(6, 7), 4321) << "the shown path was folded before the save";

    auto fields = Peer_Read(par);
    const std::string recs = ";" + fields["val.0.recs"] + ";";
    EXPECT_NE(recs.find(";6:7:4321;"), std::string::npos);
    EXPECT_NE(recs.find(";6:6:" + std::to_string(0x00543212) + ";"), std::string::npos);
    EXPECT_NE(recs.find(";6:3:1500;"), std::string::npos);
    EXPECT_NE(recs.find(";5:20:100;"), std::string::npos);
    EXPECT_NE(recs.find(";5:35:115;"), std::string::npos);
    ASSERT_TRUE(fields.count("st.code")) << "the statement section 1028 is in the file";
    EXPECT_NE(fields["table"].find("1028:"), std::string::npos);
    std::string held;
    const size_t n = image.empty() ? 0 : std::min<size_t>(image[0], image.size());
    for (size_t i = 0; i < n; ++i) held += (i ? "," : "") + std::to_string(image[i]);
    EXPECT_EQ(fields["st.code"], held);

    // The set changed in memory, then the file opened again: the saved words are back,
    // nothing went to the drive, and the pane names the file.
    set_ds_value(6, 7, 1);
    rec.pane.clear();
    drive.clear_log();
    {
        Scripted_Prompt p;
        p.expect_open_file(QString::fromStdString(par.string()));
        press(w->tbOpen);
    }
    EXPECT_EQ(ds_value(6, 7), 4321);
    EXPECT_TRUE(pane_has("Open file OK: " + par.string()));
    EXPECT_TRUE(pane_has("Load time="));
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(at_drive(6, 7), -20000);
    Show_Path(w, 3);
    EXPECT_EQ(w->edPr_Data->text(), "4321");

    // An existing name: No writes nothing; Yes overwrites.
    const std::string before = Read_Bytes(par);
    Show_Path(w, 3);
    type_in(w->edPr_Data, "99");
    {
        Scripted_Prompt p;
        p.expect_save_file(QString::fromStdString(par.string()));
        p.expect_message(QMessageBox::No);
        press(w->tbSave);
    }
    EXPECT_EQ(Read_Bytes(par), before);
    {
        Scripted_Prompt p;
        p.expect_save_file(QString::fromStdString(par.string()));
        p.expect_message(QMessageBox::Yes);
        press(w->tbSave);
    }
    EXPECT_NE((";" + Peer_Read(par)["val.0.recs"] + ";").find(";6:7:99;"), std::string::npos);
}

TEST_F(PrEditorFiles, ASaveThatCannotFoldOrWriteShowsWhyAndLeavesNoFile)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 3);
    type_in(w->edPr_Data, "fast");
    const fs::path par = dir.path() / "bad.par";
    rec.messages.clear();
    Save_As(w, par);
    EXPECT_FALSE(fs::exists(par));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_FALSE(rec.messages[0].empty());
    EXPECT_EQ(ds_value(6, 7), -20000);

    // A failing fold over an existing file leaves its bytes.
    type_in(w->edPr_Data, "5");
    Save_As(w, par);
    ASSERT_TRUE(fs::exists(par));
    const std::string bytes = Read_Bytes(par);
    type_in(w->edPr_Data, "fast");
    {
        Scripted_Prompt p;
        p.expect_save_file(QString::fromStdString(par.string()));
        p.expect_message(QMessageBox::Yes);
        press(w->tbSave);
    }
    EXPECT_EQ(Read_Bytes(par), bytes);

    // A write that fails is shown in a box, not only in the pane.
    type_in(w->edPr_Data, "6");
    rec.messages.clear();
    Save_As(w, dir.path() / "no_such_folder" / "x.par");
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Failed to save as the file!"});
    EXPECT_TRUE(pane_has("Failed to save as the file!"));
}

// A file that cannot be opened is refused in words, and its failure record names the line
// of the call that recorded it, not a line inside the recording helper.
TEST_F(PrEditorFiles, AFailedOpenIsRecordedAtTheLineOfItsCall)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    const fs::path none = dir.path() / "none.par";
    testsupport::Log_Capture log;
    rec.messages.clear();
    {
        Scripted_Prompt p;
        p.expect_open_file(QString::fromStdString(none.string()));
        press(w->tbOpen);
    }
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages.back(), "Open file failed!");
    // The line of the record's call in the source.
    std::istringstream src(Read_Bytes(fs::path(VADOZ_SOURCE_DIR) / "Motion/TPrMode_F_Files.cpp"));
    int n = 0, want = 0;
    bool inside = false;
    for (std::string l; std::getline(src, l) && !want;) {
        ++n;
        if (!inside) inside = l.find("bool TPrMode_F::OpenPrModeFile(") != std::string::npos;
        else if (l.find("Log_Failure(\"OpenPrModeFile\", e.what());") != std::string::npos) want = n;
    }
    ASSERT_GT(want, 0);
    EXPECT_EQ(log.entries_starting({"(400): Open file failed! TPrMode_F::OpenPrModeFile in #L"}),
              std::vector<std::string>{"(400): Open file failed! TPrMode_F::OpenPrModeFile in #L" + std::to_string(want)});
}

TEST_F(PrEditorFiles, OpeningAFileShowsItsTablesInEveryChoiceListAndKeepsThePathsChoices)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 1);   // speed path: ACC 2, DEC 0
    ASSERT_TRUE(w->pPageHome);
    auto item3 = [](const QComboBox* box) { return box->count() > 3 ? box->itemText(3).toStdString() : std::string(); };
    const std::string shown = item3(w->cbPr_ACC);
    ASSERT_EQ(shown.rfind("AC03 : ", 0), 0u) << shown;
    // A file whose P5.023 and P5.043 differ from the set's.
    CParaM_Function fn;
    const fs::path par = dir.path() / "tables.par";
    set_ds_value(5, 23, 777);
    set_ds_value(5, 43, 888);
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        ASSERT_TRUE(guard);
        ASSERT_TRUE(fn.Save_Para_Files(dev, ds, par.string())) << fn.Get_Last_Error();
    }
    set_ds_value(5, 23, 103);
    set_ds_value(5, 43, 5);
    Show_Path(w, 3);
    Show_Path(w, 1);
    EXPECT_EQ(item3(w->cbPr_ACC), shown);
    rec.messages.clear();
    ASSERT_TRUE(w->OpenPrModeFile(par.string()));
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    for (const QComboBox* box : {w->cbPr_ACC, w->cbPr_DEC, w->pPageHome->cbP6_00_Acc, w->pPageHome->cbP6_00_Dec1}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(box->count(), 16);
        EXPECT_EQ(item3(box).rfind("AC03 : 777", 0), 0u) << item3(box);
    }
    EXPECT_EQ(item3(w->cbPr_DLY).rfind("DLY03 : 888", 0), 0u) << item3(w->cbPr_DLY);
    EXPECT_EQ(w->cbPr_ACC->currentIndex(), 2);
    EXPECT_EQ(w->cbPr_DEC->currentIndex(), 0);
}

TEST_F(PrEditorFiles, OpenRefusesAnUnsupportedSeriesAndAFileThatDoesNotLoad)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    CParaM_Function fn;
    auto other = param_test::make_convert_set(1);
    const fs::path par = dir.path() / "other.par";
    ASSERT_TRUE(fn.Save_Para_Files(nullptr, other.get(), par.string())) << fn.Get_Last_Error();
    rec.messages.clear();
    rec.pane.clear();
    EXPECT_TRUE(w->OpenPrModeFile(par.string()));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].rfind("Don't support the different Servo Series Devices! \n", 0), 0u) << rec.messages[0];
    EXPECT_FALSE(pane_has("Open file OK: "));
    EXPECT_EQ(ds_value(6, 7), -20000) << "the set is unchanged";
    EXPECT_TRUE(w->panStatus->isHidden());

    // A file that does not load: its reason, "Open file failed!", and the caller's box.
    const fs::path junk = dir.path() / "junk.par";
    std::ofstream(junk) << "not a parameter file";
    rec.messages.clear();
    {
        Scripted_Prompt p;
        p.expect_open_file(QString::fromStdString(junk.string()));
        press(w->tbOpen);
    }
    ASSERT_EQ(rec.messages.size(), 3u);
    EXPECT_EQ(rec.messages[0].rfind("Open file failed! :\n\n", 0), 0u);
    EXPECT_EQ(rec.messages[1], "Open file failed!");
    EXPECT_EQ(rec.messages[2], "Open file failed!");
    EXPECT_EQ(ds_value(6, 7), -20000);
}

// A file of a series that converts to the device's: the notice, the version page, the
// report in the message window with its resistor page, and the converted set taken over;
// a cancelled version page changes nothing.
TEST_F(PrEditorFiles, AConvertibleFileIsConvertedThroughTheVersionAndResistorPages)
{
    using namespace param_test;
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    CParaM_Function fn;
    const std::vector<int> groups = {43, 98, 95, 12, 1, 100, 100, 100};
    auto vel = make_convert_set(SERIES_Vel, groups);
    vel->DevInf = dev->DevInf;
    vel->DevInf.nVer = 1000;
    vel->DevInf.nSubVer = 3;
    ASSERT_TRUE(fn.Config_Save_To_DB(vel.get())) << fn.Get_Last_Error();
    auto tav = make_convert_set(SERIES_Tav, groups);
    tav->DevInf.nVer = 500;
    item(*tav, 1, 52).Set_Value(7);
    item(*tav, 1, 53).Set_Value(8);
    item(*tav, 6, 7).Set_Value(2468);
    const fs::path par = dir.path() / "tav.par";
    ASSERT_TRUE(fn.Save_Para_Files(nullptr, tav.get(), par.string())) << fn.Get_Last_Error();

    struct Case {
        const char* what;
        int version_page, resistor_page;
        bool taken;
        int64_t p152;
    };
    for (const Case c : {Case{"version page cancelled", mr::Cancel, 0, false, 0},
                         Case{"resistor closed", mr::Ok, mr::Cancel, true, 7},
                         Case{"resistor OK", mr::Ok, mr::Ok, true, 50}}) {
        SCOPED_TRACE(c.what);
        set_ds_value(6, 7, -20000);
        Message_F->MemoMSG->clear();
        rec.messages.clear();
        bool result = false;
        {
            Scripted_Prompt p;
            p.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
                auto& form = static_cast<TParaM_Form_F&>(d);
                EXPECT_FALSE(form.tsParChgVer->isHidden());
                form.rdgpCvtVersion->Set_ItemIndex(1);
                form.cbxVersion->addItem("1000-Sub3");
                pr_editor_test::choose_in(form.cbxVersion, QString("1000-Sub3"));
                form.done(c.version_page);
            });
            if (c.resistor_page)
                p.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
                    auto& form = static_cast<TParaM_Form_F&>(d);
                    type_in(form.edP152, "50");
                    type_in(form.edP153, "60");
                    form.done(c.resistor_page);
                });
            result = w->OpenPrModeFile(par.string());
        }
        EXPECT_EQ(result, c.taken);
        ASSERT_FALSE(rec.messages.empty());
        EXPECT_EQ(rec.messages[0].rfind("The parameters in the file are the different from  the current series of Servo !", 0),
                  0u);
        if (!c.taken) {
            EXPECT_EQ(rec.messages.back(), "Get the target device info failed!");
            EXPECT_EQ(ds_value(6, 7), -20000) << "a cancelled conversion changes nothing";
            continue;
        }
        EXPECT_EQ(ds_value(6, 7), 2468);
        EXPECT_EQ(ds_value(1, 52), c.p152);
        const std::string lines = Message_F->MemoMSG->toPlainText().toStdString();
        EXPECT_EQ(lines.rfind("====Normal Converttion=============\nSource: ", 0), 0u) << lines;
        EXPECT_NE(lines.find("\nTarget: "), std::string::npos);
        EXPECT_NE(lines.find("------[SP Convertion]-----"), std::string::npos);
        EXPECT_NE(lines.find("P1.052 : Upgrade the parameter\n      7 --> " + std::to_string(c.p152)), std::string::npos)
            << lines;
        EXPECT_TRUE(pane_has("CVT time="));
    }
}

// The report's lines by status word, the user-conversion page for the items the conversion
// left to the user, and "All use Default Value" answering every later one in that report.
TEST_F(PrEditorFiles, TheConversionReportWritesALinePerStatusAndSettlesWithTheUser)
{
    using namespace param_test;
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    auto source = make_convert_set(SERIES_Vel);
    source->DevInf = dev->DevInf;
    source->DevInf.nVer = 1001;
    ST_PARA_CVT_OPT opt;
    ASSERT_TRUE(opt.pTargetWorker->Copy_Whole(*make_convert_set(SERIES_Vel)));
    opt.pTargetWorker->DevInf = dev->DevInf;
    opt.pTargetWorker->DevInf.nVer = 1002;
    opt.pSourceWorker = source.get();
    opt.pDevice = dev;
    CParaM_MUnit* target = opt.pTargetWorker->Get_MUnit_By_Index(0);
    for (int p = 0; p < 11; ++p) target->Get_Para_By_GPID(0, p)->Set_Value(500);
    const int32_t statuses[12] = {0x7001, 0x7002, 0x7004, 0x7008, 0x7010, 0x7020,
                                  0x7040, 0x7140, 0x72FF, 0x7801, 0x7003, 0};
    for (int p = 0; p < 12; ++p) target->Get_Para_By_GPID(0, p)->Set_UI_OP(statuses[p]);
    // A hidden group's parameter and the motor group's, named by their own prefixes.
    target->Get_Para_By_GPID(-1, 0)->Set_UI_OP(0x7002);
    target->Get_Para_By_GPID(-3, 5)->Set_UI_OP(0x7008);

    Message_F->MemoMSG->clear();
    {
        Scripted_Prompt p;
        p.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
            auto& form = static_cast<TParaM_Form_F&>(d);
            EXPECT_FALSE(form.cbUseDef->isChecked()) << "cleared at the start of the report";
            tick_box(form.cbUseDef, true);
            form.done(10);
        });
        ASSERT_EQ(w->ParaCVT_Show_Result_Info(opt), 1);
    }
    QStringList got = Message_F->MemoMSG->toPlainText().split('\n');
    std::vector<std::string> lines;
    for (const QString& l : got) lines.push_back(l.toStdString());
    const std::vector<std::string> expected = {
        "====Normal Converttion=============",
        "Source: " + source->DevInf.Get_Model_Name() + "-" + source->DevInf.Get_Version_Text(),
        "Target: " + opt.pTargetWorker->DevInf.Get_Model_Name() + "-" + opt.pTargetWorker->DevInf.Get_Version_Text(),
        " ",
        "P0.000:[1] A New Parameter !",
        "       Use Default Value !: assigned by user",
        "P0.001:[4-2] Read-only parameters!",
        "       Use Default Value !",
        "P0.002:[3] Mapping Parameters!",
        "       Use Default Value !",
        "P0.003:[4-1] Read-only parameters!",
        "       Use Default Value !",
        "P0.004:[6-1] New Version's Hex or Signed attribution of Config changed !",
        "       Use Default Value !: auto",
        "P0.005:[6-2] New Version's Hex or Signed attribution of Config changed !",
        "       Use Default Value !",
        "P0.006:[7] Value Exceeds the range of New Version Config !",
        "       Use Default Value !: auto",
        "P0.007       upgrade by user",
        "P0.008       upgrade by auto",
        "P0.009       upgrade error",
        "H1.000:[4-2] Read-only parameters!",
        "       Use Default Value !",
        "PM.005:[4-1] Read-only parameters!",
        "       Use Default Value !",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(target->Get_Para_By_GPID(0, 0)->Get_Value_Raw(), 500) << "\"Default\" keeps the converted value";
    EXPECT_NE(target->Get_Para_By_GPID(0, 4)->Get_Value_Raw(), 500) << "settled by \"All use Default Value\"";
    EXPECT_EQ(target->Get_Para_By_GPID(0, 1)->Get_Value_Raw(), 500) << "no page, no change";
    EXPECT_EQ(opt.pSourceWorker, source.get());
}

TEST_F(PrEditorFiles, ADropOpensTheFirstFileAndNewResetsThePrSettings)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 3);
    type_in(w->edPr_Data, "777");
    const fs::path par = dir.path() / "dropped.par";
    Save_As(w, par);
    ASSERT_TRUE(fs::exists(par));
    set_ds_value(6, 7, 1);
    rec.pane.clear();
    w->OnDropFiles({par.string(), (dir.path() / "second.par").string()});   // files dropped from another program
    EXPECT_EQ(ds_value(6, 7), 777);
    EXPECT_TRUE(pane_has("Open file OK: " + par.string()));
    EXPECT_FALSE(pane_has("second.par"));

    // New with unsaved edits asks first; No keeps everything.
    w->bCateModified[3] = true;
    {
        Scripted_Prompt p;
        p.expect_message(QMessageBox::No);
        press(w->tbNewEdit);
    }
    EXPECT_EQ(ds_value(6, 7), 777);
    EXPECT_EQ(ds_value(5, 20), 100);
    const int64_t p2_52 = ds_value(2, 52);
    {
        Scripted_Prompt p;
        p.expect_message(QMessageBox::Yes);
        press(w->tbNewEdit);
    }
    for (auto [g, i] : std::vector<std::pair<int, int>>{{6, 7}, {6, 6}, {5, 20}, {1, 44}, {7, 99}}) {
        EXPECT_EQ(ds_value(g, i), ds_default(g, i)) << "P" << g << "." << i;
        EXPECT_NE(ds_default(g, i), 777);
    }
    EXPECT_EQ(ds_value(2, 52), p2_52) << "only the PR settings are reset";
    EXPECT_TRUE(w->bCateModified[3]) << "New leaves the unsaved flags";
    // Without unsaved edits no question comes.
    w->bCateModified = {};
    set_ds_value(6, 7, 5);
    {
        Scripted_Prompt p;
        press(w->tbNewEdit);
    }
    EXPECT_EQ(ds_value(6, 7), ds_default(6, 7));
}

// ---------------- write-parameter controls ----------------

TEST_F(PrEditorFiles, TheWriteParameterKindsShowTheirOwnEditors)
{
    put_path(6, 0x00000008, 5);   // write one parameter
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 6);
    // A data array as destination: the ROM option goes off and is locked; a parameter again
    // frees it and shows the index.
    w->rgOPT_UNIT->Set_ItemIndex(1);
    choose(w->cbDestType, 1);
    EXPECT_EQ(w->rgOPT_UNIT->ItemIndex(), 0);
    EXPECT_FALSE(w->rgOPT_UNIT->isEnabled());
    EXPECT_TRUE(w->cbPR_IX->isHidden());
    EXPECT_TRUE(w->cbPR_GP->isEditable()) << "the array address is typed";
    choose(w->cbDestType, 0);
    EXPECT_TRUE(w->rgOPT_UNIT->isEnabled());
    EXPECT_FALSE(w->cbPR_IX->isHidden());
    EXPECT_FALSE(w->cbPR_GP->isEditable());

    struct Source {
        int kind;
        bool value, parameter, monitor;
    };
    for (const Source c : {Source{3, false, false, true}, Source{1, false, true, false}, Source{2, true, false, false},
                           Source{0, true, false, false}}) {
        SCOPED_TRACE(c.kind);
        choose(w->cbSourType, c.kind);
        EXPECT_EQ(!w->edPr_Data->isHidden(), c.value);
        EXPECT_EQ(!w->palParSrc->isHidden(), c.parameter);
        EXPECT_EQ(!w->cbSourceMon->isHidden(), c.monitor);
        EXPECT_EQ(!w->stRange->isHidden(), c.value || c.parameter);
    }
}

TEST_F(PrEditorFiles, AShownWriteParameterPathShowsTheEditorsOfItsOwnKinds)
{
    // Each path is shown after one of another kind, so nothing is left from before.
    struct Kind {
        int path;
        uint32_t def;
        bool array_dest, monitor_src;
    };
    const Kind kinds[] = {{6, 0x01000008, true, false},   // data array <- value
                          {7, 0x0C000008, false, true},   // parameter <- monitor variable
                          {8, 0x0D000008, true, true},
                          {9, 0x00000008, false, false}};
    for (const Kind& k : kinds) put_path(k.path, k.def, 0);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.path);
        Show_Path(w, k.path);
        EXPECT_EQ(w->cbDestType->currentIndex(), k.array_dest ? 1 : 0);
        EXPECT_EQ(w->cbPR_IX->isHidden(), k.array_dest);
        EXPECT_EQ(w->rgOPT_UNIT->isEnabled(), !k.array_dest);
        EXPECT_EQ(!w->cbSourceMon->isHidden(), k.monitor_src);
        EXPECT_EQ(!w->edPr_Data->isHidden(), !k.monitor_src);
    }
}

TEST_F(PrEditorFiles, TheWriteParameterChoosersDescribeTheChosenParameterAndFollowTheGroup)
{
    {
        // P1.020 read-only in either attribute layout the drive's records may be read with.
        std::lock_guard lk(drive.lock());
        auto& r = cmds.cfg[uint16_t(1 * 256 + 20)];
        r[6] = uint16_t(r[6] | 0x0400);
        r[7] = uint16_t(r[7] | 0x0004);
    }
    // Write P1.044 with a value.
    put_path(6, 0x00012C08, 5);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    auto item = [this](int g, int i) -> const CParaM_Item* {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        return guard ? ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(g, i) : nullptr;
    };
    ASSERT_TRUE(item(1, 20) && item(1, 20)->Is_Read_Only());
    auto desc = [this](int g, int i) { return QString::fromStdString(dev->PARA_Get_Desc_Text(0, g, i)); };
    auto type = [](QComboBox* box, const QString& text) { type_in(box, text); };
    const size_t pane_before = rec.pane_lines().size();
    Show_Path(w, 6);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    for (size_t k = pane_before; k < rec.pane_lines().size(); ++k)
        EXPECT_EQ(rec.pane_lines()[k].find("cbPR_"), std::string::npos) << rec.pane_lines()[k];
    EXPECT_EQ(w->stParDesc_Dest->text(), desc(1, 44));
    EXPECT_EQ(w->stRange->text(), QString::fromStdString(item(1, 44)->Get_Range_Text(false)));
    EXPECT_EQ(w->cbPR_IX->count(), 82) << "the indexes of group 1";

    // Another group: its indexes, and the index typed stays; P0.044 does not exist.
    w->bCateModified = {};
    choose(w->cbPR_GP, 0);
    EXPECT_EQ(w->cbPR_IX->count(), 12);
    EXPECT_EQ(w->cbPR_IX->currentText(), "44");
    EXPECT_EQ(w->stParDesc_Dest->text(), "Not Exist!");
    EXPECT_TRUE(w->bCateModified[3]);
    struct Typed {
        int group;
        QString index, shown;
    };
    for (const Typed& t : {Typed{0, "5", desc(0, 5)}, Typed{1, "20", desc(1, 20) + "   Read Only Parameter!"},
                           Typed{1, "82", "Not Exist!"}}) {
        SCOPED_TRACE(t.index.toStdString());
        choose(w->cbPR_GP, t.group);
        type(w->cbPR_IX, t.index);
        EXPECT_EQ(w->stParDesc_Dest->text(), t.shown);
    }
    // An index that is no number changes nothing and says why in the message pane.
    const QString before = w->stParDesc_Dest->text();
    const size_t lines = rec.pane_lines().size();
    type(w->cbPR_IX, "x1");
    EXPECT_EQ(w->stParDesc_Dest->text(), before);
    ASSERT_GT(rec.pane_lines().size(), lines);
    EXPECT_NE(rec.pane_lines().back().find("TPrMode_F::cbPR_IXChange"), std::string::npos) << rec.pane_lines().back();

    // A parameter as source: its description in the range text, its group's indexes.
    choose(w->cbSourType, 1);
    type(w->cbPR_IX_S, "5");
    type(w->cbPR_GP_S, "0");
    EXPECT_EQ(w->stRange->text(), desc(0, 5));
    EXPECT_EQ(w->cbPR_IX_S->count(), 12);
    type(w->cbPR_GP_S, "5");
    EXPECT_EQ(w->cbPR_IX_S->count(), 100);
    EXPECT_EQ(w->cbPR_IX_S->currentText(), "5");
    EXPECT_EQ(w->stRange->text(), desc(5, 5));

    // A data array as destination: the destination side describes nothing.
    choose(w->cbDestType, 1);
    const QString array_text = w->stParDesc_Dest->text();
    choose(w->cbPR_GP, 1);
    EXPECT_EQ(w->stParDesc_Dest->text(), array_text);
}

// The value a path writes into a parameter is refused, as every typed entry of a parameter
// is, when the parameter's width cannot hold it: a format-2 item of 16 bits keeps only its
// low 16 bits. The refusal names the width's range and nothing is folded or written. A
// number the width holds is written, and a format-3 item keeps all 32 bits.
TEST_F(PrEditorFiles, AValueWrittenToAParameterMustFitTheParametersWidth)
{
    put_path(6, 0x00012C08, 5);   // write P1.044 with a value
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    const std::string name = dev->Get_Para_Name_Text(1, 44);
    const std::string s16 = " A 16-bit signed parameter holds -32768 ~ 32767.";
    const std::string u16 = " A 16-bit unsigned parameter holds 0 ~ 65535.";
    struct Case {
        int format;
        uint16_t aw1;   // format 2: bit 7 unsigned, bit 13 32 bits
        const char* text;
        std::optional<int32_t> written;   // none: refused with `refusal` after the name
        std::string refusal;
    };
    const Case cases[] = {
        {2, 0x0000, "70000", {}, " is > max value!" + s16},
        {2, 0x0000, "-40000", {}, " is < min value!" + s16},
        {2, 0x0000, "-32768", -32768, ""},
        {2, 0x0080, "65536", {}, " is > max value!" + u16},
        {2, 0x0080, "-1", {}, " is < min value!" + u16},
        {2, 0x0080, "65535", 65535, ""},
        {2, 0x2000, "70000", 70000, ""},
        {3, 0x0000, "70000", 70000, ""},
        {3, 0x0000, "-70000", -70000, ""},
    };
    int32_t at_drive_before = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " aw1 " << c.aw1 << ": " << c.text);
        {
            // The item as a drive of that record would have given it: limits wider than
            // 16 bits, so that only the width refuses.
            CParaM_Worker* ds = dev->Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            ASSERT_TRUE(guard);
            CParaM_Item* it = ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(1, 44);
            ASSERT_NE(it, nullptr);
            it->nConfigVer = c.format;
            std::fill(std::begin(it->sConfig), std::end(it->sConfig), uint16_t(0));
            it->sConfig[6] = c.aw1;
            ASSERT_TRUE(it->Update_Cofig(100000, c.aw1 & 0x0080 ? 0 : -100000, 0));
        }
        Show_Path(w, 6);
        ASSERT_EQ(w->nPathNo, 6);
        type_in(w->edPr_Data, QString::fromUtf8(c.text));
        rec.messages.clear();
        press(w->bbDownload);
        if (c.written) {
            EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
            EXPECT_EQ(at_drive(6, 13), *c.written);
            EXPECT_EQ(uint32_t(at_drive(6, 12)), 0x00012C08u);
            EXPECT_EQ(ds_value(6, 13), *c.written);
            at_drive_before = *c.written;
        } else {
            ASSERT_EQ(rec.messages.size(), 1u);
            EXPECT_EQ(rec.messages[0], name + c.refusal);
            EXPECT_EQ(at_drive(6, 13), at_drive_before) << "nothing written";
            EXPECT_EQ(ds_value(6, 13), at_drive_before) << "nothing folded";
        }
        EXPECT_EQ(w->nPathNo, 6);
    }
}

TEST_F(PrEditorFiles, TheParameterHelpButtonGoesWithAValueWrittenToAParameterAndDoesNothing)
{
    put_path(6, 0x00012C08, 5);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 6);
    struct Kinds {
        int dest, source;
        bool help;
    };
    // Each row changes one kind from the row before, in both orders.
    for (const Kinds k : {Kinds{0, 0, true}, Kinds{0, 1, false}, Kinds{0, 0, true}, Kinds{1, 0, false},
                          Kinds{1, 3, false}, Kinds{0, 3, false}, Kinds{0, 2, false}, Kinds{0, 0, true}}) {
        SCOPED_TRACE(testing::Message() << k.dest << "/" << k.source);
        choose(w->cbDestType, k.dest);
        choose(w->cbSourType, k.source);
        EXPECT_EQ(!w->bbParaHelp->isHidden(), k.help);
    }
    EXPECT_EQ(w->bbParaHelp->text(), "?");   // the English caption of the full-width mark
    ASSERT_FALSE(w->bbParaHelp->isHidden());
    drive.clear_log();
    rec.messages.clear();
    {
        Scripted_Prompt p;   // no window may open
        press(w->bbParaHelp);
        QApplication::processEvents();
    }
    EXPECT_TRUE(drive.requests().empty());
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(PrEditorFiles, TheMonitorListIsWidenedWhileOpenInLanguageSevenOnly)
{
    put_path(6, 0x0C000008, 0);   // parameter <- monitor variable
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 6);
    ASSERT_FALSE(w->cbSourceMon->isHidden());
    const int first = w->cbSourceMon->width();
    ASSERT_NE(first, 610);
    ASSERT_NE(first, 470);
    struct Row {
        int language, open, closed;   // the widths while open and after (-1: as before)
    };
    for (const Row r : {Row{0, -1, -1}, Row{7, 610, 470}, Row{3, -1, -1}}) {
        SCOPED_TRACE(r.language);
        IniCfg::pAppIni->WriteInteger("Global", "LangSW", r.language);
        const int before = w->cbSourceMon->width();
        // The width is read while the list stands open, a moment no choosing step stops at:
        // it is opened and closed from code.
        w->cbSourceMon->showPopup();   // the open list's width, between the opening and the choice
        QApplication::processEvents();
        EXPECT_EQ(w->cbSourceMon->width(), r.open < 0 ? before : r.open);
        w->cbSourceMon->hidePopup();   // as above
        QApplication::processEvents();
        EXPECT_EQ(w->cbSourceMon->width(), r.closed < 0 ? before : r.closed);
    }
    IniCfg::pAppIni->WriteInteger("Global", "LangSW", 0);
}

TEST_F(PrEditorFiles, TheMonitorSourceListOffersTheModelsMonitorItemsAndShowsThePathsOwn)
{
    put_path(6, 0x0C000008, 7);    // parameter <- monitor variable 7
    put_path(7, 0x0C000008, 99);   // a number the model does not list
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 6);
    ASSERT_FALSE(w->cbSourceMon->isHidden());
    // The shipped Vel list: twelve items, each with its number in brackets.
    ASSERT_EQ(w->cbSourceMon->count(), 12);
    EXPECT_EQ(w->cbSourceMon->itemText(0), "[0]Feedback position (PUU)");
    EXPECT_EQ(w->cbSourceMon->currentText(), "[7]Motor speed (0.1 rpm)");
    ASSERT_TRUE(as_user::scroll_into_view(w->cbSourceMon));
    EXPECT_TRUE(as_user::sees(w, "[7]Motor speed (0.1 rpm)"));
    EXPECT_EQ(w->cmbMonitorIndex->count(), 12);
    EXPECT_EQ(w->cmbMonitorIndex->itemText(4), "7");
    EXPECT_EQ(w->cmbIfMonitorIndex->itemText(11), "16");
    // A person can pick another item.
    ASSERT_TRUE(as_user::choose(w->cbSourceMon, "[12]Average load (%)"));
    // An unlisted number shows as plain text.
    Show_Path(w, 7);
    EXPECT_EQ(w->cbSourceMon->currentText(), "99");
}

TEST_F(PrEditorFiles, AWriteParameterPathOutsideTheUnitSaysSoAndShowsTheRest)
{
    struct Row {
        uint32_t def;
        const char* message;
    };
    // Group 15 lies past the unit's groups.
    const Row rows[] = {{0x000F0008, "The group number of the written parameter  exceeds the max group size!"}};
    for (size_t k = 0; k < std::size(rows); ++k) put_path(6 + int(k), rows[k].def, 9);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    for (size_t k = 0; k < std::size(rows); ++k) {
        SCOPED_TRACE(k);
        // Leaving the path before folds it, which may refuse with a box of its own.
        Show_Path(w, 1);
        rec.messages.clear();
        Show_Path(w, 6 + int(k));
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0], rows[k].message);
        EXPECT_EQ(w->UI_Fetch_PathType_Value(), 8);
        EXPECT_EQ(w->edPr_Data->text(), "9");
    }
}

// The file list and the axis selection driven through the handlers their panels call;
// PrEditorMoreTypes below shows such paths as the user does.
TEST_F(PrEditorFiles, TheFileListShowsTheDriveFilesUpToTheFirstUnusedEntry)
{
    {
        std::lock_guard lk(drive.lock());
        sim::put_file_table(drive.model(), {{"CUT_A.NC", 1}, {"CUT_B.NC", 1}, {"OLD.NC", 0}, {"LATE.NC", 1}});
    }
    put_path(6, 0x0002000D, 0);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->UI_Fetch_PathType_Value(), 0xD);
    auto names = [w] {
        std::vector<std::string> v;
        for (int i = 0; i < w->cbFatTableFile->count(); ++i) v.push_back(w->cbFatTableFile->itemText(i).toStdString());
        return v;
    };
    w->ReadFatTableAndShow();   // the handler the path's panel calls, as said above
    EXPECT_EQ(names(), (std::vector<std::string>{"CUT_A.NC", "CUT_B.NC"}));

    // A second entry not in use hides the later ones; the list is refilled, not added to.
    {
        std::lock_guard lk(drive.lock());
        sim::put_file_table(drive.model(), {{"ONLY.NC", 1}, {"GAP.NC", 0}, {"AFTER.NC", 1}});
    }
    w->ReadFatTableAndShow();   // the handler the path's panel calls, as said above
    EXPECT_EQ(names(), (std::vector<std::string>{"ONLY.NC"}));

    // A read that fails leaves the list empty and says why in the message pane only.
    dev->Get_Comm()->CloseCom();
    rec.messages.clear();
    const size_t lines = rec.pane_lines().size();
    w->ReadFatTableAndShow();   // the handler the path's panel calls, as said above
    EXPECT_TRUE(names().empty());
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_GT(rec.pane_lines().size(), lines);
}

TEST_F(PrEditorFiles, TheOverlapCodeSetsTheOverlapOptionAndTheAxisSelectionWaitsForALinearPath)
{
    put_path(6, 0x00000002, 0);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 6);
    for (int code : {1, 0, 2}) {
        SCOPED_TRACE(code);
        w->cbOVLP->setCurrentIndex(code);   // shown on G-code paths only: this path's word is set from code
        emit w->cbOVLP->activated(code);   // as above
        EXPECT_EQ(w->rgOPT_AUTO->ItemIndex(), code != 0 ? 1 : 0);
    }
    // On a path other than linear interpolation the selection relabels nothing.
    const QString first = w->lbData->text(), third = w->lbData3->text();
    w->cbSEL->addItems({"[0] : XYZ", "[1] : XY", "[2] : YZ"});
    w->cbSEL->setCurrentIndex(2);   // hidden on this path, as above
    emit w->cbSEL->activated(2);   // as above
    EXPECT_EQ(w->lbData->text(), first);
    EXPECT_EQ(w->lbData3->text(), third);
}

// ---------------- interpolation and G-code paths ----------------

// The path types a drive offers are its model's list in the language files; the Vel
// model's shipped list has neither linear interpolation (4) nor the G-code path (0xD).
// Here the Vel model offers both after its usual eight, so the editor shows such paths
// as it would for a model that has them.
class PrEditorMoreTypes : public PrEditorFiles {
protected:
    void Prepare_Files() override
    {
        Replace_Language_Sections("SysMessage.ini", "[Vel_PR_Path]\n"
                                                    "0.0=[0]：N/A\n"
                                                    "1.0=[1]：SPEED, constant speed\n"
                                                    "2.0=[2]：POSITION, stop when done\n"
                                                    "3.0=[3]：POSITION, then run the next path\n"
                                                    "4.0=[7]：JUMP TO PATH\n"
                                                    "5.0=[8]：WRITE 1 PARAMETER\n"
                                                    "6.0=[0xA]：INDEX POSITION\n"
                                                    "7.0=[0xB]：Expression\n"
                                                    "8.0=[4]：Linear interpolation (X, Y, Z)\n"
                                                    "9.0=[0xD]：G-code file\n");
    }
};

TEST_F(PrEditorMoreTypes, TheAxisSelectionOfALinearPathNamesItsDataFields)
{
    put_path(6, 0x00000004, 0);
    put_path(7, 0x20000004, 0);   // SEL 2: Y and Z
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    struct Labels {
        QString first, second, third;   // third empty: the Z edit and its range hidden
    };
    auto expect = [w](const Labels& l) {
        EXPECT_EQ(w->lbData->text(), l.first);
        EXPECT_EQ(w->lbData2->text(), l.second);
        EXPECT_EQ(w->lbData3->text(), l.third);
        EXPECT_EQ(w->edPr_Data3->isHidden(), l.third.isEmpty());
        EXPECT_EQ(w->stRange3->isHidden(), l.third.isEmpty());
        EXPECT_FALSE(w->edPr_Data2->isHidden());
    };
    Show_Path(w, 6);
    ASSERT_EQ(w->UI_Fetch_PathType_Value(), 4);
    expect({"DATA X", "DATA Y", "DATA Z"});
    struct Row {
        int sel;
        Labels labels;
    };
    for (const Row& r : {Row{1, {"DATA X", "DATA Y", ""}}, Row{2, {"DATA Y", "DATA Z", ""}},
                         Row{3, {"DATA X", "DATA Z", ""}}, Row{0, {"DATA X", "DATA Y", "DATA Z"}},
                         Row{3, {"DATA X", "DATA Z", ""}}}) {
        SCOPED_TRACE(r.sel);
        choose(w->cbSEL, r.sel);
        expect(r.labels);
    }
    // A path shown with a selection in its word is labelled by it at once.
    Show_Path(w, 7);
    EXPECT_EQ(w->cbSEL->currentIndex(), 2);
    expect({"DATA Y", "DATA Z", ""});
}

TEST_F(PrEditorMoreTypes, AShownGCodePathListsTheDriveFilesAndSelectsItsOwn)
{
    {
        std::lock_guard lk(drive.lock());
        sim::put_file_table(drive.model(), {{"CUT_A.NC", 1}, {"CUT_B.NC", 1}, {"OLD.NC", 0}, {"LATE.NC", 1}});
    }
    put_path(6, 0x0002000D, 0);   // file 2
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 6);
    ASSERT_EQ(w->UI_Fetch_PathType_Value(), 0xD);
    ASSERT_FALSE(w->cbFatTableFile->isHidden());
    ASSERT_EQ(w->cbFatTableFile->count(), 2);
    EXPECT_EQ(w->cbFatTableFile->itemText(0), "CUT_A.NC");
    EXPECT_EQ(w->cbFatTableFile->itemText(1), "CUT_B.NC");
    EXPECT_EQ(w->cbFatTableFile->currentIndex(), 1);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
}

// ---------------- the index wizard ----------------

struct Wizard_Answer {
    QString start = "1", count = "10", scale = "1000000000", interval = "0";
    bool spaced = false, gear = false, download = false;
    QString ga = "1", gb = "1";
    int result = mr::Ok;
};

void Answer_Wizard(Scripted_Prompt& p, const Wizard_Answer& a)
{
    p.expect_dialog("ParaM_Form_F", [a](QDialog& d) {
        auto& f = static_cast<TParaM_Form_F&>(d);
        EXPECT_FALSE(f.tsPrIdxPos->isHidden());
        // The boxes first, then the fields they leave open to typing.
        tick_box(f.cbInterval, a.spaced);
        tick_box(f.cbCaleEgear, a.gear);
        tick_box(f.cbDownPars, a.download);
        for (auto [e, text] : {std::pair{f.edPrStartPr, a.start}, {f.edPrKnife, a.count}, {f.edPrP252, a.scale},
                               {f.edInterval, a.interval}, {f.edGA, a.ga}, {f.edGB, a.gb}})
            if (e->isEnabled() && e->text() != text) type_in(e, text);
        for (QComboBox* b : {f.cbPr_ACC, f.cbPr_DEC, f.cbPr_DLY}) pr_editor_test::choose_in(b, 0);
        pr_editor_test::choose_in(f.cbPr_SPD, 3);
        f.done(a.result);
    });
}

TEST_F(PrEditorFiles, TheWizardFillsTheRunInTheSetAndWithDownloadInTheDrive)
{
    dev->PR_Index_Coord = true;
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->bbPrIdxPosWizard->isEnabled());
    const uint32_t def = 0xA + 3 * 65536;
    const int64_t data_path6 = ds_value(6, 13);
    {
        Scripted_Prompt p;
        Wizard_Answer a;
        a.start = "5", a.count = "4", a.scale = "1000", a.spaced = true, a.interval = "1";
        Answer_Wizard(p, a);
        drive.clear_log();
        press(w->bbPrIdxPosWizard);
    }
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    const std::vector<std::pair<int, int32_t>> run = {{5, 0}, {7, 250}, {9, 500}, {11, 750}};
    for (auto [path, data] : run) {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(path, g, i);
        EXPECT_EQ(uint32_t(ds_value(g, i)), def) << path;
        EXPECT_EQ(ds_value(g, i + 1), data) << path;
        EXPECT_NE(uint32_t(at_drive(g, i)), def) << "without the download nothing is written";
    }
    EXPECT_EQ(ds_value(6, 13), data_path6) << "path 6 lies between two positions";
    EXPECT_EQ(w->edPrP252->text(), "1000");

    // With the download the run, P2.052 and (when asked) the gear reach the drive.
    put(2, 52, 0);
    {
        Scripted_Prompt p;
        Wizard_Answer a;
        // One turn of 2^24 counts with gear B twice gear A: P1.044/P1.045 = 2/1.
        a.start = "49", a.count = "2", a.scale = "16777216", a.download = true, a.gear = true, a.ga = "1", a.gb = "2";
        Answer_Wizard(p, a);
        press(w->bbPrIdxPosWizard);
    }
    if (rec.messages.empty()) {
        EXPECT_EQ(uint32_t(at_drive(6, 98)), def);
        EXPECT_EQ(at_drive(6, 99), 0);
        EXPECT_EQ(uint32_t(at_drive(7, 0)), def);
        EXPECT_EQ(at_drive(7, 1), 8388608);
        EXPECT_EQ(at_drive(2, 52), 16777216);
        EXPECT_EQ(at_drive(1, 44), 2);
        EXPECT_EQ(at_drive(1, 45), 1);
        EXPECT_EQ(ds_value(1, 44), 2);
        EXPECT_EQ(ds_value(7, 1), 8388608);
    } else {
        ADD_FAILURE() << rec.messages.front();
    }

    // The drive refuses path 3's words: paths 1 and 2 stay written, the text names PR#2,
    // path 4 and P2.052 are not written.
    put_path(4, 0x00000201, 4444);
    put(2, 52, 0);
    fault.fail_at(16, 0x0600 + 2 * 6);
    rec.messages.clear();
    {
        Scripted_Prompt p;
        Wizard_Answer a;
        a.start = "1", a.count = "4", a.scale = "400", a.download = true;
        Answer_Wizard(p, a);
        press(w->bbPrIdxPosWizard);
    }
    fault.clear();
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].find("PR#2 was the last path written."), std::string::npos) << rec.messages[0];
    EXPECT_EQ(uint32_t(at_drive(6, 2)), def);
    EXPECT_EQ(at_drive(6, 5), 100);
    EXPECT_EQ(at_drive(6, 9), 4444);
    EXPECT_EQ(at_drive(2, 52), 0);
}

TEST_F(PrEditorFiles, TheWizardRefusesBadInputBeforeStoringAnything)
{
    dev->PR_Index_Coord = true;
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    const int max = dev->PR_Path_Max_Size;
    struct Case {
        const char* what;
        Wizard_Answer a;
        std::string message;
    };
    auto answer = [](QString start, QString count, QString scale = "1000") {
        Wizard_Answer a;
        a.start = start, a.count = count, a.scale = scale, a.download = true;
        return a;
    };
    Wizard_Answer gear = answer("1", "4");
    gear.gear = true, gear.ga = "0", gear.gb = "0";
    const std::vector<Case> cases = {
        {"past the last path", answer(QString::number(max - 2), "5"), "Out of max Pr. Path!"},
        {"the homing path", answer("0", "3"), "Out of max Pr. Path!"},
        {"no positions", answer("1", "0"), "The number of positions must be at least 1!"},
        {"no number", answer("1", "ten"), "'ten' is not a valid integer value"},
        {"a gear out of range", gear, "Gear Input error! Not in range!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_path(1, 0x00000201, 1500);
        set_ds_value(6, 2, 0x00000201);
        put(2, 52, 0);
        rec.messages.clear();
        drive.clear_log();
        {
            Scripted_Prompt p;
            Answer_Wizard(p, c.a);
            press(w->bbPrIdxPosWizard);
        }
        EXPECT_EQ(rec.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(ds_value(6, 2), 0x00000201) << "nothing stored";
        EXPECT_EQ(at_drive(6, 2), 0x00000201) << "nothing written";
        EXPECT_EQ(at_drive(2, 52), 0);
    }
    // A cancelled page does nothing at all.
    rec.messages.clear();
    {
        Scripted_Prompt p;
        Wizard_Answer a;
        a.result = mr::Cancel;
        Answer_Wizard(p, a);
        press(w->bbPrIdxPosWizard);
    }
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(ds_value(6, 2), 0x00000201);
}

} // namespace
