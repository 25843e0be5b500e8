// The device's motor encoder brand and barcode operations and its servo and motor model
// identification, over the in-process simulated drive, with the motor set-up's encoder
// reads and barcode translations played by the test.
#include "device/DEVICE_MODULE.h"
#include "param/CModelInfo_V2.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"
#include "tests/device/device_cmd_fake.h"
#include "tests/support/Recording_Ui.h"
#include "device/CMotorBarcodeTranslator_V45.h"
#include "device/Encoder_Barcode_Access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using device_test::Fake_Link;
using device_test::Log_Capture;
using device_test::Req;
using Items = std::vector<std::pair<std::string, std::string>>;

class Motor_Device : public DEVICE_MODULE {
public:
    Motor_Device()
    {
        link = new Fake_Link(1, 1);
        pCOMM = link;
        Set_Station(1);
        Set_Identity(3, 7, 0);   // a Vel drive
    }
    // The identity as connecting leaves it: the read identity and the specification's.
    void Set_Identity(int16_t kind, int16_t series, int16_t sub)
    {
        DevInf.Set_Dev_ID(kind, series, sub);
        ReadDevInf = DevInf;
    }
    void Set_Error(const std::string& text) { Set_Last_Error(text); }
    Fake_Link* link;
};

// The error records written since the capture began, without their line numbers.
std::vector<std::string> errors(const Log_Capture& log)
{
    std::vector<std::string> out;
    for (auto e : log.entries_starting({"(400)"})) out.push_back(e.substr(0, e.rfind(" in #L")));
    return out;
}

Items items(const CModelInfo_V2& info)
{
    Items out;
    for (const auto& i : info.ModelItemList) out.emplace_back(i.Title, i.Content);
    return out;
}

// The motor set-up's encoder reads and translations as the test plays them; the built-in
// ones come back at the end of each test.
class Motor_Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        Encoder_Barcode_Hooks h;
        h.read_company = [this](DEVICE_CMD* d, int axis, int32_t& code) {
            calls.push_back({d, axis});
            if (read_throws) read_throws();
            if (!company_ok) {
                ErrMsg::Last_Err_Text = "Read Device ID failed!";
                return false;
            }
            code = company;
            return true;
        };
        h.read_barcode = [this](DEVICE_CMD* d, int axis, int32_t& code, char* buffer) {
            calls.push_back({d, axis});
            if (read_throws) read_throws();
            code = company;
            if (!barcode_ok) {
                ErrMsg::Last_Err_Text = "Bar Code Can't Read !!!";
                return false;
            }
            // As the encoder delivers it: the characters only, no terminator.
            std::memcpy(buffer, barcode.data(), barcode.size());
            return true;
        };
        saved_enc = Set_Encoder_Barcode_Hooks(std::move(h));

        Motor_Barcode_Translator_Hooks t;
        t.translate = [this](const std::string& b) {
            translated.push_back(b);
            return model_text.empty() ? "MODEL(" + b + ")" : model_text;
        };
        t.translate_oem = [this](const std::string& b) {
            oem_translated.push_back(b);
            return model_text.empty() ? "OEM(" + b + ")" : model_text;
        };
        saved_tr = Set_Motor_Barcode_Translator_Hooks(std::move(t));

        dev.link->model.id_objects = {{0x05, "VZ-400W"}, {0x84, "SRV-BC-0001"}};
    }
    void TearDown() override
    {
        Set_Encoder_Barcode_Hooks(saved_enc);
        Set_Motor_Barcode_Translator_Hooks(saved_tr);
    }
    // Only the built-in answers of the motor set-up.
    void Use_Built_In()
    {
        Set_Encoder_Barcode_Hooks({});
        Set_Motor_Barcode_Translator_Hooks({});
    }
    std::vector<Req> id_reads() const { return dev.link->of_kind('X'); }

    Motor_Device dev;
    testsupport::Recording_Ui ui;
    int32_t company = 1;
    bool company_ok = true;
    bool barcode_ok = true;
    std::string barcode = "MTR-BARCODE-20-CHARS";
    std::function<void()> read_throws;
    std::vector<std::pair<DEVICE_CMD*, int>> calls;
    std::string model_text;
    std::vector<std::string> translated, oem_translated;
    Encoder_Barcode_Hooks saved_enc;
    Motor_Barcode_Translator_Hooks saved_tr;
};

