#include "device/Comm_Setting_Rules.h"

#include "Communication/SerialPortInfo.h"
#include "device/Device_spec.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>

namespace {

std::string trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && uint8_t(s[a]) <= ' ') ++a;
    while (b > a && uint8_t(s[b - 1]) <= ' ') --b;
    return s.substr(a, b - a);
}

std::string upper(std::string s)
{
    for (char& c : s) c = char(std::toupper(uint8_t(c)));
    return s;
}

int to_int(const std::string& text)
{
    int v = 0;
    if (!platform::parse_int_text(text, v)) throw platform::app_error("'" + text + "' is not a valid integer value");
    return v;
}

// The number a port text names, or -1 when it names none.
int port_of_item(const std::string& item)
{
    try {
        return Comm_Port_From_Text(item);
    } catch (const platform::app_error&) {
        return -1;
    }
}

} // namespace

Comm_Pages_Plan Comm_Plan_Pages(const std::vector<int>& hw_ids)
{
    Comm_Pages_Plan plan;
    bool chosen = false;
    for (int id : hw_ids) {
        const ST_COM_HW* e = Get_ST_COM_HW(id);
        if (!e) continue;
        auto tcp = [&](const std::string& caption) {
            plan.tcp.shown = true;
            plan.tcp.caption = caption;
            plan.tcp.tag = id;
            plan.tcp_tab_wide = true;
            plan.chosen = COMM_PAGE_TCP;
            chosen = true;
        };
        switch (e->nLink_Type) {
        case 1:
            plan.modbus.shown = true;
            plan.modbus.caption = e->strCN_Name + ": Modbus";
            plan.modbus.tag = id;
            if (!chosen || plan.chosen != COMM_PAGE_USB) {
                plan.chosen = COMM_PAGE_MODBUS;
                chosen = true;
            }
            plan.mb_type_set = true;
            plan.mb_type_visible = e->nMB_Type_Select == 1;
            break;
        case 2:
        case 4:
            plan.usb.shown = true;
            plan.usb.caption = e->strCN_Name + ": USB";
            plan.usb.tag = id;
            plan.chosen = COMM_PAGE_USB;
            chosen = true;
            break;
        case 9:
        case 10:
            tcp(e->strCN_Name + ": TCP");
            plan.tcp_port = "1502";
            break;
        case 8:
            tcp(e->strCN_Name);
            plan.tcp_port = "502";
            break;
        case 12:
            tcp(e->strCN_Name + "/NA");
            plan.tcp_ip = "127.0.0.1";
            plan.tcp_port = "8895";
            break;
        default: break;
        }
        if (e->bAuto_Scan) plan.auto_panel = true;
    }
    if (!chosen) plan.chosen = COMM_PAGE_MODBUS;
    return plan;
}

int Comm_Port_Kind_Of_Page(int page, int usb_tag)
{
    switch (page) {
    case COMM_PAGE_USB: {
        const ST_COM_HW* e = Get_ST_COM_HW(usb_tag);
        return e ? e->nPort_Kind : 0;
    }
    case COMM_PAGE_MODBUS: return 1;
    case COMM_PAGE_TCP: return 4;
    default: return 0;
    }
}

std::vector<std::string> Comm_Port_Items(SerialPortInfo& info, int kind, bool& none_found)
{
    std::vector<ST_PORT_DATA> ports;
    info.Get_Port_List_By_Type(ports, kind);
    if (ports.empty()) info.Get_Port_List_By_Type(ports, 0);
    std::vector<std::string> items;
    for (const auto& p : ports) items.push_back(p.Text);
    none_found = items.empty();
    if (none_found)
        for (int n = 1; n <= 255; ++n) items.push_back("[Com" + std::to_string(n) + "]");
    return items;
}

int Comm_Port_From_Text(const std::string& text)
{
    const std::string t = upper(trim(text));
    const size_t m = t.find('M');
    const size_t b = t.find(']');
    std::string number;
    if (m != std::string::npos && b != std::string::npos && b > m) number = t.substr(m + 1, b - m - 1);
    return to_int(number);
}

int Comm_Find_Port_Item(const std::vector<std::string>& items, int port)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (port_of_item(items[i]) == port) return int(i);
    return -1;
}

bool Comm_Check_IP_Text(const std::string& text, std::string& out)
{
    std::vector<std::string> parts;
    if (!text.empty()) {
        size_t from = 0;
        for (;;) {
            const size_t dot = text.find('.', from);
            parts.push_back(text.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
            if (dot == std::string::npos) break;
            from = dot + 1;
        }
    }
    if (parts.size() != 4) throw platform::app_error("IP format error: 4 numbers!");
    int n[4];
    for (int i = 0; i < 4; ++i) n[i] = to_int(trim(parts[size_t(i)]));
    out = std::to_string(n[0]) + "." + std::to_string(n[1]) + "." + std::to_string(n[2]) + "." + std::to_string(n[3]);
    return true;
}

int Comm_TCP_Link_Type(int port, bool mb_hllt)
{
    if (mb_hllt) return 11;
    if (port == 8895) return 12;
    if (port == 1502) return 10;
    return 5;
}

void Comm_Fill_Settings(const Comm_Setting_Input& in, CCOMINF& rec)
{
    rec.nMB_Type = -1;
    switch (in.page) {
    case COMM_PAGE_USB: {
        rec.nPort = Comm_Port_From_Text(in.port_text);
        const ST_COM_HW* e = Get_ST_COM_HW(in.usb_tag);
        if (!e) throw platform::app_error("This device doesn't support USB connection!");
        rec.nStat = 255;
        rec.nPtrl = e->nDef_Ptrl;
        rec.nBaud = DEVICE_SPEC::Baud_To_Baud_Index(e->nMax_Baud);
        rec.nCOMM_Type = e->nLink_Type;
        rec.nHW_CN_Port = e->nCN_No;
        rec.bDoComTypeSwitch = false;
        break;
    }
    case COMM_PAGE_MODBUS:
        rec.nPort = Comm_Port_From_Text(in.port_text);
        rec.nStat = in.station_auto ? 255 : to_int(trim(in.station_text));
        rec.nPtrl = in.protocol_index;
        rec.nBaud = in.baud_index;
        rec.nCOMM_Type = 1;
        rec.nHW_CN_Port = 3;
        rec.nMB_Type = in.mb_type_visible ? in.mb_type_index : -1;
        break;
    case COMM_PAGE_TCP: {
        const ST_COM_HW* e = Get_ST_COM_HW(in.tcp_tag);
        rec.nPort = to_int(trim(in.tcp_port_text));
        rec.nStat = 255;
        // The check's own errors (part count, conversion) are what the user sees.
        std::string ip;
        if (!Comm_Check_IP_Text(in.tcp_ip, ip)) throw platform::app_error("IP input error: " + in.tcp_ip);
        rec.tcp_ip = ip;
        // The page shows without a connector entry when a TCP record is shown for a model
        // that has none; every Ethernet entry has neither protocol nor rate (-2).
        rec.nPtrl = e ? e->nDef_Ptrl : -2;
        rec.nBaud = e ? e->nMax_Baud : -2;
        rec.nCOMM_Type = Comm_TCP_Link_Type(rec.nPort, in.mb_hllt);
        rec.nHW_CN_Port = 3;
        break;
    }
    default: throw platform::app_error("Please select a COMM type!");
    }
}
