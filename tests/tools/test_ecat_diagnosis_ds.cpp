// The EtherCAT diagnosis store's decoding without a drive: the tests and texts of items set
// as a run leaves them, the item addressing of Get_Value/Set_Value, PDO sums with counts
// out of range, and the language texts of the system-message file shipped in data/.
#include "app/IniCfg.h"
#include "platform/IniFile.h"
#include "tools/ecat/ECAT_DIAGNOSIS_DS.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using DS = ECAT_DIAGNOSIS_DS;

// The shipped system messages for the duration of a test.
struct Shipped_Sys_Messages {
    Shipped_Sys_Messages() : ini(std::string(VADOZ_TEST_SOURCE_DIR) + "/data/Language/SysMessage.ini")
    {
        keep = IniCfg::pSysMessageIni;
        IniCfg::pSysMessageIni = &ini;
    }
    ~Shipped_Sys_Messages() { IniCfg::pSysMessageIni = keep; }
    platform::IniFile ini;
    platform::IniFile* keep = nullptr;
};

TEST(EcatDiagnosisStore, TestsAndTextsOfItems)
{
    struct Case {
        const char* name;
        std::function<void(DS&)> set;
        std::function<std::string(const DS&)> get;
        std::string want;
    } cases[] = {
        {"mode 268 has low byte 12", [](DS& d) { d.Servo_Mode = 268; },
         [](const DS& d) { return d.Get_Servo_Mode_Text() + (d.Is_ECAT_Mode() ? " ecat" : " other"); }, "0x10C ecat"},
        {"mode 13 is another control mode", [](DS& d) { d.Servo_Mode = 13; },
         [](const DS& d) { return std::string(d.Is_ECAT_Mode() ? "ecat" : "other"); }, "other"},
        {"port 1 only", [](DS& d) { d.Set_Value(0x0000, 0x20); },
         [](const DS& d) { return d.Get_Port0_Text() + "/" + d.Get_Port1_Text(); }, "OFF/ON"},
        {"sync bit 9", [](DS& d) { d.Set_Value(0x0002, 0x200); }, [](const DS& d) { return d.Get_Sync_State_Text(); },
         "ACTIVATE"},
        {"sync other bits", [](DS& d) { d.Set_Value(0x0002, 0xFCFF); }, [](const DS& d) { return d.Get_Sync_State_Text(); },
         "DEACTIVATE"},
        {"timings", [](DS& d) { d.Set_Value(0x0004, -1), d.Set_Value(0x0006, 2500000); },
         [](const DS& d) { return d.Get_Timing1_Text() + "|" + d.Get_Timing2_Text(); }, "4294967295 (ns)|2.500000 (ms)"},
        {"PDO objects from their halves", [](DS& d) { d.Set_Value(0x0008, 0x1601ABCD), d.Set_Value(0x000A, 0x12341A02); },
         [](const DS& d) { return d.Get_RxPDO_Object_Text() + " " + d.Get_TxPDO_Object_Text(); }, "0x1601 0x1A02"},
        {"AL status 0x0014", [](DS& d) { d.Set_Value(0x0104, 0x14); },
         [](const DS& d) { return d.Get_ESM_State_Text() + (d.Is_AL_Error() ? " error" : " fine"); },
         "[4]: Safe-Operational State error"},
        {"AL status 0x0005", [](DS& d) { d.Set_Value(0x0104, 5); },
         [](const DS& d) { return d.Get_ESM_State_Text() + " " + d.Get_AL_Error_Text(); }, "[5]: unknown No error!"},
        {"no AL error gives no code text", [](DS& d) { d.Set_Value(0x0106, 0x1B); },
         [](const DS& d) { return d.Get_AL_Code_Hex() + " " + d.Get_AL_Code_Text(); }, "0x001B ---"},
        {"status word 0x0237", [](DS& d) { d.Set_Value(0x010C, 0x0237); },
         [](const DS& d) { return d.Get_StatusWord_Text() + "[" + d.Get_Quick_Stop_Text() + "]"; }, "0x0237 =567[]"},
        {"status word 0x0217", [](DS& d) { d.Set_Value(0x010C, 0x0217); },
         [](const DS& d) { return d.Get_Quick_Stop_Text(); }, "Quick Stop"},
        {"units", [](DS& d) { d.Set_Value(0x0204, 3000), d.Set_Value(0x020A, -15), d.Set_Value(0x0210, -7); },
         [](const DS& d) { return d.Get_Max_Torque_Text() + "|" + d.Get_Speed_Cmd_Text() + "|" + d.Get_Motion_Item8_Text(); },
         "3000 (0.1%)|-15 (0.1rpm)|-7 (PUU)"},
        {"0x010B reads the item of 0x010A", [](DS& d) { d.Set_Value(0x010A, 0x000F); },
         [](const DS& d) { return std::to_string(d.Get_Value(0x010B)) + "," + std::to_string(d.Get_Value(0x0300)); }, "15,0"},
        {"index past a group's capacity", [](DS& d) { d.Set_Value(0x0114, 5), d.Set_Value(0x0038, 9); },
         [](const DS& d) { return std::to_string(d.Get_Value(0x0114)) + "," + std::to_string(d.SM[0]); }, "0,0"},
        {"sync managers and FMMUs", [](DS& d) { d.SM[2] = 0x00071100, d.FMMU[3] = 0x12345678, d.FMMU[5] = 0xFFFF1180; },
         [](const DS& d) {
             return d.Get_SM_Start_Text(2) + " " + d.Get_SM_Length_Text(2) + " " + d.Get_FMMU_Logical_Text(1) + " " +
                    d.Get_FMMU_Physical_Text(1) + " " + d.Get_SM_Length_Text(4) + "|" + d.Get_FMMU_Logical_Text(-1);
         },
         "0x1100 7(byte) 0x12345678 0x1180 Error! The index is out of range!|Error! The index is out of range!"},
        {"Set_AL_Code keeps the state", [](DS& d) { d.Set_Value(0x0104, 0x08), d.Set_AL_Code(0x1A); },
         [](const DS& d) { return std::to_string(d.Get_Value(0x0104)) + " " + d.Get_AL_Code_Hex(); }, "24 0x001A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DS d;
        c.set(d);
        EXPECT_EQ(c.get(d), c.want);
    }
}

TEST(EcatDiagnosisStore, ModeRule)
{
    struct Case {
        int32_t mode;
        bool not_set;
    } cases[] = {{8, false}, {0, true}, {2, true}, {5, true}, {11, true}, {15, true}, {-1, false}, {1, false}, {10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        DS d;
        d.Set_Value(DS::Addr_Mode, c.mode);
        d.Set_Value(DS::Addr_Mode_Display, c.mode);
        EXPECT_EQ(d.Is_Mode_Not_Set(), c.not_set);
        EXPECT_EQ(d.Is_Mode_Display_Not_Set(), c.not_set);
    }
}

// Sums of entry lengths against the sync-manager lengths, with counts the store cannot
// hold taken as 10 (or none).
TEST(EcatDiagnosisStore, PdoSumsAndEntryTexts)
{
    DS d;
    d.Set_Value(0x000C, 3);
    d.Set_Value(0x0010, 0x60400010);
    d.Set_Value(0x0012, 0x607A1210);
    d.Set_Value(0x0014, 0x60600004);
    EXPECT_EQ(d.Get_RxPDO_Bytes(), 4);   // 36 bits
    EXPECT_FALSE(d.Is_RxPDO_Length_OK());
    d.SM[2] = 4u << 16;
    EXPECT_TRUE(d.Is_RxPDO_Length_OK());
    EXPECT_EQ(d.Get_RxPDO_Name(2) + d.Get_RxPDO_OD_Text(2) + d.Get_RxPDO_Sub_Text(2) + d.Get_RxPDO_Len_Text(2),
              "PDO Rx[2]0x607A 0x12 16(bit)");
    EXPECT_EQ(d.Get_RxPDO_OD_Text(4), "PDO Rx[4] doesn't exist! ");
    EXPECT_EQ(d.Get_RxPDO_Len_Text(0), "PDO Rx[0] doesn't exist! ");

    // An empty direction: 0 bytes, fine exactly when its sync manager is 0 long.
    EXPECT_TRUE(d.Is_TxPDO_Empty());
    EXPECT_EQ(d.Get_TxPDO_Bytes(), 0);
    EXPECT_TRUE(d.Is_TxPDO_Length_OK());
    d.SM[3] = 1u << 16;
    EXPECT_FALSE(d.Is_TxPDO_Length_OK());

    // A count above 10 sums the ten entries the store holds; a negative count none.
    for (int n = 0; n < 10; ++n) d.Set_Value(uint16_t(0x0024 + 2 * n), 0x60410008);
    d.Set_Value(0x000E, 1000);
    EXPECT_EQ(d.Get_TxPDO_Bytes(), 10);
    EXPECT_EQ(d.Get_TxPDO_Count_Text(), "1000");
    EXPECT_EQ(d.Get_TxPDO_OD_Text(10), " 0x6041");
    EXPECT_EQ(d.Get_TxPDO_Sub_Text(10), " 0x00 ");
    EXPECT_EQ(d.Get_TxPDO_OD_Text(11), "PDO Tx[11] doesn't exist! ");
    d.Set_Value(0x000E, -3);
    EXPECT_EQ(d.Get_TxPDO_Bytes(), 0);
    EXPECT_FALSE(d.Is_TxPDO_Empty());
    EXPECT_EQ(d.Get_TxPDO_OD_Text(1), "PDO Tx[1] doesn't exist! ");
}

TEST(EcatDiagnosisStore, LanguageTextsOfTheShippedFile)
{
    Shipped_Sys_Messages sys;
    DS d;
    d.Set_Value(0x0104, 0x12);
    d.Set_Value(0x0106, 0x001B);
    EXPECT_EQ(d.Get_AL_Code_Text(), "[0x001B]:Sync manager watchdog");
    d.Set_Value(0x0106, 0x7777);
    EXPECT_EQ(d.Get_AL_Code_Text(), "[0x7777]:-----");
    d.Set_Value(DS::Addr_Mode, 8);
    EXPECT_EQ(d.Get_Mode_Text(), "[8]:Cyclic Synchronous Position Mode (CSP)");
    d.Set_Value(DS::Addr_Mode_Display, -1);
    EXPECT_EQ(d.Get_Mode_Display_Text(), "[-1]:???");
    EXPECT_EQ(DS::Get_Bit_Text(DS::Addr_StatusWord, 3), "Fault");
    EXPECT_EQ(DS::Get_Bit_Text(DS::Addr_ControlWord, 7), "Fault reset");
    EXPECT_EQ(DS::Get_Bit_Text(0x0204, 1), "---");
    // Every bit and mode the window lists has its own text.
    for (uint16_t a : {DS::Addr_ControlWord, DS::Addr_StatusWord, DS::Addr_Mode})
        for (int n = 0; n < 16; ++n) EXPECT_NE(DS::Get_Bit_Text(a, n), "???") << a << " " << n;
}

} // namespace
