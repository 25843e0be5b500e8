// The formula engine's compiler: the tokens in postfix order, their balance checked,
// constants folded at full precision, the object code, and from it the evaluation program
// (its slots, the fused operators, the one-step and straight-line shapes). A formula
// without channels gets its one value here.
#include "Scope/ArithmeticParser.h"
#include "Scope/ArithmeticParser_Local.h"

#include "app/Str_Utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

using namespace arith_local;

namespace {

// A folded or constant result as the shortest text that reads back to the same double.
std::string number_text(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

// ---- postfix conversion and balance ----

bool ArithmeticParser::isFunctionName(const std::string& text) const
{
    for (const OPERATOR_CODE& e : getOperatorTable())
        if (e.m_name == text) return e.m_isFunction;
    return false;
}

bool ArithmeticParser::to_postfix()
{
    try {
        m_postfix.clear();
        std::vector<std::string> stack;
        for (const std::string& t : m_tokens) {
            const OPERATOR_CODE e = getOperator(t);
            if (e.m_isLeftParen || e.m_isFunction) {
                stack.push_back(t);
            } else if (e.m_isRightParen) {
                bool found = false;
                while (!stack.empty()) {
                    std::string top = stack.back();
                    stack.pop_back();
                    if (top == "(") {
                        found = true;
                        break;
                    }
                    m_postfix.push_back(top);
                }
                if (!found) throw Reason{"Not found '(' "};
                if (!stack.empty() && isFunctionName(stack.back())) {
                    m_postfix.push_back(stack.back());
                    stack.pop_back();
                }
            } else if (e.m_isOperator) {
                while (!stack.empty() && getOperator(stack.back()).m_priority >= e.m_priority) {
                    m_postfix.push_back(stack.back());
                    stack.pop_back();
                }
                stack.push_back(t);
            } else if (e.m_isComma) {
                while (!stack.empty() && getOperator(stack.back()).m_isOperator) {
                    m_postfix.push_back(stack.back());
                    stack.pop_back();
                }
            } else {
                m_postfix.push_back(t);
            }
        }
        while (!stack.empty()) {
            m_postfix.push_back(stack.back());
            stack.pop_back();
        }
        return true;
    } catch (const Reason& r) {
        m_errorMessage = "to_postfix() error! : " + r.text;
        return false;
    } catch (...) {
        m_errorMessage = "to_postfix() error! unknown exception!  ";
        return false;
    }
}

bool ArithmeticParser::checkPostixBalance()
{
    try {
        std::vector<std::string> stack;
        size_t i = 0;
        const size_t n = m_postfix.size();
        while (i < n) {
            while (i < n && isOperand(m_postfix[i])) stack.push_back(m_postfix[i++]);
            if (i >= n) break;
            const std::string& item = m_postfix[i];
            const OPERATOR_CODE e = getOperator(item);
            if (e.m_operandCount > 0 && static_cast<size_t>(e.m_operandCount) > stack.size())
                throw Reason{"wrong operand : " + item};
            if (e.m_name.empty()) throw Reason{"unknown operand : " + item};
            if (!stack.empty()) stack.pop_back();
            if (e.m_operandCount == 2) stack.pop_back();
            stack.emplace_back("0");
            ++i;
        }
        if (stack.size() == 1) return true;
        if (stack.empty()) throw Reason{"input formula error! "};
        throw Reason{"input formula error! " + stack.back()};
    } catch (const Reason& r) {
        m_errorMessage = "checkPostixBalance() error! : " + r.text;
        return false;
    } catch (...) {
        m_errorMessage = "checkPostixBalance() error! unknown exception!  ";
        return false;
    }
}

// ---- constant folding ----

bool ArithmeticParser::to_simplifyPostfix()
{
    try {
        std::vector<std::string> stack;
        for (const std::string& item : m_postfix) {
            if (isOperand(item)) {
                stack.push_back(item);
                continue;
            }
            const OPERATOR_CODE e = getOperator(item);
            if (e.m_name.empty() || e.m_operandCount == 0) {
                stack.push_back(item);
                continue;
            }
            const int n = e.m_operandCount;
            if (static_cast<size_t>(n) > stack.size()) throw std::logic_error("operands missing");
            std::string texts[5];
            double values[5] = {};
            bool numeric = true;
            for (int j = 0; j < n; ++j) {
                texts[j] = stack.back();
                stack.pop_back();
                if (isNumber(texts[j]))
                    values[j] = MyStrToFloat(texts[j]);
                else
                    numeric = false;
            }
            if (numeric) {
                if (e.m_name == "diff") values[1] = values[0];
                double r = 0.0;
                if (!calculateOperator(r, item, values[0], values[1])) throw Reason{m_errorMessage};
                // A result beyond the doubles stays unfolded, to be computed per sample.
                if (std::isfinite(r)) {
                    stack.push_back(number_text(r));
                    continue;
                }
            }
            for (int j = n - 1; j >= 0; --j) stack.push_back(texts[j]);
            stack.push_back(item);
        }
        m_postfix = std::move(stack);
        return true;
    } catch (const Reason& r) {
        m_errorMessage = "to_simplifyPostfix() error! : " + r.text;
        return false;
    } catch (...) {
        m_errorMessage = "to_simplifyPostfix() error! unknown exception!  ";
        return false;
    }
}

// ---- object code ----

bool ArithmeticParser::to_objectCode()
{
    try {
        std::vector<TokenCode> work;
        work.reserve(m_postfix.size());
        const auto& table = getOperatorTable();
        for (const std::string& item : m_postfix) {
            TokenCode t;
            t.m_text = item;
            int32_t number = 0;
            if (isNumber(item)) {
                t.setKind(TOKEN_NUMBER);
                t.m_value.number = MyStrToFloat(item);
            } else if (isChannelRef(item, number)) {
                t.setKind(TOKEN_CHANNEL);
                t.m_value.channel = static_cast<int32_t>(static_cast<uint32_t>(number) - 1u);
            } else {
                const OPERATOR_CODE* entry = nullptr;
                for (const OPERATOR_CODE& e : table)
                    if (e.m_name == item) {
                        entry = &e;
                        break;
                    }
                if (!entry) throw Reason{"unknown token! : " + item};
                t.setKind(TOKEN_OPERATOR);
                t.m_value.op = entry;
            }
            work.push_back(std::move(t));
        }
        if (!work.empty()) {
            m_objectCode.create(static_cast<int32_t>(work.size()));
            for (size_t i = 0; i < work.size(); ++i) {
                const TokenCode& t = work[i];
                if (t.m_kind == TOKEN_CHANNEL && m_chCount > 0 && (t.m_value.channel < 0 || t.m_value.channel >= m_chCount))
                    throw Reason{"CH index is out of range!"};
                m_objectCode.setAt(static_cast<int32_t>(i), t);
            }
        }
        build_program();
        m_programValid = true;
        m_fastFloor = m_fastKind != Fast_Kind::None ? std::max(m_maxChannel + 1, 0) : kNoFastFloor;
        return true;
    } catch (const Reason& r) {
        m_programValid = false;
        m_fastFloor = kNoFastFloor;
        m_errorMessage = "ArithmeticParser::to_objectCode() failed! : " + r.text;
        return false;
    } catch (...) {
        m_programValid = false;
        m_fastFloor = kNoFastFloor;
        m_errorMessage = "ArithmeticParser::to_objectCode() Exception! ";
        return false;
    }
}

void ArithmeticParser::build_program()
{
    m_program.clear();
    m_slotChannel.clear();
    m_maxChannel = -1;
    m_channelsRegular = true;
    m_programRegular = true;
    m_resultSlot = 0;
    const auto* table = getOperatorTable().data();
    const int32_t count = m_objectCode.m_count;

    // Slots: channels first, then constants, then the value-stack depths.
    std::vector<double> constants;
    std::vector<uint32_t> tokenSlot(static_cast<size_t>(count), 0);
    for (int32_t i = 0; i < count; ++i) {
        const TokenCode& t = m_objectCode.m_items[i];
        if (t.m_kind != TOKEN_CHANNEL) continue;
        const int32_t k = t.m_value.channel;
        if (k < 0) m_channelsRegular = false;
        m_maxChannel = std::max(m_maxChannel, k);
        const auto it = std::find(m_slotChannel.begin(), m_slotChannel.end(), k);
        tokenSlot[i] = static_cast<uint32_t>(it - m_slotChannel.begin());
        if (it == m_slotChannel.end()) m_slotChannel.push_back(k);
    }
    const auto channels = static_cast<uint32_t>(m_slotChannel.size());
    for (int32_t i = 0; i < count; ++i) {
        const TokenCode& t = m_objectCode.m_items[i];
        if (t.m_kind != TOKEN_NUMBER) continue;
        tokenSlot[i] = channels + static_cast<uint32_t>(constants.size());
        constants.push_back(t.m_value.number);
    }
    const uint32_t depthBase = channels + static_cast<uint32_t>(constants.size());

    // The value stack of the object code, holding slots instead of values.
    std::vector<uint32_t> stack;
    stack.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count && m_programRegular; ++i) {
        const TokenCode& t = m_objectCode.m_items[i];
        if (t.m_kind == TOKEN_NUMBER || t.m_kind == TOKEN_CHANNEL) {
            stack.push_back(tokenSlot[i]);
            continue;
        }
        if (t.m_kind != TOKEN_OPERATOR) {
            m_programRegular = false;
            break;
        }
        Step s;
        s.op = static_cast<uint8_t>(t.m_value.op - table);
        const int32_t operands = t.m_value.op->m_operandCount;
        if (operands < 1 || operands > 2 || stack.size() < static_cast<size_t>(operands)) {
            m_programRegular = false;
            break;
        }
        s.a = stack.back();
        stack.pop_back();
        s.b = s.a;   // read, never used, by one-operand entries
        if (operands == 2) {
            s.b = stack.back();
            stack.pop_back();
        }
        if (s.op == OP_POW && s.a >= channels && s.a < depthBase && constants[s.a - channels] == 2.0) s.op = OP_POW2;
        if (s.op == OP_DIFF && s.a < channels) {
            s.diffOfChannel = true;
            s.channel = m_slotChannel[s.a];
        }
        s.d = depthBase + static_cast<uint32_t>(stack.size());
        stack.push_back(s.d);
        m_program.push_back(s);
    }
    if (stack.size() != 1) m_programRegular = false;
    if (m_programRegular) m_resultSlot = stack.back();

    // Fuse an operator with the next one when that one takes its result (in the same
    // order, so each operator's failure is still checked before the next one runs).
    find_shape(channels);
    m_blockProgram = m_program;
    std::vector<Step> fused;
    for (size_t j = 0; j < m_program.size(); ++j) {
        Step s = m_program[j];
        if (j + 1 < m_program.size()) {
            const Step& next = m_program[j + 1];
            if (next.op != OP_DIFF && (next.a == s.d || next.b == s.d)) {
                s.op2 = next.op;
                s.chainRight = next.a == s.d;
                s.c = s.chainRight ? next.b : next.a;
                s.d = next.d;
                ++j;
            }
        }
        fused.push_back(s);
    }
    m_program = std::move(fused);
    // One step of + - * only (with a fused second one): "ch1*1000+300", "ch2-ch1",
    // "(ch1+ch2)*0.5". Such a program runs inline in the caller, without the operator
    // dispatch of the general one, its operands read straight from the sample or the constants.
    const auto fast_code = [](uint8_t op) -> int { return op == OP_ADD ? 0 : op == OP_SUB ? 1 : op == OP_MUL ? 2 : -1; };
    m_fastKind = Fast_Kind::None;
    bool fast = m_programRegular && m_channelsRegular && m_program.size() == 1 && fast_code(m_program[0].op) >= 0 &&
                !m_program[0].diffOfChannel && (m_program[0].op2 == 0xFF || fast_code(m_program[0].op2) >= 0) &&
                m_resultSlot == m_program[0].d;
    const auto operand = [&](uint32_t slot, Fast_Operand& o) {
        if (slot < channels) o = {m_slotChannel[slot], 0.0};
        else if (slot < depthBase) o = {-1, constants[slot - channels]};
        else fast = false;
    };
    if (fast) {
        const Step& s = m_program[0];
        operand(s.a, m_fastA);
        operand(s.b, m_fastB);
        if (s.op2 != 0xFF) operand(s.c, m_fastC);
        m_fastOp = static_cast<uint8_t>(fast_code(s.op));
        m_fastOp2 = s.op2 == 0xFF ? 0 : static_cast<uint8_t>(fast_code(s.op2));
    }
    if (fast)
        m_fastKind = m_program[0].op2 == 0xFF ? Fast_Kind::Single
                     : m_program[0].chainRight ? Fast_Kind::Chain_Right
                                               : Fast_Kind::Chain_Left;
    m_valueStack.assign(static_cast<size_t>(depthBase) + static_cast<size_t>(count) + 1, 0.0);
    std::copy(constants.begin(), constants.end(), m_valueStack.begin() + channels);
    m_blockSlots.clear();   // made by the first block evaluation
}

// The straight-line shapes, told from the program's steps before any are fused.
void ArithmeticParser::find_shape(uint32_t channels)
{
    m_shape = Shape::None;
    if (!m_programRegular || !m_channelsRegular) return;
    const auto& p = m_program;
    const auto on_channel = [&](const Step& s, uint32_t slot) { return !s.diffOfChannel && slot < channels; };
    const auto unary = [](uint8_t op) { return op < OP_COUNT && op != OP_DIFF && kTable[op].operands == 1; };
    const auto binary = [](uint8_t op) { return op < OP_COUNT && !kTable[op].function && kTable[op].operands == 2; };
    if (p.size() == 4 && p[0].op == OP_POW2 && p[1].op == OP_POW2 && on_channel(p[0], p[0].b) &&
        on_channel(p[1], p[1].b) && p[2].op == OP_ADD && p[2].a == p[1].d && p[2].b == p[0].d && p[3].op == OP_SQRT &&
        p[3].a == p[2].d && m_resultSlot == p[3].d) {
        m_shape = Shape::Hypot;
        m_shapeX = m_slotChannel[p[0].b];
        m_shapeY = m_slotChannel[p[1].b];
        return;
    }
    if (p.size() == 3 && unary(p[0].op) && unary(p[1].op) && on_channel(p[0], p[0].a) && on_channel(p[1], p[1].a) &&
        binary(p[2].op) && p[2].a == p[1].d && p[2].b == p[0].d && m_resultSlot == p[2].d) {
        m_shape = Shape::Unary_Pair;
        m_shapeF = p[0].op;
        m_shapeG = p[1].op;
        m_shapeOp = p[2].op;
        m_shapeX = m_slotChannel[p[0].a];
        m_shapeY = m_slotChannel[p[1].a];
    }
}

// ---- the value of a formula without channels ----

bool ArithmeticParser::calculate()
{
    try {
        struct Item {
            double value;
            bool numeric;
        };
        std::vector<Item> stack;
        for (const std::string& item : m_postfix) {
            if (isNumber(item)) {
                stack.push_back({MyStrToFloat(item), true});
                continue;
            }
            const OPERATOR_CODE e = getOperator(item);
            double v[5] = {};
            for (int j = 0; j < e.m_operandCount && j < 5; ++j) {
                if (stack.empty() || !stack.back().numeric) throw std::logic_error("operand missing");
                v[j] = stack.back().value;
                stack.pop_back();
            }
            if (e.m_name == "diff") v[1] = v[0];
            double r = 0.0;
            if (!calculateOperator(r, item, v[0], v[1])) throw Reason{m_errorMessage};
            stack.push_back({r, true});   // carried as a value, non-finite ones included
        }
        if (stack.size() != 1) throw Reason{"more remained operand!"};
        m_constResult = stack.back().value;
        return true;
    } catch (const Reason& r) {
        m_errorMessage = "calculate() error! : " + r.text;
        return false;
    } catch (...) {
        m_errorMessage = "calculate() error! unknown exception!  ";
        return false;
    }
}
