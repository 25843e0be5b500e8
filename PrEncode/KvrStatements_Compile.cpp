// The PR statement compiler: the statements' expressions become word groups of the program
// image, each with its execution time in nanoseconds.
#include "PrEncode/KvrStatements.h"

#include "PrEncode/Pr_Fail.h"
#include "PrEncode/Pr_Numbers.h"

#include <algorithm>

namespace {

constexpr uint16_t End_Of_Statement = 0xA100;

struct Operator {
    const char* symbol;
    uint8_t code;
    int cost;
};
constexpr Operator Operators[] = {
    {"+", 0x57, 405}, {"-", 0x5A, 400}, {"*", 0x5D, 495}, {"/", 0x61, 575},
    {"%", 0xB0, 570}, {"&", 0x70, 405}, {"|", 0x71, 405},
};

struct Condition {
    const char* symbol;
    uint8_t code;
};
constexpr Condition Conditions[] = {
    {">", 0x04}, {">=", 0x14}, {"<", 0x20}, {"<=", 0x30}, {"==", 0x10}, {"!=", 0x11}, {"<>", 0x11},
};

int32_t decimal(const std::string& text)
{
    int32_t v = 0;
    if (!pr_text::parse_decimal(text, v)) throw platform::app_error("'" + text + "' is not a valid integer value");
    return v;
}

uint16_t low_word(int32_t v) { return uint16_t(uint32_t(v) & 0xFFFF); }
uint16_t high_word(int32_t v) { return uint16_t(uint32_t(v) >> 16); }

// "P5.3": group 5, index 3. False when the value does not split at "." into two parts.
bool parameter(const std::string& value, int32_t& group, int32_t& index)
{
    const auto parts = pr_split_delimited(value, '.');
    if (parts.size() != 2) return false;
    index = decimal(parts[1]);
    if (parts[0].empty()) throw platform::app_error("'' is not a valid integer value");
    group = decimal(parts[0].substr(1));
    return true;
}

[[noreturn]] void not_a_parameter(const std::string& value)
{
    throw pr_fail::Named("Parameter operand is not Px.xxx: " + value);
}

// The encoders name a parameter operand they cannot place; every other failure is "UNKE".
template <class F>
bool guarded(F&& body, const std::source_location& where = std::source_location::current())
{
    try {
        return body();
    } catch (const pr_fail::Named& e) {
        return pr_fail::report(e.what(), where);
    } catch (...) {
        return pr_fail::unke(where);
    }
}

} // namespace

void KvrStatements::Put_Word(uint16_t word)
{
    std::vector<uint16_t>* image = target_ ? target_ : (StatementBinary ? &*StatementBinary : nullptr);
    if (!image || iCompilerIndex < 0 || iCompilerIndex >= capacity || size_t(iCompilerIndex) >= image->size())
        return;
    (*image)[size_t(iCompilerIndex)] = word;
    ++iCompilerIndex;
}

bool KvrStatements::Has_Room() const { return iCompilerIndex < capacity; }

int KvrStatements::Element_Address(const std::string& kind, const std::string& value) const
{
    const int32_t index = decimal(value);
    return kind == "User[*]" ? User_Index_To_Address(index) : Data_Index_To_Address(index);
}

bool KvrStatements::EncodeOpA(KvrStatement& st, const std::string& kind, const std::string& value)
{
    return guarded([&] {
        // Each group in the order of its description: cost, then the words.
        if (kind == "Constant") {
            st.executeSecond += 390;
            Put_Word(0x5100);
            const int32_t v = decimal(value);
            Put_Word(low_word(v));
            Put_Word(high_word(v));
        } else if (kind == "Arr[*]" || kind == "User[*]") {
            st.executeSecond += 390;
            Put_Word(0x5140);
            Put_Word(uint16_t(Element_Address(kind, value)));
        } else if (kind == "Mon[*]") {
            Put_Word(0x2E00);
            Put_Word(uint16_t(decimal(value)));
            Put_Word(0x0000);
        } else if (kind == "Px.xxx") {
            int32_t group = 0, index = 0;
            if (!parameter(value, group, index)) not_a_parameter(value);
            st.executeSecond += 1260;
            Put_Word(0x5F00);
            Put_Word(uint16_t(index));
            Put_Word(uint16_t(group));
        } else {
            return false;
        }
        return Has_Room();
    });
}

bool KvrStatements::EncodeOperOpB(KvrStatement& st, const std::string& kind, const std::string& value,
                                  const std::string& symbol)
{
    return guarded([&] {
        const auto op = std::find_if(std::begin(Operators), std::end(Operators),
                                     [&](const Operator& o) { return symbol == o.symbol; });
        if (op == std::end(Operators)) return false;
        st.executeSecond += op->cost;
        uint8_t low = 0;
        if (kind == "Arr[*]" || kind == "User[*]")
            low = 0x40;
        else if (kind != "Constant")
            return false;
        Put_Word(uint16_t(op->code << 8 | low));
        if (low == 0) {
            const int32_t v = decimal(value);
            Put_Word(low_word(v));
            Put_Word(high_word(v));
        } else {
            Put_Word(uint16_t(Element_Address(kind, value)));
        }
        return Has_Room();
    });
}

