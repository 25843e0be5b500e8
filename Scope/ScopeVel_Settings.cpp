// The scope window's channel settings: the settings file, the hand-over of the frames'
// choices to the capture controller, the sample-rate list and the channel count it
// decides, the channel frame lists and their places, and the frames' notifications.
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Page_Buffer_Contour.h"
#include "Scope/ScopeVel_Pages.h"
#include "app/Vcl_Radio_Group.h"

#include "Scope/ScopeVel_Helpers.h"

#include "Scope/CSCOPE_MANAGER.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_CH_Settings.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_spec.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/DEVICE_APP.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QActionGroup>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <iterator>
#include <source_location>

using namespace scopevel;

namespace {
int32_t panel_color(const QLabel* p) { return p->property("color").toInt(); }
} // namespace

// ---------------- the settings file ----------------
void TScopeVel_F::Prop_Read_Colors()
{
    try {
        if (!IniCfg::pAppIni) return;
        for (QLabel* p : {paGridLine, paBKclr, paIMGclr}) {
            const int32_t c = IniCfg::pAppIni->ReadInteger(Section(), p->objectName().toStdString(), panel_color(p));
            p->setProperty("color", c & 0xFFFFFF);
            Apply_Panel_Color(p);
        }
    } catch (const std::exception&) {
    }
}

void TScopeVel_F::Prop_Read_CH_Settings()
{
    try {
        if (IniCfg::pAppIni && pScope_Worker) Scope_Read_CH_Settings(*IniCfg::pAppIni, Section(), *pScope_Worker);
    } catch (const std::exception& e) {
        Dlg_Msg_Detail_Info("Show CH default setting failed!", std::string(e.what()) + " TScopeVel_F::Prop_Read_CH_Settings");
    }
}

void TScopeVel_F::Prop_Save_CH_Settings()
{
    try {
        if (IniCfg::pAppIni && pScope_Worker)
            Scope_Save_CH_Settings(*IniCfg::pAppIni, Section(), *pScope_Worker, Is_Mem_Map_Ticked());
    } catch (const std::exception&) {
    }
}

bool TScopeVel_F::Is_Mem_Map_Ticked() const { return cbMemMap->isChecked(); }

// ---------------- hand-over to the capture controller ----------------
bool TScopeVel_F::UI_Get_Scope_Type(int32_t& type)
{
    try {
        // The SP Funct page's forced type (when the page exists) gives way to the 25 kHz tick only.
        const bool forced = pPage_SP_Funt && pPage_SP_Funt->ckbManualScopeType->isChecked();
        if (cbxUse25K->isChecked()) {
            type = 507;
            return true;
        }
        if (forced) {
            static constexpr int32_t kForced_Types[] = {501, 502, 503, 504};
            const int i = pPage_SP_Funt->rdgManualScopeType->ItemIndex();
            if (i < 0 || i >= int(std::size(kForced_Types))) fail_with("No scope type is selected!");
            type = kForced_Types[i];
            return true;
        }
        if (pScope_Worker->pScpSpec && pScope_Worker->pScpSpec->nSpecType == 8) {
            type = 825;
            return true;
        }
        int32_t list_type = 0;
        const std::vector<int32_t>& list = pScope_Worker->Read_Sample_Rate_List(list_type);
        int i = cmbSampleRate->currentIndex();
        if (i < 0) {
            i = 0;
            cmbSampleRate->setCurrentIndex(0);
        }
        if (size_t(i) < list.size()) {
            type = list[size_t(i)];
            return true;
        }
        fail_with("Please select a Scope Sample Rate!");
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
    }
    return false;
}

TCH_Frame* TScopeVel_F::Frame_Of_CH(int32_t i) const
{
    for (TCH_Frame* f : vCH_Frame_List)
        if (f && f->Get_CH_Index() == i) return f;
    return nullptr;
}

