// Servo and motor model identification: the drive's barcode and model name by Modbus
// device identification, the motor's barcode from its encoder and the motor model
// translated from it, as the four entries of a model-information record.
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CModelInfo_V2.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"
#include "device/CMotorBarcodeTranslator_V45.h"

namespace {

// Identity codes that choose a path.
constexpr int32_t CAV_L_DEV12 = 0x180003;   // series type 24, sub type 3
constexpr int32_t TOVAN_DEV01 = 0x3001D;    // series type 29

// The Tovan edition keeps only this much of a motor barcode.
constexpr size_t TOVAN_BARCODE_CHARS = 17;

// Device identification: the drive's barcode is the private object 0x84 (extended read),
// its model name the standard object 5 (regular read).
constexpr uint8_t ID_READ_REGULAR = 2;
constexpr uint8_t ID_READ_EXTENDED = 3;
constexpr uint8_t ID_OBJ_MODEL_NAME = 5;
constexpr uint8_t ID_OBJ_BARCODE = 0x84;

void Append(CModelInfo_V2& info, const char* title, const std::string& content)
{
    info.ModelItemList.push_back({title, content});
}

} // namespace

CModelInfo_V2* DEVICE_MODULE::Get_ParaM_Worker_Group_Table() const
{
    return pParaM_Worker ? &pParaM_Worker->ModelInfo : nullptr;
}

bool DEVICE_MODULE::ReadModelInf_STD(CModelInfo_V2* info)
{
    try {
        if (!info) Raise("The target ModelInfo obj is null!");
        info->nParaReadSource = 0;
        info->strMemo.clear();
        info->ModelItemList.clear();

        if (DevInf.Get_Dev12_Code() == CAV_L_DEV12) {
            Add_Msg_Time("Currently Cav-L can't support model information.");
            for (const char* title : {"ServoBarcode", "ServoModel", "MotorModel", "MotorBarcode"})
                Append(*info, title, "---");
            return true;
        }

        // The servo's entries: the first failed read ends them; the run goes on.
        try {
            std::string text;
            if (!CMD_Read_2B0E(0, ID_READ_EXTENDED, ID_OBJ_BARCODE, text)) {
                Append(*info, "ServoBarcode", "---");
                Raise("Read Servo Barcode failed! ");
            }
            Append(*info, "ServoBarcode", text);
            text.clear();
            if (!CMD_Read_2B0E(0, ID_READ_REGULAR, ID_OBJ_MODEL_NAME, text)) {
                Append(*info, "ServoModel", "---");
                Raise("Read Servo Model Name failed! ");
            }
            Append(*info, "ServoModel", text);
        } catch (const platform::app_error& e) {
            Mod_Fail(e.what());
        }

        if (!Read_Motor_Barcode(0, MotorBarcode)) MotorBarcode.clear();
        const bool tovan = DevInf.Get_Dev01_Code() == TOVAN_DEV01;
        // The device keeps the shortened barcode.
        if (tovan && MotorBarcode.size() > TOVAN_BARCODE_CHARS) MotorBarcode.resize(TOVAN_BARCODE_CHARS);

        // A barcode holding "888888" is withheld, and the motor model with it.
        const bool withheld = MotorBarcode.find("888888") != std::string::npos;
        Append(*info, "MotorBarcode", withheld ? "..." : MotorBarcode);

        CMotorBarcodeTranslator_V45 translator;
        std::string model;
        if (withheld) {
            model = "...";
        } else if (tovan) {
            translator.Translate_OEM_Barcode(model, MotorBarcode);
        } else {
            translator.Translate(MotorBarcode.c_str(), 24, model);
            // A "*" in the model stands for a part the barcode does not tell.
            if (model.find('*') != std::string::npos)
                model += " " + IniCfg::Get_Msg("ALL", 74, "(*:please refer to the nameplate)");
        }
        Append(*info, "MotorModel", model);

        info->nParaReadSource = 1;
        info->strMemo.clear();
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    } catch (...) {
        return Mod_Fail("UNKE");
    }
}
