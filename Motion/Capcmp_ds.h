// The capture/compare data set of one device and the only code that moves it between the
// program and the drive: per axis the first capture, second capture, compare, data-array
// and E-CAM array settings with their modified flags, the capture, second-capture and
// compare value arrays, and the one data array they share; their reads and writes through
// the device's command layer, the data-array burn, the mirror into the parameter items,
// and the ".cac" file (Capcmp_ds_File.cpp).
//
// Every operation returns false with its reason in the shared last-error text
// (ErrMsg::Last_Msg_Text). The value arrays move through the data array's window
// (P5-11 address, P5-12/P5-13 two values a request) inside the device's data-window
// session. Counts and sizes from a file or a drive are bounded (kMaxValues) before
// anything is allocated. User-interface thread only.
#pragma once
#include "device/Device_base.h"
#include "param/C_PARA_STORAGE.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DEVICE_MODULE;

// A named list of parameter runs with an owned buffer.
class CAC_ITEM_DS {
public:
    CAC_ITEM_DS() = default;
    ~CAC_ITEM_DS() { Free_Buffer(); }
    CAC_ITEM_DS(const CAC_ITEM_DS&) = delete;
    CAC_ITEM_DS& operator=(const CAC_ITEM_DS&) = delete;

    // Appends a run; a count above 10 or below 1 is refused with the storage's text in
    // the shared last-error text and leaves the list as it was.
    bool Add_Para_Bed(int group, int index, int count);
    bool Free_Buffer();

    C_PARA_STORAGE Storage;   // the runs
    std::string strName;
    std::unique_ptr<int32_t[]> pBuffer;
};

class CCAPCMP_WORKER {
public:
    static constexpr int kAxes = 16;
    // The largest count of values (capture, compare, data array) taken from a file, a
    // drive or the user: far above any drive's array, far below an allocation that hurts.
    static constexpr int32_t kMaxValues = 1048576;

    CCAPCMP_WORKER();
    ~CCAPCMP_WORKER() = default;
    CCAPCMP_WORKER(const CCAPCMP_WORKER&) = delete;
    CCAPCMP_WORKER& operator=(const CCAPCMP_WORKER&) = delete;

    CAC_ITEM_DS MAIN, CAP_1, CAP_2, CMP;
    DEVICE_MODULE* pDev = nullptr;
    bool bReady = false;
    bool bAryReady = false;
    int32_t nAxis = 0;
    // The station of a modular drive's axis the worker works on (its one axis): such a
    // drive's commands and data set take the station where the others take the axis
    // number. Below 0 on other drives.
    int32_t nStation = -1;
    // What the device's commands and data set take for the worker's axis a.
    int32_t Axis_Ref(int a) const { return nStation >= 0 ? nStation : a; }

    int32_t MainPara[kAxes][4] = {};   // P5-10..P5-13
    bool MainParaMod[kAxes][4] = {};
    int32_t nMain_DataArray_Size = 800;
    std::vector<int32_t> pDataArray;
    int32_t EcamPara[kAxes][2] = {};   // P5-81, P5-82
    bool EcamParaMod[kAxes][2] = {};

    int32_t Cap1Para[kAxes][4] = {};   // P5-36..P5-39
    int32_t Cap1P5_76[kAxes] = {};
    bool Cap1ParaMod[kAxes][4] = {};
    bool Cap1P5_76Mod[kAxes] = {};
    int32_t nCapDataArraySize[kAxes] = {};
    std::vector<int32_t> pCap1Array[kAxes];

    int32_t CmpPara[kAxes][4] = {};   // P5-56..P5-59
    bool CmpParaMod[kAxes][4] = {};
    int32_t nCmpDataArraySize[kAxes] = {};
    std::vector<int32_t> pCmpArray[kAxes];

    bool bExistCAP2 = false;
    int32_t Cap2Para[kAxes][4] = {};   // P5-107..P5-110
    int32_t Cap2P5_111[kAxes] = {};
    bool Cap2ParaMod[kAxes][4] = {};
    bool Cap2P5_111Mod[kAxes] = {};
    int32_t nCap2DataArraySize[kAxes] = {};
    std::vector<int32_t> pCap2Array[kAxes];

    bool Init_CAPCMP(DEVICE_MODULE* dev, int32_t size);
    bool Load_From_Drive();
    bool Load_Main_Para();
    bool Read_CAP(int flags, bool resize);
    bool Read_CAP2(int flags, bool resize);
    bool Read_CMP(int flags, bool resize);
    bool Load_ECAM_Para();
    bool Read_Data_Array();
    // Refuses a start address below 0 or one whose run passes the data array's end.
    bool Write_CMP_Array(int axis, int32_t start);
    bool Write_Data_Array();
    bool Burn_Data_Array();

    bool InitCAPAry(int axes, const int32_t* counts);
    bool InitCAP2Ary(int axes, const int32_t* counts);
    bool InitCMPAry(int axes, const int32_t* counts);
    bool InitCAP1Ary(int axis, int32_t count);
    bool InitCMP1Ary(int axis, int32_t count);
    bool InitCAP2_1Ary(int axis, int32_t count);
    bool Alloc_Data_Array(int axes, int32_t size);

    bool Is_Exist_CAP2() const { return bExistCAP2; }
    // E-CAM counts when the device's DEVICE_SPEC switch is on, except on series type 4
    // without sub type 3.
    bool Is_ECAM_In_Use() const;
    void Update_Para_Items();

    bool Save_CAPCMP_File(const std::string& path);
    // Reads into a scratch worker and takes its content over only when the whole read
    // succeeded: a failed open leaves this worker as it was.
    bool Open_CAPCMP_File(const std::string& path);
    bool Read_CAPCMP_File_DevInf(const std::string& path, DEV_INF& out);

    // The value-array loop, inside a data-window session: the start address to P5-11,
    // then one request per pair of values (P5-12 with P5-13) and one P5-12 request for an
    // odd last value. `addr_fail` and `data_fail` head the failure texts.
    bool Transfer_Values(int axis, int32_t start, int32_t* values, int32_t count, bool write,
                         const std::string& addr_fail, const std::string& data_fail);

private:
    bool Fail(const std::string& text);
    bool Init_Ary(std::vector<int32_t>* arrays, int32_t* sizes, int axes, const int32_t* counts,
                  const char* name);
    bool Init_One(std::vector<int32_t>* arrays, int32_t* sizes, int axis, int32_t count, const char* name);
    // Copies every setting, count, value and flag (not the run sets, not the device).
    void Copy_Data_From(const CCAPCMP_WORKER& from);
    int Drive_Axes() const;

    // A scratch worker (an open's) mirrors nothing into the parameter items.
    bool bMirror = true;
};
