// The parameter boxes and buttons the loop, filter and notch pages are laid out from.
#include "app/IniCfg_Caption.h"
#include "param/Setting_Page_Box.h"
#include "param/TPara_Wizard_Base_F.h"
#include "device/DEVICE_APP.h"
#include "param/Para_Wizard_Rules.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace setting_box {

namespace {

// Builds the names by which widgets are found again: ("ed", 2, 25, 3) gives "edP2_025". The index
// is padded with zeros but not cut, so 5 with two digits gives "05" and 125 stays "125".
QString Name(const char* prefix, int group, int index, int digits)
{
    return QString("%1P%2_%3").arg(prefix).arg(group).arg(index, digits, 10, QChar('0'));
}

template <class W> W* tagged(W* w, const char* cls, const QString& name, QRect r)
{
    vcl::tag(w, cls, name);
    w->setGeometry(r);
    return w;
}

QLineEdit* Make_Edit(QWidget* parent, int group, int index, int digits, QRect r, bool digits_only)
{
    auto* e = tagged(new QLineEdit(parent), "TEdit", Name("ed", group, index, digits), r);
    e->setMaxLength(9);
    // The pattern also accepts an empty text, but neither a sign nor a decimal point. The edit is
    // the validator's parent and deletes it.
    if (digits_only) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    return e;
}

} // namespace


Para_Box Make_Para_Box(QWidget* parent, int group, int index, const QString& caption, const QString& unit, QRect r,
                       bool digits_only, int edit_index_digits)
{
    Para_Box b;
    b.box = tagged(new QGroupBox(parent), "TGroupBox", Name("gbx", group, index, 3), r);
    b.shape = new Highlight_Shape(parent, Name("shp", group, index, 3));
    // The shape is a sibling of the box, not its child, and stands out 3 pixels on each side: a
    // box at {20, 195, 330, 70} gets a shape at {17, 192, 336, 76}.
    b.shape->setGeometry(r.adjusted(-3, -3, 3, 3));
    const int w = r.width();
    b.caption = tagged(new QLabel(caption, b.box), "TLabel", Name("lb", group, index, 3), {8, 14, w - 16, 18});
    // Named with three digits even where the edit uses fewer, unlike the edit's name, which
    // follows edit_index_digits.
    b.mark = tagged(new QLabel("*", b.box), "TLabel", Name("lb", group, index, 3) + "_modify", {8, 36, 10, 21});
    b.mark->hide();
    b.edit = Make_Edit(b.box, group, index, edit_index_digits, {20, 36, 90, 21}, digits_only);
    if (!unit.isEmpty())
        b.unit = tagged(new QLabel(unit, b.box), "TLabel", Name("lb", group, index, 3) + "_unit", {115, 36, 50, 21});
    return b;
}

// Adds a row to an existing box, so several parameters can share one; no highlight shape is made.
// The columns follow caption_width: with 200, the caption spans 8 to 208, the edit 212 to 292, the
// mark starts at 295 and the unit at 308.
Para_Box Make_Para_Row(QGroupBox* box, int group, int index, const QString& caption, const QString& unit, int y,
                       bool digits_only, int edit_index_digits, int caption_width)
{
    Para_Box b;
    b.box = box;
    b.caption = tagged(new QLabel(caption, box), "TLabel", Name("lb", group, index, edit_index_digits),
                       {8, y, caption_width, 21});
    b.edit = Make_Edit(box, group, index, edit_index_digits, {caption_width + 12, y, 80, 21}, digits_only);
    b.mark = tagged(new QLabel("*", box), "TLabel", Name("lb", group, index, 3) + "_modify",
                    {caption_width + 95, y, 10, 21});
    b.mark->hide();
    if (!unit.isEmpty())
        b.unit = tagged(new QLabel(unit, box), "TLabel", Name("lb", group, index, 3) + "_unit",
                        {caption_width + 108, y, 50, 21});
    return b;
}

void Show_Para_Edit(TPara_Wizard_Base_F* page, QLineEdit* edit)
{
    if (!page->pDevice || !edit) return;
    int32_t group = -1, index = -1;
    // The object name is the key to the parameter, so an edit whose name does not parse is left as
    // it is.
    if (!page->Parse_GPID(edit->objectName(), group, index)) return;
    bool modified = false;
    edit->setText(QString::fromStdString(page->pDevice->PARA_Get_Val_Text(page->nStation, group, index, modified)));
    // Searched through the whole page by name, so it works for boxes and rows alike, and a missing
    // mark is skipped. The flag is filled by the text query above, which therefore comes first.
    if (auto* mark = page->findChild<QLabel*>(QString::fromStdString(para_wizard::Modify_Label_Name(group, index))))
        mark->setVisible(modified);
}

// The parent holds the buttons while the page handles the clicks. The row is 565 pixels wide, from
// x to the end of Help at x + 490 + 75.
Buttons Make_Buttons(TPara_Wizard_Base_F* page, QWidget* parent, int x, int y)
{
    Buttons b;
    b.btnWriteSelectedItem =
        tagged(new QPushButton("Write Selected Item", parent), "TButton", "btnWriteSelectedItem", {x, y, 150, 25});
    b.btnWriteAllItem =
        tagged(new QPushButton("Write all item in this page", parent), "TButton", "btnWriteAllItem", {x + 160, y, 180, 25});
    b.btnReadAll = tagged(new QPushButton("Read Parameter", parent), "TButton", "btnReadAll", {x + 350, y, 130, 25});
    b.bbHelp = tagged(new QPushButton("Help", parent), "TBitBtn", "bbHelp", {x + 490, y, 75, 25});
    b.bbHelp->hide();
    // The page is also the connection's context object, so Qt drops the connection when the page
    // is destroyed and the captured pointer is not used afterwards.
    QObject::connect(b.btnWriteSelectedItem, &QPushButton::clicked, page, [page] { page->btnWriteSelectedItemClick(); });
    QObject::connect(b.btnWriteAllItem, &QPushButton::clicked, page, [page] { page->btnWriteAllItemClick(); });
    QObject::connect(b.btnReadAll, &QPushButton::clicked, page, [page] { page->btnReadAllClick(); });
    QObject::connect(b.bbHelp, &QPushButton::clicked, page, [page] { page->bbHelpClick(); });
    return b;
}

} // namespace setting_box
