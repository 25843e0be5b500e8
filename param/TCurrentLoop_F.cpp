/*
 * Shows one parameter, P2.025, beneath a diagram of the current loop that exists in two versions
 * on a stack, with and without the torque limit. Build creates both versions and the edit up
 * front, and UI_Select_Loop_Sheet switches between them by the station's control mode at each
 * activation. The diagrams double as navigation: the filter block leads to the edit on this page,
 * the others open pages of the same device. The handlers behind the buttons belong to the base
 * class.
 */
#include "param/TCurrentLoop_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/DiagramImage.h"
#include "param/Setting_Page_Build.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace page_build;

TCurrentLoop_F::TCurrentLoop_F(QWidget* owner) : TPara_Wizard_Base_F(owner) { Build(); }

TCurrentLoop_F::TCurrentLoop_F(QWidget* owner, DEVICE_APP* device) : TPara_Wizard_Base_F(owner, device)
{
    // Comes first: the sheet selection and the display below use widgets created there.
    Build();
    PageControl1->setCurrentWidget(tabCurrentLoop);
    try {
        Show_Para_Data_Guarded();
    } catch (const std::exception&) {
        // A page that cannot show its value yet shows it at its activation.
    }
    // Placed after the catch, so the lock is cleared whether or not the value could be shown.
    bRange_Lock = false;
}

void TCurrentLoop_F::Build()
{
    vcl::tag_form(this, "TCurrentLoop_F", "CurrentLoop_F");
    strDefault_Title = "Current Loop";
    nHelp_ID = 1060;
    resize(680, 330);
    PageControl1 = Tagged(new QStackedWidget(this), "TPageControl", "PageControl1", {10, 35, 660, 150});
    // Both sheets share this layout; the new diagram is stored through the reference into the
    // member the caller names.
    auto sheet = [this](const char* name, const char* img_name, int h, DiagramImage*& img) {
        QWidget* tab = Tagged(new QWidget, "TTabSheet", name, {0, 0, 660, 150});
        PageControl1->addWidget(tab);
        img = new DiagramImage(tab, img_name, 603, h);
        img->move(20, 15);
        return tab;
    };
    tabCurrentLoop = sheet("tabCurrentLoop", "imgCurrentLoop", 112, imgCurrentLoop);
    // The order is fixed by the press handler below, which knows the blocks by index: 0 is the
    // filter, 1 the notch, 2 the torque limit.
    imgCurrentLoop->Set_Hot_Spots({{65, 135, 35, 75, "Low-pass Filter of Resonance Suppression"},
                                   {190, 260, 35, 75, "Notch Filter"},
                                   {315, 390, 35, 75, "Torque Limit"}});
    imgCurrentLoop->Set_Title("Current Command");
    imgCurrentLoop->Add_Block({470, 35, 80, 40}, "PI Controller");
    imgCurrentLoop->Add_Block({425, 45, 20, 20}, "+");
    // Each pair is a gap between neighbouring blocks, from one right edge to the next left edge,
    // such as 135 to 190. All lie at y 55, the blocks' mid height, (35 + 75) / 2. Moving a block
    // means changing its pairs too.
    for (auto [a, b] : {std::pair{10, 65}, {135, 190}, {260, 315}, {390, 425}, {445, 470}, {550, 600}})
        imgCurrentLoop->Add_Line({a, 55}, {b, 55});
    // Feedback enters the adder from below: x is its centre, 425 + 20 / 2 = 435, and y 65 its
    // bottom edge, 45 + 20.
    imgCurrentLoop->Add_Line({435, 105}, {435, 65});
    imgCurrentLoop->Add_Block({455, 88, 140, 20}, "Current Feedback");

    tabCurrentLoopWithoutTorqueLimit =
        sheet("tabCurrentLoopWithoutTorqueLimit", "imgCurrentLoopWithoutTorqueLimit", 113, imgCurrentLoopWithoutTorqueLimit);
    imgCurrentLoopWithoutTorqueLimit->Set_Hot_Spots(
        {{90, 165, 35, 75, "Low-pass Filter of Resonance Suppression"}, {250, 325, 35, 75, "Notch Filter"}});
    imgCurrentLoopWithoutTorqueLimit->Set_Title("Current Command");
    imgCurrentLoopWithoutTorqueLimit->Add_Block({440, 35, 80, 40}, "PI Controller");
    imgCurrentLoopWithoutTorqueLimit->Add_Block({390, 45, 20, 20}, "+");
    for (auto [a, b] : {std::pair{10, 90}, {165, 250}, {325, 390}, {410, 440}, {520, 600}})
        imgCurrentLoopWithoutTorqueLimit->Add_Line({a, 55}, {b, 55});
    imgCurrentLoopWithoutTorqueLimit->Add_Line({400, 105}, {400, 65});
    imgCurrentLoopWithoutTorqueLimit->Add_Block({420, 88, 140, 20}, "Current Feedback");

    // The edit does not exist yet at this point. That is fine because the lambda reads the member
    // through this at the time of a press; a disabled edit is left without focus.
    auto focus = [this] {
        if (edP2_025->isEnabled()) edP2_025->setFocus(Qt::MouseFocusReason);
    };
    connect(imgCurrentLoop, &DiagramImage::hotSpotPressed, this, [this, focus](int i) {
        if (i == 0) focus();
        if (i == 1 && pDevice) DEVICE_APP::NotchFilterNodeClick(pDevice);
        if (i == 2 && pDevice) DEVICE_APP::LimitNodeClick(pDevice);
    });
    // The same indices as above, less the torque limit: this diagram has no spot 2.
    connect(imgCurrentLoopWithoutTorqueLimit, &DiagramImage::hotSpotPressed, this, [this, focus](int i) {
        if (i == 0) focus();
        if (i == 1 && pDevice) DEVICE_APP::NotchFilterNodeClick(pDevice);
    });

    Para_Box b = Make_Para_Box(this, 2, 25, "P2.025 Low-pass filter of Resonance Suppression", "ms", {20, 195, 330, 70},
                               false);
    gbxP2_025 = b.box;
    edP2_025 = b.edit;
    lbP2_025_modify = b.mark;
    Bind_GroupBox(b.box);
    // The unit label can be bound without a check because a unit text, "ms", is passed above.
    for (QLabel* l : {b.caption, b.mark, b.unit}) Bind_GroupBox_Label(l);
    Buttons buttons = Make_Buttons(this, this, 20, 285);
    btnWriteSelectedItem = buttons.btnWriteSelectedItem;
    btnWriteAllItem = buttons.btnWriteAllItem;
    btnReadAll = buttons.btnReadAll;
    bbHelp = buttons.bbHelp;
    // Called once the edit has been created and named.
    Bind_Para_Edits();
}

void TCurrentLoop_F::ShowParaData()
{
    if (!pDevice) return;
    // The edit's own name, edP2_025, tells Show_Para_Edit which parameter to fetch; its modified
    // mark is updated along with the text.
    Show_Para_Edit(this, edP2_025);
}

void TCurrentLoop_F::FormActivate()
{
    TPara_Wizard_Base_F::FormActivate();
    bRange_Lock = false;
    UI_Select_Loop_Sheet();
}

void TCurrentLoop_F::UI_Select_Loop_Sheet()
{
    if (!pDevice || nStation == -1) return;
    try {
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        // With the data set busy, the sheet shown last stays; the next activation tries again.
        if (!guard) return;
        // The mode comes from the data set, hence the guard above.
        PageControl1->setCurrentWidget(pDevice->IsTorqueMode(nStation) ? tabCurrentLoopWithoutTorqueLimit : tabCurrentLoop);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}
