// The E-CAM creation way of the cubic curve: its point grid, its chart with dragged points and
// its sampling.
#include "Motion/Ecam.h"
#include "Motion/Ecam_Ways_Local.h"

#include "device/ECAM_DS.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "device/Ecam_util.h"
#include "app/ErrMsg.h"
#include "app/Str_Utils.h"
#include "platform/Error.h"
#include "device/Ecam_creator_ds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>

using namespace ecam_ways_local;

namespace {

// The plot area is 360 pixels wide and 200 high, so one pixel across stands for one degree.
// DrawCubic relies on both sizes with its fixed dScaleX of 1 and its 200 in dScaleY; change them
// together.
constexpr int kP3Left = 20, kP3Top = 10, kP3Right = 380, kP3Bottom = 210;

} // namespace

// ---------------- cubic curve ----------------
bool TECAM_F::Check_P519_Scale()
{
    // The index of cbP519 is a power of ten, as DrawCubic uses it, so indexes 0, 1 and 2 are the
    // scales 1, 0.1 and 0.01 that the message names. The limit holds only for table type 7. The
    // caller shows strErrMsg.
    if (cbCreateTable->currentIndex() == 7 && cbP519->currentIndex() > 2) {
        strErrMsg = "HMI P5-19 only supports 1, 0.1 and 0.01!";
        pcPoly3Rlt->setCurrentWidget(tsCubicSampTBL);
        return false;
    }
    return true;
}

// Unlocking gives the field back with whatever it holds, so after a lock it still reads 1; the
// earlier value is not kept.
void TECAM_F::Lock_Sample_Angle(bool lock)
{
    edSapRate->setEnabled(!lock);
    if (lock) edSapRate->setText("1");
}

