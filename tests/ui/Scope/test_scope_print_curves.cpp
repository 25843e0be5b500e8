// The scope's printed page puts its curves into the print job joined: the vertical spans
// of all channels merged per device column and filled, and only the parts of each
// polyline that stick out of them stroked. Here that page is printed beside the same page
// drawn with one polyline per channel, and both are rasterised by poppler's pdftoppm at
// the printer's own resolution, aliased as a printer marks its dots: on a table of
// captures and paper sizes the two rasters must be the same dot for dot.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel_Print.h"
#include "stream/CQueue_Short.h"
#include "stream/Scope_Sample_Range.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scope_print_curves_test {

namespace fs = std::filesystem;

struct Channel {
    std::vector<double> samples;
    double min = -100, max = 100;
    bool flt = false;      // the samples are the bits of IEEE-754 singles
    int ring = 0;          // the queue's capacity; 0: as many as the samples
};

// A slow swing with a noise of its own, or without.
std::vector<double> swing(size_t n, double period, double amplitude, double noise, uint32_t seed)
{
    std::vector<double> v(n);
    uint32_t x = seed;
    for (size_t k = 0; k < n; ++k) {
        x = x * 1664525u + 1013904223u;
        v[k] = amplitude * std::sin(double(k) / period) + noise * (double(x >> 16) / 65536.0 - 0.5);
    }
    return v;
}

std::vector<double> float_bits(const std::vector<double>& values)
{
    std::vector<double> out(values.size());
    for (size_t k = 0; k < values.size(); ++k) {
        const float f = float(values[k]);
        uint32_t b = 0;
        std::memcpy(&b, &f, sizeof b);
        out[k] = double(b);
    }
    return out;
}

struct Capture {
    const char* name;
    std::function<std::vector<Channel>()> channels;
};

const std::vector<Capture>& captures()
{
    static const std::vector<Capture> table = {
        {"dense noisy swings on eight channels", [] {
             std::vector<Channel> c;
             for (int i = 0; i < 8; ++i) c.push_back({swing(90000, 150.0 + 37 * i, 80, 6, uint32_t(i + 1))});
             return c;
         }},
        {"steep smooth swings, each column's line leaving from its end", [] {
             std::vector<Channel> c;
             for (int i = 0; i < 5; ++i) c.push_back({swing(40000, 90.0 + 20 * i, 90, 0, 7)});
             return c;
         }},
        {"one dense channel alone", [] { return std::vector<Channel>{{swing(200000, 3000, 60, 40, 3)}}; }},
        {"sparse lines across many columns", [] {
             std::vector<double> zigzag(40);
             for (size_t k = 0; k < zigzag.size(); ++k) zigzag[k] = (k % 2 ? 80.0 : -80.0) * double(k) / 40.0;
             return std::vector<Channel>{{zigzag}, {{-50, 70, 10, 90, -90, 0, 30}}, {swing(300, 20, 70, 10, 5)}};
         }},
        // Fewer samples than an A8 page's curves have columns.
        {"one sample a column: lines from column to column only", [] {
             return std::vector<Channel>{{swing(2800, 400, 90, 0, 1)}, {swing(1400, 100, 90, 20, 2)}};
         }},
        {"level, steps and spikes beside a slanted channel", [] {
             std::vector<double> level(20000, 12.0), steps(20000), spikes(9000);
             for (size_t k = 0; k < steps.size(); ++k) steps[k] = (k / 2000) % 2 ? 40.0 : -40.0;
             for (size_t k = 0; k < spikes.size(); ++k) spikes[k] = 60 + (k % 2 ? 30.0 : -30.0);
             return std::vector<Channel>{{level}, {steps}, {spikes}, {swing(20000, 800, 50, 3, 9)}};
         }},
        {"a float ring across its end, a NaN and a swing beyond the range", [] {
             std::vector<double> wide = swing(3000, 300, 150, 0, 1);
             wide[1700] = std::nan("");
             std::vector<double> ramp(7000);
             for (size_t k = 0; k < ramp.size(); ++k)
                 ramp[k] = -90.0 + 180.0 * double(k) / double(ramp.size()) + 5 * std::sin(double(k) / 7.0);
             Channel flt{float_bits(ramp)};
             flt.flt = true;
             flt.ring = 5000;
             return std::vector<Channel>{{wide}, flt, {swing(20000, 500, 70, 30, 4)}};
         }},
        {"two samples", [] { return std::vector<Channel>{{{-30, 60}}, {{50, 50}}}; }},
    };
    return table;
}

