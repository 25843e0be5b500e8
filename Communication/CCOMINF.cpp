/*
 * Turns the settings of a link into text for display and tracing, and a link type code into its
 * short label.
 */
#include "Communication/CCOMINF.h"

#include "app/ErrMsg.h"

#include <cstdio>

std::string CCOMINF::Get_Com_Text() const
{
    char buf[300];
    switch (nCOMM_Type) {
    case 6: case 7: case 8: case 9: case 10: case 12:
        // snprintf cuts text that does not fit and still ends it with a zero, so a long tcp_ip
        // cannot overrun buf.
        std::snprintf(buf, sizeof buf, "IP:%s:%d", tcp_ip.c_str(), nPort);
        break;
    default:
        // Port 4 gives "COM4 ", with the blank at its end.
        std::snprintf(buf, sizeof buf, "COM%d ", nPort);
        break;
    }
    return buf;
}

std::string CCOMINF::Get_Info_Text(const std::string& prefix) const
{
    char buf[600];
    std::snprintf(buf, sizeof buf,
                  "CCOMINF nPort=%d, nStat=%d, nPtrl=%d, nBaud=%d, nCOMM_Type=%d, nHW_CN_Port=%d, nSP_ID=%d, "
                  "bDoComTypeSwitch=%d, tcp_ip=%s",
                  nPort, nStat, nPtrl, nBaud, nCOMM_Type, nHW_CN_Port, nSP_ID, bDoComTypeSwitch ? 1 : 0,
                  tcp_ip.c_str());
    ErrMsg::Log_Trace(prefix + " ======>>>");
    ErrMsg::Log_Trace(buf);
    return buf;
}

std::string Comm_Type_Short_Text(int type)
{
    switch (type) {
    case 1: return "MODBUS";
    case 2: return "HCT";
    case 3: return "USB";
    case 4: return "HCTL";
    case 5: return "MODBUS_TCP";
    case 9: return "HLT";
    case 10: return "HLLT";
    default: return {};
    }
}
