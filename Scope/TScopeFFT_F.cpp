// The FFT window (see TScopeFFT_F.h).
#include "Scope/TScopeFFT_F.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_FFT_Plot.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/ScopeVel_Helpers.h"
#include "app/Cut_Text.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "app/Page_Scroll.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QStyle>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <stdexcept>

// Builds the window's controls in code and carries a capture from the bound scope worker to the
// screen. Init_Data loads the FFT worker, Do_FFT_And_Show transforms the samples and shows the
// results, and the plot object draws into the canvas that this window owns. The label shows a
// snapshot of that canvas, so a change to the canvas becomes visible through Refresh_Image. Mouse
// and tool button handlers change the view through the plot and then refresh in the same way.
// Closing frees the worker's arrays, so Init_Data has to run again before the next calculation.
QPointer<TScopeFFT_F> ScopeFFT_F;

namespace fft_window {

const char* const FORM = "ScopeFFT_F";
constexpr int kImageW = 640;
constexpr int kImageH = 400;

// Red sits in the lowest byte, then green, then blue, and the top byte is ignored: 0x00FF8000
// gives red 0, green 128, blue 255.
QColor qcolor_of(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The RMS column (1) below the header row in the channel's colour, its text in black at
// (left + 2, top + 2); every other cell as usual.
class RMS_Column_Delegate : public Cut_Text_Delegate {
public:
    // The worker is held by reference, so it has to be alive whenever the grid paints.
    RMS_Column_Delegate(const CScopeFFT_Worker& fft, QObject* parent) : Cut_Text_Delegate(parent), fft_(fft) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        const CSCOPE_WORKER* w = fft_.Get_Scope_Worker();
        // Row 0 holds the captions as ordinary cells, so row 3 belongs to channel index 2. A null
        // result stands for "not a coloured cell" and also covers an unbound worker.
        const CSCP_CHITEM_II* ch = w && index.column() == 1 && index.row() >= 1 ? w->Get_CH(index.row() - 1) : nullptr;
        if (!ch) return Paint_Standard(p, opt, index);
        p->fillRect(opt.rect, qcolor_of(ch->nColor));
        p->setPen(Qt::black);
        const QRect r = opt.rect.adjusted(2, 2, 0, 0);
        Draw_Text(*p, index, r, Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    }

private:
    // Asked again at each paint, so the colours follow whichever capture is bound at that moment.
    const CScopeFFT_Worker& fft_;
};

} // namespace fft_window

using fft_window::FORM;
using fft_window::kImageH;
using fft_window::kImageW;
using fft_window::qcolor_of;
using scopevel::named;
using scopevel::qs;

TScopeFFT_Image::TScopeFFT_Image(TScopeFFT_F* form) : QLabel(form), form_(form)
{
    // Qt sends move events without a pressed button only when tracking is on; the cursor read-out
    // needs them.
    setMouseTracking(true);
    // The label has the size of the canvas, so mouse positions serve as canvas pixels without
    // conversion.
    setFixedSize(kImageW, kImageH);
}
void TScopeFFT_Image::mousePressEvent(QMouseEvent* e) { form_->imgFFTMouseDown(e->pos().x(), e->pos().y()); }
void TScopeFFT_Image::mouseMoveEvent(QMouseEvent* e) { form_->imgFFTMouseMove(e->pos().x(), e->pos().y()); }
void TScopeFFT_Image::mouseReleaseEvent(QMouseEvent* e) { form_->imgFFTMouseUp(e->pos().x(), e->pos().y()); }
void TScopeFFT_Image::mouseDoubleClickEvent(QMouseEvent*) { form_->imgFFTDblClick(); }

// A failure while building is shown as a message and does not leave the constructor. The order
// matters: the plot takes a reference to the canvas, and Clear_Plot ends in Refresh_Image, which
// needs the imgFFT that Build makes.
TScopeFFT_F::TScopeFFT_F(QWidget* owner) : Vcl_Dialog(owner)
{
    try {
        canvas = std::make_unique<Scope_Qt_Canvas>();
        canvas->Set_Size(kImageW, kImageH);
        plot = std::make_unique<CScope_FFT_Plot>(fft, *canvas);
        Build();
        plot->Setup_Rect();
        Clear_Plot();
    } catch (const std::exception& e) {
        MyShowMessage(std::string("FFT form init fail!\nGetLastError()=0:") + e.what(), "");
    }
}

// Defined here because the unique_ptr members can delete the canvas and the plot only where both
// types are complete.
TScopeFFT_F::~TScopeFFT_F() = default;

namespace fft_window {

// A magnifier with a plus or a minus: the zoom buttons' picture.
QIcon magnifier_icon(bool plus)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.drawEllipse(QRectF(2, 2, 11, 11));
    p.drawLine(QPointF(12, 12), QPointF(18, 18));
    // The lens is centred on (7.5, 7.5), so this bar is the minus, and the upright bar through the
    // same centre turns it into a plus.
    p.drawLine(QPointF(5, 7.5), QPointF(10, 7.5));
    if (plus) p.drawLine(QPointF(7.5, 5), QPointF(7.5, 10));
    return QIcon(pm);
}

} // namespace fft_window

