// Result-code texts and the barcode and name tables that every encoder-protocol object
// carries. Texts are UTF-8 strings. The lists are filled once by the constructor from the
// product family's part codes and never change afterwards, so one object may be read from
// several threads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class PublicTool {
public:
    using CodeList = std::vector<std::string>;

    PublicTool();

    // ---- result codes ----
    // text := the one-line text of a result code; the step codes (2100, 2200 to 2220) put
    // the context in front. An unknown code gives "Unknown Mistake <code>". Always true.
    bool GetErrorText(int32_t code, std::string context, std::string& text) const;

    // ---- barcodes ----
    bool GetBarcodeType(std::string barcode, int32_t& type) const;
    bool CheckBarcodeFormat(std::string barcode) const;
    bool IsAllDigits(std::string text) const;
    // True when an entry's first 8 characters equal the key.
    bool IsInList(CodeList list, std::string key) const;
    // A barcode under 8 characters leaves the value untouched (and the flag clear).
    bool GetPairValue(std::string barcode, double& value) const;
    bool IsPairedWithType(std::string barcode, std::string encoderType, bool& found) const;
    bool GetTypeParameters(int32_t type, uint16_t selector, int32_t& q1, int32_t& q2, int32_t& q3, int32_t& q4,
                           double& q5, int32_t& q6, int32_t& q7) const;
    // Pauses 150 ms after a known type (the callers' drive needs it before the next step).
    bool GetTypeMask(int32_t type, uint16_t& mask) const;
    bool CheckTypeMask(int32_t value, int32_t stage, int32_t type) const;
    bool CheckTypeMarker(int32_t type, uint8_t marker) const;
    bool RemapTypeCode(int32_t& type) const;
    bool RemapTypeCodeShort(int32_t& type) const;

    // ---- names of link settings and PLC outputs ----
    bool GetModbusMode(std::string name, int32_t& mode) const;
    bool GetBaudRate(std::string name, int32_t& baud) const;
    bool GetOutputAddress(std::string name, int32_t& address) const;
    bool GetYOutputAddress(std::string name, int32_t& address) const;

    // ---- dates ----
    // True when the local dates of time and now are at most limitDays apart, counting a
    // year as 365 days and a month as 30 (each field's difference on its own).
    bool IsWithinDays(int64_t time, int32_t limitDays) const;
    bool IsWithinDays(int64_t time, int32_t limitDays, int64_t now) const;

    // The part-code lists, in their fixed order. Part codes are 8 characters, prefixes 5,
    // encoder type codes 5; a pair entry is "<part code>,<encoder type code>".
    const CodeList PairList;
    const CodeList List100, List101, List110, List111, List230, List231, List240, List241;
    const CodeList List102, List103, List112, List113, List122, List123, List132, List133;
    const CodeList List163, List166, List140, List142, List146, List148, List147, List200;
    const std::string Prefix162, Prefix165, Prefix161, Prefix164, Prefix167;
    const std::string Code210, Code220;
};