struct Paper {
    const char* name;
    QPageSize::PageSizeId id;
};

void fill(CSCOPE_WORKER& w, const std::vector<Channel>& channels)
{
    ASSERT_TRUE(w.InitCH(int16_t(channels.size())));
    for (size_t i = 0; i < channels.size(); ++i) {
        const Channel& c = channels[i];
        CSCP_CHITEM_II& ch = *w.Get_CH(int32_t(i));
        const int ring = c.ring > 0 ? c.ring : int(c.samples.size());
        ASSERT_TRUE(ch.DataQue->Create_Buffer(ring));
        ch.DataQue->Push_Array(c.samples.data(), int(c.samples.size()));
        ch.Used = true;
        ch.Show = true;
        ch.FloatType = c.flt;
        ch.start = 0;
        ch.end = std::min(ring, int(c.samples.size())) - 1;
        ch.Max = c.max;
        ch.min = c.min;
        ch.dHZ_Tms = 0.5;
    }
}

// The page as the scope window prints it (landscape, in the printer's device units) into
// a PDF file; the printer's resolution.
int print(CSCOPE_WORKER& w, QPageSize::PageSizeId paper, Print_Curves curves, const fs::path& pdf)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    printer.setPageSize(QPageSize(paper));
    printer.setPageOrientation(QPageLayout::Landscape);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    QPainter p;
    EXPECT_TRUE(p.begin(&printer));
    Draw_Scope_Print_Page(p, w, "curves", page.width(), page.height(), curves);
    EXPECT_TRUE(p.end());
    return printer.resolution();
}

// The pages' grey maps at `dpi` dots an inch, without smoothing. The rasteriser takes
// most of the test's time: the pages are rasterised side by side, each by its own process.
std::vector<std::string> rasters(const std::vector<fs::path>& pdfs, int dpi)
{
    std::vector<std::unique_ptr<testsupport::Peer_Process>> runs;
    for (const fs::path& pdf : pdfs)
        runs.push_back(std::make_unique<testsupport::Peer_Process>(std::vector<std::string>{
            "/usr/bin/pdftoppm", "-r", std::to_string(dpi), "-gray", "-aa", "no", "-aaVector", "no", "-singlefile",
            pdf.string(), (pdf.parent_path() / pdf.stem()).string()}));
    std::vector<std::string> out;
    for (size_t i = 0; i < pdfs.size(); ++i) {
        testsupport::Peer_Process& run = *runs[i];
        EXPECT_TRUE(run.start_error().empty()) << run.start_error();
        run.close_input();
        const int st = run.wait_exit();
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << run.err_text() << run.describe();
        out.push_back(testsupport::read_bytes((pdfs[i].parent_path() / pdfs[i].stem()).string() + ".pgm"));
    }
    return out;
}

// Where two grey maps of the same header first differ, as "x,y", and how many dots do.
std::string first_difference(const std::string& a, const std::string& b)
{
    int width = 0, height = 0, maxval = 0, header = 0;
    if (a.size() != b.size() || std::sscanf(a.c_str(), "P5 %d %d %d%n", &width, &height, &maxval, &header) != 3)
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    const size_t from = size_t(header) + 1;
    size_t first = a.size(), count = 0;
    for (size_t i = from; i < a.size(); ++i)
        if (a[i] != b[i] && count++ == 0) first = i;
    if (count == 0) return "none";
    const size_t dot = first - from;
    return std::to_string(count) + " dots, the first at " + std::to_string(dot % size_t(width)) + "," +
           std::to_string(dot / size_t(width));
}

TEST(ScopePrintCurves, JoinedCurvesPrintTheSameDotsAsOnePolylinePerChannel)
{
    // Two small papers: the rasterising of a page at the printer's resolution, which takes
    // most of the test's time, grows with the page.
    const Paper papers[] = {{"A7", QPageSize::A7}, {"A8", QPageSize::A8}};
    testsupport::Temp_Dir dir;
    for (const Capture& capture : captures())
        for (const Paper& paper : papers) {
            SCOPED_TRACE(std::string(capture.name) + " on " + paper.name);
            CSCOPE_WORKER w;
            ASSERT_NO_FATAL_FAILURE(fill(w, capture.channels()));
            const fs::path joined = dir / "joined.pdf", plain = dir / "plain.pdf";
            const int dpi = print(w, paper.id, Print_Curves::Joined, joined);
            ASSERT_EQ(print(w, paper.id, Print_Curves::Per_Channel, plain), dpi);
            ASSERT_EQ(dpi, 1200);
            const std::vector<std::string> pages = rasters({joined, plain}, dpi);
            const std::string &a = pages[0], &b = pages[1];
            ASSERT_GT(a.size(), 1000u);
            EXPECT_TRUE(a == b) << "the joined page differs: " << first_difference(a, b);
        }
}

