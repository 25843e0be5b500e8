// A setting page made by the tests on the page base: three parameters in two group boxes,
// a group box that hosts nothing, an edit of no parameter, the three buttons and a picture. The tests register it
// under a setting-page kind and open it through that kind's tree-node opener, as the
// device tree does. Also the data set such a page works on.
#pragma once
#include "device/DEVICE_APP.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TPara_Wizard_Base_F.h"
#include "app/IniCfg_Caption.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <tuple>
#include <vector>

namespace wizard_test {

// Format 3 records: bits 0-2 of the first attribute word the width (1: 32 bits), bit 3
// unsigned.
constexpr uint16_t U16 = 0x0008, S32 = 0x0001, U32 = 0x0009;

struct Para {
    int group, index;
    uint16_t aw1;
    int64_t min, max;
};
// P1.020 unsigned 16 bits 0 ~ 1000, P1.021 signed -500 ~ 500, P1.022 the whole unsigned
// 32-bit span.
inline const std::vector<Para>& Paras()
{
    static const std::vector<Para> p = {{1, 20, U16, 0, 1000}, {1, 21, S32, -500, 500}, {1, 22, U32, 0, 4294967295LL}};
    return p;
}

// A data set of one unit for the station, groups 0 to 3 of 40 parameters each, the page's
// three parameters with their limits.
inline std::unique_ptr<CParaM_Worker> Make_Data_Set(const std::vector<int>& stations)
{
    auto ds = std::make_unique<CParaM_Worker>();
    for (int station : stations) {
        auto* u = new CParaM_MUnit(ds.get());
        u->nStationID = station;
        u->Setup_Group_Size(4, 0);
        for (int g = 0; g < 4; ++g) u->Setup_Group_Capacity(g, 40);
        for (const Para& p : Paras()) {
            CParaM_Item* it = u->Get_Para_By_GPID(p.group, p.index);
            it->nConfigVer = 3;
            it->Get_sConfig()[6] = p.aw1;
            it->Get_sConfig()[7] = 0;
            it->Update_Cofig(p.max, p.min, 0);
        }
        ds->ModuleList.push_back(u);
    }
    return ds;
}

class Test_Page : public TPara_Wizard_Base_F {
public:
    Test_Page(QWidget* owner, DEVICE_APP* device) : TPara_Wizard_Base_F(owner, device) { Build(); }
    // Embedded in another widget, the device and station set by its host.
    explicit Test_Page(QWidget* host) : TPara_Wizard_Base_F(host, Qt::Widget) { Build(); }

    void ShowParaData() override
    {
        ++shown;
        if (!pDevice) return;
        for (QLineEdit* e : {edP1_020, edP1_021, edP1_022}) {
            int32_t g = -1, i = -1;
            Parse_GPID(e->objectName(), g, i);
            bool modified = false;
            e->setText(QString::fromStdString(pDevice->PARA_Get_Val_Text(nStation, g, i, modified)));   // the test's stand-in page fills its own fields: not a person's act
            if (QLabel* mark = findChild<QLabel*>(QString("lbP%1_%2_modify").arg(g).arg(i, 3, 10, QChar('0'))))
                mark->setVisible(modified);
        }
    }
    void UI_Enable_Controls(bool enable, QWidget* keep) override { Enable_Page_Controls(enable, keep); }

