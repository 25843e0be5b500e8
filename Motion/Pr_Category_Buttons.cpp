/*
 * Keeps a vertical list of collapsible categories whose rows are no widgets, just arithmetic:
 * headers and buttons are stacked from y = 0 in the order of cats_. Painting, Hit, Button_Rect and
 * Content_Height each walk that stack with the same two row heights, so a change to the stacking
 * has to reach all four. A change of height goes through Relayout, a change of caption or
 * selection just repaints. Clicks and arrow keys both end in Select, which tells the owner through
 * a callback. The panel class at the end collapses by resizing itself to its caption line.
 */
#include "Motion/Pr_Category_Buttons.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

Pr_Category_Buttons::Pr_Category_Buttons(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The menu starts empty, and contextMenuEvent shows nothing until actions have been added to
    // it.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
}

int Pr_Category_Buttons::Add_Category(const QString& caption, const QStringList& buttons)
{
    Category c;
    c.caption = caption;
    for (const QString& b : buttons) c.buttons.push_back({b, {}});
    cats_.push_back(std::move(c));
    Relayout();
    return int(cats_.size()) - 1;
}

int Pr_Category_Buttons::Button_Count(int category) const
{
    // An unknown category counts as having 0 buttons. The item checks in the other methods lean on
    // this: for category -1, item 0 already fails 0 >= 0, so they return before cats_ is indexed.
    if (category < 0 || category >= int(cats_.size())) return 0;
    return int(cats_[size_t(category)].buttons.size());
}

// The category only grows: with 3 buttons, a count of 5 appends two blank ones and a count of 2
// changes nothing.
void Pr_Category_Buttons::Ensure_Buttons(int category, int count)
{
    if (category < 0 || category >= int(cats_.size())) return;
    auto& b = cats_[size_t(category)].buttons;
    while (int(b.size()) < count) b.push_back({});
    Relayout();
}

QString Pr_Category_Buttons::Button_Caption(int category, int item) const
{
    if (item < 0 || item >= Button_Count(category)) return {};
    return cats_[size_t(category)].buttons[size_t(item)].caption;
}

void Pr_Category_Buttons::Set_Button_Caption(int category, int item, const QString& caption)
{
    if (item < 0 || item >= Button_Count(category)) return;
    cats_[size_t(category)].buttons[size_t(item)].caption = caption;
    update();
}

void Pr_Category_Buttons::Set_Button_Hint(int category, int item, const QString& hint)
{
    if (item < 0 || item >= Button_Count(category)) return;
    // No repaint is needed, since a hint is read at the moment its tooltip is requested.
    cats_[size_t(category)].buttons[size_t(item)].hint = hint;
}

QString Pr_Category_Buttons::Button_Hint(int category, int item) const
{
    if (item < 0 || item >= Button_Count(category)) return {};
    return cats_[size_t(category)].buttons[size_t(item)].hint;
}

bool Pr_Category_Buttons::Collapsed(int category) const
{
    return category >= 0 && category < int(cats_.size()) && cats_[size_t(category)].collapsed;
}

// Neither this nor Collapse_All calls OnCategoryCollapase; that callback reports header clicks.
void Pr_Category_Buttons::Set_Collapsed(int category, bool collapsed)
{
    if (category < 0 || category >= int(cats_.size())) return;
    cats_[size_t(category)].collapsed = collapsed;
    Relayout();
}

void Pr_Category_Buttons::Collapse_All(bool collapsed)
{
    for (auto& c : cats_) c.collapsed = collapsed;
    Relayout();
}

void Pr_Category_Buttons::Select(int category, int item)
{
    if (item < 0 || item >= Button_Count(category)) return;
    // Both indexes are stored before the callback runs, so a handler that asks for the selection
    // gets the new one. Selecting the button already selected reports it again.
    selCat_ = category;
    selItem_ = item;
    update();
    if (OnSelectedItemChange) OnSelectedItemChange(category, item);
}

// With two open categories of 2 and 3 buttons, item 1 of category 1 starts at 22 + 48 + 22 + 24 =
// 116. A collapsed category is skipped before the match is tested, so its buttons end at the empty
// rectangle.
QRect Pr_Category_Buttons::Button_Rect(int category, int item) const
{
    int y = 0;
    for (int c = 0; c < int(cats_.size()); ++c) {
        y += HEADER_HEIGHT;
        const auto& cat = cats_[size_t(c)];
        if (cat.collapsed) continue;
        if (c == category) {
            if (item < 0 || item >= int(cat.buttons.size())) return {};
            return QRect(0, y + item * BUTTON_HEIGHT, width(), BUTTON_HEIGHT);
        }
        y += int(cat.buttons.size()) * BUTTON_HEIGHT;
    }
    return {};
}

// Rows are half-open ranges, so neighbours do not overlap, and x is not tested. For a first
// category with 2 open buttons the header covers y 0 to 21 and the buttons 22 to 69: y = 50 gives
// (50 - 22) / 24 = item 1, and y = 70 is the next header.
void Pr_Category_Buttons::Hit(const QPoint& p, int& category, int& item) const
{
    category = -1;
    item = -1;
    int y = 0;
    for (int c = 0; c < int(cats_.size()); ++c) {
        if (p.y() >= y && p.y() < y + HEADER_HEIGHT) {
            category = c;
            return;
        }
        y += HEADER_HEIGHT;
        const auto& cat = cats_[size_t(c)];
        if (cat.collapsed) continue;
        const int h = int(cat.buttons.size()) * BUTTON_HEIGHT;
        if (p.y() >= y && p.y() < y + h) {
            category = c;
            item = (p.y() - y) / BUTTON_HEIGHT;
            return;
        }
        y += h;
    }
}

