// Where the user documentation of a drive model lies, and how a help address becomes a
// file. The documents ship beside the program:
//
//   Document/HELP_<model>_<lang>.chm   a model's compiled help file (one per language)
//   HTML/<lang>/                       HTML pages of a language (ECAT/ holds the EtherCAT
//                                      diagnosis pages)
//   Document/*.pdf                     the PDF guides
//
// <model> is the model word (Help_Get_Model_Name), <lang> the language word ("CHT",
// "CHS", "JPN" or "ENG"). Paths are full paths under the program folder, written with
// "/"; a folder path ends in "/".
//
// On Linux a compiled help file is shipped unpacked (app/Help_Address.h, where
// Help_Address_To_File turns an address into the page's file): a help file "exists" when
// its folder does.
//
// Every function catches its own failures and answers with the text documented for it.
#pragma once
#include "app/Help_Address.h"

#include <string>

class DEV_INF;
class DEVICE_CMD;

// The model word of a drive identity: "Wik", "Cav-E", "Cav-L", "Dov", "Vel-EP", "Kip",
// "Bry", "Tovan" or "Vel".
std::string Help_Get_Model_Name(const DEV_INF& inf);
// The language word of a language index: 1 "CHT", 2 "CHS", 7 "JPN", any other "ENG".
std::string Help_Lang_Word(int lang_index);

// The model's help file for the current language (the model word goes to `model`). When
// it is missing and `fallback` is set, the English one, and `fallback_used` is set;
// without `fallback` the missing file's path comes back. Empty on a failure.
std::string Help_Get_CHM_File(const DEV_INF& inf, bool fallback, bool& fallback_used, std::string& model);
// The HTML folder of the current language; when it is missing and `fallback` is set,
// "HTML/ENG/" and `fallback_used` is set. Empty on a failure.
std::string Help_Get_Lang_Suffix(bool fallback, bool& fallback_used);
// Shows the parameter's page of the model's help file through the help service. The
// page of group -3 is "PM.<index>"; group 6 from index 2 on and all of group 7 share the
// pages of index 2 and 3 of their group, by the index's parity. Always empty.
std::string Help_Get_Para_Page(const DEV_INF& inf, int group, int index, bool fallback);
// The help address of a parameter (its name text as Get_Para_ID_Text writes it for the
// station); "HTML/FileNotExist.html" under the program folder on a failure.
std::string Help_Get_Para_URL(const DEV_INF& inf, int station, int group, int index, bool fallback,
                              bool& fallback_used);
// The help address of an alarm code ("Alarm/AL<code>.html", three upper-case hex digits
// at least); code 0 gives the page "AL_NONE.html" of the HTML folder.
std::string Help_Get_Alarm_URL(const DEV_INF& inf, int alarm_code, bool fallback, bool& fallback_used);
// The EtherCAT diagnosis folder of the HTML folder.
std::string Help_Get_ECAT_Page(bool fallback);
// The link trouble-shooting document of a device: the Vel-EP model's PDF (Chinese for
// language 1 and 2), the HTML page "USB_Trouble_Shooting.html" for a device not on a TCP
// link, the TCP drives' guide otherwise.
std::string Help_Get_Comm_Trouble_Doc(const DEVICE_CMD& dev);
