// The E-CAM editor's array reads, drive-password page and developer information page:
// the point table filled from the drive's data array (from an address the user gives or
// from the last capture's run), the setting dialog's password page opened for the
// device, and the curve figures of the current axis's table.
#include "Motion/Ecam.h"

#include "Communication/BASE_COMM.h"
#include "device/ECAM_DS.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "param/ParaM_Action_Options.h"
#include "param/TParaM_Form_F.h"
#include "platform/Error.h"

#include "app/Modal_Prompt.h"

#include <QColorDialog>
#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <functional>

namespace {

// Fills the point table from the drive, serves the colour and test panels, and shows the password
// page and the table's figures. Build_Load_Group wires the controls to their handlers; mouse and
// focus events arrive through eventFilter instead of signals. Both array readers take the same
// path: find a start address and a point count, put the area count into edAreaNo, let
// Init_Table_Grid size the store and the grid, then fill row 2 through Read_Array_Into_Table. That
// order matters, because the last step writes into columns it expects to exist. Failures travel as
// exceptions up to the click handlers or readers, which show them.
const char* const SECTION = "E_CAM_F";
std::string smsg(int id, const char* def) { return IniCfg::Get_Msg(SECTION, id, def); }

// Strict reading: the whole trimmed text must be one decimal number that fits an int. For "12a"
// from_chars stops at the "a", so r.ptr is not the end and the text is refused; an empty or
// overflowing text raises the same error. from_chars takes a leading "-" but no "+".
int int_field(const QLineEdit* e)
{
    const std::string t = e->text().trimmed().toStdString();
    int v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
        throw platform::app_error("'" + t + "' is not a valid integer value");
    return v;
}

// Joins two 16-bit words, low word first: {1, 2} gives 131073 and {0xFFFF, 0xFFFF} gives -1. Both
// words are widened to unsigned 32 bits before the shift, so a high word with its top bit set
// never shifts into the sign of an int.
int32_t value_of(const uint16_t* w) { return int32_t(uint32_t(w[0]) | uint32_t(w[1]) << 16); }

} // namespace

// Needs paTable with a grid layout, tsCircuitPic with a layout, and the buttons, line panels and
// edits used below already created. It is meant to run once per window: a second call would add a
// second group and connect tbPW and btInfReflash twice.
void TECAM_F::Build_Load_Group()
{
    gbLoadFromTable = new QWidget(paTable);
    vcl::tag(gbLoadFromTable, "TGroupBox", "gbLoadFromTable");
    auto* g = new QGridLayout(gbLoadFromTable);
    rbLoadFromAryAdr = new QRadioButton("Assign Array Address:", gbLoadFromTable);
    vcl::tag(rbLoadFromAryAdr, "TRadioButton", "rbLoadFromAryAdr");
    rbLoadFromCap = new QRadioButton("Load From Capture", gbLoadFromTable);
    vcl::tag(rbLoadFromCap, "TRadioButton", "rbLoadFromCap");
    rbLoadFromAryAdr->setChecked(true);
    edAdr = new QLineEdit("0", gbLoadFromTable);
    vcl::tag(edAdr, "TEdit", "edAdr");
    edFromAreaNo = new QLineEdit("5", gbLoadFromTable);
    vcl::tag(edFromAreaNo, "TEdit", "edFromAreaNo");
    edSize = new QLineEdit("6", gbLoadFromTable);
    vcl::tag(edSize, "TEdit", "edSize");
    // Derived from edFromAreaNo by edFromAreaNoChange, so the user cannot type here. The starting
    // texts 5 and 6 must agree by hand, since the change handler is connected only after they are
    // set.
    edSize->setReadOnly(true);
    bbRAry = new QPushButton("Read From Array", gbLoadFromTable);
    vcl::tag(bbRAry, "TBitBtn", "bbRAry");
    stCAPinf = new QLabel(gbLoadFromTable);
    vcl::tag(stCAPinf, "TStaticText", "stCAPinf");
    g->addWidget(rbLoadFromAryAdr, 0, 0);
    g->addWidget(edAdr, 0, 1);
    g->addWidget(new QLabel("Area Size:", gbLoadFromTable), 1, 0);
    g->addWidget(edFromAreaNo, 1, 1);
    g->addWidget(new QLabel("Point Size:", gbLoadFromTable), 2, 0);
    g->addWidget(edSize, 2, 1);
    g->addWidget(rbLoadFromCap, 3, 0);
    g->addWidget(bbRAry, 3, 1);
    g->addWidget(stCAPinf, 4, 0, 1, 2);
    static_cast<QGridLayout*>(paTable->layout())->addWidget(gbLoadFromTable, 5, 0, 1, 3);
    connect(bbRAry, &QPushButton::clicked, this, [this] { bbRAryClick(); });
    connect(edFromAreaNo, &QLineEdit::textChanged, this, [this] { edFromAreaNoChange(); });
    connect(tbPW, &QToolButton::clicked, this, [this] { tbPWClick(); });
    connect(btInfReflash, &QPushButton::clicked, this, [this] { btInfReflashClick(); });
    for (QWidget* p : {paPosLine, paPosY1Line, paPosY2Line, paPosY1_0Line}) p->installEventFilter(this);
    Panel6 = new QWidget(tsCircuitPic);
    vcl::tag(Panel6, "TPanel", "Panel6");
    Panel6->setFixedSize(12, 12);
    tsCircuitPic->layout()->addWidget(Panel6);
    Panel6->installEventFilter(this);
    // These edits are watched for the focus entering them, which tells eventFilter which field of
    // a group the user is about to type.
    for (QLineEdit* e : {edD1, edLd1, edD2, edLd2, edPS1, edPS2, edPS3, edPSS, edAreaNo}) e->installEventFilter(this);
}

