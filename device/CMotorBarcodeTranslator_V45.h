// Turns a motor barcode into the motor model name the user sees. Each user creates one
// translator for a single operation and frees it at the end.
//
// Three barcode versions are told apart by the shape of the code; versions 2 and 3 and the
// Tovan edition translate positions (or the whole code of a brand edition) by the rule
// file "Data/Config/MotorTransRuleV45.ini" of the program folder, read on the first such
// translation and kept for the translator's life. A missing file, section or key gives
// each look-up's default, so a missing rule file is no failure.
//
// A test may still replace both translations with Set_Motor_Barcode_Translator_Hooks.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace platform {
class IniFile;
}

class CMotorBarcodeTranslator_V45 {
public:
    CMotorBarcodeTranslator_V45();
    ~CMotorBarcodeTranslator_V45();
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

    // The version (1, 2 or 3) of the last translation; 0 before the first.
    int Get_Last_Version() const { return nVersion; }
    // How often this translator opened its rule file (once at most in its life unless
    // opening failed).
    int Rule_File_Opens() const { return nRuleOpens; }

    // 1 when c3 is a digit; else 2 when c2 is one of "1234AFGHKMVWY"; else 3.
    static int Get_Barcode_Version(const std::string& barcode);

private:
    bool Open_Rule_File();
    std::string Translate_Ver1(const std::string& barcode);
    std::string Translate_Ver2(const std::string& barcode);
    std::string Translate_Ver3(const std::string& barcode);
    // The rule file's value for the key, or `def` when it has none.
    std::string Rule(const char* section, const std::string& key, const std::string& def) const;

    std::unique_ptr<platform::IniFile> pRuleFile;   // absent until first needed
    int nVersion = 0;
    // The last standard version-3 translation field by field (entry 9 stays empty).
    std::string strSrcPart[9];
    std::string strTransPart[9];
    int nRuleOpens = 0;
};

// The replaceable translations; each gets the barcode as a text (up to its first zero
// byte; Translate never hands over an empty one). An empty member keeps the built-in
// translation; an exception from a hook counts as a failed translation.
struct Motor_Barcode_Translator_Hooks {
    std::function<std::string(const std::string& barcode)> translate;
    std::function<std::string(const std::string& barcode)> translate_oem;
};

// Installs the hooks and returns the ones they replace.
Motor_Barcode_Translator_Hooks Set_Motor_Barcode_Translator_Hooks(Motor_Barcode_Translator_Hooks hooks);
