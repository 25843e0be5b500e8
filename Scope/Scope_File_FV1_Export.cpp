// The capture as a text table and as a spreadsheet workbook.
//
// Both exports are written whole or not at all: the table is written to a temporary file
// beside the target and the workbook saved under such a name, and only a complete file
// is renamed over the target. A failure leaves an existing target as it was and no
// temporary file behind.
#include "Scope/Scope_File_FV1.h"

#include "Scope/CSCOPE_WORKER.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Version_Info.h"
#include "param/Office_Automation.h"
#include "platform/AppPaths.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace pa = platform::automation;

namespace {

// The width of one column of the text table.
constexpr int kColumnWidth = 35;
// A channel sheet holds 16 samples a row on the spreadsheet's 1,048,576 rows.
constexpr int64_t kMaxSheetSamples = int64_t(1048576) * 16;

[[noreturn]] void raise(const std::string& text) { throw platform::app_error(text); }

// A sample as the scope file stores it: cut toward zero to a 64-bit integer, of which the
// low 32 bits are kept. Values no 64-bit integer holds (and NaN) saturate instead of being
// undefined.
int32_t file_word(double v)
{
    if (std::isnan(v)) return 0;
    int64_t i;
    if (v >= 9223372036854775807.0) i = std::numeric_limits<int64_t>::max();
    else if (v <= -9223372036854775808.0) i = std::numeric_limits<int64_t>::min();
    else i = static_cast<int64_t>(v);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(i)));
}

// The queue's samples from the oldest: the read cursor is put on the oldest sample and
// the count held is returned (0 for a queue without buffer).
int32_t rewind_queue(CQueue_Short& q)
{
    if (!q.bAllocated || q.nSize <= 0 || !q.pData || !q.pTag) return 0;
    q.nRead = q.Get_Start_Index();
    const int32_t n = q.nCount.load(std::memory_order_acquire);
    return n < 0 ? 0 : (n > q.nSize ? q.nSize : n);
}

int32_t held_count(const CSCP_CHITEM_II* ch)
{
    if (!ch || !ch->DataQue || !ch->DataQue->bAllocated) return 0;
    const int32_t n = ch->DataQue->nCount.load(std::memory_order_acquire);
    return n < 0 ? 0 : n;
}

// The used channel items in slot order with their slot indexes.
std::vector<std::pair<int32_t, CSCP_CHITEM_II*>> used_channels(const CSCOPE_WORKER& w)
{
    std::vector<std::pair<int32_t, CSCP_CHITEM_II*>> out;
    for (int32_t i = 0; i < w.TotChNo; ++i)
        if (CSCP_CHITEM_II* ch = w.Get_CH(i); ch && ch->Used && ch->DataQue) out.emplace_back(i, ch);
    return out;
}

// Writes through a large buffer; a short write raises "Writing SCP Code Error !".
class Table_Writer {
public:
    explicit Table_Writer(std::FILE* f) : f_(f) { buf_.reserve(kChunk + 1024); }
    void put(const char* s, size_t n)
    {
        buf_.append(s, n);
        if (buf_.size() >= kChunk) flush();
    }
    void put(const std::string& s) { put(s.data(), s.size()); }
    void flush()
    {
        if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size())
            raise("Writing SCP Code Error !");
        buf_.clear();
    }

private:
    static constexpr size_t kChunk = size_t(1) << 16;
    std::FILE* f_;
    std::string buf_;
};

// "0x%04X" and "0x%08X" of a value taken as a 32-bit word (a negative value shows all
// eight digits, as the format does).
std::string hex4(int64_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%04X", static_cast<unsigned>(static_cast<uint32_t>(v)));
    return b;
}
std::string hex8(int64_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", static_cast<unsigned>(static_cast<uint32_t>(v)));
    return b;
}

// Characters of a text as the wide string holds them.
int64_t wide_length(const std::string& utf8) { return int64_t(platform::utf8_to_utf16(utf8).size()); }
// Bytes of a text in the 8-bit code page.
int64_t ansi_length(const std::string& utf8)
{
    return int64_t(platform::from_utf8(utf8, platform::ansi_code_page()).size());
}

