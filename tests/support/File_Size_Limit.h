// Lets no file of this process grow past `bytes` while it lives (the soft limit only,
// restored afterwards): writes past it fail part-way, as on a full disk, instead of
// raising SIGXFSZ.
#pragma once
#include <sys/resource.h>

#include <csignal>

namespace testsupport {

class File_Size_Limit {
public:
    explicit File_Size_Limit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = saved_;
        l.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &l);
    }
    ~File_Size_Limit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }
    File_Size_Limit(const File_Size_Limit&) = delete;
    File_Size_Limit& operator=(const File_Size_Limit&) = delete;

private:
    rlimit saved_{};
    void (*old_handler_)(int) = nullptr;
};

} // namespace testsupport
