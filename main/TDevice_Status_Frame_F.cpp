// The device status frame: lays its two grids out for the bound device, fills them from
// the drive on each refresh and draws the cells: the coloured alarm, servo and STO
// cells, the check square and the digital-I/O lamps.
//
// Both grids are QTableWidgets without headers (row 0 of the status grid is its fixed
// row) and without Qt's own grid: every row and column is Grid_Line_Width pixels larger
// than its cell and the delegate draws the line at the cell's right and bottom edge, so
// the cells have exactly the sizes the layout gives them.
#include "main/TDevice_Status_Frame_F.h"

#include <algorithm>

#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "device/Device_Status_Reader.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QWheelEvent>

#include <string>

namespace {

// The drawing counters are shared by every frame of the program.
int status_draw_count = 0;
int dio_draw_count = 0;
int dio_refresh_count = 0;

const QColor clGray(0x80, 0x80, 0x80);
const QColor clGreen(0x00, 0x80, 0x00);
const QColor clRed(0xFF, 0x00, 0x00);
const QColor clWhite(0xFF, 0xFF, 0xFF);
const QColor clSilver(0xC0, 0xC0, 0xC0);
const QColor clBlack(0x00, 0x00, 0x00);
const QColor Fixed_Cell(0xF0, 0xF0, 0xF0);
const QColor Grid_Line(0xA0, 0xA0, 0xA0);

constexpr int Status_Widths[7] = {40, 20, 45, 45, 45, 15, 35};
constexpr int DIO_Col0_Width = 25;
constexpr int DIO_Col_Width = 20;
constexpr int Separator_Height = 3;
constexpr int Caption_Height = 19;
// Where the status grid writes a cell's text from the cell's left edge: the grid's own
// drawing, the alarm cell, and the servo and STO cells; and the room kept right of it.
constexpr int Own_Text_Dx = 2;
constexpr int Alarm_Text_Dx = 5;
constexpr int State_Text_Dx = 10;
constexpr int Text_Right_Margin = 2;

QRect cell_rect(const QRect& section)
{
    const int L = TDevice_Status_Frame_F::Grid_Line_Width;
    return section.adjusted(0, 0, -L, -L);
}

// The grid's own drawing of a cell: its background (fixed cells in the button face), its
// text at (left + 2, top + 2), and the grid line at its right and bottom edge.
void draw_own_cell(QPainter* p, const QRect& section, const QString& text, const QFont& font, bool fixed)
{
    const QRect cell = cell_rect(section);
    p->fillRect(section, Grid_Line);
    p->fillRect(cell, fixed ? Fixed_Cell : clWhite);
    if (!text.isEmpty()) {
        p->setFont(font);
        p->setPen(clBlack);
        p->drawText(QRect(cell.left() + Own_Text_Dx, cell.top() + 2, cell.width(), cell.height()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    }
}

// The STO cell's drawn text for the state in its cell.
QString sto_shown(const QString& text)
{
    const bool known = text == QStringLiteral("0") || text == QStringLiteral("1") || text == QStringLiteral("2");
    return known ? QStringLiteral("STO") : QStringLiteral("---");
}

// The width a status cell's text takes as it is drawn, from the cell's left edge to the
// room kept after it: the heading row and columns 0, 1, 4 and 5 in the grid's font, the
// alarm, servo and STO cells in bold at their own offsets.
int status_text_need(const QFont& font, int col, int row, const QString& text)
{
    if (text.isEmpty()) return 0;
    QFont bold = font;
    bold.setBold(true);
    if (row == 0 || col == 0 || col == 1 || col == 4 || col == 5)
        return Own_Text_Dx + QFontMetrics(font).horizontalAdvance(text) + Text_Right_Margin;
    if (col == 2) return Alarm_Text_Dx + QFontMetrics(bold).horizontalAdvance(text) + Text_Right_Margin;
    const QString shown = col == 6 ? sto_shown(text) : text;
    return State_Text_Dx + QFontMetrics(bold).horizontalAdvance(shown) + Text_Right_Margin;
}

void draw_text_on(QPainter* p, const QRect& cell, const QColor& back, const QColor& fore, const QString& text,
                  const QFont& font, int dx, int dy)
{
    p->fillRect(cell, back);
    QFont bold = font;
    bold.setBold(true);
    p->setFont(bold);
    p->setPen(fore);
    p->drawText(QRect(cell.left() + dx, cell.top() + dy, cell.width(), cell.height()),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

class Status_Delegate : public QStyledItemDelegate {
public:
    explicit Status_Delegate(TDevice_Status_Frame_F* frame) : QStyledItemDelegate(frame), frame_(frame) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row();
        const int col = index.column();
        const QString text = index.data().toString();
        const QFont font = frame_->strgStatus->font();
        p->save();
        p->setClipRect(option.rect);
        draw_own_cell(p, option.rect, text, font, row == 0);
        const QRect cell = cell_rect(option.rect);
        bool drawn = true;
        if (row == 0) {
            drawn = false;
        } else if (col == 1) {
            p->setPen(clGray);
            p->setBrush(Qt::NoBrush);
            const QPoint pts[5] = {{cell.left() + 2, cell.top() + 2},
                                   {cell.right() + 1 - 2, cell.top() + 2},
                                   {cell.right() + 1 - 2, cell.bottom() + 1 - 2},
                                   {cell.left() + 2, cell.bottom() + 1 - 2},
                                   {cell.left() + 2, cell.top() + 2}};
            p->drawPolyline(pts, 5);
        } else if (col == 2) {
            const bool quiet = text.contains(QStringLiteral("000")) || text == QStringLiteral("---");
            draw_text_on(p, cell, quiet ? clWhite : clRed, quiet ? clGray : clWhite, text, font, Alarm_Text_Dx, 2);
        } else if (col == 3) {
            if (text == QStringLiteral("ON"))
                draw_text_on(p, cell, clGreen, clWhite, text, font, State_Text_Dx, 2);
            else if (text == QStringLiteral("---"))
                draw_text_on(p, cell, clWhite, clGray, text, font, State_Text_Dx, 2);
            else
                draw_text_on(p, cell, clRed, clWhite, text, font, State_Text_Dx, 2);
        } else if (col == 6) {
            const QColor back = text == QStringLiteral("1") ? clGreen : text == QStringLiteral("2") ? clRed : clGray;
            draw_text_on(p, cell, back, clWhite, sto_shown(text), font, State_Text_Dx, 2);
        } else {
            drawn = false;
        }
        p->restore();
        if (drawn) frame_->Status_Cell_Drawn();
    }

private:
    TDevice_Status_Frame_F* frame_;
};

class DIO_Delegate : public QStyledItemDelegate {
public:
    explicit DIO_Delegate(TDevice_Status_Frame_F* frame) : QStyledItemDelegate(frame), frame_(frame) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row();
        const int col = index.column();
        const QString text = index.data().toString();
        const QFont font = frame_->strgDIO->font();
        p->save();
        p->setClipRect(option.rect);
        draw_own_cell(p, option.rect, text, font, false);
        const QRect cell = cell_rect(option.rect);
        bool drawn = false;
        if (row == 0 || row == frame_->nDI_Rows + 1) {
            p->fillRect(cell, clGray);
            drawn = true;
        } else if (!text.isEmpty()) {
            drawn = true;
            if (col >= 1 && col <= 7) {
                const int state = frame_->LED_State(row, col);
                const QColor back = state == 1 ? clGreen : state == 0 ? clSilver : clGray;
                const QColor fore = state == 1 ? clWhite : clBlack;
                p->setRenderHint(QPainter::Antialiasing, false);
                p->setPen(Qt::NoPen);
                p->setBrush(back);
                p->drawEllipse(cell);
                p->setFont(font);
                p->setPen(fore);
                p->drawText(QRect(cell.left() + 3, cell.top() + 3, cell.width(), cell.height()),
                            Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
            }
        }
        p->restore();
        if (drawn) frame_->DIO_Cell_Drawn();
    }

private:
    TDevice_Status_Frame_F* frame_;
};

// The status grid has every row in view and never scrolls up or down; a grid wider than
// its panel turns the wheel over it into a sideways scroll, a sideways wheel (a touch pad)
// scrolling as Qt does anyway.
class Sideways_Wheel : public QObject {
public:
    explicit Sideways_Wheel(QTableWidget* grid) : QObject(grid), grid_(grid) {}

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::Wheel) return false;
        const QPoint d = static_cast<QWheelEvent*>(e)->angleDelta();
        QScrollBar* h = grid_->horizontalScrollBar();
        if (d.x() != 0 || d.y() == 0 || h->maximum() <= h->minimum()) return false;
        h->setValue(h->value() - d.y() * Wheel_Step / 120);
        return true;
    }

private:
    static constexpr int Wheel_Step = 30;   // pixels a notch
    QTableWidget* grid_;
};

QTableWidget* make_grid(QWidget* parent, const char* name)
{
    auto* g = new QTableWidget(parent);
    vcl::tag(g, "TStringGrid", QString::fromLatin1(name));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->horizontalHeader()->setMinimumSectionSize(0);
    g->verticalHeader()->setMinimumSectionSize(0);
    g->setShowGrid(false);
    g->setFrameShape(QFrame::NoFrame);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->setFocusPolicy(Qt::NoFocus);
    return g;
}

// A counter that paints its whole area: marked opaque, it gets no background from Qt, and
// its old number would stay under the new one.
class Counter_Label : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter(this).fillRect(rect(), palette().color(backgroundRole()));
        QLabel::paintEvent(e);
    }
};

