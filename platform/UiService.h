// What the core needs of the screen. The core never includes a UI header: it reaches the
// user through this interface, which the Qt application installs at start-up and a test
// replaces with a recorder. Every call may come from any thread; the implementation
// hands the work to the UI thread without blocking a caller on another thread.
#pragma once
#include <string>

namespace platform {

class UiService {
public:
    virtual ~UiService() = default;
    // A modal message with an OK button and an optional detail text.
    virtual void show_message(const std::string& text, const std::string& detail) = 0;
    // A standard modal error box with one OK button; returns the button's modal result
    // (1, OK) or 0 when it could not be shown.
    virtual int show_error_box(const std::string& text) = 0;
    // A line (already time-stamped) for the main window's message pane.
    virtual void add_msg_line(const std::string& text) = 0;
    // A notice for the user. The Qt application shows it as a modal box above its main
    // window; one given before that window shows (during its construction) waits for it.
    virtual void show_notice(const std::string& text) = 0;
    // The scale the program should apply to its own layouts (1.0 where the toolkit
    // already scales).
    virtual double dpi_scale() = 0;
    // Opens a help page or document for the user: a help address (see device/Help_Docs.h)
    // or a file. The plain service only names it on stderr.
    virtual void open_help(const std::string& target);
    // Brings the main window's message pane into view (a worker thread's call is queued,
    // never waited for). The plain service has no pane and does nothing.
    virtual void show_msg_window();
    // A text for the main window's message pane as it is, without a time stamp (the pane
    // shows itself first). A service without a pane of its own takes it as a pane line.
    virtual void add_msg(const std::string& text);
    // Saves the message pane to a new file of the log folder; false when it failed. A
    // service without a pane has nothing to save: false.
    virtual bool save_msg_auto();
    // Asks the user for one line of text (a modal question with OK and Cancel), with the
    // typed characters hidden when `secret` is set. Returns the modal result (1 OK, 2
    // Cancel); `result` holds the text after OK and is empty otherwise. Called on the UI
    // thread. The plain service has no keyboard and answers Cancel.
    virtual int input_text(const std::string& prompt, const std::string& initial, bool secret, std::string& result);
};

// The service in use; without an installed one, a plain service that writes to stderr.
UiService& ui();
// Installs a service (the caller keeps ownership); nullptr restores the plain one.
void set_ui(UiService* s);

} // namespace platform
