#include "edsgen/EDS_Compose.h"

#include <cstdio>
#include <ctime>

namespace edsgen {

namespace {

// A text inside its quotes as the ASCII sheet can hold it: a double quote becomes a single
// one, a control character a blank, and each character beyond ASCII (a UTF-8 sequence, or
// a stray byte of 0x80 and above) one '?', so no byte of 0x80 and above reaches the file.
std::string quoted(const std::string& s)
{
    std::string out = "\"";
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            out += '?';
            if (c >= 0xC0)
                while (i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) ++i;
            continue;
        }
        out += c == '"' ? '\'' : c < 0x20 || c == 0x7F ? ' ' : char(c);
    }
    return out + "\"";
}

// The sheet's creation date and time, "mm-dd-yyyy" and "hh:mm:ss" in local time.
void creation_stamp(std::time_t when, std::string& date, std::string& time)
{
    std::tm tm{};
    localtime_r(&when, &tm);
    char b[32];
    std::snprintf(b, sizeof b, "%02d-%02d-%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
    date = b;
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    time = b;
}

std::string hex4(unsigned v)
{
    char b[8];
    std::snprintf(b, sizeof b, "0x%04X", v & 0xFFFF);
    return b;
}

// One parameter entry: a UINT of two bytes whose default is the item code.
void param(std::string& t, int number, const std::string& name, uint16_t code, const std::string& help)
{
    t += "        Param" + std::to_string(number) + " =\n";
    t += "                0,,,                    $ reserved, link path size, link path\n";
    t += "                0x0000,                 $ descriptor\n";
    t += "                0xC7,                   $ data type UINT\n";
    t += "                2,                      $ data size in bytes\n";
    t += "                " + quoted(name) + ",\n";
    t += "                \"\",                     $ units\n";
    t += "                " + quoted(help) + ",\n";
    t += "                0,65535," + std::to_string(code) + ",         $ min, max, default (item code " + hex4(code) + ")\n";
    t += "                ,,,,,,,,;               $ scaling, links, decimal places\n";
}

void assembly(std::string& t, int number, const char* name, int first_param, size_t count)
{
    t += "        Assem" + std::to_string(number) + " =\n";
    t += "                " + quoted(name) + ",\n";
    t += "                ,                       $ path\n";
    t += "                " + std::to_string(2 * count) + ",                     $ size in bytes\n";
    t += "                0x0000,                 $ descriptor\n";
    t += "                ,,                      $ reserved\n";
    for (size_t k = 0; k < count; ++k)
        t += "                16,Param" + std::to_string(first_param + int(k)) + (k + 1 < count ? ",\n" : ";\n");
    if (count == 0) t += "                ;\n";
}

} // namespace

std::string Compose_Sheet(const Sheet_Input& in)
{
    auto text_of = [](const std::vector<std::string>& v, size_t k) { return k < v.size() ? v[k] : std::string(); };
    std::string t;
    t += "$ Electronic data sheet of the drive's implicit I/O items\n\n";
    t += "[File]\n";
    t += "        DescText = \"Servo drive EtherNet/IP implicit I/O\";\n";
    std::string date, time;
    creation_stamp(in.created ? in.created : std::time(nullptr), date, time);
    t += "        CreateDate = " + date + ";\n";
    t += "        CreateTime = " + time + ";\n";
    t += "        Revision = 1.0;\n\n";
    t += "[Device]\n";
    t += "        VendCode = 65535;\n";
    t += "        VendName = \"Vadoz\";\n";
    t += "        ProdType = 2;                   $ AC drive\n";
    t += "        ProdTypeStr = \"AC Drive\";\n";
    t += "        ProdCode = 1;\n";
    t += "        MajRev = 1;\n";
    t += "        MinRev = 1;\n";
    t += "        ProdName = \"Servo Drive\";\n";
    t += "        Catalog = \"Servo Drive\";\n\n";
    t += "[Device Classification]\n";
    t += "        Class1 = EtherNetIP;\n\n";
    t += "[Params]\n";
    int n = 1;
    for (size_t k = 0; k < in.in_codes.size(); ++k)
        param(t, n++, "IN_VALUE_" + std::to_string(k + 1), in.in_codes[k], text_of(in.in_texts, k));
    for (size_t k = 0; k < in.out_codes.size(); ++k)
        param(t, n++, "OUT_VALUE_" + std::to_string(k + 1), in.out_codes[k], text_of(in.out_texts, k));
    t += "\n[Assembly]\n";
    assembly(t, 100, "Input", 1, in.in_codes.size());
    assembly(t, 150, "Output", 1 + int(in.in_codes.size()), in.out_codes.size());
    t += "\n[Connection Manager]\n";
    t += "        Connection1 =\n";
    t += "                0x04010002,             $ trigger and transport\n";
    t += "                0x44640405,             $ connection parameters\n";
    t += "                ,,Assem150,             $ O->T RPI, size, format\n";
    t += "                ,,Assem100,             $ T->O RPI, size, format\n";
    t += "                ,,                      $ proxy config size, format\n";
    t += "                ,,                      $ target config size, format\n";
    t += "                \"Exclusive Owner\",\n";
    t += "                \"\",                     $ help\n";
    t += "                \"20 04 24 01 2C 96 2C 64\";\n";
    return t;
}

} // namespace edsgen
