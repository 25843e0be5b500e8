// The digital-I/O setting parameters of a device with a data set, over the in-process
// simulated drive: which parameters they are, the duplicate checks (function codes on one
// axis, physical inputs across the axes of a modular drive), the replacement of a
// function code on every input or output, the DI function 0x45 rule and the physical I/O
// value lists of the field descriptions.
#include "HWconfig/HWconfig_Worker.h"
#include "device/DEVICE_MODULE.h"
#include "param/CPARA_FIELD.h"
#include "param/CParaM_Worker.h"
#include "tests/device/device_ds_util.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using device_test::DS_Device;
using device_test::Log_Capture;

constexpr int kDiFirst = 10;   // DI n+1 is P2.(10 + n), DI1..DI8
constexpr int kDoFirst = 20;   // DO n+1 is P2.(20 + n), DO1..DO5

std::vector<ST_PARA_ID> io_list(int first, int count, const char* kind)
{
    std::vector<ST_PARA_ID> l;
    for (int n = 0; n < count; ++n) l.push_back({n, 2, first + n, kind + std::to_string(n + 1)});
    return l;
}

std::unique_ptr<Module_Base> hw_module(int mid, const std::string& model, std::vector<int> stations)
{
    auto m = std::make_unique<Module_Base>();
    m->moduleID = mid;
    m->modelName = model;
    m->unitCount = int32_t(stations.size());
    m->InitialUnitList(uint32_t(stations.size()));
    for (size_t i = 0; i < stations.size(); ++i) {
        m->unitList[i]->stationID = stations[i];
        m->unitList[i]->tableID = int(i);
    }
    return m;
}

class DioCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        dev.DI_Para_List = io_list(kDiFirst, 8, "DI");
        dev.DO_Para_List = io_list(kDoFirst, 5, "DO");
        unit = dev.Add_Unit(0, {3, 3, 40});
        dev.link->model.hook = &missing;
        missing.next = &dev.link->cmds;
    }
    CParaM_Item* di(int n, int axis = 0) { return dev.Get_DI_Para(axis, n); }
    CParaM_Item* dout(int n) { return dev.Get_DO_Para(0, n); }
    void set_di(int n, int32_t v) { di(n)->Set_Value(v); }
    // The drive's value of P2.index at the Modbus station (axis 0).
    int32_t drive(int index) { return dev.link->model.param(1, 2, index); }
    void set_drive(int index, int32_t v) { dev.link->model.set_param(1, 2, index, v); }

    DS_Device dev;
    CParaM_MUnit* unit = nullptr;
    sim::Sim_Missing missing;
    testsupport::Recording_Ui ui;
};

TEST_F(DioCheck, RecognitionAndIndexConversion)
{
    dev.DI_Para_List.push_back({8, 2, kDiFirst + 2, "DI9"});   // a second entry for P2.012
    struct Case {
        int series, axis, group, index;
        bool is_di, is_do, cvt_ok;
        int32_t di_number, do_number;
    };
    const Case cases[] = {
        {7, 0, 2, 10, true, false, true, 0, -1},     {7, 0, 2, 12, true, false, true, 2, -1},   // first entry wins
        {7, 0, 2, 24, false, true, true, -1, 4},     {7, 0, 2, 30, false, false, true, -1, -1},
        {7, 200, 2, 10, true, false, true, 0, -1},   {18, 1, 2, 10, true, false, true, 0, -1},
        {18, 200, 2, 10, false, false, false, -1, -1}, {18, 100, 2, 24, false, false, false, -1, -1},
    };
    for (const auto& c : cases) {
        dev.DevInf.nDev1 = int16_t(c.series);
        EXPECT_EQ(dev.DIO_Is_DI_Para(c.axis, c.group, c.index), c.is_di) << c.series << " " << c.axis << " " << c.index;
        EXPECT_EQ(dev.DIO_Is_DO_Para(c.axis, c.group, c.index), c.is_do) << c.series << " " << c.axis << " " << c.index;
        int32_t n = 77;
        EXPECT_EQ(dev.DIO_Cvt_DI_GPID_To_DI_Idx(c.axis, c.group, c.index, n), c.cvt_ok);
        EXPECT_EQ(n, c.di_number) << c.index;
        n = 77;
        EXPECT_EQ(dev.DIO_Cvt_DO_GPID_To_DO_Idx(c.axis, c.group, c.index, n), c.cvt_ok);
        EXPECT_EQ(n, c.do_number) << c.index;
    }
    dev.DevInf.nDev1 = 7;
    EXPECT_EQ(di(0), unit->Get_Para_By_GPID(2, kDiFirst));
    EXPECT_EQ(dout(4), unit->Get_Para_By_GPID(2, kDoFirst + 4));
    EXPECT_EQ(dev.Get_DI_Para(0, -1), nullptr);
    EXPECT_EQ(dev.Get_DI_Para(0, 9), nullptr);
    EXPECT_EQ(dev.Get_DI_Para(5, 0), nullptr);   // no such unit
}