void TScopeFFT_F::Build()
{
    vcl::tag_form(this, "TScopeFFT_F", FORM);
    setWindowTitle("FFT");
    auto* top = new QVBoxLayout(this);
    auto* bar = named(new QToolBar(this), "TToolBar", "ToolBar1");
    // The button pointer comes in by reference so that the member itself is filled. The tool
    // number is copied into the click handler, which runs long after this call has returned.
    const auto tool = [&](QToolButton*& b, const char* name, int t) {
        b = named(new QToolButton(bar), "TToolButton", name);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, t] { Tool(t); });
    };
    tool(tbFFTshowAll, "tbFFTshowAll", int(CScope_FFT_Plot::Tool::ShowAll));
    tool(tbFFTzoomIn, "tbFFTzoomIn", int(CScope_FFT_Plot::Tool::ZoomIn));
    tool(tbFFTzoomOut, "tbFFTzoomOut", int(CScope_FFT_Plot::Tool::ZoomOut));
    tbFFTprivous = named(new QToolButton(bar), "TToolButton", "tbFFTprivous");
    pmScreenBuf = named(new QMenu(this), "TPopupMenu", "pmScreenBuf");
    tbFFTprivous->setMenu(pmScreenBuf);
    bar->addWidget(tbFFTprivous);
    tool(tbFFTshiftLeft, "tbFFTshiftLeft", int(CScope_FFT_Plot::Tool::ShiftLeft));
    tool(tbFFTshiftRight, "tbFFTshiftRight", int(CScope_FFT_Plot::Tool::ShiftRight));
    tool(tbFFTshiftUp, "tbFFTshiftUp", int(CScope_FFT_Plot::Tool::ShiftUp));
    tool(tbFFTshiftDown, "tbFFTshiftDown", int(CScope_FFT_Plot::Tool::ShiftDown));
    // Pictures on the buttons, their texts as tips: eight texts and the check box do not
    // fit beside each other in the window's width.
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The table copies the button pointers, so it has to stand after the calls that create the
    // eight buttons.
    const struct {
        QToolButton* b;
        QIcon icon;
    } pictures[] = {{tbFFTshowAll, style()->standardIcon(QStyle::SP_TitleBarMaxButton)},
                    {tbFFTzoomIn, fft_window::magnifier_icon(true)},
                    {tbFFTzoomOut, fft_window::magnifier_icon(false)},
                    {tbFFTprivous, style()->standardIcon(QStyle::SP_ArrowBack)},
                    {tbFFTshiftLeft, style()->standardIcon(QStyle::SP_ArrowLeft)},
                    {tbFFTshiftRight, style()->standardIcon(QStyle::SP_ArrowRight)},
                    {tbFFTshiftUp, style()->standardIcon(QStyle::SP_ArrowUp)},
                    {tbFFTshiftDown, style()->standardIcon(QStyle::SP_ArrowDown)}};
    for (const auto& p : pictures) {
        p.b->setIcon(p.icon);
        p.b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    cbxOriginalScale = named(new QCheckBox("Original Scale", bar), "TCheckBox", "cbxOriginalScale");
    bar->addWidget(cbxOriginalScale);
    // clicked is emitted for the user's action and not for setChecked, so a change of the box from
    // code starts no new transform.
    connect(cbxOriginalScale, &QCheckBox::clicked, this, [this] { cbxOriginalScaleClick(); });
    top->addWidget(bar);
    // The plot and the pages scroll under the tool bar, the two buttons stay below them:
    // the plot keeps its size, and a work area lower than the window still shows the tool
    // bar and the window's title bar.
    auto* body = new QWidget;
    // The body has no parent yet; the scroll area takes ownership of it in setWidget further down.
    auto* body_l = new QVBoxLayout(body);
    body_l->setContentsMargins(0, 0, 0, 0);
    QScrollArea* scroll = Make_Page_Scroll(this, nullptr, "sbxFFT", Page_Hint::Whole);

    auto* pnl = named(new QWidget(this), "TPanel", "PnlFFT");
    auto* pl = new QHBoxLayout(pnl);
    imgFFT = named(new TScopeFFT_Image(this), "TImage", "imgFFT");
    // With this policy Qt emits customContextMenuRequested, whose position is relative to the
    // label; popup wants screen coordinates, hence the mapToGlobal in the handler.
    imgFFT->setContextMenuPolicy(Qt::CustomContextMenu);
    popFFT = named(new QMenu(this), "TPopupMenu", "popFFT");
    QAction* save = popFFT->addAction("Save As BMP File (*.bmp)");
    save->setObjectName("muSaveFileBmp");
    connect(save, &QAction::triggered, this, [this] { muSaveFileBmpClick(); });
    connect(imgFFT, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popFFT->popup(imgFFT->mapToGlobal(p)); });
    pl->addWidget(imgFFT);
    // The picture writes the unit under the frequency axis's right end itself.
    auto* unit = named(new QLabel("[Hz]", pnl), "TLabel", "Label1");
    unit->hide();
    pl->addWidget(unit);
    body_l->addWidget(pnl);

    PageControl1 = named(new QTabWidget(this), "TPageControl", "PageControl1");
    TabSheet1 = named(new QWidget(PageControl1), "TTabSheet", "TabSheet1");
    PageControl1->addTab(TabSheet1, "TabSheet1");
    PnlInfo = named(new QWidget(TabSheet1), "TPanel", "PnlInfo");
    // The channels' RMS values in two columns of four under the spectrum, so that the
    // window keeps within a 768-pixel screen's height.
    auto* info = new QGridLayout(PnlInfo);
    for (int i = 0; i < 8; ++i) {
        // Kept in a variable because constData points into it and has to stay valid while the edit
        // is being named.
        const QByteArray name = QString("LEdtCh%1").arg(i + 1).toLatin1();
        LEdtChLabel[i] = new QLabel(QString("CH%1:").arg(i + 1), PnlInfo);
        LEdtCh[i] = named(new QLineEdit("00000000.000", PnlInfo), "TLabeledEdit", name.constData());
        LEdtCh[i]->setReadOnly(true);
        // Channels run down first, then across: i = 5 (CH6) gives row 1, with the label in column
        // 2 and the edit in column 3.
        info->addWidget(LEdtChLabel[i], i % 4, (i / 4) * 2);
        info->addWidget(LEdtCh[i], i % 4, (i / 4) * 2 + 1);
    }
    info->addWidget(named(new QLabel("(R.M.S)", PnlInfo), "TLabel", "Label2"), 4, 0, 1, 4);
    (new QVBoxLayout(TabSheet1))->addWidget(PnlInfo);

    TabSheet3 = named(new QWidget(PageControl1), "TTabSheet", "TabSheet3");
    PageControl1->addTab(TabSheet3, "Infomation");
    StringGrid1 = named(new QTableWidget(TabSheet3), "TStringGrid", "StringGrid1");
    StringGrid1->setColumnCount(6);
    // Both headers are hidden because Init_Info_Grid writes the captions into row 0 and the
    // channel names into column 0.
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    // setItemDelegate does not take ownership, so the grid is also made the delegate's parent and
    // deletes it.
    StringGrid1->setItemDelegate(new fft_window::RMS_Column_Delegate(fft, StringGrid1));
    (new QVBoxLayout(TabSheet3))->addWidget(StringGrid1);

    TabSheet4 = named(new QWidget(PageControl1), "TTabSheet", "TabSheet4");
    PageControl1->addTab(TabSheet4, "On-Line");
    // The range and the scale side by side, the two commands under them.
    auto* on = new QGridLayout(TabSheet4);
    Button2 = named(new QPushButton("Fetch", TabSheet4), "TButton", "Button2");
    Button3 = named(new QPushButton("Calc_RMS", TabSheet4), "TButton", "Button3");
    // Counts the edits placed so far, two pairs to a row: the third edit has at = 2 and lands in
    // row 1, label in column 0 and edit in column 1.
    int at = 0;
    const auto edit = [&](QLineEdit*& e, const char* name, const char* caption, const char* text) {
        on->addWidget(new QLabel(caption, TabSheet4), at / 2, (at % 2) * 2);
        e = named(new QLineEdit(text, TabSheet4), "TLabeledEdit", name);
        on->addWidget(e, at / 2, (at % 2) * 2 + 1);
        ++at;
    };
    edit(LabeledEdit1, "LabeledEdit1", "Start", "0");
    edit(LabeledEdit2, "LabeledEdit2", "End", "32768");
    edit(LabeledEdit3, "LabeledEdit3", "Min V", "0");
    edit(LabeledEdit4, "LabeledEdit4", "Max V", "1");
    on->addWidget(Button2, 2, 0, 1, 2);
    on->addWidget(Button3, 2, 2, 1, 2);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    body_l->addWidget(PageControl1);
    scroll->setWidget(body);
    // The stretch gives spare height to the scroll area, while the tool bar and the bottom buttons
    // keep theirs.
    top->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout;
    Button1 = named(new QPushButton("print", this), "TButton", "Button1");
    bbClose = named(new QPushButton("OK", this), "TBitBtn", "bbClose");
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Going through close() reaches closeEvent, which releases the FFT arrays.
    connect(bbClose, &QPushButton::clicked, this, [this] { close(); });
    bottom->addWidget(Button1);
    bottom->addStretch();
    bottom->addWidget(bbClose);
    top->addLayout(bottom);
    // Comes last because it looks up the tab pages, which must already have been added.
    Set_Mode(0);
}

