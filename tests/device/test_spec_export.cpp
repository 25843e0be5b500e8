// The developer export of all model records: the INI file (checked byte for byte against
// a golden file that was checked by hand against the model definitions) and the CSV table.
#include "app/IniCfg.h"
#include "device_test_util.h"

#include "platform/IniFile.h"

using namespace device_test;

namespace {

std::filesystem::path fresh_dir(const std::string& name)
{
    auto d = temp_root() / name;
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

} // namespace

TEST(device_SpecExport, IniAndCsvMatchTheGoldenFiles)
{
    auto dir = fresh_dir("export1");
    const std::string ini = (dir / "Dev_Spec.ini").string();
    DEVICE_SPEC s;
    ASSERT_TRUE(s.Generate_INI_file(ini));
    EXPECT_EQ(read_bytes(ini), read_bytes(fixture("Dev_Spec_golden.ini")));
    // The record holds the last model exported.
    EXPECT_EQ(s.strPFDD_Name, "R27KP");

    ASSERT_TRUE(s.Spec_INI_To_CSV(ini, ini + ".csv"));
    EXPECT_EQ(read_bytes(ini + ".csv"), read_bytes(fixture("Dev_Spec_golden.csv")));

    // Exporting again over the same file leaves the same bytes: one section per model.
    DEVICE_SPEC t;
    ASSERT_TRUE(t.Generate_INI_file(ini));
    EXPECT_EQ(read_bytes(ini), read_bytes(fixture("Dev_Spec_golden.ini")));
}

TEST(device_SpecExport, TheSectionsAreCumulativeInTheirFixedOrder)
{
    platform::IniFile golden(fixture("Dev_Spec_golden.ini"));
    EXPECT_EQ(golden.ReadSections(),
              (std::vector<std::string>{"Vel", "Vel-EP", "Bry", "Mox", "Kip", "Wik", "Wik-LA", "Dov-L", "Dov", "Yel",
                                        "Cav", "Cav-L", "Pyx", "Lur2", "GamCUT", "Quarn", "Bellis", "Tovan",
                                        "Tav"}));
    // Tav leaves five fields unassigned; they carry what Tovan (over Vel) left.
    EXPECT_EQ(golden.ReadString("Tav", "FW_VBUS_START_ADDR", "?"), "8056");
    EXPECT_EQ(golden.ReadString("Tav", "FW_VBUS_SIZE", "?"), "64");
    EXPECT_EQ(golden.ReadString("Tav", "DI_ITEM_0x45_DI_IDX", "?"), "8");
    EXPECT_EQ(golden.ReadString("Tav", "Scp_Spec_COMM_Mute", "?"), "0");
    EXPECT_EQ(golden.ReadString("Tav", "Scp_MonList_CateID", "?"), "300");
    for (const auto& sec : golden.ReadSections()) EXPECT_EQ(golden.ReadString(sec, "nSpec_ID", "?"), "0") << sec;
    EXPECT_EQ(golden.ReadString("Vel", "DI_Para_List", "?"),
              "<0-2-10><1-2-11><2-2-12><3-2-13><4-2-14><5-2-15><6-2-16><7-2-17><8-2-36><9-2-37><10-2-38><11-2-39>"
              "<12-2-40>");
    EXPECT_EQ(golden.ReadString("Vel", "FW_GEAR_RATIO_MAX", "?"), "262144");
    EXPECT_EQ(golden.ReadString("Tav", "FW_GEAR_RATIO_MIN", "?"), "0");
    EXPECT_EQ(golden.ReadString("Vel", "cmd_Servo_Off", "?"), "-1");
    EXPECT_EQ(golden.ReadString("Vel-EP", "Force_DM_Positive_Group_Hidden_List", "?"), "<6><7>");
    EXPECT_EQ(golden.ReadString("Wik", "Force_DM_Negative_Group_Display_List", "?"), "");
    EXPECT_EQ(golden.ReadString("Vel", "BLK_SPEC1", "?"), "--------------------------");
    EXPECT_FALSE(golden.ValueExists("Vel", "COM_HW_ID_List"));
    EXPECT_FALSE(golden.ValueExists("Vel", "Para_Desc_From_Module"));
}

TEST(device_SpecExport, KeysOfTheCsvComeFromVelAndForeignSectionsBecomeColumns)
{
    auto dir = fresh_dir("export2");
    const auto ini = dir / "spec.ini";
    {
        std::ofstream f(ini, std::ios::binary);
        f << "[Extra]\nnSpec_ID=5\nOnlyHere=1\n";
    }
    DEVICE_SPEC s;
    ASSERT_TRUE(s.Generate_INI_file(ini.string()));
    ASSERT_TRUE(s.Spec_INI_To_CSV(ini.string(), (dir / "spec.csv").string()));
    std::string csv = read_bytes(dir / "spec.csv");
    std::istringstream is(csv);
    std::string header, first, second;
    std::getline(is, header);
    std::getline(is, first);
    std::getline(is, second);
    EXPECT_EQ(header.rfind(",Extra,Vel,Vel-EP,", 0), 0u) << header;
    EXPECT_EQ(header.back(), '\r');
    EXPECT_EQ(first, "BLK_SPEC1,,--------------------------," + [] {
        std::string r;
        for (int i = 0; i < 18; ++i) r += "--------------------------,";
        return r;
    }() + "\r");
    EXPECT_EQ(second.rfind("nSpec_ID,5,0,0,", 0), 0u) << second;
    EXPECT_EQ(csv.find("OnlyHere"), std::string::npos);
    EXPECT_NE(csv.find("\r\nSW_CAPCMP_NODE,,7,0,4,6,0,5,5,4,4,0,4,4,0,0,4,7,7,7,0,\r\n"), std::string::npos);
}

TEST(device_SpecExport, FailuresAreReportedNotHidden)
{
    auto dir = fresh_dir("export3");
    DEVICE_SPEC s;
    Log_Capture log;
    // A CSV that cannot be created: false, and nothing logged.
    EXPECT_FALSE(s.Spec_INI_To_CSV((dir / "none.ini").string(), (dir / "no" / "such" / "x.csv").string()));
    EXPECT_TRUE(log.entries_starting({"(400)"}).empty());
    // An INI file in a folder that does not exist cannot be written.
    EXPECT_FALSE(s.Generate_INI_file((dir / "no" / "such" / "x.ini").string()));
    auto errs = log.entries_starting({"(400)"});
    ASSERT_FALSE(errs.empty());
    EXPECT_NE(errs.back().find("::DEVICE_SPEC::Generate_INI_file in #L"), std::string::npos) << errs.back();
}

TEST(device_SpecExport, TheDefaultFileIsASettingUnderTheUserFolder)
{
    temp_root();
    platform::IniFile* saved = IniCfg::pAppIni;
    IniCfg::pAppIni = nullptr;
    EXPECT_EQ(DEVICE_SPEC::Get_Default_Export_File(), (temp_root() / "user" / "Dev_Spec.ini").string());
    platform::IniFile app(temp_root() / "user" / "APP_test.ini");
    IniCfg::pAppIni = &app;
    EXPECT_EQ(DEVICE_SPEC::Get_Default_Export_File(), (temp_root() / "user" / "Dev_Spec.ini").string());
    app.WriteString("DevSpec", "ExportFile", "/tmp/elsewhere.ini");
    EXPECT_EQ(DEVICE_SPEC::Get_Default_Export_File(), "/tmp/elsewhere.ini");
    IniCfg::pAppIni = saved;
}