TEST_F(DioCheck, FunctionCodeDuplicates)
{
    // DIs 1, 4 and 6 on code 0x02 (other bits differ), DI 2 on 0x0100 (no function).
    set_di(0, 0x0002);
    set_di(3, 0x0102);
    set_di(5, 0x00AB0002);
    set_di(1, 0x0100);
    set_di(7, 0x0100);
    std::string text;
    EXPECT_TRUE(dev.Check_If_DI_Item_Duplicated_In_ParaSys(0, text));
    EXPECT_EQ(text, "DI1 and DI4 are the same settings. <br>DI1 and DI6 are the same settings. <br>"
                    "DI4 and DI6 are the same settings. <br>");
    set_di(3, 0x0003);
    set_di(5, 0x0004);
    EXPECT_FALSE(dev.Check_If_DI_Item_Duplicated_In_ParaSys(0, text));
    EXPECT_EQ(text, "");

    struct Case {
        bool is_di;
        int32_t number, value;
        bool duplicate;
        std::string text;
    };
    dout(2)->Set_Value(0x0107);
    const Case cases[] = {
        {true, 1, 0x0004, true, "DI#2 and DI#6 are the same settings. <br>"},
        {true, 5, 0x0004, false, ""},        // the DI itself is not compared
        {true, 1, 0x0000, false, ""},        // no function never clashes
        {true, 1, 0x0100, false, ""},        // nor does bit 8 alone
        {true, -1, 0x0003, true, "DI#0 and DI#4 are the same settings. <br>"},
        {false, 0, 0x0007, true, "DO#1 and DO#3 are the same settings. <br>"},
        {false, 2, 0x0007, false, ""},
    };
    for (const auto& c : cases) {
        bool dup = !c.duplicate;
        std::string t = "stale";
        const bool ran = c.is_di ? dev.DIO_Check_NewDIValue_Duplicated_in_ParaSys(0, c.number, c.value, dup, t)
                                 : dev.DIO_Check_NewDOValue_Duplicated_in_ParaSys(0, c.number, c.value, dup, t);
        EXPECT_TRUE(ran);
        EXPECT_EQ(dup, c.duplicate) << c.number << " " << c.value;
        EXPECT_EQ(t, c.text);
    }
    const auto lines = ui.pane_lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_NE(lines[0].find("]:Check DI same...."), std::string::npos);
    EXPECT_NE(lines[6].find("]:Check DO same...."), std::string::npos);

    // A DI whose parameter the data set lacks (P2.049) is passed over by both checks.
    dev.DI_Para_List.push_back({8, 2, 49, "DI9"});
    bool dup = false;
    EXPECT_TRUE(dev.DIO_Check_NewDIValue_Duplicated_in_ParaSys(0, 8, 0x0003, dup, text));
    EXPECT_EQ(text, "DI#9 and DI#4 are the same settings. <br>");
    EXPECT_FALSE(dev.Check_If_DI_Item_Duplicated_In_ParaSys(0, text));
}

