// The plain side of a file benchmark that saves: what a save must do at the least to
// replace a file safely with the same bytes, so that the ratio measures the save's own
// work and not the disk's flush, which both sides pay.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace bench_files {

// A new temporary file beside the target, written, flushed to the disk, renamed over the
// target, and the folder's entry flushed. False when a step fails.
inline bool plain_replace(const std::string& target, const char* bytes, size_t size)
{
    const std::string temp = target + ".tmp";
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes, size) == ssize_t(size);
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    const std::string folder = std::filesystem::path(target).parent_path().string();
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return ok;
}

inline bool plain_replace(const std::string& target, const std::string& bytes)
{
    return plain_replace(target, bytes.data(), bytes.size());
}

} // namespace bench_files
