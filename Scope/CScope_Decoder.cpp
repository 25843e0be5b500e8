/*
 * Sorts the frames handed over by a drive link by their kind. Kind 0 is a reply, copied into the
 * caller's buffer whether or not channel queues are bound; any other kind is a scope packet and is
 * refused with a notice and a stored text until bReady is set. Accepted packets update the last
 * kind, which the reply path reads later, and may post the point count to the data target.
 */
#include "Scope/CScope_Decoder.h"

#include "app/ErrMsg.h"

#include <cstring>
#include <exception>

namespace {
constexpr int MAX_IN_BUFF_SIZE = 1024;   // the link's reply buffer
}

CScope_Decoder::CScope_Decoder() : pNotify(std::make_unique<COMM_NOTIFY>()) {}

CScope_Decoder::~CScope_Decoder() = default;

void CScope_Decoder::Unbind_CH_Que()
{
    // The flag falls before the table is emptied, so an entry call that tests it from here on
    // refuses its packet.
    bReady = false;
    pCH_Que.clear();
}

std::string CScope_Decoder::Get_Err_Msg() const
{
    // The receive thread may replace the text at any time, so the copy is made under the lock.
    std::lock_guard lk(err_m_);
    return strErrMsg;
}

void CScope_Decoder::Set_Err_Msg(const std::string& t)
{
    std::lock_guard lk(err_m_);
    strErrMsg = t;
}

bool CScope_Decoder::Copy_Reply(int type, int len, int rlen, const uint8_t* src, uint8_t* reply, int& count)
{
    // For link types 2 and 6, a reply during a run is reported to the data target and, unless the
    // last packet was kind 16, passed to the interpolation as one lost packet.
    if (nScopeRun == 1 && (type == 2 || type == 6)) {
        pNotify->Post_Data(SCP_DEC_REPLY_WHILE_RUN, 1);
        if (nLastKind != 16) Interp.Set_Lost_Pkt_Num(1);
    }
    // Types 4 and 7 give the payload size in rlen; the others derive it from len, so len 8 copies
    // 5 bytes. A negative size becomes an empty reply that still succeeds, and 1023 is the largest
    // size accepted.
    int n = (type == 4 || type == 7) ? rlen : len - 3;
    if (n < 0) n = 0;
    if (n >= MAX_IN_BUFF_SIZE) {
        ErrMsg::Log_Trace("Fatal Error! Modbus size exceeds MAX_IN_BUFF_SIZE!");
        return false;
    }
    if (n > 0) std::memcpy(reply, src, size_t(n));
    count = n;
    return true;
}

bool CScope_Decoder::Refuse_Not_Ready(uint8_t kind, const char* text)
{
    pNotify->Post_Data(SCP_DEC_NOT_READY, kind);
    Set_Err_Msg(text);
    return false;
}

bool CScope_Decoder::Decode_HLT(int type, int len, uint8_t kind, int rlen, const uint8_t* src, uint8_t* reply,
                                int& count)
{
    count = 0;
    try {
        if (kind == 0) return Copy_Reply(type, len, rlen, src, reply, count);
        if (!bReady)
            return Refuse_Not_Ready(kind, "Data Queue is not setup!  Got SCP packet but CH queue is not read! ");
        // The loaders of the HLT, HLLT and T30 kinds join the decoder with the scope
        // capture; until then a bound decoder takes the packet without samples.
        nLastKind = kind;
        // With nDataSize 300, a count of 299 waits and 300 posts a notice. The notice carries the
        // count, so it must go out before the reset.
        if (nPoints >= nDataSize) {
            pNotify->Post_Data(SCP_DEC_DATA, nPoints);
            nPoints = 0;
        }
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Err_Text = std::string("EXCP C : ") + e.what();
        ErrMsg::Log_Err(400, ErrMsg::Last_Err_Text.get(), "", "CScope_Decoder::Decode_HLT", __LINE__);
    } catch (...) {
        ErrMsg::Last_Err_Text = "UNKE C";
        ErrMsg::Log_Err(400, "UNKE C", "", "CScope_Decoder::Decode_HLT", __LINE__);
    }
    return false;
}

bool CScope_Decoder::Decode(int type, int len, uint8_t kind, int rlen, const uint8_t* src, uint8_t* reply, int& count)
{
    count = 0;
    try {
        if (kind == 0) return Copy_Reply(type, len, rlen, src, reply, count);
        if (!bReady) return Refuse_Not_Ready(kind, "Data Queue is not setup!");
        // Packets still to be dropped count as accepted but leave nLastKind and nPoints alone.
        // Replies and refused packets returned earlier, so they don't use up the count.
        if (nDropPktNum > 0) {
            --nDropPktNum;
            return true;
        }
        nLastKind = kind;
        if (nPoints >= nDataSize) {
            pNotify->Post_Data(SCP_DEC_DATA, nPoints);
            nPoints = 0;
        }
        return true;
    } catch (...) {
        ErrMsg::Last_Err_Text = "UNKE";
        ErrMsg::Log_Err(400, "UNKE", "", "CScope_Decoder::Decode", __LINE__);
    }
    return false;
}

bool CScope_Decoder::Decode_MS(int type, int len, uint8_t kind, int rlen, const uint8_t* src, uint8_t* reply,
                               int& count)
{
    count = 0;
    try {
        if (kind == 0) return Copy_Reply(type, len, rlen, src, reply, count);
        if (!bReady) return Refuse_Not_Ready(kind, "Data Queue is not setup!");
        nLastKind = kind;
        if (nPoints >= nDataSize) {
            pNotify->Post_Data(SCP_DEC_DATA, nPoints);
            nPoints = 0;
        }
        return true;
    } catch (...) {
        ErrMsg::Last_Err_Text = "UNKE";
        ErrMsg::Log_Err(400, "UNKE", "", "CScope_Decoder::Decode_MS", __LINE__);
    }
    return false;
}
