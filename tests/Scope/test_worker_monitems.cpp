// The capture controller's monitor-item sets (which set a channel gets) and the unit
// conversion of position channels.
#include "tests/Scope/scope_test_util.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "device/Device.h"
#include "tests/Scope/worker_rig.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using ScopeItemParserDLL::SCOPE_MONITEM_SET_DS;
using scope_test::put_catalogue;
using scope_test::Scope_Test;

namespace {

// A catalogue with one item per motor type 0, 2 and 3.
std::string catalogue()
{
    // Each motor type becomes one set with a single item whose index and name repeat the type:
    // type 2 yields MonIndex 2 and the name m2. Scaler and Format stay empty.
    std::string s = "<C><UserDefine><ScopeMonItem>";
    for (int t : {0, 2, 3})
        s += "<OrigVersion FWVer=\"1\" InherVer=\"1\" Type=\"0\" MotorType=\"" + std::to_string(t) +
             "\"><Items><Item MonIndex=\"" + std::to_string(t) + "\" Scaler=\"\" Format=\"\" Name=\"m" +
             std::to_string(t) + "\"/></Items></OrigVersion>";
    return s + "</ScopeMonItem></UserDefine></C>";
}

using worker_rig::Sets;
using worker_rig::point_at;

// The unit image as the capture start leaves it: P1.044, P1.045 and PM.004, each present
// only when asked for.
void fill_unit_image(CSCOPE_WORKER& w, bool p44, bool p45, bool pm4, int32_t v44, int32_t v45, int32_t v4)
{
    // Emptying the image first means that only the parameters asked for are present, whatever the
    // worker held before.
    w.ScpUnitParaBin.Free_All();
    if (p44) w.ScpUnitParaBin.Add_Para("UnitGrp", 0, 1, 44, 1);
    if (p45) w.ScpUnitParaBin.Add_Para("UnitGrp", 0, 1, 45, 1);
    // PM.004 is filed under group number -3, so the lookup below has to use -3 as well.
    if (pm4) w.ScpUnitParaBin.Add_Para("UnitGrp", 0, -3, 4, 1);
    // A parameter that was not added is looked up as null, so its value argument is ignored and
    // the caller can pass any number for it.
    if (auto* i = w.ScpUnitParaBin.Get_Para_Item_By_GPID(1, 44)) i->Value = v44;
    if (auto* i = w.ScpUnitParaBin.Get_Para_Item_By_GPID(1, 45)) i->Value = v45;
    if (auto* i = w.ScpUnitParaBin.Get_Para_Item_By_GPID(-3, 4)) i->Value = v4;
}

} // namespace

TEST_F(Scope_Test, WorkerFetchesTheFourSetsOfItsDevicesCategory)
{
    // Both catalogues hold the same items, so the sets are told apart by the category they were
    // fetched for, not by their content.
    put_catalogue("Scope.xml", catalogue());
    put_catalogue("Scope_Kip.xml", catalogue());
    struct Case {
        bool with_device;
        int category;   // of the device; without one the common catalogue's 300
    };
    // The 0 in the first case is never bound to the worker: without a device the expected category
    // is 300.
    for (const Case c : {Case{false, 0}, Case{true, 301}, Case{true, 302}}) {
        Device dev;
        dev.Scp_MonList_CateID = c.category;
        CSCOPE_WORKER w;
        if (c.with_device) w.pDevice = &dev;
        ASSERT_TRUE(w.Fetch_MonItem_List_Pointer());
        // These comparisons are by address, so the factory has to hand out the same set on every
        // request for one category, EXT flag and motor type. A worker that stored its own copy
        // would fail here.
        const int cat = c.with_device ? c.category : 300;
        // The factory's own pointers, stored unchanged.
        EXPECT_EQ(w.pMonItems_Type0, Scope_MonItem_Factory::Fetch_MonItem_List(cat, 0, 0)) << cat;
        EXPECT_EQ(w.pMonItems_Type2, Scope_MonItem_Factory::Fetch_MonItem_List(cat, 0, 2)) << cat;
        EXPECT_EQ(w.pMonItems_EXT, Scope_MonItem_Factory::Fetch_MonItem_List(cat, 1, 0)) << cat;
        EXPECT_EQ(w.pMonItems_Type3, Scope_MonItem_Factory::Fetch_MonItem_List(cat, 0, 3)) << cat;
        // Stops the test before the reads below would go through a null set.
        ASSERT_NE(w.pMonItems_Type2, nullptr);
        EXPECT_EQ(w.pMonItems_Type2->Catalog_Code, cat);
        EXPECT_EQ(w.pMonItems_Type2->Mon_Type, 2);
        EXPECT_EQ(w.pMonItems_EXT->EXT_Flag, 1);
        EXPECT_EQ(w.asContinueScpName, "Vel Scope Continue");
        // Unbinds the device so that the worker is destroyed with no device attached.
        w.pDevice = nullptr;
    }
}

