// The steps that bring a drive to a running sweep: the preparation of a run (checks,
// default sweep range, barcode, backup, parameter snapshot, scope channels of round 1),
// the round-1 set-up of line A, the analysis mode (alarm check, hidden groups, RAM-only
// writes, resonance suppression off, servo off, control mode 4) and the sweep start with
// its fixed write order, and the start of the low-frequency round 2.
#include "analysis/CSysDist_Worker.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Error.h"

#include <cstdio>
#include <cstring>

namespace {
[[noreturn]] void Raise(const std::string& text) { throw platform::app_error(text); }

const std::string kDots(60, '.');

std::string Para_Name(int group, int index)
{
    char text[24];
    if (group < 0) std::snprintf(text, sizeof text, "H%d-%02d", -group, index);
    else std::snprintf(text, sizeof text, "P%d-%02d", group, index);
    return text;
}

std::string Now_Text()
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    platform::Decode_DateTime(platform::Now(), y, mo, d, h, mi, s, ms);
    char text[40];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    return text;
}

// nH107 of a linear motor from its motor data. The products and the sum are 32-bit, the
// factor 0.001 single precision, the rest extended; a zero sum gives 0.
int32_t Linear_Motor_H107(int32_t pm68, int32_t pm76, int32_t pm77, int32_t pm78)
{
    const int32_t sq = int32_t(uint32_t(pm77) * uint32_t(pm77));
    const int32_t sum = int32_t(uint32_t(pm77) + uint32_t(pm76));
    if (sum == 0) return 0;
    long double v = (long double)sq / (long double)sum;
    v = v * ((long double)pm68 * 0.5L);
    v = v * (long double)0.001f;
    v = v * (long double)pm78;
    v = v * 3.0L;
    v = v * 0.1L;
    if (!(v > -2147483648.0L && v < 2147483648.0L)) return 0;
    return int32_t(v);
}
} // namespace

bool CSysDist_Worker::Copy_Hz_Range_To_Bode(BODE_DS& line)
{
    line.nHzS = HzRange.nHzS;
    line.nHzE = HzRange.nHzE;
    line.nHzInc = HzRange.nHzInc;
    line.nHzOffset = HzRange.nHzOffset;
    line.nPow = HzRange.nPower;
    line.nCatchPoints = HzRange.nCatchPoint;
    return true;
}

