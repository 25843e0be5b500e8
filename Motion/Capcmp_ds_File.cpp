// The ".cac" file of the capture/compare worker: an INI text file kept through
// platform::IniFile and written whole. Version 0x1002 is written and read, 0x1001 only
// read. An open reads into a scratch worker and takes it over only when the whole read
// succeeded; every count from the file is bounded before anything is allocated.
#include "Motion/Capcmp_ds.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Version_Info.h"
#include "device/DEVICE_MODULE.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <string>

namespace {

// Saves and loads the worker's settings and value arrays as sections of an INI file. The key list
// kSettingKeys drives both directions: setting() turns a key into the address of the field behind
// it, so the save and both readers share one mapping. A reader checks its counts with
// bounded_count, sizes the arrays through the worker's own methods and then fills them with
// read_values, in that order. A failure travels up as false with its reason in the shared
// last-error text, which Open_CAPCMP_File extends with the name of the reader that failed.
constexpr int kFileCode = 26928;   // 0x6930
constexpr int kVer1002 = 4098;
constexpr int kVer1001 = 4097;

// The save and both readers walk this list, so a key added here also needs a branch in setting().
// Reading goes by key name; the order here decides just the order of writing.
const char* const kSettingKeys[] = {"P5-36", "P5-37", "P5-38", "P5-39", "P5-76", "P5-56", "P5-57",
                                    "P5-58", "P5-59", "ExistCAP2", "P5-107", "P5-108", "P5-109", "P5-110",
                                    "P5-111", "P5-10", "P5-11", "P5-12", "P5-13", "P5-81", "P5-82"};

// The axis's setting behind a key of its [PARA_AXISn] section (ExistCAP2 excepted).
int32_t* setting(CCAPCMP_WORKER& w, int a, const std::string& key)
{
    // The number starts after the three characters "P5-": "P5-107" gives 107 and so
    // Cap2Para[a][0]. "ExistCAP2" would leave "stCAP2", on which std::stoi throws, hence callers
    // handle that key before they come here.
    const int index = std::stoi(key.substr(3));
    if (index >= 36 && index <= 39) return &w.Cap1Para[a][index - 36];
    if (index == 76) return &w.Cap1P5_76[a];
    if (index >= 56 && index <= 59) return &w.CmpPara[a][index - 56];
    if (index >= 107 && index <= 110) return &w.Cap2Para[a][index - 107];
    if (index == 111) return &w.Cap2P5_111[a];
    if (index >= 10 && index <= 13) return &w.MainPara[a][index - 10];
    // Whatever no branch above took lands here, which is right for 81 and 82 alone; another number
    // would index outside the two E-CAM entries.
    return &w.EcamPara[a][index - 81];
}

std::string bounded_count(const std::string& what, int32_t n)
{
    // An empty result means the count is accepted. Both ends are allowed: 0 and 1048576 pass, -1
    // and 1048577 give a text.
    if (n >= 0 && n <= CCAPCMP_WORKER::kMaxValues) return {};
    return "CAPCMP File not support! " + what + " " + std::to_string(n) + " is outside 0.." +
           std::to_string(CCAPCMP_WORKER::kMaxValues) + "!";
}

// Keys "0", "1", ... of the section; a missing key leaves its value 0. Only the keys the
// file holds are visited, so a large count with few keys costs no more than those keys.
void read_values(const platform::IniFile& ini, const std::string& section, std::vector<int32_t>& values)
{
    std::fill(values.begin(), values.end(), 0);
    for (const std::string& key : ini.ReadSection(section)) {
        // Value sections also hold their size key, such as nCapDataArraySize, and the digit test
        // skips it. Nine digits at most keep the number below 1000000000, so std::stoul below
        // cannot overflow.
        if (key.empty() || key.size() > 9 || key.find_first_not_of("0123456789") != std::string::npos) continue;
        if (key.size() > 1 && key[0] == '0') continue;   // "007" is no index key
        const size_t i = std::stoul(key);
        // An index past the announced count is dropped: with a count of 10, key "9" is stored and
        // key "10" is ignored.
        if (i < values.size()) values[i] = ini.ReadInteger(section, key, 0);
    }
}

bool fail(const std::string& text)
{
    ErrMsg::Last_Msg_Text = text;
    return false;
}

bool open_v1002(CCAPCMP_WORKER& w, const platform::IniFile& ini)
{
    const int axes = ini.ReadInteger("Header", "AxisNo", 1);
    const int dev1 = ini.ReadInteger("Header", "DEV1", 1);
    const int dev2 = ini.ReadInteger("Header", "DEV2", 1);
    if (axes < 1 || axes > CCAPCMP_WORKER::kAxes)
        return fail("CAPCMP File not support! AxisNo " + std::to_string(axes) + " is outside 1..16!");
    DEV_INF id;
    id.Set_Dev_ID_By_Code(dev1, int16_t(dev2));
    if (w.pDev && !id.Is_Same_Model(w.pDev->DevInf)) MyShowMessage("The device ID are not the same!", "");

    const int32_t p510 = ini.ReadInteger("PARA_AXIS0", "P5-10", 0);
    if (const std::string e = bounded_count("P5-10", p510); !e.empty()) return fail(e);
    if (!w.Init_CAPCMP(w.pDev, p510)) return false;
    // Just the first `axes` entries get a value, which is why the same `axes` goes to InitCAPAry
    // and InitCMPAry below.
    int32_t caps[CCAPCMP_WORKER::kAxes], cmps[CCAPCMP_WORKER::kAxes];
    for (int a = 0; a < axes; ++a) {
        const std::string sec = "PARA_AXIS" + std::to_string(a);
        for (const char* key : kSettingKeys) {
            // One flag serves the whole worker, so the last axis section read decides it. The save
            // writes the same value into each section.
            if (std::string(key) == "ExistCAP2") w.bExistCAP2 = ini.ReadInteger(sec, key, 0) != 0;
            else *setting(w, a, key) = ini.ReadInteger(sec, key, 0);
        }
        caps[a] = ini.ReadInteger("CAPVALS_AXIS" + std::to_string(a), "nCapDataArraySize", 0);
        cmps[a] = ini.ReadInteger("CMPVALS_AXIS" + std::to_string(a), "nCmpDataArraySize", 0);
        for (const std::string& e : {bounded_count("nCapDataArraySize", caps[a]), bounded_count("nCmpDataArraySize", cmps[a])})
            if (!e.empty()) return fail(e);
    }
    // -1 stands for a missing key and leads to the other key name, nTotArySize, and then to 800.
    // The bound check comes after both, so it covers whichever value was used.
    int32_t size = ini.ReadInteger("ARYVALS", "nMain_DataArray_Size", -1);
    if (size == -1) size = ini.ReadInteger("ARYVALS", "nTotArySize", 800);
    if (const std::string e = bounded_count("The data array size", size); !e.empty()) return fail(e);
    // The arrays must have their sizes before read_values runs, because that function fills
    // existing elements and does not grow a vector.
    if (!w.InitCAPAry(axes, caps) || !w.InitCMPAry(axes, cmps) || !w.Alloc_Data_Array(axes, size)) return false;
    for (int a = 0; a < axes; ++a) {
        read_values(ini, "CAPVALS_AXIS" + std::to_string(a), w.pCap1Array[a]);
        read_values(ini, "CMPVALS_AXIS" + std::to_string(a), w.pCmpArray[a]);
    }
    read_values(ini, "ARYVALS", w.pDataArray);
    return true;
}

bool open_v1001(CCAPCMP_WORKER& w, const platform::IniFile& ini)
{
    for (const char* key : kSettingKeys) {
        const std::string k = key;
        // The length test drops "P5-107" to "P5-111", which have six characters; the remaining
        // keys have five.
        if (k == "ExistCAP2" || k.size() > 5) continue;   // no second capture in this version
        *setting(w, 0, k) = ini.ReadInteger("PARA", k, 0);
    }
    // The scratch worker starts as a copy of the calling one, so a true flag from there would
    // survive without this line.
    w.bExistCAP2 = false;
    const int32_t cap = ini.ReadInteger("PARA", "nCapDataArraySize", 0);
    const int32_t cmp = ini.ReadInteger("PARA", "nCmpDataArraySize", 0);
    const int32_t size = ini.ReadInteger("PARA", "nNowArySize", 0);
    for (const std::string& e : {bounded_count("nCapDataArraySize", cap), bounded_count("nCmpDataArraySize", cmp),
                                 bounded_count("nNowArySize", size)})
        if (!e.empty()) return fail(e);
    if (!w.InitCAPAry(1, &cap) || !w.InitCMPAry(1, &cmp) || !w.Alloc_Data_Array(1, size)) return false;
    read_values(ini, "CAPVALS", w.pCap1Array[0]);
    read_values(ini, "CMPVALS", w.pCmpArray[0]);
    read_values(ini, "ARYVALS", w.pDataArray);
    return true;
}

} // namespace

