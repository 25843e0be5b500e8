#include "HWconfig/HWconfig_Connect.h"

#include "HWconfig/HWconfig_Worker.h"
#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

std::string Read_Msg(int file, int offset, int size)
{
    return "CMD_read_HWC_N() Failed! << F:" + std::to_string(file) + ",R:" + std::to_string(offset) +
           ",Size:" + std::to_string(size);
}

// Words as the file table keeps them.
std::vector<int16_t> Signed(const uint16_t* w, size_t n)
{
    std::vector<int16_t> s(std::max<size_t>(n, 8), 0);
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>(w[i]);
    return s;
}

void Check_Record_Size(int file, int size)
{
    // Records of no words add nothing to the table's size bound and their reads send no
    // request, so a header listing thousands of them would cost a loop pass each for
    // nothing the table keeps.
    if (size == 0) throw platform::app_error("HWC Error: File " + std::to_string(file) + " lists records of 0 words!");
    if (size < 0 || size > HWconfig_Connect::kBufferWords)
        throw platform::app_error("HWC Error: File " + std::to_string(file) + " record size " + std::to_string(size) +
                                  " does not fit the receive buffer of 100 words!");
}

// Records that end past the last word a 16-bit offset reaches.
std::string Past_Offsets_Msg(int file, int start, int64_t count, int size)
{
    return "HWC Error: File " + std::to_string(file) + " lists " + std::to_string(count) + " records of " +
           std::to_string(size) + " words from word " + std::to_string(start) +
           ", which end past word 0xFFFF, the last a 16-bit offset reaches!";
}

} // namespace

bool HWconfig_Connect::Read_Full_HWC_Content(HWconfig_Worker& worker)
{
    std::array<uint16_t, kBufferWords> buf{};
    // Every read starts from a cleared buffer, so the words of a short record that the
    // drive did not send are zero.
    auto read = [&](int file, int offset, int count) {
        buf.fill(0);
        return pDevice.Read_HWC_N(static_cast<uint16_t>(file), static_cast<uint16_t>(offset),
                                  static_cast<int16_t>(count), buf.data());
    };
    // The first n words of the receive buffer as a row source (a record's own words only).
    auto row = [&](size_t n) { return Signed(buf.data(), std::min(n, buf.size())); };
    // The table as a parameter file stores it: its head, then a 16-byte entry a file and
    // 16 bytes a row.
    int64_t tableBytes = 32;
    // Checks a file's records, as its header gives them, before any is asked for: each
    // fits the receive buffer, the last ends at word 0xFFFF at the latest (an offset
    // past it would wrap onto the file's first words), and the table with the file's
    // header and record rows stays within its limit. Records are `size` words from word
    // `start`, stored as `rowsEach` rows each.
    auto check = [&](int file, int start, int count, int size, int rowsEach) {
        const int64_t records = std::max(count, 0);
        if (records > 0) Check_Record_Size(file, size);
        if (start + records * size > kFileWords) throw platform::app_error(Past_Offsets_Msg(file, start, count, size));
        const int64_t headRows = file == 1 ? 2 : 1;
        tableBytes += 16 + 16 * (headRows + records * rowsEach);
        if (tableBytes > maxTableBytes)
            throw platform::app_error("HWC Error: File " + std::to_string(file) + " makes the HWC file table " +
                                      std::to_string(tableBytes) + " bytes, more than " +
                                      std::to_string(maxTableBytes) + "!");
    };
    try {
        worker.HWC_File_Table.clear();

        // File 1: two header rows, then the first eight words of each record.
        ST_HWC_FILE_TABLE f1;
        f1.FileID = 1;
        if (!read(1, 0, 8)) throw platform::app_error(Read_Msg(1, 0, 8));
        // A signed word: at most 32767 files, all of them 16-bit file numbers.
        const int files = static_cast<int16_t>(buf[2]);
        if (!f1.Add_Row(8, row(8).data())) throw platform::app_error("Add a File1 Record row failed!");
        if (!read(1, 8, 8)) throw platform::app_error("Reading F1 Row2 Failed! << F:1,R:8,Size:8:" + pDevice.Get_Last_Error());
        if (!f1.Add_Row(8, row(8).data())) throw platform::app_error("Add a File1 Record row failed!");
        int count = static_cast<int16_t>(buf[1]);
        int size = static_cast<int16_t>(buf[2]);
        check(1, 16, count, size, 1);
        for (int i = 0; i < count; ++i) {
            const int off = 16 + size * i;
            if (!read(1, off, size))
                throw platform::app_error("Reading F1 Row2+n Failed! << F:1,R:" + std::to_string(off) +
                                          ",Size:" + std::to_string(size) + ":" + pDevice.Get_Last_Error());
            if (!f1.Add_Row(8, row(8).data())) throw platform::app_error("Add a File1 Record row failed!");
        }
        worker.HWC_File_Table.push_back(std::move(f1));

        // File 2: the header row, then the first eight words of each record.
        ST_HWC_FILE_TABLE f2;
        f2.FileID = 2;
        if (!read(2, 0, 8)) throw platform::app_error(Read_Msg(2, 0, 8));
        if (!f2.Add_Row(8, row(8).data())) throw platform::app_error("Add a File2 Record row failed!");
        count = static_cast<int16_t>(buf[1]);
        size = static_cast<int16_t>(buf[2]);
        check(2, 8, count, size, 1);
        for (int i = 0; i < count; ++i) {
            const int off = 8 + size * i;
            if (!read(2, off, size)) throw platform::app_error(Read_Msg(2, off, size));
            if (!f2.Add_Row(8, row(8).data())) throw platform::app_error("Add a File2 Record row failed!");
        }
        worker.HWC_File_Table.push_back(std::move(f2));

        // Files 3 to N: the header row, then each record whole, eight words a row.
        for (int n = 3; n <= files; ++n) {
            ST_HWC_FILE_TABLE f;
            f.FileID = n;
            if (!read(n, 0, 8)) throw platform::app_error(Read_Msg(n, 0, 8));
            if (!f.Add_Row(8, row(8).data())) throw platform::app_error("Add a File_N Record row failed!");
            count = static_cast<int16_t>(buf[1]);
            size = static_cast<int16_t>(buf[2]);
            // A size that is not a multiple of 8 fails at its first record's rows, below.
            check(n, 8, count, size, std::max(size, 0) / 8);
            for (int j = 0; j < count; ++j) {
                const int at = 8 + size * j;
                if (!read(n, at, size)) throw platform::app_error(Read_Msg(n, at, size));
                if (!f.Add_Rows(size, row(size_t(size)).data())) throw platform::app_error("Add a File_n Data Record row failed!");
            }
            worker.HWC_File_Table.push_back(std::move(f));
        }
        return true;
    } catch (const platform::app_error& e) {
        ErrMsg = e.what();
        ::ErrMsg::Log_Err(400, ErrMsg, ErrMsg::Name_At::Second);
        return false;
    }
}

