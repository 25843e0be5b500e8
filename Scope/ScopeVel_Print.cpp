// The scope window's printed page and its exports besides the scope file: the bitmap of
// the plot, the whole capture as text or as a workbook, and the table of the samples on
// screen. The exports read the queues that the link's receive thread fills, so they do
// nothing while a capture streams; every file is written whole or not at all.
//
// The page is drawn in the printer's device units. A view of millions of samples would
// put one line per sample into the print job; the samples that fall on one device column
// are joined into one vertical span with the lines into and out of it, which covers the
// same points as the line-per-sample drawing.
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Print.h"

#include "Scope/ScopeVel_Helpers.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_Queue_Read_Guard.h"
#include "Scope/Scope_View_Table.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "app/Version_Info.h"
#include "device/DEVICE_APP.h"
#include "param/File_API.h"
#include "platform/AppPaths.h"
#include "platform/DateTime.h"
#include "platform/UiService.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <locale.h>
#include <vector>

using namespace scopevel;

namespace {

locale_t c_locale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// printf of one double with "." as the decimal point; the format is one of ours or one
// that CSCP_CHITEM_II::Is_Usable_Format accepted.
std::string format_number(const std::string& format, double v)
{
    char buf[160];
    const locale_t old = uselocale(c_locale());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(buf, sizeof buf, format.c_str(), v);
#pragma GCC diagnostic pop
    uselocale(old);
    return n < 0 ? std::string() : std::string(buf, size_t(std::min<int>(n, int(sizeof buf) - 1)));
}

// A computed position as a device coordinate: cut toward zero; a value no coordinate holds
// (a sample of NaN or of a huge size) stays far outside the page.
int coord(double v)
{
    if (std::isnan(v)) return 0;
    return int(std::clamp(v, -1.0e8, 1.0e8));
}

// A sample of a float channel as the channel item reads it: cut toward zero (saturating),
// the low 32 bits taken as an IEEE-754 single.
double float_view_of(double v)
{
    int64_t i = 0;
    if (v != v) i = 0;
    else if (v >= 9223372036854775807.0) i = INT64_MAX;
    else if (v <= -9223372036854775808.0) i = INT64_MIN;
    else i = int64_t(v);
    const uint32_t bits = uint32_t(uint64_t(i));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return double(f);
}

// The lowest and highest of n values (NaN ones only noted), taken as the channel reads
// them.
template <bool Float>
void scan_values(const double* d, int64_t n, double& lo, double& hi, bool& nan)
{
    bool any_nan = false;
    for (int64_t i = 0; i < n; ++i) {
        const double v = Float ? float_view_of(d[i]) : d[i];
        // A NaN compares false: it leaves lo and hi as they are.
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
        any_nan |= v != v;
    }
    nan = nan || any_nan;
}

// Samples of the channel from its view start on (0 for a queue without buffer).
int64_t held_from_start(const CSCP_CHITEM_II& ch)
{
    const CQueue_Short* q = ch.DataQue.get();
    if (!q || !q->bAllocated || q->nSize <= 0 || !q->pData || !q->pTag) return 0;
    const int64_t count = q->nCount.load(std::memory_order_acquire);
    if (ch.start < 0 || ch.start >= count) return 0;
    return count - ch.start;
}

// The text of the cell whose top left corner is (x, y), as the page names positions.
void text_at(QPainter& p, int x, int y, const QString& text)
{
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), text);
}

void Add_Msg_Date_Time(const std::string& label, double t)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    platform::Decode_DateTime(t, y, mo, d, h, mi, s, ms);
    char buf[400];
    const locale_t old = uselocale(c_locale());
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%d:%d.%d (%f)", y, mo, d, h, mi, s, ms, t);
    uselocale(old);
    Add_Msg_Time(label + ":" + buf);
}

constexpr const char* kTextFilter = "*.txt (*.txt);;ALL (*)";

} // namespace

void TScopeVel_F::Build_Save_Print_Items()
{
    connect(tbSave, &QAction::triggered, this, [this] { tbSaveClick(); });
    connect(tbPrinter, &QAction::triggered, this, [this] { tbPrinterClick(); });
    // The saving commands head the plot menu (made with it); the spreadsheet export, which
    // stays hidden, follows them.
    connect(pmSaveBMP, &QAction::triggered, this, [this] { actSaveBMPExecute(); });
    connect(mpDataTxt, &QAction::triggered, this, [this] { actSaveDataTxtExecute(); });
    connect(acSaveDataOnlyNow, &QAction::triggered, this, [this] { acSaveDataOnlyNowClick(); });
    const QList<QAction*> items = popmuScope->actions();
    const qsizetype at = items.indexOf(acSaveDataOnlyNow) + 1;
    SaveasExcel1 = new QAction("Save as Excel", popmuScope);
    SaveasExcel1->setObjectName("SaveasExcel1");
    popmuScope->insertAction(items.value(at, nullptr), SaveasExcel1);
    connect(SaveasExcel1, &QAction::triggered, this, [this] { SaveasExcel1Click(); });
    SaveasExcel1->setVisible(false);
}

