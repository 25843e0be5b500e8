// The first parameter file format: model information (17), user groups (1007, read
// only), compensation tables (1017 and 1027, written only) and the PR section (8).
#include "param/CParaM_File_FV1.h"

#include "PrEncode/KvrStatements.h"
#include "app/ErrMsg.h"
#include "param/CParaM_Worker.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

#include <cstring>
#include <utility>

using namespace kvr_io;

namespace {

// Reads and writes the sections beyond the core ones, each method working on the stream in pFile
// that the whole-file load or save has opened. Readers go to their section by its table entry,
// check each announced count against a limit and the bytes left, and put the data into the set.
// Writers append at the current position, so the caller must run them in the planned order.
// Variable-length parts are padded to rows of 16 bytes, and readers and writers have to compute
// that padding alike. Failures are raised inside a method and come out as false with a stored
// text.
[[noreturn]] void raise(const std::string& text) { throw platform::app_error(text); }

// The bytes of a fixed slot up to its first zero byte.
std::string up_to_zero(const std::string& slot)
{
    const size_t z = slot.find('\0');
    // A slot filled to its last byte has no zero and is taken whole.
    return z == std::string::npos ? slot : slot.substr(0, z);
}

std::string read_slot(Kvr_Stream& s, size_t n, const std::string& text)
{
    std::string b(n, '\0');
    // A length of zero gives an empty text without touching the stream.
    if (n) Read_Bytes(s, b.data(), n, text);
    return b;
}

// UTF-16LE up to the first zero character.
std::string utf16_up_to_zero(const std::string& bytes)
{
    // Looks at two bytes at a time, so the zero high byte of a plain letter does not end the text:
    // 41 00 42 00 00 00 stops at n = 4 and gives "AB". An odd last byte is left out.
    size_t n = 0;
    while (n + 1 < bytes.size() && (bytes[n] != 0 || bytes[n + 1] != 0)) n += 2;
    return platform::utf16le_bytes_to_utf8(bytes.substr(0, n));
}

// The ANSI texts of a list of fixed slots, each up to its first zero byte, in the code
// page of the list's start. Most slots of a program's memo lists are empty: once one text
// has converted (an unknown code page fails on the first), an empty slot is the empty text
// without a conversion.
class Slot_Texts {
public:
    std::string operator()(const char* slot, size_t size)
    {
        // The search is bounded by the slot, as a full slot carries no zero byte.
        const void* zero = std::memchr(slot, 0, size);
        const size_t n = zero ? size_t(static_cast<const char*>(zero) - slot) : size;
        // The very first text goes through the conversion even when it is empty, so an unknown
        // code page is reported and not hidden by a list of empty slots.
        if (n == 0 && converted_) return {};
        std::string text = platform::to_utf8(std::string(slot, n), code_page_);
        converted_ = true;
        return text;
    }

private:
    // Asked for once per object, so all slots read through it are converted alike.
    const std::string code_page_ = platform::ansi_code_page();
    bool converted_ = false;
};

} // namespace

// ---- section 17 ----

bool CParaM_File_FV1::Load_Block_17(CParaM_Worker& ds)
{
    try {
        // Leaves the stream behind the 16-byte head. Items are imported one by one as they are
        // read, so a failure midway keeps those already taken in.
        Read_Section_Head(17, "Seek to section head Failed !", "SID is not 17!");
        Kvr_Stream& s = *pFile;
        const uint16_t count = Read_U16(s, "Read Secion 17 Group Size error !");
        Skip_Bytes(s, 14, "Skip Section 17 blank Error !");
        if (count > 100) raise("File Anomaly! SIZEER: 17B-001");
        // Each item has at least its 16-byte head, so a count that the rest of the file cannot
        // hold is refused before the loop.
        Need_Bytes(s, uint64_t(count) * 16, "Read Secion 17 : Item Size error !");
        for (int n = 0; n < count; ++n) {
            Read_U16(s, "Read Secion 17 : Item Size error !");
            const uint16_t l = Read_U16(s, "Read Secion 17 : Item Title Size error !");
            const uint16_t m = Read_U16(s, "Read Secion 17 : Item Content Size error !");
            Skip_Bytes(s, 10, "Skip Section 17 : Item blank Error !");
            // Both lengths come from the file; the limit bounds what read_slot allocates for them.
            if (l > 1024 || m > 1024) raise("File Anomaly! SIZEER: 17C-001");
            // The writer pads both texts with zero bytes, which are cut off again here.
            const std::string title = up_to_zero(read_slot(s, l, "Read Secion 17 : Item Title String error !"));
            const std::string content = up_to_zero(read_slot(s, m, "Read Secion 17 : Item Content String error !"));
            if (!ds.Import_ModelInfo_V2({title, content})) raise(ds.strLastErr);
        }
        return true;
    } catch (const platform::app_error& e) {
        strLastErr = e.what();
        return false;
    }
}

