// The program as it starts (App_Fixture) with project devices of the description family
// "FVEW": each holds a parameter data set of its own (axis 0: groups 0 to 3 and the
// hidden groups -1 and -2, 16 parameters each, 32-bit signed, range -100000 ... 100000,
// every value 0), and its field-description file and English field texts lie in the
// program folder. Boxes of the message kind and the message pane go to a recording UI
// service; the windows that ask (the detail dialog's information and Yes/No flavours, the
// Parameter Helper itself) go through the scripted modal seam. What the Parameter Helper
// and docked-view tests share.
#pragma once
// App_Fixture.h stops a timer of the main window.
#include <QTimer>

#include "App_Fixture.h"
#include "QString_Print.h"

#include "device/Device.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TPara_Field_View_F.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Set_Holder.h"

#include <QApplication>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>


namespace view_test {

// P1.000: an edit at bits 0..7, a list at 8..11 and a check-box group from bit 12.
// P1.001: an unknown kind between two edits. P1.002: two fields of one name. P1.006: two
// fields sharing bit 0. P1.008 and P1.010: the mapping page (any case); P1.011 another
// special page. P1.012: a parameter without fields. P1.013: a list of four values.
// H2.010: a check-box group of a hidden group. P1.003, P1.005, P1.009 and the
// digital-input parameters P2.010 and P2.011 are not described (the whole value).
inline const char* Description_Xml = R"(<?xml version="1.0" encoding="utf-8"?>
<PFDD>
  <Content>
    <Para_Field2>
      <Group GID="1">
        <Para GID="1" PID="0">
          <Field name="X" vcl="Edit_Can" BitS="0" BitE="7" min="0" max="200" unit="ms"/>
          <Field name="Y" vcl="ComboBox" BitS="8" BitE="11"><item value="0"/><item value="1"/><item value="2"/><item value="5"/></Field>
          <Field name="Z" vcl="CheckBox_Group" BitS="12"><item value="0"/><item value="1"/><item value="3"/></Field>
        </Para>
        <Para GID="1" PID="1">
          <Field name="A" vcl="Edit_Can" BitS="0" BitE="7"/>
          <Field name="B" vcl="Slider" BitS="8" BitE="15"/>
          <Field name="C" vcl="Edit_Can" BitS="16" BitE="23"/>
        </Para>
        <Para GID="1" PID="2">
          <Field name="X" vcl="Edit_Can" BitS="0" BitE="3"/>
          <Field name="X" vcl="ComboBox" BitS="4" BitE="7"><item value="1"/></Field>
        </Para>
        <Para GID="1" PID="6">
          <Field name="X" vcl="Edit_Can" BitS="0" BitE="3"/>
          <Field name="Y" vcl="Edit_Can" BitS="0" BitE="0"/>
        </Para>
        <Para GID="1" PID="8" SP_VCL="MAP_VCL"/>
        <Para GID="1" PID="10" SP_VCL="map_vcl"/>
        <Para GID="1" PID="11" SP_VCL="TBL_VCL"/>
        <Para GID="1" PID="12"/>
        <Para GID="1" PID="13">
          <Field name="X" vcl="ComboBox" BitS="0" BitE="3"><item value="0"/><item value="1"/><item value="2"/><item value="3"/></Field>
        </Para>
      </Group>
      <Group GID="-2">
        <Para GID="-2" PID="10">
          <Field name="X" vcl="CheckBox_Group" BitS="0"><item value="3"/><item value="5"/></Field>
        </Para>
      </Group>
    </Para_Field2>
  </Content>
</PFDD>
)";

inline const char* Field_Texts = "[P1]\n"
                                 "P1.000.X=Speed limit\n"
                                 "P1.000.Y=Mode\n"
                                 "P1.000.Z=Switches\n";

// A device of the project with its own data set (the parameter editor's, in the program).
class View_Device : public Device {
public:
    explicit View_Device(int number)
    {
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        SetDevInf(inf);
        Set_Dev_No(number);
        Set_Dev_Name("Vel");
        strPFDD_Name = "FVEW";
        ds = std::make_unique<CParaM_Worker>();
        Set_ParaM_Worker(ds.get());
        unit = new CParaM_MUnit(ds.get());
        unit->nStationID = 0;
        unit->Setup_Group_Size(4, 2);
        for (int g = 0; g < 4; ++g) unit->Setup_Group_Capacity(g, 16);
        unit->Setup_Group_Capacity(-1, 16);
        unit->Setup_Group_Capacity(-2, 16);
        for (int g : {0, 1, 2, 3, -1, -2})
            for (int p = 0; p < 16; ++p) Configure(g, p, 0x0001, 0, 100000, -100000, 0);
        ds->ModuleList.push_back(unit);
    }
    ~View_Device() override { Set_ParaM_Worker(nullptr); }

    // Attribute words (format 3) and limits of a parameter; its value becomes 0.
    void Configure(int group, int index, uint16_t aw1, uint16_t aw2, int64_t max, int64_t min, int64_t def)
    {
        CParaM_Item* it = unit->Get_Para_By_GPID(group, index);
        ASSERT_NE(it, nullptr) << group << "." << index;
        it->Set_GPID(group, index);
        it->nConfigVer = 3;
        it->sConfig[6] = aw1;
        it->sConfig[7] = aw2;
        it->Update_Cofig(max, min, def);
        it->Set_Value(0);
        it->Set_Modified(false);
    }
    void Set(int group, int index, uint32_t value)
    {
        CParaM_Item* it = unit->Get_Para_By_GPID(group, index);
        ASSERT_NE(it, nullptr) << group << "." << index;
        it->Set_Value(int32_t(value));
    }
    int64_t Get(int group, int index)
    {
        CParaM_Item* it = unit->Get_Para_By_GPID(group, index);
        return it ? it->Get_Value() : 0xDEADBEEF;
    }
    bool Modified(int group, int index) { return unit->Get_Para_By_GPID(group, index)->Is_Modified(); }

    std::unique_ptr<CParaM_Worker> ds;
    CParaM_MUnit* unit = nullptr;
};

using testsupport::Set_Holder;

class View_Test : public App_Fixture {
protected:
    void Prepare_Files() override
    {
        namespace fs = std::filesystem;
        const auto write = [](const fs::path& p, const std::string& text) {
            fs::create_directories(p.parent_path());
            testsupport::write_bytes(p, text);
        };
        write(prog / "Data/PFDD/PFDD_FVEW.xml", Description_Xml);
        write(prog / "Language/PFDD_LANG/FVEW/ParaField_0.ini", Field_Texts);
        CPARA_FIELD_MANAGER::Free_All();
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        // Message boxes and the pane are recorded; the windows that ask are scripted.
        platform::set_ui(&rec);
        TPara_Field_View_F::Reset_View_Counter();
        dev = Add_Device();
    }
    void TearDown() override
    {
        selectedDevice = nullptr;
        if (currentProject) currentProject->ClearDevices();
        App_Fixture::TearDown();
        CPARA_FIELD_MANAGER::Free_All();
    }
    View_Device* Add_Device()
    {
        auto* d = new View_Device(currentProject->Get_Max_Device_List_ID() + 1);
        currentProject->DevVector.push_back(d);
        return d;
    }
    bool pane_has(const std::string& text)
    {
        const auto lines = rec.pane_lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    testsupport::Recording_Ui rec;
    View_Device* dev = nullptr;   // owned by the project
};

} // namespace view_test
