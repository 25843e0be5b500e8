/*
 * Ties drive functions to digital inputs through rows of an input list, an A/B choice and a clear
 * button. Fill_DI_Lists names the inputs, ShowDIState then selects the one that carries each row's
 * function, and Write_Group stores the choices and runs both again. These steps work on the data
 * set under a guard, while boxes may open only without it. Messages therefore wait in
 * Page_Messages until Flush, and the duplicate question gives the guard up and takes it back.
 */
#include "param/TPara_Wizard_Base_F_DI_Rows.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/TPara_Wizard_Base_F.h"
#include "platform/Error.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

namespace {

constexpr int kListWidth = 200, kListOpenWidth = 300;
// Property that marks the A/B boxes, so that eventFilter can tell them from the lists it also
// watches.
const char* const AB_BOX = "diRowsAbBox";

QString qs(const std::string& s) { return QString::fromStdString(s); }

CParaM_Worker* Set_Of(TPara_Wizard_Base_F* page) { return page->pDevice ? page->pDevice->Get_ParaM_Worker() : nullptr; }

// Throws instead of returning a flag, so each caller needs a try block further up that turns the
// text into a message.
void Check_Station(const TPara_Wizard_Base_F* page)
{
    if (!page->pDevice) throw platform::app_error("The device is null!");
    if (page->nStation == -1) throw platform::app_error("Getting device station failed!");
}

// Every input's (or output's) value in the data set; none where it could not be had.
std::vector<std::optional<int32_t>> Data_Set_Values(DEVICE_APP* dev, int station, bool outputs)
{
    const int count = outputs ? dev->Get_DO_Para_List_Size() : dev->Get_DI_Para_List_Size();
    // One slot per input, empty at first; a negative count gives an empty list instead of a huge
    // size.
    std::vector<std::optional<int32_t>> out(size_t(count < 0 ? 0 : count));
    for (int n = 0; n < count; ++n) {
        int32_t v = 0;
        bool modified = false;
        const bool ok = outputs ? dev->PARA_Get_DO_Value_Sync_DS(station, n, v, modified)
                                : dev->PARA_Get_DI_Value_Sync_DS(station, n, v, modified);
        // A failed read leaves its slot empty and keeps the others at their index, so slot n
        // always stands for input n.
        if (ok) out[size_t(n)] = v;
    }
    return out;
}

} // namespace

// ---------------- building pages ----------------

// ---------------- messages held back ----------------
void Page_Messages::Say(const std::string& text)
{
    const CParaM_Worker* set = Set_Of(page_);
    // Asks about this thread only: a guard held by another thread does not delay the message.
    if (set && CParaM_DS_Guard::Held_By_This_Thread(set)) {
        waiting_.push_back(text);
        return;
    }
    MyShowMessage(text, "");
}

void Page_Messages::Flush()
{
    const CParaM_Worker* set = Set_Of(page_);
    // Still held, for instance by an outer caller: the texts stay queued for a later Flush.
    if (set && CParaM_DS_Guard::Held_By_This_Thread(set)) return;
    std::vector<std::string> texts;
    // Emptied before the first box opens, because a box runs its own event loop and a Flush called
    // from there would otherwise show the same texts again.
    texts.swap(waiting_);
    for (const std::string& t : texts) MyShowMessage(t, "");
}

