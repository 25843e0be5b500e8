// Both ends of the companion program's link, on plain AF_UNIX stream sockets, without Qt:
// the call that tells the companion a drive is about to go on line (`Notify`), and the
// program's own server on which the companion sends its commands. The Qt side
// (Tolvo_Link) watches the descriptors with socket notifiers; tests drive it with Serve().
//
// Protocol: a connection carries frames (Tolvo_Frame.h); the receiver answers each
// complete frame with one byte once it has handled it. `Notify` connects to the
// companion's server, sends one frame and waits for that byte at most Ack_Limit_Ms. While
// it waits it serves the program's own server, so a companion that sends a command before
// acknowledging ours is answered at once (as a synchronous window-message send lets the
// waiting window take messages sent to it); nothing else of the program runs meanwhile.
#pragma once
#include "main/Tolvo_Frame.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {
class IniFile;
}

namespace tolvo {

// The companion's server; its socket lies in the same folder as ours.
inline constexpr const char* Companion_Server_Name = "Tolvo_Notify";
// APP.ini section and keys, with our defaults.
inline constexpr const char* Settings_Section = "Companion";
inline constexpr const char* Message_Key = "Message";
inline constexpr const char* Server_Key = "Server";
inline constexpr uint32_t Default_Message = 604817;
inline constexpr const char* Default_Server_Name = "Vadoz_Soft_Companion";
inline constexpr int Default_Ack_Limit_Ms = 2000;

// Commands (WParam) the companion sends.
enum Command : uint32_t { Go_Offline = 0, Bring_To_Front = 2, Close_Program = 3, Show_Program = 7 };

// The single byte that acknowledges a handled frame (any byte is taken as one).
inline constexpr uint8_t Ack_Byte = 0x06;

struct Companion_Settings {
    uint32_t Message = Default_Message;
    std::string Server_Path;      // our own server's socket file (empty: no server)
    std::string Companion_Path;   // the companion's socket file (empty: no companion)
    int Ack_Limit_Ms = Default_Ack_Limit_Ms;
};

// The socket file of a local server name. An absolute name is used as it stands; a plain
// name (no "/") lies in the user's runtime folder ($XDG_RUNTIME_DIR), or where that is not
// set in "vadoz-<uid>" of the temporary folder ($TMPDIR or /tmp), made mode 0700 and
// refused when another user owns it or others may enter it. Empty (with the reason in
// *why) when the name cannot be used.
std::string Resolve_Socket_Path(const std::string& name, std::string* why = nullptr);

// [Companion] "Message" (six decimal digits; anything else: the default, logged) and
// "Server" (our own server's name), both ends resolved. ini may be null (defaults).
Companion_Settings Read_Companion_Settings(const platform::IniFile* ini, const Log_Fn& log = {});

class Tolvo_Endpoint {
public:
    using Command_Handler = std::function<void(uint32_t wparam)>;
    enum class Notify_Result { No_Companion, Acknowledged, No_Acknowledgement };

    // log: where the link reports (empty: the program's log).
    explicit Tolvo_Endpoint(Companion_Settings settings, Log_Fn log = {});
    ~Tolvo_Endpoint();
    Tolvo_Endpoint(const Tolvo_Endpoint&) = delete;
    Tolvo_Endpoint& operator=(const Tolvo_Endpoint&) = delete;

    const Companion_Settings& Settings() const { return settings_; }

    // Starts the program's own server, user-only (socket mode 0600). False, logged, when
    // it cannot, e.g. another instance listens on that name; the program goes on without.
    bool Listen();
    bool Is_Listening() const { return listen_fd_ >= 0; }

    // Called for WParam 0, 2, 3 and 7 of companion frames; other values are logged only.
    // Errors escaping it are logged and swallowed.
    void Set_Handler(Command_Handler handler) { handler_ = std::move(handler); }

    // Sends the companion message with wparam and lparam to the companion's server and
    // waits for its acknowledgement (see the file comment). No server there: returns at
    // once.
    Notify_Result Notify(uint32_t wparam = 0, uint32_t lparam = 0);

    // Waits at most limit_ms for work on the program's own server and does it (for a
    // caller without an event loop).
    void Serve(int limit_ms);

    // For an event loop: the listening descriptor (-1: none); when it is readable, call
    // Accept_Pending; when a client's descriptor is readable, Read_Client. The two hooks
    // tell about a client's descriptor before it is watched and before it is closed.
    int Listener_Fd() const { return listen_fd_; }
    void Accept_Pending();
    void Read_Client(int fd);
    std::function<void(int fd)> Client_Opened, Client_Closed;

private:
    struct Client {
        int fd;
        Frame_Reader reader;
        bool busy = false;   // its frames are being handled: no nested wait reads it
    };

    void close_client(int fd);
    void dispatch(const Frame& f);
    // Polls the own server (and extra, when >= 0) at most limit_ms; returns extra's revents.
    short poll_once(int limit_ms, int extra);

    Companion_Settings settings_;
    Log_Fn log_;
    Command_Handler handler_;
    int listen_fd_ = -1;
    int lock_fd_ = -1;
    std::map<int, std::unique_ptr<Client>> clients_;
};

} // namespace tolvo
