#include "update/Firmware_Update.h"

#include "platform/Clock.h"
#include "platform/WholeFile.h"
#include "protocol/Kvr_Vel_VelPTCL.h"
#include "update/Firmware_Image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <sys/eventfd.h>
#include <unistd.h>

namespace encfw {

namespace {
constexpr int kStopped = -1;   // internal: the run ended on a stop request

std::string page_text(const char* format, int page)
{
    char b[64];
    std::snprintf(b, sizeof b, format, page);
    return b;
}

// Writes the file whole: a temporary file beside it, renamed over it once complete.
bool write_whole(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::string& why)
{
    return platform::write_whole_file(
        file.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &why);
}
} // namespace

Protocol_Factory default_protocol_factory()
{
    return [](const Encoder_Codes& codes, int wakeFd) -> std::shared_ptr<Kvr_Model> {
        auto p = std::make_shared<Kvr_Vel_VelPTCL>(codes);
        p->Set_Wake_Fd(wakeFd);
        return p;
    };
}

Firmware_Update::Firmware_Update(Update_Display& display, Protocol_Factory factory)
    : display_(display), factory_(std::move(factory)), wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

Firmware_Update::~Firmware_Update()
{
    {
        std::lock_guard lk(m_);
        protocol_.reset();
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void Firmware_Update::Request_Stop()
{
    stop_ = true;
    const uint64_t one = 1;
    if (wakeFd_ >= 0) [[maybe_unused]] ssize_t r = ::write(wakeFd_, &one, sizeof one);
}

std::shared_ptr<Kvr_Model> Firmware_Update::Protocol() const
{
    std::lock_guard lk(m_);
    return protocol_;
}

void Firmware_Update::Prepare_Run()
{
    stop_ = false;
    if (wakeFd_ >= 0) {
        uint64_t v = 0;
        [[maybe_unused]] ssize_t r = ::read(wakeFd_, &v, sizeof v);
    }
}

Update_Outcome Firmware_Update::Run(const Update_Request& rq)
{
    Update_Outcome out;
    // The stop flag is left as Prepare_Run and any stop since have set it: clearing it
    // here, on the run's own thread, would lose a stop that came before this thread ran.
    attempts_ = 0;

    if (rq.image.size() != kImageWords) {
        display_.ShowStatus("No complete firmware image is loaded", 1);
        display_.SetUpdateEnabled(true);
        out.refused = true;
        return out;
    }
    // The guard codes are read now, so a file edited since start-up counts; nothing is
    // sent when one is missing or invalid.
    Encoder_Codes codes;
    const Codes_Load_Result loaded = load_encoder_codes(rq.codesFile, update_code_roles(), codes);
    if (!loaded.ok) {
        display_.ShowStatus(loaded.message, 1);
        display_.SetUpdateEnabled(true);
        out.refused = true;
        return out;
    }

    std::shared_ptr<Kvr_Model> p;
    std::string failure;
    try {
        p = factory_ ? factory_(codes, wakeFd_) : nullptr;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    {
        std::lock_guard lk(m_);
        protocol_ = p;   // the earlier run's object goes
    }
    if (!p) {
        display_.ShowStatus(failure.empty() ? "The encoder protocol object could not be made" : failure, 1);
        display_.SetUpdateEnabled(true);
        out.refused = true;
        return out;
    }

    int code = 0;
    try {
        p->Select_Transport(3);
        code = run_steps(*p, rq, out);
    } catch (const std::exception& e) {
        failure = e.what();
        code = 0;
    }
    // Step 12: the port is closed whatever happened.
    bool closed = false;
    try {
        closed = p->Disconnect_Drive() == 1;
    } catch (const std::exception&) {
    }
    if (!closed) code = kClose;
    if (code == kStopped) {
        code = 0;
        out.stopped = true;
    }
    out.code = code;

    if (code != 0) {
        std::string text;
        p->publicTool.GetErrorText(code, std::string(), text);
        display_.ShowError(code, text);
        display_.SetUpdateEnabled(true);
    } else if (!failure.empty()) {
        display_.ShowStatus(failure, 1);
        display_.SetUpdateEnabled(true);
        out.code = -1;
    } else if (out.stopped) {
        display_.ShowStatus("Stop updating", 3);
    } else if (!out.dumpFailed) {
        display_.CloseAfterSuccess();
    }
    return out;
}

int Firmware_Update::run_steps(Kvr_Model& p, const Update_Request& rq, Update_Outcome& out)
{
    const uint8_t id = rq.encoderId;
    const uint16_t* image = rq.image.data();
    int tries = 0;
    // Each step: a failure ends the run with its code, or as stopped once a stop was
    // asked for; a stop after a step that succeeded ends it too.
    auto check = [&](int ok, int codeOnFailure) -> int {
        attempts_ = tries;
        if (stop()) return kStopped;
        return ok ? 0 : codeOnFailure;
    };
    auto status_wait = [&](uint16_t& status, uint16_t& page) -> int {
        for (int n = 0; n < kStatusQueries; ++n) {
            status = 0;
            page = 0;
            p.Read_Boot_Status(&status, &page, id, &tries);
            if (int c = check(1, 0)) return c;
            if (status == 1) return 0;
        }
        return kStatusTimeOut;
    };

    // A stop that came before the run began: the port is not even opened.
    if (stop()) return kStopped;
    if (int c = check(p.Connect_Drive(rq.port, 10, 921600, 1), kOpen)) return c;
    platform::sleep_ms(100);
    uint16_t station = 0;
    if (int c = check(p.Read_Station_Address(&station), kStationRead)) return c;
    if (int c = check(p.Set_Station_Address(station), kStationSet)) return c;
    platform::sleep_ms(100);
    if (int c = check(p.Send_Special_Command(), kSpecial)) return c;
    platform::sleep_ms(500);
    if (int c = check(p.Enter_Boot_Mode(), kBootMode)) return c;
    if (int c = check(p.Prepare_Boot_Monitor(), kBootCheck)) return c;
    if (int c = check(p.Select_Encoder(id), kSelect)) return c;

    // Reconnecting an encoder may take minutes: no limit, a stop ends the wait.
    display_.ShowStatus("Please connect or reconnect the encoder", 3);
    for (;;) {
        const int ready = p.Check_Encoder_Link();
        if (stop()) return kStopped;
        if (ready == 1) break;
        platform::sleep_ms(100);
        if (stop()) return kStopped;
    }
    platform::sleep_ms(200);

    uint16_t status = 0, page = 0;
    for (int pg = 0; pg < kImagePages; ++pg) {
        bool due = false;
        for (int t = 0; t < 3 && !due; ++t) {
            if (int c = check(p.Read_Boot_Status(&status, &page, id, &tries), kStatus)) return c;
            due = page == pg;
            if (!due && t < 2) platform::sleep_ms(10);
        }
        if (!due) return kWrongPage;
        display_.ShowStatus(page_text("Page %d data write to RAM", pg), 3);
        for (int w = 0; w < kPageWords; ++w) {
            if (int c = check(p.Write_Page_Word(uint16_t(w), image, uint16_t(pg), id, &tries), kWordWrite)) return c;
            display_.SetProgress((w + 1) * 100 / kPageWords);
        }
        if (int c = check(p.Commit_Page(id, &tries), kCommit)) return c;
        display_.ShowStatus(page_text("Update page %d data...", pg), 3);
        if (int c = status_wait(status, page)) return c;
        if (pg < kImagePages - 1)
            if (int c = check(p.Switch_Page(uint16_t(pg + 1), id, &tries), kSwitch)) return c;
    }

    std::vector<uint16_t> readBack(kImageWords, 0);
    for (int pg = 0; pg < kImagePages; ++pg) {
        if (int c = check(p.Switch_Page(uint16_t(pg), id, &tries), kSwitch)) return c;
        if (int c = check(p.Load_Page(id, &tries), kLoad)) return c;
        if (int c = status_wait(status, page)) return c;
        display_.ShowStatus("Review Data...", 3);
        for (int q = 0; q < kPageWords / 2; ++q) {
            if (int c = check(p.Read_Page_Words(uint16_t(q), image, uint16_t(pg), readBack.data(), id, &tries),
                              kPairRead))
                return c;
            display_.SetProgress((q + 1) * 100 / (kPageWords / 2));
        }
    }

    // The encoder holds the image now: a dump that cannot be written does not undo that.
    std::string why;
    if (!write_whole(rq.dumpFile, image_bytes(readBack), why)) {
        out.dumpFailed = true;
        display_.ShowStatus("Update finished\n" + rq.dumpFile.filename().string() + " could not be written: " + why,
                            2);
        return 0;
    }
    display_.ShowStatus("Update finished", 3);
    platform::sleep_ms(2000);
    return 0;
}

} // namespace encfw