bool CParaM_File_FV1::Save_Block_17(const CModelInfo_V2& block, const std::vector<CModelInfo_V2::ModelItem>& items)
{
    try {
        Kvr_Stream& s = *pFile;
        // SID and size come from block, the contents from items. The two must describe the same
        // list; Save_Opened sets its model up from the very list it passes here.
        Write_U16(s, uint16_t(block.SID), "Save SEC_17: ModelInfomation Section Info ID error!");
        Write_U32(s, uint32_t(block.SSIZE), "Save SEC_17: ModelInfomation Section Info Size error!");
        if (!Write_Blank_Bytes(10)) raise("Save SEC_17 SSHB error!");
        Write_U16(s, uint16_t(items.size()), "Save SEC_17: Model Infomation Section Model error!");
        if (!Write_Blank_Bytes(14)) raise("Save SEC_17 Blank B error!");
        for (const auto& it : items) {
            // Rounds up to the next row and always leaves at least one zero byte behind the text:
            // 3 bytes take 16, 15 take 16, and 16 take 32. Load_Block_17 relies on that zero to
            // find the end.
            const size_t l = 16 * (it.Title.size() / 16) + 16, m = 16 * (it.Content.size() / 16) + 16;
            // The item's size counts its own head: 16 for the head, then the two padded texts.
            Write_U16(s, uint16_t(l + m + 16), "Save SEC_17: Model Item size error!");
            Write_U16(s, uint16_t(l), "Save SEC_17: Model Item Title Size error!");
            Write_U16(s, uint16_t(m), "Save SEC_17: Model Content Size error!");
            if (!Write_Blank_Bytes(10)) raise("Save SEC_17 Blank C error!");
            std::string title = it.Title, content = it.Content;
            title.resize(l, '\0');
            content.resize(m, '\0');
            Write_Bytes(s, title.data(), l, "Save SEC_17: Model Item Title String error!!");
            Write_Bytes(s, content.data(), m, "Save SEC_17: Model Item Content String error!!");
        }
        return true;
    } catch (const platform::app_error& e) {
        strSaveBlockErr = std::string("Save_Block_17() Failed! :\n") + e.what();
    } catch (...) {
        strSaveBlockErr = "Save_Block_17() Failed! :\n unknown exception!";
    }
    // Reached only after a failure. Save_Opened raises strSaveBlockErr, so each failing path has
    // to set it first.
    ErrMsg::Last_Err_Text = strSaveBlockErr;
    return false;
}

// ---- section 1007 ----