// ---------------- printing ----------------
void TScopeVel_F::tbPrinterClick()
{
    Print_Scope();
    if (!pScope_Worker) return;
    Add_Msg_Date_Time("start time ", pScope_Worker->dtPC_Start);
    Add_Msg_Date_Time("stop  time ", pScope_Worker->dtPC_End);
    Add_Msg_Date_Time("baseX0time ", pScope_Worker->dtPC_TimeBase);
}

void TScopeVel_F::Print_Scope()
{
    if (Is_Scope_Running() || !pScope_Worker || !pScope_Worker->Is_Normal_CH_Data_Exist()) return;
    QPrinter printer(QPrinter::HighResolution);
    if (!prompt().print_dialog(this, printer, true)) return;
    QPainter painter;
    try {
        printer.setPageOrientation(QPageLayout::Landscape);
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        if (!painter.begin(&printer)) fail_with("The print job can't begin!");
        {
            Scope_Queue_Read_Guard guard(pScope_Worker.get(), Link());
            Draw_Scope_Print_Page(painter, *pScope_Worker, edTitle->text(), page.width(), page.height());
        }
        if (!painter.end()) fail_with("The print job can't end!");
    } catch (const std::exception& e) {
        if (painter.isActive()) {
            printer.abort();
            painter.end();
        }
        ErrMsg::Log_Trace(std::string("TScopeVel_F::Print_Scope(): ") + e.what());
        MyShowMessage(msg(62, "Printer Error!"), "");
    }
}

