// The E-CAM editor's drive work: the engage, parameter and table downloads with their
// checks before the first write, the switch, the burn's polls, reads of the table and of
// data arrays, the password and information pages, and values refused by their ranges.
#include "Ecam_Window_Fixture.h"
#include "tests/support/Setting_Scope.h"


TEST_F(EcamDownload, EngageSettingsAreCheckedBeforeAnythingIsWritten)
{
    step_to(4);
    w->Show_Engage_Word(0x0D120);   // U 13: P5-89 and the lead pulse P5-92 go too
    type(w->edP589, "4000");
    type(w->edP592V, "12");
    press(w->bbDownloadStep3);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Download OK!"}));
    EXPECT_EQ(p5(88), 0x0D120);
    EXPECT_EQ(p5(89), 4000);
    EXPECT_EQ(p5(92), 12);
    EXPECT_EQ(writes(), (std::vector<int>{0x0500 + 2 * 88, 0x0500 + 2 * 89, 0x0500 + 2 * 92}));

    // Letters in P5-89: refused before P5-88 is written.
    set_p5(88, 0);
    serial->clear_log();
    rec.messages.clear();
    type(w->edP589, "4k");
    press(w->bbDownloadStep3);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].substr(0, 59), "Download Failed! : \nPlease cheack step 3 input value again!");
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(p5(88), 0);

    // An engaged cam refuses every download before any write.
    set_p5(88, 0x1001);
    serial->clear_log();
    rec.messages.clear();
    type(w->edP589, "4000");
    press(w->bbDownloadStep3);
    step_to(3);
    press(w->bbDownloadStep2);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Download Failed! : \nE-CAM command now is ON!",
                                                      "Download Failed! : \nE-CAM is ON! Please turn it off, and then download again!"}));
    EXPECT_TRUE(writes().empty());
}

TEST_F(EcamDownload, ParameterDownloadWritesP519ByItsConfiguration)
{
    step_to(3);
    type(w->edP585, "5");
    type(w->edP590, "9");
    type(w->edP519, "0.5");
    {
        std::lock_guard lk(serial->lock());
        std::vector<uint16_t> c(16, 0);
        c[6] = 3;   // two decimal places
        cmds.cfg[5 * 256 + 19] = c;
    }
    press(w->bbDownloadStep2);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Download OK!"}));
    EXPECT_EQ(p5(83), 1);
    EXPECT_EQ(p5(84), 3600);
    EXPECT_EQ(p5(85), 5);
    EXPECT_EQ(p5(90), 9);
    EXPECT_EQ(p5(19), 50);
    // A read-only P5-19 is not written, and the message says so.
    {
        std::lock_guard lk(serial->lock());
        cmds.cfg[5 * 256 + 19][6] = 1u << 10;
    }
    rec.messages.clear();
    type(w->edP519, "0.25");
    press(w->bbDownloadStep2);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "Download OK!\nP5-19 was not written (its configuration is read-only or could not be read).");
    EXPECT_EQ(p5(19), 50);
    // A text that is no number names its parameter; nothing is written.
    serial->clear_log();
    rec.messages.clear();
    type(w->edP591, "x");
    press(w->bbDownloadStep2);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Download Failed! : \nP5-91:Input error, check again please!"}));
    EXPECT_TRUE(serial->requests().empty());
}

