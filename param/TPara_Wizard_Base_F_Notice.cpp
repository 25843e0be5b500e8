// A setting page and the changes of its device's data set: every drive access of any
// window that changes a value or a mark there reaches the open pages (the device's
// notice, through its window registry), and a page that shows one of the parameters
// shows its values from the set again. The drive is not read for it.
#include "param/TPara_Wizard_Base_F.h"

#include "app/App_Closing.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/Para_Wizard_Rules.h"
#include "platform/Error.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>

namespace {

// The parameter of an edit bound by its name ("edP2_000"), or false.
bool Edit_Para(const QLineEdit* edit, int32_t& group, int32_t& index)
{
    if (!edit || !edit->objectName().startsWith("ed")) return false;
    try {
        para_wizard::Parse_GPID(edit->objectName().toStdString(), group, index);
        return true;
    } catch (const platform::app_error&) {
        return false;
    }
}

} // namespace

void TPara_Wizard_Base_F::Show_Recorded(const std::function<void()>& show)
{
    Para_Lookups looked_up;
    {
        DEVICE_MODULE::Para_Lookup_Record record(looked_up);
        show();
    }
    Shown_Paras = std::move(looked_up);
}

bool TPara_Wizard_Base_F::Shows_Para(int32_t group, int32_t index) const
{
    if (Shown_Paras.count({nStation, group, index})) return true;
    const auto listed = Page_Parameters();
    if (std::find(listed.begin(), listed.end(), std::make_pair(group, index)) != listed.end()) return true;
    for (const QLineEdit* e : findChildren<QLineEdit*>()) {
        int32_t g = -1, i = -1;
        if (Edit_Para(e, g, i) && g == group && i == index) return true;
    }
    return false;
}

void TPara_Wizard_Base_F::Para_Changed_In_Set(const std::vector<Para_Ref>& changed)
{
    if (bAppClosing || bDying || !pDevice || nStation == -1) return;
    // A parameter the page shows, and shows otherwise than the set holds it now (the
    // page's own read, shown as it ended, is shown already). An empty list: the showing
    // that waited for the balloon.
    bool to_show = changed.empty();
    {
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        // A set a parameter action holds is shown at the page's next activation.
        if (!guard) return;
        for (const Para_Ref& p : changed) {
            if ((p.station != nStation && p.station != -1) || !Shows_Para(p.group, p.index)) continue;
            auto it = Shown_Paras.find({nStation, p.group, p.index});
            const CParaM_Item* item = pDevice->Peek_Item(nStation, p.group, p.index);
            if (it == Shown_Paras.end() || !item || Para_Seen{item->Get_Value_Int(), item->Is_Modified()} != it->second)
                to_show = true;
        }
    }
    if (!to_show) return;
    if (BalloonHint1.visible || bRange_Lock) {
        bShow_After_Balloon = true;
        return;
    }
    Show_Changed(changed);
}

void TPara_Wizard_Base_F::Show_Changed(const std::vector<Para_Ref>& changed)
{
    try {
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        // A set a parameter action holds is shown at the page's next activation.
        if (!guard) return;
        // The person may be typing into one of the page's edits: its text and cursor stay
        // unless its own parameter is among the changed ones.
        QPointer<QLineEdit> typing = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        int32_t g = -1, i = -1;
        if (typing && (!isAncestorOf(typing) || !Edit_Para(typing, g, i))) typing = nullptr;
        const bool own = typing && std::any_of(changed.begin(), changed.end(), [&](const Para_Ref& p) {
                             return (p.station == nStation || p.station == -1) && p.group == g && p.index == i;
                         });
        const QString text = typing ? typing->text() : QString();
        const int cursor = typing ? typing->cursorPosition() : 0;
        const int sel_start = typing ? typing->selectionStart() : -1;
        const int sel_length = typing ? typing->selectionLength() : 0;
        Show_Recorded([this] { Show_From_Set(); });
        if (typing && !own && typing->text() != text) {
            typing->setText(text);
            typing->setCursorPosition(cursor);
            if (sel_start >= 0) typing->setSelection(sel_start, sel_length);
        }
    } catch (const std::exception& e) {
        Show_Data_Failure(e.what());
    }
}
