// The parameter grid frame: controls, set-ups, language update, hint areas and drawing.
#include "app/App_Closing.h"
#include "param/TParaM_Grid_FrameF.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/Field_Wheel.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_String_Grid.h"
#include "device/DEVICE_APP.h"
#include "device/Qt_Form_Registry.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/CUDG_SETUP.h"
#include "param/Para_Grid_Host.h"
#include "platform/Error.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>

namespace {

// Takes a colour with red in the lowest byte, then green, then blue, the reverse of the usual RGB
// notation: 0x0000FF gives pure red and 0xFF0000 pure blue. The top byte is ignored.
QColor Win_Color(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// A label's text colour by its palette: a style sheet per label would make every page's
// frame build and restyle a style of its own.
void Text_Color(QLabel* label, const QColor& c)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, c);
    label->setPalette(pal);
}

std::string Trim(const std::string& s)
{
    // A text of blanks only has no first character to keep and returns empty; without that test
    // substr would throw on npos. For two blanks, "ab" and a blank, b is 2 and e is 3, so two
    // characters are taken.
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string Upper(std::string s)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 may have.
    for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

} // namespace

// ---------------- scope ----------------

TParaM_Grid_FrameF::Set_Scope::Set_Scope(TParaM_Grid_FrameF& frame)
    : f(frame), guard(frame.pWorker), pOuter(frame.pMUnit)
{
    // pMUnit is looked up afresh for each scope, and only while the guard is held, so the pointer
    // is not carried from one use to the next. It is null if the set is busy or the unit does not
    // exist. pOuter keeps what was there before, which lets scopes nest.
    f.pMUnit = guard.Held() ? f.Find_Unit() : nullptr;
}

// This body runs before the guard member is destroyed, so pMUnit is put back while the set is
// still held.
TParaM_Grid_FrameF::Set_Scope::~Set_Scope() { f.pMUnit = pOuter; }

// The three layouts that show a single chosen axis look their unit up by nLID. Every other layout
// takes the first DM unit, which stands for all axes where capacities and descriptions are needed.
// Set_Scope calls this under its guard.
CParaM_MUnit* TParaM_Grid_FrameF::Find_Unit() const
{
    if (!pWorker) return nullptr;
    switch (nLayoutMode) {
    case para_grid::LAYOUT_1G1A:
    case para_grid::LAYOUT_UDG_1G1A:
    case para_grid::LAYOUT_DASHBOARD: return pWorker->Get_MUnit_By_LID(nLID);
    default: return pWorker->Get_First_DM_MUnit();
    }
}

// ---------------- construction ----------------