TEST_F(EcamDownload, TableDownloadAndTheSwitch)
{
    w->Set_Position_Texts({"0", "100", "300", "600", "800", "900"});
    // The table must fit the drive's data array (64 values here); a refusal is a failure.
    press(w->bbDownloadStep1);
    EXPECT_EQ(rec.error_boxes, (std::vector<std::string>{
                                   "The sum of the data arrary start position and E-CAM points exceeds the total data array size (64)!"}));
    EXPECT_TRUE(rec.messages.empty());
    rec.error_boxes.clear();
    type(w->edP581, "10");
    press(w->bbDownloadStep1);
    ASSERT_EQ(rec.messages, (std::vector<std::string>{"Download OK!"}));
    EXPECT_EQ(p5(82), 5);
    EXPECT_EQ(p5(81), 10);
    {
        std::lock_guard lk(serial->lock());
        const auto& arr = cmds.data_array;
        ASSERT_GE(arr.size(), 16u);
        EXPECT_EQ(arr[10 + 3], 600);
    }
    // Equal angles stop at the second of them.
    rec.messages.clear();
    w->sgCAMtable->item(1, 3)->setText("72");   // the angles take no typing; a table opened from a file can hold these
    press(w->bbDownloadStep1);
    EXPECT_EQ(rec.error_boxes, (std::vector<std::string>{
                                   "Point 2 : Input error, check again please!Point 2can't large thna previous points!"}));
    // A field that is no number is named.
    rec.error_boxes.clear();
    w->sgCAMtable->item(1, 3)->setText("144");   // as above
    type(w->edP581, "a");
    press(w->bbDownloadStep1);
    EXPECT_EQ(rec.error_boxes, (std::vector<std::string>{"P5-81: Input error, check again please!"}));
    EXPECT_TRUE(rec.messages.empty());

    // The switch writes bits 0..3 and clears 28..31, keeping the rest.
    set_p5(88, int32_t(0xF00D1230u));
    step_to(4);
    EXPECT_EQ(w->bbECAM_ON_OFF->text(), "Start E-CAM");
    press(w->bbECAM_ON_OFF);
    EXPECT_EQ(uint32_t(p5(88)), 0x000D1231u);
    EXPECT_EQ(w->bbECAM_ON_OFF->text(), "Stop E-CAM");
    press(w->bbECAM_ON_OFF);
    EXPECT_EQ(uint32_t(p5(88)), 0x000D1230u);
    EXPECT_EQ(w->bbECAM_ON_OFF->text(), "Start E-CAM");
    // A refused device leaves the button.
    dev->SW_ECAM_NODE = false;
    rec.messages.clear();
    rec.details.clear();
    press(w->bbECAM_ON_OFF);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Set E-CAM ON Failed!"}));
    EXPECT_EQ(rec.details, (std::vector<std::string>{"The Servo Drive connected is NOT a Vadoz-Tav!"}));
    EXPECT_EQ(w->bbECAM_ON_OFF->text(), "Start E-CAM");
    EXPECT_FALSE(w->bEcamOn);
}

// The burn on the program clock: polling of P2-08 only after 5 s, done at 999, a time-out
// after 15 s, the window disabled meanwhile, and a refusal while the servo is on.
TEST_F(EcamDownload, BurnPollsAfterFiveSecondsAndTimesOut)
{
    platform::ManualClock clk(1000);
    testsupport::Clock_Scope clock_in_use(clk);
    struct Case {
        int polls;   // -1: the drive never reports the end
        std::string msg;
    } cases[] = {{2, "Burn E-CAM table OK!"}, {-1, "Burn E-CAM table Failed! Time out=1"}};
    for (const Case& k : cases) {
        cmds.array_burn_polls = k.polls;
        const int burns = cmds.data_array_burns;
        rec.messages.clear();
        {
            Scripted_Prompt sp;
            sp.expect_message(QMessageBox::Yes);
            press(w->bbBurnToROM);
            EXPECT_EQ(sp.seen.at(0).text, "Burn table data?");
        }
        EXPECT_EQ(cmds.data_array_burns, burns + 1);
        EXPECT_TRUE(w->Timer2->Enabled());
        serial->clear_log();
        int ticks = 0, reads_before_5s = 0;
        while (w->Timer2->Enabled() && ticks < 40) {
            clk.advance(800);
            emit w->Timer2->Timer();   // the timer's tick on the test's clock, not a person's act
            ++ticks;
            if (w->Timer2->Enabled()) {
                EXPECT_FALSE(w->isEnabled());
            }
            if (ticks * 800 <= 4999) reads_before_5s += int(serial->requests().size());
        }
        EXPECT_EQ(reads_before_5s, 0) << k.polls;
        EXPECT_FALSE(w->Timer2->Enabled());
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(w->ProgressBar1->isHidden());
        EXPECT_EQ(rec.messages, (std::vector<std::string>{k.msg}));
        // Ended by the drive after its polls, or by the clock at 15 s.
        if (k.polls > 0) {
            EXPECT_LT(ticks, 15000 / 800);
        }
        else EXPECT_EQ(ticks, 15000 / 800 + 1);
    }
    // The servo on: refused before the burn command.
    {
        std::lock_guard lk(serial->lock());
        serial->model().set_param(3, 0, 46, 2);
    }
    const int burns = cmds.data_array_burns;
    rec.messages.clear();
    {
        Scripted_Prompt sp;
        sp.expect_message(QMessageBox::Yes);
        press(w->bbBurnToROM);
    }
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Burn E-CAM table Failed! : \nServo is ON now! Please set Servo off!"}));
    EXPECT_EQ(cmds.data_array_burns, burns);
    EXPECT_FALSE(w->Timer2->Enabled());
}

