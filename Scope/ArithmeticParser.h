// The virtual-channel formula engine: a formula over scope channels ("ch1", "ch2", ...,
// numbers, arithmetic and bitwise operators, functions) compiled once into object code
// and evaluated once per sample.
//
// Compile stages, in the order SetFormula runs them: tokenize, checkToken, to_postfix,
// checkPostixBalance, to_simplifyPostfix (constant folding), to_objectCode. Each stage
// returns its verdict and leaves its reason in m_errorMessage. Numbers are read and
// written in the C locale whatever the process locale is. "^" is exclusive or, "log" is
// base 10 and the trigonometric functions take degrees.
//
// The per-sample evaluation runs a program built from the object code: one value stack
// sized at compile time, operators dispatched by their table position, no allocation and
// no text work. The block evaluation runs the same program an operator at a time over a
// block of samples, in loops the compiler can vectorise, and hands the few samples whose
// block result it cannot vouch for to the per-sample evaluation. Inputs that a successful compile cannot explain (fewer values than the
// formula's channels, more values than setChCount announced) take the plain token walk,
// which gives the same results and failure texts.
#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum : int32_t {
    TOKEN_NUMBER = 1,
    TOKEN_CHANNEL = 2,
    TOKEN_OPERATOR = 3,
};

class OPERATOR_CODE {
public:
    OPERATOR_CODE() = default;
    OPERATOR_CODE(const std::string& name, int32_t priority, int32_t operandCount, bool isFunction);

    std::string getName() const { return m_name; }
    int32_t getPriority() const { return m_priority; }
    int32_t getOperandCount() const { return m_operandCount; }
    bool isFunction() const { return m_isFunction; }
    bool isOperator() const { return m_isOperator; }
    bool isLeftParen() const { return m_isLeftParen; }
    bool isRightParen() const { return m_isRightParen; }
    bool isComma() const { return m_isComma; }

    std::string m_name;
    int32_t m_priority = 0;
    int32_t m_operandCount = 0;
    bool m_isFunction = false;
    bool m_isOperator = false;
    bool m_isLeftParen = false;
    bool m_isRightParen = false;
    bool m_isComma = false;
};

// The process-wide operator table: empty until the first ArithmeticParser fills it (once,
// thread-safely), read-only afterwards. Operator tokens point into it.
std::vector<OPERATOR_CODE>& getOperatorTable();

// True when the text is a number: what strtod reads completely in the C locale, without
// infinity and NaN words, hexadecimal forms or a value beyond the range of a double.
// Every text it accepts is one that MyStrToFloat reads.
bool isNumber(const std::string& text);

// The integer view of a double: truncated toward zero to 64 bits, the low 32 bits read as
// signed; NaN and magnitudes of 2^63 or more give 0.
int32_t formulaIntView(double v);

// The block evaluation uses the processor's vector extensions where it has them; true makes
// it take the baseline instructions only, which give the same results (for tests on a
// processor with the extensions).
void formulaBlockBaselineOnly(bool on);

class TokenCode {
public:
    union Value {
        double number;
        int32_t channel;
        const OPERATOR_CODE* op;
        uint8_t bytes[8];
    };

    TokenCode() { m_value.number = 0.0; }
    void setKind(int32_t kind) { m_kind = kind; }
    int32_t getKind() const { return m_kind; }
    bool copyFrom(const TokenCode* src);

    int32_t m_kind = 0;   // 0: never assigned
    std::string m_text;
    Value m_value;
};

class CTokenCodeContainer {
public:
    bool create(int32_t n);
    bool setAt(int32_t i, TokenCode token);
    TokenCode* getAt(int32_t i);

    std::unique_ptr<TokenCode[]> m_items;
    int32_t m_count = 0;
};

class CTokenCodeStack {
public:
    bool create(int32_t n);
    bool push(const TokenCode* token);
    TokenCode* pop();
    int32_t getCount() const { return m_count; }

