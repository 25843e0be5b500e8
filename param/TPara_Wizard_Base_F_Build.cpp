// The setting pages' builders and their check before a command writes (a window helper:
// it lives with the page base in the user-interface library).
#include "param/Setting_Page_Build.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/Para_Wizard_Rules.h"
#include "param/TPara_Wizard_Base_F.h"
#include "platform/Error.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextDocument>

namespace page_build {

namespace {

// Puts the parameter's address into the control name: prefix "ed", group 2, index 15 gives
// "edP2_015" with three digits and "edP2_15" with two. Show_Para_Edit and Check_Edits read group
// and index back out of an edit's name, so the name is the link between control and parameter and
// must keep this form.
QString Name(const char* prefix, int group, int index, int digits)
{
    return QString("%1P%2_%3").arg(prefix).arg(group).arg(index, digits, 10, QChar('0'));
}

QLineEdit* Make_Para_Edit(QWidget* parent, int group, int index, int digits, QRect r, bool digits_only)
{
    auto* e = Tagged(new QLineEdit(parent), "TEdit", Name("ed", group, index, digits), r);
    // Nine characters at most, so a digits-only edit ends at 999999999, which still fits 32 bits.
    e->setMaxLength(9);
    // The pattern also accepts an empty text, so an emptied edit still reaches Check_Edits. The
    // edit is the validator's parent and deletes it.
    if (digits_only) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    return e;
}

} // namespace


// Builds a box for a single parameter: caption on top, below it the mark, the edit and the unit.
// The controls are children of the new box, so their positions count from its corner, while `r`
// counts in `parent`. Qt does not show a child added to a parent that is already visible, so build
// before the page is shown or call show() afterwards.
Para_Box Make_Para_Box(QWidget* parent, int group, int index, const QString& caption, const QString& unit, QRect r,
                       bool digits_only, int edit_index_digits)
{
    Para_Box b;
    b.box = Tagged(new QGroupBox(parent), "TGroupBox", Name("gbx", group, index, 3), r);
    // The shape is a sibling of the box, not its child, because a child would be clipped at the
    // box's edge and the outline lies 3 pixels outside it on each side.
    b.shape = new Highlight_Shape(parent, Name("shp", group, index, 3));
    b.shape->setGeometry(r.adjusted(-3, -3, 3, 3));
    const int w = r.width();
    b.caption = Tagged(new QLabel(caption, b.box), "TLabel", Name("lb", group, index, 3), {8, 14, w - 16, 18});
    b.mark = Tagged(new QLabel("*", b.box), "TLabel", Name("lb", group, index, 3) + "_modify", {8, 36, 10, 21});
    b.mark->hide();
    // edit_index_digits changes the edit's name alone; box, shape, caption and mark keep three
    // digits whatever the edit uses.
    b.edit = Make_Para_Edit(b.box, group, index, edit_index_digits, {20, 36, 90, 21}, digits_only);
    // Without a unit text b.unit is not assigned here, so test it before use.
    if (!unit.isEmpty())
        b.unit = Tagged(new QLabel(unit, b.box), "TLabel", Name("lb", group, index, 3) + "_unit", {115, 36, 50, 21});
    return b;
}

// Lays a parameter as one line into a box that exists already, so several rows can share it; no
// box or highlight shape is made. Columns follow the caption: with caption_width 100 the edit
// starts at x 112 and ends before 192, the mark stands at 195 and the unit at 208.
Para_Box Make_Para_Row(QGroupBox* box, int group, int index, const QString& caption, const QString& unit, int y,
                       bool digits_only, int edit_index_digits, int caption_width)
{
    Para_Box b;
    b.box = box;
    b.caption = Tagged(new QLabel(caption, box), "TLabel", Name("lb", group, index, edit_index_digits),
                       {8, y, caption_width, 21});
    b.edit = Make_Para_Edit(box, group, index, edit_index_digits, {caption_width + 12, y, 80, 21}, digits_only);
    // The mark's name has a three-digit index even when caption and edit use fewer digits.
    b.mark = Tagged(new QLabel("*", box), "TLabel", Name("lb", group, index, 3) + "_modify",
                    {caption_width + 95, y, 10, 21});
    b.mark->hide();
    if (!unit.isEmpty())
        b.unit = Tagged(new QLabel(unit, box), "TLabel", Name("lb", group, index, 3) + "_unit",
                        {caption_width + 108, y, 50, 21});
    return b;
}

// Refreshes an edit from the device's value text and shows or hides its "*" mark to match. The
// parameter comes from the edit's object name; a name that does not parse leaves the edit as it
// is, and so does a page without a device.
void Show_Para_Edit(TPara_Wizard_Base_F* page, QLineEdit* edit)
{
    if (!page->pDevice || !edit) return;
    int32_t group = -1, index = -1;
    if (!page->Parse_GPID(edit->objectName(), group, index)) return;
    bool modified = false;
    edit->setText(QString::fromStdString(page->pDevice->PARA_Get_Val_Text(page->nStation, group, index, modified)));
    // The search covers all descendants of the page, so the mark may sit in any box. A page
    // without such a label just gets the text.
    if (auto* mark = page->findChild<QLabel*>(QString::fromStdString(para_wizard::Modify_Label_Name(group, index))))
        mark->setVisible(modified);
}

// Makes the command buttons in one line and routes their clicks to the page's handlers. `parent`
// only places them; the handlers belong to `page`, which may be another widget.
Buttons Make_Buttons(TPara_Wizard_Base_F* page, QWidget* parent, int x, int y)
{
    Buttons b;
    b.btnWriteSelectedItem =
        Tagged(new QPushButton("Write Selected Item", parent), "TButton", "btnWriteSelectedItem", {x, y, 150, 25});
    b.btnWriteAllItem =
        Tagged(new QPushButton("Write all item in this page", parent), "TButton", "btnWriteAllItem", {x + 160, y, 180, 25});
    b.btnReadAll = Tagged(new QPushButton("Read Parameter", parent), "TButton", "btnReadAll", {x + 350, y, 130, 25});
    b.bbHelp = Tagged(new QPushButton("Help", parent), "TBitBtn", "bbHelp", {x + 490, y, 75, 25});
    // Help stays hidden until the page shows it; its click is connected all the same.
    b.bbHelp->hide();
    // Passing `page` as the context object ends the connection when the page is destroyed, so the
    // lambda cannot run with a dead pointer.
    QObject::connect(b.btnWriteSelectedItem, &QPushButton::clicked, page, [page] { page->btnWriteSelectedItemClick(); });
    QObject::connect(b.btnWriteAllItem, &QPushButton::clicked, page, [page] { page->btnWriteAllItemClick(); });
    QObject::connect(b.btnReadAll, &QPushButton::clicked, page, [page] { page->btnReadAllClick(); });
    QObject::connect(b.bbHelp, &QPushButton::clicked, page, [page] { page->bbHelpClick(); });
    return b;
}

// ---------------- the pages' common messages ----------------
std::string Offline_Text() { return IniCfg::Get_SysMsg("Global value", 50, "It's offline!"); }

std::string Select_Item_Text() { return IniCfg::Get_SysMsg("Global value", 207, "Please select the item to operate!"); }

std::string Restart_Text()
{
    return IniCfg::Get_Msg("ParaList_F", 115, "Please to restart the Servo to enable new setting! ");
}

// ---------------- plain controls ----------------
QLabel* Make_Label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h)
{
    return Tagged(new QLabel(text, parent), "TLabel", name, {x, y, w, h});
}

