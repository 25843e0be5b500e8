// The parameter editor's compare: the command (single-axis drives compare the work area
// through the editor's compare set on the worker thread, Kip-family drives compare several
// axes with the option dialog's record) and the one compare-result page.
//
// The result page lists the parameters the multi-axis compare marked as differing. The
// compare marks its base side: the work area itself, or a data set of its own when the base
// is the drive or a file. That set belongs to the thread's option record, which the next
// compare's dialog resets; so the page shows a copy taken when the result arrives. The copy
// is owned by an object on the page's frame and goes only when the frame itself is deleted
// (the frame is freed later than its page, and may still be asked to draw until then).
#include "param/TParaM_Editor_F.h"

#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Thread.h"
#include "param/ParaM_Grid_Rules.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Form_F.h"
#include "param/TParaM_Grid_FrameF.h"
#include "param/TParaM_Setting_F.h"
#include "param/TParaM_Setting_F_Registration.h"
#include "platform/Error.h"

#include <QLineEdit>
#include <QObject>
#include <QTabWidget>
#include <QToolButton>

#include <memory>
#include <string>

namespace {

constexpr const char* kSection = "ParaList_F";
// The object name of the copy's owner on the result page's frame.
constexpr const char* kMarkedSetOwner = "Cmp_Marked_Set";

std::string Msg(int id, const char* def) { return IniCfg::Get_Msg(kSection, id, def); }

// Owns the copy of the marked data set that a result page's frame shows; a child of that
// frame, so it is freed with the frame and never before.
class Marked_Set_Owner : public QObject {
public:
    Marked_Set_Owner(QObject* frame, std::unique_ptr<CParaM_Worker> set) : QObject(frame), pSet(std::move(set))
    {
        setObjectName(kMarkedSetOwner);
    }
    CParaM_Worker* Set() const { return pSet.get(); }

private:
    std::unique_ptr<CParaM_Worker> pSet;
};

// One side of the single-axis compare as the editor sets it: axis 0, the editor's device.
void Set_Side(ST_PARA_CMP_OPT& side, int32_t kind, int32_t value_kind, DEVICE_MODULE* device, CParaM_Worker* ds,
              const std::string& file)
{
    side.nSrcType = kind;
    side.nAxis = 0;
    side.nValueType = value_kind;
    side.pDevice = device;
    side.pWorker = ds;
    side.sFileName = file;
}

} // namespace

// ---------------- the command ----------------

