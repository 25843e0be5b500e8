// The command-filter and notch-filter setting pages on a Vel drive (and the notch page on
// a Cav-L drive's layout): enabling by control mode, the restricted P1.059 row, the
// buttons against the simulated drive, the pictures' clicks, the filter page docked into
// another window beside the tree's page; the notch page's layouts, its "Manual" boxes and
// the P2.047 writes that change only their bits.
#include "Setting_Pages_A.h"
#include "tests/ui/support/As_User.h"

#include "app/IniCfg.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Vcl_Radio_Group.h"
#include "param/TFilter_F.h"
#include "param/TNotchFilter_F.h"

#include <QCheckBox>
#include <QImage>
#include <QPixmap>

#include <filesystem>
#include <QToolButton>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_setting_filters {

using namespace setting_test;

namespace {

using Paras = std::vector<std::pair<int, int>>;

// Types the text into every edit a person can type into (the disabled ones stay as shown).
template <class Edits> void Type_Into_Enabled(const Edits& edits, const QString& text)
{
    for (QLineEdit* e : edits)
        if (e->isVisible() && e->isEnabled()) as_user::type_into(e, text);
}

class FilterPage : public Setting_Page_Fixture {
protected:
    FilterPage() { cover_node = "Notch Filter"; }
    int Port() const override { return 1102; }
    std::vector<Para_Def> Records() const override { return records; }
    // The page from its node, by its caption as the tree shows it in the language.
    TFilter_F* Open_Page(const QString& node = "Filter") { return Open<TFilter_F>(node, Device_Form_Kind::Filter); }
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
        Bring_Back(p);
        for (size_t i = 0; i < 8; ++i) EXPECT_EQ(p->Edits[i]->isEnabled(), c.enabled[i]) << c.mode << " edit " << i;
    }
    // The mode rule holds while an out-of-range entry disables the others.
    Set(1, 1, 0);
    Bring_Back(p);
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
    Type_Into_Enabled(p->Edits, "4");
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
    Set(1, 36, 25);
    Bring_Back(p);
    ASSERT_EQ(p->edP1_036->text(), "25");   // brought back, the page shows the data set
    Type_Into_Enabled(p->Edits, "9");
    as_user::click_box(p->gbxScurveFilter);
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
    as_user::click(p->imgPositionLowPassFilter, QPoint(20, 20));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxLowPassFilter);
    EXPECT_EQ(p->focusWidget(), p->edP1_007);

    // No low-pass filter acts: the box is selected, nothing focused.
    Set(1, 1, 16);
    Set(1, 7, 31);
    Bring_Back(p);
    ASSERT_EQ(p->edP1_007->text(), "31");   // brought back, the page shows the data set
    as_user::click_box(p->gbxScurveFilter);
    p->btnReadAll->setFocus();
    as_user::click(p->imgPositionLowPassFilter, QPoint(20, 20));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxLowPassFilter);
    EXPECT_EQ(p->focusWidget(), p->btnReadAll);

    // While the range lock holds, clicks do nothing.
    p->bRange_Lock = true;
    as_user::click(p->imgSCurve, QPoint(20, 20));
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
    Type_Into_Enabled(p->Edits, "3");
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
    EXPECT_EQ(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::Filter), nullptr);

    // The tree's page opens beside the docked one (whose host, once shown, would stand in
    // front of the project tree) and closes without taking it along.
    TFilter_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p, docked);
    p->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::Filter), nullptr);

    host.show();
    host.activateWindow();   // as the desktop activates a window it shows
    QApplication::processEvents();
    docked->FormActivate();   // a bare host the test builds, not the tuning window whose tab activates it: no person reaches it
    EXPECT_TRUE(docked->palHead->isHidden());
    EXPECT_EQ(docked->edP1_008->text(), "21");
    as_user::type_into(docked->edP1_008, "22");
    as_user::click_box(docked->gbxLowPassFilter);
    testsupport::click(docked->btnWriteSelectedItem);
    EXPECT_EQ(Drive(1, 8), 22);
}

