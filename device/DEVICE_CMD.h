// The command layer of a device: every tool reaches its drive through these operations.
// Each turns a drive operation into requests on the device's one link and follows one
// failure idiom: a success flag (or a query's default), the failing step's text kept as
// the device's last error text and an error record (code 400, "DEVICE_CMD::" + name).
// The four parameter accesses hold the device command lock for their whole exchange; a
// few select-then-read sequences hold it from the select to the read. The lock is always
// taken before the link's own lock.
#pragma once
#include "Communication/CCOMINF.h"
#include "Communication/Link_Mutex.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/Device_spec.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <source_location>
#include <string>
#include <thread>

class BASE_COMM;

namespace platform {
class FtpClient;
}

// The device command lock: re-entrant, with the counters its diagnostic prints. It is
// handed on in the order it was asked for, by the same turn-taking lock as a link's
// (Link_Mutex, whose count of users means nothing here): the status panel's reads and the
// jog's watch take it command after command, and a window's bounded wait for it
// (Free_Link_Hold) must come in after the command in progress, not after all of them.
class Device_Cmd_Lock {
public:
    void lock();
    void unlock();
    // Takes the lock only when no other thread holds it or waits for it; never waits.
    bool try_lock();
    // Waits at most ms on the program's clock for the lock in its turn; a wait that runs
    // out holds up nobody.
    bool try_lock_for(uint32_t ms);
    // Threads that hold or wait for the lock (0 when free).
    int Lock_Count() const { return lockers_.load(); }
    // How often the holder has entered it (0 when free).
    int Recursion_Count() const { return recursion_.load(); }
    bool Held_By_Me() const;
    // Stops the program (in every build) when the calling thread does not hold the lock:
    // for a step that holds the link's lock and then takes this one, which is safe only
    // when this one is held already (otherwise the order inverts and two threads can
    // deadlock).
    void Assert_Held_By_Me(const char* where) const;

private:
    Link_Mutex m_;
    std::atomic<int> lockers_{0};
    std::atomic<int> recursion_{0};
    std::atomic<std::thread::id> owner_{};
};

// The logon data of one FTP connection. The password is never logged.
struct Ftp_Logon_Info {
    std::string host;
    uint16_t port = 21;
    std::string user;
    std::string password;
    std::string account;
};

// Logs a new client on: control connection, greeting, USER / PASS / ACCT as the replies
// ask, then the working folder "/". The client is left connected on failure.
bool FTP_Logon(platform::FtpClient& client, const Ftp_Logon_Info& info);

class DEVICE_CMD : public DEVICE_SPEC {
public:
    DEVICE_CMD();
    virtual ~DEVICE_CMD();
    DEVICE_CMD(const DEVICE_CMD&) = delete;
    DEVICE_CMD& operator=(const DEVICE_CMD&) = delete;

    // ---- the chain's first virtual operations ----
    // The link is created, replaced and freed under the command lock, after the users
    // that hold it outside that lock have let go of it (Release_Link_Users): no other
    // thread can be using a link when it is freed.
    virtual bool CreateComm(int type);
    virtual bool FreeComm();
    virtual void Set_Station(int station);

    // ---- core ----
    std::string Get_Last_Error() const;
    int Get_MB_Funt_Err() const;
    std::string Get_Para_Ref_Text(int axis, int group, int index) const;
    void DO_Print_CS();
    BASE_COMM* Get_Comm() const { return pCOMM; }
    // After a link's off-line notice: true when this device's own link lost its drive
    // (told once per loss), the link then closed and reason the loss in words; false for
    // a device whose link did not, which stays on line. The notice names no device, so
    // the main window asks every device and takes only these off-line; before_close runs
    // between the two (a window that must hear of the drop while the link is still there).
    bool Take_Link_Loss(std::string& reason, const std::function<void()>& before_close = {});
    uint8_t Get_Station() const { return nStation; }

    // Station and register of a parameter by the drive family's rule.
    struct Para_Addr {
        uint8_t station = 0;
        uint16_t reg = 0;
    };
    Para_Addr Get_Para_Addr(int axis, int group, int index) const;
    // The text of a written value for logs and error texts: "****" for a secret (the
    // password registers P5.095/P5.096, a protection, table, switch or encoder-access code
    // written to P2.008, the encoder's unlock word written to H2.019, anything written to
    // the table keep register H1.042).
    static std::string Value_Text(int group, int index, int32_t value);

