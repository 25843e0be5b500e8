// Channel configuration tables ("MyScopeConfig.csv") turned into channels: one channel row
// applied to its channel item, and a whole table applied in the version its header's type
// code names (V1: the HLT types, V2: the HLLT types with one stream rate, T30: the stream
// whose channels each have a rate of their own).
#include "Scope/CSCOPE_WORKER.h"

#include "Scope/CSCOPE_MANAGER.h"
#include "Scope/Scope_spec.h"
#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <climits>
#include <stdexcept>

namespace {

// Builds the channels from a configuration table. Loading reads the file into HLT_Config and hands
// it to the dispatcher, which picks one of three imports by the header's type code. Each import
// sets up the channel items first and then applies the rows one by one through SetChMonItem_HLT;
// V2 and T30 also work out the stream's frame sizes in HLLT_Info and set up the queues. Failures
// end as a logged text and a false result at each level, and nothing is rolled back, so the order
// of checks and changes matters.
bool is_c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// C atol: leading white space, an optional sign, decimal digits up to the first other
// character, 0 without digits; beyond the 32-bit range the value stops at its ends.
int64_t atol_clamped(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && is_c_space(s[i])) ++i;
    bool neg = false;
    // Either sign is consumed, but only a minus sets neg.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    int64_t v = 0;
    // Once past the 32-bit range the value stops growing while the digits are still read, so a
    // long number cannot overflow 64 bits: "99999999999" stops at 9999999999 and is returned as
    // 2147483647.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (v <= int64_t(INT32_MAX) + 1) v = v * 10 + (s[i] - '0');
    v = neg ? -v : v;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return v;
}

// The channel count is a 16-bit number.
constexpr int32_t kMaxChRows = 32767;

constexpr int32_t kT30TypeCode = 48;
constexpr int16_t kT30ScopeType = 848;
constexpr int32_t kHlltBlockCount = 256;

// Takes 128 bits because a product of three 32-bit factors may not fit in 64.
bool in_int32(__int128 v) { return v >= INT32_MIN && v <= INT32_MAX; }

// Runs one import step: the exception's text, "UNKE" for one not of the program's kind,
// is logged under the operation and kept in asLastErr.
template <class F, class G>
bool run_logged(F&& body, G&& fail)
{
    try {
        // A plain false from the body passes through without a call to fail, so a step that has
        // already logged its failure is not logged again here.
        return body();
    } catch (const platform::app_error& e) {
        fail(e.what());
    } catch (...) {
        fail("UNKE");
    }
    return false;
}

} // namespace

// Applies one row to a channel that must already exist. The fields are channel number, monitor
// type, axis, monitor item, data type and an optional sample rate. A row with fewer than five
// fields makes at() throw, which is logged as "UNKE".
bool CSCOPE_WORKER::SetChMonItem_HLT(HLT_CFG_ROW_ITEM row)
{
    try {
        const std::vector<std::string>& f = row.vFields;
        // Rows count channels from 1 and slots from 0: "1" gives slot 0, while text without digits
        // gives -1 and is refused below. The 64-bit type keeps the subtraction from overflowing at
        // the lowest clamped value.
        const int64_t slot = atol_clamped(f.at(0)) - 1;
        if (slot < 0 || slot >= TotChNo) throw platform::app_error("CH item index exceeds the max index!");
        const int32_t i = int32_t(slot);
        if (!Fetch_CH_MonItem_List_Pointer(i, false)) throw platform::app_error(asLastErr);

        SCP_HLT_CH_SETTING setting;
        setting.strMonType = f.at(1);
        setting.strAxis = f.at(2);
        setting.strMonItem = f.at(3);
        setting.strDataType = f.at(4);
        // Without a sixth field the rate text is empty. The T30 import refuses a channel left
        // without a positive rate; V2 takes one rate for all channels from the scope type.
        setting.strSampleHZK = f.size() >= 6 ? f[5] : std::string();
        setting.pScpSpec = pScpSpec;
        CSCP_CHITEM_II* ch = Get_CH(i);
        if (!ch->Setup_By_HLT_Setting(i, std::move(setting))) throw platform::app_error("Setup a HLT CH item failed!");
        ch->ScpType = ScpType;
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("SetChMonItem_HLT", e.what());
    } catch (...) {
        Log_Failure("SetChMonItem_HLT", "UNKE");
    }
    return false;
}

