// The sectioned file container: the file code block, lookups by SID, position checks,
// padding and alignment, over files and over bytes in memory; every failure lands in
// strLastErr and in the message pane.
#include "param/CKvr_FILE_Block_Base.h"
#include "param_test_util.h"

#include <gtest/gtest.h>

using param_test::pane_texts;

namespace {

std::string le16(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
std::string le32(uint32_t v) { return le16(uint16_t(v)) + le16(uint16_t(v >> 16)); }

std::string code_block(std::initializer_list<uint16_t> words)
{
    std::string s;
    for (auto w : words) s += le16(w);
    return s;
}

PARAM_FILE_BLOCK_INFO entry(int16_t sid, uint32_t addr, int32_t size)
{
    PARAM_FILE_BLOCK_INFO e;
    e.SID = sid;
    e.SADDR = addr;
    e.SSIZE = size;
    return e;
}

} // namespace

TEST(ParamContainer, AlignmentRoundsUpToSixteenWithItsPadding)
{
    struct Row {
        int size, aligned, padding;
    };
    for (const Row& r : {Row{0, 0, 0}, Row{1, 16, 15}, Row{16, 16, 0}, Row{17, 32, 15}, Row{-5, 0, 0}}) {
        int aligned = -1, padding = -1;
        EXPECT_TRUE(Calc_Alignment_16Bytes_Size(r.size, aligned, padding));
        EXPECT_EQ(aligned, r.aligned) << r.size;
        EXPECT_EQ(padding, r.padding) << r.size;
    }
}

TEST(ParamContainer, FileCodeIsReadWholeOrFailsWithItsText)
{
    testsupport::Temp_Dir dir;
    const std::string full = code_block({0x6730, 0x2002, 1, 2, 3, 0xFFFF, 6, 7}) + "tail";
    struct Row {
        const char* name;
        std::string bytes; // written to a file unless the name says "missing"
        bool ok;
        const char* text;
    };
    const Row rows[] = {
        {"missing", "", false, "Open files Failed !"},
        {"empty", "", false, "Read FILE CODE Failed !"},
        {"fifteen", full.substr(0, 15), false, "Read FILE CODE Failed !"},
        {"sixteen", full.substr(0, 16), true, ""},
        {"longer", full, true, ""},
    };
    for (const Row& r : rows) {
        for (bool memory : {false, true}) {
            if (memory && std::string(r.name) == "missing") continue;
            testsupport::Recording_Ui ui;
            CKvr_FILE_Block_Base f;
            bool ok;
            if (memory) {
                ok = f.Read_File_Code_Memory(r.bytes);
            } else {
                const auto p = dir / (std::string(r.name) + ".par");
                if (std::string(r.name) != "missing") testsupport::write_bytes(p, r.bytes);
                ok = f.Read_File_Code(p.string());
            }
            SCOPED_TRACE(std::string(r.name) + (memory ? " (memory)" : " (file)"));
            EXPECT_EQ(ok, r.ok);
            EXPECT_EQ(f.strLastErr, r.text);
            if (r.ok) {
                EXPECT_EQ(f.Stream(), nullptr) << "the file is closed again";
                EXPECT_EQ(uint16_t(f.sFileCode[0]), 0x6730);
                EXPECT_EQ(uint16_t(f.sFileCode[1]), 0x2002);
                EXPECT_EQ(f.sFileCode[5], -1);
                EXPECT_EQ(f.sFileCode[7], 7);
                EXPECT_TRUE(pane_texts(ui).empty());
            } else {
                EXPECT_EQ(pane_texts(ui), std::vector<std::string>{r.text});
            }
        }
    }
}

TEST(ParamContainer, LookupsFindTheFirstEntryWithTheSignWidenedSid)
{
    testsupport::Recording_Ui ui;
    CKvr_FILE_Block_Base f;
    f.vBlockInfo = {entry(-1, 0, 224), entry(0, 224, 48), entry(21, 272, 48), entry(21, 320, 16)};
    ASSERT_TRUE(f.Open_Memory(std::string(400, '\0')));

    struct Row {
        int sid;
        bool found;
        uint32_t addr;
    };
    for (const Row& r : {Row{-1, true, 0}, Row{0, true, 224}, Row{21, true, 272}, Row{65535, false, 0},
                         Row{5, false, 0}}) {
        SCOPED_TRACE(r.sid);
        const PARAM_FILE_BLOCK_INFO* e = f.Find_Block_Info(r.sid);
        EXPECT_EQ(e != nullptr, r.found);
        EXPECT_EQ(f.Is_Section_Exist(r.sid), r.found);
        int64_t addr = 7;
        EXPECT_EQ(f.Get_Section_Addr(r.sid, addr), r.found);
        EXPECT_EQ(addr, r.found ? int64_t(r.addr) : -1);
        if (r.found) {
            EXPECT_EQ(e->SADDR, r.addr);
            ASSERT_TRUE(f.Seek_To_Section(r.sid));
            EXPECT_EQ(f.Stream()->Tell(), int64_t(r.addr));
            EXPECT_TRUE(f.Chk_Section_Start(r.sid));
        } else {
            EXPECT_EQ(f.strLastErr, "Not found the unit !");
        }
    }
    EXPECT_EQ(f.Find_Block_Info(21)->SSIZE, 48) << "the later SID 21 is never found";

    // An absent SID neither moves nor reports.
    ASSERT_TRUE(f.Seek_To_Section(0));
    f.strLastErr = "before";
    const auto lines = pane_texts(ui).size();
    EXPECT_FALSE(f.Seek_To_Section(99));
    EXPECT_EQ(f.Stream()->Tell(), 224);
    EXPECT_EQ(f.strLastErr, "before");
    EXPECT_EQ(pane_texts(ui).size(), lines);
}

TEST(ParamContainer, PositionChecksReportPositionAndTableValues)
{
    testsupport::Recording_Ui ui;
    CKvr_FILE_Block_Base f;
    auto bytes = std::make_shared<std::string>();
    ASSERT_TRUE(f.Open_Stream(std::make_unique<Kvr_Memory_Stream>(bytes, true)));
    f.vBlockInfo = {entry(-1, 0, 128), entry(0, 128, 64), entry(1, 192, 48)};
    ASSERT_TRUE(f.Write_Blank_Bytes(128));
    EXPECT_TRUE(f.Chk_File_Pos(128));
    EXPECT_TRUE(f.Chk_Section_Start(0));
    EXPECT_TRUE(f.Chk_Section_Offset(-1, 128));
    ASSERT_TRUE(f.Write_Blank(1));

    struct Row {
        std::function<bool()> check;
        const char* text;
    };
    const Row rows[] = {
        {[&] { return f.Chk_File_Pos(128); }, "Now Pos=129, nCrrectPos=128, ==> match=0"},
        {[&] { return f.Chk_Section_Start(0); }, "SID=0, ftell=129, SADDR=128, SSIZE=64, ==> match=0"},
        {[&] { return f.Chk_Section_Offset(1, -64); },
         "ftell=129, addrOffset=-64, SID=1, SADDR=192, SSIZE=48, ==> match=0"},
        {[&] { return f.Chk_Section_Start(33); }, "Find Block Info failed!"},
        {[&] { return f.Chk_Section_Offset(33, 0); }, "Find Block Info failed!"},
    };
    for (const Row& r : rows) {
        EXPECT_FALSE(r.check());
        EXPECT_EQ(f.strLastErr, r.text);
        EXPECT_EQ(pane_texts(ui).back(), r.text);
    }
    EXPECT_EQ(*bytes, std::string(129, '\0'));
}

TEST(ParamContainer, BlankWritersAndCloseFollowTheirCountRules)
{
    testsupport::Temp_Dir dir;
    testsupport::Recording_Ui ui;
    CKvr_FILE_Block_Base f;
    EXPECT_TRUE(f.Close_File()) << "nothing open";
    const auto p = dir / "blank.par";
    ASSERT_TRUE(f.Open_File(p.string(), "wb"));
    EXPECT_TRUE(f.Write_Blank(0));
    EXPECT_TRUE(f.Write_Blank(-5));
    EXPECT_TRUE(f.Write_Blank_Bytes(0));
    EXPECT_TRUE(pane_texts(ui).empty());
    EXPECT_FALSE(f.Write_Blank_Bytes(-1));
    EXPECT_EQ(f.strLastErr, "ByteSize <0 !");
    EXPECT_EQ(pane_texts(ui), std::vector<std::string>{"ByteSize <0 !"});
    EXPECT_TRUE(f.Write_Blank(3));
    EXPECT_TRUE(f.Write_Blank_Bytes(5));
    EXPECT_TRUE(f.Close_File());
    EXPECT_TRUE(f.Close_File());
    EXPECT_EQ(testsupport::read_bytes(p), std::string(8, '\0'));

    // A read-only stream takes no blank bytes.
    ASSERT_TRUE(f.Open_Memory("abc"));
    EXPECT_FALSE(f.Write_Blank(1));
    EXPECT_EQ(f.strLastErr, "Write blank to FILE error!!");
    EXPECT_FALSE(f.Write_Blank_Bytes(2));
    EXPECT_EQ(f.strLastErr, "Write blank to FILE error!!");

    // A file that cannot be opened is false without a text.
    f.strLastErr.clear();
    EXPECT_FALSE(f.Open_File((dir / "no" / "such.par").string(), "rb"));
    EXPECT_FALSE(f.Open_File(dir.path().string(), "rb")) << "a folder is no file";
    EXPECT_EQ(f.strLastErr, "");
}

TEST(ParamContainer, StoredTableAndSectionHeadsKeepTheirFieldOrder)
{
    std::vector<PARAM_FILE_BLOCK_INFO> table;
    for (int i = 0; i < 12; ++i) table.push_back(entry(int16_t(i == 0 ? -1 : i), 0x11223344u + i, 0x55667788 + i));
    const std::string head = Section_Table_Head_Bytes(table.size());
    EXPECT_EQ(head, le16(0) + le32(208) + le16(12) + std::string(8, '\0'));

    EXPECT_EQ(Section_Table_Entry_Bytes(table[0]), le16(0xFFFF) + le32(0x11223344) + le32(0x55667788) + std::string(6, '\0'))
        << "SADDR before SSIZE on disk";
    EXPECT_EQ(Section_Head_Bytes(entry(1028, 999, 1234)), le16(1028) + le32(1234) + std::string(10, '\0'));
}