QPushButton* Make_Button(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h)
{
    return Tagged(new QPushButton(text, parent), "TButton", name, {x, y, w, h});
}

QComboBox* Make_List(QWidget* parent, const QString& name, const QStringList& items, int x, int y, int w)
{
    auto* c = Tagged(new QComboBox(parent), "TComboBox", name, {x, y, w, 22});
    // Qt makes the first item current when an empty list is filled. This happens before the caller
    // can connect a signal, so no handler hears of it.
    c->addItems(items);
    return c;
}

QLineEdit* Make_Edit(QWidget* parent, const QString& name, const QString& text, int x, int y, int w)
{
    return Tagged(new QLineEdit(text, parent), "TEdit", name, {x, y, w, 21});
}

QRadioButton* Make_Radio(QWidget* parent, const QString& name, const QString& text, int x, int y, int w)
{
    return Tagged(new QRadioButton(text, parent), "TRadioButton", name, {x, y, w, 20});
}

// ---------------- controls bound to the page ----------------

QGroupBox* Group_Box(TPara_Wizard_Base_F* page, QWidget* parent, const QString& name, const QString& caption,
                     const QRect& r, bool with_shape)
{
    auto* box = new QGroupBox(caption, parent);
    vcl::tag(box, "TGroupBox", name);
    box->setGeometry(r);
    // Hands the box to the page, which keeps the link between box and selection; a box made
    // without this call has to be bound by its page.
    page->Bind_GroupBox(box);
    // The shape's name is the box's with another prefix: "gbxP1_009" gets "shpP1_009". A box whose
    // name starts otherwise gets no shape, even with with_shape set.
    if (with_shape && name.startsWith("gbx")) {
        auto* shape = new Highlight_Shape(parent, "shp" + name.mid(3));
        shape->setGeometry(r.adjusted(-3, -3, 3, 3));
    }
    return box;
}