// ---------------- encoder brand ----------------

TEST_F(Motor_Test, CompanyTextsComeFromTheTableAndDashesOnlyWhenTheLookupFails)
{
    const std::pair<int32_t, const char*> table[] = {
        {-1, "NONE"}, {0, "ENC_NORVIK_TAV"}, {1, "ENC_NORVIK_VEL"}, {2, "ENC_NIKON"}, {7, "unknown"}, {-2, "unknown"}};
    for (auto [code, text] : table) EXPECT_EQ(dev.Get_Encoder_Company_Text(code), text) << code;

    Encoder_Barcode_Hooks h;
    h.company_name = [](int32_t, std::string& name) {
        name = "half-written";
        return false;
    };
    Set_Encoder_Barcode_Hooks(std::move(h));
    EXPECT_EQ(dev.Get_Encoder_Company_Text(2), "---");
}

TEST_F(Motor_Test, EncoderBrandPassesTheAxisAndWritesTheCodeOnlyOnSuccess)
{
    company = 2;
    int32_t brand = 55;
    ASSERT_TRUE(dev.Read_Encoder_Brand(3, brand)) << dev.Get_Last_Error();
    EXPECT_EQ(brand, 2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, &dev);
    EXPECT_EQ(calls[0].second, 3);

    // A failed read: the device's own text, the reason left where the read put it.
    Log_Capture log;
    company_ok = false;
    brand = 55;
    EXPECT_FALSE(dev.Read_Encoder_Brand(0, brand));
    EXPECT_EQ(brand, 55);
    EXPECT_EQ(dev.Get_Last_Error(), "Read Encoder Brand failed!");
    EXPECT_EQ(ErrMsg::Last_Err_Text.get(), "Read Device ID failed!");
    EXPECT_EQ(errors(log), std::vector<std::string>{"(400): Read Encoder Brand failed! ::DEVICE_MODULE::Read_Encoder_Brand"});
}

