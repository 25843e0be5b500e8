// encfwtool.ini: the guard codes by role with their checks, messages that name the file
// and the key but never a value, the shipped file, and the port map.
#include "settings/Encoder_Codes.h"

#include "platform/AppPaths.h"
#include "platform/SerialPort.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using encfw::Code_Role;

const char* const kGood[][2] = {
    {"Special_Command_Codes", "0x1111, 0x2222 ,4660"},
    {"Boot_Mode_Code", "0x00AB"},
    {"Commit_Key", "0xA001"},
    {"Load_Key", "0xA002"},
    {"Page_Switch_Key", "0xA003"},
    {"Position_Reset_Code", "0x00CD"},
};

// The good file with one key replaced (value nullptr: left out).
std::string ini_text(const std::string& key = "", const char* value = "")
{
    std::string s = "[Encoder_Codes]\n";
    for (const auto& kv : kGood) {
        if (key == kv[0]) {
            if (value) s += key + "=" + value + "\n";
        } else {
            s += std::string(kv[0]) + "=" + kv[1] + "\n";
        }
    }
    return s;
}

TEST(EncoderCodes, GoodFileGivesEveryRole)
{
    testsupport::Temp_Dir dir;
    testsupport::write_bytes(dir / "encfwtool.ini", ini_text());
    encfw::Encoder_Codes codes;
    const auto r = encfw::load_encoder_codes(dir / "encfwtool.ini", encfw::update_code_roles(), codes);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(r.message.empty());
    EXPECT_EQ(codes.values(Code_Role::Special_Command_Codes), (std::vector<uint16_t>{0x1111, 0x2222, 0x1234}));
    EXPECT_EQ(codes.value(Code_Role::Boot_Mode_Code), 0x00AB);
    EXPECT_EQ(codes.value(Code_Role::Commit_Key), 0xA001);
    EXPECT_EQ(codes.value(Code_Role::Load_Key), 0xA002);
    EXPECT_EQ(codes.value(Code_Role::Page_Switch_Key), 0xA003);
    EXPECT_EQ(codes.value(Code_Role::Position_Reset_Code), 0x00CD);   // read though not needed
}

struct BadCase {
    const char* key;
    const char* value;   // nullptr: the key is left out
    const char* named;   // the key the message must name
    const char* what;
};

TEST(EncoderCodes, MissingOrInvalidNeededKeyFailsNamingFileAndKeyButNoValue)
{
    const BadCase cases[] = {
        {"Boot_Mode_Code", nullptr, "Boot_Mode_Code", "is missing"},
        {"Boot_Mode_Code", "", "Boot_Mode_Code", "is not valid"},
        {"Boot_Mode_Code", "0x10000", "Boot_Mode_Code", "is not valid"},      // too wide
        {"Boot_Mode_Code", "65536", "Boot_Mode_Code", "is not valid"},
        {"Boot_Mode_Code", "-1", "Boot_Mode_Code", "is not valid"},
        {"Boot_Mode_Code", "0xFFFFFFFF", "Boot_Mode_Code", "is not valid"},
        {"Boot_Mode_Code", "12abc", "Boot_Mode_Code", "is not valid"},
        {"Commit_Key", "0x1F0000", "Commit_Key", "is not valid"},
        {"Special_Command_Codes", "0x1111, 0x2222", "Special_Command_Codes", "is not valid"},
        {"Special_Command_Codes", "0x1111, 0x2222, 0x3333, 0x4444", "Special_Command_Codes", "is not valid"},
        {"Special_Command_Codes", "0x1111,,0x3333", "Special_Command_Codes", "is not valid"},
        {"Special_Command_Codes", "0x1111, 0x2222, 0x13333", "Special_Command_Codes", "is not valid"},
        {"Page_Switch_Key", "0", "Page_Switch_Key", "is not valid"},
        {"Page_Switch_Key", "2047", "Page_Switch_Key", "is not valid"},        // a word index
        {"Page_Switch_Key", "0x7FF", "Page_Switch_Key", "is not valid"},
        {"Page_Switch_Key", "0xFFFF", "Page_Switch_Key", "is not valid"},      // the commit's index
        {"Load_Key", "0xA001", "Load_Key", "must differ from Commit_Key"},
        {"Page_Switch_Key", "0xA001", "Page_Switch_Key", "must differ from Commit_Key"},
        {"Page_Switch_Key", "0xA002", "Page_Switch_Key", "must differ from Load_Key"},
        {"Page_Switch_Key", nullptr, "Page_Switch_Key", "is missing"},
    };
    for (const auto& c : cases) {
        testsupport::Temp_Dir dir;
        const auto file = dir / "encfwtool.ini";
        testsupport::write_bytes(file, ini_text(c.key, c.value));
        encfw::Encoder_Codes codes;
        codes.set(Code_Role::Boot_Mode_Code, {7});
        const auto r = encfw::load_encoder_codes(file, encfw::update_code_roles(), codes);
        const std::string where = std::string(c.key) + "=" + (c.value ? c.value : "(none)");
        EXPECT_FALSE(r.ok) << where;
        EXPECT_NE(r.message.find(file.string()), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(std::string("[Encoder_Codes] ") + c.named + " " + c.what), std::string::npos)
            << where << ": " << r.message;
        // No value of the file, good or bad, in any spelling appears in the message.
        std::vector<std::string> secrets;
        for (const auto& kv : kGood) secrets.push_back(kv[1]);
        if (c.value && *c.value) secrets.push_back(c.value);
        for (const char* v : {"1111", "2222", "4660", "1234", "AB", "171", "A001", "40961", "A002", "A003", "CD"})
            secrets.push_back(v);
        std::string rest = r.message;   // the temporary folder's name may hold any digits
        if (auto p = rest.find(file.string()); p != std::string::npos) rest.erase(p, file.string().size());
        for (const auto& s : secrets) EXPECT_EQ(rest.find(s), std::string::npos) << r.message << " shows " << s;
        EXPECT_EQ(codes.value(Code_Role::Boot_Mode_Code), 7) << "codes replaced on failure";
    }
}