QLabel* make_counter(QWidget* parent, const char* name)
{
    auto* l = new Counter_Label(parent);
    vcl::tag(l, "TStaticText", QString::fromLatin1(name));
    // Opaque, so that the label's repaint after a cell was drawn does not repaint the
    // grid beneath it (which would count and repaint again).
    l->setAutoFillBackground(true);
    l->setAttribute(Qt::WA_OpaquePaintEvent);
    l->resize(40, 14);
    return l;
}

} // namespace

TDevice_Status_Frame_F::TDevice_Status_Frame_F(QWidget* owner, const QString& name) : QWidget(owner)
{
    vcl::tag_frame(this, "TDevice_Status_Frame_F", name);

    stDevCap = new QLabel(this);
    vcl::tag(stDevCap, "TStaticText", QStringLiteral("stDevCap"));
    stDevCap->setAlignment(Qt::AlignCenter);
    stDevCap->setFrameShape(QFrame::Panel);
    stDevCap->setFrameShadow(QFrame::Sunken);
    QFont capFont(QStringLiteral("Segoe UI"));
    capFont.setPixelSize(12);
    capFont.setBold(true);
    stDevCap->setFont(capFont);
    stDevCap->setAutoFillBackground(true);
    QPalette pal = stDevCap->palette();
    pal.setColor(QPalette::Window, QColor(0xB9, 0xD1, 0xEA));   // gradient active caption
    pal.setColor(QPalette::WindowText, QColor(0x00, 0x66, 0xCC));   // hot light
    stDevCap->setPalette(pal);

    strgStatus = make_grid(this, "strgStatus");
    strgStatus->setColumnCount(7);
    strgStatus->setRowCount(1);
    for (int c = 0; c < 7; ++c) strgStatus->setColumnWidth(c, 50 + Grid_Line_Width);
    strgStatus->setRowHeight(0, Status_Row_Height + Grid_Line_Width);
    strgStatus->setFixedHeight(Status_Row_Height + Grid_Line_Width + 5);
    strgStatus->setItemDelegate(new Status_Delegate(this));
    strgStatus->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    strgStatus->viewport()->installEventFilter(new Sideways_Wheel(strgStatus));

    strgDIO = make_grid(this, "strgDIO");
    QFont dioFont(QStringLiteral("Segoe UI"));
    dioFont.setPixelSize(12);
    dioFont.setBold(true);
    strgDIO->setFont(dioFont);
    strgDIO->setColumnCount(8);
    strgDIO->setRowCount(0);
    strgDIO->setFixedHeight(2 * Grid_Line_Width + 11);
    strgDIO->setItemDelegate(new DIO_Delegate(this));

    Panel1 = new QLabel(QStringLiteral("Panel1"), this);
    vcl::tag(Panel1, "TPanel", QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    StaticText2 = make_counter(this, "StaticText2");
    StaticText3 = make_counter(this, "StaticText3");

    // Cells are selected with the mouse; the grids take no keyboard focus.
    QObject::connect(strgStatus, &QTableWidget::cellPressed, this,
                     [this](int row, int col) { strgStatusSelectCell(col, row); });
    QObject::connect(strgDIO, &QTableWidget::cellPressed, this,
                     [this](int row, int col) { strgDIOSelectCell(col, row); });

    setFixedHeight(Caption_Height + strgStatus->height() + strgDIO->height());
    Place_Controls();
}

TDevice_Status_Frame_F::~TDevice_Status_Frame_F() = default;

void TDevice_Status_Frame_F::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Place_Controls();
}

