// How the statement list operations report a caught failure: the shared last-error text,
// an error record (code 400) and a message-pane line, all with the same text.
#pragma once
#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <string>

namespace pr_fail {

// A failure whose own text is shown instead of "UNKE", because it tells the user what
// to mend (an operand the compiler cannot place).
struct Named : platform::app_error {
    using platform::app_error::app_error;
};

inline bool report(const std::string& text, const char* method, int line)
{
    ErrMsg::Last_Err_Text = text;
    ErrMsg::Log_Err(400, text, "", method, line);
    Add_Msg_Time(text);
    return false;
}

inline bool unke(const char* method, int line) { return report("UNKE", method, line); }

} // namespace pr_fail