bool CSCOPE_WORKER::Load_From_MyScopeConfig(const DEV_INF* inf, const std::string& file_name)
{
    return run_logged(
        [&] {
            if (!inf) throw platform::app_error("the source DEV_INF is null!");
            // The identity is taken over before the file is read, so it stays changed even when
            // loading fails.
            DevInf_Scp = *inf;
            if (!HLT_Config.load_file(file_name)) throw platform::app_error("Loading the MyScopeConfig file failed!");
            // Passes the worker's own identity and rows, which is why the imports copy the
            // identity before they rebuild anything. On failure this text replaces the more exact
            // one in asLastErr; the earlier one remains in the log.
            if (!Init_From_MyScopeConfig(&DevInf_Scp, &HLT_Config))
                throw platform::app_error("Init_From_MyScopeConfig() failed!");
            return true;
        },
        [this](const std::string& t) { Log_Failure("Load_From_MyScopeConfig", t); });
}

bool CSCOPE_WORKER::Init_From_MyScopeConfig(const DEV_INF* inf, const Scope_HLT_ScopeConfig* rows)
{
    return run_logged(
        [&] {
            if (!inf) throw platform::app_error("The DEV_INF is null!");
            // Not the program's own exception kind, so missing rows are logged as "UNKE".
            if (!rows) throw std::invalid_argument("no rows");
            const int32_t code = rows->get_scope_type();
            // Must come before the range test: 48 is also above 31 and would otherwise go to V2.
            if (code == kT30TypeCode) return Init_From_MyScopeConfig_T30(inf, rows);
            if (code > 31) return Init_From_MyScopeConfig_V2(inf, rows);
            return Init_From_MyScopeConfig_V1(inf, rows);
        },
        [this](const std::string& t) { Log_Failure("Init_From_MyScopeConfig", t); });
}

bool CSCOPE_WORKER::Init_From_MyScopeConfig_V1(const DEV_INF* inf, const Scope_HLT_ScopeConfig* rows)
{
    return run_logged(
        [&] {
            if (!inf) throw platform::app_error("The DEV_INF is null!");
            if (!rows) throw std::invalid_argument("no rows");
            const int32_t ch_rows = rows->get_ch_count();
            const int32_t scope_type = Scope_HLT_ScopeConfig::convert_type_to_scp_type(rows->get_scope_type());
            // The rows may be the worker's own, and the identity its own.
            const DEV_INF identity = *inf;
            if (!InitScp(identity, int16_t(scope_type), -1)) throw platform::app_error("Set_Scope_Type Error!");
            // A count of zero or less runs no pass and the import still succeeds, unlike in V2 and
            // T30.
            for (int32_t i = 0; i < ch_rows; ++i) {
                HLT_CFG_ROW_ITEM row;
                if (!rows->get_ch_setup(uint32_t(i), row)) throw platform::app_error("Get CH_Setup_HLT Error!");
                // A row without fields is skipped and its channel stays as InitScp left it.
                if (!row.vFields.empty() && !SetChMonItem_HLT(row))
                    throw platform::app_error("Set CH_Setup_HLT Error!");
            }
            return true;
        },
        [this](const std::string& t) { Log_Failure("Init_From_MyScopeConfig_V1", t); });
}

