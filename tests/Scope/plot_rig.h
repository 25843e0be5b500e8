// Shared set-ups of the plots' core tests: a canvas that records what a plot asks of it
// (as lines of text, with the state each drawing call used), a fake scope window, and a
// fixture that installs the recording canvas factory, a manual clock and a program folder
// holding the marker icon.
#pragma once
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "Scope/Scope_Canvas.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plot_rig {

class Recording_Canvas : public IScope_Canvas {
public:
    std::vector<std::string> ops;
    int32_t w = 0, h = 0;
    int32_t pen = 0, brush = 0xFFFFFF, font_size = 8, font_color = 0;
    int32_t width = 1;   // lines and arcs of another width are recorded with " w<width>"
    Scope_Pen_Style style = Scope_Pen_Style::Solid;
    Scope_Copy_Mode mode = Scope_Copy_Mode::SrcCopy;
    int32_t px = 0, py = 0;
    bool hint = false;
    bool loads = true;   // whether Load_From_File finds its file

    int32_t Width() const override { return w; }
    int32_t Height() const override { return h; }
    void Set_Size(int32_t nw, int32_t nh) override { w = nw; h = nh; }
    bool Load_From_File(const std::string& path) override
    {
        ops.push_back("load " + std::filesystem::path(path).filename().string());
        if (!loads || !std::filesystem::exists(path)) return false;
        w = h = 9;
        return true;
    }
    void Set_Pen_Color(int32_t c) override { pen = c; }
    void Set_Pen_Style(Scope_Pen_Style s) override { style = s; }
    void Set_Pen_Width(int32_t px) override { width = px; }
    void Set_Brush_Color(int32_t c) override { brush = c; }
    void Set_Font_Size(int32_t pt) override { font_size = pt; }
    void Set_Font_Color(int32_t c) override { font_color = c; }
    void Move_To(int32_t x, int32_t y) override { px = x; py = y; }
    void Line_To(int32_t x, int32_t y) override
    {
        ops.push_back(fmt("line %d,%d-%d,%d %06X %s", px, py, x, y, pen, style_name()) + width_text());
        px = x;
        py = y;
    }
    void Fill_Rect(const Scope_Rect& r) override { ops.push_back(fmt("fill %d,%d,%d,%d %06X", r.L, r.T, r.R, r.B, brush)); }
    void Text_Out(int32_t x, int32_t y, const std::string& t) override
    {
        ops.push_back(fmt("text %d,%d %06X/%06X %d ", x, y, font_color, brush, font_size) + t);
    }
    int32_t Text_Height(const std::string&) override { return font_size + 4; }
    void Set_Copy_Mode(Scope_Copy_Mode m) override { mode = m; }
    std::function<void()> on_draw;   // called before a bitmap is drawn (re-entry tests)
    void Draw(int32_t x, int32_t y, const IScope_Canvas& src) override
    {
        if (on_draw) on_draw();
        ops.push_back(fmt("draw %d,%d %dx%d ", x, y, src.Width(), src.Height()) +
                      (mode == Scope_Copy_Mode::SrcCopy ? "copy" : "invert"));
    }
    void Copy_Rect(const Scope_Rect& d, const Scope_Rect& s) override
    {
        ops.push_back(fmt("copyrect %d,%d,%d,%d", d.L, d.T, d.R, d.B) + fmt(" from %d,%d,%d,%d", s.L, s.T, s.R, s.B));
    }
    void Draw_Focus_Rect(const Scope_Rect& r) override { ops.push_back(fmt("focus %d,%d,%d,%d", r.L, r.T, r.R, r.B)); }
    void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4) override
    {
        ops.push_back(fmt("arc %d,%d,%d,%d", x1, y1, x2, y2) + fmt(" %d,%d,%d,%d", x3, y3, x4, y4) + width_text());
    }
    void Set_Show_Hint(bool on) override { hint = on; }
    bool Show_Hint() const override { return hint; }
    int32_t Left() const override { return 0; }
    int32_t Top() const override { return 0; }

    // The recorded operations that start with prefix.
    std::vector<std::string> with(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& o : ops)
            if (o.rfind(prefix, 0) == 0) out.push_back(o);
        return out;
    }

    template <class... A>
    static std::string fmt(const char* f, A... a)
    {
        char buf[160];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
        std::snprintf(buf, sizeof buf, f, a...);
#pragma GCC diagnostic pop
        return buf;
    }

private:
    std::string width_text() const { return width == 1 ? std::string() : fmt(" w%d", width); }
    const char* style_name() const
    {
        return style == Scope_Pen_Style::Solid ? "solid" : style == Scope_Pen_Style::Dot ? "dot" : "dash";
    }
};

