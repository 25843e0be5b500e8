#include "Scope/CSCP_CHITEM_II.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Num_Utils.h"
#include "platform/Error.h"

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {

constexpr const char* kDefaultFormat = "%10.0f";
// The value and relative texts are formed in a buffer of 126 characters, so a text never
// grows past 125 characters, whatever a format or a value asks for.
constexpr size_t kValueTextBuffer = 126;
constexpr size_t kHexTextBuffer = 132;
// A width or precision above this could only pad the text beyond what it keeps.
constexpr long kMaxFormatNumber = 125;

locale_t c_numeric_locale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// printf into a buffer of buf_size characters: the text is cut to buf_size - 1 characters.
// Always with "." as the decimal point, whatever the user's locale says.
std::string format_bounded(size_t buf_size, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string format_bounded(size_t buf_size, const char* format, ...)
{
    std::string buf(buf_size, '\0');
    locale_t old = uselocale(c_numeric_locale());
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(buf.data(), buf_size, format, ap);
    va_end(ap);
    uselocale(old);
    if (n < 0) throw platform::app_error("format failed");
    buf.resize(std::min(size_t(n), buf_size - 1));
    return buf;
}

// The same with a format that came from outside, checked before use.
std::string format_value(const std::string& format, double v)
{
    const char* f = CSCP_CHITEM_II::Is_Usable_Format(format) ? format.c_str() : kDefaultFormat;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::string buf(kValueTextBuffer, '\0');
    locale_t old = uselocale(c_numeric_locale());
    const int n = std::snprintf(buf.data(), kValueTextBuffer, f, v);
    uselocale(old);
#pragma GCC diagnostic pop
    if (n < 0) throw platform::app_error("format failed");
    buf.resize(std::min(size_t(n), kValueTextBuffer - 1));
    return buf;
}

// A double truncated toward zero into 64 bits; NaN gives 0 and values beyond the range
// stop at its ends, so no conversion is undefined.
int64_t trunc_to_int64(double v)
{
    if (!(v == v)) return 0;
    if (v >= 9223372036854775807.0) return INT64_MAX;
    if (v <= -9223372036854775808.0) return INT64_MIN;
    return int64_t(v);
}

// The float view of a sample: its value truncated to an integer, the low 32 bits of that
// taken as an IEEE-754 single.
double float_view(double v)
{
    const uint32_t bits = uint32_t(uint64_t(trunc_to_int64(v)));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return double(f);
}

// Keeps bits 0 to 15 apart from `mask`, clears bits 16 to 31, then sets `mask` when on.
int32_t write_flag_bit(int32_t flags, int32_t mask, bool on)
{
    return (flags & 0xFFFF & ~mask) | (on ? mask : 0);
}

const char* kind_label_tag(int32_t kind)
{
    switch (kind) {
    case SCP_MON_NOR: return "_NOR_";
    case SCP_MON_ADR: return "_ADR_";
    case SCP_MON_MON: return "_MON_";
    case SCP_MON_PAR: return "_PAR_";
    case SCP_MON_CAN: return "_CAN_";
    case SCP_MON_USER: return "_USR_";
    case SCP_MON_SYSVAR: return "_SYS_";
    case SCP_MON_PWA: return "_PWA_";
    case SCP_MON_EXT: return "_EXT_";
    default: return nullptr;
    }
}

// The sample at the queue's read cursor and its tag, the cursor moving on. A queue
// without buffer, or a cursor on a slot that holds no sample, gives 0.0 with tag 0 and
// reads nothing.
double read_at_cursor(CQueue_Short& q, uint8_t& tag)
{
    tag = 0;
    const int size = q.nSize;
    if (!q.bAllocated || size <= 0 || !q.pData || !q.pTag) return 0.0;
    const int r = q.nRead;
    if (r < 0 || r >= size) return 0.0;
    const int count = q.nCount.load(std::memory_order_acquire);
    // The oldest slot as the append publishes it: derived from the write slot and the count
    // it could be a few samples off while the drive streams.
    const int oldest = q.nOldest.load(std::memory_order_acquire);
    int d = r - oldest;
    if (d < 0) d += size;
    if (d >= count) {
        q.nRead = q.Next_Index(r);
        return 0.0;
    }
    return q.Read_Next_With_Tag(tag);
}

} // namespace

// ---- composition of the command word ----

bool Is_Plain_Code_Scope_Type(int32_t s) { return s == 0 || s == 1 || s == 2 || s == 3 || s == 101; }

bool Is_Wide_Address_Scope_Type(int32_t s)
{
    return s == 201 || s == 202 || s == 203 || s == 211 || s == 302 || s == 303;
}

bool Is_Axis_Code_Scope_Type(int32_t s) { return s == 402 || s == 403 || s == 404 || s == 405 || s == 411; }

int32_t Compose_Mon_Cmd(int32_t scope_type, int32_t kind, int32_t code, int32_t axis)
{
    // Unsigned arithmetic: the words wrap at 32 bits, and an addition may carry from the
    // low part into the high part.
    const uint32_t c = uint32_t(code);
    const uint32_t a = uint32_t(int32_t(int16_t(axis)));
    const bool axis_group = Is_Axis_Code_Scope_Type(scope_type);
    uint32_t w = 0;
    switch (kind) {
    case SCP_MON_NOR:
    case SCP_MON_MON:
    case SCP_MON_EXT:
        if (Is_Plain_Code_Scope_Type(scope_type)) w = c;
        else if (scope_type == 201) w = (c & 0x7Fu) | 0xE000u;
        else if (axis_group) w = ((c | (a << 16)) & 0x000FFF7Fu) | 0x10000000u;
        else w = (c & 0xFF7Fu) | 0x10000000u;
        break;
    case SCP_MON_ADR:
        if ((Is_Plain_Code_Scope_Type(scope_type) || Is_Wide_Address_Scope_Type(scope_type)) && (code >> 28) == 0 &&
            (c & 0x0FFF0000u) != 0)
            w = c | 0x003F8000u;
        else
            w = c;
        break;
    case SCP_MON_PAR: w = (axis_group ? c | (a << 24) : c) + 0x20002000u; break;
    case SCP_MON_CAN: w = (axis_group ? c | (a << 24) : c) + 0x20000000u; break;
    case SCP_MON_USER: w = c * 2u + 0xEF80u; break;
    case SCP_MON_SYSVAR: w = c | 0x30000000u; break;
    case SCP_MON_PWA: w = c | 0x40000000u; break;
    default: w = 0; break;
    }
    return int32_t(w);
}

// ---- construction and copy ----

CSCP_CHITEM_II::CSCP_CHITEM_II() : DataQue(std::make_unique<CQueue_Short>()) {}

CSCP_CHITEM_II::~CSCP_CHITEM_II() { pMonItemList = nullptr; }

CSCP_CHITEM_II& CSCP_CHITEM_II::operator=(const CSCP_CHITEM_II& src)
{
    if (&src == this) return *this;
    Used = src.Used;
    Show = src.Show;
    ScpType = src.ScpType;
    nMotorType = src.nMotorType;
    nCH_Idx = src.nCH_Idx;
    nMonCmdRaw = src.nMonCmdRaw;
    nMonCmdRipe = src.nMonCmdRipe;
    nMonType = src.nMonType;
    // Through the flag writer, so that an external source makes this item external too.
    Set_CH_Flag(src.nChFlag);
    nAxis = src.nAxis;
    Scaler = src.Scaler;
    asChName = src.asChName;
    asFormat = src.asFormat;
    asMemo = src.asMemo;
    asAddrAlias = src.asAddrAlias;
    FloatType = src.FloatType;
    CvtType = src.CvtType;
    nColor = src.nColor;
    dBaseValue = src.dBaseValue;
    dBaseValueSaved = src.dBaseValueSaved;
    start = src.start;
    end = src.end;
    Max = src.Max;
    min = src.min;
    FFT_start = src.FFT_start;
    FFT_end = src.FFT_end;
    RMS_s = src.RMS_s;
    RMS_e = src.RMS_e;
    RMS_idx = src.RMS_idx;
    nCurIndex = src.nCurIndex;
    dx = src.dx;
    dY = src.dY;
    nBaseIndex = src.nBaseIndex;
    nBaseIndexSaved = src.nBaseIndexSaved;
    asMonItemSection = src.asMonItemSection;
    nDataType = src.nDataType;
    nSampleHZK = src.nSampleHZK;
    dHZ_Tms = src.dHZ_Tms;
    nDataTypeWordSize = src.nDataTypeWordSize;
    nQueSize = src.nQueSize;
    m_strMonType = src.m_strMonType;
    m_strMonItem = src.m_strMonItem;
    m_strDataType = src.m_strDataType;
    m_strSampleHZK = src.m_strSampleHZK;
    // A queue of its own holding the source's samples and cursors.
    auto q = std::make_unique<CQueue_Short>();
    if (src.DataQue) q->Assign(*src.DataQue);
    DataQue = std::move(q);
    pMonItemList = src.pMonItemList;
    return *this;
}

// ---- flags ----

bool CSCP_CHITEM_II::Set_CH_Flag(int32_t flags)
{
    nChFlag = flags;
    if (flags & SCP_CH_FLAG_EXT) nMonType = SCP_MON_EXT;
    nDataType = (flags & SCP_CH_FLAG_32BIT) ? SCP_DS_32BIT : SCP_DS_16BIT;
    return true;
}

void CSCP_CHITEM_II::Set_EXT(bool on)
{
    nChFlag = write_flag_bit(nChFlag, SCP_CH_FLAG_EXT, on);
    // The system-analysis set-up calls it with false and still expects an external channel.
    nMonType = SCP_MON_EXT;
}

void CSCP_CHITEM_II::Set_32bit(bool on)
{
    nChFlag = write_flag_bit(nChFlag, SCP_CH_FLAG_32BIT, on);
    if (ScpType == SCP_DS_16BIT || ScpType == SCP_DS_32BIT) nDataType = on ? SCP_DS_32BIT : SCP_DS_16BIT;
}

// ---- monitor selection ----

bool CSCP_CHITEM_II::Set_MonCmd(int32_t code)
{
    nMonCmdRaw = code;
    return true;
}

bool CSCP_CHITEM_II::Setup_Mon_Item_Short(int16_t axis, int32_t kind, int32_t code)
{
    if (axis != -1) nAxis = axis;
    nMonType = kind;
    nMonCmdRaw = code;
    return true;
}

bool CSCP_CHITEM_II::Setup_Mon_Item(SCP_MON_ITEM_DESC item)
{
    nAxis = item.nAxis;
    nMonType = item.nMonType;
    nMonCmdRaw = item.nMonCmdRaw;
    asChName = std::move(item.asName);
    return true;
}

int32_t CSCP_CHITEM_II::Make_MonCmdRipe(int32_t scope_type)
{
    if (scope_type == -1) return nMonCmdRipe;
    nChFlag = write_flag_bit(nChFlag, SCP_CH_FLAG_ADDRESS, nMonType == SCP_MON_ADR);
    nMonCmdRipe = Compose_Mon_Cmd(scope_type, nMonType, nMonCmdRaw, nAxis);
    return nMonCmdRipe;
}

bool CSCP_CHITEM_II::Is_Same_Mon_Source(const CSCP_CHITEM_II* other, bool& same) const
{
    if (!other) return false;
    same = nAxis == other->nAxis && nMonType == other->nMonType && nMonCmdRaw == other->nMonCmdRaw;
    return true;
}

// ---- samples ----

bool CSCP_CHITEM_II::Is_Data_Exist() const
{
    return Used && DataQue && DataQue->nCount.load(std::memory_order_acquire) > 0;
}

double CSCP_CHITEM_II::Get_Next_Data(bool& valid)
{
    if (!DataQue) return 0.0;
    uint8_t tag = 0;
    const double v = read_at_cursor(*DataQue, tag);
    valid = tag != 0;
    return FloatType ? float_view(v) : v;
}

double CSCP_CHITEM_II::Get_Next_Scaled_Data(bool& valid)
{
    if (!DataQue) return 0.0;
    return Get_Next_Data(valid) * Scaler;
}

bool CSCP_CHITEM_II::Find_Max_Min(bool whole, double& minimum, double& maximum)
{
    if (!DataQue) return false;
    CQueue_Short& q = *DataQue;
    if (!q.bAllocated || q.nSize <= 0 || !q.pData || !q.pTag) return false;
    const int count = q.nCount.load(std::memory_order_acquire);
    const int first = whole ? 0 : start;
    const int last = whole ? count - 1 : end;
    // Every index of the range must name a sample held; a reversed range is its first
    // sample alone.
    if (first < 0 || first >= count || last >= count) return false;
    q.Seek(first);
    uint8_t tag = 0;
    double v = q.Read_Next_With_Tag(tag);
    if (FloatType) v = float_view(v);
    double lo = v, hi = v;
    for (int i = first + 1; i <= last; ++i) {
        v = q.Read_Next_With_Tag(tag);
        if (tag == 0) continue;
        if (FloatType) v = float_view(v);
        if (v > hi) hi = v;
        if (v < lo) lo = v;
    }
    minimum = lo;
    maximum = hi;
    return true;
}

// ---- texts ----

bool CSCP_CHITEM_II::Is_Usable_Format(const std::string& format)
{
    int conversions = 0;
    const char* p = format.c_str();
    const char* e = p + format.size();
    auto read_number = [&](const char*& q) {
        long n = 0;
        while (q < e && *q >= '0' && *q <= '9') {
            if (n <= kMaxFormatNumber) n = n * 10 + (*q - '0');
            ++q;
        }
        return n;
    };
    for (; p < e; ++p) {
        if (*p == '\0') return false;   // a text that printf would see end early
        if (*p != '%') continue;
        ++p;
        if (p < e && *p == '%') continue;
        while (p < e && std::strchr("-+ #0", *p) && *p) ++p;
        if (read_number(p) > kMaxFormatNumber) return false;
        if (p < e && *p == '.') {
            ++p;
            if (read_number(p) > kMaxFormatNumber) return false;
        }
        if (p >= e || !std::strchr("feEgG", *p) || !*p) return false;
        ++conversions;
    }
    return conversions == 1;
}

int32_t CSCP_CHITEM_II::Get_Current_Value()
{
    if (!Used) {
        dCurValue = 0.0;
        return 0;
    }
    return Trunc_To_Int32(dCurValue, 0);
}

std::string CSCP_CHITEM_II::Get_Current_Value_Text()
{
    if (!Used) return {};
    try {
        if (FloatType) return format_bounded(kValueTextBuffer, "%12.5f", float_view(dCurValue) * Scaler);
        if (nDataType == SCP_DS_FLOAT32 || nDataType == SCP_DS_DOUBLE) {
            const double v = dCurValue;
            if (v == 0.0) return "0";
            if (v > -0.0005 && v < 0.0005) return format_bounded(kValueTextBuffer, "%1.8E", v);
            return format_bounded(kValueTextBuffer, "%.8f", v);
        }
        return format_value(asFormat, dCurValue * Scaler);
    } catch (...) {
        return "XX";
    }
}

std::string CSCP_CHITEM_II::Get_Value_Text()
{
    if (!Used) return {};
    try {
        if (FloatType && Is_32bit()) {
            const float x = float((float_view(dCurValue) - float_view(dBaseValue)) * Scaler);
            if (x != 0.0f && x > -0.0005f && x < 0.0005f) return format_bounded(kValueTextBuffer, "%1.8E", double(x));
            return format_bounded(kValueTextBuffer, "%10.5f", double(x));
        }
        return format_value(asFormat, (dCurValue - dBaseValue) * Scaler);
    } catch (...) {
        return "XX";
    }
}

std::string CSCP_CHITEM_II::Get_Current_Value_Hex_Text()
{
    if (!Used) return {};
    const uint64_t n = uint64_t(trunc_to_int64(dCurValue * Scaler));
    if (Is_32bit()) return format_bounded(kHexTextBuffer, "0x%08X", unsigned(uint32_t(n)));
    return format_bounded(kHexTextBuffer, "0x%04X", unsigned(n & 0xFFFFu));
}

std::string CSCP_CHITEM_II::Get_CH_File_Label() const
{
    std::string s = "_CH" + std::to_string(nCH_Idx) + (Is_32bit() ? "-32B" : "-16B");
    if (const char* tag = kind_label_tag(nMonType))
        s += tag + format_bounded(32, "0x%04X", unsigned(uint32_t(nMonCmdRaw)));
    else
        s += std::to_string(nMonType) + "_" + std::to_string(nMonCmdRaw);
    return s;
}

std::string CSCP_CHITEM_II::Get_CH_Label() const
{
    std::string s = Get_CH_File_Label();
    if (nMonType == SCP_MON_NOR) s += IniCfg::Get_SysMsg(asMonItemSection, nMonCmdRaw, asChName);
    return s;
}

void CSCP_CHITEM_II::Show_Debug_Info() const
{
    constexpr size_t kLong = 550, kShort = 250;
    ErrMsg::Log_Trace(format_bounded(
        kLong, "CH[%d]  Show=%d, Used=%d, nChFlag=0x%X (b32=bit2=%d), nAxis=%d, ScpType=%d, nMotorType=%d, ",
        nCH_Idx + 1, int(Show), int(Used), unsigned(nChFlag), int(nChFlag & SCP_CH_FLAG_32BIT), int(nAxis), ScpType,
        nMotorType));
    ErrMsg::Log_Trace(format_bounded(kLong, "    (nSampleHZK=%d, dHZ_Tms=%f, nDataTypeWordSize=%d,  nQueSize=%d) ",
                                     int(nSampleHZK), dHZ_Tms, nDataTypeWordSize, nQueSize));
    ErrMsg::Log_Trace(format_bounded(kLong, "    (nMonType=%d, nMonCmdRaw=%d(0x%X), nMonCmdRipe=%d(0x%X)),", nMonType,
                                     nMonCmdRaw, unsigned(nMonCmdRaw), nMonCmdRipe, unsigned(nMonCmdRipe)));
    ErrMsg::Log_Trace(format_bounded(kLong, "    FloatType=%d, nChFlag=%d, Scaler=%f,  ", int(FloatType), nChFlag, Scaler));
    ErrMsg::Log_Trace(format_bounded(kShort, "    nDataType=%d, m_strMonType=%s, m_strMonItem=%s, m_strDataType=%s",
                                     int(nDataType), m_strMonType.c_str(), m_strMonItem.c_str(),
                                     m_strDataType.c_str()));
    if (DataQue) {
        const int count = DataQue->nCount.load(std::memory_order_acquire);
        ErrMsg::Log_Trace(format_bounded(kShort, "    DataQue :data_size=%d, Get_DataNo()=%d, que size=%d, ", count,
                                         count, DataQue->nSize));
    } else {
        ErrMsg::Log_Trace("    DataQue is NULL. ");
    }
    ErrMsg::Log_Trace(format_bounded(kShort, "    start=%d, end=%d, Max=%f, min=%f, dx=%f, dY=%f, ", start, end, Max,
                                     min, dx, dY));
    const std::string line8 = format_bounded(kShort, "    CvtType=%d, dCH_Scaler=%f, ", CvtType, Scaler);
    ErrMsg::Log_Trace(line8 + ", asFormat=" + asFormat + ", asChName=" + asChName);
    // The last line opens with line 8's first part again, as the dump has always read.
    ErrMsg::Log_Trace("    HLLT: nDataType=" + line8 + ", m_strMonType=" + m_strMonType +
                      ", m_strMonItem=" + m_strMonItem + ", m_strDataType=" + m_strDataType);
}
