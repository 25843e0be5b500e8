// The ball-bar window's pointer and inspection: press, drag, rubber band, hover with its
// matching points and scope markers, the base angle, the point of a sample, the step
// buttons, the data-array listing and the move tool buttons (see TBallBar_F.h).
#include "Scope/TBallBar_F.h"

#include "Scope/ScopeVel.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "app/ErrMsg.h"
#include "app/Str_Utils.h"
#include "device/DEVICE_APP.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <QLineEdit>
#include <QPixmap>
#include <QTableWidget>

#include <cstdlib>
#include <exception>

namespace ballbar_pointer {

// The hover's rate limit, shared by every ball-bar window.
struct Hover_Guard {
    // Set while one hover is being drawn, so a mouse move that arrives in the middle of it is
    // dropped instead of nesting.
    bool busy = false;
    // Tick at which the last hover began, not when it ended.
    uint32_t tick = 0;
};
Hover_Guard g_hover;

} // namespace ballbar_pointer


void TBallBar_F::imgBallBarMouseDown(int32_t x, int32_t y)
{
    if (!Is_BallBar_Ready() || pDevice->Is_Comm_Scope_Running()) return;
    bMouseDown = true;
    // All three points start at the press, so a press released without a drag leaves a rectangle
    // of zero size, which imgBallBarMouseUp takes as a click.
    ptMouseDown = ptZoomStart = ptZoomEnd = {x, y};
}

void TBallBar_F::imgBallBarMouseMove(int32_t x, int32_t y)
{
    lbMousePos->setText(QString("(%1, %2)").arg(x).arg(y));
    try {
        if (!Is_BallBar_Ready() || Is_Scope_Running()) return;
        if (bMouseDown && nMouseMode == 2) {
            // The signs are opposite because screen y grows downward: from (100, 100) to (110, 95)
            // gives dx = -10 and dy = -5.
            const int32_t dx = ptMouseDown.X - x, dy = y - ptMouseDown.Y;
            const int32_t n = Get_BallBar_Count();
            for (int32_t i = 0; i < n; ++i)
                if (CCBALLBAR* s = Get_BallBar_Set(i); s && s->bUsed) s->Calc_Move_Range(dx, dy);
            DrawBallBar();
            // The reference point follows the pointer, so the next move passes on only the step
            // since this one; otherwise earlier steps would be applied again.
            ptMouseDown = {x, y};
            return;
        }
        if (bMouseDown && nMouseMode == 1) {
            IScope_Canvas& img = Plot.Image();
            const Scope_Rect& d = Plot.rcDraw;
            img.Set_Brush_Color(0xFFFFFF);
            // The band is drawn at its old corners before the stored points change, then at its
            // new ones, so each move starts from the rectangle drawn last.
            img.Draw_Focus_Rect({ptZoomStart.X, ptZoomStart.Y, ptZoomEnd.X, ptZoomEnd.Y});
            // The press point stays the fixed corner, the pointer may lie on either side of it,
            // and the band is cut to the plot area. With the press at 50, the pointer at 20 and
            // d.L = 30, l is 30 and r is 50.
            const int32_t l = std::max(d.L, std::min(ptMouseDown.X, x)), r = std::min(d.R, std::max(ptMouseDown.X, x));
            const int32_t t = std::max(d.T, std::min(ptMouseDown.Y, y)), b = std::min(d.B, std::max(ptMouseDown.Y, y));
            ptZoomStart = {l, t};
            ptZoomEnd = {r, b};
            img.Draw_Focus_Rect({l, t, r, b});
            imgBallBar->setPixmap(QPixmap::fromImage(Plot_Image()));
            return;
        }
        using ballbar_pointer::g_hover;
        if (g_hover.busy) return;
        g_hover.busy = true;
        const uint32_t now = platform::tick_count();
        // Unsigned subtraction keeps the interval right when the tick counter wraps: a last tick
        // 100 before the wrap and a current one of 200 give 300, which passes.
        if (now - g_hover.tick > 299) {
            UI_Show_Degree_Points(x, y);
            g_hover.tick = now;
        }
        g_hover.busy = false;
    } catch (const std::exception& e) {
        // An exception skips the normal release above; without this one, hovering would stay
        // blocked in every ball-bar window.
        ballbar_pointer::g_hover.busy = false;
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::First);
    }
}

