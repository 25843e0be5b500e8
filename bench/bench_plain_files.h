// The plain sides of file benchmarks. A save: what a save must do at the least to replace a
// file safely with the same bytes, so that the ratio measures the save's own work and not
// the disk's flush, which both sides pay. An open: a read of the file into fresh memory that
// also first-touches as much fresh memory as the open builds, so that the ratio measures
// the open's own work and not the kernel's price of new pages (many times that of memory
// already touched), which an open that builds its data pays as well.
#pragma once

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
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

// The bytes the heap has given out and not yet taken back (small and mapped blocks): the
// difference across an open whose result still lives is what the open built there.
inline size_t heap_in_use()
{
    const struct mallinfo2 m = ::mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Fresh pages of the given size (mapped from the kernel, never touched); null on failure.
inline char* map_fresh(size_t bytes)
{
    void* p = ::mmap(nullptr, bytes ? bytes : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<char*>(p);
}

// The floor of an open, in milliseconds: the file read whole into fresh pages and `built`
// bytes of fresh pages written once (their release not counted); -1 when a step fails.
inline double fresh_open_floor_ms(const std::string& path, size_t file_bytes, size_t built)
{
    const auto t0 = std::chrono::steady_clock::now();
    char* file = map_fresh(file_bytes);
    char* made = map_fresh(built);
    bool ok = file && made;
    const int fd = ok ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    ok = fd >= 0;
    for (size_t got = 0; ok && got < file_bytes;) {
        const ssize_t n = ::read(fd, file + got, file_bytes - got);
        ok = n > 0;
        if (ok) got += size_t(n);
    }
    if (fd >= 0) ::close(fd);
    if (ok) std::memset(made, 0x5A, built);
    // Read back, so that neither the read nor the writes can be left out.
    volatile char seen = ok ? char(file[file_bytes ? file_bytes - 1 : 0] ^ made[built ? built - 1 : 0]) : 0;
    (void)seen;
    // The pages' release is left out, as the open's measure leaves out its result's.
    const auto t1 = std::chrono::steady_clock::now();
    if (file) ::munmap(file, file_bytes ? file_bytes : 1);
    if (made) ::munmap(made, built ? built : 1);
    return ok ? std::chrono::duration<double, std::milli>(t1 - t0).count() : -1.0;
}

} // namespace bench_files
