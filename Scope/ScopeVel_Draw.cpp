// The scope window's redraw: the one entry point DrawDSPData and its steps, the window's
// own dotted grid overlay, the plot colours and the options that change the drawing. The
// plot itself draws on the window's Qt canvas; imgScope shows that picture.
#include "Scope/ScopeVel.h"

#include "Scope/ScopeVel_Helpers.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/ScopeVel_XY.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_Queue_Read_Guard.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_spec.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QEvent>
#include <QPixmap>

using namespace scopevel;

namespace {
// The low byte is red, the reverse of Qt's order: 0x0000FF gives pure red and 0xFFFF00 gives cyan.
// The top byte is dropped and qRgb makes the result opaque.
QRgb rgb_of(int32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
} // namespace

// Hands out a reference, so canvas_ must exist and the picture changes with later drawing; a
// caller that needs a fixed picture must copy it.
const QImage& TScopeVel_F::Plot_Image() const { return canvas_->Image(); }

// The labels hold pixmaps made from the images, so anything drawn on the canvas stays unseen until
// this is called again.
void TScopeVel_F::Show_Plot()
{
    imgScope->setPixmap(QPixmap::fromImage(canvas_->Image()));
    if (imgGrid->isVisible()) imgGrid->setPixmap(QPixmap::fromImage(grid_img_));
}

// Flags of 0 mean a full redraw; otherwise the bits pick the parts. A call made during a redraw
// returns without drawing and is not remembered, which is why paImgResize queues itself instead.
void TScopeVel_F::DrawDSPData(int32_t flags)
{
    if (!bEnable_Draw || !pScope_Worker || bDrawing) return;
    try {
        // A redraw reads every shown queue: the receive thread and the pollers keep out of
        // them meanwhile.
        Scope_Queue_Read_Guard guard(pScope_Worker.get(), pDevice ? pDevice->Get_Comm() : nullptr);
        // The progress panel repaints at once, which can lay the window out and resize the
        // plot: that resize redraws after this redraw, never inside it (the guard is held).
        bDrawing = true;
        // Clears the flag on every way out, exceptions included; left set, it would block all
        // later redraws. Being declared after the guard, it is destroyed first, and both are gone
        // before the catch block runs.
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{bDrawing};
        UI_Show_Progress(-2);
        // UI_Adjust_Draw_Area and DrawBackGridLine read the flags from this member, so it must be
        // set before either is called.
        nDraw_Flags = flags;
        UI_Adjust_Draw_Area();
        const Scope_Rect& rc = Graph_Scope.SCRLOC;
        pScope_Worker->Calc_Draw_Range(rc.L, rc.T, rc.R, rc.B);
        if (cbShowGridLine->isChecked()) DrawBackGridLine();
        if (flags == 0 || (flags & DRAW_VCH)) Graph_Scope.DrawDSPData_VCH();
        if (flags == 0 || (flags & DRAW_TIME_PLOT)) {
            Graph_Scope.DrawDSPData_StdContinue_modify_By_ScopeWorker(pScope_Worker.get());
            // The master's plot shows the clients' curves at its own pitch.
            if (Is_MDS_Master()) pMDS_Worker->Draw_Clients_On_Master();
            if (pPage_FineTune) pPage_FineTune->UI_Show_Fine_Tune_Settings();
            Graph_Scope.DrawTimeScale({0, 0});
            Graph_Scope.DrawMaxMinScale({0, 0});
            if (cbShowGridLine->isChecked()) Graph_Scope.Draw_Zero_Line();
        }
        if (pXY_Chart_Frame && (flags == 0 || (flags & DRAW_XY_CHART))) pXY_Chart_Frame->DrawDSPData(flags);
        // The background is saved before the channel markers are drawn, so the markers are not
        // part of it.
        Graph_Scope.Save_Background();
        Graph_Scope.Draw_CH_Marker();
        UI_Show_Progress(-1);
        Show_Plot();
    } catch (const std::exception& e) {
        // The error is only recorded, not shown in a dialog. Show_Plot was not reached if drawing
        // failed, so the labels keep their previous picture.
        UI_Show_Progress(-1);
        ErrMsg::Last_Msg_Text = std::string("DrawDSPData() Failed! : ") + e.what();
    }
}

void TScopeVel_F::UI_Adjust_Draw_Area()
{
    if (pXY_Chart_Frame) pXY_Chart_Frame->ClearCanvas(nDraw_Flags);
    // The time plot is cleared only when it is switched on and part of this redraw, so a redraw of
    // the XY chart alone leaves its picture standing. The checkbox is kept 20 pixels from the
    // right edge: at a width of 800 it moves to 780.
    if (cbSCP->isChecked() && (nDraw_Flags == 0 || (nDraw_Flags & DRAW_TIME_PLOT))) {
        Graph_Scope.ClearCanvas();
        cbSCP->move(imgScope->width() - 20, cbSCP->y());
    }
}

void TScopeVel_F::UI_Resize_Draw_Area()
{
    if (!canvas_) return;
    // Each side has its own minimum: a panel of 300 x 500 gives a plot of 400 x 500, which then
    // extends beyond the panel. Canvas, picture and grid label share one size so that the
    // overlay's pixels line up with the plot's. Nothing is redrawn here; the caller does that.
    const QSize sz = paImg->size().expandedTo(QSize(400, 240));
    canvas_->Set_Size(sz.width(), sz.height());
    imgScope->setGeometry(0, 0, sz.width(), sz.height());
    imgGrid->setGeometry(0, 0, sz.width(), sz.height());
    Graph_Scope.Do_Resize();
    if (pXY_Chart_Frame) pXY_Chart_Frame->Do_Resize();
}

bool TScopeVel_F::DrawBackGridLine()
{
    try {
        if (pXY_Chart_Frame) pXY_Chart_Frame->DrawBackGridLine();
        if (nDraw_Flags == 0 || (nDraw_Flags & DRAW_TIME_PLOT)) {
            Graph_Scope.DrawBackGridLine();
            Draw_Grid_Overlay();
        }
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string("DrawBackGridLine Failed! \n") + e.what();
    }
    return false;
}

// Needs a worker, which is not checked here; both paths to it through DrawBackGridLine check
// first. The image is rebuilt at the canvas size each time, so it follows a resize.
bool TScopeVel_F::Draw_Grid_Overlay()
{
    try {
        // Only the dotted lines show over the plot: the rest of the overlay is transparent.
        grid_img_ = QImage(canvas_->Width(), canvas_->Height(), QImage::Format_ARGB32);
        grid_img_.fill(Qt::transparent);
        const QRgb pen = rgb_of(paGridLine->property("color").toInt());
        const Scope_Rect& rc = Graph_Scope.SCRLOC;
        // Points outside the image are dropped because setPixel needs valid coordinates; rc.B, for
        // instance, may equal the image height.
        auto dot = [&](int x, int y) {
            if (x >= 0 && y >= 0 && x < grid_img_.width() && y < grid_img_.height()) grid_img_.setPixel(x, y, pen);
        };
        auto hline = [&](int y) {
            for (int x = rc.L; x < rc.R; x += 2) dot(x, y);
        };
        auto vline = [&](int x) {
            for (int y = rc.T; y < rc.B; y += 2) dot(x, y);
        };
        // There are ten rows at most, fewer when a used integer channel spans fewer whole units: a
        // range of 4 gives 4 rows, one per unit. The narrowest channel decides. Spans below 1
        // truncate to 0 and are skipped, which also keeps the division below from dividing by
        // zero.
        int32_t rows = 10;
        for (int32_t i = 0; i < pScope_Worker->Get_CH_Count(); ++i) {
            const CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i);
            if (!ch || !ch->Used || ch->FloatType || ch->nDataType == SCP_DS_FLOAT32 || ch->nDataType == SCP_DS_DOUBLE)
                continue;
            const int64_t d = int64_t(ch->Max - ch->min);
            if (d > 0 && d < rows) rows = int32_t(d);
        }
        // The division drops the remainder: a height of 403 in 10 rows gives steps of 40, with
        // lines at offsets 0 to 360. The bottom line is drawn separately at rc.B, so the last row
        // takes up the extra 3 pixels.
        const int h = (rc.B - rc.T) / rows;
        for (int i = 0; i < rows; ++i) hline(rc.T + i * h);
        hline(rc.B);
        // At least one column, as the count divides the plot width. The loop includes c, so 10
        // columns get 11 lines.
        const int c = std::max(1, pScope_Worker->nGridDiv);
        const int w = Graph_Scope.nPlotWidth / c;
        for (int i = 0; i <= c; ++i) vline(rc.L + i * w);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string("DrawBackGridLine Failed! \n") + e.what();
    }
    return false;
}

