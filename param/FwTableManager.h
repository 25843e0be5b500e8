// The drive's firmware compensation tables: the cogging table (indexes 0 to 127) and the
// dead-time table (indexes 0 to 32), each entry one signed 32-bit value. A table holds an
// index range and, once allocated, the entries of that range; the parameter data set,
// the parameter files and the compensation table window keep them in these classes.
//
// The range and the entries are set apart: Set_Index_Range moves the range only, so a
// table may have fewer entries than its range (a range widened after Alloc_Table, or a
// table cleared before it was ever filled). Reads treat the entries that are not there
// as 0 and never reach past the array. A range may come from a file or an import, so
// its size is computed in 64 bits and an allocation is bounded.
//
// A table has no lock: it is used by one thread at a time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class DEVICE_CMD;

class IFwTableManager {
public:
    // More entries than any drive table has (33 and 128), and few enough that a range
    // named by a file cannot exhaust memory.
    static constexpr int64_t kMaxTableSize = 65536;

    IFwTableManager() = default;
    IFwTableManager(const IFwTableManager&) = delete;
    IFwTableManager& operator=(const IFwTableManager&) = delete;

    // startIndex becomes the smaller and endIndex the larger of the two; the entries
    // are not touched.
    void Set_Index_Range(int32_t first, int32_t last);
    // endIndex - startIndex + 1, or 0 when that is negative.
    int64_t Get_Table_Size() const;
    // The entry of table index `index`; an index outside the range raises "The index
    // is out of range!". Inside the range, an index without an entry gives 0.
    int32_t Get_Value(int32_t index) const;
    // Stores the entry of table index `index`; outside the range it raises "The index is
    // out of range!" and changes nothing. Inside the range, an index without an entry
    // (no entries, or a range widened after the allocation) raises "The Table is null!"
    // and changes nothing.
    void Set_Value(int32_t index, int32_t value);
    // Drops any entries, then makes one entry of 0 for every index of the range. An
    // empty range raises "The Size of Table is zero!", a range of more than
    // kMaxTableSize indexes "The Size of Table is too large!", both after dropping the
    // old entries.
    void Alloc_Table();
    void Free_Table();
    // The range becomes 0 to 0, and the entry of index 0 becomes 0 when there are
    // entries. The array keeps its allocation.
    void Clear_Table();
    // This table becomes a copy of `other`: its range and, when it has entries, its
    // entries. Never raises: a range that cannot be allocated leaves the copied range
    // without entries.
    void Copy_From(const IFwTableManager& other);
    // True when both hold the same range, both or neither have entries, and the entries
    // of the range are equal. Never raises.
    bool Is_Same(const IFwTableManager& other) const;

    bool Has_Table() const { return !table.empty(); }

    // ---- the drive ----
    // Each talks to the drive through the device's command layer at axis 0, one parameter
    // per transaction, and raises on failure with the device's last-error text; the steps
    // after a failed one are not carried out (except as a table's own operation says).
    // A null device raises "The device is not set!" before anything is sent.
    // Reads the range's entries (a fresh allocation: an empty range raises "The Size of
    // Table is zero!" before any traffic). Entries after a failed read stay 0.
    virtual void Read_Table(DEVICE_CMD* device) = 0;
    // Set_Index_Range(first, last), then Read_Table.
    virtual void Read_Table_Range(DEVICE_CMD* device, int32_t first, int32_t last);
    // Writes the range's entries to the drive as they stand (nothing for a table that
    // cannot be written).
    virtual void Write_Table(DEVICE_CMD* device) = 0;
    // Asks the drive to keep the table (nothing for a table that cannot be kept).
    virtual void Keep_Table_In_Drive(DEVICE_CMD* device) = 0;
    // "startIndex=<n>, endIndex=<n>, Table is not null." (or "..., Table is null.").
    virtual std::string To_String() const;
    // ---- end of the drive ----

    int32_t startIndex = 0;
    int32_t endIndex = -1;

protected:
    // Owners delete a table through its concrete class, never through this base.
    ~IFwTableManager() = default;

    // The entries; empty when there are none (an allocated table is never empty).
    std::vector<int32_t> table;

private:
    // The entry at element `pos` of the range, 0 beyond the entries.
    int32_t Entry_At(int64_t pos) const;
};

// The cogging compensation table: read, written and kept in the drive through the hidden
// table registers (H1.045 index, H1.046 value, H1.042 keep), which it opens first. The
// drive paces its table access: 2 ms after each index write and 10 ms after each value
// read, 3 ms after every fifth entry written (waits on the platform clock). A failure
// leaves the hidden parameters accessible.
class CoggingTableManager final : public IFwTableManager {
public:
    CoggingTableManager() = default;
    ~CoggingTableManager() = default;

    void Read_Table(DEVICE_CMD* device) override;
    void Write_Table(DEVICE_CMD* device) override;
    void Keep_Table_In_Drive(DEVICE_CMD* device) override;
};

// The dead-time compensation table: read from the drive only, through P5.012, which
// gives the entries in index order once the read mode is written to P2.008; 0 in P2.008
// ends the mode, also after a failed read, so that P5.012 answers as before.
class DeadTimeTableManager final : public IFwTableManager {
public:
    DeadTimeTableManager() = default;
    ~DeadTimeTableManager() = default;

    void Read_Table(DEVICE_CMD* device) override;
    void Write_Table(DEVICE_CMD*) override {}
    void Keep_Table_In_Drive(DEVICE_CMD*) override {}
};
