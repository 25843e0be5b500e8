// An off-line device of the description family "FRMT" with a parameter data set (axis 0:
// groups 0 to 3 of 64 parameters and the hidden groups -1 and -2 of 16, every value 0), its
// field-description file, its English field texts and the two lamp pictures (solid
// green "on", solid red "off") in a temporary program folder; a recording UI service;
// and a view that counts what the frames tell it. What the field frame, container and
// mapping page tests share.
#pragma once
#include "QString_Print.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CPARA_FIELD.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/AppPaths.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>


namespace field_test {

// P1.000: one field of each editor kind, bits 16..23 (past the radio group's mask) and
// 20..23 described by no field. P1.001: an unknown kind between two edits. P1.002: two
// fields of one name. P1.004: the whole value beside a bit field. P1.005: an edit at bits
// 0..7 and a check box for bit 9. P1.006: two fields sharing bit 0. P1.007: a bad bit
// range, a hexadecimal field and a mask edit. P1.008: a mapping parameter. P1.009: an edit whose range starts at 10. H2.010: a
// check-box group of a hidden group.
inline const char* Description_Xml = R"(<?xml version="1.0" encoding="utf-8"?>
<PFDD>
  <Content>
    <Para_Field2>
      <Group GID="1">
        <Para GID="1" PID="0">
          <Field name="X" vcl="Edit_Can" BitS="0" BitE="7" min="0" max="200" unit="ms"/>
          <Field name="Y" vcl="ComboBox" BitS="8" BitE="11"><item value="0"/><item value="1"/><item value="2"/><item value="5"/></Field>
          <Field name="Z" vcl="CheckBox_Group" BitS="12"><item value="0"/><item value="1"/><item value="3"/></Field>
          <Field name="U" vcl="RadioGroup" BitMask="0x30000"><item value="0"/><item value="0x10000"/><item value="0x20000"/><item value="0x30000"/></Field>
          <Field name="S" vcl="StatusGroup" BitS="24" BitE="31"><item value="0"/><item value="1"/><item value="2"/></Field>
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
        <Para GID="1" PID="4">
          <Field name="ALL" vcl="Edit_Can"/>
          <Field name="X" vcl="Edit_Can" BitS="0" BitE="7"/>
        </Para>
        <Para GID="1" PID="5">
          <Field name="X" vcl="Edit_Can" BitS="0" BitE="7"/>
          <Field name="Y" vcl="CheckBox_Group" BitS="8"><item value="0"/><item value="1"/></Field>
        </Para>
        <Para GID="1" PID="6">
          <Field name="X" vcl="Edit_Can" BitS="0" BitE="3"/>
          <Field name="Y" vcl="Edit_Can" BitS="0" BitE="0"/>
        </Para>
        <Para GID="1" PID="7">
          <Field name="BAD" vcl="Edit_Can" BitS="5" BitE="3"/>
          <Field name="H" vcl="Edit_Can" BitS="8" BitE="23" dec_type="hex"/>
          <Field name="M" vcl="Edit_Can" BitMask="0xF0000000"/>
        </Para>
        <Para GID="1" PID="8" SP_VCL="MAP_VCL"/>
        <Para GID="1" PID="9">
          <Field name="X" vcl="Edit_Can" BitS="0" BitE="7" min="10" max="200"/>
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
                                 "P1.000.Y.Val5=[5] Torque\n"
                                 "P1.000.Z=Switches\n"
                                 "P1.000.Z.Val1=Brake\n"
                                 "[P-2]\n"
                                 "H2.010.X=Hidden bits\n";

constexpr QRgb On_Colour = 0x00C000;
constexpr QRgb Off_Colour = 0xC00000;

class Field_Device : public DEVICE_MODULE {
public:
    Field_Device()
    {
        strPFDD_Name = "FRMT";
        ds = std::make_unique<CParaM_Worker>();
        Set_ParaM_Worker(ds.get());
        unit = new CParaM_MUnit(ds.get());
        unit->nStationID = 0;
        unit->Setup_Group_Size(4, 2);
        for (int g = 0; g < 4; ++g) unit->Setup_Group_Capacity(g, 64);
        unit->Setup_Group_Capacity(-1, 16);
        unit->Setup_Group_Capacity(-2, 16);
        // Each item knows its own address, as a data set read from a drive has it.
        for (int g : {0, 1, 2, 3, -1, -2})
            for (int p = 0; p < (g < 0 ? 16 : 64); ++p) unit->Get_Para_By_GPID(g, p)->Set_GPID(g, p);
        ds->ModuleList.push_back(unit);
    }
    ~Field_Device() override { Set_ParaM_Worker(nullptr); }