bool TScopeVel_F::UISettingToScpInf(int32_t forced_type)
{
    try {
        int32_t type = forced_type;
        if (type < 0 && !UI_Get_Scope_Type(type)) fail_with("Please a correct Scope type !");
        pScope_Worker->SetScpType(int16_t(type));
        for (int32_t i = 0; i < pScope_Worker->Get_CH_Count(); ++i) {
            CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i);
            if (!ch) continue;
            ch->nCH_Idx = i;
            ch->ScpType = type;
            ch->DataQue->Reset();
            ch->Set_CH_Flag(0);
            if (ch->Used) {
                // The frame bound to this channel, wherever its place in the list; a channel
                // without a frame keeps its item.
                if (TCH_Frame* f = Frame_Of_CH(i))
                    if (!f->UI_Get_CH_Settings(ch)) fail_with(f->Get_Last_Error_Text());
            } else {
                ch->Show = false;
            }
        }
        if (!UI_Apply_CH_Merge()) fail_with(ErrMsg::Last_Msg_Text.get_own());
        if (!pScope_Worker->Check_CH_Settings_For_PWA()) fail_with(pScope_Worker->asLastErr);
        pScope_Worker->bShowInPCtime = ckbShowInPCtime->isChecked();
        return true;
    } catch (const std::exception& e) {
        const std::source_location here = std::source_location::current();
        ErrMsg::Last_Msg_Text = std::string(e.what()) + "<br><br>:" + "LogMsg:  in [ScopeVel_Settings.cpp]::" +
                                std::string(ErrMsg::Function_Name(here.function_name())) + " #Line" +
                                std::to_string(here.line());
    }
    return false;
}

bool TScopeVel_F::UI_Apply_CH_Merge(bool as_loaded)
{
    try {
        const bool ok = as_loaded ? pScope_Worker->Process_CH_Pairing_As_Flagged() : pScope_Worker->Process_CH_Merged();
        if (!ok) fail_with(pScope_Worker->asLastErr);
        for (int32_t i = 0; i < pScope_Worker->Get_CH_Count(); ++i) {
            TCH_Frame* f = Frame_Of_CH(i);
            if (!f) continue;
            const CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i);
            // Shown settings may hold the pairing a previous capture had: the ticks are
            // cleared too, each change passing to the partner frame as a click does.
            if (ch && ch->Is_32bit()) f->cbxCH_32Bit->setChecked(true);
            else if (as_loaded && ch) f->cbxCH_32Bit->setChecked(false);
            f->UI_Set_Readonly(!pScope_Worker->Is_CH_Selectable(i));
        }
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
    }
    return false;
}

bool TScopeVel_F::UI_Show_CH_Settings_To_VCL()
{
    try {
        for (int32_t i = 0; pScope_Worker && i < pScope_Worker->Get_CH_Count(); ++i)
            if (TCH_Frame* f = Frame_Of_CH(i)) f->UI_Show_CH_Settings_Fully(pScope_Worker->Get_CH(i));
    } catch (const std::exception& e) {
        // The frames after the failing one keep what they showed.
        Dlg_Msg_Detail_Info("UI_Show_CH_Settings_To_VCL() failed!", e.what());
    }
    return true;
}

// The controls brought into line with a worker refilled as a whole (a loaded file, a
// quick setup, the window's own set-up). A window in a multi-device capture is refreshed
// by that capture's window instead.
bool TScopeVel_F::UI_Show_Scope_Settings(bool own_scales)
{
    if (!pScope_Worker || pScope_Worker->nMDS_Role != 0) return true;
    try {
        pScope_Worker->nViewRecOldest = 0;
        pScope_Worker->nViewRecNext = 0;
        pScope_Worker->Update_Draw_Record_Menu();
        setWindowTitle(qs(File_Caption()));
        StatusPanel[0]->setText(qs(msg(125, "Firmware Version:") + pScope_Worker->DevInf_Scp.Get_Full_Text()));
        edTitle->setText(qs(pScope_Worker->asTitle));
        Close_BallBar_Form();
        UI_Show_Screen_Time_Buffer(pScope_Worker->ScpSec);
        UI_Show_Sample_Rate_Of_Type(pScope_Worker->ScpType);
        UI_Show_CH_Settings_To_VCL();
        // The capture's own pairing, not a fresh merge: a first start's channels all watch
        // code 0 and would otherwise all pair up.
        if (!UI_Apply_CH_Merge(true)) fail_with(ErrMsg::Last_Msg_Text.get_own());
        UI_Show_VCH_Frame_List();
        if (own_scales) {
            // A scope file keeps each channel's width, not its value range: one range for
            // all would draw 16-bit curves flat on a 32-bit channel's scale.
            pScope_Worker->SetCH_DefMaxMin(false);
            pScope_Worker->Setup_Show_All_But_Keep_MaxMin();
            DrawDSPData(DRAW_ALL);
        } else {
            tbShowALLClick();
        }
        return true;
    } catch (const std::exception& e) {
        Dlg_Msg_Detail_Info(msg(2, "Load Scope Data File Error !"), e.what());
    }
    return false;
}

