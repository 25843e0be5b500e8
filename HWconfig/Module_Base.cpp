/*
 * Sets up a module from its QIP code and looks after the units it owns. The code is looked up in
 * the catalogue rows, which give the names and the kind, while digits inside the code give the
 * unit and input/output counts; the unit list is then built to that count. Position codes come
 * afterwards, because they are written into units that must already exist. Most failures are
 * thrown as app_error inside a method and turned by Fail into a stored text, a log entry and a
 * false result.
 */
#include "HWconfig/Module_Base.h"

#include "HWconfig/HW_Spec_File.h"
#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

namespace {

// The module catalogue's rows, kept while the catalogue file's bytes stay the same: a
// hardware table names a module per record, and reading and splitting the file again for
// each one cost more than the rest of the table's conversion. The bytes are read each
// time, so a catalogue changed on the disk is taken at once.
std::shared_ptr<const std::vector<Module_Spec>> Catalogue_Rows()
{
    // One entry only: the rows together with the path and the exact bytes they were made from.
    struct Kept {
        std::string path, bytes;
        std::shared_ptr<const std::vector<Module_Spec>> rows;
    };
    // Guards kept alone. Reading and splitting the file happen outside the lock, so two threads
    // may both do the work and the later one's rows are kept.
    static std::mutex m;
    static Kept kept;
    const std::string path = platform::AppPaths::program_path("Data/HW Module Spec.csv").string();
    std::string bytes;
    // Stays false if the file cannot be opened or read. The kept rows are then neither used nor
    // replaced, and the rows built below serve this call only.
    bool read = false;
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            read = !in.bad();
        }
    }
    {
        std::lock_guard lk(m);
        // The shared pointer keeps these rows alive for the caller even if another thread replaces
        // the kept entry meanwhile.
        if (read && kept.rows && kept.path == path && kept.bytes == bytes) return kept.rows;
    }
    HW_Spec_File spec("");
    auto rows = std::make_shared<std::vector<Module_Spec>>();
    for (const auto& r : spec.specList)
        if (r) rows->push_back(*r);
    if (read) {
        std::lock_guard lk(m);
        kept = {path, std::move(bytes), rows};
    }
    return rows;
}

// A number read out of a fixed place of a module code. The text must be a whole number
// in the given base (hexadecimal after the "0x" the caller puts in front).
int Code_Number(const std::string& text)
{
    // A bare "0x", which results when the code is too short to hold the digits, does not count as
    // hexadecimal; its "x" then fails the digit test and the call throws.
    const bool hex = text.size() > 2 && (text.compare(0, 2, "0x") == 0);
    const std::string digits = hex ? text.substr(2) : text;
    // Eight digits at most, so the value fits 32 bits in either base.
    bool ok = !digits.empty() && digits.size() <= 8;
    for (char c : digits)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
            ok = false;
    if (!ok) throw platform::app_error("'" + text + "' is not a valid integer value");
    return static_cast<int>(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
}

// Characters counted from 1; a range past the end is cut, one starting past it is empty.
std::string Code_Chars(const std::string& code, size_t first, size_t count)
{
    return first - 1 < code.size() ? code.substr(first - 1, count) : std::string();
}

} // namespace

std::string Module_Type_Name(int32_t moduleID)
{
    switch (moduleID) {
    case 1: return "Control Module";
    case 2: return "Power Module";
    case 3: return "Drive Module";
    case 4: return "IO Module";
    case 5: return "Backplane";
    default: return "unknow type";
    }
}

int32_t Module_Type_From_Text(const std::string& t)
{
    if (t == "Control Module") return 1;
    if (t == "Power Module") return 2;
    if (t == "Drive Module") return 3;
    if (t == "Backplane") return 5;
    return 0;
}

// Compares the whole text, so a full model name has to be cut down to its six-character code
// first.
double Get_DM_Model_EC(const std::string& modelCode)
{
    static const struct {
        const char* code;
        double ec;
    } table[] = {{"DMK40A", 4.21},  {"DMK41A", 6.08}, {"DMK42A", 12.17}, {"DMK43A", 18.25},
                 {"DMK44A", 21.22}, {"DMK45A", 31.2}, {"DMK54B", 21.22}, {"DMK55B", 31.2}};
    for (const auto& e : table)
        if (modelCode == e.code) return e.ec;
    return 0.0;
}

