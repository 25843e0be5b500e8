// The capture/compare worker's drive side: defaults, the single reads, the value-array
// loop, the writes, the data-array burn and the mirror into the parameter items.
#include "Motion/Capcmp_ds.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {
const std::string kNl = " \n";
}

// ---------------- CAC_ITEM_DS ----------------
bool CAC_ITEM_DS::Add_Para_Bed(int group, int index, int count)
{
    // A std::exception thrown by Storage becomes a false result with its text in Last_Msg_Text, so
    // a caller tests the result instead of catching.
    try {
        return Storage.Add_Para_Bed(group, index, count);
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        return false;
    }
}

bool CAC_ITEM_DS::Free_Buffer()
{
    // Leaves pBuffer empty, so a repeated call changes nothing and also returns true.
    pBuffer.reset();
    return true;
}

// ---------------- construction and helpers ----------------
CCAPCMP_WORKER::CCAPCMP_WORKER()
{
    // Each triple is group, first index and count: (5, 36, 4) covers P5-36 to P5-39. The group 5
    // runs for CAP_1, CAP_2 and CMP are the ones Read_CAP, Read_CAP2 and Read_CMP fetch, so a
    // changed index must be changed in both places.
    MAIN.strName = "MAIN";
    MAIN.Add_Para_Bed(5, 10, 1);
    CAP_1.strName = "CAP_1";
    CAP_1.Add_Para_Bed(5, 36, 4);
    CAP_1.Add_Para_Bed(5, 76, 1);
    CAP_1.Add_Para_Bed(1, 19, 2);
    CAP_2.strName = "CAP_2";
    CAP_2.Add_Para_Bed(5, 107, 4);
    CAP_2.Add_Para_Bed(5, 111, 1);
    CAP_2.Add_Para_Bed(1, 103, 2);
    CMP.strName = "CMP";
    CMP.Add_Para_Bed(5, 56, 4);
}

// Stores the text and returns false, so that a failing method can report and leave in one return
// statement. A later failure replaces the text, which is why outer methods pass the inner text on
// when they add their own heading.
bool CCAPCMP_WORKER::Fail(const std::string& text)
{
    ErrMsg::Last_Msg_Text = text;
    return false;
}

// Gives an axis count that can index the per-axis arrays: 0 without a device, so loops over it do
// nothing, and at most kAxes even if the drive reports more.
int CCAPCMP_WORKER::Drive_Axes() const
{
    return pDev ? std::clamp(pDev->Get_Axis_Num(), 0, kAxes) : 0;
}

// The value arrays are copied element by element, so the two workers can change them independently
// afterwards, but both point to the same device. bMirror is not taken over. A new data member has
// to be added here by hand.
void CCAPCMP_WORKER::Copy_Data_From(const CCAPCMP_WORKER& f)
{
    pDev = f.pDev;
    bReady = f.bReady;
    bAryReady = f.bAryReady;
    nAxis = f.nAxis;
    nStation = f.nStation;
    // sizeof is applied to the member arrays themselves, so each copy covers the entries of every
    // axis, including those beyond nAxis.
    std::memcpy(MainPara, f.MainPara, sizeof MainPara);
    std::memcpy(MainParaMod, f.MainParaMod, sizeof MainParaMod);
    nMain_DataArray_Size = f.nMain_DataArray_Size;
    pDataArray = f.pDataArray;
    std::memcpy(EcamPara, f.EcamPara, sizeof EcamPara);
    std::memcpy(EcamParaMod, f.EcamParaMod, sizeof EcamParaMod);
    std::memcpy(Cap1Para, f.Cap1Para, sizeof Cap1Para);
    std::memcpy(Cap1P5_76, f.Cap1P5_76, sizeof Cap1P5_76);
    std::memcpy(Cap1ParaMod, f.Cap1ParaMod, sizeof Cap1ParaMod);
    std::memcpy(Cap1P5_76Mod, f.Cap1P5_76Mod, sizeof Cap1P5_76Mod);
    std::memcpy(nCapDataArraySize, f.nCapDataArraySize, sizeof nCapDataArraySize);
    std::memcpy(CmpPara, f.CmpPara, sizeof CmpPara);
    std::memcpy(CmpParaMod, f.CmpParaMod, sizeof CmpParaMod);
    std::memcpy(nCmpDataArraySize, f.nCmpDataArraySize, sizeof nCmpDataArraySize);
    bExistCAP2 = f.bExistCAP2;
    std::memcpy(Cap2Para, f.Cap2Para, sizeof Cap2Para);
    std::memcpy(Cap2P5_111, f.Cap2P5_111, sizeof Cap2P5_111);
    std::memcpy(Cap2ParaMod, f.Cap2ParaMod, sizeof Cap2ParaMod);
    std::memcpy(Cap2P5_111Mod, f.Cap2P5_111Mod, sizeof Cap2P5_111Mod);
    std::memcpy(nCap2DataArraySize, f.nCap2DataArraySize, sizeof nCap2DataArraySize);
    for (int a = 0; a < kAxes; ++a) {
        pCap1Array[a] = f.pCap1Array[a];
        pCmpArray[a] = f.pCmpArray[a];
        pCap2Array[a] = f.pCap2Array[a];
    }
}