TParaM_Grid_FrameF::TParaM_Grid_FrameF(QWidget* owner) : QWidget(owner)
{
    vcl::tag_frame(this, "TParaM_Grid_FrameF", "ParaM_Grid_FrameF");
    // Sizes are given in pixels, not points, so the text keeps fitting the 16-pixel rows the
    // set-ups choose, whatever the screen's point scaling.
    QFont frame_font("Segoe UI");
    frame_font.setPixelSize(12);
    setFont(frame_font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The diagnostic panel, hidden.
    palTop = new QLabel(this);
    vcl::tag(palTop, "TPanel", "palTop");
    palTop->setFixedHeight(20);
    palTop->hide();
    Label1 = new QLabel(palTop);
    vcl::tag(Label1, "TLabel", "Label1");
    Text_Color(Label1, QColor("#F0CAA6"));   // sky blue
    Label1->move(200, 2);
    Label2 = new QLabel(palTop);
    vcl::tag(Label2, "TLabel", "Label2");
    Text_Color(Label2, QColor("#A4A0A0"));   // medium grey
    Label2->move(500, 2);
    Label3 = new QLabel("ParaU Info", palTop);
    vcl::tag(Label3, "TLabel", "Label3");
    Text_Color(Label3, QColor("#808080"));
    Label3->move(700, 2);
    btnReadGroup = new QPushButton("Read all parameters of this group", palTop);
    vcl::tag(btnReadGroup, "TButton", "btnReadGroup");
    btnReadGroup->hide();
    btnReadGroup->move(20, 0);
    Edit1 = new QLineEdit("6", palTop);
    vcl::tag(Edit1, "TEdit", "Edit1");
    Edit1->setGeometry(820, 0, 30, 20);
    Edit2 = new QLineEdit("2", palTop);
    vcl::tag(Edit2, "TEdit", "Edit2");
    Edit2->setGeometry(860, 0, 30, 20);
    layout->addWidget(palTop);

    strgPara = new Vcl_String_Grid(this, "strgPara");
    QFont grid_font("Tahoma");
    grid_font.setPixelSize(12);
    strgPara->setFont(grid_font);
    // The grid's style sheet comes with the frame's first showing (showEvent).
    layout->addWidget(strgPara, 1);

    // The write-all-axes panel, placed over the all-axes grid's column 3 when used.
    palAllEdit = new QLabel(strgPara);
    vcl::tag(palAllEdit, "TPanel", "palAllEdit");
    palAllEdit->resize(80, 25);
    palAllEdit->hide();
    edAllAx = new QLineEdit(palAllEdit);
    vcl::tag(edAllAx, "TEdit", "edAllAx");
    edAllAx->hide();
    btnWriteAllAx = new QPushButton("All same->", palAllEdit);
    vcl::tag(btnWriteAllAx, "TBitBtn", "btnWriteAllAx");
    btnWriteAllAx->setGeometry(0, 0, 80, 25);

    // The in-place editor of a value cell: a child of the grid, hidden and disabled.
    InputEd = new QLineEdit(strgPara);
    vcl::tag(InputEd, "TEdit", "InputEd");
    QFont input_font("Tahoma");
    input_font.setPixelSize(11);
    InputEd->setFont(input_font);
    // Its style sheet comes with the grid's (showEvent).
    InputEd->hide();
    // Disabled as well as hidden, so it cannot take the focus or keys until it is enabled for a
    // cell.
    InputEd->setEnabled(false);
    // The wheel over it scrolls the grid unless the person is typing into it.
    Field_Wheel_Filter::Mark_In_Place_Editor(InputEd);

    // The callback captures the frame itself, so it must not outlive it; the destructor clears it.
    strgPara->OnDrawCell = [this](int col, int row, QPainter& p, const QRect& rect, int state) {
        Draw_Cell(col, row, p, rect, state);
    };
    Bind_Select_Events();
    Bind_Edit_Events();

    // Gives the column numbers a value before any set-up has run. Each set-up decides them again
    // after Store has set its layout.
    Decide_Col_Index();
}

// A style sheet restyles its widget and every child the widget has, the item view's headers,
// scroll bars and viewport each laid out again: a page whose frame is never shown (the
// editor's pages behind the current one) would pay that for nothing. A frame shows before
// anything of it is painted.
void TParaM_Grid_FrameF::showEvent(QShowEvent* event)
{
    // The flag makes this happen once, on the first showing; later shows go straight to the base
    // class. Setting the sheets each time would repeat the costly restyling whenever the user
    // changes pages.
    if (!bGridStyled && strgPara) {
        bGridStyled = true;
        strgPara->setStyleSheet("QTableWidget { background: white; }");
        InputEd->setStyleSheet("QLineEdit { background: #A4A0A0; color: rgb(80, 80, 80); }");
    }
    QWidget::showEvent(event);
}

// The child widgets are deleted by the QWidget base, after this body and after the frame's own
// members are gone. A callback or signal fired by a child at that moment would use members that no
// longer exist, so every link back to the frame is cut here while both sides are whole. A new grid
// callback has to be added to this list.
TParaM_Grid_FrameF::~TParaM_Grid_FrameF()
{
    // The grid and the edit box outlive nothing of the frame's: no drawing, no event and no
    // focus change on the way out reaches a half-destroyed frame.
    if (strgPara) {
        strgPara->OnDrawCell = nullptr;
        strgPara->OnSelectCell = nullptr;
        strgPara->OnTopLeftChanged = nullptr;
        strgPara->OnClick = nullptr;
        strgPara->OnDblClick = nullptr;
        strgPara->OnEnter = nullptr;
        strgPara->OnKeyDown = nullptr;
        strgPara->OnMouseMove = nullptr;
        strgPara->OnFixedCellClick = nullptr;
    }
    if (InputEd) {
        InputEd->removeEventFilter(this);
        // Cuts only the connections that lead to this frame; others the edit box may have are
        // left.
        InputEd->disconnect(this);
    }
    if (btnWriteAllAx) btnWriteAllAx->disconnect(this);
}

// ---------------- columns, colours, icons ----------------

para_grid::Col_Index TParaM_Grid_FrameF::Cols() const
{
    // Packs the frame's column numbers for the para_grid functions, which work without the frame.
    // Set_Cols is the way back, so a new column has to be added to both or its number is lost on
    // the way. A negative number means that the layout lacks the column, as Lang_Update tests.
    para_grid::Col_Index c;
    c.nColName = nColName;
    c.nColRead = nColRead;
    c.nColValue = nColValue;
    c.nColMark = nColMark;
    c.nColUnit = nColUnit;
    c.nColGap = nColGap;
    c.nColMin = nColMin;
    c.nColMax = nColMax;
    c.nColDefault = nColDefault;
    c.nColDesc = nColDesc;
    c.nColValueLast = nColValueLast;
    return c;
}

void TParaM_Grid_FrameF::Set_Cols(const para_grid::Col_Index& c)
{
    nColName = c.nColName;
    nColRead = c.nColRead;
    nColValue = c.nColValue;
    nColMark = c.nColMark;
    nColUnit = c.nColUnit;
    nColGap = c.nColGap;
    nColMin = c.nColMin;
    nColMax = c.nColMax;
    nColDefault = c.nColDefault;
    nColDesc = c.nColDesc;
    nColValueLast = c.nColValueLast;
}

bool TParaM_Grid_FrameF::Decide_Col_Index()
{
    try {
        // The DM size is fetched only for layouts that need it, and stays 0 for the rest. Within a
        // set-up a Set_Scope already holds the set, so this guard is a second, nested one on the
        // same worker.
        int32_t dm = 0;
        if (para_grid::Uses_DM_Size(nLayoutMode) && pWorker) {
            CParaM_DS_Guard guard(pWorker);
            if (!guard) throw platform::app_error(Busy_Text);
            dm = pWorker->Get_ParaUnit_DM_Size();
        }
        // Reached only if nothing failed above. When the set is busy the error is logged, false is
        // returned and the former column numbers stay in force.
        Set_Cols(para_grid::Decide_Col_Index(nLayoutMode, dm));
        return true;
    } catch (const std::exception& e) {
        Log_Failure(e.what());
        return false;
    }
}

uint32_t TParaM_Grid_FrameF::Decide_Font_Color()
{
    // Without a worker, or while the set is busy, the load source counts as 0 and the colour is
    // chosen from that. No error is raised, as only the text colour depends on it.
    int32_t src = 0;
    if (pWorker) {
        CParaM_DS_Guard guard(pWorker);
        if (guard) src = pWorker->nParaLoadSrc;
    }
    return para_grid::Decide_Font_Color(nLayoutMode, src);
}

void TParaM_Grid_FrameF::Apply_Font_Color() { strgPara->Set_Font_Color(Win_Color(Decide_Font_Color())); }

// Nothing is loaded or freed here because the frame owns no icons; Icon asks the editor for each
// one when it is drawn.
bool TParaM_Grid_FrameF::Init_Bitmap_Icon() { return true; }

bool TParaM_Grid_FrameF::Free__Bitmap_Icon() { return true; }

// Without an editor the result is a null pixmap, which the drawing code tests for before it
// paints.
QPixmap TParaM_Grid_FrameF::Icon(int element) const { return pEditor ? pEditor->Grid_Icon(element) : QPixmap(); }

// The cheap tests come first and the guard is tried last. It is let go again on return, so a false
// answer describes that moment only: code that goes on to use the set must take its own guard or
// Set_Scope.
bool TParaM_Grid_FrameF::Is_UI_Locked() const
{
    if (bAppClosing) return true;
    if (pEditor && pEditor->Is_UI_Busy()) return true;
    CParaM_DS_Guard guard(pWorker);
    return !guard;
}

bool TParaM_Grid_FrameF::Link_Open() const { return pDev && pDev->Get_Comm() && pDev->Get_Comm()->Is_Open(); }

bool TParaM_Grid_FrameF::Connect_Own_Device()
{
    const Form_Host& host = Qt_Form_Registry::Host();
    // The device is copied to a local because pDev cannot be read after the connect if the frame
    // was deleted meanwhile. The QPointer turns null in that case, and it is tested before
    // anything of the frame is touched. A frame deleted or retired during the connect answers
    // false even if the device came on line, so the caller does not go on with it.
    DEVICE_APP* const dev = pDev;
    QPointer<TParaM_Grid_FrameF> self(this);
    if (dev && host.connect_device) host.connect_device(dev);
    // The connect may have retired this frame (its page rebuilt): only a plain answer now.
    return self && !self->bRetired && dev && dev->Is_Online();
}

void TParaM_Grid_FrameF::Disconnect_Own_Device()
{
    const Form_Host& host = Qt_Form_Registry::Host();
    if (pDev && host.disconnect_device) host.disconnect_device(pDev);
}

void TParaM_Grid_FrameF::Retire()
{
    // The frame may live on for a while after its page is rebuilt, so it is marked here for calls
    // still in progress, such as Connect_Own_Device. Its object name is cleared so that a search
    // by name does not find it in place of its successor.
    bRetired = true;
    setObjectName(QString());
}

void TParaM_Grid_FrameF::Log_Failure(const std::string& text, const std::source_location& where)
{
    // Writes to the error log and to the message list but opens no box, so it can be used in
    // painting and other places where an event loop must not start.
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    Add_Msg_Time(text);
}

void TParaM_Grid_FrameF::Log_Failure(const char* place, const std::string& text, int line)
{
    // For callers that name the place themselves: "strgParaDrawCell" is logged as
    // TParaM_Grid_FrameF::strgParaDrawCell with the line passed in.
    ErrMsg::Log_Err(400, text, "", std::string("TParaM_Grid_FrameF::") + place, line);
    Add_Msg_Time(text);
}

// ---------------- grid building ----------------

void TParaM_Grid_FrameF::Store(int32_t mode, Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds, int32_t lid,
                               int32_t gid)
{
    // Must run before Run_Setup, since Set_Scope finds the unit from pWorker, nLayoutMode and
    // nLID. Layouts that do not use an axis or a group pass 0 for it.
    nLayoutMode = mode;
    pEditor = editor;
    pDev = dev;
    pWorker = ds;
    nLID = lid;
    nGID = gid;
    // A new layout shows its own buttons and editor again.
    if (pEditor) btnWriteAllAx->setIcon(pEditor->Write_All_Icon());
}

// The common frame of all set-ups. It takes the set, runs the body with pMUnit in place and turns
// a busy set or an exception into a message. A body that returns false, as the set-ups do when
// there is no unit, makes the set-up fail without any message.
template <class Body> bool TParaM_Grid_FrameF::Run_Setup(const char* place, Body&& body)
{
    // Declared outside the inner block because the text has to survive the release of the set and
    // is shown only afterwards.
    std::string failure;
    bool ok = false;
    {
        Set_Scope scope(*this);
        // Every row asks for its description: one language-file lookup for the whole page.
        CPARA_FIELD_MANAGER::Lookup_Scope lang_files;
        if (!scope) {
            failure = Busy_Text;
        } else {
            try {
                ok = body();
            } catch (const std::exception& e) {
                failure = e.what();
                ok = false;
            }
        }
    }
    // The box only after the set was let go: it runs an event loop.
    if (!failure.empty()) {
        ErrMsg::Log_Err(400, failure, "", std::string("TParaM_Grid_FrameF::") + place, __LINE__);
        MyShowMessage(failure, "");
    }
    return ok;
}

// Writes one row in a single call to the grid. A row outside the grid is ignored and so are cells
// outside its columns, so a text for a column the layout lacks does no harm.
void TParaM_Grid_FrameF::Write_Row(int32_t row, const para_grid::Row_Texts& texts)
{
    if (row < 0 || row >= strgPara->RowCount()) return;
    const int cols = strgPara->ColCount();
    std::vector<std::pair<int, QString>> cells;
    if (texts.clear) {
        // Each cell gets its final text once (an emptied cell written again would change
        // it twice).
        cells.reserve(size_t(cols));
        // With clear set, the row starts as one empty text per column and the given ones replace
        // them. In a grid of five columns, texts for 0 and 2 also empty 1, 3 and 4.
        for (int c = 0; c < cols; ++c) cells.emplace_back(c, QString());
        for (const auto& [col, text] : texts.cells)
            if (col >= 0 && col < cols) cells[size_t(col)].second = QString::fromStdString(text);
    } else {
        // Without clear only the given cells are passed on, and the others keep their text.
        cells.reserve(texts.cells.size());
        for (const auto& [col, text] : texts.cells)
            if (col >= 0 && col < cols) cells.emplace_back(col, QString::fromStdString(text));
    }
    strgPara->Set_Row_Cells(row, cells);
}

// With a single row the fixed count drops to 0. Set-ups that start from Set_Rows(1) therefore lose
// their fixed header for a time, and Common_End(true) fixes it again once there are data rows.
void TParaM_Grid_FrameF::Set_Rows(int32_t n)
{
    strgPara->Set_RowCount(n);
    // As the forms' grids do: the fixed rows stay fewer than the rows.
    if (strgPara->FixedRows() >= n) strgPara->Set_FixedRows(std::max(0, n - 1));
}

int32_t TParaM_Grid_FrameF::Add_Row()
{
    // The old row count is the index of the new row: with only the header present the first call
    // returns 1. All its cells are emptied, so the caller can write just the cells it has.
    const int32_t row = strgPara->RowCount();
    Set_Rows(row + 1);
    for (int c = 0; c < strgPara->ColCount(); ++c) strgPara->Set_Cells(c, row, QString());
    return row;
}

void TParaM_Grid_FrameF::Apply_Header(const para_grid::Header_Layout& h)
{
    // The column count comes first, because the fixed columns and widths are checked against it.
    // Fixed columns are held to at most one fewer than all columns, so one can still scroll. A
    // negative fixed count or default width in the layout means leave it as it is.
    strgPara->Set_ColCount(h.col_count);
    if (h.fixed_cols >= 0) strgPara->Set_FixedCols(std::min(h.fixed_cols, std::max(0, h.col_count - 1)));
    if (h.default_width >= 0) strgPara->Set_DefaultColWidth(h.default_width);
    std::vector<std::pair<int, int>> widths;
    for (const auto& w : h.widths)
        if (w.col >= 0 && w.col < h.col_count) widths.emplace_back(w.col, w.width);
    // Set after the default width, so a column with a width of its own keeps it.
    strgPara->Set_ColWidths(widths);
    // The header text needs a row to go into, so the set-ups call Set_Rows before this.
    if (strgPara->RowCount() > 0) Write_Row(0, h.header);
}

void TParaM_Grid_FrameF::Common_End(bool fix_header)
{
    // Comes last in a set-up because the hint areas are worked out from the final columns and
    // widths. The header is fixed only when at least one row follows it.
    Calc_Rect_Range();
    if (fix_header && strgPara->RowCount() > 1) strgPara->Set_FixedRows(1);
    strgPara->viewport()->update();
}

std::string TParaM_Grid_FrameF::Unit_Text(int32_t gid, int32_t pid) const
{
    // Empty without a device, and also outside a Set_Scope, where pMUnit is not set. In the
    // all-axes layouts pMUnit is the first DM unit, so the text is that unit's.
    return pDev && pMUnit ? pDev->PARA_Get_Unit(pMUnit->nStationID, gid, pid) : std::string();
}

std::string TParaM_Grid_FrameF::Desc_Text(int32_t gid, int32_t pid) const
{
    return pDev && pMUnit ? pDev->PARA_Get_Desc_Text(pMUnit->nStationID, gid, pid) : std::string();
}

void TParaM_Grid_FrameF::Axes_Columns(std::vector<int32_t>& stations)
{
    stations.clear();
    // An axis without a unit gives -1 and is not left out, so that the header columns line up with
    // the items gathered from the same Axis_Units order. pWorker is used unchecked: the callers
    // come here only with a pMUnit, which cannot be found without a worker.
    for (CParaM_MUnit* u : para_grid::Axis_Units(*pWorker)) stations.push_back(u ? u->nStationID : -1);
}

// ---------------- set-ups ----------------

bool TParaM_Grid_FrameF::Setup_Grid_1G1A(Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds, int32_t lid,
                                         int32_t gid)
{
    Store(para_grid::LAYOUT_1G1A, editor, dev, ds, lid, gid);
    return Run_Setup("Setup_Grid_1G1A", [&] {
        if (!pMUnit) return false;
        // In this layout the selected station is simply the one shown.
        nSelUAx = pMUnit->nStationID;
        Decide_Col_Index();
        strgPara->Set_DefaultRowHeight(16);
        Apply_Font_Color();
        Label1->setText(QString::fromStdString(pMUnit->Get_Unit_Text()));
        // A negative capacity counts as 0 and leaves the header alone. With a capacity of 3 there
        // are 4 rows, and parameters 0 to 2 stand in rows 1 to 3.
        const int32_t cap = std::max(0, pMUnit->Get_Group_Capacity_by_GID(gid));
        Set_Rows(cap + 1);
        Apply_Header(para_grid::One_Axis_Header());
        const para_grid::Col_Index cols = Cols();
        for (int32_t i = 0; i < cap; ++i) {
            const CParaM_Item* item = pMUnit->Get_Para_By_GPID(gid, i);
            para_grid::Device_Texts texts;
            // A hidden or missing parameter gets no device texts but still takes its row. Row
            // equals parameter index plus 1 throughout, which drawing and Lang_Update use to find
            // the parameter again.
            if (item && item->Is_Visible()) texts = {Unit_Text(gid, i), Desc_Text(gid, i)};
            Write_Row(i + 1, para_grid::Group_Row_1G1A(cols, item, pMUnit->nModuleID, texts));
        }
        Common_End(true);
        return true;
    });
}

bool TParaM_Grid_FrameF::Setup_Grid_1GAA(Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds, int32_t gid)
{
    Store(para_grid::LAYOUT_1GAA, editor, dev, ds, 0, gid);
    return Run_Setup("Setup_Grid_1GAA", [&] {
        if (!pMUnit) return false;
        Decide_Col_Index();
        strgPara->Set_DefaultRowHeight(16);
        Apply_Font_Color();
        const std::vector<CParaM_MUnit*> units = para_grid::Axis_Units(*pWorker);
        std::vector<int32_t> stations;
        Axes_Columns(stations);
        // The first DM unit's capacity sets the number of rows for all axes.
        const int32_t cap = std::max(0, pMUnit->Get_Group_Capacity_by_GID(gid));
        Set_Rows(cap + 1);
        Apply_Header(para_grid::Axes_Header(stations));
        const para_grid::Col_Index cols = Cols();
        for (int32_t i = 0; i < cap; ++i) {
            std::vector<const CParaM_Item*> items;
            // A null item stands in for an axis without a unit or without this parameter, so the
            // items after it stay under their own station.
            for (CParaM_MUnit* u : units) items.push_back(u ? u->Get_Para_By_GPID(gid, i) : nullptr);
            const std::string name = pDev ? pDev->Get_Para_Name_Text(gid, i) : std::string();
            Write_Row(i + 1, para_grid::Axes_Row(cols, name, items, Desc_Text(gid, i)));
        }
        Common_End(true);
        return true;
    });
}

bool TParaM_Grid_FrameF::Setup_Grid_UDG_1G1A(Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds, int32_t lid,
                                             const CUDG_GROUP& group)
{
    Store(para_grid::LAYOUT_UDG_1G1A, editor, dev, ds, lid, 0);
    // The editor lies over a cell of the old grid, whose row may soon belong to another parameter,
    // so it is hidden before the rows change.
    InputEd->hide();
    return Run_Setup("Setup_Grid_UDG_1G1A", [&] {
        if (!pMUnit) return false;
        Decide_Col_Index();
        strgPara->Set_DefaultRowHeight(16);
        Apply_Font_Color();
        Label1->setText(QString::fromStdString(group.strGroupCaption));
        // Starts with the header alone and grows by Add_Row, because entries can be left out and
        // the final count is not known yet. Rows here do not follow the parameter index, so later
        // code reads the identity from the name in column 0.
        Set_Rows(1);
        Apply_Header(para_grid::One_Axis_Header());
        const para_grid::Col_Index cols = Cols();
        for (const CUDG_PARA_DS& e : group.paraList) {
            const CParaM_Item* item = pMUnit->Get_Para_By_GPID(e.gid, e.pid);
            if (!item || !item->Is_Visible()) continue;
            // With a device, the device decides whether the value counts as modified; without one
            // the item's own flag is used.
            const bool modified = pDev ? pDev->PARA_Is_Modify_Sync_DS(pMUnit->nStationID, e.gid, e.pid) : item->Is_Modified();
            const auto row = para_grid::UDG_Row_1G1A(cols, item, pMUnit->nModuleID, modified,
                                                     {Unit_Text(e.gid, e.pid), Desc_Text(e.gid, e.pid)});
            // The row is optional, and a grid row is added only when there is something to write,
            // so no blank lines appear.
            if (row) Write_Row(Add_Row(), *row);
        }
        Common_End(true);
        return true;
    });
}

bool TParaM_Grid_FrameF::Setup_Grid_UDG_1GAA(Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds,
                                             const CUDG_GROUP& group)
{
    Store(para_grid::LAYOUT_UDG_1GAA, editor, dev, ds, 0, 0);
    InputEd->hide();
    return Run_Setup("Setup_Grid_UDG_1GAA", [&] {
        if (!pMUnit) return false;
        Decide_Col_Index();
        strgPara->Set_DefaultRowHeight(16);
        Apply_Font_Color();
        const std::vector<CParaM_MUnit*> units = para_grid::Axis_Units(*pWorker);
        std::vector<int32_t> stations;
        Axes_Columns(stations);
        // Held one below the largest int32_t so that adding the header row cannot overflow. Unlike
        // the one-axis version, each list entry gets a row, so the count is known beforehand.
        const int32_t rows = int32_t(std::min<size_t>(group.paraList.size(), size_t(INT32_MAX - 1)));
        Set_Rows(rows + 1);
        Apply_Header(para_grid::Axes_Header(stations));
        const para_grid::Col_Index cols = Cols();
        for (int32_t k = 0; k < rows; ++k) {
            const CUDG_PARA_DS& e = group.paraList[size_t(k)];
            std::vector<const CParaM_Item*> items;
            for (CParaM_MUnit* u : units) items.push_back(u ? u->Get_Para_By_GPID(e.gid, e.pid) : nullptr);
            const std::string name = pDev ? pDev->Get_Para_Name_Text(e.gid, e.pid) : std::string();
            Write_Row(k + 1, para_grid::Axes_Row(cols, name, items, Desc_Text(e.gid, e.pid)));
        }
        // Passing false leaves the fixed rows as Set_Rows set them.
        Common_End(false);
        return true;
    });
}

bool TParaM_Grid_FrameF::Setup_Grid_Compare(Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds)
{
    Store(para_grid::LAYOUT_COMPARE, editor, dev, ds, 0, 0);
    return Run_Setup("Setup_Grid_Compare", [&] {
        if (!pMUnit) return false;
        Decide_Col_Index();
        strgPara->Set_DefaultRowHeight(16);
        Apply_Font_Color();
        Label1->setText(QString::fromStdString(pMUnit->Get_Unit_Text()));
        Set_Rows(1);
        Apply_Header(para_grid::One_Axis_Header());
        const para_grid::Col_Index cols = Cols();
        for (int32_t g = 0; g < pMUnit->Get_Total_Group_Num(); ++g) {
            int32_t gid = 0;
            // The loop counts group indexes, while the device calls need group ids, and the motor
            // group shows that the two can differ. An index without an id is skipped, as is a
            // group the device hides. Without a device no group is hidden.
            if (!pMUnit->Cvt_GID_from_Group_Index(g, gid)) continue;
            if (pDev && !pDev->PARA_Is_Group_Visible(pMUnit->nStationID, gid)) continue;
            for (int32_t i = 0; i < pMUnit->Get_Group_Capacity_by_Index(g); ++i) {
                const CParaM_Item* item = pMUnit->Get_Para_By_Index(g, i);
                // The line below dereferences the item, so this test is also what has to turn a
                // missing one away.
                if (!para_grid::Compare_Shows(item)) continue;
                Write_Row(Add_Row(), para_grid::Compare_Row(cols, *item, pMUnit->nModuleID,
                                                            {Unit_Text(gid, i), Desc_Text(gid, i)}));
            }
        }
        Common_End(true);
        // The header is not counted: a grid holding the header alone reports 0.
        Add_Msg_Time("Total compared size=" + std::to_string(strgPara->RowCount() - 1));
        return true;
    });
}

bool TParaM_Grid_FrameF::Setup_Grid_Dashboard(Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds,
                                              int32_t lid, const CUDG_GROUP& group)
{
    Store(para_grid::LAYOUT_DASHBOARD, editor, dev, ds, lid, 0);
    return Run_Setup("Setup_Grid_Dashboard", [&] {
        if (!pMUnit) return false;
        Decide_Col_Index();
        strgPara->Set_DefaultRowHeight(16);
        Apply_Font_Color();
        Label1->setText(QString::fromStdString(group.strGroupCaption));
        Set_Rows(1);
        // The dashboard has a header of its own and a row without a unit text, so its columns must
        // come from the same layout that Decide_Col_Index has just used.
        Apply_Header(para_grid::Dashboard_Header());
        const para_grid::Col_Index cols = Cols();
        for (const CUDG_PARA_DS& e : group.paraList) {
            const CParaM_Item* item = pMUnit->Get_Para_By_GPID(e.gid, e.pid);
            if (!item || !item->Is_Visible()) continue;
            const bool modified = pDev ? pDev->PARA_Is_Modify_Sync_DS(pMUnit->nStationID, e.gid, e.pid) : item->Is_Modified();
            const auto row = para_grid::Dashboard_Row(cols, item, pMUnit->nModuleID, modified, Desc_Text(e.gid, e.pid));
            if (row) Write_Row(Add_Row(), *row);
        }
        Common_End(true);
        return true;
    });
}

// ---------------- language ----------------

bool TParaM_Grid_FrameF::Lang_Update()
{
    try {
        // The header needs only the column numbers, so it is rewritten before the set is asked for
        // and changes language even when the set is busy.
        if (nLayoutMode == para_grid::LAYOUT_1G1A || nLayoutMode == para_grid::LAYOUT_UDG_1G1A)
            Write_Row(0, para_grid::Lang_Update_Header(Cols()));
        if (nLayoutMode == para_grid::LAYOUT_DASHBOARD) return true;
        Set_Scope scope(*this);
        // The error goes to the catch below and is logged. The method still returns true, as it
        // does on every path, so the result does not tell whether the texts were renewed.
        if (!scope) throw platform::app_error(Busy_Text);
        if (!pMUnit) return true;
        CPARA_FIELD_MANAGER::Lookup_Scope lang_files;
        const bool one_axis = nLayoutMode != para_grid::LAYOUT_1GAA && nLayoutMode != para_grid::LAYOUT_UDG_1GAA;
        auto refresh = [&](int32_t row, int32_t gid, int32_t pid) {
            // Updates the texts that depend on the language and leaves the values alone. The row
            // is checked because the group's capacity may exceed the rows now in the grid.
            if (row >= strgPara->RowCount()) return;
            if (nColDesc >= 0) strgPara->Set_Cells(nColDesc, row, QString::fromStdString(Desc_Text(gid, pid)));
            const CParaM_Item* item = pMUnit->Get_Para_By_GPID(gid, pid);
            // A default supplied by the device is shown with a "#" after it, so 100 appears as
            // "100#". It is rewritten only in one-axis layouts that have a default column.
            if (one_axis && nColDefault >= 0 && item && item->Is_Default_By_Device())
                strgPara->Set_Cells(nColDefault, row, QString::fromStdString(item->Get_Default_Text() + "#"));
        };
        if (nLayoutMode == para_grid::LAYOUT_1G1A || nLayoutMode == para_grid::LAYOUT_1GAA) {
            const int32_t cap = pMUnit->Get_Group_Capacity_by_GID(nGID);
            // In the group layouts the row follows from the index: parameter i stands in row i +
            // 1.
            for (int32_t i = 0; i < cap; ++i) refresh(i + 1, nGID, i);
        } else if (nLayoutMode == para_grid::LAYOUT_UDG_1G1A || nLayoutMode == para_grid::LAYOUT_UDG_1GAA ||
                   nLayoutMode == para_grid::LAYOUT_COMPARE) {
            for (int32_t r = 1; r < strgPara->RowCount(); ++r) {
                int32_t gid = 0, pid = 0;
                // In these layouts the rows come from a list or a filter, so the group and
                // parameter ids are read back from the name in column 0, in upper case. A row
                // whose name cannot be read is passed over.
                if (!para_grid::Parse_Para_Name_To_GPID(Upper(strgPara->Cells(0, r).toStdString()), gid, pid)) continue;
                refresh(r, gid, pid);
            }
        }
    } catch (const std::exception& e) {
        Log_Failure(e.what());
    }
    return true;
}

// ---------------- hint areas ----------------

bool TParaM_Grid_FrameF::Calc_Rect_Range()
{
    try {
        std::vector<int32_t> widths;
        // The areas follow the real widths, the fixed columns and the leftmost visible column, so
        // they hold for one scroll position only. Draw_Cell calls this again when that column
        // changes. If the calculation fails, the earlier areas remain.
        for (int c = 0; c < strgPara->ColCount(); ++c) widths.push_back(strgPara->ColWidths(c));
        const para_grid::Hint_Areas a = para_grid::Calc_Rect_Range(nLayoutMode, Cols(), widths, strgPara->GridLineWidth(),
                                                                   strgPara->FixedCols(), strgPara->LeftCol());
        nHelpS = a.nHelpS;
        nHelpE = a.nHelpE;
        nReadS = a.nReadS;
        nReadE = a.nReadE;
        nEditS = a.nEditS;
        nEditE = a.nEditE;
        nWriteEachS = a.nWriteEachS;
        nWriteEachE = a.nWriteEachE;
        nWriteAllS = a.nWriteAllS;
        nWriteAllE = a.nWriteAllE;
        Label1->setText(QString::fromStdString(para_grid::Rect_Range_Text(a)));
    } catch (const std::exception& e) {
        Log_Failure(e.what());
    }
    return true;
}

// ---------------- drawing ----------------

CParaM_Item* TParaM_Grid_FrameF::Get_Para_For_DrawCell(int32_t row)
{
    // pMUnit is set only inside a Set_Scope, so this has to be called from within one.
    if (!pMUnit) return nullptr;
    switch (nLayoutMode) {
    case para_grid::LAYOUT_1G1A:
    // The header takes row 0, so row 1 is parameter 0. Callers deal with the header row before
    // they come here.
    case para_grid::LAYOUT_1GAA: return pMUnit->Get_Para_By_GPID(nGID, row - 1);
    case para_grid::LAYOUT_UDG_1G1A:
    case para_grid::LAYOUT_UDG_1GAA: {
        int32_t gid = 0, pid = 0;
        // A name that cannot be read throws, and Draw_Cell logs it. Layouts not listed here get
        // null, at which the cell drawing stops.
        if (!para_grid::Parse_Para_Name_To_GPID(Upper(strgPara->Cells(0, row).toStdString()), gid, pid))
            throw platform::app_error("Parse parameter failed!");
        return pMUnit->Get_Para_By_GPID(gid, pid);
    }
    default: return nullptr;
    }
}

void TParaM_Grid_FrameF::Draw_Cell(int col, int row, QPainter& p, const QRect& rect, int /*state*/)
{
    try {
        // Painting can happen while the editor works or the program closes, so the parameter set
        // is not even asked for then.
        if (bAppClosing || (pEditor && pEditor->Is_UI_Busy())) return;
        // The whole cell is drawn from one reading of the set, or plainly.
        Set_Scope scope(*this);
        if (!scope || !pMUnit) return;
        // Horizontal scrolling moves the hint areas. Comparing the left column at each paint
        // notices it without a scroll event, and the areas are worked out only when it has
        // changed.
        if (strgPara->LeftCol() != nLastLeftCol) {
            nLastLeftCol = strgPara->LeftCol();
            Calc_Rect_Range();
        }
        switch (nLayoutMode) {
        case para_grid::LAYOUT_1GAA:
        case para_grid::LAYOUT_UDG_1GAA: Draw_Cell_1AGG(col, row, p, rect); break;
        case para_grid::LAYOUT_DASHBOARD:
            if (row > 0) Draw_Cell_1A1G(col, row, p, rect, false);
            break;
        case para_grid::LAYOUT_AXES: break;
        default: Draw_Cell_1A1G(col, row, p, rect, pEditor != nullptr); break;
        }
    } catch (const std::exception& e) {
        // The exception must end here, since Qt does not support one passing through its event
        // handling. It is logged without a box, because a box would cause more painting.
        Log_Failure("strgParaDrawCell", e.what(), __LINE__);
    }
}

void TParaM_Grid_FrameF::Draw_Cell_1A1G(int col, int row, QPainter& p, const QRect& rect, bool icons)
{
    int y = rect.top();
    // In rows taller than 16 pixels the icons are centred, all by the height of the first: a
    // 30-pixel row and a 16-pixel icon give an offset of 7. Without that icon the offset is 5.
    if (icons && rect.height() > 16) {
        const QPixmap first = Icon(0);
        y += first.isNull() ? 5 : (rect.height() - first.height()) / 2;
    }
    auto draw_icon = [&](int element, int x, int at_y) {
        const QPixmap pm = Icon(element);
        if (!pm.isNull()) p.drawPixmap(x, at_y, pm);
    };
    if (row == 0) {
        if (!icons) return;
        // The header shows each property's icon, and the rows below repeat it in the same column
        // for parameters that have the property.
        switch (col) {
        case 1: draw_icon(0, rect.left(), y); break;
        case 2: draw_icon(2, rect.left(), y); break;
        case 3: draw_icon(3, rect.left(), y); break;
        case 4: draw_icon(1, rect.left(), y); break;
        case 5: draw_icon(5, rect.left(), rect.top()); break;
        default: break;
        }
        return;
    }
    // A row without a name has no parameter. This test must precede the lookup, which would throw
    // on an empty name in the user-group layouts.
    if (Trim(strgPara->Cells(0, row).toStdString()).empty()) return;
    const CParaM_Item* item = Get_Para_For_DrawCell(row);
    if (!item || !item->Is_Visible()) return;

    const bool value_col = Is_Value_Col(col);
    const bool read_only = item->Is_Read_Only();
    QColor back = Qt::white;
    // The value column's colour goes before the striping, so a value cell looks writable or
    // read-only in every row. Other cells from column 2 on are shaded in even rows.
    if (value_col)
        back = Win_Color(read_only ? para_grid::kColorValueReadOnly : para_grid::kColorValueWritable);
    else if (col >= 2 && row % 2 == 0)
        back = Win_Color(para_grid::kColorEvenRow);
    p.fillRect(rect, back);
    p.setPen(strgPara->Font_Color());
    p.setFont(strgPara->font());
    // The fill above has covered the whole cell, so the text is drawn again, 6 pixels in from the
    // left.
    strgPara->Draw_Cell_Text(p, col, row, rect.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                             strgPara->Cells(col, row));
    if (value_col && !read_only) {
        p.setPen(Win_Color(para_grid::kColorBlue));
        // drawRect with a thin pen reaches one pixel beyond the width and height given, so both
        // are reduced by one to keep the frame inside the cell.
        p.drawRect(rect.adjusted(0, 0, -1, -1));
        p.setPen(strgPara->Font_Color());
    }
    if (!icons) return;
    switch (col) {
    case 1:
        if (read_only) draw_icon(0, rect.left(), y);
        break;
    case 2:
        if (item->Is_No_Fly()) draw_icon(2, rect.left(), y);
        break;
    case 3:
        if (item->Is_Need_Reboot()) draw_icon(3, rect.left(), y);
        break;
    case 4:
        if (item->Is_Volatile()) draw_icon(1, rect.left(), y);
        break;
    case 5:
        // Left out of the write of all parameters: exactly the items a batch write does not
        // take (a read-only item, an item whose record says so, every compact record).
        if (!item->Is_Batch_Writable()) draw_icon(5, rect.left(), y);
        break;
    // Drawn in each parameter row, against the right edge. QRect::right is the last pixel inside:
    // for a cell at 100 with width 60 it is 159, so x is 144 and a 16-pixel icon ends at 159.
    case 6: draw_icon(6, rect.right() + 1 - 16, y); break;
    default: break;
    }
}

void TParaM_Grid_FrameF::Draw_Cell_1AGG(int col, int row, QPainter& p, const QRect& rect)
{
    // The header, the name column and column 3, where the write-all panel is placed, get no extra
    // drawing.
    if (row == 0 || col == 0 || col == 3) return;
    bool filled = false;
    if (row % 2 == 0 && col >= para_grid::kFirstAxisCol) {
        p.fillRect(rect, Win_Color(para_grid::kColorAxisEvenRow));
        filled = true;
    }
    // The item is looked up in the first DM unit, so its read-only state sets the text colour in
    // all axis columns of the row.
    const CParaM_Item* item = Get_Para_For_DrawCell(row);
    if (!item) return;
    const QColor font = strgPara->Font_Color();
    QColor text = font;
    bool read_only_rule = false;
    if (Is_Value_Col(col) && item->Is_Read_Only()) {
        read_only_rule = true;
        // If the grid's font is already red, read-only values take a different colour from the
        // usual one, so that they still stand out from the writable ones.
        text = font == Win_Color(para_grid::kColorRed) ? Win_Color(para_grid::kColorReadOnlyOnRed)
                                                       : Win_Color(para_grid::kColorReadOnlyText);
    }
    // The text is drawn again only if the fill has covered it or its colour has to change; in
    // other cells it is left alone. The pen is then put back to the normal font colour.
    if (filled || read_only_rule) {
        p.setPen(text);
        p.setFont(strgPara->font());
        strgPara->Draw_Cell_Text(p, col, row, rect.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                                 strgPara->Cells(col, row));
        p.setPen(font);
    }
    if (pEditor) {
        // With an editor present, columns 1 and 2 carry icons 6 and 7 in each row that has a
        // parameter, drawn last so that the fill and text do not cover them.
        if (col == 1) {
            const QPixmap pm = Icon(6);
            if (!pm.isNull()) p.drawPixmap(rect.topLeft(), pm);
        } else if (col == 2) {
            const QPixmap pm = Icon(7);
            if (!pm.isNull()) p.drawPixmap(rect.topLeft(), pm);
        }
    }
}
