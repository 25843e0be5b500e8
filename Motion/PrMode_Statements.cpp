#include "Motion/PrMode_Statements.h"

#include "Motion/PR_Path.h"
#include "PrEncode/KvrStatements.h"
#include "PrEncode/Pr_Numbers.h"
#include "app/ErrMsg.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace pr_mode {

namespace {

const char* const KIND_CONSTANT = "Constant";
const char* const KIND_ARRAY = "Arr[*]";
const char* const KIND_USER = "User[*]";
const char* const KIND_PARAMETER = "Px.xxx";
const char* const KIND_MONITOR = "Mon[*]";

bool blank(char c) { return c >= 1 && c <= ' '; }

std::string trimmed(const std::string& t)
{
    size_t b = 0, e = t.size();
    while (b < e && blank(t[b])) ++b;
    while (e > b && blank(t[e - 1])) --e;
    return t.substr(b, e - b);
}

bool known_kind(const std::string& k)
{
    return k == KIND_PARAMETER || k == KIND_CONSTANT || k == KIND_ARRAY || k == KIND_USER || k == KIND_MONITOR;
}

// A signed integer as the value texts read it: decimal, or hexadecimal after "$".
bool read_signed(const std::string& t, int32_t& v)
{
    if (!t.empty() && t[0] == '$') return pr_text::parse_hex(t.substr(1), v);
    return pr_text::parse_decimal(t, v);
}

// Kind and value of an operand text ("Arr[*]@5"); an empty text gives two empty texts.
std::pair<std::string, std::string> split_operand(const std::string& operand)
{
    const auto parts = pr_split_delimited(operand, '@');
    std::pair<std::string, std::string> r;
    if (!parts.empty()) r.first = parts[0];
    if (parts.size() > 1) r.second = parts[1];
    return r;
}

std::string shown_value(const std::string& kind, const std::string& value, bool hex)
{
    return kind == KIND_PARAMETER ? value : ValueFormat(value, hex);
}

// Columns 1-9 of an expression row: C, "=", A, and the operator and B when there is a B.
void fill_expression(Grid_Row& row, const PrExpression& e, const char* hex_mark)
{
    const auto c = split_operand(e.strOpC);
    const auto a = split_operand(e.strOpA);
    row[1] = c.first;
    row[2] = shown_value(c.first, c.second, e.isHex);
    row[3] = "=";
    row[4] = a.first;
    row[5] = shown_value(a.first, a.second, e.isHex);
    if (!e.strOpB.empty()) {
        const auto b = split_operand(e.strOpB);
        row[6] = e.strSymbol;
        row[7] = b.first;
        row[8] = shown_value(b.first, b.second, e.isHex);
    } else {
        row[6].clear(), row[7].clear(), row[8].clear();
    }
    row[9] = e.isHex ? hex_mark : "";
}

std::string target_text(int byte) { return byte <= 99 ? "PR#" + std::to_string(byte) : std::string(); }

// The addresses and times a compile rewrites, to put back after a failed one.
struct Compile_Marks {
    struct Marks {
        int32_t header, last, time;
    };
    std::vector<Marks> statements;
    int32_t used = 0;

    explicit Compile_Marks(const KvrStatements& p) : used(p.iCompilerIndex)
    {
        if (p.statementsList)
            for (const auto& st : *p.statementsList) statements.push_back({st->headerAddress, st->lastAddress, st->executeSecond});
    }
    void restore(KvrStatements& p) const
    {
        p.iCompilerIndex = used;
        if (!p.statementsList) return;
        for (size_t i = 0; i < statements.size() && i < p.statementsList->size(); ++i) {
            KvrStatement& st = *(*p.statementsList)[i];
            st.headerAddress = statements[i].header;
            st.lastAddress = statements[i].last;
            st.executeSecond = statements[i].time;
        }
    }
};

} // namespace

// ---- operand kinds ----

