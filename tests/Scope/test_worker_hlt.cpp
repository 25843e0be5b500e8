// The capture controller's channel configuration rows: one row applied to its channel
// item, and whole tables imported in their three versions.
#include "tests/Scope/scope_test_util.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "tests/Scope/worker_rig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ScopeItemParserDLL::MonItem;
using ScopeItemParserDLL::SCOPE_MONITEM_SET_DS;
using scope_test::Log_Capture;
using scope_test::Scope_Test;

namespace {

HLT_CFG_ROW_ITEM row(std::vector<std::string> fields)
{
    HLT_CFG_ROW_ITEM r;
    r.vFields = std::move(fields);
    return r;
}

// A table as the file reader cuts it: one row per line, fields at every comma.
Scope_HLT_ScopeConfig table(const std::string& text)
{
    // Text that ends in a line break yields one more, empty row, and an empty text yields a table
    // with one empty row. Some cases below rely on this.
    Scope_HLT_ScopeConfig t;
    size_t pos = 0;
    for (;;) {
        const size_t nl = text.find('\n', pos);
        t.load_one_line_string(text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return t;
}

// The catalogue files the program ships, copied into this test program's own folder.
void ship_catalogues()
{
    for (const char* f : {"Scope.xml", "Scope_Kip.xml", "Scope_Dov_L.xml"})
        scope_test::put_catalogue(f, scope_test::read_bytes(scope_test::source_dir() / "data" / "Data" / "ScopeMonItems" / f));
}

using worker_rig::Sets;
using worker_rig::point_at;

// Comparing these pointers before and after an import shows whether the worker still has the very
// same item objects, which a comparison of their contents would not.
std::vector<CSCP_CHITEM_II*> items_of(const CSCOPE_WORKER& w)
{
    std::vector<CSCP_CHITEM_II*> out;
    for (int32_t i = 0; i < w.TotChNo; ++i) out.push_back(w.Get_CH(i));
    return out;
}

} // namespace

TEST(Worker_HLT, ChannelRowSetsUpTheItemItNames)
{
    Sets s;
    // Both lists hold code 11 with different scales and formats, so the values a channel ends up
    // with tell which list was read.
    s.type0.Items.push_back(MonItem{11, 0.5, 0, "%10.2f", "torque"});
    s.type2.Items.push_back(MonItem{11, 0.25, 0, "%10.4f", "force"});
    struct Case {
        const char* what;
        std::vector<std::string> fields;
        int32_t motor;   // of the item before the row is applied
        int32_t slot;
        int32_t mon_type;
        int16_t axis;
        int32_t code;
        int16_t data_type;
        const char* format;
        double scaler;
        int16_t rate;
        bool is_32bit;
    };
    // Channel numbers count from 1, so "16" sets slot 15. On a cpu row axis 1 becomes 0xA301, and
    // an unknown kind is accepted as 30. A missing or empty rate gives -1, fields after the rate
    // are ignored, and int32 alone among these types sets the 32-bit flag; uint32 and float32 do
    // not.
    const std::vector<Case> cases{
        {"NOR, item in the list", {"3", "NOR", "0", "0x0B", "int16"}, 0, 2, 0, 0, 11, 2, "%10.2f", 0.5, -1, false},
        {"NOR, motor type 2's list", {"3", "NOR", "0", "0x0B", "int16"}, 2, 2, 0, 0, 11, 2, "%10.4f", 0.25, -1, false},
        {"NOR, item not in the list", {"3", "NOR", "0", "12", "int16"}, 0, 2, 0, 0, 12, 2, "%10.0f", 1.0, -1, false},
        {"a rate field", {"3", "NOR", "0", "0x0B", "int16", "8"}, 0, 2, 0, 0, 11, 2, "%10.2f", 0.5, 8, false},
        {"an empty rate field", {"3", "NOR", "0", "0x0B", "int16", ""}, 0, 2, 0, 0, 11, 2, "%10.2f", 0.5, -1, false},
        {"cpu", {"2", "cpu", "1", "0x100", "int32"}, 0, 1, 1, int16_t(0xA301), 0x100, 3, "%10.0f", 1.0, -1, true},
        {"MON float32", {"2", "MON", "0", "5", "float32"}, 0, 1, 2, 0, 5, 9, "%10.5f", 1.0, -1, false},
        {"unknown kind", {"2", "XYZ", "0", "5", "int16"}, 0, 1, 30, 0, 5, 2, "%10.0f", 1.0, -1, false},
        {"a blank before the number", {" 4", "MON", "0", "5", "int16", "1", "more"}, 0, 3, 2, 0, 5, 2, "%10.0f", 1.0, 1, false},
        {"the last channel", {"16", "MON", "0", "5", "uint32"}, 0, 15, 2, 0, 5, 7, "%10.0f", 1.0, -1, false},
    };
    for (const auto& c : cases) {
        CSCOPE_WORKER w;
        // Sixteen channels are set up first because a new worker has eight, and the last case
        // addresses channel 16.
        ASSERT_TRUE(w.InitCH(16));
        point_at(w, s);
        w.ScpType = 825;
        // The motor type has to be in place before the row is applied, since the row's choice of
        // list reads it.
        w.Get_CH(c.slot)->nMotorType = c.motor;
        ASSERT_TRUE(w.SetChMonItem_HLT(row(c.fields))) << c.what;
        const CSCP_CHITEM_II* ch = w.Get_CH(c.slot);
        EXPECT_EQ(ch->nMonType, c.mon_type) << c.what;
        EXPECT_EQ(ch->nAxis, c.axis) << c.what;
        EXPECT_EQ(ch->nMonCmdRaw, c.code) << c.what;
        EXPECT_EQ(ch->nDataType, c.data_type) << c.what;
        EXPECT_EQ(ch->asFormat, c.format) << c.what;
        EXPECT_DOUBLE_EQ(ch->Scaler, c.scaler) << c.what;
        EXPECT_EQ(ch->nSampleHZK, c.rate) << c.what;
        EXPECT_EQ(ch->Is_32bit(), c.is_32bit) << c.what;
        EXPECT_TRUE(ch->Used) << c.what;
        EXPECT_EQ(ch->ScpType, 825) << c.what;
        EXPECT_EQ(ch->asMonItemSection, "Vel Scope Continue") << c.what;
        // The list is chosen with the EXT flag 0, by the item's motor type.
        EXPECT_EQ(ch->pMonItemList, c.motor == 2 ? &s.type2 : &s.type0) << c.what;
        for (int32_t i = 0; i < 16; ++i)
            if (i != c.slot) {
                EXPECT_FALSE(w.Get_CH(i)->Used) << c.what << " slot " << i;
            }
    }
}

TEST(Worker_HLT, LaterRowOverwritesTheSameChannel)
{
    Sets s;
    CSCOPE_WORKER w;
    point_at(w, s);
    ASSERT_TRUE(w.SetChMonItem_HLT(row({"2", "MON", "0", "5", "int32", "4"})));
    // This row has no rate field and a 16-bit type, so the rate of 4 and the 32-bit flag of the
    // first row must be reset and not left behind.
    ASSERT_TRUE(w.SetChMonItem_HLT(row({"2", "PAR", "1", "7", "int16"})));
    const CSCP_CHITEM_II* ch = w.Get_CH(1);
    EXPECT_EQ(ch->nMonType, 3);
    EXPECT_EQ(ch->nMonCmdRaw, 7);
    EXPECT_EQ(ch->nSampleHZK, -1);
    EXPECT_FALSE(ch->Is_32bit());
}

TEST(Worker_HLT, RefusedRowsLeaveTheItemsAsTheyWere)
{
    Sets s;
    struct Case {
        const char* what;
        std::vector<std::string> fields;
        // A refused row is not entirely without trace: once its channel number is valid, the
        // item's list pointer is set even if a later field fails.
        bool list_set;   // the row got as far as choosing the item's list
        int32_t slot;
    };
    // The first five rows fail at the channel number, where text and a number too large to hold
    // count as out of range. The other three name channel 2 and fail later. Data types are matched
    // by case, so INT32 is refused, while kinds are accepted both as NOR and as nor.
    const std::vector<Case> cases{
        {"no field", {}, false, 0},
        {"channel 0", {"0", "NOR", "0", "11", "int16"}, false, 0},
        {"channel above the count", {"17", "NOR", "0", "11", "int16"}, false, 0},
        {"no number", {"x", "NOR", "0", "11", "int16"}, false, 0},
        {"a huge number", {"99999999999999999999", "NOR", "0", "11", "int16"}, false, 0},
        {"four fields", {"2", "NOR", "0", "5"}, true, 1},
        {"int8", {"2", "NOR", "0", "5", "int8"}, true, 1},
        {"capitals", {"2", "NOR", "0", "5", "INT32"}, true, 1},
    };
    for (const auto& c : cases) {
        CSCOPE_WORKER w;
        ASSERT_TRUE(w.InitCH(16));
        point_at(w, s);
        w.ScpType = 825;
        EXPECT_FALSE(w.SetChMonItem_HLT(row(c.fields))) << c.what;
        for (int32_t i = 0; i < 16; ++i) {
            const CSCP_CHITEM_II* ch = w.Get_CH(i);
            // The worker's type is 825, so a 0 here shows that the refused row did not get as far
            // as passing the type on to its item.
            EXPECT_EQ(ch->ScpType, 0) << c.what;
            EXPECT_EQ(ch->pMonItemList, c.list_set && i == c.slot ? &s.type0 : nullptr) << c.what << " slot " << i;
        }
    }
}

TEST(Worker_HLT, NormalRowNeedsTheWorkersLists)
{
    // A worker that never fetched its sets: a NOR row fails, other kinds go through.
    CSCOPE_WORKER w;
    EXPECT_FALSE(w.SetChMonItem_HLT(row({"1", "NOR", "0", "0x0B", "int16"})));
    EXPECT_TRUE(w.SetChMonItem_HLT(row({"1", "MON", "0", "0x0B", "int16"})));
}

TEST_F(Scope_Test, NormalRowTakesScaleAndFormatFromTheShippedCatalogue)
{
    // The files must be in the program's folder before the worker fetches its sets.
    ship_catalogues();
    CSCOPE_WORKER w;
    ASSERT_TRUE(w.Fetch_MonItem_List_Pointer());
    ASSERT_TRUE(w.SetChMonItem_HLT(row({"1", "NOR", "0", "0x000B", "int16"})));
    EXPECT_DOUBLE_EQ(w.Get_CH(0)->Scaler, 0.01);
    EXPECT_EQ(w.Get_CH(0)->asFormat, "%10.2f");
}

// ---- the import

TEST(Worker_HLT_Import, T30CountBeyondTheRowsLeavesTheWorkerUntouched)
{
    Sets s;
    // One worker serves all the cases, so a change made by any refused table would also show up in
    // the cases after it.
    CSCOPE_WORKER w;
    point_at(w, s);
    DEV_INF inf{};
    const std::vector<CSCP_CHITEM_II*> before = items_of(w);
    struct Case {
        const char* what;
        std::string text;
    };
    // The row count has to be checked before the channels are rebuilt. In the first case the
    // header announces three channels but two rows follow; by the time the third was missed, the
    // old items would be gone.
    const std::vector<Case> cases{
        {"one row short", "2,3,0x30,16\n1,MON,1,0x7A,int16,2\n2,MON,1,0x79,int32,1"},
        {"header only", "2,1,0x30,16"},
        {"a count above the channel range", "2,40000,0x30,16\n1,MON,1,0x7A,int16,2"},
        {"a count far above", "2,2147483647,0x30,16\n1,MON,1,0x7A,int16,2"},
    };
    for (const auto& c : cases) {
        Scope_HLT_ScopeConfig t = table(c.text);
        EXPECT_FALSE(w.Init_From_MyScopeConfig(&inf, &t)) << c.what;
        EXPECT_EQ(items_of(w), before) << c.what;
        EXPECT_EQ(w.TotChNo, 8) << c.what;
        EXPECT_EQ(w.ScpType, 1) << c.what;
    }
}

TEST(Worker_HLT_Import, CountsAboveTheChannelRangeChangeNothing)
{
    for (const char* code : {"0x25", "0x30"}) {
        CSCOPE_WORKER w;
        const std::vector<CSCP_CHITEM_II*> before = items_of(w);
        DEV_INF inf{};
        // 32768 is one more than a signed 16-bit number can hold. The table really has that many
        // rows, so it is refused for its channel count and not for missing rows.
        std::string text = std::string("16,32768,") + code + ",16";
        for (int i = 1; i <= 32768; ++i) text += "\n" + std::to_string(i) + ",MON,1,0x7A,int16,1";
        Scope_HLT_ScopeConfig t = table(text);
        EXPECT_FALSE(w.Init_From_MyScopeConfig(&inf, &t)) << code;
        EXPECT_EQ(items_of(w), before) << code;
    }
}

TEST(Worker_HLT_Import, FrameSizesBeyondTheWordLeaveTheStreamDescriptionAlone)
{
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases{
        // 8 bytes x 300,000 ms x 16 kHz: 38.4 GB a frame.
        {"V2 frame bytes", "16,2,0x25,300000000\n1,MON,1,0x7A,int32\n2,MON,1,0x79,int32"},
        // 2,000,000,000 ms x 16 kHz samples.
        {"V2 frame samples", "16,1,0x25,2000000000\n1,MON,1,0x7A,int16"},
    };
    for (const auto& c : cases) {
        CSCOPE_WORKER w;
        DEV_INF inf{};
        Scope_HLT_ScopeConfig t = table(c.text);
        EXPECT_FALSE(w.Init_From_MyScopeConfig(&inf, &t)) << c.what;
        // The stream description must be written only after all sizes have passed their checks. A
        // partly filled one would combine a valid rate with a frame size that does not belong to
        // it.
        EXPECT_EQ(w.HLLT_Info.nFrameDataSize, 0) << c.what;
        EXPECT_EQ(w.HLLT_Info.nRowsPerFrame, 0) << c.what;
        EXPECT_EQ(w.HLLT_Info.nRateHz, 0) << c.what;
    }
}

TEST(Worker_HLT_Import, MissingIdentityOrRowsFail)
{
    CSCOPE_WORKER w;
    DEV_INF inf{};
    // The table is complete, with two channels and two rows, so each refusal below is due to the
    // null argument and not to the table.
    Scope_HLT_ScopeConfig t = table("2,2,0x30,16\n1,MON,1,0x7A,int16,2\n2,MON,1,0x79,int32,1");
    const std::vector<CSCP_CHITEM_II*> before = items_of(w);
    EXPECT_FALSE(w.Init_From_MyScopeConfig(nullptr, &t));
    EXPECT_FALSE(w.Init_From_MyScopeConfig(&inf, nullptr));
    EXPECT_FALSE(w.Init_From_MyScopeConfig_V2(nullptr, &t));
    EXPECT_FALSE(w.Init_From_MyScopeConfig_T30(nullptr, &t));
    EXPECT_FALSE(w.Load_From_MyScopeConfig(nullptr, "x.csv"));
    EXPECT_EQ(items_of(w), before);
}

TEST(Worker_HLT_Import, HeadersThatCannotBeReadFail)
{
    // Headers with too few fields, without numbers, or with a channel count of zero or less, for
    // V2 as well as T30 tables. The empty text is a table of one empty row, so it also tests a
    // header row without usable fields.
    for (const char* text : {"", "2", "2,2", "x,y,z", "16,0,0x25,16", "2,0,0x30,16", "2,-1,0x30,16", "16,-3,0x25,16"}) {
        CSCOPE_WORKER w;
        DEV_INF inf{};
        Scope_HLT_ScopeConfig t = table(text);
        EXPECT_FALSE(w.Init_From_MyScopeConfig(&inf, &t)) << text;
    }
}

// ---- failure texts

TEST(Worker_HLT, RefusedRowsSayWhy)
{
    Sets s;
    struct Case {
        std::vector<std::string> fields;
        const char* text;
    };
    // Channel 0, channel 17 of 16 and a number that cannot be read share one text. An empty row
    // and a row of four fields both give the general text, while an unusable data type is reported
    // by its own.
    const std::vector<Case> cases{
        {{}, "UNKE"},
        {{"0", "NOR", "0", "11", "int16"}, "CH item index exceeds the max index!"},
        {{"17", "NOR", "0", "11", "int16"}, "CH item index exceeds the max index!"},
        {{"x", "NOR", "0", "11", "int16"}, "CH item index exceeds the max index!"},
        {{"2", "NOR", "0", "5"}, "UNKE"},
        {{"2", "NOR", "0", "5", "int8"}, "Setup a HLT CH item failed!"},
    };
    for (const auto& c : cases) {
        CSCOPE_WORKER w;
        ASSERT_TRUE(w.InitCH(16));
        point_at(w, s);
        Log_Capture log;
        EXPECT_FALSE(w.SetChMonItem_HLT(row(c.fields)));
        EXPECT_EQ(w.asLastErr, c.text);
        EXPECT_TRUE(log.has("(404): " + std::string(c.text) + " CSCOPE_WORKER::SetChMonItem_HLT")) << c.text;
    }
}

TEST(Worker_HLT_Import, RefusedTablesSayWhy)
{
    struct Case {
        const char* what;
        std::string text;
        const char* err;
    };
    // All 32768 rows name channel 1. That is enough, because the count is refused before any row
    // is applied.
    std::string over = "16,32768,0x30,16";
    for (int i = 1; i <= 32768; ++i) over += "\n1,MON,1,0x7A,int16,1";
    std::string over_v2 = "16,32768,0x25,16";
    for (int i = 1; i <= 32768; ++i) over_v2 += "\n1,MON,1,0x7A,int16";
    // No frame span: only the bytes of a millisecond are beyond the word.
    std::string wide = "2,8200,0x30";
    for (int i = 1; i <= 8200; ++i) wide += "\n" + std::to_string(i) + ",MON,1,1,double,32767";
    // The "T30 frame bytes" case needs 4 x 30 = 120 bytes a millisecond, which over 100,000,000 ms
    // is 12 GB. "V2 frame samples" has no channels, so its rows are 0 bytes long and only the
    // count of 2,000,000,000 x 16 rows can be out of range. The decimal code 30 is not the T30
    // table's 0x30, so that table is refused in the scope set-up instead.
    const std::vector<Case> cases{
        {"T30 one row short", "2,3,0x30,16\n1,MON,1,0x7A,int16,2\n2,MON,1,0x79,int32,1", "Get CH_Setup_HLT Error!"},
        {"T30 above the channel range", over, "CH size exceeds the max!"},
        {"V2 above the channel range", over_v2, "CH size exceeds the max!"},
        {"T30 no channel", "2,0,0x30,16", "CH size is 0!"},
        {"T30 a channel without rate", "2,2,0x30,16\n1,MON,1,0x7A,int16,2\n2,MON,1,0x79,int32", "CH2 has no sample rate!"},
        {"T30 a channel of rate 0", "2,2,0x30,16\n1,MON,1,0x7A,int16,0\n2,MON,1,0x79,int32,1", "CH1 has no sample rate!"},
        // 4 words x 2 bytes x 32,767 kHz over 8,200 channels: 2.15 GB a millisecond.
        {"T30 bytes of a millisecond", wide, "Frame size out of range!"},
        {"T30 frame bytes", "2,1,0x30,100000000\n1,MON,1,0x7A,int32,30", "Frame size out of range!"},
        // 320,000,000 samples of 8 bytes.
        {"V2 frame bytes", "16,2,0x25,20000000\n1,MON,1,0x7A,int32\n2,MON,1,0x79,int32", "Frame size out of range!"},
        {"V2 frame samples", "16,0,0x25,2000000000", "Frame size out of range!"},
        {"V2 a type code of no rate", "16,1,0x28,16\n1,MON,1,0x7A,int16", "Get scope rate HZ failed!"},
        {"V2 rows missing", "16,3,0x25,16\n1,MON,1,0x7A,int16", "UNKE"},
        {"V2 unknown type in the byte count", "16,1,0x25,16\n1,MON,1,0x7A,16bit", "UNKE"},
        {"short header", "2,2", "UNKE"},
        {"type code 30 is decimal", "2,1,30,16\n1,MON,1,0x7A,int16,2", "Set_Scope_Type Error!"},
    };
    for (const auto& c : cases) {
        CSCOPE_WORKER w;
        // A value-initialised identity is enough here, since each of these refusals comes from the
        // table and none from the device.
        DEV_INF inf{};
        Scope_HLT_ScopeConfig t = table(c.text);
        EXPECT_FALSE(w.Init_From_MyScopeConfig(&inf, &t)) << c.what;
        EXPECT_EQ(w.asLastErr, c.err) << c.what;
        // A refused table leaves no stream description behind.
        EXPECT_EQ(w.HLLT_Info.nRowBytes, 0) << c.what;
        EXPECT_EQ(w.HLLT_Info.nFrameDataSize, 0) << c.what;
    }
}

TEST_F(Scope_Test, MissingIdentityIsRefusedAndLogged)
{
    CSCOPE_WORKER w;
    // This table is also one row short. The text about the identity therefore shows that the null
    // check comes before any look at the rows.
    Scope_HLT_ScopeConfig t = table("2,2,0x30,16\n1,MON,1,0x7A,int16,2");
    EXPECT_FALSE(w.Init_From_MyScopeConfig(nullptr, &t));
    EXPECT_EQ(w.asLastErr, "The DEV_INF is null!");
    EXPECT_FALSE(w.Load_From_MyScopeConfig(nullptr, "x.csv"));
    EXPECT_EQ(w.asLastErr, "the source DEV_INF is null!");
    for (const char* op : {"Init_From_MyScopeConfig_V2", "Init_From_MyScopeConfig_T30"}) {
        // A new capture for each turn, so the record found can only come from the operation under
        // test.
        Log_Capture log;
        {
            // The pane is shared and needs its lock. The inner block releases it again before the
            // import runs, which writes to the same pane. Clearing it is what makes the count of
            // one line below meaningful.
            std::lock_guard lk(ui.m);
            ui.pane.clear();
        }
        // The last character tells the two names apart: V2 ends in 2 and T30 in 0.
        const bool ok = std::string(op).back() == '2' ? w.Init_From_MyScopeConfig_V2(nullptr, &t)
                                                      : w.Init_From_MyScopeConfig_T30(nullptr, &t);
        EXPECT_FALSE(ok);
        EXPECT_EQ(w.asLastErr, "Device is NULL!") << op;
        EXPECT_TRUE(log.has(std::string("(700): DEV INF is null  CSCOPE_WORKER::") + op)) << op;
        const auto pane = ui.pane_lines();
        ASSERT_EQ(pane.size(), 1u) << op;
        EXPECT_NE(pane[0].find(std::string("DEV INF is null :CSCOPE_WORKER::") + op), std::string::npos) << pane[0];
    }
}

TEST_F(Scope_Test, MissingFileKeepsTheNewIdentityAndNoRows)
{
    CSCOPE_WORKER w;
    // Old rows are put in so that the test can see them go. The identity is taken over and the
    // rows are cleared even though the file cannot be loaded, so a caller must not expect the
    // previous table after a failure.
    w.HLT_Config = table("1,1,0x25,16\n1,MON,1,1,int16");
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 2);
    EXPECT_FALSE(w.Load_From_MyScopeConfig(&inf, (platform::AppPaths::program_dir() / "none.csv").string()));
    EXPECT_EQ(w.asLastErr, "Loading the MyScopeConfig file failed!");
    EXPECT_TRUE(w.HLT_Config.vRows.empty());
    EXPECT_TRUE(w.DevInf_Scp.Is_Equal(inf));
}

// ---- whole tables applied (the worker set up by the import's own scope set-up)

TEST_F(Scope_Test, V2TableSetsUpAStreamOfOneRate)
{
    ship_catalogues();
    {
        // Without a device and without a capability record: the scope set-up inside the
        // import fetches the sets the NOR rows need.
        CSCOPE_WORKER w;
        ASSERT_EQ(w.pDevice, nullptr);
        ASSERT_EQ(w.pScpSpec, nullptr);
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        // Blanks after the commas, as the system-analysis writer puts them.
        Scope_HLT_ScopeConfig t = table("16, 2, 0x25, 16\n1,nor,1,0x7A,int32\n2,nor,1,0x79,int32\n");
        ASSERT_TRUE(w.Init_From_MyScopeConfig(&inf, &t)) << w.asLastErr;
        EXPECT_EQ(w.ScpType, 825);
        EXPECT_EQ(w.HLLT_Info.nRateHz, 16000);
        // Two int32 channels make a row of 8 bytes. At 16 kHz a frame of 16 ms holds 16 x 16 = 256
        // rows, which gives 256 x 8 = 2048 bytes.
        EXPECT_EQ(w.HLLT_Info.nRowBytes, 8);
        EXPECT_EQ(w.HLLT_Info.nFrameDataSize, 2048);
        EXPECT_EQ(w.HLLT_Info.nRowsPerFrame, 256);
        EXPECT_EQ(w.HLLT_Info.nFrameSpan, 16);
        EXPECT_EQ(w.HLLT_Info.nBlockCount, 256);
        EXPECT_TRUE(w.DevInf_Scp.Is_Equal(inf));
        // The header names two channels, but a V2 table does not shrink the worker: all eight
        // slots stay, and the six unnamed ones are switched off and emptied.
        ASSERT_EQ(w.TotChNo, 8);
        for (int32_t i = 0; i < 2; ++i) {
            EXPECT_TRUE(w.Get_CH(i)->Used);
            EXPECT_TRUE(w.Get_CH(i)->Show);
            // The V2 path sets the scope type before it applies the rows, so the items carry the
            // new type. The T30 path works the other way round.
            EXPECT_EQ(w.Get_CH(i)->ScpType, 825);
            EXPECT_EQ(w.Get_CH(i)->nDataType, 3);
        }
        EXPECT_EQ(w.Get_CH(0)->nMonCmdRaw, 0x7A);
        for (int32_t i = 2; i < 8; ++i) {
            EXPECT_FALSE(w.Get_CH(i)->Used);
            EXPECT_FALSE(w.Get_CH(i)->Show);
            EXPECT_EQ(w.Get_CH(i)->DataQue->nCount.load(), 0);
            EXPECT_EQ(w.Get_CH(i)->m_strDataType, "na");
        }
    }
}

TEST_F(Scope_Test, V2TableWithMoreChannelsAppendsItems)
{
    CSCOPE_WORKER w;
    // Kept to check that the worker grows from eight to ten channels by adding items and does not
    // replace those it has.
    CSCP_CHITEM_II* first = w.Get_CH(0);
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 0);
    std::string text = "16,10,0x20,16";
    // MON rows need no catalogue list, so this test can do without the catalogue files.
    for (int i = 1; i <= 10; ++i) text += "\n" + std::to_string(i) + ",MON,0," + std::to_string(i) + ",int16";
    Scope_HLT_ScopeConfig t = table(text);
    ASSERT_TRUE(w.Init_From_MyScopeConfig(&inf, &t)) << w.asLastErr;
    ASSERT_EQ(w.TotChNo, 10);
    EXPECT_EQ(w.Get_CH(0), first);
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_TRUE(w.Get_CH(i)->Used);
        EXPECT_EQ(w.Get_CH(i)->nMonCmdRaw, i + 1);
    }
    EXPECT_EQ(w.HLLT_Info.nRateHz, 500);
    // Type code 0x20 runs at 500 Hz, so the 16 ms frame holds 0.5 x 16 = 8 rows.
    EXPECT_EQ(w.HLLT_Info.nRowsPerFrame, 8);
}

