// The names of a drive's file table (FAT) as the drive hands it over: 57 16-bit
// registers holding 4 entries of 28 bytes (a 24-byte zero-terminated 8-bit name, then a
// 32-bit in-use word), then 2 spare bytes. The bytes lie in the words low byte first.
#pragma once
#include <array>
#include <cstdint>
#include <string>

using FAT_Table_Words = std::array<uint16_t, 57>;

class FatTableManager {
public:
    // The table is not copied: it must outlive the manager.
    explicit FatTableManager(const FAT_Table_Words& table) : table_(&table) {}

    static int Get_Max_Count() { return kEntries; }

    // The name of the entry at the current position and a move to the next one, when
    // that entry is in use; false and an empty name otherwise (the position then stays,
    // so the names listed are those before the first unused entry).
    bool Get_Next_Name(std::string& name);

    static constexpr int kEntries = 4;
    static constexpr int kEntryWords = 14;   // 28 bytes
    static constexpr int kNameBytes = 24;

private:
    const FAT_Table_Words* table_;
    int pos_ = 0;
};
