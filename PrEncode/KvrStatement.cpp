#include "PrEncode/KvrStatement.h"

#include "app/ErrMsg.h"

#include <cstdio>

namespace {

bool blank(char c) { return c >= 1 && c <= ' '; }

void report(const char* method, int line)
{
    char b[300];
    std::snprintf(b, sizeof b, "LogMsg: %s in [%s]::%s #Line%d", "EX", __FILE__, method, line);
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

void KvrStatement::AddPrNum(int n)
{
    try {
        RemovePrNum(n);
        strPrIndex += std::to_string(n) + "|";
    } catch (...) {
        report("KvrStatement::AddPrNum", __LINE__);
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
        report("KvrStatement::RemovePrNum", __LINE__);
    }
}