void TBallBar_F::imgBallBarMouseUp(int32_t, int32_t)
{
    if (!Is_BallBar_Ready()) return;
    // Both sides must exceed 12 pixels: 13 by 13 is an area, while 200 by 12 still counts as a
    // click.
    const bool big = std::abs(ptZoomStart.X - ptZoomEnd.X) > 12 && std::abs(ptZoomStart.Y - ptZoomEnd.Y) > 12;
    bMouseDown = big;
    if (!big) {
        // A click sets the base angle from the plot's current cursor angle; the release position
        // itself is not used.
        Plot.dBaseDegree = Plot.dCursorDegree;
        Plot.Draw_Base_Degree_Line();
        imgBallBar->setPixmap(QPixmap::fromImage(Plot_Image()));
        return;
    }
    if (nMouseMode == 1) {
        const int32_t n = Get_BallBar_Count();
        for (int32_t i = 0; i < n; ++i)
            if (CCBALLBAR* s = Get_BallBar_Set(i)) s->Calc_Zoom_Area(ptZoomStart.X, ptZoomStart.Y, ptZoomEnd.X, ptZoomEnd.Y);
        DrawBallBar();
    }
    bMouseDown = false;
}

void TBallBar_F::imgBallBarDblClick()
{
    if (!Is_BallBar_Ready()) return;
    const int32_t n = Get_BallBar_Count();
    for (int32_t i = 0; i < n; ++i)
        if (CCBALLBAR* s = Get_BallBar_Set(i)) s->Calc_DblClick_Zoom();
    DrawBallBar();
}

void TBallBar_F::Tool_Move(int32_t dx, int32_t dy, bool show_all)
{
    if (!Is_BallBar_Ready()) return;
    const int32_t n = Get_BallBar_Count();
    for (int32_t i = 0; i < n; ++i) {
        CCBALLBAR* s = Get_BallBar_Set(i);
        if (!s) continue;
        // With show_all set, dx and dy are ignored.
        if (show_all) s->Show_All();
        else s->Calc_Move_Range(dx, dy);
    }
    DrawBallBar();
}

void TBallBar_F::UI_Show_Degree_Points(int32_t x, int32_t y)
{
    try {
        std::vector<int32_t> found;
        const bool listed = Plot.Show_Degree_Points(x, y, found);
        // Shown before the early return, so that what the plot drew for the cursor appears even
        // when no points are listed.
        imgBallBar->setPixmap(QPixmap::fromImage(Plot_Image()));
        if (!listed) return;
        UI_Show_Point_Table(found);
        Plot.Draw_Degree_Texts();
        // The pixmap set earlier is a copy made before the texts were drawn, so the image has to
        // be handed over again.
        imgBallBar->setPixmap(QPixmap::fromImage(Plot_Image()));
        const CCBALLBAR* q = Get_BallBar_Set(BALLBAR_SET_ANY);
        if (pScopeForm && q) {
            std::vector<int32_t> samples;
            // Point indexes become capture sample numbers for the scope window: with nStart = 1000
            // and nStep = 4, point 25 is sample 1100.
            for (int32_t i : found) samples.push_back(q->nStart + i * q->nStep);
            pScopeForm->Draw_BallBar_Markers(samples);
        }
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
    }
}

void TBallBar_F::UI_Show_Point(int32_t a)
{
    const int32_t i = Plot.Show_Point(a);
    // A negative index leaves the table and the shown image as they were.
    if (i < 0) return;
    Plot.Draw_Degree_Texts();
    UI_Show_Single_Point_Table(i);
    imgBallBar->setPixmap(QPixmap::fromImage(Plot_Image()));
}

void TBallBar_F::UI_Show_Point_Table(const std::vector<int32_t>& list)
{
    const std::vector<std::vector<std::string>> cells = Plot.Point_Table(list);
    StringGrid3->setRowCount(int(cells.size()));
    StringGrid3->setColumnCount(Get_BallBar_Count() + 3);
    // Row 0 of the cells is counted in the table's size but not copied; filling starts at row 1.
    for (size_t r = 1; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c)
            StringGrid3->setItem(int(r), int(c), new QTableWidgetItem(QString::fromStdString(cells[r][c])));
}

void TBallBar_F::BitBtn2Click()
{
    try {
        const CCBALLBAR* q = Get_BallBar_Set(BALLBAR_SET_ANY);
        if (!q) return;
        const int32_t i = Int_Of(edPT_idx->text()) + 1;
        // A refused step leaves the edit unchanged, so repeated clicks at the end do not run the
        // number further out.
        if (i >= q->nPoints || i < 0) return Add_Msg_Time("Data index is not in the range! (next)");
        edPT_idx->setText(QString::number(i));
        UI_Show_Point(q->nStart + i * q->nStep);
    } catch (const std::exception& e) {
        MyShowMessage_Dlg(e.what());
    }
}