    // A session on the drive's data array window: holds the device command lock (which is
    // re-entrant) from the write of the address register P5-11 to the last access of the
    // window registers P5-12/P5-13, so that no other request of this program moves the
    // drive's address register in between. Every user of the data array window (the E-CAM
    // transfer and array reads, the capture/compare editor, the EEPROM tool) holds one.
    class Data_Window_Session {
    public:
        explicit Data_Window_Session(DEVICE_CMD& dev) : dev_(dev) { dev_.csCMD.lock(); }
        ~Data_Window_Session() { dev_.csCMD.unlock(); }
        Data_Window_Session(const Data_Window_Session&) = delete;
        Data_Window_Session& operator=(const Data_Window_Session&) = delete;

    private:
        DEVICE_CMD& dev_;
    };

    // The command lock and then the link's lock, for a caller that must not sit behind
    // another thread's request (a request to a silent drive holds the link for all its
    // tries' time-outs). Wait::None takes them only when both are free now: no other
    // thread holds or waits for either. Wait::Turn waits for each in its turn behind the
    // commands and requests that asked before, for a bounded time: the link for its turn
    // wait (BASE_COMM::Turn_Wait_Ms, about one answered request), the command lock for
    // three of them within BASE_COMM::kTurn_Wait_Cap_Ms; a wait that runs out holds up
    // nobody. While held, the caller's own requests enter both locks
    // again, and the link cannot be replaced (that takes the command lock). Without a link
    // the command lock alone is held.
    class Free_Link_Hold {
    public:
        enum class Wait { None, Turn };
        explicit Free_Link_Hold(DEVICE_CMD& dev, Wait wait = Wait::None);
        ~Free_Link_Hold();
        Free_Link_Hold(const Free_Link_Hold&) = delete;
        Free_Link_Hold& operator=(const Free_Link_Hold&) = delete;
        explicit operator bool() const { return held_; }

    private:
        DEVICE_CMD& dev_;
        BASE_COMM* link_ = nullptr;
        bool held_ = false;
    };

    // ---- parameter access ----
    // Every good access of a parameter here, by address too where the address is a
    // parameter's, is passed on to the layer above (Para_Accessed), which lands it in the
    // device's data set and tells the windows.
    enum class Para_Access { Read, Written };
    bool CMD_read_para(int axis, int group, int index, int32_t& out);
    // The same read asked for once, never repeated: for a register whose every read
    // moves the drive on, where a repeated request could not be told from the next one.
    bool CMD_read_para_once(int axis, int group, int index, int32_t& out);
    bool CMD_write_para(int axis, int group, int index, int32_t value);
    bool CMD_read_para_N(int axis, int group, int index, int count, int32_t* out);
    bool CMD_write_para_N(int axis, int group, int index, int count, const int32_t* values);
    bool CMD_Read_By_Addr(int axis, uint16_t addr, uint16_t count, uint16_t* out);
    bool CMD_Write_By_Addr(int axis, uint16_t addr, uint16_t count, const uint16_t* words);

    // ---- command register ----
    bool Dev_Funt_Is_Support_SW_Reboot(bool& supported);
    bool Dev_Funt_Send_SW_Reboot(uint16_t& answer);
    bool CMD_Reset_Abs_Home(int axis);
    bool CMD_enable_hidden_par(int axis);
    bool CMD_disable_hidden_par(int axis);
    bool CMD_Enable_Private_Para(int axis);
    bool CMD_Disable_Private_Para(int axis);
    bool CMD_Enable_PR_Path_Writable(int axis);
    bool CMD_Write_PM_Writable(int axis);
    // axis: the command register's axis (a Kip family drive's axis station, where 0 is
    // the broadcast station that answers nothing).
    bool CMD_Enable_PR_Statement_Writable(int axis = 0);
    bool CMD_Enable_PR_Statement_Burn_Action(int axis = 0);
    bool CMD_Enable_Data_Array_Burn_Action();
    bool CMD_Read_PW_Module_Ver(int32_t& version);
    bool CMD_Is_PW_Protected_Enabled();
    bool CMD_Is_Support_Alias();
    bool CMD_Read_Alias_Length(int32_t& length);
    // The hardware DI levels are readable when bit 3 of the function bits is set.
    bool CMD_check_support_DI_HW_level_status(int axis, bool& supported);
    bool CMD_Switch_Control_By_SW(int axis, int32_t new_p1_001);

