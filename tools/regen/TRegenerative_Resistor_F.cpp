/*
 * Shows a window that collects recording paths in a table, runs one regenerative-resistor
 * calculation on them and displays the outcome. The table is the store for the paths: the add,
 * clear and delete handlers edit its rows and keep nFileCnt in step, and the Go handler reads the
 * paths back from column 1. Each Go makes a fresh Regenerative_Worker on the stack and runs it to
 * the end on the interface thread, between opening and closing the debug log. The worker's flags
 * then choose one of three result texts, and its RltInfList follows in the memo.
 */
#include "tools/regen/TRegenerative_Resistor_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "tools/regen/CLOG_DEGUB.h"
#include "tools/regen/Regen_Settings.h"
#include "tools/regen/Regenerative_Worker.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

const char* const kRegeSection = "RegeCalc_F";

std::string rege_msg(int n, const std::string& def) { return IniCfg::Get_Msg(kRegeSection, n, def); }

// Returns the pointer it was given with its concrete type, so a widget can be created, tagged and
// assigned to its member in one expression.
template <class W>
W* rege_make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

// The success and failure marks: a green tick and a red cross.
QPixmap rege_mark(bool done)
{
    QPixmap p(48, 48);
    // A new QPixmap has undefined contents, so it is filled before painting; the transparent fill
    // lets the panel show through around the mark.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(done ? QColor(0, 160, 0) : QColor(210, 0, 0), 7, Qt::SolidLine, Qt::RoundCap));
    if (done) {
        g.drawLine(8, 26, 20, 38);
        g.drawLine(20, 38, 40, 10);
    } else {
        g.drawLine(10, 10, 38, 38);
        g.drawLine(38, 10, 10, 38);
    }
    return p;
}

// The shortest decimal form of up to 15 significant digits, with the user's separator.
QString rege_number_text(double v) { return QLocale().toString(v, 'g', 15).remove(QLocale().groupSeparator()); }

} // namespace

// The serial number is kept beside the pointer so that btnGoClick can find the device again
// without touching pDevice; 0 stands for no device.
TRegenerative_Resistor_F::TRegenerative_Resistor_F(QWidget* owner, DEVICE_APP* device)
    : QWidget(owner, Qt::Window), pDevice(device), nDevice_Serial(device ? device->Get_Serial_No() : 0)
{
    // Build comes first, since the calls after it work on the widgets it creates.
    Build();
    nFileCnt = 0;
    Set_Panel_Expanded(CategoryPanel2, false);
    Setup_File_Grid();
}

TRegenerative_Resistor_F::~TRegenerative_Resistor_F() = default;

// Gives null when the registered window is of another class or there is none, because dynamic_cast
// passes a null pointer through.
TRegenerative_Resistor_F* TRegenerative_Resistor_F::Of_Device(const DEVICE_APP* device)
{
    return dynamic_cast<TRegenerative_Resistor_F*>(
        Qt_Form_Registry::Window_Of(device, Device_Form_Kind::Regenerative_Resistor));
}