TEST(ScopePrintCurves, JoinedDenseCurvesMakeAMuchSmallerJob)
{
    // Eight channels whose dense noisy columns overlap: the joined job is a fraction of
    // the polylines' one (that it paints the same is the test above).
    std::vector<Channel> channels;
    for (int i = 0; i < 8; ++i) channels.push_back({swing(600000, 900.0 + 113 * i, 70, 60, uint32_t(i + 1))});
    testsupport::Temp_Dir dir;
    CSCOPE_WORKER w;
    ASSERT_NO_FATAL_FAILURE(fill(w, channels));
    print(w, QPageSize::A4, Print_Curves::Joined, dir / "joined.pdf");
    print(w, QPageSize::A4, Print_Curves::Per_Channel, dir / "plain.pdf");
    const auto joined = fs::file_size(dir / "joined.pdf"), plain = fs::file_size(dir / "plain.pdf");
    EXPECT_LT(joined * 4, plain) << joined << " against " << plain;
}

TEST(ScopePrintCurves, AColumnsLowestAndHighestSampleAndItsNaNsCountWhereverTheyLie)
{
    // A column's samples are taken several at a time; a lowest, a highest or a NaN sample
    // at any place of a run of any length (some runs starting off the vector alignment),
    // and a range carried over from the run before, give what one sample after the other
    // gives.
    struct Start {
        const char* name;
        double lo, hi;
    };
    const Start starts[] = {{"a column's first run", HUGE_VAL, -HUGE_VAL}, {"a run after another", -3.5, 4.25}};
    enum class Odd { Lowest, Highest, NaN, All_NaN };
    const Odd odds[] = {Odd::Lowest, Odd::Highest, Odd::NaN, Odd::All_NaN};
    std::vector<double> buffer(40);
    for (const Start& start : starts)
        for (size_t offset : {size_t(0), size_t(1)})
            for (int64_t n = 0; n <= 27; ++n)
                for (int64_t at = 0; at < std::max<int64_t>(n, 1); ++at)
                    for (const Odd odd : odds) {
                        double* const d = buffer.data() + offset;
                        uint32_t x = uint32_t(n * 131 + at);
                        for (int64_t k = 0; k < n; ++k) {
                            x = x * 1664525u + 1013904223u;
                            d[k] = double(x >> 8) / double(1 << 24) * 2 - 1;
                        }
                        if (n > 0) {
                            if (odd == Odd::Lowest) d[at] = -1e6;
                            if (odd == Odd::Highest) d[at] = 1e6;
                            if (odd == Odd::NaN) d[at] = std::nan("");
                        }
                        if (odd == Odd::All_NaN) std::fill(d, d + n, std::nan(""));
                        double want_lo = start.lo, want_hi = start.hi;
                        bool want_nan = false;
                        for (int64_t k = 0; k < n; ++k) {
                            want_lo = d[k] < want_lo ? d[k] : want_lo;
                            want_hi = d[k] > want_hi ? d[k] : want_hi;
                            want_nan = want_nan || d[k] != d[k];
                        }
                        double lo = start.lo, hi = start.hi;
                        bool nan = false;
                        Widen_Sample_Range(d, n, lo, hi, nan);
                        SCOPED_TRACE(std::string(start.name) + ", " + std::to_string(n) + " samples from " +
                                     std::to_string(offset) + ", the odd one (" + std::to_string(int(odd)) +
                                     ") at " + std::to_string(at));
                        EXPECT_EQ(lo, want_lo);
                        EXPECT_EQ(hi, want_hi);
                        EXPECT_EQ(nan, want_nan);
                        // A NaN seen before stays noted.
                        bool before = true;
                        Widen_Sample_Range(d, n, lo, hi, before);
                        EXPECT_TRUE(before);
                    }
}

} // namespace scope_print_curves_test
