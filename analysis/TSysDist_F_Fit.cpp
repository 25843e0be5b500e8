// The Curve Fitting page of the analysis window: the fit on or off, refitting from the
// resonance groups, smoothing, the resonance search, the total-inertia curve and the
// stored inertia value. Each reruns the computations on line A that the worker owns and
// redraws the chart; none of them talks to the drive.
#include "analysis/TSysDist_Chart_F.h"
#include "analysis/TSysDist_F.h"
#include "analysis/SysDist_Format.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_APP.h"
#include "app/Str_Utils.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QWidget>

#include <charconv>
#include <cmath>

namespace {
// Wraps the conversion because the parsers below and the error texts they throw work on
// std::string, while the edits hand out QString.
std::string fit_ss(const QString& s) { return s.toStdString(); }

// A whole number written as the whole text; the conversion error otherwise.
int32_t fit_whole(const QString& text)
{
    // The text is trimmed because std::from_chars skips no white space: " 12 " gives 12. It takes
    // no leading plus either, so "+5" is refused.
    const std::string t = fit_ss(text.trimmed());
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Comparing end with the end of the text rejects trailing characters: "12a" parses as 12 but
    // stops at the "a". A number outside 32 bits, such as 3000000000, comes back as an error in
    // ec.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw platform::app_error("'" + t + "' is not a valid integer value");
    return v;
}

// A real number by the program's conversion; the conversion error when it is none.
double fit_real(const QString& text)
{
    const double v = MyStrToFloat(fit_ss(text));
    // Infinity and NaN count as no number here, so neither can reach the search limits or the
    // inertia curve.
    if (!std::isfinite(v)) throw platform::app_error("'" + fit_ss(text) + "' is not a valid floating point value");
    return v;
}
} // namespace

// For handlers that have changed line A's data or results. Those that merely switch what is
// displayed call DrawBodeImage directly and leave the start and end as they were.
void TSysDist_F::Redraw_A()
{
    pBodeA->Find_StartEnd();
    SysDist_Chart_F1->DrawBodeImage();
}

void TSysDist_F::UI_Enable_Fit_Groups(bool on)
{
    for (QCheckBox* b : {cbFirstGroup, cbSecondGroup, cbThirdGroup}) b->setEnabled(on);
}

// The argument is ignored: the group is hidden whichever value is passed.
void TSysDist_F::UI_Hide_JTotal_Group(bool) { gbJTotalCurve->hide(); }

// The parameter counts tenths and the shown value adds one: p137 = 25 gives 2.5 + 1 = "3.5".
// Twelve significant digits keep binary rounding residue out of the edit, which bbJtotalCurveClick
// later reads back.
void TSysDist_F::UI_Show_Jm0(int32_t p137) { edJTotalCurve->setText(QString::number(p137 * 0.1 + 1, 'g', 12)); }

void TSysDist_F::cbEnableCurveFitClick()
{
    const bool on = cbEnableCurveFit->isChecked();
    UI_Enable_Fit_Groups(on);
    // The flag reaches the worker before the redraw and the result display, so both run with the
    // new state. No fit is computed here; the box just switches the display.
    Worker->bEnableCurveFit = on;
    SysDist_Chart_F1->DrawBodeImage();
    if (on) UI_Show_SysDist_Para_Result();
    else UI_Clear_SysDist_Para_Result();
}

// Refits from the resonance points as they stand in the page, without smoothing or searching
// again; btnSetPM34Click is the handler that does those steps too.
void TSysDist_F::cbFirstGroupClick(QCheckBox* box)
{
    try {
        UI_Enable_Group_Edits(box);
        // Input that is not accepted ends the handler before the fit, so the previous fit result
        // stays in pCurveFit.
        if (!UI_Get_Vibrations_Input()) return;
        BODE_DS& a = *pBodeA;
        const VibrationPoints& v = a.vibPoints;
        if (!a.sys_frq || a.nSize <= 0) return;
        pCurveFit->Do_Curve_Fitting(a.nPM00, a.nP137, a.nSize, a.sys_frq.get(), v.nCount, v.dPeakMag.get(),
                                    v.dPeakFrq.get(), v.dValleyMag.get(), v.dValleyFrq.get(), a.Get_Load_Inertia(),
                                    a.nP249);
        UI_Show_SysDist_Para_Result();
        UI_Show_Estimate_Inertia();
        // Must follow the fit: it takes the parameters and the order that Do_Curve_Fitting has
        // just left in pCurveFit.
        pPhysical->Calc_Physical_Para(pCurveFit->dParams.get(), pCurveFit->nOrder, a.nSize, a.sys_frq.get());
        // The flag is false when the fitted order is below the one the physical model needs, and
        // true from that order upwards.
        UI_Show_Physical_Para(pCurveFit->nOrder >= pPhysical->nPhysOrder);
        Redraw_A();
    } catch (const std::exception& e) {
        // The exception ends here, since Qt does not support exceptions passing through its event
        // loop.
        Fail("cbFirstGroupClick", e.what());
        MyShowMessage(e.what(), "");
    }
}