QLabel* Label(TPara_Wizard_Base_F* page, QWidget* parent, const QString& name, const QString& caption,
              const QRect& r, bool selects)
{
    auto* l = new QLabel(caption, parent);
    vcl::tag(l, "TLabel", name);
    l->setGeometry(r);
    if (selects) page->Bind_GroupBox_Label(l);
    return l;
}

// Makes the edit and, to its right, the hidden mark that tells of a modified value. The mark's
// name is derived from the edit's, so `name` must be two letters, "P", the group, "_" and the
// index. Only the edit is returned; the mark is found later by its name.
QLineEdit* Para_Edit(QWidget* parent, const QString& name, const QRect& r, int max_length)
{
    auto* e = new QLineEdit(parent);
    vcl::tag(e, "TEdit", name);
    e->setGeometry(r);
    e->setMaxLength(max_length);
    int32_t group = 0, index = 0;
    // "edP1_009" has the mark "lbP1_009_modify".
    const QString rest = name.mid(3);
    // For "edP1_009" the rest is "1_009" and u is 1, so group becomes 1 and index 9. A part that
    // is no number becomes 0.
    const int u = rest.indexOf('_');
    group = rest.left(u).toInt();
    index = rest.mid(u + 1).toInt();
    auto* mark = new QLabel("*", parent);
    // The index is padded again to three digits, so an edit named "edP1_9" also gets
    // "lbP1_009_modify".
    vcl::tag(mark, "TLabel", QString("lbP%1_%2_modify").arg(group).arg(index, 3, 10, QChar('0')));
    // QRect::right() is the last column inside the rectangle: an edit at x 100 with width 80 ends
    // at 179, so the mark starts at 183 with 3 pixels between them.
    mark->setGeometry(r.right() + 4, r.top(), 10, r.height());
    mark->hide();
    return e;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, const QRect& r)
{
    auto* b = new QPushButton(caption, parent);
    vcl::tag(b, "TButton", name);
    b->setGeometry(r);
    return b;
}

// Builds the strip with title and command buttons as a child of the page. Unlike Make_Buttons it
// connects no clicks and returns just the panel, so the buttons are reached by their object names.
QWidget* Head_Panel(TPara_Wizard_Base_F* page, const QString& title, int top)
{
    auto* panel = new QWidget(page);
    vcl::tag(panel, "TPanel", "Panel1");
    panel->setGeometry(0, top, 742, 40);
    auto* t = new QLabel(title, panel);
    vcl::tag(t, "TLabel", "lbTitle");
    t->setGeometry(10, 10, 180, 20);
    // font() returns a copy, so the bold font has to be set back on the label.
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    Button(panel, "btnWriteSelectedItem", "Write Selected Item", {200, 7, 150, 26});
    Button(panel, "btnWriteAllItem", "Write all item in this page", {355, 7, 180, 26});
    Button(panel, "btnReadAll", "Read Parameter", {540, 7, 120, 26});
    Button(panel, "bbHelp", "Help", {665, 7, 70, 26})->hide();
    return panel;
}

