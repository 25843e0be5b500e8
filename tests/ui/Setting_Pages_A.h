// What the window tests of the control-mode, loop, filter and notch-filter setting pages
// share beyond the setting-page fixture: a holder of the data set's action lock (as a
// running action of the parameter worker thread holds it), a user's pick in a list and a
// press on a block diagram.
#pragma once
#include "Setting_Page_Fixture.h"

#include "param/CParaM_Worker.h"
#include "param/DiagramImage.h"
#include "tests/support/Set_Holder.h"
#include "tests/ui/support/As_User.h"

#include <QComboBox>
#include <QTest>

#include <filesystem>

namespace setting_test {

// The shipped field descriptions into a test's program folder (the mode and DI/DO lists).
inline void Copy_Field_Descriptions(const std::filesystem::path& prog)
{
    namespace fs = std::filesystem;
    fs::create_directories(prog / "Data");
    fs::copy(fs::path(VADOZ_BIN_DIR) / "Data" / "PFDD", prog / "Data" / "PFDD", fs::copy_options::recursive);
}

// The requests of the groups the pages work on (1 and 2): the main window's tool bar reads
// the drive's state (groups 0 and 4) at every activation.
inline std::vector<std::pair<int, int>> Para_Only(std::vector<std::pair<int, int>> requests)
{
    std::erase_if(requests, [](const std::pair<int, int>& r) { return r.first != 1 && r.first != 2; });
    return requests;
}

using testsupport::Set_Holder;

// The user picks item `index` of a closed list with the keyboard (Home, then Down): every
// step is a pick of its own, as it is for the user.
inline void Pick(QComboBox* list, int index)
{
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
}

// The mouse moved to and pressed at a point of a diagram; the cursor it left.
inline Qt::CursorShape Press(DiagramImage* img, int x, int y)
{
    as_user::detail::move_pointer(img, QPoint(x, y));
    QTest::mousePress(img, Qt::LeftButton, {}, QPoint(x, y));
    QTest::mouseRelease(img, Qt::LeftButton, {}, QPoint(x, y));
    return img->Cursor_Shape();
}

} // namespace setting_test