const std::vector<std::string>& Slot_Entries(Operand_Slot slot)
{
    static const std::vector<std::string> a{KIND_USER, KIND_CONSTANT, KIND_ARRAY, KIND_PARAMETER, KIND_MONITOR};
    static const std::vector<std::string> b{KIND_USER, KIND_ARRAY, KIND_CONSTANT};
    static const std::vector<std::string> if_b{KIND_USER, KIND_CONSTANT, KIND_ARRAY};
    static const std::vector<std::string> c{KIND_USER, KIND_PARAMETER, KIND_ARRAY};
    static const std::vector<std::string> op{"+", "-", "*", "/", "%", "&", "|"};
    switch (slot) {
    case Operand_Slot::A:
    case Operand_Slot::If_A: return a;
    case Operand_Slot::B: return b;
    case Operand_Slot::If_B: return if_b;
    case Operand_Slot::C: return c;
    case Operand_Slot::Operator: break;
    }
    return op;
}

std::string Slot_Choice(Operand_Slot slot, const std::string& text)
{
    const auto& entries = Slot_Entries(slot);
    if (std::find(entries.begin(), entries.end(), text) != entries.end()) return text;
    switch (slot) {
    case Operand_Slot::C: return KIND_USER;
    case Operand_Slot::Operator: return std::string();
    default: return KIND_CONSTANT;
    }
}

std::string Fresh_Value(const std::string& kind) { return kind == KIND_PARAMETER ? "P0.000" : "0"; }

std::string Parameter_Value_Text(const std::string& group_text, int index)
{
    char b[32];
    std::snprintf(b, sizeof b, ".%.3d", index);
    return group_text + b;
}

// ---- value texts ----

std::string ValueFormat(const std::string& text, bool hex)
{
    try {
        if (text == "0" || trimmed(text).empty()) return "0";
        const auto pieces = pr_split_delimited(text, 'x');
        int32_t v = 0;
        if (pieces.size() == 2) {
            if (pieces[1].empty() || !pr_text::parse_hex(pieces[1], v)) v = 0;
        } else if (pieces.empty() || !read_signed(pieces[0], v)) {
            v = 0;
        }
        if (!hex) return std::to_string(v);
        char b[16];
        std::snprintf(b, sizeof b, "0x%04X", unsigned(uint32_t(v)));
        return b;
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
        return "Error!";
    }
}

Typed_Value Read_Typed_Value(const std::string& text)
{
    const std::string t = trimmed(text);
    Typed_Value r;
    if (t == "-" || t == "0x" || t == "$") {
        r.state = Typed_State::Typing;
        return r;
    }
    int32_t v = 0;
    const bool ok = t.size() > 2 && t[0] == '0' && t[1] == 'x' ? pr_text::parse_hex(t.substr(2), v) : read_signed(t, v);
    if (ok) r.state = Typed_State::Number, r.value = v;
    return r;
}

Index_Check Check_Element_Index(const std::string& kind, int32_t value, int data_size, int user_size)
{
    Index_Check r;
    r.text = std::to_string(value);
    int size = 0;
    if (kind == KIND_ARRAY) {
        size = data_size;
        r.description = "Array[*] = (0~" + std::to_string(data_size - 1) + ")";
    } else if (kind == KIND_USER) {
        size = user_size;
        r.description = "User[*] = (0~" + std::to_string(user_size - 1) + ")";
    } else {
        return r;
    }
    // An empty array has no valid index; 0 keeps the correction from running back and forth.
    const int32_t last = std::max(size - 1, 0);
    if (value < 0 || value > last) {
        r.text = std::to_string(value < 0 ? 0 : last);
        r.corrected = true;
    }
    return r;
}

std::string Monitor_Description(const std::vector<std::string>& items, const std::string& value, bool& found)
{
    for (const auto& item : items) {
        const auto open = item.find('[');
        const auto close = item.find(']');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        if (item.compare(open + 1, close - open - 1, value) == 0) {
            found = true;
            return "Mon" + item;
        }
    }
    found = false;
    return value + " : Unknow!";
}

Condition_Value_Check Check_Condition_Value(const std::string& kind, const std::string& text, int data_size,
                                            int user_size)
{
    Condition_Value_Check r;
    r.text = text;
    if (kind == KIND_PARAMETER) return r;
    const Typed_Value v = Read_Typed_Value(text);
    if (v.state == Typed_State::Typing) {
        r.typing = true;
        return r;
    }
    if (v.state == Typed_State::Not_Number) {
        r.text = "0";
        r.changed = text != "0";
        return r;
    }
    const Index_Check c = Check_Element_Index(kind, v.value, data_size, user_size);
    if (c.corrected) r.text = c.text, r.changed = true;
    return r;
}