std::string TScopeFFT_F::Msg(int id, const char* def) const { return IniCfg::Get_Form_Msg(FORM, id, def); }

void TScopeFFT_F::setVisible(bool visible)
{
    // A window of its own opens at its whole size as far as the screen allows (Qt would
    // open it at two thirds of the screen's height, the plot scrolled): sized before it
    // shows, so that it is placed by that size.
    if (visible && isWindow() && !isVisible()) {
        // Reached only on the change from hidden to shown, so a repeated show keeps the size the
        // user gave the window.
        QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        if (s) {
            const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
            // boundedTo limits width and height separately. A hint of 700 x 900 on a free area of
            // 1366 x 728 with a 30 pixel title bar gives 700 x 698.
            resize(sizeHint().boundedTo(s->availableGeometry().size() - QSize(0, title)));
        }
    }
    Vcl_Dialog::setVisible(visible);
}

void TScopeFFT_F::Show_Error(const std::string& text) { MyShowMessage("FFT Error! \n\n" + text, ""); }

const QImage& TScopeFFT_F::Plot_Image() const { return canvas->Image(); }

// fromImage makes a copy, so drawing on the canvas after this call stays unseen until the next
// one.
void TScopeFFT_F::Refresh_Image() { imgFFT->setPixmap(QPixmap::fromImage(canvas->Image())); }

