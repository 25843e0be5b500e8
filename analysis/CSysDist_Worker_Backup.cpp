// The parameters an analysis changes, saved before the sweep by the notch counts of the
// model, and the identity read that refuses firmware which cannot run the analysis.
#include "analysis/CSysDist_Worker.h"

#include "device/Device.h"
#include "platform/Error.h"

namespace {
[[noreturn]] void Raise(const std::string& text) { throw platform::app_error(text); }
} // namespace

bool CSysDist_Worker::Setup_Backup_Para_Stroage()
{
    // The backup is a fixed record: nothing to make.
    return true;
}

bool CSysDist_Worker::Read_Backup_Paras()
{
    try {
        if (!dev) Raise("No device for the system analysis!");
        const int pairs = dev->Spec_Tune.Notch_Size & 0xF;
        const int widths = (dev->Spec_Tune.Notch_Size >> 8) & 0xF;
        auto read = [&](int group, int index, int count, int32_t* out, const char* text) {
            if (!dev->CMD_read_para_N(nAxis, group, index, count, out)) Raise(text);
        };
        nBackup_Widths_Read = 0;
        for (bool& b : bBackup_Block3_Read) b = false;
        read(1, 1, 1, &Backup.P1_001, "Read Backup P1.001 failed!");
        read(2, 47, 1, &Backup.P2_047, "Read Backup P2.047 failed!");
        // Switching the suppression off clears digit X of what the drive holds now.
        Module_Function.nSaved_P247 = uint32_t(Backup.P2_047);
        read(2, 23, 2, Backup.P2_023, "Read Backup P2.023[2] failed!");
        read(2, 43, 4, Backup.P2_043, "Read Backup P2.043[4] failed!");
        Backup.P2_098[0] = Backup.P2_098[1] = 0;
        if (pairs > 3) {
            read(2, 98, 2, Backup.P2_098, "Read Backup P2.098[2] failed!");
            bBackup_Block3_Read[3] = bBackup_Block3_Read[4] = true;
        }
        Backup.P2_101[0] = Backup.P2_101[1] = 0;
        if (pairs > 4) {
            read(2, 101, 2, Backup.P2_101, "Read Backup P2.101[2] failed!");
            bBackup_Block3_Read[6] = bBackup_Block3_Read[7] = true;
        }
        struct Width {
            int index;
            int32_t* into;
            const char* text;
        };
        const Width w[5] = {{95, &Backup.P2_095, "Read Backup P2.095 failed!"},
                            {96, &Backup.P2_096, "Read Backup P2.096 failed!"},
                            {97, &Backup.P2_097, "Read Backup P2.097 failed!"},
                            {100, &Backup.P2_100, "Read Backup P2.100 failed!"},
                            {103, &Backup.P2_103, "Read Backup P2.103 failed!"}};
        for (int i = 0; i < 5 && i < widths; ++i) {
            read(2, w[i].index, 1, w[i].into, w[i].text);
            bBackup_Block3_Read[w[i].index - 95] = true;
            ++nBackup_Widths_Read;
        }
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool CSysDist_Worker::Read_Check_Dev_FW_Support()
{
    try {
        if (!dev) Raise("No device for the system analysis!");
        if (dev->DevInf.Is_Kip_Family()) {
            DevInf.Set_Dev_ID_By_Code(0x30012, 0);
            return true;
        }
        if (!dev->CMD_Read_DEV_INF(nAxis, DevInf)) Raise("unable to read DEV_INF! :" + dev->Get_Last_Error());
        bool accepted = true;
        switch (DevInf.Get_Dev01_Code()) {
        case 0x30004: accepted = DevInf.nVer >= 1038; break;   // Tav
        case 0x30005: accepted = DevInf.nVer >= 1009; break;   // Hux
        case 0x30008:                                          // Jor
        case 0x30009: break;                                   // Vadoz-Fen
        default: bPktLost = false; break;
        }
        if (!accepted) Raise("Don't support System Analysis for the FW version!");
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}
