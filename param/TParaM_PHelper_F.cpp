// The parameter setting helper window.
#include "param/TParaM_PHelper_F.h"

#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Failure_Text.h"
#include "app/ErrMsg.h"
#include "app/Help_Service.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"
#include "device/Help_Docs.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TPara_Wizard_Base_F.h"
#include "param/TParaM_Helper_Page_Base_F.h"
#include "platform/Error.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <map>

namespace {

// With the help panel the window is 900 + 500 + 20 = 1420 pixels wide, without it 920; see
// Show_Help_Panel.
constexpr int Left_Width = 900;      // the facts column and the page
constexpr int Help_Width = 500;

// Keyed by the device's serial number, which is never reused while the program runs: a
// later device made at a freed device's address never finds the old helper.
std::map<uint64_t, QPointer<TParaM_PHelper_F>>& helpers()
{
    // Made at the first call. The QPointer of an entry turns null by itself when its window is
    // deleted elsewhere, for example by its owner, so an entry alone does not mean that a helper
    // exists.
    static std::map<uint64_t, QPointer<TParaM_PHelper_F>> m;
    return m;
}

QLabel* label(QWidget* parent, const char* name, const QString& text = {})
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QWidget* sheet(QStackedWidget* pages, const char* name)
{
    auto* w = new QWidget(pages);
    w->setObjectName(QString::fromLatin1(name));
    // Get_Page later adds the group's page to this layout, so a sheet must not be made without
    // one.
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    pages->addWidget(w);
    return w;
}

} // namespace

bool& TParaM_PHelper_F::Help_Panel_Shown()
{
    // One flag for all helper windows, handed out by reference so that btnShowHtmlClick can flip
    // it. A helper of another device follows the next time it is activated.
    static bool shown = true;
    return shown;
}

