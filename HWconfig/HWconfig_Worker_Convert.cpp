// Building the module list from the HWC file table. The table comes from a drive or from
// a user's parameter file: every file, row, count and length is checked before use, and a
// table that does not hold what it names ends the conversion with a clear error.
#include "HWconfig/HWconfig_Worker.h"

#include "app/ErrMsg.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "device/CMotorBarcodeTranslator_V45.h"

#include <cstdio>

namespace {

// The longest information text of File 10, in bytes.
constexpr int kMaxInfoBytes = 299;

const ST_HWC_FILE_TABLE& File_At(const std::vector<ST_HWC_FILE_TABLE>& table, size_t pos)
{
    if (pos >= table.size())
        throw platform::app_error("HWC Error: the table holds no File " + std::to_string(pos + 1) + "!");
    return table[pos];
}

const int16_t* Row_At(const ST_HWC_FILE_TABLE& file, size_t filePos, int64_t row)
{
    if (row < 0 || static_cast<uint64_t>(row) >= file.Row_List.size())
        throw platform::app_error("HWC Error: File " + std::to_string(filePos + 1) + " has no row " +
                                  std::to_string(row) + "!");
    return file.Row_List[static_cast<size_t>(row)].Val_Row;
}

std::string Code_Text(const int16_t* w)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%04X%04X%04X%04X", static_cast<unsigned>(static_cast<uint16_t>(w[0])),
                  static_cast<unsigned>(static_cast<uint16_t>(w[1])), static_cast<unsigned>(static_cast<uint16_t>(w[2])),
                  static_cast<unsigned>(static_cast<uint16_t>(w[3])));
    return buf;
}

void Fill_Unit(Unit_Info& u, const int16_t* row)
{
    u.stationID = row[1];
    u.layoutID = row[2];
    u.positionCode = row[2];
    u.tableID = row[3];
}

} // namespace

bool HWconfig_Worker::Convert_HWC_Table_To_DS()
{
    try {
        const auto& T = HWC_File_Table;
        if (T.empty()) return true;

        const int maxMID = Row_At(File_At(T, 0), 0, 0)[3];
        std::vector<int> taken(maxMID > 0 ? static_cast<size_t>(maxMID) + 1 : 1, 0);

        // The modules File 2 lists, each taking the next record of its kind's module file.
        const ST_HWC_FILE_TABLE& f2 = File_At(T, 1);
        const int count2 = Row_At(f2, 1, 0)[1];
        for (int i = 0; i < count2; ++i) {
            const int16_t* rec = Row_At(f2, 1, int64_t(i) + 1);
            const int mid = rec[1];
            const int lid = rec[2];
            if (mid > maxMID) throw platform::app_error("HWC Error: the current MIN is >max MID!");
            if (mid < 1)
                throw platform::app_error("HWC Error: File 2 record " + std::to_string(i) + " names module kind " +
                                          std::to_string(mid) + "!");
            const size_t pos = static_cast<size_t>(mid) + 1;
            const ST_HWC_FILE_TABLE& mf = File_At(T, pos);
            const int16_t* head = Row_At(mf, pos, 0);
            if (head[1] < 1) continue;
            const int rows = head[2] / 8;
            const int k = taken[static_cast<size_t>(mid)]++;
            const int64_t m = int64_t(k) * rows + 1;
            const int16_t* modRow = Row_At(mf, pos, m);
            const int units = modRow[5];

            auto mod = std::make_unique<Module_Base>(Code_Text(modRow), 0);
            mod->slotPositionCode = i;
            mod->layoutID = lid;
            for (int u = 0; u < units; ++u) {
                Unit_Info* unit = mod->GetUnit(u);
                // Units are numbered without gaps, so the first one the module lacks ends
                // the walk: the row's count (any word up to 32767) would otherwise cost a
                // failed look-up, and its error text, for every number past it.
                if (!unit) break;
                Fill_Unit(*unit, Row_At(mf, pos, m + u + 1));
            }
            moduleList.push_back(std::move(mod));
        }

        // The virtual modules of File 8.
        if (T.size() >= 8) {
            const ST_HWC_FILE_TABLE& f8 = File_At(T, 7);
            const int16_t* head = Row_At(f8, 7, 0);
            const int rows = head[2] / 8;
            for (int r = 0; r < head[1]; ++r) {
                const int64_t m = int64_t(r) * rows + 1;
                const int units = Row_At(f8, 7, m)[5];
                if (units < 0)
                    throw platform::app_error("HWC Error: File 8 record " + std::to_string(r) + " has " +
                                              std::to_string(units) + " units!");
                if (units > 0) Row_At(f8, 7, m + units);   // every unit row is there
                auto mod = std::make_unique<Module_Base>();
                mod->modelName = "VM";
                mod->unitCount = units;
                mod->InitialUnitList(static_cast<uint32_t>(units));
                for (int u = 0; u < units; ++u)
                    if (Unit_Info* unit = mod->GetUnit(u)) Fill_Unit(*unit, Row_At(f8, 7, m + u + 1));
                mod->moduleID = 6;
                // A virtual module without units keeps the layout id 0 of a new module.
                if (!mod->unitList.empty()) mod->layoutID = mod->unitList[0]->layoutID;
                moduleList.push_back(std::move(mod));
            }
        }

        // The information texts of File 10.
        if (T.size() >= 10) {
            const ST_HWC_FILE_TABLE& f10 = File_At(T, 9);
            const int16_t* head = Row_At(f10, 9, 0);
            const int usize = head[1];
            const int rowCnt = head[2] / 8;
            for (int r = 0; r < usize; ++r) {
                const int64_t m = int64_t(r) * rowCnt + 1;
                const int16_t* first = Row_At(f10, 9, m);
                const int type = first[1];
                const int lid = first[2];
                const int bytes = first[3];
                if (bytes < 0 || bytes > kMaxInfoBytes)
                    throw platform::app_error("HWC Error: File 10 record " + std::to_string(r) + " has a text of " +
                                              std::to_string(bytes) + " bytes!");
                std::string raw;
                for (int b = 0; b < bytes; ++b) {
                    const uint16_t w = static_cast<uint16_t>(Row_At(f10, 9, m + 1 + b / 16)[(b % 16) / 2]);
                    const char c = static_cast<char>(b % 2 == 0 ? (w >> 8) : (w & 0xFF));
                    raw += c == 0 ? '0' : c;
                }
                const std::string text = platform::to_utf8(raw, platform::ansi_code_page());
                Set_Module_Info_By_LID(lid, type, text);
                if (type == 3) {
                    // The axis' motor model, named by the motor set-up's translator.
                    CMotorBarcodeTranslator_V45 translator;
                    std::string model;
                    translator.Translate(text.c_str(), int(text.size()), model);
                    Set_Module_Info_By_LID(lid, 4, model);
                }
            }
        }
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (const std::exception& e) {
        // the code page conversion of a text
        return Fail(e.what());
    }
}