// ---------------- the duplicate question ----------------
bool Ask_Duplicate_Function(DEVICE_APP* device, int station, bool outputs, int target, uint8_t code,
                            const std::string& function_name, CParaM_DS_Guard& guard, std::string& error)
{
    const char* prefix = outputs ? "DO" : "DI";
    const std::vector<int> others = di_rows::Other_Carriers(Data_Set_Values(device, station, outputs), target, code);
    if (others.empty()) return true;
    // The question can stay open for long, so the set is free meanwhile. Values read before this
    // point may be out of date afterwards.
    guard.Release();
    const int answer = Dlg_Msg_Detail_YesNo(di_rows::Duplicate_Question(prefix, function_name, others, target), "");
    // Taken again before the answer is looked at, because the caller goes on writing after No as
    // well.
    if (!guard.Try()) {
        error = CParaM_DS_Guard::Busy_Text;
        return false;
    }
    // Any answer but Yes leaves the other inputs as they are, and true still lets the row be
    // written.
    if (answer != mr::Yes) return true;
    bool found = false;
    std::string report;
    // Puts 0 in place of `code` wherever the drive's inputs or outputs carry it.
    const bool ok = outputs ? device->PARA_DO_All_Write_NewValue_For_OldValue(station, 0, code, true, found, report)
                            : device->PARA_DI_All_Write_NewValue_For_OldValue(station, 0, code, true, found, report);
    if (!ok) {
        error = device->Get_Last_Error() + ":" + report;
        return false;
    }
    if (!report.empty()) Add_Msg_Time(report);
    return true;
}

// ---------------- the input list ----------------
void DI_Input_List::showPopup()
{
    // Widened before the base class opens the list, so that the popup is laid out at the new
    // width.
    if (on_drop_down) on_drop_down();
    QComboBox::showPopup();
}

void DI_Input_List::hidePopup()
{
    QComboBox::hidePopup();
    if (on_close_up) on_close_up();
}

// ---------------- the rows ----------------
DI_Assignment_Rows::DI_Assignment_Rows(TPara_Wizard_Base_F* page, Kind kind, Page_Messages& messages)
    : page_(page), kind_(kind), messages_(messages)
{
}

// Creates the row's controls as children of `box`, which owns them; rows_ keeps plain pointers, so
// the box must outlive the use of the rows. The returned reference, like a pointer from Find,
// lasts only until the next Add_Row, since the vector may move its rows.
DI_Assignment_Rows::Row& DI_Assignment_Rows::Add_Row(QGroupBox* box, di_rows::Function f, int y)
{
    const di_rows::Row_Def& d = di_rows::Row(f);
    Row r;
    r.function = f;
    r.box = box;
    r.label = new QLabel(QString("DI: ") + d.name, box);
    vcl::tag(r.label, "TLabel", d.label);
    r.label->setGeometry(10, y + 3, 80, 17);
    page_->Bind_GroupBox_Label(r.label);

    r.list = new DI_Input_List(box);
    vcl::tag(r.list, "TComboBox", d.list);
    r.list->setEditable(false);
    r.list->setGeometry(95, y, kListWidth, 21);
    // The lambdas take a copy of the pointer, since `r` is a local that ends with this method.
    DI_Input_List* list = r.list;
    list->on_drop_down = [list] { list->setFixedWidth(kListOpenWidth); };
    list->on_close_up = [list] { list->setFixedWidth(kListWidth); };
    list->installEventFilter(this);

    r.ab = new QGroupBox(box);
    vcl::tag(r.ab, "TGroupBox", d.ab_box);
    r.ab->setGeometry(305, y - 6, 90, 30);
    r.ab->setProperty(AB_BOX, true);
    r.ab->installEventFilter(this);
    // Radio buttons exclude each other within one parent, so a group box per row keeps the A/B
    // choices of the rows apart.
    r.a = new QRadioButton("A", r.ab);
    vcl::tag(r.a, "TRadioButton", d.contact_a);
    r.a->setGeometry(8, 8, 35, 17);
    r.a->setChecked(true);
    r.b = new QRadioButton("B", r.ab);
    vcl::tag(r.b, "TRadioButton", d.contact_b);
    r.b->setGeometry(48, 8, 35, 17);

    r.clear = new QPushButton(d.clear_caption, box);
    vcl::tag(r.clear, "TButton", d.clear);
    r.clear->setGeometry(405, y - 2, 95, 25);
    connect(r.clear, &QPushButton::clicked, this, [this, f] { Clear(f, true); });

    // The user's choice of an input shows or hides the contact box at once; nothing is
    // stored until the group is written.
    QGroupBox* ab = r.ab;
    // activated comes from the user's choice alone, not from setCurrentIndex, so ShowDIState has
    // to show or hide the box itself. Position 0 is "None" and has no contact to choose.
    connect(r.list, &QComboBox::activated, this, [ab](int position) { ab->setVisible(position > 0); });
    rows_.push_back(r);
    return rows_.back();
}