// Swaps the pointer alone; the samples in the FFT worker stay as they were. Init_Data does both.
bool TScopeFFT_F::Set_Scope_Worker(CSCOPE_WORKER* worker)
{
    pScope_Worker = worker;
    return true;
}

// The value 1 turns the on-line pages on, and any other value counts as off here. FormActivate
// calls this again with the current mode, so it has to remain repeatable.
bool TScopeFFT_F::Set_Mode(int32_t mode)
{
    try {
        nMode = mode;
        const bool on = mode == 1;
        // The on-line window is freed when it closes (its opener holds a QPointer).
        setAttribute(Qt::WA_DeleteOnClose, on);
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), on);
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheet4), on);
        // The on-line window's user picks the range on "On-Line": the tabs of its two pages
        // show, and only those; the analysis window shows its page without tabs.
        if (on) PageControl1->setTabVisible(PageControl1->indexOf(TabSheet1), false);
        PageControl1->tabBar()->setVisible(on);
        return true;
    } catch (const std::exception& e) {
        Show_Error(e.what());
    }
    return false;
}

// The pointer is stored before the arrays are set up, so the worker stays bound even when false is
// returned. The error message has been shown by then.
bool TScopeFFT_F::Init_Data(CSCOPE_WORKER* worker)
{
    try {
        pScope_Worker = worker;
        if (!fft.Init_Array(worker)) throw platform::app_error("Init_Array() failed!");
        return true;
    } catch (const std::exception& e) {
        Show_Error(e.what());
    }
    return false;
}

