// The file service's scope load before the loaders: what it refuses and with which text,
// leaving the worker's file name as it was.
#include "Scope/CSCOPE_WORKER.h"
#include "param/File_API.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Makes small files that each fail a different check of the scope load, then compares the error
// text and the worker's file name. The helper builds a 64-byte file start: code, then version, low
// byte first, so 0x6630 becomes 30 66, then 60 zero bytes.
std::string head(uint16_t code, uint16_t version)
{
    std::string s;
    for (uint16_t v : {code, version}) {
        s += char(v & 0xFF);
        s += char(v >> 8);
    }
    return s + std::string(60, '\0');
}

TEST(Scpfile_Api, LoadRefusalsBeforeTheLoader)
{
    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir d;
    testsupport::write_bytes(d / "v1003.scp", head(0x6630, 0x1003));
    // The upper-case extension is accepted, so the refusal comes from the code.
    testsupport::write_bytes(d / "code.SCP", head(0x6528, 0x2001));
    // Holds the code's two bytes but no version.
    testsupport::write_bytes(d / "short.scp", "\x30\x66");
    // Code and version match no other refusal here; the extension alone is refused.
    testsupport::write_bytes(d / "x.par", head(0x6630, 0x2001));
    const struct {
        const char* name;
        const char* error;
    } cases[] = {
        {"none.scp", "The file dees not exist!"},
        {"x.par", "Don't support this file format!"},
        {"short.scp", "Read FILE CODE Failed !"},
        {"code.SCP", "NOT SCP file code!"},
        {"v1003.scp", "NOT SCP file name!"},
    };
    for (const auto& c : cases) {
        CSCOPE_WORKER w;
        w.Set_Scp_File_Name("before");
        File_API api;
        EXPECT_FALSE(api.Load_Scope_File(&w, (d / c.name).string())) << c.name;
        EXPECT_EQ(api.strLastErr, c.error) << c.name;
        EXPECT_EQ(w.asScpFileName, "before") << c.name;
    }
    File_API api;
    // This file would fail on its extension too, so the text shows the worker is checked first.
    EXPECT_FALSE(api.Load_Scope_File(nullptr, (d / "x.par").string()));
    EXPECT_EQ(api.strLastErr, "The scope worker is NULL!");
}

} // namespace