TEST_F(EcamDownload, ReadFromTheDriveShowsItsTable)
{
    // The drive's cam: 5 areas from array address 8.
    set_p5(81, 8);
    set_p5(82, 5);
    set_p5(83, 2);
    set_p5(84, 7200);
    set_p5(88, 0x0D120);
    {
        std::lock_guard lk(serial->lock());
        for (int i = 0; i < 6; ++i) cmds.data_array[size_t(8 + i)] = 1000 * i - 7;
    }
    press(w->tbReadDrv);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "Read from Servo Drive OK! Please Reset.");
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"-7", "993", "1993", "2993", "3993", "4993"}));
    EXPECT_EQ(w->edP581->text(), "8");
    EXPECT_EQ(w->edP583->text(), "2");
    EXPECT_EQ(w->edP584->text(), "7200");
    EXPECT_EQ(w->Engage_Word(), 0x0D120);
    EXPECT_EQ(dev->Get_ECAM_DS()->nCreateType[0], 0);
}


TEST_F(EcamDownload, ArrayReadsFillThePointTable)
{
    {
        std::lock_guard lk(serial->lock());
        for (int i = 0; i < 64; ++i) cmds.data_array[size_t(i)] = 100 * i - 50;
    }
    // Seven points from address 10: the address, three pair reads and one single read.
    type(w->edFromAreaNo, "6");
    EXPECT_EQ(w->edSize->text(), "7");
    type(w->edAdr, "10");
    serial->clear_log();
    press(w->bbRAry);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"950", "1050", "1150", "1250", "1350", "1450", "1550"}));
    EXPECT_EQ(w->edP581->text(), "10");
    EXPECT_EQ(w->edAreaNo->text(), "6");
    std::vector<std::pair<int, int>> window;   // (address, words) of the data register accesses
    for (const auto& r : serial->requests())
        if (r.pdu.size() >= 6 && r.pdu[1] == 0x03 && (r.pdu[2] << 8 | r.pdu[3]) == 0x0518)
            window.push_back({0x0518, r.pdu[4] << 8 | r.pdu[5]});
    EXPECT_EQ(window, (std::vector<std::pair<int, int>>{{0x0518, 4}, {0x0518, 4}, {0x0518, 4}, {0x0518, 2}}));
    EXPECT_EQ(writes(), (std::vector<int>{0x0516}));

    // From the last capture: its start and count in P5-36 and P5-38.
    set_p5(36, 20);
    set_p5(38, 7);
    press(w->rbLoadFromCap);
    press(w->bbRAry);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(w->stCAPinf->text(), "CAP array start addr.=20,  CAP array size=7");
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"1950", "2050", "2150", "2250", "2350", "2450", "2550"}));

    // Refusals, each before the address is written.
    struct Case {
        bool capture;
        const char* areas;
        const char* adr;
        int cap_count;
        const char* text;
    } cases[] = {{true, "6", "0", 6, "The CAP array size is 0, it can't be loaded!"},
                 {false, "4", "0", 7, "Data size  must be 6~721!"},
                 {false, "6", "58", 7, "The size for reading from array is out of data array size!"},
                 {false, "6", "-3", 7, "The size for reading from array is out of data array size!"}};
    for (const Case& c : cases) {
        press(c.capture ? w->rbLoadFromCap : w->rbLoadFromAryAdr);
        type(w->edFromAreaNo, c.areas);
        type(w->edAdr, c.adr);
        set_p5(38, c.cap_count);
        serial->clear_log();
        rec.messages.clear();
        press(w->bbRAry);
        ASSERT_EQ(rec.messages.size(), 1u) << c.text;
        EXPECT_EQ(rec.messages[0], c.text);
        EXPECT_TRUE(writes().empty()) << c.text;
    }
    // An area count outside 5..720 shows the range and still sets the point size.
    type(w->edFromAreaNo, "4");
    EXPECT_EQ(w->stSizeHint->text(), "Area size out of range! Must in 5~720.");
    EXPECT_EQ(w->edSize->text(), "5");
    type(w->edFromAreaNo, "5");
    EXPECT_TRUE(w->stSizeHint->text().isEmpty());
}