TEST(EncoderCodes, RolesNotNeededMayBeMissingOrInvalid)
{
    struct Case {
        const char* key;
        const char* value;
        std::vector<Code_Role> needed;
        Code_Role absent;
    };
    const Case cases[] = {
        {"Position_Reset_Code", nullptr, encfw::update_code_roles(), Code_Role::Position_Reset_Code},
        {"Position_Reset_Code", "0x12345", encfw::update_code_roles(), Code_Role::Position_Reset_Code},
        {"Page_Switch_Key", "5", {Code_Role::Position_Reset_Code}, Code_Role::Page_Switch_Key},
    };
    for (const auto& c : cases) {
        testsupport::Temp_Dir dir;
        testsupport::write_bytes(dir / "encfwtool.ini", ini_text(c.key, c.value));
        encfw::Encoder_Codes codes;
        const auto r = encfw::load_encoder_codes(dir / "encfwtool.ini", c.needed, codes);
        EXPECT_TRUE(r.ok) << c.key << ": " << r.message;
        EXPECT_FALSE(codes.has(c.absent)) << c.key;
        EXPECT_EQ(codes.value(c.absent), 0);
    }
    // Two equal keys that nothing needs are both dropped, so no caller can use either.
    testsupport::Temp_Dir dir;
    testsupport::write_bytes(dir / "encfwtool.ini", ini_text("Load_Key", "0xA001"));
    encfw::Encoder_Codes codes;
    ASSERT_TRUE(encfw::load_encoder_codes(dir / "encfwtool.ini", {Code_Role::Boot_Mode_Code}, codes).ok);
    EXPECT_FALSE(codes.has(Code_Role::Commit_Key));
    EXPECT_FALSE(codes.has(Code_Role::Load_Key));
    EXPECT_TRUE(codes.has(Code_Role::Page_Switch_Key));
}

TEST(EncoderCodes, MissingOrUnreadableFileIsNamed)
{
    testsupport::Temp_Dir dir;
    std::filesystem::create_directories(dir / "folder.ini");
    for (const auto& file : {dir / "absent.ini", dir / "folder.ini"}) {
        encfw::Encoder_Codes codes;
        const auto r = encfw::load_encoder_codes(file, encfw::update_code_roles(), codes);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, file.string() + " cannot be read");
    }
}

TEST(EncoderCodes, ShippedFileHoldsValidCodesForEveryRole)
{
    const auto file = std::filesystem::path(VADOZ_SOURCE_DIR) / "data/Burn/Encoder/encfwtool.ini";
    std::vector<Code_Role> all;
    for (int i = 0; i < static_cast<int>(Code_Role::Count_); ++i) all.push_back(static_cast<Code_Role>(i));
    encfw::Encoder_Codes codes;
    const auto r = encfw::load_encoder_codes(file, all, codes);
    ASSERT_TRUE(r.ok) << r.message;
    for (Code_Role role : all) EXPECT_EQ(codes.values(role).size(), static_cast<size_t>(encfw::code_spec(role).count));
}

TEST(EncoderCodes, SettingsFileLiesInTheProgramFolder)
{
    EXPECT_EQ(encfw::settings_file().filename(), "encfwtool.ini");
    EXPECT_EQ(encfw::settings_file().parent_path(), platform::AppPaths::program_dir());
}

TEST(EncoderPortMap, EntriesAreRegisteredWithThePortLayer)
{
    testsupport::Temp_Dir dir;
    const auto file = dir / "encfwtool.ini";
    testsupport::write_bytes(file, "[Encoder_Codes]\nBoot_Mode_Code=1\n"
                                   "[PortMap]\n"
                                   "907 = /tmp/encfw_test_pty_a\n"
                                   "0x38C=/tmp/encfw_test_pty_b\n"   // 908
                                   "0=/tmp/zero\n"
                                   "-3=/tmp/negative\n"
                                   "abc=/tmp/name\n"
                                   "909=\n");
    EXPECT_EQ(encfw::register_port_map(file), 2);
    EXPECT_EQ(platform::port_path(907), "/tmp/encfw_test_pty_a");
    EXPECT_EQ(platform::port_path(908), "/tmp/encfw_test_pty_b");
    EXPECT_EQ(platform::port_path(909), "");
    platform::unregister_port_path(907);
    platform::unregister_port_path(908);
    EXPECT_EQ(encfw::register_port_map(dir / "absent.ini"), 0);
}

} // namespace
