// The PR statement image between a statement object and the drive, the removal of the
// drive's statement paths, and the drive's file table. The image and the table travel by
// the link's block requests, ten words at most each; everything else goes through the
// command layer.
#include "Communication/BASE_COMM.h"
#include "PrEncode/KvrStatements.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr uint8_t Statement_Area = 0x6E;     // word 0: the image's length, counting itself
constexpr uint8_t File_Table_Area = 0x80;
constexpr uint16_t File_Table_Addr = 0x5866;
constexpr int Block_Words = 10;
// The most words an image read from the drive may claim; the statement objects the
// callers pass hold 1152.
constexpr int Max_Read_Words = 1150;
constexpr int Data_Array_Size = 800;
constexpr int User_Array_Size = 64;
// P2.008, the command register: 999 once the drive has stored the statements.
constexpr uint16_t Cmd_Register = 0x0210;
constexpr int32_t Store_Done = 999;
constexpr uint32_t Store_Wait_Ms = 10;
constexpr int Store_Polls = 100;
constexpr int Path_Count = 99;
constexpr int32_t Statement_Path_Type = 0xB;

void Apply_Statement_Info(KvrStatements& s, int32_t ver, int32_t data_base, int32_t user_base)
{
    s.Set_Type_B_Ver(ver);
    s.Set_Data_Array(data_base, Data_Array_Size);
    s.Set_User_Array(user_base, User_Array_Size);
}

} // namespace

