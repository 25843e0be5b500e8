#include "HWconfig/HW_Spec_File.h"

#include "platform/AppPaths.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The file's text as UTF-8: a byte-order mark selects UTF-8 or UTF-16, otherwise the
// bytes are in the ANSI code page.
std::string Decode_Text(const std::string& b)
{
    auto starts = [&](const char* bom, size_t n) { return b.size() >= n && b.compare(0, n, bom, n) == 0; };
    if (starts("\xEF\xBB\xBF", 3)) return b.substr(3);
    if (starts("\xFF\xFE", 2)) return platform::utf16le_bytes_to_utf8(b.substr(2, (b.size() - 2) & ~size_t(1)));
    if (starts("\xFE\xFF", 2)) {
        std::string le = b.substr(2, (b.size() - 2) & ~size_t(1));
        for (size_t i = 0; i + 1 < le.size(); i += 2) std::swap(le[i], le[i + 1]);
        return platform::utf16le_bytes_to_utf8(le);
    }
    return platform::to_utf8(b, platform::ansi_code_page());
}

// Column 5: trimmed of blanks and control characters, a whole decimal number.
int32_t Slot_Count(const std::string& field)
{
    size_t a = 0, e = field.size();
    while (a < e && static_cast<unsigned char>(field[a]) <= ' ') ++a;
    while (e > a && static_cast<unsigned char>(field[e - 1]) <= ' ') --e;
    const std::string t = field.substr(a, e - a);
    size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    bool ok = i < t.size() && t.size() - i <= 10;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) ok = false;
    long long v = ok ? std::stoll(t) : 0;
    if (!ok || v < INT32_MIN || v > INT32_MAX) throw platform::app_error("'" + t + "' is not a valid integer value");
    return static_cast<int32_t>(v);
}

} // namespace

HW_Spec_File::HW_Spec_File(const std::string& name)
{
    std::error_code ec;
    if (name.empty() || !std::filesystem::is_regular_file(name, ec))
        fileName = platform::AppPaths::program_path("Data/HW Module Spec.csv").string();
    else
        fileName = name;
    LoadSpecFile();
}

HW_Spec_File::~HW_Spec_File()
{
    ClearSpecList();
}

std::vector<std::string> HW_Spec_File::Split_Line(const std::string& line)
{
    std::vector<std::string> fields;
    size_t i = 0;
    for (;;) {
        std::string f;
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        f += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                f += line[i++];
            }
        }
        while (i < line.size() && line[i] != ',') f += line[i++];
        fields.push_back(f);
        if (i >= line.size()) break;
        ++i;   // the comma
    }
    return fields;
}

bool HW_Spec_File::LoadSpecFile()
{
    std::string text;
    {
        std::ifstream in(fileName, std::ios::binary);
        if (!in) return false;
        std::ostringstream os;
        os << in.rdbuf();
        if (in.bad()) return false;
        try {
            text = Decode_Text(os.str());
        } catch (...) {
            return false;
        }
    }
    std::vector<std::string> lines;
    for (size_t p = 0; p < text.size();) {
        size_t nl = text.find('\n', p);
        std::string l = text.substr(p, nl == std::string::npos ? std::string::npos : nl - p);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
        if (nl == std::string::npos) break;
        p = nl + 1;
    }
    ClearSpecList();
    try {
        for (size_t n = 1; n < lines.size(); ++n) {
            const auto f = Split_Line(lines[n]);
            if (f.size() < 5) throw platform::app_error("a catalogue line has fewer than five fields");
            auto row = std::make_unique<Module_Spec>();
            row->QIPCode = f[0];
            row->ModelName = f[1];
            row->Descr = f[2];
            row->ModuleType = f[3];
            row->SlotCount = Slot_Count(f[4]);
            specList.push_back(std::move(row));
        }
    } catch (...) {
        return false;
    }
    return true;
}

bool HW_Spec_File::ClearSpecList()
{
    specList.clear();
    return true;
}

const Module_Spec& HW_Spec_File::Row_At(int index) const
{
    if (static_cast<unsigned>(index) >= specList.size())
        throw platform::app_error("index of range(" + std::to_string(specList.size()) + ").");
    const auto& row = specList[static_cast<size_t>(index)];
    if (!row) throw platform::app_error("specList[" + std::to_string(index) + "] is NULL.");
    return *row;
}

bool HW_Spec_File::GetSpec(int index, std::string& qipCode, int32_t& slotCount, std::string& moduleType,
                           std::string& descr, std::string& modelName)
{
    try {
        const Module_Spec& r = Row_At(index);
        qipCode = r.QIPCode;
        slotCount = r.SlotCount;
        moduleType = r.ModuleType;
        descr = r.Descr;
        modelName = r.ModelName;
        return true;
    } catch (const platform::app_error& e) {
        errText = e.what();
        return false;
    }
}

bool HW_Spec_File::GetModelName(int index, std::string& modelName)
{
    try {
        modelName = Row_At(index).ModelName;
        return true;
    } catch (const platform::app_error& e) {
        errText = e.what();
        return false;
    }
}

bool HW_Spec_File::GetModuleType(int index, std::string& moduleType)
{
    try {
        moduleType = Row_At(index).ModuleType;
        return true;
    } catch (const platform::app_error& e) {
        errText = e.what();
        return false;
    }
}

bool HW_Spec_File::GetQIPByModelName(const std::string& modelName, std::string& qipCode)
{
    for (const auto& r : specList)
        if (r && r->ModelName == modelName) {
            qipCode = r->QIPCode;
            return true;
        }
    errText = "Model Name :" + modelName + " not found.";
    return false;
}
