#include "param/TVelocityLoop_F.h"

#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "param/DiagramImage.h"
#include "param/Setting_Page_Build.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace page_build;

TVelocityLoop_F::TVelocityLoop_F(QWidget* owner) : TPara_Wizard_Base_F(owner) { Build(); }

TVelocityLoop_F::TVelocityLoop_F(QWidget* owner, DEVICE_APP* device) : TPara_Wizard_Base_F(owner, device)
{
    Build();
    Show_Para_Data_Guarded();
    bRange_Lock = false;
}

void TVelocityLoop_F::Build()
{
    vcl::tag_form(this, "TVelocityLoop_F", "VelocityLoop_F");
    strDefault_Title = "Velocity Loop ";
    nHelp_ID = 1059;
    resize(700, 520);
    Image1 = new DiagramImage(this, "Image1", 634, 217);
    Image1->move(30, 40);
    Image1->Set_Hot_Spots({{255, 320, 130, 170, "Speed Integral Compensation"},
                           {340, 410, 0, 40, "Speed Feed Forward Gain"},
                           {390, 460, 65, 105, "Speed Loop Gain"},
                           {390, 460, 200, 240, "Speed Detection Filter"},
                           {550, 620, 65, 105, "Inertia Ratio"}});
    Image1->Set_Title("Velocity Command");
    Image1->Add_Block({150, 75, 20, 20}, "+");
    Image1->Add_Block({180, 130, 50, 40}, "1/s");
    Image1->Add_Block({240, 5, 60, 30}, "d/dt");
    Image1->Add_Block({490, 75, 20, 20}, "+");
    Image1->Add_Block({10, 195, 140, 20}, "Velocity Feedback");
    for (auto [a, b] : {std::pair{QPoint(10, 85), QPoint(150, 85)}, {QPoint(170, 85), QPoint(390, 85)},
                        {QPoint(200, 85), QPoint(200, 130)}, {QPoint(230, 150), QPoint(255, 150)},
                        {QPoint(320, 150), QPoint(500, 95)}, {QPoint(460, 85), QPoint(490, 85)},
                        {QPoint(100, 85), QPoint(240, 20)}, {QPoint(300, 20), QPoint(340, 20)},
                        {QPoint(410, 20), QPoint(500, 75)}, {QPoint(510, 85), QPoint(550, 85)},
                        {QPoint(620, 85), QPoint(633, 85)}, {QPoint(390, 215), QPoint(160, 215)},
                        {QPoint(160, 215), QPoint(160, 95)}})
        Image1->Add_Line(a, b);
    Image1->Add_Block({555, 110, 78, 30}, "Current Command");
    // The P2.049 block lies below the picture's designed height: it grows to show it whole.
    Image1->Fit_Drawing();

    struct Row {
        int group, index;
        const char* caption;
        const char* unit;
        bool digits;
    };
    const Row rows[] = {{2, 4, "P2.004 Speed Loop Gain", "rad/s", true},
                        {2, 6, "P2.006 Seed Integral Compensation", "rad/s", true},
                        {2, 7, "P2.007 Speed Feed Forward Gain", "%", true},
                        {2, 49, "P2.049 Speed Detection Filter", "ms", false},
                        {1, 37, "P1.037 Inertia Ratio", "", false}};
    QLineEdit** edits[] = {&edP2_004, &edP2_006, &edP2_007, &edP2_049, &edP1_037};
    int i = 0;
    for (const Row& r : rows) {
        const QRect at(20 + (i % 3) * 225, Image1->geometry().bottom() + 13 + (i / 3) * 80, 215, 70);
        Para_Box b = Make_Para_Box(this, r.group, r.index, r.caption, r.unit, at, r.digits);
        *edits[i++] = b.edit;
        Bind_GroupBox(b.box);
        Bind_GroupBox_Label(b.caption);
    }
    auto focus = [](QLineEdit* e) {
        if (e->isEnabled()) e->setFocus(Qt::MouseFocusReason);
    };
    connect(Image1, &DiagramImage::hotSpotPressed, this, [this, focus](int spot) {
        QLineEdit* targets[] = {edP2_006, edP2_007, edP2_004, edP2_049, edP1_037};
        if (spot >= 0 && spot < 5) focus(targets[spot]);
    });
    Buttons buttons = Make_Buttons(this, this, 20, Image1->geometry().bottom() + 183);
    btnWriteSelectedItem = buttons.btnWriteSelectedItem;
    btnWriteAllItem = buttons.btnWriteAllItem;
    btnReadAll = buttons.btnReadAll;
    bbHelp = buttons.bbHelp;
    Bind_Para_Edits();
}

std::vector<std::pair<int32_t, int32_t>> TVelocityLoop_F::Page_Parameters() const
{
    return {{2, 4}, {2, 6}, {2, 7}, {2, 49}, {1, 37}};
}

QList<QWidget*> TVelocityLoop_F::Page_Group_Boxes() const
{
    QList<QWidget*> out;
    for (QLineEdit* e : {edP2_004, edP2_006, edP2_007, edP2_049, edP1_037}) out << e->parentWidget();
    return out;
}

void TVelocityLoop_F::ShowParaData()
{
    if (!pDevice) return;
    for (QLineEdit* e : {edP2_004, edP2_006, edP2_007, edP2_049, edP1_037}) Show_Para_Edit(this, e);
}

void TVelocityLoop_F::FormActivate()
{
    TPara_Wizard_Base_F::FormActivate();
    bRange_Lock = false;
}
