// The mapping-parameter page: the four byte lists of a mapping parameter's value, the
// index lists filled by the group chosen, the two named parameters' descriptions.
#include "param/TPara_Field_UI_SP_Page_F.h"

#include "app/IniCfg_Caption.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor of the page it names. Users test it for
// null before they dock or read the page.
QPointer<TPara_Field_UI_SP_Page_F> Para_Field_UI_SP_Page_F;

namespace {

QString q(const std::string& t) { return QString::fromStdString(t); }

constexpr QRgb clSkyBlue = 0xA6CAF0;
constexpr QRgb clGradientActiveCaption = 0xB9D1EA;

void colour(QWidget* w, QRgb c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(c));
    w->setPalette(p);
}

// An editable list for one byte of the value. NoInsert keeps typed text out of the list, so an
// item's position stays equal to the number it shows, which select relies on.
QComboBox* byte_box(QWidget* parent, const char* name, int left)
{
    auto* b = new QComboBox(parent);
    vcl::tag(b, "TComboBox", QString::fromLatin1(name));
    b->setEditable(true);
    b->setInsertPolicy(QComboBox::NoInsert);
    b->setGeometry(left, 26, 60, 21);
    b->setEditText(QStringLiteral("0"));
    return b;
}

// One word's box: header, "P " group "." index, the description below.
QWidget* word_box(QWidget* parent, int left, const char* header_name, const char* header, QLabel*& header_label,
                  QComboBox*& group, const char* group_name, QComboBox*& index, const char* index_name, QLabel*& desc,
                  const char* desc_name)
{
    auto* box = new QWidget(parent);
    box->setGeometry(left, 39, 200, 143);
    header_label = new QLabel(QString::fromLatin1(header), box);
    vcl::tag(header_label, "TStaticText", QString::fromLatin1(header_name));
    header_label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    header_label->setAlignment(Qt::AlignCenter);
    colour(header_label, clSkyBlue);
    header_label->setGeometry(0, 0, 200, 21);
    auto* p = new QLabel(QStringLiteral("P "), box);
    p->move(8, 29);
    group = byte_box(box, group_name, 24);
    auto* dot = new QLabel(QStringLiteral("."), box);
    dot->move(88, 29);
    index = byte_box(box, index_name, 96);
    desc = new QLabel(box);
    vcl::tag(desc, "TStaticText", QString::fromLatin1(desc_name));
    desc->setWordWrap(true);
    desc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    colour(desc, clGradientActiveCaption);
    // The description fills the bottom 87 of the box's 143 pixels, from y = 56 down, below the
    // line with the two lists.
    desc->setGeometry(0, 143 - 87, 200, 87);
    return box;
}

// Selects a position of a list; a position the list does not hold selects nothing.
void select(QComboBox* b, uint32_t position)
{
    // The lists are filled from 0 upward, so the byte taken from the value is the position itself:
    // 2 selects the item "2".
    if (position < uint32_t(b->count())) {
        b->setCurrentIndex(int(position));
        return;
    }
    // The text is emptied as well, so that no earlier number can be read back as if it belonged to
    // the new value.
    b->setCurrentIndex(-1);
    b->setEditText(QString());
}

// Reads the text and not the selected position, so a typed number counts as much as a chosen one.
bool box_number(const QComboBox* b, int& n) { return platform::parse_int_text(b->currentText().trimmed().toStdString(), n); }

} // namespace

