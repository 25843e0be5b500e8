// The way back from an image to statements, the bindings of PR paths and jump targets,
// whole-program copy and compare, and the diagnostic listings.
#include "PrEncode/KvrStatements.h"

#include "PrEncode/Pr_Fail.h"
#include "PrEncode/Pr_Numbers.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

std::string hex4(uint32_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%04X", v & 0xFFFFu);
    return b;
}

std::string constant_operand(uint16_t low, uint16_t high)
{
    return "Constant@" + std::to_string(int32_t(uint32_t(low) | uint32_t(high) << 16));
}

const char* operator_symbol(uint8_t code)
{
    switch (code) {
    case 0x57: return "+";
    case 0x5A: return "-";
    case 0x5D: return "*";
    case 0x61: return "/";
    case 0xB0: return "%";
    case 0x71: return "|";
    case 0x70: return "&";
    }
    return nullptr;
}

const char* condition_symbol(uint8_t code)
{
    switch (code) {
    case 0x04: return ">";
    case 0x10: return "==";
    case 0x11: return "!=";
    case 0x14: return ">=";
    case 0x20: return "<";
    case 0x30: return "<=";
    }
    return nullptr;
}

} // namespace

std::string KvrStatements::Element_Operand(uint16_t address) const
{
    const int user = User_Address_To_Index(address);
    if (user != -1) return "User[*]@" + std::to_string(user);
    const int data = Data_Address_To_Index(address);
    if (data != -1) return "Arr[*]@" + std::to_string(data);
    return {};
}

bool KvrStatements::Disassemble()
{
    try {
        if (!statementsList || !StatementBinary) throw std::logic_error("no program");
        statementsList->clear();
        bool result = true;
        std::string A, B, C, symbol;
        const std::vector<uint16_t>& image = *StatementBinary;
        // Images come from drives and files: neither the length word nor a word group
        // may lead the reading beyond the capacity.
        const size_t limit = std::min(size_t(std::max(capacity, 0)), image.size());
        if (limit == 0) throw pr_fail::Named("Byte-code exceeds the capacity!");
        const size_t n = image[0];
        if (n <= 1) return true;
        if (n > limit) throw pr_fail::Named("Byte-code exceeds the capacity!");
        auto read = [&](size_t& i) -> uint16_t {
            if (i >= limit) throw pr_fail::Named("Byte-code exceeds the capacity!");
            return image[i++];
        };
        statementsList->push_back(std::make_unique<KvrStatement>());
        KvrStatement* current = statementsList->back().get();
        current->headerAddress = current->lastAddress = 1;
        size_t i = 1;
        while (i < n) {
            const uint16_t w = read(i);
            uint16_t v = 0;
            if (w != 0xA100) v = read(i);
            if (w == 0xA100) {
                if (i < n) {
                    statementsList->push_back(std::make_unique<KvrStatement>());
                    current = statementsList->back().get();
                    current->headerAddress = int32_t(i);
                    current->lastAddress = iCompilerIndex;
                }
                continue;
            }
            const uint8_t high = uint8_t(w >> 8);
            if (w == 0x2E00) {
                A = "Mon[*]@" + std::to_string(v);
                read(i);
            } else if (w == 0x5100) {
                A = constant_operand(v, read(i));
            } else if (w == 0x5140) {
                A = Element_Operand(v);
                if (A.empty()) A = "Arr[*]@" + std::to_string(v);
            } else if (w == 0x5F00) {
                const uint16_t g = read(i);
                A = "Px.xxx@P" + std::to_string(g) + "." + std::to_string(v);
            } else if (operator_symbol(high) && ((w & 0xFF) == 0x00 || (w & 0xFF) == 0x40)) {
                if ((w & 0xFF) == 0x00) {
                    B = constant_operand(v, read(i));
                } else {
                    B = Element_Operand(v);
                    if (B.empty()) throw pr_fail::Named("Error01");
                }
                symbol = operator_symbol(high);
            } else if (w == 0x5440) {
                C = Element_Operand(v);
                if (C.empty()) throw pr_fail::Named("Error02");
            } else if (w == 0x6900) {
                C = "Px.xxx@P" + std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
            } else if (w == 0x6400) {
                B = constant_operand(v, read(i));
            } else if (w == 0x6440) {
                B = Element_Operand(v);
                if (B.empty()) throw pr_fail::Named("Error03");
            } else if (high == 0xB4 && condition_symbol(uint8_t(w & 0xFF))) {
                symbol = condition_symbol(uint8_t(w & 0xFF));
                C = "if@" + hex4(v);
                result = current->IfStatement(A, B, C, symbol);
                A.clear();
                B.clear();
                C.clear();
                symbol.clear();
            } else {
                throw pr_fail::Named("Error04");
            }
            if (!C.empty() && !A.empty()) {
                if (!symbol.empty() && !B.empty())
                    result = current->AddOperation(A, B, C, symbol, false);
                else
                    result = current->AddOperation(A, C, false);
                A.clear();
                B.clear();
                C.clear();
                symbol.clear();
            }
            if (!result) throw pr_fail::Named("Error05");
        }
        return true;
    } catch (const pr_fail::Named& e) {
        return pr_fail::report(e.what());
    } catch (...) {
        return pr_fail::unke();
    }
}

