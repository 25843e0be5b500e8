// Two snapshots of one axis's motor parameters (the whole motor group PM with P1.037,
// H1.020 and H1.033), moved between the drive and the motor parameter file (.pmc). Set 1
// is the motor set-up's "Before", set 2 its "After" (the target, read from the drive or a
// file, saved and written back).
//
// Every operation catches its own failures: the text goes to the shared last-error text,
// an error record 400 "MotorProfile_PMC::<op>" and the message pane, and the result is
// false ("---" for Get_Value_Text). A set is ready only when it was read whole; a failed
// read or load leaves it not ready, so a half-loaded file is never used. A .pmc file is
// written whole or not at all.
#pragma once
#include <cstdint>
#include <source_location>
#include <string>
#include <vector>

class DEVICE_MODULE;

class MotorProfile_PMC {
public:
    struct PMC_PARALIST {
        bool bReady = false;
        int32_t nP1_037 = 0;
        int32_t nH1_020 = 0;
        int32_t nH1_033 = 0;
        std::vector<int32_t> PM;   // PM.000 onwards
    };

    MotorProfile_PMC() = default;

    // Reads a snapshot of the axis into set 1 or 2 (opens the hidden groups and leaves
    // them open; the motor group in blocks of at most five).
    bool Read_Paras_From_Device(DEVICE_MODULE* device, int axis, int set);
    // Write set 2's PM.028..PM.038 (rotary) or PM.048..PM.052 (linear), then PM.000..
    // PM.024, skipping parameters the device does not know or shows read-only. Before the
    // first write every value to be written is checked: it must be in set 2 and within its
    // parameter's limits. The caller opens the hidden groups first.
    bool Write_Paras_To_Device_Rotate(DEVICE_MODULE* device, int axis);
    bool Write_Paras_To_Device_Linear(DEVICE_MODULE* device, int axis);
    bool Save_As_PMC_File(const std::string& path);
    bool Load_From_PMC_File(const std::string& path);
    bool Get_Value(int set, int group, int index, int32_t& value);
    std::string Get_Value_Text(DEVICE_MODULE* device, int set, int group, int index);
    bool Is_Target_Ready() const { return Set2.bReady; }
    std::string Get_Last_Error() const;

    // The .pmc document of set 2 as the file holds it, and the reading of such bytes into
    // set 2 (the file operations use these; the fuzz target reads bytes with the latter).
    std::string PMC_Document_Text() const;
    bool Load_From_PMC_Text(const std::string& bytes);

    const PMC_PARALIST& Get_Set(int set) const { return set == 1 ? Set1 : Set2; }

private:
    void Parse_PMC_Text(const std::string& bytes);   // raises the refusal
    bool Write_Paras(DEVICE_MODULE* device, int axis, int first, int last, const char* op);
    // The failure idiom under the calling method's own name and the line of the call.
    bool Fail(const std::string& text, const std::source_location& where = std::source_location::current());
    // The same for a caller that names the method itself.
    bool Fail(const std::string& text, const char* op, int line);

    int32_t nAxis = 0;
    PMC_PARALIST Set1;
    PMC_PARALIST Set2;
};