// A device without SW_ECAM_NODE gives false. With it, the result is true unless nDev1 is 4, and
// for nDev1 4 it is still true when nDev2 is 3. Load_From_Drive and Read_Data_Array use this to
// decide whether P5-81 is read.
bool CCAPCMP_WORKER::Is_ECAM_In_Use() const
{
    if (!pDev || !pDev->SW_ECAM_NODE) return false;
    return pDev->DevInf.nDev1 != 4 || pDev->DevInf.nDev2 == 3;
}

// ---------------- arrays ----------------
bool CCAPCMP_WORKER::Init_One(std::vector<int32_t>* arrays, int32_t* sizes, int axis, int32_t count, const char* name)
{
    const std::string head = std::string(name) + "() failed! \n";
    if (axis < 0 || axis >= kAxes) return Fail(head + "The axis " + std::to_string(axis) + " is out of range!");
    // The check comes before the cast to size_t, where a negative count would turn into a huge
    // one.
    if (count < 0 || count > kMaxValues)
        return Fail(head + "The count " + std::to_string(count) + " is outside 0.." + std::to_string(kMaxValues) + "!");
    try {
        // Old values are dropped even when the count stays the same: the array is refilled with
        // zeros.
        arrays[axis].assign(size_t(count), 0);
    } catch (const std::exception& e) {
        // Array and recorded size are emptied together, so the size never promises elements that
        // the array does not have.
        arrays[axis].clear();
        sizes[axis] = 0;
        return Fail(head + e.what());
    }
    sizes[axis] = count;
    return true;
}

// Sizes the arrays of the first `axes` axes and leaves those of later axes alone. Zero axes
// succeeds without a change. If memory runs out part way, the axes before the failing one keep
// their new, zeroed arrays.
bool CCAPCMP_WORKER::Init_Ary(std::vector<int32_t>* arrays, int32_t* sizes, int axes, const int32_t* counts,
                              const char* name)
{
    const std::string head = std::string(name) + "() failed! \n";
    if (axes < 0 || axes > kAxes) return Fail(head + "The axis count " + std::to_string(axes) + " is out of range!");
    // Every count is checked before any array changes.
    for (int a = 0; a < axes; ++a)
        if (counts[a] < 0 || counts[a] > kMaxValues)
            return Fail(head + "The count " + std::to_string(counts[a]) + " is outside 0.." +
                        std::to_string(kMaxValues) + "!");
    const std::vector<int32_t> copy(counts, counts + axes);   // counts may be `sizes` itself
    for (int a = 0; a < axes; ++a)
        if (!Init_One(arrays, sizes, a, copy[size_t(a)], name)) return false;
    return true;
}