int Pr_Category_Buttons::Content_Height() const
{
    int h = 0;
    for (const auto& c : cats_) h += HEADER_HEIGHT + (c.collapsed ? 0 : int(c.buttons.size()) * BUTTON_HEIGHT);
    return h;
}

void Pr_Category_Buttons::Relayout()
{
    setMinimumHeight(Content_Height());
    updateGeometry();
    update();
}

QSize Pr_Category_Buttons::sizeHint() const { return {150, Content_Height()}; }

void Pr_Category_Buttons::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QRect visible = e->rect();
    p.fillRect(visible, palette().window());
    int y = 0;
    bool told = false;
    for (int c = 0; c < int(cats_.size()); ++c) {
        const auto& cat = cats_[size_t(c)];
        const QRect head(0, y, width(), HEADER_HEIGHT);
        p.fillRect(head, palette().mid());
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(head.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   (cat.collapsed ? QStringLiteral("+ ") : QStringLiteral("- ")) + cat.caption);
        y += HEADER_HEIGHT;
        if (cat.collapsed) continue;
        for (int i = 0; i < int(cat.buttons.size()); ++i, y += BUTTON_HEIGHT) {
            const QRect r(0, y, width(), BUTTON_HEIGHT);
            // QRect::bottom() is the last row of pixels inside the rectangle, so a button at top
            // 22 ends at 45 and still counts when the visible part starts at 45.
            if (!told && c == Watched_Category && r.bottom() >= visible.top()) {
                told = true;
                if (First_Visible_Told) First_Visible_Told(r.top(), i);
            }
            if (!r.intersects(visible)) continue;
            const bool sel = c == selCat_ && i == selItem_;
            p.fillRect(r.adjusted(2, 1, -2, -1), sel ? palette().highlight() : palette().button());
            // The pen is set anew for each button, because the Paint_Button hook shares this
            // painter and may leave another pen behind.
            p.setPen(sel ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::ButtonText));
            p.drawText(r.adjusted(12, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, cat.buttons[size_t(i)].caption);
            if (Paint_Button) Paint_Button(p, r, c, i);
        }
    }
}

void Pr_Category_Buttons::mousePressEvent(QMouseEvent* e)
{
    int c = -1, i = -1;
    Hit(e->position().toPoint(), c, i);
    if (c < 0) return;
    if (i < 0) {
        if (e->button() != Qt::LeftButton) return;
        cats_[size_t(c)].collapsed = !cats_[size_t(c)].collapsed;
        Relayout();
        // Called after Relayout, so a handler that measures rows sees the new arrangement.
        if (OnCategoryCollapase) OnCategoryCollapase(c);
        return;
    }
    Select(c, i);
}

void Pr_Category_Buttons::keyPressEvent(QKeyEvent* e)
{
    // Ctrl with an arrow belongs to the list edits; the selection stays.
    if (e->modifiers() & Qt::ControlModifier) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (selCat_ < 0) return QWidget::keyPressEvent(e);
    // The arrows stay inside the selected category: on the last of 3 buttons 2 + 1 < 3 fails, and
    // the key goes on to the base class.
    if (e->key() == Qt::Key_Down && selItem_ + 1 < Button_Count(selCat_)) return Select(selCat_, selItem_ + 1);
    if (e->key() == Qt::Key_Up && selItem_ > 0) return Select(selCat_, selItem_ - 1);
    QWidget::keyPressEvent(e);
}

void Pr_Category_Buttons::keyReleaseEvent(QKeyEvent* e)
{
    if (OnKeyUp && !e->isAutoRepeat()) OnKeyUp(e->key(), e->modifiers());
    QWidget::keyReleaseEvent(e);
}

void Pr_Category_Buttons::contextMenuEvent(QContextMenuEvent* e)
{
    if (PopupMenu1 && !PopupMenu1->isEmpty()) PopupMenu1->popup(e->globalPos());
}

bool Pr_Category_Buttons::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        int c = -1, i = -1;
        Hit(h->pos(), c, i);
        // Over a header or empty space Hit leaves the item at -1, for which Button_Hint returns an
        // empty text, so the tooltip is hidden without a separate check.
        const QString hint = Button_Hint(c, i);
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(h->globalPos(), hint, this);
        return true;
    }
    return QWidget::event(e);
}

// ---------------- the category panel ----------------

Pr_Category_Panel::Pr_Category_Panel(QWidget* parent, const char* name, const QString& caption) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    caption_ = new QLabel(caption, this);
    caption_->setObjectName(QString(name) + "_Caption");
    caption_->setStyleSheet("font-weight: bold;");
    caption_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Pr_Category_Panel::Collapse()
{
    // A second call must stop here, or the collapsed height would replace the saved one and Expand
    // could not restore the panel.
    if (collapsed_) return;
    collapsed_ = true;
    expandedHeight_ = height();
    // bottom() is top + height - 1, hence the + 1: a caption at top 1 with height 20 and a frame
    // of 1 gives 20 + 1 + 1 = 22. The controls below are cut off by the new height, not hidden.
    resize(width(), caption_->geometry().bottom() + 1 + frameWidth());
    if (OnCollapse) OnCollapse();
}

void Pr_Category_Panel::Expand()
{
    if (!collapsed_) return;
    collapsed_ = false;
    resize(width(), expandedHeight_);
    if (OnExpand) OnExpand();
}

void Pr_Category_Panel::mousePressEvent(QMouseEvent* e)
{
    // The caption takes no clicks itself, so they arrive here.
    if (e->button() == Qt::LeftButton && caption_->geometry().contains(e->position().toPoint())) {
        if (collapsed_) Expand();
        else Collapse();
        e->accept();
        return;
    }
    QFrame::mousePressEvent(e);
}