bool CSysDist_Worker::Read_Paras(BODE_DS& line)
{
    try {
        Trace("Enter CSysDist_Worker::Read_Paras()" + line.Get_Line_Name() + kDots);
        if (!dev) Raise("No device for the system analysis!");
        auto read = [&](int group, int index, int32_t& into, const std::string& name) {
            int32_t v = 0;
            if (!dev->CMD_read_para(nAxis, group, index, v)) Raise("Read " + name + " Failed! :" + dev->Get_Last_Error());
            into = v;
        };
        auto rd = [&](int group, int index, int32_t& into) { read(group, index, into, Para_Name(group, index)); };
        const int level_a = dev->Spec_Tune.Notch_Size & 0xF;
        const int level_b = (dev->Spec_Tune.Notch_Size >> 8) & 0xF;
        line.ParNo = 33;
        rd(1, 37, line.nP137);
        rd(2, 0, line.nP200);
        rd(2, 2, line.nP202);
        rd(2, 4, line.nP204);
        rd(2, 6, line.nP206);
        rd(2, 23, line.nP223);
        rd(2, 24, line.nP224);
        rd(2, 25, line.nP225);
        rd(2, 26, line.nP226);
        rd(2, 43, line.nP243);
        rd(2, 44, line.nP244);
        if (level_a > 2) {
            rd(2, 45, line.nP245);
            rd(2, 46, line.nP246);
        }
        rd(2, 49, line.nP249);
        if (level_b > 0) rd(2, 95, line.nP295);
        if (level_b > 1) rd(2, 96, line.nP296);
        if (level_b > 2) rd(2, 97, line.nP297);
        if (level_a > 3) {
            rd(2, 98, line.nP298);
            rd(2, 99, line.nP299);
        }
        if (level_b > 3) rd(2, 100, line.nP2100);
        if (level_a > 4) {
            rd(2, 101, line.nP2101);
            rd(2, 102, line.nP2102);
        }
        if (level_b > 4) rd(2, 103, line.nP2103);
        rd(2, 31, line.nP231);
        rd(2, 32, line.nP232);
        rd(2, 89, line.nP289);
        rd(2, 90, line.nP290);
        rd(2, 94, line.nP294);
        int32_t* p1_89[6] = {&line.nP189, &line.nP190, &line.nP191, &line.nP192, &line.nP193, &line.nP194};
        for (int i = 0; i < 6; ++i) rd(1, 89 + i, *p1_89[i]);
        int32_t* p1_25[4] = {&line.nP125, &line.nP126, &line.nP127, &line.nP128};
        for (int i = 0; i < 4; ++i) rd(1, 25 + i, *p1_25[i]);

        if (!dev->CMD_enable_hidden_par(nAxis)) Raise(dev->Get_Last_Error());
        if (!SpecSysDist.Is_Motor_Para_From_PM()) {
            line.nPM00 = 0;
            read(-1, 5, line.nH105, "H1-05");
            read(-1, 7, line.nH107, "H1-07");
        } else {
            read(-3, 34, line.nPM34, "H3-34");
            read(-3, 0, line.nPM00, "PM-00");
            read(-3, 33, line.nPM33, "PM-33");
            read(-3, 49, line.nPM49, "PM-49");
            Trace("PM-00=" + std::to_string(line.nPM00) + ", PM-33=" + std::to_string(line.nPM33) +
                      "PM-49=" + std::to_string(line.nPM49));
            if (line.nPM00 == 2) {
                line.nH105 = line.nP137;
                line.nH107 = line.nPM49;
            } else if (line.nPM00 == 3) {
                // A motor datum the drive does not give takes its default.
                auto opt = [&](int index, int32_t def) {
                    int32_t v = 0;
                    return dev->CMD_read_para(nAxis, -3, index, v) ? v : def;
                };
                line.nPM68 = opt(68, 4);
                line.nPM76 = opt(76, 10);
                line.nPM77 = opt(77, 10);
                line.nPM78 = opt(78, 10);
                line.nPM73 = opt(73, 0);
                line.nH105 = line.nPM73;
                line.nH107 = Linear_Motor_H107(line.nPM68, line.nPM76, line.nPM77, line.nPM78);
            } else {
                line.nH105 = line.nPM34;
                line.nH107 = line.nPM33;
            }
        }
        Trace(" Read_Paras() OK");
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool CSysDist_Worker::Do_Prepare_Setup()
{
    try {
        Trace("Enter CSysDist_Worker::Do_Prepare_Setup()" + kDots);
        if (!dev) Raise("No device for the system analysis!");
        if (dev->Is_Comm_Scope_Running()) Raise("Scope is running!");
        if (!Read_Check_Dev_FW_Support()) Raise("Check support for the FW version faeiled! : " + strErrMsg);
        BodeA.devInf = DevInf;
        BodeB.devInf = DevInf;
        bode_2nd.devInf = DevInf;

        Trace("     Read Sameple Rate Type >>>>>>");
        int32_t rate_type = 0;
        if (!dev->Read_Scope_Sample_Rate_Type(nAxis, rate_type)) Raise(dev->Get_Last_Error());
        nScpRateType = rate_type;
        Trace("     nScpRateType=" + std::to_string(nScpRateType));

        if (!HzRange.bManual) {
            int n = 12, hz_e = 2000;
            const int spec = dev->Spec_Tune.nSysDist_Spec_ID;
            if (spec == 300 || spec == 301) {
                if (bPredictionMode) {
                    n = 16;
                    hz_e = nScpRateType == 0 ? 10000 : 8000;
                } else {
                    n = 15;
                    hz_e = nScpRateType == 0 ? 5000 : 4000;
                }
            } else if (spec == 302) {
                n = 14;
            }
            HzRange.nHzS = 1;
            HzRange.nHzE = hz_e;
            HzRange.nHzOffset = 100;
            HzRange.nPower = n;
            HzRange.nHzInc = HzRange.nCatchPoint = 1 << n;
        }
        Trace("     HZ Range >>>>>>");
        HzRange.Debug_Print_Content();

        Trace("     Read Barcode  >>>>>>");
        if (!Module_Function.Read_Barcode(szBarcode, nAxis))
            Raise("don't support for the FW version! :" + Module_Function.Get_Last_Error());
        BodeA.nScpRateType = nScpRateType;
        std::memcpy(BodeA.barcode, szBarcode, sizeof BodeA.barcode);

        if (!Read_Backup_Paras()) Raise("Reading backup parameters failed! :" + strErrMsg);
        Set_Active_Bode(&BodeA);
        if (!Read_Paras(BodeA)) Raise("Reading Bode_A's parameters failed!: \n\n" + Get_Axis_Error_Text());
        Prediction_Bridge.stCalPara.estimate_mode = BodeA.nPM00;

        auto link_test = [&](const char* which) {
            int32_t alarm = 0;
            const bool ok = dev->CMD_read_para(nAxis, 0, 1, alarm);
            Trace("Do_Prepare_Setup", std::string(which) + " link test: read P0-01 " + (ok ? "OK" : "failed"), __LINE__);
        };
        link_test("First");

        BodeA.TotChNo = DevInf.Get_SysDist_Type_Value();
        BodeA.nQueSize = nQueue_Samples;
        if (DevInf.Is_Kip_Family()) {
            if (!Scope_Setup_CH_Kip(1)) Raise("Setup CH for run 1 failed!:" + Get_Axis_Error_Text());
            platform::sleep_ms(1000);
        } else if (DevInf.Get_Dev12_Code() == 0x70005) {
            if (!Scope_Setup_CH_Vel_EP(1)) Raise("Setup CH for run 1 failed!:" + Get_Axis_Error_Text());
        } else {
            if (!Scope_Setup_CH(BodeA.TotChNo, BodeA.nQueSize)) Raise("Setup CH failed!:" + Get_Axis_Error_Text());
        }
        nScanStep = 0;
        link_test("Second");
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool CSysDist_Worker::Setup_Round1()
{
    try {
        Trace("Enter CSysDist_Worker::Setup_Runund1()" + kDots);
        bRound2 = false;
        bPktLost = false;
        Set_Active_Bode(&BodeA);
        BodeA.DevSetFrq();
        BodeA.bAllowMoveMac = bAllowMoveMac;
        BodeA.bFreqLow = bLowFreq;
        BodeA.nBodeType = nType;
        BodeA.nRatedCurrent = nRatedCurrent;
        BodeA.bHalfRate = bRound2;
        Copy_Hz_Range_To_Bode(BodeA);
        HzRange.Debug_Print_Content();
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool CSysDist_Worker::Do_Enter_SysDist_Mode()
{
    try {
        Trace("   Enter Do_Enter_SysDist_Mode()...");
        if (!dev) Raise("No device for the system analysis!");
        BODE_DS& line = *pBodeWork;
        line.timeText = Now_Text();
        int32_t alarm = 0;
        if (!dev->CMD_read_para_N(nAxis, 0, 1, 1, &alarm)) Raise("Read P0.001 Alarm Code failed!");
        if (alarm != 0)
            Raise(IniCfg::Get_Msg("SysDist", 5,
                                  "There is Alarm occurred! Please clear alarm and then execute this function!"));
        Trace("     Enable Hidden >>>>>>");
        if (!dev->CMD_enable_hidden_par(nAxis)) Raise("Enable Hidden Paras Failed!");
        Trace("     Set Not write to EEPROM >>>>>>");
        if (!dev->CMD_write_para(nAxis, 2, 30, 5)) Raise("Write P2-30 Failed!");
        Trace("     Switch the resonance suppression off >>>>>>");
        if (!Module_Function.Switch_Resonance_Suppression_Off()) Raise("Switch Resonance_Suppression_Of Failed!");
        Trace("     Set Servo OFF >>>>>>");
        if (!dev->CMD_set_servo_off(nAxis)) Raise("Set Servo Off failed!");
        if (!Module_Function.Switch_Control_Mode_SW(4, Backup.P1_001))
            Raise("Switch Control Mode from SW failed!" + strErrMsg);
        struct Snap {
            int group, index;
            int32_t* into;
            const char* text;
        };
        const Snap snaps[4] = {{-1, 0, &line.nH100, "Read H1.000 Failed!"},
                               {-1, 1, &line.nH101, "Read H1.001 Failed!"},
                               {2, 31, &line.nP231, "Read P2.031 Failed!"},
                               {2, 32, &line.nP232, "Read P2.032 Failed!"}};
        for (const Snap& s : snaps) {
            int32_t v = 0;
            if (!dev->CMD_read_para(nAxis, s.group, s.index, v)) Raise(s.text);
            *s.into = v;
        }
        if (!line.DevSetFrq()) Raise("unable to decide the sample frequency!");
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool CSysDist_Worker::Do_Start_SysDist_Scan(int32_t first_cmd)
{
    try {
        const uint32_t t0 = platform::tick_count();
        strErrMsg = " axis=" + std::to_string(nAxis);
        ErrMsg::Log_Err(404, strErrMsg, ErrMsg::Name_At::Split);
        if (!dev) Raise("No device for the system analysis!");
        BODE_DS& line = *pBodeWork;
        // Back-to-back reads: each waits for its answer, so the drive paces the loop.
        bool on = false;
        int count = 0;
        for (;;) {
            ++count;
            bool state = false;
            const bool read = dev->CMD_Is_ServoON(nAxis, state);
            const uint32_t dtt = platform::tick_count() - t0;
            if (read && state) {
                on = true;
                Trace("   DDGGSS2 check Servo On OK: dtt=" + std::to_string(dtt) + ", nCnt=" + std::to_string(count));
                break;
            }
            if (!read) Trace("   DDGGSS2 servo state: " + dev->Get_Last_Error());
            if (dtt > 3000) {
                Trace("   DDGGSS2 check Servo On failed: dtt=" + std::to_string(dtt) +
                      ", nCnt=" + std::to_string(count));
                break;
            }
        }
        if (!on)
            Raise("Axis" + std::to_string(nAxis) + " : Servo is Off! Please set Servo On to execute this function!");
        Trace("H2-28=" + std::to_string(first_cmd) + ", First H2-28");
        if (!Module_Function.Write_SysDist_Cmd_H228(first_cmd)) Raise(Module_Function.Get_Last_Error());
        line.bDataBad = false;
        line.nNowTotData = 0;
        if (!Module_Function.Write_SysDist_Settings(line.nRatedCurrent, line.nBodeType, line.nHzS, line.nHzE,
                                                    line.nHzInc, line.nHzOffset))
            Raise("Write SysDist Settings failed! :" + Module_Function.Get_Last_Error());
        const int32_t second = line.bAllowMoveMac ? 7 : 3;
        Trace("H2-28=" + std::to_string(second) + " 2nd H2-28 (bAllowMoveMac=" + (line.bAllowMoveMac ? "1" : "0") +
              ")");
        if (!Module_Function.Write_SysDist_Cmd_H228(second)) Raise(Module_Function.Get_Last_Error());
        platform::sleep_ms(1);
        Trace("Before P3-08, pBodeWork->nNowTotData=" + std::to_string(line.nNowTotData) +
                  ", Now BODE ID=" + std::to_string(line.nLineID));
        line.nNowTotData = 0;
        if (!Scope_To_Run()) Raise("Scope to run failed!");
        return true;
    } catch (const platform::app_error& e) {
        bScopeRunning = false;
        return Fail(e.what());
    } catch (...) {
        bScopeRunning = false;
        return Fail("UNKE");
    }
}

bool CSysDist_Worker::Do_Second_Run()
{
    try {
        Trace("Enter Do_Second_Run()");
        if (!dev) Raise("No device for the system analysis!");
        if (DevInf.Is_Kip_Family()) {
            if (!Scope_Setup_CH_Kip(2)) Raise("Setup CH for run 2 failed!");
        } else if (DevInf.Get_Dev12_Code() == 0x70005) {
            if (!Scope_Setup_CH_Vel_EP(2)) Raise("Setup CH for run 2 failed!" + Get_Axis_Error_Text());
        }
        // A queue made anew for this round may hold less than round 1's did.
        Require_Capacity(Round_Capture_Samples());
        const int32_t first = SpecSysDist.nRound2_H228;
        bRound2 = true;
        pBodeWork->bHalfRate = true;
        if (!pBodeWork->DevSetFrq()) Raise("unable to decide the sample frequency!");
        if (!dev->CMD_set_servo_on(nAxis)) Raise("Unable to set Servo ON!");
        if (!Do_Start_SysDist_Scan(first)) Raise(strErrMsg);
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}