void TDevice_Status_Frame_F::Place_Controls()
{
    const int w = width();
    stDevCap->setGeometry(0, 0, w, Caption_Height);
    strgStatus->setGeometry(0, Caption_Height, w, strgStatus->height());
    const int dioTop = Caption_Height + strgStatus->height();
    strgDIO->setGeometry(0, dioTop, w, strgDIO->height());
    // The debug line lies below the height the frame gives itself.
    Panel1->setGeometry(0, dioTop + strgDIO->height(), w, 30);
    // The counters sit right of the last column of each grid, at least as far as the
    // default layout puts them; one that the panel has no room for there is not shown
    // (it would lie over the grid's last column), nor either in a frame folded to its
    // caption (they would lie over the device's name) or one that its grid's row has no
    // room for.
    int statusRight = 0;
    for (int c = 0; c < strgStatus->columnCount(); ++c) statusRight += strgStatus->columnWidth(c);
    StaticText2->move(std::max(275, statusRight + 2), Caption_Height + 2);
    StaticText3->move(std::max(0, std::min(190, w - StaticText3->width())), dioTop + 2);
    const int shown = Shown_Height();
    StaticText2->setVisible(StaticText2->y() + StaticText2->height() <= shown &&
                            StaticText2->x() + StaticText2->width() <= w);
    StaticText3->setVisible(StaticText3->y() + StaticText3->height() <= shown);
    StaticText2->raise();
    StaticText3->raise();
    Show_Whole_Rows();
}

