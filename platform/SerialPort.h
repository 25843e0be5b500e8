// A serial port opened by the program's port number, with the line settings, time-outs,
// purge and queue query that the drive links need.
//
// Port numbers map to device paths: /dev/ttySn is n + 1, /dev/ttyUSBn is 100 + n,
// /dev/ttyACMn is 200 + n; any other path (a pseudo-terminal, a symlink made by a udev
// rule) is registered under a number (the links load the [PortMap] section of APP.ini
// into the same table). Transfers are plain termios I/O on the device node, so ports
// that the enumeration library cannot describe (pseudo-terminals) behave like real ones.
//
// Time-outs follow the classic serial-port model: a read returns when all wanted bytes
// have come, when the total time (multiplier x bytes + constant) has run out, or when the
// gap after a byte exceeds the interval time-out. The waits are poll() calls.
//
// Errors are numbered like the original system's error codes so the links keep their
// documented rules. A removed adapter (hang-up, EIO, ENXIO, ENODEV) is error 31, which
// the links treat as fatal.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Error numbers a serial port reports.
constexpr int SERIAL_OK = 0;
constexpr int SERIAL_ERR_FILE_NOT_FOUND = 2;
constexpr int SERIAL_ERR_ACCESS_DENIED = 5;
constexpr int SERIAL_ERR_INVALID_HANDLE = 6;
constexpr int SERIAL_ERR_BAD_COMMAND = 22;
constexpr int SERIAL_ERR_GEN_FAILURE = 31;     // the device is gone
constexpr int SERIAL_ERR_SHARING_VIOLATION = 32;
constexpr int SERIAL_ERR_INVALID_PARAMETER = 87;
constexpr int SERIAL_ERR_IO_DEVICE = 1117;

// Maps an errno value to the error numbers above.
int serial_error_from_errno(int e);
// The system text of a serial error number.
std::string serial_error_text(int err);

struct SerialLine {
    int baud = 9600;
    int data_bits = 8;
    char parity = 'N';   // 'N', 'E' or 'O'
    int stop_bits = 1;
};

struct SerialTimeouts {
    uint32_t read_interval = 0;          // ms between two bytes; 0: no interval limit
    uint32_t read_total_multiplier = 0;  // ms per wanted byte
    uint32_t read_total_constant = 0;    // ms
    uint32_t write_total_multiplier = 0;
    uint32_t write_total_constant = 0;
};

// ---- port numbers ----
// Registers a device path under a port number (replacing an earlier one).
void register_port_path(int number, const std::string& path);
void unregister_port_path(int number);
// The device path of a port number: the registered one, else the rule above; empty for
// a number the rule cannot name.
std::string port_path(int number);
// The port number of a device path: a registered number, else the rule; -1 when none.
int port_number_for_path(const std::string& path);
// Every registered (number, path), by number.
std::vector<std::pair<int, std::string>> registered_port_paths();

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the port of that number for exclusive reading and writing: the node is put in
    // exclusive mode and locked (advisory, held until close()); a port held by another
    // opener fails with error 5, also for root.
    bool open(int number);
    bool open_path(const std::string& path);
    void close();
    bool is_open() const { return fd_ >= 0; }

    bool set_line(const SerialLine& line);
    void set_timeouts(const SerialTimeouts& t) { to_ = t; }
    const SerialTimeouts& timeouts() const { return to_; }

    // Reads up to n bytes under the time-outs; got is what arrived. False on an error
    // (last_error() tells which); a time-out is not an error. most_ms > 0: it returns
    // within that too, whatever the time-outs give (a reader with a deadline of its own).
    bool read(uint8_t* buf, size_t n, size_t& got, uint32_t most_ms = 0);
    // Waits up to ms for input to read, taking none; ends early when the wake
    // descriptor fires. False on an error; a time-out is not one.
    bool wait_input(uint32_t ms);
    // Writes all n bytes within the write time-out (0: no limit); written is what went.
    bool write(const uint8_t* buf, size_t n, size_t& written);
    // Discards unread input and/or unsent output.
    bool purge(bool rx, bool tx);
    // Bytes waiting to be read. False (error 31) when the device is gone.
    bool bytes_waiting(size_t& n);
    // The same for a thread other than the port's reader: the last error is left alone
    // (it is the reader's), and a port that is closed or gone holds nothing.
    size_t input_pending() const;

    // A descriptor whose readability ends a read early (with what has come so far):
    // lets another thread wake a thread that waits in read(). -1: none.
    void set_wake_fd(int fd) { wake_fd_ = fd; }

    int last_error() const { return err_; }
    std::string last_error_text() const { return serial_error_text(err_); }
    // Why the last open failed, in a sentence naming the port (missing, in use, no
    // permission, not a serial port); empty when it opened. The error numbers alone
    // cannot tell a port in use from one the user may not open: both are error 5.
    const std::string& open_failure() const { return open_failure_; }
    // The last open was refused because the port is held, by another program or by this
    // one (a holder of its own that a caller may know by name).
    bool open_refused_in_use() const { return in_use_; }
    const std::string& path() const { return path_; }

private:
    bool fail(int err);
    bool open_failed(int err, const std::string& why);
    int fd_ = -1;
    int wake_fd_ = -1;
    int err_ = 0;
    std::string path_;
    std::string open_failure_;
    bool in_use_ = false;
    SerialTimeouts to_;
};

} // namespace platform