// ---- targets and the jump word ----

const std::vector<std::string>& Target_Entries()
{
    static const std::vector<std::string> entries = [] {
        std::vector<std::string> e{"", "Next PR#"};
        for (int i = 0; i <= 99; ++i) e.push_back("PR#" + std::to_string(i));
        return e;
    }();
    return entries;
}

int Target_Byte(const std::string& text)
{
    const auto pieces = pr_split_delimited(text, '#');
    if (pieces.size() == 2) {
        int32_t n = 0;
        if (!pr_text::parse_decimal(pieces[1], n)) throw platform::app_error("'" + pieces[1] + "' is not a valid integer value");
        // A byte of the jump word: a larger number would spill into the other target.
        if (n < 0 || n > 99) throw platform::app_error("PR#" + pieces[1] + " is no PR path (PR#0 to PR#99)");
        return n;
    }
    return text == "Next PR#" ? 255 : 100;
}

int Target_Item(int byte)
{
    if (byte >= 0 && byte <= 99) return byte + 2;
    return byte == 255 ? 1 : 0;
}

std::string Jump_Operand(int true_byte, int false_byte)
{
    char b[16];
    std::snprintf(b, sizeof b, "if@%04X", unsigned((false_byte & 0xFF) * 256 + (true_byte & 0xFF)));
    return b;
}

bool Split_Jump_Operand(const std::string& operand, int& true_byte, int& false_byte)
{
    const auto parts = pr_split_delimited(operand, '@');
    int32_t v = 0;
    if (parts.size() != 2 || (parts[0] != "if" && parts[0] != "IF") || !pr_text::parse_hex(parts[1], v)) return false;
    true_byte = v & 0xFF;
    false_byte = (v >> 8) & 0xFF;
    return true;
}

// ---- the grid and the condition panel ----

Grid_Row Empty_Grid_Row()
{
    Grid_Row r;
    r[3] = "=";
    return r;
}