std::vector<int> TDevice_Status_Frame_F::Row_Bottoms() const
{
    std::vector<int> out{Caption_Height};
    if (!bGridsShown) return out;
    for (QTableWidget* g : {strgStatus, strgDIO}) {
        int bottom = g->y();
        for (int r = 0; r < g->rowCount(); ++r) out.push_back(bottom += g->rowHeight(r));
    }
    return out;
}

int TDevice_Status_Frame_F::Shown_Height() const
{
    if (nRoom < 0 || height() <= nRoom) return height();
    int shown = 0;
    for (int bottom : Row_Bottoms())
        if (bottom <= nRoom) shown = std::max(shown, bottom);
    return shown;
}

void TDevice_Status_Frame_F::Set_Room(int height)
{
    if (nRoom == height) return;
    nRoom = height;
    Place_Controls();
}

void TDevice_Status_Frame_F::Show_Whole_Rows()
{
    const int shown = Shown_Height();
    if (shown >= height()) {
        if (!mask().isEmpty()) clearMask();
    } else {
        // A region of no pixels would clear the mask: the caption's top line stays at least.
        const QRegion rows(0, 0, width(), std::max(shown, 1));
        if (mask() != rows) setMask(rows);
    }
}

int TDevice_Status_Frame_F::Caption_Only_Height() { return Caption_Height; }

