// The parameter editor's search bar (searching the parameters into the search group and
// going to a parameter by its number), the copy of a cell or a row of the shown page, and
// the developer commands of the debug and advance tabs.
#include "param/TParaM_Editor_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/Vcl_String_Grid.h"
#include "app/App_Form_Registry.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_File_FV1.h"
#include "param/CParaM_MUnit.h"
#include "param/ParaM_Editor_Rules.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Grid_FrameF.h"
#include "platform/Error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabWidget>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kSection = "ParaList_F";

std::string Msg(int id, const char* def) { return IniCfg::Get_Msg(kSection, id, def); }

} // namespace

// ---------------- search ----------------

namespace {

// The search runs on a function object of its own: the editor's ParaFun may carry the
// progress callback of a file operation.
bool Search_Into(DEVICE_APP* dev, const std::string& text, bool append, CUDG_GROUP& group)
{
    CParaM_Function fn;
    return fn.Search_Para_Desc(dev, text, append, &group);
}

} // namespace

void TParaM_Editor_F::tbnSearchClick()
{
    if (!Search_Into(pDev, edSearch->text().toStdString(), false, UDG_Search)) return;
    UDG_Search.strGroupCaption = "Search";
    UDG_Show_Group_To_StringGrid(&UDG_Search);
}

void TParaM_Editor_F::tbnSearchAddClick()
{
    if (!Search_Into(pDev, edSearch->text().toStdString(), true, UDG_Search)) return;
    UDG_Search.strGroupCaption = "Search";
    UDG_Show_Group_To_StringGrid(&UDG_Search);
}

void TParaM_Editor_F::edSearchKeyUp(int key)
{
    if (key != 13) return;
    tbnSearchClick();
    edSearch->selectAll();
}

void TParaM_Editor_F::palSearchClick() { palSearch->update(); }

// ---------------- go-to ----------------

void TParaM_Editor_F::tbnGoParaClick()
{
    int32_t gid = 0, index = 0;
    std::string reason;
    if (!para_editor::Parse_Goto_Text(edSearch->text().toStdString(), gid, index, &reason)) {
        Add_Msg_Time("Input error!: " + reason);
        return;
    }
    if (!pActiveMUnit) return;
    int32_t page = -1;
    // A unit without that group, or a page list that does not reach it (the pages are
    // being rebuilt), names no page.
    if (!pActiveMUnit->Cvt_GIndex_from_GID(gid, page) || page < 0 || size_t(page) >= ParaGroupUIList.size() ||
        !ParaGroupUIList[size_t(page)] || !ParaGroupUIList[size_t(page)]->pTabSheet) {
        Add_Msg_Time("Input error!: not correct group!");
        return;
    }
    ST_GROUP_UI* ui = ParaGroupUIList[size_t(page)];
    pgctlPara->setCurrentWidget(ui->pTabSheet);
    // The parameter's row under the header becomes the top row; an index the page does
    // not reach (or a negative one) leaves the page where it is.
    if (ui->pGridFrame && ui->pGridFrame->strgPara) {
        Vcl_String_Grid* grid = ui->pGridFrame->strgPara;
        const int64_t row = int64_t(index) + 1;
        if (row >= 1 && row < grid->RowCount()) grid->Set_TopRow(int(row));
    }
}

// ---------------- cell copy ----------------

namespace {

void To_Clipboard(const std::string& text)
{
    if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(QString::fromStdString(text));
    Add_Msg_Time(text);
}

} // namespace

void TParaM_Editor_F::N8Click()
{
    QWidget* active = pgctlPara->currentWidget();
    if (!active) return;
    for (ST_GROUP_UI* ui : ParaGroupUIList)
        if (ui && ui->pTabSheet == active && ui->pGridFrame) To_Clipboard(ui->pGridFrame->Get_Selected_Cell_Text());
}

void TParaM_Editor_F::Copyall1Click()
{
    QWidget* active = pgctlPara->currentWidget();
    if (!active) return;
    for (ST_GROUP_UI* ui : ParaGroupUIList)
        if (ui && ui->pTabSheet == active && ui->pGridFrame) To_Clipboard(ui->pGridFrame->Get_Selected_Row_Text());
}

// ---------------- developer commands ----------------

void TParaM_Editor_F::tbModelInfClick()
{
    int n = 0;
    for (ST_GROUP_UI* ui : ParaGroupUIList) {
        const TParaM_Grid_FrameF* frame = ui ? ui->pGridFrame.data() : nullptr;
        char head[301];
        std::snprintf(head, sizeof head, "[%d] Layoutmode=%d,  ", n, frame ? int(frame->nLayoutMode) : 0);
        Add_Msg_Time(std::string(head) + ", Name=" + (frame ? frame->objectName().toStdString() : std::string()));
        ++n;
    }
}

void TParaM_Editor_F::Button29Click() { Open_App_Form(App_Form_Kind::Para_Tool); }

void TParaM_Editor_F::Button3Click()
{
    try {
        if (!Work_Area_Loaded()) {
            MyShowMessage(Msg(4, "No Parameters can be Saved !"), "");
            return;
        }
        const std::string file = Choose_Save_File();
        if (file.empty()) return;
        CParaM_File_FV1 writer;
        writer.stExtraInfo.bSpecFlag = pDev ? pDev->PR_Mode_Support : false;
        writer.stExtraInfo.bPM_SemiHidden = pDev ? pDev->Is_PM_Group_Display() : false;
        writer.stExtraInfo.strMemoHead = "CVT";
        bool saved = false;
        {
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            saved = writer.Save_Para_File(ParaMWorker, file);
        }
        if (!saved) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        MyShowMessage("Save as files successfully!", "");
    } catch (const std::exception& e) {
        Report(e.what());
        MyShowMessage(std::string("Save as files failed! \n\n") + e.what(), "");
    }
}

void TParaM_Editor_F::Button4Click()
{
    // The data set may be held by another window's action: that is a failed store too, and
    // nothing may escape into the event loop.
    bool stored = false;
    try {
        CParaM_Function fn;
        CParaM_DS_Guard guard(&ParaMWorker);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        stored = fn.Config_Save_To_DB(&ParaMWorker);
    } catch (const std::exception& e) {
        Report(e.what());
    }
    Add_Msg_Time(stored ? "Conifg import OK" : "Conifg import failed!");
}
