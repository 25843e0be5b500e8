// The scope window's navigation on a held capture: the mouse on the plot (cursor, base
// line, rubber-band zoom, double-click zoom), the tool bar's zoom, shift and back actions
// (F5 to F7, Shift+F5 to Shift+F8), and the read-out of time, interval and frequency in the
// info group and on the plot. The view arithmetic is the worker's, the rubber band the
// plot's; this file orders the steps, guards them and reports their failures.
#include "Scope/ScopeVel.h"

#include "Scope/ScopeVel_Helpers.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/Scope_UI_Page/TScope_MultiDeviceCH_F.h"
#include "Scope/ScopeVel_XY.h"
#include "Scope/TScopeFFT_F.h"
#include "Scope/Scope_graph_xy.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QStatusBar>

#include <cstdio>
#include <exception>

using namespace scopevel;

namespace {
// One flag for every scope window: a double-click asks the next click to put the base line
// back where it was before the double-click.
bool bDblClick_Restore_Base = false;

std::string fmt_8_03(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%8.03f", v);
    return b;
}

enum Nav_Kind : int32_t { NAV_ZOOM_IN, NAV_ZOOM_OUT, NAV_SHIFT_LEFT, NAV_SHIFT_RIGHT, NAV_SHIFT_UP, NAV_SHIFT_DOWN };

struct Nav_Texts {
    const char* failed;   // raised when the worker's step fails
    const char* error;    // the head of the shared error text
    const char* other;    // shown when repeating the step on the other devices fails
};
constexpr Nav_Texts kNav[] = {
    {"Calculating Zoom In failed!", "Zoom In Error!", "Calculating B Zoom In failed!"},
    {"Calculating Zoom Out failed!", "Zoom Out Error!", "Calculating B Zoom Out failed!"},
    {"Setup Shit-Left failed!", "Shift Left Error!", "Setup B Shit-Left failed!"},
    {"Setup Shit-Right ailed!", "Shift Right Error!", "Setup B Shit-Right failed!"},
    {"Setup Shit-Up failed!", "Shift Up Error!", "Setup B Shit-Up failed!  "},
    {"Setup Shit-Down failed!", "Shift Down Error!", "Setup B Shit-Down failed!"},
};
} // namespace

void TScopeVel_F::Build_Navigation_Controls(QWidget* side)
{
    auto* box = named(new QGroupBox("Info", side), "TGroupBox", "gpbxInfo");
    gpbxInfo = box;
    auto* g = new QGridLayout(box);
    // Rows set close: the side column's height decides whether the window fits the work
    // area of a 768-pixel screen.
    g->setContentsMargins(6, 2, 6, 2);
    g->setVerticalSpacing(0);
    auto label = [box](const char* name, const char* text) { return named(new QLabel(text, box), "TLabel", name); };
    lbTime = label("lbTime", "Time :");
    stTime = label("stTime", "0");
    Label1 = label("Label1", "ms");
    lbInterval = label("lbInterval", "Interval : ");
    stInterval = label("stInterval", "0");
    Label2 = label("Label2", "ms");
    lbFrequency = label("lbFrequency", "Frequency :");
    stFrequency = label("stFrequency", ".....");
    Label12 = label("Label12", "Hz");
    QLabel* row[3][3] = {{lbTime, stTime, Label1}, {lbInterval, stInterval, Label2}, {lbFrequency, stFrequency, Label12}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) g->addWidget(row[r][c], r, c);
    cbShowInPoint = named(new QCheckBox("Show in Point", box), "TCheckBox", "cbShowInPoint");
    g->addWidget(cbShowInPoint, 3, 0, 1, 3);
    if (QLayout* l = side->layout()) l->addWidget(box);

    connect(tbZoomIn, &QAction::triggered, this, [this] { ZoomInExecute(); });
    connect(tbZoomOut, &QAction::triggered, this, [this] { ZoomOutExecute(); });
    connect(tbPrivous, &QAction::triggered, this, [this] { actPriviousExecute(); });
    connect(tbShiftLeft, &QAction::triggered, this, [this] { ShiftLeftExecute(); });
    connect(tbShiftRight, &QAction::triggered, this, [this] { ShiftRightExecute(); });
    connect(tbShiftUp, &QAction::triggered, this, [this] { ShiftUpExecute(); });
    connect(tbShiftDown, &QAction::triggered, this, [this] { ShiftDownExecute(); });

    imgScope->setMouseTracking(true);
    imgScope->installEventFilter(this);
}

