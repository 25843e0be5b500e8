// The threads of this process as the kernel lists them: one entry per task under
// /proc/self/task, read from each task's "stat" line. Used by the main window's thread
// list, which names the program's worker threads by their kernel ids
// (platform::Thread::native_tid).
//
// Priorities: the kernel's "priority" field (the 18th of the stat line) is, for an
// ordinary thread, 20 + its nice value, and for a real-time thread -1 - its real-time
// priority (with nice 0). The list reports a thread's base priority as that field less the
// nice value (20 for every ordinary thread) and its delta priority as the nice value, so
// that "base + delta" is the kernel's priority field.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Task_Stat {
    uint32_t tid = 0;
    std::string comm;      // the thread's name, as the kernel keeps it (at most 15 bytes)
    char state = '?';
    long priority = 0;     // the kernel's priority field
    long nice = 0;

    long base_priority() const { return priority - nice; }
    long delta_priority() const { return nice; }
};

// Parses one task stat line ("tid (comm) state ppid ... priority nice ..."). The name may
// hold blanks and parentheses: it ends at the line's last ')'. False, with out untouched,
// for a line that is not one.
bool parse_task_stat(std::string_view line, Task_Stat& out);

enum class Task_List_Status {
    Ok,
    No_Task_Folder,   // the task folder cannot be opened
    No_Readable_Task, // it opened, but not one of its entries could be read
};

struct Task_List {
    Task_List_Status status = Task_List_Status::Ok;
    std::vector<Task_Stat> tasks;   // in the folder's order, which is the kernel's
};

// Reads the tasks of a task folder (this process's by default). A task that ended
// between the listing and the read of its stat line is left out.
Task_List read_tasks(const std::filesystem::path& task_dir = "/proc/self/task");

// The kernel id of the calling thread.
uint32_t current_tid();

} // namespace platform
