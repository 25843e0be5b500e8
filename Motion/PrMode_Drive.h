// The PR editor's drive work without a window: one path written (two words as one block,
// a three-axis path to every axis with that axis's own data word), every path written
// after the statements, a path read back (with the per-axis words of a three-axis path),
// a path started and stopped through P5.007 and one poll of the PR monitor. The caller
// holds the data-set guard around each call; texts of failures are returned.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DEVICE_MODULE;
class KvrStatements;

namespace pr_mode {

// True when the device is the three-axis drive whose per-axis path words are kept apart.
bool Is_Three_Axis_Drive(const DEVICE_MODULE& dev);

// Writes path n of the data set to the drive (axis -1: every axis). A three-axis path on
// the three-axis drive goes to stations 0, 1, 2, each with its own data word. The written
// items' marks are cleared. False with the device's last error text.
bool Write_Path(DEVICE_MODULE& dev, int axis, int path, std::string& failure);

// "Write all paths": the statement version (a failed read is a message-pane line and
// version 0); version 1 compiles the statements; with statement support the statement
// paths are converted and the statements written. A failed compile, conversion or
// statement write ends the write before the paths are made writable and before any path
// word. Then the paths are made writable and paths 1..count written in ascending order;
// the first failing path ends it. `written` is told each written path.
struct Write_All_Request {
    int axis = 0;
    int path_count = 0;
    bool supports_statements = false;
    KvrStatements* statements = nullptr;
    std::function<void(int path)> written;
};
bool Write_All_Paths(DEVICE_MODULE& dev, const Write_All_Request& request, std::string& failure);

// Reads path n's two words from the drive into the data set; for a three-axis path on the
// three-axis drive also axes 1 and 2's data words into the unit's per-axis store.
bool Read_Path(DEVICE_MODULE& dev, int axis, int path, std::string& failure);
// After a whole read: the per-axis words of every three-axis path 1..count.
bool Read_Axis_Words(DEVICE_MODULE& dev, int path_count, std::string& failure);

// Starts path n (servo on required: false with `servo_off` set and nothing written) and
// stops PR motion (1000 to P5.007, no servo check).
bool Run_Path(DEVICE_MODULE& dev, int axis, int path, bool& servo_off, std::string& failure);
bool Stop_Path(DEVICE_MODULE& dev, int axis, std::string& failure);

// One monitor poll: with the link closed nothing is asked and `link_closed` tells the
// window to switch the monitor off; a failed read on an open link is a failure to report.
struct Monitor_Poll {
    bool ok = false;
    bool link_closed = false;
    int32_t value = 0;
    std::string failure;
};
Monitor_Poll Poll_Monitor(DEVICE_MODULE& dev, int axis);

// The PR monitor's pace: the window's timer calls Tick as often as it fires; a poll is made
// only while the monitor is on and at least 300 ms of the program's clock (or the given
// tick source) have passed since the last one. Switching on needs an open link; a poll
// that finds the link closed switches the monitor off.
class Pr_Monitor {
public:
    static constexpr uint32_t PERIOD_MS = 300;
    explicit Pr_Monitor(std::function<uint32_t()> ticks = {});
    // False (and off) when switched on without an open link.
    bool Set_Enabled(DEVICE_MODULE& dev, bool on);
    bool Enabled() const { return on_; }
    // The poll made by this tick, if one was due.
    bool Tick(DEVICE_MODULE& dev, int axis, Monitor_Poll& poll);

private:
    std::function<uint32_t()> ticks_;
    bool on_ = false;
    bool polled_ = false;
    uint32_t last_ = 0;
};

// The station of a failed station look-up; every drive and data-set access is refused
// with "Getting device station failed!" while the editor holds it.
constexpr int PR_NO_STATION = -2;
const char* const PR_NO_STATION_TEXT = "Getting device station failed!";

// A page's values, stored all or none: every text is converted and checked against its
// parameter first; the first refusal is the failure (the data layer's text) and nothing
// is stored. Then each is stored in the data set only, marked modified when it changes.
struct Page_Value {
    int group = 0, index = 0;
    std::string text;
};
bool Store_Page_Values(DEVICE_MODULE& dev, int axis, const std::vector<Page_Value>& values, std::string& failure);

} // namespace pr_mode
