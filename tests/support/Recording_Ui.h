// A UI service that records what the core asked to show, for tests without a screen. It is
// installed while it lives, and the service in place before is put back when it goes.
#pragma once
#include "platform/UiService.h"

#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class Recording_Ui : public platform::UiService {
public:
    Recording_Ui() : old_(&platform::ui()) { platform::set_ui(this); }
    ~Recording_Ui() override { platform::set_ui(old_); }

    void show_message(const std::string& text, const std::string& detail) override
    {
        std::lock_guard lk(m);
        messages.push_back(text);
        details.push_back(detail);
    }
    int show_error_box(const std::string& text) override
    {
        std::lock_guard lk(m);
        error_boxes.push_back(text);
        return 1;
    }
    void add_msg_line(const std::string& text) override
    {
        std::lock_guard lk(m);
        pane.push_back(text);
    }
    void show_notice(const std::string& text) override
    {
        std::lock_guard lk(m);
        notices.push_back(text);
    }
    double dpi_scale() override { return scale; }
    void open_help(const std::string& target) override
    {
        std::lock_guard lk(m);
        helps.push_back(target);
    }

    void show_msg_window() override
    {
        std::lock_guard lk(m);
        ++msg_window_shown;
    }

    // A text question: recorded with its secrecy, answered with `input_result` and
    // `input_answer`.
    int input_text(const std::string& prompt, const std::string& initial, bool secret, std::string& result) override
    {
        std::lock_guard lk(m);
        inputs.push_back(prompt + "|" + initial + (secret ? "|secret" : "|plain"));
        result = input_result == 1 ? input_answer : std::string();
        return input_result;
    }

    std::vector<std::string> pane_lines()
    {
        std::lock_guard lk(m);
        return pane;
    }

    std::mutex m;
    std::vector<std::string> messages, details, error_boxes, pane, notices, helps;
    double scale = 1.0;
    int msg_window_shown = 0;
    std::vector<std::string> inputs;
    int input_result = 2;
    std::string input_answer;

private:
    platform::UiService* old_;
};

} // namespace testsupport