// Copies the curve of the current axis into the grid and then draws it. Row 0 holds the headings,
// so point i sits in row i + 1 here and in the other methods that use sgM.
void TECAM_F::InitCubicVCL()
{
    try {
        const CCUBIC& c = pECAM->Cubic[Current_Axis()];
        // Filling the cells must not set off the grid's own change signals; the blocker lasts
        // until the try block ends, so it covers DrawCubic too.
        QSignalBlocker b(sgM);
        sgM->setRowCount(c.nTotN + 1);
        const char* titles[] = {"No.", "Angle", "Position", "Type", "Out", "In"};
        for (int col = 0; col < 6; ++col) Set_Cell_Of(sgM, col, 0, titles[col]);
        for (int i = 0; i < c.nTotN; ++i) {
            const CUBIC_NODE& n = c.pNodeA[size_t(i)];
            Set_Cell_Of(sgM, 0, i + 1, QString::number(i));
            Set_Cell_Of(sgM, 1, i + 1, real_text(n.dThea));
            Set_Cell_Of(sgM, 2, i + 1, real_text(n.dRpos));
            // Types count from 1 while kTypeItems counts from 0: type 2 shows kTypeItems[1]. A
            // value outside 1 to 3 shows "NA", which bbCreateCubicClick skips when it reads the
            // grid back.
            Set_Cell_Of(sgM, 3, i + 1, n.nType >= 1 && n.nType <= 3 ? kTypeItems[n.nType - 1] : "NA");
            Set_Cell_Of(sgM, 4, i + 1, real_text(n.dOtD));
            Set_Cell_Of(sgM, 5, i + 1, real_text(n.dInD));
            // The number column is derived from the row, so it can be selected but not edited.
            sgM->item(i + 1, 0)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        // Type and slopes describe the stretch that leaves a point, and nothing follows the last
        // point.
        for (int col = 3; col <= 5; ++col) Set_Cell_Of(sgM, col, c.nTotN, "NA");
        CCUBIC& m = pECAM->Cubic[Current_Axis()];
        // The typed step has to reach the curve before DrawCubic, which writes nCMN back into the
        // same field and would otherwise replace what the user entered.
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
        // A QRect built from two points includes both corners, hence the - 1 on the right and
        // bottom.
        p.fillRect(QRect(QPoint(kP3Left, kP3Top), QPoint(kP3Right - 1, kP3Bottom - 1)), QColor(0xE9, 0xD2, 0xBC));
        // Shades every second band of ten degrees: i = 1 covers 10 to 20, i = 35 covers 350 to
        // 360.
        for (int i = 1; i <= 35; i += 2)
            p.fillRect(QRect(kP3Left + 10 * i, kP3Top, 10, kP3Bottom - kP3Top), QColor(0xED, 0xDA, 0xDA));
        QFont f = p.font();
        f.setPixelSize(10);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(kP3Right + 2, kP3Top + 3, "max");
        p.drawText(kP3Right + 2, kP3Bottom, "min");
        // Thirteen lines, 30 pixels apart; at one pixel per degree, 30 * i is both the offset and
        // the label, from 0 to 360.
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

// Recomputes pNodeB, repaints the whole chart and refills the point table sgM2. It also leaves
// dScaleX and dScaleY in the curve, which imgP3MouseMove needs to turn pixels back into angles and
// positions. Failures go to strErrMsg and are not thrown, so callers carry on.
void TECAM_F::DrawCubic()
{
    try {
        DrawCubicBackgrd();
        CCUBIC& c = pECAM->Cubic[Current_Axis()];
        if (!c.CalePointB_Type()) throw platform::app_error(c.strErrMsg);
        if (!c.FindMaxMin()) throw platform::app_error(c.strErrMsg);
        c.dScaleX = 1.0;
        // Fits the range of positions into the 200 pixels. With dMax 50 and dMin -50 the scale is
        // 2, and position 0 lands at y = 10 + 50 * 2 = 110. A flat curve would divide by zero, so
        // it gets a fixed scale and runs along the top edge.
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
        // The repaint has wiped the marker square. Parking its position off the chart stops the
        // next Draw_P3_Marker from "erasing" a square that is no longer there, which would paint
        // one instead.
        ptP3Marker = QPoint(-100, -100);
        const int g = cbP519->currentIndex();
        // Each step of cbP519 shows the positions ten times larger: at index 2 a position of 1.25
        // is listed as 125. The curve itself keeps its unscaled value.
        double scale = 1;
        for (int i = 0; i < g; ++i) scale *= 10;
        sgM2->setRowCount(c.nTotCM + 1);
        // The table has nTotCM rows, but pNodeB may hold fewer points, so both limits are needed.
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

// Takes the grid as the new definition of the curve, then draws it and samples it into the cam
// table. Any refused cell ends in the outer handler, which shows the message before a node has
// been replaced.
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
        // A grid without even a heading row gives n = -1, which must not become a huge unsigned
        // size.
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
                // The inner handler only adds which point was refused, counted from 0 like the
                // "No." column.
                throw platform::app_error(at + e.what());
            }
        }
        // The copy below writes pNodeA[0] to pNodeA[n - 1], so Init_NodeA has to succeed first.
        if (!c.Init_NodeA(n)) throw platform::app_error(c.strErrMsg);
        for (int i = 0; i < n; ++i) c.pNodeA[size_t(i)] = nodes[size_t(i)];
        const int top = int(std::trunc(c.dMax > 0 ? c.dMax : 1));
        const int raised = int(std::trunc(std::pow(10.0, double(std::log10(float(top))))));
        // The two limits are only ever widened here, never narrowed. imgP3MouseMove holds a
        // dragged position between them.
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

// Switches between a step typed by the user and one found by the curve. The chart is not redrawn
// here; the new step shows at the next DrawCubic.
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

// Remembers the selected point for pmInsertClick and Delete1Click, and lays the type list over the
// cell when the type column is chosen. The heading row and the last point have no type to choose,
// so the list stays hidden there.
void TECAM_F::sgMSelectCell(int col, int row)
{
    try {
        nP3Row = row - 1;
        if (col == 3 && row >= 1 && row < sgM->rowCount() - 1) {
            // The row is stored before the list index changes, because cbPoly2CurveChange writes
            // to the row held in nP3SelRow.
            nP3SelCol = col, nP3SelRow = row;
            const QRect r = sgM->visualItemRect(sgM->item(row, col));
            cbPoly2Curve->setGeometry(r.x(), r.y(), sgM->columnWidth(3), r.height());
            const int item = type_number(Cell_Of(sgM, 3, row)) - 1;
            cbPoly2Curve->setCurrentIndex(item);
            cbPoly2Curve->show();
        } else {
            cbPoly2Curve->hide();
        }
        // Drops the chart position left by the last mouse move, which pmInsertClick would
        // otherwise use.
        dP3Angle = dP3Pos = 0;
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
}

// Keeps the slope cells in step with the type: the first type has no slopes, the second only
// "Out", the third both. Defaults replace only "NA", so going from the second type with 45 to the
// third keeps 45 and sets "In" to 270.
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

// Paints or removes the marker at ptP3Marker. An x below -50 means that no marker is on the chart,
// as DrawCubic leaves it.
void TECAM_F::Draw_P3_Marker()
{
    // A small square by XOR: drawn twice at one place it leaves the chart as it was.
    if (ptP3Marker.x() < -50) return;
    QPainter p(&imgP3_bmp);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(QRect(ptP3Marker, QSize(9, 9)), QColor(0xFF, 0x00, 0xFF));
}

// Starts a drag and toggles the mark: one press pins the "<==" in the grid to the current point,
// the next lets it follow the mouse again. Each new drag may report one sampling failure.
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

// Without a button pressed it looks for the point nearest the mouse and moves the marker there.
// During a drag it moves that same point; nP3Point is chosen only while hovering, so a drag cannot
// jump to a neighbour.
void TECAM_F::imgP3MouseMove(int x, int y)
{
    try {
        CCUBIC& c = pECAM->Cubic[Current_Axis()];
        // Both modes divide by dScaleY, which is zero until the chart has been scaled.
        if (c.dScaleY == 0 || c.nTotN < 2) return;
        if (!bP3Drag) {
            if (x < kP3Left || x > kP3Right || y < kP3Top || y > kP3Bottom) return;
            // Gives the previously marked row its plain number back before the mark moves on. The
            // row check covers a grid that has become shorter since.
            if (!bP3Marked && nP3Marked + 1 < sgM->rowCount()) Set_Cell_Of(sgM, 0, nP3Marked + 1, QString::number(nP3Marked));
            // Reverses the mapping of DrawCubic. With dMax 50 and dScaleY 2, the pixel (110, 110)
            // gives angle 90 and position 50 - 100 / 2 = 0.
            dP3Angle = std::trunc((x - kP3Left) / c.dScaleX);
            dP3Pos = c.dMax - (y - kP3Top) / c.dScaleY;
            // Needs points in rising order of angle. It stops at the first point beyond the mouse
            // and compares it with the one before. For 0, 90, 180 and a mouse at 130 the distances
            // are 50 and 40, so index 1 wins; a tie goes to the earlier point. If no point lies
            // beyond, the last is taken.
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
                // Drawing at the old place erases the marker, so this call must come before
                // ptP3Marker changes. The offset of 4 centres the 9-pixel square on the curve
                // point.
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
        // The lower limit is applied last, so it wins if the two fields contradict each other.
        r = std::max(r, double(MyStrToInt(text_of(edMinV), 0)));
        CUBIC_NODE& n = c.pNodeA[size_t(nP3Point)];
        n.dRpos = r;
        Set_Cell_Of(sgM, 2, nP3Point + 1, real_text(r));
        DrawCubic();
        // The first and last points keep their angles and move only up and down. An inner point
        // stops at its neighbours: between 90 and 180, a mouse at x = 250 means 230 degrees and is
        // held at 180, which keeps the angles in order.
        if (nP3Point > 0 && nP3Point < c.nTotN - 1) {
            double ang = std::trunc((x - kP3Left) / c.dScaleX);
            ang = std::clamp(ang, c.pNodeA[size_t(nP3Point) - 1].dThea, c.pNodeA[size_t(nP3Point) + 1].dThea);
            n.dThea = ang;
            Set_Cell_Of(sgM, 1, nP3Point + 1, real_text(ang));
        }
        // Refreshes the cam table on each move; bP3Drag is set, so a failure does not open a
        // message box.
        bbSampToTblClick();
    } catch (const std::exception& e) {
        strErrMsg = std::string("imgP3MouseMove() failed! :\n") + e.what();
    }
}

namespace {

// Rewrites the grid after a point was inserted or deleted, since all later points change their
// row, and then redraws the chart.
void rebuild_cubic_grid(TECAM_F& w, QTableWidget* sgM, const CCUBIC& c)
{
    QSignalBlocker b(sgM);
    sgM->setRowCount(c.nTotN + 1);
    const std::array<std::string, 3> items{kTypeItems[0], kTypeItems[1], kTypeItems[2]};
    for (int i = 0; i < c.nTotN; ++i) {
        const CUBIC_NODE& n = c.pNodeA[size_t(i)];
        auto set = [&](int col, const QString& t) {
            QTableWidgetItem* it = sgM->item(i + 1, col);
            // Rows added by setRowCount have no items yet, so item() returns null there and a new
            // one is handed to the table, which owns it.
            if (!it) sgM->setItem(i + 1, col, it = new QTableWidgetItem);
            it->setText(t);
        };
        set(0, QString::number(i));
        set(1, QString::number(ecam::Trunc32(n.dThea)));
        set(2, real_text(n.dRpos));
        const auto t = ecam_edit::Cubic_Row_Texts(ecam::Trunc32(n.dThea), n.nType, ecam::Trunc32(n.dOtD),
                                                  ecam::Trunc32(n.dInD), items);
        // The three texts are type, "Out" and "In", for columns 3 to 5.
        for (int k = 0; k < 3; ++k) set(3 + k, QString::fromStdString(t[size_t(k)]));
    }
    w.DrawCubic();
}

} // namespace

// Puts a new point after the current one, at the angle and position last seen under the mouse. It
// inherits type and slopes from the current point.
void TECAM_F::pmInsertClick()
{
    CCUBIC& c = pECAM->Cubic[Current_Axis()];
    const int a = nP3Row;
    // No point may follow the last one, so the end of the curve stays the end. A negative row
    // means that nothing is selected.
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
    // The first and last points bound the curve and cannot be deleted.
    if (a <= 0 || a >= c.nTotN - 1) return;
    if (!c.Delete(a)) return MyShowMessage(c.strErrMsg, "");
    rebuild_cubic_grid(*this, sgM, c);
}

// Samples the curve into the cam table and redraws the cam. It runs from the create button's
// handler and on every move of a drag, hence the two ways of reporting a failure.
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

// Turns the curve into one row of whole numbers and writes it to the cam table. Sampling finishes
// in a local list before any cell is written, which is why a refused curve leaves the old table
// standing.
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
        // The ordinary path has pNodeB rebuilt first, so the samples follow the nodes as they are
        // now. Table type 7 goes through its own sampler, which takes no sample angle.
        if (!ecm && !c.CalePointB_Type()) throw platform::app_error(c.strErrMsg);
        const bool ok = ecm ? ecam_edit::Sample_Cubic_Ecm(c, k, row, segment, err)
                            : ecam_edit::Sample_Cubic(c, S, k, row, segment, err);
        if (!ok) throw platform::app_error(err);
        // The samples include both ends, so there is one area fewer: 361 values make 360 areas.
        // The count is set before Init_Table_Grid, as in BitBtn7Click.
        edAreaNo->setText(QString::number(int(row.size()) - 1));
        if (!Init_Table_Grid(a)) throw platform::app_error(strErrMsg);
        for (size_t i = 0; i < row.size(); ++i) Set_Cell_Of(sgCAMtable, int(i) + 1, 2, QString::number(row[i]));
        return true;
    } catch (const std::exception& e) {
        // The samplers report through segment where they stopped; a failure before sampling shows
        // i=0.
        strErrMsg = "SampleFromPoly() failed! :\n at i=" + std::to_string(segment) + " " + e.what();
        return false;
    }
}

// Shows or hides a set of extra pages and controls, each flipped from its own present state.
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

// Builds a cam table from straight segments listed in sgPolyProp. All rows are read and checked
// before the table is touched, so one bad row changes nothing. The first row with a blank column 1
// ends the list.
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
        // Spaces the points evenly from the previous target: from 0 to 100 with 4 points gives 25,
        // 50, 75 and 100. The next segment starts from the exact target, so rounding does not
        // build up.
        for (int j = 1; j <= g.count; ++j) pos.push_back(p + j * (g.target - p) / g.count);
        p = g.target;
    }
    edAreaNo->setText(QString::number(pos.size() - 1));
    Reset_P519_Edit();
    if (!Init_Table_Grid(Current_Axis())) {
        MyShowMessage(strErrMsg, "");
        return;
    }
    // Fractions are cut toward zero only here, so 2.7 becomes 2 and -2.7 becomes -2, while the
    // interpolation keeps full precision.
    for (size_t i = 0; i < pos.size(); ++i) Set_Cell_Of(sgCAMtable, int(i) + 1, 2, QString::number(qint64(std::trunc(pos[i]))));
}

// Shows the hint only to the right of the type column, over the slope columns. Hidden columns take
// no width, and each visible one adds a pixel for its grid line.
void TECAM_F::sgMMouseMove(int x, int y)
{
    int edge = sgM->columnWidth(0) + 1;
    for (int c = 1; c <= 3 && c < sgM->columnCount(); ++c)
        if (!sgM->isColumnHidden(c)) edge += sgM->columnWidth(c) + 1;
    if (x <= edge) return sgMExit();
    // The mouse position is relative to the grid's viewport, but move() expects the coordinates of
    // the hint's parent. The offset keeps the hint clear of the pointer.
    paHint->move(sgM->viewport()->mapTo(paHint->parentWidget(), QPoint(x + 20, y + 30)));
    paHint->raise();
    paHint->show();
}

void TECAM_F::sgMExit() { paHint->hide(); }

// Shows at most one of the four figures; a way outside 1 to 7 hides them all. Way 5 is the
// creation type that bbCreateCubicClick stores.
void TECAM_F::Show_Way_Figure(int way)
{
    imgSpdFig->setVisible(way == 1);
    imgCutterFig->setVisible(way == 2 || way == 3 || way == 4);
    imgCubic->setVisible(way == 5 || way == 7);
    imgCutPtr->setVisible(way == 6);
}

// Leaves an 18-pixel margin and never asks for a negative width when the panel is very narrow.
void TECAM_F::Panel8Resize() { stMark->setFixedWidth(std::max(0, Panel8->width() - 18)); }

// Widens the box while its list is open so that long entries can be read; cbAutoMatchWayCloseUp
// sets the width from cbProfile1 again.
void TECAM_F::cbAutoMatchWayDropDown()
{
    if (cbAutoMatchWay->width() < 400) cbAutoMatchWay->setFixedWidth(400);
}

void TECAM_F::cbAutoMatchWayCloseUp() { cbAutoMatchWay->setFixedWidth(std::max(0, cbProfile1->width() - 15)); }

// The closed box can be narrower than its entry, so the full text is offered as a tooltip,
// refreshed each time the mouse enters.
void TECAM_F::cbAutoMatchWayMouseEnter() { cbAutoMatchWay->setToolTip(cbAutoMatchWay->currentText()); }