// Focus events are only observed and still go on to the edit, while a mouse release on one of the
// panels is consumed by returning true.
bool TECAM_F::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // The typed one of a diameter and its circumference is white, its derived partner tinted.
        const std::pair<QLineEdit*, QLineEdit*> pairs[] = {{edD1, edLd1}, {edLd1, edD1}, {edD2, edLd2}, {edLd2, edD2}};
        // Each diameter pair is listed in both directions, so the field with the focus is found as
        // the first member whichever of the two it is. Focus on edLd1 matches the second entry:
        // edLd1 turns white and edD1 gets the tint.
        for (const auto& [typed, partner] : pairs)
            if (watched == typed) {
                for (auto [e, c] : {std::pair{typed, QColor(Qt::white)}, std::pair{partner, QColor(0xDA, 0xED, 0xDB)}}) {
                    QPalette p = e->palette();
                    p.setColor(QPalette::Base, c);
                    e->setPalette(p);
                }
            }
        // Typing degrees (or the dynamic-sync way's area count) derives the point counts.
        const bool degree = watched == edPS1 || watched == edPS2 || watched == edPS3 || watched == edPSS;
        if (degree || (watched == edAreaNo && cbCreateTable->currentIndex() == 4)) {
            // The area count stays open for typing while the four point counts are locked, as they
            // are results in this mode. Nothing in this filter unlocks them again.
            edAreaNo->setEnabled(true);
            for (QLineEdit* e : {edNN1, edNN2, edNN3, edNNS}) e->setEnabled(false);
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Panel6) {
            Panel6Click();
            return true;
        }
        for (QWidget* p : {paPosLine, paPosY1Line, paPosY2Line, paPosY1_0Line})
            if (watched == p) {
                paPosLineClick(p);
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

// The panel's own palette is the store of the curve's colour: it gives the dialog its starting
// colour and takes the chosen one. Cancelling returns before anything changes. The palette is set
// before Make_Icons and the redraw, so both run with the new colour in place.
void TECAM_F::paPosLineClick(QWidget* panel)
{
    QColorDialog dlg(panel->palette().color(QPalette::Window), this);
    dlg.setObjectName("ColorDialog1");
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    if (prompt().exec_dialog(dlg) != mr::Ok) return;
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, dlg.currentColor());
    panel->setPalette(p);
    Make_Icons();
    // The V0 colour shows at the next drawing.
    if (panel != paPosY1_0Line) bbDrawClick();
}