// ---------------- before a command writes ----------------
QList<QLineEdit*> Box_Edits(const QList<QWidget*>& boxes)
{
    QList<QLineEdit*> edits;
    for (QWidget* box : boxes) {
        // isHidden() tells whether the box itself was hidden, not whether it is on the screen now,
        // so boxes of a page that is not in front are still collected.
        if (!box || box->isHidden()) continue;
        // children() gives direct children only. Edits in a nested group box are found only when
        // that inner box is in the list too.
        for (QObject* child : box->children()) {
            auto* edit = qobject_cast<QLineEdit*>(child);
            // Both tests stop at the box: an edit that is itself disabled or hidden is left out,
            // but a disabled box does not exempt the edits in it.
            if (edit && edit->isEnabledTo(box) && edit->isVisibleTo(box)) edits << edit;
        }
    }
    return edits;
}

bool Check_Edits(const TPara_Wizard_Base_F& page, const QList<QLineEdit*>& edits, std::string& error)
{
    DEVICE_APP* dev = page.pDevice;
    if (!dev) return true;
    for (QLineEdit* edit : edits) {
        int32_t group = -1, index = -1;
        // This try covers the name alone: a name without a parameter address means the edit is
        // skipped, not that the check fails.
        try {
            para_wizard::Parse_GPID(edit->objectName().toStdString(), group, index);
        } catch (const std::exception&) {
            continue;   // no parameter edit
        }
        std::string reason;
        // An exception from the conversion or the range check becomes the reason for this edit, so
        // the user sees it with the parameter's name.
        try {
            if (page.nStation == -1) throw platform::app_error("Getting device station failed!");
            int64_t value = 0;
            // The range check needs the converted value, so it runs only after the conversion
            // succeeded.
            if (!dev->PARA_FMT_CVT_Text_To_Value(page.nStation, group, index, value, edit->text().toStdString()))
                reason = dev->Get_Last_Error();
            else if (!dev->PARA_Check_Value_In_Range_Sync_DS(page.nStation, group, index, value))
                reason = "Out of range!";
        } catch (const std::exception& e) {
            reason = e.what();
        }
        if (reason.empty()) continue;
        error = dev->Get_Para_Name_Text(group, index) + " : " + reason;
        return false;
    }
    return true;
}

namespace {

void Tell_Write_Failure(const std::string& error)
{
    Dlg_Msg_Detail_Info(IniCfg::Get_Msg("ParaList_F", 207, "Failed to write!"), error);
}

CParaM_Worker* Set_Of(TPara_Wizard_Base_F* page) { return page->pDevice ? page->pDevice->Get_ParaM_Worker() : nullptr; }

} // namespace

// For a caller that already holds the data set. On false the guard has been released, because no
// box may open while it is held; the caller must then leave without writing, as it no longer holds
// the set.
bool Precheck_Edits(const TPara_Wizard_Base_F& page, const QList<QWidget*>& boxes, CParaM_DS_Guard& guard)
{
    std::string error;
    if (Check_Edits(page, Box_Edits(boxes), error)) return true;
    guard.Release();
    Tell_Write_Failure(error);
    return false;
}

bool Precheck_Edits(TPara_Wizard_Base_F* page, const QList<QWidget*>& boxes)
{
    return Precheck_Edit_List(page, Box_Edits(boxes));
}

// For a caller that does not hold the data set: takes a guard for the check alone and gives it up
// on return, so the write that follows needs its own guard. A busy set counts as failure and is
// told to the user, but only a failed check is stored in strLast_Error.
bool Precheck_Edit_List(TPara_Wizard_Base_F* page, const QList<QLineEdit*>& edits)
{
    CParaM_DS_Guard guard(Set_Of(page));
    if (!guard) {
        MyShowMessage(CParaM_DS_Guard::Busy_Text, "");
        return false;
    }
    std::string error;
    if (Check_Edits(*page, edits, error)) return true;
    page->strLast_Error = error;
    // Let go before the box opens; otherwise the set would stay taken for as long as the user
    // leaves the box open.
    guard.Release();
    Tell_Write_Failure(error);
    return false;
}

