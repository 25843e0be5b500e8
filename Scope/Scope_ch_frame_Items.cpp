// The channel frame's monitor source controls: the item controls reshaped for each
// monitor type, the item list opened (Shift for the extended list), closed and
// remembered, the reminder about drive parameter P2.125 bit 11 that the linear-scale
// signal needs, and the address box's copy and paste through the window's clipboard.
#include "Scope/Scope_ch_frame.h"

#include "Scope/ScopeVel_Helpers.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel.h"
#include "Scope/Scope_spec.h"
#include "Scope/Scopemonitems.h"
#include "app/ErrMsg.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>

#include <stdexcept>
#include <utility>

using namespace scopevel;

namespace ch_frame_items {

// The Normal item that reads the linear scale; the drive records it only with P2.125 bit 11.
constexpr int32_t kLinearScaleCode = 54655;

// The item list with the form's drop-down and close-up events. The close-up runs once the
// list has taken the chosen entry (a popup hides before its selection lands).
class Item_Combo : public QComboBox {
public:
    Item_Combo(TCH_Frame* frame, QWidget* parent) : QComboBox(parent), frame_(frame) {}
    void showPopup() override
    {
        frame_->cmbMonItemDropDown(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
        open_ = true;
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        // The toolkit also hides the list whenever the box goes out of sight (its page
        // changed, its window folded or closed, perhaps with its device going): only a list
        // that was open closes over a choice. That choice is the close-up's to record,
        // after its reminder.
        const bool was_open = std::exchange(open_, false);
        if (was_open) setProperty("close_up_pending", true);
        QComboBox::hidePopup();
        if (was_open)
            QTimer::singleShot(0, frame_, [this, f = frame_] {
                setProperty("close_up_pending", false);
                f->cmbMonItemCloseUp();
            });
    }

private:
    TCH_Frame* frame_;
    bool open_ = false;
};

// The text between the first "[" and the first "]" (or before the "]" when no "["
// precedes it), upper-cased; the whole text when it holds no "]".
std::string short_name_of(const QString& text)
{
    const QString up = text.toUpper();
    const int close = up.indexOf(']');
    if (close < 0) return ss(up);
    const int open = up.indexOf('[');
    if (open < 0 || open > close) return ss(up.left(close));
    return ss(up.mid(open + 1, close - open - 1));
}

} // namespace ch_frame_items

using namespace ch_frame_items;

QComboBox* TCH_Frame::Make_Item_Combo(TCH_Frame* frame, QWidget* parent) { return new Item_Combo(frame, parent); }

bool TCH_Frame::Is_Linear_Scale_Signal_Recorded() const
{
    return nRecMonType == SCP_MON_NOR && nRecMonCmd == kLinearScaleCode;
}

bool TCH_Frame::Is_Item_Linear_Scale_Signal()
{
    try {
        if (!Get_CH()) return false;
        CSCP_CHITEM_II scratch;
        scratch.pMonItemList = Get_CH()->pMonItemList;
        if (!UI_Get_CH_Settings(&scratch)) fail_with("Getting Mon type and cmd failed!");
        return scratch.nMonType == SCP_MON_NOR && scratch.nMonCmdRaw == kLinearScaleCode;
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return false;
}

void TCH_Frame::Warn_Linear_Scale(bool chosen)
{
    const std::string clear = msg(147, "Please set P2.125.Bit11 to 0, when you don't need it!");
    if (chosen) MyShowMessage(msg(146, "Please set P2.125.Bit11 to 1, then reboo to enable it.") + "\n\n" + clear);
    else MyShowMessage(clear);
}

void TCH_Frame::cmbMonTypeChange()
{
    try {
        const CSOPCE_SPEC* spec = pScpWorker ? pScpWorker->pScpSpec : nullptr;
        if (pScpWorker && !spec) fail_with("Scope Spect is NULL!");
        if (pScpWorker && !bQuiet && Is_Linear_Scale_Signal_Recorded()) Warn_Linear_Scale(false);
        const std::string name = short_name_of(cmbMonType->currentText());
        if (spec && spec->n32BitMode == 2 && !bQuiet) {
            // A data size per channel: the sizes this kind allows, the position kept. Only
            // a switch the user makes narrows the list: a shown channel keeps its own type
            // visible even where the kind's list lacks it.
            const SCOPE_CH_MON_TYPE_ITEM* kind = spec->Get_Scope_CH_Mon_Type_Item_By_ShortName(name);
            if (!kind) fail_with("Mon type's DS list is null!");
            const int keep = cmbxChItemDS->currentIndex();
            const QSignalBlocker quiet(cmbxChItemDS);
            cmbxChItemDS->clear();
            for (const std::string& ds : kind->vDataSize) cmbxChItemDS->addItem(qs(ds));
            cmbxChItemDS->setCurrentIndex(keep >= 0 && keep < cmbxChItemDS->count() ? keep : 0);
            UI_Layout_Bit_Panel();
        }
        // Widths follow the row in this layout; only the user-array box has its own.
        auto item_row = [this](bool list, const char* range) {
            palRow3->show();
            palRow4->hide();
            Set_Item_Editable(!list);
            cmbMonItem->setMinimumWidth(range && std::string(range) == "(0~63)" ? 135 : 140);
            cmbMonItem->setMaximumWidth(range && std::string(range) == "(0~63)" ? 135 : QWIDGETSIZE_MAX);
            stMonItemRange->setVisible(range != nullptr);
            if (range) stMonItemRange->setText(range);
        };
        auto pair_row = [this](const char* gid, const char* pid) {
            palRow3->hide();
            palRow4->show();
            stPara_GID->setText(gid);
            stPara_PID->setText(pid);
        };
        if (name == "NOR" || name == "IDX") item_row(true, nullptr);
        else if (name == "ADR") item_row(false, nullptr);
        else if (name == "MON") item_row(false, "(0~127)");
        else if (name == "USER") item_row(false, "(0~63)");
        else if (name == "PAR") pair_row("P", ".");
        else if (name == "CAN") pair_row("Index", "Sub");
        else if (name == "PWA") pair_row("PID", "");
        // Any other kind (system variables) keeps the rows as they were.
        if (!pScpWorker) return;
        CSCP_CHITEM_II* ch = Get_CH();
        if (!ch) {
            Fail("The CH is NULL!");
            return;
        }
        if (!bQuiet) {
            bQuiet = true;
            UI_Show_CH_Mon_Settings(ch, Get_Mon_Type_ID());
            bQuiet = false;
            Record_Selected_Item();
        }
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

void TCH_Frame::cmbMonTypeDropDown()
{
    if (bReadonly) cmbMonItemCloseUp();
}

void TCH_Frame::cmbMonItemDropDown(bool shift)
{
    try {
        // The open list shows 32 entries at the width of 300 the form gives it.
        cmbMonItem->setMaxVisibleItems(32);
        cmbMonItem->view()->setMinimumWidth(300);
        bEXT = shift;
        UI_Show_Normal_MonItem_List(nSelMonIndex, UI_Get_Current_Motor_Type(), -999, bEXT);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

void TCH_Frame::cmbMonItemCloseUp()
{
    // An error here is the list's own: shown in the error box, the choice not recorded.
    try {
        cmbMonItem->view()->setMinimumWidth(0);
        if (!pScpWorker) return;
        const int i = cmbMonItem->currentIndex();
        if (i > 0) {
            const auto* set = pScpWorker->Get_MonItem_List_By_Type(bEXT, UI_Get_Current_Motor_Type());
            if (!set || size_t(i) >= set->Items.size()) throw std::out_of_range("invalid vector<T> subscript");
            nSelMonIndex = set->Items[size_t(i)].MonIndex;
        }
        if (Is_Item_Linear_Scale_Signal()) Warn_Linear_Scale(true);
        else if (Is_Linear_Scale_Signal_Recorded()) Warn_Linear_Scale(false);
        Record_Selected_Item();
    } catch (const std::exception& e) {
        MyShowMessage_Dlg(e.what());
    }
}

void TCH_Frame::cmbMonItemKeyUp(int key, bool ctrl)
{
    if (!ctrl || Get_Mon_Type_ID() != SCP_MON_ADR || !pScopeForm) return;
    if (key == Qt::Key_V) cmbMonItem->setEditText(qs(pScopeForm->Clipboard_Get_Text()));
    if (key == Qt::Key_C) pScopeForm->Clipboard_Set_Text(ss(cmbMonItem->currentText()));
}