    std::unique_ptr<TokenCode[]> m_items;
    int32_t m_capacity = 0;
    int32_t m_count = 0;
};

class ArithmeticParser {
public:
    ArithmeticParser();
    ArithmeticParser(const ArithmeticParser&) = delete;
    ArithmeticParser& operator=(const ArithmeticParser&) = delete;

    void setChCount(int32_t n);
    bool SetFormula(std::string formula);
    // A one-step formula of + - * is evaluated here, inline in the caller's loop: no call,
    // no operator dispatch. Every other sample takes the general evaluation.
    // (Always inline: a caller's loop of more work than the formula would otherwise call it.)
    [[gnu::always_inline]] bool calculate_formula(double& result, int32_t n, const double* values)
    {
        if (n >= m_fastFloor && static_cast<size_t>(n) <= m_prevValues.size()) [[likely]] {
            const auto get = [values](const Fast_Operand& o) { return o.channel >= 0 ? values[o.channel] : o.constant; };
            double r = fast_arith(m_fastOp, get(m_fastA), get(m_fastB));
            if (m_fastKind == Fast_Kind::Chain_Left) r = fast_arith(m_fastOp2, get(m_fastC), r);
            else if (m_fastKind == Fast_Kind::Chain_Right) r = fast_arith(m_fastOp2, r, get(m_fastC));
            // + - * keep a value that is not finite so to the end: a finite result means no
            // step failed. Any other goes the checked way, which explains or fails it.
            if (std::isfinite(r)) [[likely]] {
                result = r;
                double* const prev = m_prevValues.data();
                for (int32_t i = 0; i < n; ++i) prev[i] = values[i];
                m_firstSample = false;
                return true;
            }
        }
        result = 0.0;
        return calculate_general(result, n, values);
    }
    // count samples at once: sample i's value of channel c is columns[c][i], for the n
    // channels c < n. The same results, failures and memory of "diff" as calculate_formula
    // on each sample in turn, but each operator runs over a block of samples in one loop.
    // Returns the number of samples evaluated before the first that fails (all of them
    // when none fails); results[k] of that sample k is 0 and getErrorMessage() tells why.
    int32_t calculate_block(double* results, int32_t count, int32_t n, const double* const* columns);
    std::string getErrorMessage() const { return m_errorMessage; }

    // Compile stages and shared members (SetFormula runs them in this order).
    bool tokenize(const char* text);
    static bool isDelimiter(char c);
    int checkToken();
    bool isOperatorName(const std::string& text) const;
    bool to_postfix();
    bool checkPostixBalance();
    bool isFunctionName(const std::string& text) const;
    bool to_simplifyPostfix();
    bool to_objectCode();
    bool calculate();

    bool calculateOperator(double& result, std::string name, double a, double b);
    bool isChannelRef(std::string text, int32_t& number);
    bool isOperand(std::string text);
    OPERATOR_CODE getOperator(std::string name) const;

    std::vector<std::string> m_tokens;
    std::vector<std::string> m_postfix;
    CTokenCodeContainer m_objectCode;
    bool m_firstSample = true;
    std::vector<double> m_prevValues;
    double m_constResult = -1.0;
    int32_t m_chRefCount = 0;
    int32_t m_chCount = 0;
    std::string m_formula;
    std::string m_errorMessage;

private:
    // One operator of the evaluation program. Operands and result are slots of one array:
    // first the channels the formula reads (copied in per sample), then its constants, then
    // one slot per value-stack depth. An operator whose operand is a channel or a constant
    // thus reads it in place instead of pushing it first.
    struct Step {
        uint8_t op = 0;               // operator-table position, or the program's own square
        bool diffOfChannel = false;   // "diff" whose operand is a channel token
        int32_t channel = 0;          // that channel's index
        uint32_t a = 0, b = 0;        // operand slots: the first popped (right) and the left one
        uint32_t d = 0;               // result slot
        // A second operator fused onto this one, taking its result as an operand without a
        // store and a load: "ch1*1000+300" runs as one step. kNoOp when there is none.
        uint8_t op2 = 0xFF;
        bool chainRight = false;      // the result is op2's first popped (right) operand
        uint32_t c = 0;               // op2's other operand slot
    };