void TRegenerative_Resistor_F::Build()
{
    vcl::tag_form(this, "TRegenerative_Resistor_F", "RegeCalc_F");
    // Qt deletes the window once a close is accepted, so it has to live on the heap and no pointer
    // to it may be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Regenerative Resistor Calculator");
    resize(757, 618);
    setFont(QFont("Segoe UI"));
    auto* root = new QVBoxLayout(this);

    // The two category panels: a checked box is an expanded panel.
    CategoryPanel1 = rege_make(new QGroupBox(QString::fromUtf8("選擇檔案 (限定 *.parscp)"), this), "TCategoryPanel",
                          "CategoryPanel1");
    CategoryPanel1->setCheckable(true);
    CategoryPanel1->setChecked(true);
    // Set_Panel_Expanded sets the same 193 when the panel is opened again; change both together.
    CategoryPanel1->setFixedHeight(193);
    auto* p1 = new QVBoxLayout(CategoryPanel1);
    // Everything in the panel sits in one body widget. Set_Panel_Expanded shows or hides the
    // panel's direct children, so Memo1, Button2 and Button3, being deeper, stay hidden when the
    // panel is expanded.
    auto* p1_body = new QWidget(CategoryPanel1);
    auto* p1l = new QVBoxLayout(p1_body);
    p1l->setContentsMargins(0, 0, 0, 0);
    // Row 0 serves as the heading, as the table's own headers are hidden, and row 1 starts as a
    // blank line. Files are numbered from 1, so file n is in row n.
    strgFiles = rege_make(new QTableWidget(2, 4, p1_body), "TStringGrid", "strgFiles");
    strgFiles->horizontalHeader()->hide();
    strgFiles->verticalHeader()->hide();
    strgFiles->verticalHeader()->setDefaultSectionSize(20);
    strgFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p1l->addWidget(strgFiles, 1);
    Memo1 = rege_make(new QPlainTextEdit(p1_body), "TMemo", "Memo1");
    Memo1->hide();
    p1l->addWidget(Memo1);
    auto* buttons = new QHBoxLayout;
    btnAddFile = rege_make(new QPushButton("+ file", p1_body), "TButton", "btnAddFile");
    btnClearFiles = rege_make(new QPushButton("Clear all files", p1_body), "TButton", "btnClearFiles");
    btnGo = rege_make(new QPushButton("Go", p1_body), "TButton", "btnGo");
    Button2 = rege_make(new QPushButton("- file", p1_body), "TButton", "Button2");
    Button3 = rege_make(new QPushButton("test", p1_body), "TButton", "Button3");
    Button2->hide();
    Button3->hide();
    for (QPushButton* b : {btnAddFile, btnClearFiles, btnGo, Button2, Button3}) buttons->addWidget(b);
    buttons->addStretch(1);
    p1l->addLayout(buttons);
    p1->addWidget(p1_body);
    root->addWidget(CategoryPanel1);

    CategoryPanel2 = rege_make(new QGroupBox(QString::fromUtf8("計算結果"), this), "TCategoryPanel", "CategoryPanel2");
    CategoryPanel2->setCheckable(true);
    auto* p2 = new QVBoxLayout(CategoryPanel2);
    auto* p2_body = new QWidget(CategoryPanel2);
    auto* p2l = new QVBoxLayout(p2_body);
    p2l->setContentsMargins(0, 0, 0, 0);
    Panel1 = rege_make(new QWidget(p2_body), "TPanel", "Panel1");
    Panel1->setFixedHeight(65);
    auto* head = new QHBoxLayout(Panel1);
    StaticText1 = rege_make(new QLabel(Panel1), "TStaticText", "StaticText1");
    Image_Done = rege_make(new QLabel(Panel1), "TImage", "Image_Done");
    Image_Fail = rege_make(new QLabel(Panel1), "TImage", "Image_Fail");
    Image_Done->setPixmap(rege_mark(true));
    Image_Fail->setPixmap(rege_mark(false));
    Image_Done->hide();
    Image_Fail->hide();
    stRltInf = rege_make(new QLabel(Panel1), "TStaticText", "stRltInf");
    QFont big("Segoe UI");
    big.setPointSize(12);
    stRltInf->setFont(big);
    stRltInf->setTextInteractionFlags(Qt::TextSelectableByMouse);
    head->addWidget(StaticText1);
    head->addWidget(Image_Done);
    head->addWidget(Image_Fail);
    head->addWidget(stRltInf, 1);
    p2l->addWidget(Panel1);
    Memo_Rlt = rege_make(new QPlainTextEdit(p2_body), "TMemo", "Memo_Rlt");
    Memo_Rlt->setReadOnly(true);
    p2l->addWidget(Memo_Rlt, 1);
    p2->addWidget(p2_body);
    root->addWidget(CategoryPanel2, 1);

    // Connected after the widgets are set up, so the setChecked and setCheckable calls above do
    // not reach Set_Panel_Expanded while the panels are half built.
    for (QGroupBox* panel : {CategoryPanel1, CategoryPanel2})
        connect(panel, &QGroupBox::toggled, this, [this, panel](bool on) { Set_Panel_Expanded(panel, on); });
    connect(btnAddFile, &QPushButton::clicked, this, [this] { btnAddFileClick(); });
    connect(btnClearFiles, &QPushButton::clicked, this, [this] { btnClearFilesClick(); });
    connect(btnGo, &QPushButton::clicked, this, [this] { btnGoClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    // The signal delivers row then column, while the handler takes column then row.
    connect(strgFiles, &QTableWidget::cellClicked, this, [this](int row, int col) { strgFilesSelectCell(col, row); });
}

void TRegenerative_Resistor_F::Set_Panel_Expanded(QGroupBox* panel, bool expanded)
{
    // Changing the box emits toggled, which calls this method again; the nested call finds the
    // state already set and the recursion ends there.
    if (panel->isChecked() != expanded) panel->setChecked(expanded);
    for (QWidget* body : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) body->setVisible(expanded);
    // The first panel has a fixed height and must shrink by hand to about its title: with a
    // 16-pixel font, 28 pixels. The second panel takes the remaining space through its layout
    // stretch.
    if (panel == CategoryPanel1) panel->setFixedHeight(expanded ? 193 : panel->fontMetrics().height() + 12);
}

// A table cell has no item until one is set, so an untouched cell reads as an empty string.
std::string TRegenerative_Resistor_F::Cell(int row, int col) const
{
    const QTableWidgetItem* it = strgFiles->item(row, col);
    return it ? it->text().toStdString() : std::string();
}

void TRegenerative_Resistor_F::Set_Cell(int row, int col, const std::string& text)
{
    QTableWidgetItem* it = strgFiles->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        // The table takes ownership of the item.
        strgFiles->setItem(row, col, it);
    }
    it->setText(QString::fromStdString(text));
}

void TRegenerative_Resistor_F::closeEvent(QCloseEvent* e)
{
    // The entry is removed only while the registry still names this window, so another window
    // registered for the same device keeps its place.
    if (pDevice && Of_Device(pDevice) == this) pDevice->Remove_Form(Device_Form_Kind::Regenerative_Resistor);
    QWidget::closeEvent(e);
}

// ---------------- handlers ----------------
void TRegenerative_Resistor_F::FormActivate()
{
    selectedDevice = pDevice;
    IniCfg_Caption::LoadCaption(this, kRegeSection);
}

// Can be called again after any row change: it sets fixed widths and rewrites the same headings
// without touching the file rows.
void TRegenerative_Resistor_F::Setup_File_Grid()
{
    strgFiles->setColumnWidth(0, 40);
    strgFiles->setColumnWidth(1, 500);
    strgFiles->setColumnWidth(2, 40);
    Set_Cell(0, 1, "File");
    Set_Cell(0, 2, "Delete");
    // Row 0 is the grid's fixed header row whenever rows follow it.
    if (strgFiles->rowCount() > 1)
        for (int c = 0; c < strgFiles->columnCount(); ++c)
            if (QTableWidgetItem* it = strgFiles->item(0, c)) {
                // Leaves the heading enabled but neither selectable nor editable. Clicks on it are
                // still signalled, which is why strgFilesSelectCell turns row 0 away.
                it->setFlags(Qt::ItemIsEnabled);
                it->setBackground(palette().button());
            }
}

void TRegenerative_Resistor_F::Reset_Result_UI()
{
    Image_Done->hide();
    Image_Fail->hide();
    stRltInf->clear();
    Memo_Rlt->clear();
}

// Appends after the files already listed and does not filter duplicates. With two files present
// and three chosen, the table grows to six rows and the new ones become #3 to #5. A cancelled
// dialog changes nothing.
void TRegenerative_Resistor_F::btnAddFileClick()
{
    const QStringList files = prompt().open_file_names(this, QString(), QString(), QString());
    if (files.isEmpty()) return;
    for (const QString& f : files) {
        ++nFileCnt;
        strgFiles->setRowCount(nFileCnt + 1);
        Set_Cell(nFileCnt, 0, "#" + std::to_string(nFileCnt));
        Set_Cell(nFileCnt, 1, f.toStdString());
        Set_Cell(nFileCnt, 2, "-");
    }
    Setup_File_Grid();
}

void TRegenerative_Resistor_F::btnClearFilesClick()
{
    // Row 1 survives the setRowCount(2) below together with its items, so its text has to be
    // emptied here.
    for (int r = 1; r < strgFiles->rowCount(); ++r)
        for (int c = 0; c < strgFiles->columnCount(); ++c)
            if (QTableWidgetItem* it = strgFiles->item(r, c)) it->setText(QString());
    nFileCnt = 0;
    strgFiles->setRowCount(2);
}

// A click in column 2 removes that row's file. With A, B and C in rows 1 to 3, a click on row 2
// copies C up into row 2, the count falls to 2, and cutting the table to three rows drops the old
// copy of C.
void TRegenerative_Resistor_F::strgFilesSelectCell(int col, int row)
{
    if (bDeleting || col != 2 || row == 0) return;
    bDeleting = true;
    try {
        const int rows = strgFiles->rowCount();
        for (int r = row; r + 1 < rows; ++r)
            for (int c = 0; c < strgFiles->columnCount(); ++c) Set_Cell(r, c, Cell(r + 1, c));
        // Does work only when the table has more rows than files, as with the blank row left after
        // clearing.
        for (int r = nFileCnt + 1; r < rows; ++r)
            for (int c = 0; c < strgFiles->columnCount(); ++c) Set_Cell(r, c, "");
        // The floor at 0 covers a click on the blank row when no file is listed.
        nFileCnt = std::max(0, nFileCnt - 1);
        strgFiles->setRowCount(nFileCnt + 1);
        // The shift copied the number column too, so the labels are rebuilt from the row
        // positions.
        for (int r = 1; r < strgFiles->rowCount(); ++r) Set_Cell(r, 0, "#" + std::to_string(r));
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
    bDeleting = false;
}

void TRegenerative_Resistor_F::btnGoClick()
{
    repaint();
    Set_Panel_Expanded(CategoryPanel2, true);
    Reset_Result_UI();
    stRltInf->setText(QString::fromStdString(rege_msg(1, "Calculating...\n  Please Wait...")));
    // setText merely schedules a paint, and the event loop does not run again until the
    // calculation returns; repaint draws the waiting text at once.
    stRltInf->repaint();

    CLOG_DEGUB& log = Rege_Debug_Log();
    log.Start_Log(Regen_Settings::Debug_Log_Path().string());
    Regenerative_Worker w;
    bool ok = false;
    try {
        w.Reset_Worker();
        for (int r = 1; r < strgFiles->rowCount(); ++r) w.Add_File(Cell(r, 1));
        // The device is looked up again: it may have left the project since the window
        // was opened, and a gone device must not be handed to the worker.
        Device* dev = currentProject && nDevice_Serial ? currentProject->Get_Device_By_Serial_No(nDevice_Serial)
                                                        : nullptr;
        w.pDevice = dev;
        // Left as it was when the lookup finds nothing, so this never sets the selection to null.
        if (dev) selectedDevice = dev;
        ok = w.Start_Calc_Action();
        if (!ok) MyShowMessage(w.sLastError, "");
    } catch (const std::exception& e) {
        // The result text below is chosen by bCalc_OK, not by ok, so the flag has to be cleared
        // here. This path takes exceptions other than platform::app_error, such as the
        // std::bad_alloc that Create_Sum_Joules_Array lets through, and records them in the
        // worker's own "ERR: " form.
        w.bCalc_OK = false;
        w.sLastError = e.what();
        w.RltInfList.push_back("ERR: " + w.sLastError);
        MyShowMessage(w.sLastError, "");
    } catch (...) {
        w.bCalc_OK = false;
        w.sLastError = "Unknow Exception!";
        w.RltInfList.push_back("ERR: " + w.sLastError);
        MyShowMessage(w.sLastError, "");
    }
    // Placed after the handlers so that a failed run closes the log as well.
    log.Close_File();

    std::string head;
    if (w.bCalc_OK) {
        Image_Done->show();
        Image_Fail->hide();
        // With E_re 500, Ec 100 and a zone of 0.3 s, dW_R is 1333.33 and 136900 / dW_R is 102.675.
        // For VP0.052 limits of 40 and 200 the text gives 40 ~ 102.675 and, rounded up, 1334 W.
        // The flag is false when E_re does not exceed Ec, and both resistances are then 0 and not
        // shown.
        if (w.bFinalSuggest)
            head = rege_msg(6, "Regenerative resistor :") + rege_number_text(w.dSuggest_R_Min).toStdString() + " ~ " +
                   rege_number_text(w.dSuggest_R_Max).toStdString() + " " + rege_msg(8, "ohm") + "  \n" +
                   rege_msg(7, "Regenerative resistor watt :") + rege_number_text(std::ceil(w.dW_R)).toStdString() + " W";
        else
            head = rege_msg(4, "No need to add any external regeneration resistor, since  the value of 'Ec' is enough to "
                          "consume  the regeneration energy.");
    } else {
        Image_Done->hide();
        Image_Fail->show();
        head = rege_msg(5, "Failed to calculate Regenerative resistor value!!");
    }
    stRltInf->setText(QString::fromStdString(head));
    Memo_Rlt->appendPlainText(QString::fromStdString(rege_msg(2, "The suggested Regenerative resistor value :")));
    Memo_Rlt->appendPlainText(QString::fromStdString("      " + head));
    Memo_Rlt->appendPlainText(QString(53, '='));
    // Printed after success too, since the list also carries notes, such as a computed resistance
    // below the drive's minimum.
    for (const std::string& l : w.RltInfList) Memo_Rlt->appendPlainText(QString::fromStdString(l));
}

void TRegenerative_Resistor_F::Button3Click()
{
    // Five rows are the heading and four sample paths; btnGoClick then reads them from the table
    // like chosen files.
    strgFiles->setRowCount(5);
    for (int n = 1; n <= 4; ++n) Set_Cell(n, 1, Regen_Settings::Sample_Path(n).string());
    Setup_File_Grid();
    btnGoClick();
}

void TRegenerative_Resistor_F::Button2Click() { Add_Msg_Time("nFileCnt=" + std::to_string(nFileCnt)); }
