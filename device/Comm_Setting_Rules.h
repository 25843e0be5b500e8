// The rules of the link settings frame that need no window: which link pages a drive
// model offers, how the port list is filled, how the page's entries become a link
// settings record, and the checks of an IP address and a port text. The frame
// (TComm_Setting_F) holds the controls and calls these.
#pragma once
#include "Communication/CCOMINF.h"

#include <string>
#include <vector>

class SerialPortInfo;

// The frame's link pages, in tab order.
enum Comm_Page { COMM_PAGE_USB = 0, COMM_PAGE_MODBUS = 1, COMM_PAGE_MANUAL = 2, COMM_PAGE_TCP = 3 };

// What the pages show for a model's list of connector entries (Get_ST_COM_HW ids), in
// the order the list gives them. A field stays empty (or false) when no entry sets it, so
// the frame keeps what it showed before.
struct Comm_Pages_Plan {
    struct Page {
        bool shown = false;
        std::string caption;
        int tag = 0;   // the connector entry the page stands for
    };
    Page usb, modbus, tcp;
    int chosen = COMM_PAGE_MODBUS;   // the Modbus page when no entry chose one
    bool mb_type_set = false;        // a Modbus entry decided the RS-232/RS-485 choice
    bool mb_type_visible = false;
    std::string tcp_ip;              // a default address for the TCP page
    std::string tcp_port;            // a default port for the TCP page
    bool tcp_tab_wide = false;       // the TCP tab is 120 pixels wide
    bool auto_panel = false;         // an entry has the automatic-setting flag
};
Comm_Pages_Plan Comm_Plan_Pages(const std::vector<int>& hw_ids);

// The port kind the port list searches for on a page: on the USB page the kind of the
// connector entry `usb_tag` (0 when there is none), 1 on the Modbus page, 4 on the TCP
// page, 0 otherwise.
int Comm_Port_Kind_Of_Page(int page, int usb_tag);

// The port list's texts for a port kind: the ports of that kind, else every port; when
// there is none at all, "[Com1]" to "[Com255]" and `none_found` is set.
std::vector<std::string> Comm_Port_Items(SerialPortInfo& info, int kind, bool& none_found);

// The port number of a port text: the characters between the first "M" and the first
// "]" of the trimmed, upper-case text ("[COM3] ..." and "[Com3]" give 3). Throws
// platform::app_error "'<text>' is not a valid integer value" when they are no number.
int Comm_Port_From_Text(const std::string& text);
// The position of the port list's item for a port number (its text names that number),
// -1 when the list has none.
int Comm_Find_Port_Item(const std::vector<std::string>& items, int port);

// Checks a dotted IPv4 address: exactly four "."-separated numbers (each trimmed and
// converted as an integer), written back as "%d.%d.%d.%d". Throws platform::app_error
// "IP format error: 4 numbers!" for another count of parts and the conversion error for
// a part that is no number. The numbers have no range check.
bool Comm_Check_IP_Text(const std::string& text, std::string& out);

// The link type of a TCP page: 11 with "SP MB/HLLT" ticked, else 12 for port 8895, 10
// for 1502 and 5 for any other port.
int Comm_TCP_Link_Type(int port, bool mb_hllt);

// What the user entered on the frame's pages.
struct Comm_Setting_Input {
    int page = COMM_PAGE_MODBUS;
    std::string port_text;      // the port list's current text
    int usb_tag = 0;            // the connector entry of the USB page
    int tcp_tag = 0;            // the connector entry of the TCP page
    bool station_auto = true;
    std::string station_text;
    int protocol_index = 6;
    int baud_index = 3;
    bool mb_type_visible = false;
    int mb_type_index = -1;
    std::string tcp_ip;
    std::string tcp_port_text;
    bool mb_hllt = false;
};
// Fills a link settings record from the frame's entries. Throws platform::app_error
// with the text to show: "This device doesn't support USB connection!", "IP input
// error: " + the address, "Please select a COMM type!", "IP format error: 4 numbers!"
// or a conversion error; the record may then be filled in part.
void Comm_Fill_Settings(const Comm_Setting_Input& in, CCOMINF& rec);
