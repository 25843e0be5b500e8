// How the statement list operations report a caught failure: the shared last-error text,
// an error record (code 400) and a message-pane line, all with the same text.
#pragma once
#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <source_location>
#include <string>

namespace pr_fail {

// A failure whose own text is shown instead of "UNKE", because it tells the user what
// to mend (an operand the compiler cannot place).
struct Named : platform::app_error {
    using platform::app_error::app_error;
};

// The record names the calling function and the line of the call.
inline bool report(const std::string& text, const std::source_location& where = std::source_location::current())
{
    ErrMsg::Last_Err_Text = text;
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    Add_Msg_Time(text);
    return false;
}

inline bool unke(const std::source_location& where = std::source_location::current()) { return report("UNKE", where); }

} // namespace pr_fail
