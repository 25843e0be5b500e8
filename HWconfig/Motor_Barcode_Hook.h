// The motor barcode translation the module-list conversion uses to name the motor on an
// axis. The motor set-up installs its translator here; until then a barcode translates
// to "--ERROR--" (an empty barcode to an empty text), as a translation without rules does.
#pragma once
#include <functional>
#include <string>

using Motor_Barcode_Translate_Fn = std::function<std::string(const std::string& barcode)>;

// An empty function restores the built-in answer.
void Set_Motor_Barcode_Translator(Motor_Barcode_Translate_Fn fn);
std::string Translate_Motor_Barcode(const std::string& barcode);
