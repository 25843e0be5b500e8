// The pages of the E-CAM editor's creation ways: the input pages of the speed areas, the
// rotary cutters, the dynamic-sync and printer cutters and the cubic curve, and the cells of
// the point table the ways write. Each way (in the Ecam_Ways_ files) fills the axis's
// generator in the store, runs it and shows the result in row 2 of the point table; the
// developer's generator test runs fresh generators on the same inputs and compares them
// with the table.
//
// The arithmetic that needs no window (the area shares, the degree counts, the samplers)
// is in Ecam_Edit_Rules; the handlers read the fields, call it and show what it gives.
#include "Motion/Ecam.h"
#include "Motion/Ecam_Ways_Local.h"

#include "app/Drop_Down_Combo.h"
#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

using namespace ecam_ways_local;

namespace {

// Size of the cubic chart's image in pixels. P3_View fixes itself to the image's size, so mouse
// positions in the view are image pixels with no scaling.
constexpr int kP3W = 400, kP3H = 240;

// A list that tells the window when it opens, closes and when the mouse enters it.
class Hooked_List : public Drop_Down_Combo {
public:
    using Drop_Down_Combo::Drop_Down_Combo;
    // Optional like the other hooks: calling an empty std::function throws, so enterEvent tests it
    // first.
    std::function<void()> on_enter;

protected:
    void enterEvent(QEnterEvent* e) override
    {
        if (on_enter) on_enter();
        QComboBox::enterEvent(e);
    }
};

// Hands the events of a watched object to a function of the window; true eats the event.
// The window's own destructor still sends its controls events (a focus that leaves them)
// after the window has stopped being a TECAM_F: the hook asks the window's type at each
// event (a virtual call, which names the class still whole) and hands nothing on then.
class Event_Hook : public QObject {
public:
    // The watched object becomes the hook's parent and deletes it, which is why the callers below
    // can use new without keeping the pointer. The filter works from construction on, so whatever
    // f touches must exist by then.
    Event_Hook(QObject* watched, TECAM_F* window, std::function<bool(QEvent*)> f)
        : QObject(watched), window_(window), f_(std::move(f))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override { return qobject_cast<TECAM_F*>(window_) && f_(e); }

private:
    QObject* window_;   // an ancestor of the watched object: alive for as long as this is
    std::function<bool(QEvent*)> f_;
};

// The small figures of the step-1 page: a sketch of what each way builds.
QPixmap way_figure(int kind)
{
    // kind is a figure's place in the array at the end of Build_Way_Pages, 0 to 3, and not a
    // creation way; 3 falls to the default branch. A new QPixmap holds undefined pixels, so it is
    // filled before anything is drawn.
    QPixmap pm(220, 110);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkBlue, 2));
    switch (kind) {
    case 0: // speed areas: idle, accelerate, constant, decelerate, idle
        p.drawPolyline(QPolygon({{10, 95}, {40, 95}, {80, 25}, {140, 25}, {175, 95}, {210, 95}}));
        break;
    case 1: // knife roller over the fed material
        p.drawEllipse(QPoint(110, 40), 30, 30);
        p.drawLine(110, 70, 110, 82);
        p.drawLine(10, 90, 210, 90);
        break;
    case 2: // a smooth curve through points
        p.drawPolyline(QPolygon({{10, 95}, {60, 80}, {110, 45}, {160, 20}, {210, 15}}));
        for (const QPoint& q : {QPoint(10, 95), QPoint(110, 45), QPoint(210, 15)}) p.drawEllipse(q, 3, 3);
        break;
    default: // printer: print marks passing under the knife
        p.drawLine(10, 90, 210, 90);
        // x runs 20, 60, 100, 140, 180: five marks, each 20 wide with a gap of 20.
        for (int x = 20; x < 210; x += 40) p.drawRect(x, 78, 20, 8);
        p.drawLine(110, 20, 110, 70);
        break;
    }
    return pm;
}

// The cubic chart's image, handing the mouse to the window.
class P3_View : public QWidget {
public:
    // The view keeps a reference to the window's image, not a copy, so later drawing into that
    // image appears at the next repaint. The size is taken once, here; an image of another size
    // would not resize the view.
    P3_View(QWidget* parent, const QImage& bmp) : QWidget(parent), bmp_(bmp)
    {
        // Without tracking, Qt sends moves only while a button is held; on_move is to hear of
        // plain hovering too.
        setMouseTracking(true);
        setFixedSize(bmp.size());
    }
    std::function<void(int, int)> on_move;
    std::function<void()> on_press, on_release;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, bmp_);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Only the left button counts as a press, since the right one opens the chart's context
        // menu.
        if (e->button() == Qt::LeftButton && on_press) on_press();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (on_move) on_move(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (on_release) on_release();
    }

private:
    // Must outlive the view. The window's imgP3_bmp member is bound here, and assigning a new
    // image to that member keeps the reference valid.
    const QImage& bmp_;
};

} // namespace