bool TScopeVel_F::Plot_Mouse_Event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::LeftButton) return false;
        imgScopeMouseDown(m->position().toPoint().x(), m->position().toPoint().y());
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        // The second press of a double-click: the double-click, then the press.
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::LeftButton) return false;
        imgScopeDblClick();
        imgScopeMouseDown(m->position().toPoint().x(), m->position().toPoint().y());
        return true;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        imgScopeMouseMove(m->position().toPoint().x(), m->position().toPoint().y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
        imgScopeMouseUp();
        return true;
    default: return false;
    }
}

bool TScopeVel_F::Navigation_Allowed() const
{
    return !Is_Scope_Running() && pScope_Worker && pScope_Worker->Is_CH_Data_Exist();
}

void TScopeVel_F::imgScopeMouseDown(int32_t x, int32_t y)
{
    if (!Navigation_Allowed()) return;
    try {
        if (!bDblClick_Restore_Base) pScope_Worker->Backup_Base_Line_Property();
        Graph_Scope.OnMouseDown(x, y);
        Show_Plot();
        Refresh_Relative_Info();
        UI_Draw_Cursor_Info();
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("IMG MOUSE UP Error:") + e.what());
    }
}

void TScopeVel_F::imgScopeMouseMove(int32_t x, int32_t y)
{
    if (StatusPanel[1])
        StatusPanel[1]->setText(QString("%1, %2, L=%3").arg(x).arg(y).arg(int64_t(Graph_Scope.SCRLOC.L)));
    Collapse_Side_Panel_On_Plot();
    if (!Navigation_Allowed()) return;
    try {
        const int32_t r = Graph_Scope.OnMouseMove(x, y);
        if (r == 2) {
            Graph_Scope.Do_Drag_Move(x, y);
            Show_Plot();
            return;
        }
        if (r != 1) return;
        if (pScope_Worker->Calc_Current_Pos(x)) {
            QPalette pal = stState->palette();
            pal.setColor(QPalette::Window, Qt::yellow);
            stState->setPalette(pal);
            UI_Show_Cursor_Values();
            Graph_Scope.Draw_CH_Marker();
            // The X-Y charts follow the cursor: the contour marker, and the cursor line to
            // set 1's point at the base channel's cursor sample (outside its samples the
            // plot raises, which ends this move).
            if (pXY_Chart_Frame) {
                pXY_Chart_Frame->Graph_XY().Draw_Contour_Marker(false);
                if (const CSCP_CHITEM_II* base = pScope_Worker->Find_Base_CH())
                    pXY_Chart_Frame->Mouse_Move(base->nCurIndex);
            }
            stTime->setText(
                qs(cbFineTuneTicked() ? std::string(".....")
                                      : pScope_Worker->Get_Time_Text_At_Pos(cbShowInPoint->isChecked())));
            Refresh_Relative_Info();
            UI_Draw_Cursor_Info();
            if (const CSCP_CHITEM_II* base = pScope_Worker->Find_Base_CH()) BallBar_Show_Point(base->nCurIndex);
        }
        // The clients follow the master's cursor, also when placing it failed here.
        if (Is_MDS_Master()) {
            if (!pMDS_Worker->Sync_Mouse_Move(x, y)) MyShowMessage("Setup MDS Mouse Move failed!");
            if (pPage_MultiDeviceCH) pPage_MultiDeviceCH->UI_Show_CH_Values();
        }
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("IMG Scope Move Error:\n") + e.what());
    }
}

