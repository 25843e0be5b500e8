// The window programs' own program-wide state that every test leaves as it found it
// (tests/support/Setting_Watch.h): the modal-prompt seam, which the programs install
// strict for all their tests and a test replaces with its script for its own span; and
// the mouse pointer's place on the display, which Qt's own moves of it set (QCursor::setPos,
// and QTest::mouseMove on a widget): a window shown later under that place takes the
// pointer's entry, and draws the hover of whatever control lies there.
#include "app/Modal_Prompt.h"
#include "tests/support/Setting_Watch.h"

#include <QApplication>
#include <QCursor>

#include <cstdio>
#include <string>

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
        testsupport::watch_setting("the mouse pointer's place (QCursor::setPos)", [] {
            if (!qApp) return testsupport::Setting_State{"no application", [] {}};
            const QPoint was = QCursor::pos();
            return testsupport::Setting_State{std::to_string(was.x()) + "," + std::to_string(was.y()), [was] {
                                                  QCursor::setPos(was);
                                                  QApplication::processEvents();
                                              }};
        });
    }
} g_watch_prompt;

} // namespace