bool CParaM_File_FV1::Load_Block_1007(CParaM_Worker& ds)
{
    try {
        Read_Section_Head(1007, "Seek to section head Failed !", "SID is not 1007!");
        Kvr_Stream& s = *pFile;
        // A reference into the set: what is changed through it below changes the set at once.
        CUDG_SETUP& setup = ds.Get_UDG_Setup();
        const uint16_t groups = Read_U16(s, "Read Secion 1007 Group Size error !");
        Skip_Bytes(s, 14, "Skip Section 1007 blank Error !");
        if (groups > 200) raise("File Anomaly! SIZEER: 1007B-001");
        const uint16_t n_name = Read_U16(s, "Read Secion 1007 Setup Name total size error !");
        if (n_name > 200) raise("File Anomaly! SIZEER: 1007B-001");
        std::string name;
        // The name's size counts its own two bytes, so n_name - 2 bytes follow: 18 announces 16
        // bytes, which is up to 8 UTF-16 units. With 2 or less there is no name to read.
        if (n_name > 2) name = utf16_up_to_zero(read_slot(s, n_name - 2u, "Read Secion 1007 Setup Name buffer error !"));
        // Every group head announced must be there before the setup is replaced.
        Need_Bytes(s, uint64_t(groups) * 16, "Read Secion 1007 Group ID error !");
        // From here on the old setup is gone, and a failure in a later group leaves the new one
        // with only the groups read so far. The active index goes to -1 because an old index would
        // point into the replaced list.
        setup.strUDG_setup_name = name;
        setup.paraGroupList.clear();
        setup.nActiveGroupIndex = -1;
        setup.bModified = true;
        for (int g = 0; g < groups; ++g) {
            // The group's ID and size are read only to get past them; the two lengths that follow
            // are enough to read the rest. The head is 2 + 4 + 2 + 2 + 6 = 16 bytes.
            Read_U16(s, "Read Secion 1007 Group ID error !");
            Read_U32(s, "Read Section 1007 Group Size error !");
            const uint16_t n = Read_U16(s, "Read Secion 1007 Group Paramater size error !");
            const uint16_t c = Read_U16(s, "Read Secion 1007 Group Caption Length error !");
            Skip_Bytes(s, 6, "Skip Section 1007 blank Error !");
            if (n > 200) raise("File Anomaly! SIZEER: 1007B-003");
            if (c > 200) raise("File Anomaly! SIZEER: 1007B-004");
            CUDG_GROUP group;
            // The caption's slot is longer than its announced length: 20 bytes lie in 32, 16 also
            // in 32, and 0 still in 16. The text ends at its zero character, not at the length c.
            group.strGroupCaption =
                utf16_up_to_zero(read_slot(s, 16 * (c / 16) + 16, "Skip Section 1007 Groupt Caption Error !"));
            Need_Bytes(s, uint64_t(n) * 4, "Read Secion 1007 Group Paramater GID error !");
            for (int k = 0; k < n; ++k) {
                CUDG_PARA_DS e;
                e.gid = Read_I16(s, "Read Secion 1007 Group Paramater GID error !");
                e.pid = Read_I16(s, "Read Secion 1007 Group Paramater PD error !");
                group.paraList.push_back(e);
            }
            // The parameter list ends with the same kind of padding: 5 entries take 20 bytes and
            // 12 follow, 4 entries take 16 and a full row of 16 follows. A wrong skip would
            // misread the next group's head.
            Skip_Bytes(s, 16 * ((4 * n) / 16) + 16 - 4 * n, "Skip Section 1007 Group blank Error !");
            setup.paraGroupList.push_back(std::move(group));
        }
        return true;
    } catch (const platform::app_error& e) {
        strLastErr = std::string("Load_Block_1007() Failed! :\n") + e.what() + ":  \n";
        return false;
    } catch (...) {
        strLastErr = "Load_Block_1007() Failed! :\n  Unknown Exception!  \n";
        return false;
    }
}

// ---- sections 1017 and 1027 ----

bool CParaM_File_FV1::Save_Block_1017(const IFwTableManager* table) { return Save_Table(1017, table); }
bool CParaM_File_FV1::Save_Block_1027(const IFwTableManager* table) { return Save_Table(1027, table); }