TEST_F(DioCheck, PhysicalInputsAcrossDriveModuleAxes)
{
    dev.Make_Kip();
    auto* u1 = dev.Add_Unit(1, {3, 3, 40});
    auto* u2 = dev.Add_Unit(2, {3, 3, 40});
    dev.HWC().moduleList.push_back(hw_module(3, "KD1", {1, 2}));
    dev.HWC().moduleList.push_back(hw_module(1, "KT17R", {200}));
    device_test::set_ds(u1, 2, kDiFirst + 2, 0x00050014);   // axis 1, DI 3: physical input 5
    device_test::set_ds(u2, 2, kDiFirst + 4, 0x00070000);   // axis 2, DI 5: physical input 7
    device_test::set_ds(u1, 2, kDoFirst + 1, 0x00030001);   // axis 1, DO 2: physical output 3

    struct Case {
        bool is_di;
        int axis;
        int32_t number, value;
        bool duplicate;
        std::string text;
    };
    const Case cases[] = {
        {true, 2, 6, 0x00050001, true, "Axis[2]Physic DI#07 is same as Axis[1]Physic DI#03,  <br>"},
        {true, 1, 2, 0x00050014, false, ""},   // itself
        {true, 2, 4, 0x00050000, true, "Axis[2]Physic DI#05 is same as Axis[1]Physic DI#03,  <br>"},
        {true, 1, 0, 0x00000015, false, ""},   // no physical input never clashes ...
        {true, 1, 0, 0x01070000, false, ""},   // ... bits 24-31 take part
        {false, 2, 0, 0x00030000, true, "Axis[2]Physic DO#01 is same as Axis[1]Physic DO#02,  <br>"},
    };
    for (const auto& c : cases) {
        bool dup = !c.duplicate;
        std::string t;
        const int32_t physic = int32_t(uint32_t(c.value) & 0xFFFF0000u);
        EXPECT_TRUE(c.is_di ? dev.DIO_Check_New_PhysicDI_Duplicated_In_ParaSys(c.axis, c.number, physic, dup, t)
                            : dev.DIO_Check_New_PhysicDO_Duplicated_In_ParaSys(c.axis, c.number, physic, dup, t));
        EXPECT_EQ(dup, c.duplicate) << c.axis << " " << c.number;
        EXPECT_EQ(t, c.text);
        // The new-value check adds the physical pieces to its own.
        std::string all;
        EXPECT_TRUE(c.is_di ? dev.DIO_Check_NewDIValue_Duplicated_in_ParaSys(c.axis, c.number, c.value, dup, all)
                            : dev.DIO_Check_NewDOValue_Duplicated_in_ParaSys(c.axis, c.number, c.value, dup, all));
        EXPECT_EQ(dup, c.duplicate);
        EXPECT_EQ(all, c.text);
    }
    // Function code 0x14 of axis 1 DI 3 clashes on axis 1 only.
    bool dup = false;
    std::string t;
    EXPECT_TRUE(dev.DIO_Check_NewDIValue_Duplicated_in_ParaSys(2, 0, 0x14, dup, t));
    EXPECT_FALSE(dup);
    EXPECT_TRUE(dev.DIO_Check_NewDIValue_Duplicated_in_ParaSys(1, 0, 0x14, dup, t));
    EXPECT_TRUE(dup);

    // Outside the Kip family there is no physical check.
    dev.DevInf.nDev1 = 7;
    t = "stale";
    dup = true;
    EXPECT_FALSE(dev.DIO_Check_New_PhysicDI_Duplicated_In_ParaSys(2, 6, 0x00050000, dup, t));
    EXPECT_FALSE(dup);
    EXPECT_EQ(t, "");
    EXPECT_TRUE(dev.DIO_Check_NewDIValue_Duplicated_in_ParaSys(2, 6, 0x00050001, dup, t));
    EXPECT_FALSE(dup);
}