TParaM_PHelper_F::TParaM_PHelper_F(QWidget* owner) : Vcl_Dialog(owner)
{
    setObjectName(QStringLiteral("ParaM_PHelper_F"));
    setProperty("form_name", QStringLiteral("ParaSet_F"));
    setWindowTitle(QStringLiteral("Parameter Setting Helper"));

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    palMainLeft = new QWidget(this);
    palMainLeft->setObjectName(QStringLiteral("palMainLeft"));
    palMainLeft->setFixedWidth(Left_Width);
    root->addWidget(palMainLeft);

    auto* left = new QHBoxLayout(palMainLeft);
    left->setContentsMargins(0, 0, 0, 0);
    auto* facts = new QWidget(palMainLeft);
    facts->setObjectName(QStringLiteral("palInfo"));
    facts->setFixedWidth(250);
    left->addWidget(facts);
    auto* grid = new QGridLayout(facts);
    int row = 0;
    // Adds one row of caption and value. The value label is handed back through the pointer
    // reference, and row moves on only with the second widget, so both land in the same row.
    auto fact = [&](const char* cap_name, const char* caption, QLabel*& value, const char* value_name) {
        grid->addWidget(label(facts, cap_name, QString::fromLatin1(caption)), row, 0);
        value = label(facts, value_name);
        value->setWordWrap(true);
        grid->addWidget(value, row++, 1);
    };
    fact("lbName", "Name :", stName, "stName");
    fact("lbUnit", "Unit :", stUnit, "stUnit");
    fact("lbMaxMin", "Range :", stMaxMin, "stMaxMin");
    fact("lbDef", "Default :", stDef, "stDef");
    st32bit = label(facts, "st32bit");
    grid->addWidget(st32bit, row++, 1);
    // The coloured square and its text share a row; Show_Para_Info shows or hides the two
    // together.
    auto mark = [&](QLabel*& img, const char* img_name, QLabel*& text, const char* text_name, const char* caption,
                    QColor colour) {
        img = label(facts, img_name);
        img->setFixedSize(12, 12);
        img->setStyleSheet(QStringLiteral("background:%1").arg(colour.name()));
        text = label(facts, text_name, QString::fromLatin1(caption));
        grid->addWidget(img, row, 0, Qt::AlignRight);
        grid->addWidget(text, row++, 1);
    };
    mark(imgReadOnly, "imgReadOnly", stReadOnly, "stReadOnly", "Read only", QColor(128, 128, 128));
    mark(imgServoOn, "imgServoOn", stServoOn, "stServoOn", "Not writable while the servo is on", QColor(220, 0, 0));
    mark(imgReboot, "imgReboot", stReboot, "stReboot", "Takes effect after a reboot", QColor(230, 140, 0));
    mark(imgRam, "imgRam", stRam, "stRam", "Kept in RAM only", QColor(0, 100, 220));
    stDes = label(facts, "stDes");
    stDes->setWordWrap(true);
    stDes->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(stDes, row++, 0, 1, 2);
    // An empty row that takes all spare height, which keeps the value edit and the buttons at the
    // bottom.
    grid->setRowStretch(row++, 1);
    stVal = label(facts, "stVal", QStringLiteral("Value : "));
    edVal = new QLineEdit(facts);
    edVal->setObjectName(QStringLiteral("edVal"));
    grid->addWidget(stVal, row, 0);
    grid->addWidget(edVal, row++, 1);
    bbOK = new QPushButton(QStringLiteral("OK"), facts);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbWrite = new QPushButton(QStringLiteral("Write To Servo"), facts);
    bbWrite->setObjectName(QStringLiteral("bbWrite"));
    bbNo = new QPushButton(QStringLiteral("Cancel"), facts);
    bbNo->setObjectName(QStringLiteral("bbNo"));
    btnShowHtml = new QPushButton(QStringLiteral("collapse <<<"), facts);
    btnShowHtml->setObjectName(QStringLiteral("btnShowHtml"));
    for (QPushButton* b : {bbOK, bbWrite, bbNo, btnShowHtml}) {
        // Push buttons in a Qt dialog are auto-default, which lets Enter in the value edit click
        // one of them. Turned off, Enter there does not apply a value by that route.
        b->setAutoDefault(false);
        grid->addWidget(b, row++, 0, 1, 2);
    }

    pcPages = new QStackedWidget(palMainLeft);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    left->addWidget(pcPages, 1);
    // The blank sheet, in front when the group has no page or its page does not serve the
    // parameter.
    tsNone = sheet(pcPages, "tsNone");
    tabPageP0 = sheet(pcPages, "tabPageP0");
    tabPageP1 = sheet(pcPages, "tabPageP1");
    tabPageP2 = sheet(pcPages, "tabPageP2");
    tabPageP3 = sheet(pcPages, "tabPageP3");
    tabPageP4 = sheet(pcPages, "tabPageP4");
    tabPageP5 = sheet(pcPages, "tabPageP5");
    tabPageP6 = sheet(pcPages, "tabPageP6");
    // There is no sheet for group 7: Get_Page_Slot sends it to the slot of group 6.
    tabPageP8 = sheet(pcPages, "tabPageP8");
    pcPages->setCurrentWidget(tsNone);

    palMainRight = new QWidget(this);
    palMainRight->setObjectName(QStringLiteral("palMainRight"));
    auto* right = new QVBoxLayout(palMainRight);
    right->setContentsMargins(0, 0, 0, 0);
    WebBrowser1 = new QTextBrowser(palMainRight);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    right->addWidget(WebBrowser1);
    root->addWidget(palMainRight, 1);

    connect(bbOK, &QPushButton::clicked, this, [this] { bbOKClick(); });
    connect(bbWrite, &QPushButton::clicked, this, [this] { bbWriteClick(); });
    // Leaves without passing through Apply_Value, so an edited text is dropped.
    connect(bbNo, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
    connect(btnShowHtml, &QPushButton::clicked, this, [this] { btnShowHtmlClick(); });

    resize(Left_Width + Help_Width + 20, 429);
    // Sets the width again by the shared flag, so a new helper opens collapsed if the user
    // collapsed the last one.
    Show_Help_Panel();
}

TParaM_PHelper_F::~TParaM_PHelper_F()
{
    // The pages are bound to this window as their host, so they go while it is still whole. Left
    // to Qt, they would be deleted as children only after this destructor has run.
    Free_Pages();
    // Takes out this window's entry and any entry whose window is already gone. erase returns the
    // next entry, so the iterator is stepped only when nothing was erased.
    for (auto it = helpers().begin(); it != helpers().end();) {
        if (it->second == this || it->second.isNull()) it = helpers().erase(it);
        else ++it;
    }
}

TParaM_PHelper_F* TParaM_PHelper_F::Of_Device(DEVICE_APP* device)
{
    if (!device) return nullptr;
    // Whoever made the helper, it goes with its device.
    static const bool freed_with_device = [] {
        // A static's initialiser runs once, so Free_Of_Device is registered a single time however
        // many helpers are made.
        Qt_Form_Registry::On_Device_Gone(&TParaM_PHelper_F::Free_Of_Device);
        return true;
    }();
    (void)freed_with_device;
    // operator[] adds an empty entry for a new device. The test below therefore covers both a
    // first call and a helper that has been deleted since, and the new window is stored through
    // the reference.
    QPointer<TParaM_PHelper_F>& h = helpers()[device->Get_Serial_No()];
    if (!h) h = new TParaM_PHelper_F(Qt_Form_Registry::Host().owner);
    return h.data();
}

TParaM_PHelper_F* TParaM_PHelper_F::Find_Of_Device(const DEVICE_APP* device)
{
    if (!device) return nullptr;
    // Uses find, not operator[], so that asking never adds an entry. An entry whose window is gone
    // gives null as well.
    const auto it = helpers().find(device->Get_Serial_No());
    return it == helpers().end() ? nullptr : it->second.data();
}

void TParaM_PHelper_F::Free_Of_Device(const DEVICE_APP* device)
{
    if (!device) return;
    const auto it = helpers().find(device->Get_Serial_No());
    if (it == helpers().end()) return;
    // Copied before the erase, which destroys the entry's own pointer. With the entry gone first,
    // Of_Device can no longer hand out a window that is about to be freed.
    QPointer<TParaM_PHelper_F> h = it->second;
    helpers().erase(it);
    if (!h) return;
    // A helper still showing is freed once its modal loop has ended.
    if (h->isVisible()) {
        h->pDevice = nullptr;
        h->deleteLater();
    } else {
        delete h.data();
    }
}

void TParaM_PHelper_F::Set_Worker(CParaM_Worker* data_set) { pWorker = data_set; }

// Says only that the four pointers are set, not that the unit and the item are still those of the
// data set; that holds only under the guard they were found in.
bool TParaM_PHelper_F::Is_Linked() const { return pDevice && pWorker && pMUnit && pParaItem; }

int TParaM_PHelper_F::Get_Page_Slot(int32_t group)
{
    if (group > 8) throw platform::app_error("Exceed the max normal group size!");
    // Groups 0 to 8 keep their number, with 7 sharing slot 6. Negative groups follow behind: -1
    // gives 9, -2 gives 10, -3 gives 11, and -4 would give 12 and is refused.
    const int slot = group < 0 ? 8 - group : (group == 7 ? 6 : group);
    if (slot < 0 || slot > 11) throw platform::app_error("Exceed the max helper group size!");
    return slot;
}

QWidget* TParaM_PHelper_F::Sheet_Of_Slot(int slot) const
{
    switch (slot) {
    case 0: return tabPageP0;
    case 1: return tabPageP1;
    case 2: return tabPageP2;
    case 3: return tabPageP3;
    case 4: return tabPageP4;
    case 5: return tabPageP5;
    case 6: return tabPageP6;
    case 8: return tabPageP8;
    // Slots 9 to 11 have no sheet here, so Get_Page returns null for the negative groups.
    default: return nullptr;
    }
}

TParaM_Helper_Page_Base_F* TParaM_PHelper_F::Get_Page(int32_t group)
{
    int slot = 0;
    try {
        slot = Get_Page_Slot(group);
    } catch (const std::exception&) {
        // A group outside the slots is treated like one without a page, so callers need to test
        // only for null.
        return nullptr;
    }
    // A page is made at its first use and kept until Free_Pages. When none can be made, the slot
    // stays empty and the next call tries again.
    if (!Pages[slot]) {
        QWidget* sheet = Sheet_Of_Slot(slot);
        if (!sheet) return nullptr;
        TParaM_Helper_Page_Base_F* page = Make_Helper_Page(slot, sheet);
        if (!page) return nullptr;
        sheet->layout()->addWidget(page);
        page->move(0, 0);
        page->show();
        Pages[slot] = page;
    }
    // Done at each call, also for a page made earlier.
    Pages[slot]->Bind_Host(this);
    return Pages[slot];
}

void TParaM_PHelper_F::Free_Pages()
{
    // The loop runs over references, so each slot is really cleared and a later Get_Page makes a
    // new page instead of using a deleted one.
    for (TParaM_Helper_Page_Base_F*& p : Pages) {
        delete p;
        p = nullptr;
    }
}

void TParaM_PHelper_F::Show_Para_Info()
{
    try {
        // pParaItem must be fresh: Open_Helper calls this while it still holds the guard under
        // which it found the item.
        if (!pParaItem) return;
        const CParaM_Item& it = *pParaItem;
        // A read-only parameter shows "---" for its range and default.
        const bool ro = it.Is_Read_Only();
        stName->setText(QString::fromStdString(it.Get_Name_Text(true, 3)));
        stUnit->setText(QString::fromStdString(it.Get_Unit_Text()));
        stMaxMin->setText(ro ? QStringLiteral("---")
                             : QString::fromStdString(it.Get_Min_Text() + " ~ " + it.Get_Max_Text()));
        stDef->setText(ro ? QStringLiteral("---") : QString::fromStdString(it.Get_Default_Text()));
        stDes->setText(pDevice ? QString::fromStdString(pDevice->PARA_Get_Desc_Text(nStation, nGroup, nIndex))
                               : QString());
        const std::pair<QLabel*, QLabel*> marks[] = {
            {imgReadOnly, stReadOnly}, {imgServoOn, stServoOn}, {imgReboot, stReboot}, {imgRam, stRam}};
        // In the same order as marks above; the two arrays are walked together, so a new mark
        // needs an entry in both.
        const bool on[] = {ro, it.Is_No_Fly(), it.Is_Need_Reboot(), it.Is_Volatile()};
        for (int i = 0; i < 4; ++i) {
            marks[i].first->setVisible(on[i]);
            marks[i].second->setVisible(on[i]);
        }
        st32bit->setText(it.Is_32Bit() ? QStringLiteral("32bit") : QStringLiteral("16bit"));
        stVal->setVisible(true);
        edVal->setVisible(true);
    } catch (const std::exception&) {
        // The facts are a courtesy: the page and the value edit still serve.
    }
}

void TParaM_PHelper_F::Navigate_Help(int32_t station, int32_t group, int32_t index)
{
    // Pages call this through their host as well, so it has to bear a helper without a device.
    if (!pDevice) return;
    bool fallback_used = false;
    Help_Service::Show_In(WebBrowser1, Help_Get_Para_URL(pDevice->DevInf, station, group, index, true, fallback_used));
}

void TParaM_PHelper_F::Apply_Para(int32_t& group, int32_t& index) const
{
    group = nGroup;
    index = nIndex;
    // The range is tested first because Get_Page_Slot throws outside it. Pages is read directly:
    // this method is const and must not make a page.
    TParaM_Helper_Page_Base_F* page = nPageGroup >= -3 && nPageGroup <= 8 ? Pages[Get_Page_Slot(nPageGroup)] : nullptr;
    if (page && page->Apply_Target()) std::tie(group, index) = *page->Apply_Target();
}

int TParaM_PHelper_F::Open_Helper(DEVICE_APP* device, int32_t station, int32_t group, int32_t index)
{
    try {
        // These members are what the button handlers work from while the window is open, so they
        // are set before anything that can fail.
        pDevice = device;
        nStation = station;
        nGroup = group;
        nIndex = index;
        bApplied = false;
        CParaM_DS_Guard guard(pWorker);
        if (!guard) throw platform::app_error(TPara_Wizard_Base_F::Data_Set_Busy_Text());
        pMUnit = pWorker ? pWorker->Get_MUnit_By_StationID(station) : nullptr;
        pParaItem = pMUnit ? pMUnit->Get_Para_By_GPID(group, index) : nullptr;
        if (!Is_Linked()) throw platform::app_error("The linked objects are not ready!");

        // Brings the height back to its standard at each opening and leaves the width to the help
        // panel's state.
        resize(width(), 429);
        Show_Para_Info();
        stVal->setText(QStringLiteral("Value : "));
        edVal->setText(QString::fromStdString(pParaItem->Get_Value_Text()));

        // The gear numerators P2.060 to P2.062 are set with the gear page of P1.045.
        int32_t key_group = group, key_index = index;
        if (group == 2 && index >= 60 && index <= 62) {
            key_group = 1;
            key_index = 45;
        }
        // For P2.061 this is 1 while nGroup stays 2: the buttons then work with the gear page, and
        // the facts and the help remain those of P2.061.
        nPageGroup = key_group;
        // Stays 2 when there is no page.
        int32_t state = 2;
        TParaM_Helper_Page_Base_F* page = Get_Page(key_group);
        if (page) {
            // Pages are reused, so the target and the update mode left from the last parameter
            // must be cleared before Show_Para_Page, which may set them anew.
            page->Clear_Apply_Target();
            page->nUpdateMode = 0;
            page->Link_Objects(device, pWorker);
            pcPages->setCurrentWidget(page->parentWidget());
            state = page->Show_Para_Page(station, key_group, key_index);
        }
        // Writable as the parameter the value edit applies to.
        int32_t ag = group, ai = index;
        // Asked only after Show_Para_Page, since the page may have named another parameter as its
        // target.
        Apply_Para(ag, ai);
        const CParaM_Item* target = pMUnit->Get_Para_By_GPID(ag, ai);
        const bool writable = target && !target->Is_Read_Only();
        bbWrite->setVisible(writable);
        edVal->setEnabled(writable);
        if (!page || state == 2) pcPages->setCurrentWidget(tsNone);
        // The edit is shared by all groups, so without a page a read-only state from an earlier
        // showing must not remain.
        if (!page) edVal->setReadOnly(false);
        // The help is that of the parameter asked for, not of the key parameter its page is opened
        // with.
        Navigate_Help(station, group, index);
        // The unit and the item are the set's only while its guard is held: a read-all
        // during the modal loop replaces them, so each later use (Apply_Value) finds them
        // again under the guard instead of using these.
        guard.Release();
        return prompt().exec_dialog(*this);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        // A helper that could not be opened answers No, which a caller can tell from the Cancel
        // button.
        return mr::No;
    }
}

int32_t TParaM_PHelper_F::Get_Page_Value()
{
    TParaM_Helper_Page_Base_F* page = nullptr;
    try {
        // Reads the slot without making a page. No page, or a group outside the slots, counts as
        // mode 0, the value edit.
        page = Pages[Get_Page_Slot(nPageGroup)];
    } catch (const std::exception&) {
    }
    return page ? page->nUpdateMode : 0;
}

bool TParaM_PHelper_F::Get_Applied_Para(int32_t& group, int32_t& index) const
{
    // Set only when the value edit was applied. After a page has applied a whole set there is no
    // single parameter to name, and the outputs are left untouched.
    if (!bApplied) return false;
    group = nAppliedGroup;
    index = nAppliedIndex;
    return true;
}

bool TParaM_PHelper_F::Apply_Value(bool write)
{
    sApplyError.clear();
    sApplyLinkFailure.clear();
    TParaM_Helper_Page_Base_F* page = Get_Page(nPageGroup);
    const int32_t mode = page ? page->nUpdateMode : 0;
    // In these modes the page applies its own set, 2 for the notches and 1 for the gears, and the
    // value edit is not looked at.
    if (mode == 1 || mode == 2) {
        page->sErrText.clear();
        const bool ok = mode == 2 ? page->Update_Notch_Values(nStation, pDevice, write)
                                  : page->Update_Gear_Values(nStation, pDevice, write);
        if (!ok) sApplyError = page->sErrText;
        return ok;
    }
    if (!pDevice || !pWorker) {
        sApplyError = "The linked objects are not ready!";
        return false;
    }
    int32_t group = nGroup, index = nIndex;
    Apply_Para(group, index);
    // Found again under the caller's guard: the set may hold new units since the window
    // opened, and the restore below must reach the live item.
    CParaM_MUnit* unit = pWorker->Get_MUnit_By_StationID(nStation);
    CParaM_Item* item = unit ? unit->Get_Para_By_GPID(group, index) : nullptr;
    if (!item) {
        sApplyError = "The linked objects are not ready!";
        return false;
    }
    const std::string text = edVal->text().trimmed().toStdString();
    // Tested again at the click: the button was enabled when the window was activated, and the
    // link may have dropped since.
    if (write && !pDevice->Is_Online()) {
        sApplyError = IniCfg::Get_SysMsg("Global value", 50, "It's offline!");
        return false;
    }
    // The data layer converts the text, refuses a number beyond the limits (a
    // warning-only parameter is kept with its warning in the pane) and, when writing,
    // writes it to the drive. A write the drive refuses leaves the item as it was.
    const int32_t old_value = int32_t(item->Get_Value_Raw());
    const bool old_mark = item->Is_Modified();
    // A failure of the write itself leaves its step in the link's number; a refused text
    // sends nothing and leaves the number cleared here.
    BASE_COMM* link = write ? pDevice->Get_Comm() : nullptr;
    // Without this, the number of an earlier failure would be taken below as the reason for a text
    // that was never sent.
    if (link) link->nErr_COM = 0;
    if (!pDevice->PARA_Set_Value_By_Text(unit->nStationID, group, index, text, write, 1)) {
        sApplyError = pDevice->Get_Last_Error();
        // A value the drive refused keeps the box's own words, its detail saying first what
        // the link reported. A value the link did not carry (no answer, not sent, a closed
        // link) was no input error: the box says what happened, the link's number after it,
        // and its detail the command's own text (without those words again).
        if (const int32_t code = link ? link->nErr_COM.load() : 0; !Comm_Failure_Sentence(code).empty()) {
            // The sentence is followed by the number, so code 5 ends in " (CERR#5)". A code
            // without a sentence skips this block and leaves the device's own error text.
            const std::string words = Comm_Failure_Sentence(code) + " (CERR#" + std::to_string(code) + ")";
            sApplyError = Comm_Failure_Without_Words(sApplyError);
            // A refusal keeps the words in the detail. Any other link failure goes to
            // sApplyLinkFailure, which Button_Click shows as the main text of the box.
            if (Comm_Failure_Is_Refusal(code)) sApplyError = words + "\n" + sApplyError;
            else sApplyLinkFailure = words;
        }
        item->Set_Value(old_value);
        // Put back after the value, so the old mark stands whatever setting the value did to it.
        item->Set_Modified(old_mark);
        return false;
    }
    // The parameter really set, which is the page's target when it named one; Get_Applied_Para
    // hands it out.
    nAppliedGroup = group;
    nAppliedIndex = index;
    return true;
}

void TParaM_PHelper_F::Button_Click(QPushButton* button, bool write)
{
    try {
        TParaM_Helper_Page_Base_F* page = Get_Page(nPageGroup);
        const int32_t mode = page ? page->nUpdateMode : 0;
        bool ok = false;
        {
            // The guard lives only in this block, so it is free again before the failure boxes
            // below. With mode 1 or 2 it serves just as a test whether the set is busy.
            CParaM_DS_Guard guard(pWorker);
            if (!guard) {
                guard.Release();
                MyShowMessage(TPara_Wizard_Base_F::Data_Set_Busy_Text(), "");
                return;
            }
            if (mode == 0) ok = Apply_Value(write);
        }
        // A page that applies a whole set holds the set's guard itself and lets it go
        // before any box it shows.
        if (mode != 0) ok = Apply_Value(write);
        if (!ok) {
            if (mode == 1 || mode == 2)
                MyShowMessage("Update Notch parameters failed!", sApplyError);
            else if (!sApplyLinkFailure.empty())
                MyShowMessage(sApplyLinkFailure, sApplyError);
            else
                MyShowMessage(IniCfg::Get_Msg("ParaSet_F", 2, "Parameter Value Input Error!"), sApplyError);
            // The window stays open with the text as typed, so the user can correct it or cancel.
            return;
        }
        // Lets the caller tell "OK" from "Write To Servo". This and bApplied are set before
        // done(), which ends the modal loop the caller waits in.
        strApplied_Button = button->objectName();
        bApplied = mode == 0;
        ErrMsg::Last_Msg_Text = std::string();
        done(mr::Ok);
    } catch (const std::exception& e) {
        if (write) ErrMsg::Log_Trace("TParaSet_F::bbWriteClick() Exception!");
        MyShowMessage(e.what(), "");
    }
}

void TParaM_PHelper_F::bbOKClick() { Button_Click(bbOK, false); }

void TParaM_PHelper_F::bbWriteClick() { Button_Click(bbWrite, true); }

void TParaM_PHelper_F::btnShowHtmlClick()
{
    // Flips the flag shared by all helpers, then brings this window in line with it.
    Help_Panel_Shown() = !Help_Panel_Shown();
    Show_Help_Panel();
}

void TParaM_PHelper_F::Show_Help_Panel()
{
    const bool shown = Help_Panel_Shown();
    btnShowHtml->setText(shown ? QStringLiteral("collapse <<<") : QStringLiteral("Expand >>>"));
    palMainRight->setVisible(shown);
    // The layout's minimum follows the panel before the width changes.
    if (layout()) layout()->activate();
    // Only the width changes, 1420 with the panel and 920 without; the height stays as it is.
    resize(palMainLeft->width() + (shown ? Help_Width + 20 : 20), height());
}

void TParaM_PHelper_F::FormActivate()
{
    try {
        IniCfg_Caption::LoadCaption(this, QStringLiteral("ParaSet_F"));
        // Cleared at each activation, so a name found there after the window has closed comes from
        // a click that succeeded.
        strApplied_Button.clear();
        // Follows the link as it is at activation; OK stays usable offline because it only changes
        // the data set.
        bbWrite->setEnabled(pDevice && pDevice->Is_Online());
        Show_Help_Panel();
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
    }
}
