#include "tools/motor/Encoder_Map_Read.h"

#include "device/DEVICE_CMD.h"
#include "device/DEVICE_CMD_Settings.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"

#include <cctype>
#include <stdexcept>

namespace {

struct Map_Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void raise(const std::string& text) { throw Map_Failure(text); }

// Polls H2.021 until it reads 0 or the time is up; the last value read (-1 when none).
int32_t poll_status(DEVICE_CMD* d, const std::function<void(const std::string&)>& show)
{
    const uint32_t start = platform::tick_count();
    int32_t status = -1;
    while (platform::tick_count() - start < Encoder_Map_Poll_Ms) {
        int32_t v = 0;
        if (d->CMD_read_para(0, -2, 21, v)) {
            status = v;
            if (status == 0) break;
        } else {
            show("Reading H2-21 failed!:" + d->Get_Last_Error());
        }
        // A pause of the platform clock between polls keeps the loop bounded on any clock
        // and leaves the link to other users for a moment.
        platform::sleep_ms(1);
    }
    return status;
}

} // namespace

bool Read_Encoder_Map(DEVICE_CMD* d, int32_t address, int32_t& first, int32_t& second,
                      const std::function<void(const std::string&)>& show)
{
    try {
        if (!d->CMD_enable_hidden_par(0)) raise("Enable Hidden Failed!");
        const uint16_t code = DEVICE_CMD_Settings::Encoder_Codes().Access_1;
        // The code is a secret: the failure text names the register, never the value.
        if (!d->CMD_write_para(0, 2, 8, code)) raise("Write P2.008=**** Failed!");
        if (!d->CMD_write_para(0, -2, 19, address)) raise("Write H2.019=addr Failed!");
        if (!d->CMD_write_para(0, -2, 20, 0x86)) raise("Write H2.020=0x86 Failed!");
        int32_t status = poll_status(d, show);
        if (status != 0) raise("H2.021!=0 !, H2.021=" + std::to_string(status));
        for (int twice = 0; twice < 2; ++twice)
            if (!d->CMD_write_para(0, -2, 20, 0x70)) raise("Write H2.020=0x70 Failed!");
        status = poll_status(d, show);
        if (status != 0) raise("H2.021!=0 !, H2.021=" + std::to_string(status));
        if (!d->CMD_read_para(0, -2, 22, first)) raise("Read H2.022 failed!");
        if (!d->CMD_read_para(0, -2, 23, second)) raise("Read H2.023 failed!");
        return true;
    } catch (const std::exception& e) {
        const std::string what = e.what();
        show("[Error] : " + (what.empty() ? std::string("Unknown Exception!") : what));
        return false;
    }
}

bool Parse_Encoder_Map_Address(const std::string& text, int32_t& address, std::string& error)
{
    size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    const std::string t = text.substr(a, b - a);
    int v = 0;
    if (!platform::parse_int_text(t, v)) {
        error = "'" + t + "' is not a valid integer value";
        return false;
    }
    address = v;
    return true;
}
