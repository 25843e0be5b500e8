// The window gallery's verdict on one picture: the machine's faults of the windows shown
// (Gallery_Checks.h), the boxes the step opened (a message box or the program's message
// window that tells rather than asks) and the error lines its opening wrote to the log
// pane. A box or an error line fails the window like any fault unless a row of the
// expected reports names the window and the box or line and says why; a fault passes only
// where a row of the known failures expects it. No Qt here: the verdict is text in, text
// out.
#pragma once
#include <algorithm>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gallery {

// A window's faults that are known and not mended yet: window name pattern -> the faults
// expected of it (each a pattern searched in the fault's line) and why.
struct Known_Failure {
    std::string window;
    std::vector<std::string> faults;
    std::string reason;
};

// A box a window opens on purpose (a safety notice), an error line its design writes to
// the log pane, a range it shows from a larger number to a smaller for the values the
// simulated drive holds, a picture control it leaves in one colour, or a combo box whose
// list the design widens to show the current text the closed box shortens: window name pattern
// (which also matches the pictures of the dialogs raised on that window,
// "<window>-<dialog>"), a pattern of the box's text, the line or the fault, and why.
struct Expected_Report {
    std::string window;
    std::string text;
    std::string reason;
};

// A line of the log pane that reports a failure: the program writes its failures there in
// these words (a failed step, an exception, a missing object in either spelling, "does not
// exist" or "doesn't exist", a value outside its range).
inline bool is_error_line(const std::string& line)
{
    static const std::regex error(
        R"((error|fail|exception|\bnull\b|<\s*0\s*!|out of the .*range|(not|n't) exist|can't|cannot|invalid|lost|timeout|time-out|no answer))",
        std::regex::icase);
    // The pane's time stamp "[yyyy/m/d/hh:mm:ss]:" says nothing of the line.
    const size_t stamp = line.rfind("]:", 24);
    return std::regex_search(stamp == std::string::npos ? line : line.substr(stamp + 2), error);
}

// What a window test counts as a failure reported to the person: the messages and error
// boxes shown, then the error lines of the log pane.
inline std::vector<std::string> reported_failures(const std::vector<std::string>& messages,
                                                  const std::vector<std::string>& boxes,
                                                  const std::vector<std::string>& pane)
{
    std::vector<std::string> out = messages;
    out.insert(out.end(), boxes.begin(), boxes.end());
    std::copy_if(pane.begin(), pane.end(), std::back_inserter(out), is_error_line);
    return out;
}

struct Verdict {
    std::string line;   // "gallery: <picture> <size>: ok", or its faults, one per line below
    bool passed = true;
};

// The verdict on a window, named in its line by its picture's name (the window's own name
// where that is empty or the same).
inline Verdict judge(const std::string& window, const std::string& size, std::vector<std::string> faults,
                     const std::vector<std::string>& boxes, const std::vector<std::string>& log_lines,
                     const std::vector<Known_Failure>& known, const std::vector<Expected_Report>& expected,
                     const std::string& picture = {})
{
    std::set<std::string> reasons;
    std::vector<std::string> notes;
    // Whether a row names the text for this window; its note is kept once.
    const auto named = [&](const std::string& kind, const std::string& text) {
        for (const Expected_Report& e : expected)
            if (std::regex_match(window, std::regex(e.window + "(-.*)?")) && std::regex_search(text, std::regex(e.text))) {
                const std::string note = "expected " + kind + ": " + text + " (" + e.reason + ")";
                if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
                return true;
            }
        return false;
    };
    // A fault of a kind that a window may show by design passes where a row names it.
    static const std::vector<std::pair<std::string, std::string>> by_design = {
        {"reversed range: ", "range"},
        {"drawn in one colour: ", "drawing"},
        {"shortened text shown whole only in its list: ", "list"}};
    faults.erase(std::remove_if(faults.begin(), faults.end(),
                                [&](const std::string& f) {
                                    for (const auto& [prefix, kind] : by_design)
                                        if (f.rfind(prefix, 0) == 0) return named(kind, f.substr(prefix.size()));
                                    return false;
                                }),
                 faults.end());
    for (const std::string& b : boxes)
        if (!named("box", b)) faults.push_back("error box: " + b);
    for (const std::string& l : log_lines) {
        const size_t stamp = l.rfind("]:", 24);
        const std::string text = stamp == std::string::npos ? l : l.substr(stamp + 2);
        if (is_error_line(l) && !named("line", text)) faults.push_back("error line in the log pane: " + l);
    }

    std::vector<const Known_Failure*> rows;
    for (const Known_Failure& k : known)
        if (std::regex_match(window, std::regex(k.window))) rows.push_back(&k);
    Verdict v;
    for (const std::string& f : faults) {
        bool is_known = false;
        for (const Known_Failure* k : rows)
            for (const std::string& pattern : k->faults)
                if (std::regex_search(f, std::regex(pattern))) {
                    is_known = true;
                    reasons.insert(k->reason);
                }
        if (!is_known) v.passed = false;
    }
    v.line = "gallery: " + (picture.empty() ? window : picture) + " " + size + ": ";
    if (faults.empty()) v.line += "ok";
    else if (v.passed) {
        v.line += "known failure";
        for (const std::string& r : reasons) v.line += " (" + r + ")";
    }
    for (const std::string& f : faults) v.line += "\n    " + f;
    for (const std::string& n : notes) v.line += "\n    " + n;
    return v;
}

} // namespace gallery