void TECAM_F::Panel6Click()
{
    // A test pie in the circuit view: from the radial through (75, 75) counter-clockwise
    // to the one through (100, 100), of the ellipse in (0, 0, 50, 100).
    const QRectF box(0, 0, 50, 100);
    const QPointF c = box.center();
    // The painter's pie angles are those of the stretched circle, so the radial's point is
    // taken into its frame first.
    auto angle = [&](double x, double y) {
        // Screen y grows downwards and pie angles run counter-clockwise, hence the minus sign.
        // Dividing by the half height 50 and the half width 25 turns the ellipse into a unit
        // circle. Point (75, 75) lies 50 right of and 25 below the centre (25, 50), so it becomes
        // atan2(-0.5, 2), about -14.04 degrees.
        return std::atan2(-(y - c.y()) / (box.height() / 2), (x - c.x()) / (box.width() / 2)) * 180 / 3.141592653589793;
    };
    const double a0 = angle(75, 75), a1 = angle(100, 100);
    double span = a1 - a0;
    // A counter-clockwise sweep must be positive. Here the angles are about -14.04 and -18.43, a
    // difference of -4.40, which becomes 355.60: nearly the whole ellipse.
    if (span <= 0) span += 360;
    QPainter p(&imgCircuit_bmp);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // QPainter counts pie angles in sixteenths of a degree, so the start is -224 and the span 5689
    // after truncation.
    p.drawPie(box, int(a0 * 16), int(span * 16));
    p.end();
    imgCircuit->update();
}

// N areas are bounded by N + 1 points, so 720 areas give a size of 721. An area count out of range
// still updates the size and only shows the hint; the refusal comes in Read_Data_Array.
void TECAM_F::edFromAreaNoChange()
{
    try {
        const int n = int_field(edFromAreaNo);
        edSize->setText(QString::number(n + 1));
        stSizeHint->setText(n < 5 || n > 720 ? QString::fromStdString(smsg(12, "Area size out of range! Must in 5~720."))
                                             : QString());
    } catch (const std::exception&) {
        // A text being typed keeps the size and the hint as they were.
    }
}

// The readers' results can be dropped here because each reader shows its own failure message.
void TECAM_F::bbRAryClick()
{
    if (rbLoadFromAryAdr->isChecked()) Read_Data_Array();
    else Read_Capture_Array();
}