// Does nothing until the FFT worker is ready, so Init_Data has to come first. It also wipes the
// old RMS texts, which is why Do_FFT_And_Show calls it before new values are written.
void TScopeFFT_F::Init_Info_Grid()
{
    if (!fft.Is_FFT_Ready() || !pScope_Worker) return;
    const int n = pScope_Worker->Get_CH_Count();
    StringGrid1->clearContents();
    // One row more than there are channels, for the captions.
    StringGrid1->setRowCount(n + 1);
    // Columns 2 to 4 are one pixel wide: their texts are stored in the grid but cannot be read on
    // the screen.
    const int widths[6] = {35, 100, 1, 1, 1, 300};
    for (int c = 0; c < 6; ++c) StringGrid1->setColumnWidth(c, widths[c]);
    const char* const head[6] = {"", "RMS", "x point", "FFT_V", "Amp.", "Description"};
    const auto set = [this](int r, int c, const QString& t) {
        auto* item = StringGrid1->item(r, c);
        // clearContents deletes the items, so a cell may have none; the grid owns the item it is
        // given here.
        if (!item) StringGrid1->setItem(r, c, item = new QTableWidgetItem);
        item->setText(t);
    };
    for (int c = 0; c < 6; ++c) set(0, c, head[c]);
    for (int i = 0; i < n; ++i) {
        const CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i);
        const QString name = ch ? qs(ch->asChName) : QString();
        set(i + 1, 0, QString("CH%1").arg(i + 1));
        set(i + 1, 5, name);
        // There are eight edits. Further channels appear in the grid alone, and this test keeps
        // the index inside the arrays.
        if (i < 8) {
            QPalette pal = LEdtCh[i]->palette();
            if (ch) pal.setColor(QPalette::Base, qcolor_of(ch->nColor));
            LEdtCh[i]->setPalette(pal);
            LEdtCh[i]->clear();
            LEdtChLabel[i]->setText(QString("CH%1:").arg(i + 1) + name);
        }
    }
}

// Writes the RMS values already held by the FFT worker and calculates nothing, so Calc_RMS has to
// run before it.
void TScopeFFT_F::Show_RMS()
{
    if (!pScope_Worker) return;
    for (int i = 0; i < pScope_Worker->Get_CH_Count(); ++i) {
        const QString text = qs(Scope_FFT_RMS_Text(fft, i));
        // The grid may have no rows yet if Init_Info_Grid returned early. With 4 channels it has 5
        // rows, and the last channel, i = 3, goes into row 4.
        if (i + 1 < StringGrid1->rowCount()) {
            auto* item = StringGrid1->item(i + 1, 1);
            if (!item) StringGrid1->setItem(i + 1, 1, item = new QTableWidgetItem);
            item->setText(text);
        }
        if (i < 8) {
            const CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i);
            LEdtCh[i]->setText(text);
            LEdtChLabel[i]->setText(QString("CH%1:").arg(i + 1) + (ch ? qs(ch->asChName) : QString()) + "(R.M.S)");
        }
    }
}