void TScopeVel_F::UI_Show_Screen_Time_Buffer(int32_t factor)
{
    // Items past the form's six (a capture saved with a longer screen time) are added
    // once and stay for the life of the window.
    const QList<QAction*> have = popmuMonitorSec->actions();
    QActionGroup* group = have.isEmpty() ? nullptr : have.front()->actionGroup();
    for (int32_t n = int32_t(popmuMonitorSec->actions().size()) + 1; n <= factor; ++n) {
        QAction* a = popmuMonitorSec->addAction(QString("%1sec").arg(n * 20));
        a->setObjectName(QString("mu%1Sec").arg(n * 20));
        a->setData(n);
        a->setCheckable(true);
        if (group) group->addAction(a);
        connect(a, &QAction::triggered, this, [this, n] { muMonitorSecClick(n); });
    }
    const QList<QAction*> items = popmuMonitorSec->actions();
    if (factor < 1 || factor > items.size())
        fail_with("List index out of bounds (" + std::to_string(factor - 1) + ")");
    items[factor - 1]->setChecked(true);
}

void TScopeVel_F::UI_Show_Sample_Rate_Of_Type(int32_t type)
{
    const std::vector<int32_t>& list = pScope_Worker->Get_Sample_Rate_List(type == 501 || type == 502 ? 1 : 0);
    cmbSampleRate->clear();
    int chosen = -1;
    for (int32_t t : list) {
        const SCOPE_RATE_TYPE_ITEM* item = CSCOPE_MANAGER::Get_Rate_Type_Item(t);
        if (!item) fail_with("Get scope rate HZ failed!");
        if (t == type) chosen = cmbSampleRate->count();
        cmbSampleRate->addItem(qs(item->Name));
    }
    // A type the list does not hold leaves no entry chosen; the frames stay as they are.
    cmbSampleRate->setCurrentIndex(chosen);
    cmbSampleRateChange();
}

bool TScopeVel_F::UI_Refresh_CH_Normal_Item_Lists()
{
    try {
        for (int32_t i = 0; i < pScope_Worker->Get_CH_Count(); ++i) {
            CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i);
            TCH_Frame* f = Frame_Of_CH(i);
            if (!ch || !f) continue;
            // Only a Normal list is refilled: an address, number or pair the user typed stays.
            const int32_t type = f->Get_Mon_Type_ID();
            if (type != SCP_MON_NOR && type != SCP_MON_EXT) continue;
            // The item hears of the frame's choice only at the hand-over after this refill:
            // the list keeps what the frame shows now, and the item's code serves only a
            // frame with nothing chosen.
            CSCP_CHITEM_II chosen;
            chosen.pMonItemList = ch->pMonItemList;
            const bool picked = f->cmbMonItem->currentIndex() >= 0 && f->UI_Get_CH_Settings(&chosen);
            const CSCP_CHITEM_II& from = picked ? chosen : *ch;
            // The list of the motor kind the frame's own list opening and hand-over read, so
            // that a position means the same item to all three.
            if (!f->UI_Show_Normal_MonItem_List(from.nMonCmdRaw, f->UI_Get_Current_Motor_Type(), from.CvtType,
                                                type == SCP_MON_EXT))
                Add_Msg_Time(ErrMsg::Last_Msg_Text.get_own());
        }
        // A refilled list may have widened its frame: the frames are placed again.
        UI_Adjust_CH_Frame_Pos();
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
    }
    return false;
}

// ---------------- the sample-rate list ----------------
void TScopeVel_F::UI_Setup_Sample_Rate_List()
{
    try {
        if (!pScope_Worker) return;
        int32_t list_type = 0;
        const std::vector<int32_t> list = pScope_Worker->Read_Sample_Rate_List(list_type);
        pScope_Worker->nRateListType = list_type;
        const int keep = cmbSampleRate->currentIndex();
        cmbSampleRate->clear();
        for (int32_t t : list) {
            const SCOPE_RATE_TYPE_ITEM* item = CSCOPE_MANAGER::Get_Rate_Type_Item(t);
            if (!item) fail_with("Get scope rate HZ failed!");
            cmbSampleRate->addItem(qs(item->Name));
        }
        cmbSampleRate->setCurrentIndex(keep < cmbSampleRate->count() ? keep : -1);
        ChangeUiChNo();
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
    }
}

void TScopeVel_F::cmbSampleRateChange() { ChangeUiChNo(); }

