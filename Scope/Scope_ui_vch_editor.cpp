/*
 * Builds the dialog in code and keeps its grid in step with the list of settings that Setup binds.
 * Button and cell handlers change that list directly and then redraw: adding, clearing and
 * deleting rebuild the whole grid, while a new colour needs only a repaint, because the delegate
 * reads colours from the list as it paints. Grid row 0 holds the headers, so row r stands for
 * setting r - 1 throughout. The handler for cell selection is detached during a rebuild, so the
 * grid's own changes do not act as user choices.
 */
#include "Scope/Scope_ui_vch_editor.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_VCH_Convert.h"
#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "device/Help_Docs.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

// A QPointer turns null by itself when the form is destroyed, so users must test it before use.
QPointer<TScope_UI_VCH_Editor_F> Scope_UI_VCH_Editor_F;

namespace {

const QString SECTION = "Scope_UI_VCH_Editor_F";

// Grid columns.
constexpr int COL_NO = 0, COL_NAME = 1, COL_COLOR = 2, COL_MEMO = 3, COL_DELETE = 4;

// Settings hold colours as 0x00BBGGRR with red in the low byte, the reverse of Qt's usual order:
// 0x0000FF becomes QColor(255, 0, 0).
QColor qcolor_of(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// The inverse of qcolor_of: pure blue (0, 0, 255) gives 0xFF0000. Alpha is dropped.
int32_t vcl_color_of(const QColor& q) { return q.red() | q.green() << 8 | q.blue() << 16; }

// The colour panel: a label the user clicks.
class Click_Panel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> on_click;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // An empty std::function throws when called, so on_click is tested first; a panel without
        // a handler just ignores the click.
        if (e->button() == Qt::LeftButton && on_click) on_click();
        QLabel::mousePressEvent(e);
    }
};

// Paints the colour column in each setting's colour; the other columns draw as usual.
class Color_Column_Delegate : public QStyledItemDelegate {
public:
    Color_Column_Delegate(TScope_UI_VCH_Editor_F* form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        // Row 0 is the header and draws as usual. For setting rows the fill replaces the base
        // painting, so neither text nor selection highlight covers the colour.
        if (index.column() == COL_COLOR && index.row() >= 1) {
            p->fillRect(opt.rect, qcolor_of(form_->Color_Of_Row(index.row())));
            return;
        }
        QStyledItemDelegate::paint(p, opt, index);
    }

private:
    TScope_UI_VCH_Editor_F* form_;
};

// A bit number as the conversion reads it: the trimmed text as a 32-bit integer, or the
// conversion error.
int32_t Bit_Of(const QString& text)
{
    const std::string t = text.trimmed().toStdString();
    int v = 0;
    // Empty text is refused here whatever the parser makes of it, so a blank box raises the error
    // instead of counting as bit 0.
    if (!platform::parse_int_text(t, v) || t.empty())
        throw platform::app_error("'" + t + "' is not a valid integer value");
    return v;
}

QTableWidgetItem* cell(const QString& text)
{
    auto* it = new QTableWidgetItem(text);
    // Only the editable flag is cleared; the cell stays selectable, which the delete and colour
    // columns depend on.
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    return it;
}

} // namespace

