// Steps a person takes on a button or check box that may lie outside the visible part of a
// scrolled page: first scrolled into view, then clicked where it is visible, enabled and
// uncovered. Shared by the window fixtures, so that every test file uses one of each.
#pragma once
#include "tests/ui/support/As_User.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace ui_steps {

// A button pressed as the person presses it.
inline void press(QAbstractButton* b)
{
    ASSERT_TRUE(as_user::scroll_into_view(b));
    ASSERT_TRUE(as_user::click(b));
}

// A check box ticked or cleared by clicking it.
inline void tick_box(QAbstractButton* box, bool on)
{
    ASSERT_TRUE(as_user::scroll_into_view(box));
    ASSERT_TRUE(as_user::tick(box, on));
}

} // namespace ui_steps