void TScopeVel_F::UI_Show_CH5_8_Page()
{
    // The contour window's side panel holds its contour page alone.
    if (nForm_Mode == 2) return;
    tsCH5_8->setVisible(true);
    PageControl2->setTabVisible(PageControl2->indexOf(tsCH5_8), true);
    PageControl2->setCurrentWidget(tsCH5_8);
}

void TScopeVel_F::UI_Hide_CH5_8_Page()
{
    tsCH5_8->setVisible(false);
    PageControl2->setTabVisible(PageControl2->indexOf(tsCH5_8), false);
}

void TScopeVel_F::ChangeUiChNo()
{
    try {
        if (!pScope_Worker) return;
        if (pScope_Worker->Is_32bit_By_CH()) {
            UI_Show_CH5_8_Page();
            for (TCH_Frame* f : vCH_Frame_List) f->UI_Set_Readonly(false);
        } else {
            const int i = cmbSampleRate->currentIndex();
            if (i < 0) fail_with("Scope Sample rate is not selected!");
            int32_t list_type = 0;
            const std::vector<int32_t>& list = pScope_Worker->Read_Sample_Rate_List(list_type);
            if (size_t(i) >= list.size()) fail_with("Scope Sample rate is not selected! (2)");
            int32_t n = 0;
            if (!CSCOPE_MANAGER::Spec_Support_CH_Size(list[size_t(i)], n)) fail_with("Get scope rate HZ failed!");
            // "CH2" and "CH4" are the places 1 and 3 of the list.
            TCH_Frame* ch2 = vCH_Frame_List.size() > 1 ? vCH_Frame_List[1] : nullptr;
            TCH_Frame* ch4 = vCH_Frame_List.size() > 3 ? vCH_Frame_List[3] : nullptr;
            if (n == 2) {
                if (ch2) ch2->UI_Set_Readonly(true);
                if (ch4) ch4->UI_Set_Readonly(true);
                UI_Hide_CH5_8_Page();
            } else {
                if (ch2) ch2->UI_Set_Readonly(false);
                if (ch4) ch4->UI_Set_Readonly(ch2 && ch2->Is_32Bit_Checked());
                if (n >= 5) UI_Show_CH5_8_Page();
                else UI_Hide_CH5_8_Page();
            }
        }
        cbShowGridLineClick();
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("ChangeUiChNo() Exception :") + e.what());
    }
}

// ---------------- the channel frame lists ----------------
bool TScopeVel_F::UI_Create_CH_Frame_List_Vertically()
{
    PageControl3->setCurrentWidget(tbsCH_F1);
    const CSOPCE_SPEC* spec = pScope_Worker ? pScope_Worker->pScpSpec : nullptr;
    Free_CH_UI_Frame();
    TCH_Frame* f = nullptr;
    try {
        for (int32_t n = 0; n < 8; ++n) {
            QScrollArea* box = n < 4 ? ScrollBox_CH_Frame_P1 : ScrollBox_CH_Frame_P2;
            f = new TCH_Frame(box->widget());
            f->setObjectName(QString("CH_UI_%1").arg(n));
            f->UI_Show_Scope_CH_Spec(spec);
            f->UI_Set_CH_Color(int32_t(Get_Default_CH_Color(n)));
            if (!f->Setup_CH(this, pScope_Worker.get(), n)) fail_with(f->Get_Last_Error_Text());
            f->Layout_Vertical_Type();
            // A frame made after the window shows stays hidden unless shown itself.
            f->show();
            vCH_Frame_List.push_back(f);
            f = nullptr;
        }
        return true;
    } catch (const std::exception& e) {
        // The frame under construction is not in the list: it goes, so its name is free.
        delete f;
        Dlg_Msg_Detail_Info("UI_Create_CH_Frame_List_Vertically() failed!", e.what());
    }
    return false;
}

bool TScopeVel_F::UI_Show_CH_Frame_List(const std::vector<int32_t>& channels)
{
    PageControl3->setCurrentWidget(tbsCH_F1);
    const CSOPCE_SPEC* spec = pScope_Worker ? pScope_Worker->pScpSpec : nullptr;
    Free_CH_UI_Frame();
    TCH_Frame* f = nullptr;
    try {
        for (int32_t n : channels) {
            const CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(n);
            if (!ch || !ch->Used) continue;
            QScrollArea* box = n < 4 ? ScrollBox_CH_Frame_P1 : ScrollBox_CH_Frame_P2;
            f = new TCH_Frame(box->widget());
            f->setObjectName(QString("CH_UI_%1").arg(n));
            f->UI_Show_Scope_CH_Spec(spec);
            f->UI_Set_CH_Color(int32_t(Get_Default_CH_Color(n)));
            if (!f->Setup_CH(this, pScope_Worker.get(), n)) fail_with(f->Get_Last_Error_Text());
            f->Layout_Vertical_Type();
            // A frame made after the window shows stays hidden unless shown itself.
            f->show();
            vCH_Frame_List.push_back(f);
            f = nullptr;
        }
        UI_Adjust_CH_Frame_Pos();
        return true;
    } catch (const std::exception& e) {
        delete f;
        Dlg_Msg_Detail_Info("UI_Show_CH_Frame_List() failed!", e.what());
    }
    return false;
}