TEST_F(DioCheck, DiCodeReplacementReadsTheDriveAndCollectsErrors)
{
    for (int n = 0; n < 8; ++n) set_drive(kDiFirst + n, 0x0101 + n);
    set_drive(kDiFirst + 2, 0x0114);   // DI 3 carries function 20
    set_drive(kDiFirst + 7, 0x00110014);   // DI 8 too, with a physical part
    missing.refuse(-1, 2, kDiFirst + 5, sim::Sim_Missing::Read);   // DI 6 cannot be read
    di(2)->Set_Modified(true);

    bool found = false;
    std::string text;
    Log_Capture log;
    EXPECT_FALSE(dev.PARA_DI_All_Write_NewValue_For_OldValue(0, 0, 20, true, found, text));
    EXPECT_TRUE(found);
    EXPECT_EQ(drive(kDiFirst + 2), 0x0100);
    EXPECT_EQ(drive(kDiFirst + 7), 0x00110000);
    EXPECT_EQ(di(2)->Get_Value_Int(), 0x0100);
    EXPECT_FALSE(di(2)->Is_Modified());
    EXPECT_EQ(di(7)->Get_Value_Int(), 0x00110000);
    EXPECT_EQ(drive(kDiFirst + 6), 0x0107);   // other codes are left alone
    EXPECT_EQ(text.rfind("DI6:", 0), 0u) << text;
    EXPECT_NE(text.find("Reading the DI parameter failed!"), std::string::npos) << text;
    EXPECT_EQ(dev.Get_Last_Error(), text);
    size_t records = 0;
    for (const auto& e : log.entries_starting({"(400)"}))
        records += e.find("DEVICE_MODULE::PARA_DI_All_Write_NewValue_For_OldValue ") != std::string::npos;
    EXPECT_EQ(records, 1u);

    // Without write the drive and the data set stay; only found is reported.
    set_drive(kDiFirst + 0, 0x0009);
    dev.link->reqs.clear();
    EXPECT_FALSE(dev.PARA_DI_All_Write_NewValue_For_OldValue(0, 0, 9, false, found, text));
    EXPECT_TRUE(found);
    EXPECT_EQ(drive(kDiFirst + 0), 0x0009);
    EXPECT_TRUE(dev.link->of_kind('W').empty());
    EXPECT_FALSE(dev.PARA_DI_All_Write_NewValue_For_OldValue(0, 0, 0x109, false, found, text));
    EXPECT_FALSE(found);   // a code above 255 matches nothing

    // Off-line: refused before anything is read.
    dev.Go_Offline();
    dev.link->reqs.clear();
    EXPECT_FALSE(dev.PARA_DI_All_Write_NewValue_For_OldValue(0, 0, 9, true, found, text));
    EXPECT_EQ(dev.Get_Last_Error(), "It's Off-Line now! Please Set it On-Line!");
    EXPECT_TRUE(dev.link->reqs.empty());
}