bool CCAPCMP_WORKER::InitCAPAry(int axes, const int32_t* counts)
{
    return Init_Ary(pCap1Array, nCapDataArraySize, axes, counts, "InitCAPAry");
}
bool CCAPCMP_WORKER::InitCAP2Ary(int axes, const int32_t* counts)
{
    return Init_Ary(pCap2Array, nCap2DataArraySize, axes, counts, "InitCAP2Ary");
}
bool CCAPCMP_WORKER::InitCMPAry(int axes, const int32_t* counts)
{
    return Init_Ary(pCmpArray, nCmpDataArraySize, axes, counts, "InitCMPAry");
}
// The one-axis forms resize a single array and leave the other axes' values in place, unlike
// InitCAPAry and its siblings, which zero every axis they cover.
bool CCAPCMP_WORKER::InitCAP1Ary(int axis, int32_t count)
{
    return Init_One(pCap1Array, nCapDataArraySize, axis, count, "InitCAP1Ary");
}
bool CCAPCMP_WORKER::InitCMP1Ary(int axis, int32_t count)
{
    return Init_One(pCmpArray, nCmpDataArraySize, axis, count, "InitCMP1Ary");
}
bool CCAPCMP_WORKER::InitCAP2_1Ary(int axis, int32_t count)
{
    return Init_One(pCap2Array, nCap2DataArraySize, axis, count, "InitCAP2_1Ary");
}

// Replaces the one data array, which is shared by the axes rather than held per axis. The old
// contents go first, so a refused or failed call leaves the array empty and bAryReady false.
bool CCAPCMP_WORKER::Alloc_Data_Array(int axes, int32_t size)
{
    bAryReady = false;
    pDataArray.clear();
    if (axes < 1 || axes > kAxes) return Fail("Alloc_Data_Array() failed! \nThe axis count is out of range!");
    if (size < 0 || size > kMaxValues)
        return Fail("Alloc_Data_Array() failed! \nThe data array size " + std::to_string(size) + " is outside 0.." +
                    std::to_string(kMaxValues) + "!");
    try {
        pDataArray.assign(size_t(size), 0);
    } catch (const std::exception& e) {
        return Fail(std::string("Alloc_Data_Array() failed! \n") + e.what());
    }
    // The axis count and size are recorded only once the memory is there, and bAryReady is raised
    // last. A size of 0 is accepted and gives an empty but ready array.
    nAxis = axes;
    nMain_DataArray_Size = size;
    bAryReady = true;
    return true;
}

// ---------------- set-up ----------------
bool CCAPCMP_WORKER::Init_CAPCMP(DEVICE_MODULE* dev, int32_t size)
{
    // Fills the worker with defaults and sends no parameter reads or writes of its own to the
    // drive. bReady stays false until every array is allocated, and Read_Data_Array refuses to run
    // before that.
    bReady = false;
    if (size < 0 || size > kMaxValues)
        return Fail("Init_CAPCMP() failed! \nThe data array size " + std::to_string(size) + " is outside 0.." +
                    std::to_string(kMaxValues) + "!");
    pDev = dev;
    // Without a device the worker still holds one axis, so the defaults can be set up offline. The
    // lower bound of 1 also keeps Alloc_Data_Array from refusing the axis count.
    nAxis = dev ? std::clamp(dev->Get_Axis_Num(), 1, kAxes) : 1;
    nMain_DataArray_Size = size;
    int32_t ones[kAxes];
    for (int a = 0; a < nAxis; ++a) {
        // Element 2 of cap1, cmp and cap2 is the number of values, the same element the reads take
        // their array sizes from. It is 1 here and must agree with the one-element arrays
        // allocated below from `ones`.
        const int32_t main[4] = {size, 0, 0, 0}, cap1[4] = {0, 0, 1, 0x2000}, cmp[4] = {50, 0, 1, 0x640010},
                      cap2[4] = {0, 0, 1, 0x2020};
        std::memcpy(MainPara[a], main, sizeof main);
        std::memcpy(Cap1Para[a], cap1, sizeof cap1);
        std::memcpy(CmpPara[a], cmp, sizeof cmp);
        std::memcpy(Cap2Para[a], cap2, sizeof cap2);
        EcamPara[a][0] = 100;
        EcamPara[a][1] = 5;
        Cap1P5_76[a] = 0;
        Cap2P5_111[a] = 0;
        // Defaults count as unmodified; the mirror below passes these flags on to the parameter
        // items, so they have to be cleared before it runs.
        std::fill(std::begin(MainParaMod[a]), std::end(MainParaMod[a]), false);
        std::fill(std::begin(EcamParaMod[a]), std::end(EcamParaMod[a]), false);
        std::fill(std::begin(Cap1ParaMod[a]), std::end(Cap1ParaMod[a]), false);
        std::fill(std::begin(CmpParaMod[a]), std::end(CmpParaMod[a]), false);
        std::fill(std::begin(Cap2ParaMod[a]), std::end(Cap2ParaMod[a]), false);
        Cap1P5_76Mod[a] = Cap2P5_111Mod[a] = false;
        ones[a] = 1;
    }
    // Runs after the loop so that the items receive the new defaults; with a null device it
    // returns at once.
    Update_Para_Items();
    if (!InitCAPAry(nAxis, ones) || !InitCAP2Ary(nAxis, ones) || !InitCMPAry(nAxis, ones) ||
        !Alloc_Data_Array(nAxis, size))
        return false;
    bReady = true;
    return true;
}

