// Whether a window shows a person only texts the English program can show: no CJK
// character (U+3000..U+9FFF, the full-width forms U+FF00..U+FFEF) and no replacement
// character, in what as_user::shown_texts reads off the screen.
#pragma once
#include "tests/ui/support/As_User.h"

namespace ui_test {

inline bool English_Can_Show(const QString& text)
{
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if ((u >= 0x3000 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF) || u == 0xFFFD) return false;
    }
    return true;
}

inline ::testing::AssertionResult Shows_Only_English(QWidget* window)
{
    std::string bad;
    for (const QString& s : as_user::shown_texts(window))
        if (!English_Can_Show(s)) bad += " '" + s.left(60).toStdString() + "'";
    if (bad.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << as_user::describe(window) << " shows texts English cannot show:" << bad;
}

} // namespace ui_test
