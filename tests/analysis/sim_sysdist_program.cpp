// The system analysis on the drives the README starts: the real vadoz_drive_sim program, a
// Kip with its modules on its HLLT link and a Vel on its USB link (the streaming serial link,
// a pseudo-terminal), each swept through its built-in plant by the round as the analysis
// window runs it. The line's rate is the capture's, the chart has a curve to read (its
// magnitude spans tens of dB, its phase turns, its resonance is the plant's own at that
// rate), and the window's no-data watch, re-armed by every data notice as the step dialog
// re-arms it, never runs out while the drive streams; stopped mid-run, the drive's silence
// runs it out within its wait.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_spec_factory.h"
#include "analysis/CSysDist_Worker.h"
#include "device/Device.h"
#include "platform/AppPaths.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "stream/CQueue_Short.h"
#include "tests/Scope/worker_rig.h"
#include "tests/analysis/analysis_ftp_settings.h"
#include "tests/analysis/analysis_test_util.h"
#include "tests/sim/Sim_SysDist.h"
#include "tests/support/Peer_Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::Peer_Process;

constexpr Peer_Process::Limit kReady{30000};   // a safety net: the drive serves in milliseconds
constexpr int kVelPort = 967;                   // the [PortMap] number of the Vel's terminal
constexpr int kQueue = 60000;                   // samples per channel: one round of 32,768 and room

// The link's notices that move the step dialog's bar and re-arm its watch (the others say
// something else: the colour, a lost packet, a stop, a count, the first packet).
bool is_data_notice(const platform::Message& m)
{
    switch (int(m.wparam)) {
    case 0:
    case 6:
    case 7:
    case 101:
    case 102:
    case 103:
    case 333: return false;
    default: return true;
    }
}

// The text after `head` in the program's output up to the line's end; empty until it came.
std::string after(const std::string& out, const std::string& head)
{
    const size_t at = out.find(head);
    if (at == std::string::npos) return {};
    const size_t from = at + head.size(), end = out.find('\n', from);
    if (end == std::string::npos) return {};
    return out.substr(from, end - from);
}

struct Drive_Case {
    const char* name;
    std::vector<std::string> args;   // as the README starts the drive (a free port for the TCP one)
    bool kip;
    int rate_hz;                     // the capture's own rate
    const char* plant = nullptr;     // the plant file of --plant (below tests/fixtures/analysis); none: the built-in
};

sim::Plant_Model plant_of(const Drive_Case& c)
{
    sim::Plant_Model p = sim::Plant_Model::two_mass();
    if (c.plant) EXPECT_TRUE(p.load(std::string(VADOZ_SOURCE_DIR) + "/tests/fixtures/analysis/" + c.plant));
    return p;
}

void PrintTo(const Drive_Case& c, std::ostream* os) { *os << c.name; }

// What the watch saw of one round.
struct Watch {
    int notices = 0;
    double first_ms = -1;      // from the start to the first data notice
    double longest_ms = 0;     // the longest gap between two data notices
    double longest_wait_ms = 0;
    bool ran_out = false;      // the watch's wait passed without a data notice: the dialog says so
    double ran_out_after_ms = 0;   // from the last data notice (or the start)
    double ran_out_wait_ms = 0;    // the wait that ran out
};

