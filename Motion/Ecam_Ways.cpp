// The E-CAM editor's creation ways: the input pages of the speed areas, the rotary
// cutters, the dynamic-sync and printer cutters and the cubic curve, each filling the
// axis's generator in the store, running it and showing the result in row 2 of the point
// table; the cubic page's own chart with its dragged points and the sampling of the curve
// into the table; and the developer's generator test, which runs fresh generators on the
// same inputs and compares them with the table.
//
// The arithmetic that needs no window (the area shares, the degree counts, the samplers)
// is in Ecam_Edit_Rules; these handlers read the fields, call it and show what it gives.
#include "Motion/Ecam.h"

#include "Motion/ECAM_DS.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "Motion/Ecam_creator_ds.h"
#include "Motion/Ecam_fastinput.h"
#include "Motion/Ecam_util.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Str_Utils.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "param/TParaM_Form_F.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <atomic>
#include <charconv>
#include <cmath>
#include <functional>

namespace {

const char* const SECTION = "E_CAM_F";
constexpr double kPi = 3.141592653589793;
constexpr int kP3W = 400, kP3H = 240;
constexpr int kP3Left = 20, kP3Top = 10, kP3Right = 380, kP3Bottom = 210;

// The paired-field handlers of every E-CAM window of the program: the text one writes
// must not start its partner.
std::atomic<int> profile_lock{0};
std::atomic<bool> degree_lock{false};

template <class W> W* make(W* w, const char* cls, const char* name)
{
    vcl::tag(w, cls, name);
    return w;
}

std::string smsg(int id, const char* def) { return IniCfg::Get_Msg(SECTION, id, def); }
std::string input_error() { return smsg(11, "Input error, check again please!"); }

std::string text_of(const QLineEdit* e) { return e->text().toStdString(); }

// The trimmed text as a whole number, or the conversion's own error.
int int_text(const QString& text)
{
    const std::string t = text.trimmed().toStdString();
    int v = 0;
    const char* b = t.data();
    const char* e = b + t.size();
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    if (t.empty() || r.ec != std::errc() || r.ptr != e) throw platform::app_error("'" + t + "' is not a valid integer value");
    return v;
}
int ival(const QLineEdit* e) { return int_text(e->text()); }
double rval(const QLineEdit* e) { return MyStrToFloat(text_of(e)); }

// Reads one input; a failure raises the field's own message.
template <class F> auto read_as(const std::string& message, F f)
{
    try {
        return f();
    } catch (const std::exception&) {
        throw platform::app_error(message);
    }
}

// A real as the program shows one: up to 15 significant digits, "." as the separator.
QString real_text(double v) { return QString::fromStdString(ecam::C_Fmt("%.15g", v)); }
QString f3(double v) { return QString::fromStdString(ecam::C_Fmt("%0.3f", v)); }

void set_font_colour(QLineEdit* e, Qt::GlobalColor c)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Text, c);
    e->setPalette(p);
}

void set_back_colour(QWidget* e, QColor c)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, c);
    e->setPalette(p);
}

QLineEdit* field(QGridLayout* g, QWidget* parent, int row, int col, QLineEdit*& e, const char* name, const char* label,
                 const char* def)
{
    g->addWidget(new QLabel(label, parent), row, col);
    e = make(new QLineEdit(def, parent), "TEdit", name);
    g->addWidget(e, row, col + 1);
    return e;
}

// A list that tells the window when it opens, closes and when the mouse enters it.
class Hooked_List : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> on_open, on_close, on_enter;
    void showPopup() override
    {
        if (on_open) on_open();
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (on_close) on_close();
    }

protected:
    void enterEvent(QEnterEvent* e) override
    {
        if (on_enter) on_enter();
        QComboBox::enterEvent(e);
    }
};

// Hands the events of a watched object to a function; true eats the event.
class Event_Hook : public QObject {
public:
    Event_Hook(QObject* watched, std::function<bool(QEvent*)> f) : QObject(watched), f_(std::move(f))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override { return f_(e); }

private:
    std::function<bool(QEvent*)> f_;
};

// The small figures of the step-1 page: a sketch of what each way builds.
QPixmap way_figure(int kind)
{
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
        for (int x = 20; x < 210; x += 40) p.drawRect(x, 78, 20, 8);
        p.drawLine(110, 20, 110, 70);
        break;
    }
    return pm;
}

// The cubic chart's image, handing the mouse to the window.
class P3_View : public QWidget {
public:
    P3_View(QWidget* parent, const QImage& bmp) : QWidget(parent), bmp_(bmp)
    {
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
    const QImage& bmp_;
};

const char* const kTypeItems[3] = {"[1]:Constant Line", "[2]:Constant Acc.", "[3]:Cubic Curve"};

// The number of a type cell: between "[" and "]" when it holds "[", else the whole text.
int type_number(const QString& t)
{
    const int open = t.indexOf('[');
    if (open < 0) return int_text(t);
    const int close = t.indexOf(']');
    return int_text(t.mid(open + 1, close - open - 1));
}

} // namespace