bool TScopeVel_F::UI_Show_VCH_Frame_List()
{
    Free_VCH_UI_Frame();
    if (!pScope_Worker) return true;
    const int32_t count = int32_t(pScope_Worker->Get_VCH_Count());
    if (count > 0) {
        PageControl3->setTabVisible(PageControl3->indexOf(tbsVCH_UI_List), true);
        PageControl3->setTabVisible(PageControl3->indexOf(tbsCH_F1), true);
    }
    TCH_Frame* f = nullptr;
    try {
        int y = 0;
        for (int32_t j = 0; j < count; ++j) {
            f = new TCH_Frame(ScrollBox_VCH_Frame_P1->widget());
            f->setObjectName(QString("VCH_UI_%1").arg(j));
            f->Layout_Horizontal_With_Memo();
            f->move(5, y);
            f->setFixedWidth(1600);
            f->show();
            y += f->height();
            if (!f->Setup_CH(this, pScope_Worker.get(), -int32_t(j) - 1)) fail_with(f->Get_Last_Error_Text());
            f->UI_Set_CH_Color(pScope_Worker->Get_VCH(j)->nColor);
            f->UI_Set_Readonly(true);
            vVCH_Frame_List.push_back(f);
            f = nullptr;
        }
        if (nForm_Mode == 2) {
            // The contour window's virtual channels carry the second file's channels.
            PageControl3->setTabText(PageControl3->indexOf(tbsVCH_UI_List), "File2: CH");
            ScrollBox_VCH_Frame_P1->widget()->resize(1600, std::max(0, 31 * (count - 1) + 20));
        } else {
            ScrollBox_VCH_Frame_P1->widget()->resize(1605, std::max(y, 1));
        }
        return true;
    } catch (const std::exception& e) {
        delete f;
        Dlg_Msg_Detail_Info("UI_Show_VCH_Frame_List() failed!", e.what());
    }
    return false;
}

void TScopeVel_F::Free_CH_UI_Frame()
{
    for (TCH_Frame*& f : vCH_Frame_List) {
        delete f;
        f = nullptr;
    }
    vCH_Frame_List.clear();
}

void TScopeVel_F::Free_VCH_UI_Frame()
{
    for (TCH_Frame*& f : vVCH_Frame_List) {
        delete f;
        f = nullptr;
    }
    vVCH_Frame_List.clear();
}

void TScopeVel_F::UI_Adjust_CH_Frame_Pos()
{
    try {
        if (nForm_Mode == 2) return;
        if (vCH_Frame_List.empty()) {
            paButton->setFixedHeight(145);
            return;
        }
        const int n = int(vCH_Frame_List.size());
        // Stacked frames stand side by side at one width: the widest one's, since each
        // widens for its own item list's names (an axis of another motor kind's list).
        if (vCH_Frame_List[0]->Layout_Type() == 0) {
            int widest = 0;
            for (TCH_Frame* f : vCH_Frame_List)
                if (f) {
                    f->Fit_Stacked_Width();
                    widest = std::max(widest, f->width());
                }
            for (TCH_Frame* f : vCH_Frame_List)
                if (f) f->setFixedWidth(widest);
        }
        const int W = vCH_Frame_List[0]->width();
        const int H = vCH_Frame_List[0]->height();
        for (int p = 0; p < n && p < 4; ++p) vCH_Frame_List[size_t(p)]->move((W + 3) * p, 1);
        // The scroll ranges (4 frame widths, 115 high) never cut a frame: the inner widget
        // clips what lies beyond it, where a form's scroll box still shows it.
        ScrollBox_CH_Frame_P1->widget()->resize(std::max(4 * W, (W + 3) * (std::min(n, 4) - 1) + W), std::max(115, H + 1));
        // The frame's height and the tab row; this tab row is taller than the form's 20.
        const int chrome = std::max(0, PageControl3->tabBar()->sizeHint().height() - 20) +
                           2 * ScrollBox_CH_Frame_P1->frameWidth();
        paButton->setFixedHeight(H + 20 + chrome);
        if (n > 4) {
            for (int p = 4; p < n; ++p) vCH_Frame_List[size_t(p)]->move(1, (p - 4) * H);
            // Four frame heights at least; every frame of a longer list can be scrolled to.
            ScrollBox_CH_Frame_P2->widget()->resize(W + 1, std::max(4 * H, (n - 4) * H));
        }
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
        Add_Msg_Time(e.what());
    }
}

