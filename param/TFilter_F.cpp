#include "param/TFilter_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/DiagramImage.h"
#include "param/Filter_Page_Rules.h"
#include "param/Setting_Page_Build.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <filesystem>

using namespace page_build;

TFilter_F::TFilter_F(QWidget* owner) : TPara_Wizard_Base_F(owner) { Build(); }

TFilter_F::TFilter_F(QWidget* owner, DEVICE_APP* device) : TPara_Wizard_Base_F(owner, device)
{
    Build();
    Set_Up();
    resize(width(), 630);
}

TFilter_F::TFilter_F(QWidget* host, DEVICE_APP* device, int32_t station) : TPara_Wizard_Base_F(host, Qt::Widget)
{
    palHead->hide();
    pDevice = device;
    nStation = station;
    Build();
    Set_Up();
}

void TFilter_F::Set_Up()
{
    bRange_Lock = false;
    pSelected_GroupBox = nullptr;
    pHighlight_Shape = nullptr;
    UI_Enable_Controls(true, nullptr);
    UI_Show_Filter_Picture(edP1_008);
    UI_Show_Filter_Picture(edP1_068);
}

void TFilter_F::Build()
{
    vcl::tag_form(this, "TFilter_F", "Filter_F");
    strDefault_Title = "Filter";
    nHelp_ID = 1046;
    resize(760, 630);
    auto box = [this](const char* name, const char* shape, const char* caption, QRect r) {
        auto* b = Tagged(new QGroupBox(caption, this), "TGroupBox", name, r);
        auto* s = new Highlight_Shape(this, shape);
        s->setGeometry(r.adjusted(-3, -3, 3, 3));
        Bind_GroupBox(b);
        return b;
    };
    // The three boxes and the buttons below them within the height a work area of a
    // 1366 x 768 screen gives the page.
    gbxLowPassFilter = box("gbxLowPassFilter", "shpLowPassFilter", "Low Pass Filter", {10, 35, 740, 125});
    gbxMovingFilter = box("gbxMovingFilter", "shpMovingFilter", "Moving Filter", {10, 168, 740, 125});
    gbxScurveFilter = box("gbxScurveFilter", "shpScurveFilter", "S-Curve", {10, 301, 740, 135});

    // The rows in each box's child order, which is also the order the base writes them.
    Para_Box p008 = Make_Para_Row(gbxLowPassFilter, 1, 8, "P1.008 Position Command Low Pass Filter", "10 ms", 25, true);
    Para_Box p007 = Make_Para_Row(gbxLowPassFilter, 1, 7, "P1.007 Torque Command Low Pass Filter", "ms", 55, true);
    Para_Box p006 = Make_Para_Row(gbxLowPassFilter, 1, 6, "P1.006 Speed Command Low Pass Filter", "ms", 85, true);
    Para_Box p059 = Make_Para_Row(gbxMovingFilter, 1, 59, "P1.059 Speed Command Moving filter", "ms", 25, false);
    Para_Box p068 = Make_Para_Row(gbxMovingFilter, 1, 68, "P1.068 Position Command Moving filter", "ms", 55, true);
    Para_Box p034 = Make_Para_Row(gbxScurveFilter, 1, 34, "P1.034 Acceleration Constant (TACC)", "ms", 25, true);
    Para_Box p035 = Make_Para_Row(gbxScurveFilter, 1, 35, "P1.035 Deceleration Constant (TDEC)", "ms", 55, true);
    Para_Box p036 = Make_Para_Row(gbxScurveFilter, 1, 36, "P1.036 Accel / Decel Constant (TSL)", "ms", 85, true);
    edP1_008 = p008.edit;
    edP1_068 = p068.edit;
    edP1_006 = p006.edit;
    edP1_059 = p059.edit;
    edP1_007 = p007.edit;
    edP1_034 = p034.edit;
    edP1_035 = p035.edit;
    edP1_036 = p036.edit;
    Edits = {edP1_008, edP1_068, edP1_006, edP1_059, edP1_007, edP1_034, edP1_035, edP1_036};
    lbP1_059 = p059.caption;
    lbP1_059_unit = p059.unit;
    lbP1_059_modify = p059.mark;
    for (const Para_Box* b : {&p008, &p007, &p006, &p059, &p068, &p034, &p035, &p036}) {
        Bind_GroupBox_Label(b->caption);
        // P1.006's unit label reacts to no click.
        if (b != &p006) Bind_GroupBox_Label(b->unit);
    }

    auto picture = [this](QGroupBox* parent, const char* name, const char* title, QRect r) {
        auto* img = new DiagramImage(parent, name, r.width(), r.height());
        img->move(r.topLeft());
        img->Set_Title(title);
        // Before and after the filter, with the delay between them.
        img->Add_Line({10, r.height() - 15}, {r.width() / 3, 25});
        img->Add_Line({r.width() / 3, 25}, {r.width() - 10, 25});
        img->Add_Block({r.width() / 3, r.height() - 30, r.width() / 3, 18}, "delay time");
        Bind_GroupBox_Label(img);
        return img;
    };
    imgPositionLowPassFilter = picture(gbxLowPassFilter, "imgPositionLowPassFilter", "Position", {480, 18, 240, 100});
    imgSpeedLowPassFilter = picture(gbxLowPassFilter, "imgSpeedLowPassFilter", "Velocity", {480, 18, 240, 100});
    imgTorqueLowPassFilter = picture(gbxLowPassFilter, "imgTorqueLowPassFilter", "Velocity", {480, 18, 240, 100});
    imgPositionMovingFilter = picture(gbxMovingFilter, "imgPositionMovingFilter", "Position", {480, 18, 240, 100});
    imgSpeedMovingFilter = picture(gbxMovingFilter, "imgSpeedMovingFilter", "Velocity", {480, 18, 240, 100});
    lbSpeedImg = Tagged(new QLabel("Speed", gbxScurveFilter), "TLabel", "lbSpeedImg", {480, 15, 60, 16});
    imgSCurve = new DiagramImage(gbxScurveFilter, "imgSCurve", 240, 100);
    imgSCurve->move(480, 32);
    imgSCurve->Add_Line({10, 68}, {60, 12});
    imgSCurve->Add_Line({60, 12}, {170, 12});
    imgSCurve->Add_Line({170, 12}, {230, 68});
    // Each time constant on two lines under its slope.
    imgSCurve->Add_Block({5, 70, 110, 28}, "P1.036/2 P1.034 P1.036/2");
    imgSCurve->Add_Block({125, 70, 110, 28}, "P1.036/2 P1.035 P1.036/2");
    Bind_GroupBox_Label(imgSCurve);

    Buttons buttons = Make_Buttons(this, this, 10, 446);
    btnWriteSelectedItem = buttons.btnWriteSelectedItem;
    btnWriteAllItem = buttons.btnWriteAllItem;
    btnReadAll = buttons.btnReadAll;
    bbHelp = buttons.bbHelp;
    Bind_Para_Edits();
}