bool KvrStatements::JumpIndexMapping(std::span<const int32_t> map, int first, int count)
{
    try {
        const int64_t last = int64_t(first) + int64_t(count) - 1;
        if (first < 0 && last < 0 && count < 0) return false;
        auto remap = [&](int target) {
            if (target < first || target > last) return target;
            if (size_t(target) >= map.size()) return target;   // no new number known
            const int32_t to = map[size_t(target)];
            return to == -1 ? 100 : int(to & 0xFF);
        };
        if (!statementsList) return true;
        for (auto& st : *statementsList)
            for (PrExpression& e : st->items) {
                const auto parts = pr_split_delimited(e.strOpC, '@');
                if (parts.size() != 2 || parts[0] != "if") continue;
                int32_t word = 0;
                if (!pr_text::parse_hex(parts[1], word)) throw platform::app_error("not a jump word");
                const int t = remap(word & 0xFF);
                const int f = remap((word >> 8) & 0xFF);
                e.strOpC = "if@" + hex4(uint32_t(f * 256 + t));
            }
        return true;
    } catch (...) {
        return pr_fail::unke();
    }
}

const std::vector<int32_t>* KvrStatements::MappingToPrMode(int count)
{
    try {
        if (count < 0) throw platform::app_error("negative count");
        if (!prValueList || prValueListCount != count) {
            prValueList.emplace(size_t(count), 0);
            prValueListCount = count;
        }
        std::fill(prValueList->begin(), prValueList->end(), 0);
        if (statementsList)
            for (auto& st : *statementsList) {
                const int32_t* numbers = nullptr;
                const int k = st->GetPrList(&numbers);
                for (int j = 0; j < k; ++j)
                    if (numbers[j] >= 0 && numbers[j] < count) (*prValueList)[size_t(numbers[j])] = st->headerAddress;
            }
        return &*prValueList;
    } catch (...) {
        pr_fail::unke();
        return nullptr;
    }
}

void KvrStatements::CopyByteCodeFrom(std::span<const uint16_t> words, int count)
{
    try {
        if (count <= 0) return;
        size_t n = size_t(count);
        if (count > capacity) {
            n = size_t(std::max(capacity, 0));
            ErrMsg::Log_Err(500, "Copy Byte-code out of range!", ErrMsg::Name_At::Second);
        }
        if (!StatementBinary) return;
        n = std::min({n, words.size(), StatementBinary->size()});
        std::copy_n(words.begin(), n, StatementBinary->begin());
    } catch (...) {
        pr_fail::unke();
    }
}