// Takes column before row, the reverse of QTableWidget's own order. A cell that was never written
// has no item and reads as empty text.
QString TECAM_F::Cell_Of(QTableWidget* t, int col, int row) const
{
    const QTableWidgetItem* it = t->item(row, col);
    return it ? it->text() : QString();
}

// Same column-before-row order as Cell_Of. The item is made at the first write and then belongs to
// the table. setText sends itemChanged, so a handler connected to the table also runs for writes
// made by code.
void TECAM_F::Set_Cell_Of(QTableWidget* t, int col, int row, const QString& text)
{
    QTableWidgetItem* it = t->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        t->setItem(row, col, it);
    }
    it->setText(text);
}

// ---------------- pages ----------------
void TECAM_F::Build_Way_Pages()
{
    // Speed areas.
    {
        // The grid belongs to this panel, so widgets created with tsProfile1 as parent move to the
        // panel as they are added.
        cbProfile1 = make(new QWidget(tsProfile1), "TCategoryPanel", "cbProfile1");
        (new QVBoxLayout(tsProfile1))->addWidget(cbProfile1);
        auto* g = new QGridLayout(cbProfile1);
        const char* names[] = {"IDLE1", "ACC", "CONST", "DEC", "IDLE2"};
        // The starting shares add up to 100: 8 + 27 + 30 + 13 + 22.
        const char* pct[] = {"8", "27", "30", "13", "22"};
        for (int i = 0; i < 5; ++i) {
            g->addWidget(new QLabel(names[i], tsProfile1), i, 0);
            const std::string n1 = "edProfile1_S" + std::to_string(i + 1), n2 = "edPoints_S" + std::to_string(i + 1);
            edProfile1_S[i] = make(new QLineEdit(pct[i], tsProfile1), "TEdit", n1.c_str());
            edPoints_S[i] = make(new QLineEdit(tsProfile1), "TEdit", n2.c_str());
            g->addWidget(edProfile1_S[i], i, 1);
            g->addWidget(edPoints_S[i], i, 2);
            // Connected after the constructors have set the texts, so building the page runs no
            // handler; the call at the end of this method makes up for that.
            connect(edProfile1_S[i], &QLineEdit::textChanged, this, [this] { edProfile1_S1Change(); });
            connect(edPoints_S[i], &QLineEdit::textChanged, this, [this] { edPoints_S1Change(); });
        }
        // The fifth pair can't be typed in and is left to code. At the start, the first four
        // shares take 78 and IDLE2 shows the remaining 22.
        edProfile1_S[4]->setReadOnly(true);
        edPoints_S[4]->setReadOnly(true);
        field(g, tsProfile1, 5, 0, edLead, "edLead", "Lead", "100000");
        field(g, tsProfile1, 6, 0, ed_nS, "ed_nS", "S curve", "10");
        auto* match = new Hooked_List(tsProfile1);
        // Each hook is a plain function slot, so it has to be assigned while the variable still
        // has the type Hooked_List; cbAutoMatchWay knows the list only as a QComboBox.
        match->on_open = [this] { cbAutoMatchWayDropDown(); };
        match->on_close = [this] { cbAutoMatchWayCloseUp(); };
        match->on_enter = [this] { cbAutoMatchWayMouseEnter(); };
        cbAutoMatchWay = make<QComboBox>(match, "TComboBox", "cbAutoMatchWay");
        cbAutoMatchWay->addItems({"NONE", "Auto Match P5-84", "Auto Match Lead"});
        cbAutoMatchWay->setCurrentIndex(0);
        g->addWidget(cbAutoMatchWay, 7, 0, 1, 2);
        bbCreateProfileTB = make(new QPushButton("OK", tsProfile1), "TBitBtn", "bbCreateProfileTB");
        g->addWidget(bbCreateProfileTB, 7, 2);
        stACCrlt = make(new QLabel(tsProfile1), "TStaticText", "stACCrlt");
        g->addWidget(stACCrlt, 8, 0, 1, 3);
        PageControl4 = new QTabWidget(tsProfile1);
        PageControl4->setObjectName("PageControl4");
        tsTableInProfile1 = make(new QWidget, "TTabSheet", "tsTableInProfile1");
        // The tab needs a layout although it starts empty: Place_Table adds the shared point table
        // through holder->layout(). The other table tabs get theirs for the same reason.
        new QVBoxLayout(tsTableInProfile1);
        PageControl4->addTab(tsTableInProfile1, "Table");
        g->addWidget(PageControl4, 9, 0, 1, 3);
        connect(bbCreateProfileTB, &QPushButton::clicked, this, [this] { bbCreateProfileTBClick(); });
    }
    // Rotary cutters and the dynamic-sync degrees.
    {
        auto* g = new QGridLayout(tsCutting);
        field(g, tsCutting, 0, 0, edUnitInCutter, "edUnitInCutter", "Unit", "mm");
        field(g, tsCutting, 1, 0, edGearA, "edGearA", "A=", "1");
        field(g, tsCutting, 1, 2, edGearB, "edGearB", ":    B=", "1");
        field(g, tsCutting, 2, 0, edKnifeNo, "edKnifeNo", "Knife", "1");
        field(g, tsCutting, 3, 0, edD1, "edD1", "d1", "600");
        field(g, tsCutting, 3, 2, edLd1, "edLd1", "L1", "1884.939");
        // The starting pair agrees: a diameter of 250 times pi gives the 785.398 shown in L2.
        field(g, tsCutting, 4, 0, edD2, "edD2", "d2", "250");
        field(g, tsCutting, 4, 2, edLd2, "edLd2", "L2", "785.398");
        field(g, tsCutting, 5, 0, edEncoderPs, "edEncoderPs", "pulse/rev", "10000");
        field(g, tsCutting, 5, 2, edPu, "edPu", "PUU/rev", "100000");
        bbSetPu = make(new QPushButton("setting...", tsCutting), "TBitBtn", "bbSetPu");
        g->addWidget(bbSetPu, 6, 3);
        field(g, tsCutting, 7, 0, edBigL, "edBigL", "L", "2000");
        stLrange = make(new QLabel("(282.743~2827.433)", tsCutting), "TStaticText", "stLrange");
        g->addWidget(stLrange, 7, 2, 1, 2);
        field(g, tsCutting, 8, 0, edVcp, "edVcp", "Vcp", "0");
        stVcp = make(new QLabel("% (-20%~20%)", tsCutting), "TStaticText", "stVcp");
        g->addWidget(stVcp, 8, 2, 1, 2);
        cbHaveP584 = make(new QCheckBox("P5-84", tsCutting), "TCheckBox", "cbHaveP584");
        g->addWidget(cbHaveP584, 9, 0, 1, 2);
        bbCutterOk = make(new QPushButton("Create Table", tsCutting), "TBitBtn", "bbCutterOk");
        g->addWidget(bbCutterOk, 9, 2, 1, 2);
        PageControl3 = new QTabWidget(tsCutting);
        PageControl3->setObjectName("PageControl3");
        tsTableInCutter = make(new QWidget, "TTabSheet", "tsTableInCutter");
        new QVBoxLayout(tsTableInCutter);
        PageControl3->addTab(tsTableInCutter, "Table");
        tsCuttingIV = make(new QWidget, "TTabSheet", "tsCuttingIV");
        {
            auto* d = new QGridLayout(tsCuttingIV);
            field(d, tsCuttingIV, 0, 0, edPS1, "edPS1", "Wait", "60");
            field(d, tsCuttingIV, 1, 0, edPS2, "edPS2", "Acc.", "70");
            field(d, tsCuttingIV, 2, 0, edPS3, "edPS3", "Sync.", "80");
            field(d, tsCuttingIV, 3, 0, edPSS, "edPSS", "S-curve", "20");
            // These two are labels because they mirror inputs: 70 repeats Acc. and 60 repeats
            // Wait. With Sync. and the S-curve, the starting degrees make a full turn: 60 + 70 +
            // 80 + 70 + 60 + 20 = 360.
            stPS4 = make(new QLabel("70", tsCuttingIV), "TStaticText", "stPS4");
            stPS5 = make(new QLabel("60", tsCuttingIV), "TStaticText", "stPS5");
            d->addWidget(stPS4, 4, 1);
            d->addWidget(stPS5, 5, 1);
            field(d, tsCuttingIV, 0, 2, edNN1, "edNN1", "", "33");
            field(d, tsCuttingIV, 1, 2, edNN2, "edNN2", "", "38");
            field(d, tsCuttingIV, 2, 2, edNN3, "edNN3", "", "40");
            field(d, tsCuttingIV, 3, 2, edNNS, "edNNS", "", "15");
            stCutIVinf = make(new QLabel(tsCuttingIV), "TStaticText", "stCutIVinf");
            d->addWidget(stCutIVinf, 6, 0, 1, 4);
            bbCreateCutIV = make(new QPushButton("Create", tsCuttingIV), "TBitBtn", "bbCreateCutIV");
            d->addWidget(bbCreateCutIV, 7, 0);
            // One handler serves all four fields. edPS2 is read-only in way 4, yet a text set by
            // code still sends textChanged and gets here.
            for (QLineEdit* e : {edPS1, edPS2, edPS3, edPSS})
                connect(e, &QLineEdit::textChanged, this, [this] { edPS1Change(); });
            connect(bbCreateCutIV, &QPushButton::clicked, this, [this] { bbCreateCutIVClick(); });
        }
        PageControl3->addTab(tsCuttingIV, "Degree");
        g->addWidget(PageControl3, 10, 0, 1, 4);
        // The diameters and circumferences are connected only now that their starting texts are in
        // place. Each of them has its own handler, while the knife count shares that of d1.
        connect(edD1, &QLineEdit::textChanged, this, [this] { edD1Change(); });
        connect(edKnifeNo, &QLineEdit::textChanged, this, [this] { edD1Change(); });
        connect(edLd1, &QLineEdit::textChanged, this, [this] { edLd1Change(); });
        connect(edD2, &QLineEdit::textChanged, this, [this] { edD2Change(); });
        connect(edLd2, &QLineEdit::textChanged, this, [this] { edLd2Change(); });
        connect(edBigL, &QLineEdit::textChanged, this, [this] { edBigLChange(); });
        connect(edUnitInCutter, &QLineEdit::textChanged, this, [this] { edUnitInCutterChange(); });
        // clicked comes from the user alone; a setChecked in code does not run the handler, unlike
        // the textChanged connections around it.
        connect(cbHaveP584, &QCheckBox::clicked, this, [this] { cbHaveP584Click(); });
        // edP584 is one editor shared by the ways and moved between pages, so this handler runs
        // for changes made under any of them, including the text ShowECAM writes.
        connect(edP584, &QLineEdit::textChanged, this, [this] { edP584Change(); });
        connect(bbSetPu, &QPushButton::clicked, this, [this] { bbSetPuClick(); });
        connect(bbCutterOk, &QPushButton::clicked, this, [this] { bbCutterOkClick(); });
    }
    // The K group on the lower panel.
    {
        // gbK must already have its horizontal layout, and the slider tbK must exist. Inserting
        // stKmin at 0 and adding stKmax at the end puts the limits on either side of what is
        // there.
        auto* k = static_cast<QHBoxLayout*>(gbK->layout());
        stKmin = make(new QLabel(gbK), "TStaticText", "stKmin");
        stKmax = make(new QLabel(gbK), "TStaticText", "stKmax");
        edK = make(new QLineEdit("0.000", gbK), "TEdit", "edK");
        edK->setReadOnly(true);
        k->insertWidget(0, stKmin);
        k->addWidget(stKmax);
        k->addWidget(edK);
        connect(tbK, &QSlider::valueChanged, this, [this] { tbKChange(); });
        Label12 = make(new QLabel("K=", gbK), "TLabel", "Label12");
        Label13 = make(new QLabel(gbK), "TLabel", "Label13");
        k->addWidget(Label12);
        k->addWidget(Label13);
        Label12->hide();
        Label13->hide();
    }
    // Printer.
    {
        auto* v = new QVBoxLayout(tbCutPrint);
        pcCuPrt = new QTabWidget(tbCutPrint);
        pcCuPrt->setObjectName("pcCuPrt");
        tsCutPrtSketch = make(new QWidget, "TTabSheet", "tsCutPrtSketch");
        auto* sk = new QVBoxLayout(tsCutPrtSketch);
        // Row 0 carries the headings as ordinary cells, so the first real entry is row 1. Entries
        // are known by row number: inserting one before "Master Encoder Pulse" would shift the row
        // 8 tested below.
        veCutPtr = make(new QTableWidget(10, 2, tsCutPrtSketch), "TValueListEditor", "veCutPtr");
        const char* keys[] = {"Key", "Unit", "PL", "BL", "Gear Ratio A", "Gear Ratio B", "Slave Motor PUU", "d1",
                              "Master Encoder Pulse", "Master : d2:Printer Roller Circumference"};
        const char* vals[] = {"Value", "mm", "200", "20", "1", "1", "100000", "30", "10000 ", "100"};
        for (int r = 0; r < 10; ++r) {
            Set_Cell_Of(veCutPtr, 0, r, keys[r]);
            Set_Cell_Of(veCutPtr, 1, r, vals[r]);
            // Leaving only ItemIsEnabled takes away editing and selecting, so the key column stays
            // fixed while the values can be typed. The item exists because Set_Cell_Of has just
            // made it.
            veCutPtr->item(r, 0)->setFlags(Qt::ItemIsEnabled);
        }
        sk->addWidget(veCutPtr);
        bbCuterPrinter = make(new QPushButton("Create", tsCutPrtSketch), "TBitBtn", "bbCuterPrinter");
        sk->addWidget(bbCuterPrinter);
        pcCuPrt->addTab(tsCutPrtSketch, "Sketch");
        tsCutPtrTbl = make(new QWidget, "TTabSheet", "tsCutPtrTbl");
        new QVBoxLayout(tsCutPtrTbl);
        pcCuPrt->addTab(tsCutPtrTbl, "Table");
        tsCutPrtAdv = make(new QWidget, "TTabSheet", "tsCutPrtAdv");
        auto* adv = new QVBoxLayout(tsCutPrtAdv);
        veCutPtrAdv = make(new QTableWidget(4, 2, tsCutPrtAdv), "TValueListEditor", "veCutPtrAdv");
        const char* akeys[] = {"Key", "Deg1", "DegS", "DegA"};
        const char* avals[] = {"Value", "0", "20", "5"};
        for (int r = 0; r < 4; ++r) {
            Set_Cell_Of(veCutPtrAdv, 0, r, akeys[r]);
            Set_Cell_Of(veCutPtrAdv, 1, r, avals[r]);
            veCutPtrAdv->item(r, 0)->setFlags(Qt::ItemIsEnabled);
        }
        adv->addWidget(veCutPtrAdv);
        pcCuPrt->addTab(tsCutPrtAdv, "Advanced");
        v->addWidget(pcCuPrt);
        connect(bbCuterPrinter, &QPushButton::clicked, this, [this] { bbCuterPrinterClick(); });
        // The encoder pulses of the printer list are P5-84 as well.
        connect(veCutPtr, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
            // itemChanged reports each changed cell, so only the value of row 8 is let through.
            // The connection is made after the list is filled, which keeps the starting values
            // from running the handler.
            if (it->row() == 8 && it->column() == 1) veCutPtrKeyUp();
        });
    }
    // Cubic curve.
    {
        auto* g = new QGridLayout(tsCubic);
        pcPoly3Rlt = new QTabWidget(tsCubic);
        pcPoly3Rlt->setObjectName("pcPoly3Rlt");
        tsCubic_SGA = make(new QWidget, "TTabSheet", "tsCubic_SGA");
        auto* a = new QVBoxLayout(tsCubic_SGA);
        // Both headers are hidden, so any headings have to stand in cells of the grid itself.
        sgM = make(new QTableWidget(2, 6, tsCubic_SGA), "TStringGrid", "sgM");
        sgM->horizontalHeader()->hide();
        sgM->verticalHeader()->hide();
        a->addWidget(sgM);
        // The list is a child of the viewport, so it can lie over a cell and be positioned in the
        // same coordinates as the cells. It stays hidden until a handler shows it.
        cbPoly2Curve = make(new QComboBox(sgM->viewport()), "TComboBox", "cbPoly2Curve");
        for (const char* t : kTypeItems) cbPoly2Curve->addItem(t);
        cbPoly2Curve->hide();
        // Qt reports row then column, while sgMSelectCell takes column then row; the swap is
        // intended.
        connect(sgM, &QTableWidget::currentCellChanged, this, [this](int r, int c) { sgMSelectCell(c, r); });
        auto* hint = make(new QLabel("Out: the direction leaving the point\nIn: the direction arriving at the point\n(degrees)",
                                     tsCubic_SGA),
                          "TPanel", "paHint");
        hint->setFrameShape(QFrame::Box);
        hint->setAutoFillBackground(true);
        // No layout holds the hint, since it floats over the page; its size has to be set here
        // from its text.
        hint->adjustSize();
        hint->hide();
        paHint = hint;
        sgM->viewport()->setMouseTracking(true);
        // Mouse events of a table arrive at its viewport, while the focus belongs to the table
        // itself, hence a hook on each. Both return false, so the table still handles the events;
        // true would stop its own reactions.
        new Event_Hook(sgM->viewport(), this, [this](QEvent* e) {
            if (e->type() == QEvent::MouseMove) {
                const QPoint q = static_cast<QMouseEvent*>(e)->position().toPoint();
                sgMMouseMove(q.x(), q.y());
            } else if (e->type() == QEvent::Leave) {
                sgMExit();
            }
            return false;
        });
        new Event_Hook(sgM, this, [this](QEvent* e) {
            if (e->type() == QEvent::FocusOut || e->type() == QEvent::Leave) sgMExit();
            return false;
        });
        connect(cbPoly2Curve, &QComboBox::activated, this, [this] { cbPoly2CurveChange(); });
        pcPoly3Rlt->addTab(tsCubic_SGA, "Points");
        tsCubic_SGB = make(new QWidget, "TTabSheet", "tsCubic_SGB");
        auto* b = new QVBoxLayout(tsCubic_SGB);
        sgM2 = make(new QTableWidget(1, 5, tsCubic_SGB), "TStringGrid", "sgM2");
        b->addWidget(sgM2);
        pcPoly3Rlt->addTab(tsCubic_SGB, "Dense");
        // The tab is only hidden: sgM2 still exists and can be filled. The tab must be added
        // first, as indexOf would give -1 before.
        pcPoly3Rlt->setTabVisible(pcPoly3Rlt->indexOf(tsCubic_SGB), false);
        tsCubicImg = make(new QWidget, "TTabSheet", "tsCubicImg");
        auto* c = new QGridLayout(tsCubicImg);
        // The image has to be ready before the view, which takes its size and binds to it. It is
        // filled at once because a new QImage is not initialised.
        imgP3_bmp = QImage(kP3W, kP3H, QImage::Format_RGB32);
        imgP3_bmp.fill(QColor(0xCC, 0xCC, 0x99));
        auto* view = new P3_View(tsCubicImg, imgP3_bmp);
        vcl::tag(view, "TImage", "imgP3");
        view->on_press = [this] { imgP3MouseDown(); };
        view->on_move = [this](int x, int y) { imgP3MouseMove(x, y); };
        view->on_release = [this] { imgP3MouseUp(); };
        imgP3 = view;
        c->addWidget(imgP3, 0, 0, 3, 1);
        edMaxV = make(new QLineEdit("100000", tsCubicImg), "TEdit", "edMaxV");
        edMinV = make(new QLineEdit("0", tsCubicImg), "TEdit", "edMinV");
        c->addWidget(edMaxV, 0, 1);
        c->addWidget(edMinV, 2, 1);
        pcPoly3Rlt->addTab(tsCubicImg, "Chart");
        tsCubicSampTBL = make(new QWidget, "TTabSheet", "tsCubicSampTBL");
        // Way 5 and way 7 both bring the point table here; Place_Table appends it to this layout,
        // below the row with the sample angle.
        auto* st = new QVBoxLayout(tsCubicSampTBL);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel("Sample ang.", tsCubicSampTBL));
        edSapRate = make(new QLineEdit("5", tsCubicSampTBL), "TEdit", "edSapRate");
        row->addWidget(edSapRate);
        bbSampToTbl = make(new QPushButton("Start Sample", tsCubicSampTBL), "TBitBtn", "bbSampToTbl");
        row->addWidget(bbSampToTbl);
        st->addLayout(row);
        pcPoly3Rlt->addTab(tsCubicSampTBL, "Table");
        tsPolyProp = make(new QWidget, "TTabSheet", "tsPolyProp");
        {
            auto* pg = new QGridLayout(tsPolyProp);
            pg->addWidget(new QLabel("Init Pos", tsPolyProp), 0, 0);
            edInitPos = make(new QLineEdit("0", tsPolyProp), "TEdit", "edInitPos");
            pg->addWidget(edInitPos, 0, 1);
            BitBtn7 = make(new QPushButton(">>>>", tsPolyProp), "TBitBtn", "BitBtn7");
            pg->addWidget(BitBtn7, 0, 2);
            // Row 0 is for the headings, so 11 rows leave 10 segments, numbered 1 to 10 in column
            // 0.
            sgPolyProp = make(new QTableWidget(11, 5, tsPolyProp), "TStringGrid", "sgPolyProp");
            sgPolyProp->horizontalHeader()->hide();
            sgPolyProp->verticalHeader()->hide();
            const char* heads[] = {"No.", "Segment", "Target", "Points", "Type"};
            for (int c = 0; c < 5; ++c) sgPolyProp->setItem(0, c, new QTableWidgetItem(heads[c]));
            for (int r = 1; r < sgPolyProp->rowCount(); ++r) sgPolyProp->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
            pg->addWidget(sgPolyProp, 1, 0, 1, 3);
            connect(BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
        }
        pcPoly3Rlt->addTab(tsPolyProp, "Segments");
        pcPoly3Rlt->setTabVisible(pcPoly3Rlt->indexOf(tsPolyProp), false);
        g->addWidget(pcPoly3Rlt, 0, 0, 1, 4);
        cbAssignCMN = make(new QCheckBox("Assign CMN", tsCubic), "TCheckBox", "cbAssignCMN");
        edAssignCMN = make(new QLineEdit("10", tsCubic), "TEdit", "edAssignCMN");
        bbCreateCubic = make(new QPushButton("OK", tsCubic), "TBitBtn", "bbCreateCubic");
        g->addWidget(cbAssignCMN, 1, 0);
        g->addWidget(edAssignCMN, 1, 1);
        g->addWidget(bbCreateCubic, 1, 3);
        connect(cbAssignCMN, &QCheckBox::clicked, this, [this] { cbAssignCMNClick(); });
        connect(bbCreateCubic, &QPushButton::clicked, this, [this] { bbCreateCubicClick(); });
        connect(bbSampToTbl, &QPushButton::clicked, this, [this] { bbSampToTblClick(); });
        // The menu entries are found by position: 0 inserts, 1 deletes. PopupMenu3 must be filled
        // before this runs, in that order; value() gives null for a missing entry.
        connect(PopupMenu3->actions().value(0), &QAction::triggered, this, [this] { pmInsertClick(); });
        connect(PopupMenu3->actions().value(1), &QAction::triggered, this, [this] { Delete1Click(); });
        imgP3->setContextMenuPolicy(Qt::CustomContextMenu);
        // The signal gives the position inside the chart, but popup wants screen coordinates.
        connect(imgP3, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& p) { PopupMenu3->popup(imgP3->mapToGlobal(p)); });
        // activated fires only for a choice by the user. When tbOpenClick sets the index in code,
        // no check runs here, and it writes edP519 itself.
        connect(cbP519, &QComboBox::activated, this, [this] {
            if (!Check_P519_Scale()) MyShowMessage(strErrMsg, "");
            edP519->setText(cbP519->currentText());
        });
    }
    // The information page and the Setting tab.
    {
        auto* g = static_cast<QGridLayout*>(tsInfo->layout());
        cbPulseM = make(new QCheckBox("Master Pulse", tsInfo), "TCheckBox", "cbPulseM");
        cbPulseM->setChecked(true);
        lbMaster_V2_Unit = make(new QLabel("mm/s", tsInfo), "TLabel", "lbMaster_V2_Unit");
        lbY2_Unit = make(new QLabel("mm", tsInfo), "TLabel", "lbY2_Unit");
        lbV2_Unit = make(new QLabel("mm/s", tsInfo), "TLabel", "lbV2_Unit");
        g->addWidget(cbPulseM, 6, 0);
        g->addWidget(lbMaster_V2_Unit, 6, 1);
        g->addWidget(lbY2_Unit, 6, 2);
        g->addWidget(lbV2_Unit, 6, 3);
        stMaster_V2->setText("0.001");
        connect(edUnit, &QLineEdit::textChanged, this, [this] { edUnitChange(); });
        connect(cbPulseM, &QCheckBox::clicked, this, [this] { cbPulseMClick(); });
        connect(edMaster_V, &QLineEdit::textChanged, this, [this] { edMaster_VChange(); });
        connect(edPulseM, &QLineEdit::textChanged, this, [this] { edMaster_VChange(); });
        connect(edPulseS, &QLineEdit::textChanged, this, [this] { edPulseSChange(); });
        CheckBox2 = make(new QCheckBox("Show ", TabSheet4), "TCheckBox", "CheckBox2");
        static_cast<QGridLayout*>(TabSheet4->layout())->addWidget(CheckBox2, 5, 0);
        cbCutPtrModifyY->setText("Cutter Printer use modify Y-Curve");
    }
    // Connected once for all ways, since edAreaNo is a single editor that moves between pages.
    // Writing the count in code, as ShowECAM does, runs the handler too.
    connect(edAreaNo, &QLineEdit::textChanged, this, [this] { edAreaNoChange(); });
    // The remark of the step-3 page, on its own panel that sets its width.
    {
        // The panel goes into a new last row, leaving the rows that Place_Shared_Editors looks up
        // as they are.
        auto* g = static_cast<QGridLayout*>(tsStep2->layout());
        Panel8 = make(new QWidget(tsStep2), "TPanel", "Panel8");
        Panel8->setMinimumHeight(48);
        stMark = make(new QLabel(Panel8), "TStaticText", "stMark");
        stMark->setWordWrap(true);
        stMark->setText("P5-83 and P5-84 of the generated ways are set on the table page.");
        stMark->move(9, 4);
        stMark->hide();
        g->addWidget(Panel8, g->rowCount(), 0, 1, 2);
        // stMark is placed by hand and Panel8 has no layout, so nothing would adjust the label
        // when the panel changes size; the hook passes each resize to Panel8Resize.
        new Event_Hook(Panel8, this, [this](QEvent* e) {
            if (e->type() == QEvent::Resize) Panel8Resize();
            return false;
        });
    }
    // The figures of the step-1 page, none shown until a way is chosen.
    {
        auto* v = static_cast<QVBoxLayout*>(tsBlank->layout());
        // Pointers to the members, so the loop can set them. The order must match the kinds of
        // way_figure: entry 1 gets the knife roller, entry 3 the print marks.
        QLabel** figs[] = {&imgSpdFig, &imgCutterFig, &imgCubic, &imgCutPtr};
        const char* names[] = {"imgSpdFig", "imgCutterFig", "imgCubic", "imgCutPtr"};
        for (int i = 0; i < 4; ++i) {
            *figs[i] = make(new QLabel(tsBlank), "TImage", names[i]);
            (*figs[i])->setPixmap(way_figure(i));
            (*figs[i])->hide();
            // Inserting before the last item keeps that item at the bottom and the figures in
            // their order.
            v->insertWidget(v->count() - 1, *figs[i]);
        }
    }
    Build_Load_Group();
    connect(ActUnMark, &QAction::triggered, this, [this] { ActUnMarkExecute(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // The starting shares were set before their signals were connected, so the handler is called
    // once by hand. It stands last because the controls have to exist by then.
    edProfile1_S1Change();
}

// There is one point table for all ways, and it moves to the page of the way in use. The holder
// must have a layout. Adding it there changes its parent, which can leave a widget hidden, hence
// the show.
void TECAM_F::Place_Table(QWidget* holder)
{
    if (paTable->parentWidget() == holder) return;
    holder->layout()->addWidget(paTable);
    paTable->show();
}

void TECAM_F::Place_Shared_Editors(int way)
{
    auto* step2 = static_cast<QGridLayout*>(tsStep2->layout());
    auto* pa = static_cast<QGridLayout*>(paTable->layout());
    // Found by object name from the window, so they turn up on whichever page they were last moved
    // to. A renamed label would come back null and be dereferenced below.
    QLabel* l583 = findChild<QLabel*>("lbedP583");
    QLabel* l584 = findChild<QLabel*>("lbedP584");
    QLabel* l581 = findChild<QLabel*>("stP581");
    QLabel* l582 = findChild<QLabel*>("stP582");
    // Negative means the home rows are not yet known. They must be read before the first move:
    // once an editor has left the step page, indexOf no longer finds it there. Later calls reuse
    // the stored rows.
    if (nStep2Row583 < 0) {
        int r = 0, c = 0, rs = 0, cs = 0;
        step2->getItemPosition(step2->indexOf(edP583), &r, &c, &rs, &cs);
        nStep2Row583 = r;
        step2->getItemPosition(step2->indexOf(edP584), &r, &c, &rs, &cs);
        nStep2Row584 = r;
    }
    // The master pulses of one cycle belong to the table for the generated ways, to the
    // parameter step for the manual and cubic ones.
    const bool on_table = way == 1 || way == 2 || way == 3 || way == 4 || way == 6;
    // Adding a widget to another layout takes it out of the old one, so no removal is needed. The
    // columns swap: on the table the editor stands left of its label, on the step page right of
    // it.
    if (on_table) {
        pa->addWidget(l583, 6, 1);
        pa->addWidget(edP583, 6, 0);
        pa->addWidget(l584, 7, 1);
        pa->addWidget(edP584, 7, 0);
    } else {
        step2->addWidget(l583, nStep2Row583, 0);
        step2->addWidget(edP583, nStep2Row583, 1);
        step2->addWidget(l584, nStep2Row584, 0);
        step2->addWidget(edP584, nStep2Row584, 1);
    }
    // Off the table the two labels move along with their editors but stay hidden.
    l583->setVisible(on_table);
    l584->setVisible(on_table);
    edP583->show();
    edP584->show();
    // The dynamic-sync way edits its area count beside its degrees.
    if (way == 4) {
        // Build_Way_Pages fills rows 0 to 7 of this grid, so row 8 is the first free one.
        auto* d = static_cast<QGridLayout*>(tsCuttingIV->layout());
        d->addWidget(l582, 8, 1);
        d->addWidget(edAreaNo, 8, 0);
    } else if (edAreaNo->parentWidget() != paTable) {
        pa->addWidget(edAreaNo, 1, 0);
        pa->addWidget(l582, 1, 1);
    }
    edAreaNo->show();
    l581->setVisible(way != 1);
    l582->setVisible(way != 1);
}

// Arranges the window for one way. It may follow any other way, so the locks and visibilities at
// the top are set for every value, not only switched on; the switch then adds what differs. With
// -1, no way, the table stays where it was.
void TECAM_F::Lay_Out_Way(int way)
{
    Place_Shared_Editors(way);
    // Unlocked first, then locked again in the switch for ways 2 to 7, so only ways 0 and 1 leave
    // it open to typing.
    edP519->setReadOnly(false);
    // For the printer way, P5-84 comes from the encoder pulses in its list, so the editor itself
    // is closed.
    edP584->setEnabled(way != 6);
    bbCreatTable->setVisible(way == 0);
    gbLoadFromTable->setVisible(way == 0);
    edAreaNo->setReadOnly(way == 2 || way == 3);
    edAreaNo->setEnabled(way != 5 && way != 7);
    edPS2->setReadOnly(way == 4);
    switch (way) {
    case 0: Place_Table(tsTable); break;
    case 1: Place_Table(tsTableInProfile1); break;
    case 2:
    case 3:
    case 4:
        Place_Table(tsTableInCutter);
        edP519->setReadOnly(true);
        // Column 0 holds no point and areas are one fewer than points: 9 columns mean 8 points and
        // 7 areas, 8 columns mean 7 points and 6 areas. In way 4 this is only a starting width, as
        // its area count can be edited.
        sgCAMtable->setColumnCount(way == 3 ? 9 : 8);
        PageControl3->setTabVisible(PageControl3->indexOf(tsCuttingIV), way == 4);
        bbCreateCutIV->setVisible(way == 4);
        bbCutterOk->setVisible(way != 4);
        // Runs the L1 handler as if the field had just been typed in, because switching ways
        // changes no text and so sends no signal.
        edLd1Change();
        break;
    case 5:
    case 7:
        Place_Table(tsCubicSampTBL);
        edP519->setReadOnly(true);
        // Called for both ways, so that going from way 7 to way 5 releases the angle again.
        Lock_Sample_Angle(way == 7);
        InitCubicVCL();
        break;
    case 6:
        Place_Table(tsCutPtrTbl);
        edP519->setReadOnly(true);
        sgCAMtable->setColumnCount(8);
        break;
    default: break;
    }
}

// Picks the tab to start on, apart from Lay_Out_Way, so a layout can be redone without moving the
// user to another tab. Ways 2 and 3 open on the table, way 4 on its degrees, way 6 on the sketch;
// the others keep the current tab.
void TECAM_F::Show_Way_Tab(int way)
{
    if (way == 2 || way == 3) PageControl3->setCurrentWidget(tsTableInCutter);
    if (way == 4) PageControl3->setCurrentWidget(tsCuttingIV);
    if (way == 6) pcCuPrt->setCurrentWidget(tsCutPrtSketch);
}
