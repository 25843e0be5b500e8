#include "param/TCoggingTable_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"
#include "device/Qt_Form_Registry.h"
#include "param/FwTableManager.h"
#include "platform/Error.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

template <class W> W* make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

// The picture of the chart: paints the window's bitmap and reports mouse moves and
// size changes.
class Chart_Image : public QWidget {
public:
    Chart_Image(QWidget* parent, const QImage& bitmap) : QWidget(parent), bitmap_(bitmap)
    {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    std::function<void(int, int)> on_move;
    std::function<void()> on_resize;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, bitmap_);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint pos = e->position().toPoint();
        if (on_move) on_move(pos.x(), pos.y());
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (on_resize) on_resize();
    }

private:
    const QImage& bitmap_;
};

// A pixel coordinate computed in floating point: truncated toward zero, and kept within
// what a painter takes.
int pixel(double v)
{
    if (!std::isfinite(v)) return 0;
    return int(std::clamp(std::trunc(v), -1.0e6, 1.0e6));
}

// What a key typed into the grid may carry into a cell: digits, "-" and backspace. Keys
// that only move, end or delete in the editor carry no character and pass.
bool typed_key_allowed(const QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape: case Qt::Key_Tab: case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    const QString text = k->text();
    for (const QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('-') && c != QChar(0x08)) return false;
    return true;
}

// The grid's cell editors get the window's key filter as they are made.
class Filtered_Editor_Delegate : public QStyledItemDelegate {
public:
    Filtered_Editor_Delegate(QObject* parent, QObject* filter) : QStyledItemDelegate(parent), filter_(filter) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor) editor->installEventFilter(filter_);
        return editor;
    }

private:
    QObject* filter_;
};

} // namespace

TCoggingTable_F::TCoggingTable_F(QWidget* owner, DEVICE_MODULE* device)
    : QDialog(owner), m_pDevice(device), m_pCogTable(std::make_unique<CoggingTableManager>()),
      m_pDTTable(std::make_unique<DeadTimeTableManager>()), m_Bitmap(std::make_unique<QImage>())
{
    Build();
    setMinimumSize(731, 455);
    m_pCurTable = m_pCogTable.get();
    Setup_Chart_Area();
    Redraw_Chart();
    rbCogging->setChecked(true);
    Update_Function_Buttons();
}

TCoggingTable_F::~TCoggingTable_F()
{
    // Nothing of the window may run while its controls go: a window freed without a close
    // (its owner going) still has its focus watch and the chart's callbacks.
    m_bClosed = true;
    m_pCurTable = nullptr;
    QObject::disconnect(m_FocusWatch);
    delete Panel4;
    Panel4 = Image1 = nullptr;
}

TCoggingTable_F* TCoggingTable_F::Of_Device(const DEVICE_MODULE* device)
{
    return qobject_cast<TCoggingTable_F*>(
        Qt_Form_Registry::Window_Of(dynamic_cast<const DEVICE_APP*>(device), Device_Form_Kind::CoggingTable));
}

const QImage& TCoggingTable_F::Chart_Bitmap() const { return *m_Bitmap; }