TEST_F(DioCheck, DoCodeReplacementChangesNothingWithoutWrite)
{
    for (int n = 0; n < 5; ++n) set_drive(kDoFirst + n, 0x0100 + n);
    set_drive(kDoFirst + 3, 0x0108);   // DO 4: function 8
    dout(3)->Set_Value(0x0108);

    bool found = false;
    std::string text;
    ASSERT_TRUE(dev.PARA_DO_All_Write_NewValue_For_OldValue(0, 0, 8, false, found, text)) << text;
    EXPECT_TRUE(found);
    EXPECT_EQ(drive(kDoFirst + 3), 0x0108);
    EXPECT_EQ(dout(3)->Get_Value_Int(), 0x0108);
    EXPECT_TRUE(dev.link->of_kind('W').empty());

    // With write: the drive (written, then written again with the data set) and the data set.
    ASSERT_TRUE(dev.PARA_DO_All_Write_NewValue_For_OldValue(0, 0x22, 8, true, found, text)) << text;
    EXPECT_TRUE(found);
    EXPECT_EQ(drive(kDoFirst + 3), 0x0122);
    EXPECT_EQ(dout(3)->Get_Value_Int(), 0x0122);
    EXPECT_FALSE(dout(3)->Is_Modified());
    EXPECT_EQ(dev.link->of_kind('W').size(), 2u);

    // A DO the drive refuses to take: its label and the write's text.
    missing.refuse(-1, 2, kDoFirst + 1, sim::Sim_Missing::Write);
    EXPECT_FALSE(dev.PARA_DO_All_Write_NewValue_For_OldValue(0, 0, 1, true, found, text));
    EXPECT_EQ(text.rfind("DO2:Writting DO values failed! :", 0), 0u) << text;
    // The data set holds what the drive holds (its read landed there), not the refused value.
    EXPECT_EQ(dout(1)->Get_Value_Int(), drive(kDoFirst + 1));
    EXPECT_NE(dout(1)->Get_Value_Int(), 0x0100);
}

// What the DI and the DO replacement share: the function code alone is compared and
// replaced (the physical part and bit 8 kept), a code above 255 matches nothing, an input
// the drive does not give is named and the others are still done, the collected text is
// the failure with the record under the operation's own name, and off-line nothing is read.
TEST_F(DioCheck, DiAndDoCodeReplacementFollowOneRule)
{
    struct Kind {
        const char* name;
        int first, count;
        bool (DEVICE_MODULE::*replace)(int, uint8_t, int32_t, bool, bool&, std::string&);
        CParaM_Item* (DEVICE_MODULE::*item)(int, int32_t);
    };
    const Kind kinds[] = {
        {"DI", kDiFirst, 8, &DEVICE_MODULE::PARA_DI_All_Write_NewValue_For_OldValue, &DEVICE_MODULE::Get_DI_Para},
        {"DO", kDoFirst, 5, &DEVICE_MODULE::PARA_DO_All_Write_NewValue_For_OldValue, &DEVICE_MODULE::Get_DO_Para},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        for (int n = 0; n < k.count; ++n) set_drive(k.first + n, 0x0100 + n);
        set_drive(k.first + 1, 0x00110114);   // the second carries code 0x14 behind a physical part
        set_drive(k.first + 4, 0x0014);
        missing.refuse(-1, 2, k.first + 2, sim::Sim_Missing::Read);   // the third cannot be read

        bool found = false;
        std::string text;
        Log_Capture log;
        EXPECT_FALSE((dev.*k.replace)(0, 0x22, 0x14, true, found, text));
        EXPECT_TRUE(found);
        EXPECT_EQ(drive(k.first + 1), 0x00110122);
        EXPECT_EQ((dev.*k.item)(0, 1)->Get_Value_Int(), 0x00110122);
        EXPECT_EQ(drive(k.first + 4), 0x0022);
        EXPECT_EQ(drive(k.first + 0), 0x0100);
        EXPECT_EQ(text.rfind(std::string(k.name) + "3:", 0), 0u) << text;
        EXPECT_EQ(text.find(std::string(k.name) + "5:"), std::string::npos) << text;
        EXPECT_EQ(dev.Get_Last_Error(), text);
        const std::string own = std::string("DEVICE_MODULE::PARA_") + k.name + "_All_Write_NewValue_For_OldValue ";
        size_t records = 0;
        for (const auto& e : log.entries_starting({"(400)"})) records += e.find(own) != std::string::npos;
        EXPECT_EQ(records, 1u);

        missing.refusals.clear();
        set_drive(k.first + 0, 0x0014);
        EXPECT_TRUE((dev.*k.replace)(0, 0, 0x114, true, found, text)) << text;
        EXPECT_FALSE(found);
        EXPECT_EQ(drive(k.first + 0), 0x0014);
    }
    dev.Go_Offline();
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        dev.link->reqs.clear();
        bool found = true;
        std::string text;
        EXPECT_FALSE((dev.*k.replace)(0, 0, 0x14, true, found, text));
        EXPECT_FALSE(found);
        EXPECT_EQ(dev.Get_Last_Error(), "It's Off-Line now! Please Set it On-Line!");
        EXPECT_TRUE(dev.link->reqs.empty());
    }
}