// Takes the RMS range from the first channel that has data and uses it for the whole calculation.
// Button3Click takes the typed range instead.
bool TScopeFFT_F::Calc_And_Show_RMS()
{
    try {
        // A missing worker and a capture without data both end in a null base and so in the same
        // message.
        const CSCP_CHITEM_II* base = pScope_Worker ? pScope_Worker->Find_First_Data_CH() : nullptr;
        if (!base) throw platform::app_error("Data is not ready!");
        if (!fft.Calc_RMS(base->RMS_s, base->RMS_e)) throw platform::app_error("Calc RMS failed!");
        Show_RMS();
        return true;
    } catch (const std::exception& e) {
        Show_Error(e.what());
    }
    return false;
}

void TScopeFFT_F::Clear_Plot()
{
    plot->Clear_Plot();
    Refresh_Image();
}

// The maximum comes before the minimum. Both are doubles, so the compiler would not notice if they
// were exchanged.
void TScopeFFT_F::Draw_FFT(int32_t start, int32_t end, double maxV, double minV)
{
    plot->Draw_FFT(start, end, maxV, minV);
    Refresh_Image();
}

// With do_fft false the transform is skipped and the plot hidden, which leaves the RMS values. A
// failed RMS calculation shows its message but does not keep the window from opening.
void TScopeFFT_F::Do_FFT_And_Show(bool do_fft, bool do_rms)
{
    Init_Info_Grid();
    pmScreenBuf->clear();
    if (do_fft) {
        // Has to precede the drawing, which reads the data size and the limits that belong to the
        // new spectrum.
        fft.DO_FFT();
        Clear_Plot();
        // Point numbers include both ends: 1024 points are drawn as 0 to 1023.
        Draw_FFT(0, fft.nFFTDataSize - 1, fft.FFTV_Max, fft.FFTV_Min);
    }
    if (do_rms) Calc_And_Show_RMS();
    imgFFT->setVisible(do_fft);
    if (!do_fft && do_rms) PnlInfo->move(PnlInfo->x(), 34);
    setWindowTitle(qs(Scope_FFT_Caption(do_fft, do_rms, fft.nFFT_Point_Size)));
    // Kept as the last step because the modal run holds the caller until the user is done, and
    // closing has then already freed the arrays.
    if (nMode == 0) prompt().exec_dialog(*this);
}

void TScopeFFT_F::FormActivate()
{
    struct Hint {
        QToolButton* b;
        int id;
        const char* def;
    };
    const Hint hints[] = {{tbFFTshowAll, 103, "Show All Screen"}, {tbFFTzoomIn, 104, "Zoom in"},
                          {tbFFTzoomOut, 105, "Zoom out"},        {tbFFTprivous, 106, "Privous Screen"},
                          {tbFFTshiftLeft, 107, "Shift Left"},    {tbFFTshiftRight, 108, "Shift Right"},
                          {tbFFTshiftUp, 109, "Shift Up"},        {tbFFTshiftDown, 110, "Shift Down"}};
    for (const Hint& h : hints) {
        const QString t = qs(Msg(h.id, h.def));
        h.b->setToolTip(t);
        // The buttons show icons only, so this text is stored but not drawn; the tip is what the
        // user sees.
        h.b->setText(t);
    }
    IniCfg_Caption::LoadCaption_By_Name(this);
    PageControl1->tabBar()->hide();
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), true);
    PageControl1->setCurrentWidget(TabSheet3);
    // TabSheet3 was just made visible and the tab bar hidden whatever the mode is. Applying the
    // mode again hides that page in mode 0 and brings the tab bar back in mode 1.
    Set_Mode(nMode);
}

void TScopeFFT_F::FormClose() { fft.Free_Array(); }

