// The two loaders of the version-2 parameter file: the section readers in their fixed
// order, then the configuration templates are dropped and the file is closed.
#include "param/CParaM_File_FV2.h"

#include "param/CParaM_Worker.h"
#include "platform/Error.h"

namespace {

void step(bool ok, const std::string& text)
{
    if (!ok) throw platform::app_error(text);
}

} // namespace

bool CParaM_File_FV2::Load_Para_File_2001(CParaM_Worker& ds, const std::string& name)
{
    strFileName = name;
    if (!Open_File(name, "rb")) return Fail("Write Parameter File Init Failed !");
    return Load_Para_Open(ds, 0x2001);
}

bool CParaM_File_FV2::Load_Para_File_2002(CParaM_Worker& ds, const std::string& name)
{
    strFileName = name;
    if (!Open_File(name, "rb")) return Fail("Write Parameter File Init Failed !");
    return Load_Para_Open(ds, 0x2002);
}

bool CParaM_File_FV2::Load_Para_File_Memory(CParaM_Worker& ds, std::string bytes)
{
    strFileName.clear();
    const bool v2002 = bytes.size() >= 4 && uint8_t(bytes[2]) == 0x02 && uint8_t(bytes[3]) == 0x20;
    if (!Open_Memory(std::move(bytes))) return Fail("Write Parameter File Init Failed !");
    return Load_Para_Open(ds, v2002 ? 0x2002 : 0x2001);
}

bool CParaM_File_FV2::Load_Para_Open(CParaM_Worker& ds, int version)
{
    try {
        if (version == 0x2001) {
            step(Read_MainHead_2001(ds), strLastErr);
            step(Read_Block_Info_0(ds), strLastErr);
            step(Read_Block_FW_Ver_1(ds), strLastErr);
            step(Read_Block_HWC_33(ds), strLastErr);
            step(Read_Block_Config_16(ds), strLastErr);
            step(Read_Block_Value_34(ds), strLastErr);
            step(Read_Block_Dynamic_Config_216(ds), strLastErr);
        } else {
            step(Read_MainHead_2002(ds), strLastErr);
            step(Read_Block_Info_0(ds), strLastErr);
            step(Read_Block_FW_Ver_21(ds), strLastErr);
            if (Is_Section_Exist(33)) step(Read_Block_HWC_33(ds), strLastErr);
            step(Read_Block_Config_16(ds), strLastErr);
            step(Read_Block_Value_34(ds), strLastErr);
            if (Is_Section_Exist(216)) step(Read_Block_Dynamic_Config_216(ds), strLastErr);
            if (Is_Section_Exist(17)) step(Read_Block_ModelInf_17(ds), strLastErr);
            // A full save lists 1007 and exactly the tables the data set had: restore them
            // all, so that no table of a previous set outlives the load.
            const bool full = Is_Section_Exist(1007);
            if (full) step(Read_Block_UDG_1007(ds), strLastErr);
            if (Is_Section_Exist(1017)) step(Read_Block_DeadTime_1017(ds), strLastErr);
            else if (full) ds.Free_DeadTime_Table();
            if (Is_Section_Exist(1027)) step(Read_Block_Cogging_1027(ds), strLastErr);
            else if (full) ds.Free_Cogging_Table();
            if (Is_Section_Exist(1018)) step(Read_Block_PR_1018(ds), strLastErr);
            if (Is_Section_Exist(1028)) step(Read_Block_PR_Statements_1028(ds), strLastErr);
        }
        ds.Free_Not_Ready_Unit_Module();
        step(Close_File(), "Parameter File Close Error !");
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
