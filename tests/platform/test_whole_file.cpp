// Files written whole or not at all: the target changes only on commit, and a guard that
// is dropped leaves nothing behind.
#include "platform/WholeFile.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string read(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

void write(const std::string& p, const std::string& bytes)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << bytes;
}

std::vector<std::string> names_in(const std::filesystem::path& dir)
{
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(dir)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

size_t files_in(const std::filesystem::path& dir)
{
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

} // namespace

TEST(Whole_File, CommitReplacesTheTargetAndADroppedGuardLeavesItAsItWas)
{
    testsupport::Temp_Dir dir;
    const std::string target = (dir / "run.scp").string();
    write(target, "old");
    {
        platform::Whole_File f(target);
        const std::string temp = f.Create();
        ASSERT_FALSE(temp.empty());
        EXPECT_EQ(std::filesystem::path(temp).parent_path(), dir.path());
        write(temp, "half");
    }   // not committed
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(files_in(dir.path()), 1u);

    platform::Whole_File f(target);
    write(f.Create(), "new");
    std::string err;
    ASSERT_TRUE(f.Commit(&err)) << err;
    EXPECT_EQ(read(target), "new");
    EXPECT_EQ(files_in(dir.path()), 1u);
}

TEST(Whole_File, AFolderThatCannotBeWrittenGivesNoTemporaryFile)
{
    testsupport::Temp_Dir dir;
    platform::Whole_File f((dir / "missing" / "run.scp").string());
    EXPECT_TRUE(f.Create().empty());
    std::string err;
    EXPECT_FALSE(f.Commit(&err));
    EXPECT_FALSE(err.empty());

    // A folder in the target's place is refused before anything is made.
    std::filesystem::create_directories(dir / "busy" / "inside");
    platform::Whole_File g((dir / "busy").string());
    EXPECT_TRUE(g.Create().empty());
    EXPECT_FALSE(g.Commit(&err));
    EXPECT_EQ(files_in(dir.path()), 0u);
}

// Something that is no regular file in the target's place (a FIFO, a device node, a
// socket, a folder) is refused and left as it was: a rename would put the file in its
// place, and a FIFO or a device would take the bytes of a write through its name.
TEST(Whole_File, ATargetThatIsNoRegularFileIsRefusedAndLeftAlone)
{
    testsupport::Temp_Dir dir;
    namespace fs = std::filesystem;
    struct Kind {
        const char* name;
        std::function<bool(const std::string&)> make;
        fs::file_type type;
    };
    const Kind kinds[] = {
        {"fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; }, fs::file_type::fifo},
        // The null device's numbers; a system that lets nobody make device nodes skips it.
        {"device", [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; },
         fs::file_type::character},
        {"socket",
         [](const std::string& p) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un a{};
             a.sun_family = AF_UNIX;
             if (s < 0 || p.size() >= sizeof a.sun_path) return false;
             std::memcpy(a.sun_path, p.c_str(), p.size() + 1);
             const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
             ::close(s);
             return bound;
         },
         fs::file_type::socket},
        {"folder", [](const std::string& p) { return fs::create_directory(p); }, fs::file_type::directory},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const std::string target = (dir / k.name).string();
        if (!k.make(target)) {
            ASSERT_STREQ(k.name, "device") << "cannot make the " << k.name;
            continue;
        }
        platform::Whole_File f(target);
        EXPECT_TRUE(f.Create().empty());
        EXPECT_NE(f.Error().find("not a regular file"), std::string::npos) << f.Error();
        std::string err;
        EXPECT_FALSE(platform::write_whole_file(target, "bytes", &err));
        EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
        EXPECT_EQ(fs::symlink_status(target).type(), k.type);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{k.name});
        fs::remove(target);
    }

    // One that takes the target's place while the file is written: the commit refuses it.
    const std::string target = (dir / "late.fifo").string();
    platform::Whole_File f(target);
    ASSERT_FALSE(f.Create().empty());
    write(f.Temp_Path(), "chart");
    ASSERT_EQ(::mkfifo(target.c_str(), 0666), 0);
    std::string err;
    EXPECT_FALSE(f.Commit(&err));
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
    EXPECT_EQ(fs::symlink_status(target).type(), fs::file_type::fifo);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"late.fifo"});
}

// The temporary name is made exclusively and checked at the commit: a file or a link put
// in its place while the file is written is never renamed over the target.
TEST(Whole_File, ATemporaryNameTakenWhileTheFileIsWrittenIsNotCommitted)
{
    testsupport::Temp_Dir dir;
    const std::string target = (dir / "set.par").string();
    write(target, "old");
    write((dir / "other").string(), "someone else's file");
    for (bool link : {false, true}) {
        SCOPED_TRACE(link);
        platform::Whole_File f(target);
        const std::string temp = f.Create();
        ASSERT_FALSE(temp.empty());
        std::filesystem::remove(temp);
        if (link) std::filesystem::create_symlink(dir / "other", temp);
        else write(temp, "planted");
        std::string err;
        EXPECT_FALSE(f.Commit(&err));
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(read(target), "old");
        EXPECT_FALSE(std::filesystem::is_symlink(target));
        EXPECT_EQ(read(dir / "other"), "someone else's file");
        std::filesystem::remove(temp);
    }
}

// What is written through the guard lands whole, a byte of every value at every offset; a
// second guard on the same target in the same process never shares the first's name.
TEST(Whole_File, TheContentLandsWhole)
{
    testsupport::Temp_Dir dir;
    const std::string target = (dir / "big.scp").string();
    std::string bytes(3 * 1024 * 1024 + 17, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 131 + (i >> 11));
    std::string err;
    ASSERT_TRUE(platform::write_whole_file(target, bytes, &err)) << err;
    EXPECT_EQ(read(target), bytes);
    ASSERT_TRUE(platform::write_whole_file(target, "", &err)) << err;
    EXPECT_EQ(read(target), "");

    platform::Whole_File a(target), b(target);
    ASSERT_FALSE(a.Create().empty());
    ASSERT_FALSE(b.Create().empty());
    EXPECT_NE(a.Temp_Path(), b.Temp_Path());
    ASSERT_TRUE(a.Write("first", 5));
    ASSERT_TRUE(b.Write("second", 6));
    ASSERT_TRUE(a.Commit(&err)) << err;
    EXPECT_EQ(read(target), "first");
    ASSERT_TRUE(b.Commit(&err)) << err;
    EXPECT_EQ(read(target), "second");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"big.scp"});

    // A replaced file keeps its permissions.
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(platform::write_whole_file(target, "third", &err)) << err;
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}