TEST_F(Scope_Test, T30TableGivesEachChannelItsRate)
{
    ship_catalogues();
    struct Case {
        const char* what;
        bool fetched_first;
        const char* kind;
    };
    for (const Case c : {Case{"MON rows on a fresh worker", false, "MON"}, Case{"NOR rows on a worker set up first", true, "nor"}}) {
        CSCOPE_WORKER w;
        // A T30 table applies its rows before the scope set-up that fetches the sets. NOR rows
        // therefore need the sets in the worker beforehand, while MON rows work on a new worker.
        if (c.fetched_first) {
            ASSERT_TRUE(w.Fetch_MonItem_List_Pointer());
        }
        DEV_INF inf;
        inf.Set_Dev_ID(3, 0x12, 0);
        const std::string k = c.kind;
        Scope_HLT_ScopeConfig t = table("2,2,0x30,16\n1," + k + ",1,0x7A,int16,2\n2," + k + ",1,0x79,int32,1");
        ASSERT_TRUE(w.Init_From_MyScopeConfig(&inf, &t)) << c.what << ": " << w.asLastErr;
        // Unlike a V2 table, a T30 table leaves the worker with exactly the number of channels in
        // its header.
        ASSERT_EQ(w.TotChNo, 2) << c.what;
        EXPECT_EQ(w.ScpType, 848);
        EXPECT_EQ(w.HLLT_Info.nLast, 2);
        // With a rate per channel, a row is one millisecond of all channels: 2 bytes x 2 kHz plus
        // 4 bytes x 1 kHz makes 8 bytes. Sixteen such rows fill the 128-byte frame.
        EXPECT_EQ(w.HLLT_Info.nRowBytes, 8);
        EXPECT_EQ(w.HLLT_Info.nFrameDataSize, 128);
        EXPECT_EQ(w.HLLT_Info.nRowsPerFrame, 16);
        // The channels run at different rates, so the stream has no common one and reports -1.
        // Each channel's own rate is in its nSampleHZK.
        EXPECT_EQ(w.HLLT_Info.nRateHz, -1);
        EXPECT_EQ(w.HLLT_Info.nBlockCount, 256);
        EXPECT_EQ(w.nLowRatePeriod, -1);
        EXPECT_EQ(w.nLowRateNotifySize, -1);
        EXPECT_EQ(w.nBaseCH, 0);
        EXPECT_TRUE(w.bHas32bitCH);
        EXPECT_EQ(w.asContinueScpName, "Vel Scope Continue");
        EXPECT_NE(w.pMonItems_Type0, nullptr);
        EXPECT_EQ(w.Get_CH(0)->nDataTypeWordSize, 1);
        EXPECT_EQ(w.Get_CH(1)->nDataTypeWordSize, 2);
        EXPECT_EQ(w.Get_CH(0)->nSampleHZK, 2);
        // Each item took the worker's scope type of before the import.
        EXPECT_EQ(w.Get_CH(0)->ScpType, 1);
        for (int32_t i = 0; i < 2; ++i) {
            EXPECT_TRUE(w.Get_CH(i)->Used);
            EXPECT_TRUE(w.Get_CH(i)->Show);
        }
    }
}

