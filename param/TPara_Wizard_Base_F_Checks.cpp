// The setting pages' check of their edits before a command's first write (a window
// helper: it lives with the page base in the user-interface library).
#include "param/Setting_Page_Checks.h"

#include "app/IniCfg.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/Para_Wizard_Rules.h"
#include "param/TPara_Wizard_Base_F.h"

#include <QLineEdit>

// Walks the boxes' direct children in order and stops at the first edit whose text cannot be
// converted or is out of range; `error` then holds the parameter's name and the reason. Hidden
// boxes and hidden or disabled edits are passed over. Without a device it returns true. Only the
// name parsing is inside a try, so an exception from the device calls goes on to the caller.
bool Check_Page_Edits(const TPara_Wizard_Base_F& page, const QList<QWidget*>& boxes, std::string& error)
{
    DEVICE_APP* dev = page.pDevice;
    if (!dev) return true;
    for (QWidget* box : boxes) {
        if (!box || box->isHidden()) continue;
        for (QObject* child : box->children()) {
            auto* edit = qobject_cast<QLineEdit*>(child);
            if (!edit || !edit->isEnabledTo(box) || !edit->isVisibleTo(box)) continue;
            int32_t group = -1, index = -1;
            try {
                para_wizard::Parse_GPID(edit->objectName().toStdString(), group, index);
            } catch (const std::exception&) {
                continue;   // no parameter edit
            }
            const std::string name = dev->Get_Para_Name_Text(group, index);
            int64_t value = 0;
            if (!dev->PARA_FMT_CVT_Text_To_Value(page.nStation, group, index, value, edit->text().toStdString())) {
                error = name + " : " + dev->Get_Last_Error();
                return false;
            }
            if (!dev->PARA_Check_Value_In_Range_Sync_DS(page.nStation, group, index, value)) {
                error = name + " : Out of range!";
                return false;
            }
        }
    }
    return true;
}

// Needs the guard held on entry and keeps it on true. On false it was released so that the box
// could open, and the caller must not write any more.
bool Check_Page_Edits_Or_Tell(const TPara_Wizard_Base_F& page, const QList<QWidget*>& boxes, CParaM_DS_Guard& guard)
{
    std::string error;
    if (Check_Page_Edits(page, boxes, error)) return true;
    guard.Release();
    Dlg_Msg_Detail_Info(IniCfg::Get_Msg("ParaList_F", 207, "Failed to write!"), error);
    return false;
}
