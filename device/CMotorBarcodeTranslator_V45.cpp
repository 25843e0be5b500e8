#include "device/CMotorBarcodeTranslator_V45.h"

#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
#include "platform/Guarded.h"
#include "platform/IniFile.h"

#include <cstring>
#include <stdexcept>

namespace {

platform::Guarded<Motor_Barcode_Translator_Hooks> g_hooks;

Motor_Barcode_Translator_Hooks current() { return g_hooks.get(); }

const char* const kRuleFile = "Data/Config/MotorTransRuleV45.ini";
const char* const kVer2Second = "1234AFGHKMVWY";

// Position p (from 1) of the barcode as a text; empty when the barcode is shorter.
std::string at(const std::string& s, size_t p) { return p <= s.size() ? s.substr(p - 1, 1) : std::string(); }
// Positions p..p+n-1 as far as the barcode goes.
std::string span(const std::string& s, size_t p, size_t n) { return p <= s.size() ? s.substr(p - 1, n) : std::string(); }

struct Rule_File_Failed : std::runtime_error {
    Rule_File_Failed() : std::runtime_error("Open the rule file failed!") {}
};

} // namespace

Motor_Barcode_Translator_Hooks Set_Motor_Barcode_Translator_Hooks(Motor_Barcode_Translator_Hooks hooks) { return g_hooks.exchange(std::move(hooks)); }

CMotorBarcodeTranslator_V45::CMotorBarcodeTranslator_V45() = default;
CMotorBarcodeTranslator_V45::~CMotorBarcodeTranslator_V45() = default;

int CMotorBarcodeTranslator_V45::Get_Barcode_Version(const std::string& b)
{
    if (b.size() >= 3 && b[2] >= '0' && b[2] <= '9') return 1;
    if (b.size() >= 2 && std::strchr(kVer2Second, b[1]) && b[1] != '\0') return 2;
    return 3;
}

bool CMotorBarcodeTranslator_V45::Open_Rule_File()
{
    pRuleFile.reset();
    try {
        pRuleFile = std::make_unique<platform::IniFile>(platform::AppPaths::program_path(kRuleFile));
    } catch (...) {
        pRuleFile.reset();
        return false;
    }
    ++nRuleOpens;
    return true;
}

std::string CMotorBarcodeTranslator_V45::Rule(const char* section, const std::string& key, const std::string& def) const
{
    return pRuleFile->ReadString(section, key, def);
}

std::string CMotorBarcodeTranslator_V45::Translate(const char* barcode, int, std::string& result)
{
    const std::string text = barcode ? std::string(barcode, std::strlen(barcode)) : std::string();
    result.clear();
    if (text.empty()) return result;
    try {
        if (auto fn = current().translate) {
            result = fn(text);
            return result;
        }
        nVersion = Get_Barcode_Version(text);
        ErrMsg::Log_Trace("MBAR version=" + std::to_string(nVersion));
        if (nVersion == 2) {
            ErrMsg::Log_Trace("MBAR Ver2");
            result = Translate_Ver2(text);
        } else if (nVersion == 3) {
            ErrMsg::Log_Trace("MBAR Ver3");
            result = Translate_Ver3(text);
        } else {
            ErrMsg::Log_Trace("MBAR Ver1");
            result = Translate_Ver1(text);
        }
    } catch (...) {
        result = "--ERROR--";
    }
    return result;
}

std::string CMotorBarcodeTranslator_V45::Translate_Ver1(const std::string& b)
{
    const std::string r = "VRM*-" + b;
    ErrMsg::Log_Trace("MBAR Ver1    " + r);
    return r;
}