bool CSCOPE_WORKER::Init_From_MyScopeConfig_V2(const DEV_INF* inf, const Scope_HLT_ScopeConfig* rows)
{
    // Being static, the name can be used in both lambdas without a capture.
    static const char* const kOp = "Init_From_MyScopeConfig_V2";
    return run_logged(
        [&] {
            if (!inf) Refuse_Missing_Identity(kOp);
            if (!rows) throw std::invalid_argument("no rows");
            const int32_t ch_rows = rows->get_ch_count();
            const int32_t scope_type = Scope_HLT_ScopeConfig::convert_type_to_scp_type(rows->get_scope_type());
            // Checked before the count is narrowed to int16_t for ApeendNewCH.
            if (ch_rows > kMaxChRows) throw platform::app_error("CH size exceeds the max!");

            int32_t rate_hz = 0;
            if (!CSCOPE_MANAGER::Spec_Rate_HZ(scope_type, rate_hz)) throw platform::app_error("Get scope rate HZ failed!");
            const double rate_khz = rate_hz / 1000.0;

            const int32_t frame_ms = rows->get_header_value();
            const int32_t row_bytes = rows->get_sample_byte_size();
            // The byte count refuses missing channel rows and data types it does not know.
            if (row_bytes == 0 && ch_rows > 0) throw std::out_of_range("Error! unknown type!");
            // Multiplying before dividing keeps the part of a rate below a whole kHz. With 16
            // bytes a row, 16 ms and 8000 Hz this gives 2048 bytes, and frame_samples is 128, so
            // 128 rows of 16 bytes fill the frame.
            const __int128 frame_bytes = __int128(row_bytes) * frame_ms * rate_hz / 1000;
            const double frame_samples = double(frame_ms) * rate_khz;
            // The cast to int32_t cuts off the fraction, so values up to just under one beyond
            // either end still convert; outside that the cast is undefined. Refusing here also
            // comes before InitScp touches the channels.
            if (!in_int32(frame_bytes) || !(frame_samples > double(INT32_MIN) - 1.0 && frame_samples < double(INT32_MAX) + 1.0))
                throw platform::app_error("Frame size out of range!");
            HLLT_Info.nBlockCount = kHlltBlockCount;
            HLLT_Info.nFrameSpan = frame_ms;
            HLLT_Info.nRateHz = rate_hz;
            HLLT_Info.nRowBytes = row_bytes;
            HLLT_Info.nFrameDataSize = int32_t(frame_bytes);
            HLLT_Info.nRowsPerFrame = int32_t(frame_samples);

            const DEV_INF identity = *inf;
            if (!InitScp(identity, int16_t(scope_type), -1)) throw platform::app_error("Set_Scope_Type Error!");
            // A negative count names no channel either.
            if (ch_rows <= 0) throw platform::app_error("CH size is 0!");

            DevInf_Scp = identity;
            ScpType = int16_t(scope_type);
            // The table may name more channels than the type brings: with 8 present and 12 rows, 4
            // are appended. Without this the later rows would be refused for their index.
            if (ch_rows > TotChNo && !ApeendNewCH(int16_t(ch_rows - TotChNo))) throw platform::app_error(asLastErr);
            Free_All_VCH();

            for (int32_t i = 0; i < ch_rows; ++i) {
                HLT_CFG_ROW_ITEM row;
                if (!rows->get_ch_setup(uint32_t(i), row)) throw platform::app_error("Get CH_Setup_HLT Error!");
                if (row.vFields.empty()) continue;
                if (!SetChMonItem_HLT(row)) throw platform::app_error("Set CH_Setup_HLT Error!");
                // The i-th row marks slot i, whatever channel it names.
                CSCP_CHITEM_II* ch = Get_CH(i);
                if (!ch) throw platform::app_error("Opertion on the unknown index of CH!");
                ch->Used = true;
                ch->Show = true;
            }

            // Has to precede both SetupDataQue and the resets below, as the decoder may still hold
            // these queues.
            Unbind_Queues_For_Import();
            if (!SetupDataQue()) throw platform::app_error(asLastErr);
            // Channels beyond the table's rows are kept but switched off and emptied, so they take
            // no part in the capture.
            for (int32_t i = ch_rows; i < TotChNo; ++i) {
                CSCP_CHITEM_II* ch = Get_CH(i);
                if (!ch) continue;
                ch->Used = false;
                ch->Show = false;
                ch->DataQue->Reset();
                ch->m_strDataType = "na";
            }
            return true;
        },
        [this](const std::string& t) { Log_Failure(kOp, t); });
}