    // ---- scope link checks and run command ----
    int Get_Comm_Type() const;
    bool Is_TCP_Link() const;
    bool Is_Modbus_Serial_Link() const;
    bool Set_Scope_Interpolation(bool enable, int mode, double value);
    bool COMM_Can_Run_Scope();
    bool Is_Scope_Data_Lost();
    bool Set_Scope_Ignore_Packet_Num(int count);
    bool Is_L_Model() const;
    bool Is_RS485_Low_Scope();
    bool CMD_write_scope_run_cmd(int axis, int32_t cmd);

    // ---- identity and configuration ----
    bool CMD_Read_DEV_INF(int axis, DEV_INF& out);
    bool CMD_read_pr_statement_ver(int32_t& type_b_ver, int32_t& data_array_base_addr, int32_t& user_array_base_addr);
    bool CMD_Read_PR_Statement_ByteCode_Size(int axis, int32_t& size);
    bool CMD_read_para_group_size(int axis, int32_t& V_Group, int32_t& Semi_Group, int32_t& Hidden_Group);
    bool CMD_read_para_group_capacity(int axis, int group, int32_t& capacity);
    bool CMD_read_para_config(int axis, int group, int index, uint16_t count, uint16_t* buffer);
    int32_t CMD_write_para_file_action_cmd(int32_t command);
    bool CMD_Is_FullClosedLoop_Mode(int axis, bool& on);
    bool CMD_check_support_CAP2(bool& supported);
    bool Is_Support_2_DIM_Control(bool& supported);

    // ---- digital I/O configuration values ----
    bool CMD_Read_DI_Value(int axis, int number, int32_t& value);
    bool CMD_Read_DO_Value(int axis, int number, int32_t& value);
    bool CMD_Write_DI_Value(int axis, int number, int32_t value);
    bool CMD_Write_DO_Value(int axis, int number, int32_t value);

    // ---- servo, alarm, jog, monitor ----
    bool CMD_set_servo_on(int axis);
    bool CMD_set_servo_off(int axis);
    bool CMD_is_servo_on(int axis, bool& on);
    bool CMD_Is_ServoON(bool& on);
    bool CMD_Is_ServoON(int axis, bool& on);
    bool CMD_disable_EEPROM_safe_mode(int axis);
    bool CMD_read_alarm_code(int axis, int32_t& code);
    bool CMD_reset_alarm(int axis);
    bool CMD_write_jog_speed(int axis, int32_t value);
    bool CMD_read_motor_type(int axis, int32_t& type);
    bool CMD_read_monitor_data(int axis, int32_t item, int32_t& value);
    // A monitor item through a status monitor register: the item code to the register's
    // selection, a pause, the register read, all under one hold of the command lock so no
    // other selection comes between (drives whose firmware has no other path).
    bool CMD_read_monitor_by_select(int axis, int32_t item, int sel_index, int reg_index, uint32_t pause_ms, int32_t& value);

    // ---- password ----
    bool CMD_Write_PW_Protection_Enable(int32_t setting1, int32_t setting2, int32_t password, int32_t confirm);
    bool CMD_Write_PW_Protection_Disable(int32_t password);

    // ---- PROFINET ----
    bool CMD_Read_Profitnet_IP_Text(int axis, std::string& text);
    bool CMD_Read_Profitnet_Mask_Text(int axis, std::string& text);
    bool CMD_Read_Profitnet_Gateway_Text(int axis, std::string& text);
    // Octets outside 0 to 255 are refused before anything is written.
    bool CMD_Write_Profitnet_IP(int axis, int32_t o1, int32_t o2, int32_t o3, int32_t o4);

