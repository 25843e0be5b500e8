#include "platform/WholeFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace platform {

Whole_File::Whole_File(std::string target) : target_(std::move(target)) {}

Whole_File::~Whole_File() { Discard(); }

const std::string& Whole_File::Create()
{
    Discard();
    committed_ = false;
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string t = target_ + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
                        std::to_string(rd() % 100000);
        const int fd = ::open(t.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            temp_ = t;
            return temp_;
        }
        if (errno != EEXIST) break;
    }
    temp_.clear();
    return temp_;
}

bool Whole_File::Commit(std::string* error)
{
    if (temp_.empty()) {
        if (error) *error = "no temporary file";
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp_, target_, ec);
    if (ec) {
        if (error) *error = ec.message();
        Discard();
        return false;
    }
    temp_.clear();
    committed_ = true;
    return true;
}

void Whole_File::Discard()
{
    if (temp_.empty()) return;
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
    temp_.clear();
}

} // namespace platform