void TDevice_Status_Frame_F::Set_Device(DEVICE_APP* device)
{
    pDevice = device;
    Setup_Frame();
}

void TDevice_Status_Frame_F::Setup_Frame()
{
    if (!pDevice) {
        stDevCap->clear();
        return;
    }
    try {
        stDevCap->setText(QString::fromStdString(pDevice->Get_Dev_Title_Text()));
        std::vector<int32_t> axes;
        // A modular drive without a configuration has no axes to show: stop here.
        if (!pDevice->Get_All_Axis_List(axes)) return;
        AxisList = axes;
        nDI_Count = pDevice->Get_DI_Para_List_Size();
        nDO_Count = pDevice->Get_DO_Para_List_Size();
        nDI_Rows = (nDI_Count + 6) / 7;
        nDO_Rows = (nDO_Count + 6) / 7;
        Setup_Status_Grid();
        Setup_DIO_Grid();
        Show_Grids(bGridsShown);
    } catch (...) {
        // The frame stays as far as it got.
    }
}

void TDevice_Status_Frame_F::Set_Cell(QTableWidget* grid, int col, int row, const QString& text)
{
    if (row < 0 || row >= grid->rowCount() || col < 0 || col >= grid->columnCount()) return;
    if (QTableWidgetItem* it = grid->item(row, col))
        it->setText(text);
    else
        grid->setItem(row, col, new QTableWidgetItem(text));
}

void TDevice_Status_Frame_F::Setup_Status_Grid()
{
    const bool kip = pDevice && pDevice->DevInf.Is_Kip_Family();
    bAxisColumn = kip;

    const int axes = int(AxisList.size());
    strgStatus->clearContents();
    strgStatus->setRowCount(axes + 1);
    for (int r = 0; r <= axes; ++r) strgStatus->setRowHeight(r, Status_Row_Height + Grid_Line_Width);
    strgStatus->setFixedHeight((axes + 1) * (Grid_Line_Width + Status_Row_Height) + 5);

    Set_Cell(strgStatus, 0, 0, QStringLiteral("AXIS"));
    Set_Cell(strgStatus, 2, 0, QStringLiteral("ALARM"));
    Set_Cell(strgStatus, 3, 0, QStringLiteral("SERVO"));
    Set_Cell(strgStatus, 4, 0, QStringLiteral("Motor"));
    Set_Cell(strgStatus, 6, 0, QStringLiteral("STO"));
    for (int r = 1; r <= axes; ++r) {
        Set_Cell(strgStatus, 0, r, QString::asprintf("AX%03d", AxisList[size_t(r - 1)]));
        Set_Cell(strgStatus, 1, r, QStringLiteral("V"));
        for (int c = 2; c <= 6; ++c) Set_Cell(strgStatus, c, r, QStringLiteral("---"));
    }
    Fit_Status_Columns();
}

void TDevice_Status_Frame_F::Fit_Status_Columns()
{
    // Each column is as wide as the layout gives it, or as its widest text asks where that
    // is more (a bold alarm code, a motor's name): a person reads every heading and value
    // whole, the grid scrolling sideways where the panel is narrower than its columns.
    const QFont font = strgStatus->font();
    for (int c = 0; c < 7; ++c) {
        int w = Status_Widths[c];
        if (c == 0 && !bAxisColumn) {
            // Outside the modular family there is one axis: the axis column disappears.
            w = 1;
        } else {
            for (int r = 0; r < strgStatus->rowCount(); ++r)
                if (const QTableWidgetItem* it = strgStatus->item(r, c))
                    w = std::max(w, status_text_need(font, c, r, it->text()));
        }
        if (strgStatus->columnWidth(c) != w + Grid_Line_Width) strgStatus->setColumnWidth(c, w + Grid_Line_Width);
    }
    Place_Controls();
}