bool CSCOPE_WORKER::Init_From_MyScopeConfig_T30(const DEV_INF* inf, const Scope_HLT_ScopeConfig* rows)
{
    static const char* const kOp = "Init_From_MyScopeConfig_T30";
    return run_logged(
        [&] {
            if (!inf) Refuse_Missing_Identity(kOp);
            if (!rows) throw std::invalid_argument("no rows");
            const int32_t code = rows->get_scope_type();
            const int32_t ch_rows = rows->get_ch_count();
            if (code != kT30TypeCode) throw platform::app_error("NOT Type 0x30");
            if (ch_rows < 1) throw platform::app_error("CH size is 0!");
            if (ch_rows > kMaxChRows) throw platform::app_error("CH size exceeds the max!");
            // Every channel row must be there before the channels are replaced.
            if (rows->vRows.size() - 1 < size_t(ch_rows)) throw platform::app_error("Get CH_Setup_HLT Error!");
            const int32_t frame_ms = rows->get_header_value();

            const DEV_INF identity = *inf;
            // From here on the old channels are lost, so the checks that need only the header and
            // the row count stand above.
            Unbind_Queues_For_Import();
            Free_CH();
            Free_All_VCH();
            DevInf_Scp = identity;
            if (!InitCH(int16_t(ch_rows))) throw platform::app_error("failed to create CH!");

            // Collects the highest channel rate in kHz; rates of 8, 16 and 1 leave 16. Starting at
            // -1 lets the first positive rate replace it.
            HLLT_Info.nLast = -1;
            int64_t ms_bytes = 0;   // bytes of one millisecond over all channels
            for (int32_t i = 0; i < ch_rows; ++i) {
                HLT_CFG_ROW_ITEM row;
                if (!rows->get_ch_setup(uint32_t(i), row)) throw platform::app_error("Get CH_Setup_HLT Error!");
                if (row.vFields.empty()) continue;
                if (!SetChMonItem_HLT(row)) throw platform::app_error("Set CH_Setup_HLT Error!");
                // Reads slot i rather than the channel the row names, so the byte sum relies on
                // rows standing in channel order.
                CSCP_CHITEM_II* ch = Get_CH(i);
                if (!ch) throw platform::app_error("Opertion on the unknown index of CH!");
                ch->Used = true;
                ch->Show = true;
                if (ch->nSampleHZK > HLLT_Info.nLast) HLLT_Info.nLast = ch->nSampleHZK;
                int32_t words = 0;
                if (!CSOPCE_SPEC::Convert_DataType_In_Word_Size(ch->nDataType, words))
                    throw platform::app_error("CH Data type ID Error!");
                // Each channel streams at a rate of its own; without one it cannot be sized.
                if (ch->nSampleHZK <= 0)
                    throw platform::app_error("CH" + std::to_string(i + 1) + " has no sample rate!");
                // A rate in kHz is also samples per millisecond, and a word is two bytes. A
                // two-word channel at 8 kHz adds 8 * 2 * 2 = 32 bytes; a one-word channel at 16
                // kHz adds another 32.
                ms_bytes += int64_t(ch->nSampleHZK) * words * 2;
                ch->nDataTypeWordSize = words;
            }
            const __int128 frame_bytes = __int128(frame_ms) * ms_bytes;
            if (!in_int32(ms_bytes) || !in_int32(frame_bytes)) throw platform::app_error("Frame size out of range!");

            nSubFlag = 0;
            ScpType = kT30ScopeType;
            nRateListType = 0;
            nDevRateListType = 0;
            nLowRatePeriod = -1;
            nLowRateNotifySize = -1;
            asScpFileName.clear();
            nBaseCH = 0;
            // Set whatever data types the rows named.
            bHas32bitCH = true;

            Fetch_MonItem_List_Pointer();

            HLLT_Info.nBlockCount = kHlltBlockCount;
            HLLT_Info.nFrameSpan = frame_ms;
            // There is no common rate to give. The row fields therefore count in milliseconds: a
            // row is one millisecond of all channels, and a frame has as many rows as
            // milliseconds. At 64 bytes a millisecond and 16 ms, 16 rows make 1024 bytes, so rows
            // times row size still equals nFrameDataSize.
            HLLT_Info.nRateHz = -1;
            HLLT_Info.nRowBytes = int32_t(ms_bytes);
            HLLT_Info.nFrameDataSize = int32_t(frame_bytes);
            HLLT_Info.nRowsPerFrame = frame_ms;

            if (!SetupDataQue_T30(ScpSec)) throw platform::app_error(asLastErr);
            return true;
        },
        [this](const std::string& t) { Log_Failure(kOp, t); });
}

// Leaves only by throwing, so callers may use inf right after the check. It writes to the error
// log and the message list first; the caller's run_logged then catches the exception and logs
// "Device is NULL!" as well.
void CSCOPE_WORKER::Refuse_Missing_Identity(const char* op, const std::source_location& where)
{
    const std::string name = std::string("CSCOPE_WORKER::") + op;
    ErrMsg::Log_Err(700, "DEV INF is null ", name, "", int(where.line()));
    Add_Msg_Time("DEV INF is null :" + name);
    throw platform::app_error("Device is NULL!");
}

// V2 calls this just before setting up the queues, T30 already before Free_CH, because it frees
// the channels itself.
void CSCOPE_WORKER::Unbind_Queues_For_Import()
{
    // The decoder lets go of the queues before they are emptied, re-sized or freed.
    if (pDecoder) pDecoder->Unbind_CH_Que();
}
