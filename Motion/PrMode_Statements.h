// The PR statement editor without its window: the operand kinds each slot of an expression
// offers, the value texts of the expression grid (`ValueFormat`), the checks of typed
// values and element indexes, the condition's targets and jump word, the rebuild of a
// statement from the grid's and the condition's texts, the display back, the compile that
// writes each statement path's data word, the byte-code list and the expression overview
// of the "Statements" tab. The window only moves texts between its controls and these.
//
// A grid is a table of rows of ten texts; row 0 is the header row, which nothing here
// reads or writes, and the last row is always the empty row a new expression is typed in.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CParaM_MUnit;
class KvrStatement;
class KvrStatements;

namespace pr_mode {

// ---- operand kinds ----

enum class Operand_Slot { A, B, C, Operator, If_A, If_B };

// The entries a slot's chooser offers, in list order: exactly the kinds the compiler can
// place in that slot. A and the condition's A: "User[*]", "Constant", "Arr[*]", "Px.xxx",
// "Mon[*]"; B: "User[*]", "Arr[*]", "Constant"; the condition's B: "User[*]", "Constant",
// "Arr[*]"; C: "User[*]", "Px.xxx", "Arr[*]"; the operator: "+", "-", "*", "/", "%", "&", "|".
const std::vector<std::string>& Slot_Entries(Operand_Slot slot);
// The text a chooser keeps: the text itself when the slot offers it, otherwise the slot's
// default ("Constant" for A and B, "User[*]" for C, empty for the operator).
std::string Slot_Choice(Operand_Slot slot, const std::string& text);
// The value a freshly chosen kind starts with: "P0.000" for "Px.xxx", "0" for the others.
std::string Fresh_Value(const std::string& kind);
// A parameter operand's value text as the grid writes it: the group text, "." and the
// index with at least three digits ("P5" and 20 give "P5.020").
std::string Parameter_Value_Text(const std::string& group_text, int index);

// ---- value texts ----

// The value text of a constant, element index or monitor number: "0" for "0" or a blank
// text; otherwise a text split at "x" (blanks separate too) into exactly two pieces is
// read as hexadecimal digits after the "x", any other as a signed integer (decimal, or
// hexadecimal after "$"); what cannot be read counts 0. In hexadecimal "0x" and at least
// four upper-case digits (a negative value in its eight-digit 32-bit form), else decimal.
std::string ValueFormat(const std::string& text, bool hex);

// What a typed value is: a number (decimal, "0x" or "$" and hexadecimal digits, within 32
// bits), a number still being typed ("-", "0x", "$" alone), or no number.
enum class Typed_State { Number, Typing, Not_Number };
struct Typed_Value {
    Typed_State state = Typed_State::Not_Number;
    int32_t value = 0;
};
Typed_Value Read_Typed_Value(const std::string& text);

// An element index checked against its array: `text` is the index text to keep (the
// nearest valid index when `corrected`), `description` the range line ("Array[*] =
// (0~799)", "User[*] = (0~63)"). Kinds other than "Arr[*]" and "User[*]" pass unchanged
// with an empty description.
struct Index_Check {
    std::string text;
    bool corrected = false;
    std::string description;
};
Index_Check Check_Element_Index(const std::string& kind, int32_t value, int data_size, int user_size);

// The description of a monitor number: "Mon" and the first item whose text between its
// first "[" and first "]" is the number; otherwise the number and " : Unknow!" (found false).
std::string Monitor_Description(const std::vector<std::string>& items, const std::string& value, bool& found);

// A condition value as it is typed: `typing` while a number is still being typed (nothing
// changes), otherwise `text` is what the edit must hold ("0" for a text that is no number,
// an index clamped to its array) and `changed` whether that differs from what was typed.
struct Condition_Value_Check {
    bool typing = false;
    bool changed = false;
    std::string text;
};
Condition_Value_Check Check_Condition_Value(const std::string& kind, const std::string& text, int data_size,
                                            int user_size);

// ---- targets and the jump word ----

// The entries of the two target lists: "", "Next PR#", "PR#0" ... "PR#99".
const std::vector<std::string>& Target_Entries();
// The target byte of a list text: "PR#" and a path number 0-99 gives that number, "Next
// PR#" 255, any other text (an empty one too) 100, stop. "PR#" followed by anything but a
// path number raises platform::app_error.
int Target_Byte(const std::string& text);
// The list position a target byte shows: a path 0-99 at byte + 2, 255 at 1, else 0 (the
// empty entry).
int Target_Item(int byte);
// The condition's operand C: "if", "@" and the jump word (false byte high, true byte low)
// in four upper-case hexadecimal digits.
std::string Jump_Operand(int true_byte, int false_byte);
// The two bytes of a condition's operand C ("if@FF05" gives true 5, false 255); false when
// the operand holds no jump word.
bool Split_Jump_Operand(const std::string& operand, int& true_byte, int& false_byte);

// ---- the grid and the condition panel ----

using Grid_Row = std::array<std::string, 10>;
// A row without an expression: every cell empty but column 3, "=".
Grid_Row Empty_Grid_Row();

// The condition panel's texts. Operand values are the texts of the value edits.
struct Condition_Texts {
    std::string kindA, valueA, kindB, valueB, compare, trueTarget, falseTarget;
};

// Rebuilds the statement of the path from the grid (rows 1 on) and the condition, then
// compiles all statements and writes the statement paths' data words (Compile_And_Map).
// The new expressions are built apart and take the statement's place only when every row,
// the condition and the compile succeeded; then the grid gets the rebuild's tidying (a row
// with only one of operator and B loses both, completing the last row adds the empty row).
// On failure the statement, the image, the data words and the grid stay as they were and
// `error` tells why. A missing statement is made for the path only by a rebuild that
// succeeds.
bool Rebuild_Statement(KvrStatements& program, CParaM_MUnit* unit, int path, int path_max,
                       std::vector<Grid_Row>& grid, const Condition_Texts& condition, std::string& error);

// Compiles all statements; on success each path 1 to path_max whose definition word in
// the unit is of the statement type (low four bits 0xB) and that runs a statement gets the
// statement's address as its data word (the value only, the modified mark stays). A failed
// compile touches no data word. The unit may be absent (only compiled).
bool Compile_And_Map(KvrStatements& program, CParaM_MUnit* unit, int path_max);

// The condition panel as a shown statement sets it. Without a condition every text is
// empty but the two values "0", and no target is selected (-1).
struct Condition_View {
    bool present = false;
    std::string kindA, valueA = "0", kindB, valueB = "0", compare;
    int trueItem = -1, falseItem = -1;
    bool showParameter = false;   // A is "Px.xxx": group and index choosers shown
    std::string groupText, indexText;
    bool showMonitor = false;     // A is "Mon[*]": the monitor chooser shown with valueA
};

// What the editor shows of a statement: the grid rows (row 0 empty: the window keeps its
// header), the condition, and the statement panel's texts.
struct Statement_View {
    std::vector<Grid_Row> rows;
    Condition_View condition;
    std::vector<std::string> paths;   // the non-empty pieces of the PR list
    std::string address, length, time, comment;
};
Statement_View Display_Statement(const KvrStatement& statement);

// The fill of an expression grid cell, by the first rule that holds: the number column,
// the header row and the "=" column; a constant divisor of zero (column 8 reads 0 or is
// empty, column 7 "Constant", column 6 "/" or "%"), drawn red; the highlighted row; the
// "Hex" column; an empty cell (drawn without text); any other cell.
enum class Cell_Fill { Fixed, Zero_Divisor, Highlight, Empty, Plain };
Cell_Fill Expression_Cell_Fill(int row, int column, const Grid_Row& cells, int highlighted_row);

// ---- byte code, zoom and overview ----

// The zoom chooser's entries: "This", "Total", then "S0" ... one per statement.
std::vector<std::string> Zoom_Entries(int statement_count);
// The byte-code list for the zoom text: "Total" word 0 and words 1 to the used length - 1,
// "This" word 0 and the words of `shown` (none: word 0 alone), "S" n the words of
// statement n up to its end word (S0 from word 0 on). Lines read "[j] : 0x001A (26)".
// Words beyond the image are never read; any other zoom text gives no lines.
std::vector<std::string> Byte_Code_Lines(const KvrStatements& program, const std::string& zoom,
                                         const KvrStatement* shown);
// The capacity label: the used length, " / " and the bar's maximum.
std::string Byte_Code_Count_Text(const KvrStatements& program, int maximum);

// The expression overview of the "Statements" tab for the statements whose mark is shown
// (`shown[i]`; missing marks count as not shown): a start row ("S" i, "START") and one row
// per expression, the condition as "IF", its text, "True  ->", target, "False ->", target.
std::vector<Grid_Row> Overview_Rows(const KvrStatements& program, const std::vector<bool>& shown);

// ---- the statement table ----

// One row of the statement table per statement, in list order: column 1 "S" and the
// position, 3 the header address, 4 the length (last address - header address + 1), 5 the
// execution time, 6 the paths that run it (the PR list with every "|" written ", ", empty
// when none), 7 the comment. Columns 0 (the row number) and 2 (the display mark) are the
// window's and stay empty.
using Table_Row = std::array<std::string, 8>;
std::vector<Table_Row> Statement_Table_Rows(const KvrStatements& program);

} // namespace pr_mode
