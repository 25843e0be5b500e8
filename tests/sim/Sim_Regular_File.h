// The files named to the simulated drive (its program's options, a file a test uploaded)
// are read only when they are regular files: a named pipe nobody writes would block the
// open or the read for ever, and a folder or a device holds no settings. The open never
// waits and the kind is judged on the opened descriptor, so a name changed between a
// look and the open cannot slip a pipe in.
#pragma once
#include <filesystem>
#include <string>

namespace sim {

// An open, read-only descriptor of the regular file `path`, closed with the object; none
// (fd() < 0) with the reason in words in why() for anything else.
class Regular_File {
public:
    explicit Regular_File(const std::filesystem::path& path);
    ~Regular_File();
    Regular_File(const Regular_File&) = delete;
    Regular_File& operator=(const Regular_File&) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& why() const { return why_; }
    // A name of the file opened, for a reader that takes a path: it opens this very file
    // even if `path` names another one by then.
    std::filesystem::path opened_path() const;
    // The whole file; false with why() set when the read fails.
    bool read_all(std::string& bytes);

private:
    std::string path_;
    std::string why_;
    int fd_ = -1;
};

} // namespace sim