bool KvrStatements::Copy_Whole_Statements(const KvrStatements& other)
{
    try {
        if (&other == this) return true;
        Create_Alocation(other.StatementAddressHeader, other.capacity, other.user_array_size);
        type_b_ver = other.type_b_ver;
        data_array_base_addr = other.data_array_base_addr;
        user_array_base_addr = other.user_array_base_addr;
        data_array_size = other.data_array_size;
        user_array_size = other.user_array_size;
        iCompilerIndex = other.iCompilerIndex;
        if (other.statementsList && statementsList)
            for (const auto& st : *other.statementsList) {
                auto copy = std::make_unique<KvrStatement>();
                copy->Copy_Statement(*st);
                statementsList->push_back(std::move(copy));
            }
        if (other.StatementBinary && StatementBinary)
            std::copy_n(other.StatementBinary->begin(),
                        std::min(other.StatementBinary->size(), StatementBinary->size()), StatementBinary->begin());
        if (other.UserData) {
            if (!UserData) UserData = std::make_unique<CUserArray>(std::max(other.UserData->arrayLength, 1));
            UserData->Copy(*other.UserData);
        }
        if (other.prValueList) MappingToPrMode(other.prValueListCount);
        return true;
    } catch (const std::exception& e) {
        return pr_fail::report(e.what());
    }
}

bool KvrStatements::Compare(const KvrStatements& other) const
{
    try {
        std::string text;
        bool result = true;
        const struct {
            int32_t KvrStatements::*field;
            const char* name;
        } fields[] = {
            {&KvrStatements::prValueListCount, "prValueListCount"},
            {&KvrStatements::capacity, "capacity"},
            {&KvrStatements::type_b_ver, "type_b_ver"},
            {&KvrStatements::data_array_base_addr, "data_array_base_addr"},
            {&KvrStatements::user_array_base_addr, "user_array_base_addr"},
            {&KvrStatements::data_array_size, "data_array_size"},
            {&KvrStatements::user_array_size, "user_array_size"},
            {&KvrStatements::StatementAddressHeader, "StatementAddressHeader"},
            {&KvrStatements::iCompilerIndex, "iCompilerIndex"},
        };
        for (const auto& f : fields)
            if (this->*f.field != other.*f.field) {
                result = false;
                text += std::string(", !") + f.name;
            }

        if (statementsList.has_value() != other.statementsList.has_value()) {
            result = false;
            text += "   statementsList is not the same (NULL)!";
        } else if (statementsList) {
            bool same = true;
            for (size_t i = 0; i < statementsList->size(); ++i) {
                // A shorter partner fails the walk, and with it the whole comparison.
                if (i >= other.statementsList->size()) return false;
                if (!(*statementsList)[i]->Compare(*(*other.statementsList)[i])) {
                    text += "   statementsList is not the same at(" + std::to_string(i) + ")!";
                    same = false;
                    break;
                }
            }
            if (same) text += "   statementsList is the same !";
        } else {
            text += "   statementsList is the same (all NULL)!";
        }

        if (StatementBinary.has_value() != other.StatementBinary.has_value()) {
            result = false;
            text += "   PrStatementBinary is not the same (NULL)!";
        } else if (StatementBinary) {
            const size_t n = std::min({size_t(std::max(std::min(capacity, other.capacity), 0)),
                                       StatementBinary->size(), other.StatementBinary->size()});
            bool same = true;
            for (size_t i = 0; i < n; ++i)
                if ((*StatementBinary)[i] != (*other.StatementBinary)[i]) {
                    result = false;
                    text += "   PrStatementBinary[" + std::to_string(i) + "] is not the same )!";
                    same = false;
                    break;
                }
            if (same) text += "   PrStatementBinary is the same !";
        } else {
            text += "   PrStatementBinary is the same (all NULL)!";
        }

        if (bool(UserData) != bool(other.UserData)) {
            result = false;
            text += "   UserData is not the same (NULL)!";
        } else if (UserData) {
            UserData->Compare(*other.UserData);
            text += "   UserData is the same !";
        } else {
            text += "   UserData is the same (all NULL)!";
        }

        if (prValueList.has_value() != other.prValueList.has_value()) {
            result = false;
            text += "   prValueList is not the same (NULL)!";
        } else if (prValueList) {
            text += "   prValueList NOT compared!";
        } else {
            text += "   prValueList is the same (all NULL)!";
        }

        ErrMsg::Last_Err_Text = text;
        return result;
    } catch (...) {
        return false;
    }
}

