// The parameter file of a multi-axis drive, fetched by FTP.
#include "param/CParaM_Function.h"

#include "param/CParaM_Worker.h"

bool CParaM_Function::Download_Para_File_Via_FTP(DEVICE_MODULE*, CParaM_Worker* ds)
{
    return Run_Operation("Download_Para_File_Via_FTP", __LINE__, ds, [] { Raise("Not yet built!"); });
}