void TSysDist_F::edHzLowAKeyUp(int key)
{
    // Return is the main key and Enter the one on the keypad; other keys leave the typed values
    // unapplied.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    // The edits adjust resonances already found, so with no point there is nothing to apply them
    // to.
    if (pBodeA->vibPoints.nCount < 1) return;
    if (!UI_Get_Vibrations_Input()) return;
    Redraw_A();
    // The points are drawn after Redraw_A so that they are marked on the new image.
    SysDist_Chart_F1->DrawVibrationPoints(pBodeA->vibPoints);
}

void TSysDist_F::bbSmoothLevelClick()
{
    try {
        if (!pBodeA->sys_mag) return;
        pBodeA->DoSmoothMag(fit_whole(edSmoothLevel->text()));
        // The smoothed curve is recomputed even while its box is off. Ticking the box later needs
        // just the redraw in ckShowSmoothMagClick.
        if (SysDist_Chart_F1->ckShowSmoothMag->isChecked()) SysDist_Chart_F1->DrawBodeImage();
    } catch (const std::exception& e) {
        Fail("bbSmoothLevelClick", e.what());
        MyShowMessage(e.what(), "");
    }
}

void TSysDist_F::ckShowSmoothMagClick() { SysDist_Chart_F1->DrawBodeImage(); }

void TSysDist_F::bbFindVibrationClick()
{
    try {
        if (pBodeA->nNowTotData == 0) return;
        // Both limits are converted before the search starts, so a bad entry in either throws and
        // leaves the present points alone.
        const double low = fit_real(edLow->text());
        const double high = fit_real(edHigh->text());
        // DoFindVibration takes the high limit first and the low one second, the reverse of the
        // order in which they are read here.
        if (!pBodeA->DoFindVibration(high, low)) {
            MyShowMessage("FindVibration error occurred.", "");
            return;
        }
        Redraw_A();
        UI_Show_Vibration_Points(pBodeA->vibPoints);
    } catch (const std::exception& e) {
        Fail("bbFindVibrationClick", e.what());
        MyShowMessage(e.what(), "");
    }
}

void TSysDist_F::bbJtotalCurveClick()
{
    try {
        BODE_DS& a = *pBodeA;
        if (a.nNowTotData == 0) return;
        // Cleared before the text is converted: if the entry is bad or the calculation throws, the
        // curve stays marked as not fitted. It is set again once Calc_Jtotal_Curve has returned.
        pJtotal->bFitted = false;
        // The value is rounded to one decimal and written back, so the edit shows the number the
        // curve is computed with: 3.14 becomes 3.1.
        const double jm0 = RoundDecimals(fit_real(edJTotalCurve->text()), 1);
        edJTotalCurve->setText(QString::fromStdString(Shortest_Text(jm0)));
        if (!a.sys_frq || a.nSize <= 0) return;
        pJtotal->Calc_Jtotal_Curve(a.nP249, a.sys_frq.get(), a.nSize, jm0, a.Get_Load_Inertia());
        pJtotal->bFitted = true;
        Redraw_A();
    } catch (const std::exception& e) {
        Fail("bbJtotalCurveClick", e.what());
        MyShowMessage(e.what(), "");
    }
}

void TSysDist_F::cbJTotalCurveClick() { SysDist_Chart_F1->DrawBodeImage(); }