class SysDistProgram : public ::testing::TestWithParam<Drive_Case> {
protected:
    void SetUp() override
    {
        const Drive_Case& c = GetParam();
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        std::vector<std::string> argv{VADOZ_DRIVE_SIM_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        if (c.plant) argv.insert(argv.end(), {"--plant", std::string(VADOZ_SOURCE_DIR) + "/tests/fixtures/analysis/" + c.plant});
        drive.emplace(argv);
        ASSERT_TRUE(drive->started());
        std::string where, ftp;
        ASSERT_TRUE(drive->wait_until(
            [&] {
                const std::string out = "\n" + drive->out_text();
                where = after(out, "\n");
                ftp = after(out, "\nftp 127.0.0.1:");
                return !where.empty() && (!c.kip || !ftp.empty());
            },
            "the drive's line", kReady));
        if (c.kip) {
            settings.emplace(uint16_t(std::stoi(ftp)));
            // The model's scope catalogues, which the configuration file's rows are read
            // against, where the build has not laid them: each put in place whole (a test
            // running beside this one may be reading them).
            const auto catalogues = platform::AppPaths::program_dir() / "Data" / "ScopeMonItems";
            std::filesystem::create_directories(catalogues);
            for (const char* f : {"Scope.xml", "Scope_Kip.xml"}) {
                if (std::filesystem::exists(catalogues / f)) continue;
                const auto part = catalogues / (std::string(f) + "." + std::to_string(::getpid()));
                std::filesystem::copy_file(std::filesystem::path(VADOZ_SOURCE_DIR) / "data/Data/ScopeMonItems" / f, part,
                                           std::filesystem::copy_options::overwrite_existing);
                std::filesystem::rename(part, catalogues / f);
            }
            const size_t colon = where.rfind(':');
            ASSERT_NE(colon, std::string::npos) << where;
            dev.ComInf.nCOMM_Type = 10;
            dev.ComInf.tcp_ip = where.substr(0, colon);
            dev.ComInf.nPort = std::stoi(where.substr(colon + 1));
            ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
        } else {
            ASSERT_NO_FATAL_FAILURE(worker_rig::connect_streaming_serial(dev, kVelPort, where));
        }
        dev.SetDevInf(dev.DevInf);
        ASSERT_EQ(dev.DevInf.Is_Kip_Family(), c.kip);
        worker = std::make_unique<CSysDist_Worker>();
        worker->Set_Device(&dev);
        // A Kip's first drive-module axis answers at its own station, 1.
        worker->Set_Axis(c.kip ? 1 : 0);
        worker->nQueue_Samples = kQueue;
    }
    void TearDown() override
    {
        if (drive) ::kill(drive->pid(), SIGCONT);
        if (dev.Get_Comm()) dev.Set_Link_Receiver(platform::NO_TARGET, 0);
        worker.reset();
        dev.FreeComm();
        if (drive) drive->stop();
        platform::unregister_port_path(kVelPort);
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
    }

    // The round up to its sweep as the window's Run and the step dialog's Yes start it:
    // the window's settings (type 1, 50 % of the rated current, the automatic range).
    void start_round()
    {
        CSysDist_Worker& w = *worker;
        ASSERT_TRUE(w.Do_Prepare_Setup()) << w.Get_Axis_Error_Text();
        w.nType = 1;
        w.nRatedCurrent = 50;
        ASSERT_TRUE(w.Check_Capture_Capacity()) << w.Get_Axis_Error_Text();
        ASSERT_TRUE(dev.CMD_set_servo_on(w.Get_Axis())) << dev.Get_Last_Error();
        ASSERT_TRUE(w.Setup_Round1()) << w.Get_Axis_Error_Text();
        ASSERT_TRUE(w.Assign_Scp_HWND_MSG(target.handle(), WM_COMM_SCOPE_MSG));
        ASSERT_TRUE(w.Do_Enter_SysDist_Mode()) << w.Get_Axis_Error_Text();
        ASSERT_TRUE(dev.CMD_set_servo_on(w.Get_Axis())) << dev.Get_Last_Error();
        ASSERT_TRUE(w.Do_Start_SysDist_Scan(1)) << w.Get_Axis_Error_Text();
    }
    // The step dialog's watch from the start on: armed with the first wait, re-armed by
    // every data notice with the wait for its samples (in whole milliseconds, as its timer
    // takes it), until channel 0 holds the round or, with `stop_at`, until the watch runs
    // out after the drive was stopped once channel 0 held `stop_at` samples.
    Watch watch(int64_t stop_at = -1)
    {
        Watch seen;
        CSysDist_Worker& w = *worker;
        const CQueue_Short& q = *w.ScpWorker_SysDist.Get_CH(0)->DataQue;
        const auto ms_of = [](int64_t us) { return double((us + 999) / 1000); };
        const Clock::time_point start = Clock::now();
        Clock::time_point armed = start, last = start;
        double wait_ms = ms_of(w.No_Data_Wait_Us(0));
        bool stopped = false;
        while (stop_at >= 0 || q.nCount.load() < w.Round_Capture_Samples()) {
            if (!stopped && stop_at >= 0 && q.nCount.load() >= stop_at) {
                ::kill(drive->pid(), SIGSTOP);
                stopped = true;
            }
            const double since = std::chrono::duration<double, std::milli>(Clock::now() - armed).count();
            if (since >= wait_ms) {
                seen.ran_out = true;
                seen.ran_out_after_ms = since;
                seen.ran_out_wait_ms = wait_ms;
                break;
            }
            platform::Message m;
            if (!target.take(m, uint32_t(std::ceil(wait_ms - since))) || !is_data_notice(m)) continue;
            const Clock::time_point now = Clock::now();
            const double gap = std::chrono::duration<double, std::milli>(now - last).count();
            if (seen.notices == 0) seen.first_ms = gap;
            else if (gap > seen.longest_ms) {
                seen.longest_ms = gap;
                seen.longest_wait_ms = wait_ms;
            }
            ++seen.notices;
            armed = last = now;
            wait_ms = ms_of(w.No_Data_Wait_Us(int64_t(m.lparam)));
        }
        return seen;
    }

    std::optional<Peer_Process> drive;
    std::optional<analysis_test::Ftp_Settings> settings;
    Device dev;
    platform::QueueTarget target;
    std::unique_ptr<CSysDist_Worker> worker;   // before the device goes
};

// The resonance of a curve over the line's points nS..nE: its highest point above the
// plant's anti-resonance (the plant's lowest point below its own peak), where the curve of
// a two-mass machine rises to its resonance and falls after it.
struct Resonances {
    double plant_hz = 0;   // the plant's, at the capture's rate
    double line_hz = 0;    // the line's measured magnitude
};
Resonances resonances(const BODE_DS& line, const sim::Plant_Model& plant, int rate_hz)
{
    const auto db = [&](int i) { return 20 * std::log10(plant.magnitude_at(line.sys_frq[i], rate_hz)); };
    int peak = -1, anti = -1;
    for (int i = std::max(line.nS, 1); i < line.nE; ++i)
        if (db(i) > db(i - 1) && db(i) > db(i + 1) && (peak < 0 || db(i) > db(peak))) peak = i;
    if (peak < 0) return {};
    for (int i = std::max(line.nS, 1); i < peak; ++i)
        if (anti < 0 || db(i) < db(anti)) anti = i;
    int measured = anti;
    for (int i = anti; i <= line.nE; ++i)
        if (line.sys_mag[i] > line.sys_mag[measured]) measured = i;
    return {line.sys_frq[peak], line.sys_frq[measured]};
}

TEST_P(SysDistProgram, TheSweepDrawsThePlantAtTheCapturesRateAndTheWatchStaysQuiet)
{
    const Drive_Case& c = GetParam();
    CSysDist_Worker& w = *worker;
    ASSERT_NO_FATAL_FAILURE(start_round());
    const Watch seen = watch();
    std::printf("%s: first data %.1f ms after the start (wait %.0f ms); longest gap %.1f ms (wait %.0f ms); %d notices\n",
                c.name, seen.first_ms, double((w.No_Data_Wait_Us(0) + 999) / 1000), seen.longest_ms,
                seen.longest_wait_ms, seen.notices);
    EXPECT_FALSE(seen.ran_out) << "the dialog says that no data arrives, " << seen.ran_out_after_ms
                               << " ms after the last data (its wait " << seen.ran_out_wait_ms << " ms), at "
                               << w.ScpWorker_SysDist.Get_CH(0)->DataQue->nCount.load() << " samples";
    ASSERT_TRUE(w.Do_Stop_SysDist_Scan()) << w.Get_Axis_Error_Text();
    ASSERT_TRUE(w.Process_Dist_Normal_Done()) << w.Get_Axis_Error_Text();
    ASSERT_TRUE(w.Do_Recover_From_SysDist()) << w.Get_Axis_Error_Text();

    const BODE_DS& a = w.BodeA;
    ASSERT_TRUE(a.bReady);
    EXPECT_EQ(a.nSampleFrq, c.rate_hz) << "the chart's frequencies are the capture's";
    ASSERT_LT(a.nS, a.nE);
    double mag_lo = a.sys_mag[a.nS], mag_hi = mag_lo, phs_lo = a.sys_phs[a.nS], phs_hi = phs_lo;
    for (int i = a.nS; i <= a.nE; ++i) {
        mag_lo = std::min(mag_lo, a.sys_mag[i]);
        mag_hi = std::max(mag_hi, a.sys_mag[i]);
        phs_lo = std::min(phs_lo, a.sys_phs[i]);
        phs_hi = std::max(phs_hi, a.sys_phs[i]);
    }
    const double bin = a.sys_frq[1] - a.sys_frq[0];
    const Resonances r = resonances(a, plant_of(c), c.rate_hz);
    std::printf("%s: %d Hz, %.1f..%.1f Hz shown, magnitude %.1f..%.1f dB, phase %.1f..%.1f deg, resonance %.2f Hz "
                "(the plant's %.2f Hz at %d Hz, bin %.2f Hz)\n",
                c.name, a.nSampleFrq, a.sys_frq[a.nS], a.sys_frq[a.nE], mag_lo, mag_hi, phs_lo, phs_hi, r.line_hz,
                r.plant_hz, c.rate_hz, bin);
    EXPECT_GT(mag_hi - mag_lo, 20.0) << "the magnitude is flat";
    EXPECT_GT(phs_hi - phs_lo, 10.0) << "the phase is constant";
    ASSERT_GT(r.plant_hz, 0);
    EXPECT_LE(std::abs(r.line_hz - r.plant_hz), 2 * bin) << "the resonance is not the plant's";
}

// The drive stops mid-sweep (the program held): no data comes, and the dialog's watch runs
// out, no later than its wait after the last data and no sooner; the data before the stop
// came at its rate and never ran it out.
TEST_P(SysDistProgram, AStreamThatStopsMidRunRunsTheWatchOutWithinItsWait)
{
    CSysDist_Worker& w = *worker;
    ASSERT_NO_FATAL_FAILURE(start_round());
    const int64_t quarter = w.Round_Capture_Samples() / 4;
    const Watch seen = watch(quarter);
    ASSERT_TRUE(seen.ran_out);
    EXPECT_GE(w.ScpWorker_SysDist.Get_CH(0)->DataQue->nCount.load(), quarter) << "the watch ran out before the stop";
    EXPECT_GE(seen.ran_out_after_ms, seen.ran_out_wait_ms);
    // The longest the dialog waits after a notice of the link's 256 samples (or a notice
    // of the samples the link had when the drive stopped, fewer), a millisecond rounded up.
    const double most_ms = double((w.No_Data_Wait_Us(256) + 999) / 1000);
    EXPECT_LE(seen.ran_out_wait_ms, most_ms);
    EXPECT_GT(seen.notices, 0);
    ::kill(drive->pid(), SIGCONT);
    EXPECT_TRUE(w.Emergecy_Stop()) << w.Get_Axis_Error_Text();
}

INSTANTIATE_TEST_SUITE_P(
    ReadmeDrives, SysDistProgram,
    ::testing::Values(
        Drive_Case{"KipOnHllt", {"--mode", "hllt", "--port", "0", "--profile", "kip", "--modules", "--ftp-port", "0"}, true,
                   16000},
        Drive_Case{"VelOnUsb", {"--mode", "hctl", "--profile", "vel"}, false, 20000},
        Drive_Case{"VelOnUsbWithAPlantFile", {"--mode", "hctl", "--profile", "vel"}, false, 20000,
                   "one_resonance_model.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