TEST_F(Scope_Test, WorkerKeepsNullSetsWhenTheCatalogueIsMissing)
{
    CSCOPE_WORKER w;
    Sets s;
    // The pointers start out on real sets, so the nulls expected below prove that the fetch
    // overwrote them. The fetch still reports success and still sets the section name.
    point_at(w, s);
    EXPECT_TRUE(w.Fetch_MonItem_List_Pointer());
    EXPECT_EQ(w.pMonItems_Type0, nullptr);
    EXPECT_EQ(w.pMonItems_Type2, nullptr);
    EXPECT_EQ(w.pMonItems_Type3, nullptr);
    EXPECT_EQ(w.asContinueScpName, "Vel Scope Continue");
}

TEST(Worker_MonItems, ChannelGetsTheSetOfItsKindAndMotorType)
{
    CSCOPE_WORKER w;
    Sets s;
    point_at(w, s);
    struct Case {
        bool ext;
        int32_t motor;
        const SCOPE_MONITEM_SET_DS* expect;
    };
    // Only 2 and 3 have sets of their own; 0, 1 and -1 all fall back to the type 0 set.
    const std::vector<Case> cases{
        {true, 2, &s.ext},     // EXT wins over the motor type
        {true, 0, &s.ext},   {false, 2, &s.type2}, {false, 3, &s.type3},
        {false, 1, &s.type0}, {false, 0, &s.type0}, {false, -1, &s.type0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(w.Get_MonItem_List_By_Type(c.ext, c.motor), c.expect) << c.ext << "," << c.motor;
        CSCP_CHITEM_II* ch = w.Get_CH(5);
        // One slot serves all cases, so its list and section are cleared each time; otherwise a
        // result left by the previous case could pass. The motor type is set on the channel
        // because the fetch takes only the slot and the EXT flag.
        ch->nMotorType = c.motor;
        ch->pMonItemList = nullptr;
        ch->asMonItemSection.clear();
        ASSERT_TRUE(w.Fetch_CH_MonItem_List_Pointer(5, c.ext));
        EXPECT_EQ(ch->pMonItemList, c.expect) << c.ext << "," << c.motor;
        EXPECT_EQ(ch->asMonItemSection, "Vel Scope Continue");
    }
}

TEST(Worker_MonItems, UnknownSlotChangesNothing)
{
    CSCOPE_WORKER w;
    Sets s;
    point_at(w, s);
    // TotChNo is the first index past the end. The negative ones are unknown here because this
    // worker has no virtual channels.
    for (int32_t index : {int32_t(w.TotChNo), 1000, -1, -3}) {
        EXPECT_FALSE(w.Fetch_CH_MonItem_List_Pointer(index, false)) << index;
        for (int32_t i = 0; i < w.TotChNo; ++i) {
            EXPECT_EQ(w.Get_CH(i)->pMonItemList, nullptr);
            EXPECT_EQ(w.Get_CH(i)->asMonItemSection, "");
        }
    }
}

TEST(Worker_MonItems, PositionChannelsConvertFromTheUnitImage)
{
    struct Case {
        const char* what;
        int32_t cvt;
        bool used;
        bool p44, p45, pm4;
        int32_t v44, v45, v4;
        double scaler;
        const char* format;
    };
    // With 10, 4 and 200 the pulse scaler is 0.0002, and user units multiply it by P1.044 /
    // P1.045: 0.0002 * 10 / 4 = 0.0005. Pulses therefore do not need P1.045. A missing parameter
    // that is needed, or a P1.045 of 0, gives scaler 1.0 with no decimals, while an unused channel
    // or conversion type 0 keeps what it had.
    const std::vector<Case> cases{
        {"user units", 1002, true, true, true, true, 10, 4, 200, 0.0005, "%10.3f"},
        {"feedback pulses", 2002, true, true, true, true, 10, 4, 200, 0.0002, "%10.3f"},
        {"user units without P1.045", 1002, true, true, false, true, 10, 4, 200, 1.0, "%10.0f"},
        {"pulses without P1.045", 2002, true, true, false, true, 10, 4, 200, 0.0002, "%10.3f"},
        {"pulses without PM.004", 2002, true, true, true, false, 10, 4, 200, 1.0, "%10.0f"},
        {"a P1.045 of 0", 1002, true, true, true, true, 10, 0, 200, 1.0, "%10.0f"},
        {"unused channel", 1002, false, true, true, true, 10, 4, 200, 0.1, "%8.2f"},
        {"no conversion type", 0, true, true, true, true, 10, 4, 200, 0.1, "%8.2f"},
        {"negative gear ratio", 1002, true, true, true, true, -10, 4, 200, -0.0005, "%10.3f"},
    };
    for (const auto& c : cases) {
        CSCOPE_WORKER w;
        fill_unit_image(w, c.p44, c.p45, c.pm4, c.v44, c.v45, c.v4);
        for (int32_t i = 0; i < w.TotChNo; ++i) {
            CSCP_CHITEM_II* ch = w.Get_CH(i);
            ch->Used = c.used;
            ch->CvtType = c.cvt;
            // The starting scaler and format match no conversion result, not even the 1.0
            // fallback, so an untouched channel can be recognised.
            ch->Scaler = 0.1;
            ch->asFormat = "%8.2f";
        }
        // Missing parameters are not a failure: the call returns true in every case.
        ASSERT_TRUE(w.Process_CH_Unit_Cvt_Opt()) << c.what;
        for (int32_t i = 0; i < w.TotChNo; ++i) {
            EXPECT_DOUBLE_EQ(w.Get_CH(i)->Scaler, c.scaler) << c.what;
            EXPECT_EQ(w.Get_CH(i)->asFormat, c.format) << c.what;
        }
    }
}

TEST(Worker_MonItems, ConversionPassesOverEmptySlots)
{
    CSCOPE_WORKER w;
    fill_unit_image(w, true, true, true, 10, 4, 200);
    w.Get_CH(0)->Used = true;
    w.Get_CH(0)->CvtType = 1002;
    // A worker whose array lost its items still converts the ones it has.
    delete w.pCH[1];
    // The null marks the slot as empty; left alone, the pointer would refer to a deleted item.
    w.pCH[1] = nullptr;
    // Slot 2 lies behind the gap, so its result shows that the loop goes on past an empty slot
    // instead of ending there.
    w.Get_CH(2)->Used = true;
    w.Get_CH(2)->CvtType = 2002;
    EXPECT_TRUE(w.Process_CH_Unit_Cvt_Opt());
    EXPECT_DOUBLE_EQ(w.Get_CH(0)->Scaler, 0.0005);
    EXPECT_DOUBLE_EQ(w.Get_CH(2)->Scaler, 0.0002);
}

TEST(Worker_MonItems, NegativeIndexAddressesVirtualChannels)
{
    CSCOPE_WORKER w;
    Sets s;
    point_at(w, s);
    std::vector<CSCP_CHITEM_II*> v;
    // Virtual channels are numbered downwards from -1 in order of creation: -1 is v[0], -2 is v[1]
    // and -3 is v[2].
    for (int i = 0; i < 3; ++i) v.push_back(w.Create_One_VCH());
    v[0]->nMotorType = 2;
    v[2]->nMotorType = 3;
    ASSERT_TRUE(w.Fetch_CH_MonItem_List_Pointer(-1, false));
    EXPECT_EQ(v[0]->pMonItemList, &s.type2);
    ASSERT_TRUE(w.Fetch_CH_MonItem_List_Pointer(-3, false));
    EXPECT_EQ(v[2]->pMonItemList, &s.type3);
    EXPECT_EQ(v[2]->asMonItemSection, "Vel Scope Continue");
    // Index -2 was not asked for, so the channel between the two fetched ones must stay without a
    // list.
    EXPECT_EQ(v[1]->pMonItemList, nullptr);
    // With three virtual channels -4 is the first index beyond them. INT32_MIN is the extreme
    // case, as its negation does not fit in an int32_t.
    for (int32_t index : {-4, int32_t(w.TotChNo), INT32_MIN}) {
        // Each index expects the same text, so without clearing it the message of the previous
        // round would satisfy the check.
        w.asLastErr.clear();
        EXPECT_FALSE(w.Fetch_CH_MonItem_List_Pointer(index, false)) << index;
        EXPECT_EQ(w.asLastErr, "Opertion on the unknown index of CH!") << index;
    }
    EXPECT_EQ(v[1]->pMonItemList, nullptr);
}