void Draw_Scope_Print_Page(QPainter& p, CSCOPE_WORKER& wk, const QString& title, int32_t W, int32_t H)
{
    const int left = 300, top = 150, right = W - 300, bottom = H - 450;
    const int PW = W - 600, PH = H - 600;
    p.fillRect(QRect(left, top, PW, PH), QColor(0xF0, 0xF0, 0xB4));

    std::vector<CSCP_CHITEM_II*> used;
    for (int32_t i = 0; i < wk.Get_CH_Count(); ++i)
        if (CSCP_CHITEM_II* ch = wk.Get_CH(i); ch && ch->Used) used.push_back(ch);
    const auto index_of = [&](const CSCP_CHITEM_II* ch) {
        for (int32_t i = 0; i < wk.Get_CH_Count(); ++i)
            if (wk.Get_CH(i) == ch) return i;
        return -1;
    };

    // Curves.
    p.setPen(QPen(Qt::black, 1));
    std::vector<QPoint> line;
    for (CSCP_CHITEM_II* ch : used) {
        if (!ch->Show) continue;
        const int64_t span = int64_t(ch->end) - ch->start;
        const double range = ch->Max - ch->min;
        // A view one sample wide, or a channel without a value range, has no scale.
        if (span <= 0 || !(range != 0.0) || !std::isfinite(range)) continue;
        const int64_t n = std::min<int64_t>(span + 1, held_from_start(*ch));
        if (n <= 0) continue;
        const double xs = double(PW) / double(span);
        const double ys = double(PH) / range;
        CQueue_Short& q = *ch->DataQue;
        q.Seek(ch->start);
        const double* const data = q.pData;
        const int size = q.nSize;
        int slot = q.nRead;
        const bool flt = ch->FloatType;
        const double max = ch->Max;
        const auto x_of = [&](int64_t k) { return coord(left + double(k) * xs); };
        const auto y_of = [&](double v) { return coord((max - v) * ys + top); };
        line.clear();
        for (int64_t k = 0; k < n;) {
            // The samples k to k_end - 1 fall on column cx: the end is estimated, then
            // put right by the same computation as each sample's own position.
            const int cx = x_of(k);
            int64_t k_end = std::max<int64_t>(k + 1, int64_t(std::ceil((double(cx) + 1 - left) / xs)));
            while (k_end > k + 1 && x_of(k_end - 1) != cx) --k_end;
            while (k_end < n && x_of(k_end) == cx) ++k_end;
            k_end = std::min(k_end, n);
            // Their lowest and highest values (a NaN sample stands at 0 as a coordinate),
            // the first and the last, read in the ring's contiguous runs.
            double lo = HUGE_VAL, hi = -HUGE_VAL;
            bool nan = false;
            const double first = flt ? float_view_of(data[slot]) : data[slot];
            double last = first;
            for (int64_t left_over = k_end - k; left_over > 0;) {
                const int64_t run = std::min<int64_t>(left_over, size - slot);
                if (flt) scan_values<true>(data + slot, run, lo, hi, nan);
                else scan_values<false>(data + slot, run, lo, hi, nan);
                last = flt ? float_view_of(data[slot + run - 1]) : data[slot + run - 1];
                slot = int(slot + run == size ? 0 : slot + run);
                left_over -= run;
            }
            const int entry = y_of(first), exit = y_of(last);
            int ymin = std::min(entry, exit), ymax = std::max(entry, exit);
            if (lo <= hi) {
                const int a = y_of(lo), b = y_of(hi);
                ymin = std::min({ymin, a, b});
                ymax = std::max({ymax, a, b});
            }
            if (nan) {
                ymin = std::min(ymin, 0);
                ymax = std::max(ymax, 0);
            }
            line.emplace_back(cx, entry);
            if (ymin != ymax) {
                line.emplace_back(cx, entry <= exit ? ymin : ymax);
                line.emplace_back(cx, entry <= exit ? ymax : ymin);
            }
            line.emplace_back(cx, exit);
            k = k_end;
        }
        p.drawPolyline(line.data(), int(line.size()));
    }

    // Margins: white, over any curve part outside the plot.
    for (const QRect& r : {QRect(0, 0, left, H), QRect(right, 0, W - right, H), QRect(0, 0, W, top),
                           QRect(0, bottom, W, H - bottom)})
        p.fillRect(r, Qt::white);

    QFont font = p.font();
    font.setPointSize(10);
    p.setFont(font);
    p.setPen(Qt::black);
    text_at(p, W / 2 + left, top - 50, title);
    for (const CSCP_CHITEM_II* ch : used) {
        if (!ch->Show) continue;
        const int i = index_of(ch);
        text_at(p, left + (i % 4) * 500, bottom + 150 + (i % 2) * 150, qs(ch->Get_CH_Label()));
    }
    p.drawLine(left, top, left, bottom);
    p.drawLine(left, bottom, right, bottom);
    p.drawLine(right, bottom, right, top);
    p.drawLine(right, top, left, top);

    font.setPointSize(7);
    p.setFont(font);
    // Time divisions: fewer than 10 when a used channel's view is narrower.
    int t = 10;
    for (const CSCP_CHITEM_II* ch : used) {
        const int64_t span = int64_t(ch->end) - ch->start;
        if (span > 0 && span < t) t = int(span);
    }
    double u = double(PW) / t;
    for (int k = 0; k < t; ++k) {
        const int x = coord(left + k * u);
        p.drawLine(x, bottom, x, bottom + 50);
    }
    if (!used.empty()) {
        const CSCP_CHITEM_II* ch = used.front();
        const double step = (double(ch->end) - ch->start) * ch->dHZ_Tms / t;
        const double base = double(ch->start) * ch->dHZ_Tms;
        for (int k = 0; k <= t; ++k)
            text_at(p, coord(left + k * u - 5), bottom + 107, qs(format_number("%4.1f", base + k * step)));
    }

    // Value divisions: fewer than 10 when a used channel's range is smaller.
    t = 10;
    for (const CSCP_CHITEM_II* ch : used) {
        const double r = std::trunc(ch->Max - ch->min);
        if (r > 0 && r < t) t = int(r);
    }
    u = double(PH) / t;
    for (int k = 0; k <= t; ++k) {
        const int y = coord(top + k * u);
        p.drawLine(left - 50, y, left, y);
        p.drawLine(right, y, right + 50, y);
    }
    for (const CSCP_CHITEM_II* ch : used) {
        const int h = index_of(ch);
        const double step = (ch->Max - ch->min) / t;
        const int x = h % 2 == 0 ? left - 200 : right + 50;
        // The channel's format text comes from catalogues and files: it is used only when
        // it is one number's format, and the channel number is put in front apart from it.
        const std::string format = CSCP_CHITEM_II::Is_Usable_Format(ch->asFormat) ? ch->asFormat : "%0.2f";
        const std::string prefix = "[ScpInf->CH" + std::to_string(h + 1) + "]";
        for (int k = 0; k <= t; ++k)
            text_at(p, x, coord(top + k * u + (h / 2) * 10 - 10),
                    qs(prefix + format_number(format, (ch->Max - k * step) * ch->Scaler)));
    }
    text_at(p, left, top - 80, "(value)");
    text_at(p, right, bottom + 150, "(ms)");
}

