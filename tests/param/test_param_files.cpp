// Parameter sets to and from files through the parameter function object: the reader
// chosen by the file's code block, the writer chosen by the extension (letter case,
// blanks, no extension, the refused office formats, the text listing), round trips through
// the writers, a load that replaces the model items and PR program of a filled set, a
// failed load that leaves the data set as it was, and the version fix-up of the Kip
// family's files.
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "fv2_test_sets.h"
#include "param/CParaM_File_FV1.h"
#include "param/CParaM_File_FV2.h"
#include "param/CParaM_Function.h"
#include "param_files_util.h"
#include "param_fv1_util.h"
#include "param_test_util.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

using namespace param_test;
using testsupport::read_bytes;
using testsupport::write_bytes;
namespace fs = std::filesystem;

namespace {

class ParamFiles : public ::testing::Test {
protected:
    void SetUp() override { temp_root(); }
    std::string at(const std::string& name) const { return (dir.path() / name).string(); }
    // The file the writer itself makes of the set.
    std::string written_by(CParaM_File_FV2::Save_Variant v, CParaM_Worker& ds, const std::string& name)
    {
        CParaM_File_FV2 w;
        const std::string p = at(name);
        bool ok = v == CParaM_File_FV2::Save_Variant::Full    ? w.Save_Para_File(ds, p)
                  : v == CParaM_File_FV2::Save_Variant::Basic ? w.Save_Para_File_Basic(ds, p)
                                                              : w.Save_Para_File_Core(ds, p);
        EXPECT_TRUE(ok) << w.strLastErr;
        return read_bytes(p);
    }

    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;
    CParaM_Function fn;
};

TEST_F(ParamFiles, SaveChoosesTheWriterByTheExtension)
{
    using V = CParaM_File_FV2::Save_Variant;
    CParaM_Worker single, kip;
    fv2_test::make_full_set(single);
    files_test::make_kip_axes_set(kip);
    const std::string full = written_by(V::Full, single, "ref_full");
    const std::string core = written_by(V::Core, single, "ref_core");
    const std::string basic = written_by(V::Basic, kip, "ref_basic");
    const std::string kip_core = written_by(V::Core, kip, "ref_kip_core");
    struct Case {
        const char* name;
        CParaM_Worker* ds;
        const std::string* expected;
    } cases[] = {
        {"a.par", &single, &full},         {"b.PAR", &single, &full},      {"c.Par", &kip, &basic},
        {"d.csv", &single, &core},         {"noext", &single, &core},      {"dir.x/noext", &single, &core},
        {"e.par ", &single, &core},        {"f.parscp", &kip, &kip_core},  {"g. par", &kip, &kip_core},
    };
    fs::create_directories(dir.path() / "dir.x");
    for (const auto& c : cases) {
        ASSERT_TRUE(fn.Save_Para_Files(nullptr, c.ds, at(c.name))) << c.name << ": " << fn.Get_Last_Error();
        EXPECT_TRUE(files_test::without_time(read_bytes(at(c.name))) == files_test::without_time(*c.expected)) << c.name;
    }
}

TEST_F(ParamFiles, OfficeFormatsAreRefusedAndTheTextListingIsWritten)
{
    CParaM_Worker ds;
    fv2_test::make_bare_set(ds);
    for (const char* name : {"a.doc", "b.XLS", "c.Doc"}) {
        Log_Capture log;
        EXPECT_FALSE(fn.Save_Para_Files(nullptr, &ds, at(name))) << name;
        EXPECT_EQ(fn.Get_Last_Error(), "Not yet support!") << name;
        EXPECT_FALSE(fs::exists(at(name))) << name;
        EXPECT_EQ(log.errors(), (std::vector<std::string>{"(400): Not yet support! CParaM_Function::Save_Para_Files::"}))
            << name;
    }

    DEVICE_MODULE dev;
    dev.DevInf = ds.DevInf;
    dev.Set_ParaM_Worker(&ds);
    ASSERT_TRUE(fn.Save_Para_Files(&dev, &ds, at("list.TXT"))) << fn.Get_Last_Error();
    CParaM_File_FV2 listing;
    ASSERT_TRUE(listing.Save_Par_Text_File(&dev, &ds, at("ref.txt"))) << listing.strLastErr;
    EXPECT_EQ(files_test::without_listing_time(read_bytes(at("list.TXT"))),
              files_test::without_listing_time(read_bytes(at("ref.txt"))));
    // Without a device the listing fails with its own text.
    EXPECT_FALSE(fn.Save_Para_Files(nullptr, &ds, at("none.txt")));
    EXPECT_EQ(fn.Get_Last_Error(), "Save Parameter as Text File Failed!\n\nThe device is null!");
    dev.Set_ParaM_Worker(nullptr);
}

// Every writer of a parameter file refuses a target that is no regular file (here a FIFO)
// before it writes anything, and leaves it as it was with nothing else beside it.
TEST_F(ParamFiles, EveryWriterRefusesATargetThatIsNoRegularFile)
{
    CParaM_Worker single, kip, v1;
    fv2_test::make_full_set(single);
    files_test::make_kip_axes_set(kip);
    fv1_test::fill(v1);
    DEVICE_MODULE dev;
    dev.DevInf = single.DevInf;
    dev.Set_ParaM_Worker(&single);
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> save;
    };
    const Case cases[] = {
        {"full.par", [&](const std::string& p) { return CParaM_File_FV2().Save_Para_File(single, p); }},
        {"basic.par", [&](const std::string& p) { return CParaM_File_FV2().Save_Para_File_Basic(kip, p); }},
        {"core.csv", [&](const std::string& p) { return CParaM_File_FV2().Save_Para_File_Core(single, p); }},
        {"v1.par", [&](const std::string& p) { return CParaM_File_FV1().Save_Para_File(v1, p); }},
        {"list.txt", [&](const std::string& p) { return CParaM_File_FV2().Save_Par_Text_File(&dev, &single, p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = at(c.name);
        ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0);
        EXPECT_FALSE(c.save(p));
        EXPECT_EQ(fs::symlink_status(p).type(), fs::file_type::fifo);
        fs::remove(p);
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
    dev.Set_ParaM_Worker(nullptr);
}

// Each writer's file comes back as the set it was made of, through the reader its code
// block names (0x2002 full and multi-axis, 0x2001 compact, version 1), whatever the
// letter case of the extension; the load source is 2 and the units are sorted by station.
TEST_F(ParamFiles, RoundTripsThroughEveryWriter)
{
    struct Case {
        const char* what;
        bool kip;
        int writer;   // 0 full, 1 basic, 2 core, 3 version 1
        const char* name;
    } cases[] = {
        {"full", false, 0, "full.par"},       {"basic", true, 1, "basic.PAR"},
        {"core", false, 2, "core.Csv"},        {"version 1", false, 3, "v1.par"},
        {"core without extension", true, 2, "noext"},
    };
    for (const auto& c : cases) {
        CParaM_Worker src;
        if (c.kip)
            files_test::make_kip_axes_set(src);
        else if (c.writer == 0)
            fv2_test::make_full_set(src);
        else
            fv2_test::make_bare_set(src);
        const std::string p = at(c.name);
        if (c.writer == 3) {
            CParaM_File_FV1 w;
            ASSERT_TRUE(w.Save_Para_File(src, p)) << w.strLastErr;
        } else {
            CParaM_File_FV2 w;
            ASSERT_TRUE(c.writer == 0 ? w.Save_Para_File(src, p)
                        : c.writer == 1 ? w.Save_Para_File_Basic(src, p)
                                        : w.Save_Para_File_Core(src, p))
                << w.strLastErr;
        }
        // What the writer's own reader makes of the file, as the reference.
        CParaM_Worker ref;
        {
            const std::string bytes = read_bytes(p);
            const uint16_t ver = fv2_test::u16(bytes, 2);
            if (c.writer == 3) {
                EXPECT_LT(ver, 0x2000) << c.what;
                CParaM_File_FV1 r;
                ASSERT_TRUE(r.Load_Para_File(ref, p)) << r.strLastErr;
            } else {
                CParaM_File_FV2 r;
                EXPECT_EQ(ver, c.writer == 2 ? 0x2001 : 0x2002) << c.what;
                ASSERT_TRUE(ver == 0x2001 ? r.Load_Para_File_2001(ref, p) : r.Load_Para_File_2002(ref, p)) << r.strLastErr;
            }
            ref.Sort_AxisUnit();
            ref.nParaLoadSrc = 2;
            // A compact Kip file loads as version 1.0 and takes CP0.000 and CP0.005.
            if (c.kip && c.writer == 2) {
                EXPECT_EQ(ref.DevInf.nVer * 100000 + ref.DevInf.nSubVer, 100000) << c.what;
                ref.DevInf.nVer = 200000;
                ref.DevInf.nSubVer = 200005;
            }
        }
        CParaM_Worker got;
        ASSERT_TRUE(fn.API_Load_Para_From_File(&got, p)) << c.what << ": " << fn.Get_Last_Error();
        EXPECT_EQ(got.nParaLoadSrc, 2) << c.what;
        EXPECT_TRUE(got.Check_Is_Content_Same(ref)) << c.what << ": " << ErrMsg::Last_Msg_Text.get_own();
        for (size_t i = 1; i < got.ModuleList.size(); ++i)
            EXPECT_LE(got.ModuleList[i - 1]->nStationID, got.ModuleList[i]->nStationID) << c.what;
    }
}

// A load that fails leaves the data set exactly as it was, its load source included; the
// PR image and the tables it did not have are not left behind by the failed reader.
TEST_F(ParamFiles, FailedLoadLeavesTheDataSetAsItWas)
{
    CParaM_Worker full;
    fv2_test::make_full_set(full);
    CParaM_File_FV2 w;
    ASSERT_TRUE(w.Save_Para_File(full, at("full.par"))) << w.strLastErr;
    const std::string bytes = read_bytes(at("full.par"));
    const auto pr = fv2_test::find(fv2_test::table_at(bytes, 224), 1028);
    ASSERT_TRUE(pr.has_value());
    ASSERT_TRUE(fv2_test::find(fv2_test::table_at(bytes, 224), 1027).has_value());
    write_bytes(at("cut.par"), bytes.substr(0, pr->saddr + 24));
    write_bytes(at("other.par"), std::string("\x31\x67\x01\x20", 4) + std::string(40, '\0'));
    write_bytes(at("short.par"), std::string("\x30\x67", 2));
    write_bytes(at("v2junk.par"), std::string("\x30\x67\x02\x20", 4) + std::string(12, '\0') + std::string(300, '\x7F'));

    struct Case {
        const char* what;
        const char* file;
        bool start_empty;   // a set without PR image and tables
        const char* text;   // the start of the failure text
    } cases[] = {
        {"cut inside the PR section, empty set", "cut.par", true, "Open file failed A1!:"},
        {"cut inside the PR section, filled set", "cut.par", false, "Open file failed A1!:"},
        {"another file code", "other.par", false, "Unsupported file format!"},
        {"too short for a code block", "short.par", true, "Read FILE CODE Failed !"},
        {"version 2 head of junk", "v2junk.par", false, "Open file failed A1!:"},
        {"missing file", "missing.par", false, "Open files Failed !"},
    };
    for (const auto& c : cases) {
        CParaM_Worker ds;
        if (c.start_empty) {
            fv2_test::make_bare_set(ds);
            ds.nParaLoadSrc = 3;
        } else {
            ASSERT_TRUE(fn.API_Load_Para_From_File(&ds, at("full.par"))) << fn.Get_Last_Error();
            ds.ModuleList[0]->Get_Para_By_GPID(0, 1)->Set_Value_Raw(4242, 0);
        }
        CParaM_Worker before;
        ASSERT_TRUE(before.Copy_Whole(ds));
        const bool had_pr = ds.mptr_PrStatements != nullptr;
        const bool had_cog = ds.m_CoggingTable != nullptr;
        const bool had_dead = ds.m_DeadTimeTable != nullptr;

        EXPECT_FALSE(fn.API_Load_Para_From_File(&ds, at(c.file))) << c.what;
        EXPECT_EQ(fn.Get_Last_Error().rfind(c.text, 0), 0u) << c.what << ": " << fn.Get_Last_Error();
        EXPECT_EQ(ds.nParaLoadSrc, before.nParaLoadSrc) << c.what;
        EXPECT_EQ(ds.mptr_PrStatements != nullptr, had_pr) << c.what;
        EXPECT_EQ(ds.m_CoggingTable != nullptr, had_cog) << c.what;
        EXPECT_EQ(ds.m_DeadTimeTable != nullptr, had_dead) << c.what;
        if (!had_pr) before.Free_Pr_Statements();
        EXPECT_TRUE(ds.Check_Is_Content_Same(before)) << c.what << ": " << ErrMsg::Last_Msg_Text.get_own();
    }
}

// The parts of a set that the readers add to rather than replace: the model items, and the
// PR program's statement memos, user-array comments and image.
struct Appended_Parts {
    std::vector<std::string> items;   // "title=content"
    std::vector<std::string> memos;
    std::vector<std::string> comments;
    std::vector<uint16_t> image;
};

Appended_Parts appended_parts(const CParaM_Worker& ds)
{
    Appended_Parts p;
    for (const auto& i : ds.ModelInfo.ModelItemList) p.items.push_back(i.Title + "=" + i.Content);
    if (const KvrStatements* pr = ds.mptr_PrStatements.get()) {
        if (pr->statementsList)
            for (const auto& st : *pr->statementsList) p.memos.push_back(st->strDescription);
        if (pr->UserData) p.comments = pr->UserData->comments;
        if (pr->StatementBinary) p.image = *pr->StatementBinary;
    }
    return p;
}

// A load into a set that holds more (model items, a longer PR program with comments and
// memos, compensation tables) leaves what a load into a new set leaves: nothing of the
// previous model items or program survives, whether the file has fewer, or none of the
// model section and the PR program's section. The tables of a file that does not restore
// them stay as they were.
TEST_F(ParamFiles, LoadReplacesModelItemsAndProgramOfAFilledSet)
{
    using V = CParaM_File_FV2::Save_Variant;
    // The file's set: two model items and a program of 5 words and 1 statement whose only
    // user-array comment is on element 0.
    auto make_source = [](CParaM_Worker& src, bool single_unit) {
        if (single_unit) fv2_test::make_bare_set(src);
        else fv2_test::make_full_set(src);
        src.ModelInfo.ModelItemList = {{"ServoModel", "VZ-1"}, {"MotorModel", "M-2"}};
        src.Free_Pr_Statements();
        fv2_test::add_pr_statements(src, 5, 1);
        src.mptr_PrStatements->UserData->Set_Comment(5, "");
        src.mptr_PrStatements->UserData->Set_Comment(src.mptr_PrStatements->UserData->arrayLength - 1, "");
    };
    struct Case {
        const char* what;
        int writer;   // 0 full, 1 basic, 2 core, 3 version 1, 4 version 1 without 17 and 8
        bool carries_items;
    } cases[] = {
        {"0x2002 full, fewer items and a shorter program", 0, true},
        {"0x2002 basic, fewer items and no program section", 1, true},
        {"0x2001 compact, neither model nor program section", 2, false},
        {"version 1, fewer items and a shorter program", 3, true},
        {"version 1, neither model nor program section", 4, false},
    };
    for (const auto& c : cases) {
        CParaM_Worker src;
        make_source(src, c.writer >= 3);
        const std::string name = "small" + std::to_string(c.writer) + ".par", p = at(name);
        if (c.writer >= 3) {
            CParaM_File_FV1 w;
            ASSERT_TRUE(w.Save_Para_File(src, p)) << w.strLastErr;
            if (c.writer == 4) {
                // The table entries of sections 17 and 8 renamed: the loader finds neither.
                std::string b = read_bytes(p);
                const size_t n = fv2_test::u16(b, 128 + 6);
                for (size_t i = 0; i < n; ++i) {
                    const size_t e = 144 + 16 * i;
                    const int sid = int16_t(fv2_test::u16(b, e));
                    if (sid == 17 || sid == 8) b[e] = char(sid + 100);
                }
                write_bytes(p, b);
            }
        } else {
            written_by(c.writer == 0 ? V::Full : c.writer == 1 ? V::Basic : V::Core, src, name);
        }

        // What the file gives a new set.
        CParaM_Worker fresh;
        ASSERT_TRUE(fn.API_Load_Para_From_File(&fresh, p)) << c.what << ": " << fn.Get_Last_Error();
        const Appended_Parts want = appended_parts(fresh);
        EXPECT_EQ(want.items.size(), c.carries_items ? 2u : 0u) << c.what;

        // A filled set: four model items, a program of 40 words and 6 statements with
        // comments on elements 0, 5 and the last, and both tables.
        CParaM_Worker ds;
        fv2_test::make_full_set(ds);
        ds.Free_Pr_Statements();
        fv2_test::add_pr_statements(ds, 40, 6);
        const Appended_Parts old = appended_parts(ds);
        ASSERT_EQ(old.items.size(), 4u);
        ASSERT_EQ(old.memos.size(), 6u);
        CParaM_Worker tables;
        ASSERT_TRUE(tables.Copy_Whole(ds));

        ASSERT_TRUE(fn.API_Load_Para_From_File(&ds, p)) << c.what << ": " << fn.Get_Last_Error();
        const Appended_Parts got = appended_parts(ds);
        EXPECT_EQ(got.items, want.items) << c.what;
        EXPECT_EQ(got.memos, want.memos) << c.what;
        EXPECT_EQ(got.comments, want.comments) << c.what;
        EXPECT_EQ(got.image, want.image) << c.what;
        if (c.writer != 0) {
            ASSERT_TRUE(ds.m_DeadTimeTable && ds.m_CoggingTable) << c.what;
            EXPECT_TRUE(ds.m_DeadTimeTable->Is_Same(*tables.m_DeadTimeTable)) << c.what;
            EXPECT_TRUE(ds.m_CoggingTable->Is_Same(*tables.m_CoggingTable)) << c.what;
        }
    }
}

// A Kip-family file made with version 1.0 takes the drive's version from the control
// module's CP0.000 and CP0.005; any other version stays, and a file without either keeps
// the identity's version without a record or a last-error text.
TEST_F(ParamFiles, KipVersionFixUp)
{
    struct Case {
        const char* what;
        int32_t ver, sub;
        bool control_unit;
        int cp_capacity;   // items of the control module's group 0
        int32_t want_ver, want_sub;
    } cases[] = {
        {"version 1.0 with CP0.000 and CP0.005", 1, 0, true, 6, 200000, 200005},
        {"another version", 2011, 3, true, 6, 2011, 3},
        {"version 1.1", 1, 1, true, 6, 1, 1},
        {"no control module", 1, 0, false, 0, 1, 0},
        {"no CP0.005", 1, 0, true, 3, 1, 0},
    };
    for (const auto& c : cases) {
        CParaM_Worker src;
        files_test::make_kip_axes_set(src);
        src.DevInf.nVer = c.ver;
        src.DevInf.nSubVer = c.sub;
        // The control module's unit comes first.
        if (!c.control_unit) {
            delete src.ModuleList[0];
            src.ModuleList.erase(src.ModuleList.begin());
        } else if (c.cp_capacity != 6) {
            ASSERT_TRUE(src.ModuleList[0]->Setup_Group_Capacity(0, c.cp_capacity));
        }
        CParaM_File_FV2 w;
        ASSERT_TRUE(w.Save_Para_File_Basic(src, at("kip.par"))) << w.strLastErr;
        ErrMsg::Last_Msg_Text = "untouched";
        CParaM_Worker ds;
        Log_Capture log;
        ASSERT_TRUE(fn.API_Load_Para_From_File(&ds, at("kip.par"))) << c.what << ": " << fn.Get_Last_Error();
        EXPECT_EQ(ds.DevInf.nVer, c.want_ver) << c.what;
        EXPECT_EQ(ds.DevInf.nSubVer, c.want_sub) << c.what;
        // The lookups of CP0.000 and CP0.005 leave no record and no last-error text.
        auto lookup_trace = [](const std::string& t) {
            for (const char* k : {"Get_Para_By", "GIndex", "Capacity", "axis doesn't exist", "gid", "Para index"})
                if (t.find(k) != std::string::npos) return true;
            return false;
        };
        for (const auto& e : log.errors()) EXPECT_FALSE(lookup_trace(e)) << c.what << ": " << e;
        EXPECT_FALSE(lookup_trace(ErrMsg::Last_Msg_Text.get_own())) << c.what;
    }
}

} // namespace