TEST_F(Scope_Test, T30NormalRowsFailOnAWorkerThatNeverFetchedItsSets)
{
    CSCOPE_WORKER w;
    DEV_INF inf;
    Scope_HLT_ScopeConfig t = table("2,1,0x30,16\n1,nor,1,0x7A,int16,2");
    EXPECT_FALSE(w.Init_From_MyScopeConfig(&inf, &t));
    // This text stands for a row that was found but could not be applied. A row that is missing
    // from the table gives the one beginning with Get instead.
    EXPECT_EQ(w.asLastErr, "Set CH_Setup_HLT Error!");
}

TEST_F(Scope_Test, V1TablesEndInTheScopeSetUp)
{
    // A type code without the 0x prefix leads to the V1 path, also when its digits are 30. The
    // second header has no frame field, and it still gets as far as the scope set-up before it
    // fails.
    for (const char* text : {"2,1,5,16\n1,MON,0,1,int16", "2,1,10\n1,MON,0,1,int16", "2,1,30,16\n1,MON,0,1,int16"}) {
        CSCOPE_WORKER w;
        DEV_INF inf;
        Scope_HLT_ScopeConfig t = table(text);
        EXPECT_FALSE(w.Init_From_MyScopeConfig(&inf, &t)) << text;
        EXPECT_EQ(w.asLastErr, "Set_Scope_Type Error!") << text;
    }
}

