// A file written whole or not at all, and kept through a power loss: the writer writes a
// temporary file beside the target (same folder, so the rename is atomic), and only a
// complete file, flushed to the disk, is renamed over the target, the folder flushed
// after. A guard that is not committed removes its temporary file, so a failure leaves an
// existing target as it was and nothing new behind. Every file the program writes whole
// goes through this one guard (or write_whole_file below).
#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

class Whole_File {
public:
    explicit Whole_File(std::string target);
    ~Whole_File();
    Whole_File(const Whole_File&) = delete;
    Whole_File& operator=(const Whole_File&) = delete;

    // Creates an empty temporary file of our own beside the target and returns its path;
    // empty on failure, with the reason in Error(). The file is created exclusively, so no
    // file or link that is already there is ever written through it; a file that replaces
    // an existing target takes over its permissions. A target that exists but is no
    // regular file (a folder, a device node, a FIFO, a socket) is refused before anything
    // is created.
    const std::string& Create();
    const std::string& Temp_Path() const { return temp_; }
    const std::string& Target() const { return target_; }
    // The temporary file's descriptor, open for writing from Create to Commit or Discard;
    // -1 otherwise. Writers write through it (or Write), or open Temp_Path themselves and
    // close what they opened before Commit.
    int Fd() const { return fd_; }
    // Writes all the bytes at the descriptor's offset; false (reason in Error()) otherwise.
    bool Write(const void* data, size_t size);

    // Makes the temporary file the target: flushes it to the disk, checks that its name
    // still holds the file Create made and that the target is still missing or a regular
    // file, renames it over the target and flushes the folder. False, with the reason in
    // `error` when given (and in Error()), when a step fails; until the rename the
    // temporary file is then removed and the target left as it was. A failed flush of the
    // folder after the rename also gives false: the new file is in place, but a power loss
    // may still take it back.
    bool Commit(std::string* error = nullptr);
    // Removes the temporary file now (also done by the destructor unless committed).
    void Discard();
    const std::string& Error() const { return error_; }

private:
    bool Fail(const std::string& text);
    void Close_Fd();

    std::string target_;
    std::string temp_;
    std::string error_;
    int fd_ = -1;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

// Replaces the target's content with the bytes through a Whole_File. False, with the reason
// in `error` when given, when the target could not be replaced whole.
bool write_whole_file(const std::string& target, std::string_view bytes, std::string* error = nullptr);

} // namespace platform