std::vector<std::pair<int32_t, int32_t>> TFilter_F::Page_Parameters() const
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int index : filter_page::Indices) out.emplace_back(filter_page::Group, index);
    return out;
}

QList<QWidget*> TFilter_F::Page_Group_Boxes() const { return {gbxLowPassFilter, gbxMovingFilter, gbxScurveFilter}; }

void TFilter_F::UI_Show_Filter_Picture(QLineEdit* edit)
{
    if (edit == edP1_008 || edit == edP1_006 || edit == edP1_007) {
        imgPositionLowPassFilter->setVisible(edit == edP1_008);
        imgSpeedLowPassFilter->setVisible(edit == edP1_006);
        imgTorqueLowPassFilter->setVisible(edit == edP1_007);
    } else if (edit == edP1_068 || edit == edP1_059) {
        imgPositionMovingFilter->setVisible(edit == edP1_068);
        imgSpeedMovingFilter->setVisible(edit == edP1_059);
    }
}

void TFilter_F::ShowParaData()
{
    if (!pDevice) return;
    for (QLineEdit* e : Edits) Show_Para_Edit(this, e);
    // A restricted P1.059, or none in the data set, has no row on the page.
    const CParaM_Item* item = pDevice->PARA_Get_Para_ByGPID(nStation, 1, 59);
    const bool shown = item && !item->Is_Reserved();
    edP1_059->setVisible(shown);
    lbP1_059->setVisible(shown);
    lbP1_059_unit->setVisible(shown);
    if (!shown) lbP1_059_modify->hide();
}

void TFilter_F::UI_Enable_Controls(bool enable, QWidget* keep)
{
    Enable_Page_Controls(enable, keep);
    UI_Enable_By_Control_Mode();
}

void TFilter_F::UI_Enable_By_Control_Mode()
{
    if (!pDevice || nStation == -1) return;
    CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
    if (!guard) return;
    const filter_page::Mode_Flags modes{pDevice->IsPositionMode(nStation), pDevice->IsPRMode(nStation),
                                        pDevice->IsSGroupMode(nStation),   pDevice->IsSzMode(nStation),
                                        pDevice->IsTGroupMode(nStation),   pDevice->IsTzMode(nStation)};
    const std::array<bool, 8> on = filter_page::Enabled_Edits(modes);
    for (size_t i = 0; i < Edits.size(); ++i) Edits[i]->setEnabled(on[i]);
}

void TFilter_F::FormActivate()
{
    TPara_Wizard_Base_F::FormActivate();
    try {
        Load_Language_Pictures();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TFilter_F::Load_Language_Pictures()
{
    namespace fs = std::filesystem;
    if (IniCfg::LangSW != 7) return;
    const fs::path folder = platform::AppPaths::program_dir() / "icons" / "para_settings" / "jp";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    const std::pair<const char*, DiagramImage*> pictures[] = {
        {"para_Filter_imgPositionLowPassFilter.png", imgPositionLowPassFilter},
        {"para_Filter_SpeedLowPassFilter.png", imgSpeedLowPassFilter},
        {"para_Filter_TorqueLowPassFilter.png", imgTorqueLowPassFilter},
        {"para_Filter_PositionMovingFilter.png", imgPositionMovingFilter},
        {"para_Filter_SpeedMovingFilter.png", imgSpeedMovingFilter}};
    for (const auto& [name, img] : pictures) {
        const fs::path file = folder / name;
        QPixmap picture;
        if (!picture.load(QString::fromStdString(file.string())))
            throw platform::app_error("'" + file.string() + "' is no readable picture");
        img->setPixmap(picture);
    }
}

void TFilter_F::CtrlOfGroupBoxClick(QObject* sender)
{
    if (bRange_Lock) return;
    auto* control = qobject_cast<QWidget*>(sender);
    auto* box = control ? qobject_cast<QGroupBox*>(control->parentWidget()) : nullptr;
    if (!box) return;
    try {
        UI_Highlight_GroupBox(box);
        for (QObject* child : box->children())
            if (auto* edit = qobject_cast<QLineEdit*>(child); edit && edit->isEnabled()) {
                edit->setFocus(Qt::MouseFocusReason);
                break;
            }
        pSelected_GroupBox = box;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}
