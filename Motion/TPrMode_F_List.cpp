// The PR editor's list edits of the path buttons: copy and paste a path, clear it, insert
// an empty path (the later paths move down, the last one is lost) and move a path up or
// down; every jump to a moved path is renumbered and every rewritten word marked
// modified. The edits change the data set only; nothing goes to the drive.
#include "Motion/TPrMode_F.h"

#include "Motion/Pr_Category_Buttons.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

#include <QMessageBox>

namespace {
// Button items of this category count from 0 while path numbers count from 1, so path p is item p
// - 1.
constexpr int kPrListCat = 3;
std::string PrList_Missing(int path) { return "The parameters of PATH" + std::to_string(path) + " are not existec!"; }
} // namespace

// Runs one edit on the current station's unit while the data-set guard is held. A missing station
// or a busy data set throws and is reported by the click handler's catch. False means that there
// was no unit or that the edit refused, and the user has then been told already.
bool TPrMode_F::List_Edit(const std::function<bool(CParaM_MUnit&, KvrStatements*)>& edit)
{
    DEVICE_APP& dev = Need_Dev();
    if (nAxisSta == pr_mode::PR_NO_STATION) throw platform::app_error(pr_mode::PR_NO_STATION_TEXT);
    CParaM_Worker* ds = dev.Get_ParaM_Worker();
    CParaM_DS_Guard guard(ds);
    if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
    CParaM_MUnit* unit = ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
    if (!unit || !edit(*unit, ds->mptr_PrStatements.get())) {
        // The data set is given back before the message goes up, so it is not held while the user
        // reads it.
        guard.Release();
        MyShowMessage(PrList_Missing(nPathNo), "");
        return false;
    }
    return true;
}

void TPrMode_F::Report_Remap(const pr_mode::List_Edit_Result& r)
{
    if (!r.statementsRemapped) MyShowMessage("Statement function warming!(Jump target exchange fail.)", "");
    if (r.jumps.cleared)
        MyShowMessage(IniCfg::Get_Msg("PrMode_F", 90, "因為插入新一筆PR的關係，原本Jump到PR#99的PR被清除"), "");
}

void TPrMode_F::Select_Path_Button(int path)
{
    // The handler is taken out during Select, so choosing the button from code does not run the
    // list's selection handling, and is put back afterwards.
    auto handler = std::move(cbMain->OnSelectedItemChange);
    cbMain->OnSelectedItemChange = nullptr;
    cbMain->Select(kPrListCat, path - 1);
    cbMain->OnSelectedItemChange = std::move(handler);
}

// After an edit the shown path and every button are drawn again from the set.
static void PrList_Refresh(TPrMode_F& w)
{
    // Type -1 makes the mark read the type from the path's own word, which the edit may have
    // changed.
    for (int i = 0; i < w.nPathCount; ++i) w.SetItemChangedMark_T(kPrListCat, i, -1);
    const bool was = w.bUpdatingUI;
    // While the flag is set the control handlers take the changes as the program's own and mark
    // nothing as edited.
    w.bUpdatingUI = true;
    w.ShowPrPars(w.nPathNo);
    w.bUpdatingUI = was;
    w.bCateModified[3] = true;
}

void TPrMode_F::copy1Click()
{
    try {
        if (cbMain->Selected_Category() != kPrListCat) return;
        // Copying leaves the data set as it was, so no refresh follows.
        List_Edit([this](CParaM_MUnit& u, KvrStatements*) { return pr_mode::Copy_Path(u, nPathNo, CopyBuffer); });
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::paste1Click()
{
    try {
        // A buffer whose path number is 0 or less holds no copied path, and paste then does
        // nothing.
        if (cbMain->Selected_Category() != kPrListCat || CopyBuffer.path <= 0) return;
        if (List_Edit([this](CParaM_MUnit& u, KvrStatements* st) { return pr_mode::Paste_Path(u, st, nPathNo, CopyBuffer); }))
            PrList_Refresh(*this);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::delete1Click()
{
    try {
        if (cbMain->Selected_Category() != kPrListCat) return;
        if (List_Edit([this](CParaM_MUnit& u, KvrStatements* st) { return pr_mode::Clear_Path(u, st, nPathNo); }))
            PrList_Refresh(*this);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::insert1Click()
{
    try {
        if (cbMain->Selected_Category() != kPrListCat) return;
        const std::string q = IniCfg::Get_Msg("PrMode_F", 20, "Insert One Path would delete the last one path");
        if (prompt().message_box(this, QMessageBox::Question, QString(), QString::fromStdString(q),
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        pr_mode::List_Edit_Result r;
        // The lambda returns true whatever the insert reports, so List_Edit fails here only for a
        // missing unit. The remap result comes out through r.
        if (!List_Edit([&](CParaM_MUnit& u, KvrStatements* st) {
                r = pr_mode::Insert_Path(u, st, nPathNo, nPathCount);
                return true;
            }))
            return;
        PrList_Refresh(*this);
        Report_Remap(r);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::moveup1Click()
{
    try {
        if (cbMain->Selected_Category() != kPrListCat || nPathNo <= 1) return;
        // Both numbers are fixed before the edit, because nPathNo changes only once the exchange
        // has been made.
        const int p = nPathNo, q = nPathNo - 1;
        pr_mode::List_Edit_Result r;
        if (!List_Edit([&](CParaM_MUnit& u, KvrStatements* st) {
                r = pr_mode::Exchange_Paths(u, st, p, q, nPathCount);
                return true;
            }))
            return;
        // The selection follows the moved path. Moving path 5 up gives p = 5 and q = 4, so item 3
        // is selected. This must precede the refresh, which shows nPathNo.
        nPathNo = q;
        Select_Path_Button(q);
        PrList_Refresh(*this);
        Report_Remap(r);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::movedown1Click()
{
    try {
        // The last path has no neighbour below to change places with.
        if (cbMain->Selected_Category() != kPrListCat || nPathNo >= nPathCount) return;
        const int p = nPathNo, q = nPathNo + 1;
        pr_mode::List_Edit_Result r;
        if (!List_Edit([&](CParaM_MUnit& u, KvrStatements* st) {
                r = pr_mode::Exchange_Paths(u, st, p, q, nPathCount);
                return true;
            }))
            return;
        nPathNo = q;
        Select_Path_Button(q);
        PrList_Refresh(*this);
        Report_Remap(r);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::cbMainKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    // The list keeps its selection on Ctrl with an arrow, so the edit needs no undo step.
    const bool ctrl = modifiers & Qt::ControlModifier;
    // Insert and Delete act only without Ctrl, and the arrows only with it. The category check is
    // left to the called handlers.
    if (ctrl && key == Qt::Key_Up) moveup1Click();
    else if (ctrl && key == Qt::Key_Down) movedown1Click();
    else if (!ctrl && key == Qt::Key_Insert) insert1Click();
    else if (!ctrl && key == Qt::Key_Delete) delete1Click();
}
