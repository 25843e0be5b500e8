// The settings record of one drive link: port or address, station, protocol, baud rate
// and link type. The device keeps one; every link keeps its own copy.
#pragma once
#include <cstdint>
#include <string>

class CCOMINF {
public:
    int32_t nPort = 0;        // serial: the port number; TCP: the TCP port
    int32_t nStat = 0;        // station (Modbus slave address)
    int32_t nPtrl = 0;        // protocol index
    int32_t nBaud = 0;        // baud-rate index
    int32_t nCOMM_Type = 0;   // link type code
    int32_t nHW_CN_Port = 0;  // drive connector the link uses
    int32_t nSP_ID = 0;       // sub-type identifier of the link
    int32_t nMB_Type = 0;     // RS-232/RS-485 choice, -1 when hidden
    bool bDoComTypeSwitch = false;
    std::string tcp_ip;       // dotted decimal

    // "IP:%s:%d" for the TCP stream types (6..10, 12), else "COM%d " (trailing blank).
    std::string Get_Com_Text() const;
    // Stored properties are not kept in this system: both return false.
    bool Load_From_Properties() { return false; }
    bool Save_To_Properties() const { return false; }
    // Traces prefix + " ======>>>" and the record; returns the record's line.
    std::string Get_Info_Text(const std::string& prefix) const;
};

// Short text of a link type ("MODBUS", "HCT", ...); empty for an unknown type.
std::string Comm_Type_Short_Text(int type);
