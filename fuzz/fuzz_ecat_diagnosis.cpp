// The EtherCAT diagnosis store filled from arbitrary F-E words (as a run reads them:
// P1.001, GP0, GP1, GP2, sync managers, FMMUs), then every test and text, the entry and
// index accessors with arbitrary numbers and a few arbitrary item writes.
#include "fuzz/fuzz_reader.h"
#include "tools/ecat/ECAT_DIAGNOSIS_DS.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Reader in(data, size);
    ECAT_DIAGNOSIS_DS d;
    std::vector<uint16_t> words;
    const int n = in.small(0, 120);
    for (int k = 0; k < n; ++k) words.push_back(uint16_t(in.byte() | in.byte() << 8));
    d.Load_Words(words.data(), words.size());
    for (int k = 0; k < 4; ++k) {
        const uint16_t a = uint16_t(in.u32());
        const int32_t v = int32_t(in.u32());
        if (d.Set_Value(a, v) && d.Get_Value(a) != v) std::abort();
    }
    size_t total = 0;
    auto use = [&](const std::string& s) { total += s.size(); };
    use(d.Get_Servo_Mode_Text() + d.Get_Port0_Text() + d.Get_Port1_Text() + d.Get_Sync_State_Text());
    use(d.Get_Timing1_Text() + d.Get_Timing2_Text() + d.Get_RxPDO_Object_Text() + d.Get_TxPDO_Object_Text());
    use(d.Get_RxPDO_Count_Text() + d.Get_TxPDO_Count_Text() + d.Get_Station_ID_Text() + d.Get_Station_Alias_Text());
    use(d.Get_Comm_Error_Text() + d.Get_ESM_State_Text() + d.Get_AL_Error_Text() + d.Get_AL_Code_Hex());
    use(d.Get_AL_Code_Text() + d.Get_ControlWord_Text() + d.Get_StatusWord_Text() + d.Get_Quick_Stop_Text());
    use(d.Get_Mode_Text() + d.Get_Mode_Display_Text() + d.Get_Max_Torque_Text() + d.Get_Torque_Cmd_Text());
    use(d.Get_Max_Speed_Text() + d.Get_Speed_Cmd_Text() + d.Get_Motion_Item6_Text() + d.Get_Motion_Item7_Text());
    use(d.Get_Motion_Item8_Text());
    const bool tests[] = {d.Is_ECAT_Mode(), d.Is_Port0_Link(), d.Is_Port1_Link(), d.Is_Sync_Active(), d.Is_AL_Error(),
                          d.Is_Max_Torque_Zero(), d.Is_Max_Speed_Zero(), d.Is_Quick_Stop(), d.Is_RxPDO_Empty(),
                          d.Is_TxPDO_Empty(), d.Is_Mode_Not_Set(), d.Is_Mode_Display_Not_Set(),
                          d.Is_RxPDO_Length_OK(), d.Is_TxPDO_Length_OK()};
    (void)tests;
    // The sums never count more than the ten entries the store holds, 255 bits each.
    if (d.Get_RxPDO_Bytes() < 0 || d.Get_RxPDO_Bytes() > 10 * 255 / 8) std::abort();
    if (d.Get_TxPDO_Bytes() < 0 || d.Get_TxPDO_Bytes() > 10 * 255 / 8) std::abort();
    for (int k = 0; k < 6; ++k) {
        const int e = int(int32_t(in.u32()));
        use(d.Get_RxPDO_Name(e) + d.Get_RxPDO_OD_Text(e) + d.Get_RxPDO_Sub_Text(e) + d.Get_RxPDO_Len_Text(e));
        use(d.Get_TxPDO_Name(e) + d.Get_TxPDO_OD_Text(e) + d.Get_TxPDO_Sub_Text(e) + d.Get_TxPDO_Len_Text(e));
        use(d.Get_SM_Start_Text(e) + d.Get_SM_Length_Text(e) + d.Get_FMMU_Logical_Text(e) + d.Get_FMMU_Physical_Text(e));
        use(ECAT_DIAGNOSIS_DS::Get_Bit_Text(uint16_t(in.u32()), e));
        d.Get_SM_Length(e);
    }
    if (total == 0) std::abort();   // every text has characters
    return 0;
}