bool KvrStatements::EncodeOpC(KvrStatement& st, const std::string& kind, const std::string& value)
{
    return guarded([&] {
        if (kind == "Arr[*]" || kind == "User[*]") {
            st.executeSecond += 400;
            Put_Word(0x5440);
            Put_Word(uint16_t(Element_Address(kind, value)));
        } else if (kind == "Px.xxx") {
            int32_t group = 0, index = 0;
            if (!parameter(value, group, index)) not_a_parameter(value);
            st.executeSecond += 1265;
            Put_Word(0x6900);
            Put_Word(uint16_t(uint32_t(index) + uint32_t(group) * 256u));
        } else {
            return false;
        }
        return Has_Room();
    });
}

bool KvrStatements::EncodeIfOpB(KvrStatement& st, const std::string& kind, const std::string& value)
{
    return guarded([&] {
        if (kind == "Arr[*]" || kind == "User[*]") {
            st.executeSecond += 405;
            Put_Word(0x6440);
            Put_Word(uint16_t(Element_Address(kind, value)));
        } else if (kind == "Constant") {
            st.executeSecond += 405;
            Put_Word(0x6400);
            const int32_t v = decimal(value);
            Put_Word(low_word(v));
            Put_Word(high_word(v));
        } else {
            return false;
        }
        return Has_Room();
    });
}

bool KvrStatements::EncodeIf(KvrStatement&, const std::string& symbol, const std::string& value)
{
    return guarded([&] {
        const auto c = std::find_if(std::begin(Conditions), std::end(Conditions),
                                    [&](const Condition& x) { return symbol == x.symbol; });
        if (c == std::end(Conditions)) return false;
        int32_t jump = 0;
        if (!pr_text::parse_hex(value, jump)) throw platform::app_error("'" + value + "' is not a valid integer value");
        Put_Word(uint16_t(0xB400 + c->code));
        Put_Word(low_word(jump));
        return Has_Room();
    });
}

bool KvrStatements::CompileStatement()
{
    // The statements are compiled into a copy of the image, which replaces the image only
    // when the whole list compiled: a failed compile must never leave the old length
    // framing a mix of old and new words that a file or a drive write would carry off.
    struct Target_Scope {
        KvrStatements& s;
        ~Target_Scope() { s.target_ = nullptr; }
    } scope{*this};
    try {
        if (StatementBinary)
            scratch_.assign(StatementBinary->begin(), StatementBinary->end());
        else
            scratch_.clear();
        target_ = &scratch_;
        iCompilerIndex = 1;
        const auto compile = [&]() -> bool {
            if (!statementsList) return true;
            for (auto& owned : *statementsList) {
                KvrStatement& st = *owned;
                st.headerAddress = st.lastAddress = iCompilerIndex;
                st.executeSecond = 0;
                for (const PrExpression& e : st.items) {
                    const auto a = pr_split_delimited(e.strOpA, '@');
                    if (a.size() != 2 || !EncodeOpA(st, a[0], a[1])) return false;
                    const auto c = pr_split_delimited(e.strOpC, '@');
                    if (c.size() != 2) continue;
                    const bool with_b = !e.strSymbol.empty() && !e.strOpB.empty();
                    if (c[0] == "Constant" || c[0] == "Arr[*]" || c[0] == "User[*]" || c[0] == "Mon[*]" ||
                        c[0] == "Px.xxx") {
                        if (with_b) {
                            const auto b = pr_split_delimited(e.strOpB, '@');
                            if (b.size() != 2 || !EncodeOperOpB(st, b[0], b[1], e.strSymbol)) return false;
                        }
                        if (!EncodeOpC(st, c[0], c[1])) return false;
                    } else if (c[0] == "if" || c[0] == "IF") {
                        if (with_b) {
                            const auto b = pr_split_delimited(e.strOpB, '@');
                            if (b.size() != 2 || !EncodeIfOpB(st, b[0], b[1])) return false;
                        }
                        if (!EncodeIf(st, e.strSymbol, c[1])) return false;
                    } else {
                        return false;
                    }
                }
                st.lastAddress = iCompilerIndex;
                if (!Has_Room()) return false;
                Put_Word(End_Of_Statement);
            }
            return true;
        };
        if (!compile() || !Has_Room()) return false;
        if (scratch_.empty()) return false;
        scratch_[0] = low_word(iCompilerIndex);
        if (StatementBinary) std::copy(scratch_.begin(), scratch_.end(), StatementBinary->begin());
        return true;
    } catch (...) {
        return pr_fail::unke();
    }
}