// The newest page made becomes the page of the run. Its controls are placed by fixed coordinates
// inside Panel1; layouts are used only for the tab control and the sheet around it.
TPara_Field_UI_SP_Page_F::TPara_Field_UI_SP_Page_F(QWidget* owner) : QWidget(owner, Qt::Window)
{
    Para_Field_UI_SP_Page_F = this;
    vcl::tag_form(this, "TPara_Field_UI_SP_Page_F", "Para_Field_UI_SP_Page_F");
    setWindowTitle(QStringLiteral("SP page"));
    resize(600, 220);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);

    PageControl1 = new QTabWidget(this);
    vcl::tag(PageControl1, "TPageControl", "PageControl1");
    tabMapPar = new QWidget;
    vcl::tag(tabMapPar, "TTabSheet", "tabMapPar");
    PageControl1->addTab(tabMapPar, QStringLiteral("Mapping Para"));
    // The sheet's tab is hidden; the sheet itself stays.
    PageControl1->tabBar()->hide();
    lay->addWidget(PageControl1);

    auto* sheet = new QVBoxLayout(tabMapPar);
    sheet->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(tabMapPar);
    vcl::tag(Panel1, "TPanel", "Panel1");
    sheet->addWidget(Panel1);

    stParaName = new QLabel(QStringLiteral("Parameter"), Panel1);
    vcl::tag(stParaName, "TStaticText", "stParaName");
    stParaName->setAlignment(Qt::AlignCenter);
    stParaName->setGeometry(0, 0, width(), 32);

    palHigh = word_box(Panel1, 100, "stP025High", "High Word Item", stP025High, cbItems3, "cbItems3", cbItems4, "cbItems4",
                       stHigh, "stHigh");
    palLow = word_box(Panel1, 300, "stP025Low", "Low Word Item", stP025Low, cbItems5, "cbItems5", cbItems6, "cbItems6",
                      stLow, "stLow");

    // A change is the user's: a choice from a list or typing; filling from code runs the
    // handlers itself where it must.
    const std::pair<QComboBox*, void (TPara_Field_UI_SP_Page_F::*)()> handlers[] = {
        {cbItems3, &TPara_Field_UI_SP_Page_F::cbItems3Change},
        {cbItems4, &TPara_Field_UI_SP_Page_F::cbItems4Change},
        {cbItems5, &TPara_Field_UI_SP_Page_F::cbItems5Change},
        {cbItems6, &TPara_Field_UI_SP_Page_F::cbItems6Change}};
    // activated and textEdited are sent for the user's actions, not for setCurrentIndex or
    // setEditText, which is why Setup_SP_Page calls handlers itself. textEdited comes with each
    // keystroke: typing "12" runs the handler for "1" and then for "12".
    for (const auto& [box, handler] : handlers) {
        connect(box, &QComboBox::activated, this, [this, h = handler](int) { (this->*h)(); });
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, h = handler](const QString&) { (this->*h)(); });
    }
}

// Clears the pointer only if it still names this page, so that freeing an older page does not lose
// a newer one.
TPara_Field_UI_SP_Page_F::~TPara_Field_UI_SP_Page_F()
{
    if (Para_Field_UI_SP_Page_F == this) Para_Field_UI_SP_Page_F = nullptr;
}

bool TPara_Field_UI_SP_Page_F::Setup_SP_Page(DEVICE_MODULE* device, int axis, int gid, int pid,
                                             const PARA_FIELD_OBJ& obj)
{
    // The earlier state is kept and put back at the end instead of a plain false, so a set-up run
    // inside another update does not switch the notifications on too early.
    const bool was_updating = bUpdating;
    bUpdating = true;
    bool ok = false;
    try {
        // The record, device and numbers are stored before the checks below, so they are the new
        // ones even when the set-up returns false.
        ParaField_Obj.pDevice = obj.pDevice;
        ParaField_Obj.pParaM_Worker = obj.pParaM_Worker;
        ParaField_Obj.Field_Item.Copy(obj.Field_Item);
        ParaField_Obj.pView = obj.pView;
        ParaField_Obj.pContainer = obj.pContainer;
        pDevice = device;
        nAxis = axis;
        nGID = gid;
        nPID = pid;
        if (!device) throw platform::app_error("The device is null!");
        // Held until the lists and descriptions are filled. Fill_Index_List and Show_Item_Desc
        // take a guard on the same worker meanwhile, so the set-up depends on such a nested hold
        // being granted.
        CParaM_DS_Guard guard(device->Get_ParaM_Worker());
        if (!guard) throw platform::app_error("busy");
        CParaM_MUnit* unit = device->Get_ParaM_MUnit(axis);
        if (!unit) throw platform::app_error("no unit");
        CParaM_Item* item = device->PARA_Get_Para_ByGPID(axis, gid, pid);
        if (!item) throw platform::app_error("no parameter");
        stParaName->setText(q(item->Get_Name_Text(true, 0) + " " + device->PARA_Get_Desc_Text(axis, gid, pid)));
        for (QComboBox* b : {cbItems3, cbItems4, cbItems5, cbItems6}) b->clear();
        for (int g = 0; g < unit->Get_Normal_Group_Num(); ++g) {
            cbItems3->addItem(QString::number(g));
            cbItems5->addItem(QString::number(g));
        }
        // Unsigned, so that the shifts bring in zeros when the top bit is set. 0x02030405 selects
        // group 2, index 3 in the high word and group 4, index 5 in the low word.
        const uint32_t v = uint32_t(item->Get_Value_Raw());
        select(cbItems3, v >> 24);
        select(cbItems5, (v >> 8) & 0xFF);
        // Has to run between the two selections: it empties and refills cbItems4 for the group
        // just selected, so an index selected earlier would be lost. The low word below follows
        // the same order.
        cbItems3Change();
        select(cbItems4, (v >> 16) & 0xFF);
        cbItems5Change();
        select(cbItems6, v & 0xFF);
        Show_Item_Desc();
        ok = true;
    } catch (const std::exception&) {
        ok = false;
    }
    // Reached after a failure too, since the catch above does not leave the function.
    bUpdating = was_updating;
    return ok;
}