TEST_F(EcamDownload, PasswordAndInformationPages)
{
    ASSERT_NE(ParaM_Form_F, nullptr);
    dev->Get_ECAM_DS()->Cutter[0].dMinL = 0.07;
    dev->Get_ECAM_DS()->Cutter[0].dMaxL = 2.5;
    Scripted_Prompt sp;
    QString page, lmin, lmax;
    sp.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
        auto& f = static_cast<TParaM_Form_F&>(d);
        page = f.pcType->currentWidget()->objectName();
        lmin = f.edL_min->text();
        lmax = f.edL_max->text();
        f.reject();
    });
    press(w->tbPW);
    EXPECT_EQ(lmin, "0.07");
    EXPECT_EQ(lmax, "2.5");
    EXPECT_EQ(page, "tsSetPw");
    // A device without E-CAM support is refused before the dialog.
    dev->SW_ECAM_NODE = false;
    rec.messages.clear();
    press(w->tbPW);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "The connected device is NOT Vadoz-Tav device!");
    dev->SW_ECAM_NODE = true;

    press(w->bbDraw);
    const CECAMTABLE& t = dev->Get_ECAM_DS()->Tables[0];
    w->btInfReflashClick();   // the developer page TabSheet3 is never shown to a person
    EXPECT_EQ(cell(w->sgInf, 0, 10).toStdString(), "TblInf.nArea, nTot_Point_N=5,6");
    EXPECT_EQ(cell(w->sgInf, 0, 11).toStdString(), "nDetailY_No, nTotDetailNo=145," + std::to_string(t.nCurvePoints));
    EXPECT_EQ(cell(w->sgInf, 0, 2).toStdString(),
              "TblInf.cY.main_pos, SetX=" + ecam_edit::Number_Text(t.curPos.dScaleX * (t.curPos.nLast - t.curPos.nFirst)) + "," +
                  std::to_string(t.curPos.nLast));
    EXPECT_EQ(cell(w->sgInf, 0, 3).toStdString().substr(0, 12), "TblInf.cY.d_");
}


