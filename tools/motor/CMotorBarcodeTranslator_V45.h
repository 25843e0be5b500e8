// Turns a motor barcode into the motor model name the user sees. Each user creates one
// translator for a single operation and frees it at the end.
//
// The translation rules (the rule file "Data/Config/MotorTransRuleV45.ini") are not built
// yet. The translations are a seam: the motor set-up (and a test) installs them with
// Set_Motor_Barcode_Translator_Hooks; until then every non-empty barcode gives the
// failure result of its translation, as a translation that cannot be done does.
#pragma once
#include <functional>
#include <string>

class CMotorBarcodeTranslator_V45 {
public:
    CMotorBarcodeTranslator_V45() = default;
    ~CMotorBarcodeTranslator_V45() = default;
    CMotorBarcodeTranslator_V45(const CMotorBarcodeTranslator_V45&) = delete;
    CMotorBarcodeTranslator_V45& operator=(const CMotorBarcodeTranslator_V45&) = delete;

    // The motor model of the barcode: its 8-bit characters up to the first zero byte (the
    // length is not used by the choice of rules). An empty barcode gives an empty text,
    // any failure "--ERROR--". Raises nothing. The result is also stored in `result`.
    std::string Translate(const char* barcode, int length, std::string& result);

    // The motor model of a barcode of the Tovan edition, looked up by its first eight
    // characters. On failure a line goes to the main window's message pane and the
    // result is "XXXXXXXX". The result is also stored in `result`.
    std::string Translate_OEM_Barcode(std::string& result, const std::string& barcode);
};

// The replaceable translations; each gets the barcode as a text (up to its first zero
// byte; Translate never hands over an empty one). An empty member keeps the built-in
// answer; an exception from a hook counts as a failed translation.
struct Motor_Barcode_Translator_Hooks {
    std::function<std::string(const std::string& barcode)> translate;
    std::function<std::string(const std::string& barcode)> translate_oem;
};

// Installs the hooks and returns the ones they replace.
Motor_Barcode_Translator_Hooks Set_Motor_Barcode_Translator_Hooks(Motor_Barcode_Translator_Hooks hooks);
