// The display scale the Qt UI service hands to windows that size their own layout: the
// part of the display's scale that Qt has not applied already. The display's scale is
// its logical DPI over 96 times its device pixel ratio; what Qt applies depends on its
// high-DPI settings. Each row runs the probe on an offscreen display of that kind.
#include "tests/support/Peer_Process.h"

#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct Dpi_Case {
    const char* what;
    int logical_dpi;
    int dpr;   // the display's own device pixel ratio
    std::map<std::string, std::string> env;
    double qt_applies;   // the part of the display's scale Qt applies itself
};

double Probe(const Dpi_Case& c)
{
    testsupport::Temp_Dir dir;
    const std::string config = (dir / "screens.json").string();
    testsupport::write_bytes(config, "{\"screens\":[{\"name\":\"s\",\"x\":0,\"y\":0,\"width\":1600,\"height\":900,"
                                     "\"logicalDpi\":" + std::to_string(c.logical_dpi) +
                                         ",\"logicalBaseDpi\":96,\"dpr\":" + std::to_string(c.dpr) + "}]}");
    // Only the row's own high-DPI settings count, not whatever the test was started with.
    std::map<std::string, std::string> env = {{"QT_QPA_PLATFORM", "offscreen:configfile=" + config},
                                              {"QT_ENABLE_HIGHDPI_SCALING", ""},
                                              {"QT_SCALE_FACTOR", ""},
                                              {"QT_SCREEN_SCALE_FACTORS", ""},
                                              {"QT_SCALE_FACTOR_ROUNDING_POLICY", ""},
                                              {"QT_USE_PHYSICAL_DPI", ""},
                                              {"QT_FONT_DPI", ""}};
    for (const auto& [k, v] : c.env) env[k] = v;
    testsupport::Peer_Process probe({VADOZ_BIN_DIR "/ui_dpi_probe"}, {}, env);
    const auto ended = probe.wait_end();
    if (!ended || !WIFEXITED(probe.status()) || WEXITSTATUS(probe.status()) != 0) {
        ADD_FAILURE() << c.what << ": " << (ended ? probe.describe() : ended.message());
        return 0;
    }
    return std::stod(probe.out_text());
}

} // namespace

TEST(QtUiService, DpiScaleIsTheDisplayScaleQtLeavesToTheWindows)
{
    const Dpi_Case cases[] = {
        {"plain display", 96, 1, {}, 1.0},
        {"125 % display, Qt scales", 120, 1, {}, 1.25},
        {"150 % display, user factor on top", 144, 1, {{"QT_SCALE_FACTOR", "2"}}, 1.5},
        {"125 % display, Qt scaling off", 120, 1, {{"QT_ENABLE_HIGHDPI_SCALING", "0"}}, 1.0},
        {"150 % display, Qt scaling off", 144, 1, {{"QT_ENABLE_HIGHDPI_SCALING", "0"}}, 1.0},
        {"150 % on a pixel ratio 2 display, Qt scaling off", 144, 2, {{"QT_ENABLE_HIGHDPI_SCALING", "0"}}, 2.0},
        {"150 % display, Qt rounds the factor up", 144, 1, {{"QT_SCALE_FACTOR_ROUNDING_POLICY", "Round"}}, 2.0},
    };
    for (const Dpi_Case& c : cases) {
        const double display = c.logical_dpi / 96.0 * c.dpr;
        EXPECT_DOUBLE_EQ(Probe(c), display / c.qt_applies) << c.what;
    }
}
