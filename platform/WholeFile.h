// A file written whole or not at all: the writer writes a temporary file beside the target
// (same folder, so the rename is atomic), and only a complete file is renamed over the
// target. A guard that is not committed removes its temporary file, so a failure leaves
// an existing target as it was and nothing new behind.
#pragma once
#include <string>

namespace platform {

class Whole_File {
public:
    explicit Whole_File(std::string target);
    ~Whole_File();
    Whole_File(const Whole_File&) = delete;
    Whole_File& operator=(const Whole_File&) = delete;

    // Creates an empty temporary file of our own beside the target (exclusively, so no
    // other file is ever written through it) and returns its path; empty on failure.
    const std::string& Create();
    const std::string& Temp_Path() const { return temp_; }
    const std::string& Target() const { return target_; }

    // Renames the temporary file over the target. False, with the reason in `error` when
    // given, when it cannot; the temporary file is then removed.
    bool Commit(std::string* error = nullptr);
    // Removes the temporary file now (also done by the destructor unless committed).
    void Discard();

private:
    std::string target_;
    std::string temp_;
    bool committed_ = false;
};

} // namespace platform
