// The hardware configuration XML file: round trip, positional reading and files that do
// not hold what they say.
#include "hwc_test_util.h"

#include "HWconfig/HWconfig_File.h"

using namespace hwc_test;

class XmlTest : public Hwc_Fixture {
protected:
    std::filesystem::path xml(const std::string& modules, const std::string& info = "SlotIn=\"1\"")
    {
        auto p = user / "in.xml";
        testsupport::write_bytes(p, "<?xml version=\"1.0\"?><HWConfig><Header/><Module_Info " + info + ">" + modules +
                                        "</Module_Info></HWConfig>");
        return p;
    }
};

TEST_F(XmlTest, SaveWritesTheDocumentAndLoadsBack)
{
    HWconfig_Worker w;
    int index = 0;
    ASSERT_TRUE(w.AddNewModuleAuto(DM_2, index));
    ASSERT_TRUE(w.AddNewModuleAuto(CM_48, index));
    w.moduleList[0]->SetUnitInfo(0, 3, "left & <x>", -1);
    w.moduleList[0]->SetSlotPositionCode(0x10);
    w.moduleList[1]->SetUnitInfo(0, 200, "", 0);
    w.moduleList[1]->modelBarcode = "BC";
    auto p = user / "hw.xml";
    HWconfig_File f;
    ASSERT_TRUE(f.Save_HWconfigXML_File(w, p)) << f.ErrMsg;
    EXPECT_EQ(testsupport::read_bytes(p),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<HWConfig>\n"
              "    <Header FileVer=\"0\" FileCode=\"0\" SW_Ver=\"0\" FW_Ver_Main=\"0\" HWCONFIG_Ver=\"0\" MaxModuleID=\"5\"/>\n"
              "    <Module_Info SlotIn=\"2\" SlotMax=\"8\">\n"
              "        <Module-1 QIPCode=\"0x0003004100000100\" ModelName=\"DMK41A-2\" modelBarcode=\"\" "
              "HWDescr=\"Drive module, 2 axes\" ModuleID=\"3\" UnitCount=\"2\" SlotPositionCode=\"0x0010\" SlotCount=\"1\">\n"
              "            <Unit-1 StationID=\"3\" UserName=\"left &amp; &lt;x&gt;\" PositionCode=\"0x0011\" TableID=\"-1\"/>\n"
              "            <Unit-2 StationID=\"2\" UserName=\"\" PositionCode=\"0x0012\" TableID=\"-1\"/>\n"
              "        </Module-1>\n"
              "        <Module-2 QIPCode=\"0x0001002000080000\" ModelName=\"KCM-KT20A\" modelBarcode=\"BC\" "
              "HWDescr=\"Control module, standard/48xDI + 24xDO (High Speed DI: 21~24 45~48 )\" ModuleID=\"1\" "
              "UnitCount=\"1\" SlotPositionCode=\"0x0000\" SlotCount=\"1\">\n"
              "            <Unit-1 StationID=\"200\" UserName=\"\" PositionCode=\"0x0001\" TableID=\"0\"/>\n"
              "        </Module-2>\n"
              "    </Module_Info>\n"
              "</HWConfig>\n");

    HWconfig_Worker back;
    ASSERT_TRUE(f.Load_HWconfigXML_File(back, p)) << f.ErrMsg;
    ASSERT_EQ(back.moduleList.size(), 2u);
    const auto& m = *back.moduleList[0];
    EXPECT_EQ(m.QIPCode, DM_2);
    EXPECT_EQ(m.slotPositionCode, 0x10);
    EXPECT_EQ(m.unitList[0]->stationID, 3);
    EXPECT_EQ(m.unitList[0]->userAlias, "left & <x>");
    EXPECT_EQ(m.unitList[0]->tableID, -1);
    EXPECT_EQ(back.moduleList[1]->modelBarcode, "");   // not read back
    // Saved again, the file is the same but for the barcode, which is not read back.
    auto p2 = user / "hw2.xml";
    ASSERT_TRUE(f.Save_HWconfigXML_File(back, p2));
    std::string first = testsupport::read_bytes(p);
    first.replace(first.find("modelBarcode=\"BC\""), 17, "modelBarcode=\"\"");
    EXPECT_EQ(testsupport::read_bytes(p2), first);

    HWconfig_Worker empty;
    ASSERT_TRUE(f.Save_HWconfigXML_File(empty, p));
    EXPECT_NE(testsupport::read_bytes(p).find("<Module_Info SlotIn=\"0\" SlotMax=\"8\"/>"), std::string::npos);
    ASSERT_TRUE(f.Load_HWconfigXML_File(empty, p));
    EXPECT_TRUE(empty.moduleList.empty());
}

TEST_F(XmlTest, PositionalReadingAndOptionalAttributes)
{
    const std::string mod = "<Other QIPCode=\"" + DM_2 +
                            "\" SlotCount=\"9\" UnitCount=\"2\" SlotPositionCode=\"10\">"
                            "<A StationID=\"5\" UserName=\"u\" PositionCode=\"0x20\" TableID=\"-1\"/><B/></Other>";
    HWconfig_Worker w;
    HWconfig_File f;
    ASSERT_TRUE(f.Load_HWconfigXML_File(w, xml(mod))) << f.ErrMsg;
    ASSERT_EQ(w.moduleList.size(), 1u);
    const auto& m = *w.moduleList[0];
    EXPECT_EQ(m.slotPositionCode, 16);   // "10" is read as hexadecimal
    EXPECT_EQ(m.slotCount, 1);           // the catalogue's, not the file's
    EXPECT_EQ(m.unitList[0]->stationID, 5);
    EXPECT_EQ(m.unitList[0]->tableID, -1);
    // A unit without station id, alias or table id takes 0 and "".
    EXPECT_EQ(m.unitList[1]->stationID, 0);
    EXPECT_EQ(m.unitList[1]->tableID, 0);
    EXPECT_EQ(m.unitList[1]->userAlias, "");

    HWconfig_Worker none;
    EXPECT_TRUE(f.Load_HWconfigXML_File(none, xml(mod, "")));   // no SlotIn: no module
    EXPECT_TRUE(none.moduleList.empty());
}

