// Parameter captions turned into user-defined group entries, and the search over the
// parameter descriptions of the device's field language file.
#include "device/DEVICE_MODULE.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "param/CParaM_Function.h"
#include "param/CUDG_SETUP.h"
#include "param_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

struct Entry {
    int32_t gid, pid;
    std::string cap;
    bool operator==(const Entry&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Entry& e)
    {
        return os << "{" << e.gid << ", " << e.pid << ", \"" << e.cap << "\"}";
    }
};

std::vector<Entry> entries(const CUDG_GROUP& g)
{
    std::vector<Entry> out;
    for (const auto& e : g.paraList) out.push_back({e.gid, e.pid, e.strCap});
    return out;
}

} // namespace

TEST(ParaCaption, ParsedIntoGroupAndIndexOrRefusedWithItsText)
{
    struct Case {
        const char* caption;
        bool ok;
        int32_t gid, pid;
        const char* stored;   // the stored caption, or the error text
    };
    const char* not_formal = "Not a formal parameter caption!";
    const Case cases[] = {
        {"p1.001", true, 1, 1, "P1.001"},
        {"PM.005", true, -3, 5, "PM.005"},
        {"pm.005", true, -3, 5, "PM.005"},
        {"CP2.010", true, 2, 10, "CP2.010"},
        {"VP1.001", true, 1, 1, "VP1.001"},
        {"P2-08", true, 2, 8, "P2-08"},
        {"P-1.045", true, -1, 45, "P-1.045"},
        {"P 1 . 2 ", true, 1, 2, "P 1 . 2 "},
        {"P1.0A", true, 1, 0, "P1.0A"},
        {"P1.12AB", true, 1, 12, "P1.12AB"},
        {"PX.3", true, 0, 3, "PX.3"},
        {"P+4.-7", true, 4, -7, "P+4.-7"},
        {"P2147483647.-2147483648", true, 2147483647, -2147483647 - 1, "P2147483647.-2147483648"},
        {"P1", false, 0, 0, "a unknow parameter caption !"},
        {"X1.5", false, 0, 0, not_formal},
        {"P.5", false, 0, 0, not_formal},
        {"P1.", false, 0, 0, not_formal},
        {"1.P5", false, 0, 0, not_formal},
        {"", false, 0, 0, not_formal},
        // Numbers beyond 32 bits would wrap onto another parameter.
        {"P4294967297.001", false, 0, 0, not_formal},
        {"P2147483648.1", false, 0, 0, not_formal},
        {"P1.4294967298", false, 0, 0, not_formal},
        {"P1.-2147483649", false, 0, 0, not_formal},
        {"P1.99999999999999999999999", false, 0, 0, not_formal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        CUDG_GROUP g;
        g.paraList.push_back({7, 7, "P7.007"});
        g.strErr = "earlier";
        CParaM_Function::Parse_Para_Caption(&g, c.caption);
        if (c.ok) {
            EXPECT_EQ(entries(g), (std::vector<Entry>{{7, 7, "P7.007"}, {c.gid, c.pid, c.stored}}));
            EXPECT_EQ(g.strErr, "earlier");   // a success leaves the last failure's text
        } else {
            EXPECT_EQ(entries(g), (std::vector<Entry>{{7, 7, "P7.007"}}));
            EXPECT_EQ(g.strErr, c.stored);
        }
    }
    CParaM_Function::Parse_Para_Caption(nullptr, "P1.001");   // nowhere to put it: nothing happens
}

class ParaSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path prog = param_test::temp_root() / "prog";
        write_file(prog / "Data" / "PFDD" / "PFDD_R12KP.xml", "<PFDD><Content/></PFDD>");
        write_file(prog / "Language" / "PFDD_LANG" / "S1RCH" / "ParaField_0.ini",
                   "[P1]\nP1.000=not a description\n"
                   "[ParaDesc]\n"
                   "P2.010=  Speed Limit  \n"
                   "P1.001=Control mode\n"
                   "p3.004=speed filter\n"
                   "PM.002=Motor SPEED rating\n"
                   "P5.003=\n"
                   "P0.000=Firmware version\n");
        dev.strPFDD_Name = "S1RCH";
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(param_test::temp_root() / "prog" / "Data" / "PFDD", ec);
        fs::remove_all(param_test::temp_root() / "prog" / "Language" / "PFDD_LANG", ec);
        CPARA_FIELD_MANAGER::Free_All();
    }
    testsupport::Recording_Ui ui;
    DEVICE_MODULE dev;
    CParaM_Function fn;
};

TEST_F(ParaSearch, FindsCaptionsAndDescriptionsInFileOrder)
{
    struct Case {
        const char* text;
        std::vector<Entry> found;
    };
    const Case cases[] = {
        // Any mixture of cases in the description, in the order of the file.
        {" speed ", {{2, 10, "P2.010"}, {3, 4, "P3.004"}, {-3, 2, "PM.002"}}},
        // The key as the file writes it: the lower-case key does not match.
        {"p3", {}},
        {"P1.0", {{1, 1, "P1.001"}}},
        {"PM", {{-3, 2, "PM.002"}}},
        {"", {}},
        {"   ", {}},
        {"nowhere", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CUDG_GROUP g;
        g.strGroupCaption = "Old";
        g.strErr = "old error";
        g.paraList.push_back({9, 9, "P9.009"});
        ASSERT_TRUE(fn.Search_Para_Desc(&dev, c.text, false, &g));
        EXPECT_EQ(entries(g), c.found);
        EXPECT_EQ(g.strGroupCaption, "");
        EXPECT_EQ(g.strErr, "");
    }
}

TEST_F(ParaSearch, AppendingKeepsTheGroupAndRepeatsHits)
{
    CUDG_GROUP g;
    g.strGroupCaption = "Mine";
    g.paraList.push_back({9, 9, "P9.009"});
    ASSERT_TRUE(fn.Search_Para_Desc(&dev, "control", true, &g));
    ASSERT_TRUE(fn.Search_Para_Desc(&dev, "CONTROL", true, &g));
    EXPECT_EQ(entries(g), (std::vector<Entry>{{9, 9, "P9.009"}, {1, 1, "P1.001"}, {1, 1, "P1.001"}}));
    EXPECT_EQ(g.strGroupCaption, "Mine");
}

TEST_F(ParaSearch, FailsQuietlyWithoutGroupDeviceWorkerOrLanguageFile)
{
    param_test::Log_Capture log;
    CUDG_GROUP g;
    g.strGroupCaption = "Mine";
    g.paraList.push_back({9, 9, "P9.009"});
    EXPECT_FALSE(fn.Search_Para_Desc(&dev, "speed", false, nullptr));
    EXPECT_FALSE(fn.Search_Para_Desc(nullptr, "speed", false, &g));
    EXPECT_EQ(entries(g), (std::vector<Entry>{{9, 9, "P9.009"}}));   // untouched before the checks pass
    {
        DEVICE_MODULE no_lang;
        no_lang.strPFDD_Name = "NOLNG";   // a description file (the default) but no language file
        EXPECT_FALSE(fn.Search_Para_Desc(&no_lang, "speed", false, &g));
        EXPECT_TRUE(g.paraList.empty());
    }
    for (const std::string& e : log.errors()) EXPECT_NE(e.rfind("(400)", 0), 0u) << e;
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(param_test::pane_texts(ui).empty());
}
