// One PR statement in its editable form: the word addresses the compiler gave it in the
// PR program image, and the PR paths that run it (strPrIndex, each number followed by
// "|", for example "3|17|"; a statement made for one PR number holds just that number).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Splits a text at a delimiter the way the PR texts are split everywhere: leading blanks
// are skipped, blanks and control characters end a part like the delimiter does, a part
// may be enclosed in double quotes (a doubled quote inside stands for one), an empty text
// gives no parts and a delimiter at the very end gives an empty last part.
std::vector<std::string> pr_split_delimited(const std::string& text, char delimiter);

class KvrStatement {
public:
    KvrStatement() = default;
    explicit KvrStatement(int prNumber) : strPrIndex(std::to_string(prNumber)) {}

    // Records that PR path n runs this statement (once).
    void AddPrNum(int n);
    // Drops PR path n, and every empty entry, from strPrIndex; the comparison is by text.
    void RemovePrNum(int n);

    int32_t headerAddress = 0;
    int32_t lastAddress = 0;
    std::string strPrIndex;
    std::string strDescription;
    int32_t executeSecond = 0;
};