bool TPara_Field_UI_SP_Page_F::Fill_Index_List(QComboBox* group_box, QComboBox* index_box)
{
    // Emptied before any check, so that a refused group leaves no indexes of the group before it.
    index_box->clear();
    try {
        if (!pDevice) return false;
        int g = 0;
        if (!box_number(group_box, g)) return false;
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) return false;
        CParaM_MUnit* unit = pDevice->Get_ParaM_MUnit(nAxis);
        // The limit is the total number of groups, while the group lists offer the normal ones; a
        // typed group beyond the list is accepted if the unit has it.
        if (!unit || g < 0 || g >= unit->Get_Total_Group_Num()) return false;
        const int capacity = unit->Get_Group_Capacity_by_Index(g);
        // Qt makes the first item added to an empty box the current one, so after a change of
        // group the index starts at 0 until another is selected.
        for (int i = 0; i < capacity; ++i) index_box->addItem(QString::number(i));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A group text that cannot be used ends the handler before the view is told, so the view's value
// text stays as it was.
void TPara_Field_UI_SP_Page_F::cbItems3Change()
{
    if (!Fill_Index_List(cbItems3, cbItems4)) return;
    Show_Item_Desc();
    Value_Changed();
}

void TPara_Field_UI_SP_Page_F::cbItems5Change()
{
    if (!Fill_Index_List(cbItems5, cbItems6)) return;
    Show_Item_Desc();
    Value_Changed();
}

void TPara_Field_UI_SP_Page_F::cbItems4Change()
{
    Show_Item_Desc();
    Value_Changed();
}

void TPara_Field_UI_SP_Page_F::cbItems6Change()
{
    Show_Item_Desc();
    Value_Changed();
}

void TPara_Field_UI_SP_Page_F::Show_Item_Desc()
{
    if (!pDevice) return;
    CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
    if (!guard) return;
    // Each half stands alone: a text that is no number leaves its own description.
    const std::pair<std::pair<QComboBox*, QComboBox*>, QLabel*> halves[] = {{{cbItems3, cbItems4}, stHigh},
                                                                             {{cbItems5, cbItems6}, stLow}};
    for (const auto& [boxes, label] : halves) {
        try {
            int g = 0, i = 0;
            // Skips to the other half, so one unreadable number does not keep the other word's
            // description from being refreshed.
            if (!box_number(boxes.first, g) || !box_number(boxes.second, i)) continue;
            label->setText(q(pDevice->PARA_Get_Desc_Text(nAxis, g, i)));
        } catch (const std::exception&) {
        }
    }
}

// The view answers by reading the page back through Get_SP_Value. After Hand_Back there is no view
// to tell, and the call does nothing.
void TPara_Field_UI_SP_Page_F::Value_Changed()
{
    if (bUpdating) return;
    if (ParaField_Obj.pView) ParaField_Obj.pView->Update_Value();
}

// Shifts the bytes in from the highest to the lowest: 2, 3, 4 and 5 give 0x02030405. The list
// order in the loop is therefore the byte order, and value is written only when all four numbers
// are good.
bool TPara_Field_UI_SP_Page_F::Get_SP_Value(int32_t& value)
{
    uint32_t v = 0;
    for (QComboBox* b : {cbItems3, cbItems4, cbItems5, cbItems6}) {
        int n = 0;
        if (!box_number(b, n) || n < 0 || n > 255) return false;
        v = (v << 8) | uint32_t(n);
    }
    value = int32_t(v);
    return true;
}

void TPara_Field_UI_SP_Page_F::Hand_Back()
{
    hide();
    // Without a parent the page no longer goes down with the window that held it; the window flag
    // makes it a top-level widget again.
    setParent(nullptr, Qt::Window);
    ParaField_Obj.pView = nullptr;
    ParaField_Obj.pContainer = nullptr;
    ParaField_Obj.pDevice = nullptr;
    ParaField_Obj.pParaM_Worker = nullptr;
    pDevice = nullptr;
}
