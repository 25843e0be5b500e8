// A file written whole survives a power loss only when its bytes reach the disk before
// its name does, and its name after the rename: the file is flushed (fsync) before the
// rename and the folder after it. This program puts its own fsync and rename in front of
// the C library's (they pass every call on) and records what the guard asks, in order.
#include "platform/WholeFile.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex g_m;
std::vector<std::string> g_calls;
std::atomic<bool> g_recording{false};

std::string path_of(int fd)
{
    char buf[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : "?";
}

void record(std::string call)
{
    if (!g_recording.load()) return;
    std::lock_guard lk(g_m);
    g_calls.push_back(std::move(call));
}

template <class F> F real(const char* name) { return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name)); }

} // namespace

extern "C" int fsync(int fd)
{
    static const auto next = real<int (*)(int)>("fsync");
    record("fsync " + path_of(fd));
    return next(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    record(std::string("rename ") + from + " " + to);
    return next(from, to);
}

namespace {

class Recording {
public:
    Recording()
    {
        std::lock_guard lk(g_m);
        g_calls.clear();
        g_recording = true;
    }
    ~Recording() { g_recording = false; }
    std::vector<std::string> calls()
    {
        std::lock_guard lk(g_m);
        return g_calls;
    }
};

TEST(Whole_File_Sync, TheFileIsFlushedBeforeItsRenameAndTheFolderAfter)
{
    testsupport::Temp_Dir dir;
    const std::string folder = std::filesystem::canonical(dir.path()).string();
    const std::string target = folder + "/set.par";
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        Recording r;
        platform::Whole_File f(target);
        const std::string temp = f.Create();
        ASSERT_FALSE(temp.empty());
        ASSERT_TRUE(f.Write("parameters", 10));
        std::string err;
        ASSERT_TRUE(f.Commit(&err)) << err;
        EXPECT_EQ(r.calls(), (std::vector<std::string>{"fsync " + temp, "rename " + temp + " " + target,
                                                       "fsync " + folder}));
    }
    // A writer that opens the temporary file itself is flushed the same way.
    Recording r;
    platform::Whole_File f(target);
    const std::string temp = f.Create();
    ASSERT_FALSE(temp.empty());
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("by name", out);
    ASSERT_EQ(std::fclose(out), 0);
    std::string err;
    ASSERT_TRUE(f.Commit(&err)) << err;
    EXPECT_EQ(r.calls(), (std::vector<std::string>{"fsync " + temp, "rename " + temp + " " + target,
                                                   "fsync " + folder}));
    EXPECT_EQ(testsupport::read_bytes(target), "by name");
}

// A failed write renames nothing: the old file stays, flushed or not.
TEST(Whole_File_Sync, AFailedWriteRenamesNothing)
{
    testsupport::Temp_Dir dir;
    const std::string target = (dir / "set.par").string();
    testsupport::write_bytes(target, "old");
    Recording r;
    {
        platform::Whole_File f(target);
        ASSERT_FALSE(f.Create().empty());
        ASSERT_TRUE(f.Write("half", 4));
    }   // dropped
    for (const std::string& c : r.calls()) EXPECT_NE(c.rfind("rename ", 0), 0u) << c;
    EXPECT_EQ(testsupport::read_bytes(target), "old");
}

} // namespace
