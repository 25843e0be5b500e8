// The formula engine's vocabulary (the operator table, tokens and their containers), the
// parser object, the arithmetic of one operator by its name, and SetFormula, which runs
// the compile stages in their order. The stages and the evaluations have files of their
// own: ArithmeticParser_Lexer.cpp (tokens), ArithmeticParser_Compile.cpp (postfix,
// folding, object code and program), ArithmeticParser_Evaluate.cpp (one sample) and
// ArithmeticParser_Block.cpp (a run of samples).
#include "Scope/ArithmeticParser.h"
#include "Scope/ArithmeticParser_Local.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

using namespace arith_local;

namespace {

// The entry names as calculateOperator compares them, in its order.
constexpr OpIndex kByName[] = {OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_XOR, OP_AND, OP_OR, OP_NOT,
                               OP_ABS, OP_POW, OP_SQRT, OP_SIN, OP_COS, OP_TAN, OP_LOG, OP_DIFF};

} // namespace

// ---- vocabulary ----

OPERATOR_CODE::OPERATOR_CODE(const std::string& name, int32_t priority, int32_t operandCount, bool isFunction)
    : m_name(name), m_priority(priority), m_operandCount(operandCount), m_isFunction(isFunction),
      m_isOperator(!isFunction)
{
    // The initialiser list has already marked every non-function as an operator, so a parenthesis
    // must clear that flag again, or it would answer isOperator() like "+".
    if (name == "(") {
        m_isLeftParen = true;
        m_isRightParen = m_isFunction = m_isOperator = false;
    }
    if (name == ")") {
        m_isRightParen = true;
        m_isLeftParen = m_isFunction = m_isOperator = false;
    }
    if (name == ",") {
        m_isComma = true;
        m_isOperator = false;
    }
}

// Operator tokens keep plain pointers to these entries, so growing or reordering the vector once
// formulas are compiled would leave those pointers dangling.
std::vector<OPERATOR_CODE>& getOperatorTable()
{
    static std::vector<OPERATOR_CODE> table;
    return table;
}

int32_t formulaIntView(double v)
{
    // The range test comes before the cast because converting an out-of-range double to int64_t is
    // undefined. With it passed, 4294967297.0 gives 1, 2147483648.0 gives -2147483648 and -1.5
    // gives -1.
    if (!(std::fabs(v) < 9223372036854775808.0)) return 0;   // NaN too
    const auto wide = static_cast<int64_t>(v);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
}

bool TokenCode::copyFrom(const TokenCode* src)
{
    if (!src) return false;
    if (src == this) return true;
    m_kind = src->m_kind;
    m_text = src->m_text;
    // Copying the whole union carries over whichever member is in use without consulting m_kind.
    // An operator token therefore shares its table entry with the source.
    std::memcpy(&m_value, &src->m_value, sizeof m_value);
    return true;
}

bool CTokenCodeContainer::create(int32_t n)
{
    if (n < 0) return false;
    // The count drops to zero before the allocation, so if that throws, the container is empty
    // rather than claiming items it lacks. A negative n is refused earlier and keeps the old
    // contents.
    m_items.reset();
    m_count = 0;
    m_items = std::make_unique<TokenCode[]>(static_cast<size_t>(n));
    m_count = n;
    return true;
}

bool CTokenCodeContainer::setAt(int32_t i, TokenCode token)
{
    if (i < 0 || i >= m_count) return false;
    return m_items[i].copyFrom(&token);
}

TokenCode* CTokenCodeContainer::getAt(int32_t i)
{
    if (i < 0 || i >= m_count) return nullptr;
    return &m_items[i];
}

bool CTokenCodeStack::create(int32_t n)
{
    if (n < 0) return false;
    m_count = 0;
    m_items.reset();
    m_capacity = 0;
    m_items = std::make_unique<TokenCode[]>(static_cast<size_t>(n));
    m_capacity = n;
    return true;
}

bool CTokenCodeStack::push(const TokenCode* token)
{
    if (m_count >= m_capacity || !token) return false;
    m_items[m_count].copyFrom(token);
    ++m_count;
    return true;
}

