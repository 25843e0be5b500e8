// The EDS generator window on an offscreen display, opened by the device's node in the
// project tree, with the program's generator library beside the program: the 32 rows, a
// generation read back by an independent EDS reader, the overwrite question, a cancelled
// or refused generation, a missing library, and the ".edc" project saved and opened with
// Python's configparser on the other side.
#include "Stopped_Set_Up.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/App_Fixture.h"
#include "tests/ui/Device_Node_Steps.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/Ui_Waits.h"
#include "tools/eds/EDS_Items.h"
#include "tools/eds/TEDS_F.h"
#include "tools/eds/TEDS_F_Registration.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <sstream>

using as_user::click;

namespace {

namespace fs = std::filesystem;

std::unique_ptr<CParaM_Worker> eds_data_set()
{
    auto ds = std::make_unique<CParaM_Worker>();
    auto* u = new CParaM_MUnit(ds.get());
    u->nStationID = 0;
    u->Setup_Group_Size(6, 0);
    for (int g = 0; g < 6; ++g) u->Setup_Group_Capacity(g, 120);
    for (int g = 0; g < 6; ++g)
        for (int p = 0; p < 120; ++p) u->Get_Para_By_GPID(g, p)->Set_GPID(g, p);
    ds->ModuleList.push_back(u);
    return ds;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream is(text);
    for (std::string line; std::getline(is, line);) out.push_back(line);
    return out;
}

class EdsWindow : public App_Fixture {
protected:
    void Prepare_Files() override
    {
        fs::copy_file(fs::path(VADOZ_BIN_DIR) / "libMk7_EDS_Generator.so", prog / "libMk7_EDS_Generator.so");
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->show();
        Register_EDS_Form();
        eds::Store() = eds::Item_Store{};
        dev = std::make_unique<Device>();
        dev->Set_ParaM_Worker(ds.get());
        if (!Qt_Form_Registry::Of(dev.get())) {
            registry = std::make_unique<Qt_Form_Registry>(*dev);
            dev->Set_Form_Registry(registry.get());
        }
        // The device's model offers the EDS node.
        dev->SW_EDS_NODE = true;
        ui_test::Show_In_Project(dev.get());
    }
    void TearDown() override
    {
        if (w) delete w.data();
        // Only what the set-up made: one stopped part way made no device.
        if (dev) {
            ui_test::Leave_Project(dev.get());
            dev->Set_ParaM_Worker(nullptr);
            dev.reset();
        }
        registry.reset();
        Qt_Form_Registry::Unregister(Device_Form_Kind::EDS);
        App_Fixture::TearDown();
    }
    // Opened as a person opens it, by the device's EDS node in the project tree.
    void open()
    {
        ASSERT_TRUE(ui_test::Click_Device_Node(dev.get(), "Ethernet/IP EDS File"));
        w = TEDS_F::Of_Device(dev.get());
        ASSERT_FALSE(w.isNull());
        ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    }
    // The user picks a group and an index in a row, as from the lists.
    static void choose(TEDS_Item_FramF* f, int group, int index)
    {
        for (auto [box, at] : {std::pair{f->cbxType, 0}, std::pair{f->cbxG_IDX, group}, std::pair{f->cbxP_IDX, index}}) {
            ASSERT_TRUE(as_user::scroll_into_view(box));
            ASSERT_TRUE(as_user::choose(box, box->itemText(at)));
        }
    }
    // The shared message window's texts as the user reads them before pressing OK.
    void expect_box(QString& main, QString& detail) { prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK")); }
    std::vector<std::string> read_sheet(const fs::path& file)
    {
        const auto r = testsupport::run_program(
            {"/usr/bin/python3", std::string(VADOZ_SOURCE_DIR) + "/tests/tools/eds_reader.py", file.string()});
        EXPECT_EQ(r.exit_code, 0) << r.describe << r.err;
        // The creation stamp (the reader's first two lines) is the generation's own.
        std::vector<std::string> lines = lines_of(r.out);
        std::erase_if(lines, [](const std::string& l) { return l.rfind("Create", 0) == 0; });
        return lines;
    }

    testsupport::Scripted_Prompt prompt;
    std::unique_ptr<CParaM_Worker> ds = eds_data_set();
    std::unique_ptr<Device> dev;
    std::unique_ptr<Qt_Form_Registry> registry;
    QPointer<TEDS_F> w;
};

TEST(EdsWindowFixture, ATearDownAfterASetUpThatStoppedPartWayUndoesOnlyWhatWasDone)
{
    ui_test::Tear_Down_After_A_Stopped_Set_Up<EdsWindow>();
}

TEST_F(EdsWindow, GenerateReadBackAndOverwriteQuestion)
{
    open();
    EXPECT_EQ(w->windowTitle(), "Ethernet/IP EDS File Generator");
    ASSERT_EQ(w->In_Frames[15]->lbName->text(), "IN_VALUE_16");
    EXPECT_EQ(w->Out_Frames[0]->lbName->text(), "OUT_VALUE_1");
    EXPECT_EQ(w->In_Frames[0]->cbxG_IDX->count(), 6);
    EXPECT_EQ(w->In_Frames[0]->cbxP_IDX->count(), 120);
    choose(w->In_Frames[2], 2, 5);
    // An output row on the empty monitor item.
    ASSERT_TRUE(as_user::scroll_into_view(w->Out_Frames[4]->cbxType));
    ASSERT_TRUE(as_user::choose(w->Out_Frames[4]->cbxType, w->Out_Frames[4]->cbxType->itemText(1)));
    EXPECT_TRUE(w->Out_Frames[4]->cbxMonItem->isVisibleTo(w->Out_Frames[4]));
    EXPECT_FALSE(w->Out_Frames[4]->palPara->isVisibleTo(w->Out_Frames[4]));

    const fs::path chosen = prog / "Drive1.EDS";
    prompt.expect_save_file(QString::fromStdString(chosen.string()));
    QString main, detail;
    expect_box(main, detail);
    click(w->bbtCreateEDS);
    EXPECT_EQ(main, "Create EDS file successfully!");
    const fs::path written = prog / "drive1.eds";
    ASSERT_TRUE(fs::exists(written));
    const auto sheet = read_sheet(written);
    ASSERT_EQ(sheet.size(), 36u);   // 32 parameters, 2 assemblies, the connection, the sections
    EXPECT_EQ(sheet[2].substr(0, sheet[2].find('|', 7) + 1 + 3), "Param3|IN_VALUE_3|522");
    EXPECT_EQ(sheet[0].substr(0, 21), "Param1|IN_VALUE_1|0|");
    EXPECT_EQ(sheet[16 + 4], "Param21|OUT_VALUE_5|65535|[0xFFFF]<empty field>");
    EXPECT_EQ(eds::Store().In_Value[2], 522);

    // The same name again: "No" leaves the file as it was and says nothing.
    std::ofstream(written, std::ios::binary | std::ios::trunc) << "old";
    prompt.expect_save_file(QString::fromStdString(chosen.string()));
    prompt.expect_message(QMessageBox::No);
    click(w->bbtCreateEDS);
    std::ifstream f(written);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "old");
    EXPECT_TRUE(prompt.all_answered());
}

TEST_F(EdsWindow, FailedGenerations)
{
    open();
    QString main, detail;
    // Cancelled dialog.
    prompt.expect_save_file("");
    expect_box(main, detail);
    click(w->bbtCreateEDS);
    EXPECT_EQ(main + "|" + detail, "Failed to create the EDS file|Save operation is canceled!");

    // A typed index beyond 127 would spill into the group bits: refused before any dialog.
    ASSERT_TRUE(as_user::scroll_into_view(w->In_Frames[0]->cbxP_IDX));
    ASSERT_TRUE(as_user::type_into(w->In_Frames[0]->cbxP_IDX, "130"));
    QString main2, detail2;
    expect_box(main, detail);
    expect_box(main2, detail2);
    click(w->bbtCreateEDS);
    EXPECT_EQ(main + "|" + detail, "Failed to get the user inputs!|IN_VALUE_1:Error selections of the paramter item !");
    EXPECT_EQ((main2 + "|" + detail2).toStdString(), "Failed to create the EDS file|The inputs are not correct!\nPlease check again!");
    ASSERT_TRUE(as_user::scroll_into_view(w->In_Frames[0]->cbxP_IDX));
    ASSERT_TRUE(as_user::type_into(w->In_Frames[0]->cbxP_IDX, "1"));

    // Without the library beside the program nothing is written.
    fs::remove(prog / "libMk7_EDS_Generator.so");
    prompt.expect_save_file(QString::fromStdString((prog / "x").string()));
    expect_box(main, detail);
    click(w->bbtCreateEDS);
    EXPECT_EQ(main + "|" + detail, "Failed to create the EDS file|Failed to load Mk7_EDS_Generator.dll !");
    EXPECT_FALSE(fs::exists(prog / "x.eds"));
}

TEST_F(EdsWindow, ProjectSavedAndOpened)
{
    open();
    choose(w->In_Frames[0], 2, 5);
    QString main, detail;
    prompt.expect_save_file(QString::fromStdString((prog / "Proj").string()));
    expect_box(main, detail);
    click(w->bbtSave);
    EXPECT_EQ(main.toStdString(), "Save as files Successfully! :\n" + (prog / "Proj.edc").string());
    auto r = testsupport::run_program({"/usr/bin/python3", "-c",
                                       "import configparser,sys\ncp=configparser.ConfigParser(interpolation=None)\n"
                                       "cp.optionxform=str\ncp.read(sys.argv[1])\n"
                                       "print(cp['INFO']['VER'], cp['IN_VALUE']['IN_0'], cp['OUT_VALUE']['OUT_15'])\n"
                                       "cp['IN_VALUE']['IN_0']='0x0E0A'\ncp['IN_VALUE']['IN_1']='70000'\n"
                                       "cp['OUT_VALUE']['OUT_2']='522'\ndel cp['OUT_VALUE']['OUT_3']\n"
                                       "cp['IN_VALUE']['IN_4']='4108'\n"
                                       "cp.write(open(sys.argv[1],'w'))\n",
                                       (prog / "Proj.edc").string()});
    ASSERT_EQ(r.exit_code, 0) << r.describe;
    EXPECT_EQ(r.out, "1 522 0\n");

    // Changes since then are replaced by the opened codes.
    choose(w->Out_Frames[3], 4, 9);
    prompt.expect_open_file(QString::fromStdString((prog / "Proj.edc").string()));
    click(w->bbtOpen);
    EXPECT_EQ(w->In_Frames[0]->cbxType->currentIndex(), 1);   // 0x0E0A: a monitor item, -502
    EXPECT_EQ(w->In_Frames[0]->cbxMonItem->currentIndex(), -1);
    EXPECT_EQ(eds::Store().In_Value[1], 4464);
    EXPECT_EQ(w->In_Frames[1]->cbxMonItem->currentIndex(), -1);
    EXPECT_EQ(w->Out_Frames[2]->cbxType->currentIndex(), 0);
    EXPECT_EQ(w->Out_Frames[2]->cbxG_IDX->currentText(), "P2");
    EXPECT_EQ(w->Out_Frames[2]->cbxP_IDX->currentIndex(), 5);
    EXPECT_EQ(w->Out_Frames[3]->cbxG_IDX->currentText(), "P0");   // missing key: 0
    EXPECT_EQ(w->Out_Frames[3]->cbxP_IDX->currentIndex(), 0);

    // A missing file.
    prompt.expect_open_file(QString::fromStdString((prog / "none.edc").string()));
    expect_box(main, detail);
    click(w->bbtOpen);
    EXPECT_EQ(main + "|" + detail, "failed to open *.edc files|The file doesn't exist!");
}

} // namespace
