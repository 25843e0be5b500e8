#include "tools/engtools/EEPROM_Reader.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

#include <stdexcept>

namespace eeprom {

namespace {

// The end of a failed read: the private parameters are hidden again; only when that fails
// too, the failure is written to the program's log (code 404).
void Hide_Private_After_Failure(DEVICE_MODULE& dev, const std::string& why)
{
    if (!dev.PARA_Enable_Private_Config(0, false))
        ErrMsg::Log_Err(404, "EEPROM Tool Error! :<BR>" + why, "TEEPROM_Tool_F", "Button1Click", __LINE__);
}

} // namespace

std::string Check_Readable(DEVICE_MODULE& dev)
{
    BASE_COMM* link = dev.Get_Comm();
    if (!link || !link->Is_Open()) return "The selected device is NOT on-line!";
    if (dev.FW_VBUS_SIZE <= 0) return dev.DevInf.Get_Series_Type_Text() + " don't support reading EEPROM! ";
    return {};
}

Read_Result Read_Image(DEVICE_MODULE& dev, const std::atomic<bool>& stop,
                       const std::function<void(int32_t, int32_t)>& progress)
{
    Read_Result r;
    r.start = dev.FW_VBUS_START_ADDR;
    r.entries = dev.FW_VBUS_SIZE;
    r.error = Check_Readable(dev);
    if (!r.error.empty()) return r;   // nothing was sent, nothing to hide again
    // The read is an action on the device's data set (the private switch reads it, and the
    // drive's private mode must not change under a parameter action): it holds the set's
    // lock throughout, and a set in use by a running action refuses it.
    std::unique_lock<std::mutex> set_lock;
    if (const CParaM_Worker* set = dev.Get_ParaM_Worker()) {
        set_lock = std::unique_lock(set->Action_Lock(), std::try_to_lock);
        if (!set_lock.owns_lock()) {
            r.error = CParaM_DS_Guard::Busy_Text;
            return r;
        }
    }
    try {
        if (!dev.PARA_Enable_Private_Config(0, true))
            throw platform::app_error("Enable private para failed! :" + dev.Get_Last_Error());
        const Eeprom_Reg_Codes codes = DEVICE_CMD_Settings::Eeprom_Codes();
        if (!dev.CMD_write_para(0, 2, 8, codes.Access_1) || !dev.CMD_write_para(0, 2, 8, codes.Access_2))
            throw platform::app_error("Writing to enable EEPROM failed!!");
        r.values.reserve(size_t(r.entries));
        for (int32_t i = 0; i < r.entries; ++i) {
            if (stop.load()) {
                r.cancelled = true;
                break;
            }
            const int32_t addr = r.start + i;
            int32_t v = 0;
            {
                DEVICE_CMD::Data_Window_Session session(dev);
                if (!dev.CMD_write_para(0, 5, 11, addr))
                    throw platform::app_error("Writing EEPROM addr=" + std::to_string(addr) + " failed!!");
                if (!dev.CMD_read_para(0, 5, 12, v))
                    throw platform::app_error("Reading EEPROM addr=" + std::to_string(addr) + " failed!!");
            }
            r.values.push_back(v);
            if (progress) progress(i + 1, r.entries);
        }
        if (!dev.PARA_Enable_Private_Config(0, false))
            throw platform::app_error("Enable private para failed! :" + dev.Get_Last_Error());
        if (r.cancelled) {
            r.values.clear();
            return r;
        }
        r.ok = true;
    } catch (const std::exception& e) {
        r.ok = false;
        r.error = e.what();
        r.values.clear();
        Hide_Private_After_Failure(dev, r.error);
    }
    return r;
}

EEPROM_Read_Thread::EEPROM_Read_Thread(DEVICE_MODULE& dev, platform::MsgHandle notify) : device(dev), hNotify(notify)
{
    set_name("EEPROM_Read_Thread");
}

EEPROM_Read_Thread::~EEPROM_Read_Thread()
{
    Stop();
    terminate();
    join();
}

Read_Result EEPROM_Read_Thread::Take_Result()
{
    std::lock_guard lk(mResult);
    return std::move(result);
}

void EEPROM_Read_Thread::execute()
{
    int32_t last_percent = -1;
    Read_Result r = Read_Image(device, bStop, [&](int32_t done, int32_t total) {
        const int32_t percent = int32_t(int64_t(done) * 100 / total);
        if (percent == last_percent) return;
        last_percent = percent;
        platform::post(hNotify, WM_EEPROM_READ_PROGRESS, platform::WPARAM(percent));
    });
    {
        std::lock_guard lk(mResult);
        result = std::move(r);
    }
    platform::post(hNotify, WM_EEPROM_READ_DONE);
}

} // namespace eeprom
