// The table of the samples on screen (see the header). Numbers are formatted with "." as
// the decimal point whatever the user's locale says, since the table is read back by
// programs.
#include "Scope/Scope_View_Table.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace {

constexpr int kColumnWidth = 35;
constexpr size_t kChunk = size_t(1) << 16;

locale_t c_locale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Samples held from the channel's view start on (0 for a queue without buffer).
int64_t held_from_start(const CSCP_CHITEM_II& ch)
{
    const CQueue_Short* q = ch.DataQue.get();
    if (!q || !q->bAllocated || q->nSize <= 0 || !q->pData || !q->pTag) return 0;
    const int64_t count = q->nCount.load(std::memory_order_acquire);
    if (ch.start < 0 || ch.start >= count) return 0;
    return count - ch.start;
}

struct Write_Error {};

} // namespace

View_Table_Result Write_Scope_View_Table(CSCOPE_WORKER* worker, const std::string& name,
                                         const std::string& first_line, std::string& why)
{
    why.clear();
    try {
        if (!worker) throw platform::app_error("The scope worker is NULL!");
        std::vector<std::pair<int32_t, CSCP_CHITEM_II*>> used;
        for (int32_t i = 0; i < worker->Get_CH_Count(); ++i)
            if (CSCP_CHITEM_II* ch = worker->Get_CH(i); ch && ch->Used && ch->DataQue) used.emplace_back(i, ch);
        // The rows: the view of the first used channel that holds samples.
        const CSCP_CHITEM_II* first = nullptr;
        for (const auto& [slot, ch] : used)
            if (ch->Is_Data_Exist()) {
                first = ch;
                break;
            }
        if (!first) return View_Table_Result::No_Data_CH;
        const int64_t rows = int64_t(first->end) - first->start + 1;

        platform::Whole_File whole(name);
        if (whole.Create().empty()) {
            why = whole.Error();
            return View_Table_Result::Cant_Open;
        }
        std::string buf;
        buf.reserve(kChunk + 4096);
        const auto flush = [&] {
            if (!buf.empty() && !whole.Write(buf.data(), buf.size())) throw Write_Error{};
            buf.clear();
        };
        buf += first_line + "\n";
        std::vector<int64_t> held;
        for (const auto& [slot, ch] : used) {
            held.push_back(held_from_start(*ch));
            if (held.back() > 0) ch->DataQue->Seek(ch->start);
            buf += platform::from_utf8(ch->Get_CH_Label(), platform::ansi_code_page()) + "\r\n";
        }
        char cell[512];
        for (const auto& [slot, ch] : used) {
            std::snprintf(cell, sizeof cell, "%35s", ("CH" + std::to_string(slot + 1)).c_str());
            buf += cell;
        }
        buf += "\r\n";
        const std::string blank(kColumnWidth, ' ');
        const locale_t old = uselocale(c_locale());
        try {
            for (int64_t r = 0; r < rows; ++r) {
                for (size_t c = 0; c < used.size(); ++c) {
                    // Beyond its own samples a channel is blank: stale ring slots are
                    // never read as samples.
                    if (r >= held[c]) {
                        buf += blank;
                        continue;
                    }
                    bool valid = false;
                    const int n = std::snprintf(cell, sizeof cell, "%35f", used[c].second->Get_Next_Scaled_Data(valid));
                    buf.append(cell, size_t(std::clamp(n, 0, int(sizeof cell) - 1)));
                }
                buf += "\r\n";
                if (buf.size() >= kChunk) flush();
            }
        } catch (...) {
            uselocale(old);
            throw;
        }
        uselocale(old);
        flush();
        if (!whole.Commit(&why)) return View_Table_Result::Write_Failed;
        return View_Table_Result::Written;
    } catch (const Write_Error&) {
        return View_Table_Result::Write_Failed;
    } catch (const std::exception& e) {
        why = e.what();
    } catch (...) {
        why = "UNKE";
    }
    return View_Table_Result::Failed;
}