bool Rebuild_Statement(KvrStatements& program, CParaM_MUnit* unit, int path, int path_max,
                       std::vector<Grid_Row>& grid, const Condition_Texts& condition, std::string& error)
{
    try {
        std::vector<Grid_Row> g = grid;
        KvrStatement built;
        const size_t rows = g.size();
        for (size_t r = 1; r < rows; ++r) {
            std::string op_texts[3];
            const int kind_cols[3] = {1, 4, 7};
            for (int k = 0; k < 3; ++k) {
                const std::string& kind = g[r][size_t(kind_cols[k])];
                if (kind.empty()) continue;
                if (!known_kind(kind)) {
                    error = "Unknown operand kind '" + kind + "' in row " + std::to_string(r);
                    return false;
                }
                op_texts[k] = kind + "@" + g[r][size_t(kind_cols[k] + 1)];
            }
            const std::string &c = op_texts[0], &a = op_texts[1], &b = op_texts[2];
            if (a.empty() || c.empty()) continue;
            const std::string op = g[r][6];
            const bool hex = g[r][9] == "v";
            bool ok = true;
            if (!op.empty() && !b.empty()) {
                ok = built.AddOperation(a, b, c, op, hex);
            } else if (!op.empty() || !b.empty()) {
                g[r][6].clear(), g[r][7].clear(), g[r][8].clear();
            } else {
                g[r][7].clear(), g[r][8].clear();
                ok = built.AddOperation(a, c, hex);
            }
            if (r == rows - 1) {
                g[r][0] = std::to_string(r);
                g.push_back(Empty_Grid_Row());
            }
            if (!ok) {
                error = "The expression of row " + std::to_string(r) + " was refused";
                return false;
            }
        }
        const Condition_Texts& q = condition;
        if (!q.compare.empty() && !q.kindA.empty() && !q.valueA.empty() && !q.kindB.empty() && !q.valueB.empty()) {
            const int t = Target_Byte(q.trueTarget);
            const int f = Target_Byte(q.falseTarget);
            if (!built.IfStatement(q.kindA + "@" + q.valueA, q.kindB + "@" + q.valueB, Jump_Operand(t, f), q.compare)) {
                error = "The condition was refused";
                return false;
            }
        }

        if (!program.statementsList) {
            error = "No statement list";
            return false;
        }
        KvrStatement* st = program.GetStatement(path, false);
        const bool created = st == nullptr;
        if (created) {
            program.statementsList->push_back(std::make_unique<KvrStatement>(path));
            st = program.statementsList->back().get();
        }
        const Compile_Marks marks(program);
        std::swap(st->items, built.items);
        const std::string before = ErrMsg::Last_Err_Text.get_own();
        ErrMsg::Last_Err_Text.clear();
        if (!Compile_And_Map(program, unit, path_max)) {
            const std::string why = ErrMsg::Last_Err_Text.get_own();
            std::swap(st->items, built.items);
            marks.restore(program);
            if (created) program.statementsList->pop_back();
            error = why.empty() ? std::string("The PR program could not be compiled") : why;
            return false;
        }
        if (ErrMsg::Last_Err_Text.get_own().empty()) ErrMsg::Last_Err_Text = before;
        grid = std::move(g);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

bool Compile_And_Map(KvrStatements& program, CParaM_MUnit* unit, int path_max)
{
    if (!program.CompileStatement()) return false;
    if (!unit || path_max < 1) return true;
    const std::vector<int32_t>* map = program.MappingToPrMode(path_max + 1);
    if (!map) return true;
    const int last = std::min<int>(std::min(path_max, 99), int(map->size()) - 1);
    for (int i = 1; i <= last; ++i) {
        const int32_t address = (*map)[size_t(i)];
        if (address == 0) continue;
        int g = 0, x = 0;
        CVT_PathNo_To_GPID(i, g, x);
        const CParaM_Item* def = unit->Get_Para_By_GPID(g, x);
        CParaM_Item* data = unit->Get_Para_By_GPID(g, x + 1);
        if (!def || !data || (def->Get_Value() & 0xF) != PR_TYPE_STATEMENT) continue;
        data->Set_Value(address);
    }
    return true;
}

Statement_View Display_Statement(const KvrStatement& statement)
{
    Statement_View v;
    v.rows.push_back(Grid_Row{});
    for (const auto& piece : pr_split_delimited(statement.strPrIndex, '|'))
        if (!piece.empty()) v.paths.push_back(piece);
    for (const PrExpression& e : statement.items) {
        const auto c = split_operand(e.strOpC);
        if (c.first == "if") {
            Condition_View& q = v.condition;
            q.present = true;
            int t = 100, f = 100;
            Split_Jump_Operand(e.strOpC, t, f);
            q.trueItem = Target_Item(t);
            q.falseItem = Target_Item(f);
            const auto a = split_operand(e.strOpA);
            const auto b = split_operand(e.strOpB);
            q.kindA = a.first, q.valueA = a.second;
            q.kindB = b.first, q.valueB = b.second;
            q.compare = e.strSymbol;
            if (a.first == KIND_PARAMETER) {
                q.showParameter = true;
                const auto gi = pr_split_delimited(a.second, '.');
                q.groupText = gi.size() == 2 ? gi[0] : "P0";
                q.indexText = gi.size() == 2 ? gi[1] : "0";
            }
            q.showMonitor = a.first == KIND_MONITOR;
            break;
        }
        Grid_Row row;
        row[0] = std::to_string(v.rows.size());
        fill_expression(row, e, "v");
        v.rows.push_back(row);
    }
    v.rows.push_back(Empty_Grid_Row());
    v.address = std::to_string(statement.headerAddress);
    v.length = std::to_string(statement.lastAddress - statement.headerAddress + 1);
    v.time = statement.GetExecuteSecondText();
    v.comment = statement.strDescription;
    return v;
}

Cell_Fill Expression_Cell_Fill(int row, int column, const Grid_Row& cells, int highlighted_row)
{
    if (column == 0 || row == 0 || column == 3) return Cell_Fill::Fixed;
    if (column < 0 || column > 9) return Cell_Fill::Plain;
    if (column == 8 && ValueFormat(cells[8], false) == "0" && cells[7] == KIND_CONSTANT &&
        (cells[6] == "/" || cells[6] == "%"))
        return Cell_Fill::Zero_Divisor;
    if (row == highlighted_row) return Cell_Fill::Highlight;
    if (column == 9) return Cell_Fill::Fixed;
    return cells[size_t(column)].empty() ? Cell_Fill::Empty : Cell_Fill::Plain;
}

// ---- byte code, zoom and overview ----

std::vector<std::string> Zoom_Entries(int statement_count)
{
    std::vector<std::string> e{"This", "Total"};
    for (int i = 0; i < statement_count; ++i) e.push_back("S" + std::to_string(i));
    return e;
}

std::vector<std::string> Byte_Code_Lines(const KvrStatements& program, const std::string& zoom,
                                         const KvrStatement* shown)
{
    std::vector<std::string> lines;
    if (!program.StatementBinary) return lines;
    const std::vector<uint16_t>& image = *program.StatementBinary;
    const int size = int(image.size());
    const auto add = [&](int j) {
        if (j < 0 || j >= size) return;
        char b[64];
        std::snprintf(b, sizeof b, "[%d] : 0x%04X (%u)", j, unsigned(image[size_t(j)]), unsigned(image[size_t(j)]));
        lines.emplace_back(b);
    };
    if (zoom == "Total") {
        add(0);
        for (int j = 1; j < program.iCompilerIndex && j < size; ++j) add(j);
    } else if (zoom == "This") {
        add(0);
        if (shown)
            for (int j = std::max(shown->headerAddress, 0); j <= shown->lastAddress && j < size; ++j) add(j);
    } else if (zoom.size() > 1 && zoom[0] == 'S') {
        int32_t n = 0;
        if (!pr_text::parse_decimal(zoom.substr(1), n)) return lines;
        int k = 0;
        for (int j = 0; j < 1150 && j < size; ++j) {
            if (k == n) add(j);
            if (image[size_t(j)] == 0xA100 && ++k > n) break;
        }
    }
    return lines;
}

std::string Byte_Code_Count_Text(const KvrStatements& program, int maximum)
{
    return std::to_string(program.iCompilerIndex) + " / " + std::to_string(maximum);
}

std::vector<Grid_Row> Overview_Rows(const KvrStatements& program, const std::vector<bool>& shown)
{
    std::vector<Grid_Row> rows;
    if (!program.statementsList) return rows;
    const auto part = [](const std::string& operand) {
        const auto o = split_operand(operand);
        return o.first == KIND_PARAMETER || o.first == KIND_CONSTANT ? o.second : o.first;
    };
    for (size_t i = 0; i < program.statementsList->size(); ++i) {
        if (i >= shown.size() || !shown[i]) continue;
        Grid_Row start;
        start[0] = std::to_string(rows.size());
        start[1] = "S" + std::to_string(i);
        start[2] = "START";
        rows.push_back(start);
        for (const PrExpression& e : (*program.statementsList)[i]->items) {
            Grid_Row row;
            row[0] = std::to_string(rows.size());
            if (split_operand(e.strOpC).first == "if") {
                int t = 100, f = 100;
                Split_Jump_Operand(e.strOpC, t, f);
                row[1] = "IF";
                row[2] = part(e.strOpA) + e.strSymbol + part(e.strOpB);
                row[4] = "True  ->";
                row[5] = target_text(t);
                row[7] = "False ->";
                row[8] = target_text(f);
            } else {
                fill_expression(row, e, "Hex");
            }
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<Table_Row> Statement_Table_Rows(const KvrStatements& program)
{
    std::vector<Table_Row> rows;
    if (!program.statementsList) return rows;
    for (size_t i = 0; i < program.statementsList->size(); ++i) {
        const KvrStatement& st = *(*program.statementsList)[i];
        Table_Row row;
        row[1] = "S" + std::to_string(i);
        row[3] = std::to_string(st.headerAddress);
        row[4] = std::to_string(int64_t(st.lastAddress) - st.headerAddress + 1);
        row[5] = st.GetExecuteSecondText();
        for (const char c : st.strPrIndex) row[6] += c == '|' ? std::string(", ") : std::string(1, c);
        row[7] = st.strDescription;
        rows.push_back(row);
    }
    return rows;
}

} // namespace pr_mode