std::string Get_Module_HWDescr(const Module_Base& module)
{
    return module.descrption + module.extraDescrption;
}

// A code missing from the catalogue does not throw: it leaves a module named "UNKNOWN" with kind
// -1 and no units. The slot position is set last because it numbers the units that InitialModule
// creates.
Module_Base::Module_Base(const std::string& qipCode, int32_t slotPositionCode_)
{
    QIPCode = qipCode;
    if (!InitialModule(qipCode)) throw platform::app_error("Module_Base.InitialModule() failed! :" + qipCode);
    SetSlotPositionCode(slotPositionCode_);
}

Module_Base::~Module_Base()
{
    ClearUnitList();
}

Module_Base& Module_Base::operator=(const Module_Base& o)
{
    // Needed for more than speed: clearing the unit list below would destroy the source's units on
    // self-assignment.
    if (this == &o) return *this;
    QIPCode = o.QIPCode;
    modelName = o.modelName;
    modelBarcode = o.modelBarcode;
    descrption = o.descrption;
    extraDescrption = o.extraDescrption;
    moduleID = o.moduleID;
    unitCount = o.unitCount;
    layoutID = o.layoutID;
    slotPositionCode = o.slotPositionCode;
    slotCount = o.slotCount;
    digitalOutputCount = o.digitalOutputCount;
    digitalInputCount = o.digitalInputCount;
    ErrMsg = o.ErrMsg;
    unitList.clear();
    for (const auto& u : o.unitList) unitList.push_back(std::make_unique<Unit_Info>(*u));
    return *this;
}

// The default argument is evaluated at the call, so the log entry names the method that failed and
// not this one.
bool Module_Base::Fail(const std::string& text, const std::source_location& where)
{
    ErrMsg = text;
    ::ErrMsg::Log_Err(400, text, ::ErrMsg::Name_At::Second, where);
    return false;
}