// Writes either compensation table; the two differ in SID, in failure texts and in how the four
// blank bytes are written, not in layout. The length must equal what table_size in Save_Opened
// planned, since the sections behind it have fixed addresses.
bool CParaM_File_FV1::Save_Table(int sid, const IFwTableManager* table)
{
    const std::string id = std::to_string(sid);
    const bool dead = sid == 1017;
    const std::string trace = dead ? "Save_Block_1017() DeadTime Table" : "Save_Block_1027() Cogging Table";
    // Stands in for a message when something other than an app_error is caught, as that handler
    // supplies no text of its own.
    std::string message = ErrMsg::Last_Err_Text.get_own();
    try {
        ErrMsg::Log_Trace(trace);
        if (!table) raise(dead ? "The DeadTime Table is NULL!" : "The Cogging Table is NULL!");
        Kvr_Stream& s = *pFile;
        // Held in 64 bits, so the byte counts made from 4 * n below cannot overflow an int.
        const int64_t n = table->Get_Table_Size();
        const std::string sec = "Save SEC_" + id;
        Write_U16(s, uint16_t(sid), sec + " : Section Info ID error!");
        Write_U32(s, uint32_t(48 + 16 * ((4 * n) / 16)), sec + " : Section Size error!");
        if (!Write_Blank_Bytes(10)) raise(sec + " SSHB error!");
        Write_U32(s, uint32_t(n), sec + " : Data Size error!");
        Write_U32(s, uint32_t(table->startIndex), sec + " : Data Start Index error!");
        Write_U32(s, uint32_t(table->endIndex), sec + " : Data End Index error!");
        // Both branches put out four zero bytes, which complete the 16 bytes of table fields.
        if (dead) {
            Write_U16(s, 0, "Save SEC_1017 : Section Info blank error!!");
            Write_U16(s, 0, "Save SEC_1017 : Section Info blank error!!");
        } else if (!Write_Blank_Bytes(4)) {
            raise("Save SEC_1027 Blank B error!");
        }
        // The entries of the table's own index range, in index order.
        for (int64_t i = 0; i < n; ++i)
            Write_U32(s, uint32_t(table->Get_Value(int32_t(table->startIndex + i))), sec + " : Data value error!");
        // 10 values take 40 bytes and get 32 + 16 - 40 = 8; 8 values take 32 and get a full row of
        // 16.
        if (!Write_Blank_Bytes(int(16 * ((4 * n) / 16) + 16 - 4 * n)))
            raise(dead ? "Save SEC_1017 : Blank B error!!" : "Save SEC_1027 Blank B error!");
        return true;
    } catch (const platform::app_error& e) {
        message = e.what();
    } catch (...) {
    }
    strSaveBlockErr = message + "CParaThread::Save_Block_" + id + "() Error!: " + message;
    ErrMsg::Last_Err_Text = strSaveBlockErr;
    ErrMsg::Log_Trace(strSaveBlockErr);
    return false;
}

// ---- section 8 ----