    void build_program();
    void find_shape(uint32_t channels);
    bool run_program(double& result, const double* values);
    bool run_shape(double& result, const double* values);
    bool calculate_general(double& result, int32_t n, const double* values);
    bool walk_object_code(double& result, int32_t n, const double* values);
    bool fail_evaluation(double& result, const std::string& reason);
    bool fail_operator(double& result, uint8_t op);
    bool fail_unfinished(double& result);
    int32_t calculate_rows(double* results, int32_t from, int32_t count, int32_t n, const double* const* columns);
    bool run_block(int32_t len, const double* const* columns, bool follows, double* results);

    // The program's steps before fusion, run a block at a time by calculate_block, and the
    // block's slots: a block's values each for the constants and the stack depths (the
    // channels are read in place). m_blockBad marks the samples whose block result may not
    // be the per-sample one (a failure, a value that is not finite); those are evaluated
    // again one by one.
    std::vector<Step> m_blockProgram;
    std::vector<double> m_blockSlots;
    std::vector<const double*> m_blockSlotPtr;
    std::vector<double> m_blockBad;   // 0: unmarked
    std::vector<double> m_blockRow;               // one sample's values, evaluated alone
    std::vector<const double*> m_blockColumns;    // the columns from a block's first sample

    std::vector<Step> m_program;
    std::vector<double> m_valueStack;   // the slots
    std::vector<int32_t> m_slotChannel; // channel index of each channel slot
    uint32_t m_resultSlot = 0;
    int32_t m_maxChannel = -1;      // highest channel index of the program
    bool m_channelsRegular = true;  // no negative channel index
    bool m_programValid = false;    // the last SetFormula succeeded
    bool m_programRegular = false;  // the object code balances to one value
    // The one-step program of + - * (see build_program): its operators and their operands.
    enum class Fast_Kind : uint8_t { None, Single, Chain_Left, Chain_Right };
    struct Fast_Operand {
        int32_t channel = -1;   // the sample's value of this channel, or the constant
        double constant = 0.0;
    };
    // b op a as the general program computes it: 0 "+", 1 "-", 2 "*".
    static double fast_arith(uint8_t op, double a, double b) { return op == 0 ? b + a : op == 1 ? b - a : b * a; }
    // The fewest values a sample must bring to take the inline evaluation: one more than
    // the highest channel, and none is enough without channels. kNoFastFloor while the
    // last compile failed or gave another program.
    static constexpr int32_t kNoFastFloor = 0x7FFFFFFF;
    int32_t m_fastFloor = kNoFastFloor;
    Fast_Kind m_fastKind = Fast_Kind::None;   // Chain_*: a second operator takes the first's result,
                                              // as its left or its right (first popped) operand
    uint8_t m_fastOp = 0, m_fastOp2 = 0;
    Fast_Operand m_fastA, m_fastB, m_fastC;   // the first operator's operands a and b, the second's other
    // Two shapes of the general program that run as straight-line code instead of the
    // step loop, with the same results and failures (see build_program):
    // Hypot "sqrt(pow(chX,2)+pow(chY,2))", and Unary_Pair "f(chX) op g(chY)" of two
    // one-operand functions joined by one operator.
    enum class Shape : uint8_t { None, Hypot, Unary_Pair };
    Shape m_shape = Shape::None;
    uint8_t m_shapeF = 0, m_shapeG = 0, m_shapeOp = 0;   // Unary_Pair's f, g and op
    int32_t m_shapeX = 0, m_shapeY = 0;                  // the channels
    double m_shapeTwo = 2.0;                             // Hypot's exponent, as the program reads it
};