    void Set(int group, int index, uint32_t value)
    {
        CParaM_Item* it = unit->Get_Para_By_GPID(group, index);
        ASSERT_NE(it, nullptr) << group << "." << index;
        it->Set_Value(int32_t(value));
    }
    uint32_t Get(int group, int index)
    {
        CParaM_Item* it = unit->Get_Para_By_GPID(group, index);
        return it ? uint32_t(it->Get_Value_Int()) : 0xDEADBEEF;
    }

    std::unique_ptr<CParaM_Worker> ds;
    CParaM_MUnit* unit = nullptr;
};

// What a Parameter Helper window is told by its frames.
class Counting_View : public IPara_Field_View {
public:
    bool Update_Value() override
    {
        ++updates;
        return true;
    }
    bool Notify_Focus() override
    {
        ++focus;
        return true;
    }
    int updates = 0;
    int focus = 0;
};

inline void write_text(const std::filesystem::path& p, const std::string& text)
{
    std::filesystem::create_directories(p.parent_path());
    testsupport::write_bytes(p, text);
}

inline void write_picture(const std::filesystem::path& p, QRgb colour)
{
    std::filesystem::create_directories(p.parent_path());
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(QColor(colour));
    ASSERT_TRUE(img.save(QString::fromStdString(p.string()), "PNG"));
}

class Field_Test : public ::testing::Test {
protected:
    Field_Test()
    {
        CPARA_FIELD_MANAGER::Free_All();
        write_text(prog / "Data/PFDD/PFDD_FRMT.xml", Description_Xml);
        write_text(prog / "Language/PFDD_LANG/FRMT/ParaField_0.ini", Field_Texts);
        write_picture(prog / "icons/ImageList1/66.png", On_Colour);
        write_picture(prog / "icons/ImageList1/67.png", Off_Colour);
        IniCfg::LangSW = 0;
        dev = std::make_unique<Field_Device>();
    }
    ~Field_Test() override
    {
        dev.reset();
        CPARA_FIELD_MANAGER::Free_All();
    }

    // A field of parameter P1.009 (or the given parameter) of axis 0.
    static CPARA_FIELD_ITEM Field(const std::string& name, const std::string& kind, int bit_s, int bit_e,
                                  std::vector<int32_t> items = {}, int group = 1, int index = 9)
    {
        CPARA_FIELD_ITEM f;
        f.name = name;
        f.vcl_type = kind;
        f.gid = group;
        f.pid = index;
        f.BitS = bit_s;
        f.BitE = bit_e;
        f.min = 0;
        f.max = 0;
        f.Item_List = std::move(items);
        return f;
    }
    static CPARA_FIELD_ITEM Mask_Field(const std::string& name, const std::string& kind, int32_t mask,
                                       std::vector<int32_t> items = {})
    {
        CPARA_FIELD_ITEM f = Field(name, kind, -1, -1, std::move(items));
        f.is_BitMask = true;
        f.BitMask = mask;
        return f;
    }
    PARA_FIELD_OBJ Record(const CPARA_FIELD_ITEM& f, IPara_Field_View* view = nullptr)
    {
        PARA_FIELD_OBJ obj;
        obj.pDevice = dev.get();
        obj.pParaM_Worker = dev->ds.get();
        obj.Field_Item = f;
        obj.pView = view;
        return obj;
    }
    bool pane_has(const std::string& text)
    {
        const auto lines = ui.pane_lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    testsupport::Temp_Dir prog;
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = prog.path(), .log = prog / "Log"}};
    testsupport::Value_Scope<std::atomic<int>> language_kept{IniCfg::LangSW};
    testsupport::Recording_Ui ui;
    std::unique_ptr<Field_Device> dev;   // made once the folders point at the test's own
};

} // namespace field_test