bool CCAPCMP_WORKER::Load_Main_Para()
{
    // Takes the axis count and the data array size from the drive and allocates the array, zeroed.
    // bReady is dropped first and raised only at the end, so a failure at any step leaves the
    // worker not ready.
    bReady = false;
    if (!pDev || !pDev->Is_Support_CapCmp())
        return Fail(IniCfg::Get_Msg("PrMode_F", 14, "The connected device is NOT supported!"));
    nAxis = std::clamp(pDev->Get_Axis_Num(), 1, kAxes);
    int32_t size = 0;
    // The size is asked from axis 0 only, since the data array is common to the axes.
    if (!pDev->CMD_read_para(Axis_Ref(0), 5, 10, size)) return Fail("Read P5-10 Parameters failed! \n" + pDev->Get_Last_Error());
    if (size < 0 || size > kMaxValues)
        return Fail("Read P5-10 Parameters failed! \nThe data array size " + std::to_string(size) +
                    " is outside 0.." + std::to_string(kMaxValues) + "!");
    if (!Alloc_Data_Array(nAxis, size)) return false;
    bReady = true;
    return true;
}

// Load_Main_Para has to come first: it sets nAxis, which Read_CMP and Load_ECAM_Para loop over,
// and bReady, which Read_Data_Array demands. The first failing step ends the load, and what
// earlier steps read stays in the worker.
bool CCAPCMP_WORKER::Load_From_Drive()
{
    if (!Load_Main_Para() || !Read_CAP(3, true)) return false;
    bool cap2 = false;
    // A failed query counts as having no second capture, so the load goes on without it instead of
    // stopping.
    bExistCAP2 = pDev->CMD_check_support_CAP2(cap2) && cap2;
    if (bExistCAP2 && !Read_CAP2(3, true)) return false;
    if (pDev->Is_Support_Compare() && !Read_CMP(3, true)) return false;
    if (Is_ECAM_In_Use() && !Load_ECAM_Para()) return false;
    return Read_Data_Array();
}

// ---------------- the value-array loop ----------------
bool CCAPCMP_WORKER::Transfer_Values(int axis, int32_t start, int32_t* values, int32_t count, bool write,
                                     const std::string& addr_fail, const std::string& data_fail)
{
    // Moves `count` values between the buffer and the drive's data array from address `start`. The
    // address is written once to P5-11, then each access to P5-12 carries the next values. The
    // caller must supply a buffer of at least `count` elements; the two texts head the message for
    // an address or a data failure.
    if (!pDev) return Fail(addr_fail + "The device is not set!");
    DEVICE_MODULE& d = *pDev;
    // Every window access moves the drive's address on, so none is ever asked twice: a
    // repeat after a late answer could not be told from the next request.
    auto once = [&d](const std::function<bool()>& fn) {
        // A request count of 1 switches off repeats for these accesses alone. Without a link
        // object the function is called directly, also once.
        BASE_COMM* link = d.Get_Comm();
        return link ? link->Request_With_Retry(1, fn) : fn();
    };
    // The session lasts until the method returns, on the failure paths too, so the address write
    // and the accesses that depend on it share one session.
    DEVICE_CMD::Data_Window_Session window(d);
    // From here on `axis` is the drive's reference for the axis and no longer an index into the
    // worker's arrays.
    axis = Axis_Ref(axis);
    if (!d.CMD_write_para(axis, 5, 11, start)) return Fail(addr_fail + d.Get_Last_Error());
    // Values travel in pairs. With a count of 5, i takes 0 and 2 and moves elements 0 to 3; at 4
    // the condition fails and element 4 is left for the single access below. A count of 0 writes
    // the address and moves nothing.
    for (int32_t i = 0; i + 1 < count; i += 2) {
        const bool ok = once([&] {
            return write ? d.CMD_write_para_N(axis, 5, 12, 2, values + i) : d.CMD_read_para_N(axis, 5, 12, 2, values + i);
        });
        if (!ok) return Fail(data_fail + d.Get_Last_Error());
    }
    // An odd count ends with a single-value access, because a pair would reach one element past
    // the end of the buffer and move the drive's address too far.
    if (count > 0 && count % 2 == 1) {
        int32_t* last = values + (count - 1);
        const bool ok =
            once([&] { return write ? d.CMD_write_para(axis, 5, 12, *last) : d.CMD_read_para(axis, 5, 12, *last); });
        if (!ok) return Fail(data_fail + d.Get_Last_Error());
    }
    return true;
}