void TScopeVel_F::imgScopeMouseUp()
{
    if (!Navigation_Allowed()) return;
    try {
        const bool fft = Stop_Page_Wants_Analysis();
        const int32_t r = Graph_Scope.OnMouseUp(fft);
        if (r == 2) {
            const Scope_Rect& z = Graph_Scope.rcZoom;
            if (Is_MDS_Master() && !pMDS_Worker->Sync_Zoom_Area(z.L, z.T, z.R, z.B, fft))
                MyShowMessage("Calculating B the zoom area failed!");
            if (fft) {
                // The band's samples went into the channels' FFT and RMS ranges; the plot
                // keeps its view (only the erased band is shown) and the program's FFT
                // window analyses them modally.
                Show_Plot();
                Open_FFT_Analysis();
            } else {
                DrawDSPData(DRAW_ALL);
            }
        } else if (r == 1) {
            if (!pScope_Worker->Record_Base_Line_Value()) Add_Msg_Time("Calc_Base_Line_Value() Error! ");
            if (bDblClick_Restore_Base) {
                pScope_Worker->Restore_Base_Line_Property();
                bDblClick_Restore_Base = false;
            }
            Graph_Scope.Draw_CH_Marker();
            Show_Plot();
            Refresh_Relative_Info();
        } else {
            Show_Plot();
        }
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("IMG MOUSE UP Error:") + e.what());
    }
}

void TScopeVel_F::Open_FFT_Analysis()
{
    // The window made at the program's start; without it there is nothing to show.
    if (ScopeFFT_F.isNull() || !ScopeFFT_F->Init_Data(pScope_Worker.get())) fail_with("Setup FFT failed!");
    ScopeFFT_F->Do_FFT_And_Show(pPage_StopCondition->ckFFT && pPage_StopCondition->ckFFT->isChecked(),
                                pPage_StopCondition->ckRMS && pPage_StopCondition->ckRMS->isChecked());
}

void TScopeVel_F::imgScopeDblClick()
{
    if (!Navigation_Allowed()) return;
    try {
        bDblClick_Restore_Base = true;
        if (!pScope_Worker->Calc_Zoom_For_DblClick(Graph_Scope.ptDown.X, Graph_Scope.ptDown.Y))
            fail_with("Calc_Zoom_For_DblClick() Error!");
        if (Is_MDS_Master() && !pMDS_Worker->Sync_DblClick_Zoom(Graph_Scope.ptDown.X, Graph_Scope.ptDown.Y))
            MyShowMessage("Calc_Zoom_For_DblClick() Error!");
        DrawDSPData(DRAW_TIME_PLOT | DRAW_VCH);
    } catch (const std::exception& e) {
        ErrMsg::Last_Err_Text = e.what();
    }
}

bool TScopeVel_F::cbFineTuneTicked() const
{
    return pPage_FineTune && pPage_FineTune->cbFineTune && pPage_FineTune->cbFineTune->isChecked();
}

bool TScopeVel_F::Stop_Page_Wants_Analysis() const
{
    return pPage_StopCondition && ((pPage_StopCondition->ckFFT && pPage_StopCondition->ckFFT->isChecked()) ||
                                   (pPage_StopCondition->ckRMS && pPage_StopCondition->ckRMS->isChecked()));
}

void TScopeVel_F::Read_Fine_Tune_Page(bool shift)
{
    if (!pPage_FineTune) return;
    if (shift) pScope_Worker->FineTune.nMoveOffset = pPage_FineTune->UI_Get_Shift_Offset();
    if (!pPage_FineTune->UI_Get_Fine_Tune_Settings()) fail_with("Getting Fine Tune settings failed!");
}

