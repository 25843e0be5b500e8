// The parameter editor's display of its data set: the axis list of the modular drives, the
// pages of one unit (one axis, or every drive-module axis side by side), the tabs of hidden
// groups, the operation marks, the change notice, the read of the current group and the
// debug view.
//
// The display reads the data set under the data-set guard (another window's worker thread
// may hold the set); a box it has to show waits until the outermost display step has let
// the set go (Box).
#include "param/TParaM_Editor_F.h"

#include "Communication/BASE_COMM.h"
#include "HWconfig/HWconfig_Worker.h"
#include "HWconfig/Module_Base.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_APP.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Thread.h"
#include "param/ParaM_Editor_Rules.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Grid_FrameF.h"
#include "param/TParaM_Setting_F.h"
#include "param/TParaM_Setting_F_Registration.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <cctype>
#include <cstdio>

namespace {

std::string Upper(std::string s)
{
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Page 0, or the first page whose tab shows when page 0's is hidden (0 when none shows).
int32_t First_Visible_Page(const QTabWidget* pages)
{
    for (int i = 0; i < pages->count(); ++i)
        if (pages->isTabVisible(i)) return i;
    return 0;
}

} // namespace

// ---------------- boxes after the set is let go ----------------

void TParaM_Editor_F::Box(const std::string& text)
{
    if (CParaM_DS_Guard::Held_By_This_Thread(&ParaMWorker)) vPendingBoxes.push_back(text);
    else MyShowMessage(text, "");
}

void TParaM_Editor_F::Show_Pending_Boxes()
{
    if (CParaM_DS_Guard::Held_By_This_Thread(&ParaMWorker)) return;
    std::vector<std::string> boxes;
    boxes.swap(vPendingBoxes);
    for (const std::string& text : boxes) MyShowMessage(text, "");
}

// ---------------- the whole data set ----------------

bool TParaM_Editor_F::UI_Show_ParaM_Worker()
{
    bool ok = false;
    {
        CParaM_DS_Guard guard(&ParaMWorker);
        if (!guard) {
            Report(CParaM_DS_Guard::Busy_Text);
            return false;
        }
        try {
            UI_Set_Tool_Buttons_For_Model();
            UI_Free_All_ParaGrid();
            if (pDev) pDev->Set_ParaM_Worker(&ParaMWorker);
            const bool kip = pDev && pDev->DevInf.Is_Kip_Family();
            Panel3->setVisible(kip);
            Splitter2->handle(1)->setVisible(kip);
            Splitter2->handle(2)->setVisible(kip);
            catbnAxList->clear();
            pSelAxisItem = nullptr;
            if (kip) {
                catbnAxList->setVisible(true);
                Build_Axis_List();
                Choose_Axis();
            } else {
                catbnAxList->setVisible(false);
                Panel4->setVisible(true);
                CParaM_MUnit* unit = ParaMWorker.Get_MUnit_By_Index(0);
                if (!unit) throw platform::app_error("Para Module is NULL!");
                UI_Show_Para_Modue(unit);
            }
            Show_GroupName_To_TreeView();
            ComboBox1->clear();
            for (int32_t n = 0; n < ParaMWorker.Get_MUnit_Count(); ++n)
                ComboBox1->addItem("Config Module Index=" + QString::number(n));
            UDG_Show_Default_Setup(cbUDG_Setup->currentText().toStdString());
            UI_Set_Status_Panel_Text(0, "Cfg. Ver: " + ParaMWorker.Get_PCF_File_Name());
            ok = true;
        } catch (const std::exception& e) {
            Report(e.what());
        }
    }
    Show_Pending_Boxes();
    return ok;
}

bool TParaM_Editor_F::Show_Rebuilt_Set()
{
    if (UI_Show_ParaM_Worker()) return true;
    UI_Free_All_ParaGrid();
    return false;
}

void TParaM_Editor_F::Build_Axis_List()
{
    HWconfig_Worker* hwc = ParaMWorker.mptr_HWC.get();
    if (!hwc) return;
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor caption = palette().color(QPalette::HighlightedText);
    for (size_t m = hwc->moduleList.size(); m-- > 0;) {
        Module_Base* module = hwc->moduleList[m].get();
        if (!module) continue;
        auto* category = new QTreeWidgetItem(catbnAxList, {QString::fromStdString(module->modelName)});
        category->setBackground(0, highlight);
        category->setForeground(0, caption);
        category->setFlags(Qt::ItemIsEnabled);
        for (size_t u = 0; u < module->unitList.size(); ++u) {
            const Unit_Info* unit = module->unitList[u].get();
            if (!unit || unit->tableID < 0) continue;
            char lid[32];
            std::snprintf(lid, sizeof lid, ", LID=0x%04X", unsigned(unit->layoutID) & 0xFFFFu);
            new QTreeWidgetItem(category, {QString::fromStdString(unit->Get_Axis_Name() + lid)});
        }
        category->setExpanded(true);
    }
}

void TParaM_Editor_F::Choose_Axis()
{
    if (nSelAxis < 1) nSelAxis = 1;
    QTreeWidgetItem* chosen = nullptr;
    QTreeWidgetItem* first = nullptr;
    for (int c = 0; c < catbnAxList->topLevelItemCount() && !chosen; ++c) {
        QTreeWidgetItem* category = catbnAxList->topLevelItem(c);
        for (int b = 0; b < category->childCount(); ++b) {
            QTreeWidgetItem* button = category->child(b);
            if (!first) first = button;
            // A caption without a station answers -1 after its report: it matches nothing.
            if (Parse_MUnit_Name_To_AxStation(Upper(button->text(0).toStdString())) == nSelAxis) {
                chosen = button;
                break;
            }
        }
    }
    if (!chosen) chosen = first;
    catbnAxList->setCurrentItem(chosen);
    catbnAxListButtonClicked(chosen);
}

int32_t TParaM_Editor_F::Parse_MUnit_Name_To_AxStation(const std::string& caption)
{
    int32_t station = -1;
    std::string reason;
    if (para_editor::Parse_MUnit_Station(caption, station, &reason)) return station;
    Report(reason);
    return -1;
}

// ---------------- the pages of one unit ----------------

bool TParaM_Editor_F::UI_Show_Para_Modue(CParaM_MUnit* unit)
{
    bool ok = false;
    {
        CParaM_DS_Guard guard(&ParaMWorker);
        try {
            UI_Free_All_ParaGrid();
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            if (!unit) throw platform::app_error("The Paramer module is NULL!");
            pActiveMUnit = unit;
            nShownUnitsGeneration = ParaMWorker.Units_Generation();
            const bool spread = cbxSpreadAllAx->isChecked() && unit->Is_DM_Unit();
            const int32_t mode = spread ? 1 : 0;
            const int32_t lid = spread ? 0 : unit->nLayoutID;
            for (int32_t i = 0; i < unit->Get_Total_Group_Num(); ++i) {
                int32_t gid = 0;
                unit->Cvt_GID_from_Group_Index(i, gid);
                auto* page = new ST_GROUP_UI;
                // A page that cannot be made whole is freed at once: no sheet stays on the
                // page control outside the list.
                if (!page->Create_UI(gid, this, pgctlPara)) {
                    page->Free_UI();
                    delete page;
                    throw platform::app_error("ST_GROUP_UI::Create_UI() failed!");
                }
                if (!page->Setup_UI_Page(this, pDev, &ParaMWorker, mode, lid, gid)) {
                    page->Free_UI();
                    delete page;
                    throw platform::app_error("ST_GROUP_UI::Setup_UI_Page() failed!");
                }
                ParaGroupUIList.push_back(page);
            }
            // Only the editor's own thread changes pActiveMUnit's set while the pages are
            // rebuilt: the unit is still the one asked for.
            pActiveMUnit = unit;
            nShownUnitsGeneration = ParaMWorker.Units_Generation();
            UI_Show_Hidden_Group_Visible();
            UI_Set_All_Grid_Font_Size(nFontSizeFactor);
            if (unit->Is_DM_Unit()) {
                CUDG_SETUP& setup = ParaMWorker.Get_UDG_Setup();
                const uint32_t count = uint32_t(setup.paraGroupList.size());
                if (uint32_t(setup.nActiveGroupIndex) >= count) setup.nActiveGroupIndex = int32_t(count) - 1;
                if (setup.nActiveGroupIndex >= 0 && count > 0)
                    UDG_Show_Group_To_StringGrid(&setup.paraGroupList[size_t(setup.nActiveGroupIndex)]);
            }
            UI_Update_Para_OP_Status();
            // The page index carries over from the unit shown before; a unit that hides
            // that page's tab (the control and power modules show no hidden group) shows
            // its first page instead, as for an index past its pages: a hidden page made
            // current would leave the tab bar with no tab chosen over rows of its own.
            if (nLastPageIndex >= pgctlPara->count() || !pgctlPara->isTabVisible(nLastPageIndex))
                nLastPageIndex = First_Visible_Page(pgctlPara);
            const int32_t keep = nLastPageIndex;
            pgctlPara->setCurrentIndex(keep);
            nLastPageIndex = keep;
            ok = true;
        } catch (const std::exception& e) {
            Report(e.what());
        }
    }
    Show_Pending_Boxes();
    return ok;
}

bool TParaM_Editor_F::UI_Show_Hidden_Group_Visible()
{
    try {
        CParaM_DS_Guard guard(&ParaMWorker);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        if (!pActiveMUnit) throw platform::app_error("pAcive_ParaM_Module is NULL!");
        for (size_t i = 0; i < ParaGroupUIList.size(); ++i) {
            ST_GROUP_UI* page = ParaGroupUIList[i];
            if (!page || !page->pGridFrame || !page->pTabSheet) continue;
            const int32_t mode = page->pGridFrame->nLayoutMode;
            if (mode != 0 && mode != 1) continue;
            int32_t gid = 0;
            pActiveMUnit->Cvt_GID_from_Group_Index(int32_t(i), gid);
            const bool visible = !pDev || pDev->PARA_Is_Group_Visible(pActiveMUnit->nStationID, gid);
            pgctlPara->setTabVisible(pgctlPara->indexOf(page->pTabSheet), visible);
        }
        return true;
    } catch (const std::exception& e) {
        Report(e.what());
        return false;
    }
}

void TParaM_Editor_F::UI_Update_Para_OP_Status()
{
    try {
        for (ST_GROUP_UI* page : ParaGroupUIList)
            if (page && page->pGridFrame) page->pGridFrame->Flash_All_Par_UI_OP_Status();
    } catch (const std::exception& e) {
        Report(e.what());
        Box(e.what());
    }
    Show_Pending_Boxes();
}

void TParaM_Editor_F::Notify_Para_Changed(int station, int group, int index)
{
    try {
        for (ST_GROUP_UI* page : ParaGroupUIList)
            if (page && page->pGridFrame) page->pGridFrame->Flash_Para_From_DS(station, group, index);
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

// ---------------- spread and normal display ----------------

void TParaM_Editor_F::btnSpreadAllAxClick()
{
    try {
        CParaM_MUnit* first = nullptr;
        {
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            first = ParaMWorker.Get_First_DM_MUnit();
            UI_Show_Para_Modue(first);
        }
        Show_Pending_Boxes();
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TParaM_Editor_F::cbxSpreadAllAxClick()
{
    if (cbxSpreadAllAx->isChecked()) btnSpreadAllAxClick();
}

void TParaM_Editor_F::muNormalDisplayClick()
{
    if (catbnAxList->topLevelItemCount() < 2) return;
    QTreeWidgetItem* category = catbnAxList->topLevelItem(1);
    if (category->childCount() < 1) return;
    QTreeWidgetItem* button = category->child(0);
    catbnAxList->setCurrentItem(button);
    catbnAxListButtonClicked(button);
}

void TParaM_Editor_F::ComboBox1Change()
{
    // No exception leaves a Qt handler: the failure is reported and shown.
    try {
        {
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            CParaM_MUnit* unit = ParaMWorker.Get_MUnit_By_Index(ComboBox1->currentIndex());
            if (!unit) throw platform::app_error("Para Module is NULL!");
            UI_Show_Para_Modue(unit);
        }
        Show_Pending_Boxes();
    } catch (const std::exception& e) {
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

void TParaM_Editor_F::catbnAxListCategoryClicked(QTreeWidgetItem* category)
{
    if (!category) return;
    Add_Msg_Time("catbnAxListCategoryClicked() : " + category->text(0).toStdString());
}

void TParaM_Editor_F::Button16Click()
{
    CParaM_DS_Guard guard(&ParaMWorker);
    if (!guard) return;
    ParaMWorker.Debug_Print_ParaM_Worker("");
}

// ---------------- the debug view ----------------

bool TParaM_Editor_F::UI_Show_Debug_View(bool show)
{
    if (show) {
        Panel3->setVisible(true);
        if (Panel4->isHidden()) Panel4->setVisible(true);
    }
    PageControl2->setTabVisible(PageControl2->indexOf(tabDebug), show);
    tabDebug->setVisible(show);
    Panel2->resize(200, Panel2->height());
    if (Panel4->height() < 100) Panel4->resize(Panel4->width(), 250);
    for (ST_GROUP_UI* page : ParaGroupUIList)
        if (page && page->pGridFrame) page->pGridFrame->Show_Top_Panel(show);
    return true;
}

// ---------------- reading the current group ----------------

Para_Editor_Dialog_Forms* TParaM_Editor_F::Dialogs() const
{
    Qt_Form_Registry* forms = Qt_Form_Registry::Of(pDev);
    return forms ? dynamic_cast<Para_Editor_Dialog_Forms*>(forms->Para_Editor()) : nullptr;
}

void TParaM_Editor_F::tbReadGroupClick()
{
    try {
        if (!pDev || !pDev->Get_Comm() || !pDev->Get_Comm()->Is_Open())
            throw platform::app_error(
                IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        if (!pParaThread) throw platform::app_error("The parameter thread is not ready!");
        {
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            if (!ParaMWorker.Is_Para_Loaded()) throw platform::app_error("Data is not ready!");
        }
        Para_Editor_Dialog_Forms* dialogs = Dialogs();
        if (!dialogs || !dialogs->Dialog()) throw platform::app_error("The parameter dialog is not ready!");
        if (dialogs->Dialog_Open(10, *pDev, &ParaMWorker) != 1) return;
        if (!dialogs->Dialog()->Get_Read_Opt(pParaThread->ReadOpt))
            throw platform::app_error("Getting read options failed! : \n" + dialogs->Dialog()->Get_Last_Error());
        if (pParaThread->ReadOpt.nReadType == CPARAM_READ_OPT::READ_CURRENT_PAGE &&
            !UI_Get_Current_Active_Page_Axis_Group_For_Read_Opt(pParaThread->ReadOpt))
            throw platform::app_error("Getting read options failed!");
        pParaThread->ReadOpt.pDevice = pDev;
        pParaThread->ReadOpt.pWorker = &ParaMWorker;
        if (!Thrd_Resume(CParaM_Thread::ACT_READ_BY_OPTION)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        UI_Show_Busy_Window(true, tbReadGroup->toolTip().toStdString());
    } catch (const std::exception& e) {
        Report(e.what());
        UI_Show_Busy_Window(false, "");
        MyShowMessage(e.what(), "");
    }
}