// A recording canvas that also paints its lines, one pixel wide without the end pixel
// (Bresenham), into a map of pixel -> colour; later lines paint over earlier ones.
class Raster_Canvas : public Recording_Canvas {
public:
    std::map<std::pair<int, int>, int32_t> pixels;
    void Line_To(int32_t x, int32_t y) override
    {
        int64_t x0 = px, y0 = py;
        const int64_t dx = std::llabs(int64_t(x) - x0), dy = -std::llabs(int64_t(y) - y0);
        const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
        int64_t err = dx + dy;
        // Lines beyond a sane size are not painted (the tests keep to small pictures).
        if (dx < 100000 && -dy < 100000)
            while (x0 != x || y0 != y) {
                pixels[{int(x0), int(y0)}] = pen;
                const int64_t e2 = 2 * err;
                if (e2 >= dy) { err += dy; x0 += sx; }
                if (e2 <= dx) { err += dx; y0 += sy; }
            }
        Recording_Canvas::Line_To(x, y);
    }
};

// The X-Y chart frame and the settings frames of its two sets: they record what the plot
// shows, as "set x y".
class Fake_XY_Frames : public IScope_XY_Chart_Frame {
public:
    struct Set_Frame : IScope_XY_Set_UI_Frame {
        std::vector<std::string> shown;
        void UI_Show_XY_Values(int32_t x, int32_t y) override { shown.push_back(std::to_string(x) + " " + std::to_string(y)); }
    };
    std::vector<std::string> shown;
    Set_Frame sets[2];
    void UI_Show_Set_Values(int32_t set, int32_t x, int32_t y) override
    {
        shown.push_back(std::to_string(set) + " " + std::to_string(x) + " " + std::to_string(y));
    }
};

class Fake_Form : public IScope_UI_Form_Class {
public:
    CSCOPE_WORKER* worker = nullptr;
    CSCOPE_CONTOUR_WORKER* contour = nullptr;
    Fake_XY_Frames* xy_frames = nullptr;
    std::vector<int32_t> progress;
    std::vector<int32_t> shown_values;
    CSCOPE_WORKER* Get_Scope_Worker() override { return worker; }
    void UI_Show_Progress(int32_t n) override { progress.push_back(n); }
    void UI_Show_CH_Values(int32_t ch) override { shown_values.push_back(ch); }
    CSCOPE_WORKER* Get_MDS_Scope_Worker(int32_t) override { return nullptr; }
    void UI_Reserved() override {}
    CSCOPE_CONTOUR_WORKER* Get_Contour_Worker() override { return contour; }
    IScope_XY_Chart_Frame* Get_XY_Chart_Frame() override { return xy_frames; }
    IScope_XY_Set_UI_Frame* Get_XY_Set_UI_Frame(int32_t n) override
    {
        return xy_frames && n >= 0 && n < 2 ? &xy_frames->sets[n] : nullptr;
    }
    int32_t Get_XY_Chart_Color(int32_t) override { return 0xFFFFFF; }
};

// Installs recording canvases and a manual clock at 10 s, and puts the marker icon into the
// test program's own program folder (a temporary one); undoes the first two at the end.
class Plot_Test : public ::testing::Test {
protected:
    platform::ManualClock clock{10000};
    std::optional<testsupport::Clock_Scope> clock_in_use;
    std::vector<Recording_Canvas*> made;   // every canvas the factory made, in order
    bool next_loads = true;

    void SetUp() override
    {
        clock_in_use.emplace(clock);
        const auto icons = platform::AppPaths::program_dir() / "icons";
        std::filesystem::create_directories(icons);
        std::filesystem::copy_file(scope_test::source_dir() / "data/icons/pos1.bmp", icons / "pos1.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
        Set_Scope_Canvas_Factory([this] {
            auto c = std::make_unique<Recording_Canvas>();
            c->loads = next_loads;
            made.push_back(c.get());
            return c;
        });
    }
    void TearDown() override
    {
        Set_Scope_Canvas_Factory({});
        clock_in_use.reset();
    }
};

// A worker with n channels, each with a queue of capacity samples.
inline std::unique_ptr<CSCOPE_WORKER> worker_with(int n, int capacity = 1024)
{
    auto w = std::make_unique<CSCOPE_WORKER>();
    w->InitCH(int16_t(n));
    for (int i = 0; i < n; ++i) w->Get_CH(i)->DataQue->Create_Buffer(capacity);
    return w;
}

} // namespace plot_rig