void put_cell(pa::Variant& sheet, int32_t row, int32_t col, const std::string& text)
{
    pa::Variant cell = Scope_File_FV1::Ole_Get_Property_2(sheet, "Cells", row, col);
    Scope_File_FV1::Ole_Set_Property_Text(cell, "Value", text);
}

} // namespace

bool Scope_File_FV1::Save_As_Text(CSCOPE_WORKER* worker, const std::string& fileName)
{
    platform::Whole_File whole(fileName);
    std::FILE* f = nullptr;
    auto close_once = [&f] {
        const bool ok = !f || std::fclose(f) == 0;
        f = nullptr;
        return ok;
    };
    try {
        if (!worker) raise("The scope worker is NULL!");
        const std::string& tmp = whole.Create();
        if (tmp.empty() || !(f = std::fopen(tmp.c_str(), "wb"))) raise("Can't Open for writing file !");
        Table_Writer out(f);

        out.put(Get_App_Version_Text() + ":" + platform::AppPaths::program_file().filename().string() + "\n");

        for (int32_t i = 0; i < worker->TotChNo; ++i)
            if (CSCP_CHITEM_II* ch = worker->Get_CH(i); ch && ch->DataQue) rewind_queue(*ch->DataQue);
        const auto used = used_channels(*worker);
        for (const auto& [slot, ch] : used)
            out.put(platform::from_utf8(ch->Get_CH_Label(), platform::ansi_code_page()) + "\r\n");
        out.put("\r\n\r\n");

        char cell[512];
        for (const auto& [slot, ch] : used) {
            const std::string name = "CH" + std::to_string(slot + 1);
            std::snprintf(cell, sizeof cell, "%35s", name.c_str());
            out.put(cell, std::strlen(cell));
        }
        out.put("\r\n");

        // One row per sample of the first used channel; a shorter channel's column is
        // blank beyond its own samples, so no row reads past what a queue holds.
        std::vector<int32_t> counts;
        for (const auto& [slot, ch] : used) counts.push_back(rewind_queue(*ch->DataQue));
        const int32_t rows = counts.empty() ? 0 : counts.front();
        const std::string blank(kColumnWidth, ' ');
        for (int32_t r = 0; r < rows; ++r) {
            for (size_t c = 0; c < used.size(); ++c) {
                if (r >= counts[c]) {
                    out.put(blank);
                    continue;
                }
                bool valid = false;
                const int n = std::snprintf(cell, sizeof cell, "%35f", used[c].second->Get_Next_Scaled_Data(valid));
                out.put(cell, size_t(std::min<int>(n, int(sizeof cell) - 1)));
            }
            out.put("\r\n", 2);
        }
        out.flush();
        if (!close_once()) raise("Writing SCP Code Error !");
        std::string why;
        if (!whole.Commit(&why)) raise("Can't replace the file ! : " + why);
        return true;
    } catch (const std::exception& e) {
        strLastErr = std::string("Save Scope Data Failed! : ") + e.what();
    } catch (...) {
        strLastErr = "Save Scope Data Failed! : UNKE";
    }
    close_once();
    whole.Discard();
    ErrMsg::Log_Trace("Scope_File_FV1::Save_As_Text: " + strLastErr);
    return false;
}

