#include "platform/WholeFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string Reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// The target as it stands: 0 when it is a regular file or missing, else the errno-like
// reason it may not be replaced (EISDIR for a folder, EINVAL for any other kind).
int Target_Kind(const std::string& target, struct stat& st, bool& exists)
{
    exists = false;
    if (::stat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    exists = true;
    if (S_ISREG(st.st_mode)) return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

std::string Folder_Of(const std::string& target)
{
    const std::filesystem::path p(target);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

} // namespace

Whole_File::Whole_File(std::string target) : target_(std::move(target)) {}

Whole_File::~Whole_File() { Discard(); }

bool Whole_File::Fail(const std::string& text)
{
    error_ = text;
    return false;
}

void Whole_File::Close_Fd()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

const std::string& Whole_File::Create()
{
    Discard();
    error_.clear();
    struct stat st {};
    bool exists = false;
    if (const int why = Target_Kind(target_, st, exists); why != 0) {
        Fail(why == EISDIR || why == EINVAL ? target_ + " is not a regular file" : Reason(target_, why));
        return temp_;
    }
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string t = target_ + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
                        std::to_string(rd() % 100000);
        // O_EXCL with O_CREAT never follows a link and never opens a file that is there.
        const int fd = ::open(t.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            Fail(Reason("Cannot create " + t, errno));
            return temp_;
        }
        struct stat mine {};
        if (::fstat(fd, &mine) != 0) {
            Fail(Reason(t, errno));
            ::close(fd);
            ::unlink(t.c_str());
            return temp_;
        }
        // A replaced file keeps its permissions.
        if (exists) (void)::fchmod(fd, st.st_mode & 07777);
        fd_ = fd;
        dev_ = mine.st_dev;
        ino_ = mine.st_ino;
        temp_ = std::move(t);
        return temp_;
    }
    Fail("Cannot create a temporary file beside " + target_);
    return temp_;
}

bool Whole_File::Write(const void* data, size_t size)
{
    if (fd_ < 0) return Fail("no temporary file");
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(Reason("Cannot write " + temp_, n < 0 ? errno : EIO));
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool Whole_File::Commit(std::string* error)
{
    auto failed = [&](const std::string& text) {
        Fail(text);
        if (error) *error = text;
        Discard();
        return false;
    };
    if (temp_.empty() || fd_ < 0) return failed(error_.empty() ? "no temporary file" : error_);
    // The bytes reach the disk before the name does.
    if (::fsync(fd_) != 0) return failed(Reason("Cannot flush " + temp_, errno));
    const int closed = ::close(fd_);
    const int close_errno = errno;
    fd_ = -1;
    if (closed != 0) return failed(Reason("Cannot close " + temp_, close_errno));
    // The temporary name must still hold the file made for this write, not something put
    // in its place since.
    struct stat now {};
    if (::lstat(temp_.c_str(), &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != dev_ || now.st_ino != ino_)
        return failed(temp_ + " was replaced while it was written");
    struct stat st {};
    bool exists = false;
    if (const int why = Target_Kind(target_, st, exists); why != 0)
        return failed(why == EISDIR || why == EINVAL ? target_ + " is not a regular file" : Reason(target_, why));
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return failed(Reason("Cannot replace " + target_, errno));
    temp_.clear();
    // The rename reaches the disk: the folder's entry is flushed too. A file system that
    // cannot flush a folder (EINVAL) keeps its entries its own way; a folder we may write
    // but not open (EACCES) is flushed by the system in its own time.
    const std::string folder = Folder_Of(target_);
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int synced = dfd >= 0 ? ::fsync(dfd) : -1;
    const int sync_errno = errno;
    if (dfd >= 0) ::close(dfd);
    if (synced != 0 && sync_errno != EINVAL && sync_errno != EACCES) {
        const std::string text = Reason("Cannot flush the folder " + folder, sync_errno);
        Fail(text);
        if (error) *error = text;
        return false;
    }
    return true;
}

void Whole_File::Discard()
{
    Close_Fd();
    if (temp_.empty()) return;
    ::unlink(temp_.c_str());
    temp_.clear();
}

bool write_whole_file(const std::string& target, std::string_view bytes, std::string* error)
{
    Whole_File f(target);
    if (f.Create().empty() || !f.Write(bytes.data(), bytes.size())) {
        if (error) *error = f.Error();
        return false;
    }
    return f.Commit(error);
}

} // namespace platform