// ---------------- exports ----------------
void TScopeVel_F::actSaveBMPExecute()
{
    try {
        std::string name = ss(prompt().save_file_name_unconfirmed(this, QString(), QString(),
                                                                  "Bit Map File [ *.bmp ] (*.bmp)"));
        if (name.empty()) return;
        if (std::filesystem::path(name).extension().empty()) name += ".bmp";
        std::error_code ec;
        if (std::filesystem::exists(name, ec) &&
            prompt().message_box(this, QMessageBox::NoIcon, qs(msg(1, "Write BMP file")),
                                 qs(msg(0, "File Existed,Overwrite it ?")),
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        Save_Plot_Bitmap(name);
        MyShowMessage(msg(7, "Scope Data File Save OK !"), "");
    } catch (const std::exception& e) {
        platform::ui().show_error_box(e.what());
    }
}

std::string TScopeVel_F::Ask_Text_Name()
{
    const std::string preset = SaveDialog1_FileName.substr(0, SaveDialog1_FileName.find('.'));
    std::string name = ss(prompt().save_file_name_unconfirmed(this, QString(), qs(preset), kTextFilter));
    if (name.empty()) return name;
    if (std::filesystem::path(name).extension().empty()) name += ".txt";
    SaveDialog1_FileName = name;
    return name;
}

void TScopeVel_F::actSaveDataTxtExecute()
{
    if (Is_Scope_Running() || !pScope_Worker) return;
    try {
        const std::string name = Ask_Text_Name();
        if (name.empty() || !Confirm_Overwrite(name)) return;
        File_API api;
        bool ok = false;
        {
            Scope_Queue_Read_Guard guard(pScope_Worker.get(), Link());
            ok = api.Save_Scope_As_Txt(pScope_Worker.get(), name);
        }
        MyShowMessage(ok ? msg(7, "Scope Data File Save OK !") : api.strLastErr, "");
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Save Scope Data Failed! : ") + e.what(), "");
    }
}

void TScopeVel_F::SaveasExcel1Click()
{
    if (Is_Scope_Running() || !pScope_Worker) return;
    try {
        const std::string name = Ask_Save_Name(dlgSave_Filter, dlgSave_DefExt);
        if (name.empty() || !Confirm_Overwrite(name)) return;
        std::string ext = std::filesystem::path(name).extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        File_API api;
        bool ok = false;
        if (ext == ".xls") {
            pScope_Worker->asTitle = ss(edTitle->text());
            Scope_Queue_Read_Guard guard(pScope_Worker.get(), Link());
            ok = api.Save_Scope_As_Xml(pScope_Worker.get(), name);
        } else if (ext == ".txt") {
            // A text name writes the capture as text.
            Scope_Queue_Read_Guard guard(pScope_Worker.get(), Link());
            ok = api.Save_Scope_As_Txt(pScope_Worker.get(), name);
        } else {
            MyShowMessage(msg(84, "Don't support this file format!"), "");
            return;
        }
        MyShowMessage(ok ? msg(7, "Scope Data File Save OK !") : api.strLastErr, "");
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Save Scope Data Failed! : ") + e.what(), "");
    }
}

void TScopeVel_F::acSaveDataOnlyNowClick()
{
    if (Is_Scope_Running() || !pScope_Worker) return;
    try {
        const std::string name = Ask_Text_Name();
        if (name.empty() || !Confirm_Overwrite(name)) return;
        std::string why;
        View_Table_Result r;
        {
            Scope_Queue_Read_Guard guard(pScope_Worker.get(), Link());
            r = Write_Scope_View_Table(pScope_Worker.get(), name,
                                       Get_App_Version_Text() + platform::AppPaths::program_file().filename().string(),
                                       why);
        }
        switch (r) {
        case View_Table_Result::Written: break;
        case View_Table_Result::No_Data_CH: MyShowMessage("No data CH !", ""); break;
        case View_Table_Result::Cant_Open: MyShowMessage("Can't Open for writing file !", ""); break;
        case View_Table_Result::Write_Failed: MyShowMessage("Writing SCP Code Error !", ""); break;
        case View_Table_Result::Failed: MyShowMessage("Save Scope Data Failed! : " + why, ""); break;
        }
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Save Scope Data Failed! : ") + e.what(), "");
    }
}
