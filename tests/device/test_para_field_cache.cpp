// The field language file cache: one in-memory file per family and language, the
// language-0 file standing in for a missing language, the list kept in loading order and
// freed whole; and many threads asking at once (the data layer's description lookup runs
// on worker threads too), which must all get the one file of their family and language.
#include "device/DEVICE_MODULE.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "tests/device/device_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <latch>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path lang_dir(const std::string& family)
{
    return device_test::temp_root() / "prog" / "Language" / "PFDD_LANG" / family;
}

void write_lang(const std::string& family, int lang, const std::string& text)
{
    fs::create_directories(lang_dir(family));
    std::ofstream(lang_dir(family) / ("ParaField_" + std::to_string(lang) + ".ini")) << text;
}

std::vector<std::string> keys()
{
    std::lock_guard lock(CPARA_FIELD_MANAGER::csLang_Files);
    std::vector<std::string> out;
    for (const auto& e : CPARA_FIELD_MANAGER::Lang_File_List) out.push_back(e.key);
    return out;
}

class FieldCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPARA_FIELD_MANAGER::Free_All();
        for (const char* f : {"CA", "CB", "CC", "CEMPTY"}) fs::remove_all(lang_dir(f));
        write_lang("CA", 0, "[P1]\nk=a0\n");
        write_lang("CA", 2, "[P1]\nk=a2\n");
        write_lang("CB", 0, "[P1]\nk=b0\n");
        fs::create_directories(lang_dir("CEMPTY"));
    }
    void TearDown() override { CPARA_FIELD_MANAGER::Free_All(); }
};

TEST_F(FieldCache, OneFilePerFamilyAndLanguageWithTheLanguageZeroFallback)
{
    using M = CPARA_FIELD_MANAGER;
    platform::IniFile* a2 = M::Get_Lang_File("CA", 2);
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->ReadString("P1", "k", ""), "a2");
    EXPECT_EQ(M::Get_Lang_File("CA", 2), a2);   // two devices of one family and language
    EXPECT_EQ(keys(), std::vector<std::string>{"CA\\ParaField_2.ini"});

    // Language 3 of CB has no file: the language-0 file, kept under the key of 3, found
    // again without the disk.
    platform::IniFile* b3 = M::Get_Lang_File("CB", 3);
    ASSERT_NE(b3, nullptr);
    EXPECT_EQ(b3->ReadString("P1", "k", ""), "b0");
    fs::remove(lang_dir("CB") / "ParaField_0.ini");
    EXPECT_EQ(M::Get_Lang_File("CB", 3), b3);
    EXPECT_EQ(keys(), (std::vector<std::string>{"CA\\ParaField_2.ini", "CB\\ParaField_3.ini"}));

    // Language 0 of CA first, then language 4: the language-0 entry answers, nothing added.
    platform::IniFile* a0 = M::Get_Lang_File("CA", 0);
    ASSERT_NE(a0, nullptr);
    EXPECT_EQ(M::Get_Lang_File("CA", 4), a0);
    EXPECT_EQ(keys().size(), 3u);

    // No files at all: none, every time, and nothing added.
    EXPECT_EQ(M::Get_Lang_File("CEMPTY", 0), nullptr);
    EXPECT_EQ(M::Get_Lang_File("CEMPTY", 1), nullptr);
    EXPECT_EQ(M::Get_Lang_File("NO_FOLDER", 0), nullptr);
    EXPECT_EQ(keys().size(), 3u);

    // Freed whole; the next request loads again.
    M::Free_All();
    EXPECT_TRUE(keys().empty());
    M::Free_All();   // an empty list: nothing to do
    platform::IniFile* again = M::Get_Lang_File("CA", 2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ReadString("P1", "k", ""), "a2");
    EXPECT_EQ(keys(), std::vector<std::string>{"CA\\ParaField_2.ini"});
}