bool DEVICE_MODULE::PR_Read_Statements(int axis, KvrStatements* statements)
{
    try {
        ErrMsg::Log_Trace("Enter DEVICE_MODULE::PR_Read_Statements()");
        if (!statements) Raise("PR Statment object is NULL!");
        int32_t ver = 0, data_base = 0, user_base = 0;
        if (!CMD_read_pr_statement_ver(ver, data_base, user_base)) Raise("Read PR Statement info failed!");
        Apply_Statement_Info(*statements, ver, data_base, user_base);

        const uint8_t station = DevInf.Is_Kip_Family() ? uint8_t(axis) : uint8_t(ComInf.nStat);
        BASE_COMM& link = Link();
        uint16_t first = 0;
        if (!link.UpLoad(station, Statement_Area, 0, 1, &first)) {
            statements->CleanData();
            Raise("Read PR Statements failed! : Unable to read data array size!");
        }
        int count = std::min(int(int16_t(first)), Max_Read_Words);
        // A negative length word stands for no statements: the image then claims only its
        // own word rather than tens of thousands it never received.
        if (count < 0) count = 0;
        std::vector<uint16_t> image(size_t(std::max(count, 1)), 0);
        image[0] = uint16_t(count);
        for (int i = 1; i < count;) {
            const int n = std::min(count - i, Block_Words);
            if (!link.UpLoad(station, Statement_Area, uint16_t(i), uint16_t(n), image.data() + i))
                Raise("[0xF6] PR-Statement fail at Offset = " + std::to_string(i));
            i += n;
        }
        // The copy stops at the object's capacity; the disassembler never reads past it.
        statements->CopyByteCodeFrom(image, int(image.size()));
        statements->Disassemble();
        return true;
    } catch (const platform::app_error& e) {
        if (statements) statements->CleanData();
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PR_Write_Statements(int axis, KvrStatements* statements)
{
    try {
        // A single drive takes its program at the link's station; a Kip family drive holds
        // one program per axis station, as the statement read addresses it (station 0 is
        // the broadcast station, which never answers).
        const bool kip = DevInf.Is_Kip_Family();
        if (kip && (axis < 1 || axis > 255)) Raise("Getting device station failed!");
        const int code_axis = kip ? axis : 0;
        if (!PR_Support_Statements) Raise("This device doesn't support PR-Statements!");
        if (!statements) Raise("PR Statment object is NULL!");
        int32_t ver = 0, data_base = 0, user_base = 0;
        if (CMD_read_pr_statement_ver(ver, data_base, user_base)) {
            Apply_Statement_Info(*statements, ver, data_base, user_base);
            if (!statements->Disassemble()) Raise("PrStatements->Disassemble() failed!");
        }
        if (!statements->CompileStatement()) Raise("PrStatements->CompileStatement() failed!");
        const std::vector<uint16_t>* image = statements->StatementBinary ? &*statements->StatementBinary : nullptr;
        const int count = image && !image->empty() ? int((*image)[0]) : 0;
        if (!image || image->empty() || count >= statements->capacity - 1)
            Raise("Statement compile fail so that can't download!");

        std::string errors;
        if (!CMD_Enable_PR_Statement_Writable(code_axis))
            Raise("Enable PR-Statement Writable failed! : " + Get_Last_Error());
        BASE_COMM& link = Link();
        const uint8_t station = kip ? uint8_t(axis) : uint8_t(ComInf.nStat);
        for (int i = 0; i < count; i += Block_Words) {
            // Always whole blocks: the last one carries the image words after the length
            // too, and words beyond the object's image go as zeros.
            std::array<uint16_t, Block_Words> block{};
            for (int k = 0; k < Block_Words && size_t(i + k) < image->size(); ++k) block[size_t(k)] = (*image)[size_t(i + k)];
            if (!link.DownLoad(station, Statement_Area, uint16_t(i), Block_Words, block.data())) {
                errors = "[0xF5] PR-Statement fail at Offset = " + std::to_string(i);
                break;
            }
        }
        // Also after a failed download: the drive stores what arrived and leaves its
        // writable mode the way it always does.
        if (!CMD_Enable_PR_Statement_Burn_Action(code_axis))
            Raise("Enable PR-Statement Burn Action failed! : " + Get_Last_Error());

        bool done = false;
        platform::sleep_ms(Store_Wait_Ms);
        for (int poll = 0; poll < Store_Polls; ++poll) {
            uint16_t w[2] = {};
            if (link.Read_N(station, Cmd_Register, 2, w) && w[0] == Store_Done) {
                done = true;
                break;
            }
            platform::sleep_ms(Store_Wait_Ms);
        }
        if (!done) Raise(IniCfg::Get_Msg("PrMode_F", 91, "waiting for P2-08\xEF\xBC\x9D" "999 to be finished is not done!"));
        if (!errors.empty()) Raise(errors);
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PR_Delete_Path_B_Type_Paras_And_Statements()
{
    try {
        if (!CMD_Enable_PR_Path_Writable(0)) Raise("Unable to read Statements!");
        if (!PR_Clear_PR_Statements(0)) Raise(Get_Last_Error());
        for (int n = 1; n <= Path_Count; ++n) {
            // Path n: P6.(2n), P6.(2n + 1) below 50, P7.(2n - 100), P7.(2n - 99) from 50 on.
            const int group = n < 50 ? 6 : 7;
            const int index = n < 50 ? 2 * n : 2 * n - 100;
            int32_t first = 0;
            if (!CMD_read_para(0, group, index, first))
                Raise("Check PR#" + std::to_string(n) + " failed! : <br><br>" + Get_Last_Error());
            if ((first & 0xF) != Statement_Path_Type) continue;
            Add_Msg_Time("Delete Path#" + std::to_string(n));
            const int32_t zeros[2] = {0, 0};
            if (!CMD_write_para_N(0, group, index, 2, zeros))
                Raise("Reset PR#" + std::to_string(n) + " failed! : <br><br>" + Get_Last_Error());
        }
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::Read_FAT_Table(FAT_Table_Words& table)
{
    try {
        // A missing link or a failed request leaves the last error text alone.
        BASE_COMM* link = Get_Comm();
        if (!link) return false;
        const int words = int(table.size());
        for (int offset = 0; offset < words; offset += Block_Words) {
            const int n = std::min(words - offset, Block_Words);
            if (!link->UpLoad(nStation, File_Table_Area, uint16_t(File_Table_Addr + offset), uint16_t(n),
                              table.data() + offset))
                return false;
        }
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}
