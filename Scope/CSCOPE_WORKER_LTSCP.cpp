// Long-term capture: the term size, the samples ready to save, and one term file.
#include "Scope/CSCOPE_WORKER.h"

bool CSCOPE_WORKER::LTSCP_Enable_Long_Scp(bool, int32_t) { return false; }
void CSCOPE_WORKER::LTSCP_Set_File_Path(const std::string&) {}
int32_t CSCOPE_WORKER::LTSCP_Calc_Data_Size_From_Freq() { return -1; }
int32_t CSCOPE_WORKER::LTSCP_Get_Current_Save_Size_Of_1CH() { return -1; }
int32_t CSCOPE_WORKER::LTSCP_Save_One_Term() { return 0; }
