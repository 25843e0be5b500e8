#include "PrEncode/KvrStatement.h"

#include "PrEncode/Pr_Numbers.h"
#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <cstdio>
#include <iterator>

namespace {

bool blank(char c) { return c >= 1 && c <= ' '; }

// A caught failure goes to the message pane only; the statement keeps what it had reached.
// The line names the calling function and the line of the call.
void report(const std::source_location& where = std::source_location::current())
{
    const std::string method(ErrMsg::Function_Name(where.function_name()));
    char b[300];
    std::snprintf(b, sizeof b, "LogMsg: %s in [%s]::%s #Line%d", "EX", __FILE__, method.c_str(), int(where.line()));
    Add_Msg_Time(b);
}

} // namespace

std::vector<std::string> pr_split_delimited(const std::string& text, char delimiter)
{
    std::vector<std::string> parts;
    size_t i = 0;
    const size_t n = text.size();
    auto at = [&](size_t k) { return k < n ? text[k] : '\0'; };
    while (blank(at(i))) ++i;
    while (at(i) != '\0') {
        std::string part;
        if (at(i) == '"') {
            ++i;
            while (at(i) != '\0') {
                if (at(i) == '"') {
                    if (at(i + 1) == '"') {
                        part += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                part += at(i++);
            }
        } else {
            const size_t start = i;
            while (at(i) != '\0' && !blank(at(i)) && at(i) != delimiter) ++i;
            part = text.substr(start, i - start);
        }
        parts.push_back(part);
        while (blank(at(i))) ++i;
        if (at(i) == delimiter) {
            if (at(i + 1) == '\0') parts.emplace_back();
            do {
                ++i;
            } while (blank(at(i)));
        }
    }
    return parts;
}


std::string pr_normalise_operand(const std::string& operand)
{
    const auto parts = pr_split_delimited(operand, '@');
    if (parts.size() != 2) return operand;
    const auto value = pr_split_delimited(parts[1], 'x');
    if (value.size() != 2) return operand;
    int32_t v = 0;
    if (value[1].empty() || !pr_text::parse_hex(value[1], v)) v = 0;
    return parts[0] + "@" + std::to_string(v);
}

bool KvrStatement::Copy_Statement(const KvrStatement& other)
{
    try {
        if (&other == this) return true;
        prList.reset();
        items.clear();
        headerAddress = lastAddress = executeSecond = 0;
        strPrIndex.clear();
        strDescription.clear();
        items = other.items;
        GetPrList();
        headerAddress = other.headerAddress;
        lastAddress = other.lastAddress;
        strPrIndex = other.strPrIndex;
        strDescription = other.strDescription;
        executeSecond = other.executeSecond;
        return true;
    } catch (...) {
        report();
        return false;
    }
}

bool KvrStatement::AddOperation(const std::string& a, const std::string& b, const std::string& c,
                                const std::string& symbol, bool isHex)
{
    try {
        items.push_back({pr_normalise_operand(a), pr_normalise_operand(b), pr_normalise_operand(c), symbol, isHex});
        return true;
    } catch (...) {
        report();
        return false;
    }
}

bool KvrStatement::AddOperation(const std::string& a, const std::string& c, bool isHex)
{
    try {
        items.push_back({pr_normalise_operand(a), std::string(), pr_normalise_operand(c), std::string(), isHex});
        return true;
    } catch (...) {
        report();
        return false;
    }
}

bool KvrStatement::IfStatement(const std::string& a, const std::string& b, const std::string& c,
                               const std::string& symbol)
{
    try {
        items.push_back({pr_normalise_operand(a), pr_normalise_operand(b), c, symbol, false});
        return true;
    } catch (...) {
        report();
        return false;
    }
}

bool KvrStatement::MoveOperation(int from, int to)
{
    try {
        if (from == to) return true;
        const int n = int(items.size());
        if (from < 0 || from >= n || to < 0 || to >= n) throw platform::app_error("List index out of bounds");
        PrExpression moved = std::move(items[size_t(from)]);
        items.erase(items.begin() + from);
        items.insert(items.begin() + to, std::move(moved));
        return true;
    } catch (...) {
        report();
        return false;
    }
}

bool KvrStatement::Clear()
{
    try {
        items.clear();
        return true;
    } catch (...) {
        report();
        return false;
    }
}

PrExpression* KvrStatement::GetExpression(int index)
{
    try {
        if (index < 0 || size_t(index) >= items.size()) return nullptr;
        return &items[size_t(index)];
    } catch (...) {
        report();
        return nullptr;
    }
}

void KvrStatement::AddPrNum(int n)
{
    try {
        RemovePrNum(n);
        strPrIndex += std::to_string(n) + "|";
    } catch (...) {
        report();
    }
}

void KvrStatement::RemovePrNum(int n)
{
    try {
        const std::string drop = std::to_string(n);
        std::string kept;
        for (const auto& part : pr_split_delimited(strPrIndex, '|'))
            if (!part.empty() && part != drop) kept += part + "|";
        strPrIndex = kept;
    } catch (...) {
        report();
    }
}

int KvrStatement::GetPrList(const int32_t** list)
{
    if (list) *list = nullptr;
    try {
        const auto parts = pr_split_delimited(strPrIndex, '|');
        size_t count = 0;
        for (const auto& p : parts)
            if (!p.empty()) ++count;
        prList.reset();
        if (count == 0) return 0;
        std::vector<int32_t> numbers;
        numbers.reserve(count);
        for (const auto& p : parts) {
            if (p.empty()) continue;
            int32_t v = 0;
            if (!pr_text::parse_decimal(p, v)) throw platform::app_error("'" + p + "' is not a valid integer value");
            numbers.push_back(v);
        }
        prList = std::move(numbers);
        if (list) *list = prList->data();
        return int(count);
    } catch (...) {
        report();
        return 0;
    }
}

bool KvrStatement::Compare(const KvrStatement& other) const
{
    try {
        if (headerAddress != other.headerAddress || lastAddress != other.lastAddress ||
            strPrIndex != other.strPrIndex || strDescription != other.strDescription ||
            executeSecond != other.executeSecond)
            return false;
        if (prList.has_value() != other.prList.has_value()) return false;
        // Only the number of expressions counts: the partner must have one at each position.
        return other.items.size() >= items.size();
    } catch (...) {
        return false;
    }
}

std::string KvrStatement::GetExecuteSecondText() const
{
    char b[64];
    std::snprintf(b, sizeof b, "%.2f", double(executeSecond) * 0.001);
    return b;
}
