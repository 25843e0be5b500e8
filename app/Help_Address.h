// How a help address becomes a file. A compiled help file ships unpacked: X.chm stands
// for the folder X (the same path without ".chm"), which holds the pages under their paths
// inside the help file. Addresses keep the compiled-help form ("X.chm::/Parameter/
// Dov_P1.001.html", or that with "mk:@MSITStore:" in front). Which documents a drive
// model has, and where, is device/Help_Docs.h.
#pragma once
#include <string>

// The prefix of a compiled help file's address.
inline constexpr char Help_Store_Prefix[] = "mk:@MSITStore:";

// The folder a compiled help file ships as: the path without its ".chm" (in any case); a
// path without that ending as it is.
std::string Help_File_Folder(const std::string& chm);

// The file a help address names: "[mk:@MSITStore:]X.chm::[/]inner/path" gives
// X + "/" + inner/path; a help file without a page ("X.chm", "X.chm::") gives
// X + "/index.html", the start page of the unpacked folder; anything else is taken as a
// file already. Backslashes become "/".
std::string Help_Address_To_File(const std::string& address);
