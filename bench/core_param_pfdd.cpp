// The field-description reader on a generated file of 2,000 parameters (20 groups of 100,
// four fields each: value lists of items, a range, a masked range and an item table):
// - BM_OpenAndParseAll: Open_XML_File and Parse_Para_Filed of every parameter, against
//   TinyXML-2 loading the same file and visiting every element and attribute once;
//   counter "ratio_to_bare" (ours / bare, the same iteration), aim at most 1.5;
// - BM_LastParameter: Parse_Para_Filed (and Find_Para_Node alone) of the last parameter
//   of the last group, against a bare walk of the loaded tree to that element (first
//   children and next siblings, no attribute read); counters "ratio_parse_to_walk" and
//   "ratio_find_to_walk".
#include "bench_folders.h"
#include "param/CPARA_FIELD.h"
#include "param/CPara_Field_XML_Worker.h"
#include "platform/UiService.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kGroups = 20, kPerGroup = 100;

std::string file_text()
{
    std::string s = "<PFDD><Content>\n<TBL_A><item_pour start=\"0\" end=\"31\"/><item value=\"0x43\"/></TBL_A>\n"
                    "<Para_Field2>\n";
    for (int g = 0; g < kGroups; ++g) {
        s += "<Group GID=\"" + std::to_string(g) + "\">\n";
        for (int p = 0; p < kPerGroup; ++p) {
            const std::string gp = "GID=\"" + std::to_string(g) + "\" PID=\"" + std::to_string(p) + "\"";
            s += " <Para " + gp + ">\n"
                 "  <Field name=\"X\" vcl=\"ComboBox\" Container=\"Self\" BitS=\"0\" BitE=\"3\" LangSec=\"L\">"
                 "<item value=\"0\"/><item value=\"1\"/><item value=\"2\"/></Field>\n"
                 "  <Field name=\"Y\" vcl=\"Edit_Can\" Container=\"Self\" BitS=\"4\" BitE=\"7\" min=\"0\" max=\"15\" "
                 "dec_type=\"hex\" unit=\"ms\"/>\n"
                 "  <Field name=\"Z\" vcl=\"CheckBox_Group\" Container=\"Self\" BitMask=\"0xF00\">"
                 "<item_pour start=\"0\" end=\"0xF00\"/></Field>\n"
                 "  <Field name=\"U\" vcl=\"RadioGroup\" Container=\"Self\" BitS=\"12\" BitE=\"19\">"
                 "<item_tbl tbl_name=\"TBL_A\" tbl_lang=\"DI_LANG\"/></Field>\n"
                 " </Para>\n";
        }
        s += "</Group>\n";
    }
    return s + "</Para_Field2>\n</Content></PFDD>\n";
}

class Quiet : public platform::UiService {
public:
    void show_message(const std::string&, const std::string&) override {}
    int show_error_box(const std::string&) override { return 1; }
    void add_msg_line(const std::string&) override {}
    void show_notice(const std::string&) override {}
    double dpi_scale() override { return 1.0; }
};

const std::string& bench_file()
{
    static const std::string path = [] {
        const fs::path dir = Bench_Folders("param_pfdd");
        static Quiet ui;
        platform::set_ui(&ui);
        const std::string p = (dir / "PFDD_BENCH.xml").string();
        std::ofstream(p, std::ios::binary) << file_text();
        return p;
    }();
    return path;
}

// Every element and attribute of the tree once; the count keeps the visit from being
// optimised away.
size_t visit(const tinyxml2::XMLElement* e)
{
    size_t n = 0;
    for (; e; e = e->NextSiblingElement()) {
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) n += a->Value()[0] != 0;
        n += 1 + visit(e->FirstChildElement());
    }
    return n;
}

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

void BM_OpenAndParseAll(benchmark::State& state)
{
    const std::string& path = bench_file();
    double ours = 0, bare = 0;
    size_t fields = 0;
    for (auto _ : state) {
        // Each document is freed before the other is loaded, so neither gets memory the
        // other still holds (fresh pages from the system cost as much as the parse).
        bool loaded = false, ok = false;
        {
            const auto t0 = Clock::now();
            tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
            loaded = doc.LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS;
            benchmark::DoNotOptimize(visit(doc.FirstChildElement()));
            bare += ms(t0, Clock::now());
        }
        {
            const auto t0 = Clock::now();
            CPara_Field_XML_Worker r;
            ok = r.Open_XML_File(path);
            fields = 0;
            CPARA_FIELD f;
            for (int g = 0; g < kGroups; ++g)
                for (int p = 0; p < kPerGroup; ++p) {
                    ok = ok && r.Parse_Para_Filed(0, g, p, f);
                    fields += f.Field_List.size();
                }
            ours += ms(t0, Clock::now());
        }
        if (!loaded || !ok || fields != size_t(kGroups * kPerGroup * 4)) {
            state.SkipWithError("the file did not read whole");
            break;
        }
    }
    state.counters["ms_ours"] = ours / double(state.iterations());
    state.counters["ms_bare"] = bare / double(state.iterations());
    state.counters["ratio_to_bare"] = bare > 0 ? ours / bare : 0;
}
BENCHMARK(BM_OpenAndParseAll)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LastParameter(benchmark::State& state)
{
    const std::string& path = bench_file();
    CPara_Field_XML_Worker r;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (!r.Open_XML_File(path) || doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        state.SkipWithError("the file did not load");
        return;
    }
    constexpr int kRounds = 1000;
    double parse = 0, find = 0, walk = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            const tinyxml2::XMLElement* g =
                doc.FirstChildElement()->FirstChildElement("Content")->FirstChildElement("Para_Field2")->FirstChildElement();
            while (g->NextSiblingElement()) g = g->NextSiblingElement();
            const tinyxml2::XMLElement* p = g->FirstChildElement();
            while (p->NextSiblingElement()) p = p->NextSiblingElement();
            benchmark::DoNotOptimize(p);
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(r.Find_Para_Node(0, kGroups - 1, kPerGroup - 1));
        const auto t2 = Clock::now();
        CPARA_FIELD f;
        for (int i = 0; i < kRounds; ++i) {
            r.Parse_Para_Filed(0, kGroups - 1, kPerGroup - 1, f);
            benchmark::DoNotOptimize(f.Field_List.data());
        }
        const auto t3 = Clock::now();
        if (f.Field_List.size() != 4u) {
            state.SkipWithError("the last parameter was not found");
            break;
        }
        walk += ms(t0, t1);
        find += ms(t1, t2);
        parse += ms(t2, t3);
    }
    const double n = double(state.iterations()) * kRounds;
    state.counters["us_walk"] = walk * 1000 / n;
    state.counters["us_find"] = find * 1000 / n;
    state.counters["us_parse"] = parse * 1000 / n;
    state.counters["ratio_find_to_walk"] = walk > 0 ? find / walk : 0;
    state.counters["ratio_parse_to_walk"] = walk > 0 ? parse / walk : 0;
}
BENCHMARK(BM_LastParameter)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
