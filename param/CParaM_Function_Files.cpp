// Parameter sets to and from files and parameter-and-scope archives.
#include "param/CParaM_Function.h"

#include "param/CParaM_Worker.h"

bool CParaM_Function::API_Load_Para_From_File(CParaM_Worker* ds, const std::string&)
{
    return Run_Operation("API_Load_Para_From_File", __LINE__, ds, [] { Raise("Not yet built!"); });
}

bool CParaM_Function::Save_Para_Files(DEVICE_MODULE*, CParaM_Worker*, const std::string&)
{
    return Run_Operation("Save_Para_Files", __LINE__, nullptr, [] { Raise("Not yet built!"); });
}

bool CParaM_Function::Save_As_ParScp_Files(const std::string&, const std::string&, const std::string&)
{
    return Run_Operation("Save_As_ParScp_Files", __LINE__, nullptr, [] { Raise("Not yet built!"); });
}
