// The scope file object and its load storage.
#include "Scope/CScope_File_FV2001.h"

CScope_File_FV2001::CScope_File_FV2001() = default;

CScope_File_FV2001::~CScope_File_FV2001() { free_file_data_storate(); }

bool CScope_File_FV2001::create_file_data_storage(int32_t, int32_t) { return false; }
bool CScope_File_FV2001::free_file_data_storate() { return true; }