TEST_F(FieldCache, ManyThreadsAskingAtOnceShareOneFileEach)
{
    write_lang("CC", 1, "[P1]\nk=c1\n");
    write_lang("CC", 0, "[ParaDesc]\nP1.000=Control mode\n");
    struct Ask {
        const char* family;
        int lang;
        const char* text;   // what k reads there
    };
    // No language-0 file is asked for itself, so which key a fallback lands under does not
    // depend on the order of the first requests.
    const std::vector<Ask> asks = {{"CA", 2, "a2"}, {"CA", 5, "a0"}, {"CB", 8, "b0"},
                                   {"CB", 7, "b0"}, {"CC", 1, "c1"}, {"CEMPTY", 0, nullptr}};
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    std::latch start(kThreads);
    std::vector<std::map<std::string, platform::IniFile*>> seen(kThreads);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int r = 0; r < kRounds; ++r) {
                const Ask& a = asks[size_t(r + t) % asks.size()];
                platform::IniFile* f = CPARA_FIELD_MANAGER::Get_Lang_File(a.family, a.lang);
                const std::string key = std::string(a.family) + ":" + std::to_string(a.lang);
                auto [it, fresh] = seen[size_t(t)].emplace(key, f);
                if (!fresh && it->second != f) ++wrong;
                if ((f == nullptr) != (a.text == nullptr) || (f && f->ReadString("P1", "k", "") != a.text)) ++wrong;
                if (t == 0 && r % 50 == 0) CPARA_FIELD_MANAGER::Debug_Print();
            }
        });
    // The data layer's description lookup on a worker thread at the same time.
    std::thread desc([&] {
        for (int r = 0; r < kRounds; ++r) {
            platform::IniFile* f = CPARA_FIELD_MANAGER::Get_Lang_File("CC", 3);
            if (!f || f->ReadString("ParaDesc", "P1.000", "") != "Control mode") ++wrong;
        }
    });
    for (auto& th : threads) th.join();
    desc.join();
    EXPECT_EQ(wrong.load(), 0);
    // Every thread got the same file for a family and language.
    for (int t = 1; t < kThreads; ++t)
        for (const auto& [key, f] : seen[size_t(t)])
            if (seen[0].count(key)) {
                EXPECT_EQ(f, seen[0].at(key)) << key;
            }
    // One entry per family and language, none twice: CA 2, CA 5, CB 7, CB 8 and CC 3 (the
    // language-0 files under the keys asked for) and CC 1.
    auto k = keys();
    std::sort(k.begin(), k.end());
    EXPECT_EQ(k, (std::vector<std::string>{"CA\\ParaField_2.ini", "CA\\ParaField_5.ini", "CB\\ParaField_7.ini",
                                           "CB\\ParaField_8.ini", "CC\\ParaField_1.ini", "CC\\ParaField_3.ini"}));
}

TEST_F(FieldCache, FreeingWhileOthersAskLeavesAConsistentList)
{
    // Askers that do not read what they get (the files go with Free_All) beside a thread
    // that frees the cache over and over.
    constexpr int kThreads = 4;
    std::latch start(kThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int r = 0; r < 300; ++r) CPARA_FIELD_MANAGER::Get_Lang_File(t % 2 ? "CA" : "CB", r % 3);
        });
    threads.emplace_back([&] {
        start.arrive_and_wait();
        for (int r = 0; r < 100; ++r) CPARA_FIELD_MANAGER::Free_All();
    });
    for (auto& th : threads) th.join();
    const auto k = keys();
    for (size_t i = 0; i < k.size(); ++i)
        for (size_t j = i + 1; j < k.size(); ++j) EXPECT_NE(k[i], k[j]);
    {
        std::lock_guard lock(CPARA_FIELD_MANAGER::csLang_Files);
        for (const auto& e : CPARA_FIELD_MANAGER::Lang_File_List) EXPECT_NE(e.file, nullptr) << e.key;
    }
}

TEST_F(FieldCache, ALookupScopeAsksOnceAndTheNextScopeFindsANewFile)
{
    using M = CPARA_FIELD_MANAGER;
    {
        M::Lookup_Scope page;
        EXPECT_EQ(M::Get_Lang_File("CC", 1), nullptr);
        // Installed while the scope is open: the scope keeps its answer, nested scopes too,
        // and closing an inner one keeps it.
        write_lang("CC", 1, "[P1]\nk=c1\n");
        {
            M::Lookup_Scope inner;
            EXPECT_EQ(M::Get_Lang_File("CC", 1), nullptr);
        }
        EXPECT_EQ(M::Get_Lang_File("CC", 1), nullptr);
        // Another thread is not bound by this thread's scope.
        platform::IniFile* other = nullptr;
        std::thread([&] { other = M::Get_Lang_File("CC", 1); }).join();
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->ReadString("P1", "k", ""), "c1");
        EXPECT_EQ(M::Get_Lang_File("CC", 1), nullptr);
        // Freed: nothing kept from before is handed out, the file is looked up again.
        M::Free_All();
        platform::IniFile* again = M::Get_Lang_File("CC", 1);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->ReadString("P1", "k", ""), "c1");
        EXPECT_EQ(keys(), std::vector<std::string>{"CC\\ParaField_1.ini"});
    }
    // Without a scope every request looks: a file removed from the cache and the disk is gone.
    M::Free_All();
    fs::remove(lang_dir("CC") / "ParaField_1.ini");
    EXPECT_EQ(M::Get_Lang_File("CC", 1), nullptr);
    write_lang("CC", 1, "[P1]\nk=c1 new\n");
    platform::IniFile* fresh = M::Get_Lang_File("CC", 1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->ReadString("P1", "k", ""), "c1 new");
}

} // namespace