    QGroupBox* gbxP1_020 = nullptr;
    QGroupBox* gbxP1_021 = nullptr;
    QGroupBox* gbxView = nullptr;
    QLineEdit* edP1_020 = nullptr;
    QLineEdit* edP1_021 = nullptr;
    QLineEdit* edP1_022 = nullptr;
    QLabel* lbP1_020 = nullptr;
    QLabel* lbP1_020_modify = nullptr;
    QLabel* lbP1_021_modify = nullptr;
    QLabel* lbP1_022_modify = nullptr;
    Highlight_Shape* shpP1_020 = nullptr;
    QLabel* imgDiagram = nullptr;
    QLineEdit* edNote = nullptr;   // an edit of no parameter
    QPushButton* btnWriteSelectedItem = nullptr;
    QPushButton* btnWriteAllItem = nullptr;
    QPushButton* btnReadAll = nullptr;
    int shown = 0;
    int activated = 0;   // by the main window, through the page's registration

private:
    template <class W> W* make(W* w, const char* cls, const char* name, QRect r)
    {
        vcl::tag(w, cls, name);
        w->setGeometry(r);
        return w;
    }
    QLineEdit* edit(QGroupBox* box, const char* name, int y, QLabel*& mark, const char* mark_name)
    {
        auto* e = make(new QLineEdit(box), "TEdit", name, {150, y, 120, 21});
        mark = make(new QLabel("*", box), "TLabel", mark_name, {280, y, 10, 21});
        mark->hide();
        return e;
    }
    void Build()
    {
        vcl::tag_form(this, "TTest_Page_F", "Test_Page_F");
        strDefault_Title = "Test Page";
        nHelp_ID = 1060;
        gbxP1_020 = make(new QGroupBox("P1.020", this), "TGroupBox", "gbxP1_020", {20, 40, 320, 60});
        shpP1_020 = new Highlight_Shape(this, "shpP1_020");
        shpP1_020->setGeometry(gbxP1_020->geometry().adjusted(-4, -4, 4, 4));
        lbP1_020 = make(new QLabel("P1.020 Test value", gbxP1_020), "TLabel", "lbP1_020", {10, 25, 130, 21});
        edP1_020 = edit(gbxP1_020, "edP1_020", 25, lbP1_020_modify, "lbP1_020_modify");
        gbxP1_021 = make(new QGroupBox("P1.021, P1.022", this), "TGroupBox", "gbxP1_021", {20, 120, 320, 90});
        edP1_021 = edit(gbxP1_021, "edP1_021", 25, lbP1_021_modify, "lbP1_021_modify");
        edP1_022 = edit(gbxP1_021, "edP1_022", 55, lbP1_022_modify, "lbP1_022_modify");
        gbxView = make(new QGroupBox("View", this), "TGroupBox", "gbxView", {360, 40, 200, 170});
        imgDiagram = make(new QLabel(this), "TImage", "imgDiagram", {20, 230, 64, 64});
        edNote = make(new QLineEdit(this), "TEdit", "edNote", {100, 230, 200, 21});
        btnWriteSelectedItem =
            make(new QPushButton("Write Selected Item", this), "TButton", "btnWriteSelectedItem", {20, 320, 150, 25});
        btnWriteAllItem =
            make(new QPushButton("Write all item in this page", this), "TButton", "btnWriteAllItem", {180, 320, 180, 25});
        btnReadAll = make(new QPushButton("Read Parameter", this), "TButton", "btnReadAll", {370, 320, 150, 25});
        // Wiring of the test page as the real pages wire their buttons, not a call.
        connect(btnWriteSelectedItem, &QPushButton::clicked, this, [this] { btnWriteSelectedItemClick(); });
        // Wiring of the test page as the real pages wire their buttons, not a call.
        connect(btnWriteAllItem, &QPushButton::clicked, this, [this] { btnWriteAllItemClick(); });
        // Wiring of the test page as the real pages wire their buttons, not a call.
        connect(btnReadAll, &QPushButton::clicked, this, [this] { btnReadAllClick(); });
        Bind_Para_Edits();
        Bind_GroupBox(gbxP1_020);
        Bind_GroupBox(gbxP1_021);
        Bind_GroupBox_Label(lbP1_020);
    }
};

// Registers the test page as a setting-page kind of every device's registry.
inline void Register_Test_Page(Device_Form_Kind kind)
{
    Form_Registration reg;
    reg.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new Test_Page(owner, &d); };
    reg.activate = [](QWidget* w) {
        auto* page = static_cast<Test_Page*>(w);
        ++page->activated;
        page->FormActivate();   // the main window activates the page through its registration, as it does the program's own pages
    };
    Qt_Form_Registry::Register(kind, std::move(reg));
}

} // namespace wizard_test