bool Scope_File_FV1::Export_To_Excel(CSCOPE_WORKER* worker, const std::string& fileName)
{
    pa::Variant app;
    try {
        if (!worker) raise("The scope worker is NULL!");
        const auto used = used_channels(*worker);
        // A sheet of 1,048,576 rows of 16 holds no more: refuse rather than cut.
        for (const auto& [slot, ch] : used)
            if (held_count(ch) > kMaxSheetSamples)
                raise("CH" + std::to_string(slot + 1) + " holds " + std::to_string(held_count(ch)) +
                      " samples, more than a sheet holds (" + std::to_string(kMaxSheetSamples) + ")!");

        app = pa::Create_Object("Excel.Application");
        Ole_Invoke_With_Int(app, "Visible", 1);
        pa::Variant books = pa::Get_Property(app, "Workbooks");
        pa::Variant book = pa::Call_Method(books, "Add");
        pa::Variant sheets = pa::Get_Property(book, "Worksheets");
        pa::Variant head = pa::Call_Method(sheets, "Add");
        Ole_Set_Property_Text(head, "Name", "Scp Header Information");

        // The earlier file layout (code 0x6660, version 0x1001) the sheet has always shown.
        const DEV_INF& inf = worker->DevInf_Scp;
        put_cell(head, 1, 1, hex4(0x6660));
        put_cell(head, 1, 2, hex4(0x1001));
        put_cell(head, 1, 3, hex8((int64_t(inf.nDev0) << 16) + inf.nDev1));
        put_cell(head, 1, 4, hex8(inf.nDev2));

        int64_t size = 144 + 16 * ((wide_length(worker->asTitle) + 2) / 16);
        for (const auto& [slot, ch] : used)
            size += 16 * ((ansi_length(ch->asFormat) + 2) / 16) + 16 * ((wide_length(ch->asChName) + 2) / 16) + 48;
        CSCP_CHITEM_II* first = worker->TotChNo > 0 ? worker->Get_CH(0) : nullptr;
        put_cell(head, 9, 1, hex4(worker->nSubFlag));
        put_cell(head, 9, 2, hex4(size));
        put_cell(head, 9, 3, hex4(worker->Get_Data_Column_Count()));
        put_cell(head, 9, 4, hex4(worker->nTriggerType));
        put_cell(head, 9, 5, hex8(worker->nTriggerLevel));
        put_cell(head, 9, 6, hex8(held_count(first)));
        put_cell(head, 10, 1, hex4(worker->nCatchFreq));
        put_cell(head, 10, 2, hex4(worker->nCatchPoints));
        put_cell(head, 10, 3, hex4(worker->ScpSec));
        put_cell(head, 10, 4, hex4(worker->ScpType));
        put_cell(head, 17, 1, hex4(wide_length(worker->asTitle)));
        put_cell(head, 17, 2, worker->asTitle);
        for (const auto& [s, ch] : used) {
            const int32_t row = 19 + 4 * s;
            char scale[512];
            std::snprintf(scale, sizeof scale, "%f", ch->Scaler);
            put_cell(head, row, 1, hex4(s + 1));
            put_cell(head, row, 2, hex4(ch->nMonCmdRaw));
            put_cell(head, row, 3, hex8(0));
            put_cell(head, row, 4, scale);
            put_cell(head, row + 1, 1, hex4(ansi_length(ch->asFormat)));
            put_cell(head, row + 1, 2, ch->asFormat);
            put_cell(head, row + 2, 1, hex4(wide_length(ch->asChName)));
            put_cell(head, row + 2, 2, IniCfg::Get_SysMsg(ch->asMonItemSection, ch->nMonCmdRaw, ch->asChName));
        }

        for (const auto& [s, ch] : used) {
            pa::Variant sheet = pa::Call_Method(sheets, "Add");
            Ole_Set_Property_Text(sheet, "Name", "Channel" + std::to_string(s + 1));
            CQueue_Short& q = *ch->DataQue;
            const int32_t n = rewind_queue(q);
            for (int32_t j = 0; j < n; ++j) put_cell(sheet, j / 16 + 1, j % 16 + 1, hex4(file_word(q.Read_Next())));
        }

        // The workbook's save writes the file whole: a failure leaves the old one.
        Ole_Call_With_Text(book, "SaveAs", fileName);
        return true;
    } catch (const std::exception& e) {
        strLastErr = std::string("Save Scope Data as Excel File Failed!\n\n") + e.what();
    } catch (...) {
        strLastErr = "Save Scope Data as Excel File Failed!\n\nUNKE";
    }
    if (app.Is_Object()) {
        try {
            pa::Call_Method(app, "Quit");
        } catch (...) {
        }
    }
    ErrMsg::Log_Trace("Scope_File_FV1::Export_To_Excel: " + strLastErr);
    return false;
}

void Scope_File_FV1::Ole_Set_Property_Text(pa::Variant& object, const std::string& name, const std::string& text)
{
    pa::Put_Property(object, name, pa::Variant(text));
}

pa::Variant Scope_File_FV1::Ole_Get_Property_2(pa::Variant& object, const std::string& name, int32_t a, int32_t b)
{
    return pa::Get_Property(object, name, a, b);
}

void Scope_File_FV1::Ole_Call_With_Text(pa::Variant& object, const std::string& name, const std::string& text)
{
    pa::Call_Method(object, name, text);
}