// Reads n 32-bit values from array address `start` into the position row. The grid must already
// have a column for each of the n points. It returns true or raises; cells filled before a failed
// request keep their new values, as nothing is rolled back.
bool TECAM_F::Read_Array_Into_Table(int axis, int32_t start, int n)
{
    // Every access of the data registers moves the drive's address on, so none is ever
    // asked twice, and no other request of the program moves the address in between.
    auto once = [this](const std::function<bool()>& fn) {
        // Without a link object the request is made directly, which is also a single attempt.
        BASE_COMM* link = pDevice->Get_Comm();
        return link ? link->Request_With_Retry(1, fn) : fn();
    };
    // A parameter's address is its group times 256 plus twice its number, as each takes two words:
    // P5-11 is 1302 and P5-12 is 1304.
    const uint16_t p5_11 = 5 * 256 + 2 * 11, p5_12 = 5 * 256 + 2 * 12;
    // Lives until the function returns or raises, so it spans the address write and all the reads
    // that depend on it.
    DEVICE_CMD::Data_Window_Session window(*pDevice);
    // Low word first, the order value_of expects when reading: a start of 70000 goes out as {4464,
    // 1}.
    const uint16_t s[2] = {uint16_t(uint32_t(start) & 0xFFFF), uint16_t(uint32_t(start) >> 16)};
    // Not wrapped in `once`: this write sets the address outright, so repeating it ends at the
    // same place, unlike a repeated data read.
    if (!pDevice->CMD_Write_By_Addr(axis, p5_11, 2, s))
        throw platform::app_error("Wrtie P5-11 CAM setting failed! \n" + pDevice->Get_Last_Error());
    const std::string fail = "Read CAM Table Data failed! \n";
    // Each request brings two values in four words, halving the number of requests. With n = 7
    // three requests fill columns 1 to 6; column 0 holds the captions, hence the + 1 and + 2.
    for (int i = 0; i < n / 2; ++i) {
        uint16_t w[4] = {};
        if (!once([&] { return pDevice->CMD_Read_By_Addr(axis, p5_12, 4, w); }))
            throw platform::app_error(fail + pDevice->Get_Last_Error());
        Set_Cell(2 * i + 1, 2, QString::number(value_of(w)));
        Set_Cell(2 * i + 2, 2, QString::number(value_of(w + 2)));
    }
    // An odd count leaves one value, fetched with a two-word request so that the read does not run
    // past the n values asked for.
    if (n % 2 == 1) {
        uint16_t w[2] = {};
        if (!once([&] { return pDevice->CMD_Read_By_Addr(axis, p5_12, 2, w); }))
            throw platform::app_error(fail + pDevice->Get_Last_Error());
        Set_Cell(n, 2, QString::number(value_of(w)));
    }
    return true;
}

// Takes start and count from the drive, unlike Read_Data_Array, which takes them from the edits. A
// refusal before Init_Table_Grid leaves the point grid untouched.
bool TECAM_F::Read_Capture_Array()
{
    try {
        const int a = Current_Axis();
        if (!Supported()) throw platform::app_error(IniCfg::Get_Msg("PrMode_F", 14, "The connected device is NOT Vadoz-Tav device!"));
        uint16_t w[6] = {};
        // Six words cover three parameters from P5-36 on. The start address is the first pair, the
        // count the low word of the third, w[4], read as signed.
        if (!pDevice->CMD_Read_By_Addr(a, 5 * 256 + 2 * 36, 6, w))
            throw platform::app_error("Read P5-36 Failed! \n" + pDevice->Get_Last_Error());
        const int32_t start = value_of(w);
        const int n = int16_t(w[4]);
        // Shown before the count is checked, so the user sees the drive's figures even when the
        // load is refused.
        stCAPinf->setText(QString::fromStdString(smsg(35, "CAP array start addr.=")) + QString::number(int16_t(w[0])) + ",  " +
                          QString::fromStdString(smsg(36, "CAP array size=")) + QString::number(n));
        if (n <= 6) throw platform::app_error(smsg(34, "The CAP array size is 0, it can't be loaded!"));
        edAreaNo->setText(QString::number(n - 1));
        // Init_Table_Grid reads the area count back from edAreaNo, so the field has to be set
        // first. Its limit of 720 areas is also what bounds n from above on this path.
        if (!Init_Table_Grid(a)) throw platform::app_error(strErrMsg);
        return Read_Array_Into_Table(a, start, n);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return false;
    }
}

