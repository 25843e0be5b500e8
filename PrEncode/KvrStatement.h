// One PR statement in its editable form: its expressions, the word addresses the compiler
// gave it in the PR program image, and the PR paths that run it (strPrIndex, each number
// followed by "|", for example "3|17|"; a statement made for one PR number holds just that
// number).
//
// Operand texts are a kind, "@" and a value: "Constant@5", "Arr[*]@2", "User[*]@0",
// "Mon[*]@7", "Px.xxx@P5.3", and for a condition's C the jump word "if@FF04" (low byte the
// path taken when true, high byte when false; 255 the next path, 100 stop).
//
// No operation throws: a failure is reported in the message pane and the operation returns
// false (none, 0) with the statement left as far as it had got.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Splits a text at a delimiter the way the PR texts are split everywhere: leading blanks
// are skipped, blanks and control characters end a part like the delimiter does, a part
// may be enclosed in double quotes (a doubled quote inside stands for one), an empty text
// gives no parts and a delimiter at the very end gives an empty last part.
std::vector<std::string> pr_split_delimited(const std::string& text, char delimiter);

// The operand as stored: a value written "0x..." after the "@" becomes its decimal value
// (an empty or unreadable hexadecimal value becomes 0); anything else stays as it is.
std::string pr_normalise_operand(const std::string& operand);

// One expression: an assignment C = A (B and symbol empty), an operation C = A symbol B, or
// a condition "if A symbol B" whose C is the "if" operand with the jump word.
struct PrExpression {
    std::string strOpA;
    std::string strOpB;
    std::string strOpC;
    std::string strSymbol;
    bool isHex = false;   // the editor's display choice only
};

class KvrStatement {
public:
    // Every member has its own initial value; the constructor is the program's own so that
    // a statement made by make_unique is not first filled with zeros (reading a program
    // image makes one per statement).
    KvrStatement() {}
    explicit KvrStatement(int prNumber) : strPrIndex(std::to_string(prNumber)) {}

    // Becomes a copy of the other: its expressions as they are, its addresses, texts and
    // time. The PR number list is not carried over (GetPrList rebuilds it).
    bool Copy_Statement(const KvrStatement& other);
    // Appends C = A symbol B (operands normalised).
    bool AddOperation(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& symbol, bool isHex);
    // Appends C = A (operands normalised).
    bool AddOperation(const std::string& a, const std::string& c, bool isHex);
    // Appends a condition; A and B are normalised, the jump operand C and the symbol not.
    bool IfStatement(const std::string& a, const std::string& b, const std::string& c,
                     const std::string& symbol);
    // Moves the expression at `from` to `to` (a position counted after taking it out).
    bool MoveOperation(int from, int to);
    bool Clear();
    // The expression at the position, or none.
    PrExpression* GetExpression(int index);

    // Records that PR path n runs this statement (once).
    void AddPrNum(int n);
    // Drops PR path n, and every empty entry, from strPrIndex; the comparison is by text.
    void RemovePrNum(int n);
    // Rebuilds prList from strPrIndex and returns its length; *list (when given) points at
    // the numbers, still owned by the statement, or is null when there are none.
    int GetPrList(const int32_t** list = nullptr);

    // False when the addresses, texts, time, the presence of a PR number list differ, or when
    // the other has fewer expressions. Expression texts are not compared.
    bool Compare(const KvrStatement& other) const;
    // The estimated execution time in microseconds with two decimals ("1.26").
    std::string GetExecuteSecondText() const;

    std::optional<std::vector<int32_t>> prList;
    std::vector<PrExpression> items;
    int32_t headerAddress = 0;
    int32_t lastAddress = 0;
    std::string strPrIndex;
    std::string strDescription;
    int32_t executeSecond = 0;   // nanoseconds
};
