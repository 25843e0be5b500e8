// Writing a capture, or one term of a long-term capture, as a version 0x2001 file.
#include "Scope/CScope_File_FV2001.h"

bool CScope_File_FV2001::Save_As_Scp_File_FV2001(CSCOPE_WORKER*, const std::string&) { return false; }
bool CScope_File_FV2001::LTSCP_Auto_Save_Long_Scp_Term(CSCOPE_WORKER*, const std::string&) { return false; }
bool CScope_File_FV2001::Calc_Blocks_Info_SCP_FV2001(CSCOPE_WORKER*, bool) { return false; }
bool CScope_File_FV2001::Save_Block_Head(const DEV_INF&) { return false; }
bool CScope_File_FV2001::Save_Block_SecInfo(CSCOPE_WORKER*) { return false; }
bool CScope_File_FV2001::Save_Block_SubHead_21(CSCOPE_WORKER*, bool) { return false; }
bool CScope_File_FV2001::Save_Block_CH_INFO_22(CSCOPE_WORKER*, bool) { return false; }
bool CScope_File_FV2001::Save_Block_CSV_23(CSCOPE_WORKER*) { return false; }
bool CScope_File_FV2001::Save_Block_CH_DATA_25(CSCOPE_WORKER*) { return false; }
bool CScope_File_FV2001::Save_Block_CH_DATA_25_LTSCP(CSCOPE_WORKER*) { return false; }
bool CScope_File_FV2001::Save_Block_CH_Flag_27(CSCOPE_WORKER*) { return false; }
bool CScope_File_FV2001::Save_Block_CH_Flag_27_LTSCP(CSCOPE_WORKER*) { return false; }
bool CScope_File_FV2001::Save_Block_CH_Flag_28_ParaBin(CSCOPE_WORKER*) { return false; }
