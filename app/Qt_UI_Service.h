// The UI service of the Qt application: brings the core's messages to the screen on the
// UI thread. Calls from other threads are queued to the UI thread and return at once.
#pragma once
#include "platform/UiService.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class Qt_UI_Service : public platform::UiService {
public:
    Qt_UI_Service();
    ~Qt_UI_Service() override;

    void show_message(const std::string& text, const std::string& detail) override;
    int show_error_box(const std::string& text) override;
    void add_msg_line(const std::string& text) override;
    void show_notice(const std::string& text) override;
    double dpi_scale() override;
    void open_help(const std::string& target) override;
    void add_msg(const std::string& text) override;
    // On the UI thread the pane's answer; from another thread the save is queued to the UI
    // thread and the answer is true (a failed save still reports itself there).
    bool save_msg_auto() override;
    // Opens the docked message window through the sink the main window installs (nothing
    // without one); from another thread the opening is queued to the UI thread.
    void show_msg_window() override;
    int input_text(const std::string& prompt, const std::string& initial, bool secret, std::string& result) override;

    // Where message-pane lines go (the main window installs its pane; runs on the UI thread).
    void set_pane_sink(std::function<void(const std::string&)> sink);
    // Where texts without a time stamp go, and what saves the pane (the pane installs
    // both; without them a text is a plain pane line and a save answers false).
    void set_add_msg_sink(std::function<void(const std::string&)> sink);
    void set_save_msg_sink(std::function<bool()> sink);
    void set_msg_window_sink(std::function<void()> sink);
    // Shows the notices given while the main window was not yet shown (the checks of its
    // own construction), each a modal box above it; the main window's start step calls it
    // on the UI thread before any dialog of its own.
    void show_held_notices();

private:
    struct Held_Notices {
        std::mutex m;
        std::vector<QString> texts;
    };
    // Shared with the calls queued to the UI thread.
    std::shared_ptr<Held_Notices> held_ = std::make_shared<Held_Notices>();
    std::mutex m_;
    std::function<void(const std::string&)> pane_;
    std::function<void(const std::string&)> add_msg_;
    std::function<bool()> save_msg_;
    std::function<void()> msg_window_;
};