// Takes the first catalogue row with this code. An unknown code is reset to "UNKNOWN" and still
// returns true; false means that digits inside the code could not be read, and by then the names,
// kind and slot count have already been changed. QIPCode is set by the caller, and layoutID and
// slotPositionCode keep their values when the code is found.
bool Module_Base::InitialModule(const std::string& qipCode)
{
    try {
        const auto rows = Catalogue_Rows();
        bool found = false;
        for (const Module_Spec& r : *rows) {
            const std::string& code = r.QIPCode;
            const std::string& type = r.ModuleType;
            const std::string& descr = r.Descr;
            const std::string& name = r.ModelName;
            const int32_t slots = r.SlotCount;
            if (code != qipCode) continue;
            found = true;
            modelName = name;
            modelBarcode.clear();
            descrption = descr;
            moduleID = Module_Type_From_Text(type);
            slotCount = slots;
            // For a drive module the 16th character holds the unit count less one: "1" gives two
            // units, "0" gives one. Every other kind gets one unit.
            unitCount = moduleID == 3 ? Code_Number(Code_Chars(qipCode, 16, 1)) + 1 : 1;
            if (moduleID == 1) {
                // Characters 13 and 14 are read as hexadecimal: "08" gives n = 8, so 48 inputs and
                // 24 outputs, and "10" gives n = 16.
                const int n = Code_Number("0x" + Code_Chars(qipCode, 13, 2));
                digitalInputCount = 6 * n;
                digitalOutputCount = 3 * n;
                std::string hs;
                // The last four inputs of each full group of 24 are listed. With n = 8 there are
                // two groups, which give "21~24 45~48 "; with n below 4 the list is empty.
                for (int k = 1; k <= n / 4; ++k)
                    hs += std::to_string(24 * k - 3) + "~" + std::to_string(24 * k) + " ";
                extraDescrption = "/" + std::to_string(6 * n) + "xDI + " + std::to_string(3 * n) + "xDO" +
                                  " (High Speed DI: " + hs + ")";
            } else {
                digitalInputCount = 0;
                digitalOutputCount = 0;
                extraDescrption.clear();
            }
            InitialUnitList(static_cast<uint32_t>(unitCount));
            break;
        }
        // The unit list is not touched here. The constructor and ChangeModule both arrive with an
        // empty one, which agrees with the unit count of 0.
        if (!found) {
            QIPCode.clear();
            modelName = "UNKNOWN";
            modelBarcode.clear();
            descrption.clear();
            extraDescrption.clear();
            moduleID = -1;
            unitCount = layoutID = slotPositionCode = slotCount = digitalOutputCount = digitalInputCount = 0;
        }
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

// The units go first, so their station IDs, aliases and table IDs are lost even if the new code
// fails. slotPositionCode is kept, but the new units are numbered from it only by a further call
// of SetSlotPositionCode.
bool Module_Base::ChangeModule(const std::string& qipCode)
{
    try {
        if (!ClearUnitList()) throw platform::app_error(ErrMsg);
        QIPCode = qipCode;
        // InitialModule has already stored and logged its text; throwing it again makes Fail log
        // it a second time under this method.
        if (!InitialModule(qipCode)) throw platform::app_error(ErrMsg);
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

// Replaces the list with default units and leaves unitCount to the caller. Pointers from GetUnit
// to the earlier units become invalid.
bool Module_Base::InitialUnitList(uint32_t count)
{
    try {
        ClearUnitList();
        for (uint32_t i = 0; i < count; ++i) unitList.push_back(std::make_unique<Unit_Info>());
        return true;
    } catch (const std::bad_alloc&) {
        return Fail("Out of memory");
    }
}

bool Module_Base::ClearUnitList()
{
    unitList.clear();
    return true;
}

// Units are numbered upwards from the slot's code plus one: code 16 with two units gives 17 and
// 18. The loop is bounded by both unitCount and the list, as the two are set separately.
void Module_Base::SetSlotPositionCode(int32_t code)
{
    slotPositionCode = code;
    for (int32_t i = 0; i < unitCount && static_cast<size_t>(i) < unitList.size(); ++i)
        unitList[static_cast<size_t>(i)]->positionCode = code + i + 1;
}

Unit_Info* Module_Base::GetUnit(int index)
{
    // The cast turns a negative index into a very large one, so a single comparison rejects both
    // ends.
    if (static_cast<unsigned>(index) < unitList.size()) return unitList[static_cast<size_t>(index)].get();
    ErrMsg = "index out of range(" + std::to_string(unitList.size()) + ").";
    return nullptr;
}

// The throwing form of GetUnit, used by the setters and getters below so that they share one range
// check and report through Fail.
Unit_Info& Module_Base::Unit_At(int index)
{
    if (static_cast<unsigned>(index) >= unitList.size())
        throw platform::app_error("index out of range(" + std::to_string(unitList.size()) + ").");
    return *unitList[static_cast<size_t>(index)];
}

// The unit is looked up before anything is written, so a bad index changes no unit.
bool Module_Base::SetUnitInfo(int index, int32_t stationID, const std::string& userAlias, int32_t tableID)
{
    try {
        Unit_Info& u = Unit_At(index);
        u.stationID = stationID;
        u.userAlias = userAlias;
        u.tableID = tableID;
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

// Also replaces the position code that SetSlotPositionCode gave the unit; a later call of that
// method overwrites it again.
bool Module_Base::SetUnitInfo(int index, int32_t stationID, const std::string& userAlias, int32_t tableID,
                              int32_t positionCode)
{
    try {
        Unit_Info& u = Unit_At(index);
        u.stationID = stationID;
        u.userAlias = userAlias;
        u.tableID = tableID;
        u.positionCode = positionCode;
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool Module_Base::SetUnitStationID(int index, int32_t stationID)
{
    try {
        Unit_At(index).stationID = stationID;
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool Module_Base::SetUnitTableID(int index, int32_t tableID)
{
    try {
        Unit_At(index).tableID = tableID;
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

// On failure the output arguments keep the values the caller had in them.
bool Module_Base::GetUnitInfo(int index, int32_t& stationID, std::string& userAlias, int32_t& tableID,
                              int32_t& positionCode)
{
    try {
        const Unit_Info& u = Unit_At(index);
        stationID = u.stationID;
        userAlias = u.userAlias;
        tableID = u.tableID;
        positionCode = u.positionCode;
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool Module_Base::GetUnitStationID(int index, int32_t& stationID)
{
    try {
        stationID = Unit_At(index).stationID;
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

// Gives the first unit with this layoutID. Not finding one is an ordinary answer: no error text is
// set, nothing is logged and stationID is left alone.
bool Module_Base::GetUnitStationID_By_LID(int32_t lid, int32_t& stationID) const
{
    for (const auto& u : unitList)
        if (u->layoutID == lid) {
            stationID = u->stationID;
            return true;
        }
    return false;
}

// Units with a negative tableID are left out, so the result can be lower than unitCount.
int32_t Module_Base::Get_RealDM_Unit_Count()
{
    int32_t n = 0;
    for (const auto& u : unitList)
        if (u->tableID >= 0) ++n;
    return n;
}

std::string Module_Base::Get_Type_Short_Name() const
{
    switch (moduleID) {
    case 1: return "CM";
    case 2: return "PM";
    case 3: return "DM";
    case 4: return "IOM";
    case 5: return "BM";
    default: return "--";
    }
}

std::string Module_Base::Get_Type_Name() const
{
    return Module_Type_Name(moduleID);
}

// The stored error text takes part, so two otherwise equal modules differ once one of them has
// recorded a failure. Units are compared pairwise in list order; the same units in another order
// count as different.
bool Module_Base::Is_Same_Fully(const Module_Base& o)
{
    try {
        if (QIPCode != o.QIPCode || modelName != o.modelName || modelBarcode != o.modelBarcode ||
            descrption != o.descrption || extraDescrption != o.extraDescrption)
            return false;
        if (moduleID != o.moduleID || unitCount != o.unitCount || layoutID != o.layoutID ||
            slotPositionCode != o.slotPositionCode || slotCount != o.slotCount ||
            digitalOutputCount != o.digitalOutputCount || digitalInputCount != o.digitalInputCount)
            return false;
        if (ErrMsg != o.ErrMsg) return false;
        if (unitList.size() != o.unitList.size()) return false;
        for (size_t i = 0; i < unitList.size(); ++i)
            if (!unitList[i]->Is_Same_Fully(*o.unitList[i])) return false;
        return true;
    } catch (...) {
        ErrMsg = "UNKE";
        ::ErrMsg::Log_Err(400, "UNKE", ErrMsg::Name_At::Second);
        return false;
    }
}

// Logs two lines for the module and then lets each unit log its own. The returned text holds the
// module's two lines only, in the reverse of their log order.
std::string Module_Base::Get_Info_String(const std::string& prefix) const
{
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "[MID=%d] unitCount=%d, unitList.size()=%d, slotPositionCode=%d,  slotCount=%d, LID=0x%04X, "
                  "DO_count=%d, DI_Count=%d",
                  moduleID, unitCount, static_cast<int>(unitList.size()), slotPositionCode, slotCount,
                  static_cast<unsigned>(layoutID), digitalOutputCount, digitalInputCount);
    const std::string lineA = buf;
    ::ErrMsg::Log_Err(300, prefix + lineA, ErrMsg::Name_At::Second);
    const std::string lineB = "QIP=" + QIPCode + ", modelName=" + modelName + ", modelBarcode=" + modelBarcode +
                              ", descrption=" + descrption + ", extraDescrption=" + extraDescrption;
    ::ErrMsg::Log_Err(300, lineB, ErrMsg::Name_At::Second);
    for (size_t i = 0; i < unitList.size(); ++i)
        unitList[i]->Get_Info_String("     MUnit[" + std::to_string(i) + "]:");
    return lineB + lineA;
}