    // ---- raw link access ----
    bool CMD_Read_FE(uint16_t start, int count, int32_t* out);
    // The identification object text of the reply (the link parses the frame).
    bool CMD_Read_2B0E(uint8_t station, uint8_t code, uint8_t obj, std::string& out);
    bool CMD_download_F5(uint8_t station, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* words);
    bool CMD_read_HWC(uint8_t station, uint16_t file, uint16_t rec, uint16_t& word);
    bool CMD_read_HWC_N(uint8_t station, uint16_t file, uint16_t rec, int16_t count, uint16_t* out);

    // ---- FTP ----
    bool FTP_Upload_File(const std::filesystem::path& local, const std::string& remote);

    // Settings record of the device's link.
    CCOMINF ComInf;

protected:
    // The failure idiom: keeps the text, writes the error record under the calling
    // method's own name and the line of the call, returns false.
    bool Cmd_Fail(const std::string& text, const std::source_location& where = std::source_location::current());
    // The same for a caller that names the method itself (a shared step reporting for the
    // method that runs it, a lambda).
    bool Cmd_Fail(const std::string& method, const std::string& text, int line);
    void Set_Last_Error(const std::string& text);
    // Raises the program's error with the text.
    [[noreturn]] static void Raise(const std::string& text);
    // The link's last failure as every drive command passes it on: what happened in words,
    // the link's number in brackets, then the link's own text.
    static std::string Link_Err_Msg(BASE_COMM& link);
    // The link or "COM object is not set!".
    BASE_COMM& Link() const;
    // Hears of every good parameter access of this layer, on the thread of the access and
    // while the access still holds the command lock (an access by address only its link's
    // turn, which is over): `count` parameters from (axis, group, index), as the drive
    // holds them now. A secret (a value Value_Text shows as "****") is not passed on: a
    // code at the command register is a command to the drive, not a setting to show, and
    // a password is shown nowhere. It must not raise, wait for anything or change the
    // last error.
    virtual void Para_Accessed(Para_Access, int /*axis*/, int /*group*/, int /*index*/, int /*count*/,
                               const int32_t* /*values*/)
    {
    }
    // While one lives, the accesses of the calling thread are passed on to nobody: a
    // step that lands what it moved itself (the data set's runs) makes its accesses in one.
    class Unlanded_Access {
    public:
        Unlanded_Access();
        ~Unlanded_Access();
        Unlanded_Access(const Unlanded_Access&) = delete;
        Unlanded_Access& operator=(const Unlanded_Access&) = delete;
    };
    // Called under the command lock before the link is freed or replaced: every user
    // that holds the link outside the command lock lets go of it and returns only when
    // it no longer touches it.
    virtual void Release_Link_Users() {}
    // Takes the device lock, tracing a wait of at least one tick with the format.
    void Enter_CS(const char* fmt, int group, int index);
    // A query handshake of the command register: code written, optional wait, answer
    // read, under the device lock throughout. False with the failed access's text.
    bool Query_CmdReg(int axis, int32_t code, uint32_t wait_ms, int32_t& answer, bool& write_failed);
    bool Write_Codes(int axis, int32_t first, int32_t second, bool two);

    std::string strLastError;
    mutable std::mutex mLastError;
    uint8_t nStation = 0;
    Device_Cmd_Lock csCMD;
    BASE_COMM* pCOMM = nullptr;
    // The link's turn wait as the last hold that waited found it: the wait for the command
    // lock, before the link may be read (Free_Link_Hold); the link's first figure until
    // then.
    std::atomic<uint32_t> nHold_Turn_Wait_Ms{0};

public:
    bool bSW_Protect_Lock = false;

private:
    bool Read_Profitnet(int axis, int index, std::string& text, const char* name);
    // Para_Accessed for the run, its secrets left out.
    void Pass_On(Para_Access kind, int axis, int group, int index, int count, const int32_t* values);
    // Para_Accessed for every parameter whose two registers a by-address access of `count`
    // words from `addr` covered whole, found by Get_Para_Addr's rule.
    void Pass_On_By_Addr(Para_Access kind, int axis, uint16_t addr, uint16_t count, const uint16_t* words);
};
