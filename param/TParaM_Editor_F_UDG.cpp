// The parameter editor's user-defined group pages: the setup combo above the group tree,
// the data set's current setup, and the one UDG page that shows one group of it at a time
// (one axis, or all axes side by side).
//
// The UDG page is recognised only by its grid frame's layout (2 or 3), as the other page
// lookups recognise it; it is made on the first group shown and freed by "Close FUP" or
// with every other page.
#include "param/TParaM_Editor_F.h"

#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param/CUDG_CONTAINER_T2.h"
#include "param/ParaM_Grid_Rules.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Grid_FrameF.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>
#include <exception>
#include <string>

namespace {

constexpr const char* kSection = "ParaList_F";

bool Is_UDG_Layout(int32_t mode) { return mode == para_grid::LAYOUT_UDG_1G1A || mode == para_grid::LAYOUT_UDG_1GAA; }

// The combo's items are chosen by program without counting as the user's choice.
void Select_Item(QComboBox* combo, int index)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

} // namespace

// ---------------- the setup combo ----------------

void TParaM_Editor_F::UDG_Load_Setup_List()
{
    CUDG_CONTAINER_T2 store;
    // A folder that cannot be listed (missing, say) gives no names and no message.
    const bool scanned = store.Scan_UDG_Files();
    const QSignalBlocker block(cbUDG_Setup);
    cbUDG_Setup->clear();
    cbUDG_Setup->addItem(
        QString::fromStdString(IniCfg::Get_Caption(kSection, "cbUDG_Setup.0.Cap", "<User Defined Group Setup>")));
    if (scanned)
        for (const std::string& name : store.SetupNameList) cbUDG_Setup->addItem(QString::fromStdString(name));
    cbUDG_Setup->setCurrentIndex(0);
}

