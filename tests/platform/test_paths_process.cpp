/*
 * Checks the platform layer against the real file system, child processes and a shared library:
 * names joined to a folder, user files seeded from program files, programs run with an argument
 * vector, and symbols looked up at run time. The AppPaths folder overrides outlast the call that
 * sets them, so the seeding test keeps the previous values and puts them back at its end.
 */
#include "platform/AppPaths.h"
#include "platform/DynLib.h"
#include "platform/Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace platform;
using testsupport::Temp_Dir;

TEST(AppPaths, NamesFromOutsideNeverLeaveTheirFolder)
{
    std::filesystem::path out;
    // The backslash and drive forms are refused too, though std::filesystem on Linux treats both
    // as ordinary file name characters.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "/etc/passwd", "C:evil"})
        EXPECT_FALSE(safe_join("/base", bad, out)) << bad;
    ASSERT_TRUE(safe_join("/base", "file.par", out));
    EXPECT_EQ(out, std::filesystem::path("/base/file.par"));
}

TEST(AppPaths, NamesWithControlCharactersAreRefused)
{
    const std::filesystem::path before("/base/kept");
    // NUL, tab, line breaks, escape, DEL and a C1 control (U+0085 in UTF-8) anywhere in the name.
    const std::string bad[] = {std::string("a\0b", 3), "a\tb", "line\n", "\rname", "\x1b[2Jx.par", "del\x7f",
                               "next\xc2\x85line", "\x01", "\x1f.par"};
    // The first name is built with its length, 3, because a plain literal would end at the NUL and
    // arrive as "a".
    for (const std::string& name : bad) {
        std::filesystem::path out = before;
        EXPECT_FALSE(safe_join("/base", name, out)) << testing::PrintToString(name);
        EXPECT_EQ(out, before);
    }
    // Printable names outside ASCII stay allowed: accents, CJK, the no-break space (U+00A0).
    for (const std::string name : {"Kip_Para-1.2.par", "Vel \xe9t\xe9.par", "\xe9\x80\x9f\xe5\xba\xa6.par",
                                   "a\xc2\xa0" "b", "~x y (2).par"}) {
        std::filesystem::path out;
        EXPECT_TRUE(safe_join("/base", name, out)) << testing::PrintToString(name);
        EXPECT_EQ(out, std::filesystem::path("/base") / name);
    }
}

TEST(AppPaths, SeedsUserFilesFromTheShippedOnesOnce)
{
    Temp_Dir prog, user;
    testsupport::write_bytes(prog / "APP.ini", "[Global]\nLangSW=0\n");
    const auto was_prog = AppPaths::set_program_dir(prog.path());
    const auto was_user = AppPaths::set_user_dir(user.path());
    auto p = AppPaths::seeded_user_file("APP.ini");
    EXPECT_EQ(p, user / "APP.ini");
    EXPECT_EQ(testsupport::read_bytes(p), "[Global]\nLangSW=0\n");
    testsupport::write_bytes(p, "changed");
    // The user's copy now exists, so this second call must leave its edited content alone.
    AppPaths::seeded_user_file("APP.ini");
    EXPECT_EQ(testsupport::read_bytes(p), "changed");
    EXPECT_EQ(AppPaths::program_path("Data\\PFDD\\a.xml"), prog / "Data/PFDD/a.xml");
    // Each setter gives back the override it replaced, so that a caller can put it back.
    EXPECT_EQ(AppPaths::set_program_dir(was_prog), prog.path());
    EXPECT_EQ(AppPaths::set_user_dir(was_user), user.path());
}

TEST(Process, ArgumentsAreAVectorNeverAShellLine)
{
    std::string out;
    // echo joins its arguments with one space and adds a newline, so the semicolon and $HOME come
    // back literally when no shell reads them.
    EXPECT_EQ(run_and_wait("/bin/echo", {"a b; touch /tmp/vadoz_never_created", "$HOME"}, &out), 0);
    EXPECT_EQ(out, "a b; touch /tmp/vadoz_never_created $HOME\n");
    EXPECT_FALSE(std::filesystem::exists("/tmp/vadoz_never_created"));
    EXPECT_EQ(run_and_wait("/no/such/program", {}), 127);
}

TEST(Process, StartDetachedReportsWhetherTheProgramStarted)
{
    Temp_Dir d;
    EXPECT_TRUE(start_detached("/bin/sh", {"-c", "echo started > out.txt"}, d.path()));
    // A detached start does not wait for the child to finish, so the test polls for its file, up
    // to 200 times 10 ms, about 2 seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(d / "out.txt"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(d / "out.txt"));
    EXPECT_FALSE(start_detached("/no/such/program", {}));
}

TEST(DynLib, LoadsByNameAndFindsFunctions)
{
    DynLib m("libm.so.6");
    ASSERT_TRUE(m.is_open()) << m.error();
    // The symbol lookup carries no type, so the signature given here must match the library's cos.
    auto cosine = m.function<double (*)(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(m.symbol("no_such_symbol_here"), nullptr);
    DynLib missing("libno_such_library.so");
    EXPECT_FALSE(missing.is_open());
    EXPECT_FALSE(missing.error().empty());
}