DI_Assignment_Rows::Row* DI_Assignment_Rows::Find(di_rows::Function f)
{
    for (Row& r : rows_)
        if (r.function == f) return &r;
    return nullptr;
}

// Watches without consuming: focus entering a list reports its group box, and a left-button
// release on an A/B box is passed to the page as a click on a group box. Both then go on to the
// control.
bool DI_Assignment_Rows::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        for (Row& r : rows_)
            if (r.list == watched && on_list_enter) on_list_enter(r.box);
    } else if (e->type() == QEvent::MouseButtonRelease && watched->property(AB_BOX).toBool() &&
               static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        page_->CtrlOfGroupBoxClick(watched);
    }
    return QObject::eventFilter(watched, e);
}

void DI_Assignment_Rows::Fill_DI_Lists()
{
    for (Row& r : rows_) {
        // Clearing loses the selection and adding "None" makes it current, so ShowDIState must
        // follow to bring the assignments back.
        r.list->clear();
        r.list->addItem("None");
    }
    try {
        Check_Station(page_);
        DEVICE_APP* dev = page_->pDevice;
        for (int n = 0; n < dev->Get_DI_Para_List_Size(); ++n) {
            int32_t v = 0;
            bool modified = false;
            // A failed read ends the filling, and the lists keep the items added so far;
            // ShowDIState checks positions against this shorter count.
            if (!dev->PARA_Get_DI_Value_Sync_DS(page_->nStation, n, v, modified))
                throw platform::app_error(dev->Get_Last_Error());
            // The limit page passes just the low 16 bits of the value: 0x12345 is looked up as
            // 0x2345.
            const std::string function =
                kind_ == Kind::Limit
                    ? dev->Get_DI_Function_Text(uint16_t(uint32_t(v) & 0xFFFF))
                    : IniCfg::Get_SysMsg("Vel_DI_Function", di_rows::Code_Of(v), di_rows::Default_Function_Text(v));
            const QString item = qs(di_rows::Input_Item_Text("DI", n, function));
            // Input n lands at position n + 1, after "None"; Write_Rows relies on this when it
            // turns a position back into an input.
            for (Row& r : rows_) r.list->addItem(item);
        }
    } catch (const std::exception& e) {
        messages_.Say(e.what());
    }
}

void DI_Assignment_Rows::ShowDIState()
{
    for (Row& r : rows_) {
        // Reset first, so that a function without an input, or a failure further down, shows
        // "None" and no contact box.
        r.list->setCurrentIndex(0);
        r.ab->hide();
    }
    try {
        Check_Station(page_);
        DEVICE_APP* dev = page_->pDevice;
        const int station = page_->nStation;
        std::vector<std::optional<int32_t>> values(size_t(std::max(0, dev->Get_DI_Para_List_Size())));
        for (int n = 0; n < int(values.size()); ++n) {
            int32_t v = 0;
            bool modified = false;
            if (kind_ == Kind::Command_Source) {
                // A value the set does not hold shows nothing for that input.
                if (dev->PARA_Get_DI_Value_Sync_DS(station, n, v, modified)) values[size_t(n)] = v;
                continue;
            }
            int group = 0, index = 0;
            if (!dev->DEVICE_SPEC::Get_DI_Para(n, group, index)) throw platform::app_error("Getting DI GPID failed!");
            // On the limit page one failed read ends the display with a message, before any row is
            // set.
            if (!dev->PARA_Get_Value_Sync_DS(station, group, index, v, modified))
                throw platform::app_error("DI#" + std::to_string(n + 1) + " : " + dev->Get_Last_Error());
            values[size_t(n)] = v;
        }
        for (Row& r : rows_) {
            const di_rows::Row_State s = di_rows::State_Of(values, di_rows::Row(r.function).code);
            // Position 0 means that no input carries the function. A position past the end can
            // occur when Fill_DI_Lists stopped early; the row then stays at "None".
            if (s.position <= 0 || s.position >= r.list->count()) continue;
            r.list->setCurrentIndex(s.position);
            r.ab->show();
            (s.contact_a ? r.a : r.b)->setChecked(true);
        }
        if (kind_ == Kind::Limit) {
            std::string report;
            if (dev->Check_If_DI_Item_Duplicated_In_ParaSys(station, report))
                messages_.Say(IniCfg::Get_Global_Value_Text(110, "Warning") + " \n" + report);
        }
    } catch (const std::exception& e) {
        messages_.Say(e.what());
    }
}