void TParaM_Editor_F::cbUDG_SetupChange()
{
    try {
        const int index = cbUDG_Setup->currentIndex();
        CUDG_SETUP loaded;
        if (index > 0) {
            CUDG_CONTAINER_T2 store;
            if (!store.Open_UDG_Setup(cbUDG_Setup->currentText().trimmed().toStdString(), loaded))
                throw platform::app_error(store.Get_Last_Error());
        }
        CUDG_SETUP* setup = nullptr;
        {
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            setup = &ParaMWorker.Get_UDG_Setup();
            if (index > 0) {
                setup->Assign(loaded);
            } else {
                // No setup: nothing of the last one stays, not even emptied groups.
                setup->strUDG_setup_name.clear();
                setup->paraGroupList.clear();
                setup->nActiveGroupIndex = -1;
                setup->bModified = true;
            }
        }
        UDG_Show_Setup(*setup);
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

bool TParaM_Editor_F::UDG_Show_Default_Setup(const std::string& name)
{
    try {
        const QString wanted = QString::fromStdString(name);
        for (int i = 0; i < cbUDG_Setup->count(); ++i) {
            if (cbUDG_Setup->itemText(i) != wanted) continue;
            Select_Item(cbUDG_Setup, i);
            cbUDG_SetupChange();
            break;
        }
        return true;
    } catch (const std::exception& e) {
        Report(e.what());
        return false;
    }
}

bool TParaM_Editor_F::UDG_Show_Setup(const CUDG_SETUP& setup)
{
    try {
        if (!Show_GroupName_To_TreeView()) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        CUDG_GROUP group;
        bool has_group = false;
        {
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            // Compared unsigned: -1 (none chosen yet) and any index past the end show the
            // last group.
            const uint32_t count = uint32_t(setup.paraGroupList.size());
            int32_t index = setup.nActiveGroupIndex;
            if (uint32_t(index) >= count) index = int32_t(count) - 1;
            CUDG_SETUP& own = ParaMWorker.Get_UDG_Setup();
            if (&setup == &own) own.nActiveGroupIndex = index;
            if (index >= 0 && count > 0) {
                group = setup.paraGroupList[size_t(index)];
                has_group = true;
            }
        }
        if (!UDG_Show_Group_To_StringGrid(has_group ? &group : nullptr))
            throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        Select_Item(cbUDG_Setup, 0);
        const int named = cbUDG_Setup->findText(QString::fromStdString(setup.strUDG_setup_name),
                                                Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (named >= 0) Select_Item(cbUDG_Setup, named);
        return true;
    } catch (const std::exception& e) {
        Report(e.what());
        return false;
    }
}

bool TParaM_Editor_F::UDG_Update_Setup_From_Dlg(const CUDG_SETUP& setup)
{
    try {
        CUDG_SETUP* own = nullptr;
        {
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            own = &ParaMWorker.Get_UDG_Setup();
            own->Assign(setup);
        }
        // The dialog may have added, deleted or renamed setup files.
        UDG_Load_Setup_List();
        UDG_Show_Setup(*own);
        return true;
    } catch (const std::exception& e) {
        Report(e.what());
        return false;
    }
}

// ---------------- the UDG page ----------------

bool TParaM_Editor_F::UDG_Show_Group_To_StringGrid(const CUDG_GROUP* group)
{
    try {
        if (!group) return true;
        // The page works on its own copy: the set's setup may change while the page is set up.
        const CUDG_GROUP shown = *group;
        const int32_t mode = cbxSpreadAllAx->isChecked() ? para_grid::LAYOUT_UDG_1GAA : para_grid::LAYOUT_UDG_1G1A;
        int32_t lid = 0;
        int32_t station = 0;
        {
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            // One axis needs the unit shown: its layout and, on a modular drive, its station.
            if (mode == para_grid::LAYOUT_UDG_1G1A && !pActiveMUnit)
                throw platform::app_error("No module unit is shown!");
            if (pActiveMUnit) {
                lid = pActiveMUnit->nLayoutID;
                station = pActiveMUnit->nStationID;
            }
        }
        const bool made = UDG_Find_Page_Index() < 0;
        ST_GROUP_UI* page = UDG_Find_Page_UI();
        if (!page) throw platform::app_error("The UDG page UI is not found!");
        if (!page->Setup_UI_UDG_Page(this, pDev, &ParaMWorker, mode, lid, shown)) {
            // A page just made that never got its layout is no UDG page: it goes at once
            // instead of staying on the page control as an empty tab.
            if (made) Drop_Page(page);
            throw platform::app_error("Setup_UI_UDG_Page() failed!");
        }
        if (!page->pTabSheet || !page->pGridFrame) throw platform::app_error("The UDG page UI is not found!");
        std::string caption = shown.strGroupCaption;
        pgctlPara->setCurrentWidget(page->pTabSheet);
        const int tab = pgctlPara->indexOf(page->pTabSheet);
        bool ok = false;
        if (mode == para_grid::LAYOUT_UDG_1GAA) {
            pgctlPara->setTabText(tab, QString::fromStdString(caption));
            ok = page->pGridFrame->Setup_Grid_UDG_1GAA(this, pDev, &ParaMWorker, shown);
        } else {
            if (pDev && pDev->DevInf.Is_Kip_Family()) caption = "Axis[" + std::to_string(station) + "] " + caption;
            pgctlPara->setTabText(tab, QString::fromStdString(caption));
            ok = page->pGridFrame->Setup_Grid_UDG_1G1A(this, pDev, &ParaMWorker, lid, shown);
        }
        if (!ok) throw platform::app_error("Setup_UI_Page() failed!");
        // No step stored yet: the grid keeps the size of its set-up, as every page does.
        if (nFontSizeFactor >= 1 && page->pGridFrame)
            page->pGridFrame->Set_Font_Size(nFontSizeFactor, Get_DPI_Scale());
        return true;
    } catch (const std::exception& e) {
        Report(e.what());
        return false;
    }
}

int32_t TParaM_Editor_F::UDG_Find_Page_Index()
{
    try {
        for (size_t i = 0; i < ParaGroupUIList.size(); ++i) {
            const ST_GROUP_UI* page = ParaGroupUIList[i];
            if (page && page->pGridFrame && Is_UDG_Layout(page->pGridFrame->nLayoutMode)) return int32_t(i);
        }
        return -1;
    } catch (const std::exception& e) {
        Report(e.what());
        return -1;
    }
}

ST_GROUP_UI* TParaM_Editor_F::UDG_Find_Page_UI()
{
    try {
        for (ST_GROUP_UI* page : ParaGroupUIList)
            if (page && page->pGridFrame && Is_UDG_Layout(page->pGridFrame->nLayoutMode)) return page;
        auto* page = new ST_GROUP_UI;
        if (!page->Create_UI(0, this, pgctlPara)) {
            delete page;
            throw platform::app_error("ST_GROUP_UI::Create_UI() failed!");
        }
        ParaGroupUIList.push_back(page);
        return page;
    } catch (const std::exception& e) {
        Report(e.what());
        return nullptr;
    }
}

bool TParaM_Editor_F::UDG_Free_Page_UI()
{
    const int32_t index = UDG_Find_Page_Index();
    if (index < 0) return true;
    Drop_Page(ParaGroupUIList[size_t(index)]);
    return true;
}

void TParaM_Editor_F::Drop_Page(ST_GROUP_UI* page)
{
    const auto at = std::find(ParaGroupUIList.begin(), ParaGroupUIList.end(), page);
    if (at != ParaGroupUIList.end()) ParaGroupUIList.erase(at);
    if (!page->Free_UI()) Add_Msg_Time("UDG Free_UI() failed!");
    delete page;
}

void TParaM_Editor_F::Button1Click()
{
    UDG_Load_Setup_List();
}