TEST_F(XmlTest, FilesWithoutTheirElements)
{
    for (const char* doc : {"<Other/>", "<HWConfig><Module_Info/></HWConfig>", "<HWConfig><Header/></HWConfig>"}) {
        auto p = user / "x.xml";
        testsupport::write_bytes(p, doc);
        HWconfig_Worker w;
        HWconfig_File f;
        f.ErrMsg = "before";
        const size_t at = mark();
        EXPECT_FALSE(f.Load_HWconfigXML_File(w, p)) << doc;
        EXPECT_EQ(f.ErrMsg, "before");
        EXPECT_TRUE(log_since(at).empty());
    }
}

TEST_F(XmlTest, MalformedFilesAreRefused)
{
    const std::string good = "<M QIPCode=\"" + DM_1 + "\" SlotCount=\"1\" UnitCount=\"1\" SlotPositionCode=\"0x0\"><U/></M>";
    struct Case {
        const char* name;
        std::string modules, info, error;
        size_t kept;
    } cases[] = {
        {"SlotIn beyond the elements", good, "SlotIn=\"2\"", "Module_Info: SlotIn 2 but the file holds 1 module elements", 1},
        {"no UnitCount", good + "<M QIPCode=\"x\" SlotCount=\"1\" SlotPositionCode=\"0\"/>", "SlotIn=\"2\"",
         "Lost Attribute : UnitCount", 1},
        {"no QIPCode", "<M/>", "SlotIn=\"1\"", "Lost Attribute : QIPCode", 0},
        {"UnitCount beyond the units",
         "<M QIPCode=\"" + DM_1 + "\" SlotCount=\"1\" UnitCount=\"2\" SlotPositionCode=\"0\"><U/></M>", "SlotIn=\"1\"",
         "M: UnitCount 2 but 1 unit elements", 0},
        {"UnitCount beyond the module's units",
         "<M QIPCode=\"" + DM_1 + "\" SlotCount=\"1\" UnitCount=\"2\" SlotPositionCode=\"0\"><U/><U/></M>", "SlotIn=\"1\"",
         "SetUnitInfo failed", 0},
        {"slot code not hexadecimal",
         "<M QIPCode=\"" + DM_1 + "\" SlotCount=\"1\" UnitCount=\"0\" SlotPositionCode=\"0xG1\"/>", "SlotIn=\"1\"",
         "M: attribute SlotPositionCode is not a hexadecimal code: \"0xG1\"", 0},
        {"position code not hexadecimal",
         "<M QIPCode=\"" + DM_1 + "\" SlotCount=\"1\" UnitCount=\"1\" SlotPositionCode=\"0\"><U PositionCode=\"\"/></M>",
         "SlotIn=\"1\"", "U: attribute PositionCode is not a hexadecimal code: \"\"", 0},
        {"SlotIn not a number", good, "SlotIn=\"two\"", "Module_Info: attribute SlotIn is not a valid number: \"two\"", 0},
        {"table id not a number",
         "<M QIPCode=\"" + DM_1 + "\" SlotCount=\"1\" UnitCount=\"1\" SlotPositionCode=\"0\"><U TableID=\"1.5\"/></M>",
         "SlotIn=\"1\"", "U: attribute TableID is not a valid number: \"1.5\"", 0},
        {"negative station", "<M QIPCode=\"" + DM_1 + "\" SlotCount=\"1\" UnitCount=\"1\" SlotPositionCode=\"0\"><U StationID=\"-1\"/></M>",
         "SlotIn=\"1\"", "U: attribute StationID is not a valid number: \"-1\"", 0},
    };
    for (const auto& c : cases) {
        HWconfig_Worker w;
        HWconfig_File f;
        const size_t at = mark();
        EXPECT_FALSE(f.Load_HWconfigXML_File(w, xml(c.modules, c.info))) << c.name;
        EXPECT_EQ(f.ErrMsg, c.error) << c.name;
        EXPECT_EQ(w.moduleList.size(), c.kept) << c.name;
        const auto log = log_since(at);
        ASSERT_FALSE(log.empty()) << c.name;
        EXPECT_NE(log.back().find("::HWconfig_File::Load_HWconfigXML_File in #L"), std::string::npos) << c.name;
    }

    auto p = user / "broken.xml";
    testsupport::write_bytes(p, "<HWConfig><Header>");
    HWconfig_Worker w;
    HWconfig_File f;
    EXPECT_FALSE(f.Load_HWconfigXML_File(w, p));
    EXPECT_EQ(f.ErrMsg.rfind("Cannot read the XML file: ", 0), 0u) << f.ErrMsg;
    EXPECT_FALSE(f.Load_HWconfigXML_File(w, user / "missing.xml"));
    EXPECT_FALSE(f.Save_HWconfigXML_File(w, user / "no/folder/x.xml"));
    EXPECT_EQ(f.ErrMsg.rfind("Cannot write the XML file: ", 0), 0u) << f.ErrMsg;
}