void TSysDist_F::btnSetPM34Click()
{
    try {
        BODE_DS& a = *pBodeA;
        // Stored in line A even when no fit can follow; text that is not a whole number throws
        // before anything is changed.
        a.nH105 = fit_whole(edPM34->text());
        if (Worker->Is_CurveFit_Applicable() && a.sys_mag && a.sys_frq && a.nSize > 0) {
            // The order matters: smoothing first, then the search, because the iteration below
            // takes the count, indices, peaks and valleys the search leaves in vibPoints.
            a.DoSmoothMag(fit_whole(edSmoothLevel->text()));
            a.DoFindVibration(fit_real(edHigh->text()), fit_real(edLow->text()));
            UI_Show_Vibration_Points(a.vibPoints);
            VibrationPoints& v = a.vibPoints;
            pCurveFit->CurveFitting_Iteration(a.nPM00, a.nP137, a.nHzE, v.nPeakIdx.get(), v.nValleyIdx.get(),
                                              a.sys_mag.get(), a.nSize, a.sys_frq.get(), v.nCount, v.dPeakMag.get(),
                                              v.dPeakFrq.get(), v.dValleyMag.get(), v.dValleyFrq.get(),
                                              a.Get_Load_Inertia(), a.nP249);
            UI_Show_SysDist_Para_Result();
            UI_Show_Estimate_Inertia();
            pPhysical->Calc_Physical_Para(pCurveFit->dParams.get(), pCurveFit->nOrder, a.nSize, a.sys_frq.get());
            UI_Show_Physical_Para(pCurveFit->nOrder >= pPhysical->nPhysOrder);
            // Shown a second time because the iteration is handed the point arrays themselves and
            // may have moved the points.
            UI_Show_Vibration_Points(a.vibPoints);
        }
        // Outside the condition, so the chart also follows the new value when the fit does not
        // apply.
        Redraw_A();
    } catch (const std::exception& e) {
        Fail("btnSetPM34Click", e.what());
        MyShowMessage(e.what(), "");
    }
}

std::string TSysDist_F::Get_Para_Desc_Text(int group, int index)
{
    return Device_Alive() ? pDev->PARA_Get_Desc_Text(Worker->Get_Axis(), group, index) : std::string();
}

void TSysDist_F::UI_Load_Hints()
{
    const auto qs = [](const std::string& s) { return QString::fromStdString(s); };
    tbOpen->setToolTip(qs(IniCfg::Get_Msg("SysDist", 13, "Open a DIT file")));
    tbSave->setToolTip(qs(IniCfg::Get_Msg("SysDist", 14, "Save as a DIT file")));
    tbHelp->setToolTip(qs(IniCfg::Get_Msg("SysDist", 15, "Help")));
    tbShowALL->setToolTip(qs(IniCfg::Get_Msg("SysDist", 12, "Show all data in screen, and adjust max/min value automatically")));
    // Each snapshot row: its parameter and the parameter's description for the axis. The
    // value cells are named "stR" + the group's digit + the index ("stR2101": P2-101).
    const bool alive = Device_Alive();
    // The index is padded to two digits: "stR200" splits into group 2 and index 0 and gives
    // "P2-00". Without a live device the hint holds the parameter number alone.
    for (int i = 0; i < kParaRows; ++i) {
        const QString name = stParaA[i]->objectName();
        const int group = name.mid(3, 1).toInt();
        const int index = name.mid(4).toInt();
        const std::string id = "P" + std::to_string(group) + "-" + (index < 10 ? "0" : "") + std::to_string(index);
        const std::string desc = alive ? Get_Para_Desc_Text(group, index) : std::string();
        const QString hint = qs(id + "  " + desc);
        stParaA[i]->setToolTip(hint);
        stParaB[i]->setToolTip(hint);
        // P1-89 to P1-94 map to stP18x[0] to stP18x[5], so that array needs six entries in index
        // order.
        if (group == 1 && index >= 89 && index <= 94) stP18x[index - 89]->setToolTip(hint);
    }
    TSysDist_Chart_F& c = *SysDist_Chart_F1;
    c.paALineColor->setToolTip(qs(IniCfg::Get_Msg("SysDist", 18, "A-Line's Color")));
    c.paBLineColor->setToolTip(qs(IniCfg::Get_Msg("SysDist", 19, "B-Line's Color")));
    c.paBKColor->setToolTip(qs(IniCfg::Get_Msg("SysDist", 20, "Background's Color")));
    c.paImgColor->setToolTip(qs(IniCfg::Get_Msg("SysDist", 21, "Foreground's Color")));
    c.paLineColor->setToolTip(qs(IniCfg::Get_Msg("SysDist", 22, "Line's Color")));
    // Each label passes its object name as the key and its present text as the default caption.
    for (QLabel* l : {c.lbGainMarginA, c.lbGainMarginFreqA, c.lbPhsMarginA, c.lbPhsMarginFreqA, c.lbGainMarginB,
                      c.lbGainMarginFreqB, c.lbPhsMarginB, c.lbPhsMarginFreqB})
        l->setText(qs(IniCfg::Get_Caption("SysDist_F", l->objectName().toStdString(), l->text().toStdString())));
}