// ---------------- reads ----------------
bool CCAPCMP_WORKER::Read_CAP(int flags, bool resize)
{
    // Bit 1 of flags stores the remaining parameters and P5-76, bit 2 reads the array values, and
    // 3 does both. The start address is refreshed whatever the flags are, so a values-only read
    // starts where the drive now says.
    if (!pDev || !pDev->Is_Support_Data_Array()) return Fail(IniCfg::Get_Msg("PrMode_F", 14, "Unsupported device!"));
    const int axes = Drive_Axes();
    const std::string para_fail = "Read Capture Parameters failed! \n";
    for (int a = 0; a < axes; ++a) {
        // The four values land in a local first, so a failed read leaves this axis's held
        // parameters as they were; axes already read keep their new ones.
        int32_t v[4] = {};
        if (!pDev->CMD_read_para_N(Axis_Ref(a), 5, 36, 4, v)) return Fail(para_fail + pDev->Get_Last_Error());
        Cap1Para[a][0] = v[0];
        if (flags & 1) {
            std::copy(v + 1, v + 4, Cap1Para[a] + 1);
            if (!pDev->CMD_read_para(Axis_Ref(a), 5, 76, Cap1P5_76[a])) return Fail(para_fail + pDev->Get_Last_Error());
        }
    }
    // Comes before the resize, so the parameter items show what the drive answered even when a
    // count is then refused.
    Update_Para_Items();
    if (resize) {
        int32_t counts[kAxes];
        // Element 2 is the value count, from P5-38. It comes from the drive unchecked, and
        // InitCAPAry rejects a negative or too large one before it changes an array.
        for (int a = 0; a < axes; ++a) counts[a] = Cap1Para[a][2];
        if (!InitCAPAry(axes, counts)) return false;
    }
    // The length is that of the array, not the parameter. With resize the two agree: start 100 and
    // count 8 read addresses 100 to 107 in four pairs. Without resize the existing length is used.
    if (flags & 2)
        for (int a = 0; a < axes; ++a)
            if (!Transfer_Values(a, Cap1Para[a][0], pCap1Array[a].data(), int32_t(pCap1Array[a].size()), false,
                                 "Wrtie P5-11 CAP start addr. failed! \n", "Read Capture Array Data failed! \n"))
                return false;
    return true;
}