// ---------------- notifications of the frames ----------------
void TScopeVel_F::Notify_Action(int32_t type, int32_t a, int32_t b, int32_t c, int32_t d)
{
    try {
        if (!pScope_Worker) return;
        if (type == 1) {
            if (nForm_Mode == 2) {
                // The contour window's items take the frames' ticks and colours.
                for (int32_t i = 0; i < pScope_Worker->Get_CH_Count(); ++i) {
                    CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i);
                    if (TCH_Frame* f = Frame_Of_CH(i); ch && f) {
                        ch->Show = f->cbxCH_Show->isChecked();
                        ch->nColor = f->CH_Color();
                    }
                }
                for (size_t j = 0; j < vVCH_Frame_List.size(); ++j) {
                    if (CSCP_CHITEM_II* v = pScope_Worker->Get_VCH(int32_t(j))) {
                        v->Show = vVCH_Frame_List[j]->cbxCH_Show->isChecked();
                        v->nColor = vVCH_Frame_List[j]->CH_Color();
                    }
                }
            }
            if (a == 101) UI_Sync_CH_Colors();
            else if (a == 102) UI_Sync_CH_Show();
            // An on-line device's plot is redrawn by its capture.
            if (!pScope_Worker->Is_Device_Connected()) DrawDSPData(DRAW_ALL);
        } else if (type == 4) {
            if (d == 3) {
                // A switch on the buffered-capture page: its frames of the pair follow,
                // taking the window's frames of the same channels as their sources. A pair
                // outside the page's four frames, or without window frames, changes nothing.
                if (!pPage_BufferScp) return;
                TCH_Frame* page_low = pPage_BufferScp->CH_Frame(a);
                TCH_Frame* page_high = pPage_BufferScp->CH_Frame(b);
                TCH_Frame* src_low = Frame_Of_CH(a);
                TCH_Frame* src_high = Frame_Of_CH(b);
                if (!page_low || !page_high || !src_low || !src_high) return;
                page_high->UI_Sync_CH_Settings_From_UI_For_16_32_Bit_Mode(src_low, c);
                page_low->UI_Sync_CH_Settings_From_UI_For_16_32_Bit_Mode(src_high, c);
                return;
            }
            // A 16/32-bit switch: both halves of the pair follow, each from its partner;
            // a pair with a half that has no frame changes nothing.
            TCH_Frame* low = Frame_Of_CH(a);
            TCH_Frame* high = Frame_Of_CH(b);
            if (!low || !high) return;
            high->UI_Sync_CH_Settings_From_UI_For_16_32_Bit_Mode(low, c);
            low->UI_Sync_CH_Settings_From_UI_For_16_32_Bit_Mode(high, c);
            // The rate's own locks (a two-channel type locks CH2 and CH4) hold on.
            ChangeUiChNo();
        }
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
    }
}

void TScopeVel_F::Show_Draw_Record_Click(const std::string& caption)
{
    const size_t a = caption.find('[');
    const size_t b = caption.find(']', a == std::string::npos ? 0 : a);
    if (a == std::string::npos || b == std::string::npos || !pScope_Worker) return;
    int k = 0;
    if (!platform::parse_int_text(caption.substr(a + 1, b - a - 1), k) || k < 0 || k >= 21) return;
    int32_t rec[32];
    std::copy(std::begin(pScope_Worker->ViewRecords[k]), std::end(pScope_Worker->ViewRecords[k]), rec);
    // A record holds eight channels; the channels past the eighth keep their view.
    for (int32_t i = 0; i < pScope_Worker->Get_CH_Count() && i < 8; ++i) {
        CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i);
        if (!ch) continue;
        ch->start = rec[4 * i];
        ch->Max = rec[4 * i + 1];
        ch->end = rec[4 * i + 2];
        ch->min = rec[4 * i + 3];
    }
    DrawDSPData(DRAW_ALL);
}
