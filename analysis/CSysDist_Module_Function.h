// The drive commands of a system analysis: every setting the sweep changes on the drive
// (barcode read, resonance suppression, the sweep settings H2-29..H2-34, the sweep
// command H2-28 and the control-mode switch with its model sequence) is written here,
// one device and one axis at a time. A failure is kept in strErrMsg and answered false.
#pragma once
#include <cstdint>
#include <source_location>
#include <string>

class Device;

class CSysDist_Module_Function {
public:
    Device* pDevice = nullptr;   // not owned
    int32_t nAxis = 0;
    std::string strErrMsg;
    // The drive's P2-47 before the analysis (the parameter backup stores it here), so
    // that switching the suppression off clears only its digit X.
    uint32_t nSaved_P247 = 0;

    void Set_Device(Device* dev) { pDevice = dev; }
    void Set_Axis(int32_t axis) { nAxis = axis; }
    std::string Get_Last_Error() const { return strErrMsg; }

    // Buffer of 24 bytes; at most 23 characters, always terminated. No barcode is no
    // failure: the buffer is then empty.
    bool Read_Barcode(char* buffer, int32_t axis);
    bool Switch_Resonance_Suppression_Off();
    bool Write_SysDist_Settings(int32_t h229, int32_t h230, int32_t h231, int32_t h232, int32_t h233, int32_t h234);
    bool Write_SysDist_Cmd_H228(int32_t value);
    bool Switch_Control_Mode_SW(uint8_t mode, int32_t p101);

private:
    // The failure idiom: keeps the text and writes the error record under the calling
    // method's own name and the line of the call; false.
    bool Fail(const std::string& text, const std::source_location& where = std::source_location::current());
    void Write(int group, int index, int32_t value, const std::string& fail_text);
};
