// A fixed path for a drive's terminal (vadoz_drive_sim --link PATH): a symbolic link at the
// person's path to the drive's own name of its terminal (Sim_Drive::path()), so the
// program's [PortMap] entry stays good when the drive is started again, though the
// terminal and its name are new each time.
//
// The link is the drive's only while it serves: it is made once the drive serves and
// removed as the drive ends. Nothing else is ever replaced: a path that holds a file, a
// folder or a link of anybody else's is refused, and so is a link of a drive that still
// serves there (the process its terminal's name gives still runs). Only a link of a
// drive's own name whose process is gone, left by a drive that was killed before it could
// remove it, is taken over.
#pragma once
#include <string>

namespace sim {

class Terminal_Link {
public:
    Terminal_Link() = default;
    ~Terminal_Link() { remove(); }
    Terminal_Link(const Terminal_Link&) = delete;
    Terminal_Link& operator=(const Terminal_Link&) = delete;

    // Whether the link may be made at `at`; false with the reason in words.
    static bool may_take(const std::string& at, std::string& why);
    // Makes the link at `at` to `terminal` (a drive's own name); false, with the reason,
    // when the path may not be taken or the link cannot be made.
    bool make(const std::string& at, const std::string& terminal, std::string& why);
    // Removes the link while it still leads to the terminal it was made for.
    void remove();

    const std::string& path() const { return at_; }

private:
    std::string at_, terminal_;
};

} // namespace sim
