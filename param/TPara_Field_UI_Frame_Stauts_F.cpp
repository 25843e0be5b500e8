// The status frame: a three-column grid (lamp, bit state, text) whose first column a
// delegate draws with the shared on and off pictures after the grid's own drawing.
#include "param/TPara_Field_UI_Frame_Stauts_F.h"

#include "app/IniCfg_Caption.h"
#include "app/Image_Lists.h"

#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <memory>

namespace {

QString q(const std::string& t) { return QString::fromStdString(t); }

// Shared by every status frame, made by the first show and freed by any frame's release.
std::unique_ptr<QPixmap> g_on;
std::unique_ptr<QPixmap> g_off;

// Takes the icon at the first size it reports, so the picture is not scaled; an icon that reports
// no size is asked for 16 by 16 instead.
std::unique_ptr<QPixmap> picture(int index)
{
    const QIcon icon = Image_Lists::Picture(Image_Lists::Menu, index);
    const QList<QSize> sizes = icon.availableSizes();
    return std::make_unique<QPixmap>(icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first()));
}

// Reuses the cell's item where there is one and makes it otherwise, as after clearContents; the
// grid then owns the item.
void set_cell(QTableWidget* g, int col, int row, const QString& text)
{
    auto* it = g->item(row, col);
    if (!it) g->setItem(row, col, it = new QTableWidgetItem);
    it->setText(text);
}

class Lamp_Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        // Row 0 holds the caption and gets no lamp. The state is read from column 1 of the same
        // row, where Show_Field_Value leaves it; the empty text of a fresh set-up matches neither
        // digit, so nothing is drawn.
        if (index.row() < 1 || index.column() != 0) return;
        const QString state = index.sibling(index.row(), 1).data().toString();
        const QPixmap* pic = state == QStringLiteral("1") ? g_on.get() : state == QStringLiteral("0") ? g_off.get() : nullptr;
        // A frame released meanwhile leaves no picture until the next show makes them.
        if (pic) p->drawPixmap(option.rect.topLeft(), *pic);
    }
};

} // namespace

TPara_Field_UI_Frame_Stauts_F::TPara_Field_UI_Frame_Stauts_F(QWidget* owner) : TPara_Field_Frame_Base_F(owner)
{
    vcl::tag_frame(this, "TPara_Field_UI_Frame_Stauts_F", "Para_Field_UI_Frame_Stauts_F");
    strgItem = new QTableWidget(this);
    vcl::tag(strgItem, "TStringGrid", "strgItem");
    strgItem->setColumnCount(3);
    strgItem->horizontalHeader()->hide();
    strgItem->verticalHeader()->hide();
    strgItem->verticalHeader()->setDefaultSectionSize(20);
    strgItem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strgItem->setSelectionMode(QAbstractItemView::NoSelection);
    strgItem->setFocusPolicy(Qt::NoFocus);
    // setItemDelegate does not take ownership, so the grid is made the delegate's parent and frees
    // it.
    strgItem->setItemDelegate(new Lamp_Delegate(strgItem));
    strgItem->setGeometry(rect());
}

void TPara_Field_UI_Frame_Stauts_F::resizeEvent(QResizeEvent* e)
{
    TPara_Field_Frame_Base_F::resizeEvent(e);
    strgItem->setGeometry(rect());
}

bool TPara_Field_UI_Frame_Stauts_F::Pictures_Made() { return g_on && g_off; }

void TPara_Field_UI_Frame_Stauts_F::Release_UI()
{
    g_on.reset();
    g_off.reset();
}

bool TPara_Field_UI_Frame_Stauts_F::Setup_Field(const PARA_FIELD_OBJ& obj)
{
    Take_Record(obj);
    const size_t n = Item().Item_List.size();
    strgItem->clearContents();
    // One row more than the list: the caption takes row 0 and list entry i goes to row i + 1, a
    // mapping that Show_Field_Value relies on.
    strgItem->setRowCount(int(n) + 1);
    strgItem->setColumnWidth(0, 20);
    strgItem->setColumnWidth(1, 20);
    strgItem->setColumnWidth(2, 510);
    set_cell(strgItem, 2, 0, q(Field_Caption()));
    for (size_t i = 0; i < n; ++i) {
        set_cell(strgItem, 1, int(i) + 1, QString());
        set_cell(strgItem, 2, int(i) + 1, q(Item_Text(i)));
    }
    resize(width(), 20 * int(n));
    strgItem->setGeometry(rect());
    Show_Field_Value();
    return true;
}

bool TPara_Field_UI_Frame_Stauts_F::Show_Field_Value()
{
    if (!g_on) g_on = picture(On_Picture);
    if (!g_off) g_off = picture(Off_Picture);
    uint32_t value = 0;
    // True rather than false, because the view's Show_Para_Value takes false as an error and
    // reports it.
    if (!Read_Field(value)) return true;
    const auto& list = Item().Item_List;
    for (size_t i = 0; i < list.size(); ++i) {
        // The mask keeps the shift within 0 to 31, since a shift by 32 or more is undefined for
        // this type. With the value 0x0A, an entry of 3 gives "1" and an entry of 2 gives "0".
        const bool on = ((value >> (uint32_t(list[i]) & 31u)) & 1u) != 0;
        set_cell(strgItem, 1, int(i) + 1, on ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // The lamps stand in column 0, whose cells did not change, so the grid has to be told to
    // repaint.
    strgItem->viewport()->update();
    return true;
}

bool TPara_Field_UI_Frame_Stauts_F::Get_Field_Value(int32_t& value)
{
    strInput_Error.clear();
    value = 0;
    return true;
}