bool TDevice_Status_Frame_F::Setup_DIO_Grid()
{
    try {
        strgDIO->clearContents();
        strgDIO->setColumnCount(8);
        strgDIO->setRowCount(nDI_Rows + nDO_Rows + 2);
        strgDIO->setColumnWidth(0, DIO_Col0_Width + Grid_Line_Width);
        for (int c = 1; c < 8; ++c) strgDIO->setColumnWidth(c, DIO_Col_Width + Grid_Line_Width);
        for (int r = 0; r < strgDIO->rowCount(); ++r) {
            const bool separator = r == 0 || r == nDI_Rows + 1;
            strgDIO->setRowHeight(r, (separator ? Separator_Height : DIO_Row_Height) + Grid_Line_Width);
        }
        strgDIO->setFixedHeight((nDI_Rows + nDO_Rows) * (Grid_Line_Width + DIO_Row_Height) + 2 * Grid_Line_Width + 11);

        Set_Cell(strgDIO, 0, 1, QStringLiteral("DI"));
        for (int i = 0; i < nDI_Count; ++i) Set_Cell(strgDIO, i % 7 + 1, i / 7 + 1, QString::asprintf("%02d", i + 1));
        Set_Cell(strgDIO, 0, nDI_Rows + 2, QStringLiteral("DO"));
        for (int i = 0; i < nDO_Count; ++i)
            Set_Cell(strgDIO, i % 7 + 1, i / 7 + nDI_Rows + 2, QString::asprintf("%02d", i + 1));
        return true;
    } catch (...) {
        return false;
    }
}

void TDevice_Status_Frame_F::Refresh_Status_Grid()
{
    try {
        Show_Status_Grid(pDevice && pDevice->Is_Online() ? Read_Status_Rows(*pDevice, AxisList)
                                                         : Unknown_Status_Rows(AxisList));
    } catch (...) {
        // The axes keep what they showed.
    }
}

void TDevice_Status_Frame_F::Show_Status_Grid(const std::vector<Device_Status_Row>& rows)
{
    try {
        for (const Device_Status_Row& r : rows) {
            const auto at = std::find(AxisList.begin(), AxisList.end(), r.axis);
            if (at == AxisList.end()) continue;
            const int row = int(at - AxisList.begin()) + 1;
            const int a = r.axis;
            Set_Cell(strgStatus, 2, row, r.alarm == -1 ? QStringLiteral("---") : QString::asprintf("AL%03X", uint32_t(r.alarm)));
            Set_Cell(strgStatus, 3, row,
                     r.servo == -1  ? QStringLiteral("---")
                     : r.servo == 1 ? QStringLiteral("ON")
                                    : QStringLiteral("OFF"));
            Set_Cell(strgStatus, 4, row,
                     pDevice && a < 100 ? QString::fromStdString(pDevice->Get_Motor_Type_Text_By_AXID(a))
                                        : QStringLiteral("---"));
            Set_Cell(strgStatus, 5, row,
                     r.motor == -1  ? QStringLiteral("---")
                     : r.motor == 1 ? QStringLiteral("V")
                                    : QStringLiteral("X"));
            Set_Cell(strgStatus, 6, row, QString::number(r.sto));
        }
    } catch (...) {
        // The remaining axes keep what they showed.
    }
    Fit_Status_Columns();
}

int TDevice_Status_Frame_F::DIO_Axis() const
{
    if (!pDevice) return -1;
    const int axis = pDevice->DevInf.Is_Kip_Family() ? 1 : 0;
    // A modular drive shows the lamps of its first axis; without that axis (no drive
    // module) there is nothing to ask, and asking would fail at every refresh.
    if (axis != 0 && std::find(AxisList.begin(), AxisList.end(), axis) == AxisList.end()) return -1;
    return axis;
}

