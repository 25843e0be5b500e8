// The scope window's channel settings in the program's settings file: the section of a
// device's family, each channel's keys ("CH" + n + "_" + word, n from 1) and the three
// plot colours. Plain functions on the memory INI object, so the window and the tests
// share one reading of the keys.
#pragma once
#include <cstdint>
#include <string>

class CSCOPE_WORKER;
class DEV_INF;
namespace platform {
class IniFile;
}

// "ScopePKip" for the Kip family, "ScopePVel" for every other device.
std::string Scope_Settings_Section(const DEV_INF& inf);

// Reads every existing channel item's keys. A value that is no number reads as its
// default; an axis outside 16 bits keeps the item's axis; a colour keeps its low 24 bits.
void Scope_Read_CH_Settings(const platform::IniFile& ini, const std::string& section, CSCOPE_WORKER& w);

// Writes every existing channel item's keys; the alias key only for address channels and
// only when with_alias. Nothing while the worker takes part in a multi-device capture.
void Scope_Save_CH_Settings(platform::IniFile& ini, const std::string& section, const CSCOPE_WORKER& w,
                            bool with_alias);
