#include "tools/motor/CMotorBarcodeTranslator_V45.h"

#include "app/ErrMsg.h"
#include "platform/Guarded.h"

#include <cstring>

namespace {

platform::Guarded<Motor_Barcode_Translator_Hooks> g_hooks;

Motor_Barcode_Translator_Hooks current() { return g_hooks.get(); }

} // namespace

Motor_Barcode_Translator_Hooks Set_Motor_Barcode_Translator_Hooks(Motor_Barcode_Translator_Hooks hooks) { return g_hooks.exchange(std::move(hooks)); }

std::string CMotorBarcodeTranslator_V45::Translate(const char* barcode, int, std::string& result)
{
    const std::string text = barcode ? std::string(barcode, std::strlen(barcode)) : std::string();
    if (text.empty()) {
        result.clear();
        return result;
    }
    try {
        auto fn = current().translate;
        result = fn ? fn(text) : std::string("--ERROR--");
    } catch (...) {
        result = "--ERROR--";
    }
    return result;
}

std::string CMotorBarcodeTranslator_V45::Translate_OEM_Barcode(std::string& result, const std::string& barcode)
{
    try {
        if (auto fn = current().translate_oem) {
            result = fn(barcode.substr(0, barcode.find('\0')));
            return result;
        }
    } catch (...) {
    }
    Add_Msg_Time("TOVAN Barcode Translation : ERROR");
    result = "XXXXXXXX";
    return result;
}