void TScopeVel_F::Navigate(int32_t kind)
{
    if (kind == NAV_ZOOM_IN)
        Add_Msg_Time(std::string("Enter [") + __FILE__ + "]::TScopeVel_F::ZoomInExecute ");
    if (!Navigation_Allowed()) return;
    const Nav_Texts& t = kNav[kind];
    try {
        Read_Fine_Tune_Page(kind != NAV_ZOOM_IN && kind != NAV_ZOOM_OUT);
        bool ok = false;
        switch (kind) {
        case NAV_ZOOM_IN: ok = pScope_Worker->Calc_Zoom_In(); break;
        case NAV_ZOOM_OUT: ok = pScope_Worker->Calc_Zoom_Out(); break;
        case NAV_SHIFT_LEFT: ok = pScope_Worker->Setup_Show_Shift_Left(0) >= 0; break;
        case NAV_SHIFT_RIGHT: ok = pScope_Worker->Setup_Show_Shift_Right() >= 0; break;
        case NAV_SHIFT_UP: ok = pScope_Worker->Setup_Show_Shift_Up() >= 0; break;
        default: ok = pScope_Worker->Setup_Show_Shift_Down() >= 0; break;
        }
        if (!ok) fail_with(t.failed);
        if (Is_MDS_Master()) {
            // Every client, the master having moved already; the shifts by this window's step.
            CSCP_MDS_WORKER& m = *pMDS_Worker;
            const int32_t step = pScope_Worker->FineTune.nMoveOffset, all = CSCP_MDS_WORKER::DIDX_CLIENTS;
            bool other = true;
            switch (kind) {
            case NAV_ZOOM_IN: other = m.Sync_Zoom_In(); break;
            case NAV_ZOOM_OUT: other = m.Sync_Zoom_Out(); break;
            case NAV_SHIFT_LEFT: other = m.Sync_Shift_Left(all, step, 0); break;
            case NAV_SHIFT_RIGHT: other = m.Sync_Shift_Right(all, step, 0); break;
            case NAV_SHIFT_UP: other = m.Sync_Shift_Up(all, step); break;
            default: other = m.Sync_Shift_Down(all, step); break;
            }
            if (!other) MyShowMessage(t.other);
        }
        DrawDSPData(DRAW_ALL);
    } catch (const std::exception& e) {
        UI_Show_Progress(-1);
        ErrMsg::Last_Err_Text = std::string(t.error) + "\n" + e.what();
        MyShowMessage(ErrMsg::Last_Err_Text.get_own());
    }
}

void TScopeVel_F::ZoomInExecute() { Navigate(NAV_ZOOM_IN); }
void TScopeVel_F::ZoomOutExecute() { Navigate(NAV_ZOOM_OUT); }
void TScopeVel_F::ShiftLeftExecute() { Navigate(NAV_SHIFT_LEFT); }
void TScopeVel_F::ShiftRightExecute() { Navigate(NAV_SHIFT_RIGHT); }
void TScopeVel_F::ShiftUpExecute() { Navigate(NAV_SHIFT_UP); }
void TScopeVel_F::ShiftDownExecute() { Navigate(NAV_SHIFT_DOWN); }

void TScopeVel_F::actPriviousExecute()
{
    if (Is_Scope_Running() || !pScope_Worker) return;
    if (pScope_Worker->Setup_Show_Previous_Record()) DrawDSPData(DRAW_ALL);
}

void TScopeVel_F::Refresh_Relative_Info()
{
    try {
        if (!pScope_Worker || !Refresh_Relative_Values()) return;
        const CSCP_CHITEM_II* last = nullptr;
        for (int32_t i = 0; i < pScope_Worker->Get_CH_Count(); ++i) {
            const CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i);
            if (ch && ch->Show && ch->Used) last = ch;
        }
        // No shown used channel: the texts keep what they showed.
        if (!last) return;
        const double step = cbShowInPoint->isChecked() ? 1.0 : last->dHZ_Tms;
        const double interval = double(last->nCurIndex - last->nBaseIndex) * step;
        if (cbFineTuneTicked()) {
            stInterval->setText(".....");
            stFrequency->setText(".....");
            return;
        }
        stInterval->setText(qs(fmt_8_03(interval)));
        stFrequency->setText(interval == 0.0 ? QString(".....") : qs(fmt_8_03(1000.0 / interval)));
    } catch (const std::exception&) {
        // A refresh that cannot be made leaves the texts as they were.
    }
}

void TScopeVel_F::UI_Draw_Cursor_Info()
{
    const std::string six(6, ' ');
    const std::string line = ss(lbTime->text()) + ss(stTime->text()) + " " + ss(Label1->text()) + six +
                             ss(lbInterval->text()) + ss(stInterval->text()) + " " + ss(Label2->text()) + six +
                             ss(lbFrequency->text()) + " " + ss(stFrequency->text()) + " " + ss(Label12->text());
    Graph_Scope.Draw_Info_Text(line);
    Show_Plot();
}