bool CParaM_File_FV1::Save_Block_8(const CParaM_MUnit& unit, const KvrStatements* program)
{
    try {
        Kvr_Stream& s = *pFile;
        auto memo = [&](const std::string& text, const std::string& write_err, const std::string& blank_err) {
            // The cut text and its padding always make exactly kMemoSlot bytes. A text of the full
            // 140 bytes has no zero behind it, which Slot_Texts allows for when reading.
            const std::string ansi = Ansi_Text_Cut(text, kMemoSlot);
            Write_Bytes(s, ansi.data(), ansi.size(), write_err);
            if (!Write_Blank_Bytes(kMemoSlot - int(ansi.size()))) raise(blank_err);
        };
        if (!program) raise("PR_Statement obj is null!");
        Write_U16(s, 8, "Save SEC_8 : Pr Path Memo Section Info ID error!");
        // Covers the head, the row with the path count and the 100 memo records: 16 + 16 + 14400 =
        // 14432. The PR program written further down is not counted in it.
        Write_U32(s, 100 * 144 + 32, "Save SEC_8 : Pr Path Memo Section Info Size error!");
        if (!Write_Blank_Bytes(10)) raise("Save SEC_8 SSHB error!");
        Write_U16(s, 100, "Save SEC_8 : Pr Path No. Section Info ID error!");
        if (!Write_Blank_Bytes(14)) raise("Save SEC_8 : Pr Path Blank B error!!");
        for (int i = 0; i < 100; ++i) {
            // Index, two zero bytes and the 140-byte memo make a record of 144 bytes.
            Write_U16(s, uint16_t(i), "Save SEC_8 : Pr Path Memo Section Index error!");
            Write_U16(s, 0, "Save SEC_8 : Pr Path Memo Section Index blank error!!");
            memo(unit.Get_PR_Memo(i), "Save SEC_8 : Pr Path Memo String Error !", "Save SEC_8 : Pr Path Blank C error!!");
        }
        // This row is what Load_Block_8 reads over as eight words before the program's fields.
        if (!Write_Blank_Bytes(16)) raise("Save SEC_8 : Pr Path Blank C error!!");

        const std::vector<uint16_t> none;
        const std::vector<uint16_t>& image = program->StatementBinary ? *program->StatementBinary : none;
        // The first word of the image holds the number of words in use. It is then limited to the
        // capacity and to the words really there, so a wrong count cannot lead the copy below past
        // the image. A count of 300 in an image of 1152 words stores 300.
        int32_t length = image.empty() ? 0 : int32_t(image[0]);
        length = std::min(length, program->capacity);
        length = std::min<int32_t>(length, int32_t(image.size()));
        const int32_t statements = program->statementsList ? int32_t(program->statementsList->size()) : 0;
        const int32_t elements = program->UserData ? program->UserData->arrayLength : 0;
        int ver = 0, data_base = 0, data_size = 0, user_base = 0, user_size = 0;
        program->Get_Type_B_Ver(ver);
        program->Get_Data_Array(data_base, data_size);
        program->Get_User_Array(user_base, user_size);
        // The order is fixed by Load_Block_8, which reads these eight fields one after the other.
        // The sizes of the data and user arrays are fetched but not stored; the reader uses fixed
        // ones.
        const uint32_t head[8] = {uint32_t(program->StatementAddressHeader), uint32_t(program->capacity),
                                  uint32_t(elements), uint32_t(length), uint32_t(statements), uint32_t(ver),
                                  uint32_t(data_base), uint32_t(user_base)};
        uint8_t hb[32];
        // Lays each field down low byte first: a capacity of 1152, which is 0x480, becomes 80 04
        // 00 00.
        for (int k = 0; k < 8; ++k)
            for (int b = 0; b < 4; ++b) hb[4 * k + b] = uint8_t(head[k] >> (8 * b));
        Write_Bytes(s, hb, sizeof hb, "Save SEC_8.D : error!!");
        if (length > 0) {
            std::string code(size_t(length) * 2, '\0');
            for (int32_t k = 0; k < length; ++k) {
                code[size_t(2 * k)] = char(image[size_t(k)] & 0xFF);
                code[size_t(2 * k + 1)] = char(image[size_t(k)] >> 8);
            }
            Write_Bytes(s, code.data(), code.size(), "Save SEC_8 : Pr Statements Byte code error!!");
        }
        // Fills the last row of code, or adds a full one: 300 words leave 300 % 8 = 4 and get 8
        // bytes, while 0 or 8 words get 16. The reader skips the same amount.
        if (!Write_Blank_Bytes(16 - 2 * (length % 8))) raise("Save SEC_8.E : Blank E error!!");
        for (int32_t k = 0; k < statements; ++k) {
            Write_U32(s, uint32_t(k), "Save SEC_8 : Statement Index error!!");
            const auto& st = (*program->statementsList)[size_t(k)];
            // A missing statement object still gets its record, with an empty memo, because the
            // count is already written and memos are matched by position.
            memo(st ? st->strDescription : std::string(), "Save SEC_8 : Statement Memo String Error !",
                 "Save SEC_8.F : Blank F error!!");
        }
        for (int32_t j = 0; j < elements; ++j) {
            Write_U32(s, uint32_t(j), "Save SEC_8 : User Array index error!!");
            memo(program->UserData->Get_Comment(j), "Save SEC_8 : User Array Memo String Error !",
                 "Save SEC_8.G : Blank G error!!");
        }
        return true;
    } catch (const platform::app_error& e) {
        strSaveBlockErr = e.what();
    } catch (...) {
        strSaveBlockErr = "Unknown Exception!";
    }
    strSaveBlockErr += "CParaThread::Save_Block_8() Error!: " + strSaveBlockErr;
    ErrMsg::Last_Err_Text = strSaveBlockErr;
    ErrMsg::Log_Trace(strSaveBlockErr);
    return false;
}

