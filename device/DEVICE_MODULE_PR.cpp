// The drive's PR programming as a whole: which paths call each PR statement, and wiping
// all path parameters or all statement byte code of an axis.
#include "Communication/BASE_COMM.h"
#include "PrEncode/KvrStatements.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_MUnit.h"
#include "platform/Error.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Paths 0 to 99, two words each: group 6 in index order, then group 7.
constexpr size_t PR_Path_Words = 200;
// The drive table of the PR statement byte code (word 0 holds its size in words).
constexpr uint8_t PR_Statement_Table = 110;
constexpr int Path_Clear_Block = 4;
constexpr int Statement_Clear_Block = 10;

} // namespace

bool DEVICE_MODULE::Process_Map_Statements_With_Path_ID(int axis, KvrStatements* statements)
{
    try {
        std::array<int32_t, PR_Path_Words> paths{};
        CParaM_MUnit* unit = Get_ParaM_MUnit(axis);
        if (!unit) Raise("The Parameter Unit is NULL!");
        // The values come from the data set. Groups that hold more than the 200 path words
        // between them contribute only what fits: the paths end at 99.
        size_t n = 0;
        for (int group : {6, 7}) {
            const int32_t capacity = unit->Get_Group_Capacity_by_GID(group);
            for (int32_t i = 0; i < capacity && n < paths.size(); ++i) {
                CParaM_Item* item = unit->Get_Para_By_GPID(group, i);
                paths[n++] = item ? int32_t(item->Get_Value_Int()) : 0;
            }
        }
        statements->MappingFromPrMode(paths);
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PR_Clear_PR_Path(int axis)
{
    try {
        // The hidden groups are left accessible afterwards.
        if (!CMD_enable_hidden_par(axis)) Raise(Get_Last_Error());
        int32_t visible = 0, semi = 0, hidden = 0;
        if (!CMD_read_para_group_size(axis, visible, semi, hidden)) Raise(Get_Last_Error());

        const std::array<int32_t, Path_Clear_Block> zeros{};
        auto clear_group = [&](int group, int first) {
            int32_t capacity = 0;
            if (!CMD_read_para_group_capacity(axis, group, capacity)) Raise(Get_Last_Error());
            for (int index = first; index < capacity; index += Path_Clear_Block) {
                const int count = std::min(Path_Clear_Block, capacity - index);
                if (!CMD_write_para_N(axis, group, index, count, zeros.data())) Raise(Get_Last_Error());
            }
        };
        // Path 0 (P6.000, P6.001) is never cleared; groups the drive lacks are skipped.
        if (visible >= 7) clear_group(6, 2);
        if (visible >= 8) clear_group(7, 0);
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PR_Clear_PR_Statements(int axis)
{
    try {
        if (!CMD_Enable_PR_Path_Writable(axis)) Raise("Unable to read Statements!");
        int32_t size = 0;
        if (!CMD_Read_PR_Statement_ByteCode_Size(axis, size)) Raise("Unable to read Statements!");
        Add_Msg_Time("Deleting ByteCode size =" + std::to_string(size));

        const uint8_t station = DevInf.Is_Kip_Family() ? uint8_t(axis) : uint8_t(ComInf.nStat);
        if (size >= 1) {
            // The size is a sign-extended 16-bit word, so at most 32767 words.
            const std::vector<uint16_t> zeros(size_t(size), 0);
            BASE_COMM& link = Link();
            // Zeros from word 0 upwards: the size word itself goes with the first block.
            for (int offset = 0; offset < size; offset += Statement_Clear_Block) {
                const int count = std::min(Statement_Clear_Block, size - offset);
                if (!link.DownLoad(station, PR_Statement_Table, uint16_t(offset), uint16_t(count), zeros.data() + offset))
                    Raise("[0xF5] PR-Statement fail at Offset = " + std::to_string(offset));
            }
        }
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}
