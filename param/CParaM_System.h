// The parameter system of one device: the device it serves and the parameter user
// interface it builds for it, the parameter editor with the option dialog and the setting
// helper. The windows belong to the user-interface layer, which registers them as the
// ParaEditor kind of the device's window registry; this class reaches them only through
// that registration. While no registry is installed or the kind is not registered, nothing
// is created and the editor's operations have nothing to do and succeed.
//
// Every operation runs on the user-interface thread. A failure logs an error record (400,
// "CParaM_System::<method>"), keeps its text as the last-error text and gives false.
#pragma once
#include "app/ErrMsg.h"
#include "device/Device_base.h"

#include <source_location>
#include <string>

class BASE_COMM;
class DEVICE_APP;
class HWconfig_Worker;
class Para_Editor_Forms;
namespace platform {
class Thread;
}

class CParaM_System {
public:
    CParaM_System() = default;
    // Detaches the editor and frees the helper (the registration must still be valid).
    ~CParaM_System();
    CParaM_System(const CParaM_System&) = delete;
    CParaM_System& operator=(const CParaM_System&) = delete;

    // Hooks the device calls at fixed points of its life; the worker threads and the data
    // set belong to the windows, so there is nothing to do.
    bool Create_Para_DS() { return true; }
    bool Free_Para_DS() { return true; }
    bool Create_Para_Thread() { return true; }
    bool Free_Para_Thread() { return true; }
    bool StopThreads() { return true; }
    bool SetDevInf(const DEV_INF&) { return true; }

    // Stores the device; the link is not kept.
    void Set_COM_Object(DEVICE_APP* device, BASE_COMM*) { pDevice = device; }
    DEVICE_APP* Get_Device() const { return pDevice; }

    // Builds the device's parameter user interface: the editor, the option dialog, then the
    // first fill of the editor. A second call creates no second window but registers the
    // data set, ensures the helper and fills again. True without a registration.
    bool Create_ParaSys(DEVICE_APP* device);
    // The editor when missing (then the helper, whose failure is not the editor's); the
    // editor's data set becomes the device's.
    bool Create_Para_Form(DEVICE_APP* device);
    bool Free_Para_Form();
    bool Create_Para_Dlg_Form(DEVICE_APP* device);
    bool Create_Para_Helper_Form(DEVICE_APP* device);
    bool Free_Para_Helper_Form();
    // The editor's first fill: on-line, read from the drive when the user (or the
    // "Para_Property" settings) wants it; otherwise the Kip family's default parameter file,
    // any other drive the editor's default configuration. A Kip default file that is not
    // there, or a configuration database without the model, is no failure: one message
    // names what is missing and the editor stays empty.
    bool Load_Default_Para_Cfg(DEVICE_APP* device);
    // The message shown when the Kip family's default parameter file is not there: it names
    // the file as it lies under the program folder.
    static std::string Missing_Default_File_Text();
    // The one message of a device whose model has no configuration in the database.
    static std::string Missing_Default_Config_Text(const std::string& model, const std::string& database);

    // The calling thread's last failure text (empty when it has set none).
    std::string Get_Last_Error() const { return ErrMsg::Last_Msg_Text.get_own(); }
    // The editor's caption refresh, redraw and on-line notice; nothing without an editor.
    bool Refresh_Para_Form_Caption();
    bool Show_ParaM_Worker();
    // The editor's change notice of `count` parameters from (group, index) of a station:
    // its cells show them from the data set again, without a drive read.
    bool Notify_Para_Changed(int station, int group, int index, int count = 1);
    void Notify_OnOff_Line(bool on_line);
    // The editor's check of its data set against the connected drive (its note line); true,
    // also without an editor.
    bool Check_Workspace_Match_Device();
    // The editor's parameter worker thread; null without an editor.
    const platform::Thread* Get_Editor_Thread() const;
    // The hardware configuration of the editor's data set; null without an editor.
    HWconfig_Worker* Get_Para_Form_HWC() const;

    bool Has_Editor() const { return bEditor; }
    bool Has_Dialog() const { return bDialog; }
    bool Has_Helper() const { return bHelper; }

    // The default parameter file of the Kip family, under the program folder.
    static constexpr const char* Kip_Default_Cfg_File = "Data/ParaConfig/Kip/Kip_Para-DefaultCfg.par";

private:
    // The registration of the device's registry, or null.
    static Para_Editor_Forms* Registration(DEVICE_APP* device);
    void Fail(const std::string& text, const std::source_location& where = std::source_location::current());

    DEVICE_APP* pDevice = nullptr;
    // The registration the windows were created through; it holds them.
    Para_Editor_Forms* pForms = nullptr;
    bool bEditor = false;
    bool bDialog = false;
    bool bHelper = false;
};