std::string CMotorBarcodeTranslator_V45::Translate_Ver2(const std::string& b)
{
    try {
        if (!pRuleFile && !Open_Rule_File()) throw Rule_File_Failed();
        const std::string c3 = at(b, 3), c8 = at(b, 8);
        const std::string new3 = c3.empty() ? "" : Rule("VER2_BYTE3", c3, c3);
        const std::string new8 = c8.empty() ? "" : Rule("VER2_BYTE8", c8, c8);
        std::string r = "VRM*-" + span(b, 1, 2) + new3 + span(b, 4, 4) + new8;
        if (b.size() > 8) r += b.substr(8);
        ErrMsg::Log_Trace("MBAR  SubString(1, 2)=" + span(b, 1, 2));
        ErrMsg::Log_Trace("MBAR  newByt3=" + new3);
        ErrMsg::Log_Trace("MBAR  SubString(4, 4)=" + span(b, 4, 4));
        ErrMsg::Log_Trace("MBAR  newByt8=" + new8);
        ErrMsg::Log_Trace("MBAR Ver2    :" + b + " => " + r);
        return r;
    } catch (...) {
        ErrMsg::Log_Trace("MBAR Ver2    : ERROR");
        return "XXXXXXXX";
    }
}

std::string CMotorBarcodeTranslator_V45::Translate_Ver3(const std::string& b)
{
    try {
        ErrMsg::Log_Trace("MBAR  originalBarcode=" + b);
        if (!pRuleFile && !Open_Rule_File()) throw Rule_File_Failed();
        const char c1 = b[0];
        const char* brand = c1 == 'F' ? "QUARN_BARCODE" : c1 == 'Y' ? "BELLIS_BARCODE" : c1 == 'G' ? "GAM_BARCODE" : nullptr;
        std::string r;
        if (brand) {
            const std::string key = b.substr(0, 8);
            r = Rule(brand, key, key);
        } else {
            for (auto& s : strSrcPart) s.clear();
            for (auto& s : strTransPart) s.clear();
            const std::string s1 = at(b, 1), s2 = at(b, 2), s5 = at(b, 5), s6 = at(b, 6), s78 = span(b, 7, 2);
            const char* sec2 = c1 == 'P' ? "VER3_BYTE2_P" : c1 == 'E' ? "VER3_BYTE2_E" : "VER3_BYTE2_STD";
            strSrcPart[0] = s1;
            strTransPart[0] = Rule("VER3_BYTE1", s1, s1);
            strSrcPart[1] = s2;
            strTransPart[1] = s2.empty() ? "" : Rule(sec2, s2, s2);
            strTransPart[2] = "-";
            strSrcPart[3] = strTransPart[3] = at(b, 3);
            strSrcPart[4] = strTransPart[4] = at(b, 4);
            strSrcPart[5] = s5;
            strTransPart[5] = s5.empty() ? "" : Rule("VER3_BYTE5", s5, s5);
            strSrcPart[6] = s6;
            strTransPart[6] = s6.empty() ? "" : Rule("VER3_BYTE6", s6 + "_" + strTransPart[5], "??");
            strSrcPart[7] = s78;
            strTransPart[7] = s78.empty() ? "" : Rule("VER3_BYTE7_8", s78, s78);
            for (int k = 0; k < 8; ++k) r += strTransPart[k];
            if (b.size() > 8) r += b.substr(8);
        }
        ErrMsg::Log_Trace("MBAR Ver3    :" + b + " => " + r);
        return r;
    } catch (...) {
        ErrMsg::Log_Trace("MBAR Ver3    : ERROR");
        return "XXXXXXXX";
    }
}

std::string CMotorBarcodeTranslator_V45::Translate_OEM_Barcode(std::string& result, const std::string& barcode)
{
    try {
        const std::string text = barcode.substr(0, barcode.find('\0'));
        if (auto fn = current().translate_oem) {
            result = fn(text);
            return result;
        }
        if (!pRuleFile && !Open_Rule_File()) throw Rule_File_Failed();
        const std::string key = text.substr(0, 8);
        result = Rule("TOVAN_BARCODE", key, key);
        return result;
    } catch (...) {
    }
    Add_Msg_Time("TOVAN Barcode Translation : ERROR");
    result = "XXXXXXXX";
    return result;
}