// Both edits are parsed before the drive is asked for anything, so a mistyped number costs no
// request.
bool TECAM_F::Read_Data_Array()
{
    try {
        const int a = Current_Axis();
        const int32_t start = int_field(edAdr);
        const int n = int_field(edSize);
        if (!Supported()) throw platform::app_error(IniCfg::Get_Msg("PrMode_F", 14, "The connected device is NOT Vadoz-Tav device!"));
        if (n < 6 || n > 721) throw platform::app_error(smsg(30, "Data size  must be 6~721!"));
        // The low word of P5-10 is taken as the array's size. With a size of 800 and n = 6, start
        // 794 is the last one accepted, as 794 + 6 = 800; 795 is refused.
        uint16_t w[2] = {};
        if (!pDevice->CMD_Read_By_Addr(a, 5 * 256 + 2 * 10, 2, w))
            throw platform::app_error("Read P5-10 Failed! \n" + pDevice->Get_Last_Error());
        // Counted in 64 bits: a start near the top of its range must not wrap below the size.
        if (int64_t(int16_t(w[0])) < int64_t(start) + n || start < 0)
            throw platform::app_error(smsg(31, "The size for reading from array is out of data array size!"));
        // The fields change only after every check has passed; Init_Table_Grid then works from the
        // area count written here.
        edAreaNo->setText(QString::number(n - 1));
        edP581->setText(QString::number(start));
        if (!Init_Table_Grid(a)) throw platform::app_error(strErrMsg);
        return Read_Array_Into_Table(a, start, n);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return false;
    }
}

void TECAM_F::tbPWClick()
{
    try {
        if (!Supported()) return MyShowMessage(IniCfg::Get_Msg("PrMode_F", 14, "The connected device is NOT Vadoz-Tav device!"), "");
        if (!ParaM_Form_F) return;
        const CCUTTER& cut = pECAM->Cutter[Current_Axis()];
        // The length limits of the current axis's cutter go into the form's edits before the page
        // opens.
        ParaM_Form_F->edL_min->setText(QString::fromStdString(ecam_edit::Number_Text(cut.dMinL)));
        ParaM_Form_F->edL_max->setText(QString::fromStdString(ecam_edit::Number_Text(cut.dMaxL)));
        ST_PARA_DLG_OPT opt;
        // The page needs the concrete Device. If pDevice points to another class, the cast gives
        // null and the click ends without a message.
        opt.pDevice = dynamic_cast<Device*>(pDevice);
        if (!opt.pDevice) return;
        // `opt` is a local object, so the pointer handed over is valid only until this function
        // returns.
        ParaM_Form_F->OpenParaDlg(110, &opt);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TECAM_F::btInfReflashClick()
{
    try {
        const CECAMTABLE& t = pECAM->Tables[Current_Axis()];
        sgInf->setRowCount(12);
        auto set = [this](int row, const std::string& text) {
            // Cells are created at the first refresh, after which the grid owns them; later
            // refreshes only replace the text.
            QTableWidgetItem* it = sgInf->item(row, 0);
            if (!it) sgInf->setItem(row, 0, it = new QTableWidgetItem);
            it->setText(QString::fromStdString(text));
        };
        auto num = [](double v) { return ecam_edit::Number_Text(v); };
        const std::pair<const char*, const CURVEINF*> curves[] = {{"cY", &t.curPos}, {"cV", &t.curVel}, {"cA", &t.curAcc}};
        // Row 0 is left alone. Three curves of three lines each fill rows 1 to 9, and the fixed
        // rows 10 and 11 follow, which is why the grid has 12 rows. Another curve or line would
        // need those numbers moved.
        int row = 1;
        for (const auto& [name, c] : curves) {
            const std::string p = std::string("TblInf.") + name + ".";
            // The second horizontal figure is the drawn width, the integer the last point drawn.
            const double width = c->dScaleX * (c->nLast - c->nFirst);
            set(row++, p + "d_X, d_X2=" + num(c->dScaleX) + "," + num(width));
            set(row++, p + "main_pos, SetX=" + num(width) + "," + std::to_string(c->nLast));
            set(row++, p + "d_Y=" + num(c->dScaleY) + ", " + p + "dMaxV=" + num(c->dMax) + ", " + p + "dMinV=" + num(c->dMin));
        }
        set(10, "TblInf.nArea, nTot_Point_N=" + std::to_string(t.nAreas) + "," + std::to_string(t.nPoints));
        set(11, "nDetailY_No, nTotDetailNo=" + std::to_string(t.nDetail) + "," + std::to_string(t.nCurvePoints));
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Reflash Informatio Failed!") + e.what(), "");
    }
}
