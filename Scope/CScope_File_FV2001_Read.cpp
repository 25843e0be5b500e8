// Loading a version 0x2001 file into a capture controller.
#include "Scope/CScope_File_FV2001.h"

bool CScope_File_FV2001::Load_From_Scp_File_FV2001(CSCOPE_WORKER*, const std::string&) { return false; }
bool CScope_File_FV2001::Load_Block_Head(CSCOPE_WORKER*) { return false; }
bool CScope_File_FV2001::Load_Block_SecInfo(CSCOPE_WORKER*) { return false; }
bool CScope_File_FV2001::Load_Block_SubHead_21(CSCOPE_WORKER*) { return false; }
bool CScope_File_FV2001::Load_Block_CH_INFO_22(CSCOPE_WORKER*) { return false; }
bool CScope_File_FV2001::Load_Block_CSV_23(CSCOPE_WORKER*) { return false; }
bool CScope_File_FV2001::Load_Block_CH_DATA_25(CSCOPE_WORKER*) { return false; }
bool CScope_File_FV2001::Load_Block_CH_Flag_27(CSCOPE_WORKER*) { return false; }
bool CScope_File_FV2001::Load_Block_CH_Flag_28_ParaBin(CSCOPE_WORKER*) { return false; }
