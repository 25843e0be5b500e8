#include "platform/UiService.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

class StderrUi : public UiService {
public:
    void show_message(const std::string& text, const std::string& detail) override
    {
        std::lock_guard lk(m_);
        std::fprintf(stderr, "[message] %s%s%s\n", text.c_str(), detail.empty() ? "" : " | ", detail.c_str());
    }
    int show_error_box(const std::string& text) override
    {
        std::lock_guard lk(m_);
        std::fprintf(stderr, "[error] %s\n", text.c_str());
        return 1;
    }
    void add_msg_line(const std::string& text) override
    {
        std::lock_guard lk(m_);
        std::fprintf(stderr, "[pane] %s\n", text.c_str());
    }
    void show_notice(const std::string& text) override
    {
        std::lock_guard lk(m_);
        std::fprintf(stderr, "[notice] %s\n", text.c_str());
    }
    double dpi_scale() override { return 1.0; }

private:
    std::mutex m_;
};

StderrUi g_plain;
std::atomic<UiService*> g_ui{&g_plain};

} // namespace

void UiService::show_msg_window() {}

void UiService::add_msg(const std::string& text) { add_msg_line(text); }

bool UiService::save_msg_auto() { return false; }

int UiService::input_text(const std::string&, const std::string&, bool, std::string& result)
{
    result.clear();
    return 2;
}

void UiService::open_help(const std::string& target) { std::fprintf(stderr, "[help] %s\n", target.c_str()); }

UiService& ui() { return *g_ui.load(std::memory_order_acquire); }

void set_ui(UiService* s) { g_ui.store(s ? s : &g_plain, std::memory_order_release); }

} // namespace platform