bool TDevice_Status_Frame_F::Refresh_DIO_Grid()
{
    try {
        int32_t di = -1, dout = -1;
        const int axis = DIO_Axis();
        if (pDevice && pDevice->Is_Online() && axis >= 0) {
            int32_t v = 0;
            if (pDevice->CMD_read_para(axis, 4, 7, v)) di = v;
            if (pDevice->CMD_read_para(axis, 4, 9, v)) dout = v;
        }
        return Show_DIO_Grid(di, dout);
    } catch (...) {
        return false;
    }
}

bool TDevice_Status_Frame_F::Show_DIO_Grid(int32_t di_word, int32_t do_word)
{
    try {
        nDI_Word = di_word;
        nDO_Word = do_word;
        for (int i = 0; i < nDI_Count; ++i) Set_Cell(strgDIO, i % 7 + 1, i / 7 + 1, QString::asprintf("%02d", i + 1));
        Set_Cell(strgDIO, 0, nDI_Rows + 2, QStringLiteral("DO"));
        for (int i = 0; i < nDO_Count; ++i)
            Set_Cell(strgDIO, i % 7 + 1, i / 7 + nDI_Rows + 2, QString::asprintf("%02d", i + 1));
        // The texts did not change; the lamps did.
        strgDIO->viewport()->update();
        Panel1->setText(QString::asprintf("DIO(H%04X, H%04X) inc=%d", uint32_t(nDI_Word), uint32_t(nDO_Word),
                                          dio_refresh_count++));
        return true;
    } catch (...) {
        return false;
    }
}

void TDevice_Status_Frame_F::Show_Grids(bool on)
{
    bGridsShown = on;
    strgStatus->setVisible(on);
    strgDIO->setVisible(on);
    setFixedHeight(on ? stDevCap->height() + strgStatus->height() + strgDIO->height() : Caption_Height);
    Place_Controls();
}

int TDevice_Status_Frame_F::LED_State(int row, int col) const
{
    if (col < 1 || col > 7) return -1;
    int bit = -1;
    int32_t word = -1;
    if (row >= 1 && row <= nDI_Rows) {
        bit = (row - 1) * 7 + (col - 1);
        word = nDI_Word;
    } else if (row >= nDI_Rows + 2) {
        bit = (row - nDI_Rows - 2) * 7 + (col - 1);
        word = nDO_Word;
    }
    // The words carry 31 states; the sign bit marks the whole word unknown, so an item
    // beyond the 31st has no state to show.
    if (bit < 0 || bit >= 31 || word < 0) return -1;
    return (word >> bit) & 1;
}

void TDevice_Status_Frame_F::Status_Cell_Drawn()
{
    StaticText2->setText(QString::number(status_draw_count++));
}

void TDevice_Status_Frame_F::DIO_Cell_Drawn()
{
    StaticText3->setText(QString::number(dio_draw_count++));
}

namespace {
void toggle_check(QTableWidget* grid, int col, int row)
{
    QTableWidgetItem* it = grid->item(row, col);
    const bool checked = it && !it->text().isEmpty();
    if (it)
        it->setText(checked ? QString() : QStringLiteral("V"));
    else
        grid->setItem(row, col, new QTableWidgetItem(QStringLiteral("V")));
}
} // namespace

void TDevice_Status_Frame_F::strgStatusSelectCell(int col, int row)
{
    if (row <= 0 || row >= strgStatus->rowCount()) return;
    if (col == 1) {
        toggle_check(strgStatus, col, row);
    } else if (col == 2) {
        try {
            DEVICE_APP::AlarmNodeClick(pDevice);
        } catch (...) {
            // The alarm window reports its own failures.
        }
    }
}

void TDevice_Status_Frame_F::strgDIOSelectCell(int col, int row)
{
    if (col != 0 || row >= strgDIO->rowCount()) return;
    if (row == 2 || row == nDI_Rows + 3) toggle_check(strgDIO, col, row);
}