bool KvrStatements::Save_ByteCodes_As_Text(const std::filesystem::path& fileName) const
{
    const size_t words = StatementBinary ? std::min(StatementBinary->size(), size_t(std::max(capacity, 0))) : 0;
    const size_t n = words ? (*StatementBinary)[0] : 0;
    // Rows of sixteen words until the length is covered; the last row ends at the capacity.
    std::string text;
    for (size_t row = 0; row < n && row < words; row += 16) {
        for (size_t i = row; i < row + 16 && i < words; ++i) text += hex4((*StatementBinary)[i]) + ", ";
        text += "\r\n";
    }
    if (!platform::write_whole_file(fileName.string(), text)) throw platform::app_error("Write Title Error");
    return true;
}

bool KvrStatements::Save_As_Text_File(const std::filesystem::path& fileName) const
{
    try {
        platform::IniFile ini(fileName);
        ini.Clear();
        ini.set_encoding(platform::IniFile::Encoding::Utf8);
        auto write_out = [&] {
            if (!ini.UpdateFile()) throw platform::app_error("Cannot create file \"" + fileName.string() + "\"");
        };
        ini.WriteString("Head", "capacity", std::to_string(capacity));
        ini.WriteString("Head", "prValueListCount", std::to_string(prValueListCount));
        ini.WriteString("Head", "iCompilerIndex", std::to_string(iCompilerIndex));
        ini.WriteString("Head", "StatementAddressHeader", std::to_string(StatementAddressHeader));
        ini.WriteString("Head", "type_b_ver", std::to_string(type_b_ver));
        ini.WriteString("Head", "data_array_base_addr", std::to_string(data_array_base_addr));
        ini.WriteString("Head", "data_array_size", std::to_string(data_array_size));
        ini.WriteString("Head", "user_array_base_addr", std::to_string(user_array_base_addr));
        ini.WriteString("Head", "user_array_size", std::to_string(user_array_size));

        const size_t words = StatementBinary ? std::min(StatementBinary->size(), size_t(std::max(capacity, 0))) : 0;
        ini.WriteString("Binary", "StatementBinary.array.Length(capacity)",
                        std::to_string(capacity) + "(sizeof(unsigned short))");
        ini.WriteString("Binary", "real size", std::to_string(words ? (*StatementBinary)[0] : 0));
        for (size_t off = 0; off < words; off += 8) {
            char key[16];
            std::snprintf(key, sizeof key, "0x%04X", unsigned(off));
            std::string value;
            for (size_t i = off; i < off + 8 && i < words; ++i) value += hex4((*StatementBinary)[i]) + ", ";
            ini.WriteString("Binary", key, value);
        }
        write_out();

        if (!statementsList) {
            ini.WriteString("statementsList", "statementsList->Count", "Empty");
        } else {
            ini.WriteString("statementsList", "statementsList->Count", std::to_string(statementsList->size()));
            for (size_t i = 0; i < statementsList->size(); ++i) {
                const KvrStatement& st = *(*statementsList)[i];
                const std::string section = "statementList_" + std::to_string(i);
                ini.WriteString(section, "headerAddress", std::to_string(st.headerAddress));
                ini.WriteString(section, "lastAddress", std::to_string(st.lastAddress));
                ini.WriteString(section, "executeSecond", std::to_string(st.executeSecond));
                ini.WriteString(section, "strPrIndex", st.strPrIndex);
                ini.WriteString(section, "strDescription", st.strDescription);
                ini.WriteString(section, "ExpressionCount", std::to_string(st.items.size()));
                for (size_t j = 0; j < st.items.size(); ++j) {
                    const PrExpression& e = st.items[j];
                    ini.WriteString(section, "prList." + std::to_string(j),
                                    std::string("isHex=") + (e.isHex ? "1" : "0") + ", strOpA=" + e.strOpA +
                                        ", strOpB=" + e.strOpB + ", strOpC=" + e.strOpC +
                                        ", strSymbol=" + e.strSymbol);
                }
            }
        }
        write_out();

        ini.WriteString("UserData", "length", UserData ? std::to_string(UserData->arrayLength) : "Enpty");
        write_out();
        return true;
    } catch (const std::exception& e) {
        return pr_fail::report(e.what());
    }
}