bool CCAPCMP_WORKER::Read_CAP2(int flags, bool resize)
{
    // A drive without the second capture, or one that fails the query, is no error: the method
    // returns true with parameters and arrays untouched, and bExistCAP2 tells the caller which
    // case it was.
    if (!pDev) return Fail("The device is not set!");
    bool cap2 = false;
    bExistCAP2 = pDev->CMD_check_support_CAP2(cap2) && cap2;
    if (!bExistCAP2) return true;
    const int axes = Drive_Axes();
    const std::string para_fail = "Read Capture Parameters failed! \n";
    for (int a = 0; a < axes; ++a) {
        int32_t v[4] = {};
        if (!pDev->CMD_read_para_N(Axis_Ref(a), 5, 107, 4, v)) return Fail(para_fail + pDev->Get_Last_Error());
        // The flags work as in Read_CAP: P5-107 is taken each time, P5-108 to P5-110 and P5-111
        // only with bit 1.
        Cap2Para[a][0] = v[0];
        if (flags & 1) {
            std::copy(v + 1, v + 4, Cap2Para[a] + 1);
            if (!pDev->CMD_read_para(Axis_Ref(a), 5, 111, Cap2P5_111[a])) return Fail(para_fail + pDev->Get_Last_Error());
        }
    }
    Update_Para_Items();
    if (resize) {
        int32_t counts[kAxes];
        for (int a = 0; a < axes; ++a) counts[a] = Cap2Para[a][2];
        if (!InitCAP2Ary(axes, counts)) return false;
    }
    if (flags & 2)
        for (int a = 0; a < axes; ++a)
            if (!Transfer_Values(a, Cap2Para[a][0], pCap2Array[a].data(), int32_t(pCap2Array[a].size()), false,
                                 "Wrtie P5-11 CAP start addr. failed! \n", "Read Capture Array Data failed! \n"))
                return false;
    return true;
}

bool CCAPCMP_WORKER::Read_CMP(int flags, bool resize)
{
    if (!pDev || !pDev->Is_Support_CapCmp())
        return Fail(IniCfg::Get_Msg("PrMode_F", 14, "The connected device is NOT Vadoz-Tav device!"));
    // Loops over the held axis count instead of asking the drive, so Load_Main_Para or Init_CAPCMP
    // must have set nAxis before.
    const int axes = std::clamp(nAxis, 0, kAxes);
    const std::string para_fail = "Read Capture Parameters failed! \n";
    for (int a = 0; a < axes; ++a) {
        int32_t v[4] = {};
        if (!pDev->CMD_read_para_N(Axis_Ref(a), 5, 56, 4, v)) return Fail(para_fail + pDev->Get_Last_Error());
        CmpPara[a][0] = v[0];
        if (flags & 1) {
            std::copy(v + 1, v + 4, CmpPara[a] + 1);
            // Four parameters from P5-76 are read but only the first is kept. It goes into the
            // field that Read_CAP fills, so whichever of the two ran last decides its value.
            int32_t w[4] = {};
            if (!pDev->CMD_read_para_N(Axis_Ref(a), 5, 76, 4, w)) return Fail(para_fail + pDev->Get_Last_Error());
            Cap1P5_76[a] = w[0];
        }
    }
    Update_Para_Items();
    if (resize) {
        int32_t counts[kAxes];
        for (int a = 0; a < axes; ++a) counts[a] = CmpPara[a][2];
        if (!InitCMPAry(axes, counts)) return false;
    }
    // Each axis's compare values come from its own start address, P5-56, and fill the array sized
    // from P5-58.
    if (flags & 2)
        for (int a = 0; a < axes; ++a)
            if (!Transfer_Values(a, CmpPara[a][0], pCmpArray[a].data(), int32_t(pCmpArray[a].size()), false,
                                 "Wrtie P5-11 CAP start addr. failed! \n", "Read Capture Array Data failed! \n"))
                return false;
    return true;
}

bool CCAPCMP_WORKER::Load_ECAM_Para()
{
    if (!pDev || !pDev->Is_Support_CapCmp())
        return Fail(IniCfg::Get_Msg("PrMode_F", 14, "The connected device is NOT Vadoz-Tav device!"));
    // Asked before the first read, so a protected drive gives a message about the password and
    // leaves EcamPara unchanged.
    if (pDev->CMD_Is_PW_Protected_Enabled())
        return Fail(IniCfg::Get_Global_Value_Text(28, "Password protection has been enabled!") + "\n" +
                    IniCfg::Get_Global_Value_Text(27, "It can't load parameter from Drive!"));
    // P5-81 and P5-82 go straight into the held parameters. If a later axis fails, the earlier
    // axes already have their new values.
    for (int a = 0; a < std::clamp(nAxis, 0, kAxes); ++a)
        if (!pDev->CMD_read_para_N(Axis_Ref(a), 5, 81, 2, EcamPara[a]))
            return Fail("Read Capture Parameters failed! \n" + pDev->Get_Last_Error());
    return true;
}