bool CCAPCMP_WORKER::Save_CAPCMP_File(const std::string& path)
{
    platform::IniFile ini(path);
    ini.Clear();   // nothing of an existing file survives
    const int axes = std::clamp(nAxis, 0, kAxes);
    DEV_INF id = pDev ? pDev->DevInf : DEV_INF{};
    ini.WriteInteger("Header", "FileCode", kFileCode);
    ini.WriteInteger("Header", "FileVer", kVer1002);
    ini.WriteInteger("Header", "DEV1", id.Get_Dev01_Code());
    ini.WriteInteger("Header", "DEV2", id.Get_Dev2());
    ini.WriteInteger("Header", "AryInf", 1);
    ini.WriteInteger("Header", "AxisNo", axes);
    ini.WriteString("Header", "SoftVer", Get_App_Version_Text());
    for (int a = 0; a < axes; ++a) {
        const std::string sec = "PARA_AXIS" + std::to_string(a);
        // ExistCAP2 is written as 0 or 1 from the worker's flag and must not reach setting(),
        // which expects a number in the key.
        for (const char* key : kSettingKeys)
            ini.WriteInteger(sec, key, std::string(key) == "ExistCAP2" ? (bExistCAP2 ? 1 : 0) : *setting(*this, a, key));
        const std::string caps = "CAPVALS_AXIS" + std::to_string(a), cmps = "CMPVALS_AXIS" + std::to_string(a);
        // The count comes from the vector itself, so it agrees with the numbered keys written next
        // to it.
        ini.WriteInteger(caps, "nCapDataArraySize", int32_t(pCap1Array[a].size()));
        for (size_t i = 0; i < pCap1Array[a].size(); ++i) ini.WriteInteger(caps, std::to_string(i), pCap1Array[a][i]);
        ini.WriteInteger(cmps, "nCmpDataArraySize", int32_t(pCmpArray[a].size()));
        for (size_t i = 0; i < pCmpArray[a].size(); ++i) ini.WriteInteger(cmps, std::to_string(i), pCmpArray[a][i]);
    }
    ini.WriteInteger("ARYVALS", "nMain_DataArray_Size", int32_t(pDataArray.size()));
    for (size_t i = 0; i < pDataArray.size(); ++i) ini.WriteInteger("ARYVALS", std::to_string(i), pDataArray[i]);
    if (!ini.UpdateFile()) return fail("Save File Failed!");
    return true;
}