TEST_F(Scope_Test, FileImportFailureNamesTheStepAndKeepsBothRecords)
{
    const auto path = platform::AppPaths::program_dir() / "MyScopeConfig.csv";
    // Code 0x28 has no sample rate, so the file is read without trouble and the failure comes from
    // the import behind it.
    scope_test::write_bytes(path, "16,1,0x28,16\r\n1,MON,1,0x7A,int16\r\n");
    CSCOPE_WORKER w;
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 0);
    Log_Capture log;
    EXPECT_FALSE(w.Load_From_MyScopeConfig(&inf, path.string()));
    // The loader replaces the inner text with its own, so asLastErr names just the outer step. The
    // cause can be found in the log alone, which is why both records are checked.
    EXPECT_EQ(w.asLastErr, "Init_From_MyScopeConfig() failed!");
    EXPECT_TRUE(log.has("Get scope rate HZ failed! CSCOPE_WORKER::Init_From_MyScopeConfig_V2"));
    EXPECT_TRUE(log.has("Init_From_MyScopeConfig() failed! CSCOPE_WORKER::Load_From_MyScopeConfig"));
    // The rows stay as read, the empty remainder after the last line end included.
    EXPECT_EQ(w.HLT_Config.vRows.size(), 3u);
    // The file lies in the program's own folder, which other tests use as well, so it must not be
    // left there.
    std::filesystem::remove(path);
}