bool CCAPCMP_WORKER::Read_Data_Array()
{
    auto fail = [this](const std::string& text) { return Fail("Reading Data Array failed! : " + text); };
    // Refreshes the size and address parameters of each axis and then reads the whole data array
    // through axis 0. The device is tested after bReady because Init_CAPCMP can make a worker
    // ready without one.
    if (!bReady) return fail("CAP/CMP setup is not ready!");
    if (!pDev) return fail("The device is not set!");
    for (int a = 0; a < Drive_Axes(); ++a) {
        if (Is_ECAM_In_Use() && !pDev->CMD_read_para_N(Axis_Ref(a), 5, 81, 2, EcamPara[a]))
            return fail("Read P5-81 E-CAM Parameters failed! \n" + pDev->Get_Last_Error());
        // P5-10 and P5-11 only: a read of the window registers P5-12/P5-13 would move the
        // drive's address on (and is refused once it stands past the array's end).
        if (!pDev->CMD_read_para_N(Axis_Ref(a), 5, 10, 2, MainPara[a]))
            return fail("Read P5-10 Parameters failed! \n" + pDev->Get_Last_Error());
    }
    // Axis 0's P5-10 decides the size for the one shared array; the values read from other axes
    // are only stored.
    const int32_t size = MainPara[0][0];
    if (size < 0 || size > kMaxValues)
        return fail("Read P5-10 Parameters failed! \nThe data array size " + std::to_string(size) + " is outside 0.." +
                    std::to_string(kMaxValues) + "!");
    // The drive's size may have changed since the last load. The array is reallocated only when it
    // differs, otherwise the old values are simply overwritten by the transfer.
    if (size != nMain_DataArray_Size && !Alloc_Data_Array(std::clamp(nAxis, 1, kAxes), size))
        return fail(ErrMsg::Last_Msg_Text.get_own());
    // Reads from address 0 over the full length. On failure the array can hold new values at the
    // front and older ones, or zeros after a reallocation, behind them.
    if (!Transfer_Values(0, 0, pDataArray.data(), int32_t(pDataArray.size()), false,
                         "Wrtie P5-11 to set start addr. for reading data array failed! \n",
                         "Read Capture Array Data failed! \n"))
        return fail(ErrMsg::Last_Msg_Text.get_own());
    return true;
}

// ---------------- writes ----------------
bool CCAPCMP_WORKER::Write_CMP_Array(int axis, int32_t start)
{
    // Writes one axis's compare values into the drive's data array at `start`. The held copy in
    // pDataArray is not changed, so it shows the new values only after another Read_Data_Array.
    if (axis < 0 || axis >= std::clamp(nAxis, 0, kAxes))
        return Fail("Write Compare Array Data failed! \nThe axis " + std::to_string(axis) + " is not held!");
    const int32_t count = int32_t(pCmpArray[axis].size());
    // The run must lie inside the data array before the address register is touched.
    if (start < 0 || int64_t(start) + count > nMain_DataArray_Size)
        return Fail("Write Compare Array Data failed! \nOut of range! The " + std::to_string(count) +
                    " values from address " + std::to_string(start) + " leave the data array (0.." +
                    std::to_string(int64_t(nMain_DataArray_Size) - 1) + ")!");
    return Transfer_Values(axis, start, pCmpArray[axis].data(), count, true, "Wrtie P5-11 CAP start addr. failed! \n",
                           "Write Compare Array Data failed! \n");
}

bool CCAPCMP_WORKER::Write_Data_Array()
{
    // The drive is asked for its present array size before anything is written, since it may
    // differ from the size this worker was loaded with.
    if (!pDev || !pDev->Is_Support_Data_Array()) return Fail("The connected device doesn't support Data Array!");
    int32_t size = 0;
    if (!pDev->CMD_read_para(Axis_Ref(0), 5, 10, size)) return Fail("Read P5-10 Parameters failed! \n" + pDev->Get_Last_Error());
    if (size < 0 || size > kMaxValues)
        return Fail("Read P5-10 Parameters failed! \nThe data array size " + std::to_string(size) + " is outside 0.." +
                    std::to_string(kMaxValues) + "!");
    // The shortest of the recorded size, the drive's size and the elements really held. With 1000
    // values held and 800 on the drive, the first 800 are written and the rest is left out without
    // an error.
    const int32_t n = std::min({nMain_DataArray_Size, size, int32_t(pDataArray.size())});
    return Transfer_Values(0, 0, pDataArray.data(), n, true, "Wrtie P5-11 start addr. failed! \n",
                           "Write Data Array Error! \n");
}

