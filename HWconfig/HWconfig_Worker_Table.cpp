// The HWC file table's size (for the parameter files) and its readable dump.
#include "HWconfig/HWconfig_Worker.h"

#include "app/ErrMsg.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

// Adds up 16 bytes for each row of each file and logs every file's share. A total that does not
// fit the 32-bit result gives -1 with the error text set, so callers can tell it from an empty
// table, which gives 0.
int32_t HWconfig_Worker::Calc_HWC_File_Table_Size()
{
    try {
        // Kept in 64 bits so the sum can pass INT32_MAX and be noticed before it is narrowed.
        int64_t sum = 0;
        for (const auto& t : HWC_File_Table) {
            const int32_t size = t.Get_Data_Size();
            ::ErrMsg::Log_Err(300, "File " + std::to_string(t.FileID) + ":" + std::to_string(size), ErrMsg::Name_At::Second);
            sum += size;
            if (sum > INT32_MAX) throw platform::app_error("The HWC file table is too large!");
        }
        return static_cast<int32_t>(sum);
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return -1;
    }
}

// Each file becomes a section "File_<FileID>" with its rows as keys "0", "1" and so on.
bool HWconfig_Worker::Save_HWC_File_Table_as_file(const std::filesystem::path& fileName)
{
    try {
        platform::IniFile ini(fileName);
        ini.Clear();
        // The date and time of writing, in one fixed form.
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &tm);
        ini.WriteString("TDateTme", "DateTime", stamp);
        for (const auto& t : HWC_File_Table) {
            const std::string section = "File_" + std::to_string(t.FileID);
            for (size_t r = 0; r < t.Row_List.size(); ++r) {
                std::string value;
                for (int16_t w : t.Row_List[r].Val_Row) {
                    char buf[8];
                    // The step through uint16_t stops sign extension: -1 is written as "FFFF, ",
                    // not as eight digits. Six characters and the terminator fit the buffer.
                    std::snprintf(buf, sizeof buf, "%04X, ", static_cast<unsigned>(static_cast<uint16_t>(w)));
                    value += buf;
                }
                ini.WriteString(section, std::to_string(r), value);
            }
        }
        // Cleared so that a value left by an earlier call is not reported as the cause.
        errno = 0;
        if (!ini.UpdateFile()) {
            // Taken at once, since building the message may itself change errno.
            const int err = errno;
            throw platform::app_error("Cannot create file \"" + fileName.string() + "\". " +
                                      (err ? std::strerror(err) : "The file could not be written."));
        }
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}