void TCoggingTable_F::Build()
{
    vcl::tag_form(this, "TCoggingTable_F", "CoggingTable_F");
    setWindowTitle("CoggingTable_F");
    resize(731, 455);
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    // The chart above the band of controls.
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    Panel4 = make(new QWidget(this), "TPanel", "Panel4");
    Panel4->setAutoFillBackground(true);
    {
        QPalette p = Panel4->palette();
        p.setColor(QPalette::Window, Qt::black);
        Panel4->setPalette(p);
    }
    auto* pl = new QVBoxLayout(Panel4);
    pl->setContentsMargins(0, 0, 0, 0);
    auto* chart = new Chart_Image(Panel4, *m_Bitmap);
    vcl::tag(chart, "TImage", "Image1");
    chart->on_move = [this](int x, int y) { Image1MouseMove(x, y); };
    chart->on_resize = [this] { Panel4Resize(); };
    Image1 = chart;
    pl->addWidget(Image1);
    left->addWidget(Panel4, 1);

    auto* band = new QWidget(this);
    band->setFixedHeight(137);
    auto* bl = new QHBoxLayout(band);

    gbReadOut = make(new QGroupBox(band), "TGroupBox", "gbReadOut");
    auto* rl = new QVBoxLayout(gbReadOut);
    lbIndex = make(new QLabel("Index", gbReadOut), "TLabel", "lbIndex");
    edIndex = make(new QLineEdit("0", gbReadOut), "TEdit", "edIndex");
    edIndex->setReadOnly(true);
    lbValue = make(new QLabel("Value", gbReadOut), "TLabel", "lbValue");
    edValue = make(new QLineEdit("0", gbReadOut), "TEdit", "edValue");
    edValue->setReadOnly(true);
    for (QWidget* w : {static_cast<QWidget*>(lbIndex), static_cast<QWidget*>(edIndex), static_cast<QWidget*>(lbValue),
                       static_cast<QWidget*>(edValue)})
        rl->addWidget(w);
    bl->addWidget(gbReadOut);

    rbgFunctionSelect = make(new QGroupBox("Function Select", band), "TRadioGroup", "rbgFunctionSelect");
    auto* fl = new QVBoxLayout(rbgFunctionSelect);
    rbCogging = new QRadioButton("Cogging Table", rbgFunctionSelect);
    rbDeadTime = new QRadioButton("Dead Time Table", rbgFunctionSelect);
    fl->addWidget(rbCogging);
    fl->addWidget(rbDeadTime);
    fl->addStretch(1);
    bl->addWidget(rbgFunctionSelect);

    gbTable = make(new QGroupBox(band), "TGroupBox", "gbTable");
    auto* tl = new QVBoxLayout(gbTable);
    auto* range = new QHBoxLayout;
    const QRegularExpression digits("[0-9]*");
    edStart = make(new QLineEdit("0", gbTable), "TEdit", "edStart");
    edStart->setReadOnly(true);
    edStart->setValidator(new QRegularExpressionValidator(digits, edStart));
    lbTo = make(new QLabel("~", gbTable), "TLabel", "lbTo");
    edEnd = make(new QLineEdit("127", gbTable), "TEdit", "edEnd");
    edEnd->setValidator(new QRegularExpressionValidator(digits, edEnd));
    range->addWidget(edStart);
    range->addWidget(lbTo);
    range->addWidget(edEnd);
    tl->addLayout(range);
    auto* buttons = new QHBoxLayout;
    btnRead = make(new QPushButton("Read Table", gbTable), "TButton", "btnRead");
    btnWrite = make(new QPushButton("Write Table", gbTable), "TButton", "btnWrite");
    btnKeepTable = make(new QPushButton("Keep Table in Drive", gbTable), "TButton", "btnKeepTable");
    buttons->addWidget(btnRead);
    buttons->addWidget(btnWrite);
    tl->addLayout(buttons);
    tl->addWidget(btnKeepTable);
    bl->addWidget(gbTable, 1);
    left->addWidget(band);
    top->addLayout(left, 1);

    // The right-hand column: file buttons above the grid.
    auto* right = new QWidget(this);
    right->setFixedWidth(160);
    auto* cl = new QVBoxLayout(right);
    cl->setContentsMargins(2, 2, 2, 2);
    auto* files = new QHBoxLayout;
    btnExport = make(new QPushButton("Export", right), "TButton", "btnExport");
    btnImport = make(new QPushButton("Import", right), "TButton", "btnImport");
    files->addWidget(btnExport);
    files->addWidget(btnImport);
    cl->addLayout(files);
    strGridCoggingTable = make(new QTableWidget(2, 2, right), "TStringGrid", "strGridCoggingTable");
    strGridCoggingTable->horizontalHeader()->hide();
    strGridCoggingTable->verticalHeader()->hide();
    strGridCoggingTable->horizontalHeader()->setDefaultSectionSize(60);
    strGridCoggingTable->verticalHeader()->setDefaultSectionSize(20);
    strGridCoggingTable->setShowGrid(true);
    strGridCoggingTable->setSelectionMode(QAbstractItemView::ContiguousSelection);
    strGridCoggingTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed);
    strGridCoggingTable->installEventFilter(this);
    strGridCoggingTable->setItemDelegate(new Filtered_Editor_Delegate(strGridCoggingTable, this));
    cl->addWidget(strGridCoggingTable, 1);
    top->addWidget(right);
    Init_Grid_Header();

    connect(rbCogging, &QRadioButton::clicked, this, [this] { rbgFunctionSelectClick(); });
    connect(rbDeadTime, &QRadioButton::clicked, this, [this] { rbgFunctionSelectClick(); });
    connect(btnRead, &QPushButton::clicked, this, [this] { btnReadClick(); });
    connect(btnWrite, &QPushButton::clicked, this, [this] { btnWriteClick(); });
    connect(btnKeepTable, &QPushButton::clicked, this, [this] { btnKeepTableClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(strGridCoggingTable, &QTableWidget::cellClicked, this, [this] { strGridCoggingTableClick(); });
    // Leaving the grid (and its cell editor) for another control of the program.
    m_FocusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const auto inside = [this](QWidget* w) {
            return w && (w == strGridCoggingTable || strGridCoggingTable->isAncestorOf(w));
        };
        if (inside(old) && !inside(now)) strGridCoggingTableExit();
    });
    IniCfg_Caption::LoadCaption(this, "CoggingTable_F");
}