QString TECAM_F::Cell_Of(QTableWidget* t, int col, int row) const
{
    const QTableWidgetItem* it = t->item(row, col);
    return it ? it->text() : QString();
}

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
        cbProfile1 = make(new QWidget(tsProfile1), "TCategoryPanel", "cbProfile1");
        (new QVBoxLayout(tsProfile1))->addWidget(cbProfile1);
        auto* g = new QGridLayout(cbProfile1);
        const char* names[] = {"IDLE1", "ACC", "CONST", "DEC", "IDLE2"};
        const char* pct[] = {"8", "27", "30", "13", "22"};
        for (int i = 0; i < 5; ++i) {
            g->addWidget(new QLabel(names[i], tsProfile1), i, 0);
            const std::string n1 = "edProfile1_S" + std::to_string(i + 1), n2 = "edPoints_S" + std::to_string(i + 1);
            edProfile1_S[i] = make(new QLineEdit(pct[i], tsProfile1), "TEdit", n1.c_str());
            edPoints_S[i] = make(new QLineEdit(tsProfile1), "TEdit", n2.c_str());
            g->addWidget(edProfile1_S[i], i, 1);
            g->addWidget(edPoints_S[i], i, 2);
            connect(edProfile1_S[i], &QLineEdit::textChanged, this, [this] { edProfile1_S1Change(); });
            connect(edPoints_S[i], &QLineEdit::textChanged, this, [this] { edPoints_S1Change(); });
        }
        edProfile1_S[4]->setReadOnly(true);
        edPoints_S[4]->setReadOnly(true);
        field(g, tsProfile1, 5, 0, edLead, "edLead", "Lead", "100000");
        field(g, tsProfile1, 6, 0, ed_nS, "ed_nS", "S curve", "10");
        auto* match = new Hooked_List(tsProfile1);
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
            for (QLineEdit* e : {edPS1, edPS2, edPS3, edPSS})
                connect(e, &QLineEdit::textChanged, this, [this] { edPS1Change(); });
            connect(bbCreateCutIV, &QPushButton::clicked, this, [this] { bbCreateCutIVClick(); });
        }
        PageControl3->addTab(tsCuttingIV, "Degree");
        g->addWidget(PageControl3, 10, 0, 1, 4);
        connect(edD1, &QLineEdit::textChanged, this, [this] { edD1Change(); });
        connect(edKnifeNo, &QLineEdit::textChanged, this, [this] { edD1Change(); });
        connect(edLd1, &QLineEdit::textChanged, this, [this] { edLd1Change(); });
        connect(edD2, &QLineEdit::textChanged, this, [this] { edD2Change(); });
        connect(edLd2, &QLineEdit::textChanged, this, [this] { edLd2Change(); });
        connect(edBigL, &QLineEdit::textChanged, this, [this] { edBigLChange(); });
        connect(edUnitInCutter, &QLineEdit::textChanged, this, [this] { edUnitInCutterChange(); });
        connect(cbHaveP584, &QCheckBox::clicked, this, [this] { cbHaveP584Click(); });
        connect(edP584, &QLineEdit::textChanged, this, [this] { edP584Change(); });
        connect(bbSetPu, &QPushButton::clicked, this, [this] { bbSetPuClick(); });
        connect(bbCutterOk, &QPushButton::clicked, this, [this] { bbCutterOkClick(); });
    }
    // The K group on the lower panel.
    {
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
        veCutPtr = make(new QTableWidget(10, 2, tsCutPrtSketch), "TValueListEditor", "veCutPtr");
        const char* keys[] = {"Key", "Unit", "PL", "BL", "Gear Ratio A", "Gear Ratio B", "Slave Motor PUU", "d1",
                              "Master Encoder Pulse", "Master : d2:Printer Roller Circumference"};
        const char* vals[] = {"Value", "mm", "200", "20", "1", "1", "100000", "30", "10000 ", "100"};
        for (int r = 0; r < 10; ++r) {
            Set_Cell_Of(veCutPtr, 0, r, keys[r]);
            Set_Cell_Of(veCutPtr, 1, r, vals[r]);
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
        sgM = make(new QTableWidget(2, 6, tsCubic_SGA), "TStringGrid", "sgM");
        sgM->horizontalHeader()->hide();
        sgM->verticalHeader()->hide();
        a->addWidget(sgM);
        cbPoly2Curve = make(new QComboBox(sgM->viewport()), "TComboBox", "cbPoly2Curve");
        for (const char* t : kTypeItems) cbPoly2Curve->addItem(t);
        cbPoly2Curve->hide();
        connect(sgM, &QTableWidget::currentCellChanged, this, [this](int r, int c) { sgMSelectCell(c, r); });
        auto* hint = make(new QLabel("Out: the direction leaving the point\nIn: the direction arriving at the point\n(degrees)",
                                     tsCubic_SGA),
                          "TPanel", "paHint");
        hint->setFrameShape(QFrame::Box);
        hint->setAutoFillBackground(true);
        hint->adjustSize();
        hint->hide();
        paHint = hint;
        sgM->viewport()->setMouseTracking(true);
        new Event_Hook(sgM->viewport(), [this](QEvent* e) {
            if (e->type() == QEvent::MouseMove) {
                const QPoint q = static_cast<QMouseEvent*>(e)->position().toPoint();
                sgMMouseMove(q.x(), q.y());
            } else if (e->type() == QEvent::Leave) {
                sgMExit();
            }
            return false;
        });
        new Event_Hook(sgM, [this](QEvent* e) {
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
        pcPoly3Rlt->setTabVisible(pcPoly3Rlt->indexOf(tsCubic_SGB), false);
        tsCubicImg = make(new QWidget, "TTabSheet", "tsCubicImg");
        auto* c = new QGridLayout(tsCubicImg);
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
        connect(PopupMenu3->actions().value(0), &QAction::triggered, this, [this] { pmInsertClick(); });
        connect(PopupMenu3->actions().value(1), &QAction::triggered, this, [this] { Delete1Click(); });
        imgP3->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(imgP3, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& p) { PopupMenu3->popup(imgP3->mapToGlobal(p)); });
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
    connect(edAreaNo, &QLineEdit::textChanged, this, [this] { edAreaNoChange(); });
    // The remark of the step-3 page, on its own panel that sets its width.
    {
        auto* g = static_cast<QGridLayout*>(tsStep2->layout());
        Panel8 = make(new QWidget(tsStep2), "TPanel", "Panel8");
        Panel8->setMinimumHeight(48);
        stMark = make(new QLabel(Panel8), "TStaticText", "stMark");
        stMark->setWordWrap(true);
        stMark->setText("P5-83 and P5-84 of the generated ways are set on the table page.");
        stMark->move(9, 4);
        stMark->hide();
        g->addWidget(Panel8, g->rowCount(), 0, 1, 2);
        new Event_Hook(Panel8, [this](QEvent* e) {
            if (e->type() == QEvent::Resize) Panel8Resize();
            return false;
        });
    }
    // The figures of the step-1 page, none shown until a way is chosen.
    {
        auto* v = static_cast<QVBoxLayout*>(tsBlank->layout());
        QLabel** figs[] = {&imgSpdFig, &imgCutterFig, &imgCubic, &imgCutPtr};
        const char* names[] = {"imgSpdFig", "imgCutterFig", "imgCubic", "imgCutPtr"};
        for (int i = 0; i < 4; ++i) {
            *figs[i] = make(new QLabel(tsBlank), "TImage", names[i]);
            (*figs[i])->setPixmap(way_figure(i));
            (*figs[i])->hide();
            v->insertWidget(v->count() - 1, *figs[i]);
        }
    }
    Build_Load_Group();
    connect(ActUnMark, &QAction::triggered, this, [this] { ActUnMarkExecute(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    edProfile1_S1Change();
}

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
    QLabel* l583 = findChild<QLabel*>("lbedP583");
    QLabel* l584 = findChild<QLabel*>("lbedP584");
    QLabel* l581 = findChild<QLabel*>("stP581");
    QLabel* l582 = findChild<QLabel*>("stP582");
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
    l583->setVisible(on_table);
    l584->setVisible(on_table);
    edP583->show();
    edP584->show();
    // The dynamic-sync way edits its area count beside its degrees.
    if (way == 4) {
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

void TECAM_F::Lay_Out_Way(int way)
{
    Place_Shared_Editors(way);
    edP519->setReadOnly(false);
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
        sgCAMtable->setColumnCount(way == 3 ? 9 : 8);
        PageControl3->setTabVisible(PageControl3->indexOf(tsCuttingIV), way == 4);
        bbCreateCutIV->setVisible(way == 4);
        bbCutterOk->setVisible(way != 4);
        edLd1Change();
        break;
    case 5:
    case 7:
        Place_Table(tsCubicSampTBL);
        edP519->setReadOnly(true);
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

void TECAM_F::Show_Way_Tab(int way)
{
    if (way == 2 || way == 3) PageControl3->setCurrentWidget(tsTableInCutter);
    if (way == 4) PageControl3->setCurrentWidget(tsCuttingIV);
    if (way == 6) pcCuPrt->setCurrentWidget(tsCutPrtSketch);
}

// ---------------- speed areas ----------------
void TECAM_F::edProfile1_S1Change()
{
    if (!edProfile1_S[4] || profile_lock != 0) return;
    profile_lock = 1;
    try {
        const int n = int_text(edAreaNo->text());
        for (QLineEdit* e : edProfile1_S) set_font_colour(e, Qt::black);
        double p[4];
        for (int i = 0; i < 4; ++i) p[i] = rval(edProfile1_S[i]);
        const ecam_edit::Area_Split s = ecam_edit::Percent_To_Points(p, n);
        if (s.negative)
            for (QLineEdit* e : edProfile1_S) set_font_colour(e, Qt::red);
        edProfile1_S[4]->setText(real_text(s.pct[4]));
        for (int i = 0; i < 5; ++i) edPoints_S[i]->setText(QString::number(s.points[i]));
    } catch (const std::exception&) {
        // A field being typed leaves the others as they were.
    }
    profile_lock = 0;
}

void TECAM_F::edPoints_S1Change()
{
    if (!edPoints_S[4] || profile_lock != 0) return;
    profile_lock = 2;
    try {
        const int n = int_text(edAreaNo->text());
        int c[4];
        for (int i = 0; i < 4; ++i) c[i] = ival(edPoints_S[i]);
        const ecam_edit::Area_Split s = ecam_edit::Points_To_Percent(c, n);
        for (QLineEdit* e : edPoints_S) set_font_colour(e, s.negative ? Qt::red : Qt::black);
        for (int i = 0; i < 5; ++i) edProfile1_S[i]->setText(QString::fromStdString(ecam::C_Fmt("%0.1f", s.pct[i])));
        for (int i = 0; i < 5; ++i) edPoints_S[i]->setText(QString::number(s.points[i]));
    } catch (const std::exception&) {
    }
    profile_lock = 0;
}

void TECAM_F::edAreaNoChange()
{
    if (!pECAM || !ed_nDetailY_No) return;
    CECAMTABLE& t = pECAM->Tables[Current_Axis()];
    const QString text = edAreaNo->text().trimmed();
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok && n > 0) t.nDetail = 720 / n + 1;
    ed_nDetailY_No->setText(QString::number(t.nDetail));
    edProfile1_S1Change();
    if (cbCreateTable->currentIndex() == 4) edPS1Change();
}

void TECAM_F::bbCreateProfileTBClick()
{
    const int a = Current_Axis();
    CSPEEDSEC& spd = pECAM->SpeedSec[a];
    try {
        const std::string M = input_error();
        spd.nLead = read_as("Lead Input error!", [&] { return ival(edLead); });
        spd.nTotN = read_as("Points Input error!", [&] { return ival(edAreaNo) + 1; });
        spd.nSs = read_as("S curve no. Input error!", [&] { return ival(ed_nS); });
        spd.dAutoP583 = read_as("P5-83: " + M, [&] { return double(ival(edP583)); });
        spd.dAutoP584 = read_as("P5-84: " + M, [&] { return double(ival(edP584)); });
        spd.dPulseS = read_as("Slave Pulse: " + M, [&] { return rval(edPulseS); });
        spd.dPulseM = read_as("Master Pulse: " + M, [&] { return rval(edPulseM); });
        const char* names[] = {"IDLE1: ", "ACC: ", "CONST: ", "DEC: ", "IDLE2: "};
        int32_t* counts[] = {&spd.nS1, &spd.nS2, &spd.nS3, &spd.nS4, &spd.nS5};
        for (int i = 0; i < 5; ++i) *counts[i] = read_as(names[i] + M, [&] { return ival(edPoints_S[i]); });
        spd.cbAutoMatchWay = cbAutoMatchWay->currentIndex();
        if (!spd.CaleSpeedSec()) throw platform::app_error(spd.strErrMsg);
        if (spd.cbAutoMatchWay == 1) edP584->setText(QString::number(ecam::Trunc32(spd.dAuto_Rlt)));
        if (spd.cbAutoMatchWay == 2) {
            edLead->setText(QString::number(ecam::Trunc32(spd.dAuto_Rlt)));
            spd.nLead = read_as("Lead Input error!", [&] { return ival(edLead); });
        }
        stACCrlt->setText("ACC=" + real_text(spd.dAcc));
        Reset_P519_Edit();
        Start_Manual_Table();
        for (int i = 0; i < spd.nTotN && i + 1 < sgCAMtable->columnCount(); ++i)
            Set_Cell_Of(sgCAMtable, i + 1, 2, QString::number(ecam::Trunc32(spd.dPOS[size_t(i)] + 0.5)));
        if (CheckBox2->isChecked()) {
            sgCAMtable->setRowCount(8);
            Set_Cell_Of(sgCAMtable, 0, 4, "(1)dSPD");
            Set_Cell_Of(sgCAMtable, 0, 5, "(2)dSPD0");
            Set_Cell_Of(sgCAMtable, 0, 6, "(3)dVV");
            for (int i = 0; i < spd.nTotN && i + 1 < sgCAMtable->columnCount(); ++i) {
                Set_Cell_Of(sgCAMtable, i + 1, 4, real_text(spd.SPD[size_t(i)]));
                Set_Cell_Of(sgCAMtable, i + 1, 5, real_text(spd.dSPD0[size_t(i)]));
                Set_Cell_Of(sgCAMtable, i + 1, 6, real_text(spd.dVV[size_t(i)]));
            }
        }
        bbDrawClick();
        pECAM->nCreateType[a] = 1;
        PageControl4->setCurrentWidget(tsTableInProfile1);
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = (std::string("bbCreateProfileTBClick() Failed!  : \n") + e.what());
        MyShowMessage(e.what(), "");
    }
}

void TECAM_F::edUnitChange()
{
    const QString u = edUnit->text().trimmed();
    lbMaster_V2_Unit->setText(u + "/s");
    lbY2_Unit->setText(u);
    lbV2_Unit->setText(u + "/s");
}

void TECAM_F::cbPulseMClick()
{
    const bool on = cbPulseM->isChecked();
    edPulseM->setEnabled(on);
    stMaster_V2->setVisible(on);
    lbMaster_V2_Unit->setVisible(on);
}

void TECAM_F::edMaster_VChange()
{
    if (!cbPulseM) return;
    try {
        if (edMaster_V->text().trimmed().isEmpty() || edPulseM->text().trimmed().isEmpty()) {
            stMaster_V2->setText(QString::fromStdString(input_error()));
            return;
        }
        CSLAVEINF& si = pECAM->SlaveInf[Current_Axis()];
        si.dMasterV1 = rval(edMaster_V);
        if (cbPulseM->isChecked()) stMaster_V2->setText(real_text(ecam::Fdiv(si.dMasterV1, rval(edPulseM))));
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
}

void TECAM_F::edPulseSChange()
{
    // No exception leaves a slot: a text that is no number is kept as the last error.
    try {
        pECAM->SlaveInf[Current_Axis()].dSlavePulse = rval(edPulseS);
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
}

// ---------------- rotary cutter ----------------
void TECAM_F::edD1Change()
{
    if (bDiaLock || !stLrange) return;
    bDiaLock = true;
    try {
        CCUTTER& cut = pECAM->Cutter[Current_Axis()];
        const double d1 = rval(edD1);
        cut.nKnife = ival(edKnifeNo);
        cut.dDR1 = kPi * d1;
        cut.knifeDiameter = d1;
        edLd1->setText(f3(kPi * d1));
        stLrange->setText(QString::fromStdString(cut.Get_LeadRange()));
        bDiaLock = false;
        edBigLChange();
    } catch (const std::exception&) {
        stLrange->setText("(?~?)");
    }
    bDiaLock = false;
}

void TECAM_F::edLd1Change()
{
    if (bDiaLock || !stLrange) return;
    bDiaLock = true;
    try {
        CCUTTER& cut = pECAM->Cutter[Current_Axis()];
        cut.dDR1 = rval(edLd1);
        edD1->setText(f3(cut.dDR1 / kPi));
        cut.nKnife = ival(edKnifeNo);
        const int way = cbCreateTable->currentIndex();
        // The user's own bounds of the setting dialog's E-CAM page, when its box is there and checked.
        const QCheckBox* range = ParaM_Form_F ? ParaM_Form_F->findChild<QCheckBox*>("cbECAM_Lrange") : nullptr;
        if (range && range->isChecked()) {
            cut.dMinL = rval(ParaM_Form_F->edL_min);
            cut.dMaxL = rval(ParaM_Form_F->edL_max);
        } else if (way == 3) {
            cut.dMinL = 0.07, cut.dMaxL = 2.5;
        } else if (way == 4) {
            cut.dMinL = 0.03, cut.dMaxL = 1.88;
            const int n = ival(edAreaNo);
            double max_l = 0;
            if (!ecam_edit::Adj_Syn_Max_L(n, ival(edPSS), ival(edPS2), ival(edPS3), max_l))
                throw platform::app_error(smsg(64, "The range of input degree is out of range!") + "\n" +
                                          smsg(67, "In order to avoid this situation, you can decrease the input of Acc. "
                                                   "degree or Syns. degree."));
            cut.dMaxL = max_l;
        } else {
            cut.dMinL = 0.3, cut.dMaxL = 3.0;
        }
        stLrange->setText(QString::fromStdString(cut.Get_LeadRange()));
        if (way == 4) {
            const int v = ecam_edit::Vcp_Range(cut.dMaxL, rval(edBigL), cut.dDR1, cut.nKnife);
            stVcp->setText(QString("% (-%1% ~ %1%)").arg(v));
        }
        Add_Msg_Time("Now pcut->dMinL=" + ecam_edit::Number_Text(cut.dMinL) +
                     ", pcut->dMaxL=" + ecam_edit::Number_Text(cut.dMaxL));
    } catch (const std::exception&) {
    }
    bDiaLock = false;
}

void TECAM_F::edD2Change()
{
    if (bDiaLock || !edLd2) return;
    bDiaLock = true;
    try {
        CCUTTER& cut = pECAM->Cutter[Current_Axis()];
        const double d2 = rval(edD2);
        cut.encoderDiameter = d2;
        cut.dDR2 = kPi * d2;
        edLd2->setText(f3(kPi * d2));
    } catch (const std::exception&) {
    }
    bDiaLock = false;
}

void TECAM_F::edLd2Change()
{
    if (bDiaLock || !edD2) return;
    bDiaLock = true;
    try {
        edD2->setText(f3(rval(edLd2) / kPi));
    } catch (const std::exception&) {
    }
    bDiaLock = false;
}

void TECAM_F::edBigLChange()
{
    if (!stVcp || cbCreateTable->currentIndex() != 4) return;
    try {
        const int v = ecam_edit::Vcp_Range_Of_L(rval(edBigL), rval(edLd1), ival(edKnifeNo));
        stVcp->setText(QString("% (-%1% ~ %1%)").arg(v));
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
}

void TECAM_F::edUnitInCutterChange() { edUnit->setText(edUnitInCutter->text()); }

void TECAM_F::cbHaveP584Click()
{
    const bool given = cbHaveP584->isChecked();
    for (QLineEdit* e : {edD2, edLd2, edEncoderPs}) {
        e->setEnabled(!given);
        set_back_colour(e, given ? QColor(Qt::gray) : QColor(Qt::white));
    }
    edP584Change();
}

void TECAM_F::edP584Change()
{
    if (!cbHaveP584) return;
    const int way = cbCreateTable->currentIndex();
    try {
        if ((way == 2 || way == 3 || way == 4) && cbHaveP584->isChecked()) {
            try {
                edPulseM->setText(f3(ecam::Fdiv(rval(edP584), rval(edBigL))));
            } catch (const std::exception& e) {
                throw platform::app_error(std::string("edP584Change() Show case2~4 Failed! :") + e.what());
            }
        } else if (way == 6) {
            try {
                const double pl = MyStrToFloat(Cell_Of(veCutPtr, 1, 2).toStdString());
                const double bl = MyStrToFloat(Cell_Of(veCutPtr, 1, 3).toStdString());
                edPulseM->setText(f3(ecam::Fdiv(rval(edP584), pl + bl)));
            } catch (const std::exception& e) {
                throw platform::app_error(std::string("edP584Change() Show case6 Failed! :") + e.what());
            }
        }
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
        ErrMsg::Last_Msg_Text = (e.what());
    }
}

void TECAM_F::bbSetPuClick()
{
    TECAM_FastInput_F* d = TECAM_FastInput_F::Show_Page(pDevice, TECAM_FastInput_F::PuEdit, "E-CAM");
    if (d && d->result() == 1) edPu->setText(d->stPu->text());
}

void TECAM_F::bbCutterOkClick()
{
    const int way = cbCreateTable->currentIndex();
    if (way == 2) Create_Cutter_I();
    if (way == 3) Create_Cutter_II();
}

namespace {

// The inputs that tables I and II read alike; a conversion failure raises "Cutter: " with
// the input error and the conversion's own text.
void read_cutter_inputs(TECAM_F& w, CCUTTER& cut)
{
    try {
        cut.nGA = ival(w.edGearA);
        cut.nGB = ival(w.edGearB);
        cut.nKnife = ival(w.edKnifeNo);
        cut.nP584check = w.cbHaveP584->isChecked() ? 1 : 0;
        if (cut.nP584check) {
            cut.nP584_Rlt = ival(w.edP584);
        } else {
            cut.dENDpls = rval(w.edEncoderPs);
            cut.dDR2 = rval(w.edLd2);
        }
        cut.dPUU = rval(w.edPu);
        cut.dBigL = rval(w.edBigL);
        cut.dVcp = rval(w.edVcp);
        w.edLd1Change();
        cut.dDR1 = rval(w.edLd1);
    } catch (const std::exception& e) {
        throw platform::app_error("Cutter: " + input_error() + e.what());
    }
}

// Keeps a failed table build's reason and shows it.
void report_table_failure(TECAM_F& w, const std::exception& e)
{
    w.strErrMsg = e.what();
    Dlg_Msg_Detail_Info(smsg(74, "Creating the table failed!") + " :<br><br>" + w.strErrMsg, "");
}

// Builds the cutter table of the current axis the first way (two == false) or the
// second, shows it on its page and draws it; the cutter stays busy meanwhile.
bool create_cutter_table(TECAM_F& w, bool two)
{
    const int a = w.Current_Axis();
    CCUTTER& cut = w.pECAM->Cutter[a];
    w.bCutterBusy = true;
    try {
        w.Reset_P519_Edit();
        w.pECAM->nCreateType[a] = two ? 3 : 2;
        read_cutter_inputs(w, cut);
        w.edAreaNo->setText(two ? "7" : "6");
        if (!w.Init_Table_Grid(a)) throw platform::app_error(w.strErrMsg);
        if (!(two ? cut.CalcuateCutterTable_II(true) : cut.CalcuateCutterTable_I(true)))
            throw platform::app_error(cut.strErrMsg);
        w.Show_Cutter_Result(two);
        w.PageControl3->setCurrentWidget(w.tsTableInCutter);
        w.bbDrawClick();
        w.bCutterBusy = false;
        return true;
    } catch (const std::exception& e) {
        w.bCutterBusy = false;
        report_table_failure(w, e);
        return false;
    }
}

} // namespace

bool TECAM_F::Create_Cutter_I() { return create_cutter_table(*this, false); }

bool TECAM_F::Create_Cutter_II() { return create_cutter_table(*this, true); }

void TECAM_F::Show_Cutter_Result(bool two)
{
    try {
        const int a = Current_Axis();
        CCUTTER& cut = pECAM->Cutter[a];
        const CSLAVEINF& si = pECAM->SlaveInf[a];
        const int nodes = two ? 8 : 7;
        if (two) {
            Label13->setText("Vr*R=" + real_text(cut.dVm * cut.dR));
            Label12->setText("K=" + real_text(cut.dK));
        }
        for (int i = 0; i < nodes && size_t(i) < cut.pNode.size(); ++i)
            Set_Cell_Of(sgCAMtable, i + 1, 2, QString::number(ecam::Trunc32(cut.pNode[size_t(i)])));
        if (!two) {
            stKmin->setText(real_text(cut.dKmin));
            stKmax->setText(real_text(cut.dKmax));
        }
        edPulseS->setText(f3(si.dSlavePulse));
        edPulseM->setText(f3(si.dMasterPulse));
        edGearA->setText(QString::number(cut.nGA));
        edGearB->setText(QString::number(cut.nGB));
        edKnifeNo->setText(QString::number(cut.nKnife));
        edEncoderPs->setText(real_text(cut.dENDpls));
        edPu->setText(real_text(cut.dPUU));
        edBigL->setText(real_text(cut.dBigL));
        edVcp->setText(real_text(cut.dVcp));
        if (!cbHaveP584->isChecked()) {
            edP584->setText(QString::number(cut.nP584_Rlt));
            edP583->setText("1");
        }
        gbK->setEnabled(true);
        {
            QSignalBlocker b(tbK);
            tbK->setMaximum(ecam::Trunc32(cut.dKmax * 1000));
            tbK->setMinimum(ecam::Trunc32(cut.dKmin * 1000));
            tbK->setValue(ecam::Trunc32(cut.dK * 1000));
        }
        edK->setText(f3(cut.dK));
        gbK->show();
        if (two) {
            stKmin->setText(f3(tbK->minimum() / 1000.0));
            stKmax->setText(f3(tbK->maximum() / 1000.0));
        }
    } catch (const std::exception&) {
        MyShowMessage("CalcuateCutterTable() Failed!", "");
    }
}

void TECAM_F::tbKChange()
{
    if (bCutterBusy || !edK) return;
    const int a = Current_Axis();
    CCUTTER& cut = pECAM->Cutter[a];
    cut.dK = tbK->value() / 1000.0;
    edK->setText(f3(cut.dK));
    const int way = pECAM->nCreateType[a];
    if (way == 2 || way == 3) {
        const bool ok = way == 2 ? cut.CalcuateCutterTable_I(false) : cut.CalcuateCutterTable_II(false);
        if (!ok) MyShowMessage(cut.strErrMsg, "");
        bCutterBusy = true;
        Show_Cutter_Result(way == 3);
        bCutterBusy = false;
    }
    if (!bShowing) bbDrawClick();
}

// ---------------- dynamic sync and printer ----------------
bool TECAM_F::Check_AdjSyn_Degrees(CCUTTER& cut)
{
    try {
        const double w = rval(edPS1), s = rval(edPS3), c = rval(edPSS);
        const double acc = ecam_edit::Adj_Syn_Acc_Degree(w, s, c);
        {
            QSignalBlocker b(edPS2);
            edPS2->setText(real_text(acc));
        }
        stPS4->setText(real_text(acc));
        stPS5->setText(real_text(w));
        cut.nTotN = ival(edAreaNo);
        const bool ok = cut.Input_And_Check_Degree_For_AdjSyn(c, s, w);
        edNN1->setText(QString::number(cut.ns1));
        edNN2->setText(QString::number(cut.ns2));
        edNN3->setText(QString::number(cut.ns3));
        edNNS->setText(QString::number(cut.nsS));
        if (!ok)
            throw platform::app_error(smsg(64, "The range of input degree is out of range!") + "<br>" +
                                      smsg(67, "In order to avoid this situation, you can decrease the input of Acc. "
                                               "degree or Syns. degree."));
        stCutIVinf->setStyleSheet(QString());
        return true;
    } catch (const platform::app_error& e) {
        strErrMsg = e.what();
    } catch (const std::exception&) {
        strErrMsg = "UNKE";
    }
    stCutIVinf->setStyleSheet("color: red");
    stCutIVinf->setText(QString::fromStdString(strErrMsg));
    return false;
}

void TECAM_F::edPS1Change()
{
    if (!stCutIVinf || degree_lock.exchange(true)) return;
    if (!Check_AdjSyn_Degrees(pECAM->Cutter[Current_Axis()])) MyShowMessage(strErrMsg, "");
    degree_lock = false;
}

void TECAM_F::bbCreateCutIVClick()
{
    const int way = cbCreateTable->currentIndex();
    if (way == 4) Create_Cutter_III();
    if (way == 6) Create_Cutter_IV();
}

void TECAM_F::bbCuterPrinterClick()
{
    if (!Create_Cutter_IV()) MyShowMessage(strErrMsg, "");
}

namespace {

// The table of a synchronisation way into row 2, then the pulse fields and the chart.
void show_sync_result(TECAM_F& w, CCUTTER& cut, int axis, ECAM_DS& store)
{
    if (!w.Init_Table_Grid(axis)) throw platform::app_error(w.strErrMsg);
    for (int i = 0; i <= cut.nTotN && size_t(i) < cut.pNode.size(); ++i) {
        QTableWidgetItem* it = w.sgCAMtable->item(2, i + 1);
        if (it) it->setText(QString::number(ecam::Trunc32(cut.pNode[size_t(i)])));
    }
    if (!cut.nP584check) {
        w.edEncoderPs->setText(real_text(cut.dENDpls));
        w.edP584->setText(QString::number(cut.nP584_Rlt));
        w.edP583->setText("1");
    }
    w.edPulseS->setText(f3(store.SlaveInf[axis].dSlavePulse));
    w.edPulseM->setText(f3(store.SlaveInf[axis].dMasterPulse));
    w.ckY_V0->setChecked(false);
    w.bbDrawClick();
    w.PageControl3->setCurrentWidget(w.tsTableInCutter);
}

// The inputs of the synchronised cutter (way 4), as its table and the compare read them.
void read_sync_inputs(TECAM_F& w, CCUTTER& cut)
{
    cut.nTotN = ival(w.edAreaNo);
    if (!w.Check_AdjSyn_Degrees(cut)) throw platform::app_error(w.strErrMsg);
    cut.dDR1 = rval(w.edLd1);
    cut.dBigL = rval(w.edBigL);
    cut.nGA = ival(w.edGearA);
    cut.nGB = ival(w.edGearB);
    cut.nKnife = ival(w.edKnifeNo);
    cut.dPUU = rval(w.edPu);
    cut.nP584check = w.cbHaveP584->isChecked() ? 1 : 0;
    cut.nP584_Rlt = ival(w.edP584);
    if (!cut.nP584check) cut.dENDpls = rval(w.edEncoderPs);
    cut.dDR2 = rval(w.edLd2);
    cut.knifeDiameter = rval(w.edD1);
    cut.encoderDiameter = rval(w.edD2);
    cut.dVcp = rval(w.edVcp);
}

} // namespace

bool TECAM_F::Create_Cutter_III()
{
    const int a = Current_Axis();
    CCUTTER& cut = pECAM->Cutter[a];
    try {
        pECAM->nCreateType[a] = 4;
        read_sync_inputs(*this, cut);
        if (!cut.Cutting_AdjSyn()) throw platform::app_error(cut.strErrMsg);
        show_sync_result(*this, cut, a, *pECAM);
        return true;
    } catch (const std::exception& e) {
        report_table_failure(*this, e);
        return false;
    }
}

bool TECAM_F::Create_Cutter_IV()
{
    const int a = Current_Axis();
    CCUTTER& cut = pECAM->Cutter[a];
    auto row = [this](QTableWidget* t, int r) { return Cell_Of(t, 1, r).toStdString(); };
    auto row_int = [&](QTableWidget* t, int r) { return int_text(Cell_Of(t, 1, r)); };
    try {
        pECAM->nCreateType[a] = 6;
        cut.nTotN = ival(edAreaNo);
        cut.nGA = row_int(veCutPtr, 4);
        cut.nGB = row_int(veCutPtr, 5);
        cut.nP584check = cbHaveP584->isChecked() ? 1 : 0;
        if (!cut.nP584check) cut.dENDpls = row_int(veCutPtr, 8);
        cut.dPUU = MyStrToFloat(row(veCutPtr, 6));
        const double deg1 = MyStrToFloat(row(veCutPtrAdv, 1)), degS = MyStrToFloat(row(veCutPtrAdv, 2)),
                     degA = MyStrToFloat(row(veCutPtrAdv, 3));
        const double d2 = MyStrToFloat(row(veCutPtr, 9));
        cut.dDR2 = kPi * d2;
        cut.nPL = row_int(veCutPtr, 2);
        cut.nBL = row_int(veCutPtr, 3);
        cut.dd1 = MyStrToFloat(row(veCutPtr, 7));
        const ecam_edit::Printer_Counts c = ecam_edit::Printer_Point_Counts(cut.nTotN, deg1, degS, degA, cut.nPL, d2);
        cut.ns1 = c.ns1, cut.ns2 = c.ns2, cut.ns3 = c.ns3, cut.nsS = c.nsS;
        cut.bCutPtrModifyY = cbCutPtrModifyY->isChecked();
        if (!cut.Cutting_PrinterSyn()) throw platform::app_error(cut.strErrMsg);
        show_sync_result(*this, cut, a, *pECAM);
        return true;
    } catch (const std::exception& e) {
        report_table_failure(*this, e);
        return false;
    }
}

void TECAM_F::veCutPtrKeyUp()
{
    const QString t = Cell_Of(veCutPtr, 1, 8);
    if (!t.isEmpty()) edP584->setText(t.trimmed());
}

// ---------------- cubic curve ----------------
bool TECAM_F::Check_P519_Scale()
{
    if (cbCreateTable->currentIndex() == 7 && cbP519->currentIndex() > 2) {
        strErrMsg = "HMI P5-19 only supports 1, 0.1 and 0.01!";
        pcPoly3Rlt->setCurrentWidget(tsCubicSampTBL);
        return false;
    }
    return true;
}

void TECAM_F::Lock_Sample_Angle(bool lock)
{
    edSapRate->setEnabled(!lock);
    if (lock) edSapRate->setText("1");
}

void TECAM_F::InitCubicVCL()
{
    try {
        const CCUBIC& c = pECAM->Cubic[Current_Axis()];
        QSignalBlocker b(sgM);
        sgM->setRowCount(c.nTotN + 1);
        const char* titles[] = {"No.", "Angle", "Position", "Type", "Out", "In"};
        for (int col = 0; col < 6; ++col) Set_Cell_Of(sgM, col, 0, titles[col]);
        for (int i = 0; i < c.nTotN; ++i) {
            const CUBIC_NODE& n = c.pNodeA[size_t(i)];
            Set_Cell_Of(sgM, 0, i + 1, QString::number(i));
            Set_Cell_Of(sgM, 1, i + 1, real_text(n.dThea));
            Set_Cell_Of(sgM, 2, i + 1, real_text(n.dRpos));
            Set_Cell_Of(sgM, 3, i + 1, n.nType >= 1 && n.nType <= 3 ? kTypeItems[n.nType - 1] : "NA");
            Set_Cell_Of(sgM, 4, i + 1, real_text(n.dOtD));
            Set_Cell_Of(sgM, 5, i + 1, real_text(n.dInD));
            sgM->item(i + 1, 0)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        for (int col = 3; col <= 5; ++col) Set_Cell_Of(sgM, col, c.nTotN, "NA");
        CCUBIC& m = pECAM->Cubic[Current_Axis()];
        if (cbAssignCMN->isChecked()) m.nCMN = ival(edAssignCMN);
        m.bAutoCMN = !cbAssignCMN->isChecked();
        DrawCubic();
    } catch (const std::exception& e) {
        strErrMsg = std::string("InitCubicVCL() failed! :\n") + e.what();
    }
}

void TECAM_F::DrawCubicBackgrd()
{
    try {
        imgP3_bmp.fill(QColor(0xCC, 0xCC, 0x99));
        QPainter p(&imgP3_bmp);
        p.fillRect(QRect(QPoint(kP3Left, kP3Top), QPoint(kP3Right - 1, kP3Bottom - 1)), QColor(0xE9, 0xD2, 0xBC));
        for (int i = 1; i <= 35; i += 2)
            p.fillRect(QRect(kP3Left + 10 * i, kP3Top, 10, kP3Bottom - kP3Top), QColor(0xED, 0xDA, 0xDA));
        QFont f = p.font();
        f.setPixelSize(10);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(kP3Right + 2, kP3Top + 3, "max");
        p.drawText(kP3Right + 2, kP3Bottom, "min");
        for (int i = 0; i <= 12; ++i) {
            const int x = kP3Left + 30 * i;
            p.setPen(QPen(QColor(192, 192, 192), 1, Qt::DotLine));
            p.drawLine(x, kP3Top, x, kP3Bottom);
            p.setPen(QPen(Qt::blue));
            p.drawLine(x, kP3Bottom, x, kP3Bottom + 5);
            p.setPen(Qt::black);
            p.drawText(x - 7, kP3Bottom + 15, QString::number(30 * i));
        }
    } catch (const std::exception& e) {
        strErrMsg = std::string("DrawCubicBackgrd() failed! :\n") + e.what();
    }
}

void TECAM_F::DrawCubic()
{
    try {
        DrawCubicBackgrd();
        CCUBIC& c = pECAM->Cubic[Current_Axis()];
        if (!c.CalePointB_Type()) throw platform::app_error(c.strErrMsg);
        if (!c.FindMaxMin()) throw platform::app_error(c.strErrMsg);
        c.dScaleX = 1.0;
        c.dScaleY = c.dMax == c.dMin ? 200 : 200 / (c.dMax - c.dMin);
        QPainter p(&imgP3_bmp);
        p.setPen(Qt::black);
        QPolygon line;
        for (const CUBIC_NODE& n : c.pNodeB)
            line << QPoint(int(std::trunc(kP3Left + c.dScaleX * n.dThea)), int(std::trunc(kP3Top + (c.dMax - n.dRpos) * c.dScaleY)));
        p.drawPolyline(line);
        for (int i = 0; i < c.nTotN; ++i) {
            const CUBIC_NODE& n = c.pNodeA[size_t(i)];
            const int x = int(std::trunc(kP3Left + c.dScaleX * n.dThea));
            const int y = int(std::trunc(kP3Top + (c.dMax - n.dRpos) * c.dScaleY));
            p.fillRect(QRect(QPoint(x - 2, y - 2), QPoint(x + 2, y + 2)), Qt::yellow);
        }
        p.end();
        ptP3Marker = QPoint(-100, -100);
        const int g = cbP519->currentIndex();
        double scale = 1;
        for (int i = 0; i < g; ++i) scale *= 10;
        sgM2->setRowCount(c.nTotCM + 1);
        for (int i = 0; i < c.nTotCM && size_t(i) < c.pNodeB.size(); ++i) {
            const CUBIC_NODE& n = c.pNodeB[size_t(i)];
            Set_Cell_Of(sgM2, 0, i + 1, QString::number(i));
            Set_Cell_Of(sgM2, 1, i + 1, real_text(n.dThea));
            Set_Cell_Of(sgM2, 2, i + 1, real_text(n.dRpos * scale));
            Set_Cell_Of(sgM2, 3, i + 1, real_text(n.dM1) + "," + real_text(n.dOtD));
            Set_Cell_Of(sgM2, 4, i + 1, real_text(n.dM2) + "," + real_text(n.dInD));
        }
        cbAssignCMN->setChecked(!c.bAutoCMN);
        edAssignCMN->setText(QString::number(c.nCMN));
        imgP3->update();
    } catch (const std::exception& e) {
        strErrMsg = std::string("DrawCubic() failed! :\n") + e.what();
    }
}

void TECAM_F::bbCreateCubicClick()
{
    const int a = Current_Axis();
    CCUBIC& c = pECAM->Cubic[a];
    try {
        pECAM->nCreateType[a] = 5;
        Reset_P519_Edit();
        c.bAutoCMN = !cbAssignCMN->isChecked();
        if (cbAssignCMN->isChecked()) c.nCMN = ival(edAssignCMN);
        else c.Find_Common_Step();
        // Read into a scratch list first: a refused cell leaves the curve as it was.
        const int n = sgM->rowCount() - 1;
        std::vector<CUBIC_NODE> nodes(size_t(std::max(0, n)));
        for (int r = 1; r <= n; ++r) {
            CUBIC_NODE& p = nodes[size_t(r) - 1];
            const std::string at = "Point " + std::to_string(r - 1) + ": ";
            try {
                // Angles are whole degrees; positions may carry a fraction, as a drag writes them.
                p.dThea = int_text(Cell_Of(sgM, 1, r));
                p.dRpos = MyStrToFloat(Cell_Of(sgM, 2, r).toStdString());
                if (Cell_Of(sgM, 4, r) != "NA") p.dOtD = int_text(Cell_Of(sgM, 4, r));
                if (Cell_Of(sgM, 5, r) != "NA") p.dInD = int_text(Cell_Of(sgM, 5, r));
                if (Cell_Of(sgM, 3, r) != "NA") p.nType = type_number(Cell_Of(sgM, 3, r));
            } catch (const std::exception& e) {
                throw platform::app_error(at + e.what());
            }
        }
        if (!c.Init_NodeA(n)) throw platform::app_error(c.strErrMsg);
        for (int i = 0; i < n; ++i) c.pNodeA[size_t(i)] = nodes[size_t(i)];
        const int top = int(std::trunc(c.dMax > 0 ? c.dMax : 1));
        const int raised = int(std::trunc(std::pow(10.0, double(std::log10(float(top))))));
        if (MyStrToInt(text_of(edMaxV), 0) < raised) edMaxV->setText(QString::number(raised));
        if (MyStrToInt(text_of(edMinV), 0) > c.dMin) edMinV->setText(real_text(c.dMin));
        DrawCubic();
        pcPoly3Rlt->setCurrentWidget(tsCubicImg);
        bbSampToTblClick();
    } catch (const std::exception& e) {
        strErrMsg = e.what();
        MyShowMessage(strErrMsg, "");
    }
}

void TECAM_F::cbAssignCMNClick()
{
    CCUBIC& c = pECAM->Cubic[Current_Axis()];
    c.bAutoCMN = !cbAssignCMN->isChecked();
    try {
        if (cbAssignCMN->isChecked()) c.nCMN = ival(edAssignCMN);
        else c.Find_Common_Step();
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
}

void TECAM_F::sgMSelectCell(int col, int row)
{
    try {
        nP3Row = row - 1;
        if (col == 3 && row >= 1 && row < sgM->rowCount() - 1) {
            nP3SelCol = col, nP3SelRow = row;
            const QRect r = sgM->visualItemRect(sgM->item(row, col));
            cbPoly2Curve->setGeometry(r.x(), r.y(), sgM->columnWidth(3), r.height());
            const int item = type_number(Cell_Of(sgM, 3, row)) - 1;
            cbPoly2Curve->setCurrentIndex(item);
            cbPoly2Curve->show();
        } else {
            cbPoly2Curve->hide();
        }
        dP3Angle = dP3Pos = 0;
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
}

void TECAM_F::cbPoly2CurveChange()
{
    if (nP3SelRow < 1) return;
    const int r = nP3SelRow;
    const int item = cbPoly2Curve->currentIndex();
    Set_Cell_Of(sgM, 3, r, cbPoly2Curve->currentText());
    if (item == 0) {
        Set_Cell_Of(sgM, 4, r, "NA");
        Set_Cell_Of(sgM, 5, r, "NA");
    } else {
        if (Cell_Of(sgM, 4, r) == "NA") Set_Cell_Of(sgM, 4, r, "90");
        if (item == 1) Set_Cell_Of(sgM, 5, r, "NA");
        else if (Cell_Of(sgM, 5, r) == "NA") Set_Cell_Of(sgM, 5, r, "270");
    }
}

void TECAM_F::Draw_P3_Marker()
{
    // A small square by XOR: drawn twice at one place it leaves the chart as it was.
    if (ptP3Marker.x() < -50) return;
    QPainter p(&imgP3_bmp);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(QRect(ptP3Marker, QSize(9, 9)), QColor(0xFF, 0x00, 0xFF));
}

void TECAM_F::imgP3MouseDown()
{
    bP3Drag = true;
    bDragFailShown = false;
    if (bP3Marked) {
        bP3Marked = false;
    } else {
        bP3Marked = true;
        nP3Marked = nP3Row;
    }
}

void TECAM_F::imgP3MouseUp() { bP3Drag = false; }

void TECAM_F::imgP3MouseMove(int x, int y)
{
    try {
        CCUBIC& c = pECAM->Cubic[Current_Axis()];
        if (c.dScaleY == 0 || c.nTotN < 2) return;
        if (!bP3Drag) {
            if (x < kP3Left || x > kP3Right || y < kP3Top || y > kP3Bottom) return;
            if (!bP3Marked && nP3Marked + 1 < sgM->rowCount()) Set_Cell_Of(sgM, 0, nP3Marked + 1, QString::number(nP3Marked));
            dP3Angle = std::trunc((x - kP3Left) / c.dScaleX);
            dP3Pos = c.dMax - (y - kP3Top) / c.dScaleY;
            auto nearest = [&](const std::vector<CUBIC_NODE>& pts, int count) {
                int k = count - 1;
                for (int i = 1; i < count; ++i)
                    if (pts[size_t(i)].dThea > dP3Angle) {
                        k = i - 1;
                        if (std::fabs(pts[size_t(i)].dThea - dP3Angle) < std::fabs(pts[size_t(k)].dThea - dP3Angle)) k = i;
                        break;
                    }
                return k;
            };
            nP3Point = nearest(c.pNodeA, c.nTotN);
            nP3Row = nP3Point;
            if (!c.pNodeB.empty()) {
                const CUBIC_NODE& b = c.pNodeB[size_t(nearest(c.pNodeB, int(c.pNodeB.size())))];
                Draw_P3_Marker();
                ptP3Marker = QPoint(int(std::trunc(kP3Left + b.dThea * c.dScaleX - 4)),
                                    int(std::trunc(kP3Top + (c.dMax - b.dRpos) * c.dScaleY - 4)));
                Draw_P3_Marker();
            }
            if (!bP3Marked) {
                nP3Marked = nP3Row;
                Set_Cell_Of(sgM, 0, nP3Row + 1, QString::number(nP3Row) + "<==");
            }
            imgP3->update();
            return;
        }
        double r = c.dMax - (y - kP3Top) / c.dScaleY;
        r = std::min(r, double(MyStrToInt(text_of(edMaxV), 100000)));
        r = std::max(r, double(MyStrToInt(text_of(edMinV), 0)));
        CUBIC_NODE& n = c.pNodeA[size_t(nP3Point)];
        n.dRpos = r;
        Set_Cell_Of(sgM, 2, nP3Point + 1, real_text(r));
        DrawCubic();
        if (nP3Point > 0 && nP3Point < c.nTotN - 1) {
            double ang = std::trunc((x - kP3Left) / c.dScaleX);
            ang = std::clamp(ang, c.pNodeA[size_t(nP3Point) - 1].dThea, c.pNodeA[size_t(nP3Point) + 1].dThea);
            n.dThea = ang;
            Set_Cell_Of(sgM, 1, nP3Point + 1, real_text(ang));
        }
        bbSampToTblClick();
    } catch (const std::exception& e) {
        strErrMsg = std::string("imgP3MouseMove() failed! :\n") + e.what();
    }
}

namespace {

void rebuild_cubic_grid(TECAM_F& w, QTableWidget* sgM, const CCUBIC& c)
{
    QSignalBlocker b(sgM);
    sgM->setRowCount(c.nTotN + 1);
    const std::array<std::string, 3> items{kTypeItems[0], kTypeItems[1], kTypeItems[2]};
    for (int i = 0; i < c.nTotN; ++i) {
        const CUBIC_NODE& n = c.pNodeA[size_t(i)];
        auto set = [&](int col, const QString& t) {
            QTableWidgetItem* it = sgM->item(i + 1, col);
            if (!it) sgM->setItem(i + 1, col, it = new QTableWidgetItem);
            it->setText(t);
        };
        set(0, QString::number(i));
        set(1, QString::number(ecam::Trunc32(n.dThea)));
        set(2, real_text(n.dRpos));
        const auto t = ecam_edit::Cubic_Row_Texts(ecam::Trunc32(n.dThea), n.nType, ecam::Trunc32(n.dOtD),
                                                  ecam::Trunc32(n.dInD), items);
        for (int k = 0; k < 3; ++k) set(3 + k, QString::fromStdString(t[size_t(k)]));
    }
    w.DrawCubic();
}

} // namespace

void TECAM_F::pmInsertClick()
{
    CCUBIC& c = pECAM->Cubic[Current_Axis()];
    const int a = nP3Row;
    if (a < 0 || a >= c.nTotN - 1) return;
    CUBIC_NODE n = c.pNodeA[size_t(a)];
    n.dThea = dP3Angle;
    n.dRpos = dP3Pos;
    if (!c.Insert(a + 1, n)) return MyShowMessage(c.strErrMsg, "");
    nP3Row = a + 1;
    rebuild_cubic_grid(*this, sgM, c);
}

void TECAM_F::Delete1Click()
{
    CCUBIC& c = pECAM->Cubic[Current_Axis()];
    const int a = nP3Row;
    if (a <= 0 || a >= c.nTotN - 1) return;
    if (!c.Delete(a)) return MyShowMessage(c.strErrMsg, "");
    rebuild_cubic_grid(*this, sgM, c);
}

void TECAM_F::bbSampToTblClick()
{
    if (!Check_P519_Scale()) return MyShowMessage(strErrMsg, "");
    Reset_P519_Edit();
    // A failed sampling leaves the table and the chart as they were.
    if (!SampleFromPoly()) {
        // During a drag the failure goes to the message pane, once per drag.
        if (bP3Drag) {
            if (!bDragFailShown) Add_Msg_Time(strErrMsg);
            bDragFailShown = true;
        } else {
            MyShowMessage(strErrMsg, "");
        }
        return;
    }
    DrawCamBackground(-1);
    DrawCircuitBackground();
    bbDrawClick();
}

bool TECAM_F::SampleFromPoly()
{
    int segment = 0;
    try {
        const int a = Current_Axis();
        const int S = ival(edSapRate);
        if (S < 1 || S > 72) throw platform::app_error("The sample angle must lie in 1~72!");
        const int k = cbP519->currentIndex();
        CCUBIC& c = pECAM->Cubic[a];
        std::vector<int32_t> row;
        std::string err;
        const bool ecm = cbCreateTable->currentIndex() == 7;
        if (!ecm && !c.CalePointB_Type()) throw platform::app_error(c.strErrMsg);
        const bool ok = ecm ? ecam_edit::Sample_Cubic_Ecm(c, k, row, segment, err)
                            : ecam_edit::Sample_Cubic(c, S, k, row, segment, err);
        if (!ok) throw platform::app_error(err);
        edAreaNo->setText(QString::number(int(row.size()) - 1));
        if (!Init_Table_Grid(a)) throw platform::app_error(strErrMsg);
        for (size_t i = 0; i < row.size(); ++i) Set_Cell_Of(sgCAMtable, int(i) + 1, 2, QString::number(row[i]));
        return true;
    } catch (const std::exception& e) {
        strErrMsg = "SampleFromPoly() failed! :\n at i=" + std::to_string(segment) + " " + e.what();
        return false;
    }
}

void TECAM_F::ActUnMarkExecute()
{
    auto flip_tab = [](QTabWidget* t, QWidget* page) {
        const int i = t->indexOf(page);
        if (i >= 0) t->setTabVisible(i, !t->isTabVisible(i));
    };
    flip_tab(pcPoly3Rlt, tsPolyProp);
    flip_tab(pcPoly3Rlt, tsCubic_SGB);
    flip_tab(PageControl2, TabSheet3);
    flip_tab(PageControl2, TabSheet4);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox3, BitBtn2, stACCrlt, lbNewV, stVm2_Fnt, Label12, Label13,
                                                       paPosY1_0Line})
        w->setVisible(!w->isVisible());
}

void TECAM_F::BitBtn7Click()
{
    struct Seg {
        double target;
        int count;
    };
    std::vector<Seg> segs;
    double start = 0;
    try {
        start = read_as("Init Pos: " + input_error(), [this] { return rval(edInitPos); });
        for (int r = 1; r < sgPolyProp->rowCount(); ++r) {
            if (Cell_Of(sgPolyProp, 1, r).trimmed().isEmpty()) break;
            const std::string head = "Segment " + std::to_string(r) + ": ";
            const int type = read_as(head + "Type " + input_error(), [&] { return int_text(Cell_Of(sgPolyProp, 4, r)); });
            // Only straight segments have a defined shape here; a curve's slopes would
            // have to be guessed, so such a row is refused instead.
            if (type == 2 || type == 3)
                throw platform::app_error(head + "type " + std::to_string(type) +
                                          " (curve) cannot be built here; only type 1 (line) segments can.");
            if (type != 1) throw platform::app_error(head + "Type " + input_error());
            const double target = read_as(head + "Target " + input_error(), [&] {
                return MyStrToFloat(Cell_Of(sgPolyProp, 2, r).trimmed().toStdString());
            });
            const int count = read_as(head + "Points " + input_error(), [&] { return int_text(Cell_Of(sgPolyProp, 3, r)); });
            if (count < 1 || count > 720) throw platform::app_error(head + "Points " + input_error());
            segs.push_back({target, count});
        }
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return;
    }
    // Point 0 is the start; each segment adds its points, the last at its target.
    std::vector<double> pos{start};
    double p = start;
    for (const Seg& g : segs) {
        for (int j = 1; j <= g.count; ++j) pos.push_back(p + j * (g.target - p) / g.count);
        p = g.target;
    }
    edAreaNo->setText(QString::number(pos.size() - 1));
    Reset_P519_Edit();
    if (!Init_Table_Grid(Current_Axis())) {
        MyShowMessage(strErrMsg, "");
        return;
    }
    for (size_t i = 0; i < pos.size(); ++i) Set_Cell_Of(sgCAMtable, int(i) + 1, 2, QString::number(qint64(std::trunc(pos[i]))));
}

void TECAM_F::sgMMouseMove(int x, int y)
{
    int edge = sgM->columnWidth(0) + 1;
    for (int c = 1; c <= 3 && c < sgM->columnCount(); ++c)
        if (!sgM->isColumnHidden(c)) edge += sgM->columnWidth(c) + 1;
    if (x <= edge) return sgMExit();
    paHint->move(sgM->viewport()->mapTo(paHint->parentWidget(), QPoint(x + 20, y + 30)));
    paHint->raise();
    paHint->show();
}

void TECAM_F::sgMExit() { paHint->hide(); }

void TECAM_F::Show_Way_Figure(int way)
{
    imgSpdFig->setVisible(way == 1);
    imgCutterFig->setVisible(way == 2 || way == 3 || way == 4);
    imgCubic->setVisible(way == 5 || way == 7);
    imgCutPtr->setVisible(way == 6);
}

void TECAM_F::Panel8Resize() { stMark->setFixedWidth(std::max(0, Panel8->width() - 18)); }

void TECAM_F::cbAutoMatchWayDropDown()
{
    if (cbAutoMatchWay->width() < 400) cbAutoMatchWay->setFixedWidth(400);
}

void TECAM_F::cbAutoMatchWayCloseUp() { cbAutoMatchWay->setFixedWidth(std::max(0, cbProfile1->width() - 15)); }

void TECAM_F::cbAutoMatchWayMouseEnter() { cbAutoMatchWay->setToolTip(cbAutoMatchWay->currentText()); }

// ---------------- generator test ----------------
void TECAM_F::Button1Click()
{
    const int way = cbCreateTable->currentIndex();
    auto report = [](const char* name) {
        std::string path;
        return ECAM_Report_Path(name, path) ? path : std::string();
    };
    try {
        if (way == 1) {
            CSPEEDSEC spd;
            const int lead = ival(edLead), ss = ival(ed_nS), tot = ival(edAreaNo) + 1;
            int s[5];
            for (int i = 0; i < 5; ++i) s[i] = ival(edPoints_S[i]);
            const double p583 = rval(edP583), p584 = rval(edP584), ps = rval(edPulseS), pm = rval(edPulseM);
            spd.Set_Area_Points(tot, s[0], s[1], s[2], s[3], s[4]);
            spd.Set_Auto_Match(cbAutoMatchWay->currentIndex(), pm, ps, p583, p584);
            const bool r = spd.Calc_SpeedSec_Node_Table(lead, ss);
            // A false result leaves no tables to show, dump or report: its text is shown.
            if (!r) return MyShowMessage(spd.strErrMsg, "");
            for (int i = 0; i < tot && i + 1 < sgCAMtable->columnCount(); ++i)
                Set_Cell_Of(sgCAMtable, i + 1, 3, QString::fromStdString(ecam::C_Fmt("%.15g", spd.dPOS[size_t(i)])));
            spd.Debug_Print(" input by size : rlt=1");
            ECAM_Test_SpeedSec(report("S_SPD.ini"), spd);
            return;
        }
        if (way == 5) {
            CCUBIC c;
            c.nCMN = ival(edAssignCMN);
            c.nSampleDeg = ival(edSapRate);
            const int n = sgM->rowCount() - 1;
            c.Init_NodeA(n);
            for (int r = 1; r <= n && size_t(r) <= c.pNodeA.size(); ++r) {
                CUBIC_NODE& p = c.pNodeA[size_t(r) - 1];
                p.dThea = int_text(Cell_Of(sgM, 1, r));
                p.dRpos = int_text(Cell_Of(sgM, 2, r));
                if (Cell_Of(sgM, 4, r) != "NA") p.dOtD = int_text(Cell_Of(sgM, 4, r));
                if (Cell_Of(sgM, 5, r) != "NA") p.dInD = int_text(Cell_Of(sgM, 5, r));
                if (Cell_Of(sgM, 3, r) != "NA") p.nType = type_number(Cell_Of(sgM, 3, r));
            }
            c.CalePointB_Type();
            ECAM_TABLE_PRIME_DS list;
            int scale = 1;
            for (int i = 0; i < cbP519->currentIndex(); ++i) scale *= 10;
            c.To_Prime_Table(list, scale);
            c.Debug_Print("CubicB ");
            list.Debug_Print("CubicB rlt ");
            const int cols = sgCAMtable->columnCount() - 1;
            if (list.Get_Size() != cols) Add_Msg_Time("The nTotN is not the same!");
            int d = 0;
            for (int col = 0; col < cols; ++col) {
                const int A = int_text(Cell(col + 1, 1)), P = int_text(Cell(col + 1, 2));
                // A grid longer than the node list ends the comparison with the range
                // error, shown like the command's other errors.
                if (col >= list.Get_Size()) throw platform::app_error("List index out of bounds (" + std::to_string(col) + ")");
                const PRIME_NODE& node = list.Node_List[size_t(col)];
                if (node.nDeg != A || node.nPos != P) {
                    Add_Msg_Time(" not the same: " + std::to_string(col));
                    ++d;
                }
            }
            Add_Msg_Time(" Compare result, the size of differences: " + std::to_string(d));
            ECAM_Test_Cubic(report("S_Cubic.ini"), c);
            return;
        }
        if (way == 2 || way == 3 || way == 4 || way == 6) {
            CCUTTER cut;
            CSLAVEINF si;
            cut.pSlaveInf = &si;
            bool ok = false;
            if (way == 2 || way == 3) {
                try {
                    cut.nGA = ival(edGearA);
                    cut.nGB = ival(edGearB);
                    cut.nKnife = ival(edKnifeNo);
                    cut.nP584check = cbHaveP584->isChecked() ? 1 : 0;
                    if (cut.nP584check) {
                        cut.nP584_Rlt = ival(edP584);
                    } else {
                        cut.dENDpls = rval(edEncoderPs);
                        cut.dDR2 = rval(edLd2);
                    }
                    cut.dPUU = rval(edPu);
                    cut.dBigL = rval(edBigL);
                    cut.dVcp = rval(edVcp);
                    cut.dDR1 = rval(edLd1);
                    cut.dMinL = way == 2 ? 0.3 : 0.07;
                    cut.dMaxL = way == 2 ? 3.0 : 2.5;
                } catch (const std::exception& e) {
                    throw platform::app_error("Cutter: " + input_error() + e.what());
                }
                ok = way == 2 ? cut.CalcuateCutterTable_I(true) : cut.CalcuateCutterTable_II(true);
            } else if (way == 4) {
                read_sync_inputs(*this, cut);
                cut.dMinL = 0.03;
                cut.dMaxL = 1.88;
                ok = cut.Cutting_AdjSyn();
            } else {
                cut.nTotN = ival(edAreaNo);
                cut.nGA = int_text(Cell_Of(veCutPtr, 1, 4));
                cut.nGB = int_text(Cell_Of(veCutPtr, 1, 5));
                cut.nP584check = cbHaveP584->isChecked() ? 1 : 0;
                cut.nP584_Rlt = ival(edP584);
                if (!cut.nP584check) cut.dENDpls = int_text(Cell_Of(veCutPtr, 1, 8));
                cut.dPUU = MyStrToFloat(Cell_Of(veCutPtr, 1, 6).toStdString());
                const double deg1 = MyStrToFloat(Cell_Of(veCutPtrAdv, 1, 1).toStdString());
                const double degS = MyStrToFloat(Cell_Of(veCutPtrAdv, 1, 2).toStdString());
                const double degA = MyStrToFloat(Cell_Of(veCutPtrAdv, 1, 3).toStdString());
                const double d2 = MyStrToFloat(Cell_Of(veCutPtr, 1, 9).toStdString());
                cut.dDR2 = kPi * d2;
                cut.nPL = int_text(Cell_Of(veCutPtr, 1, 2));
                cut.nBL = int_text(Cell_Of(veCutPtr, 1, 3));
                cut.dd1 = MyStrToFloat(Cell_Of(veCutPtr, 1, 7).toStdString());
                const ecam_edit::Printer_Counts pc = ecam_edit::Printer_Point_Counts(cut.nTotN, deg1, degS, degA, cut.nPL, d2);
                cut.ns1 = pc.ns1, cut.ns2 = pc.ns2, cut.ns3 = pc.ns3, cut.nsS = pc.nsS;
                cut.bCutPtrModifyY = cbCutPtrModifyY->isChecked();
                ok = cut.Cutting_PrinterSyn();
            }
            if (!ok) throw platform::app_error(cut.strErrMsg);
            const int M = way == 2 || way == 3 ? 7 : cut.nTotN;
            int same = 0, diff = 0;
            for (int k = 0; k < M; ++k) {
                const int v = int_text(Cell(k + 1, 2));
                if (size_t(k) < cut.pNode.size() && v == ecam::Trunc32(cut.pNode[size_t(k)])) ++same;
                else ++diff;
            }
            const char* caps[] = {"", "", "Cutter_I rlt: node size=", "Cutter_II rlt: node size=",
                                  "Cutter_III rlt: node size=", "", "Cutter_IV rlt: node size="};
            cut.Debug_Print(caps[way] + std::to_string(M));
            Add_Msg_Time(" Compare result, the size of differences: " + std::to_string(diff) + ", same=" + std::to_string(same));
            const char* files[] = {"", "", "S_CUT-T1.ini", "S_CUT-T2.ini", "S_CUT-T3.ini", "", "S_CUT-T4.ini"};
            ECAM_Test_Cutter(report(files[way]), cut);
        }
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// ---------------- the ways' inputs and the store ----------------
void TECAM_F::Check_Way_Inputs(int a, int way, std::string& label)
{
    auto iv = [&](const char* name, const QString& text) {
        label = name;
        return int_text(text);
    };
    auto rv = [&](const char* name, const QString& text) {
        label = name;
        return MyStrToFloat(text.toStdString());
    };
    if (way == 1) {
        CSPEEDSEC& s = pECAM->SpeedSec[a];
        int32_t* f[] = {&s.nS1, &s.nS2, &s.nS3, &s.nS4, &s.nS5};
        const char* names[] = {"Speed Fitting : S1 ", "Speed Fitting : S2 ", "Speed Fitting : S3 ", "Speed Fitting : S4 ",
                               "Speed Fitting : S5 "};
        for (int i = 0; i < 5; ++i) *f[i] = iv(names[i], edPoints_S[i]->text());
        s.nLead = iv("Speed Fitting : Lead ", edLead->text());
        s.nSs = iv("Speed Fitting : S-curve ", ed_nS->text());
        s.cbAutoMatchWay = cbAutoMatchWay->currentIndex();
    } else if (way >= 2 && way <= 4) {
        CCUTTER& c = pECAM->Cutter[a];
        c.asUnit = edUnitInCutter->text().toStdString();
        c.nGA = iv("Rotary Shear : A", edGearA->text());
        c.nGB = iv("Rotary Shear : B", edGearB->text());
        c.nKnife = iv("Rotary Shear : Knife", edKnifeNo->text());
        c.dDR1 = rv("Rotary Shear : circum. of R1", edLd1->text());
        c.dDR2 = rv("Rotary Shear : circum. of R2", edLd2->text());
        c.knifeDiameter = rv("Rotary Shear : knifeDiameter ", edD1->text());
        c.encoderDiameter = rv("Rotary Shear : encoderDiameter ", edD2->text());
        c.dENDpls = iv("Rotary Shear : Ecoder", edEncoderPs->text());
        c.dPUU = rv("Rotary Shear : PUU", edPu->text());
        c.dBigL = rv("Rotary Shear : Lead", edBigL->text());
        c.dVcp = iv("Rotary Shear : V%", edVcp->text());
        c.nP584check = cbHaveP584->isChecked() ? 1 : 0;
        if (way != 4) c.nBigKPos = tbK->value();
        if (way == 4) {
            c.nScureSy = iv("Rotary Shear : S-curve", edPSS->text());
            c.nACCSy = iv("Rotary Shear : ACC", edPS2->text());
            c.nSYNSy = iv("Rotary Shear : Syn.", edPS3->text());
        }
    } else if (way == 5 || way == 7) {
        CCUBIC& c = pECAM->Cubic[a];
        const int n = sgM->rowCount() - 1;
        label = "Cubic";
        if (!c.Init_NodeA(n)) throw platform::app_error(c.strErrMsg);
        c.nSampleDeg = iv("Cubic: Sample", edSapRate->text());
        if (cbAssignCMN->isChecked()) c.nCMN = iv("Cubic: CMN", edAssignCMN->text());
        for (int r = 1; r <= n; ++r) {
            const std::string row = "Cubic: Row" + std::to_string(r);
            CUBIC_NODE& p = c.pNodeA[size_t(r) - 1];
            p.dThea = rv(row.c_str(), Cell_Of(sgM, 1, r));
            p.dRpos = rv(row.c_str(), Cell_Of(sgM, 2, r));
            const QString o = Cell_Of(sgM, 4, r).trimmed(), i = Cell_Of(sgM, 5, r).trimmed(), t = Cell_Of(sgM, 3, r).trimmed();
            p.dOtD = o == "NA" ? -1.0 : rv(row.c_str(), o);
            p.dInD = i == "NA" ? -1.0 : rv(row.c_str(), i);
            p.nType = t == "NA" ? -1 : type_number(t);
        }
    } else if (way == 6) {
        CCUTTER& c = pECAM->Cutter[a];
        auto v = [&](QTableWidget* t, int r) { return Cell_Of(t, 1, r); };
        c.asUnit = v(veCutPtr, 1).toStdString();
        c.nPL = iv("Printer: PL", v(veCutPtr, 2));
        c.nBL = iv("Printer: BL", v(veCutPtr, 3));
        c.nGA = iv("Printer: A", v(veCutPtr, 4));
        c.nGB = iv("Printer: B", v(veCutPtr, 5));
        c.dPUU = iv("Printer: PUU", v(veCutPtr, 6));
        c.dDR1 = rv("Printer: R1", v(veCutPtr, 7));
        c.dENDpls = iv("Printer: encoder pulse", v(veCutPtr, 8));
        c.dDR2 = rv("Printer: R2", v(veCutPtr, 9));
        c.nScureSy = iv("Printer: S-curve", v(veCutPtrAdv, 2));
        c.nACCSy = iv("Printer: ACC", v(veCutPtrAdv, 1));
        c.nSYNSy = iv("Printer: Sync.", v(veCutPtrAdv, 3));
    }
}

void TECAM_F::Show_Way_Inputs(int a, int way)
{
    if (way == 1) {
        const CSPEEDSEC& s = pECAM->SpeedSec[a];
        const int32_t f[] = {s.nS1, s.nS2, s.nS3, s.nS4, s.nS5};
        profile_lock = 2;
        for (int i = 0; i < 5; ++i) edPoints_S[i]->setText(QString::number(f[i]));
        profile_lock = 0;
        edPoints_S1Change();
        edLead->setText(QString::number(s.nLead));
        ed_nS->setText(QString::number(s.nSs));
        cbAutoMatchWay->setCurrentIndex(s.cbAutoMatchWay);
        bbCreateProfileTBClick();
        edP519->setText(QString::fromStdString(ecam_edit::Number_Text(pECAM->Para[a].dP5_19)));
    } else if (way >= 2 && way <= 4) {
        const CCUTTER c = pECAM->Cutter[a];
        edUnitInCutter->setText(QString::fromStdString(c.asUnit));
        edGearA->setText(QString::number(c.nGA));
        edGearB->setText(QString::number(c.nGB));
        edKnifeNo->setText(QString::number(c.nKnife));
        bDiaLock = true;
        edLd1->setText(real_text(c.dDR1));
        edLd2->setText(real_text(c.dDR2));
        edD1->setText(real_text(c.knifeDiameter));
        edD2->setText(real_text(c.encoderDiameter));
        bDiaLock = false;
        edEncoderPs->setText(real_text(c.dENDpls));
        edPu->setText(real_text(c.dPUU));
        edBigL->setText(real_text(c.dBigL));
        edVcp->setText(real_text(c.dVcp));
        cbHaveP584->setChecked(c.nP584check != 0);
        if (way == 4) {
            degree_lock = true;
            edPSS->setText(QString::number(c.nScureSy));
            edPS2->setText(QString::number(c.nACCSy));
            edPS3->setText(QString::number(c.nSYNSy));
            degree_lock = false;
            Create_Cutter_III();
        } else {
            bbCutterOkClick();
            bShowing = false;
            tbK->setValue(c.nBigKPos);
            tbKChange();
        }
    } else if (way == 5 || way == 7) {
        const CCUBIC& c = pECAM->Cubic[a];
        {
            QSignalBlocker b(sgM);
            sgM->setRowCount(c.nTotN + 1);
            const std::array<std::string, 3> items{kTypeItems[0], kTypeItems[1], kTypeItems[2]};
            for (int i = 0; i < c.nTotN; ++i) {
                const CUBIC_NODE& n = c.pNodeA[size_t(i)];
                Set_Cell_Of(sgM, 0, i + 1, QString::number(i));
                Set_Cell_Of(sgM, 1, i + 1, QString::number(ecam::Trunc32(n.dThea)));
                Set_Cell_Of(sgM, 2, i + 1, real_text(n.dRpos));
                const auto t = ecam_edit::Cubic_Row_Texts(ecam::Trunc32(n.dThea), n.nType, ecam::Trunc32(n.dOtD),
                                                          ecam::Trunc32(n.dInD), items);
                for (int k = 0; k < 3; ++k) Set_Cell_Of(sgM, 3 + k, i + 1, QString::fromStdString(t[size_t(k)]));
            }
        }
        edSapRate->setText(QString::number(c.nSampleDeg));
        std::vector<std::string> items;
        for (int i = 0; i < cbP519->count(); ++i) items.push_back(cbP519->itemText(i).toStdString());
        cbP519->setCurrentIndex(ecam_edit::Find_P519_Item(items, pECAM->Para[a].dP5_19));
        bbCreateCubicClick();
    } else if (way == 6) {
        const CCUTTER& c = pECAM->Cutter[a];
        const QString v[] = {QString::fromStdString(c.asUnit), QString::number(c.nPL), QString::number(c.nBL),
                             QString::number(c.nGA), QString::number(c.nGB), real_text(c.dPUU), real_text(c.dDR1),
                             real_text(c.dENDpls), real_text(c.dDR2)};
        QSignalBlocker b(veCutPtr);
        for (int r = 1; r <= 9; ++r) Set_Cell_Of(veCutPtr, 1, r, v[r - 1]);
        Set_Cell_Of(veCutPtrAdv, 1, 1, QString::number(c.nACCSy));
        Set_Cell_Of(veCutPtrAdv, 1, 2, QString::number(c.nScureSy));
        Set_Cell_Of(veCutPtrAdv, 1, 3, QString::number(c.nSYNSy));
        bbCuterPrinterClick();
    }
}