void DI_Assignment_Rows::Clear_Function(uint8_t code)
{
    Check_Station(page_);
    DEVICE_APP* dev = page_->pDevice;
    bool found = false;
    std::string report;
    const bool ok = dev->PARA_DI_All_Write_NewValue_For_OldValue(page_->nStation, 0, code, true, found, report);
    if (!ok) throw platform::app_error(dev->Get_Last_Error() + ":" + report);
    if (!report.empty()) Add_Msg_Time(report);
}

void DI_Assignment_Rows::Clear(di_rows::Function f, bool refresh)
{
    try {
        // The guard lives inside the try block, so it is gone by the Flush below, and messages
        // held back by the refresh can then be shown.
        CParaM_DS_Guard guard(Set_Of(page_));
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        Clear_Function(di_rows::Row(f).code);
        if (refresh) {
            Fill_DI_Lists();
            ShowDIState();
        }
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
    }
    messages_.Flush();
}

// Writes the rows of one group in order under a guard. The first failed assignment throws: rows
// before it stay written, later ones are not tried and the lists are not refreshed.
void DI_Assignment_Rows::Write_Rows(bool speed)
{
    Check_Station(page_);
    DEVICE_APP* dev = page_->pDevice;
    const int station = page_->nStation;
    CParaM_DS_Guard guard(Set_Of(page_));
    if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
    for (Row& r : rows_) {
        const di_rows::Row_Def& d = di_rows::Row(r.function);
        if (d.speed_group != speed) continue;
        const int p = r.list->currentIndex();
        if (p < 0) continue;   // a list without a choice writes nothing
        // "None" takes the function off the inputs. A failure here goes to the message pane and
        // the loop carries on, unlike a failed assignment.
        if (p == 0) {
            try {
                Clear_Function(d.code);
            } catch (const std::exception& e) {
                Add_Msg_Time(e.what());
            }
            continue;
        }
        std::string error;
        // Position 4 means input 3, counted from 0. The call may release and retake the guard.
        if (!Ask_Duplicate_Function(dev, station, false, p - 1, d.code, d.name, guard, error))
            throw platform::app_error(error);
        int32_t held = 0;
        bool modified = false;
        // Read after the question, not before: the set was free meanwhile, and a Yes may have
        // changed this very input.
        if (!dev->PARA_Get_DI_Value_Sync_DS(station, p - 1, held, modified)) throw platform::app_error(dev->Get_Last_Error());
        const int32_t value = di_rows::Row_Value(held, d.code, r.a->isChecked());
        const bool ok = dev->PARA_Set_DI_Value_Sync_DS(station, p - 1, value, false, true);
        if (!ok) throw platform::app_error(dev->Get_Last_Error());
    }
    // Still under the guard, so whatever these two have to say waits for the Flush in Write_Group.
    Fill_DI_Lists();
    ShowDIState();
}

bool DI_Assignment_Rows::Write_Group(bool speed)
{
    bool ok = true;
    try {
        Write_Rows(speed);
    } catch (const std::exception& e) {
        messages_.Say(e.what());
        ok = false;
    }
    // Write_Rows has returned or thrown by now and its guard is gone, so the failure and any held
    // warning can open their boxes.
    messages_.Flush();
    return ok;
}