bool CCAPCMP_WORKER::Burn_Data_Array()
{
    auto fail = [this](const std::string& text) {
        return Fail(IniCfg::Get_Msg("CapCmp_F", 47, "Burn Data Array Failed!") + " : \n" + text);
    };
    // Either feature is enough: a drive is refused only if it supports neither capture nor
    // compare.
    if (!pDev || (!pDev->Is_Support_Capture() && !pDev->Is_Support_Compare()))
        return fail(IniCfg::Get_Msg("IniCfg::LoadMessage", 2, "The Servo Drive connected is NOT a Vadoz-Tav!"));
    bool on = false;
    // Burning is allowed only with the servo off. A failed query also stops here, because the
    // servo state is then unknown.
    if (!pDev->CMD_Is_ServoON(on)) return fail("Check if Servo ON failed! \n" + pDev->Get_Last_Error());
    if (on) return fail(IniCfg::Get_Msg("ParaList_F", 101, "Servo is ON now! Please set Servo off!"));
    if (!pDev->CMD_Enable_Data_Array_Burn_Action())
        return fail("Enable Data Array Burn Action failed! \n" + pDev->Get_Last_Error());
    return true;
}

// ---------------- parameter items ----------------
void CCAPCMP_WORKER::Update_Para_Items()
{
    // Copies the held group 5 parameters and their modified flags into the parameter items of axis
    // 0; other axes are not mirrored. It talks to the item objects and not to the drive. With
    // bMirror off or no device it does nothing.
    if (!bMirror || !pDev) return;
    CParaM_MUnit* unit = pDev->Get_ParaM_MUnit(Axis_Ref(0));
    if (!unit) return;   // no parameter data set loaded: nothing to mirror
    struct Entry {
        int index;
        int32_t value;
        bool mod;
    };
    std::vector<Entry> list;
    for (int k = 0; k < 4; ++k) list.push_back({36 + k, Cap1Para[0][k], Cap1ParaMod[0][k]});
    list.push_back({76, Cap1P5_76[0], Cap1P5_76Mod[0]});
    // The second capture needs indexes up to 111, so the group must hold at least 112 entries. A
    // smaller group skips these five, which would otherwise end the loop below at the first
    // missing item.
    if (unit->Get_Group_Capacity_by_GID(5) > 111) {
        for (int k = 0; k < 4; ++k) list.push_back({107 + k, Cap2Para[0][k], Cap2ParaMod[0][k]});
        list.push_back({111, Cap2P5_111[0], Cap2P5_111Mod[0]});
    }
    for (int k = 0; k < 4; ++k) list.push_back({56 + k, CmpPara[0][k], CmpParaMod[0][k]});
    for (int k = 0; k < 4; ++k) list.push_back({10 + k, MainPara[0][k], MainParaMod[0][k]});
    for (int k = 0; k < 2; ++k) list.push_back({81 + k, EcamPara[0][k], EcamParaMod[0][k]});
    for (const Entry& e : list) {
        CParaM_Item* item = unit->Get_Para_By_GPID(5, e.index);
        // The first missing item stops the mirroring. Items earlier in the list are already
        // updated and later ones keep their old values, so the order of the list matters here. The
        // method returns nothing, and the message is the only sign.
        if (!item) {
            const std::string text = "Update_Para_Items() failed! \nP5-" + std::to_string(e.index) + " does not exist!";
            ErrMsg::Last_Msg_Text = text;
            Add_Msg_Time(text);
            return;
        }
        item->Set_Value_Ex(e.value, 0);
        // Set after the value, so the item ends with the worker's own flag whatever setting the
        // value does to it.
        item->Set_Modified(e.mod);
    }
}
