// Sets the program's 8-bit code page for as long as it lives and restores the one before.
#pragma once
#include "platform/CodePage.h"

#include <string>

namespace testsupport {

class Code_Page_Scope {
public:
    explicit Code_Page_Scope(const std::string& cp) : old_(platform::ansi_code_page()) { platform::set_ansi_code_page(cp); }
    ~Code_Page_Scope() { platform::set_ansi_code_page(old_); }
    Code_Page_Scope(const Code_Page_Scope&) = delete;
    Code_Page_Scope& operator=(const Code_Page_Scope&) = delete;

private:
    std::string old_;
};

} // namespace testsupport