TEST_F(Motor_Test, ErrorsRaisedInsideTheReadsAreCaughtAtEachOperation)
{
    read_throws = [] { throw platform::app_error("Encoder busy!"); };
    Log_Capture log;
    int32_t brand = 9;
    std::string text = "old";
    char buffer[32];
    EXPECT_FALSE(dev.Read_Encoder_Brand(0, brand));
    EXPECT_EQ(brand, 9);
    EXPECT_FALSE(dev.Read_Motor_Barcode(0, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(dev.Read_Motor_Barcode_In_Char(0, sizeof buffer, buffer));
    EXPECT_EQ(dev.Get_Last_Error(), "Encoder busy!");
    EXPECT_EQ(errors(log), (std::vector<std::string>{
                               "(400): Encoder busy! ::DEVICE_MODULE::Read_Encoder_Brand",
                               "(400): Encoder busy! ::DEVICE_MODULE::Read_Motor_Barcode",
                               "(400): Encoder busy! ::DEVICE_MODULE::Read_Motor_Barcode_In_Char",
                           }));
}

// Without installed hooks the reads go to the drive (a Vel drive answers through monitor
// items); a drive that does not answer fails both with a reason.
TEST_F(Motor_Test, WithoutHooksBothReadsAskTheDriveAndFailWithAReason)
{
    Use_Built_In();
    dev.link->cmds.station_monitor[1][-164] = 3;
    dev.link->cmds.station_monitor[1][-137] = int32_t(0x4443 << 16 | 0x4241);   // "BADC"
    int32_t brand = 4;
    std::string text = "old";
    EXPECT_TRUE(dev.Read_Encoder_Brand(0, brand));
    EXPECT_EQ(brand, enc_company::Nikon);
    EXPECT_TRUE(dev.Read_Motor_Barcode(0, text));
    EXPECT_EQ(text, "BADC");

    dev.link->fail_when = [](const Req&) { return true; };
    brand = 4;
    text = "old";
    ErrMsg::Last_Err_Text = "";
    EXPECT_FALSE(dev.Read_Encoder_Brand(0, brand));
    EXPECT_EQ(brand, 4);
    EXPECT_FALSE(ErrMsg::Last_Err_Text.get().empty());
    ErrMsg::Last_Err_Text = "";
    EXPECT_FALSE(dev.Read_Motor_Barcode(0, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(ErrMsg::Last_Err_Text.get().empty());
}

// ---------------- motor barcode ----------------

TEST_F(Motor_Test, BarcodeTextIsTheDeliveredCharactersUpToTheFirstZero)
{
    struct Case {
        const char* name;
        std::string delivered;
        std::string text;
    } cases[] = {
        {"24 characters, no terminator", "ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"20 characters", "MTR-BARCODE-20-CHARS", "MTR-BARCODE-20-CHARS"},
        {"22 characters", "NIKON-BARCODE-22-CHARS", "NIKON-BARCODE-22-CHARS"},
        {"zero inside", std::string("AB\0CDEFGHIJKLMNOPQRSTU", 22), "AB"},
        {"all zero", std::string(20, '\0'), ""},
        {"bytes above 0x7F", "\xC1\x41\xFF" "Z", "\xC1\x41\xFF" "Z"},
    };
    for (const auto& c : cases) {
        barcode = c.delivered;
        std::string text = "a much longer text that was there before the read";
        EXPECT_TRUE(dev.Read_Motor_Barcode(0, text)) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

TEST_F(Motor_Test, FailedBarcodeReadEmptiesTheTextAndKeepsTheDevicesError)
{
    barcode_ok = false;
    dev.Set_Error("earlier failure");
    Log_Capture log;
    std::string text = "stale";
    EXPECT_FALSE(dev.Read_Motor_Barcode(2, text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(dev.Get_Last_Error(), "earlier failure");
    EXPECT_EQ(ErrMsg::Last_Err_Text.get(), "Bar Code Can't Read !!!");
    EXPECT_TRUE(errors(log).empty());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].second, 2);

    char buffer[32];
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_FALSE(dev.Read_Motor_Barcode_In_Char(2, sizeof buffer, buffer));
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '\0'));
    EXPECT_EQ(dev.Get_Last_Error(), "earlier failure");
}

TEST_F(Motor_Test, BarcodeIntoTheCallersBufferZeroFillsExactlyItsSize)
{
    char buffer[34];
    std::memset(buffer, 'X', sizeof buffer);
    barcode = "12345";
    ASSERT_TRUE(dev.Read_Motor_Barcode_In_Char(1, 30, buffer));
    EXPECT_EQ(std::string(buffer, 30), "12345" + std::string(25, '\0'));
    EXPECT_EQ(std::string(buffer + 30, 4), "XXXX");   // beyond the given size
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].second, 1);

    // 24 characters fill a 25-byte buffer and leave its terminator.
    barcode = "ABCDEFGHIJKLMNOPQRSTUVWX";
    ASSERT_TRUE(dev.Read_Motor_Barcode_In_Char(1, 25, buffer));
    EXPECT_STREQ(buffer, "ABCDEFGHIJKLMNOPQRSTUVWX");
}

TEST_F(Motor_Test, BufferTooSmallForTheLongestBarcodeIsRefusedBeforeTheRead)
{
    char buffer[24];
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_FALSE(dev.Read_Motor_Barcode_In_Char(0, sizeof buffer, buffer));
    EXPECT_EQ(dev.Get_Last_Error(), "The barcode buffer must hold at least 25 bytes!");
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '\0'));
    EXPECT_FALSE(dev.Read_Motor_Barcode_In_Char(0, 32, nullptr));
    EXPECT_TRUE(calls.empty());
}

// ---------------- motor kind ----------------

TEST_F(Motor_Test, SingleAxisDriveIsLinearOnlyWithLinearModelSupportAndLinearIdentity)
{
    struct Case {
        bool lpm;
        int32_t read_rl;
        int32_t spec_rl;
        int axis;
        bool linear;
    } cases[] = {
        {true, 2, 2, 0, true},
        {true, 2, 2, 7, true},     // the axis plays no part
        {false, 2, 2, 0, false},   // a model without linear motors
        {true, 0, 0, 0, false},
        {true, 3, 3, 0, false},    // IM
        {true, 0, 2, 0, false},    // the identity read from the drive decides
    };
    for (const auto& c : cases) {
        dev.Support_LPM = c.lpm;
        dev.ReadDevInf.nRL = c.read_rl;
        dev.DevInf.nRL = c.spec_rl;
        EXPECT_EQ(dev.Is_Linear_Motor_Axis(c.axis), c.linear)
            << "LPM " << c.lpm << " nRL " << c.read_rl << " axis " << c.axis;
    }
}

TEST_F(Motor_Test, KipDriveTakesTheMotorTypeOfEachAxisFromTheDataSet)
{
    dev.Set_Identity(3, 18, 0);
    dev.ReadDevInf.nRL = 2;   // ignored on a modular drive
    dev.Support_LPM = true;
    EXPECT_FALSE(dev.Is_Linear_Motor_Axis(1));   // no data set yet

    CParaM_Worker ds;
    auto add_unit = [&](int station, int32_t pm000) {
        auto* u = new CParaM_MUnit(&ds);
        u->nStationID = station;
        ASSERT_TRUE(u->Setup_Group_Size(1, 3));
        ASSERT_TRUE(u->Setup_Group_Capacity(-3, 1));
        u->Get_Para_By_GPID(-3, 0)->Set_Value(pm000);
        ds.ModuleList.push_back(u);
    };
    add_unit(1, 2);
    add_unit(2, 0);
    add_unit(200, 2);   // the control module drives no motor, whatever the set holds
    add_unit(100, 2);
    dev.Set_ParaM_Worker(&ds);

    EXPECT_EQ(dev.DEV_Get_Motor_Type_By_AXID(1), 2);
    EXPECT_TRUE(dev.Is_Linear_Motor_Axis(1));
    EXPECT_FALSE(dev.Is_Linear_Motor_Axis(2));
    EXPECT_FALSE(dev.Is_Linear_Motor_Axis(200));
    EXPECT_FALSE(dev.Is_Linear_Motor_Axis(100));
    EXPECT_EQ(dev.DEV_Get_Motor_Type_By_AXID(200), 0);
    EXPECT_FALSE(dev.Is_Linear_Motor_Axis(3));   // an axis the set does not have
    EXPECT_EQ(dev.DEV_Get_Motor_Type_By_AXID(3), 0);
    dev.Set_ParaM_Worker(nullptr);
}

TEST_F(Motor_Test, SingleAxisMotorTypeIsTheIdentitysForEveryAxis)
{
    dev.ReadDevInf.nRL = 2;
    dev.DevInf.nRL = 0;
    EXPECT_EQ(dev.DEV_Get_Motor_Type_By_AXID(0), 2);
    EXPECT_EQ(dev.DEV_Get_Motor_Type_By_AXID(200), 2);
}

// ---------------- model information ----------------

TEST_F(Motor_Test, ModelInformationOfAVelDrive)
{
    CModelInfo_V2 info;
    info.nParaReadSource = 7;
    info.strMemo = "old memo";
    info.ModelItemList.assign(6, {"Old", "entry"});

    ASSERT_TRUE(dev.ReadModelInf_STD(&info)) << dev.Get_Last_Error();
    EXPECT_EQ(items(info), (Items{{"ServoBarcode", "SRV-BC-0001"},
                                  {"ServoModel", "VZ-400W"},
                                  {"MotorBarcode", "MTR-BARCODE-20-CHARS"},
                                  {"MotorModel", "MODEL(MTR-BARCODE-20-CHARS)"}}));
    EXPECT_EQ(info.nParaReadSource, 1);
    EXPECT_EQ(info.strMemo, "");
    // The device keeps the whole barcode (only the Tovan edition shortens it).
    EXPECT_EQ(dev.Get_Motor_Barcode_Text(), "MTR-BARCODE-20-CHARS");

    // Barcode: object 0x84 by an extended read; model name: object 5 by a regular read.
    auto x = id_reads();
    ASSERT_EQ(x.size(), 2u);
    EXPECT_EQ(x[0].st, 1);
    EXPECT_EQ(x[0].addr, 0x84);
    EXPECT_EQ(x[0].count, 3);
    EXPECT_EQ(x[1].st, 1);
    EXPECT_EQ(x[1].addr, 5);
    EXPECT_EQ(x[1].count, 2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].second, 0);

    // A second run starts from an emptied list.
    ASSERT_TRUE(dev.ReadModelInf_STD(&info));
    EXPECT_EQ(info.ModelItemList.size(), 4u);
}