// Creation order matters here: the colour panel must exist before Set_Pal_Color and the grid
// before UI_Show_VCH_List, since both use the controls unchecked. The Qt parents own the widgets,
// so the destructor deletes none of them.
TScope_UI_VCH_Editor_F::TScope_UI_VCH_Editor_F(QWidget* owner)
    : Vcl_Dialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    Scope_UI_VCH_Editor_F = this;
    vcl::tag_form(this, "TScope_UI_VCH_Editor_F", "Scope_UI_VCH_Editor_F");
    setWindowTitle("VCH (Virtual Channel) Editor");
    resize(884, 450);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);

    Panel1 = new QWidget(this);
    vcl::tag(Panel1, "TPanel", "Panel1");
    Panel1->setFixedWidth(500);
    auto* left = new QVBoxLayout(Panel1);
    PageControl1 = new QTabWidget(Panel1);
    vcl::tag(PageControl1, "TPageControl", "PageControl1");
    TabSheet1 = new QWidget(PageControl1);
    vcl::tag(TabSheet1, "TTabSheet", "TabSheet1");
    PageControl1->addTab(TabSheet1, "VCH : ");
    auto* tab = new QVBoxLayout(TabSheet1);

    auto* row1 = new QHBoxLayout;
    lbType = new QLabel(QString::fromUtf8("建立方式"), TabSheet1);
    vcl::tag(lbType, "TLabel", "lbType");
    cbxMethod = new QComboBox(TabSheet1);
    vcl::tag(cbxMethod, "TComboBox", "cbxMethod");
    // The item order is a contract: cbxMethodChange and btnAddClick test the index, 1 for the
    // formula and 2 for the bit range. A new item belongs at the end, or both must change with it.
    cbxMethod->addItems({QString::fromUtf8("<<虛擬通道設定選項>>"), QString::fromUtf8("運算式"),
                         QString::fromUtf8("手動輸入位元範圍")});
    // No method is chosen at first: the list shows its first item as the prompt.
    cbxMethod->setCurrentIndex(-1);
    // Qt shows the placeholder only while the current index is -1, so the prompt appears although
    // no item is selected.
    cbxMethod->setPlaceholderText(cbxMethod->itemText(0));
    auto* pal = new Click_Panel(TabSheet1);
    palColor = pal;
    vcl::tag(palColor, "TPanel", "palColor");
    palColor->setFixedSize(40, 21);
    // Without this the label would not paint its Window palette colour, and Set_Pal_Color would
    // have no visible effect.
    palColor->setAutoFillBackground(true);
    pal->on_click = [this] { palColorClick(); };
    Set_Pal_Color(nPalColor);
    cbxCH = new QComboBox(TabSheet1);
    vcl::tag(cbxCH, "TComboBox", "cbxCH");
    cbxCH->hide();
    row1->addWidget(lbType);
    row1->addWidget(cbxMethod);
    row1->addWidget(palColor);
    row1->addWidget(cbxCH);
    row1->addStretch();
    tab->addLayout(row1);

    palBitRange = new QWidget(TabSheet1);
    vcl::tag(palBitRange, "TPanel", "palBitRange");
    auto* br = new QHBoxLayout(palBitRange);
    lbBitRange = new QLabel(QString::fromUtf8("位元範圍"), palBitRange);
    vcl::tag(lbBitRange, "TLabel", "lbBitRange");
    edBitStart = new QLineEdit("0", palBitRange);
    vcl::tag(edBitStart, "TEdit", "edBitStart");
    edBitEnd = new QLineEdit("3", palBitRange);
    vcl::tag(edBitEnd, "TEdit", "edBitEnd");
    br->addWidget(lbBitRange);
    br->addWidget(edBitStart);
    br->addWidget(new QLabel("~", palBitRange));
    br->addWidget(edBitEnd);
    palBitRange->hide();
    tab->addWidget(palBitRange);

    palFormular = new QWidget(TabSheet1);
    vcl::tag(palFormular, "TPanel", "palFormular");
    auto* fr = new QHBoxLayout(palFormular);
    lbOp = new QLabel(QString::fromUtf8("運算式"), palFormular);
    vcl::tag(lbOp, "TLabel", "lbOp");
    edFormular = new QLineEdit(palFormular);
    vcl::tag(edFormular, "TEdit", "edFormular");
    fr->addWidget(lbOp);
    fr->addWidget(edFormular);
    palFormular->hide();
    tab->addWidget(palFormular);

    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QString::fromUtf8("新增"), TabSheet1);
    vcl::tag(btnAdd, "TButton", "btnAdd");
    btnClearAll = new QPushButton(QString::fromUtf8("全部清除"), TabSheet1);
    vcl::tag(btnClearAll, "TButton", "btnClearAll");
    btnDelete = new QPushButton(QString::fromUtf8("刪除"), TabSheet1);
    vcl::tag(btnDelete, "TButton", "btnDelete");
    btnDelete->hide();
    btnModify = new QPushButton(QString::fromUtf8("修改"), TabSheet1);
    vcl::tag(btnModify, "TButton", "btnModify");
    btnModify->hide();
    for (QPushButton* b : {btnAdd, btnClearAll, btnDelete, btnModify}) buttons->addWidget(b);
    buttons->addStretch();
    tab->addLayout(buttons);
    tab->addStretch();
    left->addWidget(PageControl1);

    strgdVCH = new QTableWidget(Panel1);
    vcl::tag(strgdVCH, "TStringGrid", "strgdVCH");
    // The count must match the COL_ constants and the width and header arrays in UI_Show_VCH_List.
    strgdVCH->setColumnCount(5);
    strgdVCH->horizontalHeader()->hide();
    strgdVCH->verticalHeader()->hide();
    strgdVCH->setSelectionMode(QAbstractItemView::SingleSelection);
    strgdVCH->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strgdVCH->setItemDelegate(new Color_Column_Delegate(this, strgdVCH));
    left->addWidget(strgdVCH, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnOK = new QPushButton("OK", Panel1);
    vcl::tag(btnOK, "TButton", "btnOK");
    btnCancel = new QPushButton("Cancel", Panel1);
    vcl::tag(btnCancel, "TButton", "btnCancel");
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    left->addLayout(bottom);
    lay->addWidget(Panel1);

    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName("WebBrowser1");
    lay->addWidget(WebBrowser1, 1);

    // The activated signal comes from the user's choice alone, so setting the index in code does
    // not run the handler.
    connect(cbxMethod, qOverload<int>(&QComboBox::activated), this, [this](int) { cbxMethodChange(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnClearAll, &QPushButton::clicked, this, [this] { btnClearAllClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnModify, &QPushButton::clicked, this, [this] { btnModifyClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mr::Ok); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
    // With no list bound yet this lays out the header row alone and attaches the selection
    // handler.
    UI_Show_VCH_List(nullptr);
}

TScope_UI_VCH_Editor_F::~TScope_UI_VCH_Editor_F()
{
    // Cleared only if it still names this form, so destroying an older instance does not
    // disconnect a newer one.
    if (Scope_UI_VCH_Editor_F == this) Scope_UI_VCH_Editor_F = nullptr;
}

// Both pointers are borrowed and kept after the call, so the list must outlive its use here or be
// replaced by another Setup. Either may be null: a null list shows only headers, a null worker
// gives no channel choices.
void TScope_UI_VCH_Editor_F::Setup(CSCOPE_WORKER* worker, CSCP_VCH_Convert* list)
{
    pScope_Worker = worker;
    pVCH_List = list;
    UI_Show_VCH_List(list);
    cbxCH->clear();
    const int n = worker ? worker->Get_CH_Count() : 0;
    // Items are added in channel order, so the combo index is the zero-based channel number that
    // btnAddClick stores: "CH1" is 0.
    for (int i = 1; i <= n; ++i) cbxCH->addItem(QString("CH%1").arg(i));
}

void TScope_UI_VCH_Editor_F::FormActivate()
{
    bool fallback_used = false;
    const std::string folder = Help_Get_Lang_Suffix(true, fallback_used);
    // The file name is appended as it is, so the folder text has to end with its separator.
    QUrl page = QUrl::fromLocalFile(QString::fromStdString(folder + "SCP_VCH.html"));
    page.setFragment("operator");
    WebBrowser1->setSource(page);
    IniCfg_Caption::LoadCaption(this, SECTION);
}

void TScope_UI_VCH_Editor_F::Attach_Select_Handler(bool on)
{
    if (!on) {
        // Disconnecting an empty or already broken connection does nothing, so the first call,
        // before any connect, is harmless.
        disconnect(select_conn_);
        return;
    }
    // The signal reports each move of the current cell, whether by mouse, keyboard or code.
    // Connecting twice would run the handler twice per move, so UI_Show_VCH_List detaches first.
    select_conn_ = connect(strgdVCH, &QTableWidget::currentCellChanged, this,
                           [this](int row, int col, int, int) { strgdVCHSelectCell(row, col); });
}

// Rebuilds the grid from the list: n settings give n + 1 rows. Call it after any change in the
// number or content of settings, since the names and numbers are copied into the cells.
void TScope_UI_VCH_Editor_F::UI_Show_VCH_List(CSCP_VCH_Convert* list)
{
    // Clearing and resizing can move the current cell; with the handler attached, that could
    // delete a setting or open the colour dialog.
    Attach_Select_Handler(false);
    const int widths[5] = {40, 160, 10, 160, 45};
    const char* headers[5] = {"#", "Name", "", "Memo", "Delete"};
    const int n = list ? list->Get_VCH_Setting_Count() : 0;
    strgdVCH->clearContents();
    strgdVCH->setRowCount(n + 1);
    for (int c = 0; c < 5; ++c) {
        strgdVCH->setColumnWidth(c, widths[c]);
        strgdVCH->setItem(0, c, cell(headers[c]));
    }
    for (int r = 1; r <= n; ++r) {
        const SVIRTUALCH& s = list->Get_VCH_Setting(r - 1);
        strgdVCH->setItem(r, COL_NO, cell(QString("VCH%1").arg(r)));
        QString name;
        if (s.nType == 1) {
            char buf[64];
            // The source channel is stored from 0 and shown from 1: channel 0 with bits 0 to 3
            // reads "CH[1] Bit0~Bit3". Three 32-bit numbers of up to 11 characters, 12 fixed
            // characters and the terminator need 46 of the 64 bytes.
            std::snprintf(buf, sizeof buf, "CH[%d] Bit%d~Bit%d", s.nSrcCH + 1, s.nBitStart, s.nBitEnd);
            name = buf;
        } else {
            // Each type other than 1 shows its formula text. The conversion is the counterpart of
            // the one btnAddClick applies when storing it.
            name = QString::fromStdString(StdStr_To_UStr(s.strFormula));
        }
        strgdVCH->setItem(r, COL_NAME, cell(name));
        // Left blank because the delegate paints this cell through Color_Of_Row.
        strgdVCH->setItem(r, COL_COLOR, cell(""));
        strgdVCH->setItem(r, COL_MEMO, cell(""));
        strgdVCH->setItem(r, COL_DELETE, cell("X"));
    }
    // The header row stays in place like a fixed row while the list scrolls.
    strgdVCH->viewport()->update();
    Attach_Select_Handler(true);
}

void TScope_UI_VCH_Editor_F::cbxMethodChange()
{
    // Shown first for every choice, then hidden again for the formula, which has no separate
    // source channel.
    cbxCH->setVisible(true);
    const int item = cbxMethod->currentIndex();
    if (item == 1) {
        palBitRange->hide();
        palFormular->show();
        palFormular->move(palFormular->x(), palBitRange->y());
        cbxCH->hide();
    } else {
        palBitRange->setVisible(item == 2);
        palFormular->hide();
    }
}

void TScope_UI_VCH_Editor_F::btnAddClick()
{
    try {
        if (!pVCH_List) return;
        SVIRTUALCH s;
        s.nColor = nPalColor;
        switch (cbxMethod->currentIndex()) {
        case 1:
            s.nType = 2;
            s.strFormula = UStr_To_StdStr(edFormular->text().trimmed().toStdString());
            break;
        case 2:
            s.nType = 1;
            s.nSrcCH = cbxCH->currentIndex();
            // Both bits are converted before the append, so bad text in either one leaves by the
            // exception with the list unchanged.
            s.nBitStart = Bit_Of(edBitStart->text());
            s.nBitEnd = Bit_Of(edBitEnd->text());
            break;
        default:
            s.nType = 0;
            break;
        }
        pVCH_List->Add_VCH_Setting(s);
        UI_Show_VCH_List(pVCH_List);
    } catch (const std::exception& e) {
        // The handler's boundary: the failure is shown, nothing was added.
        MyShowMessage_Dlg(e.what());
    }
}

void TScope_UI_VCH_Editor_F::btnClearAllClick()
{
    if (!pVCH_List) return;
    pVCH_List->m_settings.clear();
    UI_Show_VCH_List(pVCH_List);
}

// The reference is written only on confirmation, so a cancelled dialog leaves the caller's colour
// as it was.
bool TScope_UI_VCH_Editor_F::Pick_Color(int32_t& c)
{
    QColorDialog dlg(qcolor_of(c), this);
    dlg.setObjectName("ColorDialog1");
    if (prompt().exec_dialog(dlg) != QDialog::Accepted) return false;
    c = vcl_color_of(dlg.currentColor());
    return true;
}

void TScope_UI_VCH_Editor_F::Set_Pal_Color(int32_t c)
{
    // Remembered as well as shown: the next setting added takes this colour.
    nPalColor = c;
    QPalette p = palColor->palette();
    p.setColor(QPalette::Window, qcolor_of(c));
    palColor->setPalette(p);
}

void TScope_UI_VCH_Editor_F::palColorClick()
{
    int32_t c = nPalColor;
    if (Pick_Color(c)) Set_Pal_Color(c);
}

int32_t TScope_UI_VCH_Editor_F::Color_Of_Row(int row) const
{
    // Painting can be asked for at any time, even with no list bound, so the row is checked
    // against the current list before indexing. With two settings, row 2 reads index 1 and row 3
    // gives 0.
    if (!pVCH_List || row < 1 || row > pVCH_List->Get_VCH_Setting_Count()) return 0;
    return pVCH_List->m_settings[size_t(row - 1)].nColor;
}

void TScope_UI_VCH_Editor_F::strgdVCHSelectCell(int row, int col)
{
    try {
        if (!pVCH_List || row < 1 || row > pVCH_List->Get_VCH_Setting_Count()) return;
        if (col == COL_DELETE) {
            // The following settings move up one place, so the rebuild renumbers them: deleting
            // VCH1 of three leaves the old VCH2 as VCH1.
            pVCH_List->Delete_VCH_Setting(row - 1);
            UI_Show_VCH_List(pVCH_List);
        } else if (col == COL_COLOR) {
            int32_t c = pVCH_List->Get_VCH_Setting(row - 1).nColor;
            if (Pick_Color(c)) {
                // The setting is looked up again instead of holding a reference across the modal
                // dialog.
                pVCH_List->Get_VCH_Setting(row - 1).nColor = c;
                strgdVCH->viewport()->update();
            }
        }
    } catch (const std::exception& e) {
        MyShowMessage_Dlg(e.what());
    }
}