// The panel's "color" property is the source, so callers set it first. The colour goes to the
// swatch, the plot and the settings file; without captured data the plot is not redrawn and takes
// it up at the next drawing.
void TScopeVel_F::Apply_Panel_Color(QLabel* panel)
{
    try {
        const int32_t c = panel->property("color").toInt() & 0xFFFFFF;
        QPalette p = panel->palette();
        p.setColor(QPalette::Window, QColor(rgb_of(c)));
        panel->setPalette(p);
        if (panel == paBKclr) Graph_Scope.clrBK = c;
        if (panel == paIMGclr) {
            Graph_Scope.clrIMG = c;
            QPalette q = paImg->palette();
            q.setColor(QPalette::Window, QColor(rgb_of(c)));
            paImg->setPalette(q);
        }
        if (panel == paGridLine) Graph_Scope.clrGrid = c;
        if (pScope_Worker && pScope_Worker->Is_CH_Data_Exist()) {
            UI_Adjust_Draw_Area();
            DrawDSPData(DRAW_ALL);
        }
        if (IniCfg::pAppIni) {
            // A Kip device reads its colours from its own section: they are stored there too.
            IniCfg::pAppIni->WriteInteger(Section(), panel->objectName().toStdString(), c);
            IniCfg::pAppIni->UpdateFile();
        }
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
    }
}

