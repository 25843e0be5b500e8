// The device alias: a name of the user's kept in the drive's data array, moved eight
// bytes at a time through the window P5.012/P5.013 after the start address P5.011.
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <algorithm>
#include <mutex>

namespace {
// Reads the alias as text and writes a new one, each holding csCMD so that the start address and
// the windows after it stay one sequence. A write stages the text with an end mark, sends it,
// issues command 330 through P2.008 and then calls the read to compare the result. Both directions
// put the first of four characters in the highest byte of a 32-bit word, so the two packings must
// change together.
constexpr int32_t CMDREG_WRITE_ALIAS = 330;
constexpr size_t Alias_Buffer = 512;
} // namespace

// The caller's string is filled only after the last window has been read, so a failed call leaves
// it empty and not half read.
bool DEVICE_MODULE::DEV_Read_Device_Alias(std::string& alias)
{
    alias.clear();
    try {
        if (!CMD_Is_Support_Alias()) Raise("Not support alias! :" + Get_Last_Error());
        int32_t n = 0;
        if (!CMD_Read_Alias_Length(n)) Raise(Get_Last_Error());
        // The length comes from the drive: anything the staging buffer cannot hold is refused.
        if (n < 0 || n > Alias_Max_Bytes) Raise("The alias length " + std::to_string(n) + " is out of range!");
        int32_t factor = 2;
        if (!CMD_read_para(0, 9, 63, factor)) {
            // The failed read may have touched factor, so it is set again. The failure is only
            // logged, because the factor does no more than size the pause below.
            factor = 2;
            Set_Last_Error("Read P9.063 failed! <br>" + Get_Last_Error());
            ErrMsg::Log_Err(400, Get_Last_Error(), ErrMsg::Name_At::Second);
        }
        // The product is formed in 64 bits, so a large factor cannot overflow it. 20 bytes with
        // factor 2 wait 200 ms; 3 bytes give 30 and wait the minimum of 50.
        const int64_t wait = std::clamp<int64_t>(int64_t(n) * factor * 5, 50, 5000);
        platform::sleep_ms(uint32_t(wait));

        std::string bytes;
        {
            // From the start address to the last window read, no other thread may move
            // the drive's data-array position.
            std::lock_guard lk(csCMD);
            // The address is written once: the loop relies on the drive to move on by itself after
            // each window.
            if (!CMD_write_para(0, 5, 11, 0)) Raise("Wrtie P5.011 start addr. failed! <br>" + Get_Last_Error());
            // Rounds up, so 9 bytes take two windows and an empty alias takes none.
            const int blocks = (n + 7) / 8;
            for (int b = 0; b < blocks; ++b) {
                int32_t v[2] = {};
                if (!CMD_read_para_N(0, 5, 12, 2, v)) Raise("Read P5.012[2] alias failed! <br>" + Get_Last_Error());
                for (int32_t x : v)
                    for (int s = 24; s >= 0; s -= 8) bytes.push_back(char(uint32_t(x) >> s & 0xFF));
            }
        }
        bytes.resize(size_t(n));
        alias = bytes.substr(0, bytes.find('\0'));
        return true;
    } catch (const platform::app_error& e) {
        alias.clear();
        return Mod_Fail(e.what());
    } catch (...) {
        alias.clear();
        return Mod_Fail("UNKE");
    }
}

bool DEVICE_MODULE::DEV_Write_Device_Alias(std::string alias)
{
    try {
        const size_t n = alias.size();
        if (n > size_t(Alias_Max_Bytes))
            Raise("The alias is too long! (" + std::to_string(n) + " bytes, at most " +
                  std::to_string(Alias_Max_Bytes) + ")");
        if (!CMD_Is_Support_Alias()) Raise("Not support alias!" + Get_Last_Error());
        uint8_t staged[Alias_Buffer] = {};
        std::copy(alias.begin(), alias.end(), staged);
        staged[n] = 0x03;
        // Counts the end mark as well: 7 characters fill one block, 8 need a second.
        const size_t blocks = (n + 8) / 8;
        {
            std::lock_guard lk(csCMD);
            if (!CMD_write_para(0, 5, 11, 0)) Raise("Wrtie P5.011 failed! <br>" + Get_Last_Error());
            for (size_t b = 0; b < blocks; ++b) {
                uint32_t v[2] = {};
                for (size_t i = 0; i < 8; ++i) v[i / 4] |= uint32_t(staged[b * 8 + i]) << (24 - 8 * (i % 4));
                const int32_t w[2] = {int32_t(v[0]), int32_t(v[1])};
                if (!CMD_write_para_N(0, 5, 12, 2, w)) Raise("Wrtie P5.012[2] alias failed! <br>" + Get_Last_Error());
                char line[80];
                std::snprintf(line, sizeof line, "Round[%d] write 0x%08X, 0x%08X", int(b), v[0], v[1]);
                Add_Msg_Time(line);
            }
        }
        if (!CMD_write_para(0, 2, 8, CMDREG_WRITE_ALIAS)) Raise(ErrMsg::Last_Msg_Text.get_own());
        platform::sleep_ms(1000);
        int32_t answer = 0;
        if (!CMD_read_para(0, 2, 8, answer)) Raise(Get_Last_Error());
        if (answer != 0) Raise("write alias actived cmd and get the error code=" + std::to_string(answer));
        std::string back;
        if (!DEV_Read_Device_Alias(back)) Raise("failed to read the alias to compare matching!");
        // The read cuts at the first zero byte, so an alias that contains one ends here.
        if (back != alias) Raise("the new alias is not matched with the user's one!");
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    } catch (...) {
        return Mod_Fail("UNKE");
    }
}