bool HWconfig_Connect::UploadModuleList(HWconfig_Worker& worker)
{
    try {
        worker.HWC_File_Table.clear();
        worker.ClearModuleList();

        std::array<uint16_t, 8> head{};
        ST_HWC_FILE_TABLE f1;
        f1.FileID = 1;
        if (!pDevice.Read_HWC_N(1, 0, 8, head.data())) throw platform::app_error(Read_Msg(1, 0, 8));
        if (!f1.Add_Row(8, Signed(head.data(), 8).data())) throw platform::app_error("Add a File1 Record row failed!");
        worker.HWC_File_Table.push_back(std::move(f1));

        ST_HWC_FILE_TABLE f2;
        f2.FileID = 2;
        head.fill(0);
        if (!pDevice.Read_HWC_N(2, 0, 8, head.data())) throw platform::app_error(Read_Msg(2, 0, 8));
        if (!f2.Add_Row(8, Signed(head.data(), 8).data())) throw platform::app_error("Add a File2 Record row failed!");
        const int count = std::max<int>(static_cast<int16_t>(head[1]), 0);
        const int length = static_cast<int16_t>(head[2]);
        if (count > 0 && length < 3)
            throw platform::app_error("HWC Error: File 2 record length " + std::to_string(length) +
                                      " is under 3 words!");
        if (count > 0) Check_Record_Size(2, length);
        if (count > kMaxUploadModules) {
            // The limit is this reading's; a drive whose first record is not at position 0
            // follows the conversion's reading, which has none.
            std::vector<uint16_t> first(static_cast<size_t>(length), 0);
            if (!pDevice.Read_HWC_N(2, 8, static_cast<int16_t>(length), first.data()))
                throw platform::app_error(Read_Msg(2, 8, length) + ":" + pDevice.Get_Last_Error());
            if (static_cast<int16_t>(first[1]) != 0) return Upload_By_Conversion(worker);
            throw platform::app_error("HWC Error: File 2 lists " + std::to_string(count) + " module records, more than " +
                                      std::to_string(kMaxUploadModules) + "!");
        }

        // The module records, read in batches of whole records of at least 120 words.
        std::vector<uint16_t> fileNo;
        uint16_t rec = 8;
        for (int k = 0; k < count;) {
            int n = 0;
            while (k + n < count && n * length < kBatchWords) ++n;
            const int words = n * length;
            std::vector<uint16_t> batch(static_cast<size_t>(words), 0);
            if (!pDevice.Read_HWC_N(2, rec, static_cast<int16_t>(words), batch.data()))
                throw platform::app_error(Read_Msg(2, rec, words) + ":" + pDevice.Get_Last_Error());
            const auto s = Signed(batch.data(), batch.size());
            for (int r = 0; r < words / 8; ++r)
                if (!f2.Add_Row(8, s.data() + 8 * r)) throw platform::app_error("Add a File2 Data Record row failed!");
            for (int j = 0; j < n; ++j) {
                const int16_t* w = s.data() + static_cast<size_t>(j) * static_cast<size_t>(length);
                // Word 1 is not the record's position: the drive's files follow the
                // conversion's reading (word 1 the module's kind), which is how a device
                // reads its configuration, so the list is built that way.
                if (w[1] != k + j) return Upload_By_Conversion(worker);
                fileNo.push_back(static_cast<uint16_t>(w[2] + 2));
            }
            rec = static_cast<uint16_t>(rec + words);
            k += n;
        }
        worker.HWC_File_Table.push_back(std::move(f2));

        for (int k = 0; k < count; ++k)
            if (!ReadModuleFile_AddModule(fileNo[static_cast<size_t>(k)], static_cast<uint16_t>(k), worker))
                throw platform::app_error(ErrMsg);
        return true;
    } catch (const platform::app_error& e) {
        ErrMsg = e.what();
        ::ErrMsg::Log_Err(400, ErrMsg, ErrMsg::Name_At::Second);
        return false;
    }
}