TEST_F(Motor_Test, FailedServoReadsAreRecordedAndTheRunGoesOn)
{
    struct Case {
        uint16_t silent_object;
        Items expected;
        const char* error;
        size_t id_reads;
    } cases[] = {
        {5,
         {{"ServoBarcode", "SRV-BC-0001"},
          {"ServoModel", "---"},
          {"MotorBarcode", "MTR-BARCODE-20-CHARS"},
          {"MotorModel", "MODEL(MTR-BARCODE-20-CHARS)"}},
         "Read Servo Model Name failed! ",
         2},
        {0x84,
         {{"ServoBarcode", "---"},
          {"MotorBarcode", "MTR-BARCODE-20-CHARS"},
          {"MotorModel", "MODEL(MTR-BARCODE-20-CHARS)"}},
         "Read Servo Barcode failed! ",
         1},
    };
    for (const auto& c : cases) {
        dev.link->reqs.clear();
        dev.link->fail_when = [&](const Req& r) { return r.kind == 'X' && r.addr == c.silent_object; };
        Log_Capture log;
        CModelInfo_V2 info;
        EXPECT_TRUE(dev.ReadModelInf_STD(&info)) << c.error;
        EXPECT_EQ(items(info), c.expected) << c.error;
        EXPECT_EQ(info.nParaReadSource, 1);
        EXPECT_EQ(dev.Get_Last_Error(), c.error);
        EXPECT_EQ(id_reads().size(), c.id_reads) << c.error;
        auto e = errors(log);
        ASSERT_FALSE(e.empty());
        EXPECT_EQ(e.back(), std::string("(400): ") + c.error + " ::DEVICE_MODULE::ReadModelInf_STD");
    }
}