void TParaM_Editor_F::tbCmpaParaClick()
{
    try {
        if (!Work_Area_Loaded()) {
            MyShowMessage(Msg(43, "No Parameters Opened !"), "");
            return;
        }
        if (!pParaThread) throw platform::app_error("The parameter thread is not ready!");

        if (pDev && pDev->DevInf.Is_Kip_Family()) {
            Para_Editor_Dialog_Forms* dialogs = Dialogs();
            if (!dialogs || !dialogs->Dialog()) throw platform::app_error("The parameter dialog is not ready!");
            if (dialogs->Dialog_Open(TParaM_Setting_F::Compare, *pDev, &ParaMWorker) != mr::Ok) return;
            if (!dialogs->Dialog()->Get_Cmp_Opt(pParaThread->CmpMaOpt))
                throw platform::app_error("The seclection of compare options error! :\n" +
                                          dialogs->Dialog()->Get_Last_Error());
            if (!Thrd_Resume(CParaM_Thread::ACT_COMPARE_MA)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
            UI_Show_Busy_Window(true, tbCmpaPara->toolTip().toStdString());
            return;
        }

        if (!ParaM_Form_F) throw platform::app_error("The parameter dialog is not ready!");
        if (ParaM_Form_F->OpenParaDlg(102, Get_Para_Form_Opt()) != mr::Ok) return;
        CParaM_Worker* own = CmpSet.pOwn_Worker;
        const std::string file = ParaM_Form_F->edFile->text().toStdString();
        switch (ParaM_Form_F->rgCmpType->ItemIndex()) {
        case 0: Set_Side(CmpSet.stTarget, 2, 2, pDev, own, ""); break;
        case 1: Set_Side(CmpSet.stTarget, 2, 1, pDev, own, ""); break;
        case 2: Set_Side(CmpSet.stTarget, 1, 2, pDev, &ParaMWorker, ""); break;
        case 3: Set_Side(CmpSet.stTarget, 3, 1, pDev, own, file); break;
        default: throw platform::app_error("Please select an option!");
        }
        Set_Side(CmpSet.stBase, 1, 1, pDev, &ParaMWorker, "");
        CmpSet.lstResult.clear();
        pParaThread->Set_Cmp_Opt(&CmpSet);
        if (!Thrd_Resume(CParaM_Thread::ACT_COMPARE_SA)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        UI_Show_Busy_Window(true, "");
    } catch (const std::exception& e) {
        Report(e.what());
        UI_Show_Busy_Window(false, "");
        SetToolBarUsable(true);
        MyShowMessage(e.what(), "");
    }
}

// ---------------- the result page ----------------

int32_t TParaM_Editor_F::CMP_UI_Page_Index()
{
    for (size_t i = 0; i < ParaGroupUIList.size(); ++i) {
        const ST_GROUP_UI* page = ParaGroupUIList[i];
        if (page && page->pGridFrame && page->pGridFrame->nLayoutMode == para_grid::LAYOUT_COMPARE) return int32_t(i);
    }
    return -1;
}

int32_t TParaM_Editor_F::CMP_UI_Create_CMP_Page()
{
    try {
        const int32_t found = CMP_UI_Page_Index();
        if (found >= 0) return found;
        auto page = std::make_unique<ST_GROUP_UI>();
        if (!page->Create_UI(0, this, pgctlPara)) throw platform::app_error("ST_GROUP_UI::Create_UI() failed!");
        ParaGroupUIList.push_back(page.release());
        return int32_t(ParaGroupUIList.size()) - 1;
    } catch (const std::exception& e) {
        Report(e.what());
        return -1;
    }
}

bool TParaM_Editor_F::CMP_UI_Show_CMP_Page()
{
    try {
        // The set the compare marked: the work area, or a copy of the compare's own set.
        std::unique_ptr<CParaM_Worker> copy;
        if (pParaThread) {
            const CParaM_Worker* marked = pParaThread->CmpMaOpt.Source.pWorker;
            if (marked && marked != &ParaMWorker) {
                copy = std::make_unique<CParaM_Worker>();
                CParaM_DS_Guard guard(marked);
                if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
                if (!copy->Copy_Whole(*marked))
                    throw platform::app_error("Copying the compared parameters failed! " + copy->strLastErr);
            }
        }
        const int32_t i = CMP_UI_Create_CMP_Page();
        if (i < 0) throw platform::app_error("Unable to create the page of compared result!");
        ST_GROUP_UI* page = ParaGroupUIList[size_t(i)];
        TParaM_Grid_FrameF* frame = page->pGridFrame;
        if (!frame) throw platform::app_error("Unable to create the page of compared result!");
        // The copy shown by the earlier result goes once the frame shows another set.
        QObject* earlier = frame->findChild<QObject*>(kMarkedSetOwner, Qt::FindDirectChildrenOnly);
        CParaM_Worker* shown = &ParaMWorker;
        if (copy) shown = (new Marked_Set_Owner(frame, std::move(copy)))->Set();
        const bool ok = frame->Setup_Grid_Compare(this, pDev, shown);
        delete earlier;
        if (!ok) throw platform::app_error("ST_GROUP_UI::Setup_UI_Page() failed!");
        // No step stored yet: the grid keeps the size of its set-up, as every page does.
        if (nFontSizeFactor >= 1) frame->Set_Font_Size(nFontSizeFactor, Get_DPI_Scale());
        pgctlPara->setCurrentWidget(page->pTabSheet);
        pgctlPara->setTabText(pgctlPara->indexOf(page->pTabSheet), QString::fromStdString(Msg(63, "Compare Result")));
        return true;
    } catch (const std::exception& e) {
        Report(e.what());
        return false;
    }
}

bool TParaM_Editor_F::CMP_UI_Close_CMP_Page()
{
    try {
        const int32_t i = CMP_UI_Page_Index();
        if (i < 0) return true;
        ST_GROUP_UI* page = ParaGroupUIList[size_t(i)];
        // Out of the list first: a failure below never leaves a freed page in it.
        ParaGroupUIList.erase(ParaGroupUIList.begin() + i);
        if (!page->Free_UI()) Add_Msg_Time("CMP Free_UI() failed!");
        delete page;
        return true;
    } catch (const std::exception& e) {
        Report(e.what());
        return false;
    }
}