void TScopeFFT_F::closeEvent(QCloseEvent* e)
{
    FormClose();
    // In mode 1 the window is deleted after closing, so it lets go of the capture first. The mode
    // 0 window lives on and keeps the pointer until it is bound anew.
    if (nMode == 1) pScope_Worker = nullptr;
    Vcl_Dialog::closeEvent(e);
}

// Shared by the tool buttons and the double click. The number is a CScope_FFT_Plot::Tool value
// turned into an int, so it can be cast back here.
void TScopeFFT_F::Tool(int t)
{
    if (!fft.Is_FFT_Ready()) return;
    std::string refusal;
    if (!plot->Apply_Tool(CScope_FFT_Plot::Tool(t), refusal)) {
        // A refusal without a text stays silent. In both cases the picture is left alone, as
        // nothing was applied.
        if (!refusal.empty()) MyShowMessage(Msg(120, refusal.c_str()), "");
        return;
    }
    Refresh_Image();
}

void TScopeFFT_F::imgFFTDblClick() { Tool(int(CScope_FFT_Plot::Tool::ShowAll)); }

void TScopeFFT_F::imgFFTMouseDown(int x, int y)
{
    // band_x and band_y keep the corner where the drag began, while the other four hold the
    // ordered rectangle. It starts with no width or height.
    band_x = band_l = band_r = x;
    band_y = band_t = band_b = y;
    canvas->Draw_Focus_Rect({band_l, band_t, band_r, band_b});
    bDragging = true;
    Refresh_Image();
}

void TScopeFFT_F::imgFFTMouseMove(int x, int y)
{
    // Repeated events at the same position are dropped before any drawing. The stored position
    // starts at -1, so a first event at (0, 0) still counts.
    if (!fft.Is_FFT_Ready() || (x == last_x && y == last_y)) return;
    last_x = x;
    last_y = y;
    if (bDragging) {
        // The outline at its old place has to be drawn once more before the corners change: the
        // code relies on a second drawing taking the first one away.
        canvas->Draw_Focus_Rect({band_l, band_t, band_r, band_b});
        // Measured from the starting corner, so dragging either way keeps left <= right: a start
        // at 200 gives 150 to 200 for x = 150, and 200 to 260 for x = 260.
        band_l = std::min(band_x, x);
        band_r = std::max(band_x, x);
        band_t = std::min(band_y, y);
        band_b = std::max(band_y, y);
        canvas->Draw_Focus_Rect({band_l, band_t, band_r, band_b});
        Refresh_Image();
        return;
    }
    int32_t point = 0;
    std::string text;
    if (!plot->Read_Out(x, y, point, text)) return;
    for (int32_t c = 0; c < fft.Get_Channel_Count() && c + 1 < StringGrid1->rowCount(); ++c) {
        const CSCP_CHITEM_II* ch = pScope_Worker ? pScope_Worker->Get_CH(c) : nullptr;
        const float* m = fft.Get_Magnitudes(c);
        // Hidden channels, channels without magnitudes and points outside the spectrum are passed
        // over; their cells keep the text they had.
        if (!ch || !ch->Show || !m || point < 0 || point >= fft.nFFTDataSize) continue;
        for (int col : {3, 4}) {
            // Column 3 shows the magnitude as computed and column 4 the scaled one: 2.0 with a
            // scaler of 0.5 gives 2.0 and 1.0.
            const double v = col == 3 ? double(m[point]) : double(m[point]) * fft.Get_Y_Scaler();
            auto* item = StringGrid1->item(c + 1, col);
            if (!item) StringGrid1->setItem(c + 1, col, item = new QTableWidgetItem);
            item->setText(qs(Scope_FFT_Format_000(v)));
        }
    }
    Refresh_Image();
}

void TScopeFFT_F::imgFFTMouseUp(int, int)
{
    // Qt sends a second release after a double click, with no mouse press handled before it; this
    // test keeps that from zooming.
    if (!bDragging) return;
    bDragging = false;
    // Takes the outline off before the zoom. The release position is not used, so the band is the
    // one from the last move.
    canvas->Draw_Focus_Rect({band_l, band_t, band_r, band_b});
    plot->Zoom_To_Band({band_l, band_t, band_r, band_b});
    Refresh_Image();
}