bool TCoggingTable_F::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == strGridCoggingTable || strGridCoggingTable->isAncestorOf(w)) &&
            !typed_key_allowed(static_cast<QKeyEvent*>(event)))
            return true;   // dropped
    }
    return QDialog::eventFilter(watched, event);
}

template <class F> void TCoggingTable_F::Guarded(F body)
{
    try {
        body();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    } catch (...) {
        MyShowMessage("Unknown error!", "");
    }
}

void TCoggingTable_F::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TCoggingTable_F::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
    if (e->isAccepted()) FormClose();
}

void TCoggingTable_F::FormClose()
{
    if (m_bClosed) return;
    m_bClosed = true;
    if (Of_Device(m_pDevice) == this) static_cast<DEVICE_APP*>(m_pDevice)->Remove_Form(Device_Form_Kind::CoggingTable);
    m_pCurTable = nullptr;
    m_pCogTable.reset();
    m_pDTTable.reset();
    deleteLater();
}

int TCoggingTable_F::Function_Index() const { return rbDeadTime->isChecked() ? 1 : 0; }

void TCoggingTable_F::rbgFunctionSelectClick()
{
    if (m_bClosed) return;
    if (Function_Index() == 1) {
        m_pCurTable = m_pDTTable.get();
        edEnd->setText("32");
    } else {
        m_pCurTable = m_pCogTable.get();
        edEnd->setText("127");
    }
    Update_Function_Buttons();
}

void TCoggingTable_F::Update_Function_Buttons()
{
    const bool cogging = Function_Index() == 0;
    btnWrite->setEnabled(cogging);
    btnKeepTable->setEnabled(cogging);
    btnImport->setEnabled(cogging);
}

void TCoggingTable_F::Set_Row(int row, const QString& index, const QString& value)
{
    if (strGridCoggingTable->rowCount() <= row) strGridCoggingTable->setRowCount(row + 1);
    strGridCoggingTable->setItem(row, 0, new QTableWidgetItem(index));
    strGridCoggingTable->setItem(row, 1, new QTableWidgetItem(value));
}

void TCoggingTable_F::Init_Grid_Header()
{
    strGridCoggingTable->clearContents();
    strGridCoggingTable->setRowCount(2);
    Set_Row(0, "Index", "Value");
    // The header row is fixed: it is not edited.
    for (int c = 0; c < 2; ++c) {
        QTableWidgetItem* it = strGridCoggingTable->item(0, c);
        it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        it->setBackground(palette().color(QPalette::Button));
    }
    strGridCoggingTable->setColumnWidth(1, 80);
}

std::vector<cogging_csv::Row> TCoggingTable_F::Grid_Rows() const
{
    std::vector<cogging_csv::Row> rows;
    const auto cell = [this](int r, int c) {
        const QTableWidgetItem* it = strGridCoggingTable->item(r, c);
        return it ? it->text().toStdString() : std::string();
    };
    for (int r = 1; r < strGridCoggingTable->rowCount(); ++r) rows.push_back({cell(r, 0), cell(r, 1)});
    return rows;
}