TEST_F(Motor_Test, CavLSendsNothingAndRecordsDashes)
{
    dev.Set_Identity(3, 24, 3);
    CModelInfo_V2 info;
    info.nParaReadSource = 1;
    ASSERT_TRUE(dev.ReadModelInf_STD(&info));
    EXPECT_TRUE(dev.link->reqs.empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(translated.empty());
    EXPECT_EQ(items(info), (Items{{"ServoBarcode", "---"},
                                  {"ServoModel", "---"},
                                  {"MotorModel", "---"},
                                  {"MotorBarcode", "---"}}));
    EXPECT_EQ(info.nParaReadSource, 0);
    auto pane = ui.pane_lines();
    ASSERT_EQ(pane.size(), 1u);
    EXPECT_TRUE(pane[0].ends_with("]:Currently Cav-L can't support model information.")) << pane[0];

    // Another sub type of the same series is read as usual.
    dev.Set_Identity(3, 24, 2);
    ASSERT_TRUE(dev.ReadModelInf_STD(&info));
    EXPECT_EQ(id_reads().size(), 2u);
    EXPECT_EQ(info.nParaReadSource, 1);
}

TEST_F(Motor_Test, WithheldMotorBarcodeHidesBarcodeAndModel)
{
    barcode = "AB888888CDEFGHIJ";
    CModelInfo_V2 info;
    ASSERT_TRUE(dev.ReadModelInf_STD(&info));
    ASSERT_EQ(info.ModelItemList.size(), 4u);
    EXPECT_EQ(items(info)[2], (std::pair<std::string, std::string>{"MotorBarcode", "..."}));
    EXPECT_EQ(items(info)[3], (std::pair<std::string, std::string>{"MotorModel", "..."}));
    EXPECT_TRUE(translated.empty());
    EXPECT_EQ(dev.Get_Motor_Barcode_Text(), "AB888888CDEFGHIJ");

    // Five eights are no reason to withhold.
    barcode = "AB88888CDEFGHIJ";
    ASSERT_TRUE(dev.ReadModelInf_STD(&info));
    EXPECT_EQ(info.ModelItemList[2].Content, "AB88888CDEFGHIJ");
}

TEST_F(Motor_Test, TovanEditionCutsTheBarcodeAndUsesItsOwnTranslation)
{
    dev.Set_Identity(3, 29, 1);
    model_text = "TVN-M*750";   // no nameplate hint on this edition, even with a "*"
    CModelInfo_V2 info;
    ASSERT_TRUE(dev.ReadModelInf_STD(&info));
    EXPECT_EQ(dev.Get_Motor_Barcode_Text(), "MTR-BARCODE-20-CH");
    EXPECT_EQ(info.ModelItemList[2].Content, "MTR-BARCODE-20-CH");
    EXPECT_EQ(info.ModelItemList[3].Content, "TVN-M*750");
    EXPECT_EQ(oem_translated, std::vector<std::string>{"MTR-BARCODE-20-CH"});
    EXPECT_TRUE(translated.empty());

    // A barcode of exactly 17 characters stays as it is.
    barcode = "SEVENTEEN-CHARS-X";
    ASSERT_TRUE(dev.ReadModelInf_STD(&info));
    EXPECT_EQ(dev.Get_Motor_Barcode_Text(), "SEVENTEEN-CHARS-X");
}

TEST_F(Motor_Test, ModelWithAStarGetsTheNameplateHint)
{
    model_text = "ECMA-C*0604";
    CModelInfo_V2 info;
    ASSERT_TRUE(dev.ReadModelInf_STD(&info));
    EXPECT_EQ(info.ModelItemList[3].Content, "ECMA-C*0604 (*:please refer to the nameplate)");
    EXPECT_EQ(translated, std::vector<std::string>{"MTR-BARCODE-20-CHARS"});
}

TEST_F(Motor_Test, FailedMotorBarcodeReadLeavesBothMotorEntriesEmpty)
{
    dev.MotorBarcode = "FROM-THE-LAST-CONNECT";
    barcode_ok = false;
    CModelInfo_V2 info;
    ASSERT_TRUE(dev.ReadModelInf_STD(&info));
    EXPECT_EQ(dev.Get_Motor_Barcode_Text(), "");
    EXPECT_EQ(items(info), (Items{{"ServoBarcode", "SRV-BC-0001"},
                                  {"ServoModel", "VZ-400W"},
                                  {"MotorBarcode", ""},
                                  {"MotorModel", ""}}));
    EXPECT_TRUE(translated.empty());
    EXPECT_EQ(info.nParaReadSource, 1);
}

TEST_F(Motor_Test, TranslationsThatCannotBeDoneGiveTheirFailureTexts)
{
    // Barcode read played by the test, translations that fail.
    auto fails = [](const std::string&) -> std::string { throw std::runtime_error("no rules"); };
    Set_Motor_Barcode_Translator_Hooks({fails, fails});
    CModelInfo_V2 info;
    ASSERT_TRUE(dev.ReadModelInf_STD(&info));
    EXPECT_EQ(info.ModelItemList[3].Content, "--ERROR--");
    EXPECT_TRUE(ui.pane_lines().empty());

    dev.Set_Identity(3, 29, 1);
    ASSERT_TRUE(dev.ReadModelInf_STD(&info));
    EXPECT_EQ(info.ModelItemList[3].Content, "XXXXXXXX");
    auto pane = ui.pane_lines();
    ASSERT_EQ(pane.size(), 1u);
    EXPECT_TRUE(pane[0].ends_with("]:TOVAN Barcode Translation : ERROR")) << pane[0];
}

TEST_F(Motor_Test, BuiltInTranslationsNameTheMotor)
{
    Set_Motor_Barcode_Translator_Hooks({});
    CModelInfo_V2 info;
    ASSERT_TRUE(dev.ReadModelInf_STD(&info));
    CMotorBarcodeTranslator_V45 t;
    std::string want;
    t.Translate(dev.Get_Motor_Barcode_Text().c_str(), 0, want);
    EXPECT_FALSE(want.empty());
    EXPECT_NE(want, "--ERROR--");
    EXPECT_EQ(info.ModelItemList[3].Content, want);
    EXPECT_TRUE(ui.pane_lines().empty());
}

TEST_F(Motor_Test, MissingTargetRecordFailsWithoutTouchingTheDrive)
{
    dev.MotorBarcode = "KEPT";
    Log_Capture log;
    EXPECT_FALSE(dev.ReadModelInf_STD(nullptr));
    EXPECT_EQ(dev.Get_Last_Error(), "The target ModelInfo obj is null!");
    EXPECT_EQ(errors(log), std::vector<std::string>{
                               "(400): The target ModelInfo obj is null! ::DEVICE_MODULE::ReadModelInf_STD"});
    EXPECT_TRUE(dev.link->reqs.empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(dev.Get_Motor_Barcode_Text(), "KEPT");
}

TEST_F(Motor_Test, AnErrorOfAnotherKindAbandonsTheRun)
{
    // Inside the servo reads: their block takes only the program's own errors.
    dev.link->fail_when = [](const Req& r) {
        if (r.kind == 'X' && r.addr == 5) throw std::runtime_error("wire broke");
        return false;
    };
    CModelInfo_V2 info;
    EXPECT_FALSE(dev.ReadModelInf_STD(&info));
    EXPECT_EQ(dev.Get_Last_Error(), "UNKE");
    EXPECT_EQ(items(info), (Items{{"ServoBarcode", "SRV-BC-0001"}}));
    EXPECT_EQ(info.nParaReadSource, 0);
    EXPECT_TRUE(calls.empty());

    // Inside the motor barcode read.
    dev.link->fail_when = nullptr;
    read_throws = [] { throw std::runtime_error("encoder lost"); };
    EXPECT_FALSE(dev.ReadModelInf_STD(&info));
    EXPECT_EQ(dev.Get_Last_Error(), "UNKE");
    EXPECT_EQ(info.ModelItemList.size(), 2u);
    EXPECT_EQ(info.nParaReadSource, 0);
}

TEST_F(Motor_Test, DetailReadFillsTheDataSetsModelInformation)
{
    CParaM_Worker ds;
    dev.Set_ParaM_Worker(&ds);
    EXPECT_EQ(dev.Get_ParaM_Worker_Group_Table(), &ds.ModelInfo);
    ASSERT_TRUE(dev.Read_Detail_Device_Info());
    EXPECT_EQ(ds.ModelInfo.nParaReadSource, 1);
    EXPECT_EQ(ds.ModelInfo.ModelItemList.size(), 4u);
    for (const auto& line : ui.pane_lines()) EXPECT_EQ(line.find("Read Model Inoformation"), std::string::npos);

    // Without a data set there is nothing to fill.
    dev.Set_ParaM_Worker(nullptr);
    EXPECT_EQ(dev.Get_ParaM_Worker_Group_Table(), nullptr);
    dev.Read_Detail_Device_Info();
    bool told = false;
    for (const auto& line : ui.pane_lines()) told |= line.ends_with("]:Read Model Inoformation unsuccessfully!");
    EXPECT_TRUE(told);
}

} // namespace
