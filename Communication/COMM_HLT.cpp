#include "Communication/COMM_HLT.h"
#include "Communication/Comm_Reply_Check.h"

#include "app/ErrMsg.h"
#include "platform/Clock.h"

#include <algorithm>
#include <exception>

COMM_HLT::COMM_HLT() = default;

COMM_HLT::~COMM_HLT()
{
    // Close while this class's loop is still the one the thread runs.
    CloseCom();
}

void COMM_HLT::Com_Thread_Start()
{
    uint32_t last_packet = platform::tick_count();
    bComThreadRunning = true;
    nFatalErrType = 0;
    Link_Opened();
    {
        std::lock_guard lk(hand_m_);
        bOpen = true;   // requests are refused until the loop runs
        bLoopStarted_ = true;
        Ledger.Clear();   // a new connection: nothing sent before it is answered on it
    }
    hand_cv_.notify_all();
    while (nThreadCmd == COM_TH_CMD_START) {
        // One operation per pass of the loop: a failure reads only what this pass stored.
        Guarded_Text::Operation operation;
        const uint32_t now = platform::tick_count();
        if (nScopeRun == 1 && now - last_packet > 3000) {
            last_packet = now;
            Notify_Scope_No_Data();
        }
        try {
            const int n = aTCP.Recv3(Recv_Buff, HLLT_RECV_CHUNK);
            const auto parse = [](COMM_HLLT& l) { return static_cast<COMM_HLT&>(l).Parse_HLT_Packet_V2(); };
            if (!Cut_Received(n, parse, last_packet)) {
                // The connection is gone: every further pass would return at once.
                Set_Lost_Reason(Tcp_Lost_Reason(n));
                ErrMsg::Log_Trace("HLT connection lost (" + std::to_string(n) + "), receive loop ends");
                break;
            }
        } catch (const std::exception&) {
            ErrMsg::Last_Msg_Text = "COMM_HLT::Com_Thread_Start() exception e() failed! \n";
            Post_Main_Msg(COMM_MAIN_WRITE_ERROR, 14);
        } catch (...) {
            Post_Main_Msg(COMM_MAIN_WRITE_ERROR, 14);
            ErrMsg::Last_Msg_Text = "COMM_HLT::Com_Thread_Start() unknown exception  failed! \n";
        }
    }
    aTCP.CloseTcp();
    {
        std::lock_guard lk(hand_m_);
        bOpen = false;
        bComThreadRunning = false;
    }
    hand_cv_.notify_all();
    if (hThread_End_Event) hThread_End_Event->set();
    nThreadCmd = COM_TH_CMD_STOP;
    // Closes through CloseCom, which on this thread only tells the thread to end: the
    // owner's close joins and frees it.
    Notify_Offline();
    Post_Main_Msg(COMM_MAIN_WRITE_ERROR, 99);
}

int COMM_HLT::Parse_HLT_Packet_V2()
{
    try {
        const uint8_t* q = RawPackQueue.DataBuf.data();
        const int size = RawPackQueue.nDataLen;
        int pos = 0, taken = 0;
        // Stray bytes and reply frames that fail their check or are still incomplete
        // keep the drain waiting like a reply (see CHCTL_COMM::Count_Line_Noise).
        bool noise = false;
        // A head short of its length is a frame still arriving: none of its bytes is
        // searched until it proves no frame, its check failing once its bytes came, or it
        // cannot be one any more (Comm_Head_Given_Up, HLLT_HEAD_GAP_MS). The loop takes
        // at most 2,000 bytes a pass, so every scope packet is cut at least twice short.
        const uint32_t now = platform::tick_count();
        // Only bytes that came in this pass are heard: a head given up on a pass that
        // read nothing was counted when its bytes came.
        const bool came = size != Cut_Times_.Held();
        Cut_Times_.Came(size, now);
        const auto given_up = [&](int n) { return Comm_Head_Given_Up(Cut_Times_, pos, n, now, 0, HLLT_HEAD_GAP_MS); };
        while (size - pos >= 3) {
            const uint8_t H = q[pos], C = q[pos + 1], T = q[pos + 2];
            if (H != 0xFE) {
                noise = true;
                ++pos;
                continue;
            }
            if (T >= 5 && T <= 10 && C >= 0x80) {
                if (size - pos < HLT_SCOPE_PACKET_SIZE) {
                    if (!given_up(HLT_SCOPE_PACKET_SIZE)) break;
                    ++pos;   // lost, as a packet whose tail is wrong: the bytes behind are cut again
                    continue;
                }
                if (q[pos + 4099] != 0xFF || q[pos + 4100] != 0x00) {
                    ++pos;
                    continue;
                }
                Frame_Cut(q + pos, HLT_SCOPE_PACKET_SIZE);
                int len = 0;
                if (Decode_HLT(nComType, C, T, 0, q + pos + 3, HLT_SCOPE_PACKET_SIZE - 5, Decode_Buff, len)) ++taken;
                pos += HLT_SCOPE_PACKET_SIZE;
                continue;
            }
            // A reply needs room for its type byte and two check bytes (C of 3 or more).
            if (C >= 0x80 || T != 0 || C < 3) {
                noise = true;
                ++pos;
                continue;
            }
            if (size - pos < C + 2) {
                noise = true;
                if (!given_up(C + 2)) break;
                ++pos;   // as a reply failing its check
                continue;
            }
            if (!Chk_HCT_Sum(q + pos + 2)) {
                noise = true;
                ++pos;
                continue;
            }
            Frame_Cut(q + pos, C + 2);
            int len = 0;
            if (noise) {   // in order: what came before this reply is not behind it
                if (came) Count_Line_Noise();
                noise = false;
            }
            if (Decode_HLT(nComType, C, T, 0, q + pos + 3, C - 1, Decode_Buff, len)) {
                ++taken;
                Publish_Reply(Decode_Buff, len);
            }
            pos += C + 2;
        }
        pos = std::min(pos, size);
        if (pos > 0) {
            RawPackQueue.pop_data(pos);
            Cut_Times_.Cut(pos);
        }
        if (noise && came) Count_Line_Noise();
        return taken;
    } catch (...) {
        ErrMsg::Log_Trace("Parse_HLT_Packet_V2() unknown exception!");
        return -1;
    }
}
