// The PR editor on a modular drive of the Kip family (drive-module axes at stations 1, 2
// and 5 over loopback Modbus/TCP): the station selector lists the drive-module axes and
// chooses the station every access goes to; an entry that names no station refuses every
// drive and data-set access with the same text until a station is chosen again.
#include "Grid_Kip_Fixture.h"

#include "Motion/TPrMode_F.h"
#include "HWconfig/HWconfig_Worker.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class PrEditorKip : public grid_kip::Grid_Kip_Fixture {
protected:
    TPrMode_F* Open()
    {
        // The device takes the drive's hardware configuration as its own.
        HWconfig_Worker read;
        EXPECT_TRUE(dev->HWC_Read_Info(read)) << dev->Get_Last_Error();
        EXPECT_TRUE(dev->HWC_Set_Info(&read));
        DEVICE_APP::PRModeNodeClick(dev);
        TPrMode_F* w = TPrMode_F::Of_Device(dev);
        if (w) w->FormActivate();
        return w;
    }
    static void Choose(TPrMode_F* w, int index)
    {
        w->cmbAxisSta->setCurrentIndex(index);
        emit w->cmbAxisSta->activated(index);
    }
    static int Index_Of(TPrMode_F* w, const QString& part)
    {
        for (int i = 0; i < w->cmbAxisSta->count(); ++i)
            if (w->cmbAxisSta->itemText(i).contains(part)) return i;
        return -1;
    }
};

TEST_F(PrEditorKip, TheSelectorChoosesTheStationAndAnEntryWithoutOneRefusesEveryAccess)
{
    TPrMode_F* w = Open();
    ASSERT_NE(w, nullptr) << (rec.messages.empty() ? std::string() : rec.messages.back()) << " | "
                          << (rec.pane_lines().empty() ? std::string() : rec.pane_lines().back());
    EXPECT_FALSE(w->palHead->isHidden());
    ASSERT_GE(Index_Of(w, "[5]"), 0);
    EXPECT_GE(Index_Of(w, "[1]"), 0);
    EXPECT_GE(Index_Of(w, "[2]"), 0);
    Choose(w, Index_Of(w, "[5]"));
    EXPECT_EQ(w->nAxisSta, 5);

    rec.messages.clear();
    w->cmbAxisSta->addItem("Axis");
    Choose(w, w->cmbAxisSta->count() - 1);
    EXPECT_EQ(w->nAxisSta, -2);
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages.front(), "Getting device station failed!");

    Clear_Drive_Log();
    for (QPushButton* b : {w->bbP507Start, w->bbP507Stop, w->Button6}) {
        rec.messages.clear();
        b->click();
        ASSERT_EQ(rec.messages.size(), 1u) << b->objectName().toStdString();
        EXPECT_EQ(rec.messages[0], "Getting device station failed!") << b->objectName().toStdString();
    }
    EXPECT_TRUE(Para_Requests().empty()) << "nothing reached the drive";

    Choose(w, Index_Of(w, "[2]"));
    EXPECT_EQ(w->nAxisSta, 2);
}

} // namespace
