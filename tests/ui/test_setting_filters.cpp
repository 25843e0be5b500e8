// The command-filter and notch-filter setting pages on a Vel drive (and the notch page on
// a Cav-L drive's layout): enabling by control mode, the restricted P1.059 row, the
// buttons against the simulated drive, the pictures' clicks, the filter page docked into
// another window beside the tree's page; the notch page's layouts, its "Manual" boxes and
// the P2.047 writes that change only their bits.
#include "Setting_Pages_A.h"

#include "app/TDlg_Msg_Detail_F.h"
#include "param/TFilter_F.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace setting_test;

namespace {

using Paras = std::vector<std::pair<int, int>>;

class FilterPage : public Setting_Page_Fixture {
protected:
    int Port() const override { return 1102; }
    std::vector<Para_Def> Records() const override { return records; }
    TFilter_F* Open_Page() { return Open<TFilter_F>(&DEVICE_APP::FilterNodeClick, Device_Form_Kind::Filter); }
    std::vector<Para_Def> records;
};

TEST_F(FilterPage, OnlyTheFiltersOfTheControlModeAreEnabled)
{
    Set(1, 1, 0);
    TFilter_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    // P1.008, P1.068, P1.006, P1.059, P1.007, P1.034, P1.035, P1.036
    struct Case {
        int32_t mode;
        std::array<bool, 8> enabled;
    };
    const Case cases[] = {
        {0, {1, 1, 0, 0, 0, 0, 0, 0}},  {1, {1, 1, 0, 0, 0, 0, 0, 1}},  {2, {0, 0, 1, 1, 0, 1, 1, 1}},
        {3, {0, 0, 0, 0, 1, 0, 0, 0}},  {4, {0, 0, 1, 0, 0, 1, 1, 1}},  {6, {1, 1, 1, 1, 0, 1, 1, 1}},
        {10, {0, 0, 1, 1, 1, 1, 1, 1}}, {16, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Set(1, 1, c.mode);
        p->FormActivate();
        for (size_t i = 0; i < 8; ++i) EXPECT_EQ(p->Edits[i]->isEnabled(), c.enabled[i]) << c.mode << " edit " << i;
    }
    // The mode rule holds while an out-of-range entry disables the others.
    Set(1, 1, 0);
    p->FormActivate();
    p->UI_Enable_Controls(false, p->edP1_006);
    EXPECT_TRUE(p->edP1_008->isEnabled());
    EXPECT_FALSE(p->edP1_006->isEnabled());
    EXPECT_FALSE(p->btnWriteAllItem->isEnabled());
}

TEST_F(FilterPage, WriteAllWritesTheEnabledFiltersAndReadReadsAllEight)
{
    Set(1, 1, 0);
    TFilter_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    for (QLineEdit* e : p->Edits) e->setText("4");
    testsupport::click(p->btnWriteAllItem);
    EXPECT_EQ(Para_Only(Writes()), (Paras{{1, 8}, {1, 68}}));
    EXPECT_EQ(Drive(1, 8), 4);
    EXPECT_EQ(Drive(1, 6), 0);

    Set_Drive(1, 36, 300);
    drive.clear_log();
    testsupport::click(p->btnReadAll);
    EXPECT_EQ(Para_Only(Reads()), (Paras{{1, 8}, {1, 68}, {1, 6}, {1, 59}, {1, 7}, {1, 34}, {1, 35}, {1, 36}}));
    EXPECT_EQ(p->edP1_036->text(), "300");

    // Write Selected Item writes the selected box's enabled edits only.
    Set(1, 1, 2);
    p->FormActivate();
    p->UI_GroupBox_OnClick(p->gbxScurveFilter);
    for (QLineEdit* e : p->Edits) e->setText("9");
    drive.clear_log();
    testsupport::click(p->btnWriteSelectedItem);
    EXPECT_EQ(Para_Only(Writes()), (Paras{{1, 34}, {1, 35}, {1, 36}}));
}

TEST_F(FilterPage, PictureAndLabelClicksSelectTheBoxAndItsFirstEnabledEdit)
{
    Set(1, 1, 3);
    TFilter_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->imgPositionLowPassFilter->isHidden());
    EXPECT_TRUE(p->imgTorqueLowPassFilter->isHidden());
    EXPECT_FALSE(p->imgPositionMovingFilter->isHidden());
    p->btnReadAll->setFocus();
    QTest::mouseClick(p->imgPositionLowPassFilter, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxLowPassFilter);
    EXPECT_EQ(p->focusWidget(), p->edP1_007);

    // No low-pass filter acts: the box is selected, nothing focused.
    Set(1, 1, 16);
    p->FormActivate();
    p->UI_GroupBox_OnClick(p->gbxScurveFilter);
    p->btnReadAll->setFocus();
    QTest::mouseClick(p->imgPositionLowPassFilter, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxLowPassFilter);
    EXPECT_EQ(p->focusWidget(), p->btnReadAll);

    // While the range lock holds, clicks do nothing.
    p->bRange_Lock = true;
    QTest::mouseClick(p->imgSCurve, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxLowPassFilter);
}

class FilterPageRestricted : public FilterPage {
protected:
    FilterPageRestricted() { records = {{1, 59, U16, 2, 0, 65535, 0}}; }
};

TEST_F(FilterPageRestricted, ARestrictedP1059HasNoRowAndIsNeverWrittenButStillRead)
{
    Set(1, 1, 2);
    Set(1, 59, 5, true);
    TFilter_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->edP1_059->isHidden());
    EXPECT_TRUE(p->lbP1_059->isHidden());
    EXPECT_TRUE(p->lbP1_059_unit->isHidden());
    EXPECT_TRUE(p->lbP1_059_modify->isHidden());
    for (QLineEdit* e : p->Edits) e->setText("3");
    testsupport::click(p->btnWriteAllItem);
    EXPECT_EQ(Para_Only(Writes()), (Paras{{1, 6}, {1, 34}, {1, 35}, {1, 36}}));
    drive.clear_log();
    testsupport::click(p->btnReadAll);
    EXPECT_EQ(Para_Only(Reads()).size(), 8u);
}

TEST_F(FilterPage, ADockedFilterPageWorksBesideTheTreesPage)
{
    Set(1, 1, 0);
    Set(1, 8, 21);
    QWidget host;
    auto* docked = new TFilter_F(&host, dev, 0);
    host.show();
    docked->FormActivate();
    EXPECT_TRUE(docked->palHead->isHidden());
    EXPECT_EQ(docked->edP1_008->text(), "21");
    EXPECT_EQ(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::Filter), nullptr);

    TFilter_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p, docked);
    p->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::Filter), nullptr);
    docked->edP1_008->setText("22");
    docked->UI_GroupBox_OnClick(docked->gbxLowPassFilter);
    testsupport::click(docked->btnWriteSelectedItem);
    EXPECT_EQ(Drive(1, 8), 22);
}

} // namespace
