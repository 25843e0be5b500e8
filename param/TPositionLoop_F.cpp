#include "param/TPositionLoop_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "param/DiagramImage.h"
#include "param/Setting_Page_Build.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace page_build;

TPositionLoop_F::TPositionLoop_F(QWidget* owner) : TPara_Wizard_Base_F(owner) { Build(); }

TPositionLoop_F::TPositionLoop_F(QWidget* owner, DEVICE_APP* device) : TPara_Wizard_Base_F(owner, device)
{
    Build();
    try {
        Show_Para_Data_Guarded();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
    bRange_Lock = false;
}

void TPositionLoop_F::Build()
{
    vcl::tag_form(this, "TPositionLoop_F", "PositionLoop_F");
    strDefault_Title = "Position Loop";
    nHelp_ID = 1058;
    resize(700, 540);
    PageControl1 = Tagged(new QStackedWidget(this), "TPageControl", "PageControl1", {10, 35, 680, 255});
    const std::vector<DiagramImage::Hot_Spot> spots = {{275, 345, 130, 170, "Position Integral Compensation"},
                                                       {245, 315, 0, 40, "Smooth Constant"},
                                                       {365, 435, 0, 40, "Position Feed Forward Gain"},
                                                       {415, 485, 65, 105, "Position Loop Gain"},
                                                       {275, 345, 200, 240, "Full-closed Loop Low-pass Filter"}};
    auto sheet = [&](const char* name, const char* img_name, int h, DiagramImage*& img, bool full) {
        QWidget* tab = Tagged(new QWidget, "TTabSheet", name, {0, 0, 680, 255});
        PageControl1->addWidget(tab);
        img = new DiagramImage(tab, img_name, 535, h);
        img->move(20, 5);
        // Both pictures share one table; the P1.075 block is drawn on the full-closed one
        // only (its hot spot lies on both).
        std::vector<DiagramImage::Hot_Spot> own = spots;
        if (!full) own.back().caption.clear();
        img->Set_Hot_Spots(own);
        img->Set_Title(full ? "Position Command (full-closed loop)" : "Position Command");
        img->Add_Block({150, 75, 20, 20}, "+");
        img->Add_Block({200, 130, 50, 40}, "1/s");
        img->Add_Block({180, 5, 50, 30}, "d/dt");
        img->Add_Block({500, 75, 20, 20}, "+");
        img->Add_Block({10, full ? 210 : 175, 170, 20}, full ? "Exterl Encoder Feedback" : "Position Feedback");
        for (auto [a, b] : {std::pair{QPoint(10, 85), QPoint(150, 85)}, {QPoint(170, 85), QPoint(415, 85)},
                            {QPoint(190, 85), QPoint(200, 150)}, {QPoint(250, 150), QPoint(275, 150)},
                            {QPoint(345, 150), QPoint(510, 95)}, {QPoint(485, 85), QPoint(500, 85)},
                            {QPoint(100, 85), QPoint(180, 20)}, {QPoint(230, 20), QPoint(245, 20)},
                            {QPoint(315, 20), QPoint(365, 20)}, {QPoint(435, 20), QPoint(510, 75)},
                            {QPoint(520, 85), QPoint(534, 85)}, {QPoint(160, full ? 220 : 185), QPoint(160, 95)}})
            img->Add_Line(a, b);
        // A block below the designed height (P1.075's) is shown whole.
        img->Fit_Drawing();
        connect(img, &DiagramImage::hotSpotPressed, this, [this](int i) { Image_Pressed(i); });
        return tab;
    };
    tabHalf = sheet("tabHalf", "Image1", 201, Image1, false);
    tabFull = sheet("tabFull", "Image2", 235, Image2, true);

    struct Row {
        int group, index;
        const char* caption;
        const char* unit;
    };
    const Row rows[] = {{2, 0, "P2.000 Position Loop Gain", "rad/s"},
                        {2, 2, "P2.002 Position Feed Forward Gain", "%"},
                        {2, 3, "P2.003 Position Feed Forward Smoothing Constant", "ms"},
                        {2, 53, "P2.053 Position Integral Compensation", "rad/s"},
                        {1, 75, "P1.075 Full-closed Loop Low-pass Filter Time Constant", "ms"}};
    QLineEdit** edits[] = {&edP2_000, &edP2_002, &edP2_003, &edP2_053, &edP1_075};
    int i = 0;
    for (const Row& r : rows) {
        const QRect at(20 + (i % 3) * 225, 295 + (i / 3) * 80, 215, 70);
        Para_Box b = Make_Para_Box(this, r.group, r.index, r.caption, r.unit, at, true);
        *edits[i++] = b.edit;
        // Every frame selects its box, as on the velocity page.
        Bind_GroupBox(b.box);
        for (QLabel* l : {b.caption, b.mark, b.unit}) Bind_GroupBox_Label(l);
        if (r.index == 75) gbxP1_075 = b.box;
    }
    Buttons buttons = Make_Buttons(this, this, 20, 465);
    btnWriteSelectedItem = buttons.btnWriteSelectedItem;
    btnWriteAllItem = buttons.btnWriteAllItem;
    btnReadAll = buttons.btnReadAll;
    bbHelp = buttons.bbHelp;
    Bind_Para_Edits();
    PageControl1->setCurrentWidget(tabHalf);
}

void TPositionLoop_F::Image_Pressed(int spot)
{
    QLineEdit* targets[] = {edP2_053, edP2_003, edP2_002, edP2_000, edP1_075};
    if (spot < 0 || spot >= 5) return;
    if (spot == 4 && gbxP1_075->isHidden()) return;   // the hand only, while the box is hidden
    if (targets[spot]->isEnabled()) targets[spot]->setFocus(Qt::MouseFocusReason);
}

std::vector<std::pair<int32_t, int32_t>> TPositionLoop_F::Page_Parameters() const
{
    return {{2, 0}, {2, 2}, {2, 3}, {2, 53}, {1, 75}, {1, 74}};
}

QList<QWidget*> TPositionLoop_F::Page_Group_Boxes() const
{
    QList<QWidget*> out;
    for (QLineEdit* e : {edP2_000, edP2_002, edP2_003, edP2_053, edP1_075}) out << e->parentWidget();
    return out;
}

void TPositionLoop_F::ShowParaData()
{
    if (!pDevice) return;
    for (QLineEdit* e : {edP2_000, edP2_002, edP2_003, edP2_053, edP1_075}) Show_Para_Edit(this, e);
    const bool full = pDevice->IsFullClosedLoop(nStation);
    gbxP1_075->setVisible(full);
    PageControl1->setCurrentWidget(full ? tabFull : tabHalf);
}

void TPositionLoop_F::FormActivate()
{
    TPara_Wizard_Base_F::FormActivate();
    bRange_Lock = false;
}