void TScopeVel_F::paColorClick(QLabel* panel)
{
    const int32_t c = panel->property("color").toInt();
    QColorDialog dlg(QColor(rgb_of(c)), this);
    dlg.setObjectName("ColorDialog1");
    if (prompt().exec_dialog(dlg) != QDialog::Accepted) return;
    const QColor x = dlg.currentColor();
    // Packs the colour back with red lowest, the reverse of rgb_of: red 0x12, green 0x34, blue
    // 0x56 become 0x563412. A cancelled dialog has already returned, leaving the old value.
    panel->setProperty("color", x.red() | x.green() << 8 | x.blue() << 16);
    Apply_Panel_Color(panel);
}

void TScopeVel_F::cbShowGridLineClick()
{
    // Nothing needs doing during a run, as DrawDSPData reads the tick itself at each redraw.
    if (Is_Scope_Running() || !pScope_Worker || !canvas_) return;
    if (pScope_Worker->Is_CH_Data_Exist()) {
        DrawDSPData(DRAW_ALL);
        return;
    }
    // With no data only the empty frame is drawn, by hand. The flags are set here because this
    // path bypasses DrawDSPData and the next two helpers depend on them.
    nDraw_Flags = DRAW_ALL;
    UI_Adjust_Draw_Area();
    if (cbShowGridLine->isChecked()) DrawBackGridLine();
    Graph_Scope.DrawMaxMinScale({0, 0});
    Graph_Scope.DrawTimeScale({0, 0});
    Show_Plot();
}

void TScopeVel_F::RadioGroup1Click()
{
    // Background, plot area and grid of the chosen set, each applied and stored.
    static constexpr int32_t sets[2][3] = {{0x000000, 0x000000, 0x808080}, {0xFFFFFF, 0xFFFFFF, 0x000000}};
    const int i = RadioGroup1->ItemIndex();
    // ItemIndex can be -1 when no button is chosen, which must not index the table.
    if (i < 0 || i > 1) return;
    QLabel* const panels[3] = {paBKclr, paIMGclr, paGridLine};
    for (int k = 0; k < 3; ++k) {
        panels[k]->setProperty("color", sets[i][k]);
        Apply_Panel_Color(panels[k]);
    }
}

void TScopeVel_F::paImgResize()
{
    if (Is_Scope_Running() || !canvas_) return;
    // Resizing now would change the canvas under the running redraw. The queued call runs from the
    // event loop later, and Qt drops it if the window is destroyed first.
    if (bDrawing) {
        QMetaObject::invokeMethod(this, [this] { paImgResize(); }, Qt::QueuedConnection);
        return;
    }
    try {
        UI_Resize_Draw_Area();
        DrawDSPData(DRAW_ALL);
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
    }
}

// The order decides who sees an event: a debug key or a handled plot mouse event stops here and
// never reaches Layout_Event. A resize of the panel is acted on but still passed along.
bool TScopeVel_F::eventFilter(QObject* o, QEvent* e)
{
    if (Take_Debug_Key(o, e)) return true;
    if (o == paImg && e->type() == QEvent::Resize) paImgResize();
    if (o == imgScope && Plot_Mouse_Event(e)) return true;
    Layout_Event(o, e);
    return QWidget::eventFilter(o, e);
}

void TScopeVel_F::cbImgRamgeClick()
{
    if (cbImgRamge->isChecked()) {
        paImgResize();
        return;
    }
    // The fixed plot of the form's first size.
    Graph_Scope.Do_DefaultSize();
    DrawDSPData(DRAW_ALL);
}

void TScopeVel_F::rdgrpValueAxisOptClick()
{
    // The format is set even before the canvas exists, so the first drawing already uses it.
    // Afterwards only the value scale is drawn again, not the curves.
    Graph_Scope.Set_Value_Axis_Format(rdgrpValueAxisOpt->ItemIndex());
    if (!canvas_) return;
    Graph_Scope.DrawMaxMinScale({0, 0});
    Show_Plot();
}

void TScopeVel_F::ckbShowInPCtimeClick()
{
    if (!pScope_Worker) return;
    // The worker's flag is set before the time axis base is processed, and both come before the
    // redraw that uses them.
    pScope_Worker->bShowInPCtime = ckbShowInPCtime->isChecked();
    pScope_Worker->Process_PC_Time_Axis_Base();
    DrawDSPData(DRAW_ALL);
}

void TScopeVel_F::cbSCPClick()
{
    // With a paScreen width of 1000, ticked gives the right panel 300 pixels and unticked 960,
    // leaving 40 beside it. Unticked also stops UI_Adjust_Draw_Area from clearing the time plot.
    paRight->setFixedWidth(cbSCP->isChecked() ? int(paScreen->width() * 0.3) : paScreen->width() - 40);
}