TEST_F(FilterPage, JapanesePicturesComeFromTheirFolderWhenItExists)
{
    IniCfg::LangSW = 7;
    cover_node = "NotchFilterNode";   // the tree's caption without a Japanese caption file
    TFilter_F* p = Open_Page("FilterNode");
    ASSERT_NE(p, nullptr);
    // No folder: the drawn pictures stay, nothing is said.
    EXPECT_TRUE(p->imgPositionLowPassFilter->pixmap().isNull());
    EXPECT_TRUE(rec.messages.empty());

    // A folder with the first picture only: it is loaded, the second one is reported.
    const auto jp = prog.path() / "icons" / "para_settings" / "jp";
    std::filesystem::create_directories(jp);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString((jp / "para_Filter_imgPositionLowPassFilter.png").string())));
    Bring_Back(p);
    EXPECT_FALSE(p->imgPositionLowPassFilter->pixmap().isNull());
    EXPECT_TRUE(p->imgSpeedLowPassFilter->pixmap().isNull());
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].find("para_Filter_SpeedLowPassFilter.png"), std::string::npos) << rec.messages[0];
}

// ---------------- the notch-filter page ----------------

class NotchPage : public Setting_Page_Fixture {
protected:
    int Port() const override { return 1103; }
    TNotchFilter_F* Open_Page(int layout)
    {
        dev->Spec_Tune.Notch_Size = layout;
        return Open_Laid_Out();
    }
    // A person opens the page on the main window as it shows, laid out: the work area
    // then holds the page's whole width.
    TNotchFilter_F* Open_Laid_Out()
    {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        return Open<TNotchFilter_F>("Notch Filter", Device_Form_Kind::NotchFilter);
    }
    static void Fill(TNotchFilter_F* p, const QString& text)
    {
        for (auto& n : p->Notches) Type_Into_Enabled(n.edits, text);
        Type_Into_Enabled(p->LowFreqEdits, text);
    }
};

// The same page on a Cav-L drive (RTU, station 3): its model's tuning descriptors give the
// layout 3.
class NotchPageCavL : public NotchPage {
protected:
    int Port() const override { return 1104; }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Main_F->show();
        platform::set_ui(&rec);
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), sim::Profile::CavL, kStation);
        }
        ASSERT_TRUE(drive.start());
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(Port()), drive.path());
        dev = ui_test::New_Vel_Device(Port());
        DEV_INF inf;
        inf.Set_Dev_ID(3, 24, 3);
        dev->SetDevInf(inf);
        dev->Set_Dev_Name("Cav-L");
        currentProject->DevVector.push_back(dev);
        ds = helper_test::Make_Set(Records());
        dev->Set_ParaM_Worker(ds.get());
        ASSERT_TRUE(dev->Connect()) << dev->Get_Last_Error();
        drive.clear_log();
    }
};