bool CParaM_File_FV1::Load_Block_8(CParaM_Worker& ds)
{
    try {
        Read_Section_Head(8, "Seek to section head Failed !", "SID is not 8!");
        Kvr_Stream& s = *pFile;
        const uint16_t paths = Read_U16(s, "Read Secion 8 Pr. No. error !");
        Skip_Bytes(s, 14, "Skip Section 8 Pr. Inf. blank Error !");
        if (paths > 100) raise("File Anomaly! SIZEER: 8B-001");
        // The path memos are read over and not kept.
        for (int i = 0; i < paths; ++i) {
            Read_U16(s, "Read Secion 8 Pr.#n ID error !");
            Skip_Bytes(s, 2, "Skip Section 8 Pr.#n blank Error !");
            Skip_Bytes(s, kMemoSlot, "Read Secion 8 Pr.#n Memo error !");
        }
        // Files of earlier versions end their PR section with the path memos. The version is the
        // one Load_Block_M stored, and the set's own PR program is left untouched in this case.
        if (sFileVerID < 0x1007) {
            ErrMsg::Log_Trace("Load_Block_8() OK!");
            return true;
        }
        for (int k = 0; k < 8; ++k) Read_U16(s, "Write Section 8 : Pr Path Blank Section Info blank error!!");
        const uint32_t header = Read_U32(s, "Read Section 8 Pr Statements Address Header error !");
        const uint32_t capacity = Read_U32(s, "Read Section 8 : Pr Statements Capacity error!!");
        const uint32_t elements = Read_U32(s, "Read Section 8 : Pr Statements User Array length error!!");
        // Both counts are unsigned, so a stored negative number shows up as a huge one and is
        // refused as well.
        if (capacity > 1152) raise("File Anomaly! SIZEER: 8D-002");
        if (elements > 64) raise("File Anomaly! SIZEER: 8D-003");

        // A set without a PR program gets one, as a drive read would give it.
        if (!ds.mptr_PrStatements && !ds.Create_Pr_Statements()) raise("PR_Statement obj is null!");
        KvrStatements& program = *ds.mptr_PrStatements;
        // The old program is dropped once header, capacity and element count have been accepted. A
        // failure after this leaves the set with an unfinished program.
        program.CleanData();
        program.Create_Alocation(int(header), int(capacity), int(elements));

        const int32_t length = Read_I32(s, "Read Section 8 : Pr Statements real byte code length error!!");
        // Only too large a length is refused; a negative one passes and is treated below as no
        // code at all.
        if (length > 1152) raise("File Anomaly! SIZEER: 8D-004");
        program.iCompilerIndex = length;
        const int32_t records = Read_I32(s, "Read Section 8 : Pr Statements record count error!!");
        if (records > 1152) raise("File Anomaly! SIZEER: 8D-005");
        const int32_t ver = Read_I32(s, "Read Section 8 : Pr Statements PR Type-B Ver error!!");
        int32_t data_base = Read_I32(s, "Read Section 8 : Pr Statements Data Array Base Address error!!");
        int32_t user_base = Read_I32(s, "Read Section 8 : Pr Statements User Array Base Address error!!");
        // With version 0 the two stored base addresses are ignored and these fixed ones take their
        // place.
        if (ver == 0) {
            data_base = 9408;
            user_base = 12160;
        }
        program.Set_Type_B_Ver(ver);
        // The file stores only the base addresses, so the array sizes are given here. The 64 is
        // also the highest element count accepted above.
        program.Set_Data_Array(data_base, 800);
        program.Set_User_Array(user_base, 64);

        const int32_t used = length > 0 ? length : 0;
        std::vector<uint16_t> words;
        if (used == 0) {
            // Without stored code the program gets a full image of zero words.
            words.assign(1152, 0);
        } else {
            Need_Bytes(s, uint64_t(used) * 2, "Read Section 8 : Pr Statements Byte code error!!");
            words.resize(size_t(used));
            std::vector<uint8_t> b(size_t(used) * 2);
            Read_Bytes(s, b.data(), b.size(), "Read Section 8 : Pr Statements Byte code error!!");
            Words_From_LE(words.data(), b.data(), words.size());
        }
        program.CopyByteCodeFrom(words, int(words.size()));
        // Mirrors the writer's padding: 300 words are 600 bytes, 600 % 16 is 8, and 8 are skipped;
        // with no code a whole row of 16 is skipped.
        Skip_Bytes(s, 16 - (2 * used) % 16, "Skip Section Statement blank 2 Error !");
        // Has to come after the code is copied in and before the memos are read, because they are
        // attached to the entries of statementsList counted right below.
        program.Disassemble();

        const size_t statements = program.statementsList ? program.statementsList->size() : 0;
        // A record count below zero is taken as none, here and in the loop.
        if (records > 0) Need_Bytes(s, uint64_t(records) * 144, "Read Secion 8 Statement memo index error !");
        // The memo records are there (checked above): each list is taken in one go.
        constexpr size_t kRecord = 4 + kMemoSlot;
        std::vector<uint8_t> spare;
        const auto* memos = reinterpret_cast<const char*>(
            records > 0 ? Read_Block(s, size_t(records) * kRecord, spare, "Read Secion 8 Statement memo index error !")
                        : nullptr);
        // Shared by both lists below, so a single converted text lets the empty slots of either
        // one pass without conversion.
        Slot_Texts slot_text;
        for (int32_t k = 0; k < records; ++k) {
            // Steps over the stored 4-byte index: a statement memo belongs to the statement at the
            // same position in the list.
            const char* slot = memos + size_t(k) * kRecord + 4;
            std::string text = slot_text(slot, kMemoSlot);
            // Memos beyond the statements found by the disassembly are read and dropped, and the
            // load goes on.
            if (size_t(k) < statements && (*program.statementsList)[size_t(k)])
                (*program.statementsList)[size_t(k)]->strDescription = std::move(text);
        }
        Need_Bytes(s, uint64_t(elements) * 144, "Read Secion 8 User Array Index error !");
        const auto* comments = reinterpret_cast<const char*>(
            elements > 0 ? Read_Block(s, size_t(elements) * kRecord, spare, "Read Secion 8 User Array Index error !")
                         : nullptr);
        for (uint32_t j = 0; j < elements; ++j) {
            const auto* r = reinterpret_cast<const uint8_t*>(comments + size_t(j) * kRecord);
            // Unlike the statement memos, a comment goes to the element its stored index names,
            // not to its position in the list.
            const uint32_t index = uint32_t(r[0]) | uint32_t(r[1]) << 8 | uint32_t(r[2]) << 16 | uint32_t(r[3]) << 24;
            const std::string text = slot_text(comments + size_t(j) * kRecord + 4, kMemoSlot);
            // The bound keeps the conversion to int from turning a large index negative.
            if (program.UserData && index < 0x80000000u) program.UserData->Set_Comment(int(index), text);
        }
        ErrMsg::Log_Trace("Load_Block_8() OK!");
        return true;
    } catch (const platform::app_error& e) {
        strLastErr = e.what();
    } catch (...) {
        strLastErr = "Unknown Exception!";
    }
    // Both handlers fall through to here, so strLastErr already holds the cause.
    ErrMsg::Last_Err_Text = strLastErr + "CParaM_File_FV1::Load_Block_8() Error!: " + strLastErr;
    ErrMsg::Log_Trace(ErrMsg::Last_Err_Text.get_own());
    return false;
}