bool CCAPCMP_WORKER::Open_CAPCMP_File(const std::string& path)
{
    platform::IniFile ini(path);
    if (!ini.loaded()) return fail(IniCfg::Get_Msg("CapCmp_F", 37, "Open File Failed!"));
    // A missing FileCode reads as 0 and is refused like a wrong one, so an INI file of another
    // kind stops here.
    if (ini.ReadInteger("Header", "FileCode", 0) != kFileCode)
        return fail(IniCfg::Get_Msg("CapCmp_F", 40, "Only Support CAP/CMP Files(*.cac)!"));
    const int ver = ini.ReadInteger("Header", "FileVer", 0);
    if (ver != kVer1002 && ver != kVer1001) return fail("CAPCMP File not support!");

    CCAPCMP_WORKER scratch;
    // A 1001 file carries settings for axis 0 alone and none for the second capture. Starting from
    // this worker's content keeps what such a file does not mention, instead of zeroing it when
    // the scratch is copied back.
    scratch.Copy_Data_From(*this);
    scratch.bMirror = false;
    const bool ok = ver == kVer1002 ? open_v1002(scratch, ini) : open_v1001(scratch, ini);
    if (!ok) {
        const std::string head = ver == kVer1002 ? "Open_CAPCMP_File_V1002 Faild!" : "Open_CAPCMP_File_V1001 Faild!";
        // The reader's reason is joined into the new text before fail() overwrites the shared text
        // it came from.
        return fail(head + " \n" + ErrMsg::Last_Msg_Text.get_own());
    }
    Copy_Data_From(scratch);
    // The parameter items are updated once, from the content just taken over, since the scratch
    // had its mirroring switched off.
    Update_Para_Items();
    return true;
}

bool CCAPCMP_WORKER::Read_CAPCMP_File_DevInf(const std::string& path, DEV_INF& out)
{
    auto report = [](const std::string& text) {
        Add_Msg_Time(text);
        return fail(text);
    };
    platform::IniFile ini(path);
    if (!ini.loaded()) return report("Open File Failed!");
    if (ini.ReadInteger("Header", "FileCode", 0) != kFileCode) return report("Not Capture/Compare files!");
    // `out` is written here and nowhere earlier, so a failed read leaves the caller's value alone.
    // The file version is not checked, and missing codes count as 0.
    out.Set_Dev_ID_By_Code(ini.ReadInteger("Header", "DEV1", 0), int16_t(ini.ReadInteger("Header", "DEV2", 0)));
    return true;
}
