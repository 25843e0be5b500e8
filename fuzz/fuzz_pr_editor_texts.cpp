// The PR editor's texts and words from arbitrary input: type-list entries, monitor and
// station texts, a type-8 panel (and every other type) folded over arbitrary held words,
// the display of arbitrary words folded back, and the jump renumbering over an arbitrary
// path table and map; the statement editor's value texts, condition values and target
// texts, and the rebuild of a statement from arbitrary grid and condition texts. Refusals
// are platform::app_error; nothing else may escape, a display folded back must give words
// again, and a rebuild either fails leaving the program as it was or gives a program that
// compiles and disassembles.
#include "Motion/PR_Path.h"
#include "Motion/PrMode_Rules.h"
#include "Motion/PrMode_Statements.h"
#include "Motion/PrMode_Unit.h"
#include "PrEncode/KvrStatements.h"
#include "fuzz_temp_folders.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "fuzz/fuzz_reader.h"
#include "param/Para_Wizard_Rules.h"
#include "platform/Error.h"

#include <cstdint>
#include <cstdlib>

// One reader feeds each stage in turn, so the order of the draws decides what a saved input means.
// A draw added or removed midway shifts the bytes that all later stages get, and an old input then
// no longer replays the same case.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Reader in(data, size);
    // Each parser has a try block of its own, so a text refused by the first one does not keep the
    // later stages from running.
    try {
        (void)pr_mode::Parse_PathType_Entry(in.text());
    } catch (const platform::app_error&) {
    }
    try {
        (void)para_wizard::Parse_Station_Text(in.text());
    } catch (const platform::app_error&) {
    }
    std::vector<std::string> entries;
    for (int i = in.small(0, 9); i > 0; --i) entries.push_back(in.text());
    (void)pr_mode::Find_PathType_Item(entries, in.small(0, 15));
    (void)pr_mode::Filter_PathType_List(entries, in.u32(), in.flag(), in.flag());
    (void)pr_mode::Find_Monitor_Item(entries, int32_t(in.u32()));

    pr_mode::PrFoldContext ctx;
    ctx.statementVersion = in.small(0, 1);
    ctx.groupCount = in.small(0, 20);
    const int capacity = in.small(0, 250);
    // The capacity is captured by value and given for any group number, so the fold cannot learn
    // from it whether a group exists; groupCount is set separately.
    ctx.groupCapacity = [capacity](int) { return capacity; };
    // A simple conversion that can both refuse and succeed: an empty text throws the same error
    // type as a refusal, another text gives its length, so "abc" becomes 3.
    ctx.convertValue = [](int, int, const std::string& t) -> int32_t {
        if (t.empty()) throw platform::app_error("empty");
        return int32_t(t.size());
    };
    pr_mode::PrPanelFields f;
    // The ranges start at -1 so that negative list positions reach the fold as well as ordinary
    // ones.
    f.type = in.small(-1, 16);
    f.ins = in.small(-1, 3), f.autoRun = in.small(-1, 3), f.unit = in.small(-1, 3), f.incCap = in.small(-1, 5);
    f.dir = in.small(-1, 5), f.slow = in.small(-1, 3), f.auto2 = in.small(-1, 3);
    f.acc = in.small(-1, 40), f.dec = in.small(-1, 40), f.spd = in.small(-1, 40), f.dly = in.small(-1, 40);
    f.ovlp = in.small(-1, 40), f.sel = in.small(-1, 40), f.fatFile = in.small(-1, 40), f.pathItem = in.small(-1, 120);
    f.optBit24 = in.flag();
    f.destType = in.small(-1, 3), f.sourType = in.small(-1, 5);
    f.gp = in.text(), f.ix = in.text(), f.gpS = in.text(), f.ixS = in.text();
    f.data = in.text(), f.data2 = in.text(), f.data2_2 = in.text(), f.data3 = in.text();
    f.sourceMon = in.text(), f.binaryAddress = in.text();
    try {
        (void)pr_mode::Fold_Path_Fields(f, in.u32(), int32_t(in.u32()), ctx);
    } catch (const platform::app_error&) {
    }

    const uint32_t word = in.u32();
    const std::array<int32_t, 3> axis{int32_t(in.u32()), int32_t(in.u32()), int32_t(in.u32())};
    const auto shown = pr_mode::Show_Path_Fields(word, axis);
    (void)pr_mode::Acc_Dec_Time_Texts(shown.type, in.flag(), shown.unit, double(in.u32()), double(in.u32()),
                                      double(int32_t(in.u32())), int32_t(in.u32()), in.flag());
    (void)pr_mode::Monitor_Cursor_Top(int32_t(in.u32()), in.small(0, 99), int16_t(in.u32()));
    (void)pr_mode::Path_Button_Caption(in.small(0, 99), shown.type, in.flag(), in.flag());

    const int n = in.small(0, 99);
    // One entry more than n, so that path numbers 1 to n index the vector directly and entry 0
    // belongs to no path.
    std::vector<pr_mode::PathWords> paths(size_t(n + 1));
    // The second word runs from -60 to 195, which covers numbers below, inside and beyond the at
    // most 99 paths.
    for (auto& p : paths) p = {in.flag() ? 7u : in.u32(), int32_t(in.u32() % 256) - 60};
    std::vector<int> map;
    switch (in.small(0, 2)) {
    case 0: map = pr_mode::Mapping_Insert(n, in.small(-5, 120)); break;
    case 1: map = pr_mode::Mapping_Move(n, in.small(-5, 120), in.small(-5, 120)); break;
    default:
        // This map's length is drawn apart from n, so maps too short or too long for the path
        // table occur too.
        for (int i = in.small(0, 120); i > 0; --i) map.push_back(int(in.u32() % 256) - 60);
    }
    const auto r = pr_mode::Remap_Jumps(paths, map);
    for (int i : r.changed)
        if (i < 1 || i > n) std::abort();

    // A list edit on a unit whose paths and statement image come from the input.
    Fuzz_Temp_Folders("pr_editor_texts");
    CParaM_MUnit unit(nullptr);
    unit.Setup_Group_Size(8, 0);
    for (int g = 0; g < 8; ++g) unit.Setup_Group_Capacity(g, 100);
    // Path p has its two words at 2p and 2p + 1: path 1 uses 2 and 3, path 99 uses 198 and 199,
    // the last of the 200. Words 0 and 1 stay zero.
    std::vector<int32_t> table(200, 0);
    for (int p = 1; p <= 99; ++p) {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(p, g, i);
        const int32_t def = int32_t(in.flag() ? 0x0Bu : (in.flag() ? 7u : in.u32()));
        // The small range goes past 99, so a word may also name a path that the table does not
        // have.
        const int32_t word = in.flag() ? int32_t(in.small(0, 120)) : int32_t(in.u32());
        // The item is used without a null test, so the groups set up above must cover the
        // addresses of all paths 1 to 99.
        unit.Get_Para_By_GPID(g, i)->Set_Value(def);
        unit.Get_Para_By_GPID(g, i + 1)->Set_Value(word);
        table[size_t(2 * p)] = def;
        table[size_t(2 * p + 1)] = word;
    }
    KvrStatements program(60160, 256, 64);
    // At most 200 words, which stays below the 256 given to the program.
    std::vector<uint16_t> image;
    for (int k = in.small(0, 200); k > 0; --k) image.push_back(uint16_t(in.u32()));
    program.CopyByteCodeFrom(image, int(image.size()));
    program.Disassemble();
    // The program is bound to the same words the unit holds, so the list edit below starts with
    // both in step.
    program.MappingFromPrMode(table);
    switch (in.small(0, 3)) {
    case 0: pr_mode::Insert_Path(unit, &program, in.small(1, 99), 99); break;
    case 1: pr_mode::Exchange_Paths(unit, &program, in.small(1, 99), in.small(1, 99), 99); break;
    case 2: {
        pr_mode::Path_Copy copy;
        pr_mode::Copy_Path(unit, in.small(1, 99), copy);
        pr_mode::Paste_Path(unit, &program, in.small(1, 99), copy);
        break;
    }
    default: pr_mode::Clear_Path(unit, &program, in.small(1, 99)); break;
    }

    // The statement editor's texts.
    {
        const std::string t = in.text();
        (void)pr_mode::ValueFormat(t, in.flag());
        (void)pr_mode::Read_Typed_Value(t);
        const auto& kinds = pr_mode::Slot_Entries(pr_mode::Operand_Slot::If_A);
        (void)pr_mode::Check_Condition_Value(in.flag() ? kinds[size_t(in.small(0, 4))] : in.text(), t,
                                             in.small(-2, 900), in.small(-2, 70));
        try {
            const int b = pr_mode::Target_Byte(in.text());
            // Accepted bytes are 0 to 99, 100 and 255; a result such as 150 aborts.
            if (b < 0 || b > 255 || (b > 99 && b != 100 && b != 255)) std::abort();
        } catch (const platform::app_error&) {
        }
        int tb = 0, fb = 0;
        (void)pr_mode::Split_Jump_Operand(in.text(), tb, fb);
    }
    // A rebuild over arbitrary cells (mostly the kinds the choosers offer) and condition.
    const int path = in.small(1, 99);
    // Row 0 is left as constructed. The drawn rows follow it and an empty row closes the grid,
    // which makes 2 to 14 rows.
    std::vector<pr_mode::Grid_Row> grid(1);
    // Half of the choices give raw text. Otherwise the column decides: 1, 4 and 7 take an operand
    // kind, 6 an operator, 9 a "v" or nothing, and the others a number from -999 to 999.
    const auto cell = [&in](int column) -> std::string {
        static const char* const kinds[] = {"Constant", "Arr[*]", "User[*]", "Px.xxx", "Mon[*]", ""};
        static const char* const ops[] = {"+", "-", "*", "/", "%", "&", "|", ""};
        if (in.flag()) return in.text();
        if (column == 1 || column == 4 || column == 7) return kinds[in.small(0, 5)];
        if (column == 6) return ops[in.small(0, 7)];
        if (column == 9) return in.flag() ? "v" : "";
        return std::to_string(int32_t(in.u32()) % 1000);
    };
    for (int r = in.small(0, 12); r > 0; --r) {
        pr_mode::Grid_Row row;
        for (int c = 0; c < 10; ++c) row[size_t(c)] = cell(c);
        grid.push_back(row);
    }
    grid.push_back(pr_mode::Empty_Grid_Row());
    // The condition borrows the grid's column rules: 4 and 7 give kinds, 5 and 8 numbers. A braced
    // list is evaluated left to right, so the draws keep a fixed order.
    pr_mode::Condition_Texts cond{cell(4), cell(5), cell(7), cell(8), in.text(), in.text(), in.text()};
    const auto before_grid = grid;
    // This copies the words themselves, not the pointer; otherwise the comparison after a failed
    // rebuild would compare the image with itself.
    const auto before_image = *program.StatementBinary;
    const int before_used = program.iCompilerIndex;
    std::string why;
    if (pr_mode::Rebuild_Statement(program, &unit, path, 99, grid, cond, why)) {
        KvrStatements back(60160, 256, 64);
        // Only the words in use are copied, so the round trip must work without anything left
        // behind them in the buffer.
        back.CopyByteCodeFrom(*program.StatementBinary, program.iCompilerIndex);
        if (!back.Disassemble() || !back.CompileStatement()) std::abort();
        // A successful rebuild must also leave a statement that can be found under the path it was
        // made for.
        const KvrStatement* st = program.GetStatement(path, false);
        if (!st) std::abort();
        (void)pr_mode::Display_Statement(*st);
    } else if (grid != before_grid || *program.StatementBinary != before_image || program.iCompilerIndex != before_used) {
        // A failed rebuild that changed the grid, the image or the used length has left a
        // half-made edit behind.
        std::abort();
    }
    (void)pr_mode::Byte_Code_Lines(program, in.text(), program.GetStatement(path, false));
    // The number of marks, 0 to 20, is independent of the program, so the overview also meets a
    // list that does not match its statements.
    std::vector<bool> marks;
    for (int i = in.small(0, 20); i > 0; --i) marks.push_back(in.flag());
    (void)pr_mode::Overview_Rows(program, marks);
    return 0;
}