void TCoggingTable_F::Show_Table_In_Grid(int first, int last)
{
    Init_Grid_Header();
    try {
        int row = 1;
        for (int i = first; i <= last; ++i, ++row)
            Set_Row(row, QString::number(i), QString::number(m_pCurTable->Get_Value(i)));
        strGridCoggingTable->setRowCount(std::max(row, 1));
    } catch (const std::exception&) {
        // The rows filled so far stay.
    }
}

void TCoggingTable_F::Grid_To_Table()
{
    if (m_pCurTable) cogging_csv::Rows_To_Table(Grid_Rows(), *m_pCurTable);
}

bool TCoggingTable_F::Check_Grid_Values()
{
    if (const auto bad = cogging_csv::Check_Values(Grid_Rows())) {
        MyShowMessage(*bad, "");
        return false;
    }
    return true;
}

void TCoggingTable_F::btnReadClick()
{
    if (m_bClosed) return;
    Guarded([this] {
        const auto as_int = [](const QLineEdit* e) {
            const std::string text = e->text().toStdString();
            const auto v = cogging_csv::To_Int(text);
            if (!v) throw platform::app_error("'" + text + "' is not a valid integer value");
            return *v;
        };
        int first = as_int(edStart);
        int last = as_int(edEnd);
        if (first < cogging_csv::kFirstIndex) {
            edStart->setText("0");
            first = cogging_csv::kFirstIndex;
        }
        if (last > cogging_csv::kLastIndex) {
            edEnd->setText(QString::number(cogging_csv::kLastIndex));
            last = cogging_csv::kLastIndex;
        }
        m_pCurTable->Set_Index_Range(first, last);
        m_pCurTable->Read_Table(m_pDevice);
        Show_Table_In_Grid(first, last);
        Redraw_Chart();
    });
}

void TCoggingTable_F::btnWriteClick()
{
    if (m_bClosed) return;
    Guarded([this] {
        if (!Check_Grid_Values()) {
            MyShowMessage(IniCfg::Get_Msg("CoggingTable_F", 1, "沒有資料或資料數值有錯"), "");
            return;
        }
        Grid_To_Table();
        m_pCogTable->Write_Table(m_pDevice);
        MyShowMessage(IniCfg::Get_Msg("CoggingTable_F", 2, "寫入完畢"), "");
    });
}

void TCoggingTable_F::btnKeepTableClick()
{
    if (m_bClosed) return;
    Guarded([this] { m_pCogTable->Keep_Table_In_Drive(m_pDevice); });
}

