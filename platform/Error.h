// The program's one exception type: an English message text and an optional code.
// Everything the program throws is this; anything else caught at an action boundary is
// reported as "UNKE".
#pragma once
#include <stdexcept>
#include <string>

namespace platform {

class app_error : public std::runtime_error {
public:
    explicit app_error(const std::string& text, int code = 0) : std::runtime_error(text), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

} // namespace platform