void TScopeFFT_F::muSaveFileBmpClick()
{
    // This dialog does not ask about an existing file, so the question follows below.
    QString name = prompt().save_file_name_unconfirmed(this, "Save As BMP File (*.bmp)", QString(),
                                                       "Bit Map File [ *.bmp ] (*.BMP *.bmp)");
    if (name.isEmpty()) return;
    // Added before the existence test so that the name tested is the name written. "plot" becomes
    // "plot.bmp", while "plot.v2" has a suffix already and stays.
    if (QFileInfo(name).suffix().isEmpty()) name += ".bmp";
    if (QFileInfo::exists(name) &&
        prompt().message_box(this, QMessageBox::Question, qs(Msg(1, "Write BMP file")),
                             qs(Msg(0, "File Existed,Overwrite it ?")),
                             QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The picture is encoded in memory first, so an encoding failure never touches the disk.
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // Stands for a failed encoding; a failed write can put its own reason here through the
    // pointer.
    std::string why = "the picture could not be encoded";
    // The old file stays until the new picture is whole on the disk.
    if (!canvas->Image().save(&buf, "BMP") ||
        !platform::write_whole_file(name.toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())), &why))
        MyShowMessage("Write BMP file failed! :" + why, "");
}

void TScopeFFT_F::cbxOriginalScaleClick()
{
    // Stored even when there is no data, so the next transform uses the chosen scale.
    fft.bUseOriginalScale = cbxOriginalScale->isChecked();
    if (!fft.Is_FFT_Ready()) return;
    // The transform runs again and the full range is drawn with the new limits, so a zoomed view
    // is given up.
    fft.DO_FFT();
    Clear_Plot();
    Draw_FFT(0, fft.nFFTDataSize - 1, fft.FFTV_Max, fft.FFTV_Min);
}

void TScopeFFT_F::Button1Click() { fft.Debug_Print("Debug_Print_FFT"); }

void TScopeFFT_F::Button2Click()
{
    int32_t s = 0, e = 0;
    if (!Scope_FFT_Parse_Range(LabeledEdit1->text().toStdString(), LabeledEdit2->text().toStdString(), s, e)) {
        MyShowMessage("'" + LabeledEdit1->text().trimmed().toStdString() + "', '" +
                          LabeledEdit2->text().trimmed().toStdString() + "' is not a valid integer range",
                      "");
        return;
    }
    // The range goes into the capture's worker and not into the FFT worker, so it has to be set
    // before Init_Data takes the samples over.
    if (pScope_Worker) Scope_FFT_Set_Ranges(*pScope_Worker, s, e);
    if (Init_Data(pScope_Worker))
        Do_FFT_And_Show(true, false);
    else
        MyShowMessage("Setup FFT failed!", "");
}

// Works on the samples already loaded and does not call Init_Data, so a newly typed range affects
// the RMS calculation but not the spectrum.
void TScopeFFT_F::Button3Click()
{
    int32_t s = 0, e = 0;
    if (!Scope_FFT_Parse_Range(LabeledEdit1->text().toStdString(), LabeledEdit2->text().toStdString(), s, e)) {
        MyShowMessage("'" + LabeledEdit1->text().trimmed().toStdString() + "', '" +
                          LabeledEdit2->text().trimmed().toStdString() + "' is not a valid integer range",
                      "");
        return;
    }
    bool ok = false;
    try {
        // An exception leaves ok false and so ends in the same message as an ordinary failure.
        ok = fft.Calc_RMS(s, e);
    } catch (const std::exception&) {
    }
    if (!ok || !pScope_Worker) {
        MyShowMessage("Calc_RMS() failed!", "");
        return;
    }
    Show_RMS();
    // Writes one log line per channel, counted from 1 as on the labels.
    for (int32_t c = 0; c < pScope_Worker->Get_CH_Count(); ++c)
        Add_Msg_Time(Str_Printf("CH[%d] RMS=%f", c + 1, fft.Get_RMS(c, true)));
}
