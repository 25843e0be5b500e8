// The parameter editor's pages as a whole: the lookups in its page list, freeing every
// page, jumping to a named group's page, the grids' font size, and the small window
// services its commands share (the wait window, the progress panel, the Message window
// list, the setting dialog's option record, the axis-list click, "Show Debug").
#include "app/TMessage_F.h"
#include "param/TParaM_Editor_F.h"

#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "app/IniCfg.h"
#include "app/TMSG_F.h"
#include "device/Device.h"
#include "param/CParaM_MUnit.h"
#include "param/ParaM_Editor_Rules.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Grid_FrameF.h"
#include "platform/Error.h"

#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <cctype>
#include <optional>

namespace {

// The percent the progress panel shows, one for every editor.
int32_t nProgressPercent = 0;
// The option record handed to the setting dialog, refilled by every request.
ST_PARA_DLG_OPT Para_Form_Opt;

} // namespace

// ---------------- lookups ----------------

ST_GROUP_UI* TParaM_Editor_F::Get_Active_Page_Group_ST()
{
    QWidget* active = pgctlPara->currentWidget();
    for (ST_GROUP_UI* page : ParaGroupUIList)
        if (page && active && page->pTabSheet == active) return page;
    return nullptr;
}

ST_GROUP_UI* TParaM_Editor_F::Get_UDG_Page_Group_ST()
{
    for (ST_GROUP_UI* page : ParaGroupUIList) {
        if (!page || !page->pGridFrame) continue;
        const int32_t mode = page->pGridFrame->nLayoutMode;
        if (mode == 2 || mode == 3) return page;
    }
    return nullptr;
}

ST_GROUP_UI* TParaM_Editor_F::Get_Page_Group_ST_By_GID(int32_t gid)
{
    for (ST_GROUP_UI* page : ParaGroupUIList)
        if (page && page->pGridFrame && page->pGridFrame->nGID == gid) return page;
    return nullptr;
}

// ---------------- freeing and jumping ----------------

bool TParaM_Editor_F::UI_Free_All_ParaGrid()
{
    pActiveMUnit = nullptr;
    // Busy while the frames go; afterwards as busy as before (an action may be running).
    const bool busy = bUI_Busy;
    bUI_Busy = true;
    try {
        // Each entry leaves the list as it is freed: a walk cut short by a failure never
        // frees an entry twice.
        while (!ParaGroupUIList.empty()) {
            ST_GROUP_UI* page = ParaGroupUIList.front();
            ParaGroupUIList.erase(ParaGroupUIList.begin());
            if (!page) continue;
            if (!page->Free_UI()) Add_Msg_Time("ParaGroupUIList Free_UI() failed!");
            delete page;
        }
    } catch (const std::exception& e) {
        Report(e.what());
        bUI_Busy = busy;
        return false;
    }
    bUI_Busy = busy;
    return true;
}

void TParaM_Editor_F::Show_Active_Para_Group(const std::string& caption)
{
    std::optional<int32_t> normal;
    if (pActiveMUnit) normal = pActiveMUnit->Get_Normal_Group_Num();
    int32_t page = 0;
    std::string reason;
    if (!para_editor::Group_Caption_Page(caption, normal, page, &reason)) {
        Report(reason);
        return;
    }
    pgctlPara->setCurrentIndex(page);
}

// ---------------- font size ----------------

void TParaM_Editor_F::UI_Set_All_Grid_Font_Size(int32_t step)
{
    // No step stored yet: the grids keep the sizes of their set-ups (a size of 0 would
    // leave rows and columns without room).
    if (step < 1) return;
    const double scale = Get_DPI_Scale();
    for (ST_GROUP_UI* page : ParaGroupUIList)
        if (page && page->pGridFrame && page->pGridFrame->strgPara) page->pGridFrame->Set_Font_Size(step, scale);
}

void TParaM_Editor_F::tblIncreFontSizeClick()
{
    ++nFontSizeFactor;
    UI_Set_All_Grid_Font_Size(nFontSizeFactor);
    IniCfg::pAppIni->WriteInteger("PROPERTY", "FONT_SIZE_Factor", nFontSizeFactor);
    IniCfg::pAppIni->UpdateFile();
}

void TParaM_Editor_F::tblDecreFontSizeClick()
{
    if (nFontSizeFactor < 2) return;
    --nFontSizeFactor;
    UI_Set_All_Grid_Font_Size(nFontSizeFactor);
    IniCfg::pAppIni->WriteInteger("PROPERTY", "FONT_SIZE_Factor", nFontSizeFactor);
    IniCfg::pAppIni->UpdateFile();
}

// ---------------- shared window services ----------------

bool TParaM_Editor_F::UI_Show_Msg_List(const std::vector<std::string>& texts)
{
    for (const std::string& t : texts)
        Show_Msg_Window(t);
    return true;
}

bool TParaM_Editor_F::UI_Show_Busy_Window(bool on, const std::string& caption)
{
    if (!MSG_F) return true;
    if (on) {
        MSG_F->Set_Function_Caption(caption);
        MSG_F->Start(4, true);
    } else {
        MSG_F->Stop();
    }
    return true;
}

bool TParaM_Editor_F::UI_Set_Progress(int32_t value, int32_t mode)
{
    if (value == 1000) {
        palProgress->hide();
        return true;
    }
    palProgress->show();
    stPercent->show();
    if (mode == 10) nProgressPercent = value;
    else nProgressPercent += value;
    stPercent->setText(QString::number(nProgressPercent) + "%");
    ProgressBar1->setValue(nProgressPercent);
    return true;
}

ST_PARA_DLG_OPT* TParaM_Editor_F::Get_Para_Form_Opt()
{
    Para_Form_Opt.pDevice = dynamic_cast<Device*>(pDev);
    Para_Form_Opt.pParaMWorker = &ParaMWorker;
    Para_Form_Opt.nLayoutID = pActiveMUnit ? pActiveMUnit->nLayoutID : 0;
    return &Para_Form_Opt;
}

// ---------------- axis list, debug, module picture ----------------

void TParaM_Editor_F::catbnAxListButtonClicked(QTreeWidgetItem* button)
{
    try {
        if (!button) {
            UI_Free_All_ParaGrid();
            pSelAxisItem = nullptr;
            return;
        }
        std::string caption = button->text(0).toStdString();
        for (char& c : caption) c = char(std::toupper(static_cast<unsigned char>(c)));
        nSelAxis = Parse_MUnit_Name_To_AxStation(caption);
        UI_Set_Status_Panel_Text(1, "Axis[" + std::to_string(nSelAxis) + "]");
        UI_Show_Para_Modue(ParaMWorker.Get_MUnit_By_StationID(nSelAxis));
        pSelAxisItem = button;
    } catch (const std::exception& e) {
        nSelAxis = 1;
        Report(e.what());
        Box(e.what());
    }
}

void TParaM_Editor_F::Action1Execute()
{
    const bool show = !PageControl2->isTabVisible(PageControl2->indexOf(tabDebug));
    bDetailDebug = true;
    UI_Show_Debug_View(show);
    for (QToolButton* b : {tbCmpaPara, tbCverPara, tbConfig}) b->setEnabled(true);
    for (QToolButton* b : {tbModelInf, tbStop, tbFUP}) Show_Tool_Button(b, true);
}

void TParaM_Editor_F::Image15Click() { Shape6->setVisible(true); }