// The returned token still lives in the stack's array: it stays readable until a later push reuses
// its slot or create replaces the array. Pushing it straight back is harmless, since copyFrom
// accepts its own object.
TokenCode* CTokenCodeStack::pop()
{
    if (m_count <= 0) return nullptr;
    --m_count;
    return &m_items[m_count];
}

// ---- parser object ----

ArithmeticParser::ArithmeticParser()
{
    static std::once_flag filled;
    std::call_once(filled, [] {
        auto& table = getOperatorTable();
        if (!table.empty()) return;
        // Reserving up front keeps entries from moving while the table fills.
        table.reserve(OP_COUNT);
        for (const TableRow& row : kTable) table.emplace_back(row.name, row.priority, row.operands, row.function);
    });
}

void ArithmeticParser::setChCount(int32_t n)
{
    m_chCount = n;
    // Reserving first means the insert below needs no allocation, so m_firstSample is reset only
    // once the memory is there. The vector's size is also the limit calculate_formula checks n
    // against.
    if (n > 0) m_prevValues.reserve(m_prevValues.size() + static_cast<size_t>(n));
    m_firstSample = true;
    if (n > 0) m_prevValues.insert(m_prevValues.end(), static_cast<size_t>(n), 0.0);
}

// ---- operand tests and arithmetic ----

bool ArithmeticParser::calculateOperator(double& result, std::string name, double a, double b)
{
    // result is written only on success. An operator that fails throws to the handler below, so it
    // shares one message with any exception raised on the way.
    try {
        for (OpIndex op : kByName) {
            if (name != kTable[op].name) continue;
            double r = 0.0;
            if (!apply_operator(op, a, b, r)) throw Reason{};
            result = r;
            return true;
        }
        m_errorMessage = "unknown operator!" + name;
        return false;
    } catch (...) {
        m_errorMessage = "calculate operator failed!" + name;
        return false;
    }
}

OPERATOR_CODE ArithmeticParser::getOperator(std::string name) const
{
    for (const OPERATOR_CODE& e : getOperatorTable())
        if (e.m_name == name) return e;
    // An unknown name yields a default entry: empty name, priority 0 and every flag false.
    return OPERATOR_CODE();
}

// ---- compilation entry ----

bool ArithmeticParser::SetFormula(std::string formula)
{
    // Both fast paths are shut before any stage runs, so a compile that stops halfway cannot leave
    // the previous formula's program in use.
    m_programValid = false;
    m_fastFloor = kNoFastFloor;
    try {
        m_formula = formula;
        m_tokens.clear();
        std::string lower = formula;
        // Only ASCII letters are folded, independent of locale: "CH1+Sin(CH2)" is tokenized as
        // "ch1+sin(ch2)", while m_formula keeps the caller's spelling.
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (!tokenize(lower.c_str())) {
            m_errorMessage = "SetFormula() error! : " + m_errorMessage;
            return false;
        }
        // The count doubles as the verdict: negative is a failure, zero means a constant formula,
        // which is evaluated below.
        m_chRefCount = checkToken();
        if (m_chRefCount < 0) {
            m_errorMessage = "SetFormula() error! : " + m_errorMessage;
            return false;
        }
        if (!to_postfix()) {
            m_errorMessage = "SetFormula() error! : " + m_errorMessage;
            return false;
        }
        if (!checkPostixBalance()) return false;
        // Folding is the one stage whose failure does not end the compile: the reason is printed
        // and object code is still attempted.
        if (!to_simplifyPostfix()) std::printf("%s \n", m_errorMessage.c_str());
        if (!to_objectCode()) {
            m_errorMessage = "SetFormula() error! : " + m_errorMessage;
            return false;
        }
        // A formula with channels has no sample to run on yet. One without is evaluated now, so a
        // failing constant expression is rejected here instead of at the first sample.
        if (m_chRefCount > 0) return true;
        if (!calculate()) {
            m_programValid = false;
            m_fastFloor = kNoFastFloor;
            return false;
        }
        return true;
    } catch (...) {
        // An exception may arrive after a stage has enabled the program, so both switches are
        // turned off again.
        m_programValid = false;
        m_fastFloor = kNoFastFloor;
        m_errorMessage = "SetFormula() error! unknown exception! : " + formula;
        return false;
    }
}