// A data set that knows P1-44, P1-45 and P5-85..P5-91 with their ranges.
class EcamRanges : public EcamDownload {
protected:
    // The step-3 fields as a new edit leaves them.
    void tbNewEdit_defaults()
    {
        for (QLineEdit* e : {w->edP585, w->edP586, w->edP587, w->edP590}) type(e, "0");
        type(w->edP591, "1");
    }
    void SetUp() override
    {
        EcamDownload::SetUp();
        auto* u = new CParaM_MUnit(&ds);
        u->nStationID = 0;
        u->Setup_Group_Size(6, 0);
        for (int g = 0; g < 6; ++g) u->Setup_Group_Capacity(g, 100);
        // Format 2 with the drive's widths: AW1 bit 13 marks 32 bits, bit 7 unsigned.
        constexpr uint16_t W32 = 0x2000, U16 = 0x0080;
        struct Range {
            int g, i;
            int64_t max, min;
            uint16_t aw1;
        } ranges[] = {{1, 44, 536870911, 1, W32}, {1, 45, 2147483647, 1, W32}, {5, 85, 720, 0, 0},
                      {5, 86, 100000, -100000, W32}, {5, 87, 65535, 0, U16},   {5, 90, 100, 0, 0},
                      {5, 91, 9, 0, 0}};
        for (const Range& r : ranges) {
            CParaM_Item* it = u->Get_Para_By_GPID(r.g, r.i);
            ASSERT_NE(it, nullptr);
            uint16_t words[16] = {};
            words[6] = r.aw1;
            it->Set_Config(r.g, r.i, 2, words);
            it->Update_Cofig(r.max, r.min, r.min);
        }
        ds.ModuleList.push_back(u);
        before = dev->Get_ParaM_Worker();
        dev->Set_ParaM_Worker(&ds);
    }
    void TearDown() override
    {
        dev->Set_ParaM_Worker(before);
        EcamDownload::TearDown();
    }
    CParaM_Worker ds;
    CParaM_Worker* before = nullptr;
};

TEST_F(EcamRanges, ParameterDownloadRefusesValuesOutOfTheirRanges)
{
    step_to(3);
    struct Case {
        QLineEdit* field;
        const char* text;
        const char* refusal;   // empty: written
    } cases[] = {{w->edP585, "721", "P5-85: 721 is out of the parameter's range!"},
                 {w->edP586, "-100001", "P5-86: -100001 is out of the parameter's range!"},
                 {w->edP587, "65536", "P5-87: 65536 is out of the parameter's range!"},
                 {w->edP590, "101", "P5-90: 101 is out of the parameter's range!"},
                 {w->edP591, "10", "P5-91: 10 is out of the parameter's range!"},
                 {w->edP591, "9", ""}};
    for (const Case& c : cases) {
        tbNewEdit_defaults();
        type(c.field, c.text);
        serial->clear_log();
        rec.messages.clear();
        press(w->bbDownloadStep2);
        ASSERT_EQ(rec.messages.size(), 1u) << c.text;
        if (*c.refusal) {
            EXPECT_EQ(rec.messages[0], std::string("Download Failed! : \n") + c.refusal);
            EXPECT_TRUE(writes().empty()) << c.text;
        } else {
            EXPECT_EQ(rec.messages[0].substr(0, 12), "Download OK!") << rec.messages[0];
            EXPECT_EQ(p5(91), 9);
        }
    }
}

TEST_F(EcamRanges, GearWriteRefusesValuesOutOfTheirRanges)
{
    Scripted_Prompt sp;
    sp.expect_dialog("ECAM_FastInput_F", [&](QDialog& d) {
        auto& f = static_cast<TECAM_FastInput_F&>(d);
        type(f.edP144, "536870912");
        type(f.edP145, "10");
        serial->clear_log();
        press(f.bbWrite);
        EXPECT_EQ(rec.messages.back(), "Wrtie P1-44, P1-45 failed! \nP1-44 is out of the parameter's range!");
        EXPECT_TRUE(writes().empty());
        type(f.edP144, "536870911");
        press(f.bbWrite);
        EXPECT_EQ(writes().size(), 1u);
        press(f.BitBtn1);
    });
    TECAM_FastInput_F::Show_Page(dev.get(), TECAM_FastInput_F::PuEdit, "PUU");
    std::lock_guard lk(serial->lock());
    EXPECT_EQ(serial->model().param(3, 1, 44), 536870911);
}