void TCoggingTable_F::btnExportClick()
{
    if (m_bClosed) return;
    Guarded([this] {
        if (!Check_Grid_Values()) return;
        QString name = prompt().save_file_name(this, "SaveDialog1", QString(), Csv_Filter);
        if (name.isEmpty()) return;
        if (QFileInfo(name).suffix().isEmpty()) name += ".csv";
        if (QFileInfo::exists(name) &&
            prompt().message_box(this, QMessageBox::Question, QString(), "File already Existed ! Overwrite ?",
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        cogging_csv::Write_File(name.toStdString(), Grid_Rows());
    });
}

void TCoggingTable_F::btnImportClick()
{
    if (m_bClosed) return;
    Guarded([this] {
        QString name = prompt().open_file_name(this, "OpenDialog1", QString(), Csv_Filter);
        if (name.isEmpty()) return;
        if (!QFileInfo::exists(name)) {
            MyShowMessage("The File : \"" + name.toStdString() + "\" is not exist", "");
            return;
        }
        std::string bytes;
        try {
            bytes = cogging_csv::Read_File(name.toStdString());
        } catch (const platform::app_error&) {
            return;   // a file that cannot be loaded is passed over
        }
        const cogging_csv::Import im = cogging_csv::Parse(bytes);
        if (!im.refused.empty()) {
            // Its range would reach table registers the drive does not have.
            MyShowMessage(im.refused, "");
            return;
        }
        Init_Grid_Header();
        int row = 1;
        for (const cogging_csv::Row& r : im.rows) Set_Row(row++, QString::fromStdString(r.index), QString::fromStdString(r.value));
        strGridCoggingTable->setRowCount(row);
        if (!im.error.empty()) throw platform::app_error(im.error);
        m_pCogTable->Set_Index_Range(im.first, im.last);
        m_pCogTable->Alloc_Table();
        cogging_csv::Rows_To_Table(im.rows, *m_pCogTable);
        Redraw_Chart();
    });
}

void TCoggingTable_F::strGridCoggingTableClick()
{
    if (m_bClosed) return;
    Grid_To_Table();
    Redraw_Chart();
}

void TCoggingTable_F::strGridCoggingTableExit()
{
    if (m_bClosed) return;
    Grid_To_Table();
    Redraw_Chart();
}

void TCoggingTable_F::Panel4Resize()
{
    if (m_bClosed) return;
    Setup_Chart_Area();
    Redraw_Chart();
}

void TCoggingTable_F::Setup_Chart_Area()
{
    const int w = std::max(Image1->width(), 1), h = std::max(Image1->height(), 1);
    *m_Bitmap = QImage(w, h, QImage::Format_RGB32);
    m_nChartLeft = 20;
    m_nChartTop = 20;
    m_nChartRight = w - 20;
    m_nChartBottom = h - 20;
}

void TCoggingTable_F::Redraw_Chart()
{
    Draw_Chart_Grid();
    Draw_Table_Curve();
    Image1->update();
}

void TCoggingTable_F::Draw_Chart_Grid()
{
    m_Bitmap->fill(Qt::black);
    QPainter p(m_Bitmap.get());
    p.setPen(QPen(QColor(192, 192, 192), 1, Qt::DotLine));
    const double l = m_nChartLeft, t = m_nChartTop, r = m_nChartRight, b = m_nChartBottom;
    for (int i = 0; i < 10; ++i) {
        const int y = pixel(t + i * (b - t) / 10.0);
        p.drawLine(m_nChartLeft, y, m_nChartRight, y);
    }
    p.drawLine(m_nChartLeft, m_nChartBottom, m_nChartRight, m_nChartBottom);
    for (int i = 0; i <= 10; ++i) {
        const int x = pixel(l + i * (r - l) / 10.0);
        p.drawLine(x, m_nChartTop, x, m_nChartBottom);
    }
}

void TCoggingTable_F::Draw_Table_Curve()
{
    if (!m_pCurTable) return;
    const int64_t n = m_pCurTable->Get_Table_Size();
    if (n <= 1) return;
    // The entries of the table's own indexes: a table imported from a file may start
    // above 0.
    const int32_t start = m_pCurTable->startIndex;
    std::vector<double> v(static_cast<size_t>(n));
    for (int64_t k = 0; k < n; ++k) v[size_t(k)] = m_pCurTable->Get_Value(int32_t(start + k));
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    const double minimum = *lo;
    double span = *hi - *lo;
    if (span == 0) span = 1;
    const double l = m_nChartLeft, t = m_nChartTop, r = m_nChartRight, b = m_nChartBottom;
    const auto y = [&](size_t k) { return pixel(b - (b - t) * (v[k] - minimum) / span); };
    QPainter p(m_Bitmap.get());
    p.setPen(QPen(Qt::red, 1, Qt::SolidLine));
    QPoint at(m_nChartLeft, y(0));
    double x = l;
    const double step = (r - l) / double(n);
    for (size_t k = 1; k < v.size(); ++k) {
        x += step;
        const QPoint to(pixel(x), y(k));
        p.drawLine(at, to);
        at = to;
    }
}

void TCoggingTable_F::Image1MouseMove(int x, int y)
{
    if (m_bClosed || !m_pCurTable) return;
    if (x < m_nChartLeft || x > m_nChartRight || y < m_nChartTop || y > m_nChartBottom) return;
    const int64_t n = m_pCurTable->Get_Table_Size();
    if (n <= 1) return;
    const double step = double(m_nChartRight - m_nChartLeft) / double(n);
    if (!(step > 0)) return;
    const int64_t k = int64_t(std::trunc((x - m_nChartLeft) / step));
    if (k < 0 || k >= n) return;
    const int32_t index = int32_t(m_pCurTable->startIndex + k);
    edIndex->setText(QString::number(index));
    edValue->setText(QString::number(m_pCurTable->Get_Value(index)));
}