TEST_F(DioCheck, FunctionX45BelongsToItsDi)
{
    struct Case {
        int rule, group, index;
        uint8_t value;
        bool warn;
    };
    const Case cases[] = {
        {0, 2, 11, 0x45, false},
        {9, 2, kDiFirst + 8, 0x45, false},   // DI 9 does not exist in the list: no rule
        {5, 2, kDiFirst + 4, 0x45, false},   // the required DI
        {5, 2, kDiFirst + 1, 0x45, true},
        {5, 2, kDiFirst + 1, uint8_t(0x0145), true},   // only the low byte is passed
        {5, 2, kDiFirst + 1, 0x44, false},
        {5, 2, kDoFirst, 0x45, false},      // no DI parameter
    };
    for (const auto& c : cases) {
        dev.DI_ITEM_0x45_DI_IDX = c.rule;
        EXPECT_EQ(dev.DIO_Check_DI_0x45(c.group, c.index, c.value), c.warn) << c.rule << " " << c.index;
    }
    // A DI parameter in another group than the required one never warns.
    dev.DI_Para_List.push_back({8, 3, 1, "DI9"});
    dev.DI_ITEM_0x45_DI_IDX = 5;
    EXPECT_FALSE(dev.DIO_Check_DI_0x45(3, 1, 0x45));
}

TEST_F(DioCheck, PhysicalIoValueLists)
{
    auto field_list = [] {
        CPARA_FIELD f;
        CPARA_FIELD_ITEM a, b, c, d;
        a.ByFW = true;
        a.lang_sec = "Kip_PHYSIC_DI";
        a.Item_List = {9, 9};
        b.ByFW = true;
        b.lang_sec = "Kip_PHYSIC_DO";
        c.lang_sec = "Kip_PHYSIC_DI";   // not supplied at run time: keeps its values
        c.Item_List = {1, 2};
        d.ByFW = true;
        d.lang_sec = "kip_physic_di";   // exact names only
        d.Item_List = {3};
        f.Field_List = {a, b, c, d};
        return f;
    };
    auto upto = [](int n) {
        std::vector<int32_t> v;
        for (int i = 0; i <= n; ++i) v.push_back(i);
        return v;
    };
    CPARA_FIELD f = field_list();
    ASSERT_TRUE(dev.Get_Physic_DI_Table(f));
    EXPECT_EQ(f.Field_List[1].Item_List, (std::vector<int32_t>{0}));   // no control module: no outputs
    EXPECT_EQ(f.Field_List[2].Item_List, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(f.Field_List[3].Item_List, (std::vector<int32_t>{3}));

    dev.HWC().moduleList.push_back(hw_module(1, "KT17R", {200}));
    f = field_list();
    ASSERT_TRUE(dev.Get_Physic_DI_Table(f));
    EXPECT_EQ(f.Field_List[0].Item_List, upto(24));
    EXPECT_EQ(f.Field_List[1].Item_List, upto(12));
    dev.HWC().moduleList.back()->modelName = "KT20";
    f = field_list();
    ASSERT_TRUE(dev.Get_Physic_DI_Table(f));
    EXPECT_EQ(f.Field_List[0].Item_List, upto(48));
    EXPECT_EQ(f.Field_List[1].Item_List, upto(24));
    const auto lines = ui.pane_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 2].find("]:Kip_PHYSIC_DI"), std::string::npos);
    EXPECT_NE(lines.back().find("]:Kip_PHYSIC_DO"), std::string::npos);
}

} // namespace