TEST_F(NotchPageCavL, TheCavLLayoutOffersThreeFiltersWithoutManualBoxesOrWidths)
{
    ASSERT_EQ(dev->Spec_Tune.Notch_Size, 3);
    Set(2, 47, 0x0012);
    TNotchFilter_F* p = Open_Laid_Out();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle().left(12), "Notch Filter");
    for (int k = 1; k <= 5; ++k) {
        const auto& n = p->Notches[size_t(k - 1)];
        EXPECT_EQ(n.gbx->isHidden(), k > 3) << k;
        EXPECT_TRUE(n.cb->isHidden()) << k;
        EXPECT_TRUE(n.edits[2]->isHidden()) << k;
        EXPECT_TRUE(n.edits[0]->isEnabled()) << k;
    }
    testsupport::click(p->btnReadAll);
    // The notch parameters one by one, P2.047, then P1.025 to P1.030 as one read (which the
    // data layer may send in more than one request).
    const Paras reads = Para_Only(Reads());
    const Paras single = {{2, 23}, {2, 24}, {2, 43}, {2, 44}, {2, 45}, {2, 46}, {2, 47}, {1, 25}};
    ASSERT_GE(reads.size(), single.size());
    EXPECT_EQ(Paras(reads.begin(), reads.begin() + 8), single);
    for (size_t i = 8; i < reads.size(); ++i) EXPECT_TRUE(reads[i].first == 1 && reads[i].second > 25 && reads[i].second <= 30);

    as_user::click(p->rgbP1_029->Item(1));
    Fill(p, "7");
    drive.clear_log();
    testsupport::click(p->btnWriteAllItem);
    EXPECT_EQ(Para_Only(Writes()), (Paras{{2, 23}, {2, 24}, {2, 43}, {2, 44}, {2, 45}, {2, 46}, {1, 25}, {1, 26},
                                          {1, 27}, {1, 28}, {1, 30}, {1, 29}}));
    EXPECT_EQ(Drive(1, 29), 1);
    EXPECT_EQ(Drive(2, 47), 0);
}

TEST_F(NotchPage, ManualBoxesChangeTheDataSetAndWritesChangeOnlyTheirBits)
{
    Set(2, 47, 0x1012);   // U 1, X 2, filter 1 by hand
    TNotchFilter_F* p = Open_Page(0x555);
    ASSERT_NE(p, nullptr);
    auto& n2 = p->Notches[1];
    auto& n5 = p->Notches[4];
    EXPECT_TRUE(p->Notches[0].cb->isChecked());
    EXPECT_FALSE(n2.cb->isChecked());
    EXPECT_FALSE(n2.edits[0]->isEnabled());
    EXPECT_TRUE(p->Notches[0].edits[2]->isEnabled());
    // Showing stored and marked nothing.
    EXPECT_EQ(Value(2, 47), 0x1012);
    EXPECT_FALSE(Modified(2, 47));

    as_user::click(n2.cb);
    EXPECT_TRUE(n2.edits[0]->isEnabled());
    EXPECT_EQ(Value(2, 47), 0x1032);
    EXPECT_TRUE(Modified(2, 47));
    as_user::click(n5.cb);
    EXPECT_EQ(Value(2, 47), 0x1132);
    EXPECT_TRUE(Para_Only(Writes()).empty());

    Type_Into_Enabled(n5.edits, "8");
    as_user::click_box(n5.gbx);
    testsupport::click(p->btnWriteSelectedItem);
    EXPECT_EQ(Para_Only(Writes()), (Paras{{2, 101}, {2, 102}, {2, 103}, {2, 47}}));
    // The U digit and X stay: only the Manual bits come from the boxes.
    EXPECT_EQ(Drive(2, 47), 0x1132);

    as_user::click(n5.cb);
    as_user::click(p->rgbP1_029->Item(0));
    Fill(p, "6");
    drive.clear_log();
    testsupport::click(p->btnWriteAllItem);
    const auto writes = Para_Only(Writes());
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[writes.size() - 2], std::make_pair(2, 47));
    EXPECT_EQ(writes.back(), std::make_pair(1, 29));
    EXPECT_EQ(Drive(2, 47), 0x1032);
}

TEST_F(NotchPage, AFilterWithoutAWidthIsNeitherReadNorWritten)
{
    TNotchFilter_F* p = Open_Page(0x455);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Notches[4].edits[2]->isHidden());
    EXPECT_FALSE(p->Notches[3].edits[2]->isHidden());
    testsupport::click(p->btnReadAll);
    const auto reads = Para_Only(Reads());
    EXPECT_EQ(std::count(reads.begin(), reads.end(), std::make_pair(2, 103)), 0);
    EXPECT_EQ(std::count(reads.begin(), reads.end(), std::make_pair(2, 100)), 1);
    for (auto& n : p->Notches) as_user::click(n.cb);
    as_user::click(p->rgbP1_029->Item(0));
    Fill(p, "3");
    drive.clear_log();
    testsupport::click(p->btnWriteAllItem);
    const auto writes = Para_Only(Writes());
    EXPECT_EQ(std::count(writes.begin(), writes.end(), std::make_pair(2, 103)), 0);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), std::make_pair(2, 102)), 1);
    EXPECT_EQ(Drive(2, 47) & 0x1F0, 0x1F0);
}