void TBallBar_F::BitBtn1Click()
{
    try {
        const CCBALLBAR* q = Get_BallBar_Set(BALLBAR_SET_ANY);
        if (!q) return;
        const int32_t i = Int_Of(edPT_idx->text()) - 1;
        // The upper bound matters here too, since the number may be typed: with 100 points, 100
        // steps back to 99, but 200 is refused.
        if (i >= q->nPoints || i < 0) return Add_Msg_Time("Data index is not in the range! (prve)");
        edPT_idx->setText(QString::number(i));
        UI_Show_Point(q->nStart + i * q->nStep);
    } catch (const std::exception& e) {
        MyShowMessage_Dlg(e.what());
    }
}

void TBallBar_F::Button1Click()
{
    try {
        const CCBALLBAR* q = Get_BallBar_Set(BALLBAR_SET_ANY);
        if (!q) {
            Label7->setText("null");
            return;
        }
        const int32_t n = q->nPoints;
        Label7->setText(QString("size=%1").arg(n));
        const char* heads[] = {"X", "Y", "R", "deg"};
        for (int c = 0; c < 4; ++c) StringGrid2->setItem(0, c + 1, new QTableWidgetItem(heads[c]));
        int32_t s = Int_Of(Edit4->text());
        int32_t e = s + 500;
        if (s < 0) s = 0;
        // A start beyond the data falls back to the tail: with n = 1200, a typed 5000 becomes 700.
        if (s >= n) {
            s = std::max(0, n - 500);
            e = n - 1;
        }
        if (e >= n) e = n - 1;
        // The corrected start is written back, so the 500-step buttons continue from what is
        // listed.
        Edit4->setText(QString::number(s));
        // Rows of an earlier, longer listing go first: the last row stays empty, not a
        // point left over from before.
        StringGrid2->setRowCount(1);
        // One heading row, the points and one empty row: s = 500 and e = 1000 give 502 rows.
        // Without points, e is -1 and only the heading remains.
        StringGrid2->setRowCount(std::max(1, e - s + 2));
        for (int32_t idx = s; idx < e; ++idx) {
            const int row = idx - s + 1;
            StringGrid2->setItem(row, 0, new QTableWidgetItem(QString("[%1]").arg(idx)));
            const double v[] = {q->pDrawX[idx], q->pDrawY[idx], q->pRadius[idx], q->pDegree[idx]};
            for (int c = 0; c < 4; ++c)
                StringGrid2->setItem(row, c + 1, new QTableWidgetItem(QString::fromStdString(Str_Printf("%.15g", v[c]))));
        }
    } catch (const std::exception& e) {
        MyShowMessage_Dlg(e.what());
    }
}

void TBallBar_F::BitBtn4Click()
{
    try {
        Edit4->setText(QString::number(std::max(0, Int_Of(Edit4->text()) - 500)));
    } catch (const std::exception& e) {
        // Returns without listing, because Button1Click would parse the same bad text and could
        // report it a second time.
        return (void)MyShowMessage_Dlg(e.what());
    }
    Button1Click();
}

void TBallBar_F::BitBtn3Click()
{
    try {
        // Only the lower end is limited here; Button1Click brings a start past the last point back
        // into range.
        Edit4->setText(QString::number(std::max(0, Int_Of(Edit4->text()) + 500)));
    } catch (const std::exception& e) {
        return (void)MyShowMessage_Dlg(e.what());
    }
    Button1Click();
}

void TBallBar_F::StringGrid2SelectCell(int row)
{
    if (row < 1) return;
    try {
        const QTableWidgetItem* it = StringGrid2->item(row, 0);
        const QString t = it ? it->text() : QString();
        const int a = t.indexOf('['), b = t.indexOf(']');
        // A row without an item yields an empty text and ends here, in the log instead of a
        // dialog.
        if (a < 0 || b < a) throw platform::app_error("'" + t.toStdString() + "' is not a valid integer value");
        // Takes the digits between the brackets that Button1Click wrote: for "[742]", a = 0 and b
        // = 4, so three characters are read from position 1.
        const int32_t idx = Int_Of(t.mid(a + 1, b - a - 1));
        const CCBALLBAR* q = Get_BallBar_Set(BALLBAR_SET_ANY);
        if (!q) return Add_Msg_Time("#2054 pBall is null!");
        UI_Show_Point(q->nStart + q->nStep * idx);
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::First);
    }
}
