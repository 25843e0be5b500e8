// What the window tests of the command source, limit, general setting and pulse output
// pages share beyond the setting-page fixture: the user's choice in a list, a clicked
// control by name, the data set held by another thread as an action of the parameter
// worker thread holds it, and the DI values the drive and the data set hold.
#pragma once
#include "tests/ui/support/As_User.h"
#include "Setting_Page_Fixture.h"
#include "Ui_Waits.h"

#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "tests/support/Set_Holder.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>


namespace setting_test {

using testsupport::Set_Holder;

class Setting_Pages_B_Fixture : public Setting_Page_Fixture {
protected:
    void SetUp() override
    {
        Setting_Page_Fixture::SetUp();
        if (HasFatalFailure()) return;
        // The motor group PM reaches PM.032 (the limit page's motor maxima).
        CParaM_MUnit* u = ds->ModuleList.front();
        u->Setup_Group_Capacity(-3, 40);
        for (int p = 0; p < 40; ++p) {
            CParaM_Item* it = u->Get_Para_By_GPID(-3, p);
            it->Set_GPID(-3, p);
            helper_test::Set_Record(*it, {-3, p});
        }
    }
    // What opening a page starts beside it (the status panel's reads of the new current
    // device) runs out before a test counts the drive's requests.
    void Settle()
    {
        ui_test::Wait_Status_Read();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        drive.clear_log();
    }
    template <class W = QWidget> static W* Child(QWidget* page, const char* name)
    {
        W* w = page->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The user picks a list position.
    static void Choose(QComboBox* list, int position)
    {
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(as_user::choose(list, list->itemText(position)));
    }
    static void Click(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(as_user::click(w, QPoint(2, 2)));
    }
    static QStringList Items(QComboBox* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
        return out;
    }
    // The DI parameters of the Vel drive: DI1-DI8 P2.010-P2.017, DI9, DI10 P2.036, P2.037.
    static std::pair<int, int> DI(int n) { return n < 8 ? std::make_pair(2, 10 + n) : std::make_pair(2, 28 + n); }
    // Its DO parameters: DO1-DO5 P2.018-P2.022, DO6 P2.041.
    static std::pair<int, int> DO(int n) { return n < 5 ? std::make_pair(2, 18 + n) : std::make_pair(2, 41); }
    // The value in the drive and in the data set alike.
    void Set_Both(std::pair<int, int> p, int32_t v)
    {
        Set(p.first, p.second, v);
        Set_Drive(p.first, p.second, v);
    }
    std::vector<Para_Def> Records() const override
    {
        // Signed 32-bit limits and registers, the rest as the fixture makes them.
        return {{1, 9, S32, 0, -60000, 60000}, {1, 10, S32, 0, -60000, 60000}, {1, 11, S32, 0, -60000, 60000},
                {1, 12, S16, 0, -300, 300},     {1, 13, S16, 0, -300, 300},     {1, 14, S16, 0, -300, 300},
                {5, 8, S32, 0, -2147483647, 2147483647}, {5, 9, S32, 0, -2147483647, 2147483647}};
    }
};

} // namespace setting_test