TEST_F(NotchPage, TheLowFrequencyGroupStepsItsUpDownsAndCaptionsItsParameters)
{
    Set(1, 26, 1);
    Set(1, 29, 5);   // no item stands for it
    TNotchFilter_F* p = Open_Page(0x555);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->LowFreqEdits[1]->text(), "1");
    testsupport::click(p->UpDown1Down);
    EXPECT_EQ(p->LowFreqEdits[1]->text(), "0");
    EXPECT_FALSE(p->lbP1_026_Hint->isHidden());
    EXPECT_FALSE(p->lbP1_026_modify->isHidden());
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxLowFreq);
    EXPECT_EQ(Value(1, 26), 1);   // the buttons write it, not the up-down
    testsupport::click(p->UpDown1Down);
    EXPECT_EQ(p->LowFreqEdits[1]->text(), "0");

    EXPECT_NE(p->LowFreqCaptions[0]->text().indexOf(" ~ "), -1) << p->LowFreqCaptions[0]->text().toStdString();
    // Each caption names its parameter, describes it in the shipped description file's
    // words and gives its range, the three apart.
    for (size_t i = 0; i < p->LowFreqCaptions.size(); ++i) {
        int32_t g = -1, index = -1;
        p->Parse_GPID(p->LowFreqEdits[i]->objectName(), g, index);
        const std::string desc = dev->PARA_Get_Desc_Text(p->nStation, 1, index);
        SCOPED_TRACE(index);
        EXPECT_EQ(p->LowFreqCaptions[i]->text().toStdString(),
                  dev->Get_Para_Name_Text(1, index) + " " + (desc.empty() ? "" : desc + " ") +
                      dev->PARA_Get_Value_Range_Text(p->nStation, 1, index));
        if (index >= 25 && index <= 28) EXPECT_FALSE(desc.empty());
    }
    EXPECT_EQ(p->rgbP1_029->title().indexOf(" ~ "), -1) << p->rgbP1_029->title().toStdString();

    // P1.029 without a choice: nothing of the group is written.
    EXPECT_EQ(p->rgbP1_029->ItemIndex(), -1);
    rec.messages.clear();
    testsupport::click(p->btnWriteSelectedItem);
    testsupport::click(p->btnWriteAllItem);
    EXPECT_EQ(rec.messages, std::vector<std::string>(2, "Please select the item to operate!"));
    EXPECT_TRUE(Para_Only(Writes()).empty());
}

// The low-frequency detection parameters of a Vel are named with their descriptions, as
// the Kip's are: P1.030 in its caption before its range, P1.029 in its choice's title,
// each read whole where the page shows it.
TEST_F(NotchPage, TheVelDescribesItsLowFrequencyDetectionParameters)
{
    TNotchFilter_F* p = Open_Page(0x555);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return p->isVisible(); }));
    as_user::detail::settle();
    auto* caption = p->findChild<QLabel*>("lbP1_30");
    ASSERT_NE(caption, nullptr);
    const QString p1_030 = "P1.030 Low-frequency vibration detection level ";
    EXPECT_TRUE(caption->text().startsWith(p1_030)) << caption->text().toStdString();
    EXPECT_TRUE(as_user::sees(p, p1_030));
    EXPECT_TRUE(as_user::reads_whole(caption));
    const QString p1_029 = "P1.029 Low-frequency vibration suppression, detection mode";
    EXPECT_EQ(p->rgbP1_029->title(), p1_029);
    EXPECT_TRUE(as_user::sees(p, p1_029));
}

} // namespace

} // namespace test_setting_filters