bool HWconfig_Connect::Upload_By_Conversion(HWconfig_Worker& worker)
{
    worker.ClearModuleList();
    if (!Read_Full_HWC_Content(worker)) throw platform::app_error(ErrMsg);
    if (!worker.Convert_HWC_Table_To_DS())
        throw platform::app_error("Convert_HWC_Table_To_DS() failed! :" + worker.ErrMsg);
    return true;
}

bool HWconfig_Connect::ReadModuleFile_AddModule(uint16_t F, uint16_t k, HWconfig_Worker& worker)
{
    ST_HWC_FILE_TABLE table;
    table.FileID = F;
    try {
        std::array<uint16_t, kBufferWords> buf{};
        if (!pDevice.Read_HWC_N(F, 0, 8, buf.data())) throw platform::app_error(Read_Msg(F, 0, 8));
        auto s = Signed(buf.data(), buf.size());
        if (!table.Add_Row(8, s.data())) throw platform::app_error("Add a File_N Record row failed!");
        const std::string file = "File " + std::to_string(F);
        if (s[0] != 3) throw platform::app_error(file + ": Header Record count is not 3!");
        if (s[1] <= k)
            throw platform::app_error(file + "Count:" + std::to_string(s[1]) + " is not match with File 2:" +
                                      std::to_string(k));
        const int length = s[2];
        Check_Record_Size(F, length);
        if (8 + (int64_t(k) + 1) * length > kFileWords)
            throw platform::app_error("HWC Error: " + file + " record " + std::to_string(k) + " of " +
                                      std::to_string(length) +
                                      " words ends past word 0xFFFF, the last a 16-bit offset reaches!");
        const uint16_t rec = static_cast<uint16_t>(8 + k * length);
        buf.fill(0);
        if (!pDevice.Read_HWC_N(F, rec, static_cast<int16_t>(length), buf.data()))
            throw platform::app_error(Read_Msg(F, rec, length) + " :" + pDevice.Get_Last_Error());
        s = Signed(buf.data(), buf.size());
        if (!table.Add_Rows(length, s.data())) throw platform::app_error("Add a File_n Data Record row failed!");

        char code[24];
        std::snprintf(code, sizeof code, "0x%04hX%04hX%04hX%04hX", buf[0], buf[1], buf[2], buf[3]);
        const int units = s[5];
        if (units > 0 && 10 + 8 * (units - 1) >= length)
            throw platform::app_error("HWC Error: " + file + " record of " + std::to_string(length) +
                                      " words cannot hold " + std::to_string(units) + " units!");
        int index = -1;
        if (!worker.AddNewModuleAuto(code, index)) throw platform::app_error("Add Module Failed :" + worker.ErrMsg);
        Module_Base* m = worker.GetModule(static_cast<uint32_t>(index));
        if (!m) throw platform::app_error(worker.ErrMsg);
        // Unit rows beyond the units the module's code gives it have no unit to go to.
        const int have = std::min<int>(units, static_cast<int>(m->unitList.size()));
        for (int u = 0; u < have; ++u) {
            if (!m->SetUnitStationID(u, s[static_cast<size_t>(9 + 8 * u)])) throw platform::app_error(m->ErrMsg);
            if (!m->SetUnitTableID(u, s[static_cast<size_t>(10 + 8 * u)])) throw platform::app_error(m->ErrMsg);
        }
        worker.HWC_File_Table.push_back(std::move(table));
        return true;
    } catch (const platform::app_error& e) {
        worker.HWC_File_Table.push_back(std::move(table));
        ErrMsg = e.what();
        ::ErrMsg::Log_Err(400, ErrMsg, ErrMsg::Name_At::Second);
        return false;
    }
}
