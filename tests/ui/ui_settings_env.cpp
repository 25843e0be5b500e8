// The window programs' own program-wide setting that every test leaves as it found it
// (tests/support/Setting_Watch.h): the modal-prompt seam, which the programs install
// strict for all their tests and a test replaces with its script for its own span.
#include "app/Modal_Prompt.h"
#include "tests/support/Setting_Watch.h"

#include <cstdio>

namespace {

struct Watch_Prompt {
    Watch_Prompt()
    {
        testsupport::watch_setting("the modal prompt (set_prompt)", [] {
            Modal_Prompt* was = &prompt();
            char text[32];
            std::snprintf(text, sizeof text, "%p", static_cast<void*>(was));
            return testsupport::Setting_State{text, [was] { set_prompt(was); }};
        });
    }
} g_watch_prompt;

} // namespace