// Opens a box when the page is offline, so call it before taking the data-set guard.
bool Check_On_Line(TPara_Wizard_Base_F* page)
{
    if (page->Is_On_Line()) return true;
    MyShowMessage(Offline_Text(), "");
    return false;
}

} // namespace page_build

// ---------------- captions that fit ----------------
namespace {

// The room a label may take without covering a sibling: the other visible widgets of
// its parent that the rectangle would meet (the highlight shapes are outlines around
// boxes and let clicks through, so they do not count).
bool Room_Is_Free(const QLabel* l, const QRect& r)
{
    const QWidget* parent = l->parentWidget();
    // `r` is in the parent's coordinates, like the siblings' geometry, and must lie wholly inside
    // the parent.
    if (!parent || !parent->contentsRect().contains(r)) return false;
    for (const QObject* o : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        // Hidden siblings take no room, so a hidden "*" mark does not block a caption. Windows are
        // skipped because their geometry is not in the parent's coordinates.
        if (!w || w == l || w->isHidden() || w->isWindow() || qobject_cast<const Highlight_Shape*>(w)) continue;
        // Rectangles that merely touch do not intersect, so a label may reach right up to its
        // neighbour.
        if (w->geometry().intersects(r)) return false;
    }
    return true;
}

// A wrapping label is judged by the height its text needs at the present width, a single line by
// its text width alone. The answer depends on the label's current wrap flag, size and font, so
// these must be set before asking.
bool Caption_Fits(const QLabel* l)
{
    const QRect c = l->contentsRect();
    if (l->wordWrap()) return l->heightForWidth(l->width()) <= l->height();
    return l->fontMetrics().horizontalAdvance(l->text()) <= c.width();
}

} // namespace

// Makes cut captions readable by trying, in order, a wider label, two lines and a smaller font.
// Call it once texts, fonts and positions are final: each label is measured against its siblings
// as they stand, including those already moved by this loop. A font made smaller is not enlarged
// again by a later call.
void TPara_Wizard_Base_F::Fit_Captions()
{
    for (QLabel* l : findChildren<QLabel*>()) {
        // Left out are labels whose plain text width says nothing about the fit (pictures, rich
        // text, several lines) and labels in a layout, which would set its own geometry over the
        // one chosen here.
        if (l->isHidden() || l->text().isEmpty() || !l->pixmap().isNull() || Qt::mightBeRichText(l->text()) ||
            l->text().contains('\n') || !l->parentWidget() || l->parentWidget()->layout())
            continue;
        if (Caption_Fits(l)) continue;
        const QRect was = l->geometry();
        const int margins = l->width() - l->contentsRect().width();
        // Wider, into free room to the right.
        const QRect wider(was.topLeft(), QSize(l->fontMetrics().horizontalAdvance(l->text()) + margins + 2, was.height()));
        if (Room_Is_Free(l, wider)) {
            l->setGeometry(wider);
            continue;
        }
        // Two lines, centred on the one it had.
        const int two = 2 * l->fontMetrics().lineSpacing() + margins;
        // With a line spacing of 16 and no margins, `two` is 32; a label at y 50 with height 18
        // has its centre at 58, so the new one starts at 42.
        const QRect taller(was.left(), was.center().y() - two / 2, was.width(), two);
        // Set before the test below, since Caption_Fits measures wrapped height only with this
        // flag on.
        l->setWordWrap(true);
        if (Room_Is_Free(l, taller)) {
            l->setGeometry(taller);
            if (Caption_Fits(l)) continue;
            l->setGeometry(was);
        }
        // Reached when there was no room or two lines were still too small; the label is back at
        // its old geometry and must be one line again before the font is measured.
        l->setWordWrap(false);
        // A smaller font, down to 6 points.
        QFont f = l->font();
        // Goes down in half points, so 9 points takes at most six steps. The font is set in each
        // pass because Caption_Fits measures the label's own font. A font sized in pixels reports
        // -1 points and stays unchanged; a text too long even at the limit stays cut.
        while (f.pointSizeF() > 6 && !Caption_Fits(l)) {
            f.setPointSizeF(f.pointSizeF() - 0.5);
            l->setFont(f);
        }
    }
}
